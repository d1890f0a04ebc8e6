// The default land's woodcutters: the grove and the Norse woodlot are
// forests (their trees attached by number) and the western dead wood is
// dead trees; a town wanting wood sends its villagers to the woodlot, they
// fell its trees and take the wood of each log, and the town counts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/forests/deadtree.h"
#include "game/world/forests/forest.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "game/world/things/pot.h"
#include "game/world/things/thinglists.h"
#include "game/world/trees/tree.h"
#include "tests/support/headless_land.h"
#include "tests/support/land_counts.h"

namespace {

using testsupport::CountOf;
using testsupport::CountStanding;
using HeadlessWoodcutters = testsupport::HeadlessLandTest;

}  // namespace

TEST_F(HeadlessWoodcutters, TheWrittenLandKeepsItsForestsTheirTreesAndItsDeadTrees) {
  StartLand();
  const std::string path = (work_.Path() / "written.txt").string();
  ASSERT_EQ(SetupSaveLand(path), 1);
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(CountOf(text, "CREATE_FOREST("), 2);
  EXPECT_EQ(CountOf(text, "CREATE_FOREST(1, \"2593.00,2705.00\")"), 1) << text;
  EXPECT_EQ(CountOf(text, "CREATE_NEW_TREE(1, "), 16);
  EXPECT_EQ(CountOf(text, "CREATE_NEW_TREE(2, "), 5);
  EXPECT_EQ(CountOf(text, "CREATE_DEAD_TREE(\"2311.72,2414.87\", \"NEUTRAL\", 0, 1.000000, 0.000000, 4.240000, 0.000000)"), 1)
      << text;
  EXPECT_EQ(CountOf(text, "CREATE_DEAD_TREE("), 4);
  // Forests come before the trees that name them.
  EXPECT_LT(text.find("CREATE_FOREST(1,"), text.find("CREATE_NEW_TREE(1,"));
}

TEST_F(HeadlessWoodcutters, TheTownsVillagersFellWoodlotTreesAndCarryTheirWoodForTheTown) {
  StartLand();
  const Forest* grove = Forest::FindByNumber(1);
  ASSERT_NE(grove, nullptr) << "the grove is forest 1";
  EXPECT_EQ(grove->TreeCount(), 16);
  Forest* woodlot = Forest::FindByNumber(2);
  ASSERT_NE(woodlot, nullptr) << "the Norse woodlot is forest 2";
  ASSERT_EQ(woodlot->TreeCount(), 5);
  EXPECT_EQ(CountStanding<DeadTree>(), 4) << "the western slope's dead wood";

  Town* norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  ASSERT_NE(norse->GetStoragePit(), nullptr);
  // An empty store: the town wants wood.
  norse->GetStoragePit()->stock[1] = 0.0f;
  int32_t felled = 0;
  for (int32_t turn = 0; turn < 3000 && felled == 0; ++turn) {
    game_->ProcessTurn();
    felled = CountStanding<FelledTree>();
  }
  ASSERT_GT(felled, 0) << "nobody felled a tree";
  EXPECT_LT(woodlot->TreeCount(), 5) << "the felled tree left its forest";
  for (int32_t turn = 0; turn < 100; ++turn) game_->ProcessTurn();
  int32_t carried = 0;
  for (Villager* v : norse->Villagers()) carried += v->woodCarried;
  EXPECT_GT(carried, 0) << "the feller took the log's wood";
  EXPECT_EQ(norse->stats.carriedWood, static_cast<float>(carried)) << "the town counts the wood its people carry";

  // A game saved with the forests and the felled logs goes on as the run
  // that kept going.
  const std::string file = (work_.Path() / "woodcutters.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  struct Turned {
    uint64_t hash;
    uint32_t seed;
    int32_t woodlot, logs, forests;
    bool operator==(const Turned&) const = default;
  };
  auto turn = [&]() {
    game_->ProcessTurn();
    const Forest* lot = Forest::FindByNumber(2);
    return Turned{ComputeSavedStateHash(*game_), game_->data.syncSeed, lot != nullptr ? lot->TreeCount() : -1,
                  CountStanding<DeadTree>(), Forest::ListCount()};
  };
  std::vector<Turned> kept;
  for (int32_t i = 0; i < 300; ++i) kept.push_back(turn());
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (int32_t i = 0; i < 300; ++i) ASSERT_EQ(turn(), kept[static_cast<std::size_t>(i)]) << "turn " << i << " after the load";
}

