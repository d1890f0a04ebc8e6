// The game state's temple provider (TempleSystem, game/core/kernel/systems/
// temple.h): the game's temples (Temples, Citadel in game/world/temple)
// answer whether a player's temple stands, its influence (its place and
// radius while its heart stands), its turn, the linking of the player's
// towns to its worship sites, and what a rival god reads of those sites
// (their spell icons, each icon's miracle and charge, their worshippers).
// Every other answer is the stand-in's
// (TempleStandIn): those questions belong to parts of the game not built yet.
// Contract: main (game) thread. GAME STATE: every answer is read from the
// game's bound temples alike on every machine. Made and installed by its
// game state, which it must not outlive.
#pragma once

#include "game/core/state/standins/templestandin.h"

class Citadel;
class WorshipSite;
class GameState;

class StateTemple final : public TempleStandIn {
 public:
  explicit StateTemple(GameState& game) : game_(game) {}

  // The player's temple stands (made and not removed).
  bool HasTemple(const GPlayer& player) override;
  bool TempleInfluence(const GPlayer& player, InfluenceSource* out) override;
  // The temple's influence at the position: its scaled radius within that
  // radius of the temple, else (and for a player without a temple) none.
  float CitadelInfluence(GPlayer* player, const MapCoords& at) override;
  void TempleTurn(GPlayer& player) override;
  // Each of the player's towns without a worship site gets its tribe's site
  // of the temple (found or made) and is linked to it.
  void AttachUnlinkedTowns(GPlayer& player) override;
  // The worship site takes the thing as its artifact.
  void WorshipSiteAddArtifact(Object* site, Fixed* thing, GPlayer* thrower) override;
  // The gestures' icon selection: the worship icons of the player's temple
  // (site slots in order, each site's icons newest first) with their seed
  // kinds' gestures, usable when charged; a selection opens on a gesture
  // that starts one of them.
  int32_t TempleIcons(int32_t player, GestureIcon* out, int32_t room) override;
  bool CanOpenIconSelection(int32_t player, int32_t gesture) override;
  // The spell icons of the temple's worship site in slot `site` (0..5),
  // newest first; none for an empty slot or a removed site.
  int32_t TempleIconCount(const GPlayer& player, int32_t site) override;
  WorshipSpellIcon* TempleIcon(const GPlayer& player, int32_t site, int32_t index) override;
  // The worshippers registered at the site in that slot.
  int32_t TempleSiteLinkedCount(const GPlayer& player, int32_t site) override;
  // The charge the icon holds as a fraction of its miracle's cost (0..1).
  float IconCharge(WorshipSpellIcon* icon) override;
  // The hand's charging of an icon: whether the icon charges for that
  // status (its charger), the progress it shows that status (0 for any other
  // hand) and the status stopping it, which hands the stored charge back to
  // the site's prayer (refused for a hand that is not the charger).
  bool IconChargingFor(WorshipSpellIcon* icon, GInterfaceStatus* status) override;
  float IconChargeFor(WorshipSpellIcon* icon, GInterfaceStatus* status) override;
  void IconStopCharging(WorshipSpellIcon* icon, GInterfaceStatus* status) override;
  // The icon's main miracle (its magic type; -1 for an icon of no seed).
  int32_t IconMainSpell(WorshipSpellIcon* icon) override;
  // The temple's heart and the turn it was last hit.
  GameThing* TempleHitRecord(const GPlayer& player, int32_t* lastHitTurn) override;
  // The worshippers' chant a computer player's hand asks for: a worship
  // icon (not one removed), its site, whether it charges, the level of a
  // miracle within its seed (-1: the seed's main miracle, 0..2 its
  // power-ups), the start of its charging for the hand at that level where
  // its site has prayer to give, and the charge it still needs.
  bool IsSpellIcon(GameThing* thing) override;
  bool IconHasWorshipSite(GameThing* icon) override;
  bool IconCharging(GameThing* icon) override;
  int32_t SpellWorshipIndex(int32_t spell) override;
  bool IconCanStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) override;
  void IconStartCharging(GameThing* icon, GInterfaceStatus* status, int32_t index) override;
  float IconRemainingCost(GameThing* icon) override;

 private:
  Citadel* TempleOf(const GPlayer& player) const;
  WorshipSite* SiteOf(const GPlayer& player, int32_t site) const;

  GameState& game_;
};
