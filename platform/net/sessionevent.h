// Session events as the game reads them (the type numbers the game handles).
// (The plug-in transport has its own event record, TWNetEvent, in twlib.)
//
// Contract: plain values; an event belongs to the session that queued it.
// `time` is the receiving machine's tick count when the event arrived, so
// the game can measure how long a superpacket waited (local-only). The
// other fields come from the host and feed game state where the game says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/netwire.h"

enum TWNetEventType : int32_t {
  kNetEventServerError = 2004,  // value: code; text
  kNetEventIdlePeriod = 2005,   // value: milliseconds between turns
  kNetEventPlayerLeft = 6001,   // player: number or -1; name
  kNetEventSessionStart = 6002,
  kNetEventResume = 6003,
  kNetEventSuperpacket = 6004,  // turn; blocks
  kNetEventPause = 6005,
  kNetEventOutOfSync = 6009,    // turn: the turns read when the records parted; value: differing words
  kNetEventAllReady = 7011,
  kNetEventDataPacket = 7015,   // player: sender; value: kind; data
};

struct TWSessionEvent {
  int32_t type = 0;
  uint32_t time = 0;
  uint32_t value = 0;
  int32_t player = -1;
  int32_t otherPlayer = -1;
  uint32_t turn = 0;
  std::u16string name;
  std::string text;
  std::vector<twnet::Block> blocks;
  std::vector<uint8_t> data;
};

// The kind, bytes and length of a data packet event: 0 when it is one, 3 otherwise.
int32_t DecodeDataPacket(const TWSessionEvent& event, uint32_t* kind, const uint8_t** data, uint32_t* length);
