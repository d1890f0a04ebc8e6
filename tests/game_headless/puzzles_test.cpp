// The puzzle games on the default land, headless: each kind solved by its
// shortest sequence of moves, its illegal moves refused, a game saved and
// loaded mid-puzzle going on as the game that was never interrupted, and a
// damaged puzzle record refused with its reason. Player moves arrive as
// commands (the totem drags, the buttons and the ground clicks); the hand's
// lifting and dropping of a tower block or a Nim animal is done here as the
// hand does it (in hand, then set down at a point).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/fish/fishschool.h"
#include "game/world/gmap.h"
#include "game/world/puzzles/hanoiblock.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzlepieces.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"
#include "tw3dlib/maths/vector.h"

namespace {

using Puzzles = testsupport::DefaultLandTest;

// A meadow east of the player's first town.
MapCoords Meadow() {
  TW3DVector w{2440.0f, 0.0f, 2200.0f};
  MapCoords at = MapCoords::FromWorldWithHeight(w);
  at.height = 0.0f;
  return at;
}

// A point the given cells east and north of another.
MapCoords GetCellOf(const MapCoords& at, int32_t east, int32_t north) {
  MapCoords to = at;
  to.x += east * 65536;
  to.z += north * 65536;
  return to;
}

CommandVector WorldOf(const MapCoords& at) {
  TW3DVector w{};
  at.ToWorld(&w);
  return CommandVector{w.x, w.y, w.z};
}

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class PuzzleTurns : public Puzzles {
 protected:
  PuzzleGame* Make(int32_t kind, float scale) {
    PuzzleGame* p = PuzzleGame::Create(Meadow(), kind, 0, scale);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // The hand drags a puzzle totem to a level (command 40 with the height
  // that level shows).
  void DragTotem(PuzzleTotem* totem, int32_t level) {
    MapCoords to = totem->position;
    // The middle of the level's step: the level the height shows is the level.
    const float fraction =
        totem->IsButton() ? 1.0f
                          : std::min(1.0f, (static_cast<float>(level) + 0.5f) / static_cast<float>(totem->levelCount));
    to.height = totem->HeightForLevel(fraction);
    CommandVector v{static_cast<float>(to.x), static_cast<float>(to.z), to.height};
    ASSERT_TRUE(game_->packet.SendCommandWithThingAndPos(kCmdMoveTotem, HeapOffsetOf(totem), v));
  }
  void Click(const MapCoords& at) { ASSERT_TRUE(game_->packet.SendVector(kCmdPuzzleClick, WorldOf(at))); }
  std::array<int32_t, 6> States(PuzzleGame* p) {
    std::array<int32_t, 6> s{};
    for (int32_t k = 0; k < 6; ++k) s[static_cast<size_t>(k)] = p->totemStates[k];
    return s;
  }
  // Runs turns until the test holds (at most `limit`); false when it never did.
  template <class Test>
  bool RunUntil(Test test, int32_t limit) {
    for (int32_t i = 0; i < limit; ++i) {
      if (test()) return true;
      RunTurns(1);
    }
    return test();
  }
};

// ---------------------------------------------------------------- the shell

TEST_F(PuzzleTurns, KindsWithoutABoardAreSolvedAtTheirFirstTestAndAnswerAsSolvedEveryTime) {
  for (int32_t kind : {0, 4, 5, 15, 20}) {
    PuzzleGame* p = Make(kind, 1.0f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetStatus(), 0) << "kind " << kind;
    EXPECT_EQ(p->CheckSolved(), 1) << "kind " << kind;
    RunTurns(1);
    EXPECT_EQ(p->CheckSolved(), 1) << "kind " << kind;
    EXPECT_EQ(p->GetStatus(), 0) << "kind " << kind;
  }
  // An unsolved puzzle reports 5 until a player's action changes it.
  PuzzleGame* totems = Make(PuzzleGame::kTotemRowA, 2.0f);
  EXPECT_EQ(totems->GetStatus(), PuzzleGame::kStatusUntouched);
  totems->changed = 1;
  EXPECT_EQ(totems->GetStatus(), PuzzleGame::kStatusChanged);
}

TEST_F(PuzzleTurns, TheBoardsPointsAndTheirInverseAgree) {
  PuzzleGame* p = Make(4, 2.0f);
  struct Case {
    uint16_t angle;
    int32_t i, j;
  };
  for (const Case& c : {Case{0, 3, 1}, Case{512, -2, 5}, Case{300, 4, 4}, Case{1700, 7, -1}}) {
    // The grain board halves its steps: the inverse's divisor for it is exact.
    PuzzleGame* turned = PuzzleGame::Create(Meadow(), PuzzleGame::kGrain, c.angle, 2.0f);
    int32_t u = 0, v = 0;
    turned->BoardCoords(turned->GetCellPos(c.i, c.j), 1073741824.0, true, &u, &v);
    EXPECT_EQ(u, c.i) << "angle " << c.angle;
    EXPECT_EQ(v, c.j) << "angle " << c.angle;
  }
  // Board point (i, j) = origin + step x i + step z j along x, - step z i + step x j along z.
  const MapCoords a = p->GetCellPos(2, 3);
  EXPECT_EQ(a.x, p->position.x + 2 * p->stepX + 3 * p->stepZ);
  EXPECT_EQ(a.z, p->position.z - 2 * p->stepZ + 3 * p->stepX);
}

TEST_F(PuzzleTurns, AGroundClickLastsOneTurnAndAClickInCellZeroIsNone) {
  Click(PuzzleGame::ClickPoint());  // the zero point: off the map's cells, no click
  Click(Meadow());
  RunTurns(1);
  EXPECT_EQ(PuzzleGame::ClickPoint().x, 0) << "the click point is cleared after the puzzles ran";
  // A non-finite point is no click.
  ASSERT_TRUE(game_->packet.SendVector(kCmdPuzzleClick, CommandVector{NAN, 0.0f, 1.0f}));
  RunTurns(1);
  EXPECT_EQ(PuzzleGame::ClickPoint().x, 0);
}

// ---------------------------------------------------------------- tree grid

TEST_F(PuzzleTurns, TreeGridPressesStepANeighbourhoodAndTheShortestPressesSolveIt) {
  PuzzleGame* p = Make(PuzzleGame::kTreeGridTwo, 2.0f);
  auto states = [&] {
    std::array<int32_t, 9> s{};
    for (int32_t c = 0; c < 9; ++c) s[static_cast<size_t>(c)] = p->treeStates[c] % 2;
    return s;
  };
  // Pressing one cell twice restores the whole grid (two states).
  const std::array<int32_t, 9> before = states();
  p->PressCell(1, 1);
  std::array<int32_t, 9> once = states();
  for (int32_t c : {1, 3, 4, 5, 7}) EXPECT_NE(once[static_cast<size_t>(c)], before[static_cast<size_t>(c)]) << c;
  for (int32_t c : {0, 2, 6, 8}) EXPECT_EQ(once[static_cast<size_t>(c)], before[static_cast<size_t>(c)]) << c;
  p->PressCell(1, 1);
  EXPECT_EQ(states(), before);

  // The fewest presses that bring every cell to one remainder.
  int32_t best = -1;
  for (int32_t set = 0; set < 512; ++set) {
    std::array<int32_t, 9> s = before;
    for (int32_t c = 0; c < 9; ++c) {
      if ((set & (1 << c)) == 0) continue;
      const int32_t i = c / 3, j = c % 3;
      for (auto [di, dj] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (i + di >= 0 && i + di < 3 && j + dj >= 0 && j + dj < 3) s[static_cast<size_t>(3 * (i + di) + j + dj)] ^= 1;
    }
    bool same = true;
    for (int32_t v : s) same = same && v == s[0];
    if (same && (best < 0 || __builtin_popcount(static_cast<unsigned>(set)) < __builtin_popcount(static_cast<unsigned>(best))))
      best = set;
  }
  ASSERT_GE(best, 0);
  // Each press is a tree disturbed: uprooted by any force, it is replaced
  // and its neighbourhood steps.
  for (int32_t c = 0; c < 9; ++c) {
    if ((best & (1 << c)) == 0) continue;
    ASSERT_NE(p->trees[c], nullptr);
    p->trees[c]->Remove(false);
    RunTurns(1);
    EXPECT_EQ(p->changed, 1);
  }
  // The trees grow to their full size; then the grid is solved and lets them go.
  ASSERT_TRUE(RunUntil([&] { return p->solved != 0; }, 60));
  for (Tree* t : p->trees) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(p->GetStatus(), 0);
}

// ---------------------------------------------------------------- totems

TEST_F(PuzzleTurns, TotemDragsTurnTheCoupledStatesAndTheFewestDragsOpenTheLock) {
  PuzzleGame* p = Make(PuzzleGame::kTotemRowA, 2.0f);
  ASSERT_EQ(States(p), (std::array<int32_t, 6>{0, 0, 0, 0, 0, 0}));
  struct Move {
    int32_t totem, level;
    std::array<int32_t, 6> after;
  };
  // Table A: totem 1 touches nobody; totem 0 by d adds 4d to 1 and 2d to 5.
  const Move moves[] = {
      {1, 2, {0, 2, 0, 0, 0, 0}},
      {0, 1, {1, 1, 0, 0, 0, 2}},
      {0, 1, {1, 1, 0, 0, 0, 2}},  // dragged to the level it had: no move
      {5, 4, {1, 2, 0, 2, 0, 4}},
  };
  for (const Move& m : moves) {
    DragTotem(p->totems[m.totem], m.level);
    RunTurns(2);
    EXPECT_EQ(States(p), m.after) << "totem " << m.totem << " to " << m.level;
    for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(p->totems[k]->level, p->totemStates[k]);
  }
  // A height that is not a number is refused alike on every machine.
  ASSERT_TRUE(game_->packet.SendCommandWithThingAndPos(kCmdMoveTotem, HeapOffsetOf(p->totems[2]),
                                                       CommandVector{0.0f, 0.0f, NAN}));
  RunTurns(2);
  EXPECT_EQ(States(p), moves[3].after);

  // The fewest drags to all 4 from here (the changes add up mod 5).
  const int32_t table[6][6] = {{1, 4, 0, 0, 0, 2}, {0, 1, 0, 0, 0, 0}, {1, 1, 1, 2, 0, 0},
                               {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}, {0, 3, 0, 1, 0, 1}};
  std::array<int32_t, 6> bestD{};
  int32_t bestCount = 7;
  for (int32_t code = 0; code < 15625; ++code) {
    std::array<int32_t, 6> d{};
    int32_t n = code, count = 0;
    for (int32_t m = 0; m < 6; ++m, n /= 5) {
      d[static_cast<size_t>(m)] = n % 5;
      count += d[static_cast<size_t>(m)] != 0 ? 1 : 0;
    }
    bool open = true;
    for (int32_t j = 0; j < 6 && open; ++j) {
      int32_t s = moves[3].after[static_cast<size_t>(j)];
      for (int32_t m = 0; m < 6; ++m) s += d[static_cast<size_t>(m)] * table[m][j];
      open = s % 5 == 4;
    }
    if (open && count < bestCount) {
      bestCount = count;
      bestD = d;
    }
  }
  ASSERT_LT(bestCount, 7);
  for (int32_t m = 0; m < 6; ++m) {
    if (bestD[static_cast<size_t>(m)] == 0) continue;
    EXPECT_EQ(p->solved, 0u);
    DragTotem(p->totems[m], (p->totemStates[m] + bestD[static_cast<size_t>(m)]) % 5);
    RunTurns(2);
  }
  EXPECT_EQ(States(p), (std::array<int32_t, 6>{4, 4, 4, 4, 4, 4}));
  EXPECT_EQ(p->solved, 1u);
  EXPECT_EQ(p->GetStatus(), 0);
}

TEST_F(PuzzleTurns, TheHalfCircleTotemsStandOnAHalfCircleAndStayWhenThePuzzleIsDeleted) {
  PuzzleGame* arc = Make(PuzzleGame::kTotemArcA, 2.0f);
  std::vector<PuzzleTotem*> standing(arc->totems, arc->totems + 6);
  for (int32_t k = 0; k < 6; ++k) {
    ASSERT_NE(standing[static_cast<size_t>(k)], nullptr);
    // Angles 0 to 853 of 2048: every totem on the half east of the point,
    // twice the scale (four cells) from it.
    EXPECT_GE(standing[static_cast<size_t>(k)]->position.x - arc->position.x, -2) << k;
    EXPECT_NEAR(MapDistance(standing[static_cast<size_t>(k)]->position, arc->position), 40.0f, 0.1f) << k;
  }
  arc->DeleteWithPieces();
  for (PuzzleTotem* t : standing) EXPECT_EQ(t->flags & kThingRemoved, 0) << "the half circle's totems stay";
  PuzzleGame* row = Make(PuzzleGame::kTotemRowB, 2.0f);
  std::vector<PuzzleTotem*> going(row->totems, row->totems + 6);
  row->DeleteWithPieces();
  for (PuzzleTotem* t : going) EXPECT_NE(t->flags & kThingRemoved, 0) << "the row's totems go with it";
  EXPECT_EQ(PuzzleGame::ListCount(), 0);
  RunTurns(3);
}

// ---------------------------------------------------------------- tower of blocks

class TowerTurns : public PuzzleTurns {
 protected:
  // The hand lifts the top block of a stack and sets it down at a peg (or
  // anywhere): the pick-up asks the block, the drop leaves it where it lands.
  bool Lift(HanoiBlock* block) {
    if (block->CanPickUp(nullptr) == 0) return false;
    EXPECT_EQ(block->PickUp(nullptr), 1);
    block->SetInHand(true);
    return true;
  }
  void DropAt(HanoiBlock* block, const MapCoords& at) {
    block->SetInHand(false);
    MapCoords to = at;
    to.height = 20.0f;
    block->SetPositionInCell(to);
  }
  HanoiBlock* TopOf(HanoiBlock* piece) {
    while (piece->above != nullptr) piece = piece->above;
    return piece;
  }
};

TEST_F(TowerTurns, DropsLandOnAPegOrALargerBlockAndAnyOtherReturnsHomeAfterTheGrace) {
  PuzzleGame* p = Make(PuzzleGame::kHanoi, 2.0f);
  ASSERT_NE(p->pegs[0], nullptr);
  EXPECT_EQ(TopOf(p->pegs[0]), p->blocks[3]);
  // Only the top block may be lifted.
  EXPECT_EQ(p->blocks[0]->IsFixed(), 1);
  EXPECT_EQ(p->pegs[0]->IsFixed(), 1);
  ASSERT_TRUE(Lift(p->blocks[3]));
  DropAt(p->blocks[3], p->GetCellPos(0, 1));
  RunTurns(1);
  EXPECT_EQ(TopOf(p->pegs[1]), p->blocks[3]) << "the smallest block lands on the empty peg";
  EXPECT_EQ(p->settleCounter, 5) << "a landing leaves the counter as it was";
  // Block 3 onto block 4 (smaller) is refused: the counter runs out and it goes home.
  ASSERT_TRUE(Lift(p->blocks[2]));
  DropAt(p->blocks[2], p->GetCellPos(0, 1));
  const int32_t expected[] = {4, 3, 2, 1, 0, -1};
  for (int32_t e : expected) {
    RunTurns(1);
    EXPECT_EQ(p->settleCounter, e);
  }
  EXPECT_EQ(TopOf(p->pegs[0]), p->blocks[2]) << "the refused block is home again";
  EXPECT_EQ(TopOf(p->pegs[1]), p->blocks[3]);
  EXPECT_EQ(p->blocks[2]->IsFixed(), 1) << "nothing may be lifted until the tower settles";
  RunTurns(6);
  EXPECT_EQ(p->settleCounter, 5);
  EXPECT_EQ(p->blocks[2]->IsFixed(), 0);
}

TEST_F(TowerTurns, FifteenMovesSolveTheTowerWhichThenCannotBeLifted) {
  PuzzleGame* p = Make(PuzzleGame::kHanoi, 2.0f);
  // The shortest solution of four blocks, pegs 0 to 2: 15 moves.
  std::vector<std::pair<int32_t, int32_t>> moves;
  auto solve = [&](auto& self, int32_t n, int32_t from, int32_t to, int32_t via) -> void {
    if (n == 0) return;
    self(self, n - 1, from, via, to);
    moves.emplace_back(from, to);
    self(self, n - 1, via, to, from);
  };
  solve(solve, 4, 0, 2, 1);
  ASSERT_EQ(moves.size(), 15u);
  for (auto [from, to] : moves) {
    EXPECT_EQ(p->solved, 0u);
    HanoiBlock* top = TopOf(p->pegs[from]);
    ASSERT_FALSE(top->IsPeg()) << "peg " << from << " is empty";
    ASSERT_TRUE(Lift(top));
    DropAt(top, p->GetCellPos(0, to));
    RunTurns(1);
    ASSERT_EQ(TopOf(p->pegs[to])->pieceKind, top->pieceKind) << "to peg " << to;
  }
  RunTurns(1);
  EXPECT_EQ(p->solved, 1u);
  for (HanoiBlock* b : p->blocks) EXPECT_EQ(b->IsFixed(), 1);
  // A removed puzzle lets its blocks go: they count as fixed.
  HanoiBlock* top = TopOf(p->pegs[2]);
  p->Remove(false);
  EXPECT_EQ(top->puzzle, nullptr);
  EXPECT_EQ(top->IsFixed(), 1);
}

// ---------------------------------------------------------------- mazes

TEST_F(PuzzleTurns, TheMazeEscapeIsWonByItsShortestClicksAndItsLionStepsXFirst) {
  PuzzleGame* p = Make(PuzzleGame::kMazeEscape7, 5.0f);
  ASSERT_NE(p->villager, nullptr);
  ASSERT_NE(p->lion, nullptr);
  // The villager's move (-1 waits) and the cells after it and the lion's answer.
  struct Step {
    int32_t move;
    int32_t runner[2], lion[2];
  };
  const Step steps[] = {
      {3, {1, 3}, {1, 4}}, {1, {2, 3}, {2, 4}}, {2, {2, 2}, {2, 4}}, {2, {2, 1}, {2, 4}}, {1, {3, 1}, {3, 3}},
      {1, {4, 1}, {4, 2}}, {1, {5, 1}, {4, 2}}, {1, {6, 1}, {4, 2}}, {0, {6, 2}, {4, 2}}, {0, {6, 3}, {5, 3}},
      {2, {6, 2}, {5, 2}}, {2, {6, 1}, {5, 2}}, {3, {5, 1}, {5, 2}}, {3, {4, 1}, {5, 2}}, {3, {3, 1}, {5, 2}},
      {0, {3, 2}, {5, 2}}, {0, {3, 3}, {4, 3}}, {3, {2, 3}, {4, 3}}, {3, {1, 3}, {4, 3}}, {3, {0, 3}, {4, 3}},
      {2, {0, 2}, {3, 2}}, {2, {0, 1}, {2, 1}}, {2, {0, 0}, {2, 1}}, {1, {1, 0}, {2, 1}}, {1, {2, 0}, {2, 1}},
      {1, {3, 0}, {3, 1}}, {1, {4, 0}, {4, 1}}, {1, {5, 0}, {5, 1}}, {1, {6, 0}, {6, 1}}, {1, {7, 0}, {6, 1}},
  };
  const int32_t dx[4] = {0, 1, 0, -1}, dy[4] = {1, 0, -1, 0};
  // A move into a wall is ignored: west of (2, 3) is open, north is walled.
  ASSERT_TRUE(p->IsBlocked(2, 3, 0));
  auto waitWalks = [&] { return RunUntil([&] { return p->lionWalkState == 2 && p->runnerWalkState == 2; }, 400); };
  ASSERT_TRUE(waitWalks());
  Click(p->CellCentre(2, 4));
  RunTurns(1);
  EXPECT_EQ(p->runnerCell[0], 2);
  EXPECT_EQ(p->runnerCell[1], 3) << "a click into a wall moves nobody";
  EXPECT_EQ(p->lionCell[1], 5);
  int32_t n = 0;
  for (const Step& s : steps) {
    ASSERT_TRUE(waitWalks()) << "step " << n;
    Click(p->CellCentre(p->runnerCell[0] + dx[s.move], p->runnerCell[1] + dy[s.move]));
    RunTurns(1);
    EXPECT_EQ(p->runnerCell[0], s.runner[0]) << "step " << n;
    EXPECT_EQ(p->runnerCell[1], s.runner[1]) << "step " << n;
    EXPECT_EQ(p->lionCell[0], s.lion[0]) << "step " << n;
    EXPECT_EQ(p->lionCell[1], s.lion[1]) << "step " << n;
    ++n;
  }
  RunTurns(1);
  EXPECT_EQ(p->solved, 1u);
  EXPECT_EQ(p->villager, nullptr);
}

TEST_F(PuzzleTurns, AClickOnTheVillagersOwnCellLetsTheLionStepAndACatchRestartsTheMaze) {
  PuzzleGame* p = Make(PuzzleGame::kMazeEscape7, 5.0f);
  auto waitWalks = [&] { return RunUntil([&] { return p->lionWalkState == 2 && p->runnerWalkState == 2; }, 400); };
  // West, east, south, south, east: the villager on (3, 1), the lion on (3, 3).
  const int32_t to[5][2] = {{1, 3}, {2, 3}, {2, 2}, {2, 1}, {3, 1}};
  for (const auto& cell : to) {
    ASSERT_TRUE(waitWalks());
    Click(p->CellCentre(cell[0], cell[1]));
    RunTurns(1);
  }
  ASSERT_EQ(p->runnerCell[0], 3);
  ASSERT_EQ(p->runnerCell[1], 1);
  ASSERT_EQ(p->lionCell[1], 3);
  ASSERT_TRUE(waitWalks());
  // The player waits: the lion takes its two steps south onto the villager.
  Click(p->CellCentre(3, 1));
  RunTurns(1);
  EXPECT_EQ(p->runnerCell[0], 3);
  EXPECT_EQ(p->runnerCell[1], 1);
  EXPECT_EQ(p->lionCell[0], 3);
  EXPECT_EQ(p->lionCell[1], 1);
  // Caught once both stand still: the maze starts again.
  ASSERT_TRUE(RunUntil([&] { return p->runnerCell[1] == 3; }, 400));
  EXPECT_EQ(p->runnerCell[0], 2);
  EXPECT_EQ(p->lionCell[0], 2);
  EXPECT_EQ(p->lionCell[1], 5);
  EXPECT_EQ(p->solved, 0u);
}

TEST_F(PuzzleTurns, TheMazeSlideIsWonByItsShortestPressesAndAPressAgainstAWallStillCounts) {
  PuzzleGame* p = Make(PuzzleGame::kMazeSlide7, 5.0f);
  ASSERT_NE(p->sheep, nullptr);
  for (int32_t k = 0; k < 5; ++k) ASSERT_NE(p->totems[k], nullptr);
  struct Press {
    int32_t button;
    int32_t lion[2];
  };
  const Press presses[] = {{2, {1, 1}}, {1, {6, 1}}, {1, {6, 1}}, {0, {6, 5}}, {3, {3, 5}},
                           {0, {3, 6}}, {3, {0, 6}}, {2, {0, 4}}, {1, {4, 4}}};
  auto waitWalk = [&] { return RunUntil([&] { return p->lionWalkState == 2 && p->lion->GetAnimState() != 1; }, 600); };
  int32_t n = 0;
  for (const Press& press : presses) {
    ASSERT_TRUE(waitWalk()) << "press " << n;
    p->changed = 0;
    DragTotem(p->totems[press.button], 0);
    RunTurns(1);
    EXPECT_EQ(p->changed, 1) << "press " << n;
    EXPECT_EQ(p->lionCell[0], press.lion[0]) << "press " << n;
    EXPECT_EQ(p->lionCell[1], press.lion[1]) << "press " << n;
    ++n;
  }
  ASSERT_TRUE(RunUntil([&] { return p->solved != 0; }, 600));
  EXPECT_EQ(p->lion, nullptr);
}

TEST_F(PuzzleTurns, TheRestartButtonPutsTheMazeAnimalsBackOnTheirStartCells) {
  PuzzleGame* p = Make(PuzzleGame::kMazeSlide7, 5.0f);
  // The walls standing on their edges are kept as they are; a moved one is made again.
  Object* wall = p->horizontalWalls[1][0];
  ASSERT_NE(wall, nullptr);
  RunTurns(3);
  EXPECT_EQ(p->horizontalWalls[1][0], wall);
  wall->SetPositionInCell(p->GetCellPos(40, 40));
  RunTurns(1);
  ASSERT_NE(p->horizontalWalls[1][0], wall);
  EXPECT_EQ(p->horizontalWalls[1][0]->position.x, p->WallPoint(1, 0, 0).x);
  DragTotem(p->totems[2], 0);
  RunTurns(1);
  EXPECT_EQ(p->lionCell[1], 1);
  ASSERT_TRUE(RunUntil([&] { return p->lionWalkState == 2 && p->lion->GetAnimState() != 1; }, 600));
  // The restart button clicked by the hand (command 32).
  ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdInteract, HeapOffsetOf(p->totems[4])));
  RunTurns(1);
  EXPECT_EQ(p->lionCell[0], 1);
  EXPECT_EQ(p->lionCell[1], 3);
  EXPECT_EQ(p->runnerCell[0], 4);
  EXPECT_EQ(p->runnerCell[1], 4);
}

// ---------------------------------------------------------------- lions and sheep

TEST_F(PuzzleTurns, LionsAndSheepTheGameRestoresANimSumOfZeroAndTheSideFollowsThePickUp) {
  PuzzleGame* p = Make(PuzzleGame::kLionsAndSheep, 5.0f);
  const int32_t size = p->GetBoardSize();
  auto nimSum = [&] {
    int32_t x = 0;
    for (int32_t c = 0; c < size; ++c) x ^= p->NimGap(c);
    return x;
  };
  p->nimLions[1]->SetInHand(true);
  RunTurns(1);
  ASSERT_EQ(p->nimSide, 2);
  // Taking up a sheep now changes the side to the sheep.
  p->nimLions[1]->SetInHand(false);
  p->nimSheep[4]->SetInHand(true);
  RunTurns(1);
  EXPECT_EQ(p->nimSide, 1);
  // A sheep moved two rows: the gaps' sum is not 0; the game's lions answer and make it 0.
  p->nimSheep[4]->SetInHand(false);
  p->nimSheep[4]->SetPositionInCell(p->GetCellPos(9, 2 * (size - 2) - 1));
  RunTurns(1);
  EXPECT_EQ(p->nimSheepRows[4], 2);
  EXPECT_EQ(nimSum(), 0) << "the game's answer";
  // Gaps 5 5 5 5 3 5 5: only column 4 can bring the sum to 0, its lion closing the gap.
  EXPECT_EQ(p->nimLionRows[4], 3);
  EXPECT_EQ(p->NimGap(4), 0);
  // The sheep pushed every lion home: the player, playing the sheep, has won.
  for (int32_t c = 0; c < size; ++c) {
    p->nimLionRows[c] = 0;
    p->nimSheepRows[c] = size - 2;
  }
  EXPECT_EQ(p->CheckSolved(), 1);
  EXPECT_EQ(p->GetStatus(), 2);
}

TEST_F(PuzzleTurns, LionsAndSheepTheGameAnswersEveryMoveWithNimAndThePlayerWinsWithTheLions) {
  PuzzleGame* p = Make(PuzzleGame::kLionsAndSheep, 5.0f);
  const int32_t size = p->GetBoardSize();
  auto nimSum = [&] {
    int32_t x = 0;
    for (int32_t c = 0; c < size; ++c) x ^= p->NimGap(c);
    return x;
  };
  ASSERT_EQ(nimSum(), 5) << "seven gaps of 5";
  // Taking up a lion chooses the lions.
  p->nimLions[0]->SetInHand(true);
  RunTurns(1);
  EXPECT_EQ(p->nimSide, 2);
  p->nimLions[0]->SetInHand(false);
  // A lion dropped outside its column goes back.
  p->nimLions[0]->SetPositionInCell(p->GetCellPos(3, 3));
  RunTurns(1);
  EXPECT_EQ(p->nimLionRows[0], 0);
  // The player plays the winning moves: every move leaves the sum 0; the
  // game's answer leaves it non-zero, and the player restores it.
  for (int32_t move = 0; move < 60; ++move) {
    ASSERT_TRUE(RunUntil([&] {
      for (int32_t c = 0; c < size; ++c)
        if (p->nimSheep[c]->GetAnimState() == 1) return false;
      return true;
    }, 200));
    RunTurns(1);
    if (p->solved != 0) break;
    const int32_t x = nimSum();
    int32_t column = -1, row = 0;
    for (int32_t c = 0; c < size && column < 0; ++c) {
      const int32_t g = p->NimGap(c);
      if (x != 0 && (g ^ x) < g) {
        column = c;
        row = p->nimLionRows[c] + g - (g ^ x);
      }
    }
    if (x == 0) {
      // Nothing to restore (the board started again): the game's turn is over.
      for (int32_t c = 0; c < size && column < 0; ++c)
        if (p->NimGap(c) > 0) {
          column = c;
          row = p->nimLionRows[c] + p->NimGap(c);
        }
    }
    ASSERT_GE(column, 0);
    p->nimLions[column]->SetPositionInCell(p->GetCellPos(2 * column + 1, 2 * row + 1));
    RunTurns(1);
    EXPECT_EQ(p->nimLionRows[column], row);
    bool pushedHome = true;
    for (int32_t c = 0; c < size; ++c) pushedHome = pushedHome && p->nimLionRows[c] == size - 2;
    if (!pushedHome) EXPECT_NE(nimSum(), 0) << "the game's answer after the player's move " << move;
  }
  ASSERT_EQ(p->solved, 1u) << "the lions pushed every sheep back";
  EXPECT_EQ(p->GetStatus(), 3);
}

// ---------------------------------------------------------------- choosing and grain

// The hand's drop of a loose piece: out of the hand, set down at a point.
void SetDown(Object* piece, const MapCoords& at) {
  piece->SetInHand(false);
  MapCoords to = at;
  to.height = 0.0f;
  piece->SetPositionInCell(to);
}

TEST_F(PuzzleTurns, ChoosingIsDecidedByThePieceDroppedOnTheCentre) {
  struct Case {
    int32_t piece;
    int32_t status;
  };
  for (const Case& c : {Case{8, 0}, Case{3, 1}}) {
    PuzzleGame* p = Make(PuzzleGame::kChoose, 4.0f);
    ASSERT_NE(p->centrePiece, nullptr);
    for (Object* piece : p->choicePieces) ASSERT_NE(piece, nullptr);
    EXPECT_EQ(p->GetStatus(), PuzzleGame::kStatusUntouched);
    // Beside the centre, more than half a (halved) step away: back home.
    Object* wrong = p->choicePieces[(c.piece + 1) % 18];
    SetDown(wrong, p->GetCellPos(1, 1));
    RunTurns(2);
    EXPECT_EQ(p->solved, 0u);
    ASSERT_NE(p->choicePieces[(c.piece + 1) % 18], nullptr);
    const MapCoords home = p->GetChoicePieceHome((c.piece + 1) % 18);
    EXPECT_EQ(p->choicePieces[(c.piece + 1) % 18]->position.x, home.x);
    EXPECT_EQ(p->GetStatus(), PuzzleGame::kStatusChanged);
    SetDown(p->choicePieces[c.piece], p->position);
    RunTurns(2);
    EXPECT_EQ(p->solved, 1u);
    EXPECT_EQ(p->GetStatus(), c.status) << "piece " << c.piece;
    p->DeleteWithPieces();
    RunTurns(1);
  }
  // The feel of pieces 4 and 8: the same period, the right one stronger.
  PuzzleGame* p = Make(PuzzleGame::kChoose, 4.0f);
  int32_t period4 = 0, magnitude4 = 0, period8 = 0, magnitude8 = 0;
  ASSERT_TRUE(static_cast<PuzzleMobileObject*>(p->choicePieces[4])->Feel(&period4, &magnitude4));
  ASSERT_TRUE(static_cast<PuzzleMobileObject*>(p->choicePieces[8])->Feel(&period8, &magnitude8));
  EXPECT_EQ(period4, 13);
  EXPECT_EQ(period8, 13);
  EXPECT_EQ(magnitude4, 5000);
  EXPECT_EQ(magnitude8, 10000);
}

class GrainTurns : public PuzzleTurns {
 protected:
  PuzzleGrain* Pile(PuzzleGame* p, int32_t i) { return static_cast<PuzzleGrain*>(p->grainPiles[i]); }
  int32_t SlotOf(PuzzleGame* p, int32_t value) {
    for (int32_t i = 0; i < 8; ++i)
      if (p->grainPiles[i] != nullptr && Pile(p, i)->value == value) return i;
    return -1;
  }
  // Drops the pile of one value on the home of the pile of another.
  void Merge(PuzzleGame* p, int32_t from, int32_t onto) {
    const int32_t i = SlotOf(p, from), j = SlotOf(p, onto);
    ASSERT_GE(i, 0) << from;
    ASSERT_GE(j, 0) << onto;
    SetDown(p->grainPiles[i], p->GetGrainHome(j));
    RunTurns(1);
  }
};

TEST_F(GrainTurns, SevenSiblingMergesSolveTheGrainAndAWrongMergeShufflesItAgain) {
  PuzzleGrain two;
  two.value = 2;
  EXPECT_TRUE(two.CanMerge(3));
  PuzzleGrain one;
  one.value = 1;
  EXPECT_FALSE(one.CanMerge(0)) << "their bit lengths differ";
  EXPECT_FALSE(one.CanMerge(2));

  PuzzleGame* p = Make(PuzzleGame::kGrain, 4.0f);
  std::vector<int32_t> values;
  for (int32_t i = 0; i < 8; ++i) values.push_back(Pile(p, i)->value);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<int32_t>{8, 9, 10, 11, 12, 13, 14, 15}));
  // A wrong merge (9 onto 10) rebuilds all eight from a new shuffle.
  Object* before = p->grainPiles[0];
  Merge(p, 9, 10);
  for (int32_t i = 0; i < 8; ++i) ASSERT_NE(p->grainPiles[i], nullptr);
  EXPECT_NE(p->grainPiles[0], before);
  // Dropped on its own home or far from every home: back, nothing merged.
  SetDown(p->grainPiles[2], p->GetCellPos(30, 30));
  RunTurns(1);
  ASSERT_NE(p->grainPiles[2], nullptr);
  EXPECT_EQ(p->grainPiles[2]->position.x, p->GetGrainHome(2).x);
  // The seven merges of the shortest solution.
  const std::pair<int32_t, int32_t> merges[] = {{8, 9}, {10, 11}, {12, 13}, {14, 15}, {4, 5}, {6, 7}, {2, 3}};
  int32_t n = 0;
  for (auto [from, onto] : merges) {
    EXPECT_EQ(p->solved, 0u);
    Merge(p, from, onto);
    int32_t left = 0;
    for (int32_t i = 0; i < 8; ++i) left += p->grainPiles[i] != nullptr ? 1 : 0;
    EXPECT_EQ(left, 7 - n) << "after merging " << from << " onto " << onto;
    EXPECT_GE(SlotOf(p, onto / 2), 0) << "the parent value " << onto / 2;
    ++n;
  }
  RunTurns(1);
  EXPECT_EQ(p->solved, 1u);
  EXPECT_EQ(p->GetStatus(), 0);
}

