#include "twlib/util/twrandom.h"

#include <bit>

std::uint32_t TWRandom(std::uint32_t n, std::uint32_t* seed) {
  std::uint32_t s = *seed * 9377u + 9439u;
  s = std::rotl(s, 19);
  *seed = s;
  return n == 0 ? 0 : s % n;  // no range: the step still advances the seed
}
