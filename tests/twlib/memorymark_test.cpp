// Memory marks: working-set growth across a stretch of code.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "twlib/memory/memorymark.h"

namespace {

// Brackets stretches of code with begin and end calls, then reads each label and growth figure
// back by index. The table keeps its entries from one step to the next, so the order matters:
// entry 1 must still be unused when the test starts, and later steps count on the entries taken
// before them.
TEST(MemoryMark, MeasuresGrowthAndStopsAtTheLastEntry) {
  const char* label = nullptr;
  std::int64_t value = 0;
  ASSERT_TRUE(TWMemoryMarkGet(1, &label, &value));
  EXPECT_STREQ(label, "");

  TWMemoryMarkBegin("Touch 32 MB");
  std::vector<char> block(32u << 20);
  std::memset(block.data(), 1, block.size());
  TWMemoryMarkEnd();

  ASSERT_TRUE(TWMemoryMarkGet(0, &label, &value));
  EXPECT_STREQ(label, "Code Image");
  EXPECT_GT(value, 0);
  ASSERT_TRUE(TWMemoryMarkGet(1, &label, &value));
  EXPECT_STREQ(label, "Touch 32 MB");
  EXPECT_GT(value, 16 << 20) << "resident memory grew by about the block";

  // The table does not overflow: the last entry is reused.
  for (int i = 0; i < 400; ++i) {
    TWMemoryMarkBegin(("mark " + std::to_string(i)).c_str());
    TWMemoryMarkEnd();
  }
  ASSERT_TRUE(TWMemoryMarkGet(kTWMemoryMarkCount - 1, &label, &value));
  EXPECT_STREQ(label, "mark 399");
  ASSERT_TRUE(TWMemoryMarkGet(kTWMemoryMarkCount - 2, &label, &value));
  // Entries 0 and 1 are already taken, so mark i lands in entry i + 2 until the table is full:
  // mark 295 holds entry 297, and marks 296 to 399 overwrite one another in entry 298.
  EXPECT_STREQ(label, "mark 295");
  EXPECT_FALSE(TWMemoryMarkGet(kTWMemoryMarkCount, &label, &value));
  EXPECT_FALSE(TWMemoryMarkGet(-1, &label, &value));
  // A long label is cut, not overrun.
  TWMemoryMarkBegin(std::string(200, 'x').c_str());
  TWMemoryMarkEnd();
  ASSERT_TRUE(TWMemoryMarkGet(kTWMemoryMarkCount - 1, &label, &value));
  EXPECT_EQ(std::strlen(label), 63u);
}

}  // namespace
