// A forest's tree in the hand, on the default land: the rival's hand takes
// up a tree of the Norse woodlot (pulled out of the ground, it leaves its
// forest and the map) and drops it on the town's store, which gains the
// tree's wood; let go of beside the woodlot, a tree flies there and takes
// root again; let go of over a building site's wood point, its wood goes
// on the site's pile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/script/scriptthings.h"
#include "game/world/forests/forest.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/object.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kWood = 1;

class ForestWood : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    cp = game_->computerPlayers.Of(game_->players[1]);
    ASSERT_NE(cp, nullptr);
    RunTurns(2);  // its first set-up
    ASSERT_NE(cp->Tree(), nullptr);
    norse = game_->people.FindTown(2);
    ASSERT_NE(norse, nullptr);
    store = norse->GetMainStore(kWood);
    ASSERT_NE(store, nullptr);
    woodlot = Forest::FindByNumber(2);
    ASSERT_NE(woodlot, nullptr);
  }
  bool InForest(const Tree* tree) const {
    for (int32_t i = 0; Tree* t = woodlot->GetTreeByIndex(i); ++i)
      if (t == tree) return true;
    return false;
  }
  // The trees standing within 6 units of the point.
  static int32_t TreesNear(const MapCoords& at) {
    int32_t n = 0;
    for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
      if ((t->flags & kThingRemoved) == 0 && MapDistance(t->position, at) < 6.0f) ++n;
    return n;
  }
  GComputerPlayer* cp = nullptr;
  Town* norse = nullptr;
  Object* store = nullptr;
  Forest* woodlot = nullptr;
};

TEST_F(ForestWood, AHandUprootsAForestsTreeAndItsWoodGoesIntoTheStore) {
  GInterfaceStatus* status = game_->players[1].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  GInterface* hand = status->GetInterface();
  ASSERT_NE(hand, nullptr);
  Tree* tree = woodlot->GetCentralTree();
  ASSERT_NE(tree, nullptr);
  ASSERT_TRUE(InForest(tree));
  const int32_t wood = tree->GetWoodAmount();
  ASSERT_GT(wood, 0);
  const float forestWood = woodlot->GetTotalWood();
  const int32_t stock = CurrentGame().Towns().ResourceAmount(store, kWood);
  EXPECT_TRUE(CurrentGame().Environment().CanBeUprooted(tree)) << "the drawn hand tugs it loose";

  ASSERT_EQ(hand->PickUpObject(tree), 1);
  EXPECT_EQ(status->GetHeldObject(), tree) << "the tree is the held thing";
  EXPECT_NE(tree->mapFlags & kMapFlagHeld, 0u);
  EXPECT_EQ(tree->IsInMap(), 0) << "out of the ground";
  EXPECT_EQ(tree->GetForest(), nullptr) << "and out of its forest";
  EXPECT_FALSE(InForest(tree));
  EXPECT_LT(woodlot->GetTotalWood(), forestWood) << "whose wood it no longer counts";
  EXPECT_EQ(CurrentGame().JobSites().ForestTreeToFell(woodlot, norse->Villagers().front()) == tree, false)
      << "no woodcutter goes for a held tree";

  ASSERT_NE(hand->OnApplyHeldTo(store, nullptr), 0);
  EXPECT_TRUE(status->IsHandEmpty()) << "the store took it from the hand";
  EXPECT_NE(tree->flags & kThingRemoved, 0u) << "and the tree went";
  EXPECT_EQ(CurrentGame().Towns().ResourceAmount(store, kWood), stock + wood) << "the store gains its wood";
}

