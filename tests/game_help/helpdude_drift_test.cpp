// What moves an adviser besides its own drift: the cursor pushes it away by
// how fast it moves (at once when faster, easing back as it slows, alike at
// any frame rate; not while a scripted scene's bars are up), and close to
// the other adviser it dodges aside with the avoid gesture of the right
// direction, carried by its row's root motion and left standing where that
// took it; a cursor darting close by catches its eye; and the rows' sound
// cues play as the rows' phases pass them, the default world's figure's
// among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/help/helpdude.h"
#include "game/help/helpdudecontrol.h"

namespace {

class CursorVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = 400.0f;
    *y = 300.0f;
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
  bool CursorPixels(float* x, float* y) override {
    *x = cursorX;
    *y = cursorY;
    return hasCursor;
  }
  bool Widescreen() override { return widescreen; }
  void PlayCue(int32_t character, int32_t sample, bool flat, const TW3DVector*) override {
    cues.push_back({character, sample, flat});
  }

  struct Cue {
    int32_t character, sample;
    bool flat;
  };
  bool hasCursor = true, widescreen = false;
  float cursorX = 400.0f, cursorY = 300.0f;
  std::vector<Cue> cues;
};

// A row record of the embedded body: one bone, two frames, the root at
// rest on the first and moved by `move` on the last.
std::vector<uint8_t> RootRow(const TW3DVector& move) {
  std::vector<uint8_t> b;
  const auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto f32 = [&u32](float f) {
    uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  u32(2);
  u32(1);
  for (const TW3DVector& at : {TW3DVector{0.0f, 0.0f, 0.0f}, move}) {
    for (float v : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}) f32(v);
    f32(at.x);
    f32(at.y);
    f32(at.z);
  }
  return b;
}

