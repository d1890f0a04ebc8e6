// A child process: its exit code, and the same object starting another
// once the first is seen to end (a service that could not have its port is
// tried again on another), never while it runs.
#include <gtest/gtest.h>

#include "platform/net/peerprocess.h"

namespace {

TEST(PeerProcess, StartsAnotherOnlyOnceTheFirstIsSeenToEnd) {
  TWPeerProcess process;
  ASSERT_TRUE(process.Start("/bin/sh", {"-c", "exit 3"}));
  int code = -1;
  ASSERT_TRUE(process.Wait(10000, &code));
  EXPECT_EQ(code, 3);
  ASSERT_TRUE(process.Start("/bin/sh", {"-c", "exec sleep 30"})) << "the first one has ended";
  EXPECT_TRUE(process.Running());
  EXPECT_FALSE(process.Start("/bin/sh", {"-c", "exit 4"})) << "one at a time";
  process.Kill();
  ASSERT_TRUE(process.Wait(10000, &code));
  EXPECT_EQ(code, 128 + 9);
  ASSERT_TRUE(process.Start("/bin/sh", {"-c", "exit 5"}));
  ASSERT_TRUE(process.Wait(10000, &code));
  EXPECT_EQ(code, 5);
}

}  // namespace
