// Validation of stored pack animations and of the animation pack's index.
#include "tw3dlib/anim/anim_image.h"

#include <cstdio>
#include <cstring>

namespace tw3danim {

namespace {

// Builds the value byte by byte, lowest first, so the position needs no alignment and the result
// does not depend on the machine's byte order.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t I32(const std::uint8_t* p) { return static_cast<std::int32_t>(U32(p)); }
float F32(const std::uint8_t* p) {
  const std::uint32_t bits = U32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// Returns false so that a check can report and leave in one statement; a null error just drops the
// text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// The position in `data` of `count` x `element` bytes at record offset
// `offset`, or false.
bool Locate(std::uint32_t length, std::uint32_t base, std::uint32_t offset, std::uint64_t count,
            std::uint32_t element, std::uint32_t* at) {
  // Bytes before base are not in data, so such an offset is refused before the subtraction could
  // wrap. With base 84, offset 100 and 2 elements of 4 bytes, start is 16 and length must be at
  // least 24.
  if (offset < base) return false;
  const std::uint64_t start = offset - base;
  if (start + count * element > length) return false;
  *at = static_cast<std::uint32_t>(start);
  return true;
}

}  // namespace

// The header is reset first, so a short input leaves defaults. A negative count is refused only
// after the fields are filled, so use them only when the result is true.
bool ParseHeader(const std::uint8_t* data, std::uint32_t length, Header* h, std::string* error) {
  *h = Header{};
  if (data == nullptr || length < kHeaderSize)
    return Fail(error, "animation header cut short: " + std::to_string(length) + " bytes");
  std::memcpy(h->name, data, sizeof h->name);
  // A name filling all 32 bytes loses its last character to the terminator.
  h->name[sizeof h->name - 1] = '\0';
  h->duration = I32(data + 32);
  h->motion = F32(data + 36);
  h->travelDistance = F32(data + 40);
  for (int i = 0; i < 3; ++i) h->travel[i] = F32(data + 44 + 4 * i);
  h->frameCount = I32(data + 56);
  h->partCount = I32(data + 60);
  for (int i = 0; i < 3; ++i) h->spare[i] = U32(data + 64 + 4 * i);
  h->frameTable = U32(data + 76);
  h->flags = U32(data + 80);
  if (h->frameCount < 0) return Fail(error, "negative frame count " + std::to_string(h->frameCount));
  if (h->partCount < 0) return Fail(error, "negative part count " + std::to_string(h->partCount));
  return true;
}

bool ParseFrames(const std::uint8_t* data, std::uint32_t length, std::uint32_t base, std::uint32_t frameTable,
                 std::int32_t frameCount, std::int32_t partCount, std::vector<PartRef>* parts, std::string* error) {
  parts->clear();
  if (frameCount < 0 || partCount < 0) return Fail(error, "negative frame or part count");
  // Each (frame, part) has a table entry of its own: more than the data can
  // hold is a lying count.
  const std::uint64_t pairs = static_cast<std::uint64_t>(frameCount) * static_cast<std::uint64_t>(partCount);
  // Two counts of at most 2^31 - 1 multiplied together and by 4 stay below 2^64, so the test
  // cannot wrap. It also bounds the reserve below by the size of the data.
  if (pairs * 4 > length)
    return Fail(error, std::to_string(frameCount) + " frames of " + std::to_string(partCount) + " parts do not fit " +
                           std::to_string(length) + " bytes");
  std::uint32_t table = 0;
  // With no parts, pairs is 0 and the test above passes for any frame count; this check then
  // limits the loop. With no frames the table offset is not looked at.
  if (frameCount > 0 && !Locate(length, base, frameTable, static_cast<std::uint64_t>(frameCount), 4, &table))
    return Fail(error, "frame table at " + std::to_string(frameTable) + " lies outside the data");
  parts->reserve(static_cast<std::size_t>(pairs));
  for (std::int32_t f = 0; f < frameCount; ++f) {
    std::uint32_t block = 0, partTable = 0;
    // Each level is located before it is read. The frame table entry gives a 4-byte block, the
    // block gives the part table, and its entry gives an 8-byte record of bone count and matrix
    // offset. Frame 2's entry sits at table + 8.
    if (!Locate(length, base, U32(data + table + 4 * static_cast<std::uint32_t>(f)), 1, 4, &block))
      return Fail(error, "frame " + std::to_string(f) + " lies outside the data");
    if (partCount > 0 && !Locate(length, base, U32(data + block), static_cast<std::uint64_t>(partCount), 4, &partTable))
      return Fail(error, "part table of frame " + std::to_string(f) + " lies outside the data");
    for (std::int32_t p = 0; p < partCount; ++p) {
      std::uint32_t record = 0, matrices = 0;
      if (!Locate(length, base, U32(data + partTable + 4 * static_cast<std::uint32_t>(p)), 1, 8, &record))
        return Fail(error, "part " + std::to_string(p) + " of frame " + std::to_string(f) + " lies outside the data");
      PartRef ref;
      ref.boneCount = I32(data + record);
      ref.matrices = U32(data + record + 4);
      if (ref.boneCount < 0) return Fail(error, "negative bone count in frame " + std::to_string(f));
      // Without bones the matrix offset is never used, so it may hold anything; BuildFrames stores
      // a null pointer for such a part.
      if (ref.boneCount > 0) {
        if (!Locate(length, base, ref.matrices, static_cast<std::uint64_t>(ref.boneCount), kMatrixSize, &matrices))
          return Fail(error, "bone matrices of frame " + std::to_string(f) + " lie outside the data");
        // The matrices are later read in place as floats. Both possible bases, 0 and 84, are
        // multiples of 4, so an aligned offset stays aligned in the copy.
        if (ref.matrices % 4 != 0) return Fail(error, "bone matrices of frame " + std::to_string(f) + " not aligned");
      }
      parts->push_back(ref);
    }
  }
  return true;
}

bool ParseBody(const std::uint8_t* data, std::uint32_t length, std::vector<BodyEntry>* entries, std::string* error) {
  entries->clear();
  if (data == nullptr || length < 8) return Fail(error, "animation index cut short");
  const std::int32_t count = I32(data + 4);
  if (count < 0) return Fail(error, "negative animation count " + std::to_string(count));
  if (8 + 8ull * static_cast<std::uint32_t>(count) > length)
    return Fail(error, std::to_string(count) + " animations do not fit the index");
  for (std::int32_t i = 0; i < count; ++i) {
    BodyEntry e;
    // Entries are 8 bytes and start after two leading words: entry 2 has its header offset at 24
    // and its file size at 28.
    e.header = U32(data + 8 + 8 * static_cast<std::uint32_t>(i));
    e.fileSize = U32(data + 12 + 8 * static_cast<std::uint32_t>(i));
    // Added in 64 bits, since an offset near 2^32 would otherwise wrap and pass.
    if (static_cast<std::uint64_t>(e.header) + kHeaderSize > length)
      return Fail(error, "header of animation " + std::to_string(i) + " lies outside the index");
    entries->push_back(e);
  }
  return true;
}

std::string SegmentName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Vesper%d", index);
  return name;
}

}  // namespace tw3danim
