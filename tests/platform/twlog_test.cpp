/*
 * Exercises the logging, text formatting, call-stack and version-record helpers by calling them
 * and reading back what they leave behind. The log tests send output to a file in a temporary
 * directory and compare its text. They share TWSyslog: an error call fills in its code and text,
 * RawLogT writes them out and ClearError empties them. The logger's settings outlive a single
 * test, so the fixture sets them up and undoes them around each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/twlog/twlog.h"
#include "platform/win/lasterror.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace {

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = dir_.File("log.txt");
    ASSERT_TRUE(TWLogSetFile(log_.c_str()));
    TWLogSetEcho(0);
  }
  // Runs before dir_ is destroyed, so the logger lets go of the path while the directory is still
  // there. File and echo are settings of the logger, not of the fixture, and would otherwise carry
  // over into the next test.
  void TearDown() override {
    TWLogSetFile(nullptr);
    TWLogSetEcho(1);
  }
  std::string Log() const { return TempDir::Read(log_); }

  TempDir dir_;
  std::string log_;
};

const TWErrorCode kFileErrors[] = {
    {0, "File %s was not a Tarnwick File"},
    {1, "File %s was not found"},
    {2, "Error writing to file %s"},
    {0, nullptr},
};

TEST_F(LogFileTest, LogErrorCodeSFormatsFromTheTable) {
  TWSyslog.ClearError();
  // Code 1 picks the row and the last argument fills its %s. The source path is given with
  // directories, but the log line expected below shows file.cpp alone.
  ASSERT_NE(TWLogger::LogErrorCodeS("TWFile", "src/twfile/file.cpp", 12, kFileErrors, 1, "Data\\x.g3d"), 0);
  EXPECT_EQ(TWSyslog.GetCode(), 1u);
  EXPECT_STREQ(TWSyslog.GetText(), "File Data\\x.g3d was not found");
  EXPECT_EQ(Log(), "") << "nothing is written before RawLogT";
  TWLogger::FindTWLogger("", 0)->RawLogT();
  EXPECT_EQ(Log(), "TWFile(file.cpp:12): File Data\\x.g3d was not found\n");

  // Code 0 is a real row; the table ends at the null text.
  TWLogger::LogErrorCodeS("TWFile", "f.cpp", 1, kFileErrors, 0, "a");
  TWLogger::FindTWLogger(nullptr, 0)->RawLogT();
  EXPECT_NE(Log().find("File a was not a Tarnwick File"), std::string::npos);

  TWLogger::LogErrorCodeS("TW3DRender", "r.cpp", 2, TW_DX_Errors, 0x887601C2u);
  TWLogger::FindTWLogger(nullptr, 0)->RawLogT();
  EXPECT_NE(Log().find("DDERR_SURFACELOST"), std::string::npos);

  // 77 has no row in the table, so the text falls back to the code as eight hex digits (77 =
  // 0x4D), while GetCode still returns 77.
  TWLogger::LogErrorCodeS("TWFile", "f.cpp", 3, kFileErrors, 77);
  TWLogger::FindTWLogger(nullptr, 0)->RawLogT();
  EXPECT_NE(Log().find("unknown error code 0x0000004D"), std::string::npos);
  EXPECT_EQ(TWSyslog.GetCode(), 77u);
  TWSyslog.ClearError();
  EXPECT_EQ(TWSyslog.GetCode(), 0u);
  EXPECT_STREQ(TWSyslog.GetText(), "");
}

TEST_F(LogFileTest, Win32ErrorAndPlainLogs) {
  platform::SetLastError(ENOENT);
  TWLogger::LogWin32ErrorS("BeastpostDlg", "dlg.cpp", 40);
  EXPECT_EQ(TWSyslog.GetCode(), static_cast<std::uint32_t>(ENOENT));
  EXPECT_EQ(platform::GetLastError(), static_cast<std::uint32_t>(ENOENT)) << "logging keeps the error";
  // No RawLogT comes before this read, so the platform error must have reached the file within
  // LogWin32ErrorS itself, unlike LogErrorCodeS, which leaves the writing to RawLogT.
  const std::string log = Log();
  EXPECT_NE(log.find("BeastpostDlg(dlg.cpp:40): platform error 2: "), std::string::npos) << log;

  TWLogger::LogS("TWFile", "f.cpp", 5, "Loaded from CDROM instead\n");
  EXPECT_NE(Log().find("TWFile(f.cpp:5): Loaded from CDROM instead\n"), std::string::npos);
  TWLogger::FindTWLogger(nullptr, 0)->RawLogT(TW_LOG_NO_MEMORY_TEXT);
  EXPECT_NE(Log().find(TW_LOG_NO_MEMORY_TEXT), std::string::npos);
}

TEST(TWLoggerTest, FindTWLoggerNamesLoggers) {
  EXPECT_EQ(TWLogger::FindTWLogger("", 0), &TWSyslog);
  EXPECT_EQ(TWLogger::FindTWLogger("nobody", 0), &TWSyslog);
  // The second argument decides what an unknown name gives: 0 falls back to TWSyslog, as with
  // nobody above, and 1 makes a logger that a later lookup with 0 finds again.
  TWLogger* audio = TWLogger::FindTWLogger("audio", 1);
  ASSERT_NE(audio, &TWSyslog);
  EXPECT_EQ(TWLogger::FindTWLogger("audio", 0), audio);
  audio->SetError(18, "server busy");
  EXPECT_EQ(audio->GetCode(), 18u);
  EXPECT_STREQ(audio->GetText(), "server busy");
  EXPECT_STREQ(audio->GetName(), "audio");
}

TEST(TWSPrintfTest, FormatsAndCutsAtTheBound) {
  TWSPrintf fps("%5.1f fps", 59.94);
  EXPECT_STREQ(fps, " 59.9 fps");
  EXPECT_EQ(fps.Length(), 9u);
  EXPECT_FALSE(fps.Truncated());
  fps.SetString("%5.1f<%d%%> fps", 30.0, 75);
  EXPECT_STREQ(fps.Get(), " 30.0<75%> fps");

  const std::string longText(3000, 'x');
  // 3000 letters and two brackets make 3002 characters. The first 2047 are kept, so the opening
  // bracket and 2046 letters stay and the closing bracket is lost.
  TWSPrintf cut("[%s]", longText.c_str());
  EXPECT_TRUE(cut.Truncated());
  EXPECT_EQ(cut.Length(), TWSPrintf::MaxLength);
  EXPECT_EQ(std::strlen(cut.Get()), 2047u);
  EXPECT_EQ(cut.Get()[0], '[');
  EXPECT_EQ(cut.Get()[2046], 'x');

  const std::string exact(2047, 'y');
  TWSPrintf fits("%s", exact.c_str());
  EXPECT_FALSE(fits.Truncated());
  EXPECT_EQ(fits.Length(), 2047u);
}

TEST(TWDebugStackTest, GivesTheCallersStack) {
  TWDebugStack::Initialise();
  EXPECT_EQ(TWDebugStack::GetLineCount(), 0);
  TWDebugStack::UpdateStackInformation();
  const int count = TWDebugStack::GetLineCount();
  EXPECT_GT(count, 2);
  EXPECT_LE(count, TWDebugStack::MaxLines);
  for (int i = 0; i < count; ++i) {
    EXPECT_GT(std::strlen(TWDebugStack::GetLine(i)), 0u);
    EXPECT_LE(std::strlen(TWDebugStack::GetLine(i)), 511u);
  }
  EXPECT_STREQ(TWDebugStack::GetLine(count), "");
  EXPECT_STREQ(TWDebugStack::GetLine(-1), "");
}

// Fills a fixed-width text field; like the record itself, no terminator when the text fills it.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text) {
  // The rest of the field is left as it was, so a short text relies on the block being zeroed
  // first, as MakeBlock does.
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

TWVersionBlock MakeBlock(const char* module, const char* version, const char* revision) {
  TWVersionBlock block{};
  CopyField(block.OpenMarker, "YyHhTtMm");
  CopyField(block.Build, "RELEASE");
  CopyField(block.Module, module);
  CopyField(block.Version, version);
  CopyField(block.Revision, revision);
  CopyField(block.Date, "$Date: 24/05/01 17:12 $");
  CopyField(block.CloseMarker, "YyHhTtMM");
  return block;
}

TEST(TWVersionTest, RegistersAndDropsRecords) {
  const TWVersionBlock block = MakeBlock("TW3DLib", "5", "$Revision: 86 $");
  TWVersionInfo info;
  {
    TWVersion version(&block);
    EXPECT_TRUE(version.Registered());
    ASSERT_TRUE(TWVersion::Find("TW3DLib", &info));
    EXPECT_EQ(info.Build, "RELEASE");
    EXPECT_EQ(info.Major, 5);
    EXPECT_EQ(info.Minor, 86);
    EXPECT_EQ(info.Date, "$Date: 24/05/01 17:12 $");
  }
  // Leaving the inner scope destroyed version, and that takes its record out of the lookup.
  EXPECT_FALSE(TWVersion::Find("TW3DLib", &info));

  // Full-width fields without a terminator stay inside their field.
  TWVersionBlock full = MakeBlock("TWAudio", "1", "2");
  std::memset(full.Module, 'M', sizeof full.Module);
  TWVersion wide(&full);
  // 32 letters fill the whole Module field; a read that ran on past it would give a longer name
  // and this lookup would miss.
  ASSERT_TRUE(TWVersion::Find(std::string(32, 'M').c_str(), &info));
  EXPECT_EQ(info.Version, "1");

  TWVersionBlock bad = MakeBlock("Broken", "1", "1");
  bad.CloseMarker[0] = 'Z';
  TWVersion refused(&bad);
  EXPECT_FALSE(refused.Registered());
  EXPECT_FALSE(TWVersion::Find("Broken", nullptr));
  TWVersion none(nullptr);
  EXPECT_FALSE(none.Registered());
}

TEST(TWVersionTest, ChecksumIsCrc32) {
  // 0xCBF43926 is the well-known check value of CRC-32 for these nine digits.
  EXPECT_EQ(TWVersion::ModuleChecksum("123456789", 9), 0xCBF43926u);
  EXPECT_EQ(TWVersion::ModuleChecksum("", 0), 0u);
  EXPECT_EQ(TWVersion::ModuleChecksum(nullptr, 5), 0u);
  const std::uint32_t program = TWVersion::ModuleChecksum();
  EXPECT_NE(program, 0u);
  EXPECT_EQ(TWVersion::ModuleChecksum(), program);
}

}  // namespace
