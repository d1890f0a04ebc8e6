#include "game/world/puzzles/puzzlegame.h"

#include <cmath>
#include <vector>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/world/animals/animal.h"
#include "game/world/fish/fishschool.h"
#include "game/world/puzzles/hanoiblock.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/mist.h"
#include "game/world/things/object.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/trees/tree.h"

namespace {

// The game's puzzles and the ground click of the current turn.
struct Puzzles {
  PuzzleGame* head = nullptr;
  int32_t count = 0;
  MapCoords click;
};
const PerGame<Puzzles> kPuzzles;

template <class T>
void Forget(T*& slot) {
  if (slot != nullptr && !PuzzlePieceLive(slot)) slot = nullptr;
}

template <class T>
void RemovePiece(T*& slot) {
  if (PuzzlePieceLive(slot)) slot->Remove(false);
  slot = nullptr;
}

// A reference array with its count, which must be the array's own: a
// damaged count refuses the record rather than overrunning the slots.
template <class T, size_t N>
void ThingArray(GameArchive& ar, T* (&slots)[N], const char* what) {
  int32_t count = static_cast<int32_t>(N);
  ar.Count(count, static_cast<int32_t>(N), what);
  if (ar.Reading() && ar.Ok() && count != static_cast<int32_t>(N)) {
    ar.Fail(std::string("the puzzle's count of ") + what + " is not " + std::to_string(N));
    return;
  }
  for (T*& slot : slots) ar.Thing(slot);
}

}  // namespace

