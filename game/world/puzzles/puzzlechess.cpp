// Animal chess (kind 19): a board of 8 by 8 squares on which animals stand in
// for the chess men (sheep pawns, lions rooks, horses knights, cows bishops,
// a tortoise the queen, a pig the king). A click on an animal selects it, a
// click on a square moves it there when its chess man may; moving onto an
// animal of the other side takes it. No opponent, no turn order, no end: the
// puzzle is never solved by itself. Only the chess board set up last takes
// the clicks.
#include <cstdlib>

#include "game/core/balance/inforecords_world.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/particlecontainer.h"

namespace {

constexpr int32_t kMarkKind = 12;
// The board's division factor (a fifth of the scale a step).
constexpr double kFifthSteps = 171793456.0;
// The chess men's animal rows: pawn, rook, knight, bishop, queen, king.
constexpr int32_t kRecord[6] = {24, 23, 9, 8, 6, 10};
// The back row, column by column.
constexpr int32_t kBackRow[8] = {PuzzleGame::kRook, PuzzleGame::kKnight, PuzzleGame::kBishop, PuzzleGame::kQueen,
                                 PuzzleGame::kKing, PuzzleGame::kBishop, PuzzleGame::kKnight, PuzzleGame::kRook};

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The board pieces of each chess man: they have no needs and stand where the
// board puts them. The bishop is a board sheep on the cow's record (no board
// cow class is built).
Animal* MakeMan(int32_t type, const MapCoords& at) {
  GAnimalInfo* record = &AnimalInfoTable()[kRecord[type]];
  Animal* made = nullptr;
  switch (type) {
    case PuzzleGame::kPawn:
    case PuzzleGame::kBishop: made = new (__FILE__, __LINE__) PieceSheep(at, record, 20); break;
    case PuzzleGame::kRook: made = new (__FILE__, __LINE__) PieceLion(at, record, 20); break;
    case PuzzleGame::kKnight: made = new (__FILE__, __LINE__) PieceHorse(at, record, 20); break;
    case PuzzleGame::kQueen: made = new (__FILE__, __LINE__) PieceTortoise(at, record, 20); break;
    default: made = new (__FILE__, __LINE__) PiecePig(at, record, 20); break;
  }
  if (made != nullptr) made->InitDisplay(at);
  return made;
}

}  // namespace

void PuzzleGame::SetUpChess() {
  // The board set up last takes the clicks.
  for (PuzzleGame* p = ListHead(); p != nullptr; p = p->Next())
    if (p != this) p->chessActive = 0;
  chessActive = 1;
  chessSelected = -1;
  stepX /= 5;
  stepZ /= 5;
  for (int32_t x = 0; x < 8; ++x)
    for (int32_t y = 0; y < 8; ++y) {
      if (y != 0) verticalWalls[x][y] = MakeWall(x, y, 1);
      if (x != 0) horizontalWalls[x][y] = MakeWall(x, y, 0);
    }
  int32_t slot = 0;
  for (int32_t side = 0; side < 2; ++side) {
    const int32_t back = side == 0 ? 0 : 7;
    const int32_t pawns = side == 0 ? 1 : 6;
    for (int32_t x = 0; x < 8; ++x) {
      MakeChessPiece(slot++, side, x, back, kBackRow[x]);
      MakeChessPiece(slot++, side, x, pawns, kPawn);
    }
  }
}

void PuzzleGame::MakeChessPiece(int32_t slot, int32_t side, int32_t x, int32_t y, int32_t type) {
  Animal* man = MakeMan(type, CellCentre(x, y));
  chessMen[slot] = man;
  chessColumn[slot] = static_cast<int8_t>(x);
  chessRow[slot] = static_cast<int8_t>(y);
  chessSide[slot] = static_cast<int8_t>(side);
  chessType[slot] = static_cast<int8_t>(type);
  if (man == nullptr) return;
  man->SetScale(2.0f);
  man->mapFlags |= kMapFlagMarked;
  man->SetHeadingIndex(side == 0 ? 512 : 1536);
}

int32_t PuzzleGame::ChessPieceAt(int32_t x, int32_t y) const {
  // The light men first, then the dark.
  for (int32_t side = 0; side < 2; ++side)
    for (int32_t s = 0; s < kChessMen; ++s)
      if (chessMen[s] != nullptr && chessSide[s] == side && chessColumn[s] == x && chessRow[s] == y) return s;
  return -1;
}

