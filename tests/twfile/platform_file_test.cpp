// The platform's file and path layer: name mapping, the CD folder, the open
// modes and directory searches.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/file.h"
#include "platform/win/lasterror.h"
#include "platform/win/path.h"
#include "tests/twfile/twfile_fixture.h"

namespace {

using PlatformFile = TempFolder;

// Returns the host path that the layer picks. A failed mapping is recorded with the path given,
// but the test goes on.
std::string Resolve(const std::string& p) {
  platform::HostPath host;
  EXPECT_TRUE(platform::ResolvePath(p, &host)) << p;
  return host.path;
}

// Each folder is matched by itself, so a path can mix corrected and unknown parts:
// data\Newdir\x.bin gets Data from the disk and keeps the rest as typed.
TEST_F(PlatformFile, BackslashesAndLetterCaseResolveComponentByComponent) {
  WriteBytes(Work("Data/Landscape/Mist.T3D"), Text("mist"));
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {
      {"Data\\Landscape\\Mist.T3D", "Data/Landscape/Mist.T3D"},
      {"data\\landscape\\mist.t3d", "Data/Landscape/Mist.T3D"},
      {".\\DATA\\LANDSCAPE\\mist.t3d", "Data/Landscape/Mist.T3D"},
      {"data/LandScape//MIST.t3d", "Data/Landscape/Mist.T3D"},
      // Missing parts keep the spelling given, under the resolved folders.
      {"data\\landscape\\New.bin", "Data/Landscape/New.bin"},
      {"data\\Newdir\\x.bin", "Data/Newdir/x.bin"},
  };
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.given), c.expected) << c.given;

  // Opening goes through the same mapping as Resolve, shown by reading the content back through a
  // third spelling.
  platform::FileHandle f = platform::FileOpen("DATA\\landscape\\MIST.t3d", platform::FileAccess::Read,
                                              platform::FileCreation::OpenExisting);
  ASSERT_NE(f, nullptr);
  char buf[8] = {};
  std::uint32_t got = 0;
  EXPECT_TRUE(platform::FileRead(f, buf, sizeof buf, &got));
  EXPECT_EQ(got, 4u);
  EXPECT_EQ(std::string(buf, got), "mist");
  EXPECT_TRUE(platform::FileClose(f));
}

// Needs a file system that tells letter case apart, as the two folders differ only in that. DATA
// matches neither exactly, so byte order decides: 'D' is 0x44 and 'd' is 0x64.
TEST_F(PlatformFile, ExactSpellingWinsAndTheChoiceIsStable) {
  WriteBytes(Work("data/a.txt"), Text("lower"));
  WriteBytes(Work("Data/a.txt"), Text("upper"));
  EXPECT_EQ(Resolve("data\\a.txt"), "data/a.txt");
  EXPECT_EQ(Resolve("Data\\a.txt"), "Data/a.txt");
  EXPECT_EQ(Resolve("DATA\\a.txt"), "Data/a.txt");  // 'D' sorts before 'd'
}

TEST_F(PlatformFile, CacheFollowsMovesAndDeletesMadeThroughTheLayer) {
  WriteBytes(Work("Old/f.bin"), Text("x"));
  // Resolving before the move matters: it gives the layer a chance to remember Old, which must not
  // be used afterwards.
  EXPECT_EQ(Resolve("old\\f.bin"), "Old/f.bin");
  ASSERT_TRUE(platform::FileMove("OLD", "Renamed"));
  EXPECT_EQ(Resolve("old\\f.bin"), "old/f.bin");  // no longer there
  // The new folder is found at once, and its content is matched regardless of case as before.
  EXPECT_EQ(Resolve("RENAMED\\F.BIN"), "Renamed/f.bin");
  ASSERT_TRUE(platform::DirectoryCreate("Shots"));
  // A folder made through the layer is visible to the next lookup.
  EXPECT_EQ(Resolve("shots\\a.bmp"), "Shots/a.bmp");
  ASSERT_TRUE(platform::FileDelete("renamed\\f.bin"));
  std::uint32_t a = 0;
  EXPECT_FALSE(platform::FileGetAttributes("Renamed\\f.bin", &a));
}

