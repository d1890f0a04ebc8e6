#include "game/player/handrecord.h"

#include "game/core/kernel/gameosfile.h"
#include "game/world/things/object.h"

namespace {
constexpr int32_t kHandStates = 11;
}

void HandSaveRecord::Save(GameOSFile* file) const {
  file->Save4(state);
  file->WriteThingRef(held);
  file->Save4(holdKind);
  file->Save4(displaySettings[0]);
  file->Save4(displaySettings[1]);
  file->SaveFloat(heldRadius);
  for (float v : position) file->SaveFloat(v);
  file->WriteThingRef(effect);
  file->WriteThingRef(effectOwner);
  file->Save1(onBone);
}

bool HandSaveRecord::Load(GameOSFile* file) {
  file->Load4(&state);
  if (GameOSFile::readOk != 0 && (state < 0 || state >= kHandStates)) {
    file->Fail("a hand state outside 0..10");
    return false;
  }
  held = file->ReadThingRef();
  if (held != nullptr && dynamic_cast<Object*>(held) == nullptr) file->Fail("the hand holds a thing that is no object");
  file->Load4(&holdKind);
  file->Load4(&displaySettings[0]);
  file->Load4(&displaySettings[1]);
  file->LoadFloat(&heldRadius);
  for (float& v : position) file->LoadFloat(&v);
  effect = file->ReadThingRef();
  effectOwner = file->ReadThingRef();
  file->Load1(&onBone);
  return GameOSFile::readOk != 0;
}
