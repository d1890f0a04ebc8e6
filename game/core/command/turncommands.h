// TurnCommands: what one game turn reads, the blocks of its superpacket in
// the session's order (by writer, then by arrival), each with its writer's
// player number; fed to the turn by the session (live or replayed) or by a
// recorded stream. A recorded stream (a file of turns) is written and read
// here, field by field in little-endian order.
// Contract: plain values, any thread. GAME STATE: the turn reads nothing
// else from outside, so the same stream gives the same game on every
// machine, headless or drawn. A recorded stream is outside input: reading
// checks every length and refuses a damaged file whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TurnBlock {
  int32_t writer = 0;
  std::vector<uint8_t> bytes;
};

struct TurnCommands {
  std::vector<TurnBlock> blocks;
  bool operator==(const TurnCommands& other) const;
};

inline bool operator==(const TurnBlock& a, const TurnBlock& b) { return a.writer == b.writer && a.bytes == b.bytes; }
inline bool TurnCommands::operator==(const TurnCommands& other) const { return blocks == other.blocks; }

// A recorded stream: "VTCS", version 1, the turn count, then per turn the
// block count and per block its writer (0..7) and length (1..4096) and bytes.
inline constexpr uint32_t kTurnStreamMagic = 0x53435456u;  // "VTCS"
inline constexpr uint32_t kTurnStreamVersion = 1;
inline constexpr uint32_t kTurnStreamMaxBlock = 4096;
inline constexpr uint32_t kTurnStreamMaxBlocksPerTurn = 4096;

std::vector<uint8_t> WriteTurnStream(const std::vector<TurnCommands>& turns);
// False with the reason (and `turns` emptied) for a stream that is not one,
// is of another version, or is cut short or damaged anywhere.
bool ReadTurnStream(const uint8_t* data, size_t length, std::vector<TurnCommands>* turns, std::string* error);