// Letters D and E lead to the same CD folder here. A path without a drive does not fall back to
// it; that retry belongs to the classes above this layer.
TEST_F(PlatformFile, DrivePathsResolveUnderTheCDFolderAndAreReadOnly) {
  WriteBytes(CD("Data/Font.bmp"), Text("cd copy"));
  std::uint32_t attributes = 0;
  EXPECT_TRUE(platform::FileGetAttributes("D:\\data\\font.BMP", &attributes));
  EXPECT_TRUE(platform::FileGetAttributes("e:/DATA/font.bmp", &attributes));
  EXPECT_FALSE(platform::FileGetAttributes("Data\\Font.bmp", &attributes));

  platform::FileHandle f =
      platform::FileOpen("D:\\Data\\Font.bmp", platform::FileAccess::Read, platform::FileCreation::OpenExisting);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(platform::FileClose(f));
  // Write access is refused at the open, before a byte can change, and leaves an error code
  // behind.
  EXPECT_EQ(platform::FileOpen("D:\\Data\\Font.bmp", platform::FileAccess::ReadWrite,
                               platform::FileCreation::OpenExisting),
            nullptr);
  EXPECT_NE(platform::GetLastError(), 0u);
  EXPECT_FALSE(platform::FileDelete("D:\\Data\\Font.bmp"));
  EXPECT_EQ(ReadBytes(CD("Data/Font.bmp")), Text("cd copy"));

  platform::SetCDRoot("");
  EXPECT_FALSE(platform::FileGetAttributes("D:\\Data\\Font.bmp", &attributes));
  platform::HostPath host;
  // The mapping itself now fails, whereas for a file that is merely missing it succeeds and keeps
  // the spelling given.
  EXPECT_FALSE(platform::ResolvePath("D:\\Data\\Font.bmp", &host));
}

TEST_F(PlatformFile, OpenModesReadWriteSeekAndSize) {
  using platform::FileAccess;
  using platform::FileCreation;
  // OpenExisting and TruncateExisting both need the file to be there and do not create it.
  EXPECT_EQ(platform::FileOpen("none.bin", FileAccess::Read, FileCreation::OpenExisting), nullptr);
  EXPECT_EQ(platform::FileOpen("none.bin", FileAccess::ReadWrite, FileCreation::TruncateExisting), nullptr);

  platform::FileHandle f = platform::FileOpen("a.bin", FileAccess::ReadWrite, FileCreation::CreateAlways);
  ASSERT_NE(f, nullptr);
  std::uint32_t done = 0;
  EXPECT_TRUE(platform::FileWrite(f, "0123456789", 10, &done));
  EXPECT_EQ(done, 10u);
  std::uint64_t at = 0, size = 0;
  // Counted from the end: 10 - 4 = 6; the next seek adds 1 to the current place and gives 7.
  EXPECT_TRUE(platform::FileSeek(f, -4, 2, &at));
  EXPECT_EQ(at, 6u);
  EXPECT_TRUE(platform::FileSeek(f, 1, 1, &at));
  EXPECT_EQ(at, 7u);
  EXPECT_FALSE(platform::FileSeek(f, 0, 3, &at));
  EXPECT_FALSE(platform::FileSeek(f, -1, 0, &at));
  // A relative seek by 0 reads the position, and shows that the two refused seeks did not move it.
  EXPECT_TRUE(platform::FileSeek(f, 0, 1, &at));
  EXPECT_EQ(at, 7u);
  // Cuts the file at the current position, so 7 of the 10 bytes remain.
  EXPECT_TRUE(platform::FileSetEnd(f));
  EXPECT_TRUE(platform::FileGetSize(f, &size));
  EXPECT_EQ(size, 7u);
  char buf[4];
  EXPECT_TRUE(platform::FileRead(f, buf, 4, &done));  // at the end: not a failure
  EXPECT_EQ(done, 0u);
  EXPECT_TRUE(platform::FileClose(f));
  EXPECT_FALSE(platform::FileClose(nullptr));

  // OpenAlways keeps what an existing file holds, here 7 bytes, whereas TruncateExisting below
  // empties it.
  f = platform::FileOpen("a.bin", FileAccess::ReadWrite, FileCreation::OpenAlways);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(platform::FileGetSize(f, &size));
  EXPECT_EQ(size, 7u);
  EXPECT_TRUE(platform::FileClose(f));
  f = platform::FileOpen("a.bin", FileAccess::ReadWrite, FileCreation::TruncateExisting);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(platform::FileGetSize(f, &size));
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(platform::FileClose(f));
  EXPECT_FALSE(platform::FileMove("a.bin", "a.bin"));  // never replaces
}