// The hand's drop ends in the pile's landing: a grain pile dropped on its
// sibling's home lands there whole (no food heap is spilled from it) and the
// two merge.
TEST_F(GrainTurns, AGrainPileThatLandsOnItsSiblingsHomeMergesThere) {
  PuzzleGame* p = Make(PuzzleGame::kGrain, 4.0f);
  const int32_t i = SlotOf(p, 8), j = SlotOf(p, 9);
  ASSERT_GE(i, 0);
  ASSERT_GE(j, 0);
  PuzzleGrain* pile = Pile(p, i);
  const uint32_t amount = pile->amount;
  SetDown(pile, p->GetGrainHome(j));
  EXPECT_EQ(pile->Land(nullptr, 1), pile);
  EXPECT_EQ(pile->flags & kThingRemoved, 0);
  EXPECT_EQ(pile->amount, amount);
  RunTurns(1);
  EXPECT_EQ(p->grainPiles[i], nullptr);
  EXPECT_EQ(Pile(p, j)->value, 4);
}

TEST_F(PuzzleTurns, TheFishPondIsMadeOnItsFirstTurnAgainAfterALoadAndSolvedWhenItsRingIsFull) {
  PuzzleGame* p = Make(PuzzleGame::kFishPond, 2.0f);
  EXPECT_EQ(p->pond, nullptr) << "nothing is set up before the first turn";
  RunTurns(1);
  ASSERT_NE(p->pond, nullptr);
  EXPECT_FLOAT_EQ(p->pond->radius, 11.0f);
  EXPECT_EQ(p->pond->fishNeeded, 30);
  for (FishSchool* shoal : p->pondShoals) {
    ASSERT_NE(shoal, nullptr);
    EXPECT_EQ(shoal->plot, p->pond);
  }
  EXPECT_EQ(p->GetStatus(), PuzzleGame::kStatusChanged);
  RunTurns(20);
  const std::string file = (work_.Path() / "pond.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  ASSERT_TRUE(LoadGameFile(*game_, file.c_str()).ok);
  PuzzleGame* loaded = PuzzleGame::ListHead();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->pond, nullptr);
  RunTurns(1);
  ASSERT_NE(loaded->pond, nullptr) << "made again with a fresh count";
  EXPECT_LE(loaded->pond->timeWithEnough, 100);
  EXPECT_EQ(loaded->solved, 0u);
  // The fish module reports the ring full for long enough: solved.
  loaded->pond->done = 1;
  RunTurns(1);
  EXPECT_EQ(loaded->solved, 1u);
  EXPECT_EQ(loaded->GetStatus(), 0);
  loaded->DeleteWithPieces();
  EXPECT_EQ(loaded->pond, nullptr);
  RunTurns(1);
}

