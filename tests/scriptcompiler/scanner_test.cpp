// The scanner: tokens, comments, strings, numbers and line counting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scriptmachine/compiler/scanner.h"

namespace {

// Scans the whole text on construction and keeps both tokens and messages. A message is stored as
// its severity letter, line number and text, such as "E1:string too long", so one string
// comparison checks all three.
struct Scan {
  std::vector<ScriptTokenValue> tokens;
  std::vector<std::string> reports;
  explicit Scan(std::string_view text) {
    ScriptScanner s(text, [&](bool error, const char* msg, std::int32_t line, const std::string&) {
      reports.push_back(std::string(error ? "E" : "W") + std::to_string(line) + ":" + msg);
    });
    tokens = s.LexAll();
  }
  // The list includes the closing 0 that marks the end of the input.
  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> c;
    for (const auto& t : tokens) c.push_back(t.token);
    return c;
  }
};

TEST(ScriptScanner, TokensOfATable) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> tokens;
  };
  // Keywords are case sensitive, so "Begin" is a plain identifier. A name may start with a digit,
  // as "9a" does, but "3d" has its own token. Comments nest: in the row with three closing marks
  // the second ends the outer comment and the third is read as O_TIMES and O_DIVIDE. A carriage
  // return counts as part of a line end only before a line feed; alone it is unknown.
  const std::vector<Case> cases = {
      {"begin Begin BEGIN", {T_BEGIN, T_IDENTIFIER, T_IDENTIFIER, 0}},
      {"9a a1 _x 123 3d", {T_IDENTIFIER, T_IDENTIFIER, T_IDENTIFIER, V_INTEGER, T_3D, 0}},
      {"secs second seconds sqrt elsif TWVMA", {T_SECONDS, T_SECONDS, T_SECONDS, T_SQUARE_ROOT, T_ELSEIF, T_RESERVED, 0}},
      {"x y z time type name", {T_X, T_Y, T_Z, T_TIME, T_TYPE, T_NAME, 0}},
      {"12.5.3", {V_REAL, T_UNKNOWN, V_INTEGER, 0}},
      {"-5 .5", {O_MINUS, V_INTEGER, T_UNKNOWN, V_INTEGER, 0}},
      {"a+=b++ --c <= >= == != < > = %= ! \\", {T_IDENTIFIER, O_ASSIGNPLUS, T_IDENTIFIER, O_INCREMENT, O_DECREMENT,
                                               T_IDENTIFIER, E_LEQ, E_GEQ, E_EQ, E_NEQ, E_LT, E_GT, T_ASSIGN,
                                               O_ASSIGNMODULUS, T_UNKNOWN, T_UNKNOWN, 0}},
      {"/* a /* b */ c */ */ v", {O_TIMES, O_DIVIDE, T_IDENTIFIER, 0}},
      {"a // comment", {T_IDENTIFIER, 0}},
      {"a\r\nb\rc", {T_IDENTIFIER, T_NEWLINE, T_IDENTIFIER, T_UNKNOWN, T_IDENTIFIER, 0}},
      {"a /* never closed", {T_IDENTIFIER, 0}},
      {"\"never closed", {0}},
      {"[1,2]&(v)", {T_OPENCOORD, V_INTEGER, T_COMMA, V_INTEGER, T_CLOSECOORD, T_ADDRESSOF, T_OPENBRACKET,
                     T_IDENTIFIER, T_CLOSEBRACKET, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.text).Codes(), c.tokens) << c.text;
}

TEST(ScriptScanner, NumbersAndNames) {
  // 4294967297 is 2^32 + 1, so its low 32 bits are 1. The twenty-digit number does not fit 64 bits
  // either, and only its token kind is checked. "5." needs no digit after the point to be a real.
  Scan s("5. 12.25 4294967297 99999999999999999999 Begin");
  ASSERT_EQ(s.tokens.size(), 6u);
  EXPECT_EQ(s.tokens[0].real, 5.0f);
  EXPECT_EQ(s.tokens[1].real, 12.25f);
  EXPECT_EQ(s.tokens[2].integer, 1);  // low 32 bits
  EXPECT_EQ(s.tokens[3].token, V_INTEGER);
  EXPECT_EQ(s.tokens[4].string, "Begin");
  EXPECT_STREQ(ScriptTokenName(T_MY_CREATURE), "T_MY_CREATURE");
  EXPECT_STREQ(ScriptTokenName(T_3D), "T_3D");
  EXPECT_STREQ(ScriptTokenName(0), "$");
}

TEST(ScriptScanner, StringsEscapesAndLimits) {
  // Known escapes are translated; an unknown one such as \q keeps its backslash.
  Scan s("\"a\\nb\\tc\\\"d\\q\"");
  ASSERT_EQ(s.tokens[0].token, V_STRING);
  EXPECT_EQ(s.tokens[0].string, "a\nb\tc\"d\\q");

  // 1023 characters is the longest string accepted.
  Scan ok("\"" + std::string(1023, 'x') + "\"");
  EXPECT_EQ(ok.tokens[0].string.size(), 1023u);
  EXPECT_TRUE(ok.reports.empty());

  // One character more gives an error and an empty string token. Scanning goes on after the
  // closing quote, so the following word is still found.
  Scan tooLong("\"" + std::string(1024, 'x') + "\" w");
  EXPECT_EQ(tooLong.tokens[0].token, V_STRING);
  EXPECT_EQ(tooLong.tokens[0].string, "");
  EXPECT_EQ(tooLong.tokens[1].token, T_IDENTIFIER);
  EXPECT_EQ(tooLong.reports, std::vector<std::string>{"E1:string too long"});

  // A line feed inside a string: one warning per string, not stored, counted.
  Scan open("\"a\nb\nc\" d");
  EXPECT_EQ(open.tokens[0].string, "abc");
  EXPECT_EQ(open.tokens[1].line, 3);
  EXPECT_EQ(open.reports, std::vector<std::string>{"W2:Are you sure you've terminated this string?"});
}

TEST(ScriptScanner, LinesCountCommentsAndCrLf) {
  Scan s("a /* x\n y */ b\r\nc");
  ASSERT_EQ(s.Codes(), (std::vector<std::int32_t>{T_IDENTIFIER, T_IDENTIFIER, T_NEWLINE, T_IDENTIFIER, 0}));
  EXPECT_EQ(s.tokens[1].line, 2);
  EXPECT_EQ(s.tokens[3].line, 3);
}

}  // namespace
