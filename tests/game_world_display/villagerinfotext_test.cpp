// The villagers' developer bubble: its two layouts (a state named by the
// text table, else the row's own name with the 6709 pattern), the marks of
// a tired or glowing villager, and the pattern read as data: only its own
// three signs are filled, and a sign it does not know is left as written.
#include <gtest/gtest.h>

#include <string>

#include "game/world/display/villagerinfotext.h"

namespace {

std::u16string Texts(int32_t number) {
  switch (number) {
    case 6111: return u" Life:";
    case 6112: return u" Hunger:";
    case 6113: return u" Age:";
    case 6114: return u" (glowing)";
    case 6115: return u" (tired)";
    case 6709: return u"Age %d Life %.0f%% Hunger %.0f%%";
    default: return {};
  }
}

TEST(VillagerInfoText, ComposesEitherLayoutWithItsMarks) {
  struct Case {
    const char* name;
    VillagerInfoText::Facts facts;
    std::u16string expected;
  };
  VillagerInfoText::Facts plain;
  plain.stateName = u"WANDER";
  plain.age = 23;
  plain.life = 0.875f;
  plain.hunger = 0.25f;
  VillagerInfoText::Facts noted = plain;
  noted.tired = noted.glowing = true;
  VillagerInfoText::Facts named = noted;
  named.stateNameIsText = true;
  named.stateName = u"Wandering";
  named.specialName = u"Ada";
  const Case cases[] = {
      {"row name", plain, u"WANDER\nAge 23 Life 88% Hunger 25%"},
      {"row name, tired and glowing", noted, u"WANDER\nAge 23 Life 88% Hunger 25% P S"},
      {"text name", named, u"Ada\nWandering\n Age:23  Life:88%  Hunger:25% (tired) (glowing)"},
  };
  for (const Case& c : cases) EXPECT_EQ(VillagerInfoText::Compose(c.facts, &Texts), c.expected) << c.name;
}

TEST(VillagerInfoText, ThePatternFillsOnlyItsOwnSigns) {
  struct Case {
    std::u16string pattern, expected;
  };
  const Case cases[] = {
      {u"Age %d Life %.0f%% Hunger %.0f%%", u"Age 7 Life 50% Hunger 100%"},
      {u"%s %n %x %.0f %.0f %.0f", u"%s %n %x 50 100 "},  // no third value to read
      {u"trailing %", u"trailing %"},
      {u"", u""},
  };
  for (const Case& c : cases) EXPECT_EQ(VillagerInfoText::FillPattern(c.pattern, 7, 0.5f, 1.0f), c.expected);
}

}  // namespace
