// The advisers' comments on the camera's speed: the full line at or beyond
// the reference (either sign) at most once every 101 turns, partial lines by
// chance but never within 20 turns of each other, silence at 0 and after a
// stop; and the help system's two watched speeds with their references.
#include <gtest/gtest.h>

#include <vector>

#include "game/help/confirmation.h"

namespace {

class FakeVoice final : public ConfirmationVoice {
 public:
  void PlayConfirmation(int32_t sample) override { played.push_back({turn, sample}); }
  float ConfirmationChance() override { return chance; }
  uint32_t ConfirmationPick(uint32_t n) override { return pick % n; }
  struct Played {
    uint32_t turn;
    int32_t sample;
  };
  std::vector<Played> played;
  uint32_t turn = 0;
  float chance = 0.0f;
  uint32_t pick = 3;
};

TEST(Confirmation, LinesByTheWatchedValue) {
  struct Case {
    const char* name;
    float value, reference, chance;
    std::vector<uint32_t> turns;  // turns (from 1000) that speak in 250
    int32_t sample;
  };
  const Case cases[] = {
      {"at the reference", 7.0f, 7.0f, 0.9f, {1000, 1101, 1202}, kConfirmationFull},
      {"beyond it, the other sign", -12.0f, 5.0f, 0.9f, {1000, 1101, 1202}, kConfirmationFull},
      {"half, the draw below it", 2.5f, 5.0f, 0.4f, {1000, 1021, 1042, 1063, 1084, 1105, 1126, 1147, 1168, 1189, 1210, 1231},
       kConfirmationPartialFirst + 3},
      {"half, the draw above it", 2.5f, 5.0f, 0.6f, {}, 0},
      {"zero", 0.0f, 7.0f, 0.0f, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeVoice voice;
    voice.chance = c.chance;
    float watched = c.value;
    GConfirmation g;
    g.Start(&watched, c.reference);
    for (uint32_t t = 1000; t < 1250; ++t) {
      voice.turn = t;
      g.ProcessTurn(t, voice);
    }
    ASSERT_EQ(voice.played.size(), c.turns.size());
    for (size_t i = 0; i < c.turns.size(); ++i) {
      EXPECT_EQ(voice.played[i].turn, c.turns[i]);
      EXPECT_EQ(voice.played[i].sample, c.sample);
    }
  }
}

TEST(Confirmation, FullAndPartialKeepTheirOwnTurnsAndAStopSilences) {
  FakeVoice voice;
  voice.chance = 0.0f;
  float watched = 3.0f;
  GConfirmation g;
  g.Start(&watched, 6.0f);
  voice.turn = 500;
  g.ProcessTurn(500, voice);  // partial
  watched = 6.0f;
  voice.turn = 501;
  g.ProcessTurn(501, voice);  // full at once after a partial one
  ASSERT_EQ(voice.played.size(), 2u);
  EXPECT_EQ(voice.played[1].sample, kConfirmationFull);
  g.Stop();
  EXPECT_FALSE(g.Running());
  for (uint32_t t = 600; t < 900; ++t) g.ProcessTurn(t, voice);
  EXPECT_EQ(voice.played.size(), 2u) << "nothing after a stop";
  // A start clears both turns: a line may come on the first turn.
  g.Start(&watched, 6.0f);
  g.ProcessTurn(520, voice);
  EXPECT_EQ(voice.played.size(), 3u);
}

}  // namespace
