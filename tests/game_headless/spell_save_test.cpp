// A miracle in flight on the default land, headless: the neutral player's
// fireball is cast at a villager through the game's magic, the game is saved
// while its effect still runs and loaded, and the loaded game goes on turn
// by turn with the same saved state (the spell and its effect included) as
// the game that was never interrupted, until the spell has ended in both.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kFireball = 1;
constexpr int32_t kAfterSave = 60;

using SpellSaved = testsupport::DefaultLandTest;

}  // namespace

TEST_F(SpellSaved, AFireballInFlightGoesOnAlikeAfterASaveAndLoad) {
  Living* villager = TheGlobalLists().livingHead;
  while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], kFireball, at, at, nullptr,
                                                           1.0f));
  ASSERT_EQ(Spell::Count(), 1);
  Spell* spell = Spell::First();
  ASSERT_NE(spell->effect, nullptr) << "the fireball shows its effect file";
  RunTurns(3);
  ASSERT_EQ(Spell::Count(), 1);
  ASSERT_NE(Spell::First()->effect, nullptr);

  const std::string file = (work_.Path() / "spell.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
  // reader's fuzz seed of a spell whose effect is in flight.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "spell_in_flight",
                               std::filesystem::copy_options::overwrite_existing);
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      counts->push_back(Spell::Count());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeCounts, againCounts;
  run(&whole, &wholeCounts);
  // The effect ended within those turns and took the spell with it.
  EXPECT_EQ(wholeCounts.front(), 1);
  EXPECT_EQ(wholeCounts.back(), 0);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(Spell::Count(), 1);
  EXPECT_NE(Spell::First()->effect, nullptr);
  run(&again, &againCounts);
  EXPECT_EQ(againCounts, wholeCounts);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
