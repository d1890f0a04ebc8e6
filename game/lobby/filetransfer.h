// Binary blocks over the channel's chat: a block is compressed (zlib),
// written as text of 64 characters '!'..'`', announced by a header message
// and sent in chunks of at most 400 characters, one per interval (20 ms on
// the local network, 300 ms over the internet). The creature package (a
// value and three blocks: mind, user data, clan picture) is what travels.
//
// Contract: main thread; a record belongs to the channel data. Received
// text is outside input: a header whose lengths disagree or exceed the
// limits is ignored, chunks beyond the announced length are refused, and a
// block that does not decompress to its announced length is reported as
// failed (never as a block of zeros). LOCAL: the received package reaches
// the game only through the start's hand-over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lobby {

inline constexpr char kTransferTag[] = "TWfXSt";
inline constexpr uint32_t kTransferChunk = 400;
inline constexpr uint32_t kTransferIntervalLan = 20;
inline constexpr uint32_t kTransferIntervalInternet = 300;
// The largest block that travels (a mind file with its user data and picture).
inline constexpr uint32_t kMaxTransferBlock = 8u << 20;

// The text form of bytes (a multiple of 3 long) and back.
std::string EncodeTransferText(const std::vector<uint8_t>& padded);
// False when a character lies outside '!'..'`' or the length is not a multiple of 4.
bool DecodeTransferText(std::string_view text, std::vector<uint8_t>* padded);

class MPFEFileTransfer {
 public:
  // Starts sending a block; refused while receiving or sending. Returns the
  // header text to announce (empty when refused).
  std::u16string Start(const std::vector<uint8_t>& block, bool internet, uint32_t now);
  // The next chunk when one is due (empty otherwise); `done` is set when the
  // chunk was the last.
  std::u16string NextChunk(uint32_t now, bool* done);
  // A kind M text (after the letter) from this record's sender.
  void Receive(std::u16string_view text, uint32_t senderId);
  void Reset();

  bool Sending() const { return sending_; }
  bool Receiving() const { return receiving_; }
  bool Complete() const { return complete_; }
  bool Failed() const { return failed_; }
  void ClearComplete() { complete_ = false; }
  uint32_t SenderId() const { return senderId_; }
  const std::vector<uint8_t>& Block() const { return raw_; }
  uint32_t EncodedLength() const { return static_cast<uint32_t>(encoded_.size()); }

 private:
  void Decode();

  std::string encoded_;
  uint32_t expectedEncoded_ = 0;
  uint32_t padded_ = 0;
  uint32_t rawLength_ = 0;
  std::vector<uint8_t> raw_;
  bool receiving_ = false;
  bool complete_ = false;
  bool failed_ = false;
  bool sending_ = false;
  uint32_t sent_ = 0;
  uint32_t lastSend_ = 0;
  uint32_t interval_ = kTransferIntervalLan;
  uint32_t senderId_ = 0;
};

// The creature package: value (float), three lengths, then the blocks.
struct CreaturePackage {
  float value = 0.0f;
  std::vector<uint8_t> mind;
  std::vector<uint8_t> userData;
  std::vector<uint8_t> picture;

  std::vector<uint8_t> Build() const;
  // Block 1 is the whole mind file (empty when it cannot be read).
  static CreaturePackage FromMindFile(const std::string& path, const std::vector<uint8_t>& userData,
                                      const std::vector<uint8_t>& picture, float value);
  // False (nothing set) when the lengths do not add up to the package's size.
  bool Unpack(const std::vector<uint8_t>& bytes);
};

}  // namespace lobby
