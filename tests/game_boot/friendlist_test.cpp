// The friend list over a real profile store: in-game players made friends
// by the button are saved compressed in the profile and reload in order;
// the button's caption and use follow the selection; Shift and Ctrl clicks
// select ranges; a muted group collapses and its members' chat is refused;
// a friend's online state follows the friend clock; a service contact is a
// yellow band among the others; a damaged record leaves no friends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/friendlist.h"
#include "game/frontend/setupcontrol.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

class FriendListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TWNetSetProfileRoot((work_.Path() / "store").string());
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Tester"), TW_OK);
    ASSERT_EQ(TWNetUseProfile(u"Tester"), TW_OK);
    list_.clock = [this] { return now_; };
    list_.texts = [](int32_t n) {
      const std::string s = "T" + std::to_string(n);
      return std::u16string(s.begin(), s.end());
    };
  }
  void TearDown() override { TWNetSetProfileRoot(""); }

  static FriendSessionPlayer Player(uint32_t id, const char16_t* name, int32_t colour) {
    FriendSessionPlayer p;
    p.id = id;
    p.name = name;
    p.colourIndex = colour;
    p.order = 0;
    p.playerSlot = colour;
    return p;
  }
  std::vector<std::u16string> Names(const FriendGroup* g) const {
    std::vector<std::u16string> out;
    if (g != nullptr)
      for (const auto& m : g->members) out.push_back(m->name);
    return out;
  }
  // The row of a member by name (-1 none).
  int32_t RowOf(const std::u16string& name) const {
    for (size_t i = 0; i < list_.rows.size(); ++i)
      if (list_.rows[i].member != nullptr && list_.rows[i].member->name == name) return static_cast<int32_t>(i);
    return -1;
  }
  std::vector<std::u16string> Selected() const {
    std::vector<std::u16string> out;
    for (const FriendRow& r : list_.rows)
      if (r.member != nullptr && r.member->selected != 0) out.push_back(r.member->name);
    return out;
  }

  testsupport::WorkingDir work_{"veldmark-friends"};
  FriendList list_;
  int32_t now_ = 1000000;
  // This player (id 1) and three others, coloured 2, 1, 3.
  std::vector<FriendSessionPlayer> players_{Player(1, u"Me", 0), Player(5, u"Ann", 2), Player(6, u"Bob", 1),
                                            Player(7, u"Cy", 3)};
};

TEST_F(FriendListTest, SelectedPlayersBecomeFriendsThatReloadInOrder) {
  list_.Reset(players_, 1);
  EXPECT_EQ(Names(list_.inGame.get()), (std::vector<std::u16string>{u"Bob", u"Ann", u"Cy"})) << "by colour";
  EXPECT_EQ(Selected().size(), 3u) << "chat goes to every player at first";
  // Ann and Bob only.
  list_.ClearSelection(true);
  list_.RowClick(RowOf(u"Ann"), 0, 0);
  list_.RowClick(RowOf(u"Bob"), 0, 0x20);
  EXPECT_EQ(Selected(), (std::vector<std::u16string>{u"Bob", u"Ann"}));
  EXPECT_EQ(list_.buttonCaption, kTextMakeFriends);
  EXPECT_TRUE(list_.buttonUsable);
  list_.FriendsButtonAction();
  EXPECT_EQ(Names(list_.friends.get()), (std::vector<std::u16string>{u"Ann", u"Bob"})) << "each at the head";
  EXPECT_EQ(list_.inGame->Find(5)->isFriend, 1);
  EXPECT_EQ(list_.inGame->Find(7)->isFriend, 0);
  // Saved: a new list reads them back in the same order.
  FriendList again;
  ASSERT_TRUE(again.LoadFriends());
  EXPECT_EQ(Names(again.friends.get()), (std::vector<std::u16string>{u"Ann", u"Bob"}));
  EXPECT_EQ(again.FriendIds(), (std::vector<uint32_t>{5, 6}));
  // Selected again, they are friends: the caption offers to remove them.
  list_.ClearSelection(true);
  list_.RowClick(RowOf(u"Ann"), 0, 0);
  EXPECT_EQ(list_.buttonCaption, kTextUnfriend);
  // A friend beside a non-friend: the button cannot be used.
  list_.RowClick(RowOf(u"Cy"), 0, 0x20);
  EXPECT_FALSE(list_.buttonUsable);
}

