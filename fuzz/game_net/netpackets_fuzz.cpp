// Hostile network packets fed to the network's readers: the raw chat packet
// of a command record, the out-of-sync state text block and the end-game
// statistics block. Any input is read or refused without a crash; what is
// accepted keeps every rule (the writer is the sender, addressed players and
// phrases in range, a text no longer than its record or its declared length),
// and an accepted chat packet written again reads back the same.
//
// Input: byte 0 chooses the reader (0 chat, 1 state text, 2 statistics),
// byte 1 the sender, the rest is the packet.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/core/state/netpackets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t mode = data[0] % 3;
  const int32_t sender = static_cast<int32_t>(data[1] % 10) - 1;
  const uint8_t* packet = data + 2;
  const uint32_t length = static_cast<uint32_t>(size - 2);
  if (mode == 0) {
    CommandRecord record;
    std::memcpy(record.bytes, packet, length < kCommandRecordSize ? length : kCommandRecordSize);
    record.bytes[1] = (data[1] & 0x80) != 0 ? 73 : 72;
    ChatPacket chat;
    if (ReadChatPacket(record, sender, &chat) != ChatRefusal::None) return 0;
    if (chat.writer != sender || chat.addressCount > kChatMaxAddressed) std::abort();
    for (uint32_t i = 0; i < chat.addressCount; ++i)
      if (chat.addressed[i] >= kChatMaxAddressed) std::abort();
    if (chat.phrase && (chat.phraseIndex < 0 || chat.phraseIndex >= kChatPhraseCount)) std::abort();
    if (!chat.phrase && 8 + chat.addressCount + chat.text.size() * 2 > kCommandRecordSize) std::abort();
    CommandRecord again;
    if (!WriteChatPacket(chat, &again)) return 0;  // a text without its zero at the very end
    ChatPacket back;
    if (ReadChatPacket(again, sender, &back) != ChatRefusal::None) std::abort();
    if (back.text != chat.text || back.addressCount != chat.addressCount || back.phraseIndex != chat.phraseIndex)
      std::abort();
  } else if (mode == 1) {
    std::string text = "untouched";
    std::string error;
    if (DecompressStateText(packet, length, &text, &error)) {
      const uint32_t declared = length >= 4 ? static_cast<uint32_t>(packet[0] | (packet[1] << 8) | (packet[2] << 16) |
                                                                    (static_cast<uint32_t>(packet[3]) << 24))
                                            : 0;
      if (text.size() != declared || text.size() > kStateTextLimit) std::abort();
    } else if (text != "untouched" || error.empty()) {
      std::abort();
    }
  } else {
    float values[kEndGameStatisticsFloats];
    if (ReadEndGameStatistics(packet, length, values) != (length == kEndGameStatisticsFloats * 4)) std::abort();
  }
  return 0;
}
