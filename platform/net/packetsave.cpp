/*
 * Turns a recorded session into one flat run of bytes and back. Saving begins with the header
 * encoder, which replaces its output, and goes on with the turn encoder, which appends, so the
 * order of those calls becomes the order of playback. Decoding walks the same layout front to back
 * through a reader whose failure flag sticks, and builds the result in a local that reaches the
 * caller once the last byte has been accepted. The limits on players, names, start data and block
 * lengths come from the session's wire format.
 */
#include "platform/net/packetsave.h"

#include <cstring>

#include "platform/net/netwire.h"

namespace {

// Lowest byte first whatever the machine's own order: 0x0102 goes out as 02 01 00 00. Signed
// numbers arrive cast to uint32_t, so a host number of -1 is stored as FF FF FF FF and the
// decoder's cast gives -1 again.
void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int b = 0; b < 4; ++b) out->push_back(static_cast<uint8_t>(v >> (8 * b)));
}

bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

// Reads fields in order; a field past the end sets `broken` and reads as 0.
struct Reader {
  const uint8_t* bytes;
  size_t length;
  size_t at = 0;
  bool broken = false;

  // `at` never passes `length`, so the subtraction cannot wrap, whereas a sum at + n could for a
  // huge n.
  bool Has(size_t n) const { return !broken && length - at >= n; }
  uint32_t U32() {
    if (!Has(4)) {
      broken = true;
      return 0;
    }
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[at + static_cast<size_t>(b)]) << (8 * b);
    at += 4;
    return v;
  }
  uint8_t U8() {
    if (!Has(1)) {
      broken = true;
      return 0;
    }
    return bytes[at++];
  }
  bool Bytes(size_t n, std::vector<uint8_t>* out) {
    if (!Has(n)) {
      broken = true;
      return false;
    }
    out->assign(bytes + at, bytes + at + n);
    at += n;
    return true;
  }
};

bool IsPlayer(const TWPacketSaveHeader& header, int32_t number) {
  for (const TWPacketSavePlayer& p : header.players)
    if (p.number == number) return true;
  return false;
}

}  // namespace

