// The island drawn block by block: no gap between blocks of different detail
// from three cameras and along a flight that crosses the detail lines, the
// stitching lists' shape, the classification's edge cases, and the one clock
// reading the pass stamps its textures with.
#include <fstream>
#include <functional>
#include <set>
#include <vector>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/texture/texture.h"

namespace islandtest {
namespace {

// Pixels whose sea-plane point lies inside a drawn cell of the island (a
// block exists there and the cell is not a hole), with every neighbour of the
// pixel inside too. The ground over such a point is at height 0 or above,
// so the ray through the pixel must meet a drawn triangle first.
std::vector<bool> IslandMask() {
  std::vector<bool> inside(kWidth * kHeight, false);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float wx = 0, wz = 0;
      if (!IslandTest::SeaPoint(x, y, &wx, &wz) || wx < 0 || wz < 0) continue;
      const TW3DLandscapeCorner* c = TW3DLandscape::CellCorner(static_cast<int>(wx / 10), static_cast<int>(wz / 10));
      inside[y * kWidth + x] = c != nullptr && (c->flags & TW3DCornerFlags::kAllZero) == 0;
    }
  std::vector<bool> eroded(inside.size(), false);
  for (int y = 1; y + 1 < kHeight; ++y)
    for (int x = 1; x + 1 < kWidth; ++x) {
      bool all = true;
      for (int dy = -1; dy <= 1 && all; ++dy)
        for (int dx = -1; dx <= 1 && all; ++dx) all = inside[(y + dy) * kWidth + x + dx];
      eroded[y * kWidth + x] = all;
    }
  return eroded;
}

class IslandDrawTest : public IslandTest {
 protected:
  void SetUp() override {
    IslandTest::SetUp();
    // Vertex colours only: every drawn pixel is a grey of the light ramp.
    TW3DMaterial* plain = TW3DMaterial::Create(0, nullptr);
    TW3DMaterial::Apply(plain, 0);
    TW3DMaterial::Free(plain);
    TW3DRender::MaterialSwitch() = 0;
  }
  void TearDown() override {
    TW3DRender::MaterialSwitch() = 1;
    IslandTest::TearDown();
  }

  // Draws from the camera and returns the magenta pixels inside the island.
  int Holes(const TW3DVector& eye, const TW3DVector& target, int* insideCount) {
    Look(eye, target);
    EXPECT_GT(DrawLand(0xFFFF00FFu), 0);
    const std::vector<std::uint16_t> pixels = Pixels();
    const std::vector<bool> mask = IslandMask();
    int holes = 0;
    *insideCount = 0;
    for (int i = 0; i < kWidth * kHeight; ++i) {
      if (!mask[static_cast<std::size_t>(i)]) continue;
      ++*insideCount;
      holes += pixels[static_cast<std::size_t>(i)] == kMagenta565;
    }
    for (int n = 1; n < TW3DLandscape::BlockCount(); ++n) {
      const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
      if (b == nullptr || (b->stateFlags & 1) == 0) continue;
      kinds_.insert(b->transitionKind);
      if (b->coarserNeighbours != 0) ++stitched_;
    }
    return holes;
  }

