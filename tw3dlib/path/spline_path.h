// SplinePath: a smooth curve through key positions, travelled against time.
// Each key has a speed; a segment's crossing time follows from its length
// and the mean of its end speeds, and the position at a moment lies on the
// segment's cubic Bezier. A path is one self-contained, length-prefixed
// little-endian block in engine memory (36 + 44 n bytes), so it copies with
// TW3DMem::Duplicate and stores in files unchanged (camera tracks); the four
// pointer words are set again by Relink after a load or copy.
// SplinePathCursor reads a path at a time and remembers the segment and
// curve parameter, so a second path can be read at the same place.
//
// Contract: game thread. The block owns nothing beyond itself; a cursor does
// not own its path. Local-only (camera tracks, scripted display paths).
// Block layout (offsets): 0 u32 length, 4 i32 n, 8 f32 tension 0.26,
// 12 f32 total length, 16 i32 duration ms, 20..35 four pointer words
// (meaningless in files), 36 keys n x 12, 36+12n control points n x 24,
// 36+36n times (ms) n x 4, 36+40n speeds n x 4.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/vector.h"

class SplinePath {
 public:
  static constexpr float kTension = 0.26f;
  static constexpr std::uint32_t kHeaderSize = 36;
  static constexpr std::uint32_t kKeyBytes = 44;
  // Bytes of a block of n keys.
  static constexpr std::uint32_t BlockSize(std::int32_t n) {
    return kHeaderSize + kKeyBytes * static_cast<std::uint32_t>(n);
  }

  // A new block from TW3DMem (null when refused): keys zero, speeds 10.
  static SplinePath* Create(std::int32_t keyCount);
  // Gives the block back.
  void Destroy();

  void SetKey(std::int32_t index, const TW3DVector& position);
  // Tangents, control points, times, total length and duration.
  void Build();
  float GetSegmentLength(std::int32_t segment) const;
  void GetChord(std::int32_t segment, TW3DVector& out) const;
  void GetPointAt(std::int32_t segment, float u, TW3DVector& out) const;
  // Sets the pointer words from the key count.
  void Relink();

  std::uint32_t ByteLength() const;
  std::int32_t KeyCount() const;
  std::int32_t Duration() const;
  float TotalLength() const;
  TW3DVector* Keys();
  const TW3DVector* Keys() const;
  TW3DVector* ControlPoints();
  const TW3DVector* ControlPoints() const;
  float* Times();
  const float* Times() const;
  float* Speeds();
  const float* Speeds() const;

  // Checks a stored block of `available` bytes: its length word (low 16 bits
  // when the third byte is 99, the track-file mark) must equal
  // BlockSize(n) for n >= 2 and fit in `available`. The block length, or 0.
  static std::uint32_t CheckStoredBlock(const void* block, std::uint32_t available);

 private:
  SplinePath() = default;
};

struct SplinePathCursor {
  std::int32_t segment = 0;
  float parameter = 0.0f;
  const SplinePath* path = nullptr;

  void Init(const SplinePath* p);
  // The position at `time` ms (callers keep it within 0..duration).
  void Evaluate(std::int32_t time, TW3DVector& out);
};
