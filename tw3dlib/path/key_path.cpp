/*
 * Turns a frame number into a blend of two neighbouring keys. KeyPathPlace does the timing for
 * both kinds of path; each Sample copies the two keys out of the packed block, blends them float
 * by float and moves the points through the optional matrix. Sample takes the header's counts as
 * it finds them, so a camera block goes through Check first.
 */
#include "tw3dlib/path/key_path.h"

#include <cstring>

namespace {
TW3DKeyPathHeader Header(const void* block) {
  TW3DKeyPathHeader h;
  // Copied rather than cast, so the block needs no alignment.
  std::memcpy(&h.byteSize, block, 4);
  std::memcpy(&h.frameCount, static_cast<const std::uint8_t*>(block) + 4, 4);
  std::memcpy(&h.keyCount, static_cast<const std::uint8_t*>(block) + 8, 4);
  return h;
}
void ReadFloats(const void* block, std::uint32_t floatIndex, float* out, int count) {
  std::memcpy(out, static_cast<const std::uint8_t*>(block) + 12 + 4 * floatIndex, 4u * static_cast<unsigned>(count));
}
float Lerp(float a, float b, float t) { return (1.0f - t) * a + t * b; }
}  // namespace

bool KeyPathPlace(std::uint32_t frameCount, std::uint32_t keyCount, std::uint32_t frame, std::uint32_t* e,
                  std::uint32_t* n, float* t) {
  if (keyCount < 2 || frameCount == 0) return false;
  if (frame > frameCount) frame = frameCount - 1;
  // The 64-bit product cannot overflow. With 5 keys over 100 frames, frame 30 gives key 4 * 30 /
  // 100 = 1; below, f is 25, s is 1 and t is (30 - 25) / 25 = 0.2. At frame == frameCount both
  // keys are the last one.
  std::uint32_t key = static_cast<std::uint32_t>((static_cast<std::uint64_t>(keyCount - 1) * frame) / frameCount);
  if (key >= keyCount) key %= keyCount;
  *e = key;
  *n = key + 1 < keyCount ? key + 1 : key;
  const float f = static_cast<float>(frameCount) / static_cast<float>(keyCount - 1);
  const float s = static_cast<float>(static_cast<std::int64_t>(static_cast<float>(frame) / f));
  const float ft = static_cast<float>(static_cast<std::int64_t>(f));
  *t = (static_cast<float>(frame) - s * ft) / f;
  return true;
}

int CameraPath::Check(const void* block, std::uint32_t available) {
  if (!block || available < 12) return 0;
  const TW3DKeyPathHeader h = Header(block);
  // The key limit keeps BlockSize well inside 32 bits.
  if (h.keyCount < 2 || h.keyCount > 0x100000 || h.frameCount == 0) return 0;
  const std::uint32_t size = BlockSize(h.keyCount);
  return (h.byteSize >= 0 && static_cast<std::uint32_t>(h.byteSize) == size && size <= available) ? 1 : 0;
}

void CameraPath::Sample(const void* path, std::uint32_t frame, const TW3DMatrix* space, TW3DVector* eyeOut,
                        TW3DVector* targetOut) {
  const TW3DKeyPathHeader h = Header(path);
  std::uint32_t e, n;
  float t;
  // On false the caller's outputs keep their old values.
  if (!KeyPathPlace(h.frameCount, h.keyCount, frame, &e, &n, &t)) return;
  float a[6], b[6];
  ReadFloats(path, e * 6, a, 6);
  ReadFloats(path, n * 6, b, 6);
  TW3DVector eye{Lerp(a[0], b[0], t), Lerp(a[1], b[1], t), Lerp(a[2], b[2], t)};
  TW3DVector target{Lerp(a[3], b[3], t), Lerp(a[4], b[4], t), Lerp(a[5], b[5], t)};
  if (space) {
    space->TransformPoint(eye);
    space->TransformPoint(target);
  }
  *eyeOut = eye;
  *targetOut = target;
}

void FallPath::Sample(const void* path, const TW3DMatrix* space, std::uint32_t frame, TW3DVector* positionOut,
                      TW3DVector* pointOut, TW3DMatrix* matrixOut) {
  const TW3DKeyPathHeader h = Header(path);
  std::uint32_t e, n;
  float t;
  if (!KeyPathPlace(h.frameCount, h.keyCount, frame, &e, &n, &t)) return;
  float a[18], b[18], r[18];
  ReadFloats(path, e * 18, a, 18);
  ReadFloats(path, n * 18, b, 18);
  for (int i = 0; i < 18; ++i) r[i] = Lerp(a[i], b[i], t);
  TW3DVector position{r[0], r[1], r[2]};
  TW3DVector point{r[3], r[4], r[5]};
  if (space) {
    space->TransformPoint(position);
    space->TransformPoint(point);
  }
  *positionOut = position;
  *pointOut = point;
  // The matrix is blended element by element and, unlike the two points, is not carried through
  // `space`.
  std::memcpy(matrixOut->m, r + 6, sizeof matrixOut->m);
}
