/*
 * Keeps a flag word and a progress value per player in two parallel arrays, with a range check on
 * every access by player number. Progress can raise the word to 1 but does not lower it; that
 * takes Set or Clear.
 */
#include "tw3dlib/engine/player_flags.h"

namespace {

std::int32_t g_words[TW3DPlayerFlags::kPlayerFlagCount] = {};
float g_progress[TW3DPlayerFlags::kPlayerFlagCount] = {};

bool InRange(std::int32_t player) { return player >= 0 && player < TW3DPlayerFlags::kPlayerFlagCount; }

}  // namespace

namespace TW3DPlayerFlags {

std::int32_t Get(std::int32_t player) { return InRange(player) ? g_words[player] : 0; }

void Set(std::int32_t player, std::int32_t value) {
  if (InRange(player)) g_words[player] = value;
}

void SetProgress(std::int32_t player, float progress) {
  // NaN is the one value unequal to itself, so it is turned away here and the stored progress also
  // stays.
  if (!InRange(player) || !(progress == progress)) return;
  g_progress[player] = progress;
  if (progress >= 1.0f) g_words[player] = 1;
}

float Progress(std::int32_t player) { return InRange(player) ? g_progress[player] : 0.0f; }

void Clear() {
  for (std::int32_t& word : g_words) word = 0;
  for (float& p : g_progress) p = 0.0f;
}

}  // namespace TW3DPlayerFlags
