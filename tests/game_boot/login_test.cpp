// The online service's login on the toolkit with no device, against the
// service on loopback: a login keeps the name and password in the player's
// profile (never in the clear on disk), replaces the map list with the
// service's while the player waits and goes on into the internet lobby
// untouched; a chosen map missing here then comes from the service. The
// refused logins and the empty password keep the player in the dialog with
// the profile as it was; a map list that does not come (the service gone)
// or one the player gives up waiting for keeps the maps known. An unknown
// name answered yes opens the service's registration page in the browser,
// whose form makes the account the next login uses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game/boot/lobbyscreens.h"
#include "game/boot/playerprofile.h"
#include "game/boot/statsbox.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setuptoolkit.h"
#include "game/player/gamestats.h"
#include "game/world/onlinemaps.h"
#include "game/lobby/filetransfer.h"
#include "game/lobby/fingerprints.h"
#include "game/lobby/onlinedatabase.h"
#include "game/lobby/onlineservice.h"
#include "platform/http/http.h"
#include "platform/net/netsettings.h"
#include "platform/net/peerprocess.h"
#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/wide.h"
#include "tests/support/temp_dir.h"
#include "tools/worlddata/world_writer.h"

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

constexpr char kOldList[] = "3:Old one:old:2:\n";
constexpr char kServedList[] = "7:The isle:isle:2:\n8:Twin peaks:peaks:4:\n";

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_.Path() / "scripts");
    std::ofstream table(work_.File("scripts/InfoScript2.txt"), std::ios::binary);
    table << "NUM_ENTRIES(7000)\r\n";
    for (int n = 0; n < 7000; ++n) table << "ADD_TEXT(" << n << ", 0, 0, \"T" << n << "\")\r\n";
    table.close();
    ASSERT_EQ(LoadInfoScriptTexts(), 1);
    TWNetSetProfileRoot(work_.File("profiles"));
    ASSERT_EQ(TWNetCreateDefaultProfile(u"Ann"), TW_OK);
    ASSERT_TRUE(UsePlayerProfile(u"Ann"));
    CloseAllSetupBoxes();
    ResetSetupToolkit();
    TheSetupToolkit().metrics.width = [](const char16_t*, int32_t n, float size) {
      return 0.4f * size * static_cast<float>(n);
    };
    fs::create_directories(work_.Path() / "Online Maps");
    TempDir::Write(work_.File("Online Maps/localmaps.txt"), kOldList);
    StartServer();
  }
  void TearDown() override {
    if (process_) process_->Kill();
    CloseAllSetupBoxes();
    TheSetupToolkit().metrics.width = nullptr;
    ResetSetupToolkit();
    ClearGameTexts();
    TWNetSetProfileRoot("");
  }

  void StartServer() {
    fs::create_directories(work_.Path() / "served");
    TempDir::Write(work_.File("served/isle.map"), "the isle's map\n");
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      const uint16_t port = static_cast<uint16_t>(20000 + random() % 30000);
      fs::remove(work_.File("ready"));
      process_ = std::make_unique<TWPeerProcess>();
      ASSERT_TRUE(process_->Start(LOBBYSERVER_PATH,
                                  {"--db", work_.File("store.db"), "--bind", "127.0.0.1", "--port", std::to_string(port),
                                   "--maps", work_.File("served"), "--ready", work_.File("ready"), "--seed-map",
                                   "7:The isle:isle:2", "--seed-map", "8:Twin peaks:peaks:4"}));
      // A generous safety net: a loaded machine starts the service slowly.
      for (int i = 0; i < 3000 && !fs::exists(work_.File("ready")); ++i) {
        int code = 0;
        if (process_->Wait(10, &code)) break;
      }
      if (fs::exists(work_.File("ready"))) {
        const std::string url = "http://127.0.0.1:" + std::to_string(port);
        url_ = url;
        ASSERT_EQ(RegistrySetString(kNetSettingsKey, "OnlineService", url.c_str()), TW_OK);
        lobby::OnlineService service(url);
        ASSERT_EQ(service.Register("ann", "sekrit pass"), lobby::kLoginOk);
        // Bob founds a clan, so his details and clans have something to show.
        lobby::OnlineService bob(url);
        ASSERT_EQ(bob.Register("bob", "other"), lobby::kLoginOk);
        ASSERT_EQ(bob.Login("bob", "other"), lobby::kLoginOk);
        bobId_ = bob.UserId();
        const std::string details[3] = {"Fen riders", "Weekly", "Only the brave"};
        ASSERT_TRUE(bob.CreateClan("Marsh", details, &clanId_));
        return;
      }
    }
    FAIL() << "the service did not start";
  }

  // The login shown, the fields typed and the next button pressed.
  static void LogIn(LobbyFrontEnd& f, const std::u16string& name, const std::u16string& password) {
    if (!f.login.IsCurrent()) f.SetMode(kConnectionInternet);
    ASSERT_TRUE(f.login.IsCurrent());
    f.login.name->text = name;
    f.login.password->text = password;
    f.login.HandleEvent(kSetupClick, f.login.box->FindControl(kLoginNext), 0, 0);
  }
  static std::u16string Message(LobbyFrontEnd& f) { return Message(f.login); }
  static std::u16string Message(DialogBoxBase& d) {
    return d.box->messageOpen && d.box->messageText != nullptr ? d.box->messageText->text : std::u16string();
  }
  std::string TheOnlineServiceUrl() const { return url_; }
  // Whether any file under the folder holds the bytes.
  static bool AnyFileHolds(const fs::path& folder, const std::string& bytes) {
    if (!fs::exists(folder)) return false;
    if (fs::is_regular_file(folder)) return TempDir::Read(folder.string()).find(bytes) != std::string::npos;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      if (TempDir::Read(e.path().string()).find(bytes) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::WorkingDir work_{"login"};
  std::unique_ptr<TWPeerProcess> process_;
  uint32_t bobId_ = 0;
  int64_t clanId_ = 0;
  std::string url_;
};

TEST_F(LoginTest, ALoginIsKeptInTheProfileAndTheServiceMapListReplacesTheKnownOne) {
  LobbyFrontEnd f;
  f.Enter();
  // Whatever the login logs, the password is not in it.
  ::testing::internal::CaptureStderr();
  LogIn(f, u"ann", u"sekrit pass");
  // Logged in: the wait is shown and the list not yet asked for.
  EXPECT_TRUE(f.login.fetchingMaps);
  EXPECT_EQ(Message(f), u"T6740");
  EXPECT_EQ(f.login.box->userData, kLoginTagMapList);
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kOldList);
  // The front end's step asks for it; the player never touches the box.
  f.Frame();
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(logged.find("sekrit"), std::string::npos) << logged;
  EXPECT_FALSE(f.login.fetchingMaps);
  EXPECT_TRUE(f.selector.IsCurrent()) << "on into the internet lobby";
  EXPECT_EQ(f.playerName, u"ann");
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kServedList) << "the listed maps only";
  ASSERT_EQ(f.maps->Maps().size(), 2u);
  EXPECT_EQ(f.maps->Maps()[1].name, "Twin peaks");
  EXPECT_EQ(f.maps->Maps()[1].teams, 4u);

  // The login stays in the profile, and its password nowhere in the clear.
  PlayerProfileRecord stored;
  ASSERT_TRUE(ReadPlayerProfile(u"Ann", &stored));
  EXPECT_EQ(stored.loginName, u"ann");
  EXPECT_EQ(stored.loginPassword, u"sekrit pass");
  EXPECT_FALSE(AnyFileHolds(work_.Path() / "profiles", "sekrit"));
  EXPECT_FALSE(AnyFileHolds(work_.Path() / "registry", "sekrit"));
  EXPECT_TRUE(f.login.password->text.empty()) << "the field lets the password go";

  // A chosen map missing here comes from the service logged in to; one the
  // service does not serve is not made up.
  EXPECT_TRUE(f.maps->FetchMap(7));
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/isle.map")), "the isle's map\n");
  EXPECT_FALSE(f.maps->FetchMap(8));
  EXPECT_FALSE(fs::exists(work_.File("Online Maps/peaks.map")));
  EXPECT_EQ(f.maps->ListQueries(), 1u) << "the map not served asks the service's list once more";
  EXPECT_FALSE(f.maps->FetchMap(9));
  EXPECT_EQ(f.maps->ListQueries(), 2u) << "so does a map no list names";
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kServedList);

  // Back at the login, its fields come from the profile.
  f.LeaveLobby();
  ASSERT_TRUE(f.login.IsCurrent());
  EXPECT_EQ(f.login.name->text, u"ann");
  EXPECT_EQ(f.login.password->text, u"sekrit pass");
}

