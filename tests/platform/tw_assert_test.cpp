/*
 * Checks what happens when a library assertion fails: who is asked for an answer, what the log
 * says, and whether the corrective statement runs. The answer comes from a test hook, a configured
 * value or a custom draw handler, depending on the test. SetName stands in for library code, so
 * its return value shows which way the macro went. The assert settings are global, so the fixture
 * resets them after each test, and answers that end the program are tried in child processes.
 */
#include "platform/twlog/tw_assert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/twlog/tw_logger.h"
#include "platform/twlog/tw_return.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace {

struct Recorded {
  std::string module, message, expression;
  int line;
};

struct Recorder {
  int answer = TW_ASSERT_CORRECT;
  std::vector<Recorded> seen;
};

// Receives as ctx the Recorder that was registered with the hook, notes the report in it and gives
// the answer set there. The texts are copied into strings, so the record does not depend on the
// caller's pointers.
int RecordHook(const char* module, const char* message, const char*, int line, const char* expression, void* ctx) {
  auto* recorder = static_cast<Recorder*>(ctx);
  recorder->seen.push_back({module, message, expression, line});
  return recorder->answer;
}

class AssertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = dir_.File("log.txt");
    ASSERT_TRUE(TWLogSetFile(log_.c_str()));
    TWLogSetEcho(0);
  }
  // Puts the global hooks, the answer and the log settings back. The hook's context is a local
  // variable of a test, so it must not stay registered once that test has ended.
  void TearDown() override {
    TWAssertSetTestHook(nullptr, nullptr);
    TWAssertSetAnswer(-1);
    TWAssertCustomDraw = nullptr;
    TWAssertBeforeForceCallback = nullptr;
    TWAssertAfterForceCallback = nullptr;
    TWAssertIgnoreAllAsserts = 0;
    TWLogSetFile(nullptr);
    TWLogSetEcho(1);
  }
  std::string Log() const { return TempDir::Read(log_); }

  TempDir dir_;
  std::string log_;
};

// A library operation with a corrective check, as library code writes it.
TW_RETURN SetName(bool open) {
  // The last argument is a statement run inside this function: when the answer is to correct, it
  // leaves SetName with TW_ERROR. When the answer is to continue, control falls through to TW_OK.
  TW_ASSERT("TWFile", !open, "Fennick: Call to TWFile::SetName on a file which was open", return TW_ERROR;);
  return TW_OK;
}

TEST_F(AssertTest, AnswersDecideBetweenGoingOnAndCorrecting) {
  Recorder recorder;
  TWAssertSetTestHook(RecordHook, &recorder);
  const struct {
    int answer;
    TW_RETURN result;
    bool corrective;
  } table[] = {
      {TW_ASSERT_CONTINUE, TW_OK, false},
      {TW_ASSERT_CORRECT, TW_ERROR, true},
      {TW_ASSERT_IGNORE, TW_ERROR, true},
  };
  for (const auto& row : table) {
    recorder.answer = row.answer;
    // Closes the log, deletes it and opens it again, so each row sees only its own lines;
    // otherwise the corrective line of one row would be found again in the next.
    TWLogSetFile(nullptr);
    TWLogSetFile(log_.c_str());
    std::remove(log_.c_str());
    TWLogSetFile(log_.c_str());
    EXPECT_EQ(SetName(true), row.result) << row.answer;
    const std::string log = Log();
    EXPECT_NE(log.find("***ASSERT FAILED expr:!open text:Fennick: Call to TWFile::SetName on a file which was open\n"),
              std::string::npos)
        << log;
    // The corrective line must be there exactly when the correction ran, which includes the ignore
    // answer: ignoring silences later reports but still corrects.
    EXPECT_EQ(log.find("**********CORRECTIVE ASSERT APPLIED - REMOVE IF POSSIBLE:(return TW_ERROR;)**********\n") !=
                  std::string::npos,
              row.corrective)
        << log;
  }
  ASSERT_EQ(recorder.seen.size(), 3u);
  EXPECT_EQ(recorder.seen[0].module, "TWFile");
  EXPECT_EQ(recorder.seen[0].expression, "!open");
  EXPECT_EQ(SetName(false), TW_OK);
  EXPECT_EQ(recorder.seen.size(), 3u) << "a check that holds reports nothing";
}

TEST_F(AssertTest, EmptyCorrectionLogsNoCorrectiveLine) {
  TWAssertSetAnswer(TW_ASSERT_CORRECT);
  // The result is still true, meaning correct, for a lone semicolon and for an empty text; only
  // the log line is left out.
  EXPECT_TRUE(TWAssertReport("TWLinkedList", "Orvane: Linked List Count Error", "list.h", 10, "Count > 0", ";"));
  EXPECT_TRUE(TWAssertReport("TWLinkedList", "Orvane: Linked List Count Error", "list.h", 10, "Count > 0", ""));
  EXPECT_EQ(Log().find("CORRECTIVE"), std::string::npos);
}

