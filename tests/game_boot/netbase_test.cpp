// The game's side of the network base: the login name rule, the user-data
// block and the session's start data (outside input from the host).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/netbase.h"
#include "game/boot/lobbystartrecord.h"

namespace {

// Rebuilds the flags from the last four bytes of the record, low byte first. The offset counts
// from kUserDataRecordSize and not from the end of the data, because a drawing may follow the
// record. The data must hold at least one whole record.
uint32_t FlagsOf(const std::vector<uint8_t>& data) {
  uint32_t flags = 0;
  for (int b = 0; b < 4; ++b) flags |= static_cast<uint32_t>(data[kUserDataRecordSize - 4 + b]) << (8 * b);
  return flags;
}

TEST(NetBase, LoginNameIsTheProfileLoginThenTheCreatureThenATickName) {
  struct Case {
    std::u16string login, creature;
    uint32_t tick;
    std::u16string name;
  };
  const Case cases[] = {
      {u"Al\u0001ice", u"Rex", 5, u"Alice"},     // unprintable characters go
      {u"", u"Re\u007Fx\u0085", 5, u"Rex"},       // no login: the creature
      {u"\u0002\u0003", u"", 123456, u"_3456"},   // nothing printable: "_" and four digits
      {u"", u"", 7, u"_0007"},
      {u"J\u00F6rg", u"", 0, u"J\u00F6rg"},       // printable beyond ASCII stays
  };
  // The tick name keeps the last four decimal digits, zero-padded: 123456 gives 3456 and 7 gives
  // 0007.
  for (const Case& c : cases) EXPECT_EQ(ChooseLoginName(c.login, c.creature, c.tick), c.name);
}

TEST(NetBase, UserDataIsTheSymbolRecordWithItsFlagsAndAnOptionalDrawing) {
  std::vector<uint8_t> record(kUserDataRecordSize, 7);
  // No drawing: 2088 bytes, flag 2 cleared whatever the record said.
  std::vector<uint8_t> plain = BuildUserData(record, nullptr, 0);
  ASSERT_EQ(plain.size(), kUserDataRecordSize);
  EXPECT_EQ(plain[0], 7);
  // Filling the record with 7 sets the drawn flag in the input, so a block that merely copied the
  // record's flags would fail here.
  EXPECT_EQ(FlagsOf(plain), 0x07070707u & ~kUserDataDrawnFlag);
  // A drawing: flag 2 and 2048 more bytes, 255 where the drawing is short.
  const uint8_t drawn[3] = {1, 2, 3};
  // With an empty record the flags hold the drawn flag alone, so nothing else is set in those four
  // bytes.
  std::vector<uint8_t> full = BuildUserData({}, drawn, sizeof drawn);
  ASSERT_EQ(full.size(), kUserDataRecordSize + kUserDataDrawnSize);
  EXPECT_EQ(FlagsOf(full), kUserDataDrawnFlag);
  // Offset 2 holds the last byte supplied, offset 3 the first one filled in.
  EXPECT_EQ(full[kUserDataRecordSize + 2], 3);
  EXPECT_EQ(full[kUserDataRecordSize + 3], 255);
  EXPECT_EQ(full.back(), 255);
  // A longer record is cut at the block's size.
  EXPECT_EQ(BuildUserData(std::vector<uint8_t>(5000, 1), nullptr, 0).size(), kUserDataRecordSize);
}

TEST(NetBase, StartDataCarriesTheMapAndTheHostsDateAndRefusesALyingDate) {
  const std::vector<uint8_t> data = MakeSessionStartData("DefaultLand", 1700000000);
  EXPECT_EQ(SessionMapName(data), "DefaultLand");
  int64_t date = 0;
  ASSERT_TRUE(SessionStartDate(data, &date));
  EXPECT_EQ(date, 1700000000);
  struct Case {
    std::string text;
    bool ok;
    int64_t date;
  };
  // A date may be negative and ends at the text's end or at a semicolon. "12x" is refused, not
  // read as 12, and the twenty nines exceed what an int64_t holds.
  const Case cases[] = {
      {"Map;date=-3600", true, -3600},
      {"Map;date=12;more", true, 12},
      {"Map", false, 0},
      {"Map;date=", false, 0},
      {"Map;date=-", false, 0},
      {"Map;date=12x", false, 0},
      {"Map;date=99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // 77 is in none of the cases, so finding it afterwards shows that a refused date leaves the
    // output untouched.
    int64_t got = 77;
    EXPECT_EQ(SessionStartDate(std::vector<uint8_t>(c.text.begin(), c.text.end()), &got), c.ok) << c.text;
    EXPECT_EQ(got, c.ok ? c.date : 77) << c.text;
  }
}

TEST(NetBase, StartDataCarriesTheHostsSetUpRecordAndRefusesADamagedOne) {
  GameSetupOptions host;
  host.level = 5;
  host.SetFirstRow(3, 1, false);
  const std::vector<uint8_t> data = MakeSessionStartData("Map", 12, LobbyStartRecordText(host));
  int64_t date = 0;
  ASSERT_TRUE(SessionStartDate(data, &date));
  EXPECT_EQ(date, 12);
  EXPECT_EQ(SessionMapName(data), "Map");
  GameSetupOptions got;
  std::string why;
  ASSERT_EQ(SessionStartSetup(data, &got, &why), 1) << why;
  // The two set-ups are compared through their encoded bytes, which covers what the record
  // carries.
  EXPECT_EQ(LobbyStartRecordBytes(got), LobbyStartRecordBytes(host));

  GameSetupOptions unusable;
  unusable.level = 9;  // outside 2..7
  const std::string digits = LobbyStartRecordText(host);
  // The result is 1 for a record read, 0 for start data without one, and -1 for a record refused.
  struct Case {
    std::string text;
    int result;
  };
  const Case cases[] = {
      {"Map;date=12", 0},
      {"Map;date=12;setup=" + digits + ";later", 1},
      {"Map;date=12;setup=", -1},
      {"Map;date=12;setup=!!!!", -1},
      {"Map;date=12;setup=" + digits.substr(0, digits.size() - 8), -1},
      {"Map;date=12;setup=" + LobbyStartRecordText(unusable), -1},
  };
  for (const Case& c : cases) {
    GameSetupOptions out;
    // Level 7 is valid but differs from the host's 5, so a stray write to the output would show.
    out.level = 7;
    // The reason string is shared by the cases; without clearing, one refusal's text would carry
    // into the next check.
    why.clear();
    EXPECT_EQ(SessionStartSetup(std::vector<uint8_t>(c.text.begin(), c.text.end()), &out, &why), c.result)
        << c.text.substr(0, 40);
    // A missing record is no error: only -1 comes with a reason.
    EXPECT_EQ(why.empty(), c.result >= 0) << c.text.substr(0, 40);
    if (c.result <= 0) EXPECT_EQ(out.level, 7) << "a refused record changes nothing";
  }
}

}  // namespace