TEST_F(LoginTest, ARefusedLoginKeepsThePlayerInTheDialogAndTheProfileAsItWas) {
  struct Case {
    const char* what;
    std::u16string name, password;
    std::u16string message;
    int32_t tag;
  };
  for (const Case& c : {Case{"wrong password", u"ann", u"wrong", u"T3488", kLoginTagPlain},
                        Case{"unknown user", u"nobody", u"anything", u"T3487", kLoginTagUnknown},
                        Case{"empty password", u"ann", u"", u"T6860", kLoginTagPlain}}) {
    LobbyFrontEnd f;
    f.Enter();
    LogIn(f, c.name, c.password);
    EXPECT_TRUE(f.login.IsCurrent()) << c.what;
    EXPECT_FALSE(f.login.fetchingMaps) << c.what;
    EXPECT_EQ(Message(f), c.message) << c.what;
    EXPECT_EQ(f.login.box->userData, c.tag) << c.what;
    f.Frame();
    EXPECT_TRUE(f.login.IsCurrent()) << c.what;
    EXPECT_EQ(f.internet, nullptr) << c.what;
    PlayerProfileRecord stored;
    ASSERT_TRUE(ReadPlayerProfile(u"Ann", &stored));
    EXPECT_TRUE(stored.loginName.empty()) << c.what;
    EXPECT_TRUE(stored.loginPassword.empty()) << c.what;
    EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kOldList) << c.what;
    CloseAllSetupBoxes();
  }
}

