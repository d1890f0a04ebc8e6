#include "game/core/state/handflight.h"

#include "game/world/things/object.h"

HandFlight::HandFlight(GPlayer* players) : players_(players) {}

HandFlight::~HandFlight() {
  // The physics records must not keep pointing at records that go with us.
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) {
    PhysicsObject* record = PhysicsObject::At(i);
    for (HandThrowRecord& hand : records_)
      if (record != nullptr && record->thrower == &hand) record->thrower = nullptr;
  }
}

HandThrowRecord* HandFlight::RecordOf(int32_t player) {
  if (player < 0 || player >= kPlayerRecords) return nullptr;
  return &records_[player];
}

void HandFlight::Throw(const HandThrow& hurl) {
  Object* thing = hurl.thing;
  HandThrowRecord* hand = RecordOf(hurl.player);
  if (thing == nullptr || hand == nullptr) return;
  GPlayer* player = players_ != nullptr ? &players_[hurl.player] : nullptr;
  hand->player = player;
  hand->playerType = player != nullptr ? player->type : -1;
  const TW3DVector* parts[4] = {&hurl.velocity, &hurl.spin, &hurl.start, &hurl.angles};
  float* into[4] = {hand->velocity, hand->spin, hand->displayPosition, hand->displayAngles};
  for (int i = 0; i < 4; ++i) {
    into[i][0] = parts[i]->x;
    into[i][1] = parts[i]->y;
    into[i][2] = parts[i]->z;
  }
  thing->ApplyThrowImpact(hand, 1);
}

void HandFlight::Catch(Object* thing) {
  if (thing == nullptr || PhysicsObject::FindForObject(thing) == nullptr) return;
  // The hand holds it next: no landing, no return to the map.
  PhysicsObject::StopForObject(thing, 0, 0);
}
