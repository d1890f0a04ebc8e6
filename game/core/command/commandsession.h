// The link between the command packet and the session: the packet's sink
// writes through the session, and a turn's superpacket is read back into the
// dispatcher. Header-only, so only the game object and tests that use it
// link the multiplayer layer.
// Contract: main (game) thread only; the session belongs to the net base and
// must outlive the sink. GAME STATE: the blocks come back to every machine in
// the same order, the writer's own included.
#pragma once

#include <cstdint>

#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandpacket.h"
#include "platform/net/session.h"

class SessionCommandSink : public CommandPacketSink {
 public:
  explicit SessionCommandSink(TWSession* session) : session_(session) {}
  bool WritePacket(const uint8_t* bytes, uint32_t length) override {
    return session_ != nullptr && session_->Write(bytes, length) == TW_OK;
  }

 private:
  TWSession* session_;
};

// Reads every player's data block of the turn's superpacket and dispatches
// it with its writer's player number; returns the number of blocks read.
inline uint32_t ReadSessionPackets(TWSession* session, CommandDispatcher* dispatcher) {
  if (session == nullptr || dispatcher == nullptr) return 0;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = 0;
  uint32_t blocks = 0;
  while (session->GetSuperPacketNextData(&data, &length, &writer) == TW_OK) {
    dispatcher->ReadBlock(data, length, writer);
    ++blocks;
  }
  return blocks;
}
