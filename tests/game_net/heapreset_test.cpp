// The game heap's session base: two machines with different histories reset
// to the base make the same blocks (offsets and keys) from there; a reset
// while a block made since the base still lives is refused and changes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/kernel/gameheap.h"
#include "twlib/memory/heapstore.h"

namespace {

struct Made {
  int32_t offset;
  uint32_t key;
  bool operator==(const Made&) const = default;
};

// A machine: the program's lasting block, the mark, a history of its own,
// then a networked session's first blocks.
std::vector<Made> Machine(int history, bool leaveOneLive, bool* resetOk) {
  EXPECT_TRUE(CreateGameHeap());
  HeapStore* heap = GetGameHeap();
  heap->Alloc(4000);  // the game object: made once, before the base
  MarkGameHeapSessionBase();
  std::vector<void*> played;
  for (int i = 0; i < history; ++i) played.push_back(heap->Alloc(static_cast<uint32_t>(24 + 40 * (i % 7))));
  for (int i = 0; i < history; ++i)
    if (!(leaveOneLive && i == history / 2)) heap->Free(played[static_cast<size_t>(i)], static_cast<uint32_t>(24 + 40 * (i % 7)));
  std::string why;
  *resetOk = ResetGameHeapToSessionBase(&why);
  if (!*resetOk) EXPECT_NE(why.find("still live"), std::string::npos) << why;
  std::vector<Made> made;
  for (uint32_t size : {16u, 300u, 64u, 5000u, 16u}) {
    void* block = heap->Alloc(size);
    made.push_back({HeapOffsetOf(block), HeapBlockOwner(block)});
  }
  DestroyGameHeap();
  return made;
}

TEST(GameHeapSessionBase, MachinesWithDifferentHistoriesMakeTheSameBlocks) {
  bool ok = false;
  const std::vector<Made> fresh = Machine(0, false, &ok);
  EXPECT_TRUE(ok);
  const std::vector<Made> played = Machine(57, false, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(played, fresh);
  const std::vector<Made> longer = Machine(400, false, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(longer, fresh);
}

TEST(GameHeapSessionBase, AResetWithABlockStillLiveIsRefused) {
  bool ok = true;
  const std::vector<Made> kept = Machine(20, true, &ok);
  EXPECT_FALSE(ok);
  // Nothing was reset: the keys go on from the history's.
  EXPECT_GT(kept.front().key, 20u);
  std::string why;
  ASSERT_TRUE(CreateGameHeap());
  EXPECT_FALSE(ResetGameHeapToSessionBase(&why)) << "no base marked";
  DestroyGameHeap();
}

}  // namespace
