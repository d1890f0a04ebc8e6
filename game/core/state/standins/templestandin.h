// TempleStandIn: the stand-in of TempleSystem (game/core/kernel/systems/temple.h): the answers of the
// parts of the temple not built yet, which the game state's own provider (StateTemple, game/core/state/
// statetemple.h) derives and leaves to it; installed alone, without a game state (tests of one module),
// every player keeps a temple it never had (nobody is defeated) with no heart, radius, influence or turn.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/temple.h"

// Stand-in: the worship sites give no influence of their own; the worship sites are
// not told of the all-powers switch, refresh no spells and step only in the temples' own prayer step; no
// artefact at a worship site, temple set-up text, worship icon for the players' panels (none is used or
// offered through the panel questions; a hand's charging of an icon and the computer player's chant at the
// icons are the game state's). Replaced by: the temple's influence rings, artefacts and set-up text, the
// worship icons' hand and panel side.
class TempleStandIn : public TempleSystem {
 public:
  void WorshipSiteAddArtifact(Object* /*site*/, Fixed* /*thing*/, GPlayer* /*thrower*/) override {}
  bool HasTemple(const GPlayer& /*player*/) override { return true; }
  bool TempleInfluence(const GPlayer& /*player*/, InfluenceSource* /*out*/) override { return false; }
  void TempleTurn(GPlayer& /*player*/) override {}
  void UpdateTempleWorship(GPlayer& /*player*/) override {}
  void UpdateTempleSites(GPlayer& /*player*/) override {}
  void AttachUnlinkedTowns(GPlayer& /*player*/) override {}
  void TellTempleSitesPowers(GPlayer& /*player*/, bool /*on*/) override {}
  void RefreshTempleSiteSpells(GPlayer& /*player*/) override {}
  int32_t TempleIconCount(const GPlayer& /*player*/, int32_t /*site*/) override { return 0; }
  WorshipSpellIcon* TempleIcon(const GPlayer& /*player*/, int32_t /*site*/, int32_t /*index*/) override {
    return nullptr;
  }
  int32_t TempleSiteValue(const GPlayer& /*player*/, int32_t /*site*/) override { return 0; }
  int32_t TempleSiteLinkedCount(const GPlayer& /*player*/, int32_t /*site*/) override { return 0; }
  bool IconChargingFor(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) override { return false; }
  float IconChargeFor(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) override { return 0.0f; }
  float IconCharge(WorshipSpellIcon* /*icon*/) override { return 0.0f; }
  int32_t IconMainSpell(WorshipSpellIcon* /*icon*/) override { return -1; }
  void IconStopCharging(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) override {}
  bool IconUsableBy(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) override { return false; }
  bool IconActive(WorshipSpellIcon* /*icon*/) override { return false; }
  int32_t IconLinkedSeedValue(WorshipSpellIcon* /*icon*/) override { return -1; }
  int32_t UseIcon(WorshipSpellIcon* /*icon*/, GInterfaceStatus* /*status*/) override { return 0; }
  void WriteTempleSetupText(const GPlayer& /*player*/, std::FILE* /*file*/) override {}
  bool IsSpellIcon(GameThing* /*thing*/) override { return false; }
  bool IconHasWorshipSite(GameThing* /*icon*/) override { return false; }
  bool IconCharging(GameThing* /*icon*/) override { return false; }
  int32_t SpellWorshipIndex(int32_t /*spell*/) override { return 0; }
  bool IconCanStartCharging(GameThing* /*icon*/, GInterfaceStatus* /*status*/, int32_t /*index*/) override {
    return false;
  }
  void IconStartCharging(GameThing* /*icon*/, GInterfaceStatus* /*status*/, int32_t /*index*/) override {}
  float IconRemainingCost(GameThing* /*icon*/) override { return 0.0f; }
  float CitadelInfluence(GPlayer* /*player*/, const MapCoords& /*at*/) override { return 0.0f; }
  float WorshipSiteInfluence(GPlayer* /*player*/, const MapCoords& /*at*/) override { return 0.0f; }
  float WorshipValueSum(int32_t /*player*/) override { return 0.0f; }
  bool WorshipIconCanCast(Object* /*icon*/, GInterfaceStatus& /*status*/, int32_t /*slot*/) override { return false; }
  void WorshipIconCast(Object* /*icon*/, GInterfaceStatus& /*status*/, int32_t /*slot*/) override {}
  bool WorshipSeedOf(Object* /*held*/, int32_t /*player*/, WorshipSeed* /*out*/) override { return false; }
  bool CanOpenIconSelection(int32_t /*player*/, int32_t /*gesture*/) override { return false; }
  int32_t TempleIcons(int32_t /*player*/, GestureIcon* /*out*/, int32_t /*room*/) override { return 0; }
};
