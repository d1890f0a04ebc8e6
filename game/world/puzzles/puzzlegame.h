// The puzzle games: a small board of pieces laid out on a grid about a point
// (trees, totems, stacking blocks, maze walls with animals), which the
// player changes with the hand and which the game watches every turn until
// the pieces reach the winning arrangement. One class carries every kind;
// its kind number selects the set-up, the turn's step and the win test.
// Contract: main (game) thread. GAME STATE: every puzzle, its pieces and the
// puzzle click point are alike on every machine. Every player input reaches
// a puzzle through a command (the ground click, command 47; the hand's pick
// up, drop and totem drags) carried out on every machine in the same turn;
// the click point lives for one turn only and is never saved. The list's
// order is saved with the game's record; a puzzle's record refuses a
// damaged count with its reason.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class GameArchive;
class Tree;
class Mist;
class Animal;
class Living;
class Object;
class PuzzleTotem;
class HanoiBlock;
class GParticleContainer;
struct FishSchool;
struct FishPlotState;

class PuzzleGame : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 44;

  // The kinds a script names as the created object's sub-type.
  enum Kind : int32_t {
    kTreeGridTwo = 1,
    kTreeGridThree = 2,
    kHanoi = 3,
    kTotemRowA = 6,
    kTotemRowB = 7,
    kTotemArcA = 8,
    kTotemArcB = 9,
    kMazeEscape7 = 10,
    kMazeEscape8 = 11,
    kMazeSlide7 = 12,
    kMazeSlide8 = 13,
    kFishPond = 14,
    kChoose = 16,
    kGrain = 17,
    kLionsAndSheep = 18,
    kAnimalChess = 19,
  };
  // The chess men.
  enum ChessMan : int32_t { kPawn = 0, kRook = 1, kKnight = 2, kBishop = 3, kQueen = 4, kKing = 5 };
  static constexpr int32_t kChessMen = 32;
  // The status scripts read while unsolved.
  static constexpr int32_t kStatusUntouched = 5;
  static constexpr int32_t kStatusChanged = 4;

  PuzzleGame();  // the save-game factory's form: its record's read links it
  PuzzleGame(const MapCoords& at, int32_t kind, uint16_t angle, float scale);
  ~PuzzleGame() override;
  // A new puzzle of the kind at the point, its board turned by `angle`
  // (2048ths of a turn) and `scale` map cells a step; null when the heap is
  // full.
  static PuzzleGame* Create(const MapCoords& at, int32_t kind, uint16_t angle, float scale);

  // ---- the game's puzzles ----
  static PuzzleGame* ListHead();
  static int32_t ListCount();
  PuzzleGame* Next() const { return next_; }
  // Every puzzle's step in list order, then the click point is cleared.
  static void ProcessAll();
  // The ground point a player clicked this turn (command 47); a point whose
  // cell parts are both 0 is no click.
  static void SetClickPoint(const MapCoords& at);
  static MapCoords ClickPoint();
  // Removes every puzzle (its pieces stay for the world's end to take).
  static void RemoveAll();
  // A new game: no puzzle and no click.
  static void ResetGlobals();
  // The list's order in the game's record; a read refuses a puzzle named
  // twice or a thing of another kind.
  static void ArchiveList(GameArchive& ar);

  // ---- the board ----
  // The map point of board point (i, j) (any integers).
  MapCoords GetCellPos(int32_t i, int32_t j) const;
  // The board coordinates of a map point for the division factor's kinds,
  // rounded half away from zero (`round`) or truncated toward zero.
  void BoardCoords(const MapCoords& p, double divisor, bool round, int32_t* u, int32_t* v) const;
  // The board's size: 7 or 8 for the maze and Nim kinds, 0 otherwise.
  int32_t GetBoardSize() const;

  // ---- the turn and the scripts ----
  void ProcessTurn();
  // 1 once solved (running the kind's finishing actions the first time).
  int32_t CheckSolved();
  int32_t GetStatus();
  void Restart();
  // The script's deletion: the pieces go, then the puzzle (see the .cpp for
  // what stays).
  void DeleteWithPieces();

  // ---- GameThing ----
  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "PuzzleGame: "; }
  int32_t GetSaveType() override { return kSaveType; }
  MapCoords GetMapPosition() override { return position; }
  void Archive(GameArchive& ar) override;
  virtual int IsPuzzleGame() { return 1; }
  // Runs once after construction (nothing by default).
  virtual void AfterCreation() {}

  // ---- the kinds' steps (one file each family) ----
  // Tree grid (kinds 1, 2).
  void SetUpTreeGrid();
  void MakeCellTree(int32_t i, int32_t j);
  void StepCell(int32_t i, int32_t j);
  void PressCell(int32_t i, int32_t j);
  int32_t GetCellTreeKind(int32_t cellState) const;
  float GetCellTreeGrowth(int32_t cellState) const;
  int32_t TreeStateCount() const { return kind == kTreeGridThree ? 3 : 2; }
  void StepTreeGrid();
  bool TreeGridSolved();
  // Totem lock (kinds 6 to 9).
  void SetUpTotems();
  const int32_t (*GetTotemTable() const)[6];
  void ReplaceTotem(int32_t index);
  MapCoords TotemPlace(int32_t k) const;
  void StepTotems();
  bool TotemsSolved();
  void RestartTotems();
  // Tower of blocks (kind 3).
  void SetUpHanoi();
  void ReplaceHanoiBlock(HanoiBlock** slot);
  void StepHanoi();
  bool HanoiSolved();
  // Mazes (kinds 10 to 13) and lions and sheep (kind 18).
  bool IsWall(int32_t x, int32_t y, int32_t d) const;
  bool IsBlocked(int32_t x, int32_t y, int32_t direction) const;
  Object* MakeWall(int32_t x, int32_t y, int32_t d);
  MapCoords WallPoint(int32_t x, int32_t y, int32_t d) const;
  MapCoords CellCentre(int32_t x, int32_t y) const { return GetCellPos(2 * x + 1, 2 * y + 1); }
  void KeepWalls();
  void SetUpMaze();
  void RestartMaze();
  void StepMazeEscape();
  bool MazeEscapeSolved();
  void StepMazeSlide();
  bool MazeSlideSolved();
  void WalkAnimal(Living* animal, uint16_t facing, uint16_t* walkState, int32_t cellX, int32_t cellY);
  void SetUpNim();
  void MakeNimLion(int32_t column);
  void MakeNimSheep(int32_t column);
  MapCoords GetNimLionPos(int32_t column) const;
  MapCoords GetNimSheepPos(int32_t column) const;
  int32_t NimGap(int32_t column) const;
  void StepNim();
  bool NimSolved();
  // Choosing (kind 16) and grain (kind 17).
  void SetUpChoice();
  void MakeCentrePiece();
  void MakeChoicePiece(int32_t i);
  MapCoords GetChoicePieceHome(int32_t i) const;
  void StepChoice();
  bool ChoiceSolved();
  void SetUpGrain();
  void MakeGrainPile(int32_t i);
  MapCoords GetGrainHome(int32_t i) const;
  void StepGrain();
  bool GrainSolved();
  // The fish pond (kind 14): its pond and shoals are made on its first turn
  // (again after a load) and freed with the puzzle.
  // Animal chess (kind 19). A ground click (command 47) reaches the chess
  // board set up last, on every machine in the same turn.
  static void ChessClickAll(const MapCoords& at);
  void SetUpChess();
  void MakeChessPiece(int32_t slot, int32_t side, int32_t column, int32_t row, int32_t type);
  int32_t ChessPieceAt(int32_t column, int32_t row) const;
  bool ChessPathClear(int32_t slot, int32_t column, int32_t row) const;
  bool ChessMayMove(int32_t slot, int32_t column, int32_t row, bool take) const;
  void ChessClick(const MapCoords& at);
  void StepChess();
  void StepFishPond();
  bool FishPondSolved();
  void FreePond();

  // ---- the record (see the .cpp for the saved order) ----
  uint32_t solved = 0;
  uint16_t lionFacing = 0;
  uint16_t runnerFacing = 0;
  uint16_t lionWalkState = 0;
  uint16_t runnerWalkState = 0;
  int32_t kind = 0;
  int8_t treeStates[9] = {};
  Tree* trees[9] = {};
  Mist* mists[9] = {};
  Animal* gridAnimals[9] = {};
  Tree* cornerTrees[4] = {};
  Object* cornerLanterns[4] = {};
  Object* verticalWalls[9][9] = {};
  Object* horizontalWalls[9][9] = {};
  Object* centrePiece = nullptr;
  float scale = 1.0f;
  uint16_t angle = 0;
  int32_t stepX = 0;
  int32_t stepZ = 0;
  PuzzleTotem* totems[6] = {};
  GParticleContainer* spotVisuals[6] = {};
  HanoiBlock* pegs[3] = {};
  HanoiBlock* blocks[4] = {};
  int32_t totemStates[6] = {};
  int32_t runnerCell[2] = {};
  int32_t lionCell[2] = {};
  Living* lion = nullptr;
  Living* sheep = nullptr;
  Living* villager = nullptr;
  int32_t settleCounter = 5;
  Living* nimLions[8] = {};
  Living* nimSheep[8] = {};
  int32_t nimLionRows[8] = {};
  int32_t nimSheepRows[8] = {};
  int32_t nimSide = 0;
  Object* grainPiles[20] = {};
  Object* choicePieces[18] = {};
  int32_t grainValues[8] = {};
  int32_t choiceResult = 0;
  int32_t reserved = 0;
  int32_t changed = 0;
  // The chess board: its men (a taken one's slot empty) with their squares,
  // sides (0 light, moving up the rows) and kinds, the selected man (-1
  // none), its mark, and whether this board takes the clicks. Saved.
  Living* chessMen[kChessMen] = {};
  int8_t chessColumn[kChessMen] = {};
  int8_t chessRow[kChessMen] = {};
  int8_t chessSide[kChessMen] = {};
  int8_t chessType[kChessMen] = {};
  int32_t chessSelected = -1;
  int32_t chessActive = 0;
  GParticleContainer* chessMark = nullptr;
  // The fish pond's plot and its two shoals (the fish module's own objects,
  // not saved: made again on the first turn after a load).
  FishPlotState* pond = nullptr;
  FishSchool* pondShoals[2] = {nullptr, nullptr};
  // The mark of the maze cell last clicked.
  GParticleContainer* mazeClickMark = nullptr;

 private:
  void Link();
  void Unlink();
  void SetUp();
  // Every piece slot whose thing has gone is emptied (a solved puzzle keeps
  // no dangling slot).
  void ForgetGone();
  PuzzleGame* next_ = nullptr;
  bool listed_ = false;
};

// Whether the thing stands in the world (not removed).
bool PuzzlePieceLive(const GameThing* thing);
// The fading removal of a piece still in the world: a fading copy, then the
// removal.
void FadeAndRemovePiece(Object* piece);