// ---------------------------------------------------------------- animal chess

TEST_F(PuzzleTurns, ChessMenMoveAsTheirPiecesAndTakeTheOtherSidesMen) {
  PuzzleGame* p = Make(PuzzleGame::kAnimalChess, 5.0f);
  int32_t men = 0;
  for (Living* m : p->chessMen) men += m != nullptr ? 1 : 0;
  ASSERT_EQ(men, 32);
  EXPECT_EQ(p->chessType[p->ChessPieceAt(3, 0)], PuzzleGame::kQueen);
  EXPECT_EQ(p->chessType[p->ChessPieceAt(4, 7)], PuzzleGame::kKing);
  EXPECT_EQ(p->chessSide[p->ChessPieceAt(0, 6)], 1);
  // Each move: two clicks (the man, then the square) and where the man stands after.
  struct Move {
    int32_t fromX, fromY, toX, toY;
    bool moves;
    const char* why;
  };
  const Move moves[] = {
      {0, 0, 0, 3, false, "a rook cannot jump its own pawn"},
      {4, 1, 4, 3, true, "a light pawn's double step from row 1"},
      {3, 6, 3, 4, true, "a dark pawn's double step from row 6"},
      {4, 3, 4, 4, true, "one row forward"},
      {4, 4, 4, 5, true, "and one more"},
      {4, 5, 4, 6, false, "a pawn cannot take straight ahead"},
      {4, 5, 3, 6, false, "a pawn goes sideways only to take"},
      {6, 0, 5, 2, true, "a knight jumps"},
      {5, 2, 3, 3, true, "and again"},
      {3, 4, 3, 3, false, "the dark pawn cannot take the knight straight ahead"},
      {2, 1, 2, 3, true, "another double step"},
      {3, 4, 2, 3, true, "the dark pawn takes diagonally forward"},
      {1, 1, 1, 4, false, "three rows is no pawn's move"},
      {5, 0, 1, 4, false, "a bishop cannot pass a man on its way"},
      {3, 3, 3, 3, false, "clicking the selected man again deselects"},
  };
  int32_t n = 0;
  for (const Move& m : moves) {
    const int32_t man = p->ChessPieceAt(m.fromX, m.fromY);
    ASSERT_GE(man, 0) << m.why;
    const int32_t taken = p->ChessPieceAt(m.toX, m.toY);
    Living* takenMan = taken >= 0 && taken != man ? p->chessMen[taken] : nullptr;
    Click(p->CellCentre(m.fromX, m.fromY));
    RunTurns(1);
    EXPECT_EQ(p->chessSelected, man) << m.why;
    Click(p->CellCentre(m.toX, m.toY));
    RunTurns(1);
    EXPECT_EQ(p->chessSelected, -1) << m.why;
    if (m.moves) {
      EXPECT_EQ(p->ChessPieceAt(m.toX, m.toY), man) << m.why;
      EXPECT_EQ(p->chessMen[man]->position.x, p->CellCentre(m.toX, m.toY).x) << m.why;
      if (takenMan != nullptr) {
        EXPECT_NE(takenMan->flags & kThingRemoved, 0) << "the taken man leaves the world";
        EXPECT_EQ(p->chessMen[taken], nullptr);
      }
    } else {
      EXPECT_EQ(p->ChessPieceAt(m.fromX, m.fromY), man) << m.why;
    }
    ++n;
  }
  men = 0;
  for (Living* m : p->chessMen) men += m != nullptr ? 1 : 0;
  EXPECT_EQ(men, 31) << "one man taken";
  EXPECT_EQ(p->CheckSolved(), 0) << "the board never solves itself";
  // A deleted board forgets its men (they stay in the world) and takes no clicks.
  Living* queen = p->chessMen[p->ChessPieceAt(3, 0)];
  p->DeleteWithPieces();
  EXPECT_EQ(queen->flags & kThingRemoved, 0);
  Click(p->CellCentre(3, 0));
  RunTurns(2);
}

