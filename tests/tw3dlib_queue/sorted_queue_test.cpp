// The depth-sorted draw queue: order of the calls, the 2048-item limit,
// clearing, and the owner object.
#include "tw3dlib/queue/sorted_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/debug_capture.h"
#include "tw3dlib/engine/tw3d_mem.h"

namespace {

struct Drawn {
  int id;
  std::int32_t extra;
};
std::vector<Drawn> gDrawn;

// The extra value must be read here, inside the call, because the queue publishes it only while
// the item is being drawn.
void Record(void* object) {
  gDrawn.push_back({*static_cast<int*>(object), TW3DRender::SortedQueueValue()});
}

class SortedQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_ = TW3DRender::CreateSortedQueue();
    ASSERT_NE(owner_, nullptr);
    gDrawn.clear();
    // Each slot holds its own index, so the object pointer handed to Record tells which item was
    // drawn.
    for (int i = 0; i < kIds; ++i) ids_[i] = i;
  }
  void TearDown() override { TW3DRender::FreeSortedQueue(owner_); }

  bool Queue(int id, float key, std::int32_t extra = 0) {
    // The queue receives the address of a fixture member, which stays valid until the test has
    // drawn.
    return TW3DRender::QueueSorted(owner_, &ids_[id], &Record, key, extra);
  }
  // Empties the log first, so the returned order covers this draw alone. The log itself stays
  // filled for tests that look at the extra values.
  std::vector<int> Drain() {
    gDrawn.clear();
    TW3DRender::DrawSortedQueue(owner_);
    std::vector<int> order;
    for (const Drawn& d : gDrawn) order.push_back(d.id);
    return order;
  }

  // Two more than the queue holds, which leaves ids 2048 and 2049 for the items that must be
  // refused.
  static constexpr int kIds = TW3DRender::kSortedQueueItems + 2;
  TW3DSortedQueue* owner_ = nullptr;
  int ids_[kIds];
};

TEST_F(SortedQueueTest, DrawsFromTheLargestKeyDownEqualKeysInQueueingOrder) {
  // In the third row the keys of 4 belong to items 1, 2 and 4 and come first in that order, then
  // item 3 with key 2, then items 0 and 5 with key 1. An unstable sort could swap equals.
  const struct {
    std::vector<float> keys;  // queued in this order; item i has id i
    std::vector<int> drawn;
  } cases[] = {
      {{5, 9, 7}, {1, 2, 0}},
      {{3, 3, 3}, {0, 1, 2}},
      {{1, 4, 4, 2, 4, 1}, {1, 2, 4, 3, 0, 5}},
      {{-2, 0.5F, -7, 0.5F}, {1, 3, 0, 2}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    TW3DRender::ClearSortedQueue(owner_);
    for (std::size_t i = 0; i < c.keys.size(); ++i) ASSERT_TRUE(Queue(static_cast<int>(i), c.keys[i]));
    EXPECT_EQ(TW3DRender::SortedQueueCount(), static_cast<int>(c.keys.size()));
    EXPECT_EQ(Drain(), c.drawn);
  }
}

TEST_F(SortedQueueTest, EachCallSeesItsOwnExtraValue) {
  TW3DRender::ClearSortedQueue(owner_);
  Queue(0, 1.0F, 11);
  Queue(1, 2.0F, 22);
  Queue(2, 3.0F, -5);
  Drain();
  ASSERT_EQ(gDrawn.size(), 3u);
  // Keys rise with the id, so item 2 is drawn first and brings its -5 along.
  EXPECT_EQ(gDrawn[0].extra, -5);
  EXPECT_EQ(gDrawn[1].extra, 22);
  EXPECT_EQ(gDrawn[2].extra, 11);
  EXPECT_EQ(TW3DRender::SortedQueueValue(), 0);  // nothing published outside a call
}

TEST_F(SortedQueueTest, The2049thItemOfAFrameIsRefusedAndReported) {
  testsupport::DebugCapture capture;
  TW3DRender::ClearSortedQueue(owner_);
  // The keys repeat 0 to 99, so item 99 is the first with the largest key and must be drawn first.
  for (int i = 0; i < TW3DRender::kSortedQueueItems; ++i) ASSERT_TRUE(Queue(i, static_cast<float>(i % 100)));
  EXPECT_FALSE(Queue(2048, 1000.0F));  // farther than all others, still refused
  EXPECT_FALSE(Queue(2049, 1000.0F));
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 2048);

  const std::vector<int> drawn = Drain();
  ASSERT_EQ(drawn.size(), 2048u);
  EXPECT_EQ(drawn.front(), 99);  // the first key-99 item
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), 2048), 0);

  const std::string text = capture.Text();
  const std::string line = "TW3DRender::QueueSorted: more than 2048 draws this frame, the rest are dropped\n";
  // Two items were refused, but the text must hold exactly one line.
  EXPECT_EQ(text, line);  // once a frame

  // The next frame starts empty and may report again.
  TW3DRender::ClearSortedQueue(owner_);
  EXPECT_TRUE(Queue(0, 1.0F));
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 1);
}

TEST_F(SortedQueueTest, ClearEmptiesTheQueue) {
  Queue(0, 1.0F);
  Queue(1, 2.0F);
  TW3DRender::ClearSortedQueue(owner_);
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 0);
  EXPECT_TRUE(Drain().empty());
  // A cleared queue takes new items, and the two dropped ones must not come back with them.
  Queue(2, 0.0F);
  EXPECT_EQ(Drain(), std::vector<int>{2});
}

TEST_F(SortedQueueTest, ANullCallIsRefused) {
  TW3DRender::ClearSortedQueue(owner_);
  // A missing draw function is refused when queueing, so drawing never meets it.
  EXPECT_FALSE(TW3DRender::QueueSorted(owner_, &ids_[0], nullptr, 1.0F, 0));
  EXPECT_EQ(TW3DRender::SortedQueueCount(), 0);
}

TEST(SortedQueueOwnerTest, TheOwnerIsAnEngineBlockRememberedUntilFreed) {
  // Counting relative to the blocks already live keeps the test independent of what else the
  // engine has allocated.
  const std::int32_t blocks = TW3DMem::LiveBlocks();
  TW3DSortedQueue* owner = TW3DRender::CreateSortedQueue();
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 1);
  EXPECT_EQ(TW3DRender::SortedQueue(), owner);
  TW3DRender::FreeSortedQueue(owner);
  // Freeing also clears the remembered pointer, so SortedQueue does not return a released owner.
  EXPECT_EQ(TW3DRender::SortedQueue(), nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
}

}  // namespace
