// The gesture effects. A queued gesture becomes one atom, the newest first;
// without a creator the rule keeps the gesture queued; gesture atoms go at
// their die age with their data. The symbol atoms start on the drawn path
// and lie on the ideal one once the time to it has passed, lit from both
// ends toward the middle. A symbol laid at a point is queued as 80 points
// on the land; a drawn gesture seen so low that it stays more than twice as
// deep as wide is laid with the last squash. The chain behind the hand
// places at most its count over its die age each second however fast the
// hand moves, no more than the hand's way over the spacing, and goes five
// seconds after its effect is no longer enabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/valuenoise.h"
#include "game/particles/rules/gesture_rules.h"
#include "tests/game_particles/audio_recorder.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class GestureRulesTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    ValueNoise::Init();
    FreeRecognisedGestures();
  }
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    FreeRecognisedGestures();
    ParticleTest::TearDown();
  }
  void Build(const std::string& body) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "gesture.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticlePointCreator Point BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS ParticleSpriteCreator Sprite BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n" +
                                    body))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  void Step(int n = 1, bool enabled = false) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      PSysUpdateParams params;
      params.enabled = enabled ? 1 : 0;
      manager_->Step(params, 100);
      PSysRandomSource::SelectNull();
    }
  }
  std::vector<AtomCore*> Atoms(AtomCollection* c) {
    std::vector<AtomCore*> out;
    for (AtomCore* a = c != nullptr ? c->atoms : nullptr; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  AtomCollection* Top() { return manager_->FindCollection(0); }
  // A gesture drawn along x at z = 0 whose ideal path runs along x at z = 10.
  static RecognisedGesture Straight(float x0, int32_t points = 20) {
    RecognisedGesture g;
    for (int32_t i = 0; i < points; ++i) {
      const float x = x0 + static_cast<float>(i);
      g.drawn.Append(TW3DVector{x, 0, 0});
      g.ideal.Append(TW3DVector{x, 0, 10});
    }
    g.position = TW3DVector{x0, 0, 0};
    g.local = false;
    return g;
  }
  const std::string kRecognised =
      "BEGINCLASS UR_GesturingRecognised R BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR "
      "Point PROPERTY NextGroups ARRAY SIZE 1 1 PROPERTY SpriteCreator PERSIS_PNTR Sprite PROPERTY NumAtoms INTEGER "
      "10 PROPERTY DoTransition BOOL 1 PROPERTY TimeToIdeal FLOAT 2 PROPERTY WiggleMag FLOAT 0 PROPERTY WiggleMagY "
      "FLOAT 0 ENDPROPERTIES ENDCLASS\n";
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(GestureRulesTest, EachQueuedGestureBecomesOneAtomNewestFirstAndGoesAtItsDieAge) {
  Build(kRecognised);
  Step();
  EXPECT_TRUE(Atoms(Top()).empty());  // an empty queue makes nothing
  QueueRecognisedGesture(Straight(0));
  QueueRecognisedGesture(Straight(100));
  Step();
  ASSERT_EQ(Atoms(Top()).size(), 1u);
  EXPECT_EQ(QueuedGestureCount(), 1);
  // The newest first: its symbol atoms stand on its own drawn path.
  for (AtomCore* a : Atoms(Atoms(Top())[0]->subCollections)) EXPECT_GE(a->position.x, 100.0f);
  Step();
  EXPECT_EQ(Atoms(Top()).size(), 2u);
  EXPECT_EQ(QueuedGestureCount(), 0);
  EXPECT_EQ(GestureDataCount(), 2);
  Step(32);  // past the die age of three seconds
  EXPECT_TRUE(Atoms(Top()).empty());
  EXPECT_EQ(GestureDataCount(), 0);
}

// The bank samples with where they were played and who owns them.
class PlacedSamples : public psystest::AudioRecorder {
 public:
  struct Played {
    int32_t bank, sample;
    bool placed;
    TW3DVector at;
    const void* owner;
    int32_t user;
  };
  void PlayBankSample(int32_t bank, int32_t sample, const TW3DVector* at, const void* owner, int32_t user) override {
    played.push_back({bank, sample, at != nullptr, at != nullptr ? *at : TW3DVector{0, 0, 0}, owner, user});
  }
  std::vector<Played> played;
};

class PlayerColours : public psystest::TestLink {
 public:
  uint32_t PlayerColourValue(GPlayer*) override { return 0xFF4080C0u; }
};

TEST_F(GestureRulesTest, AGestureSoundsAsItIsTakenAndALocalOnePulsesTheHandInItsColour) {
  PlacedSamples audio;
  PSysSetAudioLink(&audio);
  PlayerColours colours;
  PSysSetGameLink(&colours);
  Build(kRecognised);
  RecognisedGesture other = Straight(50);
  RecognisedGesture own = Straight(0);
  own.local = true;
  QueueRecognisedGesture(other);
  QueueRecognisedGesture(own);
  Step();
  ASSERT_EQ(audio.played.size(), 1u) << "one sound for the one gesture taken";
  EXPECT_EQ(audio.played[0].bank, UR_GesturingRecognised::kGestureSoundBank);
  EXPECT_EQ(audio.played[0].sample, UR_GesturingRecognised::kGestureSample);
  EXPECT_FALSE(audio.played[0].placed) << "the local player hears its own without a place";
  Step();
  ASSERT_EQ(audio.played.size(), 2u);
  EXPECT_TRUE(audio.played[1].placed) << "another player's where it was made";
  EXPECT_FLOAT_EQ(audio.played[1].at.x, 50.0f);
  EXPECT_NE(audio.played[1].owner, nullptr);
  Step(10);
  EXPECT_EQ(audio.played.size(), 2u) << "no sound while the gestures play";
  // The pulse starts 2.4 seconds into the symbol and fades over 0.5.
  EXPECT_EQ(GestureHandGlowColour(), 0u);
  uint32_t brightest = 0;
  for (int i = 0; i < 20; ++i) {
    Step();
    brightest = std::max(brightest, GestureHandGlowColour() & 0xFFu);
    if (GestureHandGlowColour() != 0) {
      const uint32_t g = GestureHandGlowColour();
      EXPECT_LE(g & 0xFFu, 0xC0u);
      EXPECT_LT((g >> 8 & 0xFFu), (g & 0xFFu)) << "in the player's hue";
      EXPECT_LT((g >> 16 & 0xFFu), (g >> 8 & 0xFFu));
    }
  }
  EXPECT_GT(brightest, 0u) << "the hand pulsed";
  Step(10);
  EXPECT_EQ(GestureHandGlowColour(), 0u) << "dark again once the gesture has gone";
  PSysSetGameLink(&link_);
  PSysSetAudioLink(nullptr);
}

TEST(GestureHandTint, TheGlowLightsTheHandChannelByChannelUpToFull) {
  struct Case {
    uint32_t colour, glow, tinted;
  };
  const Case cases[] = {
      {0xFF808080u, 0u, 0xFF808080u},           // no pulse: the hand's own colour
      {0xFF808080u, 0x00102030u, 0xFF90A0B0u},  // each channel lifted
      {0x80F0F0F0u, 0xFF406080u, 0x80FFFFFFu},  // held at full; the glow's alpha ignored
  };
  for (const Case& c : cases) EXPECT_EQ(GestureTintedHandColour(c.colour, c.glow), c.tinted) << std::hex << c.glow;
}

TEST_F(GestureRulesTest, WithoutACreatorTheGestureStaysQueued) {
  Build(
      "BEGINCLASS UR_GesturingRecognised R BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY SpriteCreator "
      "PERSIS_PNTR Sprite ENDPROPERTIES ENDCLASS\n");
  QueueRecognisedGesture(Straight(0));
  Step(3);
  EXPECT_EQ(QueuedGestureCount(), 1);
  EXPECT_TRUE(Atoms(Top()).empty());
}

TEST_F(GestureRulesTest, TheSymbolSlidesFromTheDrawnPathOntoTheIdealOneLitFromBothEnds) {
  Build(kRecognised);
  QueueRecognisedGesture(Straight(0));
  Step();
  ASSERT_EQ(Atoms(Top()).size(), 1u);
  AtomCollection* symbols = Atoms(Top())[0]->subCollections;
  ASSERT_NE(symbols, nullptr);
  std::vector<AtomCore*> atoms = Atoms(symbols);
  ASSERT_EQ(atoms.size(), 10u);
  for (AtomCore* a : atoms) EXPECT_NEAR(a->position.z, 0.0f, 1e-4f);  // on the drawn path
  EXPECT_NEAR(atoms.front()->position.x, 0.0f, 1e-3f);
  EXPECT_NEAR(atoms.back()->position.x, 19.0f, 1e-3f);
  Step(10);
  atoms = Atoms(symbols);
  for (AtomCore* a : atoms) EXPECT_GT(a->position.z, 0.5f);  // on the way
  Step(10);  // the time to the ideal path has passed
  for (AtomCore* a : Atoms(symbols)) EXPECT_NEAR(a->position.z, 10.0f, 1e-3f);
}

TEST_F(GestureRulesTest, TheSymbolAtomsAreBrightestAtTheEndsAndNeverAboveTheMaximum) {
  UR_GesturingRecognised rule(nullptr);
  rule.maxAlpha = 100.0f;
  const int32_t n = 11;
  // Half way: only the ends' halves lit, the middle dark.
  EXPECT_EQ(rule.SymbolAtomAlpha(0, n, 0.5f), 50);
  EXPECT_EQ(rule.SymbolAtomAlpha(n - 1, n, 0.5f), 50);
  EXPECT_EQ(rule.SymbolAtomAlpha(5, n, 0.5f), 0);
  // At the ideal path every atom lit, none above the maximum, the middle dimmest.
  int32_t dimmest = 255;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = rule.SymbolAtomAlpha(i, n, 1.0f);
    EXPECT_LE(a, 100);
    EXPECT_LE(a, rule.SymbolAtomAlpha(0, n, 1.0f));
    dimmest = std::min(dimmest, a);
  }
  EXPECT_EQ(dimmest, rule.SymbolAtomAlpha(5, n, 1.0f));
  EXPECT_EQ(rule.SymbolAtomAlpha(0, n, 0.0f), 0);
  EXPECT_EQ(rule.SymbolAtomAlpha(0, 1, 1.0f), 100);  // a symbol of one atom
  rule.timeToIdeal = 0.0f;
  EXPECT_EQ(rule.Progress(0.0f), 1.0f);  // no time to the ideal path: there at once
}

class SquashedView : public GestureLandView {
 public:
  // Screen y is depth, ten times as far as screen x is across.
  bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) override {
    *out = TW3DVector{static_cast<float>(x), 0, static_cast<float>(y) * depth};
    return true;
  }
  float LandHeight(float, float) override { return 0.0f; }
  TW3DVector TowardsCamera(int32_t x, int32_t y, float) override { return TW3DVector{float(x), 0, float(y)}; }
  float depth = 10.0f;
};

