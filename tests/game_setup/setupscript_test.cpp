// The set-up line reader: the two command styles, comments, line ends, the
// reader's named constants, text kinds, the signature format, and lines that
// are refused while the lines around them still run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/setup/setupscript.h"

namespace {

const SetupCommand kTable[] = {{"OPEN_SCREEN", "NNNN"}, {"CREATE_MIST", "AFNFF"}, {"NAME", "L"}, {"NONE", ""}};

struct Call {
  int command;
  SetupArgs args;
};

SetupRunResult RunText(const std::string& text, std::vector<Call>* calls) {
  return RunSetupText(text, "t.txt", kTable, 4, [calls](int command, const SetupArgs& a, SetupLine&) {
    calls->push_back({command, a});
    return 0;
  });
}

TEST(SetupScript, BothCommandStylesCaseAndCommentsReadTheSame) {
  std::vector<Call> calls;
  const SetupRunResult r = RunText(
      "OPEN_SCREEN 800 600 16 0\r\n"
      "open_screen(800, 600, 16, 0)\n"
      "\n"
      "rem OPEN_SCREEN(1, 2, 3, 4)\n"
      "OPEN_SCREEN(800, 600, TW_ERROR, 0) REM the rest is a comment\n"
      "NONE()\n"
      "CREATE_MIST(\"1.5,2.5\", 12.5, -3, 4, 1e1)\n"
      "NAME(\"Mixed Case, with comma\")",  // no line end on the last line
      &calls);
  EXPECT_TRUE(r.errors.empty());
  ASSERT_EQ(calls.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].command, 0);
    EXPECT_EQ(calls[i].args.number[0], 800);
    EXPECT_EQ(calls[i].args.number[1], 600);
  }
  EXPECT_EQ(calls[0].args.number[2], 16);
  EXPECT_EQ(calls[2].args.number[2], 3);  // the reader's named constant
  EXPECT_EQ(calls[3].command, 3);
  EXPECT_EQ(calls[3].args.count, 0);
  const SetupArgs& mist = calls[4].args;
  EXPECT_EQ(mist.text[0], "1.5,2.5");
  EXPECT_EQ(mist.real[1], 12.5f);
  EXPECT_EQ(mist.number[2], -3);
  EXPECT_EQ(mist.real[3], 4.0f);
  EXPECT_EQ(mist.real[4], 10.0f);
  EXPECT_EQ(calls[5].args.text[0], "Mixed Case, with comma");
  EXPECT_EQ(r.lines, 6);
}

TEST(SetupScript, RefusedLinesKeepTheirNumberAndTheRunGoesOn) {
  std::vector<Call> calls;
  const SetupRunResult r = RunText(
      "OPEN_SCREEN(800, 600)\n"            // 1: arguments missing
      "OPEN_SCREEN(800 , 600, 16, 0)\n"    // 2: a blank before a comma leaves an empty argument
      "\"OPEN_SCREEN\"(800, 600, 16, 0)\n"  // 3: a quoted keyword is no command
      "NAME(plain)\n"                      // 4: a name must be quoted
      "NAME(\"ok\")\n"                     // 5
      "CREATE_MIST(\"1,2\", 1.0.0, 1, 1, 1)\n"  // 6: not a number
      "NAME(\"a\") NAME(\"b\")\n",         // 7: one command a line
      &calls);
  ASSERT_EQ(r.errors.size(), 6u);
  const int lines[] = {1, 2, 3, 4, 6, 7};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(r.errors[i].line, lines[i]) << r.errors[i].message;
    EXPECT_EQ(r.errors[i].file, "t.txt");
  }
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args.text[0], "ok");
}

TEST(SetupScript, SignatureFormat) {
  EXPECT_EQ(FormatSetupSignature({"CREATE_MIST", "AFNFF"}), "CREATE_MIST(%s, %f, %d, %f, %f)\n");
  EXPECT_EQ(FormatSetupSignature({"NAME", "L"}), "NAME(\"%s\")\n");
  EXPECT_EQ(FormatSetupSignature({"NONE", ""}), "NONE()\n");
}

}  // namespace

