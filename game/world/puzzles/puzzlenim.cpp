// Lions and sheep (kind 18): seven columns, each with a lion at the bottom
// and a sheep at the top. The player takes a side by picking up one of its
// animals, then moves that side's animals along their columns; the game
// answers for the other side by the rule of Nim on the gaps between them.
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/world/animals/animal.h"
#include "game/world/puzzles/puzzlegame.h"

namespace {

constexpr int32_t kSheepRecord = 24;
constexpr int32_t kLionRecord = 23;
constexpr int32_t kWalkMovement = 43;
// The board's division factor (a fifth of the scale a step).
constexpr double kFifthSteps = 171793456.0;

Living* MakeNimAnimal(Living* old, const MapCoords& at, int32_t record) {
  if (PuzzlePieceLive(old)) FadeAndRemovePiece(old);
  Animal* made = Animal::CreateOfSpecies(at, &AnimalInfoTable()[record], 20);
  if (made == nullptr) return nullptr;
  made->SetScale(2.0f);
  made->mapFlags |= kMapFlagMarked;
  return made;
}

void Lock(Living* animal, bool on) {
  if (animal == nullptr) return;
  animal->mapFlags = on ? static_cast<uint16_t>(animal->mapFlags | kMapFlagMarked)
                        : static_cast<uint16_t>(animal->mapFlags & ~kMapFlagMarked);
}

// Height is left out of the comparison. The animal must not be null.
bool Stands(Living* animal, const MapCoords& at) { return animal->position.x == at.x && animal->position.z == at.z; }

}  // namespace

// Lion rows count up from the bottom and sheep rows down from the top. At size 7 a lion in row 0
// stands at 1 and a sheep in row 0 at 13, in half-cell units.
MapCoords PuzzleGame::GetNimLionPos(int32_t c) const { return GetCellPos(2 * c + 1, 2 * nimLionRows[c] + 1); }
MapCoords PuzzleGame::GetNimSheepPos(int32_t c) const {
  return GetCellPos(2 * c + 1, 2 * (GetBoardSize() - nimSheepRows[c]) - 1);
}
// The empty cells between the two animals of a column: at size 7 it starts at 7 - 2 - 0 - 0 = 5.
// The range tests on drops and on the game's answers keep it from falling below 0, on which the
// Nim sum relies.
int32_t PuzzleGame::NimGap(int32_t c) const { return GetBoardSize() - 2 - nimLionRows[c] - nimSheepRows[c]; }

void PuzzleGame::MakeNimLion(int32_t c) { nimLions[c] = MakeNimAnimal(nimLions[c], GetNimLionPos(c), kLionRecord); }
void PuzzleGame::MakeNimSheep(int32_t c) { nimSheep[c] = MakeNimAnimal(nimSheep[c], GetNimSheepPos(c), kSheepRecord); }

void PuzzleGame::SetUpNim() {
  stepX /= 5;
  stepZ /= 5;
  const int32_t size = GetBoardSize();
  for (int32_t x = 0; x <= size; ++x)
    for (int32_t y = 0; y <= size; ++y) {
      if (y < size) verticalWalls[x][y] = MakeWall(x, y, 1);
      if (x < size) horizontalWalls[x][y] = MakeWall(x, y, 0);
    }
  for (int32_t c = 0; c < size; ++c) {
    nimLionRows[c] = 0;
    nimSheepRows[c] = 0;
    MakeNimLion(c);
    MakeNimSheep(c);
  }
}

