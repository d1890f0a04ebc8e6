// Forests: the groups the trees belong to. A forest keeps its trees in two
// lists (growing and grown), each sorted by the tree's distance from the
// forest's position, nearest first; every turn it steps its growing trees,
// moves the full-grown ones over and now and then plants a seedling next to
// a grown tree; a forest left empty removes itself 1999 turns later.
// Contract: main (game) thread. GAME STATE: the game's forest list (newest
// first), the last planting turn and the next forest number are per game;
// every chance draw is the synchronised generator's. The forest keeps
// references to its trees; the trees are owned by the game's lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"

class GameArchive;
class Object;
class Tree;

class Forest : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 78;
  // The turns an empty forest waits, counting down to below 2.
  static constexpr uint16_t kEmptyCountdown = 2000;

  Forest();  // the save-game factory's form
  // A forest of the number (0: the next free number); a given number
  // raises the next free number above it. Joins the head of the list.
  Forest(const MapCoords& at, int32_t number);
  ~Forest() override;
  static Forest* Create(const MapCoords& at, int32_t number);

  // ---- the game's forests ----
  static Forest* ListHead();
  static int32_t ListCount();
  Forest* NextForest() const { return next_; }
  static Forest* FindByNumber(int32_t number);
  // The list's order and the shared values in the game's record (the
  // forests themselves are saved through it); a read refuses a forest
  // named twice or a non-forest.
  static void ArchiveList(GameArchive& ar);
  // Removes every forest still listed (their trees gone first): the world's end.
  static void RemoveAll();
  // Every forest's turn in list order (a forest may remove itself).
  static void ProcessAll();
  // The game start: no forest planted yet, numbers from 1.
  static void ResetGame();
  static int32_t LastPlantingTurn();
  static int32_t NextNumber();
  // Of the forests strictly nearer than `within`, the nearest with a tree
  // (wantEmpty false) or with no tree and no big forest (true); null: none.
  static Forest* FindNearest(const MapCoords& from, float within, bool wantEmpty);
  // Every forest's CREATE_FOREST line, oldest first.
  static void WriteAllSetupLines(std::string* out, const MapCoords* origin);

  // ---- trees ----
  void AddTree(Tree* tree);
  void RemoveTree(Tree* tree);
  int32_t TreeCount() const { return static_cast<int32_t>(grown_.size() + growing_.size()); }
  const std::vector<Tree*>& Grown() const { return grown_; }
  const std::vector<Tree*>& Growing() const { return growing_; }
  // The growing trees first, then the grown ones; null past the end.
  Tree* GetTreeByIndex(int32_t i) const;
  // The nearer to the forest of each list's first tree; null when empty.
  Tree* GetCentralTree() const;
  float GetTotalWood();
  float GetTallestTreeHeight();
  bool IsEmpty() const { return bigForest == nullptr && grown_.empty() && growing_.empty(); }

  // ---- GameThing ----
  const char* GetDebugName() override { return "Forest:"; }
  const char* GetKindName() override { return "Forest"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // The CREATE_FOREST line unless growth is stopped, there is no wood or a
  // big forest owns it (its own line makes it again).
  // Answers 1 when a line was written.
  int WriteSetupLine(std::string* out, const MapCoords* origin);
  // One forest's turn (see the file's comment).
  void ProcessTurn();

  uint16_t emptyCountdown = 0;
  uint16_t plantingCounter = 0;
  GameThing* bigForest = nullptr;
  int32_t growthStopped = 0;
  int32_t number = 0;
  // 1 for a town's own forest, gathered from the lone trees about it (a
  // town forest gives way to any other forest in the woodcutters' search).
  int32_t townForest = 0;

 private:
  void LinkInList();
  void UnlinkFromList();
  void Insert(std::vector<Tree*>& list, Tree* tree);
  static bool Take(std::vector<Tree*>& list, Tree* tree);
  void Plant();

  Forest* next_ = nullptr;
  bool listed_ = false;
  std::vector<Tree*> grown_;
  std::vector<Tree*> growing_;
};
