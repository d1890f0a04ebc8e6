/*
 * Reads, writes and samples a camera flight whose keys are spread evenly over its duration. Parse
 * checks the whole image before it stores any of it, Load feeds it a file's bytes, and Write lays
 * out the same words in the same order. Evaluate relies on what Parse let through, at least two
 * keys and a duration above 0, and blends the two keys around a time.
 */
#include "game/temple/templecamerapath.h"

#include <cstring>

#include "game/temple/templefilebytes.h"
#include "platform/win/file.h"

namespace {

constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kKeyBytes = 24;
constexpr uint64_t kMaxPathBytes = 1u << 20;

using templefile::Float;
using templefile::PutFloat;
using templefile::PutWord;
using templefile::Word;

TW3DVector Mix(const TW3DVector& a, const TW3DVector& b, float f) {
  return {(1.0f - f) * a.x + f * b.x, (1.0f - f) * a.y + f * b.y, (1.0f - f) * a.z + f * b.z};
}

}  // namespace

bool TempleCameraPath::Parse(const std::vector<uint8_t>& bytes, std::string* why) {
  // Cleared first, so a refused image leaves no path loaded, not even the earlier one.
  keys_.clear();
  duration_ = 0;
  auto refuse = [why](const std::string& text) {
    if (why != nullptr) *why = text;
    return false;
  };
  if (bytes.size() < kHeaderBytes)
    return refuse("the camera path is " + std::to_string(bytes.size()) + " bytes, shorter than its header");
  const uint32_t size = Word(bytes, 0);
  const uint32_t duration = Word(bytes, 4);
  const uint32_t count = Word(bytes, 8);
  if (size != bytes.size())
    return refuse("the camera path says it is " + std::to_string(size) + " bytes, and it is " +
                  std::to_string(bytes.size()));
  if (count < 2) return refuse("the camera path has " + std::to_string(count) + " keys, fewer than two");
  // Multiplied in 64 bits, since a 32-bit product could wrap: 178956971 keys of 24 bytes would
  // come out as 8. Three keys need 12 + 72 = 84 bytes.
  if (static_cast<uint64_t>(count) * kKeyBytes + kHeaderBytes != bytes.size())
    return refuse("the camera path's " + std::to_string(count) + " keys do not fill its " +
                  std::to_string(bytes.size()) + " bytes");
  if (duration == 0) return refuse("the camera path lasts 0 ms");
  duration_ = duration;
  keys_.resize(count);
  for (uint32_t k = 0; k < count; ++k) {
    const size_t at = kHeaderBytes + static_cast<size_t>(k) * kKeyBytes;
    keys_[k].eye = {Float(bytes, at), Float(bytes, at + 4), Float(bytes, at + 8)};
    keys_[k].target = {Float(bytes, at + 12), Float(bytes, at + 16), Float(bytes, at + 20)};
  }
  return true;
}

bool TempleCameraPath::Load(const std::string& path, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!platform::FileReadAll(path.c_str(), kMaxPathBytes, &bytes)) {
    keys_.clear();
    if (why != nullptr) *why = "the camera path " + path + " cannot be read";
    return false;
  }
  if (Parse(bytes, why)) return true;
  if (why != nullptr) *why = path + ": " + *why;
  return false;
}

// Nothing is checked here: fewer than two keys or a duration of 0 gives bytes that Parse refuses.
std::vector<uint8_t> TempleCameraPath::Write(uint32_t durationMs, const std::vector<TempleCameraKey>& keys) {
  std::vector<uint8_t> b;
  PutWord(b, static_cast<uint32_t>(kHeaderBytes + keys.size() * kKeyBytes));
  PutWord(b, durationMs);
  PutWord(b, static_cast<uint32_t>(keys.size()));
  for (const TempleCameraKey& k : keys) {
    PutFloat(b, k.eye.x);
    PutFloat(b, k.eye.y);
    PutFloat(b, k.eye.z);
    PutFloat(b, k.target.x);
    PutFloat(b, k.target.y);
    PutFloat(b, k.target.z);
  }
  return b;
}

void TempleCameraPath::Evaluate(uint32_t t, TW3DVector* eye, TW3DVector* target) const {
  if (!Loaded()) {
    *eye = {};
    *target = {};
    return;
  }
  const uint32_t d = duration_;
  const uint32_t n = static_cast<uint32_t>(keys_.size());
  if (t > d) t = d - 1;
  // With four keys over 3000 ms, t = 1500 gives k = 1, a segment length of 1000, j = 1 and f =
  // 0.5, halfway from key 1 to key 2.
  uint32_t k = static_cast<uint32_t>(static_cast<uint64_t>(t) * (n - 1) / d);
  if (k >= n) k %= n;
  const float length = static_cast<float>(d) / static_cast<float>(n - 1);
  const float j = static_cast<float>(static_cast<uint32_t>(static_cast<float>(t) / length));
  const float whole = static_cast<float>(static_cast<uint32_t>(length));
  const float f = (static_cast<float>(t) - j * whole) / length;
  // The last key has no successor and blends with itself, so t equal to the duration gives that
  // key.
  const uint32_t m = k + 1 < n ? k + 1 : k;
  *eye = Mix(keys_[k].eye, keys_[m].eye, f);
  *target = Mix(keys_[k].target, keys_[m].target, f);
}
