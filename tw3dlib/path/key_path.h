// Key paths sampled by frame: recorded camera moves (eye and target per key)
// and the creature's recorded fall (two points and a matrix per key). A path
// is one length-prefixed block: i32 byte size (prefix included), u32 frame
// count, u32 key count, then the keys (6 floats a camera key, 18 a fall key),
// spread evenly over the frames. Users copy blocks into engine memory with
// TW3DMem::Duplicate.
//
// Contract: game thread; pure reads of the caller's block. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DKeyPathHeader {
  std::int32_t byteSize;
  std::uint32_t frameCount;
  std::uint32_t keyCount;
};

// The keys (e, n) and the fraction t between them for a frame; false for a
// path of fewer than two keys or no frames (outputs untouched).
bool KeyPathPlace(std::uint32_t frameCount, std::uint32_t keyCount, std::uint32_t frame, std::uint32_t* e,
                  std::uint32_t* n, float* t);

// `space` (may be null) places the path in the world.
namespace CameraPath {
// Bytes of a camera path of `keys` keys.
constexpr std::uint32_t BlockSize(std::uint32_t keys) { return 12 + keys * 24; }
// 1 when the block is a camera path of at least two keys that fits in
// `available` bytes.
int Check(const void* block, std::uint32_t available);
void Sample(const void* path, std::uint32_t frame, const TW3DMatrix* space, TW3DVector* eyeOut,
            TW3DVector* targetOut);
}  // namespace CameraPath

namespace FallPath {
constexpr std::uint32_t BlockSize(std::uint32_t keys) { return 12 + keys * 72; }
void Sample(const void* path, const TW3DMatrix* space, std::uint32_t frame, TW3DVector* positionOut,
            TW3DVector* pointOut, TW3DMatrix* matrixOut);
}  // namespace FallPath