TEST_F(GestureRulesTest, ADrawnGestureIsSquashedInDepthAtMostFourteenTimes) {
  // The symbol files the build wrote: the tests run in the world folder.
  const PathSymbol* s = GetPathSymbol(3);
  ASSERT_NE(s, nullptr);
  ASSERT_GT(s->Count(), 1) << "build the default world first";
  // Forty drawn points, and two the recorder left at the origin.
  std::vector<TW3DVector> trail = {{0, 0, 0}};
  for (int i = 1; i <= 40; ++i) trail.push_back(TW3DVector{float(i), 1, float(i)});
  trail.push_back(TW3DVector{0, 0, 0});
  const float rect[4] = {0, 0, 199, 199};
  SquashedView view;
  for (const float depth : {10.0f, 1000.0f}) {
    SCOPED_TRACE(depth);
    view.depth = depth;
    FreeRecognisedGestures();
    ASSERT_TRUE(QueueDrawnGesture(3, trail, rect, TW3DVector{0, -1, 1}, view, nullptr, TW3DVector{1, 2, 3}));
    const RecognisedGesture* g = NewestQueuedGesture();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->drawn.Count(), 40);  // the trail's points at the origin are left out
    ASSERT_EQ(g->ideal.Count(), 40);
    float zMin = 1e30f, zMax = -1e30f, xMin = 1e30f, xMax = -1e30f;
    RecognisedGesture copy = *g;
    for (int32_t i = 0; i < 64; ++i) {
      const TW3DVector p = copy.ideal.PointAtFraction(static_cast<float>(i) / 63.0f);
      zMin = std::min(zMin, p.z), zMax = std::max(zMax, p.z), xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    }
    // Squashed to at most twice as deep as wide, or (seen too low for that) by 0.75 to the 14th.
    if (depth == 10.0f) {
      EXPECT_LE(zMax - zMin, 2.0f * (xMax - xMin) + 1.0f);
    } else {
      EXPECT_GT(zMax - zMin, 2.0f * (xMax - xMin));
      EXPECT_LT(zMax - zMin, 200.0f * depth * std::pow(0.75f, 13.0f));
    }
  }
  EXPECT_FALSE(QueueDrawnGesture(0, trail, rect, TW3DVector{0, 0, 1}, view, nullptr, TW3DVector{}));
  EXPECT_FALSE(QueueDrawnGesture(3, {{0, 0, 0}, {1, 0, 1}}, rect, TW3DVector{0, 0, 1}, view, nullptr, TW3DVector{}));
}

