// Block textures: the engine's synthesis of four blocks against a second,
// independent reading of the synthesis rules computed here from the land
// builder's own tables (corner weights, terrain-kind tables, noise, shading,
// material edges and the shore alpha table); the job queue; a static
// caster's ground decal darkening the texels under it; and the static
// objects' shadows baked in.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "tests/tw3dlib_island/island_fixture.h"
#include "tw3dlib/landscape/block_synth.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/shadow_mask.h"

namespace islandtest {
namespace {

// The rules, written out again from the description of the texture.
class ReferenceSynthesis {
 public:
  explicit ReferenceSynthesis(const landbuild::Landscape& land) : land_(land) {
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const double corner[4][2] = {{0, 0}, {0, 16}, {16, 16}, {16, 0}};
        double raw[4], sum = 0;
        for (int k = 0; k < 4; ++k) {
          const double d = std::hypot(i - corner[k][0], j - corner[k][1]);
          raw[k] = d <= 14 ? 14 - d : 0;
          sum += raw[k];
        }
        int total = 0;
        for (int k = 0; k < 4; ++k) total += weight_[i][j][k] = static_cast<int>(raw[k] * (255 / sum));
        for (; total < 255; ++total) {
          int best = 3;
          for (int k = 2; k >= 0; --k)
            if (weight_[i][j][k] > weight_[i][j][best]) best = k;
          ++weight_[i][j][best];
        }
      }
    // The shading map's tile edges meet at their average, as the materials' do.
    std::vector<std::uint8_t> b = land.bump;
    for (int r = 0; r < 256; ++r) b[r * 256] = b[r * 256 + 255] = static_cast<std::uint8_t>((b[r * 256] + b[r * 256 + 255]) / 2);
    for (int c = 0; c < 256; ++c) b[c] = b[255 * 256 + c] = static_cast<std::uint8_t>((b[c] + b[255 * 256 + c]) / 2);
    for (std::uint8_t v : b) shading_.push_back(static_cast<int>(static_cast<float>(v) * 0.7490196f + 64.0f));
    for (const auto& m : land.materials) {
      std::vector<std::uint16_t> t = m.texels;
      auto avg = [](std::uint16_t a, std::uint16_t b) {
        return static_cast<std::uint16_t>((((a >> 10 & 31) + (b >> 10 & 31)) / 2) << 10 |
                                          (((a >> 5 & 31) + (b >> 5 & 31)) / 2) << 5 | ((a & 31) + (b & 31)) / 2);
      };
      for (int j = 0; j < 256; ++j) t[j] = t[255 * 256 + j] = avg(t[j], t[255 * 256 + j]);
      for (int j = 0; j < 256; ++j) t[j * 256] = t[j * 256 + 255] = avg(t[j * 256], t[j * 256 + 255]);
      materials_.push_back(std::move(t));
    }
  }

  std::uint16_t Texel(const TW3DLandscapeBlock& b, int y, int x) const {
    const int r = y / 16, k = x / 16, i = y % 16, j = x % 16;
    const TW3DLandscapeCorner* c[4] = {b.Corner(r, k), b.Corner(r, k + 1), b.Corner(r + 1, k + 1), b.Corner(r + 1, k)};
    if (c[0]->flags & TW3DCornerFlags::kAllZero) return 0;
    std::uint16_t version[4];
    for (int v = 0; v < 4; ++v) version[v] = One(c, c[v]->flags & 15, y, x, i, j);
    std::uint16_t out = 0;
    for (int shift = 0; shift < 16; shift += 4) {
      int sum = 0;
      for (int v = 0; v < 4; ++v) sum += (version[v] >> shift & 15) * weight_[i][j][v];
      out = static_cast<std::uint16_t>(out | (sum / 255) << shift);
    }
    return out;
  }

