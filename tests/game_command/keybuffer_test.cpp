// The key buffer and the key and mouse hooks.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/core/command/inputhooks.h"
#include "game/core/command/keybuffer.h"
#include "game/core/kernel/gameheap.h"
#include "tests/support/game_heap.h"

namespace {

// The tests drive the key and mouse hooks as plain function calls and look at what lands in the
// key buffer or in the shared hook state. The hooks find the buffer through TheInputHookState, so
// the fixture points that state at a new buffer before each test. Key events pass from GameKeyHook
// into the buffer and come out through RunQueuedKeyCommands, which Drain uses to collect them in
// order.
class KeyBufferTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    buffer_ = new (__FILE__, __LINE__) GKeyBuffer();
    ASSERT_TRUE(buffer_->Create(kGameKeyBufferSize));
    InputHookState& state = TheInputHookState();
    // The state outlives a single test, so it is reset whole first; flags or a wheel count left by
    // an earlier test would change the results.
    state = InputHookState{};
    state.keyBuffer = buffer_;
    state.gameActive = true;
  }
  void TearDown() override {
    // The shared state lets go of the buffer before it is deleted, so it never holds a pointer to
    // a freed one.
    TheInputHookState() = InputHookState{};
    buffer_->Delete();
  }

  std::vector<std::pair<int32_t, uint16_t>> Drain() {
    std::vector<std::pair<int32_t, uint16_t>> keys;
    RunQueuedKeyCommands(
        buffer_,
        [](int32_t code, uint16_t mods, void* out) {
          static_cast<std::vector<std::pair<int32_t, uint16_t>>*>(out)->emplace_back(code, mods);
        },
        &keys);
    return keys;
  }

  GKeyBuffer* buffer_ = nullptr;
};

}  // namespace

// A key is compared with the one queued just before it, by code and modifiers together. Of the six
// events the second and fourth are dropped: the fourth is a system key-down, but its code and
// Shift match the third. The last 0x1E is kept because 0x1F came between.
TEST_F(KeyBufferTest, RepeatedKeyIsQueuedOnceUnlessTheModifiersDiffer) {
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 0, nullptr);
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 1, nullptr);  // auto-repeat
  GameKeyHook(kMessageKeyDown, 0x1E, kKeyModShift, 1, nullptr);
  GameKeyHook(kMessageSysKeyDown, 0x1E, kKeyModShift, 1, nullptr);
  GameKeyHook(kMessageKeyDown, 0x1F, 0, 0, nullptr);
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 0, nullptr);  // another key came between
  const auto keys = Drain();
  EXPECT_EQ(keys, (std::vector<std::pair<int32_t, uint16_t>>{
                      {0x1E, 0}, {0x1E, kKeyModShift}, {0x1F, 0}, {0x1E, 0}}));
  EXPECT_EQ(buffer_->count, 0);
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 0, nullptr);  // an emptied buffer takes it again
  EXPECT_EQ(buffer_->count, 1);
}

TEST_F(KeyBufferTest, OnlyKeyDownsWithACodeWhileTheGameIsActiveCount) {
  GameKeyHook(257, 0x1E, 0, 0, nullptr);  // key up
  GameKeyHook(kMessageKeyDown, 0, 0, 0, nullptr);
  TheInputHookState().gameActive = false;
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 0, nullptr);
  TheInputHookState().gameActive = true;
  TheInputHookState().keyBuffer = nullptr;  // no game object
  GameKeyHook(kMessageKeyDown, 0x1E, 0, 0, nullptr);
  EXPECT_EQ(buffer_->count, 0);
}

TEST_F(KeyBufferTest, KeyPastTheCapacityIsDropped) {
  // Codes start at 1 because 0 is not counted as a key, and each differs from the one before so
  // none could pass for a repeat.
  for (int i = 0; i < kGameKeyBufferSize; ++i) ASSERT_TRUE(buffer_->Push(i + 1, 0));
  EXPECT_FALSE(buffer_->Push(1000, 0));
  GameKeyHook(kMessageKeyDown, 0x55, 0, 0, nullptr);  // the 129th
  EXPECT_EQ(buffer_->count, kGameKeyBufferSize);
  const auto keys = Drain();
  ASSERT_EQ(keys.size(), kGameKeyBufferSize);
  EXPECT_EQ(keys.back().first, kGameKeyBufferSize);
}

