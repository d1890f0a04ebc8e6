// The tree grid (kinds 1 and 2): a three-by-three field of trees in which
// disturbing one tree steps it and its four neighbours through two or three
// kinds; solved when every tree is of the same kind and fully grown.
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/mist.h"
#include "game/world/things/streetlantern.h"
#include "game/world/trees/tree.h"

namespace {

// The animal state the grid's animals idle in, and the one they die in.
constexpr int32_t kGridAnimalState = 43;
constexpr int32_t kGridAnimalDeathState = 13;
constexpr int32_t kGridAnimalRecord = 16;
constexpr int32_t kLanternRecord = 0;
constexpr int32_t kNeutralPlayer = 7;

int32_t CellIndex(int32_t i, int32_t j) { return 3 * i + j; }

}  // namespace

int32_t PuzzleGame::GetCellTreeKind(int32_t cellState) const {
  // The remainder as signed arithmetic: a counter past 127 wraps negative
  // and shows the fallback kind.
  switch (cellState % TreeStateCount()) {
    case 0: return 3;
    case 1: return 5;
    case 2: return 1;
    default: return 0;
  }
}

float PuzzleGame::GetCellTreeGrowth(int32_t cellState) const {
  const int32_t r = cellState % TreeStateCount();
  return r >= 0 && r < TreeStateCount() ? 1.0f : 0.0f;
}

void PuzzleGame::MakeCellTree(int32_t i, int32_t j) {
  const int32_t cellState = treeStates[CellIndex(i, j)];
  trees[CellIndex(i, j)] =
      Tree::Create(GetCellPos(i, j), &TreeInfoTable()[GetCellTreeKind(cellState)], nullptr, GetCellTreeGrowth(cellState),
                   0.0f, 0.1f);
}

void PuzzleGame::StepCell(int32_t i, int32_t j) {
  if (i < 0 || i > 2 || j < 0 || j > 2) return;
  const int32_t c = CellIndex(i, j);
  treeStates[c] = static_cast<int8_t>(treeStates[c] + 1);
  if (trees[c] != nullptr) FadeAndRemovePiece(trees[c]);
  trees[c] = nullptr;
  MakeCellTree(i, j);
  if (trees[c] != nullptr) trees[c]->SetScripted(true);
}

void PuzzleGame::PressCell(int32_t i, int32_t j) {
  StepCell(i + 1, j);
  StepCell(i - 1, j);
  StepCell(i, j + 1);
  StepCell(i, j - 1);
  StepCell(i, j);
}

void PuzzleGame::SetUpTreeGrid() {
  for (int8_t& s : treeStates) s = 0;
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      MakeCellTree(i, j);
      if (Tree* t = trees[CellIndex(i, j)]) t->SetScripted(true);
    }
  for (int32_t n = 0; n < 7; ++n) {
    const auto j = static_cast<int32_t>(GameRand(3, __FILE__, __LINE__));
    const auto i = static_cast<int32_t>(GameRand(3, __FILE__, __LINE__));
    PressCell(i, j);
  }
  const int32_t corners[4][2] = {{-1, -1}, {-1, 3}, {3, -1}, {3, 3}};
  for (int32_t k = 0; k < 4; ++k)
    cornerLanterns[k] = GStreetLantern::Create(GetCellPos(corners[k][0], corners[k][1]),
                                               &MobileStaticInfoTable()[kLanternRecord]);
  // The flock is the neutral player's: a flock owned by "the local player"
  // would differ from machine to machine.
  Flock* flock = Flock::Create(GetCellPos(1, 1), kNeutralPlayer, 0);
  if (flock != nullptr) {
    flock->radius = 25;
    flock->spacing = 24;
  }
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      const int32_t c = CellIndex(i, j);
      mists[c] = Mist::CreateFromComponents(GetCellPos(i, j), 1.0f, 59, 101, 139, 20, 4.0f);
      Animal* animal = Animal::CreateInFlock(GetCellPos(1, 1), &AnimalInfoTable()[kGridAnimalRecord], nullptr, flock, 20);
      if (animal != nullptr) animal->SetState(kGridAnimalState);
      gridAnimals[c] = animal;
    }
}

void PuzzleGame::StepTreeGrid() {
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) {
      const int32_t c = CellIndex(i, j);
      if (!PuzzlePieceLive(mists[c])) mists[c] = nullptr;
      if (!PuzzlePieceLive(gridAnimals[c])) gridAnimals[c] = nullptr;
      Tree* tree = trees[c];
      if (tree == nullptr) continue;
      const MapCoords home = GetCellPos(i, j);
      if (PuzzlePieceLive(tree) && tree->position.x == home.x && tree->position.z == home.z) {
        if (tree->GetScale() < tree->maxScale) tree->Grow(0.05f, true, false);
      } else {
        // Uprooted, moved by the hand, burnt or destroyed: a press.
        if (!PuzzlePieceLive(tree)) trees[c] = nullptr;
        changed = 1;
        PressCell(i, j);
      }
    }
}

bool PuzzleGame::TreeGridSolved() {
  const int32_t m = TreeStateCount();
  for (int32_t c = 0; c < 9; ++c) {
    Tree* tree = trees[c];
    if (!PuzzlePieceLive(tree) || tree->GetScale() < tree->maxScale) return false;
    if (treeStates[c] % m != treeStates[0] % m) return false;
  }
  for (int32_t c = 0; c < 9; ++c) {
    trees[c]->SetLife(0.5f);
    trees[c] = nullptr;  // the tree stays in the world, the puzzle lets it go
    if (PuzzlePieceLive(mists[c])) mists[c]->Remove(false);
    if (PuzzlePieceLive(gridAnimals[c])) gridAnimals[c]->SetState(kGridAnimalDeathState);
    mists[c] = nullptr;
    gridAnimals[c] = nullptr;
  }
  return true;
}
