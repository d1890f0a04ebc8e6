// Triangle height sets, the depth haze and the winding flip.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_object.h"
#include "tw3dlib/meshdraw/haze.h"
#include "tw3dlib/meshdraw/height_set.h"

namespace {

// A one-part mesh built in memory from triangles given by their corners.
struct Shape {
  std::vector<TW3DVertex> vertices;
  std::vector<TW3DTriangle> triangles;
  TW3DPrimitive primitive{};
  TW3DPrimitive* table[1] = {&primitive};
  TW3DPart part{};
  TW3DPart* parts[1] = {&part};
  TW3DMesh mesh{};

  void Add(TW3DVector a, TW3DVector b, TW3DVector c) {
    const auto n = static_cast<std::uint16_t>(vertices.size());
    for (const TW3DVector& p : {a, b, c}) vertices.push_back({p.x, p.y, p.z, 0, 0, 0, 1, 0});
    triangles.push_back({{n, static_cast<std::uint16_t>(n + 1), static_cast<std::uint16_t>(n + 2)}});
  }
  TW3DMesh* Get() {
    primitive.vertexCount = static_cast<std::int32_t>(vertices.size());
    primitive.vertices = vertices.data();
    primitive.triangleCount = static_cast<std::int32_t>(triangles.size());
    primitive.triangles = triangles.data();
    part.primitiveCount = 1;
    part.primitives = table;
    mesh.partCount = 1;
    mesh.parts = parts;
    return &mesh;
  }
};

class HeightSetTest : public ::testing::Test {
 protected:
  void SetUp() override { blocks_ = TW3DMem::LiveBlocks(); }
  void TearDown() override {
    TW3DHeightSet::Free(set_);
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocks_);
  }
  TW3DHeightSet* Build(Shape& shape) {
    object_.mesh = shape.Get();
    set_ = TW3DHeightSet::Build(&object_);
    return set_;
  }
  TW3DDrawObject object_;
  TW3DHeightSet* set_ = nullptr;
  std::int32_t blocks_ = 0;
};

TEST_F(HeightSetTest, HeightsComeFromTheHighestTriangleUnderThePoint) {
  Shape s;
  // A floor at height 0 under the whole square, and a step at height 3 whose
  // edge runs along the floor's diagonal: on that edge the step wins.
  s.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
  s.Add({10, 0, 0}, {10, 0, 10}, {0, 0, 10});
  s.Add({10, 3, 0}, {0, 3, 10}, {10, 3, 10});
  // A slope: y = x / 10 over the square 20..30 (two triangles).
  s.Add({20, 2, 0}, {30, 3, 0}, {20, 2, 10});
  s.Add({30, 3, 0}, {30, 3, 10}, {20, 2, 10});
  object_.world.SetIdentityAt({0, 1, 0});  // the whole set raised by 1
  ASSERT_NE(Build(s), nullptr);
  EXPECT_EQ(set_->triangleCount, 5);
  EXPECT_FLOAT_EQ(set_->minX, 0);
  EXPECT_FLOAT_EQ(set_->maxX, 30);
  EXPECT_GE(set_->triangles[0].corner[0].y + set_->triangles[0].corner[1].y, 7.9f) << "highest first";

  struct Case {
    float x, z;
    bool found;
    float y;
  };
  const Case cases[] = {
      {2, 2, true, 1},     // the floor alone
      {8, 8, true, 4},     // under the step
      {5, 5, true, 4},     // exactly on the shared edge: the higher triangle
      {25, 5, true, 3.5f},  // on the slope
      {15, 5, false, -7},  // inside the box, under no triangle
      {-0.1f, 5, false, -7},
      {5, 10.5f, false, -7},
  };
  for (const Case& c : cases) {
    TW3DVector p{c.x, -7, c.z};
    EXPECT_EQ(TW3DHeightSet::GetHeight(set_, &p), c.found) << c.x << ", " << c.z;
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.x << ", " << c.z;
  }
}

TEST_F(HeightSetTest, BlendOffsetsAreAddedAndWallsNeverAnswer) {
  Shape s;
  s.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
  s.Add({0, 0, 0}, {0, 5, 0}, {0, 0, 10});  // a wall in the plane x = 0
  const float offsets[6] = {2, 2, 2, 0, 0, 0};
  object_.blendHeights = offsets;
  ASSERT_NE(Build(s), nullptr);
  TW3DVector p{1, 0, 1};
  ASSERT_TRUE(TW3DHeightSet::GetHeight(set_, &p));
  EXPECT_FLOAT_EQ(p.y, 2);
  // On the wall's line only the wall contains the point: no height, no NaN.
  TW3DVector q{0, 9, 11};
  TW3DHeightSet::Free(set_);
  set_ = nullptr;
  Shape wall;
  wall.Add({0, 0, 0}, {0, 5, 0}, {0, 0, 20});
  object_.blendHeights = nullptr;
  ASSERT_NE(Build(wall), nullptr);
  EXPECT_FALSE(TW3DHeightSet::GetHeight(set_, &q));
  EXPECT_EQ(q.y, 9);
}