namespace {

// Blocks and variables in a set-up file (the engine's command-script
// statements), as a table: the commands carried out (w: OPEN_SCREEN's
// width, m: CREATE_MIST's number) and the lines refused. "IF" tests one of
// the set-up commands (OPEN_SCREEN is the engine's own keyword there).
TEST(SetupScript, BlocksAndVariables) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> ran;
    std::vector<int32_t> refused;
  };
  const Case cases[] = {
      {"a block that holds", "IF CREATE_MIST(\"a\", 1, 1, 1, 1) == 0\nOPEN_SCREEN(10, 0, 0, 0)\nENDIF\n", {"m1", "w10"}, {}},
      {"a block that does not",
       "IF CREATE_MIST(\"a\", 1, 1, 1, 1) == 7\nOPEN_SCREEN(10, 0, 0, 0)\nENDIF\nOPEN_SCREEN(11, 0, 0, 0)\n",
       {"m1", "w11"}, {}},
      {"nested: the inner test is not carried out",
       "IF CREATE_MIST(\"a\", 1, 1, 1, 1) == 7\nIF CREATE_MIST(\"a\", 1, 2, 1, 1) == 0\nOPEN_SCREEN(3, 0, 0, 0)\nENDIF\n"
       "OPEN_SCREEN(4, 0, 0, 0)\nENDIF\nOPEN_SCREEN(5, 0, 0, 0)\n",
       {"m1", "w5"}, {}},
      {"variables", "SLONG W\nW = 640\nOPEN_SCREEN(W, 480, 16, 0)\nCBYTE N\nN = \"Named\"\nNAME(N)\n", {"w640"}, {}},
      {"a float variable for a whole number", "FLOAT W\nW = 1.5\nOPEN_SCREEN(W, 480, 16, 0)\nOPEN_SCREEN(9, 0, 0, 0)\n",
       {"w9"}, {3}},
      {"endif without a block", "ENDIF\nOPEN_SCREEN(9, 0, 0, 0)\n", {"w9"}, {1}},
      {"an unclosed block", "IF CREATE_MIST(\"a\", 1, 1, 1, 1) == 0\nOPEN_SCREEN(2, 0, 0, 0)\n", {"m1", "w2"}, {2}},
  };
  for (const Case& c : cases) {
    std::vector<Call> calls;
    const SetupRunResult r = RunText(c.text, &calls);
    std::vector<std::string> ran;
    for (const Call& call : calls) {
      if (call.command == 0) ran.push_back("w" + std::to_string(call.args.number[0]));
      if (call.command == 1) ran.push_back("m" + std::to_string(call.args.number[2]));
    }
    EXPECT_EQ(ran, c.ran) << c.name;
    std::vector<int32_t> refused;
    for (const SetupLineError& e : r.errors) refused.push_back(e.line);
    EXPECT_EQ(refused, c.refused) << c.name;
  }
}

}  // namespace

namespace {

std::string Utf16(const std::u16string& text, int mark) {  // mark: 0 none (LE), 1 LE, 2 BE
  std::string out;
  if (mark == 1) out += "\xFF\xFE";
  if (mark == 2) out += "\xFE\xFF";
  for (char16_t c : text) {
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += mark == 2 ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

// The same file as 8-bit text and as UTF-16 with and without a byte-order
// mark runs alike: variables, a block, a "//" comment after a command, a
// text outside ASCII handed on as UTF-8.
TEST(SetupScript, Utf16FilesWithAndWithoutByteOrderMarkRunAlike) {
  const std::u16string source =
      u"SLONG W\r\nW = 640\r\nIF CREATE_MIST(\"Caf\u00e9\", 1, 7, 1, 1) == 0\r\nOPEN_SCREEN(W, 480, 16, 0) // not run\r\n"
      u"ENDIF\r\nNAME(\"Caf\u00e9 \U0001F600\")";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {{"8-bit", "SLONG W\r\nW = 640\r\nIF CREATE_MIST(\"Caf\xC3\xA9\", 1, 7, 1, 1) == 0\r\n"
                                  "OPEN_SCREEN(W, 480, 16, 0) // not run\r\nENDIF\r\nNAME(\"Caf\xC3\xA9 \xF0\x9F\x98\x80\")"},
                        {"UTF-16 LE with mark", Utf16(source, 1)},
                        {"UTF-16 BE with mark", Utf16(source, 2)},
                        {"UTF-16 LE without mark", Utf16(source, 0)}};
  for (const Case& c : cases) {
    std::vector<Call> calls;
    const SetupRunResult r = RunText(c.bytes, &calls);
    EXPECT_TRUE(r.errors.empty()) << c.name << ": " << (r.errors.empty() ? "" : r.errors[0].message);
    ASSERT_EQ(calls.size(), 3u) << c.name;
    EXPECT_EQ(calls[0].args.text[0], "Caf\xC3\xA9") << c.name;
    EXPECT_EQ(calls[0].args.number[2], 7) << c.name;
    EXPECT_EQ(calls[1].command, 0) << c.name;
    EXPECT_EQ(calls[1].args.number[0], 640) << c.name;
    EXPECT_EQ(calls[2].args.text[0], "Caf\xC3\xA9 \xF0\x9F\x98\x80") << c.name;
  }
}

// The engine's own commands are statements of a set-up file too; a set-up
// command named like one of them stays the set-up command (OPEN_SCREEN
// above), and an engine command with missing arguments is refused.
TEST(SetupScript, EngineCommandsRunThroughTheEngineReader) {
  std::vector<Call> calls;
  const SetupRunResult r = RunText("SET_TRANSPARENCY 1 2 3\nUSE_WIREFRAME\nNAME(\"x\")\n", &calls);
  EXPECT_EQ(r.lines, 2);
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].line, 2);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].command, 2);
}

}  // namespace