bool PuzzleGame::ChessPathClear(int32_t slot, int32_t x, int32_t y) const {
  const int32_t sx = Sign(x - chessColumn[slot]), sy = Sign(y - chessRow[slot]);
  int32_t cx = chessColumn[slot] + sx, cy = chessRow[slot] + sy;
  for (int32_t guard = 0; guard < 8 && (cx != x || cy != y); ++guard, cx += sx, cy += sy)
    if (ChessPieceAt(cx, cy) >= 0) return false;
  return true;
}

bool PuzzleGame::ChessMayMove(int32_t slot, int32_t x, int32_t y, bool take) const {
  const int32_t dc = x - chessColumn[slot], dr = y - chessRow[slot];
  const int32_t ac = std::abs(dc), ar = std::abs(dr);
  switch (chessType[slot]) {
    case kPawn: {
      const int32_t forward = chessSide[slot] == 0 ? 1 : -1;
      if (take) return ac == 1 && dr == forward;
      if (dc != 0) return false;
      const bool home = chessRow[slot] == (chessSide[slot] == 0 ? 1 : 6);
      if (home && dr == 2 * forward) return ChessPieceAt(x, chessRow[slot] + forward) < 0;
      return dr == forward;
    }
    case kRook: return (dc == 0 || dr == 0) && ChessPathClear(slot, x, y);
    case kKnight: return (ac == 2 && ar == 1) || (ac == 1 && ar == 2);
    case kBishop: return dc != 0 && dr != 0 && ac == ar && ChessPathClear(slot, x, y);
    case kQueen: return (dc == 0 || dr == 0 || ac == ar) && ChessPathClear(slot, x, y);
    default: return ac < 2 && ar < 2;
  }
}

void PuzzleGame::ChessClick(const MapCoords& at) {
  if (chessActive == 0 || solved != 0) return;
  int32_t u = 0, v = 0;
  BoardCoords(at, kFifthSteps, false, &u, &v);
  const int32_t x = u / 2, y = v / 2;
  const int32_t a = ChessPieceAt(x, y);
  if (a >= 0 && chessSelected < 0) {
    if (PuzzlePieceLive(chessMark)) chessMark->Remove(false);
    chessSelected = a;
    chessMark = GParticleContainer::CreateSpotVisual(chessMen[a]->position, kMarkKind, 1.0f, chessMen[a]);
    return;
  }
  if (chessSelected < 0) return;
  if (PuzzlePieceLive(chessMark)) chessMark->Remove(false);
  chessMark = nullptr;
  const int32_t s = chessSelected;
  chessSelected = -1;
  if (chessMen[s] == nullptr) return;
  if (chessColumn[s] == x && chessRow[s] == y) return;
  const bool capture = a >= 0 && chessSide[a] != chessSide[s];
  if (a >= 0 && !capture) return;
  if (x < 0 || x > 7 || y < 0 || y > 7) return;
  if (!ChessMayMove(s, x, y, capture)) return;
  changed = 1;
  chessColumn[s] = static_cast<int8_t>(x);
  chessRow[s] = static_cast<int8_t>(y);
  chessMen[s]->SetPositionInCell(CellCentre(x, y));
  GParticleContainer::CreateSpotVisualFor(CellCentre(x, y), kMarkKind, 1.0f, 3, nullptr);
  if (capture) {
    if (PuzzlePieceLive(chessMen[a])) chessMen[a]->Remove(false);
    chessMen[a] = nullptr;
  }
}

void PuzzleGame::StepChess() {
  // The men that the world took away (a miracle, a creature) leave the board.
  for (int32_t s = 0; s < kChessMen; ++s)
    if (chessMen[s] != nullptr && !PuzzlePieceLive(chessMen[s])) {
      chessMen[s] = nullptr;
      if (chessSelected == s) chessSelected = -1;
    }
}

void PuzzleGame::ChessClickAll(const MapCoords& at) {
  for (PuzzleGame* p = ListHead(); p != nullptr; p = p->Next())
    if (p->kind == kAnimalChess && p->chessActive != 0 && PuzzlePieceLive(p)) p->ChessClick(at);
}
