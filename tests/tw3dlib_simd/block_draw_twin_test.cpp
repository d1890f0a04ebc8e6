// The landscape block draw's SSE twins against the plain code: random blocks
// (a fixed seed: corners, level of detail, fog mode, texture mode, clipping,
// shore flag, coarser neighbours, mirroring) under random cameras and fog.
// A block drawn again after any change of what it is made from draws as a
// block drawn for the first time.
// The vertex grids must be equal bit for bit, the emitters must give the
// same triangles and clipped vertices from the same grid (into an empty
// index list or one that fills on the way), and whole draws
// the same draw calls; plus the grid's fixed points (shift 4, height 3 and
// 4, beyond the fog end) and an all-rejected block.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/tw3dlib_simd/simd_twin.h"
#include "tw3dlib/batch/batch.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_render.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/shadow/dynamic_texture.h"
#include "tw3dlib/shadow/shadow_texture.h"

namespace {

using V = TW3DBatch::Vertex;

struct Grid {
  std::vector<V> vertices;
  std::vector<std::int32_t> codes;
  std::vector<std::uint16_t> indices;
};

Grid Take() {
  TW3DBatch& b = TW3DBatch::Get();
  return {{b.Vertices(), b.Vertices() + b.vertexCount}, {b.codes, b.codes + b.vertexCount},
          {b.indices, b.indices + b.indexCount}};
}

std::string Differs(const Grid& a, const Grid& b) {
  if (a.vertices.size() != b.vertices.size()) return "vertex count";
  if (a.indices != b.indices) return "indices";
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    const V &p = a.vertices[i], &q = b.vertices[i];
    if (a.codes[i] != b.codes[i]) return "code of vertex " + std::to_string(i);
    if (!simdtwin::SameFloat(p.x, q.x) || !simdtwin::SameFloat(p.y, q.y) || !simdtwin::SameFloat(p.z, q.z) ||
        !simdtwin::SameFloat(p.rhw, q.rhw))
      return "position of vertex " + std::to_string(i);
    if (!simdtwin::SameFloat(p.u, q.u) || !simdtwin::SameFloat(p.v, q.v)) return "texture of vertex " + std::to_string(i);
    if (p.diffuse != q.diffuse) return "diffuse of vertex " + std::to_string(i);
    if (p.specular != q.specular) return "specular of vertex " + std::to_string(i);
  }
  return "";
}

// A material for the blocks to name (never bound: the material switch is off).
TW3DMaterial gMaterial{};

std::vector<Grid> gDraws;
int Capture(const void* vertices, std::uint16_t count, const std::uint16_t* indices, std::int32_t indexCount) {
  const V* v = static_cast<const V*>(vertices);
  gDraws.push_back({{v, v + count}, {}, {indices, indices + indexCount}});
  gDraws.back().codes.assign(count, 0);
  return 0;
}

class BlockTwin : public ::testing::Test {
 protected:
  void SetUp() override {
    TW3DCamera::Init(640, 480);
    savedSwitch_ = TW3DRender::MaterialSwitch();
    TW3DRender::MaterialSwitch() = 0;  // no device: materials are not bound
    savedScale_ = TW3DLandscape::HeightScale();
    std::copy(TW3DLandscape::LightRamp(), TW3DLandscape::LightRamp() + 256, savedRamp_);
    block_ = std::make_unique<TW3DLandscapeBlock>();
    path_.Apply();
  }
  void TearDown() override {
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    TW3DLandscape::MirrorFlag() = 0;
    TW3DRender::MaterialSwitch() = savedSwitch_;
    TW3DLandscape::HeightScale() = savedScale_;
    std::copy(savedRamp_, savedRamp_ + 256, TW3DLandscape::LightRamp());
    TW3DSetFogRange(15.0f, 400.0f);
    TW3DSetFogColour(64.0f, 64.0f, 64.0f, 256);
    TW3DCamera::Close();
  }

