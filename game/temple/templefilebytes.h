// Little-endian words and floats of the temple's small files (camera paths,
// glows): read at an offset the caller has checked, written by appending or
// in place. Any thread; no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace templefile {

inline uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

inline float Float(const std::vector<uint8_t>& b, size_t at) {
  const uint32_t w = Word(b, at);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

inline void PutWord(std::vector<uint8_t>& b, uint32_t w) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(w >> (8 * i)));
}

inline void PutWord(std::vector<uint8_t>& b, size_t at, uint32_t w) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(w >> (8 * i));
}

inline uint32_t FloatBits(float f) {
  uint32_t w;
  std::memcpy(&w, &f, 4);
  return w;
}

inline void PutFloat(std::vector<uint8_t>& b, float f) { PutWord(b, FloatBits(f)); }
inline void PutFloat(std::vector<uint8_t>& b, size_t at, float f) { PutWord(b, at, FloatBits(f)); }

}  // namespace templefile
