// The default land's first town's wheat field and fish farm: the town's
// farmer prepares the field and its fisherman fishes at the farm, and a game
// saved with the real save game and loaded goes on as the run that kept
// going (the saved-state hash, the synchronized generator, the field's crop
// and the farm's stock and fishermen).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/animals/flock.h"
#include "game/world/fish/fishschool.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "tests/support/headless_land.h"

namespace {

struct TurnRecord {
  uint64_t saved;
  uint32_t seed;
  float growth, food, stock;
  int32_t prepared, farmers, fishermen;
  bool operator==(const TurnRecord&) const = default;
};

class HeadlessFields : public testsupport::HeadlessLandTest {
 protected:
  // Player one's town's field (each of the land's towns has one).
  static Field* TownOneField() {
    for (Field* f : GameFields())
      if (f->town != nullptr && f->town->number == 1) return f;
    return nullptr;
  }
  TurnRecord Turn() {
    game_->ProcessTurn();
    Field* f = TownOneField();
    FishFarm* farm = GameFishFarms().front();
    return {ComputeSavedStateHash(*game_), game_->data.syncSeed, f->growth, f->food, farm->stock,
            f->prepared, static_cast<int32_t>(f->farmers.size()), static_cast<int32_t>(farm->fishermen.size())};
  }
};

TEST_F(HeadlessFields, TheTownWorksItsFieldAndFarmAndASavedGameGoesOnAsTheUninterruptedRun) {
  StartLand();
  // A field for each of the three towns.
  ASSERT_EQ(GameFields().size(), 3u);
  ASSERT_EQ(GameFishFarms().size(), 1u);
  Field* field = TownOneField();
  ASSERT_NE(field, nullptr);
  FishFarm* farm = GameFishFarms().front();
  ASSERT_NE(field->town, nullptr);
  EXPECT_EQ(field->town->number, 1);
  ASSERT_NE(farm->town, nullptr);
  EXPECT_EQ(farm->town->number, 1);
  EXPECT_NE(farm->School(), nullptr) << "the farm's school swims in the water off the bank";
  EXPECT_EQ(farm->stock, 100.0f);

  // A town without food in store wants food: the farmer ploughs, the
  // fisherman goes to the farm.
  auto* town = dynamic_cast<Town*>(field->town);
  ASSERT_NE(town, nullptr);
  ASSERT_NE(town->GetStoragePit(), nullptr);
  town->GetStoragePit()->stock[0] = 0.0f;
  // The town's flock would take its food job first (a free flock near by
  // outscores the field): here the town keeps none.
  for (Flock* flock : game_->animals.Flocks())
    if (flock->town == town) flock->town = nullptr;
  // A fisherman walks into the farm (its door is its middle) and fishes
  // there: being on its list is not enough.
  constexpr uint8_t kFishing = 56;
  bool ploughed = false, fished = false;
  for (int i = 0; i < 3000 && !(ploughed && fished); ++i) {
    const TurnRecord r = Turn();
    ploughed = ploughed || r.prepared > 0;
    for (Villager* v : town->Villagers()) fished = fished || (r.fishermen > 0 && v->stateRecord[0] == kFishing);
  }
  EXPECT_TRUE(ploughed) << "no farmer prepared the field";
  EXPECT_TRUE(fished) << "no fisherman fished at the farm";

  const std::string file = (work_.Path() / "fields.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
  // reader's fuzz seed of a worked field and fish farm.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "field_and_fish_farm",
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<TurnRecord> kept;
  for (int i = 0; i < 60; ++i) kept.push_back(Turn());
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(GameFields().size(), 3u);
  ASSERT_EQ(GameFishFarms().size(), 1u);
  EXPECT_NE(GameFishFarms().front()->School(), nullptr);
  for (int i = 0; i < 60; ++i) {
    const TurnRecord r = Turn();
    ASSERT_EQ(r, kept[static_cast<size_t>(i)]) << "turn " << i << " after the load";
  }
}

}  // namespace
