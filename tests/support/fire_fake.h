// A fire provider for tests that fake the fire's answers: nothing burns (a
// thing keeps the ambient temperature, threshold 40), no fire is made, and
// the drawing tints nothing. A test derives from it and answers what it
// checks; the game's own fires are game/world/fire/fires.h.
#pragma once

#include "game/core/kernel/systems/fire.h"
#include "game/world/things/objecteffect.h"

namespace testsupport {

class FireFake : public FireSystem {
 public:
  void ProcessAll() override {}
  void OfferToNearbyFires(Object* /*thing*/, const MapCoords& /*at*/) override {}
  void RefreshFire(GameThing* /*fire*/) override {}
  GameThing* CreateFire(Object* /*thing*/, GPlayer* /*player*/) override { return nullptr; }
  float FireTemperature(GameThing* /*fire*/) override { return kAmbientTemperature; }
  void SetFireTemperature(GameThing* /*fire*/, float /*temperature*/) override {}
  float FireBaseTemperature(GameThing* /*fire*/) override { return kAmbientTemperature; }
  float FireHeatFactor(GameThing* /*fire*/) override { return 0.0f; }
  float FireThreshold(GameThing* /*fire*/) override { return 40.0f; }
  void ApplyHeat(Object* /*target*/, float /*heat*/, GPlayer* /*player*/, GameThing* /*source*/) override {}
  void FireThingFlies(Object* /*thing*/) override {}
  void SetBurningFraction(Object* /*thing*/, float /*fraction*/) override {}
  void PassFire(Object* /*from*/, Object* /*to*/) override {}
  void MoveFire(Object* /*from*/, Object* /*to*/) override {}
  void AdvanceFireGraphic(GameThing* /*fire*/, float /*seconds*/) override {}
  uint32_t FireBurnTint(GameThing* /*fire*/) override { return 0xFFFFFFFFu; }
  uint32_t FireFlickerLight(GameThing* /*fire*/) override { return 0; }
};

}  // namespace testsupport
