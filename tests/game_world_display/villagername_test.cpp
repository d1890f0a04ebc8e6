// The villager name labels' layout on a 640-pixel screen with a font of 8
// pixels a character at size 16: line splitting, the width rules, the
// push-up of overlapping labels and the drop of one pushed off the top, the
// colour's tint, and the pool's blocks.
#include "game/world/display/villagername.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float kScreenWidth = 640.0f;

float EightPerChar(const char16_t*, int32_t count, float size) { return static_cast<float>(count) * size * 0.5f; }

class VillagerNameTest : public ::testing::Test {
 protected:
  void TearDown() override { VillagerName::FreeAll(); }

  VillagerNameLabel* Put(float sx, float sy, const std::u16string& text, uint32_t colour = 0xFFFFFFFFu) {
    return VillagerName::Place(1.0f, TW3DVector{0.0f, 0.0f, 0.0f}, sx, sy, 10.0f, text.c_str(), &colour,
                               kScreenWidth, &EightPerChar);
  }
};

TEST_F(VillagerNameTest, LinesAreSplitAtBreaksAndANinthIsNotShown) {
  struct Case {
    std::u16string text;
    int32_t lines;
    std::u16string last;
  };
  const Case cases[] = {
      {u"Ada", 1, u"Ada"},
      {u"Ada\nFarmer\n31", 3, u"31"},
      {u"1\n2\n3\n4\n5\n6\n7\n8\n9", 8, u"8"},
      {u"1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11", 8, u"8"},
  };
  for (const Case& c : cases) {
    VillagerNameLabel* label = Put(320.0f, 400.0f, c.text);
    ASSERT_NE(label, nullptr) << c.lines;
    EXPECT_EQ(label->lineCount, c.lines);
    EXPECT_EQ(std::u16string(label->lines[label->lineCount - 1]), c.last);
    // The box holds its lines: text size 16 each plus 4.
    EXPECT_FLOAT_EQ(label->bottom, 350.0f);
    EXPECT_FLOAT_EQ(label->bottom - label->top, 16.0f * static_cast<float>(c.lines) + 4.0f);
    VillagerName::FreeAll();
  }
}

TEST_F(VillagerNameTest, WidthIsTheWidestLineKeptInsideTheScreen) {
  // "Farmer" is 6 characters: 48 pixels + 6, centred on the anchor.
  VillagerNameLabel* label = Put(320.0f, 400.0f, u"Ada\nFarmer");
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->left, 320.0f - 27.0f);
  EXPECT_FLOAT_EQ(label->right, 320.0f + 27.0f);
  // Near the edges the box is moved inside.
  label = Put(5.0f, 200.0f, u"Farmer");
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->left, 0.0f);
  EXPECT_FLOAT_EQ(label->right, 54.0f);
  label = Put(638.0f, 300.0f, u"Farmer");
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->right, kScreenWidth);
  EXPECT_FLOAT_EQ(label->left, kScreenWidth - 54.0f);
  // A text wider than the screen: half the screen wide, inside it.
  label = Put(600.0f, 120.0f, std::u16string(100, u'w'));
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->right - label->left, kScreenWidth * 0.5f);
  EXPECT_FLOAT_EQ(label->right, kScreenWidth);
}

TEST_F(VillagerNameTest, OverlappingLabelsStackOnePixelApartAndTheTopOneIsDropped) {
  VillagerNameLabel* first = Put(320.0f, 200.0f, u"Ada");
  VillagerNameLabel* second = Put(320.0f, 200.0f, u"Bo");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->bottom, first->top - 1.0f);
  EXPECT_FLOAT_EQ(second->bottom - second->top, first->bottom - first->top);
  // 150 - 20 = 130 for the first; the stack climbs by 21 a label until a
  // label's top would be above the screen: that one is not shown.
  int32_t shown = 2;
  while (Put(320.0f, 200.0f, u"Cy") != nullptr) ++shown;
  EXPECT_EQ(shown, 7);  // tops at 130, 109, 88, 67, 46, 25, 4
  // A label clear of the stack (far to the left) still fits.
  EXPECT_NE(Put(60.0f, 200.0f, u"Di"), nullptr);
  // The list runs by left edge.
  float left = -1.0f;
  for (const VillagerNameLabel* l = VillagerName::First(); l != nullptr; l = l->next) {
    EXPECT_GE(l->left, left);
    left = l->left;
  }
}

TEST_F(VillagerNameTest, ALabelAnchoredNearTheTopIsNotShown) {
  // Bottom at 60 - 50 = 10, top at 10 - 20 = -10: above the screen.
  EXPECT_EQ(Put(320.0f, 60.0f, u"Ada"), nullptr);
  EXPECT_EQ(VillagerName::First(), nullptr);
  EXPECT_NE(Put(320.0f, 70.0f, u"Ada"), nullptr);
}

TEST_F(VillagerNameTest, ScaleBelowAHundredthIsRefusedAndAboveOneIsOne) {
  uint32_t colour = 0xFFFFFFFFu;
  EXPECT_EQ(VillagerName::Place(0.005f, {}, 320.0f, 400.0f, 1.0f, u"Ada", &colour, kScreenWidth, &EightPerChar),
            nullptr);
  VillagerNameLabel* label =
      VillagerName::Place(3.0f, {}, 320.0f, 400.0f, 1.0f, u"Ada", &colour, kScreenWidth, &EightPerChar);
  ASSERT_NE(label, nullptr);
  EXPECT_FLOAT_EQ(label->scale, 1.0f);
  EXPECT_FLOAT_EQ(label->textSize, 16.0f);
}

TEST_F(VillagerNameTest, TheColourIsAPaleTintWrittenBack) {
  struct Case {
    uint32_t in, out;
  };
  const Case cases[] = {
      {0xFF000000u, 0xFFFFFFFFu},  // all three below 10: white
      {0x00090909u, 0xFFFFFFFFu},
      {0xFF0A0000u, 0xFF847F7Fu},  // red 10 is not dark
      {0xFFFF0000u, 0xFFFF7F7Fu},
      {0x80204060u, 0xFF8F9FAFu},  // alpha forced opaque
  };
  for (const Case& c : cases) {
    uint32_t colour = c.in;
    VillagerNameLabel* label = VillagerName::Place(1.0f, {}, 320.0f, 400.0f, 1.0f, u"A", &colour, kScreenWidth,
                                                   &EightPerChar);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->colour, c.out) << std::hex << c.in;
    EXPECT_EQ(colour, c.out) << std::hex << c.in;
    VillagerName::FreeAll();
  }
}

TEST_F(VillagerNameTest, BlocksOfSixtyFourGoBackWhenEmptied) {
  // 65 labels spread over the screen (no overlaps): two blocks.
  VillagerNameLabel* labels[65];
  for (int i = 0; i < 65; ++i) {
    labels[i] = Put(static_cast<float>(5 + (i % 13) * 48), static_cast<float>(100 + (i / 13) * 60), u"a");
    ASSERT_NE(labels[i], nullptr) << i;
  }
  EXPECT_EQ(VillagerName::BlockCount(), 2);
  // Drawing frees each label; the full first block goes back once all of
  // its records are freed, the second stays to hand out more.
  for (int i = 0; i < 64; ++i) VillagerName::Draw(labels[i]);
  EXPECT_EQ(VillagerName::BlockCount(), 1);
  VillagerName::Draw(labels[64]);
  EXPECT_EQ(VillagerName::BlockCount(), 1);
  EXPECT_EQ(VillagerName::First(), nullptr);
}

}  // namespace
