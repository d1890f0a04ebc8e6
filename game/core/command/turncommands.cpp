/*
 * Turns a list of turns into one flat byte vector and back. Writing appends 32-bit words and raw
 * block bytes; reading walks the same layout through a bounds-checked cursor, so the two functions
 * must change together. Turns and blocks keep their order in both directions.
 */
#include "game/core/command/turncommands.h"

#include <utility>

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Keeps position_ at or below length_, so length_ - position_ can't wrap; a get that fails leaves
// the position where it was.
class Reader {
 public:
  Reader(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  bool Get32(uint32_t* v) {
    if (length_ - position_ < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= static_cast<uint32_t>(data_[position_ + i]) << (8 * i);
    position_ += 4;
    return true;
  }
  bool GetBytes(uint32_t n, std::vector<uint8_t>* out) {
    if (length_ - position_ < n) return false;
    out->assign(data_ + position_, data_ + position_ + n);
    position_ += n;
    return true;
  }
  bool AtEnd() const { return position_ == length_; }

 private:
  const uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
};

}  // namespace

// One turn with one 3-byte block takes 27 bytes: 12 of file header, 4 for the block count, 8 for
// writer and length, 3 of data.
std::vector<uint8_t> WriteTurnStream(const std::vector<TurnCommands>& turns) {
  std::vector<uint8_t> out;
  Put32(out, kTurnStreamMagic);
  Put32(out, kTurnStreamVersion);
  Put32(out, static_cast<uint32_t>(turns.size()));
  for (const TurnCommands& turn : turns) {
    Put32(out, static_cast<uint32_t>(turn.blocks.size()));
    for (const TurnBlock& block : turn.blocks) {
      Put32(out, static_cast<uint32_t>(block.writer));
      Put32(out, static_cast<uint32_t>(block.bytes.size()));
      out.insert(out.end(), block.bytes.begin(), block.bytes.end());
    }
  }
  return out;
}

bool ReadTurnStream(const uint8_t* data, size_t length, std::vector<TurnCommands>* turns, std::string* error) {
  turns->clear();
  Reader in(data, data != nullptr ? length : 0);
  auto fail = [&](const char* why) {
    turns->clear();
    if (error != nullptr) *error = why;
    return false;
  };
  uint32_t magic = 0, version = 0, count = 0;
  if (!in.Get32(&magic) || magic != kTurnStreamMagic) return fail("not a turn stream");
  if (!in.Get32(&version) || version != kTurnStreamVersion) return fail("a turn stream of another version");
  if (!in.Get32(&count)) return fail("the turn count is cut short");
  // The turn count needs no cap: each turn uses up at least four bytes, so too large a count runs
  // out of input and fails.
  for (uint32_t t = 0; t < count; ++t) {
    uint32_t blocks = 0;
    if (!in.Get32(&blocks)) return fail("a turn is cut short");
    if (blocks > kTurnStreamMaxBlocksPerTurn) return fail("a turn holds too many blocks");
    TurnCommands turn;
    for (uint32_t b = 0; b < blocks; ++b) {
      uint32_t writer = 0, size = 0;
      if (!in.Get32(&writer) || !in.Get32(&size)) return fail("a block is cut short");
      // The word is unsigned, so a writer stored as -1 comes back as 0xFFFFFFFF and is refused
      // here too.
      if (writer > 7) return fail("a block's writer is not a player number");
      if (size == 0 || size > kTurnStreamMaxBlock) return fail("a block's length is out of range");
      TurnBlock block;
      block.writer = static_cast<int32_t>(writer);
      if (!in.GetBytes(size, &block.bytes)) return fail("a block's bytes are cut short");
      turn.blocks.push_back(std::move(block));
    }
    turns->push_back(std::move(turn));
  }
  if (!in.AtEnd()) return fail("bytes follow the last turn");
  return true;
}
