// What the temple rooms keep with a saved game: the challenge snapshot list
// that the story and challenge scripts fill, the registry of the texts the
// player has read (five categories of at most 48 text numbers) and the
// hub's five display flags. Each is one per game (the world it is bound
// to), emptied when the game resets and read back by a load.
//
// Saved form (after the game's other records, from format 244, written and
// read only, never hashed: none of it moves the simulation): the snapshots
// (count, then each record as ChallengeSnapshotList::Archive lays it out),
// the registry (per category: count, the numbers, count again) and the
// display flags (five 32-bit values: temples, creatures, magic activity,
// influence, challenges).
//
// Contract: main (game) thread; the list's operations run inside the turn
// (script natives) and the frame (the rooms). A snapshot's type-4
// arguments are script things held through SnapshotThingHolds while stored.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class GameArchive;

inline constexpr int32_t kSnapshotNameBytes = 66;
inline constexpr int32_t kSnapshotSavedNameBytes = 64;
inline constexpr int32_t kSnapshotArguments = 12;
inline constexpr int32_t kScriptThingType = 4;
inline constexpr int32_t kScriptThingHandles = 512;

struct ChallengeSnapshot {
  uint16_t id = 0;
  char scriptName[kSnapshotNameBytes] = {};
  int32_t titleText = 0;
  float progress = 0.0f;
  float alignment = 0.0f;
  TW3DVector cameraPosition{};
  TW3DVector cameraFocus{};
  int32_t startTurn = 0;
  int32_t endTurn = 0;
  int32_t argumentCount = 0;
  int32_t values[kSnapshotArguments] = {};
  int32_t types[kSnapshotArguments] = {};
  int32_t gold = 0;

  bool IsComplete() const { return progress == 1.0f; }
};

// What a snapshot script gives (the script natives fill it).
struct SnapshotInput {
  int32_t id = 0;
  const char* scriptName = nullptr;  // null: none
  int32_t titleText = 0;
  float alignment = 0.0f;
  float progress = 0.0f;
  TW3DVector cameraPosition{};
  TW3DVector cameraFocus{};
  int32_t gold = 1;
};

// What storing a snapshot asks of the rest of the game. The null default
// holds nothing, takes no picture and moves no alignment.
class SnapshotThingHolds {
 public:
  virtual ~SnapshotThingHolds() = default;
  virtual void Hold(int32_t handle) = 0;
  virtual void Release(int32_t handle) = 0;
  // The screen into the slot's two picture places.
  virtual void TakePicture(int32_t slot) = 0;
  // The input alignment (clamped to -1..1) given to the player, from the id.
  virtual void ApplyAlignment(float alignment, int32_t sourceId) = 0;
};

class ChallengeSnapshotList {
 public:
  // Adds a snapshot, or updates the one of the same 16-bit id in its slot.
  void AddOrUpdate(const SnapshotInput& input, int32_t argumentCount, const int32_t* values, const int32_t* types,
                   bool takePicture, int32_t gameTurn);
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  int32_t CountCompleted() const;
  // Null at or beyond the count.
  const ChallengeSnapshot* Get(int32_t slot) const;
  // The slot of the first snapshot of the id's low 16 bits; -1 for none.
  int32_t FindSlot(int32_t id) const;
  // Releases every stored thing, then empties the list.
  void Clear();
  // The list's saved form; a read appends to the list and takes the holds
  // of the things it stores.
  void Archive(GameArchive& ar);

  void SetHolds(SnapshotThingHolds* holds) { holds_ = holds; }

 private:
  void Store(ChallengeSnapshot& s, const SnapshotInput& input, int32_t argumentCount, const int32_t* values,
             const int32_t* types, int32_t gameTurn);
  void HoldArguments(const ChallengeSnapshot& s);
  void ReleaseArguments(const ChallengeSnapshot& s);

  std::vector<ChallengeSnapshot> list_;
  SnapshotThingHolds* holds_ = nullptr;
};

class ReadTextRegistry {
 public:
  static constexpr int32_t kCategories = 5;
  static constexpr int32_t kPerCategory = 48;

  bool Contains(int32_t text, int32_t category) const;
  // Appends unless listed already or the category is full; false then (and
  // for a category outside 0..4).
  bool Add(int32_t text, int32_t category);
  int32_t Count(int32_t category) const;
  int32_t Text(int32_t category, int32_t index) const;
  // No category holds a text (the help system starts its first-text script).
  bool IsEmpty() const;
  void Clear();
  void Archive(GameArchive& ar);

 private:
  std::array<std::array<int32_t, kPerCategory>, kCategories> texts_{};
  std::array<int32_t, kCategories> counts_{};
};

// The hub's display flags, each 0 or 1, all 1 to begin with.
struct WorldRoomDisplayFlags {
  enum Flag { kTemples, kCreatures, kMagicActivity, kInfluence, kChallenges, kCount };
  std::array<int32_t, kCount> flags{1, 1, 1, 1, 1};

  void Archive(GameArchive& ar);
};

struct TempleSavedData {
  ChallengeSnapshotList snapshots;
  ReadTextRegistry readTexts;
  WorldRoomDisplayFlags displayFlags;
};

// The bound game's temple data.
TempleSavedData& TempleData();
// The record after the game's others (format 244 on).
void ArchiveTempleData(GameArchive& ar);
// A game reset: the snapshots cleared (display flags and the registry stay
// for the program's run, and a load replaces them).
void ResetTempleDataForLoad();
