// The advisor characters and their control on a fake machine: an adviser
// appears, speaks its line (late when it starts off the screen's side) and
// leaves as its presence rules say; interjections; the arm and cling
// actions passing through their in-between states; the current speaker
// shared by the pair; the mouth weights' limited rise and fall and their
// decay on silence; the adviser file's round trip and damaged files refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/help/helpdudecontrol.h"
#include "game/help/speechbands.h"

namespace {

class FakeVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t c, int32_t sample) override {
    played.push_back({c, sample, clock});
    playing[c == 0 ? 0 : 1] = true;
  }
  void StopLine(int32_t c) override { playing[c == 0 ? 0 : 1] = false; }
  bool LinePlaying(int32_t c) override { return playing[c == 0 ? 0 : 1]; }
  uint32_t ClockMs() override { return clock; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector&, float* x, float* y) override {
    *x = 400.0f;
    *y = 300.0f;
    return true;
  }
  void Interjected(int32_t, int32_t text) override { interjections.push_back(text); }
  int32_t LineCount() override { return 40; }
  int32_t SpokenSample(int32_t text) override { return text % 30 + 1; }
  float LineProgress(int32_t) override { return progress; }

  struct Played {
    int32_t character, sample;
    uint32_t at;
  };
  std::vector<Played> played;
  std::vector<int32_t> interjections;
  bool playing[2] = {false, false};
  uint32_t clock = 1000;
  float progress = 0.2f;
};

class HelpDudeTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(control.Create(DefaultHelpDudeFile(0), DefaultHelpDudeFile(1)), 0); }
  // Frames of 20 ms, the clock moving with them.
  void Frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      voice.clock += 20;
      control.Update(0.02f, 0.4f);
    }
  }
  FakeVoice voice;
  HelpDudeControl control{&voice};
};