// A villager come to a log (a dead or a felled tree, the wood a woodcutter
// leaves where the tree stood) takes the wood he has room for: the log
// shrinks to what is left, or goes when he takes the last of it. Without
// it a builder fetching wood from the forest felled tree after tree and
// came back with nothing, so his town's site was never built.
TEST_F(HeadlessWoodcutters, AVillagerAtALogTakesTheWoodHeHasRoomFor) {
  StartLand();
  Town* norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  Villager* v = nullptr;
  for (Villager* c : norse->Villagers())
    if (v == nullptr && c->IsChild() == 0 && c->woodCarried == 0) v = c;
  ASSERT_NE(v, nullptr);
  const int32_t room = v->WoodCapacityLeft();
  ASSERT_GT(room, 5);
  GTreeInfo* kind = &TreeInfoTable()[3];
  ASSERT_GT(kind->WoodFactor(), 0.0f);
  struct Case {
    const char* what;
    int32_t wood;  // in the log
    int32_t taken;
    bool logStays;
  };
  const Case cases[] = {
      {"more than he has room for: the log shrinks", room + 5, room, true},
      {"less: he takes it all and the log goes", room - 5, room - 5, false},
      {"just what he has room for: it all, the log goes", room, room, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->TakeWood(0);
    const float townBefore = norse->stats.carriedWood;
    DeadTree* log = DeadTree::Create(v->position, kind, nullptr, 1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_NE(log, nullptr);
    log->SetScale((static_cast<float>(c.wood) + 0.5f) / (kind->WoodFactor() * log->woodFactor));
    ASSERT_EQ(log->GetWood(), c.wood);
    v->reactingTo = log;
    v->TakeWoodReaction();
    EXPECT_EQ(v->woodCarried, c.taken);
    EXPECT_FLOAT_EQ(norse->stats.carriedWood, townBefore + static_cast<float>(c.taken)) << "the town counts it";
    EXPECT_EQ((log->flags & kThingRemoved) == 0, c.logStays);
    if (c.logStays) EXPECT_EQ(log->GetWood(), c.wood - c.taken);
    if (c.logStays) log->Remove(false);
  }
}

// The pit's mesh has no door point, so its door is its middle: a villager
// carrying wood walks to its edge and gives the wood there (one sent to the
// middle circled the pit for ever and the store never filled).
TEST_F(HeadlessWoodcutters, TheFelledWoodReachesTheTownsStore) {
  StartLand();
  Town* norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  Abode* pit = norse->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  pit->stock[1] = 0.0f;
  int32_t turn = 0;
  for (; turn < 6000 && pit->stock[1] == 0.0f; ++turn) game_->ProcessTurn();
  EXPECT_GT(pit->stock[1], 0.0f) << "no wood reached the store in " << turn << " turns";
  std::printf("wood first reached the store after %d turns: %.0f\n", turn, static_cast<double>(pit->stock[1]));
}

// The store rule: a town's storage pit takes in a tree by the wood it holds
// and the tree goes; what it cannot hold (another resource kind, a thing
// already gone, itself) and what is no store (the town centre, the pit's own
// wood pile, which merges by the piles' rule, no collector at all) take
// nothing and leave the thing where it was.
TEST_F(HeadlessWoodcutters, AStoreTakesInATreeByItsWoodAndRefusesWhatItCannotHold) {
  StartLand();
  TownSystem& towns = game_->Context().Towns();
  Town* norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  Abode* pit = norse->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  auto* centre = dynamic_cast<Object*>(norse->FindBuildingOfKind(kAbodeKindTownCentre, 0.0f, false));
  ASSERT_NE(centre, nullptr);
  Forest* woodlot = Forest::FindByNumber(2);
  ASSERT_NE(woodlot, nullptr);
  ASSERT_GE(woodlot->Grown().size(), 2u);
  Tree* tree = woodlot->Grown()[0];
  Tree* other = woodlot->Grown()[1];
  auto* store = dynamic_cast<StoragePit*>(pit);
  ASSERT_NE(store, nullptr);
  store->AddResource(1, 10.0f);
  Object* pile = store->GetPile(1, 0);
  ASSERT_NE(pile, nullptr);

  struct Ask {
    const char* what;
    Object* collector;
    int32_t kind;
    int accepts;
  };
  const Ask asks[] = {
      {"the pit takes wood", pit, 1, 1},       {"and food", pit, 0, 1},
      {"but no other kind", pit, 2, 0},        {"nor a negative one", pit, -2, 0},
      {"the town centre is no store", centre, 1, 0}, {"the pit's pile is no store", pile, 1, 0},
      {"nor is nothing", nullptr, 1, 0},
  };
  for (const Ask& a : asks) EXPECT_EQ(towns.CollectorAcceptsKind(a.collector, a.kind), a.accepts) << a.what;

  const float wood = static_cast<float>(tree->GetWoodAmount());
  ASSERT_GT(wood, 0.0f);
  const float before = pit->stock[1];
  EXPECT_EQ(towns.CollectorTakes(centre, other, nullptr), 0) << "the centre takes no tree";
  EXPECT_EQ(towns.CollectorTakes(pile, other, nullptr), 0) << "nor does the pile";
  EXPECT_EQ(towns.CollectorTakes(pit, pit, nullptr), 0) << "the pit does not take itself";
  EXPECT_EQ(towns.CollectorTakes(pit, nullptr, nullptr), 0);
  EXPECT_EQ(pit->stock[1], before) << "nothing refused reached the store";
  EXPECT_EQ(other->flags & kThingRemoved, 0u) << "a refused tree stays";

  EXPECT_EQ(towns.CollectorTakes(pit, tree, nullptr), 1);
  EXPECT_FLOAT_EQ(pit->stock[1], before + wood) << "the store gains the tree's wood";
  EXPECT_NE(tree->flags & kThingRemoved, 0u) << "and the tree goes";
  EXPECT_EQ(towns.CollectorTakes(pit, tree, nullptr), 0) << "a tree already taken is not taken twice";
  EXPECT_FLOAT_EQ(pit->stock[1], before + wood);
}

// The forests that serve a town are those with wood near its pit: the Norse
// woodlot serves the Norse town, the grove (beyond every town's search)
// serves none; the list is saved with the town, and a forest that goes
// leaves it.
TEST_F(HeadlessWoodcutters, ATownKeepsTheForestsThatServeItAndLosesOneThatGoes) {
  StartLand();
  Town* norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  Forest* woodlot = Forest::FindByNumber(2);
  Forest* grove = Forest::FindByNumber(1);
  ASSERT_NE(woodlot, nullptr);
  ASSERT_NE(grove, nullptr);
  ASSERT_EQ(norse->forests.size(), 1u);
  EXPECT_EQ(norse->forests.front(), woodlot);
  for (Town* t : game_->people.towns)
    EXPECT_EQ(std::count(t->forests.begin(), t->forests.end(), grove), 0) << "town " << t->number;
  EXPECT_EQ(norse->FindNearestForest(woodlot->position), woodlot);

  const std::string file = (work_.Path() / "forests.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  woodlot->Remove(false);
  EXPECT_TRUE(norse->forests.empty()) << "the removed woodlot left the town's list";
  EXPECT_EQ(norse->FindNearestForest(woodlot->position), nullptr);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  norse = game_->people.FindTown(2);
  ASSERT_NE(norse, nullptr);
  ASSERT_EQ(norse->forests.size(), 1u) << "the loaded town serves from its woodlot again";
  EXPECT_EQ(norse->forests.front(), Forest::FindByNumber(2));
}
