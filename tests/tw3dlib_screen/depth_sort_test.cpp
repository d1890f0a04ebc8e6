// The 32-bucket depth sort: far triangles first, the newest first within a
// bucket, equal depths in bucket 0, at most 3000 triangles.
#include "tw3dlib/render/depth_sort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/debug_capture.h"

namespace {

using platform::d3d::TLVertex;

// One triangle per rhw value, vertices 3i..3i+2 with a third of it each.
struct Batch {
  std::vector<TLVertex> vertices;
  std::vector<std::uint16_t> indices;
  explicit Batch(const std::vector<float>& sums) {
    for (float sum : sums) {
      for (int k = 0; k < 3; ++k) {
        indices.push_back(static_cast<std::uint16_t>(vertices.size()));
        vertices.push_back({0, 0, 0, sum / 3.0F, 0, 0, 0, 0});
      }
    }
  }
  // The triangle numbers in the sorted order.
  std::vector<int> Sorted(std::uint32_t* count = nullptr) const {
    std::uint32_t n = 0;
    const std::uint16_t* out = TW3DRender::SortTrianglesByDepth(vertices.data(), indices.data(),
                                                                static_cast<std::uint32_t>(indices.size()), &n);
    if (count != nullptr) *count = n;
    std::vector<int> order;
    for (std::uint32_t i = 0; i < n; i += 3) {
      EXPECT_EQ(out[i] + 1, out[i + 1]);
      EXPECT_EQ(out[i] + 2, out[i + 2]);
      order.push_back(out[i] / 3);
    }
    return order;
  }
};

TEST(DepthSort, FarthestBucketFirstAndTheLastPutFirstWithinABucket) {
  // Sums 0.3 (bucket 0), 3.0 (bucket 31), 0.3 (bucket 0), 1.65 (bucket 15),
  // 0.35 (bucket 0).
  const Batch batch({0.3F, 3.0F, 0.3F, 1.65F, 0.35F});
  EXPECT_EQ(batch.Sorted(), (std::vector<int>{4, 2, 0, 3, 1}));

  const Batch same({1.0F, 1.0F, 1.0F});
  EXPECT_EQ(same.Sorted(), (std::vector<int>{2, 1, 0}));

  const Batch none({});
  std::uint32_t count = 99;
  EXPECT_TRUE(none.Sorted(&count).empty());
  EXPECT_EQ(count, 0u);
}

TEST(DepthSort, MoreThan3000TrianglesKeepTheFirst3000) {
  std::vector<float> sums(3001, 1.0F);
  sums[3000] = 0.0F;  // would come first if it were sorted
  const Batch batch(sums);
  testsupport::DebugCapture capture;
  std::uint32_t count = 0;
  const std::vector<int> order = batch.Sorted(&count);
  EXPECT_EQ(count, 9000u);
  EXPECT_EQ(order.front(), 2999);
  EXPECT_EQ(order.back(), 0);
  EXPECT_EQ(capture.Text(), "######################MERDAGE/n");
}

}  // namespace
