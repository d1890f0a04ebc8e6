// Saving and loading running effects through the save-game stream: thing
// references (0 none, k the k-th thing already in the stream, or the next
// number followed at once by the thing's own record), effect-file object
// references (effect index, position among the file's children), lists as a
// count and one reference each, and the object factory of every particle
// save type.
//
// Contract: main thread only. The stream's `things` table holds the things
// already written or read, in stream order; the game's own save code puts the
// things it has written there first (players, targets), so that particle
// records name them by number. A thing that is neither in the table nor a
// particle class is written as none. Loading checks every count and every
// reference against the class its field expects; the first fault clears the
// stream's read flag and the caller throws away everything built
// (PSysLoadSession). GAME STATE: a saved game restores synchronised effects
// exactly, lists in their saved order.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"

class GameThing;
class Persistent;
class PSysBase;
class RZPSysInterface;

void WritePersistentRef(GameOSFile* file, const Persistent* object);
// None for (0, x); a failure of the stream for a reference naming no object.
Persistent* ReadPersistentRef(GameOSFile* file, bool* ok);

void WriteThingRef(GameOSFile* file, GameThing* thing);
GameThing* ReadThingRef(GameOSFile* file);
// A reference that must be none or of class T; a thing of another class
// fails the load.
template <typename T>
T* ReadThingRefAs(GameOSFile* file) {
  GameThing* t = ReadThingRef(file);
  if (t == nullptr) return nullptr;
  T* typed = dynamic_cast<T*>(t);
  if (typed == nullptr) GameOSFile::readOk = 0;
  return typed;
}

// The particle records' fields in their one body (game/core/kernel/gamearchive.h):
// a thing reference of this stream (a read refuses a thing that is not a
// T; a hash names a particle object, which is no game-heap block, by its
// number and hashes its record where first met), an effect-file object
// (its file index and position; a read refuses one that names no object or
// one of another class, and none where `required`), and a list count
// (a read refuses a negative one or one above `limit`).
template <typename T>
void ParticleRef(GameArchive& ar, T*& slot) {
  if (ar.Writing()) {
    WriteThingRef(ar.File(), slot);
  } else if (ar.Reading()) {
    slot = ReadThingRefAs<T>(ar.File());
  } else {
    ar.HashThing(slot);
  }
}
void ArchivePersistentRef(GameArchive& ar, Persistent*& slot);
template <typename T>
void PersistentRefOf(GameArchive& ar, T*& slot, bool required) {
  Persistent* p = slot;
  ArchivePersistentRef(ar, p);
  if (!ar.Reading() || !ar.Ok()) return;
  slot = p != nullptr ? dynamic_cast<T*>(p) : nullptr;
  if ((p != nullptr && slot == nullptr) || (required && slot == nullptr))
    ar.Fail("a particle record names an effect-file object it cannot hold");
}
void ParticleCount(GameArchive& ar, int32_t& count, int32_t limit);

// The most entries a particle list of a record may claim.
inline constexpr int32_t kParticleListLimit = 1 << 20;

// A list linked by next and prev, with its count: the count, then each
// element's reference. A read appends the elements in their saved order
// (a none is left out) and counts them.
template <typename T>
void ParticleList(GameArchive& ar, T*& head, int32_t& count) {
  int32_t n = count;
  ParticleCount(ar, n, kParticleListLimit);
  if (!ar.Reading()) {
    for (T* x = head; x != nullptr; x = x->next) ParticleRef(ar, x);
    return;
  }
  T* tail = nullptr;
  for (int32_t i = 0; i < n && ar.Ok(); ++i) {
    T* x = nullptr;
    ParticleRef(ar, x);
    if (x == nullptr) continue;
    x->prev = tail;
    x->next = nullptr;
    (tail != nullptr ? tail->next : head) = x;
    tail = x;
    ++count;
  }
}

// A particle object of that save type, empty (null for other types).
PSysBase* MakeParticleObject(int32_t saveType);

// One load of particle objects: everything the factory builds is recorded,
// so that a failed load can take it all apart without following half-made
// links; a successful one runs every object's after-load fix-up.
class PSysLoadSession {
 public:
  explicit PSysLoadSession(GameOSFile* file);
  ~PSysLoadSession();
  // Finishes: on success AfterLoad of every built object; on failure every
  // built object forgets its links and is deleted. True on success.
  bool Finish(bool ok);
  static PSysLoadSession* Current();
  void Built(PSysBase* object) { built_.push_back(object); }
  const std::vector<PSysBase*>& BuiltObjects() const { return built_; }

 private:
  GameOSFile* file_;
  PSysLoadSession* outer_;
  std::vector<PSysBase*> built_;
};

// The particle system's own save of one running effect (the game's save file
// calls the same records): the interface as a thing reference.
bool SaveParticleEffect(GameOSFile* file, RZPSysInterface* effect);
// Null on any fault (nothing is left behind).
RZPSysInterface* LoadParticleEffect(GameOSFile* file);
