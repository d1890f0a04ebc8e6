/*
 * Turns whole-number lattice coordinates into one of 256 stored random values. With two or three
 * coordinates, the lookups fold them from the last to the first through a fixed permutation, and
 * the final index picks from the value table. Init fills that table and has to run first, since
 * the lookups do not test the ready flag.
 */
#include "game/core/kernel/valuenoise.h"

#include "game/core/kernel/gdata.h"

namespace {

// The fixed permutation of 0..255 of the classic value-noise example
// (Texturing and Modeling: A Procedural Approach).
constexpr uint8_t kPermutation[256] = {
    225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252,
    5, 82, 173, 133, 222, 139, 174, 27, 9, 71, 90, 246, 75, 130, 91, 191,
    169, 138, 2, 151, 194, 235, 81, 7, 25, 113, 228, 159, 205, 253, 134, 142,
    248, 65, 224, 217, 22, 121, 229, 63, 89, 103, 96, 104, 156, 17, 201, 129,
    36, 8, 165, 110, 237, 117, 231, 56, 132, 211, 152, 20, 181, 111, 239, 218,
    170, 163, 51, 172, 157, 47, 80, 212, 176, 250, 87, 49, 99, 242, 136, 189,
    162, 115, 44, 43, 124, 94, 150, 16, 141, 247, 32, 10, 198, 223, 255, 72,
    53, 131, 84, 57, 220, 197, 58, 50, 208, 11, 241, 28, 3, 192, 62, 202,
    18, 215, 153, 24, 76, 41, 15, 179, 39, 46, 55, 6, 128, 167, 23, 188,
    106, 34, 187, 140, 164, 73, 112, 182, 244, 195, 227, 13, 35, 77, 196, 185,
    26, 200, 226, 119, 31, 123, 168, 125, 249, 68, 183, 230, 177, 135, 160, 180,
    12, 1, 243, 148, 102, 166, 38, 238, 251, 37, 240, 126, 64, 74, 161, 40,
    184, 149, 171, 178, 101, 66, 29, 59, 146, 61, 254, 107, 42, 86, 154, 4,
    236, 232, 120, 21, 233, 209, 45, 98, 193, 114, 78, 19, 206, 14, 118, 127,
    48, 79, 147, 85, 30, 207, 219, 54, 88, 234, 190, 122, 95, 67, 143, 109,
    137, 214, 145, 93, 92, 100, 245, 0, 216, 186, 60, 83, 105, 97, 204, 52,
};

float g_values[256] = {};
uint8_t g_ready = 0;

// A negative coordinate needs no special case: -1 gives 255, so the lattice repeats every 256
// steps along each axis with no seam at zero.
uint32_t Low8(int32_t v) { return static_cast<uint32_t>(v) & 255u; }

// Adds as unsigned because signed overflow is undefined: 2147483647 plus 1 wraps to -2147483648,
// whose low eight bits are 0, just as 255 plus 1 gives modulo 256.
int32_t Add(int32_t a, uint32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + b); }

}  // namespace

void ValueNoise::Init() {
  for (float& v : g_values) v = 1.0f - GameFloatRand(2.0f, __FILE__, __LINE__);
  g_ready = 1;
}

bool ValueNoise::IsReady() { return g_ready != 0; }

uint8_t ValueNoise::Permutation(uint32_t i) { return kPermutation[i & 255u]; }

float ValueNoise::Value(uint32_t i) { return g_values[i & 255u]; }

float ValueNoise1(int32_t x) { return g_values[kPermutation[Low8(x)]]; }

// Only y is permuted before the sum, so swapping x and y generally reads another value.
float ValueNoise2(int32_t x, int32_t y) { return g_values[kPermutation[Low8(Add(x, kPermutation[Low8(y)]))]]; }

float ValueNoise3(int32_t x, int32_t y, int32_t z) {
  return g_values[kPermutation[Low8(Add(x, kPermutation[Low8(Add(y, kPermutation[Low8(z)]))]))]];
}