TEST_F(HelpDudeTest, AnAdviserAppearsSpeaksAndLeaves) {
  struct Case {
    const char* name;
    bool inPlace;
    bool vanish;
    float px, py;  // where it stands when it speaks
    uint32_t delayMs;
  };
  const Case cases[] = {
      {"in place, well inside", true, false, 200.0f, 300.0f, 0},
      {"flown in, vanishing with a puff", false, true, 200.0f, 300.0f, 0},
      {"just past the side: 255 ms late", true, false, 400.0f + 0.97f * 400.0f, 300.0f, 255},
      {"further out: 325 ms late", true, false, 400.0f + 1.25f * 400.0f, 300.0f, 325},
      {"far out: capped at 500 ms", true, false, 400.0f + 2.0f * 400.0f, 300.0f, 500},
      {"at 0.9: no delay", true, false, 400.0f - 0.9f * 400.0f, 300.0f, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FakeVoice v;
    HelpDudeControl c(&v);
    ASSERT_EQ(c.Create(DefaultHelpDudeFile(0), DefaultHelpDudeFile(1)), 0);
    EXPECT_EQ(c.State(0), 0);
    EXPECT_TRUE(c.IsAway(0));
    if (k.inPlace) {
      c.AppearInPlace(0);
      EXPECT_FLOAT_EQ(c.Dude(0).PixelX(), 200.0f) << "the good adviser's place is (W/4, H/2)";
      EXPECT_FLOAT_EQ(c.Dude(0).PixelY(), 300.0f);
      EXPECT_EQ(c.Dude(0).Visibility(), 0.0f);
      EXPECT_TRUE(c.Dude(0).PuffActive());
      EXPECT_EQ(c.Dude(0).VisibilityTarget(), 1.0f);
    } else {
      c.Appear(0);
      EXPECT_TRUE(c.Dude(0).Moving()) << "flies in from its home";
    }
    EXPECT_EQ(c.State(0), 2);
    EXPECT_FALSE(c.IsAway(0));
    for (int i = 0; i < 60; ++i) {
      v.clock += 20;
      c.Update(0.02f, 0.4f);
    }
    EXPECT_FLOAT_EQ(c.Dude(0).Visibility(), 1.0f);
    // Speak from the case's point.
    c.Dude(0).JumpToScreenPoint(k.px, k.py);
    const uint32_t start = v.clock;
    c.Speak(0, 7);
    EXPECT_TRUE(c.HasLine(0));
    EXPECT_TRUE(c.Dude(0).IsSpeaking()) << "a pending line counts as speaking";
    for (int i = 0; i < 150 && v.played.empty(); ++i) {
      v.clock += 5;
      c.Update(0.005f, 0.4f);
    }
    ASSERT_EQ(v.played.size(), 1u);
    EXPECT_EQ(v.played[0].sample, 7);
    EXPECT_GE(v.played[0].at - start, k.delayMs);
    EXPECT_LT(v.played[0].at - start, k.delayMs + 6);
    EXPECT_EQ(c.Active(), 0) << "the speaking adviser is the active one";
    // The line ends: just spoke for 200 ms, then not.
    v.playing[0] = false;
    c.Update(0.0f, 0.4f);
    EXPECT_FALSE(c.Dude(0).IsSpeaking());
    EXPECT_TRUE(c.IsSpeakingOrJustSpoke(0));
    v.clock += 200;
    EXPECT_FALSE(c.IsSpeakingOrJustSpoke(0));
    // Leaving: state 1 at once, home one second later (after the puff).
    if (k.vanish) c.Vanish(0);
    else c.FlyHome(0);
    EXPECT_EQ(c.State(0), 1);
    EXPECT_TRUE(c.IsAway(0));
    if (!k.vanish) {
      c.FlyHome(0);
      EXPECT_EQ(c.State(0), 1) << "flying home again changes nothing";
    }
    int frames = 0;
    while (c.State(0) != 0 && frames < 200) {
      v.clock += 20;
      c.Update(0.02f, 0.4f);
      ++frames;
    }
    EXPECT_EQ(c.State(0), 0);
    EXPECT_GE(frames, 50) << "not before a second has passed";
    EXPECT_LE(frames, 53);
    if (k.vanish) EXPECT_EQ(c.Dude(0).Visibility(), 0.0f);
  }
}

TEST_F(HelpDudeTest, ActiveAdviserScalesAndHomePoints) {
  // Neither speaking nor pointing: adviser 0 is active below balance 0.5.
  control.Update(0.02f, 0.4f);
  EXPECT_EQ(control.Active(), 0);
  control.Update(0.02f, 0.5f);
  EXPECT_EQ(control.Active(), 1);
  control.Update(0.02f, 0.4f);
  EXPECT_NEAR(control.Dude(0).Scale(), 0.841f, 0.001f);
  EXPECT_NEAR(control.Dude(1).Scale(), 0.761f, 0.001f);
  // Pointing makes an adviser the active one whatever the balance.
  control.AppearInPlace(1);
  control.PointAtScreenPoint(1, 100, 100);
  control.Update(0.02f, 0.0f);
  EXPECT_EQ(control.Active(), 1);
  // Parked on the bottom edge point, the home is the corner.
  control.Dude(0).JumpToScreenPoint(400.0f, 900.0f);
  float px = 0.0f, py = 0.0f;
  control.HomePoint(0, &px, &py);
  EXPECT_FLOAT_EQ(px, 1200.0f);
  EXPECT_FLOAT_EQ(py, -300.0f);
  control.Dude(1).JumpToScreenPoint(400.0f, 900.0f);
  control.HomePoint(1, &px, &py);
  EXPECT_FLOAT_EQ(px, -400.0f);
  // A little off the edge point: that edge point itself.
  control.Dude(0).JumpToScreenPoint(410.0f, 880.0f);
  control.HomePoint(0, &px, &py);
  EXPECT_FLOAT_EQ(px, 400.0f);
  EXPECT_FLOAT_EQ(py, 900.0f);
}

TEST_F(HelpDudeTest, InterjectionsBreakOffALineOnce) {
  control.AppearInPlace(0);
  Frames(5);
  control.Speak(0, 3);
  ASSERT_TRUE(control.Dude(0).IsSpeaking());
  control.Interject(0, true);
  EXPECT_EQ(voice.interjections.size(), 1u);
  EXPECT_GE(voice.interjections[0], 3647);
  EXPECT_LE(voice.interjections[0], 3651) << "a forced interjection is one of the five";
  EXPECT_TRUE(control.Interjected(0));
  ASSERT_EQ(voice.played.size(), 2u);
  control.Interject(0, true);
  EXPECT_EQ(voice.played.size(), 2u) << "refused while the line is an interjection";
  // A new line, 90 % done: stopped, and nothing spoken in its place.
  control.StopSpeech(0);
  control.Speak(0, 4);
  voice.progress = 0.95f;
  control.Interject(0, true);
  EXPECT_EQ(voice.played.size(), 3u);
  EXPECT_FALSE(voice.playing[0]) << "the line is still stopped";
  EXPECT_FALSE(control.Dude(0).IsSpeaking());
  // Not speaking: nothing.
  control.Interject(1, true);
  EXPECT_EQ(voice.interjections.size(), 1u);
}

TEST_F(HelpDudeTest, TheCurrentSpeakerIsSharedAndBadSamplesPlayNothing) {
  HelpDude& good = control.Dude(0);
  HelpDude& evil = control.Dude(1);
  EXPECT_EQ(good.Speak(0, false, 0), 40) << "sample 0 answers the bank's count";
  EXPECT_EQ(good.Speak(41, false, 0), 40);
  EXPECT_TRUE(voice.played.empty());
  EXPECT_EQ(good.Speak(5, false, 0), 1);
  EXPECT_TRUE(good.IsSpeaking());
  EXPECT_EQ(evil.Speak(6, false, 0), 1);
  EXPECT_FALSE(good.IsSpeaking()) << "the second character took the role";
  EXPECT_FALSE(voice.playing[0]);
  EXPECT_TRUE(evil.IsSpeaking());
  EXPECT_EQ(good.SpeechProgress(), 1.0f);
  // Keeping the current line: it goes on playing.
  EXPECT_EQ(evil.Speak(9, true, 0), 1);
  EXPECT_EQ(voice.played.size(), 2u);
  // A failed start plays nothing.
  class Mute final : public AdviserVoice {
   public:
    void PlayLine(int32_t, int32_t) override {}
    void StopLine(int32_t) override {}
    bool LinePlaying(int32_t) override { return false; }
    uint32_t ClockMs() override { return 5; }
    int32_t ScreenWidth() override { return 640; }
    int32_t ScreenHeight() override { return 480; }
    bool Project(const TW3DVector&, float*, float*) override { return false; }
    void Interjected(int32_t, int32_t) override {}
  } mute;
  HelpDudeControl silent(&mute);
  silent.Create(DefaultHelpDudeFile(0), DefaultHelpDudeFile(1));
  silent.Dude(0).Speak(3, false, 0);
  EXPECT_FALSE(silent.Dude(0).IsSpeaking());
}

TEST_F(HelpDudeTest, ArmAndClingActionsPassThroughTheirInBetweenStates) {
  HelpDude& d = control.Dude(0);
  control.AppearInPlace(0);
  Frames(60);
  // Pointing at a point to the right: the arm is raised, then held.
  control.PointAtScreenPoint(0, 700, 300);
  Frames(1);
  EXPECT_TRUE(d.Action() == 25 || d.Action() == 26);
  Frames(15);
  EXPECT_TRUE(d.Action() == 9 || d.Action() == 10);
  const uint32_t held = d.Action();
  // Hover asked while the arm is up: first lowered, hover after 0.25 s.
  control.StopPointing(0);
  d.RequestAction(kDudeHover, false);
  EXPECT_EQ(d.Action(), held + 32);
  Frames(11);
  EXPECT_EQ(d.Action(), held + 32);
  Frames(3);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeHover));
  // Clinging: reaching, holding, and letting go for a second.
  d.ClingToEdge(1.0f, 0.0f, false);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeClingReach));
  EXPECT_EQ(d.Edge(), 3);
  Frames(52);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeCling));
  // Holding the edge, the figure no longer yaws with its place or pitches.
  float pitch = 1.0f, yaw = 1.0f, roll = 0.0f;
  d.FacingAngles(&pitch, &yaw, &roll);
  EXPECT_FLOAT_EQ(pitch, 0.0f);
  EXPECT_FLOAT_EQ(yaw, 0.0f);
  EXPECT_GT(std::fabs(roll), 0.5f) << "rolled towards the right edge";
  d.RequestAction(kDudeHover, false);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeClingLetGo));
  Frames(45);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeClingLetGo));
  Frames(8);
  EXPECT_EQ(d.Action(), static_cast<uint32_t>(kDudeHover));
  d.FacingAngles(&pitch, &yaw, &roll);
  EXPECT_FLOAT_EQ(yaw, -0.8f * d.X()) << "free again, it yaws against its screen x";
  // A glide and gesture counts as gesturing until the gesture row is done.
  d.GlideAndGesture(0.1f, 0.1f, 24, 1.0f);
  EXPECT_TRUE(d.IsGesturing());
  EXPECT_TRUE(control.IsGesturing(0));
  Frames(200);
  EXPECT_FALSE(d.IsGesturing());
  // Edges picked from a point.
  struct EdgeCase {
    float x, y;
    int32_t edge;
    float ex, ey;
  };
  for (const EdgeCase& e : {EdgeCase{0.1f, 0.5f, 0, 0.1f, 0.78f}, EdgeCase{0.1f, -0.5f, 2, 0.1f, -0.78f},
                            EdgeCase{-0.9f, 0.1f, 1, -1.04f, 0.1f}, EdgeCase{0.9f, 0.1f, 3, 1.04f, 0.1f}}) {
    float x = e.x, y = e.y;
    EXPECT_EQ(HelpDude::PickEdge(&x, &y), e.edge);
    EXPECT_FLOAT_EQ(x, e.ex);
    EXPECT_FLOAT_EQ(y, e.ey);
  }
}