// A forest's tree let go of over a building site's wood point: the site's
// pile gains the tree's wood, the hand is empty and no tree takes root there.
TEST_F(ForestWood, ATreeLetGoOverASitesWoodPointGoesOnItsPile) {
  GInterfaceStatus* status = game_->players[1].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  GInterface* hand = status->GetInterface();
  ASSERT_NE(hand, nullptr);
  Abode* abode = nullptr;
  for (MultiMapFixed* b : norse->buildings)
    if (auto* a = dynamic_cast<Abode*>(b); a != nullptr && a->IsBuilt() == 1 && a->buildingSite == nullptr) {
      abode = a;
      break;
    }
  ASSERT_NE(abode, nullptr);
  abode->ReduceLife(0.8f, nullptr);
  BuildingSite* site = abode->buildingSite;
  ASSERT_NE(site, nullptr) << "the damage made a repair site";
  site->CreatePile();
  Object* pile = site->GetPile(nullptr);
  ASSERT_NE(pile, nullptr);
  const float onSite = site->GetResourceAmount(kWood);
  Tree* tree = woodlot->GetCentralTree();
  ASSERT_NE(tree, nullptr);
  const int32_t wood = tree->GetWoodAmount();
  ASSERT_GT(wood, 0);
  const MapCoords woodPoint = pile->position;
  const int32_t trees = TreesNear(woodPoint);

  ASSERT_EQ(hand->PickUpObject(tree), 1);
  ASSERT_EQ(status->GetHeldObject(), tree);
  tree->position = pile->position;  // the hand brought it over the pile
  hand->OnApplyHeldAt(pile->position, nullptr);
  EXPECT_TRUE(status->IsHandEmpty()) << "the site took it from the hand";
  EXPECT_NE(tree->flags & kThingRemoved, 0u) << "and the tree went";
  EXPECT_FLOAT_EQ(site->GetResourceAmount(kWood), onSite + static_cast<float>(wood)) << "the pile gains its wood";
  RunTurns(40);
  EXPECT_EQ(TreesNear(woodPoint), trees) << "no tree took root at the wood point";
}

// A tree the hand takes up and lets go of at a point beside its woodlot
// flies there, lands upright and takes root again; a game saved with the
// tree in the hand goes on alike after the load.
TEST_F(ForestWood, ATreeLetGoTakesRootAndAGameSavedWithItInTheHandLoadsAlike) {
  GInterfaceStatus* status = game_->players[1].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  Tree* tree = woodlot->GetCentralTree();
  ASSERT_NE(tree, nullptr);
  MapCoords at = woodlot->position;
  at.x += static_cast<int32_t>(14.0f * 6553.6f);
  ScriptMarker* marker = ScriptMarker::Create(at);
  ASSERT_NE(marker, nullptr);
  cp->ResetActions();
  ASSERT_TRUE(cp->QueueNamedDesire("DIRECTPickupAndDropObject", tree, marker));
  const auto playAlike = [this](const char* name) {
    const std::string file = (work_.Path() / name).string();
    const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
    ASSERT_TRUE(saved.ok) << saved.error;
    const uint64_t atSave = ComputeSavedStateHash(*game_);
    std::vector<uint64_t> whole, again;
    for (int32_t i = 0; i < 40; ++i) {
      RunTurns(1);
      whole.push_back(ComputeSavedStateHash(*game_));
    }
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.error;
    EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << name;
    for (int32_t i = 0; i < 40; ++i) {
      RunTurns(1);
      again.push_back(ComputeSavedStateHash(*game_));
    }
    EXPECT_EQ(again, whole) << name;
  };
  int32_t turn = 0;
  for (; turn < 400 && status->GetHeldObject() != tree; ++turn) RunTurns(1);
  ASSERT_EQ(status->GetHeldObject(), tree) << "the hand took the tree up";
  playAlike("held.sav");
  if (HasFatalFailure()) return;
  // The load made the game's things anew: the tree is found again where it
  // was let go of.
  const auto landedTree = [&at]() -> Tree* {
    for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
      if ((t->flags & kThingRemoved) == 0 && (t->mapFlags & (kMapFlagInFlight | kMapFlagHeld)) == 0 &&
          t->IsInMap() != 0 && MapDistance(t->position, at) < 6.0f)
        return t;
    return nullptr;
  };
  for (; turn < 800 && landedTree() == nullptr; ++turn) RunTurns(1);
  tree = landedTree();
  ASSERT_NE(tree, nullptr) << "let go of, it came down upright at the point and took root";
}

}  // namespace
