// A death on the default land told to the alignment of the god it belongs
// to: a villager's death moves its town's owner by the player record's worth
// of its cause (twice that for a special villager, unweighted, nothing past
// the eight priced reasons, nothing for the homeless or for a worth that is
// no number), an animal counts half, and a save keeps what the deaths booked.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/world/animals/animal.h"
#include "game/world/people/people.h"
#include "game/world/people/specialvillager.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "tests/support/default_land.h"

namespace {

// The player record's worth of death reason r: its seventh word on.
constexpr uint32_t DeathWord(int32_t reason) { return static_cast<uint32_t>(24 + 4 * reason); }

class VillagerDeathAlignment : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    // Worths of the test's own, each reason its own, so that a death booked
    // under the wrong reason shows.
    for (int32_t r = 0; r < 8; ++r) PlayerInfoTable()[0].own.SetF32(DeathWord(r), -0.01f * static_cast<float>(r + 1));
    // The two words after them hold something too, so that a cause read
    // past the eight shows.
    PlayerInfoTable()[0].own.SetF32(DeathWord(8), -1.0f);
    PlayerInfoTable()[0].own.SetF32(DeathWord(9), -1.0f);
    for (Town* t : game_->people.towns)
      if (t->owner == &game_->players[0] && town_ == nullptr) town_ = t;
  }
  // A new plain (not special) adult at the town, one of its people when
  // `joins` is set.
  Villager* AnAdult(bool joins = true) {
    const MapCoords at = town_->position;
    auto* v = new (__FILE__, __LINE__) Villager(at, &VillagerInfoTable()[0], 30, 0);
    if (v == nullptr) return nullptr;
    v->InitDisplay(at);
    if (joins && town_->AddVillager(v) != 1) return nullptr;
    return v;
  }
  void ClearPending() {
    for (GPlayer& p : game_->players) p.alignmentPending = 0.0f;
  }
  Town* town_ = nullptr;
};

}  // namespace

TEST_F(VillagerDeathAlignment, EachCauseMovesTheTownsGodByItsWorthAndTheKillersNot) {
  ASSERT_NE(town_, nullptr);
  GPlayer& one = game_->players[0];
  GPlayer& two = game_->players[1];
  // A good god: a weighted evil change would count half as much again.
  one.alignment = 0.5f;
  struct Case {
    int32_t cause;
    GameThing* killer;
    float worth;
  };
  const Case cases[] = {
      {kDeathNoLifeRehomed, nullptr, -0.01f}, {kDeathStarved, nullptr, -0.02f}, {kDeathKilled, &two, -0.03f},
      {kDeathExpired, &one, -0.04f},          {kDeathWorshipDrain, &one, -0.05f}, {kDeathThrown, &two, -0.06f},
      {kDeathDrowned, &one, -0.07f},          {kDeathSacrificed, &one, -0.08f},
      // The record prices eight reasons; a cause past them is worth nothing.
      {kDeathDrained, &one, 0.0f},            {kDeathOther, nullptr, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause);
    Villager* v = AnAdult();
    ASSERT_NE(v, nullptr);
    ClearPending();
    v->Die(c.cause, c.killer, 1.0f, true);
    EXPECT_FLOAT_EQ(one.alignmentPending, c.worth);
    EXPECT_EQ(two.alignmentPending, 0.0f) << "the killer's god answered for the death";
    EXPECT_EQ(one.alignment, 0.5f) << "a death shows only after the god's turn";
    // Dying twice is one death.
    v->Die(c.cause, c.killer, 1.0f, true);
    EXPECT_FLOAT_EQ(one.alignmentPending, c.worth);
  }
}

TEST_F(VillagerDeathAlignment, ASpecialVillagerCountsTwiceAnAnimalHalfAndTheHomelessOrABadWorthNothing) {
  ASSERT_NE(town_, nullptr);
  GPlayer& one = game_->players[0];
  const MapCoords at = town_->position;
  SpecialVillager* special = SpecialVillager::Create(at, &VillagerInfoTable()[0], 30, 0);
  ASSERT_NE(special, nullptr);
  ASSERT_EQ(town_->AddVillager(special), 1);
  ClearPending();
  special->Die(kDeathStarved, nullptr, 1.0f, true);
  EXPECT_FLOAT_EQ(one.alignmentPending, 2.0f * -0.02f);

  // A villager of no town is no god's.
  Villager* homeless = AnAdult(false);
  ASSERT_NE(homeless, nullptr);
  ASSERT_EQ(homeless->town, nullptr);
  ClearPending();
  homeless->Die(kDeathKilled, &one, 1.0f, true);
  for (const GPlayer& p : game_->players) EXPECT_EQ(p.alignmentPending, 0.0f) << "player " << int{p.number};

  // A worth in the data that is no number books nothing and keeps what
  // was booked before it.
  PlayerInfoTable()[0].own.SetF32(DeathWord(kDeathExpired), std::numeric_limits<float>::quiet_NaN());
  ClearPending();
  one.alignmentPending = -0.05f;
  Villager* old = AnAdult();
  ASSERT_NE(old, nullptr);
  old->Die(kDeathExpired, nullptr, 1.0f, true);
  EXPECT_EQ(one.alignmentPending, -0.05f);

  // An animal offered at a totem: half the sacrifice's worth, and nothing
  // without a god to offer it.
  Animal* cow = nullptr;
  for (int32_t k = 0; k < kAnimalInfoCount && cow == nullptr; ++k)
    cow = Animal::CreateOfSpecies(at, &AnimalInfoTable()[k], 5);
  ASSERT_NE(cow, nullptr);
  ClearPending();
  CurrentGame().Alignment().DeathChange(&one, cow, 7);
  EXPECT_FLOAT_EQ(one.alignmentPending, 0.5f * -0.08f);
  CurrentGame().Alignment().DeathChange(nullptr, cow, 7);
  EXPECT_FLOAT_EQ(one.alignmentPending, 0.5f * -0.08f);
  cow->Remove(true);
}

TEST_F(VillagerDeathAlignment, ASaveKeepsWhatTheDeathsBooked) {
  ASSERT_NE(town_, nullptr);
  GPlayer& one = game_->players[0];
  one.alignment = -0.25f;
  ClearPending();
  for (int32_t cause : {kDeathSacrificed, kDeathThrown}) {
    Villager* v = AnAdult();
    ASSERT_NE(v, nullptr);
    v->Die(cause, &one, 1.0f, true);
  }
  const float pending = one.alignmentPending;
  EXPECT_FLOAT_EQ(pending, -0.08f + -0.06f);
  SaveRunAndLoad("deaths.sav", 0);
  EXPECT_EQ(one.alignment, -0.25f);
  EXPECT_EQ(one.alignmentPending, pending);
}
