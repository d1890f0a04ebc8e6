// The side-file stream: exact byte form, flush sizes, values that straddle
// the buffer, memory targets, read-only closing and short files.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/core/kernel/serialise.h"
#include "twlib/memory/twalloc.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test gets its own temporary directory, and every file a test names lives under it.
class SerialiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  uintmax_t Size(const char* name) const { return std::filesystem::file_size(dir_ / name); }
  // Binary mode keeps every byte as stored, and the stream-buffer iterator skips no whitespace, so
  // the result can be compared offset by offset.
  std::vector<uint8_t> Bytes(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  testsupport::TempDir tmp_{"veldmark-serialise"};
  // A reference into tmp_, so tmp_ has to stay declared above it: members are initialised in
  // declaration order.
  const std::filesystem::path& dir_ = tmp_.Path();
};

// Puts four bytes together, lowest first. The top byte is widened before the shift because a
// promoted int would run into its sign bit for values of 0x80 and up. The index is unchecked, so
// callers assert the size first.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

}  // namespace

TEST_F(SerialiseTest, ThreeHundredLongsMakeTwelveHundredBytes) {
  Serialise out;
  out.OpenFileForWrite(Path("longs.bin").c_str());
  ASSERT_TRUE(out.IsOpen());
  EXPECT_STREQ(out.Name(), Path("longs.bin").c_str());
  // Up to 255 the product has four equal bytes, such as 07 07 07 07, which would hide a wrong byte
  // order. From 256 on it wraps: 256 gives 0x01010100, stored as 00 01 01 01, and the order shows.
  for (uint32_t i = 0; i < 300; ++i) out.WriteLong(i * 0x01010101u);
  // The count includes bytes still in the buffer, since the file is not closed yet.
  EXPECT_EQ(out.BytesWritten(), 1200);
  out.CloseFile();
  const auto bytes = Bytes("longs.bin");
  ASSERT_EQ(bytes.size(), 1200u);
  for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(Le32(bytes, i * 4), i * 0x01010101u);
}

TEST_F(SerialiseTest, AFlushNeverSplitsAValue) {
  Serialise out;
  out.OpenFileForWrite(Path("flush.bin").c_str());
  // One odd byte puts the longs out of step with the 1024-byte buffer: 1 + 255 * 4 = 1021 leaves
  // three free bytes, too few for another long.
  out.WriteByte(uint8_t{0xAB});
  for (int i = 0; i < 255; ++i) out.WriteLong(int32_t{-i});
  // file_size throws for a missing file, so this also shows that opening creates the file before
  // anything is flushed.
  EXPECT_EQ(Size("flush.bin"), 0u);  // 1021 bytes wait in the buffer
  out.WriteLong(int32_t{12345});     // would pass 1024: the 1021 go first
  EXPECT_EQ(Size("flush.bin"), 1021u);
  out.CloseFile();
  const auto bytes = Bytes("flush.bin");
  ASSERT_EQ(bytes.size(), 1025u);
  EXPECT_EQ(bytes[0], 0xAB);
  // The last long of the loop starts at 1 + 4 * 254 = 1017 and ends right where the flushed block
  // does.
  EXPECT_EQ(Le32(bytes, 1 + 4 * 254), static_cast<uint32_t>(-254));
  EXPECT_EQ(Le32(bytes, 1021), 12345u);

  Serialise shortAt1023;
  shortAt1023.OpenFileForWrite(Path("short.bin").c_str());
  for (int i = 0; i < 1023; ++i) shortAt1023.WriteByte(static_cast<uint8_t>(i));
  // The same rule for a two-byte value: 1023 + 2 passes 1024, so the 1023 bytes go out and the
  // short waits whole for the close.
  shortAt1023.WriteShort(uint16_t{0xBEEF});
  EXPECT_EQ(Size("short.bin"), 1023u);
  shortAt1023.CloseFile();
  const auto s = Bytes("short.bin");
  ASSERT_EQ(s.size(), 1025u);
  EXPECT_EQ(s[1023], 0xEF);
  EXPECT_EQ(s[1024], 0xBE);
}