TEST_F(KeyBufferTest, KeysWhileTheAssertionScreenIsUpGoToItsSlot) {
  TheInputHookState().assertionScreenUp = true;
  GameKeyHook(kMessageKeyDown, 0x1C, 0, 0, nullptr);
  EXPECT_EQ(TheInputHookState().assertionKeySlot, 0x1C);
  EXPECT_EQ(buffer_->count, 0);
}

TEST_F(KeyBufferTest, SecondCreateKeepsTheArrayAndClearsTheCount) {
  GKeyInput* first = buffer_->entries;
  buffer_->Push(1, 0);
  // Asking for 4 entries does not shrink the existing array: the old capacity stays and only the
  // queued key is forgotten.
  EXPECT_TRUE(buffer_->Create(4));
  EXPECT_EQ(buffer_->entries, first);
  EXPECT_EQ(buffer_->capacity, kGameKeyBufferSize);
  EXPECT_EQ(buffer_->count, 0);
}

TEST_F(KeyBufferTest, HandlerQueueingMoreKeysDoesNotRunThemInThisPass) {
  struct Context {
    GKeyBuffer* buffer;
    int runs = 0;
  } context{buffer_};
  buffer_->Push(1, 0);
  buffer_->Push(2, 0);
  RunQueuedKeyCommands(
      buffer_,
      [](int32_t, uint16_t, void* c) {
        auto* ctx = static_cast<Context*>(c);
        ++ctx->runs;
        // These pushes are lost, not kept for the next pass: the count is 0 once the pass ends.
        ctx->buffer->Push(99, 0);
      },
      &context);
  EXPECT_EQ(context.runs, 2);  // the count was read once
  EXPECT_EQ(buffer_->count, 0);
}

TEST_F(KeyBufferTest, WheelTurnsTheMorphOnceThePastTwentyEight) {
  int steps = 0;
  InputHookState& state = TheInputHookState();
  state.interfaceExists = true;
  state.morphWheelStep = [](void* n) { ++*static_cast<int*>(n); };
  state.morphContext = &steps;
  EXPECT_EQ(GameMouseHook(nullptr, kMouseEventWheel, 10), 0);
  EXPECT_EQ(GameMouseHook(nullptr, kMouseEventWheel, 10), 0);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(GameMouseHook(nullptr, kMouseEventWheel, 10), 0);
  EXPECT_EQ(steps, 1);
  // Three turns of 10 make 30, which passes 28. The sum then restarts at 0, and the surplus of 2
  // is not carried over.
  EXPECT_EQ(state.wheelAccumulator, 0);
  GameMouseHook(nullptr, kMouseEventWheel, -50);  // negative amounts are not counted
  EXPECT_EQ(state.wheelAccumulator, 0);
  // With a locked target the turns still add up, 5 x 10 = 50, but no morph step is taken.
  state.interfaceHasLockedTarget = true;
  for (int i = 0; i < 5; ++i) GameMouseHook(nullptr, kMouseEventWheel, 10);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(state.wheelAccumulator, 50);
}

TEST_F(KeyBufferTest, MouseEventsPassUnlessBlockedBitsOrCapture) {
  InputHookState& state = TheInputHookState();
  EXPECT_EQ(GameMouseHook(nullptr, 0x40, 0), 1);
  EXPECT_EQ(GameMouseHook(nullptr, 0x1, 0), 0);  // inside 0x3BD
  // 0x2 and 0x40 are bits that 0x3BD leaves clear, so both events pass until the capture word is
  // set.
  EXPECT_EQ(GameMouseHook(nullptr, 0x2, 0), 1);
  state.captureWord = 1;
  EXPECT_EQ(GameMouseHook(nullptr, 0x2, 0), 0);
}
