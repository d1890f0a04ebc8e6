// The held people's eye meshes written from data/world/eyes.txt: every file
// the eyes load, by kind and part, loads as a mesh with a textured first
// primitive; the eyeball shows only its iris cell and the lids sit over and
// under the ball; a faulty line is named.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tw3dlib_mesh/mesh_fixture.h"
#include "tools/meshbuild/eye_meshes.h"
#include "tw3dlib/effects/held_eyes.h"

namespace {

class EyeMeshesTest : public meshtest::MeshTest {};

TEST_F(EyeMeshesTest, EveryEyePartOfEveryKindLoads) {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(root, nullptr);
  std::vector<std::string> written;
  std::string error;
  ASSERT_TRUE(meshbuild::WriteEyeMeshes(std::string(root) + "/data", dir_->Path().string(), &written, &error))
      << error;
  EXPECT_EQ(written.size(), 10u);
  for (int32_t kind = 0; kind < kEyeKinds; ++kind) {
    for (int32_t part = 0; part < kEyeParts; ++part) {
      std::string name = EyePartMesh(kind, part);
      std::replace(name.begin(), name.end(), '\\', '/');
      SCOPED_TRACE(name);
      TW3DMesh* mesh = TW3DMesh::Load(Path(name).c_str(), 0);
      ASSERT_NE(mesh, nullptr);
      ASSERT_GE(mesh->partCount, 1);
      ASSERT_GE(mesh->parts[0]->primitiveCount, 1);
      const TW3DPrimitive* first = mesh->parts[0]->primitives[0];
      ASSERT_GT(first->triangleCount, 0);
      float minY = 1e9f, maxY = -1e9f, maxU = 0.0f, maxV = 0.0f;
      for (int32_t v = 0; v < first->vertexCount; ++v) {
        minY = std::min(minY, first->vertices[v].y);
        maxY = std::max(maxY, first->vertices[v].y);
        maxU = std::max(maxU, first->vertices[v].u);
        maxV = std::max(maxV, first->vertices[v].v);
      }
      if (part == 4) {
        // One iris cell: the game moves it to the kind's column.
        EXPECT_LE(maxU, 0.125f + 1e-6f);
        EXPECT_LE(maxV, 0.25f + 1e-6f);
        EXPECT_NEAR(maxY, -minY, 1e-6f);
      } else {
        // A quarter of the skin, doubled by the game to the whole of it.
        EXPECT_LE(maxU, 0.5f + 1e-6f);
        EXPECT_LE(maxV, 0.5f + 1e-6f);
        if (part == 0 || part == 2) EXPECT_GE(minY, 0.0f) << "an upper lid";
        else EXPECT_LE(maxY, 0.0f) << "a lower lid";
      }
      TW3DMesh::Release(mesh);
    }
  }
}

TEST(EyeSourceTest, AFaultyLineIsNamed) {
  std::vector<meshbuild::EyeSet> sets;
  std::string error;
  ASSERT_TRUE(meshbuild::ParseEyeSource("# men\neyes - 0.02 0.05 0.02\neyes 2 0.01 0.04 0.02\n", &sets, &error));
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].suffix, "");
  EXPECT_EQ(sets[1].suffix, "2");
  EXPECT_FALSE(meshbuild::ParseEyeSource("eyes - 0.02 0.05\n", &sets, &error));
  EXPECT_EQ(error, "line 1: malformed eyes");
  EXPECT_FALSE(meshbuild::ParseEyeSource("eyes ../x 0.02 0.05 0.02\n", &sets, &error));
  EXPECT_FALSE(meshbuild::ParseEyeSource("lids - 1 1 1\n", &sets, &error));
  EXPECT_EQ(error, "line 1: unknown word lids");
  EXPECT_FALSE(meshbuild::ParseEyeSource("# nothing\n", &sets, &error));
}

}  // namespace