  // A random block about a random camera, with random fog.
  void Randomise(std::mt19937& rng) {
    auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    TW3DLandscapeBlock& b = *block_;
    b.blockX = static_cast<int>(rng() % 32), b.blockZ = static_cast<int>(rng() % 32);
    b.worldX = 160.0f * static_cast<float>(b.blockX), b.worldZ = 160.0f * static_cast<float>(b.blockZ);
    for (TW3DLandscapeCorner& c : b.corners) {
      const std::uint32_t r = static_cast<std::uint32_t>(rng());
      c.blue = static_cast<std::uint8_t>(r), c.green = static_cast<std::uint8_t>(r >> 8);
      c.red = static_cast<std::uint8_t>(r >> 16), c.light = static_cast<std::uint8_t>(r >> 24);
      // Heights around the sea level edges (0..5) often, anything else too.
      c.height = static_cast<std::uint8_t>(rng() % 3 == 0 ? rng() % 6 : rng() % 256);
      c.flags = static_cast<std::uint16_t>(rng() & (TW3DCornerFlags::kSplit | TW3DCornerFlags::kAllZero));
      if ((rng() & 7) == 0) c.red = c.green = c.blue = 0;  // black: a specular of 0 under the shore flag
    }
    b.number = 0;
    b.level = static_cast<int>(rng() % 5);
    b.clipFlag = static_cast<int>(rng() % 2);
    b.fogMode = static_cast<int>(rng() % 3);
    b.textureMode = static_cast<int>(rng() % 3);
    b.detailFlag = static_cast<int>(rng() % 2);
    b.transitionKind = static_cast<int>(rng() % 2);
    b.coarserNeighbours = static_cast<int>(rng() % 16);
    b.atlasU = uniform(0, 1), b.atlasV = uniform(0, 1);
    b.textureNotReady = static_cast<int>(rng() % 4 == 0);
    TW3DMaterial* const kNotBound = &gMaterial;
    b.material = rng() % 8 == 0 ? nullptr : kNotBound;
    b.atlasMaterial = kNotBound;
    b.overlayFlags = static_cast<int>(rng() % 4);
    b.overlayMaterial[0] = b.overlayMaterial[1] = kNotBound;
    TW3DLandscape::MirrorFlag() = static_cast<int>(rng() % 4 == 0);
    TW3DLandscape::HeightScale() = rng() % 4 == 0 ? -0.67f : 0.67f;  // the reflection pass negates it
    std::uint32_t* ramp = TW3DLandscape::LightRamp();
    for (int i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint32_t>(rng());
    const float start = uniform(0, 200);
    TW3DSetFogRange(start, rng() % 16 == 0 ? start : start + uniform(1, 600));
    TW3DSetFogColour(uniform(0, 255), uniform(0, 255), uniform(0, 255), static_cast<int>(rng() % 300) - 20);
    // The eye near the block, looking anywhere: blocks in view, across its
    // edges, behind the eye and through the near plane.
    const TW3DVector eye{b.worldX + uniform(-200, 360), uniform(-20, 200), b.worldZ + uniform(-200, 360)};
    TW3DCamera::SetLookAt(eye, {eye.x + uniform(-1, 1), eye.y + uniform(-1, 0.2f), eye.z + uniform(-1, 1)});
  }

  simdtwin::ForcedPath path_;
  std::unique_ptr<TW3DLandscapeBlock> block_;
  int savedSwitch_ = 1;
  float savedScale_ = 0.67f;
  std::uint32_t savedRamp_[256] = {};
};

TEST_F(BlockTwin, RandomBlocksGiveTheSameGridsTrianglesAndDraws) {
  std::mt19937 rng(20261219);
  const bool simd = simdtwin::Forced();
  TW3DLandscapeBlock* b = block_.get();
  int withTriangles = 0, clippedVertices = 0;
  for (int n = 0; n < 100000; ++n) {
    Randomise(rng);
    // The grid: the forced entry's form against the other.
    TW3DLandscape::BuildBlockGridPlain(b);
    const Grid plain = Take();
    TW3DLandscape::BuildBlockGridSIMD(b);
    ASSERT_EQ(Differs(plain, Take()), "") << "grid, case " << n;

    // The emitters from the same (plain) grid, through the entry and the
    // other form; now and then into an index list that fills on the way.
    const int start = rng() % 8 == 0 ? TW3DBatch::kMaxIndices - static_cast<int>(rng() % 700) : 0;
    auto emit = [&](bool entry) {
      TW3DLandscape::BuildBlockGridPlain(b);
      TW3DBatch::Get().indexCount = start;
      const bool useSimd = entry ? simd : !simd;
      if (!entry) {
        if (b->clipFlag != 0)
          (useSimd ? TW3DLandscape::BuildClippedTrianglesSIMD : TW3DLandscape::BuildClippedTrianglesPlain)(b, b->level);
        else
          (useSimd ? TW3DLandscape::BuildTrianglesSIMD : TW3DLandscape::BuildTrianglesPlain)(b, b->level);
      } else if (b->clipFlag != 0) {
        TW3DLandscape::BuildClippedTriangles(b, b->level);
      } else {
        TW3DLandscape::BuildTriangles(b, b->level);
      }
      return Take();
    };
    const Grid viaEntry = emit(true);
    ASSERT_EQ(Differs(viaEntry, emit(false)), "") << "triangles, case " << n;
    withTriangles += !viaEntry.indices.empty();
    clippedVertices += viaEntry.vertices.size() > plain.vertices.size();

    // Now and then the whole draw: every draw call alike.
    if (n % 16 == 0) {
      TW3DBatch::SetDrawHooks(Capture, Capture);
      gDraws.clear();
      const int entryResult = TW3DLandscape::DrawBlock(b);
      std::vector<Grid> entryDraws = std::move(gDraws);
      gDraws.clear();
      const int otherResult = simd ? TW3DLandscape::DrawBlockPlain(b) : TW3DLandscape::DrawBlockSIMD(b);
      TW3DBatch::SetDrawHooks(nullptr, nullptr);
      ASSERT_EQ(entryResult, otherResult) << "draw, case " << n;
      ASSERT_EQ(entryDraws.size(), gDraws.size()) << "draw, case " << n;
      for (std::size_t i = 0; i < gDraws.size(); ++i)
        ASSERT_EQ(Differs(entryDraws[i], gDraws[i]), "") << "draw " << i << ", case " << n;
    }
  }
  EXPECT_GT(withTriangles, 20000);
  EXPECT_GT(clippedVertices, 5000);
}

TEST_F(BlockTwin, GridCornersHeightsAndFog) {
  TW3DLandscapeBlock& b = *block_;
  for (TW3DLandscapeCorner& c : b.corners) c = {0x10, 0x20, 0x30, 40, 3, 40, 0};
  b.corners[16] = {0x10, 0x20, 0x30, 40, 4, 40, 0};  // corner (0, 16)
  b.level = 4;                                       // 2 x 2 vertices: the four outer corners
  b.fogMode = 1;
  b.clipFlag = 0;
  TW3DSetFogRange(15.0f, 400.0f);
  TW3DSetFogColour(64.0f, 32.0f, 16.0f, 100);
  // Looking down +x from far behind: every vertex lies beyond the fog end.
  TW3DCamera::SetLookAt({-1000.0f, 0.0f, 80.0f}, {0.0f, 0.0f, 80.0f});
  for (int simd = 0; simd < 2; ++simd) {
    (simd != 0 ? TW3DLandscape::BuildBlockGridSIMD : TW3DLandscape::BuildBlockGridPlain)(&b);
    TW3DBatch& batch = TW3DBatch::Get();
    ASSERT_EQ(batch.vertexCount, 4);
    const V* v = batch.Vertices();
    const std::uint32_t grey = TW3DLandscape::LightRamp()[40];
    const std::uint32_t dark = (grey & 0xFF000000u) | (((grey >> 16 & 0xFF) * 100) >> 8) << 16 |
                               (((grey >> 8 & 0xFF) * 100) >> 8) << 8 | (((grey & 0xFF) * 100) >> 8);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(v[i].diffuse, dark) << simd;  // w = darkest
      EXPECT_EQ(v[i].specular, 0xFF704020u) << simd;  // the full fog colour added
    }
    // Height 3 lies at y = 0, height 4 at 4 x 0.67: the two differ on screen.
    EXPECT_FLOAT_EQ(v[0].y, v[2].y);
    EXPECT_NE(v[1].y, v[0].y);
  }
}

