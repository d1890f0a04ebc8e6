// The temple (a player's citadel) and its worship sites: their influence,
// their turn, the spell icons they offer and charge, and their set-up text.
// Contract: main (game) thread. GAME STATE: every answer is alike on every
// machine. The game state answers from its temples (StateTemple) and leaves
// what belongs to parts not built yet to the stand-in (TempleStandIn), which
// alone gives every player a temple it never had, with no heart or radius.
#pragma once

#include <cstdint>
#include <cstdio>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/influencesource.h"

class Fixed;
class GInterfaceStatus;
class GPlayer;
class GameThing;
struct GestureIcon;
class Object;
struct WorshipSeed;
class WorshipSpellIcon;

class TempleSystem {
 public:
  virtual ~TempleSystem() = default;

  virtual void WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* thrower) = 0;

  // ---- the temple ----
  // The player's temple stands.
  virtual bool HasTemple(const GPlayer& player) = 0;

  // False when the player's temple or its heart does not exist.
  virtual bool TempleInfluence(const GPlayer& player, InfluenceSource* out) = 0;

  virtual void TempleTurn(GPlayer& player) = 0;

  virtual void UpdateTempleWorship(GPlayer& player) = 0;

  virtual void UpdateTempleSites(GPlayer& player) = 0;

  // Links every town of the player that has no worship site to its temple.
  virtual void AttachUnlinkedTowns(GPlayer& player) = 0;

  // The all-powers switch reaches each worship site of the player's temple.
  virtual void TellTempleSitesPowers(GPlayer& player, bool on) = 0;

  // Each worship site of the player's temple refreshes its offered spells.
  virtual void RefreshTempleSiteSpells(GPlayer& player) = 0;

  // ---- the temple's worship sites (6) and their spell icons ----
  virtual int32_t TempleIconCount(const GPlayer& player, int32_t site) = 0;

  virtual WorshipSpellIcon* TempleIcon(const GPlayer& player, int32_t site, int32_t index) = 0;

  virtual int32_t TempleSiteValue(const GPlayer& player, int32_t site) = 0;

  virtual int32_t TempleSiteLinkedCount(const GPlayer& player, int32_t site) = 0;

  virtual bool IconChargingFor(WorshipSpellIcon* icon, GInterfaceStatus* status) = 0;

  virtual float IconChargeFor(WorshipSpellIcon* icon, GInterfaceStatus* status) = 0;

  virtual float IconCharge(WorshipSpellIcon* icon) = 0;

  virtual int32_t IconMainSpell(WorshipSpellIcon* icon) = 0;

  virtual void IconStopCharging(WorshipSpellIcon* icon, GInterfaceStatus* status) = 0;

  // CanBeUsedBy (status, -1, 1).
  virtual bool IconUsableBy(WorshipSpellIcon* icon, GInterfaceStatus* status) = 0;

  virtual bool IconActive(WorshipSpellIcon* icon) = 0;

  virtual int32_t IconLinkedSeedValue(WorshipSpellIcon* icon) = 0;

  // The status's hand casts the icon's spell; the icon's answer.
  virtual int32_t UseIcon(WorshipSpellIcon* icon, GInterfaceStatus* status) = 0;

  // The temple's set-up text: its heart, then every other part.
  virtual void WriteTempleSetupText(const GPlayer& player, std::FILE* file) = 0;

  // ---- worship icons ----
  virtual bool IsSpellIcon(GameThing* thing) = 0;

  virtual bool IconHasWorshipSite(GameThing* icon) = 0;

  virtual bool IconCharging(GameThing* icon) = 0;

  virtual int32_t SpellWorshipIndex(int32_t spell) = 0;

  virtual bool IconCanStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) = 0;

  virtual void IconStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) = 0;

  virtual float IconRemainingCost(GameThing* icon) = 0;

  // The temple's influence at the position (Citadel::GetInfluence): the game
  // state's temples answer it; installed alone, no temple gives any.
  virtual float CitadelInfluence(GPlayer* player, const MapCoords& at) = 0;

  // The summed influence of the player's worship sites (stand-in: none of
  // their own; the towns worshipping there lend theirs as the player's towns).
  virtual float WorshipSiteInfluence(GPlayer* player, const MapCoords& at) = 0;

  // The summed current worship value of the filled worship-site slots of
  // the player's citadel (stand-in: no citadel, 0).
  virtual float WorshipValueSum(int32_t player) = 0;

  // A worship spell icon and one of its slots.
  virtual bool WorshipIconCanCast(Object* icon, GInterfaceStatus& status, int32_t slot) = 0;

  virtual void WorshipIconCast(Object* icon, GInterfaceStatus& status, int32_t slot) = 0;

  virtual bool WorshipSeedOf(Object* held, int32_t player, WorshipSeed* out) = 0;

  // The player.
  virtual bool CanOpenIconSelection(int32_t player, int32_t gesture) = 0;

  // The spell icons of the player's temple (at most `room`); the count.
  virtual int32_t TempleIcons(int32_t player, GestureIcon* out, int32_t room) = 0;

  // The part of the player's temple that records the hits thrown at it and
  // the game turn of its last hit (0: never hit); null without one.
  virtual GameThing* TempleHitRecord(const GPlayer& /*player*/, int32_t* lastHitTurn) {
    if (lastHitTurn != nullptr) *lastHitTurn = 0;
    return nullptr;
  }
};
