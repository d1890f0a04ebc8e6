// The default land's story sets a totem puzzle on the meadow east of the
// player's first town; the player's drags, sent as commands, open its lock,
// and the story sees it played.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "tests/support/headless_land.h"

namespace {

using DefaultLandPuzzle = testsupport::HeadlessLandTest;

// Control runs from the story's set-up, through a search for the winning drags, to commands sent
// one totem at a time, and ends by checking both the puzzle's own flag and the story's global.
TEST_F(DefaultLandPuzzle, TheStorysTotemPuzzleStandsByTheTownAndIsSolvedByDrags) {
  StartLand();
  ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
  game_->StartLandScripts();
  for (int i = 0; i < 5; ++i) game_->ProcessTurn();
  ASSERT_EQ(PuzzleGame::ListCount(), 1);
  PuzzleGame* p = PuzzleGame::ListHead();
  EXPECT_EQ(p->kind, PuzzleGame::kTotemRowA);
  TW3DVector w{};
  p->position.ToWorld(&w);
  EXPECT_NEAR(w.x, 2440.0f, 1.0f);
  EXPECT_NEAR(w.z, 2200.0f, 1.0f);
  for (PuzzleTotem* t : p->totems) ASSERT_NE(t, nullptr);
  // Zero before any drag, so the 1 expected at the end can only come from what follows.
  EXPECT_EQ(game_->script.GetGlobalValue("TotemPuzzleSolved"), 0.0f);

  // The drags that open the lock from the set-up's states (all 0).
  const int32_t table[6][6] = {{1, 4, 0, 0, 0, 2}, {0, 1, 0, 0, 0, 0}, {1, 1, 1, 2, 0, 0},
                               {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {0, 3, 0, 1, 0, 1}};
  std::array<int32_t, 6> drags{};
  bool found = false;
  // Tries every set of six drags of 0 to 4 steps, 5^6 = 15625 in all, reading code as a base-5
  // number whose lowest digit is the first totem's drag.
  for (int32_t code = 0; code < 15625 && !found; ++code) {
    int32_t n = code;
    for (int32_t m = 0; m < 6; ++m, n /= 5) drags[static_cast<size_t>(m)] = n % 5;
    found = true;
    for (int32_t j = 0; j < 6 && found; ++j) {
      int32_t s = 0;
      for (int32_t m = 0; m < 6; ++m) s += drags[static_cast<size_t>(m)] * table[m][j];
      // Row m is what one step of totem m adds to the six sums, and each must be 4 modulo 5. The
      // drags 3, 4, 1, 3, 4, 4 do it: the second sum is 12 + 4 + 1 + 12 = 29.
      found = s % 5 == 4;
    }
  }
  ASSERT_TRUE(found);
  for (int32_t m = 0; m < 6; ++m) {
    if (drags[static_cast<size_t>(m)] == 0) continue;
    PuzzleTotem* totem = p->totems[m];
    // The state is read afresh for each totem, after the turns of the earlier drags have run, and
    // wraps past 4 to 0.
    const int32_t level = (p->totemStates[m] + drags[static_cast<size_t>(m)]) % 5;
    // The half step aims between level boundaries: level 2 gives 0.625, while level 4 would give
    // 1.125 and is capped at 1.
    const float height = totem->HeightForLevel(std::fmin(1.0f, (static_cast<float>(level) + 0.5f) / 4.0f));
    ASSERT_TRUE(game_->packet.SendCommandWithThingAndPos(
        kCmdMoveTotem, HeapOffsetOf(totem), CommandVector{static_cast<float>(totem->position.x),
                                                          static_cast<float>(totem->position.z), height}));
    ASSERT_TRUE(game_->packet.FlushCommandPacket());
    game_->RunSessionTurn();
    game_->RunSessionTurn();
  }
  // Spare turns for the story's script to notice the solved puzzle and set its global.
  for (int i = 0; i < 3; ++i) game_->RunSessionTurn();
  EXPECT_EQ(p->solved, 1u);
  EXPECT_EQ(game_->script.GetGlobalValue("TotemPuzzleSolved"), 1.0f) << "the story saw the puzzle played";
}

}  // namespace