TEST_F(PlatformFile, ReadAllTakesWholeFilesUpToALimit) {
  platform::FileHandle f =
      platform::FileOpen("whole.bin", platform::FileAccess::ReadWrite, platform::FileCreation::CreateAlways);
  ASSERT_NE(f, nullptr);
  // The count pointer may be null when the caller does not need the number.
  EXPECT_TRUE(platform::FileWrite(f, "abcdef", 6, nullptr));
  EXPECT_TRUE(platform::FileClose(f));
  std::vector<std::uint8_t> bytes;
  // The limit is inclusive: 6 bytes pass with a limit of 6 and fail with 5.
  EXPECT_TRUE(platform::FileReadAll("WHOLE.bin", 6, &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcdef");
  EXPECT_FALSE(platform::FileReadAll("whole.bin", 5, &bytes));  // over the limit: nothing
  // The vector still held "abcdef" from the first call, so being empty shows that the failed call
  // cleared it.
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(platform::FileReadAll("missing.bin", 100, &bytes));
}

TEST_F(PlatformFile, FindMatchesPatternsWithoutRegardToCase) {
  WriteBytes(Work("Shots/ZV Screen 1.BMP"), Text("1"));
  WriteBytes(Work("Shots/zv screen 2.bmp"), Text("22"));
  WriteBytes(Work("Shots/notes.txt"), Text("n"));
  // A folder whose name fits the pattern. This layer returns it along with the files and leaves it
  // to the caller to sort them by the attributes.
  std::filesystem::create_directories(Work("Shots/Sub.bmp"));

  std::vector<std::string> names;
  platform::FindRecord record;
  platform::FindHandle search = platform::FindFirstEntry("shots\\*.bmp", &record);
  ASSERT_NE(search, nullptr);
  // FindFirstEntry already delivers an entry, so record is used before the first FindNextEntry.
  do {
    names.push_back(record.name);
    if (names.back() == "Sub.bmp") {
      EXPECT_EQ(record.attributes & platform::kFileAttributeDirectory, platform::kFileAttributeDirectory);
    } else {
      EXPECT_EQ(record.attributes, platform::kFileAttributeNormal);
    }
  } while (platform::FindNextEntry(search, &record));
  // The handle stays open after the last entry and has to be closed by the caller.
  EXPECT_TRUE(platform::FindCloseEntry(search));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Sub.bmp", "ZV Screen 1.BMP", "zv screen 2.bmp"}));
  // No match and no such folder both give a null handle, so there is nothing to close.
  EXPECT_EQ(platform::FindFirstEntry("shots\\*.jpg", &record), nullptr);
  EXPECT_EQ(platform::FindFirstEntry("nowhere\\*.*", &record), nullptr);

  // "*.*" also takes names without a dot, '?' needs exactly one character, and the pattern must
  // cover the whole name, so "*.bmp" refuses "a.bmp.txt".
  struct Match {
    const char* pattern;
    const char* name;
    bool match;
  } table[] = {{"*.*", "noext", true},      {"*.bmp", "A.BMP", true}, {"a?c", "abc", true},
               {"a?c", "ac", false},        {"*x*", "abc", false},    {"Z*1.bmp", "zv screen 1.bmp", true},
               {"*.bmp", "a.bmp.txt", false}};
  for (const Match& m : table) EXPECT_EQ(platform::WildcardMatch(m.pattern, m.name), m.match) << m.pattern;
}

TEST(PlatformDosTime, ConvertsInUtcAndRejectsYearsBefore1980) {
  std::uint16_t date = 0, time = 0;
  // 2001-09-09 01:46:40 UTC
  EXPECT_TRUE(platform::TimeToDosDateTime(1000000000, &date, &time));
  // Years since 1980 sit above bit 9, the month above bit 5 and the day below: 21 * 512 + 9 * 32 +
  // 9 = 11049.
  EXPECT_EQ(date, ((2001 - 1980) << 9) | (9 << 5) | 9);
  // Seconds are stored halved, so 40 becomes 20: 2048 + 1472 + 20 = 3540.
  EXPECT_EQ(time, (1 << 11) | (46 << 5) | 20);
  EXPECT_FALSE(platform::TimeToDosDateTime(0, &date, &time));
  // The first second that the format can hold; year 0, month 1 and day 1 pack to 33.
  EXPECT_TRUE(platform::TimeToDosDateTime(315532800, &date, &time));  // 1980-01-01
  EXPECT_EQ(date, (1 << 5) | 1);
}

}  // namespace
