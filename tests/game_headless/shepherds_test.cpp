// The default land's shepherds: a town's flock is handed to one of its
// villagers, who takes charge of it (the flock names him its herder), joins
// it and watches it; a town wanting food has an animal slaughtered and its
// food delivered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/abode.h"
#include "tests/support/headless_land.h"

namespace {

using HeadlessShepherds = testsupport::HeadlessLandTest;

Villager* HerderOf(const Flock* f) { return f != nullptr ? dynamic_cast<Villager*>(f->herder) : nullptr; }

}  // namespace

TEST_F(HeadlessShepherds, ATownsFlockGetsAShepherdFromItsTown) {
  StartLand();
  std::vector<Flock*> owned;
  for (Flock* f : game_->animals.Flocks())
    if (f->town != nullptr) owned.push_back(f);
  ASSERT_FALSE(owned.empty()) << "the default land's towns own flocks";
  Flock* led = nullptr;
  int32_t turn = 0;
  for (; turn < 6000 && led == nullptr; ++turn) {
    game_->ProcessTurn();
    for (Flock* f : game_->animals.Flocks())
      if (HerderOf(f) != nullptr) led = f;
  }
  ASSERT_NE(led, nullptr) << "no flock was taken in " << turn << " turns";
  std::printf("a shepherd took a flock after %d turns\n", turn);
  Villager* shepherd = HerderOf(led);
  EXPECT_EQ(shepherd->town, led->town) << "a town's flock goes to its own villager";
  EXPECT_EQ(shepherd->flock, led) << "the shepherd is tied to the flock";
}

// The town's Food desire is high in the default land, so a shepherd soon
// singles out an animal, drives it to the store, slaughters it and delivers
// its food; a game saved while the flocks are being worked goes on as the
// run that kept going.
TEST_F(HeadlessShepherds, AShepherdSlaughtersAnAnimalAndItsFoodReachesTheStore) {
  StartLand();
  // A slaughtered animal walks the last steps to where it falls and lies
  // there as a body of its town's for a while, so the town's livestock is
  // counted without the dead and dying; and the flocks breed meanwhile (the
  // first slaughter comes thousands of turns in), so a count against the
  // start says nothing about one animal: the one he drove is followed.
  auto liveLivestock = [&]() {
    std::vector<Animal*> live;
    for (Town* t : game_->people.towns)
      for (Animal* a : game_->animals.LivestockOf(t))
        if (a->IsDeadOrDying() == 0) live.push_back(a);
    return live;
  };
  auto isLive = [&](const Living* animal) {
    const std::vector<Animal*> live = liveLivestock();
    return std::find(live.begin(), live.end(), animal) != live.end();
  };
  Villager* butcher = nullptr;
  int32_t meat = 0;
  int32_t turn = 0;
  // The butcher: a herder slaughtering (another may carry food he came by
  // before he took his flock, a fisherman's catch). The flock he split off
  // to drive holds him and the one animal.
  constexpr uint8_t kSlaughter = 97;
  Villager* slaughtering = nullptr;
  const Living* driven = nullptr;
  for (; turn < 8000 && butcher == nullptr; ++turn) {
    game_->ProcessTurn();
    for (Flock* f : game_->animals.Flocks())
      if (Villager* v = HerderOf(f); v != nullptr && v->stateRecord[0] == kSlaughter && v->foodCarried == 0) {
        slaughtering = v;
        driven = CurrentGame().JobSites().FlockFirstAnimal(f);
      }
    if (slaughtering != nullptr && slaughtering->foodCarried > 0) {
      butcher = slaughtering;
      meat = butcher->foodCarried;
    }
  }
  ASSERT_NE(butcher, nullptr) << "no shepherd slaughtered an animal in " << turn << " turns";
  std::printf("the first animal was slaughtered after %d turns (%d food)\n", turn, meat);
  ASSERT_NE(driven, nullptr) << "the shepherd drove no animal to the store";
  EXPECT_TRUE(isLive(driven)) << "the driven animal was alive until he slaughtered it";
  // The town's store, or the shepherd's home where the town has no pit.
  Abode* store = butcher->GetStore();
  ASSERT_NE(store, nullptr);
  const float stocked = store->stock[0];
  for (int32_t i = 0; i < 400 && butcher->foodCarried > 0; ++i) game_->ProcessTurn();
  EXPECT_EQ(butcher->foodCarried, 0) << "the shepherd delivered the meat";
  EXPECT_GT(store->stock[0], stocked) << "the meat reached the store";
  // It walks its last few steps (within 4 units of him) at its own pace.
  for (int32_t i = 0; i < 200 && isLive(driven); ++i) game_->ProcessTurn();
  EXPECT_FALSE(isLive(driven)) << "the slaughtered animal is gone from the town's livestock";

  const std::string file = (work_.Path() / "shepherds.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  std::vector<uint64_t> kept;
  for (int32_t i = 0; i < 600; ++i) {
    game_->ProcessTurn();
    kept.push_back(ComputeSavedStateHash(*game_));
  }
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  for (int32_t i = 0; i < 600; ++i) {
    game_->ProcessTurn();
    ASSERT_EQ(ComputeSavedStateHash(*game_), kept[static_cast<std::size_t>(i)]) << "turn " << i << " after the load";
  }
}
