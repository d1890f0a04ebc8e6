// The data fingerprints: equal bytes give equal values, one changed byte
// changes the word that holds the byte sum, and the creature fingerprint
// follows the files' order.
#include <gtest/gtest.h>

#include <vector>

#include "game/lobby/fingerprints.h"

using namespace lobby;

TEST(Fingerprints, FollowEveryByteAndTheFilesOrder) {
  const std::vector<uint8_t> a = {1, 2, 3, 200, 0, 7}, same = a;
  std::vector<uint8_t> changed = a;
  changed[3] = 201;
  EXPECT_EQ(InfoVersionChecksum(a), InfoVersionChecksum(same));
  EXPECT_EQ(DataChecksum(a), DataChecksum(same));
  // The info fingerprint's byte sum is its high word, the data one's its low word.
  EXPECT_NE(InfoVersionChecksum(a) >> 32, InfoVersionChecksum(changed) >> 32);
  EXPECT_NE(DataChecksum(a) & 0xFFFFFFFFu, DataChecksum(changed) & 0xFFFFFFFFu);
  EXPECT_NE(InfoVersionChecksum(a), DataChecksum(a));
  const std::vector<uint8_t> b = {9, 9, 9};
  EXPECT_EQ(CreatureVersionChecksum({a, b}), CreatureVersionChecksum({same, b}));
  EXPECT_NE(CreatureVersionChecksum({a, b}), CreatureVersionChecksum({b, a}));
  EXPECT_NE(CreatureVersionChecksum({a, b}), CreatureVersionChecksum({changed, b}));
  // No file at all: every machine without it agrees.
  EXPECT_EQ(InfoVersionChecksum({}), 0u);
}
