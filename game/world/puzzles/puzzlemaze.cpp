// The mazes (kinds 10 to 13): a square board of cells fenced by wall pieces
// with animals in the cells. In the escape the player moves a villager a
// cell at a time by clicking on the ground beside it and a lion answers
// with up to two steps towards it; in the slide four button totems send a
// lion sliding until it meets a wall, onto the sheep's cell.
#include <cstdlib>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/animals/animal.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/mobilewallhug.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/streetlantern.h"
#include "game/world/trees/tree.h"

namespace {

constexpr int32_t kMazeWallRecord = 10;
constexpr int32_t kCornerTreeRecord = 8;
constexpr int32_t kLanternRecord = 0;
constexpr int32_t kButtonTotemRecord = 146;
constexpr int32_t kVillagerRecord = 26;
constexpr int32_t kSheepRecord = 24;
constexpr int32_t kLionRecord = 23;
constexpr int32_t kMarkKind = 12;
constexpr int32_t kWalkMovement = 43;
constexpr float kTwoPi = 6.28318530717958647692f;

// The layout characters as stored: a wall on the cell's upper side, on its
// right side, or both.
constexpr char kUpper = static_cast<char>(0xAF);
constexpr char kRight = static_cast<char>(0x7C);
constexpr char kBoth = static_cast<char>(0xAC);

// A layout written with '-' for an upper wall and '+' for both walls,
// stored with the layout's own bytes. Row 0 is the board's top row (y = 7).
struct Layout {
  char rows[8][9];
};
// Swaps just '-' and '+' for their stored bytes. The '|' needs no change because its character
// code is 0x7C, the same as kRight, and '.' matches none of the three wall codes, so it reads as a
// cell with no walls of its own.
constexpr Layout Encode(const char* const (&text)[8]) {
  Layout l{};
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) {
      const char ch = text[r][c];
      l.rows[r][c] = ch == '-' ? kUpper : ch == '+' ? kBoth : ch;
    }
    l.rows[r][8] = '\0';
  }
  return l;
}

constexpr const char* kEscape7[8] = {"........", "------+.", "|-----|.", "..---+|.",
                                     ".--|.||.", "||..|||.", "||..--|.", ".------."};
constexpr const char* kEscape8[8] = {"------.+", "|----|.|", ".-..|-.|", "...|...|",
                                     ".||....|", "|+-....|", "|......|", ".--....|"};
constexpr const char* kSlide7[8] = {"........", "----+-+.", "|-+...+.", "..-.+.|.",
                                    "-.-..+|.", "-.|-.+|.", "....-.|.", ".+.|..+."};
constexpr const char* kSlide8[8] = {"---+--++", "..|.|..+", "|.|....|", "-...-|-|",
                                    "+.....-|", "...+.-.|", ".-.||..|", "..|..|-|"};
constexpr const char* kChessEdge[8] = {"--------", "-......|", "-......|", "|......|",
                                       "|......|", "|......|", ".......|", "........"};
constexpr Layout kLayouts[5] = {Encode(kEscape7), Encode(kEscape8), Encode(kSlide7), Encode(kSlide8),
                                Encode(kChessEdge)};

const Layout& GetMaze(int32_t kind) {
  switch (kind) {
    case PuzzleGame::kMazeEscape8: return kLayouts[1];
    case PuzzleGame::kMazeSlide7: return kLayouts[2];
    case PuzzleGame::kMazeSlide8: return kLayouts[3];
    case PuzzleGame::kAnimalChess: return kLayouts[4];
    default: return kLayouts[0];
  }
}

struct StartCells {
  int32_t runner[2];
  int32_t lion[2];
};
StartCells GetStart(int32_t kind) {
  switch (kind) {
    case PuzzleGame::kMazeEscape7: return {{2, 3}, {2, 5}};
    case PuzzleGame::kMazeEscape8: return {{2, 7}, {1, 6}};
    case PuzzleGame::kMazeSlide7: return {{4, 4}, {1, 3}};
    case PuzzleGame::kMazeSlide8: return {{0, 4}, {6, 4}};
    default: return {{0, 0}, {0, 0}};
  }
}

// The step of a direction: 0 +y, 1 +x, 2 -y, 3 -x; and its facing.
constexpr int32_t kStepX[4] = {0, 1, 0, -1};
constexpr int32_t kStepY[4] = {1, 0, -1, 0};
// Headings count 2048 to the full turn, so the four directions lie 512 apart.
constexpr uint16_t kFacing[4] = {512, 0, 1536, 1024};