TEST_F(GestureRulesTest, ASymbolLaidAtAPointIsQueuedAsEightyPointsOnTheLand) {
  land_.slope = 0.5f;
  const PathSymbol* s = GetPathSymbol(3);
  ASSERT_NE(s, nullptr);
  ASSERT_GT(s->Count(), 1) << "build the default world first";
  ASSERT_TRUE(QueueSymbolGesture(3, TW3DVector{100, 0, 200}, 30.0f, nullptr, true));
  const RecognisedGesture* g = NewestQueuedGesture();
  ASSERT_NE(g, nullptr);
  RecognisedGesture copy = *g;
  ASSERT_EQ(copy.drawn.Count(), 80);
  ASSERT_EQ(copy.ideal.Count(), 80);
  for (const int32_t i : {0, 79}) {
    const TW3DVector p = copy.ideal.PointAt(i);
    const TW3DVector expected = i == 0 ? s->points.front() : s->points.back();
    EXPECT_NEAR(p.x, 100.0f + 30.0f * expected.x, 1e-3f);
    EXPECT_NEAR(p.z, 200.0f + 30.0f * expected.z, 1e-3f);
    EXPECT_NEAR(p.y, 0.5f * p.x, 0.05f);  // on the sloping land
  }
}

TEST_F(GestureRulesTest, TheChainBehindTheHandPlacesAtMostItsCountOverItsDieAgeEachSecond) {
  const std::string chain =
      "BEGINCLASS ZR_ChainGesture C BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Point "
      "PROPERTY NextGroups ARRAY SIZE 1 1 PROPERTY DieAge FLOAT 1 PROPERTY MinEmitDist FLOAT ";
  const std::string links =
      " ENDPROPERTIES ENDCLASS\nBEGINCLASS CreateRuleSphere L BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY "
      "PCreator PERSIS_PNTR Sprite PROPERTY NumAtoms INTEGER 10 ENDPROPERTIES ENDCLASS\n";
  auto placed = [&](AtomCollection* c) {
    int n = 0;
    for (AtomCore* a : Atoms(c)) n += a->baseScale == 1.0f ? 1 : 0;
    return n;
  };
  for (const char* spacing : {"0", "50"}) {
    SCOPED_TRACE(spacing);
    Build(chain + spacing + links);
    Step(1, true);
    ASSERT_EQ(Atoms(Top()).size(), 1u);
    AtomCore* lead = Atoms(Top())[0];
    for (int turn = 0; turn < 5; ++turn) {
      // The hand races (spacing 0) or stands still (spacing 50).
      lead->position.x = std::string(spacing) == "0" ? 100.0f * static_cast<float>(turn) : 0.0f;
      Step(1, true);
    }
    ASSERT_NE(lead->subCollections, nullptr);
    // Ten over one second: one a turn once the first is placed, or none past
    // the first with the hand still.
    EXPECT_EQ(placed(lead->subCollections), std::string(spacing) == "0" ? 4 : 1);
    // No longer enabled: it stops, and goes five seconds later.
    Step(49);
    EXPECT_EQ(Atoms(Top()).size(), 1u);
    Step(3);
    EXPECT_TRUE(Atoms(Top()).empty());
  }
}

}  // namespace
