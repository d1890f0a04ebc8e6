// The spell-seed graphic: what each display kind draws, the atlas scroll and
// the pulse wrapping, the orbiting copies in the owner's colour, the
// camera-facing bases seen from straight above, and that a run of frames
// leaves every game-visible field alone.
#include "game/world/display/spellseedgraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Way = SpellSeedDraw::Way;
using Which = SpellSeedDraw::Which;

class RecordingPainter : public SpellSeedPainter {
 public:
  SpellSeedLook look{true, 2.0f, 3};
  std::vector<SpellSeedDraw> draws;
  std::vector<int32_t> colourAsked;
  int reports = 0;
  float reportRadius = 0.0f;
  int effects = 0;
  float effectFraction = -1.0f;
  bool offer = true;
  float camera[3] = {0.0f, 50.0f, -40.0f};

  SpellSeedLook Look(int32_t) override { return look; }
  float GroundHeight(float, float) override { return 7.0f; }
  void CameraPosition(float out[3]) override {
    for (int i = 0; i < 3; ++i) out[i] = camera[i];
  }
  uint32_t PlayerColour(int32_t player) override {
    colourAsked.push_back(player);
    return player == 2 ? 0x00ff0000u : 0x000000ffu;
  }
  void Draw(const SpellSeedDraw& draw) override { draws.push_back(draw); }
  void ReportOnScreen(Object*, const float[3], float radius) override {
    ++reports;
    reportRadius = radius;
  }
  void AdvanceAndDrawEffect(int32_t, int32_t, float fraction) override {
    ++effects;
    effectFraction = fraction;
  }
  float TurnFraction() override { return 0.25f; }
  bool OfferSwitch() override { return offer; }
  void SetOfferSwitch(bool on) override { offer = on; }
};

SpellSeedGraphicView MakeGraphic() {
  SpellSeedGraphicView g;
  g.position = MapCoords(65536 * 10, 65536 * 20, 3.0f);
  g.size = 1.5f;
  return g;
}