bool Busy(Living* animal) { return animal != nullptr && animal->GetAnimState() == 1; }

// A puzzle animal of the record at the point: scaled, marked, and never
// thrown.
Living* MakeAnimal(const MapCoords& at, int32_t record, float scale) {
  Animal* made = Animal::CreateOfSpecies(at, &AnimalInfoTable()[record], 20);
  if (made == nullptr) return nullptr;
  made->SetScale(scale);
  made->mapFlags |= kMapFlagMarked;
  return made;
}

}  // namespace

// Reads the layout and not the fence pieces, so a piece that is missing or displaced opens no way
// through. A cell outside 0 to 7 counts as walled, which closes the left and lower borders. In
// kMazeEscape7, cell (6, 6) is row 1, column 6, a '+', so its upper and right sides are both
// walled.
bool PuzzleGame::IsWall(int32_t x, int32_t y, int32_t d) const {
  if (x < 0 || x > 7 || y < 0 || y > 7) return true;
  const char c = GetMaze(kind).rows[7 - y][x];
  if (d == 0) return c == kUpper || c == kBoth;
  if (d == 1) return c == kRight || c == kBoth;
  return true;
}

// A cell stores just its upper and right walls, so the way down asks for the upper wall of the
// cell below, and the way left for the right wall of the cell beside it.
bool PuzzleGame::IsBlocked(int32_t x, int32_t y, int32_t direction) const {
  switch (direction) {
    case 0: return IsWall(x, y, 0);
    case 1: return IsWall(x, y, 1);
    case 2: return IsWall(x, y - 1, 0);
    case 3: return IsWall(x - 1, y, 1);
    default: return false;
  }
}

// The middle of the lower edge (d 0) or left edge (d 1) of cell (x, y), in half-cell units where a
// cell's centre is (2x + 1, 2y + 1). Wall slot [x][y] therefore holds the upper wall of cell (x, y
// - 1) or the right wall of cell (x - 1, y).
MapCoords PuzzleGame::WallPoint(int32_t x, int32_t y, int32_t d) const {
  return d == 0 ? GetCellPos(2 * x + 1, 2 * y) : GetCellPos(2 * x, 2 * y + 1);
}

Object* PuzzleGame::MakeWall(int32_t x, int32_t y, int32_t d) {
  float turn = static_cast<float>(angle) * (kTwoPi / 2048.0f);
  if (d != 0) turn += kTwoPi * 0.25f;
  MobileStatic* wall =
      MobileStatic::Create(WallPoint(x, y, d), &MobileStaticInfoTable()[kMazeWallRecord], nullptr, 0, turn, scale);
  return wall;
}

// Covers nine fence lines each way whatever the board's size. A null slot means no wall belongs
// there or its creation failed, and is passed over either way.
void PuzzleGame::KeepWalls() {
  for (int32_t x = 0; x < 9; ++x)
    for (int32_t y = 0; y < 9; ++y)
      for (int32_t d = 0; d < 2; ++d) {
        Object*& wall = d == 0 ? horizontalWalls[x][y] : verticalWalls[x][y];
        if (wall == nullptr) continue;
        const MapCoords point = WallPoint(x, y, d);
        if (!PuzzlePieceLive(wall)) {
          wall = MakeWall(x, y, d);
        } else if (wall->position.x != point.x || wall->position.z != point.z) {
          FadeAndRemovePiece(wall);
          wall = MakeWall(x, y, d);
          if (wall != nullptr) wall->mapFlags |= kMapFlagMarked;
        }
      }
}

