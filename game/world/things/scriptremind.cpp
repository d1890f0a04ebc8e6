#include "game/world/things/scriptremind.h"

#include "game/core/kernel/gameosfile.h"
#include "game/world/things/object.h"

namespace {
void SaveCoords(GameOSFile* file, const MapCoords& at) {
  file->Save4(at.x);
  file->Save4(at.z);
  file->SaveFloat(at.height);
}
void LoadCoords(GameOSFile* file, MapCoords* at) {
  file->Load4(&at->x);
  file->Load4(&at->z);
  file->LoadFloat(&at->height);
}
}  // namespace

int DataForScriptRemind::Save(GameOSFile* file) {
  if (GameThing::Save(file) == 0) return 0;
  file->WriteThingRef(target);
  SaveCoords(file, destination);
  file->Save4(spare);
  for (uint32_t v : values.pair) file->Save4(v);
  for (uint32_t v : values.words) file->Save4(v);
  file->Save4(animation);
  file->Save4(rememberedState);
  file->WriteThingRef(further);
  return 1;
}

int DataForScriptRemind::Load(GameOSFile* file) {
  if (GameThing::Load(file) == 0) return 0;
  target = file->ReadThingRefAs<Object>();
  LoadCoords(file, &destination);
  file->Load4(&spare);
  for (uint32_t& v : values.pair) file->Load4(&v);
  for (uint32_t& v : values.words) file->Load4(&v);
  file->Load4(&animation);
  file->Load4(&rememberedState);
  further = file->ReadThingRef();
  return 1;
}
