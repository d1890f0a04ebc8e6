// A player's side of the session protocol, apart from sockets: turns the
// host's frames into queued events and checks them.
//
// Contract: one thread (the game's); no locks. The host's frames are outside
// input: a frame that does not decode, comes out of order, skips or repeats
// a turn, or names a writer who is not a session player breaks the session
// for good (one server-error event, nothing else of it queued), since a
// machine that takes part of a turn would part from the others.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/net/sessionevent.h"
#include "platform/net/netwire.h"

namespace twnet {

class ClientCore {
 public:
  // Parses the bytes that arrived at `now`.
  void Feed(const uint8_t* data, uint32_t length, uint32_t now);
  // The connection ended: one error event, unless the stream was already broken.
  void Lost(uint32_t now);

  bool Broken() const { return broken_; }
  std::deque<TWSessionEvent>& Events() { return events_; }
  int32_t LocalNumber() const { return localNumber_; }
  bool HasStart() const { return hasStart_; }
  bool AllReady() const { return allReady_; }
  const Start& StartInfo() const { return start_; }
  uint32_t IdlePeriod() const { return idlePeriod_; }

 private:
  void Handle(uint8_t type, const std::vector<uint8_t>& payload, uint32_t now);
  void Break(const char* why, uint32_t now);
  bool IsPlayer(uint32_t number) const;

  FrameReader reader_{kMaxServerFrame};
  std::deque<TWSessionEvent> events_;
  bool broken_ = false;
  bool lost_ = false;
  int32_t localNumber_ = -1;
  bool hasStart_ = false;
  bool allReady_ = false;
  Start start_;
  uint32_t nextTurn_ = 0;
  uint32_t idlePeriod_ = 100;
};

}  // namespace twnet