void PuzzleGame::SetUpMaze() {
  stepX /= 5;
  stepZ /= 5;
  lionWalkState = runnerWalkState = 0;
  const int32_t size = GetBoardSize();
  for (int32_t x = 0; x <= size; ++x)
    for (int32_t y = 0; y <= size; ++y) {
      if (y < size && IsWall(x - 1, y, 1)) {
        verticalWalls[x][y] = MakeWall(x, y, 1);
        if (verticalWalls[x][y] != nullptr) verticalWalls[x][y]->mapFlags |= kMapFlagMarked;
      }
      if (x < size && IsWall(x, y - 1, 0)) {
        horizontalWalls[x][y] = MakeWall(x, y, 0);
        if (horizontalWalls[x][y] != nullptr) horizontalWalls[x][y]->mapFlags |= kMapFlagMarked;
      }
    }
  const int32_t s = size;
  const int32_t treeAt[4][2] = {{0, 0}, {2 * s, 2 * s}, {2 * s, 0}, {0, 2 * s}};
  for (int32_t k = 0; k < 4; ++k) {
    cornerTrees[k] = Tree::Create(GetCellPos(treeAt[k][0], treeAt[k][1]), &TreeInfoTable()[kCornerTreeRecord], nullptr,
                                  1.0f, 0.0f, 1.0f);
    if (cornerTrees[k] != nullptr) cornerTrees[k]->SetScripted(true);
  }
  const int32_t lanterns[4][2] = {{s - 1, 0}, {2 * s, s - 1}, {s - 1, 2 * s}, {0, s - 1}};
  for (int32_t k = 0; k < 4; ++k)
    cornerLanterns[k] =
        GStreetLantern::Create(GetCellPos(lanterns[k][0], lanterns[k][1]), &MobileStaticInfoTable()[kLanternRecord]);
  if (kind == kMazeSlide7 || kind == kMazeSlide8) {
    // A button's index is also the direction it sends the lion: 0 stands beyond the +y side, 1
    // beyond +x, 2 beyond -y and 3 beyond -x. StepMazeSlide passes the index straight to IsBlocked
    // and kStepX, so this order must hold. The fifth, off the corner, restarts the board.
    const int32_t at[5][2] = {{s, 2 * s + 3}, {2 * s + 3, s}, {s, -3}, {-3, s}, {-3, -3}};
    const float turns[5] = {0.0f, 4.5f, 3.0f, 1.5f, 2.4f};
    for (int32_t k = 0; k < 5; ++k) {
      PuzzleTotem* button =
          PuzzleTotem::Create(GetCellPos(at[k][0], at[k][1]), &AbodeInfoTable()[kButtonTotemRecord], turns[k], 0.5f);
      totems[k] = button;
      if (button == nullptr) continue;
      // Create has set up a totem of 100 levels, so it is turned into a button afterwards. Level 0
      // is a button at rest.
      button->levelCount = PuzzleTotem::kButton;
      button->level = 0;
      button->mapFlags |= kMapFlagFixedInPlace;
      button->SetScripted(true);
    }
  }
  RestartMaze();
}

// Takes the old animals away and makes new ones on the start cells; the one this kind does not use
// stays null. The walk states are left alone: after a catch both are 2, so the next click is taken
// at once.
void PuzzleGame::RestartMaze() {
  for (Living** animal : {&sheep, &lion, &villager}) {
    if (PuzzlePieceLive(*animal)) FadeAndRemovePiece(*animal);
    *animal = nullptr;
  }
  const StartCells start = GetStart(kind);
  runnerCell[0] = start.runner[0];
  runnerCell[1] = start.runner[1];
  lionCell[0] = start.lion[0];
  lionCell[1] = start.lion[1];
  const MapCoords runnerAt = CellCentre(runnerCell[0], runnerCell[1]);
  Living* runner = nullptr;
  if (kind == kMazeEscape7 || kind == kMazeEscape8) {
    runner = villager = MakeAnimal(runnerAt, kVillagerRecord, 1.0f);
  } else {
    runner = sheep = MakeAnimal(runnerAt, kSheepRecord, 2.0f);
  }
  lion = MakeAnimal(CellCentre(lionCell[0], lionCell[1]), kLionRecord, 2.0f);
  if (runner != nullptr) GParticleContainer::CreateSpotVisualFor(runner->position, kMarkKind, 2.0f, 10, runner);
  if (lion != nullptr) GParticleContainer::CreateSpotVisualFor(lion->position, kMarkKind, 2.0f, 10, lion);
}

// Walk state 0 means a walk is wanted, 1 that it is under way and 2 that it is over. The animal is
// turned first, and nothing else happens until its heading matches, so a walk starts facing the
// right way. To move an animal, set its cell and facing and put its state back to 0, then keep
// calling this.
void PuzzleGame::WalkAnimal(Living* animal, uint16_t facing, uint16_t* walkState, int32_t cellX, int32_t cellY) {
  auto* walker = dynamic_cast<Animal*>(animal);
  if (walker == nullptr) return;
  if (walker->GetHeading() != facing) {
    walker->TurnTo(facing);
    if (walker->GetHeading() != facing) return;
  }
  if (*walkState == 0) {
    walker->SetSpeedTenths(4.0f);
    walker->WalkTo(CellCentre(cellX, cellY), kWalkMovement);
    *walkState = 1;
  } else if (*walkState == 1) {
    // The puzzle walks its animals itself (their own state holds them still).
    if (!walker->IsWalking() || walker->HugStep() == kStepArrived) *walkState = 2;
  }
}