TEST_F(LoginTest, NoNameOrPasswordPastThirtyTwoCharactersIsTypedOrFilledIn) {
  // A profile from elsewhere with an over-long login is cut to the field.
  CurrentPlayerProfile().loginName = std::u16string(40, u'n');
  LobbyFrontEnd f;
  f.Enter();
  f.SetMode(kConnectionInternet);
  ASSERT_TRUE(f.login.IsCurrent());
  EXPECT_EQ(f.login.name->text, std::u16string(32, u'n'));
  for (SetupEdit* field : {f.login.name, f.login.password}) {
    field->text.clear();
    field->RebuildDisplay();
    f.login.box->SetFocus(field);
    for (int i = 0; i < 40; ++i) f.login.box->OnCharacter(static_cast<char16_t>(u'a' + i % 26));
    EXPECT_EQ(field->text.size(), 32u);
  }
  CurrentPlayerProfile().loginName.clear();
}

TEST_F(LoginTest, AnUnknownNameOpensTheRegistrationPageWhoseFormMakesTheAccount) {
  // The desktop's opener stands in: it notes the address it was given.
  TempDir::Write(work_.File("opener.sh"), "#!/bin/sh\necho \"$1\" > \"" + work_.File("opened.part") + "\"\nmv \"" +
                                              work_.File("opened.part") + "\" \"" + work_.File("opened.txt") + "\"\n");
  fs::permissions(work_.File("opener.sh"), fs::perms::owner_all);
  setenv("VELDMARK_OPENER", work_.File("opener.sh").c_str(), 1);
  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"cat", u"new pass");
  ASSERT_EQ(Message(f), u"T3487");
  f.login.HandleEvent(kSetupDefaultButton, nullptr, kSetupNoId, kLoginTagUnknown);
  EXPECT_FALSE(f.login.registrationOpened) << "no is only no";
  f.login.HandleEvent(kSetupDefaultButton, nullptr, kSetupYesId, kLoginTagUnknown);
  unsetenv("VELDMARK_OPENER");
  EXPECT_TRUE(f.login.registrationOpened);
  EXPECT_TRUE(f.login.IsCurrent());
  for (int i = 0; i < 500 && !fs::exists(work_.File("opened.txt")); ++i) {
    int code = 0;
    process_->Wait(10, &code);
  }
  std::string url = TempDir::Read(work_.File("opened.txt"));
  while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
  char base[256] = {};
  ASSERT_EQ(RegistryRetrieveString(kNetSettingsKey, "OnlineService", base, sizeof base), TW_OK);
  ASSERT_EQ(url, std::string(base) + "/register/");

  namespace http = platform::http;
  auto fetch = [](http::Method method, const std::string& address, const std::string& body, std::string* page) {
    http::Request request;
    request.method = method;
    request.url = address;
    request.body = body;
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.connectTimeoutMs = 3000;
    request.transferTimeoutMs = 10000;
    long status = 0;
    return http::Fetch(request, &status, page) == http::TransferState::Done ? status : 0L;
  };
  std::string page;
  ASSERT_EQ(fetch(http::Method::Get, url, {}, &page), 200);
  EXPECT_NE(page.find("<form method=\"post\" action=\"/register/\">"), std::string::npos);
  // What the form refuses makes no account; a name that comes back is escaped.
  struct Case {
    const char* what;
    std::string body;
    long status;
    const char* shows;
  };
  for (const Case& c : {Case{"no password", "name=cat&password=", 400, "1 to 32"},
                        Case{"an over-long name", "name=" + std::string(33, 'c') + "&password=x", 400, "1 to 32"},
                        Case{"a name with a line break", "name=c%0Aat&password=x", 400, "1 to 32"},
                        Case{"a name taken", "name=ann&password=x", 400, "is taken"},
                        Case{"the new account", "name=cat&password=new%20pass", 200, "is made"}}) {
    EXPECT_EQ(fetch(http::Method::Post, url, c.body, &page), c.status) << c.what;
    EXPECT_NE(page.find(c.shows), std::string::npos) << c.what << ": " << page;
  }
  EXPECT_EQ(fetch(http::Method::Post, url, "name=%3Cb%3Edan&password=x", &page), 200);
  EXPECT_NE(page.find("&lt;b&gt;dan"), std::string::npos) << page;
  EXPECT_EQ(page.find("<b>dan"), std::string::npos);

  // The account is there: the same login now goes on to the map list.
  CloseAllSetupBoxes();
  LogIn(f, u"cat", u"new pass");
  EXPECT_TRUE(f.login.fetchingMaps);
  f.Frame();
  EXPECT_TRUE(f.selector.IsCurrent());
}

