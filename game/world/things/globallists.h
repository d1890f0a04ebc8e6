// GlobalGameLists: the game-wide lists of world things, the record every
// kind of thing that must be found, stepped, saved or wiped as a whole
// lives in. Lists are numbered 1..49 as the game has always numbered them;
// a constructor joins the front (newest first); loading appends in the
// saved order, so a save and a load give every list back in its order.
// Lists of the living things (3), the mists (16) and the base-only things
// (25) link their things through a field of their own; every other list is
// a node list (ThingList).
//
// Adding a saved list's class: give the class Save/Load, register it in
// the object factory (saveclasses.cpp) and name its test in ListAccepts
// (globallists.cpp), which refuses a loaded thing of another class.
//
// Contract: main (game) thread. GAME STATE: the game state owns one record
// and installs it (SetTheGlobalLists) while it lives; tests and tools
// without a game state use the module's own record.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/things/thinglists.h"

class GameArchive;
class GameOSFile;
class Living;
class Mist;
class GBaseOnly;

inline constexpr int32_t kGlobalListCount = 49;
inline constexpr int32_t kGlobalListLiving = 3;
inline constexpr int32_t kGlobalListDance = 6;
inline constexpr int32_t kGlobalListReaction = 7;
inline constexpr int32_t kGlobalListMobileObject = 8;
inline constexpr int32_t kGlobalListFootpathFinder = 9;
inline constexpr int32_t kGlobalListField = 12;
inline constexpr int32_t kGlobalListFishFarm = 13;
inline constexpr int32_t kGlobalListSoundTag = 15;
inline constexpr int32_t kGlobalListMist = 16;
inline constexpr int32_t kGlobalListStreetLight = 17;
inline constexpr int32_t kGlobalListStreetLantern = 18;
inline constexpr int32_t kGlobalListWeatherThing = 22;
inline constexpr int32_t kGlobalListFootpath = 24;
inline constexpr int32_t kGlobalListBaseOnly = 25;
inline constexpr int32_t kGlobalListWayPoint = 26;
inline constexpr int32_t kGlobalListMultiMapFixed = 34;
inline constexpr int32_t kGlobalListPathFollower = 38;
inline constexpr int32_t kGlobalListScriptHighlight = 30;
inline constexpr int32_t kGlobalListClimate = 42;
inline constexpr int32_t kGlobalListTownCentre = 43;
inline constexpr int32_t kGlobalListWhale = 44;
inline constexpr int32_t kGlobalListTownArtifact = 48;
inline constexpr int32_t kGlobalListFragment = 49;
inline constexpr int32_t kSavedListCount = 44;
inline constexpr int32_t kDeleteOrderCount = 43;
// The lists in the order a saved game holds them.
extern const int32_t kGlobalListSaveOrder[kSavedListCount];
// The lists in the order DeleteAll walks them.
extern const int32_t kGlobalListDeleteOrder[kDeleteOrderCount];

class GlobalGameLists {
 public:
  // The per-turn step of the lists without a step of their own: fields,
  // fish farms, path followers, mists, food piles, footpath finders, town
  // artifacts (the puzzles step after them, in the game state's turn). The fields and the path
  // followers are stepped in their list's order as it stood when their walk
  // began: one that left the list by then (its own step or another's took
  // it off) is passed over, and the others still take their step.
  void ProcessAll();
  // Raises the all-objects-deleted flag, then removes every thing of every
  // walked list (deferred), list by list in the wiping order
  // (kGlobalListDeleteOrder): the sound tags are deleted at once, the town
  // artifacts and fragments only when active; the scripts let go of their
  // things before the script highlights go; the current climate is dropped
  // and every storm deleted after the climates. A last pass leaves no
  // standing thing on any other list. The caller runs the deferred deletion
  // after it.
  void DeleteAll();
  // True while DeleteAll runs (the things going then leave nothing behind).
  // (Kept with the lists' per-game state, not in the game's record.)
  bool DeletingAll() const;
  // Every saved list in the save order: int32 count, then the references.
  // A list holding more things than its count stops the save (write flag).
  // A read appends the same lists back in order; a count above the file's
  // size, a thing of the wrong class or one already listed refuses the file.
  void Archive(GameArchive& ar);

  int32_t Count(int32_t list) const;
  // The things of a list in order (tests, digests).
  int32_t Collect(int32_t list, GameThing** out, int32_t capacity) const;

  void PushMist(Mist* mist);
  void UnlinkMist(Mist* mist);

  ThingList nodes[kGlobalListCount + 1];
  Living* livingHead = nullptr;
  // The living whose turn the living pass is running (cleared when it is
  // deleted during that turn, so its body's turn is skipped).
  Living* livingInTurn = nullptr;
  int32_t livingCount = 0;
  Mist* mistHead = nullptr;
  int32_t mistCount = 0;
  GBaseOnly* baseOnlyHead = nullptr;
  int32_t baseOnlyCount = 0;

 private:
  // The first thing of a list not removed yet, or null.
  GameThing* FirstStanding(int32_t list) const;
  void RemoveList(int32_t list);
  // Removes the things of a node list that answer IsActive.
  void RemoveActive(int32_t list);
  // Deletes every thing of a node list at once (no Remove) and empties it.
  void DeleteListNow(int32_t list);
  void AppendAll(int32_t list, const std::vector<GameThing*>& things);
};

// The game-wide all-objects-deleted flag: DeleteAll raises it; the land
// features drop their cached state when they next find it raised, and
// lower it (TakeAllObjectsDeleted answers it and lowers it).
void NoteAllObjectsDeleted();
bool TakeAllObjectsDeleted();

// What DeleteAll asks of the layers above the world's things: the script
// host lets go of the things scripts hold, and the game's current-climate
// reference is dropped. Installed by the game state while it lives (null
// entries: nothing to do).
struct GlobalListsWipeHooks {
  void (*releaseScriptThings)() = nullptr;
  void (*clearCurrentClimate)() = nullptr;
};
void SetGlobalListsWipeHooks(const GlobalListsWipeHooks& hooks);

GlobalGameLists& TheGlobalLists();
// Null returns to the module's own record.
void SetTheGlobalLists(GlobalGameLists* lists);
// Whether a thing may sit on a list (its class is the list's).
bool ListAccepts(int32_t list, GameThing* thing);
