// The plain file: its open modes with the CD twin, reads and seeks, and the
// directory services.
#include <algorithm>
#include <cstring>

#include "tests/twfile/twfile_fixture.h"
#include "twfile/tw_os_file.h"

namespace {

using OSFile = TempFolder;

// Each row runs the same request through both classes. The plain class does not turn to the CD,
// while the released one retries there for reading only, so the rows differ just where a CD copy
// or a retry matters.
TEST_F(OSFile, OpenModesAgainstLocalAndCDCopies) {
  WriteBytes(CD("Data/OnCD.txt"), Text("cd"));
  WriteBytes(Work("Data/Local.txt"), Text("local"));
  struct Case {
    const char* path;
    int mode;
    TW_RETURN plain;     // TWOSFile::Open
    TW_RETURN released;  // TWReleasedOSFile::Open
  } cases[] = {
      {"data\\nowhere.txt", TW_OSFILE_READ_ONLY, TW_ERROR, TW_ERROR},
      {"data\\nowhere.txt", TW_OSFILE_READ_WRITE, TW_ERROR, TW_ERROR},
      {"data\\oncd.txt", TW_OSFILE_READ_ONLY, TW_ERROR, TW_OK},
      {"data\\oncd.txt", TW_OSFILE_NEW, TW_ERROR, TW_FAIL},  // no local file to truncate, no retry
      // Only the CD copy: no empty local file may appear and hide it.
      {"data\\oncd.txt", TW_OSFILE_READ_WRITE, TW_ERROR, TW_ERROR},
      {"data\\local.txt", TW_OSFILE_READ_ONLY, TW_OK, TW_OK},
      {"data\\local.txt", TW_OSFILE_READ_WRITE, TW_OK, TW_OK},
      {"data\\local.txt", 7, TW_OK, TW_OK},  // any other mode reads
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " mode " + std::to_string(c.mode));
    TWOSFile plain;
    EXPECT_EQ(plain.Open(c.path, c.mode), c.plain);
    // Closed before the released object opens the same path, so the two handles do not overlap.
    if (plain.IsOpen()) plain.Close();
    TWReleasedOSFile released;
    EXPECT_EQ(released.Open(c.path, c.mode), c.released);
    if (released.IsOpen()) released.Close();
  }
  // Both spellings are checked because a wrongly created file could carry the stored name or the
  // one in the request.
  EXPECT_FALSE(std::filesystem::exists(Work("Data/OnCD.txt")));
  EXPECT_FALSE(std::filesystem::exists(Work("Data/oncd.txt")));
  EXPECT_EQ(ReadBytes(CD("Data/OnCD.txt")), Text("cd"));

  // The read-only retry delivers the CD copy.
  TWReleasedOSFile f;
  ASSERT_EQ(f.Open("Data\\OnCD.txt", TW_OSFILE_READ_ONLY), TW_OK);
  char buf[8] = {};
  // Fewer bytes than asked for is still TW_OK; got holds the real count, here 2 of 8.
  std::uint32_t got = 0;
  EXPECT_EQ(f.Read(buf, sizeof buf, &got), TW_OK);
  EXPECT_EQ(std::string(buf, got), "cd");
  EXPECT_EQ(f.Close(), TW_OK);

  // Exists also counts the CD copy, though TWOSFile::Open on the same path fails.
  EXPECT_EQ(TWOSFile::Exists("DATA\\ONCD.TXT"), TW_OK);
  EXPECT_EQ(TWOSFile::Exists("data\\local.txt"), TW_OK);
  EXPECT_EQ(TWOSFile::Exists("data\\nowhere.txt"), TW_FAIL);
}

TEST_F(OSFile, NewTruncatesAndReadWriteSeekTellSize) {
  WriteBytes(Work("f.bin"), Text("old contents"));
  TWOSFile f;
  // The capital spelling must find and empty f.bin; the last line of the test reads the file back
  // under its first name.
  ASSERT_EQ(f.Open("F.BIN", TW_OSFILE_NEW), TW_OK);
  std::uint32_t n = 0, size = 0, at = 0;
  EXPECT_EQ(f.GetSize(&size), TW_OK);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(f.Write("0123456789", 10, &n), TW_OK);
  EXPECT_EQ(n, 10u);
  // Origins are 0 for the start, 1 for the current place and 2 for the end: 2, then 2 + 3 = 5,
  // then 10 - 1 = 9.
  EXPECT_EQ(f.Seek(2, 0, &at), TW_OK);
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(f.Seek(3, 1, &at), TW_OK);
  EXPECT_EQ(at, 5u);
  EXPECT_EQ(f.Seek(-1, 2, &at), TW_OK);
  EXPECT_EQ(at, 9u);
  EXPECT_EQ(f.Seek(0, 3, &at), TW_ERROR);  // unknown origin: the position stays
  EXPECT_EQ(f.Tell(&at), TW_OK);
  EXPECT_EQ(at, 9u);
  // A target before the start is refused, and the read below still gets the byte at 9.
  EXPECT_EQ(f.Seek(-20, 0, &at), TW_ERROR);
  char c = 0;
  EXPECT_EQ(f.Read(&c, 1, &n), TW_OK);
  EXPECT_EQ(c, '9');
  EXPECT_EQ(f.Read(&c, 1, &n), TW_OK);  // at the end
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(f.Close(), TW_OK);
  // A second Close is an error here, unlike in the segmented class, where closing a closed file
  // succeeds.
  EXPECT_EQ(f.Close(), TW_ERROR);
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Read(&c, 1, &n), TW_ERROR);

  TWOSFile r;
  ASSERT_EQ(r.Open("f.bin", TW_OSFILE_READ_ONLY), TW_OK);
  EXPECT_EQ(r.Write("x", 1, &n), TW_ERROR);  // opened for reading only
  // Opening again without a Close in between is allowed, and one Close afterwards is enough.
  ASSERT_EQ(r.Open("f.bin", TW_OSFILE_READ_ONLY), TW_OK);  // replaces the handle
  EXPECT_EQ(r.Close(), TW_OK);
  EXPECT_EQ(ReadBytes(Work("f.bin")), Text("0123456789"));
}

