// The call stack as return addresses and as text: both begin at the caller
// (the capture's own frames never listed), and the text of addresses taken
// earlier names the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/win/callstack.h"

namespace {

std::string AsText(const void* address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return text;
}

struct Taken {
  void* frames[8] = {};
  int count = 0;
  void* skippedFrames[8] = {};
  int skippedCount = 0;
  std::vector<std::string> lines;
  void* returnAddress = nullptr;  // into this function's caller
};

// Not inlined and no tail call, so that its frame is the first one taken and
// its caller's the second.
[[gnu::noinline]] Taken TakeHere() {
  Taken t;
  t.count = platform::CaptureReturnAddresses(t.frames, 8);
  t.skippedCount = platform::CaptureReturnAddresses(t.skippedFrames, 8, 1);
  t.lines = platform::CaptureCallStack(8);
  t.returnAddress = __builtin_return_address(0);
  return t;
}

TEST(CallStackTest, AddressesAndTextBeginAtTheCaller) {
  const Taken t = TakeHere();
  ASSERT_GE(t.count, 2);
  EXPECT_LE(t.count, 8);
  EXPECT_EQ(t.frames[1], t.returnAddress) << "the second frame is the caller's caller";
  // One frame skipped: the list begins a frame further out.
  ASSERT_GE(t.skippedCount, 1);
  EXPECT_EQ(t.skippedFrames[0], t.returnAddress);
  // The text names each frame by its address, the capture's own left out.
  const std::vector<std::string> described = platform::DescribeReturnAddresses(t.frames, t.count);
  ASSERT_EQ(described.size(), static_cast<std::size_t>(t.count));
  EXPECT_NE(described[1].find(AsText(t.returnAddress)), std::string::npos) << described[1];
  ASSERT_GE(t.lines.size(), 2u);
  EXPECT_NE(t.lines[1].find(AsText(t.returnAddress)), std::string::npos) << t.lines[1];
  EXPECT_TRUE(platform::DescribeReturnAddresses(t.frames, 0).empty());
  void* none[1];
  EXPECT_EQ(platform::CaptureReturnAddresses(none, 0), 0);
}

}  // namespace
