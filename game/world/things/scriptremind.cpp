/*
 * Passes the record to the archive, base part first, in one fixed order that sets its saved
 * layout.
 */
#include "game/world/things/scriptremind.h"

#include "game/core/kernel/gamearchive.h"
#include "game/world/things/object.h"

// Both pointers go through Thing, since a raw address would mean nothing in a later run.
void DataForScriptRemind::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Thing(target);
  ar.Coords(destination);
  ar.Field(spare);
  ar.Fields(values.pair);
  ar.Fields(values.words);
  ar.Field(animation);
  ar.Field(rememberedState);
  ar.Thing(further);
}