  std::set<int> kinds_;
  int stitched_ = 0;
};

TEST_F(IslandDrawTest, NoGapInsideTheIslandFromThreeCameras) {
  const TW3DVector cameras[3][2] = {
      {{2560, 420, 1250}, {2560, 0, 2300}},
      {{1450, 260, 1500}, {2400, 0, 2450}},
      {{3900, 650, 3950}, {2600, 0, 2500}},
  };
  for (const auto& camera : cameras) {
    int inside = 0;
    EXPECT_EQ(Holes(camera[0], camera[1], &inside), 0) << "camera at " << camera[0].x << ", " << camera[0].z;
    EXPECT_GT(inside, kWidth * kHeight / 10) << "the island should fill part of the view";
  }
}

TEST_F(IslandDrawTest, NoGapAlongAFlightAcrossTheDetailLines) {
  for (int step = 0; step < 50; ++step) {
    const float t = static_cast<float>(step) / 49.0f;
    const TW3DVector eye{900.0f + t * 1700.0f, 320.0f - t * 150.0f, 1000.0f + t * 1500.0f};
    const TW3DVector target{eye.x + 420.0f, 0.0f, eye.z + 380.0f};
    int inside = 0;
    EXPECT_EQ(Holes(eye, target, &inside), 0) << "flight step " << step;
  }
  // The flight saw every level and both transition bands, and stitched edges.
  for (int kind : {0, 1, 2, 3, 4}) EXPECT_TRUE(kinds_.count(kind) != 0) << "transition kind " << kind;
  EXPECT_GT(stitched_, 0);
}

// The landscape pass, outside a frame, stamps every texture it binds with
// one reading of the engine clock taken as it starts, however often the
// clock moves during it; a texture bound after the pass reads the clock
// again.
TEST_F(IslandTest, TheLandscapePassStampsItsTexturesWithOneClockReading) {
  Look({2560, 420, 1250}, {2560, 0, 2300});
  DrawLand(0xFF000000u);
  static std::int32_t ticking = 0;
  ticking = 7000;
  TW3DRender::SetClockSource([] { return ticking++; });
  ASSERT_EQ(TW3DRender::InFrame(), 0);
  EXPECT_GT(DrawLand(0xFF000000u), 1);
  std::vector<TW3DTexture*> bound;
  for (TW3DLandscapeBlock* b = TW3DLandscape::VisibleList(); b != nullptr; b = b->next)
    for (TW3DMaterial* m : {b->atlasMaterial, b->material})
      if (m != nullptr && m->texture != nullptr && m->texture->vram != nullptr && m->texture->lastUse >= 7000)
        bound.push_back(m->texture);
  ASSERT_FALSE(bound.empty());
  for (const TW3DTexture* t : bound) EXPECT_EQ(t->lastUse, 7000u) << "a texture bound in the pass";
  TW3DTexture::Select(bound.front(), 0);
  EXPECT_GT(bound.front()->lastUse, 7000u) << "bound after the pass";
  TW3DRender::SetClockSource(&TestClock);
}

TEST(StitchListTest, ShapesFollowTheBorderTable) {
  struct Case {
    int level, flags, triangles;
  };
  const Case cases[] = {{0, 1, 24}, {0, 8, 24}, {0, 2, 24}, {0, 4, 24}, {0, 5, 46}, {0, 3, 46}, {0, 10, 46},
                        {0, 12, 46}, {1, 1, 12}, {1, 12, 22}, {0, 9, 0}, {0, 6, 0}, {0, 15, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    int count = -1;
    const std::uint16_t* list = TW3DLandscape::StitchList(c.level, c.flags, &count);
    EXPECT_EQ(count, c.triangles) << "level " << c.level << " flags " << c.flags;
    const int n = c.level == 0 ? 17 : 9;
    for (int i = 0; i < count * 3; ++i) {
      // Never an odd vertex on a stitched edge: the coarser neighbour has none there.
      const int r = list[i] / n, col = list[i] % n;
      if ((c.flags & 1) && r == 0) {
        EXPECT_EQ(col % 2, 0);
      }
      if ((c.flags & 8) && r == n - 1) {
        EXPECT_EQ(col % 2, 0);
      }
      if ((c.flags & 2) && col == 0) {
        EXPECT_EQ(r % 2, 0);
      }
      if ((c.flags & 4) && col == n - 1) {
        EXPECT_EQ(r % 2, 0);
      }
    }
  }
  EXPECT_EQ(TW3DLandscape::BorderEntry(9)[0], 0);
  EXPECT_EQ(TW3DLandscape::BorderEntry(5)[1], 1);
  EXPECT_EQ(TW3DLandscape::BorderEntry(5)[4], 1);
}

TEST_F(IslandTest, ClassificationEdgeCases) {
  TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(16, 16);
  ASSERT_NE(b, nullptr);
  // Looking away: the block is behind the camera.
  Look({2640, 200, 2000}, {2640, 150, 1000});
  TW3DLandscape::UpdateGroundLines();
  TW3DLandscape::ClassifyBlock(b);
  EXPECT_EQ(b->stateFlags & 5, 0);
  EXPECT_EQ(b->level, 0);
  EXPECT_EQ(b->transitionKind, 4);
  // Straight over it, close: visible, clipped, full detail.
  Look({b->worldX + 80, 140, b->worldZ - 20}, {b->worldX + 80, 0, b->worldZ + 60});
  TW3DLandscape::UpdateGroundLines();
  TW3DLandscape::ClassifyBlock(b);
  EXPECT_EQ(b->stateFlags & 5, 5);
  EXPECT_EQ(b->clipFlag, 1);
  EXPECT_EQ(b->level, 0);
  EXPECT_LT(b->distance, 200.0f);
}

// What a frame's classification leaves on a block.
struct BlockClass {
  int marks, level, transitionKind, textureMode, detailFlag, fogMode, clipFlag, coarser;
  float distance;
  bool operator==(const BlockClass&) const = default;
};
std::vector<BlockClass> BlockClasses() {
  std::vector<BlockClass> out;
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n) {
    const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    if (b == nullptr) continue;
    out.push_back({b->stateFlags & 5, b->level, b->transitionKind, b->textureMode, b->detailFlag, b->fogMode,
                   b->clipFlag, b->coarserNeighbours, b->distance});
  }
  return out;
}

TEST_F(IslandTest, AFramePreparedAfterAChangeClassifiesItsBlocksAsAfresh) {
  // Two frames from the same camera, then a change, then the next frame's
  // preparation: every block's classification and the visible list are what
  // classifying every block afresh gives.
  const TW3DVector eye{2560, 300, 2100}, target{2560, 0, 2560};
  // The nearest block in view: its texture and detail modes show its
  // texture's state.
  const auto nearest = [] {
    TW3DLandscapeBlock* b = TW3DLandscape::VisibleList();
    return b != nullptr ? b : TW3DLandscape::GetBlock(1);
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
  };
  const Case cases[] = {
      {"nothing", [] {}},
      {"the camera turned", [&] { Look(eye, {2900, 0, 2560}); }},
      {"the camera moved closer", [&] { Look({2560, 200, 2300}, target); }},
      {"the near distance", [] { TW3DCamera::Get().nearDistance *= 40.0f; }},
      {"the fog range", [] { TW3DSetFogRange(100.0f, 300.0f); }},
      {"the fog switched off", [] { TW3DOptions().fog = 0; }},
      {"the small bump switched off", [] { TW3DOptions().useSmallBump = 0; }},
      {"the single-layer land", [] { TW3DOptions().singleLayerLand = 1; }},
      {"the land reflected", [] { TW3DOptions().landRef = 1; }},
      {"the height scale", [] { TW3DLandscape::HeightScale() = 4.0f; }},
      {"the texture line", [] { TW3DLandscape::GroundLine(TW3DLandscape::kTextureLine).distance = 120.0f; }},
      {"a block's texture lost", [&] { nearest()->textureNotReady = 1; }},
      {"a block's highest corner", [&] { nearest()->heightExtent = 255; }},
      {"the land loaded again", [] { ASSERT_EQ(TW3DLandscape::Load(), 1); }},
  };
  const float scale = TW3DLandscape::HeightScale();
  const TW3DFogValues fog = TW3DFog();
  // What the cases change on the blocks, put back before each.
  std::vector<std::pair<int, int>> held;
  for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
    if (const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n)) held.emplace_back(b->textureNotReady, b->heightExtent);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    for (int n = 1, i = 0; n < TW3DLandscape::BlockCount(); ++n)
      if (TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n)) {
        b->textureNotReady = held[static_cast<std::size_t>(i)].first;
        b->heightExtent = held[static_cast<std::size_t>(i++)].second;
      }
    TW3DLandscape::PresetGroundLines();
    TW3DLandscape::HeightScale() = scale;
    TW3DSetFogRange(fog.start, fog.end);
    TW3DGraphicsOptions& options = TW3DOptions();
    options.fog = 1;
    options.useSmallBump = 1;
    options.singleLayerLand = 0;
    options.landRef = 0;
    Look(eye, target);
    TW3DLandscape::PrepareFrame();
    TW3DLandscape::PrepareFrame();
    k.apply();
    TW3DLandscape::PrepareFrame();
    const std::vector<BlockClass> kept = BlockClasses();
    std::vector<const TW3DLandscapeBlock*> listed;
    for (const TW3DLandscapeBlock* b = TW3DLandscape::VisibleList(); b != nullptr; b = b->next) listed.push_back(b);
    // Afresh: every block classified, then its coarser neighbours found.
    for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
      if (TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n)) TW3DLandscape::ClassifyBlock(b);
    for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
      if (TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n)) TW3DLandscape::FindCoarserNeighbours(b);
    EXPECT_TRUE(BlockClasses() == kept);
    std::set<const TW3DLandscapeBlock*> visible;
    for (int n = 1; n < TW3DLandscape::BlockCount(); ++n)
      if (const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n); b != nullptr && (b->stateFlags & 1) != 0)
        visible.insert(b);
    EXPECT_EQ(std::set<const TW3DLandscapeBlock*>(listed.begin(), listed.end()), visible);
    EXPECT_EQ(listed.size(), visible.size());
    for (std::size_t i = 1; i < listed.size(); ++i) EXPECT_LE(listed[i - 1]->distance, listed[i]->distance);
  }
  TW3DLandscape::HeightScale() = scale;
  TW3DSetFogRange(fog.start, fog.end);
  TW3DOptions().fog = 0;
  TW3DOptions().landRef = 0;
}