 private:
  std::uint16_t One(const TW3DLandscapeCorner* const c[4], int kind, int y, int x, int i, int j) const {
    const int at = y * 256 + x;
    int height = 0;
    for (int v = 0; v < 4; ++v) height += weight_[i][j][v] * c[v]->height;
    if (height < 256) return 0;
    const int noise = land_.noise[static_cast<std::size_t>(at)] / 5;
    const int shade = shading_[static_cast<std::size_t>(at)];
    const auto& entry = land_.countries[static_cast<std::size_t>(kind)].entry[std::min(255, noise + (height >> 8))];
    const std::uint16_t a = materials_[static_cast<std::size_t>(entry[0])][static_cast<std::size_t>(at)];
    const std::uint16_t b = materials_[static_cast<std::size_t>(entry[1])][static_cast<std::size_t>(at)];
    int rgb[3];
    for (int ch = 0; ch < 3; ++ch) {
      const int shift = 10 - 5 * ch;
      const int va = a >> shift & 31, vb = b >> shift & 31;
      const int v = entry[0] == entry[1] ? (va * shade) >> 8 : ((vb * (256 - entry[2]) + va * entry[2]) * shade) >> 16;
      rgb[ch] = std::min(15, v);
    }
    int alpha = 15;
    if (height < 1024) {
      static const int kAlpha[16] = {0, 0, 0, 1, 2, 4, 6, 8, 9, 10, 10, 11, 12, 13, 14, 15};
      const int q = height + 4 * noise;
      const int index = q < 512 ? 0 : q > 950 ? 15 : std::min(15, 15 + 5 * (3 * q - 2850) / 438);
      alpha = kAlpha[index];
    }
    return static_cast<std::uint16_t>(alpha << 12 | rgb[0] << 8 | rgb[1] << 4 | rgb[2]);
  }

  const landbuild::Landscape& land_;
  int weight_[16][16][4] = {};
  std::vector<std::vector<std::uint16_t>> materials_;
  std::vector<int> shading_;
};

bool HasMixedKinds(const TW3DLandscapeBlock& b) {
  for (int r = 0; r < 17; ++r)
    for (int c = 0; c < 17; ++c)
      if ((b.Corner(r, c)->flags & 15) != (b.Corner(0, 0)->flags & 15)) return true;
  return false;
}

TEST_F(IslandTest, SynthesisedTexelsFollowTheRules) {
  const ReferenceSynthesis reference(land_);
  // Two blocks across terrain-kind borders, the island's middle, and a coast.
  std::vector<const TW3DLandscapeBlock*> blocks = {TW3DLandscape::BlockAt(12, 16), TW3DLandscape::BlockAt(17, 18),
                                                   TW3DLandscape::BlockAt(16, 16)};
  for (int n = 1; n < TW3DLandscape::BlockCount() && blocks.size() < 4; ++n) {
    const TW3DLandscapeBlock* b = TW3DLandscape::GetBlock(n);
    if (b != nullptr && (b->Corner(0, 0)->flags & TW3DCornerFlags::kAllZero) != 0 && b->heightExtent > 8)
      blocks.push_back(b);
  }
  ASSERT_EQ(blocks.size(), 4u);
  int mixed = 0, shore = 0, holes = 0;
  std::vector<std::uint16_t> pixels(256 * 256);
  for (const TW3DLandscapeBlock* b : blocks) {
    ASSERT_NE(b, nullptr);
    mixed += HasMixedKinds(*b);
    ASSERT_EQ(TW3DLandscape::BuildBlockTextureNow(pixels.data(), 256, b->number), 1);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const std::uint16_t got = pixels[static_cast<std::size_t>(y * 256 + x)];
        const std::uint16_t want = reference.Texel(*b, y, x);
        if (got != want && wrong++ < 3) ADD_FAILURE() << "block " << b->number << " texel " << y << ", " << x;
        const int alpha = got >> 12;
        shore += alpha > 0 && alpha < 15;
        holes += got == 0;
      }
    EXPECT_EQ(wrong, 0) << "block " << b->number;
  }
  // The four blocks exercised the blend, the shore ramp and the sea floor.
  EXPECT_GE(mixed, 2);
  EXPECT_GT(shore, 0);
  EXPECT_GT(holes, 0);
}

