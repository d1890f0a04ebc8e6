/*
 * Turns the hand's recorded motion into a throw or a placing, and packs that motion to bytes and
 * back. ApplyThrowImpact limits the velocity, tests its horizontal part and gives a fast release
 * to the sink in force; a slow one is left to the caller to place. The sink pointer is never null,
 * because the null sink takes over when none is installed. The null sink lists its throws until
 * HandThrowLanded or ClearNullThrows removes them.
 */
#include "game/player/handthrow.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapcoords.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/object.h"

namespace {

// Shifts fix the byte order on any host, and copying the bits keeps the value exact: 1.0f is
// 0x3F800000, stored as 00 00 80 3F.
void PutFloat(uint8_t* out, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  out[0] = static_cast<uint8_t>(bits);
  out[1] = static_cast<uint8_t>(bits >> 8);
  out[2] = static_cast<uint8_t>(bits >> 16);
  out[3] = static_cast<uint8_t>(bits >> 24);
}

float GetFloat(const uint8_t* in) {
  const uint32_t bits = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                        (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  float v = 0.0f;
  std::memcpy(&v, &bits, 4);
  return v;
}

// The null sink's throws, oldest first (game state: every machine adds the
// same throws in the same order).
struct NullThrowList {
  std::vector<HandThrow> throws;
};
const PerGame<NullThrowList> kNullThrows;
std::vector<HandThrow>& NullThrows() { return kNullThrows->throws; }

class NullThrowSink final : public HandThrowSink {
 public:
  void Throw(const HandThrow& hurl) override {
    Object* thing = hurl.thing;
    // One world unit is 6553.6 map units, so start.x = 10 becomes 65536. The release height
    // survives only in the listed throw.
    thing->position = MapCoords(static_cast<int32_t>(std::lround(hurl.start.x * 6553.6f)),
                                static_cast<int32_t>(std::lround(hurl.start.z * 6553.6f)), 0.0f);
    thing->mapFlags = static_cast<uint16_t>(thing->mapFlags | kHandFlagFlying);
    // A thing released off the map is not inserted, yet it is still flagged and listed.
    if (thing->IsInMap() == 0 && thing->position.IsOnMap() != 0) thing->InsertInMap();
    NullThrows().push_back(hurl);
  }
};

struct HandThrowSinkState {
  NullThrowSink nullSink;
  // Points into its own struct, so a copied state would still refer to the original's nullSink.
  HandThrowSink* sink = &nullSink;
};
const PerGame<HandThrowSinkState> kPerGame;

}  // namespace

void HandMotionRecord::Write(uint8_t out[kHandMotionRecordSize]) const {
  // Each vector takes 12 bytes, so angles starts at byte 36. Read must keep the same order.
  const TW3DVector* parts[4] = {&velocity, &spin, &aim, &angles};
  for (int i = 0; i < 4; ++i) {
    PutFloat(out + i * 12, parts[i]->x);
    PutFloat(out + i * 12 + 4, parts[i]->y);
    PutFloat(out + i * 12 + 8, parts[i]->z);
  }
}

void HandMotionRecord::Read(const uint8_t in[kHandMotionRecordSize]) {
  TW3DVector* parts[4] = {&velocity, &spin, &aim, &angles};
  for (int i = 0; i < 4; ++i) {
    parts[i]->x = GetFloat(in + i * 12);
    parts[i]->y = GetFloat(in + i * 12 + 4);
    parts[i]->z = GetFloat(in + i * 12 + 8);
  }
}

TW3DVector LimitThrowVelocity(const TW3DVector& velocity) {
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
  // Zero velocity returns here, before the division. For (300, 0, 400) the speed is 500, k is 0.2
  // and the result is (60, 0, 80).
  if (!(speed > kMaxThrowSpeed)) return velocity;
  const float k = kMaxThrowSpeed / speed;
  return TW3DVector{velocity.x * k, velocity.y * k, velocity.z * k};
}

void SetHandThrowSink(HandThrowSink* sink) { kPerGame->sink = sink != nullptr ? sink : &kPerGame->nullSink; }

int32_t ApplyThrowImpact(Object* held, GInterfaceStatus* status, const MapCoords& point, bool gently) {
  if (held == nullptr || status == nullptr) return kHandResultNothing;
  const HandMotionRecord& motion = status->MotionRecord();
  held->SetOrientation(motion.angles.x, motion.angles.y, motion.angles.z);
  const TW3DVector velocity = gently ? TW3DVector{} : LimitThrowVelocity(motion.velocity);
  // Height does not count, and the limit comes first: (3, 400, 0) shrinks to about (0.75, 100, 0),
  // whose 0.56 is under 4, so the thing is placed.
  if (velocity.x * velocity.x + velocity.z * velocity.z > kThrownSpeedSquared) {
    HandThrow hurl;
    hurl.thing = held;
    hurl.player = status->PlayerNumber();
    hurl.start = status->HandPosition();
    hurl.velocity = velocity;
    hurl.spin = motion.spin;
    hurl.angles = motion.angles;
    // Popped first because the sink expects a thing no longer held.
    if (status->GetHeldObject() == held) status->PopHeld();
    kPerGame->sink->Throw(hurl);
    return kHandResultPop;
  }
  (void)point;
  return kHandResultPlace;
}

// Neither pops the thing nor tests its speed; it only passes the release values to the sink.
HandThrowRecord* HandReleaseRecord(Object* held, GInterfaceStatus* status) {
  if (held == nullptr || status == nullptr) return nullptr;
  const HandMotionRecord& motion = status->MotionRecord();
  HandThrow release;
  release.thing = held;
  release.player = status->PlayerNumber();
  release.start = status->HandPosition();
  release.velocity = LimitThrowVelocity(motion.velocity);
  release.spin = motion.spin;
  release.angles = motion.angles;
  return kPerGame->sink->ReleaseRecord(release);
}

HandThrowRecord* HandRecordOf(GInterfaceStatus* status) {
  return status != nullptr ? kPerGame->sink->HandRecord(status->PlayerNumber()) : nullptr;
}

int32_t NullThrowCount() { return static_cast<int32_t>(NullThrows().size()); }

const HandThrow* NullThrowAt(int32_t index) {
  if (index < 0 || index >= NullThrowCount()) return nullptr;
  // Points into the vector, so a later throw or landing can invalidate it.
  return &NullThrows()[static_cast<size_t>(index)];
}

void HandThrowLanded(Object* thing) {
  if (thing == nullptr) return;
  kPerGame->sink->Catch(thing);
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kHandFlagFlying);
  auto& throws = NullThrows();
  // Removes only the oldest entry for this thing; finding none changes nothing.
  for (size_t i = 0; i < throws.size(); ++i) {
    if (throws[i].thing == thing) {
      throws.erase(throws.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void ClearNullThrows() { NullThrows().clear(); }
