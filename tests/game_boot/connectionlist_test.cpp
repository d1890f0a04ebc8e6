// The connection choice's list over a scripted phonebook: which entries are
// listed and in which order (the local network first, then the default
// dial-up entry, then the rest), what a machine with no modem lists, which
// connections a back-out hangs up (only those the game dialled), and what
// each dial state shows. Then the choice itself on the toolkit with no
// device: a connection already up goes straight to the login and backing
// out of it leaves the front end; a dialled one is confirmed into the login
// and hung up when the player backs out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/boot/connectionlist.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "tests/support/temp_dir.h"

namespace {

struct FakeEntry {
  std::u16string name;
  bool connected = false;
};

// A phonebook of entries; a dial brings its entry up at once.
class FakeDialup final : public DialupLink {
 public:
  FakeDialup(bool modem, std::vector<FakeEntry> entries, int defaultIndex)
      : modem_(modem), entries_(std::move(entries)), default_(defaultIndex) {}
  int Initialise() override { return modem_ ? 1 : 0; }
  unsigned long GetNoDialUpConnections() override { return modem_ ? entries_.size() : 0; }
  int GetDefaultEntryIndex() override { return modem_ ? default_ : -1; }
  int GetDialupProperties(int index, DIALUP_PROPERTIES* p) override {
    if (!modem_ || index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
    *p = DIALUP_PROPERTIES{};
    const FakeEntry& e = entries_[static_cast<size_t>(index)];
    e.name.copy(p->entryName, e.name.size());
    p->connected = e.connected ? 1 : 0;
    if (e.connected) std::u16string(u"10.0.0." + std::u16string(1, char16_t(u'1' + index))).copy(p->ipAddress, 8);
    std::u16string(u"dialuser").copy(p->userName, 8);
    return 1;
  }
  int Connect(int index, DialupStateCallback callback, const char16_t* user, const char16_t*, void* data) override {
    if (!modem_ || index < 0 || static_cast<size_t>(index) >= entries_.size()) return 0;
    dialledUser = user;
    entries_[static_cast<size_t>(index)].connected = true;
    callback(kDialupOpening, data);
    callback(kDialupConnected, data);
    return 1;
  }
  void Disconnect(int index) override {
    hungUp.push_back(index);
    if (index >= 0 && static_cast<size_t>(index) < entries_.size()) entries_[static_cast<size_t>(index)].connected = false;
  }
  void Release() override { ++*released; }

  std::vector<int> hungUp;
  std::u16string dialledUser;
  std::shared_ptr<int> released = std::make_shared<int>(0);

 private:
  bool modem_;
  std::vector<FakeEntry> entries_;
  int default_;
};

std::vector<int32_t> Kinds(const ConnectionList& list) {
  std::vector<int32_t> k;
  for (const MPFEConnectionEntry& e : list.entries) k.push_back(e.kind);
  return k;
}

TEST(ConnectionList, WithoutAModemOnlyTheLocalNetworkIsListedIfAny) {
  struct Case {
    const char* address;
    bool forceLan;
    std::vector<int32_t> kinds;
  };
  for (const Case& c : {Case{"127.0.0.1", false, {}}, Case{"127.0.0.1", true, {kConnectionLan}},
                        Case{"192.168.1.9", false, {kConnectionLan}}}) {
    ConnectionList list(std::make_unique<FakeDialup>(false, std::vector<FakeEntry>{{u"Home"}}, 0));
    list.Build(c.address, c.forceLan);
    EXPECT_FALSE(list.DialupReady());
    EXPECT_EQ(Kinds(list), c.kinds) << c.address << " " << c.forceLan;
    if (!c.kinds.empty()) EXPECT_EQ(list.entries[0].address, c.address);
    EXPECT_EQ(list.FindConnectedDialup(), nullptr);
  }
  // The library the game links finds no phonebook here: the same outcome,
  // and a dial of anything is refused.
  ConnectionList real(MakePhonelinkDialup());
  real.Build("127.0.0.1", false);
  EXPECT_TRUE(real.entries.empty());
  EXPECT_FALSE(real.DialupReady());
  MPFEConnectionEntry made;
  made.kind = kConnectionDialup;
  made.index = 0;
  EXPECT_EQ(real.Dial(made, [](int, void*) { FAIL() << "no dial without a modem"; }, nullptr), 0);
  real.HangUpOwnDialups();
}

TEST(ConnectionList, TheDefaultEntryFollowsTheLocalNetworkAndOnlyOwnDialsAreHungUp) {
  auto fake = std::make_unique<FakeDialup>(
      true, std::vector<FakeEntry>{{u"Office", false}, {u"Home", true}, {u"Mobile", false}}, 1);
  FakeDialup* dialup = fake.get();
  std::shared_ptr<int> released = dialup->released;
  {
    ConnectionList list(std::move(fake));
    list.Build("192.168.1.9", false);
    ASSERT_EQ(list.entries.size(), 4u);
    EXPECT_EQ(list.entries[0].kind, kConnectionLan);
    EXPECT_EQ(list.entries[1].name, u"Home");
    EXPECT_TRUE(list.entries[1].isDefault);
    EXPECT_TRUE(list.entries[1].wasConnected);
    EXPECT_EQ(list.entries[1].address, "10.0.0.2");
    EXPECT_EQ(list.entries[2].name, u"Office");
    EXPECT_EQ(list.entries[3].name, u"Mobile");
    EXPECT_FALSE(list.entries[3].connected);
    EXPECT_TRUE(list.entries[3].address.empty());
    // Built once: a second build changes nothing.
    list.Build("127.0.0.1", false);
    EXPECT_EQ(list.entries.size(), 4u);
    // The connection already up is found.
    ASSERT_EQ(list.FindConnectedDialup(), &list.entries[1]);

    // Dialling "Mobile" with its phonebook login; its progress is reported.
    std::vector<int> states;
    ASSERT_NE(list.Dial(list.entries[3], [](int s, void* d) { static_cast<std::vector<int>*>(d)->push_back(s); },
                        &states),
              0);
    EXPECT_EQ(states, (std::vector<int>{kDialupOpening, kDialupConnected}));
    EXPECT_EQ(dialup->dialledUser, u"dialuser");
    list.RefreshDialupStates();
    EXPECT_TRUE(list.entries[3].connected);
    EXPECT_EQ(list.entries[3].address, "10.0.0.3");

    // Backing out hangs up the game's own dial, never the one found up.
    list.HangUpOwnDialups();
    EXPECT_EQ(dialup->hungUp, std::vector<int>{2});
    EXPECT_FALSE(list.entries[3].connected);
    EXPECT_TRUE(list.entries[1].connected);
    list.HangUpOwnDialups();
    EXPECT_EQ(dialup->hungUp, std::vector<int>{2});
  }
  EXPECT_EQ(*released, 1) << "the list releases the library once";
}

TEST(ConnectionList, EachDialStateShowsItsText) {
  struct Case {
    int state;
    int32_t text;
    bool finished, succeeded;
  };
  for (const Case& c : {Case{kDialupOpening, 3478, false, false}, Case{kDialupAuthenticating, 3479, false, false},
                        Case{kDialupAuthenticated, 3481, false, false}, Case{kDialupLoggingOn, 3483, false, false},
                        Case{kDialupConnected, 3480, true, true}, Case{kDialupPasswordExpired, 3486, true, false},
                        Case{kDialupRetryAuthentication, 3482, true, false}, Case{kDialupFailed, 3485, true, false},
                        Case{kDialupHangingUp, 0, false, false}, Case{kDialupOther, 0, false, false}}) {
    const DialStateOutcome o = DialStateText(c.state);
    EXPECT_EQ(o.text, c.text) << c.state;
    EXPECT_EQ(o.finished, c.finished) << c.state;
    EXPECT_EQ(o.succeeded, c.succeeded) << c.state;
  }
}

class ConnectionChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(work_.Path() / "scripts");
    std::ofstream table(work_.File("scripts/InfoScript2.txt"), std::ios::binary);
    table << "NUM_ENTRIES(7000)\r\n";
    for (int n = 0; n < 7000; ++n) table << "ADD_TEXT(" << n << ", 0, 0, \"T" << n << "\")\r\n";
    table.close();
    ASSERT_EQ(LoadInfoScriptTexts(), 1);
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    TheSetupToolkit().metrics.width = [](const char16_t*, int32_t n, float size) {
      return 0.4f * size * static_cast<float>(n);
    };
  }
  void TearDown() override {
    CloseAllSetupBoxes();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    ClearGameTexts();
  }
  // The choice's line of a phonebook entry.
  static int32_t LineOf(LobbyFrontEnd& f, const std::u16string& name) {
    for (size_t i = 0; i < f.chooseConnection.lineEntries.size(); ++i)
      if (f.connections->entries[f.chooseConnection.lineEntries[i]].name == name) return static_cast<int32_t>(i);
    return -1;
  }