TEST_F(IslandTest, CornerWeightsAtTheCornerAndTheCentre) {
  const std::int32_t* w = TW3DLandscape::CornerWeights(0, 0);
  EXPECT_EQ(w[0], 255);
  EXPECT_EQ(w[1] + w[2] + w[3], 0);
  const std::int32_t* centre = TW3DLandscape::CornerWeights(8, 8);
  EXPECT_EQ(centre[0] + centre[1] + centre[2] + centre[3], 255);
  // Equal before the fix-up: the extra units go to the last corners.
  EXPECT_LE(centre[3] - centre[0], 3);
}

TEST_F(IslandTest, QueuedTextureRestartsAndUploadsAfterAllRowsAndTheBake) {
  Look({2560, 300, 2000}, {2560, 0, 2600});
  ASSERT_EQ(Dev().BeginScene(), d3d::D3D_OK);
  TW3DLandscape::DrawVisibleBlocks();  // the first frame switches every block to the queue
  // A block out of view: its texture was never built.
  TW3DLandscapeBlock* b = nullptr;
  for (int n = 1; n < TW3DLandscape::BlockCount() && b == nullptr; ++n) {
    TW3DLandscapeBlock* c = TW3DLandscape::GetBlock(n);
    if (c != nullptr && c->texture != nullptr && c->texture->vram == nullptr) b = c;
  }
  ASSERT_NE(b, nullptr);
  TW3DLandscape::QueueTextureJob(nullptr, 0, b->number);
  EXPECT_EQ(b->textureNotReady, 1);
  int frames = 0;
  while (b->textureNotReady != 0 && frames < 400) {
    TW3DLandscape::RunTextureJobs();
    ++frames;
    if (frames == 5) {
      TW3DLandscape::QueueTextureJob(nullptr, 0, b->number);  // asked again: starts over
    }
  }
  EXPECT_EQ(b->textureNotReady, 0);
  EXPECT_NE(b->texture->vram, nullptr);
  // The nearest job takes two steps a frame: 17 steps (16 rows and the bake)
  // are 9 frames, counted again from the restart at frame 5.
  EXPECT_EQ(frames, 5 + 9);
  ASSERT_EQ(Dev().EndScene(), d3d::D3D_OK);
}

TEST_F(IslandTest, CasterDecalDarkensTheTexelsUnderIt) {
  TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(16, 16);
  ASSERT_NE(b, nullptr);
  std::vector<std::uint16_t> before(256 * 256), after(256 * 256);
  TW3DLandscape::BuildBlockTextureNow(before.data(), 256, b->number);
  // A black, opaque 4 x 4 decal on a 40 x 40 square at the block's centre.
  static const std::uint16_t kBlack[16] = {0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000,
                                           0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000, 0xF000};
  static const float kSquare[24] = {-20, -20, 20, -20, 20, 20, 0, 0, 3, 0, 3, 3,
                                    -20, -20, 20, 20, -20, 20, 0, 0, 3, 3, 0, 3};
  TW3DGroundDecal decal;
  decal.width = decal.height = 4;
  decal.texels = kBlack;
  decal.triangleCount = 2;
  decal.triangles = kSquare;
  const TW3DMatrix at{{1, 0, 0, 0, 1, 0, 0, 0, 1, b->worldX + 80, 0, b->worldZ + 80}};
  TW3DStaticCaster* node = TW3DLandscape::AddStaticCaster(nullptr, at, &decal);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(TW3DLandscape::AddStaticCaster(nullptr, at, &decal), nullptr);  // the same caster twice
  EXPECT_EQ(b->texture->needsRefill, 1);
  TW3DLandscape::BuildBlockTextureNow(after.data(), 256, b->number);
  auto brightness = [](std::uint16_t t) { return (t >> 8 & 15) + (t >> 4 & 15) + (t & 15); };
  // Texel (row 128, column 128) is the decal's middle; (20, 20) is far outside it.
  EXPECT_LT(brightness(after[128 * 256 + 128]) * 4, brightness(before[128 * 256 + 128]) + 1);
  EXPECT_EQ(after[20 * 256 + 20], before[20 * 256 + 20]);
  EXPECT_EQ(after[128 * 256 + 128] >> 12, before[128 * 256 + 128] >> 12);  // alpha kept
  TW3DLandscape::RemoveStaticCaster(node);
}