TEST_F(OSFile, MoveDeleteAndFindWithDosDates) {
  WriteBytes(Work("Shots/ZV Screen 1.bmp"), Text("1"));
  WriteBytes(Work("Shots/ZV Screen 2.bmp"), Text("22"));
  // Gives the attribute masks something to tell apart: the 0x80 search leaves this folder out and
  // the 0x10 search finds only it.
  std::filesystem::create_directories(Work("Shots/Folder"));
  // 2001-09-09 01:46:41 UTC: the DOS form keeps even seconds.
  auto stamp = std::filesystem::file_time_type::clock::from_sys(
      std::chrono::sys_seconds(std::chrono::seconds(1000000001)));
  // The odd second tests the rounding: DOS times count in steps of two seconds, so 41 is read back
  // as 40.
  std::filesystem::last_write_time(Work("Shots/ZV Screen 2.bmp"), stamp);

  TWOSFileFindData data;
  std::vector<std::string> files;
  ASSERT_EQ(TWOSFile::FindFirst("shots\\*.*", &data, 0x80), TW_OK);
  // FindFirst has already filled data with the first match, so the body runs before the first
  // FindNext.
  do {
    files.push_back(data.Name);
    if (files.back() == "ZV Screen 2.bmp") {
      EXPECT_EQ(data.Size, 2u);
      EXPECT_EQ(data.WriteDate.Year, 2001);
      EXPECT_EQ(data.WriteDate.Month, 9);
      EXPECT_EQ(data.WriteDate.Day, 9);
      // 0 stands for Sunday, which 9 September 2001 was.
      EXPECT_EQ(data.WriteDate.DayOfWeek, 0);
      EXPECT_EQ(data.WriteTime.Hour, 1);
      EXPECT_EQ(data.WriteTime.Minute, 46);
      EXPECT_EQ(data.WriteTime.Second, 40);
      EXPECT_EQ(data.WriteTime.Hundredths, 0);
    }
  } while (TWOSFile::FindNext(&data) == TW_OK);
  EXPECT_EQ(TWOSFile::FindClose(&data), TW_OK);
  // Directory order is not fixed, so the names are sorted before the compare.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ZV Screen 1.bmp", "ZV Screen 2.bmp"}));

  ASSERT_EQ(TWOSFile::FindFirst("shots\\*", &data, 0x10), TW_OK);  // directories only
  EXPECT_STREQ(data.Name, "Folder");
  EXPECT_EQ(TWOSFile::FindNext(&data), TW_ERROR);
  // The search must still be closed after FindNext has reported its end; a second close is an
  // error.
  EXPECT_EQ(TWOSFile::FindClose(&data), TW_OK);
  EXPECT_EQ(TWOSFile::FindClose(&data), TW_ERROR);
  EXPECT_EQ(TWOSFile::FindFirst("shots\\*.jpg", &data, 0xFFFFFFFF), TW_ERROR);

  // A time before 1980 cannot be held: day 0, month 0, 1980, midnight.
  auto old = std::filesystem::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1000)));
  // 1000 seconds after the start of 1970, well before the first DOS year.
  std::filesystem::last_write_time(Work("Shots/ZV Screen 1.bmp"), old);
  ASSERT_EQ(TWOSFile::FindFirst("Shots\\*1.BMP", &data, 0x80), TW_OK);
  EXPECT_EQ(data.WriteDate.Year, 1980);
  EXPECT_EQ(data.WriteDate.Month, 0);
  EXPECT_EQ(data.WriteDate.Day, 0);
  EXPECT_EQ(data.WriteTime.Hour + data.WriteTime.Minute + data.WriteTime.Second, 0);
  TWOSFile::FindClose(&data);

  EXPECT_EQ(TWOSFile::Move("shots\\zv screen 1.bmp", "shots\\moved.bmp"), TW_OK);
  EXPECT_EQ(TWOSFile::Exists("Shots\\Moved.bmp"), TW_OK);
  // A missing source makes the move fail.
  EXPECT_EQ(TWOSFile::Move("shots\\missing.bmp", "shots\\x.bmp"), TW_ERROR);
  EXPECT_EQ(TWOSFile::DeleteFile("shots\\MOVED.bmp"), TW_OK);
  EXPECT_EQ(TWOSFile::DeleteFile("shots\\moved.bmp"), TW_ERROR);
}

TEST_F(OSFile, LongPathsAreNotCut) {
  std::string folder(120, 'a');
  // 120 + 1 + 120 + 1 + 40 + 4 = 286 characters.
  std::string path = folder + "\\" + folder + "\\" + std::string(40, 'f') + ".txt";  // > 256 characters
  // The file is on the CD only, so the full length must also survive the retry with a drive
  // prefix.
  WriteBytes(CD(folder + "/" + folder + "/" + std::string(40, 'f') + ".txt"), Text("deep"));
  EXPECT_EQ(TWOSFile::Exists(path.c_str()), TW_OK);
  TWReleasedOSFile f;
  ASSERT_EQ(f.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
  std::uint32_t size = 0;
  EXPECT_EQ(f.GetSize(&size), TW_OK);
  EXPECT_EQ(size, 4u);
  f.Close();
}

}  // namespace
