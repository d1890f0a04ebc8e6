// The tribes: the table, look-ups by kind and name, and tribe-prefixed names.
#include <gtest/gtest.h>

#include "game/core/balance/tribes.h"

namespace {

TEST(TribesTest, LookUpsByKindAndName) {
  int32_t count = 0;
  GBaseInfo* table = TribeInfoTable()[0].GetTable(&count);
  EXPECT_EQ(count, 9);  // the end marker is no tribe
  EXPECT_EQ(table, &TribeInfoTable()[0]);

  struct Case {
    const char* name;
    int32_t kind;  // -1: none
  };
  // Letter case is ignored but the whole name must match, so a trailing blank or a missing last
  // letter finds nothing; the end marker's own name is refused too.
  const Case cases[] = {{"NORSE", 7},      {"norse", 7},  {"NoRsE", 7},     {"TIBETAN", 8}, {"CELTIC", 0},
                        {"LAST_ERROR", -1}, {"ROMAN", -1}, {"NORSE ", -1},  {"", -1},       {"NORS", -1}};
  for (const Case& c : cases) {
    GTribeInfo* info = GetTribeInfoByName(c.name);
    if (c.kind < 0) {
      EXPECT_EQ(info, nullptr) << c.name;
    } else {
      // Stops the test on null, because the next check reads through info.
      ASSERT_NE(info, nullptr) << c.name;
      EXPECT_EQ(info->Kind(), c.kind);
      EXPECT_EQ(info, GetTribeInfo(c.kind));
    }
  }
  EXPECT_EQ(GetTribeInfoByName(nullptr), nullptr);
  EXPECT_EQ(GetTribeInfo(-1), nullptr);
  // Kinds run from 0 to 8, so 9 is the first past the end.
  EXPECT_EQ(GetTribeInfo(9), nullptr);
  EXPECT_STREQ(kTribeNames[kTribeCount], "LAST_ERROR");
}

TEST(TribesTest, TribePrefixedNames) {
  const char* const entries[3] = {"HUT", "HOUSE", "TOWN_CENTRE"};
  struct Case {
    const char* name;
    int32_t index;
  };
  // The index is the tribe's kind times the entry count plus the entry's place: TIBETAN is 8 and
  // TOWN_CENTRE 2, giving 8 * 3 + 2 = 26. Without the underscore, or with a remainder that equals
  // no entry whole, the result is -1.
  const Case cases[] = {{"CELTIC_HUT", 0},       {"celtic_house", 1}, {"TIBETAN_TOWN_CENTRE", 26},
                        {"Greek_Town_Centre", 20}, {"GREEKHUT", -1},   {"GREEK_", -1},
                        {"GREEK_HUTS", -1},       {"ROMAN_HUT", -1},   {"LAST_ERROR_HUT", -1}};
  for (const Case& c : cases) EXPECT_EQ(FindTribePrefixedIndex(c.name, entries, 3), c.index) << c.name;
}

}  // namespace
