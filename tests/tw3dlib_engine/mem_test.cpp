// The engine allocator's guards, counts, shutdown report and length-prefixed copies.
#include "tw3dlib/engine/tw3d_mem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/debug_capture.h"

namespace {

constexpr const char* kHead36 = "####################################\n";
constexpr const char* kTail35 = "###################################\n";

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
    // A 35-hash line is also the tail of a 36-hash one: count only whole lines.
    if (at == 0 || text[at - 1] == '\n') ++n;
  }
  return n;
}

TEST(TW3DMem, CountsBlocksAndBytesAndReportsLeftovers) {
  TW3DMem::Open();
  const int32_t blocks = TW3DMem::LiveBlocks(), bytes = TW3DMem::LiveBytes();
  void* empty = TW3DMem::Alloc(0);
  ASSERT_NE(empty, nullptr);
  void* hundred = TW3DMem::Alloc(100);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 2);
  EXPECT_EQ(TW3DMem::LiveBytes(), bytes + 100);
  TW3DMem::Free(nullptr);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks + 2);
  {
    testsupport::DebugCapture capture;
    TW3DMem::Free(empty);
    EXPECT_EQ(capture.Text(), "");  // a zero-byte block's tail guard sits on the data pointer
  }
  if (blocks == 0 && bytes == 0) {
    testsupport::DebugCapture capture;
    TW3DMem::Report();
    EXPECT_EQ(capture.Text(), "TW3DMem: Bad release: 1 allocations, 100 mem!\n");
  }
  TW3DMem::Free(hundred);
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
  EXPECT_EQ(TW3DMem::LiveBytes(), bytes);
  testsupport::DebugCapture capture;
  TW3DMem::Open();  // already open: keeps the counts
  if (blocks == 0) TW3DMem::Report();
  EXPECT_EQ(capture.Text(), "Already Open!\n");
  EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
}

TEST(TW3DMem, DamagedGuardsAreReportedAndTheBlockStillFreed) {
  struct Case {
    const char* name;
    int offset;  // byte written relative to the data, for a 5-byte block
    int head, tail;
  } cases[] = {
      {"sixth byte hits the unaligned tail guard", 5, 0, 2},
      {"byte before the data hits the head guard", -1, 2, 0},
      {"inside the data is harmless", 4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t blocks = TW3DMem::LiveBlocks();
    auto* data = static_cast<unsigned char*>(TW3DMem::Alloc(5));
    ASSERT_NE(data, nullptr);
    data[c.offset] ^= 0x5A;
    testsupport::DebugCapture capture;
    TW3DMem::Free(data);
    const std::string text = capture.Text();
    EXPECT_EQ(Count(text, kHead36), c.head);
    EXPECT_EQ(Count(text, kTail35), c.tail);
    EXPECT_EQ(TW3DMem::LiveBlocks(), blocks);
  }
}

TEST(TW3DMem, DuplicateCopiesALengthPrefixedBlock) {
  const int32_t bytes = TW3DMem::LiveBytes();
  auto* block = static_cast<unsigned char*>(TW3DMem::Alloc(44));
  ASSERT_NE(block, nullptr);
  const uint32_t length = 44;
  std::memcpy(block, &length, 4);
  for (int i = 4; i < 44; ++i) block[i] = static_cast<unsigned char>(i * 7);
  auto* copy = static_cast<unsigned char*>(TW3DMem::Duplicate(block));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(TW3DMem::LiveBytes(), bytes + 88);
  EXPECT_EQ(std::memcmp(copy, block, 44), 0);
  testsupport::DebugCapture capture;
  TW3DMem::Free(copy);
  TW3DMem::Free(block);
  EXPECT_EQ(capture.Text(), "");  // exactly 44 bytes were taken: the copy's guards are whole
}

}  // namespace
