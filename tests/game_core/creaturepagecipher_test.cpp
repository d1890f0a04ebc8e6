// The creature package cipher: each pass starts from the package key, so a
// package enciphered twice gives the same bytes and one deciphered after
// the reset comes back whole; the key steps per block, so equal blocks
// encipher differently; a short tail is padded to a whole block.
#include "game/core/kernel/creaturepagecipher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint8_t> Pass(CreaturePageFileCipher& c, const std::vector<uint8_t>& in, size_t length, bool encipher) {
  std::vector<uint8_t> out(CreaturePageFileCipher::PaddedLength(length));
  c.Apply(in.data(), out.data(), length, encipher);
  return out;
}

TEST(CreaturePageFileCipherTest, EachPassStartsFromThePackageKey) {
  for (size_t length : {size_t{8}, size_t{9}, size_t{24}, size_t{37}}) {
    std::vector<uint8_t> plain(CreaturePageFileCipher::PaddedLength(length), 0);
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7 + 1);
    CreaturePageFileCipher c;
    c.Reset();
    const auto first = Pass(c, plain, length, true);
    // Without the reset the key has moved on: another body.
    EXPECT_NE(Pass(c, plain, length, true), first) << length;
    c.Reset();
    EXPECT_EQ(Pass(c, plain, length, true), first) << length;
    c.Reset();
    EXPECT_EQ(Pass(c, first, first.size(), false), plain) << length;
  }
}

TEST(CreaturePageFileCipherTest, EqualBlocksEncipherDifferentlyAndTheTailIsPadded) {
  const std::vector<uint8_t> plain(16, 0xAB);
  CreaturePageFileCipher c;
  const auto out = Pass(c, plain, 16, true);
  EXPECT_NE(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(out.begin() + 8, out.end()));
  // Nine bytes make two blocks; the second is the ninth byte and seven zeros.
  std::vector<uint8_t> nine(16, 0);
  for (int i = 0; i < 9; ++i) nine[static_cast<size_t>(i)] = 0xAB;
  std::vector<uint8_t> dirty = nine;
  for (size_t i = 9; i < 16; ++i) dirty[i] = 0xEE;  // bytes past the length are not read
  c.Reset();
  const auto padded = Pass(c, nine, 16, true);
  c.Reset();
  EXPECT_EQ(Pass(c, dirty, 9, true), padded);
}

}  // namespace
