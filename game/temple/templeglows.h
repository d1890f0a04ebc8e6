// A temple room's glow file (".glw"): a chain of records, each starting
// with its own length in bytes, and the file's last 32-bit word the number
// of records. The fields the glow drawing reads (little-endian): 0 length,
// 4 kind (1 a light that may cast a cone), 8/12/16 colour, 20/24/28
// position, 56 orientation (12 floats), 104 cone length, 108 flags (bit 0
// cone, bit 3 oriented), 112 cone angle in degrees, 192 size factor; a
// record is at least 196 bytes. A file holding just the word 0 has no
// glows.
//
// A file is refused, with the reason, when it is shorter than its count,
// a record's length is below a record's size or runs past the records, or
// the records and the count disagree.
//
// Contract: main thread; local-only (the temple's drawing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/vector.h"

inline constexpr uint32_t kTempleGlowRecordBytes = 196;

struct TempleGlow {
  int32_t kind = 0;
  TW3DVector colour{};
  TW3DVector position{};
  float orientation[12] = {};
  float coneLength = 0.0f;
  uint8_t flags = 0;
  float coneAngle = 0.0f;
  float sizeFactor = 0.0f;
};

// False with `why` set when refused (`glows` is then empty).
bool ParseTempleGlows(const std::vector<uint8_t>& bytes, std::vector<TempleGlow>* glows, std::string* why);
bool LoadTempleGlows(const std::string& path, std::vector<TempleGlow>* glows, std::string* why);
// The file's bytes for the glows (each record of the smallest size).
std::vector<uint8_t> WriteTempleGlows(const std::vector<TempleGlow>& glows);
// The two sprite sizes of a glow: 2t and 1.2t, t = |colour| x size x 0.05,
// each at least 0.0001.
void TempleGlowSpriteSizes(const TempleGlow& glow, float* outer, float* inner);