TEST_F(IslandTest, MorphTakesTheNeighboursAverageBeyondTheBand) {
  TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(16, 16);
  ASSERT_NE(b, nullptr);
  TW3DLandscapeBlock copy = *b;
  TW3DGroundLine& line = TW3DLandscape::GroundLine(TW3DLandscape::kLevel1Line);
  const TW3DGroundLine saved = line;
  // s = x - px: with the line far beyond the block every corner is on the camera's side (s >= h).
  line.dirX = 0, line.dirZ = 1, line.px = b->worldX - 10000, line.pz = 0, line.width = 50, line.halfBand = 25;
  TW3DLandscape::MorphBlockHeights(&copy, 1);
  EXPECT_EQ(copy.Corner(0, 1)->height, b->Corner(0, 1)->height);
  // Far behind: every dropped corner takes the average of its two neighbours.
  copy = *b;
  line.px = b->worldX + 10000;
  TW3DLandscape::MorphBlockHeights(&copy, 1);
  EXPECT_EQ(copy.Corner(0, 1)->height, (b->Corner(0, 0)->height + b->Corner(0, 2)->height) >> 1);
  EXPECT_EQ(copy.Corner(1, 0)->height, (b->Corner(0, 0)->height + b->Corner(2, 0)->height) >> 1);
  EXPECT_EQ(copy.Corner(1, 1)->height, (b->Corner(0, 0)->height + b->Corner(2, 2)->height) >> 1);
  EXPECT_EQ(copy.Corner(2, 2)->height, b->Corner(2, 2)->height);
  line = saved;
}

}  // namespace
}  // namespace islandtest

namespace islandtest {
namespace {

TEST_F(IslandTest, OverviewPictureShowsTheIslandFromItsAtlasTiles) {
  Look({2560, 600, 1500}, {2560, 0, 2560});
  DrawLand(0xFF000000u);  // the first frame draws every atlas tile
  ASSERT_EQ(TW3DLandscape::SaveOverviewImage("overview.tga"), 1);
  std::ifstream f("overview.tga", std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  ASSERT_EQ(bytes.size(), 44u + 512u * 512u * 4u);
  // Pixel (row x, column z) after the 18-byte head, as blue, green, red, alpha.
  auto at = [&](int x, int z) { return &bytes[18 + (static_cast<std::size_t>(x) * 512 + z) * 4]; };
  const std::uint8_t* middle = at(256, 256);
  EXPECT_GE(middle[3], 240);  // opaque (a 4-bit alpha of 15)
  EXPECT_GT(middle[0] + middle[1] + middle[2], 0);
  const std::uint8_t* corner = at(2, 2);  // no block there
  EXPECT_EQ(corner[0] + corner[1] + corner[2] + corner[3], 0);
}

}  // namespace
}  // namespace islandtest
