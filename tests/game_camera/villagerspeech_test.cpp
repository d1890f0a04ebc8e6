// A special villager's speech: one speaker at a time, the text cut to 1023
// characters, the panel closed by its speaker only, after its six seconds,
// when the speaker goes home, and forgotten when the speaker is removed.
#include "game/camera/villagerspeech.h"

#include <string>
#include <vector>

#include "game/world/people/specialvillager.h"
#include "tests/game_world_people/people_fixture.h"

namespace {

class VillagerSpeechTest : public PeopleTest {
 protected:
  void SetUp() override {
    PeopleTest::SetUp();
    // Every fixed entry gets a name and an age before Build, so that the villagers made later draw
    // on a completely filled table.
    std::vector<SpecialVillagerEntry> fixed(SpecialVillagerTable::kFixedEntries);
    for (int32_t i = 0; i < SpecialVillagerTable::kFixedEntries; ++i) {
      std::snprintf(fixed[static_cast<size_t>(i)].name, sizeof fixed[0].name, "Fixed %02d", i);
      fixed[static_cast<size_t>(i)].age = 30;
    }
    people_.specials.Build({}, fixed.data(), static_cast<int32_t>(fixed.size()));
  }
  void TearDown() override {
    // The speaker is static state and would outlive the villagers. It is forgotten before the base
    // class takes their world down.
    VillagerSpeech::Forget();
    PeopleTest::TearDown();
  }
  SpecialVillager* MakeSpecial() {
    return SpecialVillager::Create(MapCoords::FromCell(100, 100), &VillagerInfoTable()[kFarmer], 30, 0);
  }
};

TEST_F(VillagerSpeechTest, OneSpeakerAtATimeClosedOnlyByItself) {
  SpecialVillager* a = MakeSpecial();
  SpecialVillager* b = MakeSpecial();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  VillagerSpeech::Say(a, u"Hello");
  EXPECT_EQ(VillagerSpeech::Speaker(), a);
  EXPECT_EQ(std::u16string(VillagerSpeech::SpokenText()), u"Hello");
  // A null text closes the panel if it comes from the present speaker and is ignored from anyone
  // else. A real text, as in the next call, takes the panel over at once.
  VillagerSpeech::Say(b, nullptr);
  EXPECT_EQ(VillagerSpeech::Speaker(), a) << "another villager closed the panel";
  // The temporary string is gone after this statement, so the text read below must be the panel's
  // own copy.
  VillagerSpeech::Say(b, std::u16string(2000, u'x').c_str());
  EXPECT_EQ(VillagerSpeech::Speaker(), b);
  EXPECT_EQ(std::u16string(VillagerSpeech::SpokenText()).size(), 1023u);
  VillagerSpeech::Say(b, nullptr);
  EXPECT_EQ(VillagerSpeech::Speaker(), nullptr);
}

TEST_F(VillagerSpeechTest, ThePanelClosesAfterSixSecondsAtHomeOrWhenTheSpeakerGoes) {
  SpecialVillager* v = MakeSpecial();
  ASSERT_NE(v, nullptr);
  ASSERT_NE(v->display, nullptr);
  VillagerSpeech::Say(v, u"Hello");
  // 59 frames of 0.1 s make 5.9 s, still open. The next 0.11 s brings 6.01, just enough past six
  // to hide rounding in the sum.
  for (int i = 0; i < 59; ++i) VillagerSpeech::Frame(0.1f);
  EXPECT_EQ(VillagerSpeech::Speaker(), v);
  VillagerSpeech::Frame(0.11f);
  EXPECT_EQ(VillagerSpeech::Speaker(), nullptr) << "six seconds are over";

  VillagerSpeech::Say(v, u"Again");
  v->villagerFlags = static_cast<uint16_t>(v->villagerFlags | kVillagerInsideHome);
  VillagerSpeech::Frame(0.1f);
  EXPECT_EQ(VillagerSpeech::Speaker(), nullptr) << "gone into its home";
  // The flag is cleared again, or the next speech could end because of it and not because of
  // Remove.
  v->villagerFlags = static_cast<uint16_t>(v->villagerFlags & ~kVillagerInsideHome);

  VillagerSpeech::Say(v, u"Bye");
  // No frame runs between the removal and the check, so Remove itself must clear the speaker. The
  // last Frame call then runs with no speaker at all.
  v->Remove(true);
  EXPECT_EQ(VillagerSpeech::Speaker(), nullptr) << "a removed speaker is forgotten";
  VillagerSpeech::Frame(0.1f);
}

}  // namespace