TEST_F(HeightSetTest, AnObjectThatAsksToBeSkippedGetsNoSet) {
  Shape s;
  s.Add({0, 0, 0}, {10, 0, 0}, {0, 0, 10});
  object_.skipHeightSet = true;
  EXPECT_EQ(Build(s), nullptr);
  Shape none;
  object_.skipHeightSet = false;
  EXPECT_EQ(Build(none), nullptr);
}

class HazeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = TW3DCamera::Get().cameraMatrix;
    TW3DCamera::Get().cameraMatrix.SetIdentity();  // depth = z
    ASSERT_TRUE(TW3DHaze::Set(255, 128, 0, 128, 100, 200));
  }
  void TearDown() override { TW3DCamera::Get().cameraMatrix = saved_; }
  TW3DMatrix saved_{};
};

TEST_F(HazeTest, TheTableRunsFromNoHazeToTheFullColour) {
  EXPECT_FLOAT_EQ(TW3DHaze::Scale(), 1024.0f / 100.0f);
  EXPECT_EQ(TW3DHaze::Multiplier(0), 0xFFFFFFFFu) << "level 256 gives 255 in every channel";
  EXPECT_EQ(TW3DHaze::Added(0), 0xFF000000u);
  // Step 512: level 256 - 64 = 192 -> 191; haze (127.5, 64, 0) rounded to even.
  EXPECT_EQ(TW3DHaze::Multiplier(512), 0xFFBFBFBFu);
  EXPECT_EQ(TW3DHaze::Added(512), 0xFF804000u);

  struct Case {
    float depth, factor;
    std::uint32_t colour, added;
  };
  const Case cases[] = {
      {50, 0.0f, 0xFFFEFEFEu, 0xFF000000u},      // before the start: 255/256 of the colour, no haze
      {100, 0.0f, 0xFFFEFEFEu, 0xFF000000u},
      {150, 0.5f, 0xFFBEBEBEu, 0xFF804000u},
      {250, 1.0f, TW3DHaze::Multiplier(1023) - 0x00010101u, TW3DHaze::Added(1023)},
  };
  for (const Case& c : cases) {
    const TW3DVector p{3, 4, c.depth};
    EXPECT_FLOAT_EQ(TW3DHaze::GetFactor(p), c.factor) << c.depth;
    std::uint32_t colour = 0xFFFFFFFFu;
    EXPECT_EQ(TW3DHaze::Apply(p, &colour), c.added) << c.depth;
    EXPECT_EQ(colour, c.colour) << c.depth;
  }
}

TEST_F(HazeTest, AnEmptyRangeIsRefusedAndAHugeAmountStopsAtBlack) {
  testsupport::DebugCapture capture;
  EXPECT_FALSE(TW3DHaze::Set(0, 0, 0, 0, 150, 150));
  EXPECT_FLOAT_EQ(TW3DHaze::Start(), 100) << "the table is kept";
  EXPECT_NE(capture.Text().find("no range"), std::string::npos);
  ASSERT_TRUE(TW3DHaze::Set(0, 0, 0, 1000, 0, 1));
  EXPECT_EQ(TW3DHaze::Multiplier(1023), 0xFF000000u);
}

TEST(WindingTest, FlipSwapsTheLastTwoIndicesOfEveryTriangle) {
  Shape s;
  s.Add({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  s.Add({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
  TW3DMesh* mesh = s.Get();
  TW3DMesh::FlipWinding(mesh->parts[0]);
  EXPECT_EQ(s.triangles[0].v[0], 0);
  EXPECT_EQ(s.triangles[0].v[1], 2);
  EXPECT_EQ(s.triangles[0].v[2], 1);
  EXPECT_EQ(s.triangles[1].v[1], 5);
  TW3DMesh::FlipWinding(mesh->parts[0]);
  EXPECT_EQ(s.triangles[1].v[1], 4);
  EXPECT_EQ(s.triangles[1].v[2], 5);
}

}  // namespace
