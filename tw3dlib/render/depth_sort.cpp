// Bucket sort of screen-space triangles by depth.
#include "tw3dlib/render/depth_sort.h"

#include <cmath>

#include "platform/twlog/tw_debug_printf.h"

namespace TW3DRender {
namespace {

constexpr int kBuckets = 32;
// End mark of a bucket's chain; triangle numbers stop at 2999, so it can't be mistaken for one.
constexpr std::uint16_t kEnd = 0xFFFF;

// Each bucket is a linked list: heads holds its first triangle and links the one after each
// triangle, so sorting moves no index until the output is written.
struct Store {
  std::uint16_t heads[kBuckets];
  std::uint16_t links[kDepthSortTriangles];
  float sums[kDepthSortTriangles];
  std::uint16_t output[kDepthSortTriangles * 3];
};

Store& S() {
  static Store store;
  return store;
}

}  // namespace

const std::uint16_t* SortTrianglesByDepth(const platform::d3d::TLVertex* vertices, const std::uint16_t* indices,
                                          std::uint32_t indexCount, std::uint32_t* sortedCount) {
  Store& s = S();
  // Leftover indices that make no full triangle are ignored: 10 indices give 3 triangles.
  std::uint32_t triangles = indexCount / 3;
  if (triangles > kDepthSortTriangles) {
    DebugPrintf("######################MERDAGE/n");
    triangles = kDepthSortTriangles;
  }
  for (std::uint16_t& head : s.heads) head = kEnd;
  for (std::uint16_t& link : s.links) link = kEnd;
  float low = 0.0F, high = 0.0F;
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const std::uint16_t* tri = indices + t * 3;
    // Reciprocal w shrinks with distance, so the smallest sum is the farthest triangle and lands
    // in bucket 0.
    const float sum = vertices[tri[0]].rhw + vertices[tri[1]].rhw + vertices[tri[2]].rhw;
    s.sums[t] = sum;
    if (t == 0 || sum < low) low = sum;
    if (t == 0 || sum > high) high = sum;
  }
  // Equal depths (a zero range) all go to bucket 0; so does a value that is
  // not a number.
  const float scale = high > low ? 31.0F / (high - low) : 0.0F;
  for (std::uint32_t t = 0; t < triangles; ++t) {
    const float place = (s.sums[t] - low) * scale;
    // With sums from 1 to 3 the scale is 15.5, so a sum of 2 gives place 15.5 and bucket 15. The
    // top end is capped at 31, the last bucket.
    const int bucket = place >= 31.0F ? 31 : place >= 0.0F ? static_cast<int>(place) : 0;
    // Pushing at the head reverses the input order inside a bucket: the later triangle is emitted
    // first.
    s.links[t] = s.heads[bucket];
    s.heads[bucket] = static_cast<std::uint16_t>(t);
  }
  std::uint32_t out = 0;
  for (const std::uint16_t head : s.heads)
    for (std::uint16_t t = head; t != kEnd; t = s.links[t]) {
      s.output[out++] = indices[t * 3];
      s.output[out++] = indices[t * 3 + 1];
      s.output[out++] = indices[t * 3 + 2];
    }
  if (sortedCount != nullptr) *sortedCount = out;
  return s.output;
}

}  // namespace TW3DRender