TEST_F(AssertTest, ConfiguredAnswerDefaultsToCorrect) {
  TWAssertSetAnswer(-1);
  // ctest runs without VELDMARK_ASSERT_ANSWER, so the default shows.
  EXPECT_EQ(TWAssertGetAnswer(), TW_ASSERT_CORRECT);
  TWAssertSetAnswer(TW_ASSERT_CONTINUE);
  EXPECT_EQ(TWAssertStatement("m", 0, "t", "f.cpp", 1, "e", 0), TW_ASSERT_CONTINUE);
  EXPECT_EQ(SetName(true), TW_OK);
}

// The draw handler and the two call-backs get no context argument, so they record into these
// globals, and the test clears the order and the call count before it starts.
int g_drawAnswer = TW_ASSERT_IGNORE;
int g_drawCalls = 0;
int g_dialogDuringDraw = 0;
std::vector<std::string> g_order;

int Draw(const char* expression, const char* file, unsigned short line, const char* message, int force) {
  ++g_drawCalls;
  // Read while the handler runs: the flag must be 1 here and back at 0 once the statement returns.
  g_dialogDuringDraw = InAssertDialog.load();
  g_order.push_back(std::string("draw ") + expression + " " + file + ":" + std::to_string(line) + " " + message +
                    " " + std::to_string(force));
  return g_drawAnswer;
}

TEST_F(AssertTest, CustomHandlerRunsBetweenHooksAndIgnoredSitesStayQuiet) {
  g_order.clear();
  g_drawCalls = 0;
  TWAssertBeforeForceCallback = [] { g_order.push_back("before"); };
  TWAssertAfterForceCallback = [] { g_order.push_back("after"); };
  TWAssertCustomDraw = Draw;
  g_drawAnswer = TW_ASSERT_IGNORE;
  // The trailing 1 is handed on to the handler as force, which is why the recorded draw text ends
  // in 1.
  EXPECT_EQ(TWAssertStatement("m", 0, "msg", "site.cpp", 7, "x != 0", 0, 1), TW_ASSERT_IGNORE);
  ASSERT_EQ(g_order.size(), 3u);
  EXPECT_EQ(g_order[0], "before");
  EXPECT_EQ(g_order[1], "draw x != 0 site.cpp:7 msg 1");
  EXPECT_EQ(g_order[2], "after");
  EXPECT_EQ(g_dialogDuringDraw, 1);
  EXPECT_EQ(InAssertDialog.load(), 0);
  // The same site is not asked again; another site is.
  EXPECT_EQ(TWAssertStatement("m", 0, "msg", "site.cpp", 7, "x != 0", 0), TW_ASSERT_CORRECT);
  EXPECT_EQ(g_drawCalls, 1);
  g_drawAnswer = TW_ASSERT_CONTINUE;
  // Only the line number differs from the ignored site, and that is enough for the handler to be
  // asked again.
  EXPECT_EQ(TWAssertStatement("m", 0, "msg", "site.cpp", 8, "x != 0", 0), TW_ASSERT_CONTINUE);
  EXPECT_EQ(g_drawCalls, 2);
  // Ignore-all asks nobody and corrects.
  TWAssertIgnoreAllAsserts = 1;
  EXPECT_EQ(TWAssertStatement("m", 0, "msg", "site.cpp", 9, "x", 0), TW_ASSERT_CORRECT);
  EXPECT_EQ(g_drawCalls, 2);
}

// Writes to stderr because EXPECT_EXIT matches its pattern against that stream alone.
void ExitCallback() { std::fputs("after-exit call-back ran\n", stderr); }

TEST(AssertDeathTest, EndProgramAnswerExitsNonZeroAfterTheCallBack) {
  // In this style the test program is started anew for each statement that must exit. What the
  // blocks set stays in the child process, so no fixture is needed to undo it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        TWAssertAfterExitCallback = ExitCallback;
        TWAssertSetAnswer(TW_ASSERT_EXIT);
        SetName(true);
      },
      ::testing::ExitedWithCode(TW_ASSERT_EXIT_CODE), "after-exit call-back ran");
  EXPECT_EXIT(
      {
        TWAssertSetAnswer(7);  // any answer other than 0, 2 and 3 ends the program
        TWAssertReport("m", "t", "f.cpp", 1, "e", "return;");
      },
      ::testing::ExitedWithCode(TW_ASSERT_EXIT_CODE), "ASSERT FAILED expr:e text:t");
}

}  // namespace