void PuzzleGame::StepMazeEscape() {
  KeepWalls();
  if (!PuzzlePieceLive(villager) || !PuzzlePieceLive(lion)) {
    RestartMaze();
    return;
  }
  // A new move waits until both walks are over. SetUpMaze starts the states at 0, so the animals
  // first walk to their own cells before a click is taken.
  if (!Busy(villager) && !Busy(lion) && lionWalkState == 2 && runnerWalkState == 2) {
    if (PuzzlePieceLive(mazeClickMark)) mazeClickMark->Remove(false);
    mazeClickMark = nullptr;
    // Tested once both have arrived and before the next click is read, so a caught villager cannot
    // step away.
    if (villager->position.Equals(lion->position)) {
      RestartMaze();
      return;
    }
    const MapCoords click = ClickPoint();
    if (click.CellRow() == 0 && click.CellColumn() == 0) return;
    const int32_t size = GetBoardSize();
    // The limit lies one cell past the last fence line so that the ground outside an exit can be
    // clicked: at size 7 the fence is at 14, the cell beyond has its centre at 15 and the limit is
    // 16.
    const MapCoords far = GetCellPos(2 * size + 2, 2 * size + 2);
    const auto inside = [](int32_t v, int32_t a, int32_t b) {
      const auto u = static_cast<uint32_t>(v), lo = static_cast<uint32_t>(a < b ? a : b),
                 hi = static_cast<uint32_t>(a < b ? b : a);
      return u >= lo && u <= hi;
    };
    if (!inside(click.x, position.x, far.x) || !inside(click.z, position.z, far.z)) return;
    int32_t u = 0, v = 0;
    BoardCoords(click, 171793456.0, false, &u, &v);
    // Snaps to the centre of the clicked cell: 4 and 5 both give 5, the centre of column 2.
    u = 2 * (u / 2) + 1;
    v = 2 * (v / 2) + 1;
    mazeClickMark = GParticleContainer::CreateSpotVisual(GetCellPos(u, v), kMarkKind, 1.0f, nullptr);
    // Both terms are odd, so one cell is a difference of 2. With the villager in cell (2, 3),
    // centre (5, 7), a click at (5, 9) gives 0 and 2, which is direction 0. A click at (5, 13)
    // gives the same single step.
    const int32_t du = u - (2 * runnerCell[0] + 1);
    const int32_t dv = v - (2 * runnerCell[1] + 1);
    int32_t move = -1;
    const bool nearU = std::abs(du) <= 1, nearV = std::abs(dv) <= 1;
    // A click on the villager's own cell leaves him standing, yet the lion still takes its steps.
    if (nearU && nearV) move = -1;
    else if (nearU && dv >= 2) move = 0;
    else if (nearU && dv <= -2) move = 2;
    else if (nearV && du >= 2) move = 1;
    else if (nearV && du <= -2) move = 3;
    else return;  // too far on both axes: nothing this turn
    // Returns before the lion's part, so walking into a wall costs no turn.
    if (move >= 0 && IsBlocked(runnerCell[0], runnerCell[1], move)) return;
    if (move >= 0) {
      runnerCell[0] += kStepX[move];
      runnerCell[1] += kStepY[move];
      runnerFacing = kFacing[move];
      runnerWalkState = 0;
    }
    // The lion: up to two steps, x before y; the steps' directions, each
    // counted once, give its facing.
    constexpr int32_t kWeight[4] = {9, 3, 1, 18};
    bool taken[4] = {false, false, false, false};
    // The lion chases the cell the villager has just been given. From the start of kMazeEscape7, a
    // villager going from (2, 3) to (3, 3) draws the lion from (2, 5) to (3, 5); its second step
    // would be down, but the upper wall of (3, 4) stops it.
    for (int32_t step = 0; step < 2; ++step) {
      changed = 1;
      int32_t dir = -1;
      if (lionCell[0] < runnerCell[0] && !IsBlocked(lionCell[0], lionCell[1], 1)) dir = 1;
      else if (lionCell[0] > runnerCell[0] && !IsBlocked(lionCell[0], lionCell[1], 3)) dir = 3;
      else if (lionCell[1] < runnerCell[1] && !IsBlocked(lionCell[0], lionCell[1], 0)) dir = 0;
      else if (lionCell[1] > runnerCell[1] && !IsBlocked(lionCell[0], lionCell[1], 2)) dir = 2;
      if (dir < 0) break;
      lionCell[0] += kStepX[dir];
      lionCell[1] += kStepY[dir];
      taken[dir] = true;
    }
    // Each heading the lion can take has its own sum: +x twice is still 3 (facing 0), and +x with
    // +y is 3 + 9 = 12 (facing 256). Opposite directions do not meet in one turn, because a step
    // towards the villager cannot pass him. A sum of 0 means no step, and the facing and walk
    // state stay.
    int32_t code = 0;
    for (int32_t d = 0; d < 4; ++d) code += taken[d] ? kWeight[d] : 0;
    if (code != 0) {
      switch (code) {
        case 3: lionFacing = 0; break;
        case 12: lionFacing = 256; break;
        case 9: lionFacing = 512; break;
        case 27: lionFacing = 768; break;
        case 18: lionFacing = 1024; break;
        case 19: lionFacing = 1280; break;
        case 1: lionFacing = 1536; break;
        case 4: lionFacing = 1792; break;
        default: break;
      }
      lionWalkState = 0;
    }
  }
  WalkAnimal(lion, lionFacing, &lionWalkState, lionCell[0], lionCell[1]);
  WalkAnimal(villager, runnerFacing, &runnerWalkState, runnerCell[0], runnerCell[1]);
}

