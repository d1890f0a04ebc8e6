// Readers and writers of the network's own packets: the raw chat packet a
// command record carries (codes 72 and 73), the state text block of an
// out-of-sync event (a 32-bit length, then zlib bytes) and the end-game
// statistics block. Every reader checks each length, count and player
// number against the bytes it was given and refuses a packet whole, with a
// reason, before anything acts on it.
// Contract: any thread; pure functions of their input. A peer's packet is
// outside input: what a reader accepts is what every machine accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/command/commandrecord.h"
#include "game/player/playerchat.h"

inline constexpr uint32_t kChatMaxAddressed = 8;
inline constexpr int32_t kChatPhraseCount = kCannedPhraseCount;  // indices 0..50
// The largest state text a peer's block may unpack to.
inline constexpr uint32_t kStateTextLimit = 16u << 20;
inline constexpr uint32_t kEndGameStatisticsFloats = 16;

enum class ChatRefusal : uint8_t {
  None,
  WrongWriter,   // the packet's writer byte is not the block's writer
  TooManyAddressed,
  AddressRange,  // an addressed player number of 8 or more
  LengthRange,   // the text's length runs past the record
  OddLength,     // a wide text of an odd number of bytes
  PhraseRange,   // a phrase index outside 0..50
};

struct ChatPacket {
  uint8_t writer = 0;
  uint8_t addressCount = 0;  // 0: everybody
  uint8_t addressed[kChatMaxAddressed] = {};
  bool phrase = false;
  int32_t phraseIndex = -1;
  std::u16string text;  // code 72: the wide text, cut at its first zero
};

// Reads the raw chat packet of a record of code 72 or 73 from `sender`.
ChatRefusal ReadChatPacket(const CommandRecord& record, int32_t sender, ChatPacket* out);
// Writes one (for senders and tests); false when it does not fit a record.
bool WriteChatPacket(const ChatPacket& packet, CommandRecord* record);
const char* ChatRefusalText(ChatRefusal why);

// The state text block: its 32-bit length, then its zlib bytes.
std::vector<uint8_t> CompressStateText(const std::string& text);
// False with the reason for a block that is short, declares more than
// kStateTextLimit, does not inflate or inflates to another length.
bool DecompressStateText(const uint8_t* data, uint32_t length, std::string* text, std::string* error);

// The end-game statistics block: exactly 16 little-endian floats (four per
// player entry, four entries); false for any other length.
bool ReadEndGameStatistics(const uint8_t* data, uint32_t length, float out[kEndGameStatisticsFloats]);
