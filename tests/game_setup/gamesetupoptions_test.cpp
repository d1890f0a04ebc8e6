// The game-setup options record: its defaults, the two flag rows with the
// seed-29 slot, the listed-slot query, and the 1,068-byte wire form that
// another player copies over its own record.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/setup/gamesetupoptions.h"

namespace {

TEST(GameSetupOptions, ResetGivesTheDefaults) {
  GameSetupOptions o;
  o.firstText[0] = 'x';
  o.firstText[1] = 'y';
  o.spare = 9;
  o.onlineMap = 1;
  // The entry's bytes go out from wire offset 200 on, so index 400 - 200 is the byte at offset
  // 400, the first character of the online map's name.
  o.onlineMapEntry[400 - 200] = 'm';
  // With the last argument true this writes 0 to the whole row, so the loop below would fail if
  // Reset left a slot alone.
  o.SetFirstRow(0, 0, true);
  o.level = 7;
  o.Reset();
  EXPECT_EQ(o.firstText[0], '\0');
  EXPECT_EQ(o.firstText[1], 'y');  // only the first character is cleared
  EXPECT_EQ(o.spare, 9);           // carried, never reset
  EXPECT_EQ(o.onlineMap, 0);
  for (uint8_t b : o.onlineMapEntry) EXPECT_EQ(b, 0);
  for (int i = 0; i < kGameSetupRowSlots; ++i) {
    EXPECT_EQ(o.firstRow[i], 1);
    EXPECT_EQ(o.secondRow[i], 1);
  }
  EXPECT_TRUE(o.AnyFirstRow());
  EXPECT_EQ(o.switch1, 1);
  EXPECT_EQ(o.switch2, 1);
  for (uint8_t s : o.switches3to8) EXPECT_EQ(s, 1);
  EXPECT_EQ(o.level, 2);
  for (float f : o.factors) EXPECT_EQ(f, 0.75f);
  EXPECT_EQ(o.counters[0], 0);
  EXPECT_EQ(o.counters[1], 0);
}

TEST(GameSetupOptions, RowsAddressSlotsAndSeed29) {
  GameSetupOptions o;
  // 29 lies outside the eleven slots and is mapped to the last one, index 10.
  o.SetFirstRow(29, 0, false);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(o.firstRow[i], 1);
  EXPECT_EQ(o.firstRow[10], 0);
  // With the last argument true the slot named does not matter: naming 3 clears the whole row, and
  // naming 2 below sets it again.
  o.SetFirstRow(3, 0, true);
  for (uint8_t v : o.firstRow) EXPECT_EQ(v, 0);
  EXPECT_FALSE(o.AnyFirstRow());
  o.SetFirstRow(2, 1, true);
  for (uint8_t v : o.firstRow) EXPECT_EQ(v, 1);
  // Indices that name no slot change nothing.
  o.SetSecondRow(11, 0, false);
  o.SetSecondRow(-1, 0, false);
  o.SetSecondRow(28, 0, false);
  EXPECT_TRUE(o.AnySecondRow());
  for (uint8_t v : o.secondRow) EXPECT_EQ(v, 1);

  o.SetSecondRow(0, 0, true);
  EXPECT_FALSE(o.AnySecondRow());
  // Slot 5 is now the one slot that is on. The list 2, 5, 7 finds it with a count of 3, but a
  // count of 1 stops after slot 2 and a count of 0 looks at nothing.
  o.SetSecondRow(5, 1, false);
  const int32_t listed[] = {2, 5, 7};
  EXPECT_TRUE(o.AnySecondRowOf(listed, 3));
  EXPECT_FALSE(o.AnySecondRowOf(listed, 1));
  EXPECT_FALSE(o.AnySecondRowOf(listed, 0));
  // This switches on slot 10, yet the query for 29 still answers false.
  o.SetSecondRow(29, 1, false);
  const int32_t seed29[] = {29};  // not mapped in the list query
  EXPECT_FALSE(o.AnySecondRowOf(seed29, 1));
}

TEST(GameSetupOptions, WireFormLayoutAndCopyToAnotherPlayer) {
  GameSetupOptions o;
  std::strcpy(o.firstText.data(), "Setup");
  std::strcpy(reinterpret_cast<char*>(o.onlineMapEntry.data() + 200), "Hills");
  o.onlineMap = 1;
  o.SetFirstRow(29, 0, false);
  o.SetSecondRow(4, 0, false);
  o.switches3to8[1] = 0;
  o.spare = 0xAB;
  o.level = 3;
  o.factors = {0.5f, 1.0f, 2.0f};
  o.counters = {7, -1};
  uint8_t wire[kGameSetupOptionsBytes];
  o.Encode(wire);
  EXPECT_EQ(std::memcmp(wire, "Setup", 6), 0);
  EXPECT_EQ(std::memcmp(wire + 400, "Hills", 6), 0);
  EXPECT_EQ(wire[1012], 1);
  EXPECT_EQ(wire[1015 + 10], 0);
  EXPECT_EQ(wire[1026 + 4], 0);
  // switches3to8 starts at 1037, so its element 1 lands here.
  EXPECT_EQ(wire[1038], 0);
  EXPECT_EQ(wire[1043], 0xAB);
  EXPECT_EQ(wire[1044], 3);
  EXPECT_EQ(wire[1048 + 4 * 1 + 3], 0x3F);  // 1.0f = 0x3F800000, little-endian
  EXPECT_EQ(wire[1060], 7);
  EXPECT_EQ(wire[1064], 0xFF);

  GameSetupOptions other;
  other = GameSetupOptions::Decode(wire);
  EXPECT_EQ(other.AnyFirstRow(), o.AnyFirstRow());
  EXPECT_EQ(other.firstRow, o.firstRow);
  EXPECT_EQ(other.secondRow, o.secondRow);
  // Slot 4 was cleared above and slot 10 still has its default 1, so both sides answer true.
  const int32_t listed[] = {4, 10};
  EXPECT_EQ(other.AnySecondRowOf(listed, 2), o.AnySecondRowOf(listed, 2));
  EXPECT_STREQ(other.OnlineMapName(), "Hills");
  // Encoding again covers what is not compared above, such as spare, level, factors and counters.
  uint8_t again[kGameSetupOptionsBytes];
  other.Encode(again);
  EXPECT_EQ(std::memcmp(wire, again, kGameSetupOptionsBytes), 0);
}

TEST(GameSetupOptions, UnterminatedTextsFromAPeerAreCut) {
  uint8_t wire[kGameSetupOptionsBytes];
  // There is no zero byte anywhere, so Decode itself must end each 200-byte text after 199
  // characters, or strlen would run past it.
  std::memset(wire, 'A', sizeof wire);
  const GameSetupOptions o = GameSetupOptions::Decode(wire);
  EXPECT_EQ(std::strlen(o.firstText.data()), 199u);
  EXPECT_EQ(std::strlen(o.OnlineMapName()), 199u);
}

}  // namespace