// The draws of a block, through the entry.
std::vector<Grid> DrawsOf(TW3DLandscapeBlock* b) {
  gDraws.clear();
  TW3DBatch::SetDrawHooks(Capture, Capture);
  TW3DLandscape::DrawBlock(b);
  TW3DBatch::SetDrawHooks(nullptr, nullptr);
  return std::move(gDraws);
}

std::string DrawsDiffer(const std::vector<Grid>& a, const std::vector<Grid>& b) {
  if (a.size() != b.size()) return "draw count";
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::string why = Differs(a[i], b[i]); !why.empty()) return "draw " + std::to_string(i) + ": " + why;
  return "";
}

// A block drawn again keeps its last grid and triangles only while nothing
// they are made from changed: after each change below, the draws equal those
// of a block never drawn before (the kept lists forgotten). Each change is
// tried on random blocks until one whose draws it changes.
TEST_F(BlockTwin, DrawnAgainAfterAChangeDrawsAsAFreshBlock) {
  using Change = void (*)(TW3DLandscapeBlock&);
  const struct {
    const char* what;
    Change change;
  } kChanges[] = {
      {"a corner's light", [](TW3DLandscapeBlock& b) { b.corners[7 * 17 + 8].light ^= 0x55; }},
      {"a corner's height", [](TW3DLandscapeBlock& b) { b.corners[8 * 17 + 8].height ^= 0x40; }},
      {"a corner's colour", [](TW3DLandscapeBlock& b) { b.corners[8 * 17 + 7].red ^= 0x80; }},
      {"a cell's diagonal", [](TW3DLandscapeBlock& b) { b.corners[4 * 17 + 4].flags ^= TW3DCornerFlags::kSplit; }},
      {"the light ramp", [](TW3DLandscapeBlock& b) { TW3DLandscape::LightRamp()[b.corners[0].light] ^= 0x00808080u; }},
      {"the fog range", [](TW3DLandscapeBlock&) { TW3DSetFogRange(TW3DFog().start + 5.0f, TW3DFog().end + 50.0f); }},
      {"the fog colour",
       [](TW3DLandscapeBlock&) { TW3DSetFogColour(TW3DFog().blue, TW3DFog().red, TW3DFog().green, TW3DFog().darkest); }},
      {"the camera",
       [](TW3DLandscapeBlock&) {
         const TW3DCamera& c = TW3DCamera::Get();
         TW3DCamera::SetLookAt({c.eye.x + 3.0f, c.eye.y + 1.0f, c.eye.z}, {c.target.x + 3.0f, c.target.y, c.target.z});
       }},
      {"the height scale", [](TW3DLandscapeBlock&) { TW3DLandscape::HeightScale() = -TW3DLandscape::HeightScale(); }},
      {"the mirroring", [](TW3DLandscapeBlock&) { TW3DLandscape::MirrorFlag() ^= 1; }},
      {"the clipping", [](TW3DLandscapeBlock& b) { b.clipFlag ^= 1; }},
      {"the coarser neighbours", [](TW3DLandscapeBlock& b) { b.coarserNeighbours ^= 5; }},
      {"the level", [](TW3DLandscapeBlock& b) { b.level = (b.level + 1) % 3; }},
      {"the fog mode", [](TW3DLandscapeBlock& b) { b.fogMode = (b.fogMode + 1) % 3; }},
      {"the shore flag", [](TW3DLandscapeBlock& b) { b.detailFlag ^= 1; }},
      {"the sea cells", [](TW3DLandscapeBlock& b) { b.transitionKind ^= 1; }},
      {"the texture mode", [](TW3DLandscapeBlock& b) { b.textureMode = b.textureMode == 1 ? 0 : 1; }},
      {"the atlas place", [](TW3DLandscapeBlock& b) { b.atlasU += 0.125f; }},
      {"the block's place", [](TW3DLandscapeBlock& b) { b.worldX += 160.0f; }},
  };
  std::mt19937 rng(20261230);
  TW3DLandscapeBlock* b = block_.get();
  for (const auto& c : kChanges) {
    bool tried = false;
    for (int attempt = 0; attempt < 200 && !tried; ++attempt) {
      Randomise(rng);
      b->level = static_cast<int>(rng() % 3);
      TW3DLandscape::ForgetBuiltBlocks();
      const std::vector<Grid> before = DrawsOf(b);
      ASSERT_EQ(DrawsDiffer(before, DrawsOf(b)), "") << "drawn again unchanged, case " << attempt;
      c.change(*b);
      const std::vector<Grid> again = DrawsOf(b);
      TW3DLandscape::ForgetBuiltBlocks();
      const std::vector<Grid> fresh = DrawsOf(b);
      if (DrawsDiffer(before, fresh).empty()) continue;  // this block does not show the change
      tried = true;
      EXPECT_EQ(DrawsDiffer(again, fresh), "") << c.what << ", case " << attempt;
    }
    EXPECT_TRUE(tried) << c.what << " changed no block's draws";
  }
  TW3DLandscape::ForgetBuiltBlocks();
}

