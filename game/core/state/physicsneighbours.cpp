/*
 * Passes each hit to the script host, struck thing first, or drops it without one.
 */
#include "game/core/state/physicsneighbours.h"

#include "game/script/gscript.h"
#include "game/world/things/object.h"

void StatePhysicsNeighbours::NoteHit(Object* thing, Object* hit) {
  if (GScript* host = TheScriptHost(); host != nullptr) host->SetHitObjects(hit, thing);
}