TEST(SpellSeedGraphicTest, EachDisplayKindDrawsItsPasses) {
  struct Case {
    int32_t kind;
    std::vector<Way> ways;
    bool lastTransparent;
    bool lastFog;
  };
  // Alpha 200 throughout; not drawn at once.
  const Case cases[] = {
      {-1, {Way::kSubmit}, true, false},  // no visual record: plain
      {0, {Way::kGlow}, false, true},
      {1, {Way::kIfVisible, Way::kSubmit}, true, false},
      {2, {Way::kIfVisible, Way::kSubmit}, true, false},
      {3, {Way::kSubmit}, true, true},
      {4, {Way::kSubmit}, true, true},
      {5, {Way::kSubmit}, true, true},
      {6, {Way::kSubmit}, true, true},
      {7, {Way::kSubmit}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    RecordingPainter painter;
    painter.look.displayKind = c.kind;
    SpellSeedGraphicView g = MakeGraphic();
    g.UpdateDisplay(painter, nullptr, false, 200, 0, 100);
    ASSERT_EQ(painter.draws.size(), c.ways.size());
    for (size_t i = 0; i < c.ways.size(); ++i) EXPECT_EQ(painter.draws[i].way, c.ways[i]);
    const SpellSeedDraw& last = painter.draws.back();
    EXPECT_EQ(last.transparent, c.lastTransparent);
    EXPECT_EQ(last.fog, c.lastFog);
    EXPECT_EQ(last.offered, nullptr);
    // Placed at the ground (7) plus the height (3), scaled by size factor x size.
    EXPECT_FLOAT_EQ(last.matrix.t[1], 10.0f);
    if (c.kind == 0) {
      EXPECT_FLOAT_EQ(last.glowSize, 3.0f);
      EXPECT_EQ(last.glowArgb, 0x00354f8du);
    }
  }
}

TEST(SpellSeedGraphicTest, PassAlphasAndShapesByKind) {
  RecordingPainter painter;
  SpellSeedGraphicView g = MakeGraphic();
  painter.look.displayKind = 1;
  g.UpdateDisplay(painter, nullptr, true, 200, 0, 0);
  ASSERT_EQ(painter.draws.size(), 2u);
  EXPECT_EQ(painter.draws[0].alpha, 200);
  EXPECT_EQ(painter.draws[1].alpha, 62);  // 200 x 5 / 16
  EXPECT_EQ(painter.draws[1].way, Way::kNow);

  // Kind 2 at phase 0.5: second pass alpha trunc(127.5) x 200 / 256, rows x 1.5.
  painter.draws.clear();
  painter.look.displayKind = 2;
  g.pulse = 0.5f;
  g.UpdateDisplay(painter, nullptr, false, 200, 0, 0);
  ASSERT_EQ(painter.draws.size(), 2u);
  EXPECT_EQ(painter.draws[1].alpha, 127 * 200 / 256);
  EXPECT_NEAR(painter.draws[1].matrix.m[4], painter.draws[0].matrix.m[4] * 1.5f, 1e-5f);

  // Kind 5 at the pulse's peak (phase 0.25, p = 1): rows 0 and 2 x 2.5, row 1 kept.
  for (int32_t kind : {5, 6}) {
    painter.draws.clear();
    painter.look.displayKind = kind;
    g.pulse = 0.25f;
    g.spin = 0.0f;
    g.UpdateDisplay(painter, nullptr, false, 255, 0, 0);
    const float* m = painter.draws.back().matrix.m;
    EXPECT_NEAR(m[0], kind == 5 ? 3.0f * 2.5f : 3.0f * 0.2f, 1e-4f);
    EXPECT_NEAR(m[4], 3.0f, 1e-4f);
    EXPECT_NEAR(m[8], kind == 5 ? 3.0f * 2.5f : 3.0f * 0.3f, 1e-4f);
    EXPECT_FALSE(painter.draws.back().transparent);  // alpha 255
  }

  // Kind 7: alpha x p, p = 0.5 at phase 0.
  painter.draws.clear();
  painter.look.displayKind = 7;
  g.pulse = 0.0f;
  g.UpdateDisplay(painter, nullptr, false, 200, 0, 0);
  EXPECT_EQ(painter.draws.back().alpha, 100);
}

TEST(SpellSeedGraphicTest, PlainPathTransparencyAndGraphicFlag) {
  for (int32_t alpha : {255, 254, 0}) {
    for (bool now : {false, true}) {
      RecordingPainter painter;
      painter.look.displayKind = -1;
      SpellSeedGraphicView g = MakeGraphic();
      g.UpdateDisplay(painter, nullptr, now, alpha, 0, 16);
      ASSERT_EQ(painter.draws.size(), 1u);
      EXPECT_EQ(painter.draws[0].transparent, alpha != 255);
      EXPECT_EQ(painter.draws[0].way, now ? Way::kNow : Way::kSubmit);
      EXPECT_EQ(painter.draws[0].groundLight, !now);
    }
  }
  // Graphic flag clear: nothing drawn, the spin stays, the report still runs.
  RecordingPainter painter;
  painter.look.graphic = false;
  SpellSeedGraphicView g = MakeGraphic();
  g.effect = 4;
  g.UpdateDisplay(painter, reinterpret_cast<Object*>(&g), false, 100, 0, 500);
  EXPECT_TRUE(painter.draws.empty());
  EXPECT_EQ(g.spin, 0.0f);
  EXPECT_EQ(painter.reports, 1);
  EXPECT_FLOAT_EQ(painter.reportRadius, 3.0f);
  EXPECT_EQ(painter.effects, 1);
  EXPECT_EQ(painter.effectFraction, 1.0f);
  g.smooth = true;
  g.UpdateDisplay(painter, reinterpret_cast<Object*>(&g), false, 0, 0, 500);
  EXPECT_EQ(painter.reports, 1);  // alpha 0 reports nothing
  EXPECT_EQ(painter.effectFraction, 0.25f);
}

TEST(SpellSeedGraphicTest, ScrollPulseAndAnglesWrap) {
  RecordingPainter painter;
  painter.look.displayKind = 3;
  SpellSeedGraphicView g = MakeGraphic();
  g.copyCount = 0;
  g.hasCopyDisplay = true;
  // Scroll falls 15/s from 0: wraps to just under 32, frame 31 = (7/8, 3/8).
  g.UpdateDisplay(painter, nullptr, false, 255, 0, 10);
  EXPECT_NEAR(g.scroll, 31.85f, 1e-4f);
  EXPECT_FLOAT_EQ(painter.draws.front().texU, 7.0f / 8.0f);  // the main draw, before the copies
  EXPECT_FLOAT_EQ(painter.draws.front().texV, 3.0f / 8.0f);
  painter.draws.clear();
  // 2.2 s: scroll 31.85 - 33 wraps to 30.85 (frame 30), pulse 0.005 + 1.1 wraps.
  g.UpdateDisplay(painter, nullptr, false, 255, 0, 2200);
  EXPECT_NEAR(g.scroll, 30.85f, 1e-3f);
  EXPECT_FLOAT_EQ(painter.draws.front().texU, 6.0f / 8.0f);
  EXPECT_NEAR(g.pulse, 0.105f, 1e-4f);
  // The glow kind pulses slower: 0.35 per second.
  SpellSeedGraphicView glow = MakeGraphic();
  painter.look.displayKind = 0;
  glow.UpdateDisplay(painter, nullptr, false, 255, 0, 1000);
  EXPECT_NEAR(glow.pulse, 0.35f, 1e-5f);
  painter.look.displayKind = 3;
  // Many long frames: every value stays in its range.
  for (int i = 0; i < 200; ++i) {
    g.UpdateDisplay(painter, nullptr, false, 255, 0, 997);
    ASSERT_GE(g.scroll, 0.0f);
    ASSERT_LT(g.scroll, 32.0f);
    ASSERT_GE(g.pulse, 0.0f);
    ASSERT_LT(g.pulse, 1.0f);
    ASSERT_GE(g.spin, 0.0f);
    ASSERT_LT(g.spin, 6.2832f);
    ASSERT_GE(g.orbit, 0.0f);
    ASSERT_LT(g.orbit, 6.2832f);
  }
}

TEST(SpellSeedGraphicTest, OrbitingCopiesInTheOwnersColour) {
  struct Case {
    int32_t count;
    bool now;
    size_t copyDraws;
  };
  for (const Case& c : {Case{0, false, 2}, Case{2, false, 6}, Case{2, true, 6}, Case{-1, false, 0}}) {
    SCOPED_TRACE(c.count);
    RecordingPainter painter;
    painter.look.graphic = false;
    SpellSeedGraphicView g = MakeGraphic();
    g.player = 2;
    g.copyCount = c.count;
    g.hasCopyDisplay = true;
    g.copyAlpha = 128;
    g.copyFactor = 2.0f;
    g.orbitCentre[0] = 5.0f;
    g.orbitCentre[1] = 1.0f;
    g.orbitCentre[2] = 9.0f;
    g.UpdateDisplay(painter, nullptr, c.now, 200, 0, 100);
    ASSERT_EQ(painter.draws.size(), c.copyDraws);
    EXPECT_TRUE(painter.offer);  // the offer switch is put back
    if (c.copyDraws == 0) continue;
    EXPECT_EQ(painter.colourAsked, std::vector<int32_t>{2});
    for (size_t i = 0; i < painter.draws.size(); ++i) {
      const SpellSeedDraw& d = painter.draws[i];
      EXPECT_EQ(d.which, Which::kCopy);
      EXPECT_EQ(d.rgb, 0xff0000u);
      EXPECT_EQ(d.alpha, 128 * 200 / 256);
      EXPECT_FLOAT_EQ(d.matrix.t[2], 9.0f);
      EXPECT_FLOAT_EQ(d.matrix.scale, 0.2f * 2.0f * 1.5f);
      const bool submitted = !c.now && i + 1 == painter.draws.size();
      EXPECT_EQ(d.way, submitted ? Way::kSubmit : Way::kIfVisible);
    }
    if (c.count == 2) {
      // Copies 1 and 2 coincide; copy 0 is elsewhere on the orbit.
      for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(painter.draws[2].matrix.m[i], painter.draws[4].matrix.m[i]);
      EXPECT_GT(std::fabs(painter.draws[0].matrix.m[0] - painter.draws[2].matrix.m[0]) +
                    std::fabs(painter.draws[0].matrix.m[2] - painter.draws[2].matrix.m[2]),
                1e-3f);
    }
  }
  // No second display object: no copies even with a count.
  RecordingPainter painter;
  painter.look.graphic = false;
  SpellSeedGraphicView g = MakeGraphic();
  g.copyCount = 1;
  g.UpdateDisplay(painter, nullptr, false, 200, 0, 100);
  EXPECT_TRUE(painter.draws.empty());
  EXPECT_EQ(g.orbit, 0.0f);
}

// Rows of an orthogonal basis: unit, perpendicular, finite.
void ExpectOrthonormal(const float* m, float scale) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      float dot = 0.0f;
      for (int k = 0; k < 3; ++k) dot += m[3 * i + k] * m[3 * j + k];
      ASSERT_TRUE(std::isfinite(dot));
      EXPECT_NEAR(dot, i == j ? scale * scale : 0.0f, 1e-4f);
    }
  }
}