TEST_F(LoginTest, AMapListThatDoesNotComeKeepsTheMapsKnown) {
  {
    // The player gives up waiting: on into the lobby with the maps known.
    LobbyFrontEnd f;
    f.Enter();
    LogIn(f, u"ann", u"sekrit pass");
    ASSERT_TRUE(f.login.fetchingMaps);
    f.login.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kLoginTagMapList);
    EXPECT_FALSE(f.login.fetchingMaps);
    EXPECT_TRUE(f.selector.IsCurrent());
    EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kOldList);
    ASSERT_EQ(f.maps->Maps().size(), 1u);
    EXPECT_EQ(f.maps->Maps()[0].file, "old");
    CloseAllSetupBoxes();
  }
  // The service goes away between the login and the list: the failure is
  // told, and its answer goes on with the login kept in the profile (the
  // lobby then cannot be reached and says so at the login).
  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  ASSERT_TRUE(f.login.fetchingMaps);
  process_->Kill();
  int code = 0;
  process_->Wait(5000, &code);
  f.Frame();
  EXPECT_FALSE(f.login.fetchingMaps);
  EXPECT_TRUE(f.login.IsCurrent());
  EXPECT_EQ(Message(f), u"T6743");
  EXPECT_EQ(f.login.box->userData, kLoginTagMapList);
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kOldList);
  f.login.HandleEvent(kSetupDefaultButton, nullptr, kSetupConfirmId, kLoginTagMapList);
  EXPECT_TRUE(f.login.IsCurrent());
  EXPECT_EQ(Message(f), u"T6728");
  PlayerProfileRecord stored;
  ASSERT_TRUE(ReadPlayerProfile(u"Ann", &stored));
  EXPECT_EQ(stored.loginName, u"ann");
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/localmaps.txt")), kOldList);
}

// The channel dialog's player and clan pages over the logged-in service:
// the shown member's details and clans come from the service, and which of
// join, kick and invite the page offers follows who the player is to the
// shown member.
TEST_F(LoginTest, TheChannelsPlayerPageShowsTheMembersDetailsAndWhatMayBeDoneToIt) {
  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  f.Frame();
  ASSERT_TRUE(f.selector.IsCurrent());
  // Ann's own game, with Bob in it; no lobby layer carries the messages.
  f.data.SetLayer(nullptr);
  lobby::ChannelListEntry entry;
  entry.name = u"ann's game";
  f.data.Enter(entry, true, f.userId);
  f.data.AddLobbyMember(u"bob", false, bobId_);
  lobby::MPFEPlayerDetails* ann = f.data.GetLocalPlayer();
  lobby::MPFEPlayerDetails* bob = f.data.FindPlayerByName(u"bob");
  ASSERT_NE(ann, nullptr);
  ASSERT_NE(bob, nullptr);
  f.data.SetTeam(bob, 2);
  CloseAllSetupBoxes();
  f.channel.Show();
  ChannelBox& c = f.channel;
  auto info = [&] {
    std::vector<std::u16string> rows;
    for (const auto& item : c.playerInfo->items) rows.push_back(item.text);
    return rows;
  };

  // Nothing selected: the page shows the player itself, with nothing to do.
  c.SwitchPage(3);
  EXPECT_FALSE(c.playerInfo->hidden);
  EXPECT_EQ(info(), (std::vector<std::u16string>{u"Player:ann", u"Clans:0"}));
  EXPECT_TRUE(c.playerJoin->hidden && c.playerKick->hidden && c.playerInvite->hidden);

  struct Case {
    const char* what;
    bool host, leader;
    int32_t bobTeam;
    bool join, kick, invite;
  };
  for (const Case& k : {Case{"the host leading another team", true, true, 2, true, true, true},
                        Case{"a leader of the member's own team", false, true, 1, false, true, false},
                        Case{"a leader of another team", false, true, 2, true, false, true},
                        Case{"a plain member of another team", false, false, 2, true, false, false},
                        Case{"a plain member of the same team", false, false, 1, false, false, false}}) {
    ann->host = k.host;
    ann->leader = k.leader;
    f.data.SetTeam(bob, k.bobTeam);
    c.RefreshAll();
    c.SelectMember(bob);
    ASSERT_EQ(c.selected, bob) << k.what;
    EXPECT_EQ(info(), (std::vector<std::u16string>{u"Player:bob", u"Clans:1"})) << k.what;
    EXPECT_EQ(c.playerText->text, u"T6799") << k.what;
    EXPECT_EQ(!c.playerJoin->hidden, k.join) << k.what;
    EXPECT_EQ(!c.playerKick->hidden, k.kick) << k.what;
    EXPECT_EQ(!c.playerInvite->hidden, k.invite) << k.what;
  }
  // The host's kick from the page puts Bob out of his team.
  ann->host = true;
  ann->leader = true;
  f.data.SetTeam(bob, 2);
  c.RefreshAll();
  c.SelectMember(bob);
  c.HandleEvent(kSetupClick, c.playerKick, 0);
  EXPECT_EQ(bob->team, 0);

  // The clans page: Bob's clan, and its details once chosen.
  c.SwitchPage(2);
  c.RefreshAll();
  c.SelectMember(bob);
  ASSERT_EQ(c.clanList->Count(), 1);
  EXPECT_EQ(c.clanList->items[0].text, u"Marsh");
  c.clanList->selection = 0;
  c.HandleEvent(kSetupClick, c.clanList, 0);
  EXPECT_EQ(c.selectedClan, clanId_);
  ASSERT_EQ(c.clanDetails->Count(), 3);
  EXPECT_EQ(c.clanDetails->items[0].text, u"T6719 Fen riders");
  EXPECT_EQ(c.clanDetails->items[2].text, u"T6722 Only the brave");
  EXPECT_TRUE(c.playerInfo->hidden) << "the player page's controls stay on their page";
}