// ---------------------------------------------------------------- saved and loaded

TEST_F(PuzzleTurns, EveryPuzzleSavedMidwayGoesOnAfterTheLoadAsTheGameThatRanOn) {
  // One board of each kind built, each part way through when the game is saved.
  PuzzleGame* grid = PuzzleGame::Create(GetCellOf(Meadow(), -12, 0), PuzzleGame::kTreeGridThree, 0, 2.0f);
  PuzzleGame* totems = PuzzleGame::Create(GetCellOf(Meadow(), 0, 30), PuzzleGame::kTotemRowA, 0, 2.0f);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(totems, nullptr);
  PuzzleGame* tower = PuzzleGame::Create(GetCellOf(Meadow(), 0, 12), PuzzleGame::kHanoi, 0, 2.0f);
  Make(PuzzleGame::kMazeEscape7, 5.0f);
  PuzzleGame::Create(GetCellOf(Meadow(), 0, -20), PuzzleGame::kMazeSlide7, 0, 5.0f);
  PuzzleGame* nim = PuzzleGame::Create(GetCellOf(Meadow(), 20, 0), PuzzleGame::kLionsAndSheep, 0, 5.0f);
  PuzzleGame* choose = PuzzleGame::Create(GetCellOf(Meadow(), -30, 0), PuzzleGame::kChoose, 0, 4.0f);
  PuzzleGame* grain = PuzzleGame::Create(GetCellOf(Meadow(), 0, -45), PuzzleGame::kGrain, 0, 4.0f);
  ASSERT_NE(tower, nullptr);
  ASSERT_NE(nim, nullptr);
  ASSERT_NE(choose, nullptr);
  ASSERT_NE(grain, nullptr);
  // The grain pile of a value set down on the home of the pile of another.
  auto mergeGrain = [](PuzzleGame* g, int32_t from, int32_t onto) {
    int32_t i = -1, j = -1;
    for (int32_t k = 0; k < 8; ++k) {
      auto* pile = static_cast<PuzzleGrain*>(g->grainPiles[k]);
      if (pile != nullptr && pile->value == from) i = k;
      if (pile != nullptr && pile->value == onto) j = k;
    }
    ASSERT_GE(i, 0);
    ASSERT_GE(j, 0);
    SetDown(g->grainPiles[i], g->GetGrainHome(j));
  };
  mergeGrain(grain, 8, 9);
  PuzzleGame* chess = PuzzleGame::Create(GetCellOf(Meadow(), 30, 30), PuzzleGame::kAnimalChess, 0, 5.0f);
  ASSERT_NE(chess, nullptr);
  Click(chess->CellCentre(0, 1));  // a pawn selected when the game is saved
  grid->trees[0]->Remove(false);
  DragTotem(totems->totems[0], 3);
  RunTurns(2);
  DragTotem(totems->totems[2], 1);
  tower->blocks[3]->PickUp(nullptr);
  tower->blocks[3]->SetInHand(true);
  nim->nimLions[2]->SetInHand(true);
  RunTurns(3);  // the totems still ease to their new heights; the block and the lion are held
  const std::string file = (work_.Path() / "puzzles.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  // The moves after the save, made alike in both runs.
  auto run = [&](std::vector<uint64_t>* hashes) {
    PuzzleGame* of[20] = {};
    for (PuzzleGame* q = PuzzleGame::ListHead(); q != nullptr; q = q->Next()) of[q->kind] = q;
    for (int32_t k : {2, 3, 6, 10, 12, 16, 17, 18, 19}) ASSERT_NE(of[k], nullptr) << k;
    for (int32_t i = 0; i < 60; ++i) {
      if (i == 1) DragTotem(of[6]->totems[5], 2);
      if (i == 2 && of[2]->trees[4] != nullptr) of[2]->trees[4]->Remove(false);
      if (i == 3) {
        HanoiBlock* held = of[3]->blocks[3];
        held->SetInHand(false);
        MapCoords to = of[3]->GetCellPos(0, 2);
        to.height = 20.0f;
        held->SetPositionInCell(to);
      }
      if (i == 4) DragTotem(of[12]->totems[2], 0);
      if (i == 5) {
        Living* lion = of[18]->nimLions[2];
        lion->SetInHand(false);
        lion->SetPositionInCell(of[18]->GetCellPos(5, 3));
      }
      if (i == 6) SetDown(of[16]->choicePieces[8], of[16]->position);
      if (i == 7) mergeGrain(of[17], 10, 11);
      if (i == 8) Click(of[19]->CellCentre(0, 3));
      if (i == 20) Click(of[10]->CellCentre(1, 3));
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
    for (int32_t k : {2, 3, 6, 10, 12, 16, 17, 18, 19}) {
      PuzzleGame* q = of[k];
      hashes->push_back(static_cast<uint64_t>(q->changed) << 32 | q->solved);
      for (int32_t s : q->totemStates) hashes->push_back(static_cast<uint64_t>(s));
      for (int32_t c = 0; c < 9; ++c) hashes->push_back(static_cast<uint64_t>(q->treeStates[c]));
      hashes->push_back(static_cast<uint64_t>(q->runnerCell[0] * 100 + q->runnerCell[1]));
      hashes->push_back(static_cast<uint64_t>(q->lionCell[0] * 100 + q->lionCell[1]));
      hashes->push_back(static_cast<uint64_t>(q->nimLionRows[2] * 100 + q->nimSheepRows[2]));
      hashes->push_back(static_cast<uint64_t>(q->settleCounter + 10));
      hashes->push_back(static_cast<uint64_t>(q->choiceResult));
      for (int32_t m = 0; m < PuzzleGame::kChessMen; ++m)
        hashes->push_back(static_cast<uint64_t>(q->chessColumn[m] * 100 + q->chessRow[m]));
      for (Object* pile : q->grainPiles)
        hashes->push_back(pile != nullptr ? static_cast<uint64_t>(static_cast<PuzzleGrain*>(pile)->value) : 99u);
    }
    EXPECT_EQ(of[3]->pegs[2]->above, of[3]->blocks[3]) << "the block dropped after the load landed";
    EXPECT_EQ(of[18]->nimLionRows[2], 1) << "the lion dropped after the load moved a row";
    EXPECT_EQ(of[16]->GetStatus(), 0) << "the right piece chosen after the load";
    EXPECT_EQ(of[19]->chessType[of[19]->ChessPieceAt(0, 3)], PuzzleGame::kPawn) << "the pawn selected before the save moved";
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(PuzzleGame::ListCount(), 9);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "entry " << i + 1 << " after the load";
}

// A board's pieces stand on the fixed lists of the cells its squares cover,
// the pieces placed after the squares: a loaded game lists each cell's fixed
// things in the order the game that was saved had them (newest first by
// number), so the searches that walk a cell meet them as the running game
// would, whatever order the load linked them in.
TEST_F(PuzzleTurns, ALoadedBoardsCellsListItsSquaresAndPiecesAsTheRunningGameHadThem) {
  PuzzleGame* nim = Make(PuzzleGame::kLionsAndSheep, 5.0f);
  ASSERT_NE(nim, nullptr);
  RunTurns(1);
  GMap* map = TheGameMap();
  ASSERT_NE(map, nullptr);
  const MapCoords centre = nim->position;
  // Each cell about the board: its fixed things' numbers, head first.
  auto lists = [&] {
    std::vector<std::vector<int32_t>> out;
    for (int32_t dx = -12; dx <= 12; ++dx)
      for (int32_t dz = -12; dz <= 12; ++dz) {
        MapCell* cell = map->GetCell(GetCellOf(centre, dx, dz));
        std::vector<int32_t> numbers;
        if (cell != nullptr)
          for (Object* o = cell->fixedHead; o != nullptr; o = o->GetNextInCell(cell))
            numbers.push_back(o->uniqueId);
        out.push_back(numbers);
      }
    return out;
  };
  // The board shares cells between a piece and the squares under it.
  bool shared = false;
  for (int32_t dx = -12; dx <= 12 && !shared; ++dx)
    for (int32_t dz = -12; dz <= 12 && !shared; ++dz) {
      MapCell* cell = map->GetCell(GetCellOf(centre, dx, dz));
      bool piece = false, other = false;
      for (Object* o = cell != nullptr ? cell->fixedHead : nullptr; o != nullptr; o = o->GetNextInCell(cell))
        (dynamic_cast<Living*>(o) != nullptr ? piece : other) = true;
      shared = piece && other;
    }
  ASSERT_TRUE(shared) << "no cell holds a piece and a square";
  const std::vector<std::vector<int32_t>> running = lists();
  const std::string file = (work_.Path() / "board.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  const std::vector<std::vector<int32_t>> again = lists();
  ASSERT_EQ(again.size(), running.size());
  for (size_t i = 0; i < running.size(); ++i) EXPECT_EQ(again[i], running[i]) << "cell " << i;
}

TEST_F(PuzzleTurns, ADamagedPuzzleRecordIsRefusedWithItsReasonAndTheGameGoesOn) {
  PuzzleGame* p = Make(PuzzleGame::kTotemRowA, 2.0f);
  RunTurns(1);
  const std::string file = (work_.Path() / "puzzle.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  std::vector<uint8_t> bytes = Bytes(file);
  // The puzzle's record: its position (12 bytes), its map flags, then the
  // kind, the choice result, changed, reserved and the count of totem states.
  uint8_t pattern[12];
  std::memcpy(pattern, &p->position.x, 4);
  std::memcpy(pattern + 4, &p->position.z, 4);
  std::memcpy(pattern + 8, &p->position.height, 4);
  size_t count = 0;
  for (auto at = bytes.begin(); at != bytes.end() && count == 0; ++at) {
    at = std::search(at, bytes.end(), pattern, pattern + 12);
    if (at == bytes.end()) break;
    const size_t base = static_cast<size_t>(at - bytes.begin()) + 14;
    int32_t kind = 0, stored = 0;
    if (base + 20 > bytes.size()) break;
    std::memcpy(&kind, bytes.data() + base, 4);
    std::memcpy(&stored, bytes.data() + base + 16, 4);
    if (kind == PuzzleGame::kTotemRowA && stored == 6) count = base + 16;
  }
  ASSERT_NE(count, 0u) << "the puzzle's record was not found";
  const int32_t seven = 7;
  std::memcpy(bytes.data() + count, &seven, 4);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::array<int32_t, 6> before = States(p);
  const SaveGameResult r = LoadGameFile(*game_, file.c_str());
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("totem states"), std::string::npos) << r.error;
  // The game that ran is back, its puzzle with it.
  ASSERT_EQ(PuzzleGame::ListCount(), 1);
  PuzzleGame* back = PuzzleGame::ListHead();
  EXPECT_EQ(back->kind, PuzzleGame::kTotemRowA);
  EXPECT_EQ(States(back), before);
  DragTotem(back->totems[1], 3);
  RunTurns(2);
  EXPECT_EQ(back->totemStates[1], 3) << "and goes on";
}

}  // namespace
