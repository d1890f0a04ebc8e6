// The hand's motion record and the seam through which a released thing is
// thrown or dropped. The game state installs the physics' sink
// (SetHandThrowSink) while it lives, and the flight is the physics'; without
// it the null sink keeps the thing's throw (its velocity after the
// throw-speed limit) in the thrown list and puts the thing in the map at the
// release point, marked flying.
// Contract: main (game) thread. GAME STATE: the motion record travels in
// command 77 and is copied into the sender's status on every machine; the
// throw runs in the command's handler on every machine alike.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class Object;
class GInterfaceStatus;
class HandThrowRecord;
struct MapCoords;

inline constexpr uint32_t kHandMotionRecordSize = 48;
// The fastest a thing leaves the hand (world units a second). The throw
// spring never passes 124; a released thing is limited to this.
inline constexpr float kMaxThrowSpeed = 100.0f;
// A released thing counts as thrown when vx^2 + vz^2 exceeds this.
inline constexpr float kThrownSpeedSquared = 4.0f;

// Twelve 32-bit values: the throw velocity, the spin, the aim point and the
// held thing's orientation angles (pitch, angle, roll).
struct HandMotionRecord {
  TW3DVector velocity{};
  TW3DVector spin{};
  TW3DVector aim{};
  TW3DVector angles{};

  // Little-endian, field by field.
  void Write(uint8_t out[kHandMotionRecordSize]) const;
  void Read(const uint8_t in[kHandMotionRecordSize]);
};

// The velocity limited to kMaxThrowSpeed (its direction kept).
TW3DVector LimitThrowVelocity(const TW3DVector& velocity);

// One throw handed to the flight.
struct HandThrow {
  Object* thing = nullptr;
  int32_t player = 0;
  TW3DVector start{};     // the release point (world units)
  TW3DVector velocity{};  // after the throw-speed limit
  TW3DVector spin{};
  TW3DVector angles{};    // the held thing's pitch, angle and roll at the release
};

class HandThrowSink {
 public:
  virtual ~HandThrowSink() = default;
  // The thing has left the hand with this motion: start its flight. The
  // thing is out of the map and no longer held when this is called.
  virtual void Throw(const HandThrow& hurl) = 0;
  // A hand takes the thing while it flies: its flight ends where it is,
  // without a landing (the hand holds it next).
  virtual void Catch(Object* /*thing*/) {}
  // The player's hand record filled with this release's values, for a thing
  // that sets itself down through it (Object::PutDown); null when the sink
  // keeps no hand records. The record belongs to the sink.
  virtual HandThrowRecord* ReleaseRecord(const HandThrow& /*release*/) { return nullptr; }
  // The player's hand record as it stands (null: none); asking changes nothing.
  virtual HandThrowRecord* HandRecord(int32_t /*player*/) { return nullptr; }
};

// Null: the null sink. The sink must outlive its installation.
void SetHandThrowSink(HandThrowSink* sink);

// Object::ApplyThrowImpact: the held thing leaves the hand with the status's
// motion record. `gently` drops it with no velocity. Thrown (vx^2 + vz^2 >
// 4): the throw sink takes it, result 22 (the hand lets go). Otherwise the
// thing is put down at the point: result 23.
int32_t ApplyThrowImpact(Object* held, GInterfaceStatus* status, const MapCoords& point, bool gently);

// The hand record through which the status lets `held` go with its motion
// record (velocity after the throw-speed limit), from the sink in force:
// null with the null sink or without a thing or status.
HandThrowRecord* HandReleaseRecord(Object* held, GInterfaceStatus* status);
// The status's player's hand record, unchanged (for questions asked of a
// held thing); null with the null sink.
HandThrowRecord* HandRecordOf(GInterfaceStatus* status);

// The null sink's record of throws not yet taken by a flight (oldest first).
// The physics side, once installed, never adds to it.
int32_t NullThrowCount();
const HandThrow* NullThrowAt(int32_t index);
// A thrown thing has come down or is caught (the hand taking a flying
// thing, or a test, calls it): the sink in force is told of the catch, the
// flying flag is cleared and the null sink forgets the throw.
void HandThrowLanded(Object* thing);
void ClearNullThrows();
