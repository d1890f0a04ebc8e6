// Wide-text transport encoding: known forms, the 512-character cut, round
// trips, and refusal of malformed incoming text.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "game/core/local/widetext.h"

TEST(WideText, KnownForms) {
  char16_t empty[1] = {0};
  EXPECT_STREQ(EncodeWideText(empty), "[^]");
  const char16_t* none = DecodeWideText("[^]");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none[0], 0);

  char16_t euro[2] = {0x20AC, 0};
  EXPECT_STREQ(EncodeWideText(euro), "[^]rCA_");  // bytes AC 20
  const char16_t* back = DecodeWideText("[^]rCA_");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back[0], 0x20AC);
  EXPECT_EQ(back[1], 0);

  char16_t three[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0};  // six bytes: no padding, '[' and ']' digits
  EXPECT_STREQ(EncodeWideText(three), "[^]]]]]]]]]");

  const char16_t latin[] = u"Caf\u00e9 au lait";
  EXPECT_EQ(NeedsWideEncoding(latin), 0);
  EXPECT_EQ(NeedsWideEncoding(u"Z\u0100"), 1);
  EXPECT_EQ(NeedsWideEncoding(nullptr), 0);
  EXPECT_EQ(IsWideEncoded("[^]abc"), 1);
  EXPECT_EQ(IsWideEncoded("[^"), 0);
  EXPECT_EQ(IsWideEncoded(nullptr), 0);
}

TEST(WideText, LongTextIsCutTo512InPlace) {
  std::u16string text(600, u'\u4e2d');
  const char* encoded = EncodeWideText(text.data());
  EXPECT_EQ(text[512], 0);
  EXPECT_EQ(std::strlen(encoded), 3u + 1368u);
  const char16_t* decoded = DecodeWideText(encoded);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(std::u16string(decoded), std::u16string(512, u'\u4e2d'));
}

TEST(WideText, EveryLengthRoundTrips) {
  std::mt19937 random(1234);
  for (int length : {1, 2, 3, 4, 5, 99, 100, 101, 255, 510, 511, 512}) {
    std::u16string text(static_cast<size_t>(length), u'x');
    for (auto& c : text) c = static_cast<char16_t>(1 + random() % 0xFFFF);
    std::u16string copy = text;
    const char16_t* decoded = DecodeWideText(EncodeWideText(copy.data()));
    ASSERT_NE(decoded, nullptr) << length;
    EXPECT_EQ(std::u16string(decoded), text) << length;
  }
}

TEST(WideText, ResultsAlternateBetweenTwoBuffers) {
  char16_t a[2] = {0x100, 0}, b[2] = {0x200, 0}, c[2] = {0x300, 0};
  const char* first = EncodeWideText(a);
  const std::string firstText = first;
  const char* second = EncodeWideText(b);
  EXPECT_EQ(std::string(first), firstText);  // still valid after one more call
  EXPECT_NE(first, second);
  EXPECT_EQ(EncodeWideText(c), first);  // the second following call reuses it
}

TEST(WideText, MalformedTextIsRefused) {
  const std::string maxDigits(1368, 'A');  // 1026 bytes: more than 512 characters
  const char* bad[] = {
      "",              // no marker
      "abc",           // plain text
      "[^]rCA",        // not a multiple of four
      "[^]r!A_",       // outside the alphabet
      "[^]rC_A",       // padding in the middle
      "[^]r___",       // too much padding
      "[^]rA__",       // one byte: not a whole UTF-16 character
      "[^]AA__AAAA",   // padding in an earlier group
  };
  for (const char* text : bad) EXPECT_EQ(DecodeWideText(text), nullptr) << text;
  EXPECT_EQ(DecodeWideText(("[^]" + maxDigits).c_str()), nullptr);
  EXPECT_EQ(DecodeWideText(("[^]" + maxDigits + "AAAA").c_str()), nullptr);
  EXPECT_EQ(DecodeWideText(nullptr), nullptr);
  // The longest legal text (1024 bytes: 341 groups and one byte) decodes.
  const std::string full = std::string(1364, 'A') + "AA__";
  ASSERT_EQ(full.size(), 1368u);
  EXPECT_NE(DecodeWideText(("[^]" + full).c_str()), nullptr);
}

TEST(WideText, GroupSteps) {
  const uint8_t bytes[3] = {0xFF, 0x00, 0x81};
  uint8_t values[4];
  EncodeWideGroup(bytes, 3, values);
  EXPECT_EQ(values[0], 63);
  EXPECT_EQ(values[1], 48);
  EXPECT_EQ(values[2], 2);
  EXPECT_EQ(values[3], 1);
  uint8_t back[3];
  DecodeWideGroup(values, back);
  EXPECT_EQ(std::memcmp(back, bytes, 3), 0);
}

TEST(WideText, RandomIncomingTextNeverOverrunsTheDecoder) {
  std::mt19937 random(99);
  const char alphabet[] = "ABCZaz09[]_^!\x80\xff ";
  for (int round = 0; round < 5000; ++round) {
    std::string text = "[^]";
    const size_t length = random() % 1500;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    const char16_t* decoded = DecodeWideText(text.c_str());
    if (decoded != nullptr) {
      size_t chars = 0;
      while (decoded[chars] != 0) ++chars;
      EXPECT_LE(chars, 512u);
    }
  }
}
