// Thai presentation forms, the linear ramp of the text fades and the
// narrow-to-wide conversion with its size limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tw3dlib/font/panel.h"
#include "tw3dlib/font/thai_shaping.h"
#include "tw3dlib/font/to_wide.h"

namespace {

// Passes the text one code at a time, in order, because the shaper's answer depends on the codes
// before it. The reset comes first so that no case inherits state from the one before.
std::vector<int> Shape(const std::vector<int>& text) {
  TWResetThaiShaping();
  std::vector<int> out;
  for (int c : text) out.push_back(TWShapeThai(c));
  return out;
}

// Each input code gives exactly one output code. For 0E1B, 0E34, 0E48 the tall consonant turns the
// vowel into F701, and the vowel then turns the tone mark into F713; straight after the consonant
// the same mark becomes F705.
TEST(ThaiShaping, ShiftsMarksAfterTallConsonantsAndUpperVowels) {
  struct Case {
    const char* name;
    std::vector<int> in, out;
  } const cases[] = {
      {"tone marks after a tall consonant", {0x0E1B, 0x0E48}, {0x0E1B, 0xF705}},
      {"each tall consonant",
       {0x0E1D, 0x0E4C, 0x0E1F, 0x0E49, 0x0E2C, 0x0E4A},
       {0x0E1D, 0xF709, 0x0E1F, 0xF706, 0x0E2C, 0xF707}},
      {"upper vowel then tone mark", {0x0E1B, 0x0E34, 0x0E48}, {0x0E1B, 0xF701, 0xF713}},
      {"upper vowels after a tall consonant",
       {0x0E1B, 0x0E31, 0x0E1B, 0x0E47, 0x0E1B, 0x0E36},
       {0x0E1B, 0xF710, 0x0E1B, 0xF712, 0x0E1B, 0xF703}},
      {"0E37 is upper but keeps its code", {0x0E1B, 0x0E37, 0x0E4B}, {0x0E1B, 0x0E37, 0xF716}},
      {"upper vowel after a short consonant", {0x0E01, 0x0E34, 0x0E48}, {0x0E01, 0x0E34, 0xF713}},
      {"short consonant leaves marks alone", {0x0E01, 0x0E48}, {0x0E01, 0x0E48}},
      {"a lower vowel clears the upper flag", {0x0E1B, 0x0E34, 0x0E38, 0x0E48}, {0x0E1B, 0xF701, 0x0E38, 0xF705}},
      {"a tone mark clears both", {0x0E1B, 0x0E48, 0x0E49}, {0x0E1B, 0xF705, 0x0E49}},
      {"a character outside Thai clears both", {0x0E1B, 'a', 0x0E48}, {0x0E1B, 'a', 0x0E48}},
      {"0E4D..0E50 clear both", {0x0E1B, 0x0E4D, 0x0E48}, {0x0E1B, 0x0E4D, 0x0E48}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shape(c.in), c.out);
  }
  // The reset forgets the state of the previous text.
  TWResetThaiShaping();
  // Leaves the tall-consonant state set; without the reset that follows, 0E48 would come out as
  // F705.
  TWShapeThai(0x0E1B);
  TWResetThaiShaping();
  EXPECT_EQ(TWShapeThai(0x0E48), 0x0E48);
}

TEST(LinearRamp, ClampsAndInterpolates) {
  EXPECT_EQ(TWLinearRamp(-1.0F, 0.0F, 10.0F), 0.0F);
  EXPECT_EQ(TWLinearRamp(0.0F, 0.0F, 10.0F), 0.0F);
  // A quarter of the way through the band: (2.5 - 0) / (10 - 0) = 0.25.
  EXPECT_FLOAT_EQ(TWLinearRamp(2.5F, 0.0F, 10.0F), 0.25F);
  EXPECT_EQ(TWLinearRamp(10.0F, 0.0F, 10.0F), 1.0F);
  EXPECT_EQ(TWLinearRamp(5.0F, 5.0F, 5.0F), 0.0F);  // an empty band: at or below it, 0
  EXPECT_EQ(TWLinearRamp(6.0F, 5.0F, 5.0F), 1.0F);
}

TEST(ToWide, ConvertsUpTo2046CharactersIntoOneBuffer) {
  // Byte 0x80 must become the euro sign, as in Windows-1252; plain widening would give U+0080.
  const char16_t* first = TWToWide("Caf\xE9 \x80");
  EXPECT_EQ(std::u16string(first), u"Caf\u00E9 \u20AC");
  const std::string fits(2046, 'x');
  const char16_t* wide = TWToWide(fits.c_str());
  EXPECT_EQ(wide, first);  // one static buffer, overwritten
  EXPECT_EQ(std::u16string(wide), std::u16string(2046, u'x'));
  // One character over the limit gives an empty string, not a truncated one.
  const std::string tooLong(2047, 'y');
  EXPECT_EQ(std::u16string(TWToWide(tooLong.c_str())), u"");
  EXPECT_EQ(std::u16string(TWToWide("")), u"");
  // Null input must still return a readable string, since building a u16string from a null pointer
  // is undefined.
  EXPECT_EQ(std::u16string(TWToWide(nullptr)), u"");
}

}  // namespace