TEST_F(FriendListTest, ShiftAndCtrlClicksSelectRanges) {
  list_.Reset(players_, 1);
  list_.AddOtherContact(u"Dee", 20, TWTransportInfo::None());
  list_.AddOtherContact(u"Eve", 21, TWTransportInfo::None());
  // Rows: 0 in-game header, 1 Bob, 2 Ann, 3 Cy, 4 others header, 5 Eve, 6 Dee.
  ASSERT_EQ(list_.rows.size(), 7u);
  list_.ClearSelection(true);
  list_.RowClick(2, 0, 0);
  list_.RowClick(5, 0, 0x10);
  EXPECT_EQ(Selected(), (std::vector<std::u16string>{u"Ann", u"Cy", u"Eve"})) << "the group row is skipped";
  list_.RowClick(1, 0, 0);
  EXPECT_EQ(Selected(), (std::vector<std::u16string>{u"Bob"})) << "a plain click starts again";
  list_.RowClick(5, 0, 0x20);
  list_.RowClick(6, 0, 0x30);
  EXPECT_EQ(Selected(), (std::vector<std::u16string>{u"Bob", u"Eve", u"Dee"})) << "Ctrl keeps what was selected";
  list_.ClearSelection(true);
  list_.RowClick(3, 0, 0);
  list_.RowClick(3, 0, 0);
  EXPECT_TRUE(Selected().empty()) << "a plain click on the only selected member deselects it";
}

TEST_F(FriendListTest, AMutedGroupCollapsesAndItsChatIsRefused) {
  SetupList rowsList(1, 100, 100, 300, 200);
  list_.list = &rowsList;
  list_.Reset(players_, 1);
  EXPECT_TRUE(list_.IsAcceptedSender(5));
  const int32_t button = rowsList.x1 - (rowsList.hasScrollBar ? rowsList.scrollBarWidth + 2 : 0) - 12;
  list_.RowClick(0, button, 0);  // the header's button, inside the right edge
  EXPECT_EQ(list_.inGame->listening, 0);
  EXPECT_EQ(list_.inGame->expanded, 0);
  EXPECT_EQ(rowsList.items[0].text, u"T3543...");
  EXPECT_FALSE(list_.IsAcceptedSender(5));
  list_.RowClick(0, button, 0);
  EXPECT_EQ(list_.inGame->expanded, 1);
  list_.RowClick(0, 150, 0);  // elsewhere on the header: only collapses
  EXPECT_EQ(list_.inGame->expanded, 0);
  EXPECT_EQ(list_.inGame->listening, 1);
  list_.list = nullptr;
}

TEST_F(FriendListTest, AFriendIsOnlineForSevenAndAHalfMinutesOrWhilePlaying) {
  list_.Reset({}, 1);
  list_.AddOtherContact(u"Far", 30, TWTransportInfo::None());
  list_.RowClick(1, 0, 0);
  list_.FriendsButtonAction();
  ASSERT_NE(list_.friends->Find(30), nullptr);
  list_.UpdateFriendStatus({{30, TWTransportInfo::None()}});
  struct Case {
    int32_t later;
    bool online;
  };
  const int32_t seen = now_;
  for (const Case& c : {Case{0, true}, Case{449999, true}, Case{450000, false}}) {
    now_ = seen + c.later;
    list_.UpdateFriendStatus({});
    EXPECT_EQ(list_.friends->Find(30)->online != 0, c.online) << c.later;
  }
  list_.RebuildInGameGroup({Player(30, u"Far", 1)}, 1);
  list_.UpdateFriendStatus({});
  EXPECT_EQ(list_.friends->Find(30)->online, 1) << "playing in the same game";
}

TEST_F(FriendListTest, AServiceContactIsAYellowBandAndSelfOrFriendsAreNotOthers) {
  list_.Reset(players_, 1);
  list_.ContactSeen(TWTransportInfo::None(), u"Service", 10000000);
  ASSERT_NE(list_.others, nullptr);
  EXPECT_EQ(list_.others->Find(10000000)->colour, 0xFFFFFF00u);
  list_.AddOtherContact(u"Me", 1, TWTransportInfo::None());
  EXPECT_FALSE(list_.others->Contains(1));
  EXPECT_EQ(FriendMemberColour(1), 0xFF7F7Fu);
  EXPECT_EQ(FriendMemberColour(0), 0xBFBFBFu);
}

TEST_F(FriendListTest, ADamagedRecordLeavesNoFriends) {
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(TWNetSetCurrentProfileData(kFriendListRecord, junk, sizeof junk), TW_OK);
  EXPECT_FALSE(list_.LoadFriends());
  ASSERT_NE(list_.friends, nullptr);
  EXPECT_TRUE(list_.friends->members.empty());
}

}  // namespace
