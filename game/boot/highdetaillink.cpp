#include "game/boot/highdetaillink.h"

#include "game/world/display/objectdisplay.h"
#include "game/world/display/framedisplaylist.h"
#include "game/world/display/worldpass.h"
#include "game/world/things/object.h"
#include "tw3dlib/effects/held_object.h"
#include "tw3dlib/object/object.h"

namespace {

// The thing's engine display object (made when missing), or null.
TW3DObject* EngineOf(GameThingWithPos* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) return nullptr;
  return ObjectDisplay::EngineObject(object->GetDisplayObject(), object->GetMeshIndex());
}

TW3DObjectInHand* RecordOf(const GameThingWithPos* thing) {
  for (TW3DObjectInHand* r = TW3DObjectInHand::First(); r != nullptr; r = r->Next())
    if (r->thing == thing) return r;
  return nullptr;
}

}  // namespace

void HighDetailLink::Show(GameThingWithPos* thing) {
  TW3DObject* engine = EngineOf(thing);
  // Only animated bodies are posed close to the camera.
  if (engine == nullptr || !engine->IsAnimated()) return;
  // The world drawing lists its visible things anew, now that this one is
  // drawn by the held path.
  if (TW3DObjectInHand::HoldForScene(static_cast<TW3DAnimatedObject*>(engine), thing) != nullptr)
    Landscape::DisplayList().RequestRebuild();
}

void HighDetailLink::Hide(GameThingWithPos* thing) {
  if (TW3DObjectInHand* r = RecordOf(thing); r != nullptr) r->Release();
}

void HighDetailLink::HideAll() { TW3DObjectInHand::ReleaseAll(); }

void HighDetailLink::SetFlags(GameThingWithPos* thing, int32_t flags) {
  if (TW3DObjectInHand* r = RecordOf(thing); r != nullptr) r->flags = flags;
}

void HighDetailLink::HideModel(GameThingWithPos* thing) {
  if (TW3DObject* engine = EngineOf(thing); engine != nullptr) engine->SetHidden(true);
}
