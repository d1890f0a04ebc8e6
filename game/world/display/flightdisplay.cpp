/*
 * Keeps one entry for each thing in flight, holding its engine object and shadow. PrepareShadows
 * finds the moving records, places their engine objects, updates their shadows and drops the
 * entries of ended flights. Draw then renders from those same entries, so it must follow
 * PrepareShadows in the frame, before a stored engine object can go out of date.
 */
#include "game/world/display/flightdisplay.h"

#include <map>

#include "game/world/display/objectdisplay.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/dynamic_texture.h"

namespace {

struct Flight {
  TW3DDynamicTexture* shadow = nullptr;
  TW3DObject* engine = nullptr;
  bool seen = false;
};

std::map<const Object*, Flight>& Flights() {
  static std::map<const Object*, Flight> flights;
  return flights;
}

// The record must have an object and a body that is not at rest. Element 10 is the body's height:
// with radius 2 it still counts at -1.5, but no longer at -2, when it is wholly below height 0.
bool Moving(const PhysicsObject* r) {
  return r != nullptr && r->object != nullptr && r->body.resting == 0 && r->body.world.m[10] > -r->body.radius;
}

}  // namespace

namespace FlightDisplay {

int32_t PrepareShadows(float turnFraction) {
  auto& flights = Flights();
  for (auto& [thing, flight] : flights) flight.seen = false;
  int32_t count = 0;
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) {
    const PhysicsObject* r = PhysicsObject::At(i);
    if (!Moving(r)) continue;
    DisplayObject* display = r->object->GetDisplayObject();
    if (display == nullptr) continue;
    TW3DObject* engine = ObjectDisplay::EngineObject(display, r->object->GetMeshIndex());
    if (engine == nullptr) continue;
    // The first frame of a flight creates the entry; later frames find it again, shadow included.
    Flight& flight = flights[r->object];
    flight.seen = true;
    flight.engine = engine;
    // Between the last two turns' placements, as the body computes it.
    r->body.UpdateDisplay(&engine->matrix, turnFraction, display->kind == 2);
    engine->scale = display->scale > 0.0f ? display->scale : 1.0f;
    // Only a display that casts shadows (user flag D or F) or is animated
    // gets a projected shadow; it keeps it for the rest of the flight.
    if (flight.shadow == nullptr && (engine->GetUserFlagF() || engine->GetUserFlagD() || engine->IsAnimated()))
      flight.shadow = TW3DDynamicTexture::Create();
    // The shadow is updated after the matrix and scale are set, so that it matches this frame's
    // placement.
    if (flight.shadow != nullptr) TW3DDynamicTexture::Update(flight.shadow, engine);
    ++count;
  }
  for (auto it = flights.begin(); it != flights.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    TW3DDynamicTexture::Free(it->second.shadow);
    // Erasing gives the next entry, so the loop steps on only for entries it keeps.
    it = flights.erase(it);
  }
  return count;
}

int32_t Draw() {
  int32_t drawn = 0;
  for (auto& [thing, flight] : Flights()) {
    TW3DObject* e = flight.engine;
    if (e == nullptr) continue;
    TW3DObject::UpdateLighting(e, 0xFFFFFFFFu, 0);
    if (TW3DObject::IsOnScreen(e) == 0) continue;
    e->Render();
    ++drawn;
  }
  return drawn;
}

void Clear() {
  for (auto& [thing, flight] : Flights()) TW3DDynamicTexture::Free(flight.shadow);
  Flights().clear();
}

TW3DDynamicTexture* ShadowOf(const Object* thing) {
  const auto it = Flights().find(thing);
  return it != Flights().end() ? it->second.shadow : nullptr;
}

}  // namespace FlightDisplay