// Over the internet the selector's create opens the create-game dialog: its
// player count stays within 2 to 8, back creates nothing, OK creates the
// game (locked by its password, for its players) on the selector's next
// frame and the player enters its channel as the host.
TEST_F(LoginTest, TheCreateGameDialogListsALockedGameForItsPlayers) {
  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  f.Frame();
  ASSERT_TRUE(f.selector.IsCurrent());
  MPFEChannelSelector& s = f.selector;
  MPFECreateGame& d = f.createGame;
  s.HandleEvent(kSetupClick, s.create);
  ASSERT_TRUE(d.IsCurrent());
  EXPECT_EQ(d.name->text, u"ann's game") << "named after the player while no game is chosen";
  EXPECT_TRUE(d.password->password) << "masked";
  auto press = [&](SetupControl* c, int times) {
    for (int i = 0; i < times; ++i) d.HandleEvent(kSetupClick, c);
    d.HandleEvent(kSetupFrame, nullptr);
    return d.count->text;
  };
  EXPECT_EQ(press(nullptr, 0), u"8");
  EXPECT_EQ(press(d.plus, 1), u"8");
  EXPECT_EQ(press(d.minus, 9), u"2");
  EXPECT_EQ(press(d.plus, 1), u"3");

  // Back: the typed name comes back to the next visit, nothing is created.
  d.name->text = u"Marsh meet";
  d.HandleEvent(kSetupClick, d.box->FindControl(kCreateBack));
  EXPECT_TRUE(s.IsCurrent());
  f.Frame();
  EXPECT_FALSE(f.data.InChannel());
  s.HandleEvent(kSetupClick, s.create);
  ASSERT_TRUE(d.IsCurrent());
  EXPECT_EQ(d.name->text, u"Marsh meet");
  EXPECT_EQ(press(nullptr, 0), u"8") << "each visit starts from eight";

  press(d.minus, 5);
  d.password->text = u"reeds";
  d.HandleEvent(kSetupClick, d.box->FindControl(kCreateOk));
  EXPECT_TRUE(s.IsCurrent());
  EXPECT_TRUE(s.createConfirmed);
  s.HandleEvent(kSetupFrame, nullptr);
  EXPECT_FALSE(s.createConfirmed);
  ASSERT_TRUE(f.data.InChannel());
  EXPECT_TRUE(f.data.HostHere());
  EXPECT_EQ(f.data.Info()->maximum, 3);
  EXPECT_TRUE(f.data.Info()->passworded);

  // Another player sees it locked, for three.
  lobby::OnlineService bob(TheOnlineServiceUrl());
  ASSERT_EQ(bob.Login("bob", "other"), lobby::kLoginOk);
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  std::vector<lobby::OnlineGame> games;
  ASSERT_TRUE(bob.Games(std::to_string(prints.infoVersion), std::to_string(prints.data),
                        std::to_string(prints.creatureVersion), &games));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, "Marsh meet");
  EXPECT_TRUE(games[0].locked);
  EXPECT_EQ(games[0].maximum, 3u);
  EXPECT_FALSE(bob.JoinChannel("Marsh meet", false, "rushes"));
  EXPECT_TRUE(bob.JoinChannel("Marsh meet", false, "reeds"));
}

// A locked game selected in the list asks for its password (an open one
// does not); joining without it, or with another, is refused with the
// locked game's text and the player stays in the list.
TEST_F(LoginTest, ALockedGameIsJoinedFromTheSelectorOnlyWithItsPassword) {
  const lobby::DataFingerprints prints = lobby::ReadDataFingerprints(".");
  const std::string info = std::to_string(prints.infoVersion), data = std::to_string(prints.data),
                    creature = std::to_string(prints.creatureVersion);
  lobby::OnlineService bob(TheOnlineServiceUrl());
  ASSERT_EQ(bob.Login("bob", "other"), lobby::kLoginOk);
  ASSERT_TRUE(bob.ListGame("bob locked", "127.0.0.7", 1, info, data, creature, "heron", 4));
  ASSERT_TRUE(bob.JoinChannel("bob locked", true));

  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  f.Frame();
  MPFEChannelSelector& s = f.selector;
  ASSERT_TRUE(s.IsCurrent());
  ASSERT_EQ(s.games->Count(), 1);
  EXPECT_EQ(s.games->items[0].text, u"bob locked (1/4) *");
  s.HandleEvent(kSetupFrame, nullptr);
  EXPECT_TRUE(s.password->hidden) << "nothing selected";
  s.games->selection = 0;
  s.HandleEvent(kSetupClick, s.games);
  s.HandleEvent(kSetupFrame, nullptr);
  ASSERT_FALSE(s.password->hidden);
  EXPECT_TRUE(s.password->password);
  for (const char16_t* wrong : {u"", u"egret"}) {
    s.password->text = wrong;
    s.HandleEvent(kSetupClick, s.nextButton);
    EXPECT_FALSE(f.data.InChannel()) << "with \"" << platform::WideToAnsi(wrong) << "\"";
    EXPECT_EQ(Message(s), u"T3510");
    s.box->Close();
  }
  s.password->text = u"heron";
  s.HandleEvent(kSetupClick, s.nextButton);
  EXPECT_TRUE(f.data.InChannel());
}

