/*
 * Gathers mostly independent helpers for shuffling, sorting, curve lookup and path splitting. Only
 * two parts reach beyond their arguments: the permutation draws through GameRand, so it needs a
 * bound game data record to shuffle, and the impact point is kept separately for each game world.
 */
#include "game/core/kernel/gameutil.h"

#include <cstring>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/simd/float_to_int.h"

namespace {

struct ImpactState {
  TW3DVector impactPoint{0.0f, 0.0f, 0.0f};
  int32_t impactFlag = 0;
};
const PerGame<ImpactState> kPerGame;

// Bit 26 becomes the sign: 0x04000000 reads as -67108864.
int32_t Low27(int32_t v) {
  // Shift left 5, arithmetic shift right 5, done without signed overflow.
  const uint32_t shifted = static_cast<uint32_t>(v) << 5;
  return static_cast<int32_t>(shifted) >> 5;
}

float Clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

void RandomPermutation(uint8_t n, uint8_t* buffer, int shuffle) {
  for (uint32_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(i);
  if (shuffle != 1) return;
  // With n = 0 the draw returns 0, so no swap touches the buffer.
  const uint32_t swaps = n + GameRand(n, __FILE__, __LINE__);
  for (uint32_t s = 0; s < swaps; ++s) {
    // Separate statements fix the order of the two draws; as arguments of one call their order
    // would be unspecified.
    const uint32_t first = GameRand(n, __FILE__, __LINE__);
    const uint32_t second = GameRand(n, __FILE__, __LINE__);
    const uint8_t t = buffer[first];
    buffer[first] = buffer[second];
    buffer[second] = t;
  }
}

uint32_t ProgressiveSlot(uint32_t n, uint32_t size) {
  const uint32_t v = n >> 1;
  uint32_t p = 0;
  uint32_t q = 1;
  if (v != 0) {
    const uint32_t h = HighestSetBit(v);
    // p / q is an odd fraction over a power of two. For n = 5, size = 1024: v = 2, p = 1, q = 4,
    // giving 128, and the odd n adds 512, making 640.
    p = 2 * (v - (1u << h)) + 1;
    q = 1u << (h + 1);
  }
  uint32_t result = ((p * size) >> 1) / q;
  if (n & 1u) result += size >> 1;
  return result;
}

int CompareLow27Descending(const void* a, const void* b) {
  int32_t first;
  int32_t second;
  std::memcpy(&first, a, 4);
  std::memcpy(&second, b, 4);
  // The difference of two 27-bit values cannot overflow an int.
  return Low27(second) - Low27(first);
}

float ResponseCurve41(float c, float x) {
  if (c == 1.0f) return 0.0f;
  const float d = Clamp1(Clamp1(x) - c);
  int32_t i = TWFloatToInt((d + 1.0f) * 20.5f);
  // d = 1 scales to 41, one past the last entry.
  if (i > 40) i = 40;
  if (i < 0) i = 0;  // a NaN input: keep the read inside the table
  return ResponseCurveTable[i];
}

float ResponseCurveFalloff(float a, float b) {
  // With positive inputs, a >= b gives x = 0 and entry 10, while a near 0 approaches entry 30.
  const float m = a < b ? a : b;
  return ResponseCurve41(0.5f, 1.0f - m / b);
}

const char* FileNamePart(const char* path) {
  if (path == nullptr) return nullptr;
  const char* slash = std::strrchr(path, '\\');
  return slash != nullptr ? slash + 1 : path;
}

int DirectoryPart(const char* path, char* out, size_t capacity) {
  const char* name = FileNamePart(path);
  if (name == nullptr) return 0;
  // Zero capacity leaves no room even for the terminator, so nothing is written, yet the result is
  // still 1.
  if (capacity == 0) return 1;
  size_t length = static_cast<size_t>(name - path);
  if (length > capacity - 1) length = capacity - 1;
  std::memcpy(out, path, length);
  out[length] = '\0';
  return 1;
}

void SetImpactPoint(const TW3DVector& world) {
  auto& own = *kPerGame;
  own.impactPoint = world;
  own.impactFlag = 1;
}

int32_t GetImpactPoint(TW3DVector* out) {
  auto& own = *kPerGame;
  // A null `out` asks for the flag alone; before any point is set, the copy is the zero vector.
  if (out != nullptr) *out = own.impactPoint;
  return own.impactFlag;
}