TEST_F(HelpDudeTest, APoorPlaceIsAlwaysLeftAndAGoodOneKept) {
  HelpDude& d = control.Dude(0);
  control.AppearInPlace(0);
  Frames(60);  // the puff is over
  // The screen's centre scores -4: the adviser always moves on.
  for (int trial = 0; trial < 5; ++trial) {
    d.JumpToScreenPoint(400.0f, 300.0f);
    EXPECT_LT(d.PlacementScore(0.0f, 0.0f), -1.0f);
    Frames(1);
    EXPECT_TRUE(d.Moving()) << "trial " << trial;
  }
  // Out of bounds costs 250 times the square of the overshoot.
  EXPECT_LT(d.PlacementScore(1.0f, 0.0f), d.PlacementScore(0.7f, 0.0f) - 10.0f);
  // Its home side scores its influence's full strength.
  EXPECT_GT(d.PlacementScore(0.66f, 0.0f), 1.5f);
}

// A middling place (a quarter in from the left, -0.67 from the centre's
// pull) is left by chance: the wait for the first move is about the same
// time whether the frames come 200 or 25 a second.
TEST_F(HelpDudeTest, TheDriftFromAMiddlingPlaceRunsByTimeNotByFrames) {
  HelpDude& d = control.Dude(0);
  control.AppearInPlace(0);
  Frames(60);  // the puff is over
  const auto meanWait = [&](float dt) {
    float total = 0.0f;
    constexpr int kTrials = 40;
    for (int trial = 0; trial < kTrials; ++trial) {
      d.JumpToScreenPoint(200.0f, 300.0f);
      const float s0 = d.PlacementScore(d.X(), 0.0f);
      EXPECT_LT(s0, 0.0f);
      EXPECT_GT(s0, -1.0f) << "not a forced move";
      float waited = 0.0f;
      while (!d.Moving() && waited < 30.0f) {
        voice.clock += static_cast<uint32_t>(dt * 1000.0f);
        control.Update(dt, 0.4f);
        waited += dt;
      }
      total += waited;
    }
    return total / kTrials;
  };
  const float fast = meanWait(0.005f), slow = meanWait(0.04f);
  EXPECT_GT(fast, 0.0f);
  EXPECT_LT(slow, 30.0f);
  EXPECT_GT(fast / slow, 0.5f) << "fast frames " << fast << " s, slow frames " << slow << " s";
  EXPECT_LT(fast / slow, 2.0f) << "fast frames " << fast << " s, slow frames " << slow << " s";
}