// The end of an internet game: the end-game box waits for its uploads (the
// creature in its team's clan store, the statistics the server's machine
// sends, whose ranking answer goes to every player) and then shows its ways
// out; without a service it shows them at once, a machine that does not run
// the server sends no statistics, and a refused upload is told once.
TEST_F(LoginTest, TheEndOfAnInternetGameUploadsTheCreatureAndTheStatistics) {
  CreateStatsBoxes();
  lobby::OnlineService bob(TheOnlineServiceUrl()), forged(TheOnlineServiceUrl());
  ASSERT_EQ(bob.Login("bob", "other"), lobby::kLoginOk);
  forged.SetToken("00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff");
  const std::vector<uint8_t> mind = {9, 8, 7, 6, 5, 4, 3, 2, 1};
  GameStatsSnapshot snap;
  struct Case {
    const char* what;
    lobby::OnlineService* service;
    bool serverHere;
    int framesToButtons;
    bool stored, answered, error;
  };
  for (const Case& c : {Case{"no service", nullptr, true, 1, false, false, false},
                        Case{"a member's machine", &bob, false, 2, true, false, false},
                        Case{"the server's machine", &bob, true, 2, true, true, false},
                        Case{"a token the service never gave", &forged, true, 2, false, false, true}}) {
    SCOPED_TRACE(c.what);
    // A clean clan store for each case.
    ASSERT_TRUE(bob.StoreClanCreature(clanId_, "none"));
    std::vector<uint8_t> answer;
    SetEndGameUploadSource([&] {
      EndGameUploads u;
      u.service = c.service;
      u.mind = mind;
      u.clanId = static_cast<uint32_t>(clanId_);
      u.leading = true;
      u.serverHere = c.serverHere;
      u.statisticsWanted = true;
      u.statsText = "DATA:FinalTotalBelief=321.50;";
      u.playerIds[2] = bobId_;
      u.session = true;
      u.sendAnswer = [&](const std::vector<uint8_t>& bytes) { answer = bytes; };
      return u;
    });
    EndGameBoxFields fields;
    fields.outcome = 1;
    fields.internetGame = 1;
    fields.snapshot = &snap;
    EndGameBox* box = TheEndGameBox();
    box->Open(fields);
    EXPECT_FALSE(box->waiting->hidden);
    EXPECT_TRUE(box->returnButton->hidden) << "the ways out wait for the uploads";
    int frames = 0;
    while (box->returnButton->hidden && frames < 5) {
      box->HandleEvent(kSetupFrame, box->box, nullptr, 0, 0);
      ++frames;
    }
    EXPECT_EQ(frames, c.framesToButtons);
    EXPECT_TRUE(box->waiting->hidden);
    std::string stored;
    ASSERT_TRUE(bob.ClanCreature(clanId_, "bob", &stored));
    uint32_t clan = 0;
    std::vector<uint8_t> file;
    EXPECT_EQ(lobby::CreatureDatabase::ReadCommandText(stored, &clan, &file), c.stored);
    lobby::CreaturePackage package;
    if (c.stored) {
      EXPECT_EQ(clan, static_cast<uint32_t>(clanId_));
      ASSERT_TRUE(package.Unpack(file));
      EXPECT_EQ(package.mind, mind);
    }
    ASSERT_EQ(answer.size(), c.answered ? 64u : 0u);
    if (c.answered) {
      float third = 0.0f;
      std::memcpy(&third, answer.data() + 8, 4);
      EXPECT_FLOAT_EQ(third, 321.5f) << "the ranking's value in Bob's entry";
    }
    EXPECT_EQ(Message(*box), c.error ? u"T6868" : u"");
    CloseAllSetupBoxes();
  }
  SetEndGameUploadSource(nullptr);
  DestroyStatsBoxes();
}

