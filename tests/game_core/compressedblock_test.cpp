#include "game/core/state/compressedblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(uint32_t n) {
  std::vector<uint8_t> out(n);
  for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>((i * 7 + i / 13) & 0xFF);
  return out;
}

// The image of a packed block: header and stream.
std::vector<uint8_t> Image(const CompressedBlock& b) {
  return std::vector<uint8_t>(b.packedData, b.packedData + b.packedSize + 4);
}

}  // namespace

// 1,000 bytes pack to an image headed by their count (E8 03 00 00) and
// unpack to themselves; no bytes round-trip too.
TEST(CompressedBlock, BytesPackToAnImageHeadedByTheirCountAndUnpackBack) {
  for (uint32_t n : {1000u, 0u, 1u, 70000u}) {
    const std::vector<uint8_t> raw = Bytes(n);
    CompressedBlock packed;
    ASSERT_TRUE(packed.Pack(raw.data(), n)) << n;
    ASSERT_NE(packed.packedData, nullptr);
    EXPECT_EQ(packed.rawSize, n);
    EXPECT_EQ(packed.packedData[0], n & 0xFF);
    EXPECT_EQ(packed.packedData[1], (n >> 8) & 0xFF);
    EXPECT_EQ(packed.packedData[2], (n >> 16) & 0xFF);
    EXPECT_EQ(packed.packedData[3], 0);
    const std::vector<uint8_t> image = Image(packed);
    CompressedBlock unpacked;
    ASSERT_TRUE(unpacked.Unpack(image.data(), packed.packedSize)) << n;
    ASSERT_EQ(unpacked.rawSize, n);
    EXPECT_EQ(std::vector<uint8_t>(unpacked.rawData, unpacked.rawData + n), raw) << n;
    EXPECT_EQ(unpacked.packedSize, packed.packedSize);
    EXPECT_EQ(std::vector<uint8_t>(unpacked.packedData, unpacked.packedData + unpacked.packedSize),
              std::vector<uint8_t>(image.begin() + 4, image.end()));
  }
  CompressedBlock thousand;
  const std::vector<uint8_t> raw = Bytes(1000);
  ASSERT_TRUE(thousand.Pack(raw.data(), 1000));
  EXPECT_EQ(thousand.packedData[0], 0xE8);
  EXPECT_EQ(thousand.packedData[1], 0x03);
  thousand.Free();
  EXPECT_EQ(thousand.rawData, nullptr);
  EXPECT_EQ(thousand.packedSize, 0u);
  thousand.Free();
}

// A stream whose check value is cut short fails with every data byte
// present; a header declaring more than the stream holds succeeds with the
// bytes produced; a hostile header is believed only as far as the stream
// can inflate; damage fails.
TEST(CompressedBlock, DamagedImagesFailAndHeadersAreBelievedOnlyAsFarAsTheStreamGoes) {
  const std::vector<uint8_t> raw = Bytes(1000);
  CompressedBlock packed;
  ASSERT_TRUE(packed.Pack(raw.data(), 1000));
  std::vector<uint8_t> image = Image(packed);

  CompressedBlock cut;
  EXPECT_FALSE(cut.Unpack(image.data(), packed.packedSize - 2)) << "the check value is cut short";
  ASSERT_EQ(cut.rawSize, 1000u);
  EXPECT_EQ(std::vector<uint8_t>(cut.rawData, cut.rawData + 1000), raw);

  std::vector<uint8_t> more = image;
  more[0] = 0x10;
  more[1] = 0x27;  // 10,000 declared
  CompressedBlock larger;
  EXPECT_TRUE(larger.Unpack(more.data(), packed.packedSize));
  EXPECT_EQ(larger.rawSize, 1000u);

  std::vector<uint8_t> hostile = image;
  hostile[0] = hostile[1] = hostile[2] = hostile[3] = 0xFF;  // 4 GB declared
  CompressedBlock guarded;
  EXPECT_TRUE(guarded.Unpack(hostile.data(), packed.packedSize));
  EXPECT_EQ(guarded.rawSize, 1000u);

  std::vector<uint8_t> damaged = image;
  damaged[10] ^= 0x5A;
  CompressedBlock broken;
  EXPECT_FALSE(broken.Unpack(damaged.data(), packed.packedSize));
  CompressedBlock none;
  EXPECT_FALSE(none.Unpack(nullptr, 0));
}