TEST_F(HelpDudeTest, AMoodRisesToItsLevelAndDecaysBack) {
  HelpDude& d = control.Dude(0);
  d.SetMood(3, 0.5f);
  for (int i = 0; i < 10; ++i) d.Update(0.02f, true, false);  // falls from mood 0 first, then rises
  EXPECT_EQ(d.Mood(), 3);
  for (int i = 0; i < 20; ++i) d.Update(0.02f, true, false);
  EXPECT_FLOAT_EQ(d.MoodLevel(), 0.5f);
  for (int i = 0; i < 200; ++i) d.Update(0.02f, true, false);
  EXPECT_EQ(d.Mood(), 0) << "after 1.5 s the level asked decays at 0.3 a second";
}

TEST(SpeechBands, WeightsRiseAndFallAtLimitedSpeedAndDecayOnSilence) {
  // A loud 1 kHz tone at 22050 Hz: band 2 dominates.
  const int32_t rate = 22050, n = rate;
  std::vector<int16_t> tone(static_cast<size_t>(n)), silence(static_cast<size_t>(n), 0);
  for (int32_t i = 0; i < n; ++i)
    tone[static_cast<size_t>(i)] = static_cast<int16_t>(20000.0 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / rate));
  SpeechBandAnalyser a;
  std::vector<float> work(1024);
  float out[4] = {};
  const float dt = 0.02f, s = dt * a.speed * 0.18f;
  float previous[3] = {};
  int rises = 0;
  for (int f = 0; f < 20; ++f) {
    a.Analyse(out, dt, 0.1f + 0.02f * static_cast<float>(f), tone.data(), n, rate, work.data(), 512);
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(out[1 + k] - previous[k], 2.0f * s + 1e-5f) << "a weight rises by at most 2s";
      if (out[1 + k] > previous[k]) ++rises;
      previous[k] = out[1 + k];
    }
  }
  EXPECT_GT(rises, 0);
  EXPECT_GT(out[3], 0.2f) << "the high band drives its mouth shape";
  EXPECT_GT(out[3], out[1] + out[2]);
  const float peak = std::max({out[1], out[2], out[3]});
  EXPECT_GT(a.total, 0.0f);
  EXPECT_LE(out[1] + out[2] + out[3], 1.0f + 1e-5f);
  // Silence: total 0, each weight falls by at most s until it is 0.
  int frames = 0;
  while ((out[1] > 0.0f || out[2] > 0.0f || out[3] > 0.0f) && frames < 100) {
    a.Analyse(out, dt, 0.5f, silence.data(), n, rate, work.data(), 512);
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(out[1 + k], previous[k] - s - 1e-5f) << "a weight falls by at most s";
      previous[k] = out[1 + k];
    }
    ++frames;
  }
  EXPECT_EQ(a.total, 0.0f);
  EXPECT_EQ(out[1] + out[2] + out[3], 0.0f) << "decayed to 0 on silence";
  EXPECT_GE(frames, static_cast<int>(peak / s));
  EXPECT_FLOAT_EQ(out[0], 0.5f) << "element 0 holds the play time";
  // Windows at either end of the data stay inside it (the sanitizer checks).
  a.Analyse(out, dt, 0.0f, tone.data(), n, rate, work.data(), 512);
  a.Analyse(out, dt, 10.0f, tone.data(), n, rate, work.data(), 512);
  a.Analyse(out, dt, 0.0f, tone.data(), 100, rate, work.data(), 512);  // too short: nothing read
}

