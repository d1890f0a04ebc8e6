// The lock-step session's wire format: framed messages over one TCP stream
// between each player and the host's message server.
//
// Every frame is {u32 length, u8 type, payload}, little-endian, where length
// counts the type byte and the payload. Fields are written one by one,
// never as struct images. Decoders take bytes from a peer: every length,
// count and number is checked against the real size and the limits below,
// and a frame that does not decode whole is refused (false), leaving the
// outputs unspecified. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace twnet {

// The largest game-player number plus one.
inline constexpr uint32_t kMaxGamePlayers = 8;
// A command block (the game's packet is at most 256 bytes).
inline constexpr uint32_t kMaxBlock = 4096;
// Blocks and bytes one writer may put into one turn.
inline constexpr uint32_t kMaxBlocksPerWriterTurn = 256;
inline constexpr uint32_t kMaxBytesPerWriterTurn = 256 * 1024;
// A data packet (the out-of-sync state text travels compressed).
inline constexpr uint32_t kMaxDataPacket = 4u << 20;
// Longest player name in UTF-16 units.
inline constexpr uint32_t kMaxName = 48;
inline constexpr uint32_t kMaxSyncRecord = 256;
inline constexpr uint32_t kMaxSessionData = 4096;
inline constexpr uint32_t kMaxErrorText = 512;
// Frames a player may send, and frames the server may send.
inline constexpr uint32_t kMaxClientFrame = kMaxDataPacket + 64;
inline constexpr uint32_t kMaxServerFrame =
    kMaxGamePlayers * (kMaxBytesPerWriterTurn + kMaxBlocksPerWriterTurn * 5) + 64;
inline constexpr uint32_t kProtocolMagic = 0x534C4D56;  // "VMLS"
inline constexpr uint16_t kProtocolVersion = 3;
// The longest address text of a player (dotted IPv4).
inline constexpr uint32_t kMaxAddressText = 15;
// A player's data block (its symbol record, 2,088 bytes, and a drawn
// symbol's 2,048 more).
inline constexpr uint32_t kMaxUserData = 2088 + 2048;
// The number the server gives no player.
inline constexpr uint8_t kNoPlayer = 0xFF;

enum MessageType : uint8_t {
  // Player to server.
  kHello = 1,
  kWrite = 2,
  kChecksum = 3,
  kReady = 4,
  kData = 5,
  kSetIdle = 6,
  kSetPause = 7,
  // Server to player.
  kWelcome = 101,
  kStart = 102,
  kIdle = 103,
  kAllReady = 104,
  kSuper = 105,
  kLeft = 106,
  kPause = 107,
  kResume = 108,
  kOutOfSync = 109,
  kDataOut = 110,
  kError = 111,
};

// Appends little-endian fields.
class ByteWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v);
  void U32(uint32_t v);
  void Bytes(const void* data, uint32_t length);
  void Name(const std::u16string& name);  // u16 count, then the units
  std::vector<uint8_t>& Data() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads little-endian fields within [data, data + length); every read past
// the end fails and leaves the reader failed.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, uint32_t length) : data_(data), length_(length) {}
  bool U8(uint8_t* v);
  bool U16(uint16_t* v);
  bool U32(uint32_t* v);
  // Points at the next `length` bytes without copying.
  bool Bytes(uint32_t length, const uint8_t** out);
  bool Name(std::u16string* name, uint32_t maxUnits);
  uint32_t Remaining() const { return ok_ ? length_ - pos_ : 0; }
  bool AtEnd() const { return ok_ && pos_ == length_; }

 private:
  const uint8_t* data_;
  uint32_t length_;
  uint32_t pos_ = 0;
  bool ok_ = true;
};

// A whole frame: the length word, the type and the payload.
std::vector<uint8_t> Frame(uint8_t type, const std::vector<uint8_t>& payload);