// A display object whose silhouette is a fixed square of the block: rows
// (along z) 100..120, columns (along x) 40..60, fully covered.
class SquareCaster final : public TW3DObject {
 public:
  void Release() override {}
  void SetUserFlagE(bool on) override { flags = on ? flags | kUserE : flags & ~kUserE; }
  bool GetUserFlagE() const override { return (flags & kUserE) != 0; }
  void DrawShadowIntoBlock(std::int32_t, std::int32_t) override {
    ++drawn;
    static std::uint8_t pattern[64 * 64];
    std::fill(std::begin(pattern), std::end(pattern), 0xFF);
    for (int r = 100; r <= 120; ++r) {
      TW3DRender::SpanRecord(r, 40, 0, 0);
      TW3DRender::SpanRecord(r, 60, 63, 0);
    }
    TW3DRender::CurrentSpanFiller()(TW3DRender::SpanTable(), pattern);
  }
  int drawn = 0;
};

TEST_F(IslandTest, StaticObjectsNearTheBlockBakeTheirShadowsIn) {
  TW3DLandscapeBlock* b = TW3DLandscape::BlockAt(16, 16);
  ASSERT_NE(b, nullptr);
  TW3DShadowMask::BuildTables(0, 0);  // the coverage densities: a full byte is 255
  std::vector<std::uint16_t> before(256 * 256), after(256 * 256);
  TW3DLandscape::BuildBlockTextureNow(before.data(), 256, b->number);
  const float cx = b->worldX + 80, cz = b->worldZ + 80;
  struct Placed {
    float dx, dz;
    std::uint32_t flags;
    bool baked;  // the bake looked at it
    int drawn;   // its silhouette drawn
  };
  const Placed cases[] = {
      {100.0f, -100.0f, TW3DObject::kUserD, true, 1},  // exactly at the reach: casts
      {100.01f, 0.0f, TW3DObject::kUserD, false, 0},   // just beyond it
      {0.0f, 0.0f, TW3DObject::kUserE, true, 0},       // takes part without a shadow
      {0.0f, 0.0f, 0, false, 0},                       // not part of the bake
  };
  std::vector<std::unique_ptr<SquareCaster>> objects;
  for (const Placed& c : cases) {
    objects.push_back(std::make_unique<SquareCaster>());
    objects.back()->matrix.m[9] = cx + c.dx;
    objects.back()->matrix.m[11] = cz + c.dz;
    objects.back()->flags = c.flags;
  }
  const TW3DRender::SpanFiller filler = TW3DRender::CurrentSpanFiller();
  TW3DLandscape::BuildBlockTextureNow(after.data(), 256, b->number);
  EXPECT_EQ(TW3DRender::CurrentSpanFiller(), filler) << "the silhouettes' own filler is back";
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ((objects[i]->flags & TW3DObject::kUserC) != 0, cases[i].baked) << i;
    EXPECT_EQ(objects[i]->drawn, cases[i].drawn) << i;
  }
  // Texel rows run along x: texel (50, 110) lies under the square and is
  // darkened to about half (f = 255 - 255 / 2 = 128), its alpha kept;
  // (110, 50), the square turned over, is not.
  const std::uint32_t t = before[50 * 256 + 110];
  ASSERT_GE((t >> 8 & 15u) + (t >> 4 & 15u) + (t & 15u), 6u) << "land with colour enough to show the halving";
  const std::uint32_t dark = (t & 0xF000u) | ((t & 0xF00u) * 128u >> 8 & 0xF00u) | ((t & 0xF0u) * 128u >> 8 & 0xF0u) |
                             ((t & 0xFu) * 128u >> 8 & 0xFu);
  EXPECT_EQ(after[50 * 256 + 110], dark);
  EXPECT_EQ(after[110 * 256 + 50], before[110 * 256 + 50]);
  EXPECT_EQ(after[20 * 256 + 20], before[20 * 256 + 20]);
  // A second bake draws each object once again: the start clears the marks.
  TW3DLandscape::BuildBlockTextureNow(after.data(), 256, b->number);
  EXPECT_EQ(objects[0]->drawn, 2);
}

}  // namespace
}  // namespace islandtest
