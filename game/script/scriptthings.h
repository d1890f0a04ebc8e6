// The script-only things: ScriptMarker (a named place) and ScriptTimer (a
// game-time timer), the script object types the host can tell apart, and
// the step that returns a thing to the game when the scripts let it go.
// Contract: game thread. GAME STATE: both live in the game heap and read only
// the game turn; the marker list is in creation order (newest first).
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

// Script object types (the enumeration headers' SCRIPT_OBJECT_TYPE_*),
// those of the classes built so far.
inline constexpr int32_t kScriptObjectTypeMarker = 1;
inline constexpr int32_t kScriptObjectTypeAbode = 2;
inline constexpr int32_t kScriptObjectTypeReward = 7;
inline constexpr int32_t kScriptObjectTypeMobileStatic = 8;
inline constexpr int32_t kScriptObjectTypeDance = 10;
inline constexpr int32_t kScriptObjectTypeWeatherThing = 15;
inline constexpr int32_t kScriptObjectTypeTimer = 17;
inline constexpr int32_t kScriptObjectTypeMobileObject = 20;
inline constexpr int32_t kScriptObjectTypeWhale = 25;
inline constexpr int32_t kScriptObjectTypeWhaleOther = 26;
inline constexpr int32_t kScriptObjectTypePuzzleGame = 32;
inline constexpr int32_t kScriptObjectTypeMobileStaticOther = 33;
inline constexpr int32_t kScriptObjectTypePuzzleTotem = 34;
inline constexpr int32_t kScriptObjectTypeSpellDispenser = 36;
// The kinds searches and properties name besides those above.
inline constexpr int32_t kScriptObjectTypeFeature = 3;
inline constexpr int32_t kScriptObjectTypeVillager = 4;
// Made as a villager of no tribe (it answers type 4 once made).
inline constexpr int32_t kScriptObjectTypeVillagerOfNoTribe = 5;
inline constexpr int32_t kScriptObjectTypeAnimal = 6;
inline constexpr int32_t kScriptObjectTypeTown = 9;
inline constexpr int32_t kScriptObjectTypeFlock = 11;
inline constexpr int32_t kScriptObjectTypeCreature = 12;
inline constexpr int32_t kScriptObjectTypeDeadTree = 13;
inline constexpr int32_t kScriptObjectTypeBird = 21;
inline constexpr int32_t kScriptObjectTypeTree = 22;
inline constexpr int32_t kScriptObjectTypeBall = 28;
inline constexpr int32_t kScriptObjectTypeHighlight = 37;
inline constexpr int32_t kScriptObjectTypeScaffold = 39;
inline constexpr int32_t kScriptObjectTypeTotemStatue = 40;
inline constexpr int32_t kScriptObjectTypeAnimatedStatic = 41;
inline constexpr int32_t kScriptObjectTypeCount = 41;
// Subtypes: 5000 in a search or a creation means any; a thing of a type
// without subtypes answers 9999.
inline constexpr int32_t kScriptAnySubtype = 5000;
inline constexpr int32_t kScriptNoSubtype = 9999;

inline constexpr int32_t kScriptMarkerSaveType = 124;
inline constexpr int32_t kScriptTimerSaveType = 125;

// Bits of GameThingWithPos::mapFlags the script references set.
inline constexpr uint16_t kMapFlagScriptHeld = 0x0200;
inline constexpr uint16_t kMapFlagScripted = 0x0400;

class ScriptMarker final : public GameThingWithPos {
 public:
  ScriptMarker() = default;
  ScriptMarker(const ScriptMarker&) = delete;
  ScriptMarker& operator=(const ScriptMarker&) = delete;
  // A marker deleted while still listed (a refused load's records) leaves the list.
  ~ScriptMarker() override;
  // Allocates the marker at the map position and links it first in the
  // marker list; null when the game heap is full.
  static ScriptMarker* Create(const MapCoords& position);
  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "ScriptMarker:"; }
  const char* GetKindName() override { return "Script Marker"; }
  int32_t GetSaveType() override { return kScriptMarkerSaveType; }

  ScriptMarker* nextMarker = nullptr;
};

class ScriptTimer final : public GameThingWithPos {
 public:
  static ScriptTimer* Create(float seconds);
  const char* GetDebugName() override { return "ScriptTimer:"; }
  const char* GetKindName() override { return "Script Timer"; }
  void Archive(GameArchive& ar) override;
  int32_t GetSaveType() override { return kScriptTimerSaveType; }

  void SetTurns(int32_t turns);
  void SetSeconds(float seconds);
  int32_t TurnsSinceSet() const;
  float SecondsRemaining() const;
  float SecondsSinceSet() const;

  uint32_t startTurn = 0;
  int32_t duration = 0;
};

// The marker list (newest first) and its count.
ScriptMarker* FirstScriptMarker();
int32_t ScriptMarkerCount();
// Forgets the list without touching the markers (the heap is going).
void ForgetScriptMarkers();
// Removes every listed marker (a saved game replaces them).
void RemoveAllScriptMarkers();
// The list in the save stream, newest first: its count, then each marker as
// a thing reference (a marker no slot names has its record here). Loading
// rebuilds the list in the same order and refuses a count above the
// file's size or an entry that is no marker.
void ArchiveScriptMarkerList(GameArchive& ar);
// The list read alone from a stream (a record of its own).
void LoadScriptMarkerList(GameOSFile* file);

// 0 for things scripts cannot name.
int32_t ScriptObjectType(GameThing* thing);
// The kind within the type: the index of the thing's balance record in its
// table (abodes, spell dispensers, mobile statics, mobile objects); 9999
// for types without one.
int32_t ScriptSubtype(GameThing* thing);
// The type equals and the subtype is 5000 or the thing's own (9999 matches
// only 5000).
bool ScriptMatchesType(GameThing* thing, int32_t type, int32_t subtype);
// Makes a thing of a script object type at a world position (the height
// above the ground kept for markers and mobile statics only); null for a
// refused subtype (5000 where a record is needed, a record number outside
// its table), a type without a factory, or a full heap.
struct TW3DVector;
GameThingWithPos* CreateScriptObject(const TW3DVector& world, int32_t type, int32_t subtype, float angle, float scale);
bool IsScriptOnlyThing(GameThing* thing);

// Turns per second at the game's turn length (100 ms): 10.
inline constexpr int32_t kScriptTurnsPerSecond = 10;
int32_t ScriptSecondsToTurns(float seconds);
float ScriptTurnsToSeconds(int32_t turns);

// Returns a thing to the game when a script drops (keep 0) or releases
// (keep 1) it: script-only things dropped are removed.
void ScriptReleaseThing(GameThingWithPos* thing, int32_t handle, int32_t keep);
