/*
 * Pairs the creed's display with a glow record and a looping sound through its life. InitDisplay
 * makes display and glow, enters the map and starts the sound; Remove undoes glow and sound before
 * the base class takes over.
 */
#include "game/world/things/creed.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/things/displayobject.h"

Creed::~Creed() { delete glow; }

void Creed::CreateDisplayObject() {
  // A shared display is not this object's to delete.
  if (display != nullptr && SharesDisplay() == 0) delete display;
  display = ::CreateDisplayObject(GetDisplayKind());
  if (display == nullptr) return;
  display->transparency = GetDisplayAlpha();
  display->SetMesh(GetMeshIndex());
  // Uses the index SetMesh stored, which is already clamped to the mesh list.
  SetMeshListFlags(display->meshIndex, kMeshMobileObject);
  BuildDisplayMatrix(&display->matrix);
  display->scale = GetScale();
  display->angle = GetAngle();
  delete glow;
  glow = new CreedGlow{GetScale()};  // LOCAL: the drawing side's, not saved
}

void Creed::InitDisplay(const MapCoords& /*at*/) {
  CreateDisplayObject();
  UpdateMapListKind();
  if ((mapFlags & kObjectKeptOut) == 0 && (flags & (kThingRemoved | kThingNotPlaced)) == 0) InsertInMap();
  CurrentGame().Sound().LoopingSoundTag(kSoundKind, position, this);
}

void Creed::SetScale(float value) {
  MobileObject::SetScale(value);
  if (glow != nullptr) glow->scale = value;
}

void Creed::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  delete glow;
  // Nulled so that a later SetScale or the destructor does not touch the freed glow.
  glow = nullptr;
  CurrentGame().Sound().StopSoundTags(this, kSoundKind);
  MobileObject::Remove(deleteNow);
}
