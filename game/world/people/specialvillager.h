// A special villager: a villager with a personal name from the special
// villagers' table (game/world/people/specialvillagertable.h), shown over it
// as a label and able to speak a line in a floating panel (the drawing of
// both is the display's: game/camera/villagerspeech.h). Special villagers
// exist only in single-player games.
// Contract: main (game) thread. GAME STATE: the choice of the entry and the
// use counts run in the game turn; the name and speech are display. Each
// live special villager counts once against its entry, a reloaded one too,
// so an entry is free again once its villager is removed.
#pragma once

#include <cstdint>

#include "game/world/people/villager.h"

struct SpecialVillagerEntry;

class SpecialVillager : public Villager {
 public:
  static constexpr int32_t kSaveType = 118;
  SpecialVillager() = default;  // the save-game factory's form
  // A villager of the kind at the position, with entry `entry` of the
  // table; the entry's age replaces `age` unless `age` is 1 (a newborn).
  SpecialVillager(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag, int32_t entry);
  ~SpecialVillager() override;
  // Null in a network game, when `entry` is -1 and no entry fits the kind's
  // sex, or when the game heap is exhausted.
  static SpecialVillager* Create(const MapCoords& at, GVillagerInfo* kind, uint32_t age, int32_t creationFlag,
                                 int32_t entry = -1);

  const char* GetDebugName() override { return "SpecialVillager:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  // The entry's name (null without an entry).
  const char* GetSpecialName();
  // Not held in a hand and not flagged hidden (bit 0x40 of the thing's flags).
  bool IsNameShowable() const;
  int32_t EntryIndex() const { return entryIndex_; }

  // The display's speech panel forgets a speaker that is removed.
  using RemovedHook = void (*)(SpecialVillager* villager);
  static void SetRemovedHook(RemovedHook hook);

 private:
  SpecialVillagerEntry* Entry() const;
  void Uncount();
  int32_t entryIndex_ = -1;
  bool counted_ = false;  // counted against its entry (until removed)
};
