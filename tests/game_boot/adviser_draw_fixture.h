// What the adviser's drawing tests share: a red wall across the small
// screen at a view depth, to show what the figure hides and what hides it;
// and the mesh-drawing fixture with adviser 0 loaded with the body the mesh
// tool writes, on a still voice that projects as the test chooses.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "game/boot/adviserbody.h"
#include "game/help/helpdude.h"
#include "tests/game_boot/adviser_fixture.h"
#include "tests/tw3dlib_core/core_fixture.h"
#include "tests/tw3dlib_meshdraw/meshdraw_fixture.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"

namespace advisertest {

// A red wall across the screen at view depth `depth`, writing its depth.
// Call it under ASSERT_NO_FATAL_FAILURE.
inline void DrawWall(float depth) {
  const float s = static_cast<float>(coretest::kSize);
  const TW3DVector points[4] = {{0.0f, 0.0f, depth}, {s, 0.0f, depth}, {s, s, depth}, {0.0f, s, depth}};
  const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  TW3DMaterial* material = TW3DMaterial::Create(0, nullptr);
  ASSERT_NE(material, nullptr);
  TW3DRender::DrawPolygons2D(4, points, red, nullptr, 2, triangles, material);
  TW3DMaterial::Free(material);
}

class AdviserDrawTest : public meshdrawtest::DrawTest {
 protected:
  explicit AdviserDrawTest(Projection projection) : voice_(coretest::kSize, coretest::kSize, projection) {}

  // The drawing set up and adviser 0 loaded with its body; the camera and
  // the figure's place are the test's.
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    meshbuild::AdviserSource source;
    ASSERT_NO_FATAL_FAILURE(ReadDefaultSource(&source));
    dude_.Load(FileWithBody(source, 0));
  }

  StillVoice voice_;
  HelpDude* speaker_ = nullptr;
  HelpDude dude_{0, &voice_, &speaker_};
  AdviserBody body_;
};

}  // namespace advisertest
