// The spooky voices with a fake clock, names and generator: the night's
// hours, the sound-alike comparison of names, no voice without a matching
// name or in the daytime, the first night check offering guidance, and a
// voice's request once the chance has grown.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "game/help/spookyvoices.h"

namespace {

class Machine final : public SpookyVoiceSurroundings {
 public:
  bool LocalTime(int32_t* h, int32_t* m) override {
    *h = hour;
    *m = minute;
    return true;
  }
  int32_t GameMode() override { return mode; }
  std::u16string NameText(int32_t id) override {
    const int32_t i = id - kSpookyNameFirst;
    return i >= 0 && i < static_cast<int32_t>(names.size()) ? names[i] : u"Nobody";
  }
  std::vector<std::u16string> NameCandidates() override { return candidates; }
  void PlayVoice(const SpookyVoiceRequest& r) override { voices.push_back(r); }
  void OfferGuidance(int32_t oneOff) override { offered.push_back(oneOff); }
  float QuickFloat(float x) override {
    if (floats.empty()) return 0.0f;
    const float v = floats.front();
    floats.pop_front();
    return v * x;
  }
  uint32_t QuickRand(uint32_t n) override { return n > 0 ? n - 1 : 0; }

  int32_t hour = 2, minute = 0, mode = 0;
  std::vector<std::u16string> names = {u"Adam", u"Alice", u"Robert"};
  std::vector<std::u16string> candidates;
  std::deque<float> floats;
  std::vector<SpookyVoiceRequest> voices;
  std::vector<int32_t> offered;
};

TEST(SpookyVoices, TheNightRunsFromQuarterToNineToNineAndFromElevenToSix) {
  const struct {
    int32_t h, m;
    bool night;
  } cases[] = {{5, 59, true},   {6, 0, false},   {20, 44, false}, {20, 45, true},
               {20, 59, true},  {21, 0, false},  {22, 59, false}, {23, 0, true}, {0, 0, true}};
  for (const auto& c : cases) EXPECT_EQ(SpookyIsNight(c.h, c.m), c.night) << c.h << ":" << c.m;
}

TEST(SpookyVoices, NamesMatchBySoundFromTheirFirstLetter) {
  const struct {
    const char16_t* text;
    const char16_t* candidate;
    bool match;
  } cases[] = {
      {u"Robert", u"Robert", true},
      {u"Robert", u"Rupert", true},          // the same classes after the first letter
      {u"Robert", u"robert", false},         // the first letters must be identical
      {u"Robert", u"Roland", false},
      {u"Alice", u"Alys", false},            // y keeps its own class
      {u"Alice", u"Alisa", true},
      {u"Mary", u"Jane Mary", true},         // the candidate's second word
      {u"Mary", u"Mary Jane", true},
      {u"Mary", u"", false},
  };
  int row = 0;
  for (const auto& c : cases) EXPECT_EQ(SpookyNamesMatch(c.text, c.candidate), c.match) << "case " << row++;
  EXPECT_EQ(SpookyNameSample(0), 30);
  EXPECT_EQ(SpookyNameSample(9), 39);
  EXPECT_EQ(SpookyNameSample(10), 41);
  EXPECT_EQ(SpookyNameSample(98), 129);
  EXPECT_EQ(SpookyNameSample(99), 40);
}

TEST(SpookyVoices, WithoutAMatchingNameOrInTheDaytimeNothingHappens) {
  Machine m;
  m.candidates = {u"Zebedee"};
  GSpookyVoices voices;
  voices.Init(&m);
  EXPECT_EQ(voices.NameSample(), 0);
  for (int i = 0; i < 1000; ++i) voices.Update();
  EXPECT_TRUE(m.voices.empty());
  EXPECT_TRUE(m.offered.empty());
  // A matching name, but daytime: the counter never moves.
  m.candidates = {u"", u"Mr Robert Smith"};
  voices.RefreshName();
  EXPECT_EQ(voices.NameSample(), 32);
  m.hour = 12;
  for (int i = 0; i < 1000; ++i) voices.Update();
  EXPECT_EQ(voices.ChanceCounter(), 0);
  EXPECT_TRUE(m.voices.empty());
  EXPECT_TRUE(m.offered.empty());
  // A networked game never whispers.
  m.hour = 2;
  m.mode = 1;
  for (int i = 0; i < 1000; ++i) voices.Update();
  EXPECT_EQ(voices.ChanceCounter(), 0);
}

TEST(SpookyVoices, TheFirstNightCheckOffersGuidanceAndTheChanceGrowsUntilAVoiceWhispers) {
  Machine m;
  m.candidates = {u"Alice"};
  GSpookyVoices voices;
  voices.Init(&m);
  ASSERT_EQ(voices.NameSample(), 31);
  for (int i = 0; i < 100; ++i) voices.Update();
  EXPECT_TRUE(m.offered.empty()) << "the first check waits 100 turns";
  m.floats = {0.0f};  // r = 0: n = 1000, never below a counter of 0
  voices.Update();
  ASSERT_EQ(m.offered.size(), 1u);
  EXPECT_EQ(m.offered[0], kSpookyOneOff);
  EXPECT_EQ(voices.ChanceCounter(), 1);
  EXPECT_EQ(voices.Countdown(), 99);
  // With r near 1, n = (1 - r^3) x 1000 falls below the counter.
  for (int i = 0; i < 99; ++i) voices.Update();
  m.floats = {0.9999f, 0.5f, 0.9f};
  voices.Update();
  ASSERT_EQ(m.voices.size(), 1u);
  const SpookyVoiceRequest& r = m.voices[0];
  EXPECT_EQ(r.sample, 31);
  EXPECT_EQ(r.pan, 179);
  EXPECT_EQ(r.pitch, static_cast<int32_t>((1.0f + 0.325f * 0.325f * 0.325f) * 100.0f));
  EXPECT_EQ(r.volume, 127) << "louder than the loudest is kept at the loudest";
  EXPECT_EQ(voices.ChanceCounter(), 0);
}

}  // namespace
