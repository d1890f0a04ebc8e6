/*
 * Turns a hand's release into a physics throw and gives the physics stable numbers for its
 * throwers. A release is copied into the player's own record, which the thrown thing then points
 * at while it flies, so the records must outlive the flight or be unhooked from it. The key
 * methods translate between those pointers and integers in both directions. Saving uses the same
 * idea: pointers go out as player numbers and are rebuilt from the player table on load.
 */
#include "game/core/state/handflight.h"

#include "game/core/kernel/gamearchive.h"
#include "game/world/things/object.h"

HandFlight::HandFlight(GPlayer* players) : players_(players) {
  for (int32_t i = 0; i < kPlayerRecords; ++i) behalf_[i].player = players_ != nullptr ? &players_[i] : nullptr;
}

HandFlight::~HandFlight() {
  // The physics records must not keep pointing at records that go with us.
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i) {
    PhysicsObject* record = PhysicsObject::At(i);
    // KeyOfThrower answers -1 for throwers this object does not own, so theirs are left alone.
    if (record != nullptr && KeyOfThrower(record->thrower) >= 0) record->thrower = nullptr;
  }
}

HandThrowRecord* HandFlight::RecordOf(int32_t player) {
  if (player < 0 || player >= kPlayerRecords) return nullptr;
  return &records_[player];
}

// Fills the player's one record in place, so a new release overwrites the values of that player's
// previous one. Flags and the water-drag switch are not touched here.
HandThrowRecord* HandFlight::ReleaseRecord(const HandThrow& release) {
  HandThrowRecord* hand = RecordOf(release.player);
  if (hand == nullptr) return nullptr;
  GPlayer* player = players_ != nullptr ? &players_[release.player] : nullptr;
  hand->player = player;
  hand->playerType = player != nullptr ? player->type : -1;
  const TW3DVector* parts[4] = {&release.velocity, &release.spin, &release.start, &release.angles};
  float* into[4] = {hand->velocity, hand->spin, hand->displayPosition, hand->displayAngles};
  for (int i = 0; i < 4; ++i) {
    into[i][0] = parts[i]->x;
    into[i][1] = parts[i]->y;
    into[i][2] = parts[i]->z;
  }
  return hand;
}

void HandFlight::Throw(const HandThrow& hurl) {
  Object* thing = hurl.thing;
  if (thing == nullptr) return;
  HandThrowRecord* hand = ReleaseRecord(hurl);
  if (hand == nullptr) return;
  thing->ApplyThrowImpact(hand, 1);
}

void HandFlight::Catch(Object* thing) {
  if (thing == nullptr || PhysicsObject::FindForObject(thing) == nullptr) return;
  // The hand holds it next: no landing, no return to the map.
  PhysicsObject::StopForObject(thing, 0, 0);
}

// Hand records take keys 0 to kPlayerRecords - 1 and behalf throwers the range directly above, so
// the two kinds cannot collide. With 8 records, hand 3 is key 3 and behalf thrower 3 is key 11.
int32_t HandFlight::KeyOfThrower(PhysicsThrower* thrower) {
  if (thrower == nullptr) return -1;
  for (int32_t i = 0; i < kPlayerRecords; ++i) {
    if (thrower == &records_[i]) return i;
    if (thrower == &behalf_[i]) return kPlayerRecords + i;
  }
  return -1;
}

PhysicsThrower* HandFlight::ThrowerOfKey(int32_t key) {
  if (key >= kPlayerRecords && key < 2 * kPlayerRecords) {
    BehalfThrower* behalf = &behalf_[key - kPlayerRecords];
    return behalf->player != nullptr ? behalf : nullptr;
  }
  // RecordOf also refuses negative keys and those from 2 * kPlayerRecords up, so an unknown key
  // gives null.
  return RecordOf(key);
}

PhysicsThrower* HandFlight::ThrowerOnBehalfOf(GPlayer* player) {
  if (player == nullptr) return nullptr;
  const int32_t n = player->GetPlayerNumber();
  // The pointer must match the table entry too: a player from outside this table gets no thrower
  // even if its number is in range.
  if (n < 0 || n >= kPlayerRecords || behalf_[n].player != player) return nullptr;
  return &behalf_[n];
}

bool HandFlight::Archive(GameArchive& ar) {
  struct Saved {
    int32_t number = -1;
    int32_t playerType = -1;
    float values[4][3] = {};
    uint32_t flags = 0;
    uint8_t noWaterDrag = 0;
  };
  Saved saved[kPlayerRecords];
  for (int32_t i = 0; i < kPlayerRecords; ++i) {
    Saved& s = saved[i];
    if (!ar.Reading()) {
      const HandThrowRecord& hand = records_[i];
      // The player is saved as its index in the table, since a pointer means nothing in another
      // run; -1 stays when it matches no entry.
      for (int32_t n = 0; players_ != nullptr && n < kPlayerRecords; ++n)
        if (hand.player == &players_[n]) s.number = n;
      s.playerType = hand.playerType;
      const float* from[4] = {hand.velocity, hand.spin, hand.displayPosition, hand.displayAngles};
      for (int v = 0; v < 4; ++v)
        for (int k = 0; k < 3; ++k) s.values[v][k] = from[v][k];
      s.flags = hand.flags;
      s.noWaterDrag = hand.noWaterDrag ? 1 : 0;
    }
    ar.Field(s.number);
    ar.Field(s.playerType);
    for (auto& v : s.values) ar.Fields(v);
    ar.Field(s.flags);
    ar.Field(s.noWaterDrag);
    if (!ar.Reading()) continue;
    if (!ar.Ok()) return false;
    // The number becomes an index into players_ below, so it is checked first, and a named player
    // needs a table to be found in.
    if (s.number < -1 || s.number >= kPlayerRecords || (s.number >= 0 && players_ == nullptr) || s.noWaterDrag > 1) {
      ar.Fail("a hand's throw record names no player or holds a switch that is neither 0 nor 1");
      return false;
    }
  }
  if (!ar.Reading()) return ar.Ok();
  // Every record was read before any changes.
  for (int32_t i = 0; i < kPlayerRecords; ++i) {
    const Saved& s = saved[i];
    HandThrowRecord& hand = records_[i];
    hand.player = s.number >= 0 ? &players_[s.number] : nullptr;
    hand.playerType = s.playerType;
    float* into[4] = {hand.velocity, hand.spin, hand.displayPosition, hand.displayAngles};
    for (int v = 0; v < 4; ++v)
      for (int k = 0; k < 3; ++k) into[v][k] = s.values[v][k];
    hand.flags = s.flags;
    hand.noWaterDrag = s.noWaterDrag != 0;
    // The last thing released is never read back; a load starts without one.
    hand.lastReleased = nullptr;
  }
  return true;
}