// Splits a byte stream into frames. A declared length of 0 or above the
// limit breaks the stream for good (the peer is lying; nothing after it
// can be trusted).
class FrameReader {
 public:
  explicit FrameReader(uint32_t maxFrame) : maxFrame_(maxFrame) {}
  void Append(const uint8_t* data, uint32_t length);
  // True with the next whole frame; false when none is complete (or broken).
  bool Next(uint8_t* type, std::vector<uint8_t>* payload);
  bool Broken() const { return broken_; }
  uint32_t Buffered() const { return static_cast<uint32_t>(buffer_.size() - start_); }

 private:
  uint32_t maxFrame_;
  std::vector<uint8_t> buffer_;
  size_t start_ = 0;
  bool broken_ = false;
};

struct PlayerEntry {
  uint8_t number = 0;
  uint32_t userId = 0;
  std::u16string name;
  // The player's machine as the message server saw its connection (dotted
  // IPv4; empty when unknown): where its player-to-player transport is.
  std::string address;
  // The data block the player brought in its greeting (may be empty).
  std::vector<uint8_t> userData;
};

struct Block {
  uint8_t writer = 0;
  std::vector<uint8_t> bytes;
};

// Message bodies (payloads without the frame header).
struct Hello {
  uint32_t userId = 0;
  std::u16string name;
  std::vector<uint8_t> userData;  // at most kMaxUserData bytes
};
struct Write {
  uint8_t writer = 0;
  std::vector<uint8_t> bytes;
};
struct Checksum {
  uint32_t tag = 0;  // superpackets read before this record was made
  uint32_t checksum = 0;
  uint32_t value = 0;
  std::vector<uint8_t> record;
};
struct DataPacket {
  uint8_t from = kNoPlayer;  // set by the server
  uint32_t kind = 0;
  std::vector<uint8_t> bytes;
};
struct Start {
  uint8_t hostNumber = 0;
  uint32_t idlePeriod = 100;
  std::vector<PlayerEntry> players;
  std::vector<uint8_t> sessionData;
};
struct Superpacket {
  uint32_t turn = 0;
  std::vector<Block> blocks;
};
struct Left {
  uint8_t number = kNoPlayer;
  std::u16string name;
};
struct OutOfSync {
  uint32_t tag = 0;
  uint32_t differingWords = 0;  // bit i: word i of the record differs
  uint8_t firstPlayer = kNoPlayer;
  uint8_t secondPlayer = kNoPlayer;
};
struct ErrorMessage {
  uint32_t code = 0;
  std::string text;
};

std::vector<uint8_t> EncodeHello(const Hello& m);
std::vector<uint8_t> EncodeWrite(const Write& m);
std::vector<uint8_t> EncodeChecksum(const Checksum& m);
std::vector<uint8_t> EncodeData(const DataPacket& m, bool withSender);
std::vector<uint8_t> EncodeStart(const Start& m);
std::vector<uint8_t> EncodeSuper(const Superpacket& m);
std::vector<uint8_t> EncodeLeft(const Left& m);
std::vector<uint8_t> EncodeOutOfSync(const OutOfSync& m);
std::vector<uint8_t> EncodeError(const ErrorMessage& m);
std::vector<uint8_t> EncodeU32(uint32_t v);
std::vector<uint8_t> EncodeU8(uint8_t v);

bool DecodeHello(const std::vector<uint8_t>& p, Hello* m);
bool DecodeWrite(const std::vector<uint8_t>& p, Write* m);
bool DecodeChecksum(const std::vector<uint8_t>& p, Checksum* m);
bool DecodeData(const std::vector<uint8_t>& p, DataPacket* m, bool withSender);
bool DecodeStart(const std::vector<uint8_t>& p, Start* m);
bool DecodeSuper(const std::vector<uint8_t>& p, Superpacket* m);
bool DecodeLeft(const std::vector<uint8_t>& p, Left* m);
bool DecodeOutOfSync(const std::vector<uint8_t>& p, OutOfSync* m);
bool DecodeError(const std::vector<uint8_t>& p, ErrorMessage* m);
bool DecodeU32(const std::vector<uint8_t>& p, uint32_t* v);
bool DecodeU8(const std::vector<uint8_t>& p, uint8_t* v);

}  // namespace twnet
