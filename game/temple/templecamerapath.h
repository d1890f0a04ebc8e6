// A temple room's camera path (".cam"): a flight of eye and target keys
// over a duration, read whole. Layout (little-endian): uint32 total size of
// the image | uint32 duration in ms | uint32 key count n | n keys of eye
// x, y, z and target x, y, z (floats).
//
// A file is refused, with the reason, when it is shorter than its header,
// its size word differs from the file's size, it has fewer than two keys
// (a path needs two to move between) or its keys do not fill it exactly,
// or its duration is 0.
//
// Contract: main thread; local-only (the temple's camera).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/vector.h"

struct TempleCameraKey {
  TW3DVector eye;
  TW3DVector target;
};

class TempleCameraPath {
 public:
  // From the file's bytes; false with `why` set when refused.
  bool Parse(const std::vector<uint8_t>& bytes, std::string* why);
  // From a file of the game's paths.
  bool Load(const std::string& path, std::string* why);
  // The bytes of a path (what the room-file tool writes).
  static std::vector<uint8_t> Write(uint32_t durationMs, const std::vector<TempleCameraKey>& keys);

  bool Loaded() const { return keys_.size() >= 2; }
  uint32_t DurationMs() const { return duration_; }
  const std::vector<TempleCameraKey>& Keys() const { return keys_; }
  // Eye and target at t ms; past the end, one millisecond before it.
  void Evaluate(uint32_t timeMs, TW3DVector* eye, TW3DVector* target) const;

 private:
  uint32_t duration_ = 0;
  std::vector<TempleCameraKey> keys_;
};
