// The creature arena: the circle on the ground two creatures fight in. An
// arena is a placed thing with no mesh and no map cells; the land set-up
// places some (CREATE_ARENA), a fight finds the nearest one in reach or makes
// one on a free place, and the arena remembers its two fighters while the
// fight runs. Arena spell icons are the fighters' spell slots beside it; they
// come back from saved games only.
// Contract: main (game) thread. GAME STATE: an arena is saved as 65 (its
// scale, radius, fight flag, fighters and further thing) and posts its
// watching reaction (19) when made; an icon is saved as 66. The rings they
// show are the frame's (game/world/display/arenadisplay.*), drawn from the
// values here and feeding nothing back.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/gamething.h"
#include "game/world/things/fixed.h"

class GameArchive;

// The game's arenas are its global list 27 (their list order is saved).
inline constexpr int32_t kGlobalListArena = 27;

class GArena : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 65;
  // The reaction a new arena posts (villagers come to watch its fights).
  static constexpr int32_t kWatchReaction = 19;
  // A fight's radius: the larger fighter's body size x 15 x 2.6, at most 60.
  static constexpr float kFightRadiusPerSize = 15.0f * 2.6f;
  static constexpr float kMostFightRadius = 60.0f;
  // An arena without a radius is written with this one.
  static constexpr float kWrittenRadiusOfNone = 31.0f;
  // The free-place search of a fight without an arena in reach.
  static constexpr float kFreePlaceRange = 500.0f;
  static constexpr int32_t kRingSegments = 32;

  GArena() = default;  // the save-game factory's form
  // Joins the head of the arena list and posts its watching reaction.
  GArena(const MapCoords& at, float newRadius);
  ~GArena() override;
  static GArena* Create(const MapCoords& at, float newRadius);
  // An arena of the two creatures' fight radius at the point.
  static GArena* CreateForFight(const MapCoords& at, GameThing* first, GameThing* second);
  static float GetFightRadius(GameThing* first, GameThing* second);
  // The arena nearest the point by map distance, strictly within `within`.
  static GArena* FindNearest(const MapCoords& at, float within);
  // An arena in reach, its radius cut to the fight's when larger; else one
  // made on the first free place the first creature finds within 500 for
  // the fight's circle scaled by 1.0, 0.9, 0.8, 0.7 and 0.6 in turn (null
  // when none is free at any of them).
  static GArena* FindOrCreate(const MapCoords& at, GameThing* first, GameThing* second, float within);
  static GArena* ListHead();
  static int32_t ListCount();
  // The global lists' hooks for list 27 (installed by the game state).
  static void InstallListHooks();
  static void UninstallListHooks();
  // Every arena's CREATE_ARENA line, in list order.
  static void WriteAllSetupLines(std::string* out, const MapCoords* offset);

  void StartFight(GameThing* first, GameThing* second);
  void StopFight();
  bool IsFighter(const GameThing* creature) const;
  // 0 or 1; 0 for a creature that is neither fighter.
  int32_t GetFighterIndex(const GameThing* creature) const;
  // The arena keeps no icon list: nothing is highlighted.
  void HighlightSpellIcon(GameThing* /*creature*/, int32_t /*index*/, bool /*on*/) {}
  bool FightRuns() const { return fightFlag != 0; }
  GArena* next() const { return next_; }

  const char* GetDebugName() override { return "Arena:"; }
  const char* GetKindName() override { return "Arena"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  // Leaves the list, stops its fight and takes its reactions with it.
  void Remove(bool deleteNow) override;
  float GetScale() override { return 1.0f; }
  void SetScale(float /*scale*/) override {}
  float GetRadius() const { return radius; }
  // CREATE_ARENA(position, radius); a radius of 0 is written as 31.
  void WriteSetupLine(std::string* out, const MapCoords* offset);

  float scale = 1.0f;
  float radius = 0.0f;
  int32_t fightFlag = 0;
  GameThing* fighters[2] = {nullptr, nullptr};
  // Made for the fight that found no arena in reach (not saved).
  int32_t madeOnTheSpot = 0;
  // Its ring is grey when made with it, white when first made for a fight
  // after a load (shown only, not saved).
  bool greyRing = false;
  GameThing* further = nullptr;

 private:
  friend struct ArenaListAccess;
  void Link();
  void Unlink();
  GArena* next_ = nullptr;
  bool listed_ = false;
};

// A fighter's spell slot beside an arena: a static object of its own mesh
// with a faint ring in its fighter's colour, lit while highlighted.
class ArenaSpellIcon : public Fixed {
 public:
  static constexpr int32_t kSaveType = 66;
  static constexpr int32_t kMesh = 203;
  ArenaSpellIcon() = default;  // the save-game factory's form (restored only)
  ~ArenaSpellIcon() override;
  // The icons restored, in the order they were loaded last first.
  static ArenaSpellIcon* ListHead();
  ArenaSpellIcon* Next() const { return next_; }
  void AfterLoad() override;

  const char* GetDebugName() override { return "SpellIcon:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void Remove(bool deleteNow) override;
  int32_t GetMeshIndexFor(int32_t part) override { return part == 0 ? kMesh : -1; }
  void CreateDisplayObject() override;
  // Not written to set-up files.
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 1; }
  // On: the ring fully lit and the highlight sample; off: faint again.
  void Highlight(bool on);
  // The player number of its side's fighter (-1 for none).
  int32_t SidePlayer() const;

  GArena* arena = nullptr;
  int32_t side = 0;
  int32_t spellIndex = 0;
  int32_t seedKind = 0;
  uint32_t word = 0;
  // The ring's opacity (shown only, not saved).
  float ringOpacity = 0.33f;

 private:
  void Unlink();
  ArenaSpellIcon* next_ = nullptr;
  bool listed_ = false;
};