bool PuzzleGame::MazeEscapeSolved() {
  const int32_t size = GetBoardSize();
  // An exit leads to column or row size, just off the board, such as (7, 0) in kMazeEscape7. The
  // cell decides, so this holds as soon as the step is taken, before the villager has walked
  // there.
  if (runnerCell[0] != size && runnerCell[1] != size) return false;
  if (PuzzlePieceLive(villager)) {
    GParticleContainer::CreateSpotVisualFor(villager->position, kMarkKind, 2.0f, 3, nullptr);
    villager->Remove(false);
  }
  if (PuzzlePieceLive(lion)) lion->Remove(false);
  villager = lion = nullptr;
  if (PuzzlePieceLive(mazeClickMark)) mazeClickMark->Remove(false);
  mazeClickMark = nullptr;
  return true;
}

void PuzzleGame::StepMazeSlide() {
  KeepWalls();
  // MazeSlideSolved leaves both null, so a solved board stops here and is not restarted by the
  // next test.
  if (sheep == nullptr || lion == nullptr) return;
  if (!PuzzlePieceLive(sheep) || !PuzzlePieceLive(lion)) {
    RestartMaze();
    return;
  }
  if (!Busy(sheep) && !Busy(lion)) {
    const MapCoords home = CellCentre(runnerCell[0], runnerCell[1]);
    if (sheep->position.x != home.x || sheep->position.z != home.z) sheep->SetPositionInCell(home);
    for (int32_t k = 0; k < 4; ++k) {
      if (totems[k] != nullptr && !PuzzlePieceLive(totems[k])) ReplaceTotem(k);
      PuzzleTotem* button = totems[k];
      if (button == nullptr || button->level == 0) continue;
      GParticleContainer::CreateSpotVisualFor(button->position, kMarkKind, 2.0f, 3, nullptr);
      changed = 1;
      // Moves the cell to the end of the slide at once; the animal then walks there in one go. In
      // kMazeSlide7 a lion at (1, 3) sent along +x passes (2, 3), whose '-' walls just its upper
      // side, and stops at (5, 3), whose '+' walls the right side too.
      while (!IsBlocked(lionCell[0], lionCell[1], k)) {
        lionCell[0] += kStepX[k];
        lionCell[1] += kStepY[k];
        lionFacing = kFacing[k];
        lionWalkState = 0;
      }
      break;  // only the first pressed button counts in a turn
    }
    WalkAnimal(lion, lionFacing, &lionWalkState, lionCell[0], lionCell[1]);
    if (totems[4] != nullptr && PuzzlePieceLive(totems[4]) && totems[4]->level != 0) RestartMaze();
  }
  // Done even while an animal is busy, so a press made during the lion's walk is dropped and not
  // kept for later.
  for (int32_t k = 0; k < 5; ++k)
    if (PuzzlePieceLive(totems[k])) totems[k]->level = 0;
}

bool PuzzleGame::MazeSlideSolved() {
  // Waits for the lion to arrive, since lionCell holds the end of the slide from the moment it
  // starts. Sliding across the sheep's cell without stopping there does not count.
  if (!PuzzlePieceLive(sheep) || !PuzzlePieceLive(lion) || Busy(lion) || lionWalkState != 2) return false;
  if (lionCell[0] != runnerCell[0] || lionCell[1] != runnerCell[1]) return false;
  GParticleContainer::CreateSpotVisualFor(sheep->position, kMarkKind, 2.0f, 3, nullptr);
  sheep->Remove(false);
  lion->Remove(false);
  sheep = lion = nullptr;
  return true;
}
