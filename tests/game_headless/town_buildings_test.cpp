// The towns' own buildings in the default land's game: every town centre
// has its totem statue and the dragged level a command carries reaches the
// town at once; a wonder's strength on its owner's tribe multiplier, and
// where it goes when the town changes hands.
#include <gtest/gtest.h>

#include "game/core/balance/inforecords_town.h"
#include "game/core/command/commandcodes.h"
#include "game/world/people/people.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesireflags.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/thinglists.h"
#include "tests/support/default_land.h"

namespace {

// Both lookups return null when nothing fits, so the tests assert on the result before they use
// it.
class TownBuildingsTest : public testsupport::DefaultLandTest {
 protected:
  // Takes the first match in the town list's order. The tribe must be 0 to 8 because callers use
  // it as an index, into the abode records and into a player's baseMultipliers. The answer depends
  // on current ownership, so a town that has changed hands is no longer found for its old player.
  Town* FirstTownOf(int32_t player) {
    for (Town* t : BoundPeople()->towns)
      if (t->OwnerNumber() == player && t->tribe >= 0 && t->tribe < 9) return t;
    return nullptr;
  }
  // The abode table is laid out in runs of kAbodeRecordsPerTribe, one run per tribe: tribe 2
  // searches from 2 * kAbodeRecordsPerTribe up to, but not including, 3 * kAbodeRecordsPerTribe.
  // The second bound stops the search at the table's end if the last run is short.
  static GAbodeInfo* WonderRecordOf(int32_t tribe) {
    for (int32_t i = tribe * kAbodeRecordsPerTribe; i < (tribe + 1) * kAbodeRecordsPerTribe && i < kAbodeInfoCount; ++i)
      if (AbodeInfoTable()[i].AbodeKind() == kAbodeKindWonder) return &AbodeInfoTable()[i];
    return nullptr;
  }
};

TEST_F(TownBuildingsTest, EveryTownCentreOfTheDefaultLandHasItsStatueAndItsTownItsFlags) {
  int32_t centres = 0;
  for (Town* t : BoundPeople()->towns) {
    auto* centre = dynamic_cast<TownCentre*>(t->centre);
    // A town with no centre, or one still being built, is passed over; the count checked after the
    // loop keeps the test from passing with every town skipped.
    if (centre == nullptr || centre->IsBuilt() == 0) continue;
    ++centres;
    ASSERT_NE(centre->statue, nullptr) << "town " << t->number;
    EXPECT_EQ(centre->statue->GetTown(), t);
  }
  EXPECT_GT(centres, 0);
  RunTurns(2);
  Town* town = FirstTownOf(0);
  ASSERT_NE(town, nullptr);
  int32_t flags = 0;
  // A slot in desireFlags may be null, so only filled slots count, and one is enough.
  for (TownDesireFlags* f : town->desireFlags) flags += f != nullptr ? 1 : 0;
  EXPECT_GT(flags, 0) << "the desires with a flag place have their flags";
}

// Mesh 0 is the default marker every unnamed mesh number shows: the temple's
// parts, the spell icons, the worship totems and the desire flags each show
// their record's own mesh.
TEST_F(TownBuildingsTest, TemplePartsIconsTotemsAndFlagsShowTheirRecordsMeshes) {
  RunTurns(2);
  int32_t parts = 0, totems = 0, flags = 0;
  for (ThingListNode* n = MultiMapFixedList().head; n != nullptr; n = n->next) {
    auto* m = static_cast<MultiMapFixed*>(n->thing);
    if (m == nullptr || m->info == nullptr) continue;
    // A worship totem is kept out of this branch, which demands exactly the record's mesh. It is
    // reached through its site below, where any mesh but 0 will do.
    if (dynamic_cast<CitadelPart*>(m) != nullptr && dynamic_cast<WorshipTotem*>(m) == nullptr) {
      ++parts;
      EXPECT_NE(m->GetMeshIndex(), 0) << m->GetDebugName();
      EXPECT_EQ(m->GetMeshIndex(), m->info->GetMeshIndex()) << m->GetDebugName();
    }
    if (auto* site = dynamic_cast<WorshipSite*>(m); site != nullptr && site->totem != nullptr) {
      ++totems;
      EXPECT_NE(site->totem->GetMeshIndex(), 0);
    }
  }
  EXPECT_GT(parts, 0);
  EXPECT_GT(totems, 0);
  for (Town* t : BoundPeople()->towns)
    for (TownDesireFlags* f : t->desireFlags)
      if (f != nullptr) {
        ++flags;
        EXPECT_NE(f->GetMeshIndex(), 0) << "town " << t->number;
      }
  EXPECT_GT(flags, 0);
}

TEST_F(TownBuildingsTest, CommandFortyOneWithOneSetsTheWorshipLevelAtOnce) {
  Town* town = FirstTownOf(0);
  ASSERT_NE(town, nullptr);
  auto* centre = dynamic_cast<TownCentre*>(town->centre);
  ASSERT_NE(centre, nullptr);
  ASSERT_NE(centre->statue, nullptr);
  if (town->worshipSite == nullptr) GTEST_SKIP() << "the first town has no worship site";
  CommandRecord r;
  r.SetCode(kCmdTotemHeight);
  r.SetObject(centre->statue);
  r.SetFloat(16, 1.0f);
  // No turn runs between the dispatch and the checks, so the town's level and the statue's height
  // must both change inside Dispatch itself.
  EXPECT_EQ(game_->dispatcher.Dispatch(r, 0), CommandResult::Handled);
  EXPECT_EQ(town->worshipLevel, 1.0f);
  EXPECT_EQ(centre->statue->GetHeight(), 1.0f);
}

TEST_F(TownBuildingsTest, AWondersStrengthMovesItsOwnersTribeMultiplierAndFollowsAnOwnerChange) {
  Town* town = FirstTownOf(0);
  ASSERT_NE(town, nullptr);
  const int32_t tribe = town->tribe;
  GAbodeInfo* record = WonderRecordOf(tribe);
  ASSERT_NE(record, nullptr);
  GPlayer& first = game_->players[0];
  GPlayer& second = game_->players[1];
  // The sums below are absolute, so both players must start from exactly 1.0 for this tribe.
  ASSERT_EQ(first.baseMultipliers[tribe], 1.0f);
  ASSERT_EQ(second.baseMultipliers[tribe], 1.0f);

  MapCoords at = town->position;
  // Only the local copy is shifted along x; the town's own position stays as it was.
  at.x += 40 * 65536;
  Abode* made = CreateAbode(at, record, town, 0.0f, 2.5f, 0.0f, 0.0f, 1.0f, 0, 0);
  auto* wonder = dynamic_cast<Wonder*>(made);
  ASSERT_NE(wonder, nullptr);
  EXPECT_EQ(wonder->strength, 2.5f);
  EXPECT_FLOAT_EQ(first.baseMultipliers[tribe], 3.5f) << "1.0 + the wonder's scale";
  // A bonus added afresh each turn would show here as 6.0 (3.5 + 2.5).
  RunTurns(1);
  EXPECT_FLOAT_EQ(first.baseMultipliers[tribe], 3.5f) << "the players' turn keeps it";

  // The whole 2.5 changes sides: the first player drops from 3.5 to 1.0 and the second rises from
  // 1.0 to 3.5.
  town->ChangeOwner(1);
  EXPECT_FLOAT_EQ(first.baseMultipliers[tribe], 1.0f) << "the old owner keeps nothing";
  EXPECT_FLOAT_EQ(second.baseMultipliers[tribe], 3.5f) << "the new owner has it";

  // Removal must take the 2.5 from the present owner only; taken from the first player as well, it
  // would leave -1.5 there.
  wonder->Remove(false);
  EXPECT_FLOAT_EQ(second.baseMultipliers[tribe], 1.0f);
  EXPECT_FLOAT_EQ(first.baseMultipliers[tribe], 1.0f);

  // One made unfinished adds nothing until its building is completed.
  Abode* site = CreateAbode(at, record, town, 0.0f, 2.0f, 0.0f, 0.0f, 0.5f, 1, 0);
  auto* later = dynamic_cast<Wonder*>(site);
  ASSERT_NE(later, nullptr);
  ASSERT_EQ(later->IsBuilt(), 0);
  // The town still belongs to the second player, so this wonder's 2.0 is looked for there, not on
  // the first.
  EXPECT_FLOAT_EQ(second.baseMultipliers[tribe], 1.0f);
  later->SetBuildProgress(1.0f);
  later->CompleteConstruction();
  // 1.0 + 2.0: the full scale counts once the building is complete, not the half progress it was
  // made with.
  EXPECT_FLOAT_EQ(second.baseMultipliers[tribe], 3.0f);
}

}  // namespace