// The draw tells light ramps apart by the last few it met: a block kept
// under one ramp, drawn again under a third after another block met a
// second one, draws as a fresh block under the third.
TEST_F(BlockTwin, ABlockKeptUnderOneRampDrawsAfreshUnderAThirdMetSince) {
  std::mt19937 rng(20261231);
  TW3DLandscapeBlock* b = block_.get();
  std::uint32_t* ramp = TW3DLandscape::LightRamp();
  const std::vector<std::uint32_t> kept(ramp, ramp + 256);
  const auto rampOf = [&](std::uint32_t flip) {
    for (int i = 0; i < 256; ++i) ramp[i] = kept[static_cast<std::size_t>(i)] ^ flip;
  };
  bool tried = false;
  for (int attempt = 0; attempt < 200 && !tried; ++attempt) {
    Randomise(rng);
    b->level = static_cast<int>(rng() % 3);
    rampOf(0);
    TW3DLandscape::ForgetBuiltBlocks();
    const std::vector<Grid> first = DrawsOf(b);
    rampOf(0x00202020u);
    b->number += 1;  // another block meets the second ramp
    DrawsOf(b);
    b->number -= 1;
    rampOf(0x00404040u);
    const std::vector<Grid> again = DrawsOf(b);
    TW3DLandscape::ForgetBuiltBlocks();
    const std::vector<Grid> fresh = DrawsOf(b);
    if (DrawsDiffer(first, fresh).empty()) continue;  // this block does not show the ramp
    tried = true;
    EXPECT_EQ(DrawsDiffer(again, fresh), "") << "case " << attempt;
  }
  EXPECT_TRUE(tried) << "the ramps changed no block's draws";
  rampOf(0);
  TW3DLandscape::ForgetBuiltBlocks();
}