TEST(HelpDudeFile, RoundTripsAndRefusesDamagedFiles) {
  HelpDudeFile f = DefaultHelpDudeFile(1);
  f.screenDistance = 17.5f;
  f.cueRows[4].cues.push_back(HelpDudeCue{12, 1, 0.25f});
  f.flags[46] = 0x40;
  const std::vector<uint8_t> bytes = f.Write();
  HelpDudeFile back;
  std::string error;
  ASSERT_TRUE(back.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &error)) << error;
  EXPECT_EQ(back.Write(), bytes);
  EXPECT_EQ(back.animations[1], "Hover");
  ASSERT_EQ(back.cueRows[4].cues.size(), 1u);
  EXPECT_EQ(back.cueRows[4].cues[0].sample, 12);
  // On disk, as a segmented file.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("helpdude_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "Evil.Hd").string();
  ASSERT_TRUE(WriteHelpDudeFile(path.c_str(), f));
  HelpDudeFile disk;
  ASSERT_TRUE(ReadHelpDudeFile(path.c_str(), &disk, &error)) << error;
  EXPECT_EQ(disk.Write(), bytes);
  FakeVoice v;
  HelpDudeControl c(&v);
  EXPECT_EQ(c.Create(path.c_str(), (dir / "missing.Hd").string().c_str()), -1) << "a missing file fails the control";
  EXPECT_EQ(c.Create(path.c_str(), path.c_str()), 0);
  // Damaged: truncated, too many names, a cue count past the end, a bad distance.
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  };
  std::vector<uint8_t> names = bytes;
  names[4] = 81;
  std::vector<uint8_t> cues = bytes;
  // The first cue row's count: after the header, names, flag, bones, eyes, mood, mood block, three floats, row count.
  const size_t cueAt = 4 + 4 + 4 + 128 + 80 * 128 + 4 + 28 + 16 + 4 + 4 + 512 + 12 + 4;
  cues[cueAt + 3] = 0x7F;
  HelpDudeFile bad = f;
  bad.nearDistance = -1.0f;
  const Damage damages[] = {
      {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300), "truncated"},
      {"names", names, "more than 80"},
      {"cues", cues, "cue row"},
      {"distance", bad.Write(), "positive"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    HelpDudeFile out = DefaultHelpDudeFile(0);
    std::string why;
    EXPECT_FALSE(out.Read(d.bytes.data(), static_cast<uint32_t>(d.bytes.size()), &why));
    EXPECT_NE(why.find(d.message), std::string::npos) << why;
    EXPECT_EQ(out.Write(), DefaultHelpDudeFile(0).Write()) << "a refused file changes nothing";
  }
  std::filesystem::remove_all(dir);
}

