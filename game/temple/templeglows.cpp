/*
 * Turns a glow file's bytes into TempleGlow values and back, and works out how large a glow's
 * sprites are. LoadTempleGlows reads the file whole and hands the bytes to ParseTempleGlows,
 * adding the path to a refusal. The parser and WriteTempleGlows address the same offsets by hand,
 * so a field moved in one has to move in the other.
 */
#include "game/temple/templeglows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/temple/templefilebytes.h"
#include "platform/win/file.h"

namespace {

constexpr uint64_t kMaxGlowBytes = 1u << 20;

using templefile::Float;
using templefile::PutFloat;
using templefile::PutWord;
using templefile::Word;

}  // namespace

bool ParseTempleGlows(const std::vector<uint8_t>& bytes, std::vector<TempleGlow>* glows, std::string* why) {
  glows->clear();
  // Glows read before the bad record are dropped too, so a caller gets the whole file or an empty
  // list.
  auto refuse = [&](const std::string& text) {
    glows->clear();
    if (why != nullptr) *why = text;
    return false;
  };
  if (bytes.size() < 4) return refuse("the glow file is " + std::to_string(bytes.size()) + " bytes, shorter than its count");
  const uint32_t count = Word(bytes, bytes.size() - 4);
  const size_t end = bytes.size() - 4;
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    if (at + 4 > end) return refuse("the glow file names " + std::to_string(count) + " glows and holds " + std::to_string(i));
    const uint32_t length = Word(bytes, at);
    // The length is tested against end - at, which cannot wrap because at stays at or below end.
    // The lower bound keeps the reads, which reach offset 195, inside the record and makes at
    // advance, so a huge count ends in a refusal.
    if (length < kTempleGlowRecordBytes || length > end - at)
      return refuse("glow " + std::to_string(i) + " is " + std::to_string(length) + " bytes, where " +
                    std::to_string(kTempleGlowRecordBytes) + " to " + std::to_string(end - at) + " fit");
    TempleGlow g;
    g.kind = static_cast<int32_t>(Word(bytes, at + 4));
    g.colour = {Float(bytes, at + 8), Float(bytes, at + 12), Float(bytes, at + 16)};
    g.position = {Float(bytes, at + 20), Float(bytes, at + 24), Float(bytes, at + 28)};
    for (int k = 0; k < 12; ++k) g.orientation[k] = Float(bytes, at + 56 + static_cast<size_t>(k) * 4);
    g.coneLength = Float(bytes, at + 104);
    g.flags = bytes[at + 108];
    g.coneAngle = Float(bytes, at + 112);
    g.sizeFactor = Float(bytes, at + 192);
    glows->push_back(g);
    // Steps by the stored length, not by 196: the extra bytes of a longer record are skipped, and
    // a rewrite loses them.
    at += length;
  }
  if (at != end)
    return refuse("the glow file holds " + std::to_string(end - at) + " bytes past its " + std::to_string(count) +
                  " glows");
  return true;
}

bool LoadTempleGlows(const std::string& path, std::vector<TempleGlow>* glows, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMaxGlowBytes, &bytes)) {
    glows->clear();
    if (why != nullptr) *why = "the glow file " + path + " cannot be read";
    return false;
  }
  if (ParseTempleGlows(bytes, glows, why)) return true;
  if (why != nullptr) *why = path + ": " + *why;
  return false;
}

std::vector<uint8_t> WriteTempleGlows(const std::vector<TempleGlow>& glows) {
  // Zero filled, since offsets such as 32 to 55 and 116 to 191 are not written below. Two glows
  // give 2 x 196 + 4 = 396 bytes, with the count at 392.
  std::vector<uint8_t> b(glows.size() * kTempleGlowRecordBytes + 4, 0);
  for (size_t i = 0; i < glows.size(); ++i) {
    const size_t at = i * kTempleGlowRecordBytes;
    const TempleGlow& g = glows[i];
    PutWord(b, at, kTempleGlowRecordBytes);
    PutWord(b, at + 4, static_cast<uint32_t>(g.kind));
    PutFloat(b, at + 8, g.colour.x);
    PutFloat(b, at + 12, g.colour.y);
    PutFloat(b, at + 16, g.colour.z);
    PutFloat(b, at + 20, g.position.x);
    PutFloat(b, at + 24, g.position.y);
    PutFloat(b, at + 28, g.position.z);
    for (int k = 0; k < 12; ++k) PutFloat(b, at + 56 + static_cast<size_t>(k) * 4, g.orientation[k]);
    PutFloat(b, at + 104, g.coneLength);
    b[at + 108] = g.flags;
    PutFloat(b, at + 112, g.coneAngle);
    PutFloat(b, at + 192, g.sizeFactor);
  }
  PutWord(b, b.size() - 4, static_cast<uint32_t>(glows.size()));
  return b;
}

void TempleGlowSpriteSizes(const TempleGlow& glow, float* outer, float* inner) {
  const float c = std::sqrt(glow.colour.x * glow.colour.x + glow.colour.y * glow.colour.y + glow.colour.z * glow.colour.z);
  // Colour (3, 4, 0) has length 5; with size factor 2, t is 0.5 and the sizes are 1.0 and 0.6.
  const float t = c * glow.sizeFactor * 0.05f;
  *outer = std::max(2.0f * t, 0.0001f);
  *inner = std::max(1.2f * t, 0.0001f);
}
