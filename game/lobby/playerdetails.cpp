/*
 * Computes the small values shown or sent for a lobby member: ping bars, the short id code and its
 * reverse, the packed placement and the team list's order.
 */
#include "game/lobby/playerdetails.h"

namespace lobby {

namespace {
// The id alphabet: 64 distinct printable characters, no ':'; its first is the zero digit.
constexpr char kIdAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+-";
constexpr unsigned kIdRotation = 11;

// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined.
uint32_t RotateLeft(uint32_t v, unsigned n) { return (v << n) | (v >> (32 - n)); }
uint32_t RotateRight(uint32_t v, unsigned n) { return (v >> n) | (v << (32 - n)); }
}  // namespace

MPFEPlayerDetails::MPFEPlayerDetails(const std::u16string& text, bool isHost, uint32_t now)
    : name(text.substr(0, kMaxMemberName)), host(isHost), whoisTime(now) {}

PingBars PingBarsFor(int32_t pingMs) {
  PingBars bars;
  if (pingMs < 0) return bars;
  // Beyond 500 the bars and colour no longer change. A ping of 250 gives 3 bars, level 127, red
  // 160 and green 158.
  const int32_t p = pingMs > 500 ? 500 : pingMs;
  bars.count = (p + 99) / 100;
  // A ping of 0 rounds to no bars, which would look like an unknown ping.
  if (bars.count < 1) bars.count = 1;
  // From green through yellow to red as the level falls with the ping.
  const int32_t level = 255 - (256 * p) / 500;
  if (level <= 0) {
    bars.red = 160;
  } else if (level < 128) {
    bars.red = 160;
    bars.green = static_cast<uint8_t>(5 * level / 4);
  } else {
    const int32_t l = level > 256 ? 256 : level;
    bars.red = static_cast<uint8_t>((1280 - 5 * l) / 4);
    bars.green = 160;
  }
  return bars;
}

// IdTextValue reverses this: 1 rotates to 2048, which is 32 * 64, so the digits 0 and 32 give
// "0W".
std::u16string IdText(uint32_t value) {
  const uint32_t v = RotateLeft(value, kIdRotation);
  std::u16string text;
  for (int i = 0; i < 6; ++i) text.push_back(static_cast<char16_t>(kIdAlphabet[(v >> (6 * i)) & 63u]));
  while (text.size() > 1 && text.back() == static_cast<char16_t>(kIdAlphabet[0])) text.pop_back();
  return text;
}

uint32_t IdTextValue(std::u16string_view text) {
  uint32_t sum = 0;
  for (size_t i = 0; i < text.size() && i < 6; ++i) {
    uint32_t digit = 0;
    for (uint32_t d = 0; d < 64; ++d)
      if (text[i] == static_cast<char16_t>(kIdAlphabet[d])) digit = d;
    sum += digit << (6 * i);
  }
  return RotateRight(sum, kIdRotation);
}

// The masks turn an unset -1 into 31. Team 2, team order 1 and join order 3 give 2 + 32 + 3072 =
// 3106.
uint32_t PlacementValue(int32_t team, int32_t teamOrder, int32_t joinOrder) {
  return (static_cast<uint32_t>(team) & 31u) | ((static_cast<uint32_t>(teamOrder) & 31u) << 5) |
         ((static_cast<uint32_t>(joinOrder) & 31u) << 10);
}

bool TeamOrderBefore(const MPFEPlayerDetails& a, const MPFEPlayerDetails& b) {
  if (a.team == b.team || a.team < 0) return a.teamOrder < b.teamOrder;
  return a.joinOrder < b.joinOrder;
}

}  // namespace lobby