bool PuzzlePieceLive(const GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

void FadeAndRemovePiece(Object* piece) {
  if (!PuzzlePieceLive(piece)) return;
  if (LocalDisplay* display = CurrentGame().InstalledDisplay()) display->AddFadingCopy(piece);
  piece->Remove(false);
}

// ---------------------------------------------------------------- life

PuzzleGame::PuzzleGame() = default;

PuzzleGame::PuzzleGame(const MapCoords& at, int32_t newKind, uint16_t newAngle, float newScale) {
  position = at;
  kind = newKind;
  angle = static_cast<uint16_t>(newAngle & 2047);
  scale = newScale;
  stepX = static_cast<int32_t>(scale * static_cast<float>(SineTable[angle + 512]));
  stepZ = static_cast<int32_t>(scale * static_cast<float>(SineTable[angle]));
  settleCounter = 5;
  Link();
  if (kind == kGrain) {
    stepX /= 2;
    stepZ /= 2;
  }
  SetUp();
}

PuzzleGame::~PuzzleGame() {
  FreePond();
  Unlink();
}

PuzzleGame* PuzzleGame::Create(const MapCoords& at, int32_t newKind, uint16_t newAngle, float newScale) {
  auto* made = new (__FILE__, __LINE__) PuzzleGame(at, newKind, newAngle, newScale);
  if (made == nullptr) return nullptr;
  made->AfterCreation();
  return made;
}

void PuzzleGame::SetUp() {
  switch (kind) {
    case kTreeGridTwo:
    case kTreeGridThree: SetUpTreeGrid(); break;
    case kHanoi: SetUpHanoi(); break;
    case kTotemRowA:
    case kTotemRowB:
    case kTotemArcA:
    case kTotemArcB: SetUpTotems(); break;
    case kMazeEscape7:
    case kMazeEscape8:
    case kMazeSlide7:
    case kMazeSlide8: SetUpMaze(); break;
    case kLionsAndSheep: SetUpNim(); break;
    case kChoose: SetUpChoice(); break;
    case kGrain: SetUpGrain(); break;
    case kAnimalChess: SetUpChess(); break;
    default: break;  // the kinds without a board of their own (yet) set nothing up
  }
}

void PuzzleGame::Link() {
  if (listed_) return;
  next_ = kPuzzles->head;
  kPuzzles->head = this;
  ++kPuzzles->count;
  listed_ = true;
}

void PuzzleGame::Unlink() {
  if (!listed_) return;
  for (PuzzleGame** at = &kPuzzles->head; *at != nullptr; at = &(*at)->next_) {
    if (*at != this) continue;
    *at = next_;
    --kPuzzles->count;
    break;
  }
  next_ = nullptr;
  listed_ = false;
}

PuzzleGame* PuzzleGame::ListHead() { return kPuzzles->head; }
int32_t PuzzleGame::ListCount() { return kPuzzles->count; }

void PuzzleGame::RemoveAll() {
  while (kPuzzles->head != nullptr) kPuzzles->head->Remove(false);
}

void PuzzleGame::ResetGlobals() {
  kPuzzles->head = nullptr;
  kPuzzles->count = 0;
  kPuzzles->click = MapCoords();
}

void PuzzleGame::SetClickPoint(const MapCoords& at) { kPuzzles->click = at; }
MapCoords PuzzleGame::ClickPoint() { return kPuzzles->click; }

void PuzzleGame::ProcessAll() {
  // A puzzle's step may remove it (a script's deletion runs elsewhere, but a
  // kind may end itself): the walk takes the next link first.
  std::vector<PuzzleGame*> order;
  for (PuzzleGame* p = kPuzzles->head; p != nullptr; p = p->next_) order.push_back(p);
  for (PuzzleGame* p : order)
    if (PuzzlePieceLive(p) && p->listed_) p->ProcessTurn();
  kPuzzles->click = MapCoords();
}

void PuzzleGame::ArchiveList(GameArchive& ar) {
  std::vector<PuzzleGame*> list;
  int32_t count = kPuzzles->count;
  if (!ar.Reading())
    for (PuzzleGame* p = kPuzzles->head; p != nullptr; p = p->next_) list.push_back(p);
  if (!ar.Reading() && static_cast<int32_t>(list.size()) != count) {
    ar.Fail("the puzzle list disagrees with its count");
    return;
  }
  ar.Count(count, ar.EntryLimit(4), "the puzzles");
  if (!ar.Reading()) {
    for (PuzzleGame* p : list) ar.Thing(p);
    return;
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    PuzzleGame* p = nullptr;
    ar.Thing(p);
    if (!ar.Ok()) return;
    if (p == nullptr || p->listed_) {
      ar.Fail(p == nullptr ? "the puzzle list names no puzzle" : "the puzzle list names a puzzle twice");
      return;
    }
    list.push_back(p);
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Link();
}

// ---------------------------------------------------------------- the board

MapCoords PuzzleGame::GetCellPos(int32_t i, int32_t j) const {
  MapCoords at = position;
  at.x = static_cast<int32_t>(static_cast<uint32_t>(position.x) + static_cast<uint32_t>(stepX * i) +
                              static_cast<uint32_t>(stepZ * j));
  at.z = static_cast<int32_t>(static_cast<uint32_t>(position.z) - static_cast<uint32_t>(stepZ * i) +
                              static_cast<uint32_t>(stepX * j));
  return at;
}

void PuzzleGame::BoardCoords(const MapCoords& p, double divisor, bool round, int32_t* u, int32_t* v) const {
  const double dx = static_cast<double>(p.x) - static_cast<double>(position.x);
  const double dz = static_cast<double>(p.z) - static_cast<double>(position.z);
  const double d = static_cast<double>(scale) * static_cast<double>(scale) * divisor;
  double fu = d != 0.0 ? (stepX * dx - stepZ * dz) / d : 0.0;
  double fv = d != 0.0 ? (stepZ * dx + stepX * dz) / d : 0.0;
  auto fix = [round](double value) -> int32_t {
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9) return 0;
    if (!round) return static_cast<int32_t>(value);
    // Half away from zero.
    return value < 0.0 ? -static_cast<int32_t>(-value + 0.5) : static_cast<int32_t>(value + 0.5);
  };
  *u = fix(fu);
  *v = fix(fv);
}

int32_t PuzzleGame::GetBoardSize() const {
  switch (kind) {
    case kMazeEscape7:
    case kMazeSlide7:
    case kLionsAndSheep: return 7;
    case kMazeEscape8:
    case kMazeSlide8: return 8;
    default: return 0;
  }
}

// ---------------------------------------------------------------- the turn

void PuzzleGame::ForgetGone() {
  for (auto& t : trees) Forget(t);
  for (auto& m : mists) Forget(m);
  for (auto& a : gridAnimals) Forget(a);
  for (auto& t : cornerTrees) Forget(t);
  for (auto& l : cornerLanterns) Forget(l);
  for (auto& column : verticalWalls)
    for (auto& w : column) Forget(w);
  for (auto& column : horizontalWalls)
    for (auto& w : column) Forget(w);
  Forget(centrePiece);
  for (auto& t : totems) Forget(t);
  for (auto& s : spotVisuals) Forget(s);
  for (auto& p : pegs) Forget(p);
  for (auto& b : blocks) Forget(b);
  Forget(lion);
  Forget(sheep);
  Forget(villager);
  for (auto& l : nimLions) Forget(l);
  for (auto& s : nimSheep) Forget(s);
  for (auto& g : grainPiles) Forget(g);
  for (auto& c : choicePieces) Forget(c);
  Forget(mazeClickMark);
  for (auto& man : chessMen) Forget(man);
  Forget(chessMark);
}

void PuzzleGame::ProcessTurn() {
  for (auto& t : cornerTrees) Forget(t);
  for (auto& l : cornerLanterns) Forget(l);
  // The marks are the puzzle's own and never rebuilt: a gone one is forgotten.
  for (auto& s : spotVisuals) Forget(s);
  Forget(mazeClickMark);
  Forget(chessMark);
  if (solved != 0 || CheckSolved() != 0) {
    // Nothing of a solved puzzle runs again; the slots of the pieces it
    // left in the world are emptied as they go, so none is left dangling.
    ForgetGone();
    return;
  }
  switch (kind) {
    case kTreeGridTwo:
    case kTreeGridThree: StepTreeGrid(); break;
    case kHanoi: StepHanoi(); break;
    case kTotemRowA:
    case kTotemRowB:
    case kTotemArcA:
    case kTotemArcB: StepTotems(); break;
    case kMazeEscape7:
    case kMazeEscape8: StepMazeEscape(); break;
    case kMazeSlide7:
    case kMazeSlide8: StepMazeSlide(); break;
    case kLionsAndSheep: StepNim(); break;
    case kChoose: StepChoice(); break;
    case kGrain: StepGrain(); break;
    case kFishPond: StepFishPond(); break;
    case kAnimalChess: StepChess(); break;
    default: break;
  }
}

int32_t PuzzleGame::CheckSolved() {
  if (solved != 0) return 1;
  bool won = false;
  switch (kind) {
    case kTreeGridTwo:
    case kTreeGridThree: won = TreeGridSolved(); break;
    case kHanoi: won = HanoiSolved(); break;
    case kTotemRowA:
    case kTotemRowB:
    case kTotemArcA:
    case kTotemArcB: won = TotemsSolved(); break;
    case kAnimalChess: won = false; break;
    case kMazeEscape7:
    case kMazeEscape8: won = MazeEscapeSolved(); break;
    case kMazeSlide7:
    case kMazeSlide8: won = MazeSlideSolved(); break;
    case kLionsAndSheep: won = NimSolved(); break;
    case kChoose: won = ChoiceSolved(); break;
    case kGrain: won = GrainSolved(); break;
    case kFishPond: won = FishPondSolved(); break;
    default: won = true; break;             // 0, 4, 5, 15 and above 19
  }
  if (!won) return 0;
  solved = 1;
  return 1;
}

int32_t PuzzleGame::GetStatus() {
  if (CheckSolved() == 0) return changed == 0 ? kStatusUntouched : kStatusChanged;
  if (kind == kChoose) return choiceResult;
  if (kind == kLionsAndSheep) return nimSide == 2 ? 3 : nimSide == 1 ? 2 : 0;
  return 0;
}

void PuzzleGame::Restart() {
  // Only the kinds with a restart of their own restart: for the others a
  // restart would make stray animals no step of theirs uses.
  switch (kind) {
    case kTotemRowA:
    case kTotemRowB:
    case kTotemArcA:
    case kTotemArcB: RestartTotems(); break;
    case kMazeEscape7:
    case kMazeEscape8:
    case kMazeSlide7:
    case kMazeSlide8: RestartMaze(); break;
    default: break;
  }
}

void PuzzleGame::DeleteWithPieces() {
  if (!PuzzlePieceLive(this)) return;
  for (auto& t : cornerTrees) RemovePiece(t);
  for (auto& l : cornerLanterns) RemovePiece(l);
  for (auto& t : trees) RemovePiece(t);
  RemovePiece(lion);
  RemovePiece(villager);
  RemovePiece(sheep);
  // The totems of the half circle with table A stay standing.
  if (kind != kTotemArcA) {
    for (auto& column : verticalWalls)
      for (auto& w : column) RemovePiece(w);
    for (auto& column : horizontalWalls)
      for (auto& w : column) RemovePiece(w);
    for (auto& t : totems) RemovePiece(t);
  }
  for (auto& p : pegs) RemovePiece(p);
  for (auto& b : blocks) RemovePiece(b);
  for (auto& l : nimLions) RemovePiece(l);
  for (auto& s : nimSheep) RemovePiece(s);
  for (auto& g : grainPiles) RemovePiece(g);
  // The grid's mists and animals, the choice pieces and the centre piece
  // stay in the world.
  solved = 1;
  FreePond();
  Remove(false);
}

void PuzzleGame::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  FreePond();
  // A removed chess board takes no more clicks and forgets its men.
  chessActive = 0;
  chessSelected = -1;
  for (auto& man : chessMen) man = nullptr;
  // The blocks forget their tower (they count as fixed from now on).
  for (HanoiBlock* b : blocks)
    if (PuzzlePieceLive(b)) b->puzzle = nullptr;
  Unlink();
  GameThingWithPos::Remove(deleteNow);
}