// The team rows on the internet carry their member's ping bars at the row's
// left, the names starting past the room of five bars; on the local network
// the rows have neither.
TEST_F(LoginTest, InternetTeamRowsShowTheirMembersPingBarsAndTheNamesStartPastThem) {
  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  f.Frame();
  ASSERT_TRUE(f.selector.IsCurrent());
  f.data.SetLayer(nullptr);
  lobby::ChannelListEntry entry;
  entry.name = u"ann's game";
  f.data.Enter(entry, true, f.userId);
  f.data.AddLobbyMember(u"bob", false, bobId_);
  lobby::MPFEPlayerDetails* bob = f.data.FindPlayerByName(u"bob");
  ASSERT_NE(bob, nullptr);
  f.data.SetTeam(bob, 2);
  bob->ping = 250;
  CloseAllSetupBoxes();
  f.channel.Show();
  ChannelBox& c = f.channel;
  c.RefreshAll();
  SetupList* list = c.panels[2].list;
  ASSERT_EQ(list->Count(), 1);
  const SetupList::Item& row = list->items[0];
  ASSERT_NE(row.callback, nullptr);
  EXPECT_TRUE(list->callbacksAfter) << "the bars go over the selection band";
  ASSERT_GE(row.height, 4);
  EXPECT_EQ(row.indent, PingBarsRoom(row.height) - 4);
  const PingBarSquares bars = PingBarsOfRow(bob->ping, list->x0, 200, 200 + row.height);
  EXPECT_EQ(bars.count, 3);
  EXPECT_EQ(bars.colour, 0xFFA09E00u);
  EXPECT_EQ(bars.side, row.height / 2);
  EXPECT_EQ(bars.left, list->x0 + 4);
  EXPECT_EQ(bars.top, 200 + (row.height - bars.side) / 2);
  EXPECT_LE(bars.left + 5 * bars.side, list->x0 + 4 + row.indent) << "five bars end before the name";
  // The drawer runs with no device and lets the name be drawn.
  EXPECT_TRUE(row.callback(list, 0, list->x0, list->y0, list->x1, list->y1, list->y0, list->y0 + row.height));
  EXPECT_EQ(PingBarsOfRow(-1, 0, 0, 20).count, 0) << "no ping known";
  EXPECT_EQ(PingBarsOfRow(0, 0, 0, 3).count, 0) << "a row too low for a bar";

  f.mode = kConnectionLocal;
  c.RefreshAll();
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->items[0].callback, nullptr);
  EXPECT_EQ(list->items[0].indent, 0);
}

