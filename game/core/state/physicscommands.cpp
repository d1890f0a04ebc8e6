/*
 * Handles the spin command by adding to the angular momentum of the thing's physics body; a thing
 * without a physics record is left alone.
 */
#include "game/core/state/physicscommands.h"

#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/state/gamestate.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"

namespace {

constexpr float kSpinFactor = 1.6f;

void SpinRow(const CheckedCommand& c, void*) {
  Object* thing = c.thing != nullptr ? dynamic_cast<Object*>(c.thing) : nullptr;
  if (thing == nullptr) return;
  PhysicsObject* record = PhysicsObject::FindForObject(thing);
  if (record == nullptr) return;
  const float across = c.record->Float(28);
  const float along = c.record->Float(36);
  // The momentum accumulates, so one NaN would stay in it.
  if (!std::isfinite(across) || !std::isfinite(along)) return;
  TW3DPhysicsBody& body = record->body;
  // With speed 2 and scale 0.5, k is 1.6.
  const float k = body.speed * body.scale * kSpinFactor;
  body.angularMomentum.x += k * across;
  body.angularMomentum.z -= k * along;
}

}  // namespace

void InstallPhysicsCommands(GameState& game) { game.dispatcher.SetHandler(kCmdSpinThing, &SpinRow, nullptr); }
