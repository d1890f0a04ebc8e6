// The default land's herds, and a lion stalking one of them, saved with the
// real save game and loaded: every turn after the load (the saved-state
// hash, the synchronized generator, each flock's members and centre) equals
// the run that kept going.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/balance/infotables.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "platform/net/session.h"
#include "tests/support/headless_land.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  std::vector<int32_t> herds;  // per flock: members, centre x, centre z
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessAnimals : public testsupport::HeadlessLandTest {
 protected:
  TurnRecord Turn() {
    game_->ProcessTurn();
    TurnRecord r{ComputeSavedStateHash(*game_), game_->data.syncSeed, {}};
    for (Flock* f : game_->animals.Flocks()) {
      r.herds.push_back(f->MemberCount());
      r.herds.push_back(f->position.x);
      r.herds.push_back(f->position.z);
    }
    return r;
  }
};

TEST_F(HeadlessAnimals, HerdsAndAHuntingLionSavedMidwayGoOnAsTheUninterruptedRun) {
  StartLand();
  const std::vector<Flock*>& flocks = game_->animals.Flocks();
  ASSERT_GE(flocks.size(), 4u) << "the default land's herds and doves";
  Flock* sheep = nullptr;
  for (Flock* f : flocks)
    if (f->Leader() != nullptr && std::string(f->Leader()->GetDebugName()) == "Animal: Sheep") sheep = f;
  ASSERT_NE(sheep, nullptr);
  // The sheep graze; a lion of a pride of its own stalks the last of them.
  for (Living* m : sheep->Members()) static_cast<Animal*>(m)->SetState(32);
  MapCoords near = sheep->position;
  near.x += 30 << 16;
  Animal* lion = Animal::CreateInFlock(near, &AnimalInfoTable()[0], nullptr, nullptr, 9);
  ASSERT_NE(lion, nullptr);
  lion->target = sheep->Members().front();
  lion->huntStart = game_->data.gameTurn;
  lion->hunger = 400;
  ASSERT_EQ(lion->SetState(41), 1);
  for (int i = 0; i < 20; ++i) Turn();

  const std::string file = (work_.Path() / "animals.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const std::size_t flocksAtSave = flocks.size();
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 40; ++i) kept.push_back(Turn());

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(game_->animals.Flocks().size(), flocksAtSave);
  for (int i = 0; i < 40; ++i) {
    const TurnRecord r = Turn();
    ASSERT_EQ(r.herds, kept[static_cast<size_t>(i)].herds) << "turn " << i << " after the load";
    ASSERT_EQ(r.saved, kept[static_cast<size_t>(i)].saved) << "turn " << i << " after the load";
    ASSERT_EQ(r.seed, kept[static_cast<size_t>(i)].seed) << "turn " << i << " after the load";
  }
}

}  // namespace

// The default land's animals live as the game starts them: every herd
// animal moves, each herd grazes (32), and the doves' leader takes to the air.
TEST_F(HeadlessAnimals, TheDefaultLandsHerdsGrazeAndItsDovesFly) {
  StartLand();
  std::vector<Animal*> animals;
  std::vector<MapCoords> start;
  for (Flock* f : game_->animals.Flocks())
    for (Living* m : f->Members()) {
      animals.push_back(static_cast<Animal*>(m));
      start.push_back(m->position);
    }
  ASSERT_GE(animals.size(), 10u);
  std::vector<uint64_t> seen(animals.size(), 0);
  for (int i = 0; i < 600; ++i) {
    game_->ProcessTurn();
    for (size_t a = 0; a < animals.size(); ++a) seen[a] |= uint64_t{1} << animals[a]->GetAnimState();
  }
  int32_t birds = 0;
  std::vector<Flock*> grazed;
  for (size_t a = 0; a < animals.size(); ++a) {
    Flock* herd = animals[a]->GetFlock();
    if (animals[a]->CanFly() != 0) {
      ++birds;
      if (herd != nullptr && static_cast<Living*>(animals[a]) == herd->Leader())
        EXPECT_NE(seen[a] & (uint64_t{1} << 44), 0u) << "the doves' leader took off";
      continue;
    }
    EXPECT_GT(animals[a]->position.Distance(start[a]), 0.0f) << animals[a]->GetDebugName() << " moved";
    if ((seen[a] & (uint64_t{1} << 32)) != 0) grazed.push_back(herd);
  }
  EXPECT_GT(birds, 0);
  for (Flock* f : game_->animals.Flocks()) {
    Animal* leader = static_cast<Animal*>(f->Leader());
    if (leader == nullptr || leader->CanFly() != 0) continue;
    EXPECT_NE(std::find(grazed.begin(), grazed.end(), f), grazed.end()) << leader->GetDebugName() << "s grazed";
  }
}
