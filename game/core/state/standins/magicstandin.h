// MagicStandIn: the stand-in of MagicSystem (game/core/kernel/systems/magic.h), the answers the
// game gives while the provider is not built. The game state installs it.
// Contract: main (game) thread; the answers are game state, alike on every machine.
#pragma once

#include "game/core/kernel/systems/magic.h"
#include "game/player/gestureneighbours.h"

// Stand-in: the gestures a computer player's hand traces have no shape (length 1, speed 1, every point at the
// origin) and no recognition step; a held thing allows a gesture drop as it answers itself; no spell's effect
// passes to a bound thing (the spell rules name no binding and nothing passes an effect to a player). Alone (a
// test of one module) it also casts nothing, names no miracle, gives every spell cast kind 0, no seed a gesture
// or a hand effect (every seed ready to show, its effect at the hand's place at scale 1), no reward row a
// miracle and no player one; no icon's seed reaches a hand, no
// one-off seed is made (a firefly's reward is counted only), no landscape vortex holds anything, no wind thing
// blows, and nothing is a spell seed, icon or magic fireball to the hand.
// Replaced by: the gesture shapes and their recognition.
class MagicStandIn : public MagicSystem {
 public:
  void PassSpellEffectToBoundThing(GameThing* /*spell*/, const void* /*info*/) override {}
  int32_t RewardRowSpell(bool /*good*/, int32_t /*row*/, int32_t /*land*/) override { return -1; }
  void UpdateTeleports(GPlayer& /*player*/) override {}
  int32_t SpellCastKind(int32_t /*spell*/) override { return 0; }
  float SpellDuration(int32_t /*spell*/) override { return 0.0f; }
  bool CastSpellAtObject(GPlayer& /*player*/, int32_t /*spell*/, GameThing* /*target*/,
                                 const MapCoords& /*hand*/, GameThing* /*source*/, float /*strength*/) override {
    return false;
  }
  bool CastSpellAtPosition(GPlayer& /*player*/, int32_t /*spell*/, const MapCoords& /*at*/,
                                   const MapCoords& /*hand*/, GameThing* /*source*/, float /*strength*/) override {
    return false;
  }
  void NoteSpellCast(GPlayer& /*player*/) override {}
  int32_t SeedGesture(int32_t /*seed*/, bool /*second*/) override { return 0; }
  float GestureLength(int32_t /*gesture*/) override { return 1.0f; }
  float GestureSpeedFactor() override { return 1.0f; }
  bool GesturePoint(int32_t /*gesture*/, float /*progress*/, float* u, float* v) override {
    *u = *v = 0.0f;
    return true;
  }
  void GestureRecognised(int32_t /*gesture*/, const TW3DVector& /*hand*/, float /*size*/,
                                 GInterfaceStatus* /*status*/) override {}
  bool StatusCanCastIconSpell(GInterfaceStatus& /*status*/, int32_t /*seedKind*/) override { return false; }
  void CastIconSpell(GInterfaceStatus& /*status*/, int32_t /*seedKind*/) override {}
  bool StatusCanCastGestureSpell(GInterfaceStatus& /*status*/) override { return false; }
  void CastGestureSpell(GInterfaceStatus& /*status*/) override {}
  GestureMeanings GestureMeaningsOf() override { return GestureMeanings{}; }
  int32_t SeedGestureOf(Object* /*held*/) override { return 0; }
  int32_t SeedRow(Object* /*held*/) override { return -1; }
  bool IsMagicFireball(Object* /*thing*/) override { return false; }
  bool AllowsGestureDrop(Object* held) override;
  bool PlayerCanCastGestureSpell(int32_t /*player*/) override { return false; }
  bool CanReleaseByGesture(int32_t /*player*/) override { return false; }
  bool PlayerCanCastIconSpell(int32_t /*player*/, int32_t /*seedKind*/) override { return false; }
  bool IsSpellAvailable(int32_t /*player*/, int32_t /*spell*/) override { return false; }
  bool IsOneOffSeed(Object* /*thing*/) override { return false; }
  Object* CreateOneOffSpellSeed(int32_t seedKind, int32_t powerUp, const MapCoords& /*at*/, float /*scale*/) override {
    lastSeedMade[0] = seedKind;
    lastSeedMade[1] = powerUp;
    ++seedsAsked;
    return nullptr;
  }
  int GiveIconSeedToHand(Object* /*icon*/, GameThing* /*charger*/) override { return 0; }
  const char* const* MagicTypeNames() override { return nullptr; }
  int32_t SeedSpellKind(Object* /*seed*/, int32_t /*chosenGesture*/) override { return -1; }
  bool IsSpellSeed(Object* /*thing*/) override { return false; }
  bool IsSpellIcon(Object* /*thing*/) override { return false; }
  int32_t SeedHandEffect(Object* /*seed*/) override { return 0; }
  bool SeedEffectOnBone(Object* /*seed*/) override { return false; }
  float SeedEffectScale(Object* /*seed*/) override { return 1.0f; }
  bool SeedReadyToShow(Object* /*seed*/) override { return true; }
  bool VortexHolds(Object* /*thing*/) override { return false; }
  bool WindNear(const MapCoords& /*at*/, float /*radius*/) override { return false; }

  // The one-off seeds asked for (no seed is made): their count and the last
  // one's kind and power-up slot.
  int32_t seedsAsked = 0;
  int32_t lastSeedMade[2] = {-1, -1};
};
