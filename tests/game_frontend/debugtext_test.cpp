// The debug pages: disabled pages drop their lines, a full page drops the
// 61st, Clear(-1) frees everything, page numbers wrap at 65536.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/frontend/debugtext.h"

namespace {

TEST(DebugText, DisabledPagesDropLinesAndReturnThePageNumber) {
  auto text = std::make_unique<DebugText>();
  for (int p = 0; p < DebugText::kPages; ++p) EXPECT_FALSE(text->Enabled(p));
  EXPECT_EQ(text->PrintOnPage(3, "x %d", 1), 3);
  EXPECT_EQ(text->Print("lost"), 0);
  for (int p = 0; p < DebugText::kPages; ++p)
    for (int l = 0; l < DebugText::kLines; ++l) ASSERT_STREQ(text->Line(p, l), "");
}

TEST(DebugText, AFullPageDropsTheSixtyFirstLineAndClearFreesAll) {
  auto text = std::make_unique<DebugText>();
  text->Enable(1, true);
  for (int i = 0; i < DebugText::kLines; ++i) EXPECT_EQ(text->PrintOnPage(1, "line %02d", i), 7);
  EXPECT_EQ(text->PrintOnPage(1, "one more"), DebugText::kLines);
  EXPECT_STREQ(text->Line(1, 59), "line 59");
  // 65537 is page 1.
  text->Clear(-1);
  EXPECT_EQ(text->PrintOnPage(65537, "wrapped"), 7);
  EXPECT_STREQ(text->Line(1, 0), "wrapped");
  text->Enable(0, true);
  text->Print("a");
  text->Print("b");
  text->Clear(0);
  EXPECT_STREQ(text->Line(0, 0), "");
  EXPECT_STREQ(text->Line(0, 1), "b");
  text->Clear(60);  // out of range: nothing
  EXPECT_STREQ(text->Line(0, 1), "b");
}

}  // namespace