TEST_F(SerialiseTest, ValuesReadBackAcrossTheBufferEdge) {
  {
    Serialise out;
    out.OpenFileForWrite(Path("mixed.bin").c_str());
    out.WriteByte(int8_t{-3});
    // Each round adds 10 bytes after the single leading one, so round 102 starts at offset 1021
    // and its long covers 1021 to 1024, across the 1024 mark. The quarter steps are exact in a
    // float, which is why the read-back can compare with plain equality.
    for (int32_t i = 0; i < 700; ++i) out.WriteLong(i * 7 - 1000).WriteShort(static_cast<int16_t>(-i)).WriteFloat(i * 0.25f);
    out.CloseFile();
  }
  Serialise in;
  in.OpenFileForRead(Path("mixed.bin").c_str());
  ASSERT_TRUE(in.IsOpen());
  int8_t first = 0;
  in.ReadByte(&first);
  EXPECT_EQ(first, -3);
  for (int32_t i = 0; i < 700; ++i) {
    int32_t l = 0;
    int16_t s = 0;
    float f = 0;
    in.ReadLong(&l).ReadShort(&s).ReadFloat(&f);
    ASSERT_EQ(l, i * 7 - 1000) << i;
    ASSERT_EQ(s, -i) << i;
    ASSERT_EQ(f, i * 0.25f) << i;
  }
  // Reading exactly up to the last byte does not count as reading past the end.
  EXPECT_FALSE(in.ReadPastEnd());
  const auto before = std::filesystem::last_write_time(dir_ / "mixed.bin");
  const auto sizeBefore = Size("mixed.bin");
  in.CloseFile();  // closing a reading stream writes nothing
  EXPECT_EQ(Size("mixed.bin"), sizeBefore);
  EXPECT_EQ(std::filesystem::last_write_time(dir_ / "mixed.bin"), before);
}

TEST_F(SerialiseTest, MemoryTargetJoinsTheFlushedBlocks) {
  uint8_t* joined = nullptr;
  Serialise out;
  out.OpenMemoryForWrite(&joined);
  for (int i = 0; i < 750; ++i) out.WriteLong(static_cast<uint32_t>(i));
  // This offset counts flushed bytes only, unlike BytesWritten. 256 longs fill the buffer exactly;
  // the 257th and the 513th each push out 1024 bytes, and the last 238 longs (952 bytes) wait for
  // CloseMemory.
  EXPECT_EQ(out.MemoryOffset(), 2048u);  // two full flushes so far
  out.CloseMemory();
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(out.MemoryOffset(), 3000u);
  for (uint32_t i = 0; i < 750; ++i) {
    uint32_t v;
    std::memcpy(&v, joined + 4 * i, 4);
    ASSERT_EQ(v, i);
  }
  uint8_t* const kept = joined;
  out.CloseMemory();  // the caller's pointer is set: nothing changes
  EXPECT_EQ(joined, kept);

  Serialise in;
  in.OpenMemoryForRead(joined, 3000);
  for (uint32_t i = 0; i < 750; ++i) {
    uint32_t v = 0;
    in.ReadLong(&v);
    ASSERT_EQ(v, i);
  }
  EXPECT_FALSE(in.ReadPastEnd());
  // Starts non-zero so that the check proves a read past the end stores a zero and does not leave
  // the variable alone.
  uint32_t beyond = 77;
  in.ReadLong(&beyond);
  EXPECT_EQ(beyond, 0u);
  EXPECT_TRUE(in.ReadPastEnd());
  // The joined block belongs to the caller and goes back through TWFree. It must outlive the reads
  // above.
  TWFree(joined, __FILE__, __LINE__);
}

TEST_F(SerialiseTest, ShortAndMissingFilesReadAsZeroAndSaySo) {
  {
    Serialise out;
    out.OpenFileForWrite(Path("cut.bin").c_str());
    for (int i = 0; i < 400; ++i) out.WriteLong(int32_t{i + 1});
    out.CloseFile();
  }
  // 257 * 4 = 1028, so two bytes of the next long survive. That long holds 258, stored as 02 01 00
  // 00, and the cut keeps 02 01.
  std::filesystem::resize_file(dir_ / "cut.bin", 1030);  // cut inside the 258th long
  Serialise in;
  in.OpenFileForRead(Path("cut.bin").c_str());
  int32_t v = 0;
  for (int i = 0; i < 257; ++i) {
    in.ReadLong(&v);
    ASSERT_EQ(v, i + 1);
  }
  EXPECT_FALSE(in.ReadPastEnd());
  in.ReadLong(&v);  // two real bytes, two missing
  EXPECT_EQ(v, 258 & 0xFFFF);
  EXPECT_TRUE(in.ReadPastEnd());
  // With no bytes left the result is a plain 0, replacing the 258 from the read before.
  in.ReadLong(&v);
  EXPECT_EQ(v, 0);
  in.CloseFile();

  Serialise missing;
  missing.OpenFileForRead(Path("absent.bin").c_str());
  EXPECT_FALSE(missing.IsOpen());
  v = 5;
  missing.ReadLong(&v);
  EXPECT_EQ(v, 0);
  Serialise nowhere;
  // The parent directory does not exist and opening does not create it, so the stream stays
  // closed.
  nowhere.OpenFileForWrite((dir_ / "no-such-dir" / "x.bin").string().c_str());
  EXPECT_FALSE(nowhere.IsOpen());
  nowhere.WriteLong(uint32_t{1});  // goes nowhere
  EXPECT_EQ(nowhere.BytesWritten(), 0);
}
