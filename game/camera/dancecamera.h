// The dances' hold on this machine's camera: a dance a script holds asks,
// at its camera key action, for the dance camera mode; the record here is
// the dance's side of that mode (its held object, the camera-started and
// ended marks), kept per dance while a mode may read it.
// Contract: main (game) thread. LOCAL-ONLY: the dance's turn tells this
// record what happened (a cue, a release, its end); nothing here is read by
// the game turn, so a machine with no camera plays the dance alike. Owned by
// the camera service; the links outlive the modes that point at them.
#pragma once

#include <cstddef>
#include <list>

#include "game/camera/cameramodes.h"

class GCamera;

class DanceCameras {
 public:
  // The dance's camera key action: unless a dance camera of this dance is
  // running, one takes the camera (none while the camera's modes are
  // locked). True when a mode was made.
  bool Cue(GCamera* camera, const void* dance);
  // The dance no longer holds the camera: its mode gives the camera back.
  void Released(const void* dance);
  // The dance is removed: its mode ends at the next purge.
  void Ended(const void* dance);
  // Forgets the records no mode reads any more of dances that let go or
  // ended (after the camera's purge).
  void Prune(GCamera* camera);
  void Clear() { entries_.clear(); }
  size_t Count() const { return entries_.size(); }
  // The record of a dance (null when it has none).
  const DanceCameraLink* LinkOf(const void* dance) const;

 private:
  struct Entry {
    const void* dance = nullptr;
    bool gone = false;  // the dance was removed (its mode clears the link's mark)
    DanceCameraLink link;
  };
  Entry* Find(const void* dance);
  static bool InUse(GCamera* camera, const DanceCameraLink* link);
  std::list<Entry> entries_;  // a list: the links keep their addresses
};
