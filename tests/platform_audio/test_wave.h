// Builds small RIFF WAVE images for the mixer tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testwave {

// Low byte first, as RIFF stores numbers; bits above the low 16 are dropped.
inline void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
  v.push_back(static_cast<std::uint8_t>(x));
  v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// Low half first as well, so 0x12345678 becomes 78 56 34 12.
inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}
inline void PutId(std::vector<std::uint8_t>& v, const char* id) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(id[i]));
}

// Mono 16-bit PCM image of the samples.
inline std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples, std::uint32_t rate) {
  std::vector<std::uint8_t> v;
  PutId(v, "RIFF");
  // The RIFF size leaves out its own eight-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
  // the data header make 36, so four samples give 44. The riff tests patch bytes by position and
  // need this layout, with the fmt size at byte 16 and the data size at byte 40.
  Put32(v, 36 + 2 * static_cast<std::uint32_t>(samples.size()));
  PutId(v, "WAVE");
  PutId(v, "fmt ");
  Put32(v, 16);
  Put16(v, 1);
  Put16(v, 1);
  Put32(v, rate);
  Put32(v, rate * 2);
  Put16(v, 2);
  Put16(v, 16);
  PutId(v, "data");
  Put32(v, 2 * static_cast<std::uint32_t>(samples.size()));
  for (auto s : samples) Put16(v, static_cast<std::uint16_t>(s));
  return v;
}

inline std::vector<std::int16_t> Sine(std::uint32_t frames, double hz, std::uint32_t rate, double amp = 16000) {
  std::vector<std::int16_t> s(frames);
  // amp must stay within 32767, or the value no longer fits 16 bits.
  for (std::uint32_t i = 0; i < frames; ++i) s[i] = static_cast<std::int16_t>(amp * std::sin(2 * M_PI * hz * i / rate));
  return s;
}

inline std::vector<std::int16_t> Constant(std::uint32_t frames, std::int16_t value) {
  return std::vector<std::int16_t>(frames, value);
}

// Root mean square of one side (0 left, 1 right) of interleaved stereo over [from, to) frames.
inline double Rms(const std::vector<std::int16_t>& st, int side, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, st.size() / 2);
  double sum = 0;
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i, ++n) sum += double(st[2 * i + side]) * st[2 * i + side];
  // An empty range, such as one starting past the end, gives 0 instead of dividing by zero.
  return n ? std::sqrt(sum / n) : 0.0;
}

}  // namespace testwave