TEST(SpellSeedGraphicTest, CameraFacingBasesHoldFromStraightAbove) {
  // FaceCamera of an identity: model x toward the camera, y up-ish.
  for (const float height : {30.0f, -30.0f}) {
    SpellSeedMatrix m;
    m.t[0] = 4.0f;
    m.t[2] = 4.0f;
    const float camera[3] = {4.0f, height, 4.0f};  // straight above or below
    SpellSeedGraphicView::FaceCamera(m, camera);
    ExpectOrthonormal(m.m, 1.0f);
    EXPECT_NEAR(m.m[1], height > 0 ? 1.0f : -1.0f, 1e-3f);  // model x to the camera
  }
  SpellSeedMatrix side;
  const float sideCamera[3] = {-10.0f, 0.0f, 0.0f};
  SpellSeedGraphicView::FaceCamera(side, sideCamera);
  EXPECT_NEAR(side.m[0], -1.0f, 1e-5f);  // model x toward the camera (-x)
  EXPECT_NEAR(side.m[4], 1.0f, 1e-5f);   // model y up

  // The one-off seed: y toward the camera, z up, the mesh centre on C.
  SpellSeedMatrix o;
  const float centre[3] = {2.0f, 5.0f, 3.0f};
  const float meshCentre[3] = {0.0f, 1.0f, 0.0f};
  const float above[3] = {2.0f, 40.0f, 3.0f};
  OneOffSeedFaceCamera(o, centre, meshCentre, above, 2.0f);
  ExpectOrthonormal(o.m, 2.0f);
  EXPECT_NEAR(o.m[4], 2.0f, 1e-3f);  // model y points up to the camera
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(o.t[j] + o.m[3 + j], centre[j], 1e-4f);
}