TEST(HelpDudeCursor, TheCursorPushesByItsSpeedAndEasesBackAlikeAtAnyFrameRate) {
  const auto pushAfterStopping = [](float dt) {
    CursorVoice voice;
    HelpDude* speaker = nullptr;
    HelpDude dude(0, &voice, &speaker);
    dude.Load(DefaultHelpDudeFile(0));
    dude.Update(dt, true, false);
    // At rest the cursor still pushes, at -2, within its inner 0.16.
    const HelpDudeInfluence rest = dude.Influence(4);
    EXPECT_FLOAT_EQ(rest.strength, -2.0f);
    EXPECT_FLOAT_EQ(rest.inner, 0.16f);
    EXPECT_FLOAT_EQ(rest.outer, 0.6f);
    // Swept 40 pixels (0.1 screen units) in one frame: -1.5 x its speed - 2, at once.
    voice.cursorX += 40.0f;
    dude.Update(dt, true, false);
    const HelpDudeInfluence swept = dude.Influence(4);
    EXPECT_NEAR(swept.strength, -1.5f * 0.1f / dt - 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(swept.cx, 0.1f);
    EXPECT_FLOAT_EQ(swept.cy, 0.0f);
    // Held still for half a second.
    for (int i = 0; i < static_cast<int>(std::lround(0.5f / dt)); ++i) dude.Update(dt, true, false);
    return (dude.Influence(4).strength + 2.0f) / (swept.strength + 2.0f);
  };
  // 0.3 of the way back a frame of 1/30 s: 0.7^15 of the push is left.
  const float expected = std::pow(0.7f, 15.0f);
  EXPECT_NEAR(pushAfterStopping(1.0f / 30.0f), expected, 1e-4f);
  EXPECT_NEAR(pushAfterStopping(1.0f / 120.0f), expected, 1e-4f) << "alike at a faster frame rate";

  CursorVoice voice;
  HelpDude* speaker = nullptr;
  HelpDude dude(0, &voice, &speaker);
  dude.Load(DefaultHelpDudeFile(0));
  voice.widescreen = true;
  dude.Update(0.02f, true, false);
  EXPECT_EQ(dude.Influence(4).strength, 0.0f) << "no pull under a scene's bars";
  // There the bars narrow the room: y 0.4 is out of bounds (|y| x 4/3 > 0.45).
  EXPECT_LT(dude.PlacementScore(0.3f, 0.4f), -1.0f);
  voice.widescreen = false;
  voice.hasCursor = false;
  dude.Update(0.02f, true, false);
  EXPECT_EQ(dude.Influence(4).strength, 0.0f) << "no cursor, no pull";
  EXPECT_GT(dude.PlacementScore(0.3f, 0.4f), -1.0f);
}

TEST(HelpDudeCursor, AnAdviserAtItsHomeMovesOffFromUnderASweepingCursor) {
  CursorVoice voice;
  HelpDude* speaker = nullptr;
  HelpDude dude(0, &voice, &speaker);
  dude.Load(DefaultHelpDudeFile(0));
  dude.SetInfluence(0, HelpDudeInfluence{2.0f, 0.66f, 0.0f, 0.4f, 0.6f});
  dude.JumpToScreenPoint(400.0f + 0.66f * 400.0f, 300.0f);
  // Without a cursor its home is a good place: it stays.
  voice.hasCursor = false;
  for (int i = 0; i < 50; ++i) dude.Update(0.02f, true, false);
  EXPECT_NEAR(dude.X(), 0.66f, 1e-4f) << "kept";
  // The cursor sweeps to and fro over it: it leaves at once, out of the
  // cursor's inner ring.
  voice.hasCursor = true;
  int frames = 0;
  for (; frames < 20 && !dude.Moving(); ++frames) {
    voice.cursorX = dude.PixelX() + (frames % 2 == 0 ? 20.0f : -20.0f);
    voice.cursorY = dude.PixelY();
    dude.Update(0.02f, true, false);
  }
  ASSERT_TRUE(dude.Moving());
  EXPECT_LE(frames, 3) << "a forced move";
  const float cx = (voice.cursorX - 400.0f) / 400.0f, cy = (voice.cursorY - 300.0f) / 400.0f;
  for (int i = 0; i < 60; ++i) dude.Update(0.02f, true, false);
  EXPECT_GT(std::hypot(dude.X() - cx, dude.Y() - cy), 0.16f);
}

TEST(HelpDudeCursor, ACursorDartingCloseByCatchesItsEyeWhileItSaysNothing) {
  const struct {
    const char* name;
    float step;      // pixels the cursor darts each 20 ms frame
    float away;      // pixels from the character
    bool speaking;
    bool watches;
  } cases[] = {
      {"darting close by", 40.0f, 40.0f, false, true},
      {"too slow", 30.0f, 40.0f, false, false},  // 3.75 screen units a second
      {"too far", 40.0f, 160.0f, false, false},
      {"while it speaks", 40.0f, 40.0f, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CursorVoice voice;
    HelpDude* speaker = nullptr;
    HelpDude dude(0, &voice, &speaker);
    dude.Load(DefaultHelpDudeFile(0));
    dude.StartPuff();  // held where it is
    bool watched = false;
    for (int i = 0; i < 40 && !watched; ++i) {
      voice.cursorX = 400.0f + c.away + (i % 2 == 0 ? c.step : 0.0f);
      dude.Update(0.02f, true, false);
      dude.ChooseLookTarget(0.02f, c.speaking, false, false, nullptr);
      watched = dude.LookMode() == 4;
    }
    EXPECT_EQ(watched, c.watches);
    if (!watched) continue;
    EXPECT_GT(dude.Attention(), 1.0f);
    // Its attention wanes at half a unit a second once the cursor rests.
    const float caught = dude.Attention();
    for (int i = 0; i < 50; ++i) {
      dude.Update(0.02f, true, false);
      dude.ChooseLookTarget(0.02f, false, false, false, nullptr);
    }
    EXPECT_NEAR(dude.Attention(), std::max(0.0f, caught - 0.5f), 1e-3f);
  }
}

TEST(HelpDudeAvoid, CloseToTheOtherItDodgesAsideByItsRowsRootMotion) {
  // The rows move the root, in the body's space (its right the screen's
  // left, its up the screen's up): left, right, up, down on the screen.
  const TW3DVector moves[4] = {{0.3f, 0.0f, 0.0f}, {-0.3f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}, {0.0f, -0.3f, 0.0f}};
  const struct {
    float x, y;  // where it stands, the other at the middle
    int32_t direction;
    float sx, sy;  // the sign of its shift on the screen
  } cases[] = {{-0.3f, 0.0f, 0, -1.0f, 0.0f},
               {0.3f, 0.05f, 1, 1.0f, 0.0f},
               {0.05f, -0.3f, 2, 0.0f, -1.0f},
               {0.0f, 0.3f, 3, 0.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    CursorVoice voice;
    voice.hasCursor = false;
    HelpDude* speaker = nullptr;
    HelpDude dude(0, &voice, &speaker), other(1, &voice, &speaker);
    HelpDudeFile file = DefaultHelpDudeFile(0);
    for (int32_t d = 0; d < 4; ++d) {
      file.animations[static_cast<size_t>(32 + d)] = "Avoid";
      file.frames[static_cast<size_t>(32 + d)] = 2;
      file.rowImages[static_cast<size_t>(32 + d)] = RootRow(moves[d]);
      file.cueRows[static_cast<size_t>(32 + d)].cues = {{7, 0, 0.5f}};
    }
    dude.Load(file);
    other.Load(DefaultHelpDudeFile(1));
    dude.SetOther(&other);
    other.SetOther(&dude);
    dude.SetVisibility(1.0f);
    other.SetVisibility(1.0f);
    float dx = 0.0f, dy = 0.0f;
    dude.AvoidShift(c.direction, &dx, &dy);
    EXPECT_NEAR(c.sx * dx + c.sy * dy, 0.3f * 5.0f * 1.428148f / 15.0f, 1e-3f) << "its root motion seen on the screen";
    EXPECT_FLOAT_EQ(c.sx == 0.0f ? dx : dy, 0.0f);
    // Tried until its draw chooses the dodge over a drift.
    bool dodged = false;
    float x0 = 0.0f, y0 = 0.0f;
    for (int trial = 0; trial < 40 && !dodged; ++trial) {
      dude.JumpToScreenPoint(400.0f + c.x * 400.0f, 300.0f + c.y * 400.0f);
      other.JumpToScreenPoint(400.0f, 300.0f);
      // The other, held in its puff, measures the pair's distance.
      other.StartPuff();
      other.Update(0.001f, true, false);
      x0 = dude.X();
      y0 = dude.Y();
      dude.Update(0.02f, false, true);
      dodged = dude.Action() == kDudeAvoid;
    }
    ASSERT_TRUE(dodged);
    EXPECT_EQ(dude.AvoidDirection(), c.direction);
    voice.cues.clear();
    for (int i = 0; i < 40 && dude.Action() == kDudeAvoid; ++i) {
      EXPECT_FLOAT_EQ(dude.X(), x0) << "the root carries it while the gesture plays";
      dude.Update(0.02f, false, true);
    }
    EXPECT_EQ(dude.Action(), kDudeHover) << "over after two thirds of a second";
    // (its shift as seen from where it stands now: the pair's keeping apart
    // has moved it in depth meanwhile)
    dude.AvoidShift(c.direction, &dx, &dy);
    EXPECT_NEAR(dude.X(), x0 + dx, 1e-4f) << "left standing where the root took it";
    EXPECT_NEAR(dude.Y(), y0 + dy, 1e-4f);
    ASSERT_EQ(voice.cues.size(), 1u) << "the row's cue, once";
    EXPECT_EQ(voice.cues[0].sample, 7);
  }
}

TEST(HelpDudeCues, ARowsCuesPlayAsItsPhasePassesThem) {
  const struct {
    const char* name;
    int32_t state;
    float loopEnd;
    bool soundCues;
    float seconds;
    size_t plays;
  } cases[] = {
      // 100 frames (0.1 s) a run, the cue at its middle.
      {"played once", 1, 0.0f, true, 0.31f, 1},
      {"looping", 2, 1.0f, true, 0.31f, 3},
      {"looping with the cues off", 2, 1.0f, false, 0.31f, 0},
      {"not reached", 1, 0.0f, true, 0.03f, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CursorVoice voice;
    voice.hasCursor = false;
    HelpDude* speaker = nullptr;
    HelpDude dude(1, &voice, &speaker);
    HelpDudeFile file = DefaultHelpDudeFile(1);
    file.animations[20] = "NodHead";
    file.frames[20] = 100;
    file.cueRows[20].cues = {{12, 1, 0.5f}};
    file.cueRows[20].loopEnd = c.loopEnd;
    dude.Load(file);
    dude.PlayRow(20, c.state);
    for (int i = 0; i < static_cast<int>(std::lround(c.seconds / 0.01f)); ++i) dude.Update(0.01f, true, c.soundCues);
    ASSERT_EQ(voice.cues.size(), c.plays);
    for (const CursorVoice::Cue& cue : voice.cues) {
      EXPECT_EQ(cue.character, 1);
      EXPECT_EQ(cue.sample, 12);
      EXPECT_TRUE(cue.flat);
    }
  }
}

// The figure the world tool writes: going invisible shimmers as it starts
// and pops near its end, both samples of the effects bank, in that order.
TEST(HelpDudeCues, TheDefaultWorldsFigureShimmersAndPopsAsItGoesInvisible) {
  const char* build = std::getenv("VELDMARK_BUILD_DIR");
  ASSERT_NE(build, nullptr) << "VELDMARK_BUILD_DIR is not set";
  for (const char* name : {"Good.Hd", "Evil.Hd"}) {
    SCOPED_TRACE(name);
    HelpDudeFile file;
    std::string error;
    ASSERT_TRUE(ReadHelpDudeFile((std::string(build) + "/world/Data/HelpSprite/" + name).c_str(), &file, &error))
        << error;
    CursorVoice voice;
    voice.hasCursor = false;
    HelpDude* speaker = nullptr;
    HelpDude dude(0, &voice, &speaker);
    dude.Load(file);
    dude.PlayRow(46, 1);
    for (int i = 0; i < 200 && dude.Row(46).state != 0; ++i) dude.Update(0.01f, true, true);
    ASSERT_EQ(voice.cues.size(), 2u);
    EXPECT_EQ(voice.cues[0].sample, 212);
    EXPECT_EQ(voice.cues[1].sample, 213);
    EXPECT_FALSE(voice.cues[0].flat);
  }
}

}  // namespace
