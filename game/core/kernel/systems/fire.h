// Fire: the temperature of burning and heated things, the fires spreading
// between them, their fire groups and the looping sound of the nearest, and
// the drawing of each fire (flames, steam, smoke).
// Contract: main (game) thread. GAME STATE, but for the fire's drawing
// (AdvanceFireGraphic, FireBurnTint, FireFlickerLight) and the sound slots,
// which are local and feed nothing shared. The game state installs its own
// provider (Fires, game/world/fire/fires.h), one per game.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class GPlayer;
class GameThing;
class Object;

class FireSystem {
 public:
  virtual ~FireSystem() = default;

  // The world turn's step: every fire's turn, then the two nearest fires'
  // sound (local).
  virtual void ProcessAll() = 0;

  // A thing arriving near fires: the fires attached to things in the cell
  // of `at` spread to it.
  virtual void OfferToNearbyFires(Object* thing, const MapCoords& at) = 0;

  // The attached fire refreshes its place and size on its thing.
  virtual void RefreshFire(GameThing* fire) = 0;

  // A fire on the thing for a player; null when the thing refuses fire.
  virtual GameThing* CreateFire(Object* thing, GPlayer* player) = 0;

  virtual float FireTemperature(GameThing* fire) = 0;

  virtual void SetFireTemperature(GameThing* fire, float temperature) = 0;

  // A raw heat amount changes the temperature by amount x FireHeatFactor
  // from FireBaseTemperature (the temperature now, 1 / heat capacity).
  virtual float FireBaseTemperature(GameThing* fire) = 0;

  virtual float FireHeatFactor(GameThing* fire) = 0;

  // The temperature at which the fire counts as burning (its thing's
  // ignition temperature, at least 40).
  virtual float FireThreshold(GameThing* fire) = 0;

  // An effect's heat h reaches its target (the thing's fire target), for
  // the effect's player, started by `source` (may be null).
  virtual void ApplyHeat(Object* target, float heat, GPlayer* player, GameThing* source) = 0;

  // The thing is picked up or starts a flight: its fire leaves its group.
  virtual void FireThingFlies(Object* thing) = 0;

  // The burning fraction f of the thing: its temperature becomes T + 2T f
  // (a fire is made when it has none).
  virtual void SetBurningFraction(Object* thing, float fraction) = 0;

  // Fire passes between two things touching (rocks, scaffolds): when the
  // first burns, the second burns as hot and joins its group.
  virtual void PassFire(Object* from, Object* to) = 0;

  // The first thing's fire moves to the second (a burning tree felled).
  virtual void MoveFire(Object* from, Object* to) = 0;

  // ---- local: drawing ----
  // The frame's drawing of the fire advances by the frame time.
  virtual void AdvanceFireGraphic(GameThing* fire, float seconds) = 0;

  // The burning thing's lighting: its colour times the char tint, the glow
  // added to its light.
  virtual uint32_t FireBurnTint(GameThing* fire) = 0;

  virtual uint32_t FireFlickerLight(GameThing* fire) = 0;
};
