// The creature's small files written by the writer thread: what is handed
// over lands in order with the newest copy of a path winning, every read
// and every write made now sees it, and a write that cannot land is told by
// the wait without touching the old file.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/world/creature/creaturefile.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<uint8_t> FileOf(int32_t value) {
  std::vector<uint8_t> bytes = {'T', 'E', 'S', 'T'};
  for (int32_t v : {kCreatureFileVersion, value})
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
  return bytes;
}

int32_t ValueIn(const std::string& path) {
  CreatureFileReader r(path, "TEST");
  const int32_t v = r.Int();
  return r.Ok() ? v : -1;
}

}  // namespace

TEST(CreatureFileLater, ReadsAndWritesMadeNowSeeWhatWasHandedOver) {
  testsupport::TempDir dir;
  const std::string a = dir.File("minds/a"), b = dir.File("minds/b");
  // Many copies of one file: the newest is what lands, whichever were
  // written on the way; the reader waits for it.
  for (int32_t v = 1; v <= 50; ++v) CreatureWriteFileBytesLater(a, FileOf(v));
  EXPECT_EQ(ValueIn(a), 50);
  // A write made now comes after the ones handed over before it.
  CreatureWriteFileBytesLater(b, FileOf(7));
  ASSERT_TRUE(CreatureWriteFileBytes(b, FileOf(8)));
  EXPECT_TRUE(CreatureFileWritesWait());
  EXPECT_EQ(ValueIn(b), 8);
  // No temporary copy is left beside the files.
  EXPECT_FALSE(std::filesystem::exists(a + ".new"));
  EXPECT_FALSE(std::filesystem::exists(b + ".new"));
}

TEST(CreatureFileLater, AWriteThatCannotLandIsToldByTheWait) {
  testsupport::TempDir dir;
  // The file's folder is a file: nothing can be written under it.
  testsupport::TempDir::Write(dir.File("blocked"), "not a folder");
  CreatureWriteFileBytesLater(dir.File("blocked/mind"), FileOf(1));
  EXPECT_FALSE(CreatureFileWritesWait());
  EXPECT_EQ(testsupport::TempDir::Read(dir.File("blocked")), "not a folder");
  // The failure is told once; the next writes go on.
  CreatureWriteFileBytesLater(dir.File("mind"), FileOf(2));
  EXPECT_TRUE(CreatureFileWritesWait());
  EXPECT_EQ(ValueIn(dir.File("mind")), 2);
}
