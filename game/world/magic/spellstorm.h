// The storm, tornado and hail miracles' spell: its size is held within its
// record's range, its upkeep grows with the square of its size, and it
// carries a second particle effect of its own that follows the caster's
// hand. The game's storms are listed (newest first) so that a fire burning
// under one tells the living things around that magic water is putting it
// out. The list is also the game's list of wind things: a storm, a tornado
// or a hail blows where its effects land, as far as its radius, until it
// stops. A loaded storm joins the list as a cast one does, so a loaded game
// knows the same winds.
// Contract: main (game) thread, inside the turn (the drawing in the frame,
// local only). GAME STATE: the storm list is per game; the second effect
// reports no events and neither it nor the fire reaction is saved.
#pragma once

#include <cstdint>

#include "game/world/magic/spell.h"

class GMagicRadiusSpellInfo;

class SpellStormAndTornado : public Spell {
 public:
  static constexpr int32_t kSaveType = 16;
  // The second effect's file.
  static constexpr int32_t kStormEffectFile = 106;

  // Both forms join the storm list at its head.
  SpellStormAndTornado();
  SpellStormAndTornado(int32_t type, GameThing* spellCaster);
  ~SpellStormAndTornado() override;

  const char* GetDebugName() override { return "SpellStormAndTornado:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The reach distances to the storm are measured to: its radius.
  float GetRange() override { return GetRadius(); }
  // Out of the storm list, the spell's removal, then the second effect deleted.
  void Remove(bool deleteNow) override;
  void Draw() override;
  int Process() override;
  // The size clamped into the record's range (written back into the
  // caller's parameters), the spell's start, then the second effect made;
  // the start's answer.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  // The spell's upkeep x (radius / reference radius)^2.
  float GetUpkeep() override;
  Spell* AsStormAndTornado() override { return this; }
  // The fire reaction the storm posted comes back with the reactions; the
  // storm finds it again, or it would post a second one at the next fire.
  void AfterLoad() override;

  // A fire burns at the position: the first storm of the list without a
  // fire reaction whose radius reaches it posts one (at most one a call).
  static void NoticeFire(const MapCoords& at);
  // Some storm of the list still blowing (active and not stopped) lies
  // closer to the point (in three dimensions, the heights above the ground
  // counted) than its own radius plus `radius`.
  static bool WindNear(const MapCoords& at, float radius);
  static SpellStormAndTornado* FirstStorm();
  static int32_t StormCount();
  SpellStormAndTornado* NextStorm() const { return nextStorm_; }

  const GMagicRadiusSpellInfo* GetRadiusInfo() const;

  GameThing* stormEffect = nullptr;   // not saved
  GameThing* fireReaction = nullptr;  // not saved: found again after a load

 private:
  void LinkStorm();
  void UnlinkStorm();
  void ReleaseStormEffect();
  SpellStormAndTornado* nextStorm_ = nullptr;
  bool stormListed_ = false;
};
