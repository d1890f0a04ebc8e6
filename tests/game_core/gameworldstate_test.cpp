// A game's world: each world has its own heap and its own state of every
// module, the bound world answers, a world's modules go newest first, before
// its heap, and a game's context is bound with its world.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gameworldstate.h"
#include "twlib/memory/heapstore.h"

namespace {

std::vector<int32_t> g_gone;  // the test modules' states as they go

struct CounterState {
  int32_t value = 7;
  // A module's state may still read the heap as it goes: the heap goes last.
  ~CounterState() { g_gone.push_back(GetGameHeap() != nullptr ? value : -value); }
};
struct OtherState {
  int32_t value = 0;
  ~OtherState() { g_gone.push_back(100 + value); }
};
const PerGame<CounterState> kCounter;
const PerGame<OtherState> kOther;

constexpr uint32_t kSmallHeap = 1u << 20;

TEST(GameWorldState, EachWorldHasItsOwnModulesAndHeap) {
  GameWorldState a, b;
  ASSERT_TRUE(a.CreateHeap(kSmallHeap));
  ASSERT_TRUE(b.CreateHeap(kSmallHeap));
  EXPECT_FALSE(a.CreateHeap(kSmallHeap)) << "a world has one heap";
  void* inA = nullptr;
  {
    const GameWorldScope bound(a);
    EXPECT_EQ(GetGameHeap(), a.Heap());
    kCounter->value = 1;
    inA = GetGameHeap()->Alloc(64);
    ASSERT_NE(inA, nullptr);
    EXPECT_GT(HeapOffsetOf(inA), 0);
    {
      const GameWorldScope inner(b);
      EXPECT_EQ(kCounter->value, 7) << "a fresh world's module starts from its defaults";
      kCounter->value = 2;
      // Another world's block is no block of this one.
      EXPECT_EQ(HeapOffsetOf(inA), 0);
      EXPECT_EQ(HeapBlockOwner(inA), 0u);
    }
    EXPECT_EQ(kCounter->value, 1) << "the scope's end binds the previous world again";
  }
  EXPECT_EQ(&CurrentGameWorld(), &ProcessGameWorld()) << "with none bound, the process's own world answers";
  const GameWorldScope bound(b);
  EXPECT_EQ(kCounter->value, 2);
}

TEST(GameWorldState, ModulesGoNewestFirstBeforeTheHeap) {
  g_gone.clear();
  {
    GameWorldState world;
    ASSERT_TRUE(world.CreateHeap(kSmallHeap));
    const GameWorldScope bound(world);
    kOther->value = 5;    // made first
    kCounter->value = 3;  // made second
  }
  EXPECT_EQ(g_gone, (std::vector<int32_t>{3, 105}));

  // Clearing the modules keeps the heap; the next use makes a fresh state.
  g_gone.clear();
  GameWorldState world;
  ASSERT_TRUE(world.CreateHeap(kSmallHeap));
  const GameWorldScope bound(world);
  kCounter->value = 9;
  world.ClearModules();
  EXPECT_EQ(g_gone, (std::vector<int32_t>{9}));
  EXPECT_NE(world.Heap(), nullptr);
  EXPECT_EQ(kCounter->value, 7);
}

TEST(GameWorldState, AGamesContextIsBoundWithItsWorld) {
  GameContext first, second;
  GameWorldState a, b;
  {
    const GameWorldScope bound(a);
    EXPECT_EQ(BindGameContext(&first), nullptr);
    {
      const GameWorldScope inner(b);
      EXPECT_EQ(BoundGameContext(), nullptr) << "a world's context is its own";
      BindGameContext(&second);
    }
    EXPECT_EQ(&CurrentGame(), &first);
    BindGameContext(nullptr);
  }
  const GameWorldScope bound(b);
  EXPECT_EQ(&CurrentGame(), &second);
  BindGameContext(nullptr);
}

}  // namespace
