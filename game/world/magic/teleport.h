// The teleport miracle: SpellTeleport places a teleport point, MagicTeleport,
// on the land. A player's points form a network: a villager the player
// drops on one, or a living thing whose route one shortens, is sent to
// another point of the same player. Each point posts a reaction that living
// things nearby notice, shows its effect and remembers the living things on
// their way through it.
// Contract: main (game) thread, inside the turn. GAME STATE: the owner's list
// of points is the player record's (newest first, saved with the player);
// searches walk it in that order with the game's map distances. A point
// belongs to the map; its spell and owner are references only; the
// travellers are not saved (a loaded point has none).
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/magic/spell.h"
#include "game/world/things/mobilestatic.h"

class Living;

class MagicTeleport final : public MobileStatic {
 public:
  static constexpr int32_t kSaveType = 25;
  static constexpr int32_t kRecord = 13;
  static constexpr int32_t kReactionKind = 20;
  static constexpr int32_t kEffectFile = 73;
  static constexpr int32_t kSpotVisual = 14;
  // What TakeDropped answers when no other point could be chosen.
  static constexpr int kNothingTook = 23;

  MagicTeleport() = default;
  // A point at the position for the spell's player, in the owner's list,
  // with its reaction, its display and a hundredth of its scale.
  static MagicTeleport* Create(const MapCoords& at, Spell* spell);

  const char* GetDebugName() override { return "MagicTeleport:"; }
  int32_t GetSaveType() override { return kSaveType; }
  GPlayer* GetPlayer() override { return ownerPlayer; }
  // Its reactions ended, its effect gone, out of its owner's list with its
  // travellers forgotten, then the thing's removal.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  float GetRadius() override { return 6.0f; }
  void InitDisplay(const MapCoords& at) override;
  void UpdateDisplay() override;
  int CanReceiveEffect(const EffectValues& /*effect*/) override { return 0; }
  int CanBeThrown() override { return 0; }
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  int BlocksBuilding() override { return 1; }
  // The spell grows its point back to full size.
  void TickForSpell(GameThing* spell) override;

  // The status's player owns the point and more than one point.
  bool CanTakeDropped(GameThing* status, Living* villager);
  // The dropped living thing is placed at the point, remembered with its
  // destination and sent to any other point: 1, or 23 when none took it.
  int TakeDropped(GameThing* status, Living* living);
  // Another point of the owner makes the walk to this one plus the rest from
  // it to the living's destination, times 1.2, shorter than the walk.
  bool IsShortcut(Living* living);
  // Records or replaces the living's entry.
  void RememberTraveller(Living* living, const MapCoords& destination);
  // The remembered living goes to the other point that brings it nearest its
  // destination (any point with the flag): 1, else 0.
  int SendThrough(Living* living, bool anyPoint);
  // Entries whose living is gone or no longer reacts to this point go.
  void PurgeTravellers();
  // Every active point of the player purges its travellers.
  static void PurgePlayerTravellers(GPlayer* player);
  // The player's points, newest first (empty without a list).
  static std::vector<MagicTeleport*> PointsOf(GPlayer* player);

  struct Traveller {
    Living* living = nullptr;
    MapCoords destination;
  };
  std::vector<Traveller> travellers;  // not saved
  GameThing* reaction = nullptr;
  GameThing* effect = nullptr;  // LOCAL: made with the display, not saved
  Spell* spell = nullptr;
  GPlayer* ownerPlayer = nullptr;

 private:
  MagicTeleport(const MapCoords& at, GObjectInfo* record, Spell* maker);
  void Unlist();
};

class SpellTeleport final : public SpellWithObjects {
 public:
  static constexpr int32_t kSaveType = 21;
  SpellTeleport() = default;
  SpellTeleport(int32_t type, GameThing* spellCaster) : SpellWithObjects(type, spellCaster) {}
  const char* GetDebugName() override { return "SpellTeleport:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The point made and listed, then the spell's start.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  // The record's cost factor.
  float CostFactor();
};
