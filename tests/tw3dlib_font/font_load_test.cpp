// Fonts written by our font writer load into their slots with handles, the
// text width is the sum of the glyph advances, and damaged font files are
// refused with a debugger line and an empty slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "tests/support/debug_capture.h"
#include "tests/tw3dlib_font/font_fixture.h"
#include "tw3dlib/font/panel.h"

namespace {

using namespace fonttest;

TEST_F(FontTest, LoadAllFillsTheSlotsItFindsAndMakesTheirHandles) {
  EXPECT_EQ(TW3DFont::HandleCount(), 3);
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(TW3DFont::Handle(k), nullptr) << k;
    EXPECT_EQ(TW3DFont::Handle(k)->slot, k);
    EXPECT_EQ(TW3DFont::Slot(k).height, 80u);
    EXPECT_NE(TW3DFont::Slot(k).file, nullptr);
  }
  EXPECT_EQ(TW3DFont::Handle(3), nullptr);  // "data\f3" is missing
  EXPECT_EQ(TW3DFont::Slot(3).glyphs, nullptr);
  EXPECT_EQ(TW3DFont::Slot(1).count, SlotOneGlyphs().size());
  EXPECT_FLOAT_EQ(TW3DFont::Slot(1).spaceB, 40.0F);
  EXPECT_TRUE(TW3DGlyphCache::IsOpen());
  EXPECT_NE(TW3DPanel::Material(), nullptr);
  EXPECT_NE(TW3DPanel::Texture(), nullptr);
  // Loading again replaces everything without leaking (the fixture checks
  // engine memory at the end).
  TW3DFont::LoadAll();
  EXPECT_EQ(TW3DFont::HandleCount(), 3);
}

TEST_F(FontTest, TextWidthIsTheSumOfTheAdvances) {
  const TW3DGlyphRecord& a = Record(0, 'A');
  const TW3DGlyphRecord& b = Record(0, 'B');
  const float advances = (a.a + a.b + a.c) + (b.a + b.b + b.c);
  EXPECT_GT(advances, 20.0F);
  const TW3DFontHandle* f = TW3DFont::Handle(0);
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(f, u"AB", 2, 40.0F), advances / 2.0F);
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(f, u"AB", 2, 80.0F), advances);
  // The count is cut to the string; nothing below 1 character.
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(f, u"AB", 50, 40.0F), advances / 2.0F);
  EXPECT_EQ(TW3DFont::GetTextWidth(f, u"AB", 0, 40.0F), 0.0F);
  EXPECT_EQ(TW3DFont::GetTextWidth(nullptr, u"AB", 2, 40.0F), 0.0F);
  // A character the font lacks counts as its '?'; break marks and line ends count nothing.
  const TW3DGlyphRecord& q = Record(0, '?');
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(f, u"A\u4E00", 2, 80.0F), a.a + a.b + a.c + q.a + q.b + q.c);
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(f, u"A\uF8FE\n\rB", 5, 80.0F), advances);
  // A font without '?' loses the character's advance.
  EXPECT_FLOAT_EQ(TW3DFont::GetTextWidth(TW3DFont::Handle(2), u"ZQ", 2, 80.0F), 4.0F);
}

class CorruptFontTest : public FontTest {
 protected:
  std::vector<std::uint8_t> Read(const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) { WriteFile(name, bytes); }
  static void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
};

TEST_F(CorruptFontTest, DamagedFilesAreRefusedAndLeaveTheSlotEmpty) {
  const std::vector<std::uint8_t> met = Read("data/f1.met"), fnt = Read("data/f1.fnt");
  ASSERT_GT(met.size(), 264u + 28u * 3);
  const std::uint32_t count = static_cast<std::uint32_t>((met.size() - 264) / 28);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> met, fnt;
    bool fntMissing;
  };
  std::vector<Case> cases;
  cases.push_back({"metrics cut in the header", {met.begin(), met.begin() + 200}, fnt, false});
  cases.push_back({"metrics cut in the records", {met.begin(), met.end() - 10}, fnt, false});
  {
    std::vector<std::uint8_t> lying = met;
    Put32(lying, 260, count + 1);
    cases.push_back({"a glyph count larger than the file", lying, fnt, false});
  }
  {
    std::vector<std::uint8_t> past = met;
    Put32(past, 264 + 28 * 2 + 20, static_cast<std::uint32_t>(fnt.size()));  // offset at the end, length > 0
    cases.push_back({"a bitmap offset past the bitmaps", past, fnt, false});
  }
  {
    std::vector<std::uint8_t> longer = met;
    Put32(longer, 264 + 28 * 2 + 24, 0xFFFFFFF0u);
    cases.push_back({"a bitmap length past the bitmaps", longer, fnt, false});
  }
  cases.push_back({"bitmaps cut short", met, {fnt.begin(), fnt.begin() + static_cast<long>(fnt.size() / 2)}, false});
  cases.push_back({"bitmaps missing", met, {}, true});
  {
    std::vector<std::uint8_t> nan = met;
    const float bad = std::numeric_limits<float>::infinity();
    std::memcpy(&nan[264 + 28 + 12], &bad, 4);
    cases.push_back({"an infinite bearing", nan, fnt, false});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("bad.met", c.met);
    if (c.fntMissing) {
      std::filesystem::remove(dir_ / "bad.fnt");
    } else {
      Write("bad.fnt", c.fnt);
    }
    // The slot held a good font with glyphs in the cache: a refused load
    // leaves it empty and the cache without them.
    ASSERT_EQ(TW3DFont::LoadMetrics(1, "data\\f1"), 1);
    ASSERT_GT(TW3DFont::GetTextWidth(TW3DFont::Handle(1), u"abc", 3, 80.0F), 0.0F);
    testsupport::DebugCapture capture;
    EXPECT_EQ(TW3DFont::LoadMetrics(1, "bad"), 0);
    EXPECT_NE(capture.Text().find("refused"), std::string::npos) << capture.Text();
    const TW3DFont& slot = TW3DFont::Slot(1);
    EXPECT_EQ(slot.glyphs, nullptr);
    EXPECT_EQ(slot.count, 0u);
    EXPECT_EQ(slot.file, nullptr);
    // Nothing can be drawn or measured with it.
    EXPECT_EQ(TW3DFont::GetTextWidth(TW3DFont::Handle(1), u"abc", 3, 80.0F), 0.0F);
  }

  // Through LoadAll a refused font has a null handle, like a missing one.
  Write("data/f1.met", {met.begin(), met.begin() + 300});
  {
    testsupport::DebugCapture capture;
    TW3DFont::LoadAll();
    EXPECT_NE(capture.Text().find("refused"), std::string::npos);
  }
  EXPECT_EQ(TW3DFont::Handle(1), nullptr);
  EXPECT_EQ(TW3DFont::HandleCount(), 2);
  EXPECT_NE(TW3DFont::Handle(0), nullptr);
}

}  // namespace
