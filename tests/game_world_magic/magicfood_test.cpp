// Magic food and wood: the kinds made, the creator remembered (the neutral
// player when none is given) across a save, the creature's magic wood
// test, and a magic wood pile's reactions ending with it.
#include <gtest/gtest.h>

#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/world/magic/magicfood.h"
#include "game/world/things/pot.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_magic/magic_fixture.h"
#include "tests/support/record_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

// Checks the piles that CreateMagicResource makes. SetUp opens the reaction list and fills three
// pot records through Pile, since the tests create piles from those records, and TearDown closes
// the list before the base fixture goes. The tests then cover the kinds made, the creator through
// a save and load, and the end of a pile's reactions on removal.
class MagicFoodTest : public MagicTest {
 protected:
  void SetUp() override {
    MagicTest::SetUp();
    // Reaction::Create returns null while the list is closed, so the reaction test depends on
    // this.
    Reaction::OpenList();
    RegisterWorldSaveClasses();
    Pile(kPotFreeFood, 1, 0);
    Pile(kPotFreeWood, 2, 1);
    Pile(kPotWoodPile, 2, 1);
  }
  void TearDown() override {
    Reaction::CloseList();
    MagicTest::TearDown();
    // Drops the records that Pile registered, so they do not carry over into the next test.
    ClearInfoRegistry();
  }
  static void Pile(int32_t entry, int32_t pileKind, int32_t resource) {
    GPotInfo& r = PotInfoTable()[entry];
    r.own.SetI32(0, pileKind);
    r.own.SetI32(4, resource);
    r.own.SetF32(8, 10000.0f);
    r.own.SetF32(12, 100.0f);
    r.own.SetI32(16, entry);
    r.own.SetI32(20, -1);
    // GPotInfo has its own block of the same name, so the base class must be named to reach the
    // mobile object's fields.
    r.GMobileObjectInfo::own.SetI32(4, kMeshSquare);
    RegisterInfo(&r);
  }
  const MapCoords at_ = MapCoords::FromCell(60, 60);
};

TEST_F(MagicFoodTest, EachKindMakesItsPileAndAnyOtherKindNothing) {
  const struct {
    int32_t kind;
    const char* name;
    int32_t kindCode;
    int magicWood;
  } kinds[] = {{0, "MagicFood:", 16, 0}, {1, "MagicWood:", 20, 1}};
  for (const auto& k : kinds) {
    PileResource* pile = CreateMagicResource(at_, &plain_, k.kind, 250.0f, nullptr);
    ASSERT_NE(pile, nullptr) << k.kind;
    EXPECT_STREQ(pile->GetDebugName(), k.name);
    EXPECT_EQ(pile->GetKindCode(), k.kindCode);
    EXPECT_EQ(pile->IsMagicWood(), k.magicWood);
    EXPECT_EQ(pile->GetResourceAmount(), 250.0f);
    // The kind passed in doubles as the pile's resource: 0 for food, 1 for wood.
    EXPECT_EQ(pile->resourceKind, k.kind);
    EXPECT_EQ(pile->IsInMap(), 1);
  }
  // Kind 2 is the first value past the two known ones, and it yields null rather than a default
  // pile.
  EXPECT_EQ(CreateMagicResource(at_, &plain_, 2, 250.0f, nullptr), nullptr);
  // An ordinary wood pile is no magic wood.
  Pot* plainWood = Pot::Create(at_, kPotWoodPile, 10.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(plainWood, nullptr);
  EXPECT_EQ(dynamic_cast<PileResource*>(plainWood)->IsMagicWood(), 0);
}

TEST_F(MagicFoodTest, TheCreatorIsRememberedAcrossASaveAndIsTheNeutralPlayerWhenNoneIsGiven) {
  auto* food = dynamic_cast<MagicFood*>(CreateMagicResource(at_, nullptr, 0, 40.0f, nullptr));
  ASSERT_NE(food, nullptr);
  EXPECT_EQ(food->GetCreator(), static_cast<GameThing*>(&neutral_));
  // A maker of a saved class: its record travels with the pile's.
  Pot* maker = Pot::Create(MapCoords::FromCell(70, 70), kPotWoodPile, 10.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(maker, nullptr);
  testsupport::TempDir dir;
  for (const int32_t kind : {0, 1}) {
    PileResource* pile = CreateMagicResource(at_, maker, kind, 40.0f, nullptr);
    ASSERT_NE(pile, nullptr);
    const std::vector<char> bytes = testsupport::SavedRecord(pile, dir, "pile.sav");
    // The record is read into an object that already exists, so its class must match the kind
    // saved. The cast gives both branches a common pointer type.
    PileResource* loaded = kind == 0 ? static_cast<PileResource*>(new (__FILE__, __LINE__) MagicFood())
                                     : new (__FILE__, __LINE__) MagicWood();
    std::string error;
    ASSERT_TRUE(testsupport::LoadedRecord(bytes, loaded, dir, &error)) << error;
    GameThing* creator = kind == 0 ? static_cast<MagicFood*>(loaded)->GetCreator()
                                   : static_cast<MagicWood*>(loaded)->GetCreator();
    ASSERT_NE(creator, nullptr) << kind;
    EXPECT_EQ(creator->GetSaveType(), PileWood::kSaveType);
    // The maker holds 10 and the pile 40, so the two amounts show that neither record was read in
    // place of the other.
    EXPECT_EQ(static_cast<Pot*>(creator)->GetResourceAmount(), 10.0f);
    EXPECT_EQ(loaded->GetResourceAmount(), 40.0f);
    // Both loaded things are removed before the next kind is tried.
    creator->Remove(true);
    loaded->Remove(true);
  }
}

TEST_F(MagicFoodTest, AMagicWoodPileEndsTheReactionsPostedForIt) {
  PileResource* wood = CreateMagicResource(at_, &plain_, 1, 40.0f, nullptr);
  ASSERT_NE(wood, nullptr);
  ASSERT_NE(Reaction::Create(wood, 3, &neutral_), nullptr);
  // Without this check, the null expected after the removal could also mean that no reaction had
  // ever been listed.
  ASSERT_NE(Reaction::FindFor(wood), nullptr);
  wood->Remove(false);
  EXPECT_EQ(Reaction::FindFor(wood), nullptr);
}

}  // namespace