TEST(HelpDudeFile, AnEmbeddedBodyRoundTripsAndDamagedOnesAreRefused) {
  HelpDudeFile f = DefaultHelpDudeFile(0);
  f.meshImage = {'T', '3', 'D', 0, 1, 2, 3, 4};
  // Row 7: three frames of one bone (the header and three matrices).
  std::vector<uint8_t>& row = f.rowImages[7];
  row = {3, 0, 0, 0, 1, 0, 0, 0};
  row.resize(8 + 3 * 48, 0);
  f.frames[7] = 3;
  const std::vector<uint8_t> bytes = f.Write();
  HelpDudeFile back;
  std::string error;
  ASSERT_TRUE(back.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &error)) << error;
  EXPECT_EQ(back.meshImage, f.meshImage);
  EXPECT_EQ(back.rowImages[7], row);
  EXPECT_TRUE(back.rowImages[8].empty()) << "an empty slot stays empty";
  EXPECT_EQ(back.frames[7], 3);
  {
    HelpDudeFile other = f;
    other.frames[7] = 300;
    const std::vector<uint8_t> b = other.Write();
    HelpDudeFile read;
    ASSERT_TRUE(read.Read(b.data(), static_cast<uint32_t>(b.size()), &error)) << error;
    EXPECT_EQ(read.frames[7], 3) << "an embedded row's length is its record's";
  }
  EXPECT_EQ(back.Write(), bytes);
  // The body follows the flag after the header and the 80 names.
  const size_t flagAt = 4 + 4 + 4 + 128 + 80 * 128;
  const auto word = [](std::vector<uint8_t> b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  const size_t rowsAt = flagAt + 8 + f.meshImage.size();
  const size_t row0At = rowsAt + 4;
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
  } damages[] = {
      {"mesh past the end", word(bytes, flagAt + 4, 0x7FFFFFF0u), "embedded mesh"},
      {"no mesh", word(bytes, flagAt + 4, 0), "embedded mesh"},
      {"too many rows", word(bytes, rowsAt, 81), "more than 80 embedded"},
      {"a row past the end", word(bytes, row0At, 0x7FFFFFF0u), "row 0 runs past the end"},
      {"a row shorter than its header", word(bytes, row0At, 4), "row 0 is shorter"},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    HelpDudeFile out = DefaultHelpDudeFile(0);
    std::string why;
    EXPECT_FALSE(out.Read(d.bytes.data(), static_cast<uint32_t>(d.bytes.size()), &why));
    EXPECT_NE(why.find(d.message), std::string::npos) << why;
    EXPECT_EQ(out.Write(), DefaultHelpDudeFile(0).Write()) << "a refused file changes nothing";
  }
}

}  // namespace