// ---------------------------------------------------------------- the fish pond

void PuzzleGame::StepFishPond() {
  if (pond != nullptr) return;
  TW3DVector p{};
  position.ToWorldCopy(&p);
  pond = new FishPlotState();
  pond->centre = p;
  pond->radius = 11.0f;
  pond->fishNeeded = 30;
  pond->wait = 500;
  const float side[2] = {12.0f, -12.0f};
  for (int32_t k = 0; k < 2; ++k) {
    pondShoals[k] = new FishSchool(TW3DVector{p.x + side[k], p.y, p.z + 12.0f});
    pondShoals[k]->plot = pond;
  }
  changed = 1;
}

bool PuzzleGame::FishPondSolved() { return pond != nullptr && pond->done != 0; }

void PuzzleGame::FreePond() {
  for (FishSchool*& shoal : pondShoals) {
    delete shoal;  // unlinks it from the live schools
    shoal = nullptr;
  }
  delete pond;
  pond = nullptr;
}

// ---------------------------------------------------------------- the record

void PuzzleGame::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(kind);
  ar.Field(choiceResult);
  ar.Field(changed);
  ar.Field(reserved);
  int32_t stateCount = 6;
  ar.Count(stateCount, 6, "the totem states");
  if (ar.Reading() && ar.Ok() && stateCount != 6) {
    ar.Fail("the puzzle's count of totem states is not 6");
    return;
  }
  ar.Fields(totemStates);
  ThingArray(ar, totems, "totems");
  ThingArray(ar, cornerTrees, "corner trees");
  ThingArray(ar, cornerLanterns, "corner lanterns");
  for (auto& p : pegs) ar.Thing(p);
  for (auto& b : blocks) ar.Thing(b);
  for (int32_t c = 0; c < 9; ++c) {
    ar.Field(treeStates[c]);
    ar.Thing(trees[c]);
    ar.Thing(mists[c]);
    ar.Thing(gridAnimals[c]);
  }
  // The walls row by row with the Nim columns between; both wall tables are
  // kept (a moved wall of either kind is rebuilt after a load too).
  for (int32_t r = 0; r < 9; ++r) {
    for (int32_t x = 0; x < 9; ++x) {
      ar.Thing(horizontalWalls[x][r]);
      ar.Thing(verticalWalls[x][r]);
    }
    if (r < 8) {
      ar.Thing(nimLions[r]);
      ar.Thing(nimSheep[r]);
      ar.Field(nimLionRows[r]);
      ar.Field(nimSheepRows[r]);
    }
  }
  for (auto& c : choicePieces) ar.Thing(c);
  ThingArray(ar, grainPiles, "grain piles");
  ar.Field(nimSide);
  ar.Field(scale);
  ar.Field(angle);
  ar.Field(stepX);
  ar.Field(stepZ);
  ar.Field(runnerCell[0]);
  ar.Field(runnerCell[1]);
  ar.Field(lionCell[0]);
  ar.Field(lionCell[1]);
  ar.Thing(lion);
  ar.Thing(sheep);
  ar.Thing(villager);
  ar.Thing(centrePiece);
  ar.Field(solved);
  ar.Field(lionWalkState);
  ar.Field(runnerWalkState);
  // The tower's settle counter and the grain values, which the turn reads:
  // a loaded tower and heap of grain go on as they were.
  ar.Field(settleCounter);
  ar.Fields(grainValues);
  // The maze animals' target facings and the marks the puzzle removes
  // later: a loaded maze walks and clears them as the game that ran on.
  ar.Field(lionFacing);
  ar.Field(runnerFacing);
  ar.Thing(mazeClickMark);
  for (auto& mark : spotVisuals) ar.Thing(mark);
  // The chess board (its men by reference, their squares, sides and kinds).
  for (int32_t s = 0; s < kChessMen; ++s) {
    ar.Thing(chessMen[s]);
    ar.Field(chessColumn[s]);
    ar.Field(chessRow[s]);
    ar.Field(chessSide[s]);
    ar.Field(chessType[s]);
    if (ar.Reading() && ar.Ok() &&
        (chessColumn[s] < 0 || chessColumn[s] > 7 || chessRow[s] < 0 || chessRow[s] > 7 || chessSide[s] < 0 ||
         chessSide[s] > 1 || chessType[s] < 0 || chessType[s] > 5))
      ar.Fail("a chess man's square, side or kind is off the board");
  }
  ar.Field(chessSelected);
  ar.Field(chessActive);
  ar.Thing(chessMark);
  if (ar.Reading() && ar.Ok() && (chessSelected < -1 || chessSelected >= kChessMen))
    ar.Fail("the chess board's selected man is not one of its 32");
  if (ar.Reading() && ar.Ok()) {
    if (angle > 2047) ar.Fail("the puzzle's angle is past a turn");
    for (int32_t s : totemStates)
      if (s < 0 || s > 4) ar.Fail("a puzzle totem's state is outside 0 to 4");
    if (settleCounter < -5 || settleCounter > 5) ar.Fail("the puzzle's settle counter is outside -5 to 5");
    if (!std::isfinite(scale)) ar.Fail("the puzzle's scale is not a number");
  }
}
