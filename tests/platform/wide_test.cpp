/*
 * Checks the conversions between UTF-8, UTF-16 and Windows-1252 and the bounded wide-string
 * helpers. Tables pair input with expected output and are run both ways where the input is well
 * formed; malformed input must turn into replacement characters and clear the valid flag. The
 * buffer tests use tiny arrays to show where text is cut.
 */
#include "platform/win/wide.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

struct Utf8Case {
  const char* name;
  std::string utf8;
  std::u16string utf16;
  bool valid;
};

TEST(WideTest, Utf8ToUtf16Table) {
  const Utf8Case cases[] = {
      {"ascii", "Veldmark", u"Veldmark", true},
      {"two bytes", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9", true},
      {"three bytes", "\xE2\x82\xAC", u"\u20ac", true},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"empty", "", u"", true},
      {"stray continuation", "a\x80z", u"a\ufffdz", false},
      {"cut sequence at end", "a\xE2\x82", u"a\ufffd", false},
      {"cut sequence mid text", "\xE2\x82z", u"\ufffdz", false},
      {"overlong slash", "\xC0\xAF", u"\ufffd\ufffd", false},
      {"overlong three", "\xE0\x80\xAF", u"\ufffd", false},
      {"surrogate", "\xED\xA0\x80", u"\ufffd", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", u"\ufffd", false},
      {"invalid lead", "\xFF", u"\ufffd", false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so a conversion that left the flag unset would
    // fail.
    bool valid = !c.valid;
    EXPECT_EQ(Utf8ToUtf16(c.utf8, &valid), c.utf16) << c.name;
    EXPECT_EQ(valid, c.valid) << c.name;
    // Malformed rows cannot be turned back: U+FFFD encodes as EF BF BD, not as the bytes it
    // replaced.
    if (c.valid) {
      EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.name;
    }
  }
}

TEST(WideTest, UnpairedSurrogatesBecomeReplacement) {
  bool valid = true;
  // The literal is split because \xBD followed directly by b would be read as one longer hex
  // escape.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(u"a") + char16_t(0xD800) + u"b", &valid), "a\xEF\xBF\xBD" "b");
  EXPECT_FALSE(valid);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(WideTest, Windows1252Table) {
  const struct {
    unsigned char ansi;
    char16_t wide;
  } table[] = {
      {'A', u'A'}, {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x99, 0x2122},
      {0x9F, 0x0178}, {0x81, 0x0081}, {0x9D, 0x009D}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  for (const auto& row : table) {
    EXPECT_EQ(AnsiCharToWide(row.ansi), row.wide) << int(row.ansi);
    EXPECT_EQ(static_cast<unsigned char>(WideCharToAnsi(row.wide)), row.ansi) << int(row.ansi);
  }
  // Every byte survives a round trip.
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  // Characters the code page lacks become '?', a surrogate pair only one.
  EXPECT_EQ(WideToAnsi(u"\u4e2d\U0001F600x"), "??x");
}

TEST(WideTest, BufferFormsStayInBounds) {
  char16_t wide[4];
  // A length of -1 reads up to the terminator. Capacity 4 includes the terminator, so three
  // characters are stored, and the result counts those three.
  EXPECT_EQ(AnsiToWide("Hello", static_cast<std::size_t>(-1), wide, 4), 3u);
  EXPECT_EQ(std::u16string(wide), u"Hel");
  // Length 2 covers the 0x80 byte and the a, so bc is left out.
  EXPECT_EQ(AnsiToWide("\x80" "abc", 2, wide, 4), 2u);
  EXPECT_EQ(std::u16string(wide), u"\u20aca");
  char narrow[3];
  EXPECT_EQ(WideToAnsi(u"\u20acxyz", static_cast<std::size_t>(-1), narrow, 3), 2u);
  EXPECT_EQ(std::string(narrow), "\x80x");
  EXPECT_EQ(WideToAnsi(u"\U0001F600", static_cast<std::size_t>(-1), narrow, 3), 1u);
  EXPECT_EQ(std::string(narrow), "?");
  EXPECT_EQ(AnsiToWide("x", 1, wide, 0), 0u);  // no room: nothing written

  char16_t copy[4] = {u'z', u'z', u'z', u'z'};
  EXPECT_EQ(WideCopy(copy, 4, u"abcdef"), 3u);
  EXPECT_EQ(std::u16string(copy), u"abc");
  // A null source empties the buffer, which still held abc.
  EXPECT_EQ(WideCopy(copy, 4, nullptr), 0u);
  EXPECT_EQ(copy[0], 0);
  EXPECT_EQ(WideLength(u"four"), 4u);
  EXPECT_EQ(WideLength(nullptr), 0u);
  EXPECT_LT(WideCompare(u"abc", u"abd"), 0);
  EXPECT_GT(WideCompare(u"abc", u"ab"), 0);
  EXPECT_EQ(WideCompare(u"\u20ac", u"\u20ac"), 0);
  EXPECT_GT(WideCompare(u"\u20ac", u"z"), 0);  // by code unit, not by byte
  EXPECT_EQ(WideCompareN(u"abcX", u"abcY", 3), 0);
}

}  // namespace