// A camera at the origin looking along +z, 90 degrees across an 800 x 600
// screen, over no ground; `blind` makes every projection fail.
class PinholeVoice final : public AdviserVoice {
 public:
  void PlayLine(int32_t, int32_t) override {}
  void StopLine(int32_t) override {}
  bool LinePlaying(int32_t) override { return false; }
  uint32_t ClockMs() override { return 1000; }
  int32_t ScreenWidth() override { return 800; }
  int32_t ScreenHeight() override { return 600; }
  bool Project(const TW3DVector& p, float* x, float* y) override {
    if (blind || p.z <= 0.1f) return false;
    *x = 400.0f + 400.0f * p.x / p.z;
    *y = 300.0f - 400.0f * p.y / p.z;
    return true;
  }
  bool ScreenToWorld(float px, float py, float distance, TW3DVector* out) override {
    const float dx = (px - 400.0f) / 400.0f, dy = -(py - 300.0f) / 400.0f;
    const float n = std::sqrt(dx * dx + dy * dy + 1.0f);
    *out = TW3DVector{dx / n * distance, dy / n * distance, distance / n};
    return true;
  }
  bool CameraForward(TW3DVector* out) override {
    *out = TW3DVector{0.0f, 0.0f, 1.0f};
    return true;
  }
  void Interjected(int32_t, int32_t) override {}
  bool blind = false;
};

TEST(HelpDudeHover, LeavingTheWorldItHoversWhereItStoodThereNotAtItsOldScreenPoint) {
  for (bool blind : {false, true}) {
    SCOPED_TRACE(blind ? "its place does not project" : "its place projects");
    PinholeVoice voice;
    HelpDude* speaker = nullptr;
    HelpDude dude(0, &voice, &speaker);
    dude.Load(DefaultHelpDudeFile(0));
    dude.JumpToScreenPoint(400.0f, 300.0f);
    // Down to the right and far off: it flies in to stand over the point.
    dude.PointAtWorldPoint({20.0f, -10.0f, 60.0f}, true, 8.0f, 5.0f);
    for (int i = 0; i < 75; ++i) dude.Update(0.02f, true, false);
    ASSERT_FLOAT_EQ(dude.WorldBlend(), 1.0f);
    ASSERT_TRUE((dude.Action() & kDudePointing) != 0);
    TW3DVector stood{};
    ASSERT_TRUE(dude.WorldPosition(&stood));
    float px = 0.0f, py = 0.0f;
    ASSERT_TRUE(voice.Project(stood, &px, &py));
    ASSERT_GT(std::hypot(px - dude.PixelX(), py - dude.PixelY()), 50.0f) << "its screen point lies elsewhere";
    // Pointing ends: the arm comes down, then it hovers.
    voice.blind = blind;
    dude.RequestAction(kDudeHover, false);
    int frames = 0;
    while (dude.Action() != kDudeHover && frames++ < 30) dude.Update(0.02f, true, false);
    ASSERT_EQ(dude.Action(), kDudeHover);
    EXPECT_FALSE(dude.Moving()) << "rates zero";
    if (blind) {
      EXPECT_FLOAT_EQ(dude.X(), 0.0f) << "the middle";
      EXPECT_FLOAT_EQ(dude.Y(), 0.0f);
      continue;
    }
    // Still wholly in the world: its screen point is now that of where it
    // stands there (which only bobbed while the arm came down).
    TW3DVector there{};
    ASSERT_TRUE(dude.WorldPosition(&there));
    ASSERT_TRUE(voice.Project(there, &px, &py));
    EXPECT_NEAR(dude.PixelX(), px, 1.5f) << "the screen point of where it stands";
    EXPECT_NEAR(dude.PixelY(), py, 1.5f);
    // As it leaves the world it stays on that line of sight: no slide (up
    // and down only by its bob there, which fades with the world blend).
    for (int i = 0; i < 10; ++i) {
      dude.Update(0.02f, true, false);
      TW3DVector now{};
      ASSERT_TRUE(dude.WorldPosition(&now));
      float nx = 0.0f, ny = 0.0f;
      ASSERT_TRUE(voice.Project(now, &nx, &ny));
      EXPECT_NEAR(nx, px, 2.0f) << "frame " << i;
      EXPECT_NEAR(ny, py, 6.0f) << "frame " << i;
    }
    EXPECT_LT(dude.WorldBlend(), 1.0f) << "leaving the world";
  }
}
