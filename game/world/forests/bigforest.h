// Big forests: a whole wood as one scenery object, with a forest of its
// own. It holds a store of wood; as wood is taken it shrinks and sows
// single trees around itself, and the hand that grabs it takes a whole
// tree out of it. It goes when its wood runs out; its forest stays and
// dies away once empty.
// Contract: main (game) thread. GAME STATE: the game's big-forest list
// (newest first) is per game; every chance draw is the synchronised
// generator's.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/fixed.h"

class Forest;
class GBigForestInfo;
class GameArchive;
class GInterfaceStatus;

class BigForest : public MultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 77;
  // The tree kinds a grab and a sowing make.
  static constexpr int32_t kGrabbedTreeKind = 3;
  static constexpr int32_t kSownTreeKind = 12;

  BigForest() = default;  // the save-game factory's form
  ~BigForest() override;
  // A big forest of the record with its new forest and its full store.
  static BigForest* Create(const MapCoords& at, GBigForestInfo* record, float angle, float scale);

  static BigForest* ListHead();
  static int32_t ListCount();
  BigForest* NextBigForest() const { return next_; }
  // The nearest big forest (a later one only when strictly nearer); null: none.
  static BigForest* FindNearest(const MapCoords& at);
  static void ArchiveList(GameArchive& ar);
  static void WriteAllSetupLines(std::string* out, const MapCoords* origin);

  // The wood of the record at full size: its trees' worth of the grabbed kind.
  float InfoWoodValue();
  float GetWood() { return life * store; }
  // Wood taken (only kind 1): see the file's comment. Answers what was taken.
  int32_t WithdrawResource(int32_t kind, int32_t amount);

  // ---- GameThing / Object ----
  const char* GetDebugName() override { return "BigForest:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetInteraction(GameThing* other, Living* living) override;
  int CanPickUp(GInterfaceStatus* /*status*/) override { return 1; }
  // The hand takes a full-grown tree out of it (the store pays for it); 0.
  int PickUp(GInterfaceStatus* status) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  Forest* forest = nullptr;
  float store = 0.0f;

 private:
  BigForest(const MapCoords& at, GBigForestInfo* record, float angle, float scale);
  void LinkInList();
  void UnlinkFromList();
  // Up to ten tries at a tree on its rim, on land and clear of the cell's things.
  void SowTree();
  int32_t RecordNumber();

  BigForest* next_ = nullptr;
  bool listed_ = false;
};
