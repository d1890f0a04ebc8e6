// The engine's per-player words: one 32-bit word per player number, zero at
// start; a word is set to 1 when a per-player progress of the engine's own
// reaches 1.0, and the town centres' belief markers of a player are drawn
// only while that player's word is nonzero.
//
// Contract: game thread. Local-only: the words steer drawing and never game
// state. A player number outside 0..kPlayerFlagCount-1 reads 0 and is not
// written.
#pragma once

#include <cstdint>

namespace TW3DPlayerFlags {

constexpr std::int32_t kPlayerFlagCount = 8;

std::int32_t Get(std::int32_t player);
void Set(std::int32_t player, std::int32_t value);
// The engine's own per-player progress (0..1): the player's word becomes 1
// once it reaches 1.0 and stays so below it; a progress that is not a
// number leaves the word alone.
void SetProgress(std::int32_t player, float progress);
float Progress(std::int32_t player);
// Every word and progress back to 0.
void Clear();

}  // namespace TW3DPlayerFlags