// The channel dialog's pictures. A clan's picture (the badge our tools
// write, set by its founder only) is its logo: in slot 5 once the clan is
// chosen on the clans page, and in the slot of the team playing for it; a
// clan without a picture shows none. A clicked map's thumbnail is fetched
// from the service when it is not here and kept; the map is pictured, with
// its description in the information list. A thumbnail the service gives
// damaged is told (notice 9), not kept, and shows no picture but the row's
// text.
TEST_F(LoginTest, TheChannelDialogShowsTheClansLogosAndTheMapsPicture) {
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::vector<std::string> errors;
  const auto badges = BuildClanLogoFiles(fs::path(source) / "data", &errors);
  ASSERT_FALSE(badges.empty());
  const std::vector<uint8_t>& owl = badges[0].second;
  lobby::OnlineService bob(TheOnlineServiceUrl()), ann(TheOnlineServiceUrl());
  ASSERT_EQ(bob.Login("bob", "other"), lobby::kLoginOk);
  ASSERT_EQ(ann.Login("ann", "sekrit pass"), lobby::kLoginOk);
  EXPECT_FALSE(ann.SetClanPicture(clanId_, owl)) << "only the founder sets it";
  EXPECT_FALSE(bob.SetClanPicture(clanId_, std::vector<uint8_t>(100, 'x'))) << "no BMP";
  ASSERT_TRUE(bob.SetClanPicture(clanId_, owl));
  std::vector<uint8_t> back;
  ASSERT_TRUE(ann.ClanPicture(clanId_, &back));
  EXPECT_EQ(back, owl);
  const std::string details[3] = {"", "", ""};
  int64_t plain = 0;
  ASSERT_TRUE(ann.CreateClan("Plain", details, &plain));
  EXPECT_FALSE(ann.ClanPicture(plain, &back)) << "a clan without a picture";
  ClanLogo expected{};
  std::string why;
  ASSERT_TRUE(ReadClanLogo(owl, &expected, &why)) << why;

  // The map with its thumbnail beside it, the other without.
  ThumbnailContent thumbnail;
  thumbnail.side = 16;
  thumbnail.description = "The isle";
  thumbnail.picture.assign(16 * 16 * 3, 0x80);
  const std::vector<uint8_t> thm = BuildThumbnailFile(thumbnail);

  LobbyFrontEnd f;
  f.Enter();
  LogIn(f, u"ann", u"sekrit pass");
  f.Frame();
  ASSERT_TRUE(f.selector.IsCurrent());
  TempDir::Write(work_.File("served/isle.thm"), std::string(thm.begin(), thm.end()));
  TempDir::Write(work_.File("served/peaks.thm"), "TaRnWiCk server_map_file but nothing after");
  ASSERT_FALSE(fs::exists(work_.File("Online Maps/isle.thm")));
  f.data.SetLayer(nullptr);
  lobby::ChannelListEntry entry;
  entry.name = u"ann's game";
  f.data.Enter(entry, true, f.userId);
  f.data.AddLobbyMember(u"bob", false, bobId_);
  lobby::MPFEPlayerDetails* me = f.data.GetLocalPlayer();
  lobby::MPFEPlayerDetails* bobs = f.data.FindPlayerByName(u"bob");
  ASSERT_NE(me, nullptr);
  ASSERT_NE(bobs, nullptr);
  f.data.SetTeam(bobs, 2);
  CloseAllSetupBoxes();
  f.channel.Show();
  ChannelBox& c = f.channel;
  auto tileMatches = [&](int32_t slot) {
    const int32_t left = (slot % 4) * kClanLogoSide, top = (slot / 4) * kClanLogoSide;
    for (int32_t y = 0; y < kClanLogoSide; ++y)
      for (int32_t x = 0; x < kClanLogoSide; ++x) {
        const uint16_t want = static_cast<uint16_t>((expected[static_cast<size_t>(y * 64 + x)] >> 4) << 12 | 0x0FFF);
        if (c.logoTexels[static_cast<size_t>((top + y) * kLobbyPictureSide + left + x)] != want) return false;
      }
    return true;
  };

  c.SwitchPage(2);
  c.RefreshAll();
  c.SelectMember(bobs);
  ASSERT_EQ(c.clanList->Count(), 1);
  EXPECT_FALSE(c.logoShown[kSelectedClanLogo]) << "no clan chosen yet";
  c.clanList->selection = 0;
  c.HandleEvent(kSetupClick, c.clanList, 0);
  ASSERT_EQ(c.selectedClan, clanId_);
  EXPECT_TRUE(c.logoShown[kSelectedClanLogo]);
  EXPECT_EQ(c.logoClans[kSelectedClanLogo], static_cast<uint32_t>(clanId_));
  EXPECT_TRUE(tileMatches(kSelectedClanLogo));

  // Ann's team plays for Bob's clan; then for the clan without a picture.
  f.data.SetTeam(me, 1);
  me->leader = true;
  f.data.SetClan(static_cast<uint32_t>(clanId_), u"Marsh");
  while (!f.data.Notices().empty()) f.data.AnswerNotice(lobby::kAnswerYes);
  c.RefreshAll();
  EXPECT_EQ(c.logoClans[1], static_cast<uint32_t>(clanId_));
  EXPECT_TRUE(c.logoShown[1]);
  EXPECT_TRUE(tileMatches(1));
  EXPECT_FALSE(c.logoShown[2]) << "Bob's team plays for no clan";
  f.data.SetClan(static_cast<uint32_t>(plain), u"Plain");
  while (!f.data.Notices().empty()) f.data.AnswerNotice(lobby::kAnswerYes);
  c.RefreshAll();
  EXPECT_FALSE(c.logoShown[1]);
  EXPECT_EQ(c.logoTexels[static_cast<size_t>(kClanLogoSide)], 0) << "its tile is cleared";
  // Drawing without a device draws nothing and does not fail.
  c.DrawPictures();

  // The maps page: the service has the isle's (7) thumbnail and a damaged
  // one of the peaks (8).
  c.SwitchPage(1);
  c.RefreshAll();
  auto click = [&](uint32_t id) {
    for (size_t i = 0; i < c.mapList->items.size(); ++i)
      if (static_cast<uint32_t>(c.mapList->items[i].spare) == id) c.mapList->selection = static_cast<int32_t>(i);
    c.HandleEvent(kSetupClick, c.mapList, 0);
  };
  click(7);
  ASSERT_EQ(c.selectedMap, 7u);
  EXPECT_EQ(c.picturedMap, 7u);
  EXPECT_EQ(c.pictureSide, 16u);
  EXPECT_EQ(c.mapTexels[static_cast<size_t>(15 * kLobbyPictureSide + 15)], MapPictureTexel(0x80, 0x80, 0x80));
  EXPECT_EQ(c.mapTexels[static_cast<size_t>(16 * kLobbyPictureSide)], 0);
  ASSERT_EQ(c.mapInfo->Count(), 1);
  EXPECT_EQ(c.mapInfo->items[0].text, u"The isle");
  EXPECT_EQ(TempDir::Read(work_.File("Online Maps/isle.thm")), std::string(thm.begin(), thm.end())) << "kept";
  EXPECT_TRUE(f.data.Notices().empty());
  click(8);
  EXPECT_EQ(c.selectedMap, 8u);
  EXPECT_EQ(c.picturedMap, 0u) << "a damaged thumbnail: no picture";
  ASSERT_EQ(c.mapInfo->Count(), 1);
  EXPECT_EQ(c.mapInfo->items[0].text, u"Twin peaks");
  ASSERT_EQ(f.data.Notices().size(), 1u);
  EXPECT_EQ(f.data.Notices().front().kind, lobby::kNoticeThumbnailDownload);
  EXPECT_FALSE(fs::exists(work_.File("Online Maps/peaks.thm")));
  EXPECT_FALSE(fs::exists(work_.File("Online Maps/peaks.thm.part")));
  // Clicked again, the isle's kept thumbnail is read here.
  click(8);
  click(7);
  EXPECT_EQ(c.picturedMap, 7u);
}

}  // namespace