  testsupport::WorkingDir work_{"connectionchoice"};
};

TEST_F(ConnectionChoiceTest, AConnectionAlreadyUpGoesToTheLoginAndBackLeaves) {
  LobbyFrontEnd f;
  f.connections = std::make_unique<ConnectionList>(
      std::make_unique<FakeDialup>(true, std::vector<FakeEntry>{{u"Office", false}, {u"Home", true}}, 1));
  f.Enter();
  f.chooseConnection.Show();
  f.chooseConnection.Refresh();
  ASSERT_NE(f.entry, nullptr);
  EXPECT_EQ(f.entry->name, u"Home");
  EXPECT_EQ(f.mode, kConnectionInternet);
  EXPECT_TRUE(f.login.IsCurrent());
  // Every line numbered by its place.
  for (int32_t i = 0; i < f.chooseConnection.list->Count(); ++i)
    EXPECT_EQ(f.chooseConnection.list->items[static_cast<size_t>(i)].text.rfind(
                  std::u16string(1, static_cast<char16_t>(u'1' + i)) + u".", 0),
              0u);
  f.BackFromLogin();
  EXPECT_FALSE(f.running);
  EXPECT_EQ(f.entry, nullptr);
}

TEST_F(ConnectionChoiceTest, ADialledConnectionIsConfirmedIntoTheLoginAndHungUpOnTheWayBack) {
  LobbyFrontEnd f;
  auto fake = std::make_unique<FakeDialup>(true, std::vector<FakeEntry>{{u"Office", false}, {u"Mobile", false}}, 0);
  FakeDialup* dialup = fake.get();
  f.connections = std::make_unique<ConnectionList>(std::move(fake));
  f.Enter();
  f.chooseConnection.Show();
  f.chooseConnection.Refresh();
  EXPECT_TRUE(f.chooseConnection.IsCurrent()) << "nothing is up: the choice stays";
  const int32_t mobile = LineOf(f, u"Mobile");
  ASSERT_GE(mobile, 0);
  f.chooseConnection.list->selection = mobile;
  f.chooseConnection.HandleEvent(kSetupClick, f.chooseConnection.nextButton, 0, 0);
  // The fake comes up at once: the box shows the connected text with OK.
  EXPECT_TRUE(f.chooseConnection.dialSucceeded);
  ASSERT_NE(f.chooseConnection.box->messageText, nullptr);
  EXPECT_EQ(f.chooseConnection.box->messageText->text, u"T3480");
  f.chooseConnection.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kChooseTagDial);
  ASSERT_NE(f.entry, nullptr);
  EXPECT_EQ(f.entry->name, u"Mobile");
  EXPECT_TRUE(f.login.IsCurrent());
  f.BackFromLogin();
  EXPECT_TRUE(f.running);
  EXPECT_TRUE(f.chooseConnection.IsCurrent());
  EXPECT_EQ(dialup->hungUp, std::vector<int>{1});
}

}  // namespace