void PuzzleGame::StepNim() {
  KeepWalls();
  const int32_t size = GetBoardSize();
  bool busy = false;
  for (int32_t c = 0; c < size; ++c) {
    if (!PuzzlePieceLive(nimLions[c])) MakeNimLion(c);
    if (!PuzzlePieceLive(nimSheep[c])) MakeNimSheep(c);
    busy = busy || (nimLions[c] != nullptr && nimLions[c]->GetAnimState() == 1) ||
           (nimSheep[c] != nullptr && nimSheep[c]->GetAnimState() == 1);
  }
  // While an animal is busy all are marked and the turn ends here, so one that the game has sent
  // walking is not taken for a drop and remade.
  if (busy) {
    for (int32_t c = 0; c < size; ++c) {
      Lock(nimLions[c], true);
      Lock(nimSheep[c], true);
    }
    return;
  }
  // The game has won: the board starts again.
  bool lionsHome = true, sheepHome = true;
  // Row size - 2 is the furthest an animal can go, right up against an opponent still in row 0.
  for (int32_t c = 0; c < size; ++c) {
    lionsHome = lionsHome && nimLionRows[c] == size - 2;
    sheepHome = sheepHome && nimSheepRows[c] == size - 2;
  }
  if ((nimSide == 2 && sheepHome) || (nimSide == 1 && lionsHome)) {
    for (int32_t c = 0; c < size; ++c) {
      nimLionRows[c] = nimSheepRows[c] = 0;
      MakeNimLion(c);
      MakeNimSheep(c);
    }
  }
  // The side: the kind of the animal the player picked up.
  for (int32_t c = 0; c < size; ++c) {
    if (nimLions[c] != nullptr && nimLions[c]->IsInHand() != 0) {
      nimSide = 2;
      changed = 1;
    }
    if (nimSheep[c] != nullptr && nimSheep[c]->IsInHand() != 0) {
      nimSide = 1;
      changed = 1;
    }
  }
  // The player's drops.
  bool moved = false;
  for (int32_t c = 0; c < size; ++c) {
    Living* l = nimLions[c];
    // The row must be stored before MakeNimLion, which places the new animal by it; a refused drop
    // therefore goes back to its old row. At size 7 with the sheep in row 1, rows 0 to 4 are open
    // to the lion, and 4 closes the gap. Moving backwards is allowed.
    if (l != nullptr && l->IsInHand() == 0 && !Stands(l, GetNimLionPos(c))) {
      if (nimSide == 2) {
        int32_t u = 0, v = 0;
        BoardCoords(l->position, kFifthSteps, true, &u, &v);
        const int32_t r = v / 2;
        if (u / 2 == c && r >= 0 && r < size - nimSheepRows[c] - 1 && r != nimLionRows[c]) {
          nimLionRows[c] = r;
          moved = true;
        }
      }
      MakeNimLion(c);
    }
    Living* s = nimSheep[c];
    if (s != nullptr && s->IsInHand() == 0 && !Stands(s, GetNimSheepPos(c))) {
      if (nimSide == 1) {
        int32_t u = 0, v = 0;
        BoardCoords(s->position, kFifthSteps, true, &u, &v);
        const int32_t r = size - v / 2 - 1;
        if (u / 2 == c && r >= 0 && r < size - nimLionRows[c] - 1 && r != nimSheepRows[c]) {
          nimSheepRows[c] = r;
          moved = true;
        }
      }
      MakeNimSheep(c);
    }
  }
  // The game's answer for the other side.
  if (moved && size > 0) {
    const bool gameSheep = nimSide == 2;
    int32_t* gameRows = gameSheep ? nimSheepRows : nimLionRows;
    const int32_t* playerRows = gameSheep ? nimLionRows : nimSheepRows;
    int32_t x = 0;
    // The Nim sum of the gaps. At size 7 with all gaps 5, a lion moved to row 2 makes one gap 3;
    // the six fives cancel and x is 3. That column qualifies, as 3 ^ 3 = 0 is less than 3, while 5
    // ^ 3 = 6 is not less than 5. Its sheep comes on 3 rows and the sum is 0 again.
    for (int32_t c = 0; c < size; ++c) x ^= NimGap(c);
    const auto start = static_cast<int32_t>(GameRand(static_cast<uint32_t>(size), __FILE__, __LINE__));
    for (int32_t i = 0; i < size; ++i) {
      const int32_t c = (start + i) % size;
      if (x != 0) {
        const int32_t g = NimGap(c);
        if ((g ^ x) >= g) continue;
        gameRows[c] += g - (g ^ x);
      } else {
        // A sum of 0 offers no winning answer, so an animal goes to a random other row. With room
        // 5 and row 2, draws of 0 to 4 become 0, 1, 3, 4 and 5: it does move, and stays short of
        // its opponent. If no column has room, the player's animals are all at size - 2 and no
        // answer is made.
        const int32_t room = size - 2 - playerRows[c];
        if (room <= 0) continue;
        auto r = static_cast<int32_t>(GameRand(static_cast<uint32_t>(room), __FILE__, __LINE__));
        if (r >= gameRows[c]) ++r;
        gameRows[c] = r;
      }
      Living* animal = gameSheep ? nimSheep[c] : nimLions[c];
      if (animal != nullptr) animal->WalkTo(gameSheep ? GetNimSheepPos(c) : GetNimLionPos(c), kWalkMovement);
      break;
    }
  }
  for (int32_t c = 0; c < size; ++c) {
    // MakeNimAnimal leaves new animals marked, so this last loop is what frees the player's side
    // again. While nimSide is neither 1 nor 2, both sides are free to choose from.
    Lock(nimLions[c], nimSide == 1);
    Lock(nimSheep[c], nimSide == 2);
  }
}

bool PuzzleGame::NimSolved() {
  const int32_t size = GetBoardSize();
  if (nimSide != 1 && nimSide != 2) return false;
  for (int32_t c = 0; c < size; ++c)
    if ((nimSide == 2 ? nimLionRows[c] : nimSheepRows[c]) != size - 2) return false;
  return true;
}
