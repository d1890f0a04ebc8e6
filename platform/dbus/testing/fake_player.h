// A media player of our own on a D-Bus session bus, for tests: it answers the
// MPRIS calls the media-player plug-in makes and records each one.
//
// Contract: Start and Stop from the test's thread; the player serves on a
// thread of its own; the accessors lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dbus/mpris.h"

namespace platform::mpris {

class FakeMprisPlayer {
 public:
  FakeMprisPlayer();
  ~FakeMprisPlayer();

  // Connects to the bus at `address` and takes "org.mpris.MediaPlayer2.<name>".
  bool Start(const std::string& address, const std::string& name, std::vector<TrackInfo> tracks);
  void Stop();

  // Every call served, in order: "Play", "PlayPause", "Next", "Seek 5000000",
  // "SetPosition /track/2 1500000", "GoTo /track/1", "Set Volume 0.5",
  // "Set LoopStatus Playlist", "Set Shuffle true" (property reads are not listed).
  std::vector<std::string> Calls() const;
  void SetStatus(const std::string& status);  // "Playing", "Paused", "Stopped"
  void SetPositionUs(std::int64_t position);
  void SetCurrent(std::size_t index);
  double Volume() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A private session bus for one test: dbus-daemon started on a socket in a
// folder of the caller's; Address() is "" when it could not start.
class PrivateSessionBus {
 public:
  explicit PrivateSessionBus(const std::string& folder);
  ~PrivateSessionBus();
  const std::string& Address() const { return address_; }

 private:
  int pid_ = -1;
  std::string address_;
};

}  // namespace platform::mpris
