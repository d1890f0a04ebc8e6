// What the creature keeps of its casting: the release of a cast (a spell
// without a duration limit stopped, one with a limit left running), the hand
// power-up bands, the vortex's question, and the saved record (saved, read
// and saved again the same bytes; hostile words refused by name).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/world/creature/creature.h"
#include "game/world/magic/spell.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

// Each test gets its own creature, built in SetUp, and drives its casting state through setters or
// by writing the fields directly, then checks what the creature answers. The record test also
// removes that creature and carries on with a loaded one.
class CreatureCastingTest : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    me_ = Make(kField, 0);
    // A fatal failure here keeps the test body from running, so the tests use me_ without checking
    // it.
    ASSERT_NE(me_, nullptr);
  }
  Creature* me_ = nullptr;
};

}  // namespace

TEST_F(CreatureCastingTest, ReleasingACastStopsOnlyASpellWithoutALimit) {
  struct Case {
    float limit;
    bool stopped;
  };
  // A negative limit means none: -1 must end stopped, 5 must still be running.
  for (const Case& k : {Case{-1.0f, true}, Case{5.0f, false}}) {
    auto* spell = new (__FILE__, __LINE__) Spell(14, me_);
    spell->durationLimit = k.limit;
    me_->sub.castSpell = spell;
    me_->ReleaseCasting();
    EXPECT_EQ(spell->IsStopped(), k.stopped) << k.limit;
    EXPECT_EQ(me_->sub.castSpell, nullptr) << "the cast spell is forgotten";
    // Releasing only drops the creature's pointer; the spell outlives it, so IsStopped can be read
    // above and the test removes the spell itself.
    spell->Remove(true);
  }
}

TEST_F(CreatureCastingTest, HandBandsAreSetRemovedAndAnsweredNoneOutsideTheirRange) {
  float value = -1.0f, strength = -1.0f;
  me_->SetHandBand(1, 0.75f, 2.0f);
  me_->GetHandBand(1, &value, &strength);
  EXPECT_EQ(value, 0.75f);
  EXPECT_EQ(strength, 2.0f);
  // Zero strength clears the whole band: the 0.75 passed with it reads back as 0.
  me_->SetHandBand(1, 0.75f, 0.0f);
  me_->GetHandBand(1, &value, &strength);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(strength, 0.0f);
  // One past the last band: nothing may be stored. AnyBand can prove this only because band 1 was
  // cleared above.
  me_->SetHandBand(kCreatureHandBands, 1.0f, 1.0f);
  me_->GetHandBand(kCreatureHandBands, &value, &strength);
  EXPECT_EQ(strength, 0.0f);
  EXPECT_FALSE(me_->casting.AnyBand());
}

TEST_F(CreatureCastingTest, OnlyALockedCreatureOrAScriptsLeashedOneMayEnterAVortex) {
  EXPECT_EQ(me_->MayEnterVortex(), 0);
  me_->casting.scriptFlag = 1;
  EXPECT_EQ(me_->MayEnterVortex(), 0) << "not on its owner's leash";
  // With the flag cleared, the lock alone must account for the 1 below.
  me_->casting.scriptFlag = 0;
  me_->SetLocked(true);
  EXPECT_EQ(me_->MayEnterVortex(), 1);
  me_->SetLocked(false);
}

TEST_F(CreatureCastingTest, TheCastingRecordSurvivesASaveAndHostileWordsAreRefused) {
  // 0.3125, 0.5 and 1.5 are exact in binary, so exact comparison after loading is sound.
  me_->casting.fightSpellEnergy = 0.3125f;
  me_->casting.scriptFlag = 1;
  me_->SetHandBand(2, 0.5f, 1.5f);
  const std::string first = Save(me_, "casting.thing");
  struct Hostile {
    const char* name;
    float energy;
    uint8_t flag;
    float band;
    const char* says;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each row spoils one word and keeps the other two valid, so the refusal can only come from that
  // word.
  const Hostile hostile[] = {
      {"energy.thing", 2.0f, 1, 1.5f, "creature casting words are out of range"},
      {"flag.thing", 0.3125f, 7, 1.5f, "creature casting words are out of range"},
      {"band.thing", 0.3125f, 1, nan, "creature hand band 2 is not a number"},
  };
  for (const Hostile& h : hostile) {
    // All three words are rewritten on each pass, so no bad value carries over. Saving takes them
    // as they are; the refusal comes on loading.
    me_->casting.fightSpellEnergy = h.energy;
    me_->casting.scriptFlag = h.flag;
    me_->casting.bandStrength[2] = h.band;
    Save(me_, h.name);
  }
  me_->Remove(true);
  std::string error;
  Creature* back = Load("casting.thing", &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->casting.fightSpellEnergy, 0.3125f);
  EXPECT_EQ(back->casting.scriptFlag, 1);
  float value = 0.0f, strength = 0.0f;
  back->GetHandBand(2, &value, &strength);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(strength, 1.5f);
  // Comparing whole records also covers saved words not checked one by one above.
  EXPECT_EQ(Save(back, "again.thing"), first);
  back->Remove(true);
  for (const Hostile& h : hostile) {
    EXPECT_EQ(Load(h.name, &error), nullptr) << h.name;
    EXPECT_NE(error.find(h.says), std::string::npos) << h.name << ": " << error;
  }
}
