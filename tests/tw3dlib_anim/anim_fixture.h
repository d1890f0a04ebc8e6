// Shared set-up of the animation tests: a private folder, captured debugger
// output, a clock the test moves, engine-memory leak checks, and the
// generated skeleton and animations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/support/engine_file_test.h"
#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "twfile/tw_file.h"

namespace animtest {

inline std::uint32_t gNow = 0;
inline std::uint32_t TestClock() { return gNow; }

class AnimTest : public testsupport::EngineFileTest {
 protected:
  AnimTest() : EngineFileTest("veldmark_anim_") {}
  void SetUp() override {
    EngineFileTest::SetUp();
    gNow = 0;
    TW3DAnim::SetClock(TestClock);
  }
  void TearDown() override {
    TW3DAnim::FreePack();
    TW3DAnimPackFile().SetName("Data\\AllAnims.anm");
    TW3DAnim::SetClock(nullptr);
    EngineFileTest::TearDown();
  }
};

// A skinned strip whose one part has `bones` chained bones: bone i + 1 is
// the child of bone i, one unit above it; each bone places one quad row.
inline meshbuild::Mesh Skeleton(int bones = 2, float rootHeight = 0.0F) {
  meshbuild::Primitive p;
  for (int b = 0; b < bones; ++b)
    for (int col = 0; col < 2; ++col) {
      meshbuild::Vertex v;
      v.x = static_cast<float>(col);
      p.vertices.push_back(v);
    }
  p.triangles = {{0, 1, static_cast<std::uint16_t>(p.vertices.size() - 1)}};
  for (int b = 0; b < bones; ++b) p.skinRuns.push_back({2, static_cast<std::uint16_t>(b)});
  meshbuild::Part part;
  part.flags = 1;
  part.primitives.push_back(p);
  for (int b = 0; b < bones; ++b) {
    meshbuild::Bone bone;
    bone.parent = b - 1;
    bone.firstChild = b + 1 < bones ? b + 1 : -1;
    bone.rest = meshbuild::Translation(0, b == 0 ? rootHeight : 1.0F, 0);
    part.bones.push_back(bone);
  }
  meshbuild::Mesh mesh;
  mesh.flags = 0x100 | 0x2000;
  mesh.parts.push_back(part);
  return mesh;
}

inline TW3DMesh* LoadMesh(const meshbuild::Mesh& m) {
  const auto image = meshbuild::WriteMesh(m);
  return TW3DMesh::CreateFromImage(image.data(), static_cast<std::uint32_t>(image.size()), 1);
}

// `frames` frames over one part of two bones: bone 0 moves along `axis` by
// one unit a frame, bone 1 stays one unit above it.
inline meshbuild::Anim Walk(int frames = 10, std::uint32_t flags = 0x100, int axis = 0, std::uint32_t padding = 0) {
  meshbuild::Anim a;
  a.name = "walk";
  a.duration = 1000;
  a.travelDistance = 2.5F;
  a.travel = {2.5F, 0, 0};
  a.flags = flags;
  a.padding = padding;
  for (int f = 0; f < frames; ++f) {
    std::array<float, 12> bone0 = meshbuild::Identity();
    bone0[static_cast<std::size_t>(9 + axis)] = static_cast<float>(f);
    a.frames.push_back({{bone0, meshbuild::Translation(0, 1, 0)}});
  }
  return a;
}

inline bool Near(float a, float b, float tolerance = 1e-4F) { return std::fabs(a - b) <= tolerance; }

}  // namespace animtest
