// The audio library's copy of the file library: the same codes as the
// game's copy, and the reports go to the logging library.
#include <string>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_version.h"
#include "tests/twfile/twfile_fixture.h"
#include "twfile/tw_file.h"
#include "twfile/tw_os_file.h"

namespace {

// Collects what the hook receives. The two lists grow together, so the same index in both belongs
// to one report.
struct Seen {
  std::vector<std::string> messages;
  std::vector<std::string> expressions;
};

// Runs for each report while a LoggedFile test is active; context is that test's Seen. Null texts
// are stored as empty strings, which keeps both lists the same length.
int Hook(const char*, const char* message, const char*, int, const char* expression, void* context) {
  auto* seen = static_cast<Seen*>(context);
  seen->messages.emplace_back(message ? message : "");
  seen->expressions.emplace_back(expression ? expression : "");
  return TW_ASSERT_CONTINUE;  // even "go on" must not let a refused call through
}

// Installs the hook after the base set-up and removes it before the base tear-down. The hook holds
// a pointer to seen_, which dies with the test object, so it must not stay installed any longer.
class LoggedFile : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    TWAssertSetTestHook(Hook, &seen_);
  }
  void TearDown() override {
    TWAssertSetTestHook(nullptr, nullptr);
    TempFolder::TearDown();
  }
  Seen seen_;
};

TEST_F(LoggedFile, RegistersItsVersionRecord) {
  TWFile f;  // links the library in
  TWVersionInfo info;
  ASSERT_TRUE(TWVersion::Find("TWFileLib", &info));
  EXPECT_EQ(info.Build, "RELEASE");
  EXPECT_EQ(info.Minor, 1);
}

// The hook answers "continue" each time, so the error codes here show that the refusal does not
// depend on the answer.
TEST_F(LoggedFile, FailedChecksAreReportedWithTheirTextsAndStillRefused) {
  TWFile f;
  f.SetName("a.dat");
  // Writing mode serves two checks: the open file refuses a new name, and GetSegment is the wrong
  // call for this mode.
  ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
  EXPECT_EQ(f.SetName("b.dat"), TW_ERROR);
  EXPECT_STREQ(f.GetName(), "a.dat");
  TWFileSegmentInfo info;
  // The limit itself is already too big, because the check is a strict less-than.
  info.Size = TW_MAX_SEGMENT_SIZE;
  EXPECT_EQ(f.AllocSegment(&info), TW_ERROR);
  EXPECT_EQ(f.GetSegment("A", &info, 1), TW_ERROR);
  f.Close();
  // One report for each of the three refused calls, in call order; the Close before this adds
  // none.
  ASSERT_EQ(seen_.messages.size(), 3u);
  EXPECT_EQ(seen_.messages[0], "Fennick: Call to TWFile::SetName on a file which was open");
  EXPECT_EQ(seen_.expressions[0], "!OpenFlag");
  EXPECT_EQ(seen_.messages[1], "Fennick: Segsize 80000000 appears too big");
  EXPECT_EQ(seen_.expressions[1], "seg->Size<TW_MAX_SEGMENT_SIZE");
  EXPECT_EQ(seen_.messages[2], "Fennick: Call to TWFile::GetSegment wrong file mode");

  {
    // Left open on purpose. The destructor runs at the end of this block and makes the report
    // checked below.
    TWOSFile leaked;
    ASSERT_EQ(leaked.Open("a.dat", TW_OSFILE_READ_ONLY), TW_OK);
  }
  EXPECT_EQ(seen_.messages.back(), "Pellow: Handle not closed for this file but should be");
  EXPECT_EQ(seen_.expressions.back(), "Handle == 0");
}

TEST_F(LoggedFile, CodedErrorsNameTheFile) {
  // Eight bytes, as long as the real magic, so the open fails on the content and not on a short
  // read.
  WriteBytes(Work("wrong.dat"), Text("NotMagic"));
  TWFile f;
  f.SetName("wrong.dat");
  // Clears earlier errors so that the code and text below come from this open.
  TWSyslog.ClearError();
  EXPECT_EQ(f.Open(TW_FILE_READ_ONLY), TW_FAIL);
  EXPECT_FALSE(f.IsOpen());
  // A wrong magic leaves the code at 0 and is told only by its text; a missing file sets code 1 as
  // well.
  EXPECT_EQ(TWSyslog.GetCode(), 0u);
  EXPECT_STREQ(TWSyslog.GetText(), "File wrong.dat was not a Tarnwick File");
  f.SetName("gone.dat");
  EXPECT_EQ(f.Open(TW_FILE_READ_ONLY), TW_FAIL);
  EXPECT_EQ(TWSyslog.GetCode(), 1u);
  EXPECT_STREQ(TWSyslog.GetText(), "File gone.dat was not found");
}

TEST_F(LoggedFile, CDRetriesAreLogged) {
  // The magic alone makes a valid segmented file, so one CD file serves both the plain and the
  // segmented class.
  WriteBytes(CD("Data/Font.met"), Text("TaRnWiCk"));
  const std::string log = Work("file.log").string();
  ASSERT_TRUE(TWLogSetFile(log.c_str()));
  TWReleasedOSFile plain;
  ASSERT_EQ(plain.Open("data\\font.met", TW_OSFILE_READ_ONLY), TW_OK);
  plain.Close();
  EXPECT_EQ(plain.Open("data\\none.met", TW_OSFILE_READ_ONLY), TW_ERROR);
  TWReleasedFile segmented;
  segmented.SetName("data\\font.met");
  ASSERT_EQ(segmented.Open(TW_FILE_READ_ONLY), TW_OK);
  segmented.Close();
  segmented.SetName("data\\none.met");
  EXPECT_EQ(segmented.Open(TW_FILE_READ_ONLY), TW_FAIL);
  // Detaches the log before it is read back.
  TWLogSetFile(nullptr);
  const Bytes bytes = ReadBytes(log);
  const std::string text(bytes.begin(), bytes.end());
  for (const char* expected : {"Loaded from CDROM instead", "COULD NOT LOAD FROM CD EITHER!!!",
                               "Could not be loaded from CD either!!!", "File data\\none.met was not found"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  // The segmented file's own text, besides the plain file's "Loaded from CDROM instead".
  std::size_t at = 0;
  // Counts the segmented file's message by exclusion. Both messages begin with "Loaded from CD",
  // and the plain file's goes on to "Loaded from CDROM", which is 17 characters.
  int segmentedTexts = 0;
  while ((at = text.find("Loaded from CD", at)) != std::string::npos) {
    if (text.compare(at, 17, "Loaded from CDROM") != 0) ++segmentedTexts;
    // Steps past the start of this match; without it find would return the same place forever.
    ++at;
  }
  EXPECT_EQ(segmentedTexts, 1) << text;
}

}  // namespace
