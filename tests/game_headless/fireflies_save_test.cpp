// Fireflies on the default land, headless: in the evening the game fills
// its firefly list from the island's rocks and trees and sends one out a
// turn; the game is saved with some in flight and loaded, and the loaded
// game goes on turn by turn with the same saved state as the game that was
// never interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "game/core/kernel/systems/sky.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/features/firefly.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kAfterSave = 80;

using FireFliesSaved = testsupport::DefaultLandTest;

int32_t Out() {
  int32_t n = 0;
  for (FireFly* f = FireFly::ListHead(); f != nullptr; f = f->Next()) n += f->mode != FireFly::kResting ? 1 : 0;
  return n;
}

}  // namespace

TEST_F(FireFliesSaved, FirefliesOutForTheNightGoOnAlikeAfterASaveAndLoad) {
  // Late evening on the default land's day (its light changes come early).
  game_->Context().Sky().SetTimeOfDay(23.0f);
  ASSERT_GT(game_->Context().Sky().GetPhase(23.0f), 1.0f);
  RunTurns(1);
  const int32_t made = FireFly::ListCount();
  EXPECT_GT(made, 0) << "the island's rocks and trees give the night its fireflies";
  EXPECT_LE(made, game_->fireflyParameter);
  EXPECT_FLOAT_EQ(FireFly::RewardChance(0), 0.8f) << "the land's reward chances are read";
  RunTurns(9);
  // At most one a turn flies out (a turn whose firefly shares its roost
  // sends none: that one goes).
  EXPECT_GT(Out(), 0);
  EXPECT_LE(Out(), 10);
  const int32_t listed = FireFly::ListCount();

  const std::string file = (work_.Path() / "fireflies.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // With VELDMARK_WRITE_SAVE_SEEDS set to a folder, the save is the save
  // reader's fuzz seed of fireflies out for the night.
  if (const char* seeds = std::getenv("VELDMARK_WRITE_SAVE_SEEDS"))
    std::filesystem::copy_file(file, std::filesystem::path(seeds) / "fireflies_out",
                               std::filesystem::copy_options::overwrite_existing);
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* out) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      out->push_back(Out());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeOut, againOut;
  run(&whole, &wholeOut);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(FireFly::ListCount(), listed) << "every firefly comes back on the list";
  run(&again, &againOut);
  EXPECT_EQ(againOut, wholeOut);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
