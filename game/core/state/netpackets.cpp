/*
 * Turns chat packets, state texts and end-game statistics into bytes and back, keeping no state
 * between calls. Words of 32 bits pass through Read32 and Write32, and wide characters go low byte
 * first, so the host's byte order never matters. WriteChatPacket and ReadChatPacket mirror one
 * layout, so a change to either needs the same change in the other. The readers store a result
 * only after their last check, so a refused input leaves the caller's output as it was.
 */
#include "game/core/state/netpackets.h"

#include <zlib.h>

#include <cstring>

#include "game/core/command/commandcodes.h"

namespace {

// Assembled byte by byte because callers pass unaligned positions; the casts keep the shift by 24
// out of the sign bit. Bytes 10 27 00 00 (hex) give 10000. The caller makes sure four bytes are
// there.
uint32_t Read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

ChatRefusal ReadChatPacket(const CommandRecord& record, int32_t sender, ChatPacket* out) {
  ChatPacket packet;
  packet.phrase = record.Code() == kCmdChatPhrase;
  packet.writer = record.bytes[2];
  // A player speaks only for itself: a record naming another writer is forged.
  if (sender < 0 || packet.writer != static_cast<uint32_t>(sender)) return ChatRefusal::WrongWriter;
  packet.addressCount = record.bytes[3];
  // Checked before the loop, which would otherwise write past the end of addressed.
  if (packet.addressCount > kChatMaxAddressed) return ChatRefusal::TooManyAddressed;
  for (uint32_t i = 0; i < packet.addressCount; ++i) {
    packet.addressed[i] = record.bytes[4 + i];
    if (packet.addressed[i] >= kChatMaxAddressed) return ChatRefusal::AddressRange;
  }
  // The address list has no padding, so what follows moves with the count: with two addressed
  // players the length word is at byte 6 and the text at byte 10.
  const uint32_t lengthAt = 4u + packet.addressCount;
  const uint32_t textAt = lengthAt + 4u;
  const uint32_t length = Read32(record.bytes + lengthAt);
  const uint32_t room = kCommandRecordSize - textAt;
  if (packet.phrase) {
    if (room < 4) return ChatRefusal::LengthRange;
    packet.phraseIndex = static_cast<int32_t>(Read32(record.bytes + textAt));
    if (packet.phraseIndex < 0 || packet.phraseIndex >= kChatPhraseCount) return ChatRefusal::PhraseRange;
  } else {
    if (length > room) return ChatRefusal::LengthRange;
    if (length % 2 != 0) return ChatRefusal::OddLength;
    for (uint32_t i = 0; i + 1 < length; i += 2) {
      const char16_t c = static_cast<char16_t>(record.bytes[textAt + i] | (record.bytes[textAt + i + 1] << 8));
      // The length sent by WriteChatPacket includes a closing zero, which ends the text here and
      // is not kept.
      if (c == 0) break;
      packet.text.push_back(c);
    }
  }
  *out = packet;
  return ChatRefusal::None;
}

bool WriteChatPacket(const ChatPacket& packet, CommandRecord* record) {
  if (packet.addressCount > kChatMaxAddressed) return false;
  const uint32_t textAt = 8u + packet.addressCount;
  // Two characters of text take 6 bytes with the closing zero.
  const uint32_t length = packet.phrase ? 4u : static_cast<uint32_t>((packet.text.size() + 1) * 2);
  if (textAt + length > kCommandRecordSize) return false;
  // Clearing the record also supplies the text's closing zero, which the loop below does not
  // write.
  std::memset(record->bytes, 0, sizeof record->bytes);
  record->bytes[1] = packet.phrase ? kCmdChatPhrase : kCmdChatText;
  record->bytes[2] = packet.writer;
  record->bytes[3] = packet.addressCount;
  for (uint32_t i = 0; i < packet.addressCount; ++i) record->bytes[4 + i] = packet.addressed[i];
  Write32(record->bytes + 4 + packet.addressCount, length);
  if (packet.phrase) {
    Write32(record->bytes + textAt, static_cast<uint32_t>(packet.phraseIndex));
  } else {
    for (size_t i = 0; i < packet.text.size(); ++i) {
      record->bytes[textAt + 2 * i] = static_cast<uint8_t>(packet.text[i]);
      record->bytes[textAt + 2 * i + 1] = static_cast<uint8_t>(packet.text[i] >> 8);
    }
  }
  return true;
}

const char* ChatRefusalText(ChatRefusal why) {
  switch (why) {
    case ChatRefusal::None: return "accepted";
    case ChatRefusal::WrongWriter: return "the writer is not the sender";
    case ChatRefusal::TooManyAddressed: return "too many addressed players";
    case ChatRefusal::AddressRange: return "an addressed player out of range";
    case ChatRefusal::LengthRange: return "the text runs past the record";
    case ChatRefusal::OddLength: return "a wide text of odd length";
    case ChatRefusal::PhraseRange: return "a phrase index out of range";
  }
  return "refused";
}

std::vector<uint8_t> CompressStateText(const std::string& text) {
  // In compress2, packed goes in as the room available and comes out as the bytes used, hence the
  // later resize.
  uLongf packed = compressBound(static_cast<uLong>(text.size()));
  std::vector<uint8_t> out(4 + packed);
  Write32(out.data(), static_cast<uint32_t>(text.size()));
  if (compress2(out.data() + 4, &packed, reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return {};
  out.resize(4 + packed);
  return out;
}

bool DecompressStateText(const uint8_t* data, uint32_t length, std::string* text, std::string* error) {
  if (data == nullptr || length < 4) {
    *error = "the state text block is shorter than its length word";
    return false;
  }
  const uint32_t declared = Read32(data);
  // Must come before the allocation, since the peer chooses this number; exactly 16777216 bytes
  // still pass.
  if (declared > kStateTextLimit) {
    *error = "the state text block declares " + std::to_string(declared) + " bytes, more than allowed";
    return false;
  }
  if (declared == 0) {
    text->clear();
    return true;
  }
  std::string out(declared, '\0');
  // Also the output's capacity: a stream that inflates to more fails in uncompress, and one that
  // inflates to less is caught by the comparison after it.
  uLongf produced = declared;
  const int z = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced, data + 4, length - 4);
  if (z != Z_OK) {
    *error = "the state text block does not inflate (zlib " + std::to_string(z) + ")";
    return false;
  }
  if (produced != declared) {
    *error = "the state text block inflates to another length than it declares";
    return false;
  }
  *text = std::move(out);
  return true;
}

bool ReadEndGameStatistics(const uint8_t* data, uint32_t length, float out[kEndGameStatisticsFloats]) {
  if (data == nullptr || length != kEndGameStatisticsFloats * 4) return false;
  for (uint32_t i = 0; i < kEndGameStatisticsFloats; ++i) {
    const uint32_t bits = Read32(data + 4 * i);
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
    std::memcpy(&out[i], &bits, sizeof bits);
  }
  return true;
}