TEST(SpellSeedGraphicTest, FramesChangeOnlyTheAnimationValues) {
  RecordingPainter painter;
  painter.look.displayKind = 2;
  SpellSeedGraphicView g = MakeGraphic();
  g.copyCount = 1;
  g.hasCopyDisplay = true;
  g.effect = 3;
  g.player = 1;
  const SpellSeedGraphicView before = g;
  for (int i = 0; i < 50; ++i) g.UpdateDisplay(painter, reinterpret_cast<Object*>(&painter), i % 2 == 0, 180, 9, 33);
  EXPECT_EQ(g.position.x, before.position.x);
  EXPECT_EQ(g.position.z, before.position.z);
  EXPECT_EQ(g.position.height, before.position.height);
  EXPECT_EQ(g.seedKind, before.seedKind);
  EXPECT_EQ(g.size, before.size);
  EXPECT_EQ(g.copyFactor, before.copyFactor);
  EXPECT_EQ(g.copyCount, before.copyCount);
  EXPECT_EQ(g.copyAlpha, before.copyAlpha);
  EXPECT_EQ(g.effect, before.effect);
  EXPECT_EQ(g.player, before.player);
  EXPECT_NE(g.spin, before.spin);  // while the animation values move
}

TEST(SpellSeedGraphicTest, AOneOffSeedIsDrawnNearerTheCameraThenItsGraphicWhenOffered) {
  RecordingPainter painter;
  painter.camera[0] = 0.0f, painter.camera[1] = 0.0f, painter.camera[2] = -10.0f;
  SpellSeedGraphicView g = MakeGraphic();
  OneOffSeedView view;
  view.centre[2] = 10.0f;
  view.radius = 2.0f;
  view.scale = 1.0f;
  view.position = MapCoords(65536 * 3, 65536 * 4, 0.0f);
  Object* seed = reinterpret_cast<Object*>(&view);  // never dereferenced
  for (const bool offerSwitch : {false, true}) {
    painter.draws.clear();
    painter.offer = offerSwitch;
    OneOffSeedUpdateDisplay(painter, view, seed, true, &g, 255, 0, 16);
    ASSERT_FALSE(painter.draws.empty());
    const SpellSeedDraw& d = painter.draws[0];
    EXPECT_NEAR(d.matrix.t[2], 8.0f, 1e-4f) << "two units toward the camera";
    EXPECT_TRUE(d.transparent);
    EXPECT_EQ(d.tint, 0x96FFFFFFu);
    EXPECT_EQ(d.offered, seed);
    EXPECT_EQ(d.way, Way::kSubmit);
    // The graphic follows the seed only while the frame offers.
    EXPECT_EQ(painter.draws.size() > 1, offerSwitch);
    if (offerSwitch) {
      EXPECT_EQ(g.position.x, view.position.x);
    }
  }
  // Not asked to offer: the seed is not handed with the draw.
  painter.draws.clear();
  OneOffSeedUpdateDisplay(painter, view, seed, false, &g, 255, 0, 16);
  EXPECT_EQ(painter.draws[0].offered, nullptr);
}

}  // namespace
