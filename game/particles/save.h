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

// A list count: refused (stream failed) when negative or above `limit`.
bool ReadCount(GameOSFile* file, int32_t* count, int32_t limit);

// A raw float vector / matrix.
void SaveVector(GameOSFile* file, const float* v, int n);
void LoadVector(GameOSFile* file, float* v, int n);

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
