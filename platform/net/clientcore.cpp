/*
 * Turns the host's byte stream into a queue of session events while checking that each message
 * fits the session's state. Feed cuts the bytes into frames and passes them to Handle, which moves
 * the session on from welcome to start to all-ready to numbered superpackets. Handle either queues
 * one finished event, records the welcome silently, or calls Break, after which Feed ignores
 * further input. DecodeDataPacket lets the receiver of a data event read its fields.
 */
#include "platform/net/clientcore.h"

#include "platform/net/servercore.h"

// Returns 0 on success and 3 for another event type, leaving the outputs untouched. Each output
// may be null. The data pointer points into the event, so it is good only while the event lives
// unchanged.
int32_t DecodeDataPacket(const TWSessionEvent& event, uint32_t* kind, const uint8_t** data, uint32_t* length) {
  if (event.type != kNetEventDataPacket) return 3;
  if (kind != nullptr) *kind = event.value;
  if (data != nullptr) *data = event.data.data();
  if (length != nullptr) *length = static_cast<uint32_t>(event.data.size());
  return 0;
}

namespace twnet {

// The broken_ test in the loop drops frames that arrived in the same bytes behind a bad one.
void ClientCore::Feed(const uint8_t* data, uint32_t length, uint32_t now) {
  if (broken_) return;
  reader_.Append(data, length);
  uint8_t type = 0;
  std::vector<uint8_t> payload;
  while (!broken_ && reader_.Next(&type, &payload)) Handle(type, payload, now);
  if (reader_.Broken()) Break("the host sent a frame of an impossible length", now);
}

void ClientCore::Lost(uint32_t now) {
  if (broken_ || lost_) return;
  lost_ = true;
  TWSessionEvent e;
  e.type = kNetEventServerError;
  e.time = now;
  e.value = 0;
  e.text = "the connection to the host was lost";
  events_.push_back(std::move(e));
}

// Events queued before the break stay in the queue ahead of the error.
void ClientCore::Break(const char* why, uint32_t now) {
  if (broken_) return;
  broken_ = true;
  TWSessionEvent e;
  e.type = kNetEventServerError;
  e.time = now;
  e.value = kErrBadMessage;
  e.text = why;
  events_.push_back(std::move(e));
}

bool ClientCore::IsPlayer(uint32_t number) const {
  for (const PlayerEntry& p : start_.players)
    if (p.number == number) return true;
  return false;
}

void ClientCore::Handle(uint8_t type, const std::vector<uint8_t>& payload, uint32_t now) {
  TWSessionEvent e;
  e.time = now;
  switch (type) {
    case kWelcome: {
      uint8_t number = 0;
      // localNumber_ starts at -1, so a second welcome is refused here.
      if (localNumber_ >= 0 || !DecodeU8(payload, &number) || number >= kMaxGamePlayers)
        return Break("bad welcome", now);
      localNumber_ = number;
      return;
    }
    case kStart: {
      Start start;
      if (hasStart_ || localNumber_ < 0 || !DecodeStart(payload, &start)) return Break("bad session start", now);
      // Stored before the check because IsPlayer searches start_.players; hasStart_ is set only
      // once the local player is found there.
      start_ = std::move(start);
      if (!IsPlayer(static_cast<uint32_t>(localNumber_))) return Break("the start leaves this player out", now);
      hasStart_ = true;
      idlePeriod_ = start_.idlePeriod;
      e.type = kNetEventSessionStart;
      break;
    }
    case kIdle:
      if (!hasStart_ || !DecodeU32(payload, &e.value)) return Break("bad idle period", now);
      idlePeriod_ = e.value;
      e.type = kNetEventIdlePeriod;
      break;
    case kAllReady:
      if (!hasStart_ || allReady_ || !payload.empty()) return Break("bad ready", now);
      allReady_ = true;
      e.type = kNetEventAllReady;
      break;
    case kSuper: {
      Superpacket super;
      if (!allReady_ || !DecodeSuper(payload, &super)) return Break("bad superpacket", now);
      // Turns start at 0 and rise by one, so after turn 4 only turn 5 is accepted.
      if (super.turn != nextTurn_) return Break("a superpacket out of turn", now);
      // The writers are checked before the turn is counted or queued, so a superpacket is taken
      // whole or not at all.
      for (const Block& b : super.blocks)
        if (!IsPlayer(b.writer)) return Break("a block from no player", now);
      ++nextTurn_;
      e.type = kNetEventSuperpacket;
      e.turn = super.turn;
      e.blocks = std::move(super.blocks);
      break;
    }
    case kLeft: {
      Left left;
      if (!hasStart_ || !DecodeLeft(payload, &left)) return Break("bad leave", now);
      if (left.number != kNoPlayer && !IsPlayer(left.number)) return Break("a leave of no player", now);
      e.type = kNetEventPlayerLeft;
      // On the wire kNoPlayer stands for nobody; events say -1.
      e.player = left.number == kNoPlayer ? -1 : left.number;
      e.name = std::move(left.name);
      break;
    }
    case kPause:
    case kResume:
      if (!hasStart_ || !payload.empty()) return Break("bad pause", now);
      e.type = type == kPause ? kNetEventPause : kNetEventResume;
      break;
    case kOutOfSync: {
      OutOfSync oos;
      if (!hasStart_ || !DecodeOutOfSync(payload, &oos)) return Break("bad out-of-sync", now);
      e.type = kNetEventOutOfSync;
      // The event has no fields of its own for this message: turn carries the tag and value the
      // number of differing words.
      e.turn = oos.tag;
      e.value = oos.differingWords;
      e.player = oos.firstPlayer == kNoPlayer ? -1 : oos.firstPlayer;
      e.otherPlayer = oos.secondPlayer == kNoPlayer ? -1 : oos.secondPlayer;
      break;
    }
    case kDataOut: {
      DataPacket data;
      if (!hasStart_ || !DecodeData(payload, &data, true) || !IsPlayer(data.from))
        return Break("bad data packet", now);
      e.type = kNetEventDataPacket;
      e.player = data.from;
      e.value = data.kind;
      e.data = std::move(data.bytes);
      break;
    }
    // Accepted in any state, even before the welcome, and it does not set broken_: later frames
    // are still handled.
    case kError: {
      ErrorMessage error;
      if (!DecodeError(payload, &error)) return Break("bad error message", now);
      e.type = kNetEventServerError;
      e.value = error.code;
      e.text = std::move(error.text);
      break;
    }
    default:
      return Break("unknown message from the host", now);
  }
  events_.push_back(std::move(e));
}

}  // namespace twnet
