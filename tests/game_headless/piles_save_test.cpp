// Piles in the default land: a building site's wood pile, the hand taking
// food from the town's field and from its storage pit's food pot, a villager
// without a store putting its wood on the town's pile, and a game with piles
// saved and loaded going on as the run that kept going.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/ginterface.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/animals/animal.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/field.h"
#include "game/world/things/pot.h"
#include "game/world/things/thinglists.h"
#include "tests/support/headless_land.h"

namespace {

class HeadlessPiles : public testsupport::HeadlessLandTest {
 protected:
  GInterfaceStatus* Hand() {
    GInterface* face = game_->players[0].GetInterface(0);
    return face != nullptr ? face->Status() : nullptr;
  }
  Town* FirstTown() { return game_->people.towns.empty() ? nullptr : game_->people.towns.back(); }
  static std::vector<PileResource*> Piles() {
    std::vector<PileResource*> out;
    for (const ThingListNode* n = MobileObjectList().head; n != nullptr; n = n->next)
      if (auto* p = dynamic_cast<PileResource*>(n->thing)) out.push_back(p);
    return out;
  }
};

TEST_F(HeadlessPiles, ABuildingSitesWoodPileFillsAndEmptiesNeverBelowNothing) {
  StartLand();
  Town* town = nullptr;
  MultiMapFixed* building = nullptr;
  for (Town* t : game_->people.towns)
    for (MultiMapFixed* b : t->buildings)
      if (building == nullptr && b != nullptr && b->IsActive() != 0 && dynamic_cast<StoragePit*>(b) == nullptr) {
        building = b;
        town = t;
      }
  ASSERT_NE(building, nullptr);
  building->SetLife(0.6f);
  building->stateFlags |= kFixedRepairWanted;
  auto* site = new (__FILE__, __LINE__) StandardBuildingSite(building);
  town->AddBuildingSite(site);
  EXPECT_EQ(site->GetWoodOnSite(), 0.0f);
  EXPECT_EQ(site->DeliverResource(1, 30.0f, nullptr), 30.0f);
  ASSERT_NE(site->pile, nullptr) << "the first delivery makes the site's pile";
  EXPECT_NE(dynamic_cast<MagicWood*>(site->pile), nullptr);
  EXPECT_EQ(site->DeliverResource(1, 12.0f, nullptr), 12.0f);
  EXPECT_EQ(site->GetWoodOnSite(), 42.0f);
  EXPECT_EQ(site->DeliverResource(0, 5.0f, nullptr), 0.0f) << "a site takes wood only";
  struct Case {
    float take, got, left;
  };
  const Case takes[] = {{10.0f, 10.0f, 32.0f}, {50.0f, 32.0f, 0.0f}, {5.0f, 0.0f, 0.0f}};
  for (const Case& c : takes) {
    EXPECT_EQ(site->WithdrawResource(1, c.take, nullptr), c.got) << c.take;
    EXPECT_EQ(site->GetWoodOnSite(), c.left);
  }
  EXPECT_EQ(site->pile->flags & kThingRemoved, 0) << "the site's empty pile stays for the next delivery";
}

// Wood put on or taken from one of a site's piles is that pile's: a hand
// taking up the fourth pile of a temple's site takes its portion from that
// pile (the site used to empty its first piles for it), wood a hand drops
// on a pile stays on that pile, and a pile the site does not keep is none
// of its stock.
TEST_F(HeadlessPiles, AHandTakesUpTheSitePileItChoseAndWoodDroppedOnAPileStaysThere) {
  StartLand();
  GInterfaceStatus* hand = Hand();
  ASSERT_NE(hand, nullptr);
  MultiMapFixed* building = nullptr;
  for (Town* t : game_->people.towns)
    for (MultiMapFixed* b : t->buildings)
      if (building == nullptr && b != nullptr && b->IsActive() != 0 && b->buildingSite == nullptr &&
          dynamic_cast<StoragePit*>(b) == nullptr)
        building = b;
  ASSERT_NE(building, nullptr);
  auto* site = new (__FILE__, __LINE__) CitadelBuildingSite(building);
  building->buildingSite = site;
  std::vector<PileResource*> piles;
  for (Object* p : site->piles) piles.push_back(dynamic_cast<PileResource*>(p));
  for (PileResource* p : piles) ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(piles[0]->AddAmount(1, 30.0f, false), 30.0f);
  EXPECT_FLOAT_EQ(piles[3]->AddAmount(1, 250.0f, false), 250.0f) << "the wood stays on the pile it is dropped on";
  EXPECT_EQ(piles[0]->amount, 30u);
  EXPECT_EQ(piles[3]->amount, 250u);
  EXPECT_FLOAT_EQ(site->GetWoodOnSite(), 280.0f);

  ASSERT_EQ(hand->GetHeldObject(), nullptr);
  ASSERT_EQ(HandMayTakeUp(piles[3], hand), 1);
  EXPECT_EQ(piles[3]->PickUp(hand), 0) << "a site's pile hands out a portion, not itself";
  auto* portion = dynamic_cast<PileResource*>(hand->GetHeldObject());
  ASSERT_NE(portion, nullptr);
  ASSERT_GT(portion->amount, 0u);
  EXPECT_EQ(piles[3]->amount, 250u - portion->amount) << "taken from the pile the hand took up";
  EXPECT_EQ(piles[0]->amount, 30u) << "the site's first pile keeps its wood";
  // A pile the site does not keep: none of the site's wood comes or goes.
  const uint32_t held = portion->amount;
  EXPECT_FLOAT_EQ(site->TakeFromOwnPile(portion, 1, 5.0f), 0.0f);
  EXPECT_FLOAT_EQ(site->AddToOwnPile(portion, 1, 5.0f), 0.0f);
  EXPECT_EQ(portion->amount, held);
  EXPECT_FLOAT_EQ(site->TakeFromOwnPile(piles[0], 0, 5.0f), 0.0f) << "a site keeps wood only";
  EXPECT_EQ(piles[0]->amount, 30u);
  ASSERT_EQ(hand->PopHeld(), portion);
  portion->Remove(false);
}

TEST_F(HeadlessPiles, TheHandTakesFoodFromTheFieldAndFromTheStoragePitsPot) {
  StartLand();
  GInterfaceStatus* hand = Hand();
  ASSERT_NE(hand, nullptr);
  ASSERT_FALSE(GameFields().empty());
  Field* field = GameFields().front();
  while (field->Prepare()) {
  }
  field->growth = field->fieldType->RipeGrowth();
  field->food = 300.0f;
  ASSERT_EQ(field->CanPickUp(hand), 1);
  field->PickUp(hand);
  auto* pot = dynamic_cast<PileFood*>(hand->GetHeldObject());
  ASSERT_NE(pot, nullptr) << "the hand holds a food pile from the field";
  EXPECT_GT(pot->amount, 0u);
  EXPECT_FLOAT_EQ(field->food, 300.0f - static_cast<float>(pot->amount));
  ASSERT_EQ(hand->PopHeld(), pot);
  pot->Remove(false);

  // The storage pit stands with its food pot and five wood piles; the hand
  // takes a portion of the pit's food from the pot.
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  ASSERT_NE(pit->GetPile(0, 0), nullptr);
  for (int32_t n = 0; n < StoragePit::kWoodPiles; ++n) ASSERT_NE(pit->GetPile(1, n), nullptr) << n;
  pit->stock[0] = 250.0f;
  pit->RefreshPiles();
  auto* foodPot = dynamic_cast<PileResource*>(pit->GetPile(0, 0));
  ASSERT_NE(foodPot, nullptr);
  EXPECT_EQ(foodPot->amount, 250u);
  ASSERT_EQ(hand->GetHeldObject(), nullptr);
  EXPECT_EQ(foodPot->PickUp(hand), 0) << "a store's pile hands out a portion, not itself";
  auto* portion = dynamic_cast<PileFood*>(hand->GetHeldObject());
  ASSERT_NE(portion, nullptr);
  EXPECT_EQ(portion->amount, 100u);
  EXPECT_EQ(pit->stock[0], 150.0f);
  EXPECT_EQ(foodPot->amount, 150u);
}

// A pile the hand lets go of on a thing that takes its kind goes into it
// (the computer player's hand carries a field's food to its store so); on
// a thing that takes none it stays in the hand.
TEST_F(HeadlessPiles, APileTheHandLetsGoOfOnAStoreGoesIntoIt) {
  StartLand();
  GInterface* face = game_->players[0].GetInterface(0);
  ASSERT_NE(face, nullptr);
  GInterfaceStatus* hand = face->Status();
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  ASSERT_FALSE(FirstTown()->Villagers().empty());
  Villager* villager = FirstTown()->Villagers().front();
  const float before = pit->stock[0];
  MapCoords at = pit->position;
  at.x += 20 * 6554;
  Object* food = CurrentGame().Towns().CreatePile(0, 40, at);
  ASSERT_NE(food, nullptr);
  ASSERT_EQ(face->PickUpObject(food), 1);
  ASSERT_EQ(hand->GetHeldObject(), food);
  uint8_t record[24] = {};
  EXPECT_EQ(HandCanApplyTo(food, hand, villager), 0) << "a villager takes no food from the hand";
  face->OnApplyHeldTo(villager, record);
  EXPECT_EQ(hand->GetHeldObject(), food);
  ASSERT_EQ(HandCanApplyTo(food, hand, pit), 1);
  face->OnApplyHeldTo(pit, record);
  EXPECT_EQ(hand->GetHeldObject(), nullptr) << "the pile left the hand";
  EXPECT_NE(food->flags & kThingRemoved, 0);
  EXPECT_FLOAT_EQ(pit->stock[0], before + 40.0f);
}

TEST_F(HeadlessPiles, AVillagerWithoutAStorePutsItsWoodOnTheTownsPileWhichEmptiesIntoTheNextPit) {
  StartLand();
  Town* town = FirstTown();
  ASSERT_NE(town, nullptr);
  Villager* v = nullptr;
  for (Villager* candidate : town->Villagers())
    if (v == nullptr && candidate != nullptr && candidate->IsChild() == 0) v = candidate;
  ASSERT_NE(v, nullptr);
  // No usable store: the pit is being rebuilt and the villager has no home.
  StoragePit* pit = town->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  pit->stateFlags |= kFixedUnderConstruction;
  v->home = nullptr;
  v->AddWood(8, 0);
  ASSERT_EQ(v->woodCarried, 8);

  // The town's wood pile is made on first need, near its gathering place,
  // and a second ask makes no other.
  const size_t before = Piles().size();
  MapCoords point;
  Pot* pile = town->GetPile(v->position, &point, 1);
  ASSERT_NE(pile, nullptr);
  EXPECT_EQ(pile->resourceKind, 1);
  EXPECT_EQ(pile->amount, 0u);
  EXPECT_LT(MapDistance(pile->position, town->GetCongregationPosition()), 45.0f + 5.0f + 1.0f);
  EXPECT_EQ(town->GetPile(v->position, nullptr, 1), pile);
  EXPECT_EQ(Piles().size(), before + 1);

  // Away from it the villager walks there; at it the wood goes onto it.
  v->Deliver();
  EXPECT_EQ(v->woodCarried, 8) << "a villager away from the town's pile walks to it first";
  v->position = point;
  v->Deliver();
  EXPECT_EQ(pile->amount, 8u);
  EXPECT_EQ(v->woodCarried, 0);

  // The pit registered again: the pile's wood goes into it and the pile goes.
  pit->stateFlags &= ~kFixedUnderConstruction;
  const float wood = pit->stock[1];
  town->SetStoragePit(pit);
  EXPECT_EQ(pit->stock[1], wood + 8.0f);
  EXPECT_NE(pile->flags & kThingRemoved, 0u);
  EXPECT_EQ(town->piles[1], nullptr);
}

TEST_F(HeadlessPiles, AGameWithPilesSavedAndLoadedGoesOnAsTheUninterruptedRun) {
  StartLand();
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  Pot* free = Pot::Create(pit->position, kPotFoodPile, 40.0f, nullptr, nullptr, 1, 0.0f, 1.0f, true);
  ASSERT_NE(free, nullptr);
  auto turn = [&] {
    game_->ProcessTurn();
    Pot* food = pit->GetPile(0, 0);
    return std::vector<uint64_t>{ComputeSavedStateHash(*game_), game_->data.syncSeed,
                                 food != nullptr ? food->amount : 0xFFFFFFFFu, Piles().size()};
  };
  for (int i = 0; i < 20; ++i) turn();
  const std::string file = (work_.Path() / "piles.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
  // reader's fuzz seed of a land with piles.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "storage_pit_piles",
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::vector<uint64_t>> kept;
  for (int i = 0; i < 60; ++i) kept.push_back(turn());
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  ASSERT_NE(pit->GetPile(0, 0), nullptr) << "the pit names its piles again";
  for (int i = 0; i < 60; ++i) ASSERT_EQ(turn(), kept[static_cast<size_t>(i)]) << "turn " << i << " after the load";
}

// A food pile's glow is a short visual: once it has ended the pile lets go
// of it (the visual is deleted a turn later), so turning the glow off, a
// save or the pile's removal never reach a visual that is gone.
TEST_F(HeadlessPiles, AFoodPileForgetsItsGlowOnceTheVisualHasEnded) {
  StartLand();
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  MapCoords at = pit->position;
  at.x += 262144;  // 40 units off, clear of the pit
  auto* pile = dynamic_cast<PileFood*>(Pot::Create(at, kPotFoodPile, 40.0f, nullptr, nullptr, 0, 0.0f, 1.0f, true));
  ASSERT_NE(pile, nullptr);
  pile->SetGlow(true);
  ASSERT_NE(pile->glow, nullptr) << "the glow's visual is made";
  for (int i = 0; i < 4; ++i) game_->ProcessTurn();
  EXPECT_EQ(pile->glow, nullptr) << "the pile still names its ended visual";
  EXPECT_EQ(pile->IsGlowing(), 1) << "the pile itself still glows";
  const std::string file = (work_.Path() / "glow.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  pile->SetGlow(false);
  EXPECT_EQ(pile->IsGlowing(), 0);
  pile->SetGlow(true);
  ASSERT_NE(pile->glow, nullptr) << "a new glow has a visual again";
  pile->Remove(false);
  for (int i = 0; i < 4; ++i) game_->ProcessTurn();
}

TEST_F(HeadlessPiles, ALandsPotLineMakesAFreePileAndAWrittenLandCarriesItWhereItLies) {
  StartLand();
  const size_t before = Piles().size();
  // The second line is refused (a pot of no amount); the first makes its pile.
  EXPECT_EQ(SetupRunText("CREATE_POT(\"2352.00,2268.00\", 12, 0, 150)\n"
                         "CREATE_POT(\"2358.00,2268.00\", 12, 0, 0)\n"),
            0);
  ASSERT_EQ(Piles().size(), before + 1);
  PileResource* pile = Piles().front();
  EXPECT_EQ(pile->amount, 150u);
  EXPECT_NE(dynamic_cast<PileFood*>(pile), nullptr);
  EXPECT_NE(pile->potFlags & kPotReacted, 0) << "a land's pot calls villagers to it";
  pile->TakeAmount(0, 40.0f, nullptr);
  const std::string path = (work_.Path() / "written.txt").string();
  ASSERT_EQ(SetupSaveLand(path.c_str()), 1);
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
    std::fclose(f);
  }
  EXPECT_NE(text.find("CREATE_POT(\"2352.00,2268.00\", 12, 0, 110)\n"), std::string::npos) << "as it is now";
  size_t lines = 0;
  for (size_t at = text.find("CREATE_POT("); at != std::string::npos; at = text.find("CREATE_POT(", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << "the storage pit's piles are its own, not written";
}

TEST_F(HeadlessPiles, SpiltFoodGoesIntoAStoreInReachElseLiesAsAPileAndOverWaterIsLost) {
  StartLand();
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  const float food = pit->stock[0];
  const size_t before = Piles().size();
  EXPECT_EQ(Pot::SpillAt(pit->position, nullptr, 0, 35.0f, false, false), 35.0f);
  EXPECT_EQ(pit->stock[0], food + 35.0f);
  EXPECT_EQ(Piles().size(), before) << "all of it went into the pit";

  // Far from any store on land: a free pile; over the sea: nothing.
  const MapCoords open(pit->position.x + static_cast<int32_t>(120 * 6553.6f), pit->position.z);
  ASSERT_EQ(open.IsWater(), 0);
  EXPECT_EQ(Pot::SpillAt(open, nullptr, 1, 20.0f, false, false), 0.0f);
  ASSERT_EQ(Piles().size(), before + 1);
  EXPECT_NE(dynamic_cast<MagicWood*>(Piles().front()), nullptr);
  EXPECT_EQ(Piles().front()->amount, 20u);
  const MapCoords sea = MapCoords::FromCell(2, 2);
  ASSERT_NE(sea.IsWater(), 0);
  EXPECT_EQ(Pot::SpillAt(sea, nullptr, 0, 20.0f, false, false), 0.0f);
  EXPECT_EQ(Piles().size(), before + 1);
}

// A hungry animal told of a free food pot eats its fill from it, up to 50
// food; a pot that stands at a store feeds no animal.
TEST_F(HeadlessPiles, AnAnimalEatsFromAFreeFoodPotButNotFromAStoresPot) {
  StartLand();
  Animal* sheep = nullptr;
  for (Town* t : game_->people.towns)
    for (Animal* a : game_->animals.LivestockOf(t))
      if (sheep == nullptr) sheep = a;
  ASSERT_NE(sheep, nullptr);
  StoragePit* pit = FirstTown()->GetStoragePit();
  ASSERT_NE(pit, nullptr);
  Pot* stored = Pot::Create(sheep->position, kPotFoodPile, 80.0f, nullptr, nullptr, 0, 0.0f, 1.0f, true);
  ASSERT_NE(stored, nullptr);
  stored->SetContainer(pit);
  sheep->hunger = 40;
  sheep->reactingTo = stored;
  sheep->EatFromStore();
  EXPECT_EQ(sheep->hunger, 40) << "fed from a store's pot";
  EXPECT_EQ(stored->amount, 80u);
  stored->SetContainer(nullptr);
  sheep->reactingTo = stored;
  sheep->EatFromStore();
  EXPECT_EQ(sheep->hunger, 0);
  EXPECT_EQ(stored->amount, 30u) << "a meal is 50 food at most";
}

}  // namespace
