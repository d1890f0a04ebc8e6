// A packet save: every turn's superpacket of one session as this machine
// read it, with what a game needs to set the same game up again (the
// session's players, its start data, the recording machine's player number
// and the host's). Played back, it gives the same turns in the same order,
// so the game computes the same states again without a network.
//
// File (little-endian, field by field):
//   "VPKS", u32 version 1,
//   i32 local player number, i32 host number,
//   u32 start data length, the start data bytes,
//   u32 player count (at most 8), per player: i32 number, u32 user id,
//     u32 name length in characters (at most 48), the name's u16 characters,
//   then one record per turn up to the file's end:
//     u32 block count, per block: u8 writer (0..7), u32 length
//     (1..kSessionMaxBlock), the bytes.
//
// Contract: any thread; pure functions over bytes. A save is outside input
// (a file anybody may hand the game): every count, length and writer is
// checked and a damaged save is refused whole with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kPacketSaveMagic[4] = {'V', 'P', 'K', 'S'};
inline constexpr uint32_t kPacketSaveVersion = 1;
// Blocks one recorded turn may hold (eight writers' worth).
inline constexpr uint32_t kPacketSaveMaxBlocksPerTurn = 8 * 256;
// The largest save read back whole.
inline constexpr uint32_t kPacketSaveMaxBytes = 256u << 20;

struct TWPacketSaveBlock {
  int32_t writer = 0;
  std::vector<uint8_t> bytes;
};

struct TWPacketSavePlayer {
  int32_t number = 0;
  uint32_t userId = 0;
  std::u16string name;
};

struct TWPacketSaveHeader {
  int32_t localNumber = 0;
  int32_t hostNumber = -1;
  std::vector<uint8_t> startData;
  std::vector<TWPacketSavePlayer> players;
};

struct TWPacketSave {
  TWPacketSaveHeader header;
  std::vector<std::vector<TWPacketSaveBlock>> turns;
};

// The header's bytes (false, with nothing written, for a header that breaks
// the limits above).
bool EncodePacketSaveHeader(const TWPacketSaveHeader& header, std::vector<uint8_t>* out, std::string* error);
// One turn's record appended to `out` (false for a block the limits refuse).
bool EncodePacketSaveTurn(const std::vector<TWPacketSaveBlock>& blocks, std::vector<uint8_t>* out,
                          std::string* error);
// A whole save; false with the reason (and `out` untouched) when any part of
// it is damaged: a wrong magic or version, a truncated field, a count or
// length beyond its limit, a writer outside 0..7 or not a player of the save.
bool DecodePacketSave(const uint8_t* bytes, size_t length, TWPacketSave* out, std::string* error);