bool EncodePacketSaveHeader(const TWPacketSaveHeader& header, std::vector<uint8_t>* out, std::string* error) {
  if (header.players.empty() || header.players.size() > twnet::kMaxGamePlayers)
    return Fail(error, "a packet save holds 1 to 8 players");
  if (header.startData.size() > twnet::kMaxSessionData) return Fail(error, "the start data is too long");
  for (const TWPacketSavePlayer& p : header.players) {
    if (p.number < 0 || p.number >= static_cast<int32_t>(twnet::kMaxGamePlayers))
      return Fail(error, "a player number outside 0..7");
    if (p.name.size() > twnet::kMaxName) return Fail(error, "a player name is too long");
  }
  if (!IsPlayer(header, header.localNumber)) return Fail(error, "the recording machine is not a player");
  // Built aside after the checks, so a refused header leaves `out` as it was. The shortest header,
  // one player with an empty name and no start data, takes 24 + 12 = 36 bytes.
  std::vector<uint8_t> bytes(kPacketSaveMagic, kPacketSaveMagic + 4);
  PutU32(&bytes, kPacketSaveVersion);
  PutU32(&bytes, static_cast<uint32_t>(header.localNumber));
  PutU32(&bytes, static_cast<uint32_t>(header.hostNumber));
  PutU32(&bytes, static_cast<uint32_t>(header.startData.size()));
  bytes.insert(bytes.end(), header.startData.begin(), header.startData.end());
  PutU32(&bytes, static_cast<uint32_t>(header.players.size()));
  for (const TWPacketSavePlayer& p : header.players) {
    PutU32(&bytes, static_cast<uint32_t>(p.number));
    PutU32(&bytes, p.userId);
    PutU32(&bytes, static_cast<uint32_t>(p.name.size()));
    for (char16_t c : p.name) {
      bytes.push_back(static_cast<uint8_t>(c));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  *out = std::move(bytes);
  return true;
}

bool EncodePacketSaveTurn(const std::vector<TWPacketSaveBlock>& blocks, std::vector<uint8_t>* out,
                          std::string* error) {
  if (blocks.size() > kPacketSaveMaxBlocksPerTurn) return Fail(error, "too many blocks in one turn");
  // The blocks are all checked before the first byte is appended; a refusal halfway through the
  // writing would leave a partial record at the end of `out`.
  for (const TWPacketSaveBlock& b : blocks) {
    if (b.writer < 0 || b.writer >= static_cast<int32_t>(twnet::kMaxGamePlayers))
      return Fail(error, "a block's writer outside 0..7");
    if (b.bytes.empty() || b.bytes.size() > twnet::kMaxBlock) return Fail(error, "a block's length is out of range");
  }
  // A turn without blocks still gets its count, four zero bytes, and so keeps its place in the
  // sequence. One block of 3 bytes makes a record of 4 + 1 + 4 + 3 = 12 bytes.
  PutU32(out, static_cast<uint32_t>(blocks.size()));
  for (const TWPacketSaveBlock& b : blocks) {
    out->push_back(static_cast<uint8_t>(b.writer));
    PutU32(out, static_cast<uint32_t>(b.bytes.size()));
    out->insert(out->end(), b.bytes.begin(), b.bytes.end());
  }
  return true;
}

bool DecodePacketSave(const uint8_t* bytes, size_t length, TWPacketSave* out, std::string* error) {
  if (bytes == nullptr && length != 0) return Fail(error, "no bytes");
  if (length > kPacketSaveMaxBytes) return Fail(error, "the packet save is too large");
  // The length test comes first, so memcmp sees neither a null pointer nor fewer than 4 bytes.
  if (length < 8 || std::memcmp(bytes, kPacketSaveMagic, 4) != 0) return Fail(error, "not a packet save");
  Reader r{bytes, length, 4};
  if (r.U32() != kPacketSaveVersion) return Fail(error, "a packet save of another version");
  TWPacketSave save;
  TWPacketSaveHeader& h = save.header;
  h.localNumber = static_cast<int32_t>(r.U32());
  h.hostNumber = static_cast<int32_t>(r.U32());
  const uint32_t startLength = r.U32();
  // One test covers the three reads above, because a failed read leaves `broken` set; the zeros it
  // returned are not used.
  if (r.broken) return Fail(error, "the header is truncated");
  if (startLength > twnet::kMaxSessionData) return Fail(error, "the start data's length is out of range");
  if (!r.Bytes(startLength, &h.startData)) return Fail(error, "the start data is truncated");
  const uint32_t playerCount = r.U32();
  if (r.broken) return Fail(error, "the header is truncated");
  if (playerCount == 0 || playerCount > twnet::kMaxGamePlayers) return Fail(error, "a player count outside 1..8");
  for (uint32_t i = 0; i < playerCount; ++i) {
    TWPacketSavePlayer p;
    p.number = static_cast<int32_t>(r.U32());
    p.userId = r.U32();
    const uint32_t nameLength = r.U32();
    if (r.broken) return Fail(error, "the player table is truncated");
    // The entry is not in the table yet, so IsPlayer matches only an earlier entry with the same
    // number.
    if (p.number < 0 || p.number >= static_cast<int32_t>(twnet::kMaxGamePlayers) || IsPlayer(h, p.number))
      return Fail(error, "a player number outside 0..7 or given twice");
    if (nameLength > twnet::kMaxName) return Fail(error, "a player name's length is out of range");
    // Checks the whole name at once, two bytes a character, so the U8 calls in the loop cannot run
    // out.
    if (!r.Has(static_cast<size_t>(nameLength) * 2)) return Fail(error, "the player table is truncated");
    for (uint32_t c = 0; c < nameLength; ++c) {
      const uint32_t lo = r.U8();
      const uint32_t hi = r.U8();
      p.name.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    h.players.push_back(std::move(p));
  }
  if (!IsPlayer(h, h.localNumber)) return Fail(error, "the recording machine is not a player");
  if (h.hostNumber != -1 && !IsPlayer(h, h.hostNumber)) return Fail(error, "the host is not a player");
  // The file holds no turn count: records run to the last byte. Each pass consumes at least the 4
  // count bytes or returns, so the loop ends, and 1 to 3 stray bytes at the end are refused as a
  // truncated turn.
  while (r.at < length) {
    const uint32_t count = r.U32();
    if (r.broken) return Fail(error, "turn " + std::to_string(save.turns.size() + 1) + " is truncated");
    if (count > kPacketSaveMaxBlocksPerTurn)
      return Fail(error, "turn " + std::to_string(save.turns.size() + 1) + " claims too many blocks");
    std::vector<TWPacketSaveBlock> turn;
    for (uint32_t i = 0; i < count; ++i) {
      TWPacketSaveBlock b;
      b.writer = r.U8();
      const uint32_t blockLength = r.U32();
      if (r.broken) return Fail(error, "turn " + std::to_string(save.turns.size() + 1) + " is truncated");
      // The writer byte can hold 0..255, but the player table was already held to 0..7, so this
      // lookup covers the range as well.
      if (!IsPlayer(h, b.writer)) return Fail(error, "a block from writer " + std::to_string(b.writer) + ", not a player");
      if (blockLength == 0 || blockLength > twnet::kMaxBlock) return Fail(error, "a block's length is out of range");
      if (!r.Bytes(blockLength, &b.bytes)) return Fail(error, "turn " + std::to_string(save.turns.size() + 1) + " is truncated");
      turn.push_back(std::move(b));
    }
    save.turns.push_back(std::move(turn));
  }
  *out = std::move(save);
  return true;
}