// A block drawn in one pass of its vertices as built sends its kept lists
// as they are, the batch left holding the block drawn before it; a shadow
// laid over it still lays over its own grid: the shadow's draws after
// another block's draw and the block's kept draw equal those right after
// the block's first draw (its lists built in the batch).
TEST_F(BlockTwin, AShadowOverABlockDrawnFromItsKeptListsLaysOverThatBlock) {
  std::mt19937 rng(20261232);
  TW3DLandscapeBlock* b = block_.get();
  auto other = std::make_unique<TW3DLandscapeBlock>();
  TW3DShadowTexture shadow{};
  shadow.alpha = 255;
  shadow.lightPlane = -1.0f;  // no corner lies behind the light
  const auto shadowDraws = [&] {
    gDraws.clear();
    TW3DBatch::SetDrawHooks(Capture, Capture);
    TW3DLandscape::DrawProjectedShadow(b, &shadow);
    TW3DBatch::SetDrawHooks(nullptr, nullptr);
    return std::move(gDraws);
  };
  int tried = 0;
  for (int attempt = 0; attempt < 400 && tried < 40; ++attempt) {
    Randomise(rng);
    b->level = static_cast<int>(rng() % 3);
    b->textureMode = static_cast<int>(rng() % 2);  // the atlas tile or the own texture, alone
    b->textureNotReady = 0;
    b->overlayFlags = 0;
    b->number = 5;
    // Another block beside it, with other heights.
    *other = *b;
    other->number = 6;
    other->worldX += 160.0f;
    for (TW3DLandscapeCorner& c : other->corners) c.height = static_cast<std::uint8_t>(c.height ^ 0x5A);
    // A shadow over the middle of the block, its light high above it.
    shadow.liveMinX = b->worldX + 20.0f, shadow.liveMaxX = b->worldX + 140.0f;
    shadow.liveMinZ = b->worldZ + 20.0f, shadow.liveMaxZ = b->worldZ + 140.0f;
    shadow.lightPosition = {b->worldX + 80.0f, 15000.0f, b->worldZ + 80.0f};
    TW3DLandscape::ForgetBuiltBlocks();
    if (DrawsOf(b).empty()) continue;
    const std::vector<Grid> first = shadowDraws();
    if (first.empty()) continue;
    ++tried;
    DrawsOf(other.get());
    DrawsOf(b);
    EXPECT_EQ(DrawsDiffer(shadowDraws(), first), "") << "case " << attempt;
  }
  EXPECT_GT(tried, 0) << "no shadow drew over a block";
  TW3DLandscape::ForgetBuiltBlocks();
}

TEST_F(BlockTwin, AllTrianglesRejectedDrawsNothing) {
  TW3DLandscapeBlock& b = *block_;
  for (TW3DLandscapeCorner& c : b.corners) c = {0, 0, 0, 40, 0, 40, TW3DCornerFlags::kAllZero};
  b.level = 0;
  b.transitionKind = 0;  // sea cells left out
  b.material = b.atlasMaterial = &gMaterial;
  TW3DCamera::SetLookAt({80.0f, 50.0f, -100.0f}, {80.0f, 0.0f, 80.0f});
  gDraws.clear();
  TW3DBatch::SetDrawHooks(Capture, Capture);
  EXPECT_EQ(TW3DLandscape::DrawBlock(&b), 0);
  EXPECT_EQ(TW3DLandscape::DrawBlockSIMD(&b), 0);
  EXPECT_TRUE(gDraws.empty());
}

}  // namespace
