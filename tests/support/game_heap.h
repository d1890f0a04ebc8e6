// The game heap for a test: made before the test's SetUp, destroyed after
// its TearDown (with the table of game things emptied first), and the
// fixture base of the tests that need it.
#pragma once

#include <gtest/gtest.h>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/thingtable.h"

namespace testsupport {

class ScopedGameHeap {
 public:
  ScopedGameHeap() { EXPECT_TRUE(CreateGameHeap()) << "the game heap could not be made"; }
  ~ScopedGameHeap() {
    ForgetAllThings();
    DestroyGameHeap();
  }
  ScopedGameHeap(const ScopedGameHeap&) = delete;
  ScopedGameHeap& operator=(const ScopedGameHeap&) = delete;
};

class GameHeapTest : public ::testing::Test {
 private:
  ScopedGameHeap heap_;
};

}  // namespace testsupport
