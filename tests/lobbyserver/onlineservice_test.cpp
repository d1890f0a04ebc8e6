// The online service (a lobbyserver process on loopback) and the game's
// client: login and its errors, tokens (forged, ended, expired), the game
// listing by fingerprints, chat between two clients with the sender named by
// the service, the members' pings measured and shown on every machine,
// clans and their creature store, statistics and the ranking
// answer, a map the channel chose downloaded when absent, weather and its
// absence, hostile requests refused, and a hundred clients that connect and
// drop at random.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "game/lobby/channeldata.h"
#include "game/lobby/channelmaps.h"
#include "game/lobby/channelmessage.h"
#include "game/lobby/filetransfer.h"
#include "game/lobby/internetlobbylayer.h"
#include "game/lobby/onlinedatabase.h"
#include "game/lobby/onlineservice.h"
#include "platform/net/netsocket.h"
#include "platform/net/peerprocess.h"
#include "platform/win/threads.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;
using namespace lobby;

namespace {

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("served"));
    TempDir::Write(dir_.File("served/isle.map"), "the isle's map\nsecond line\n");
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = static_cast<uint16_t>(20000 + random() % 30000);
      process_ = std::make_unique<TWPeerProcess>();
      ASSERT_TRUE(process_->Start(LOBBYSERVER_PATH,
                                  {"--db", dir_.File("store.db"), "--bind", "127.0.0.1", "--port", std::to_string(port_),
                                   "--maps", dir_.File("served"), "--ready", dir_.File("ready"), "--seed-map",
                                   "7:The isle:isle:2", "--seed-weather", "Leeds:GB:Yorkshire:4:1", "--token-ttl", ttl_}));
      for (int i = 0; i < 500 && !std::filesystem::exists(dir_.File("ready")); ++i) {
        int code = 0;
        if (process_->Wait(10, &code)) break;
      }
      if (std::filesystem::exists(dir_.File("ready"))) return;
    }
    FAIL() << "the service did not start";
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // One request's bytes as they are; the answer's status (0: none).
  int Raw(const std::string& request, std::string* body = nullptr) {
    twnet::Socket socket;
    if (!twnet::ConnectTcp({}, "127.0.0.1", port_, 2000, &socket)) return 0;
    std::vector<uint8_t> out(request.begin(), request.end());
    while (!out.empty())
      if (!twnet::SendSome(socket, &out)) return 0;
    std::vector<uint8_t> in;
    for (int i = 0; i < 400; ++i) {
      std::vector<twnet::PollEntry> entries{{socket.Fd(), false}};
      twnet::PollSockets(&entries, 10);
      if (!twnet::ReceiveSome(socket, &in, 1u << 20)) break;
    }
    const std::string text(in.begin(), in.end());
    if (text.rfind("HTTP/1.0 ", 0) != 0) return 0;
    if (body != nullptr) body->assign(text.substr(std::min(text.size(), text.find("\r\n\r\n") + 4)));
    return std::atoi(text.c_str() + 9);
  }
  static std::string Post(const std::string& path, const std::string& form) {
    return "POST " + path + " HTTP/1.0\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form;
  }

  std::string ttl_ = "86400";
  TempDir dir_{"lobbyserver"};
  uint16_t port_ = 0;
  std::unique_ptr<TWPeerProcess> process_;
};

TEST_F(Server, LoginErrorsTokensAndNoClearPassword) {
  OnlineService service(Url());
  ASSERT_EQ(service.Register("ann", "correct horse"), 0);
  EXPECT_EQ(service.Register("ann", "other"), 1);
  EXPECT_EQ(service.Login("nobody", "x"), kLoginUnknownUser);
  EXPECT_EQ(service.Login("ann", "wrong"), kLoginWrongPassword);
  EXPECT_TRUE(service.Token().empty());
  // A token the service never gave is refused.
  service.SetToken("00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff00ff");
  EXPECT_FALSE(service.ListGame("forged", "127.0.0.9", 1, "1", "2", "3"));
  ASSERT_EQ(service.Login("ann", "correct horse"), kLoginOk);
  EXPECT_FALSE(service.Token().empty());
  EXPECT_TRUE(service.ListGame("ann's game", "127.0.0.5", 2, "1", "2", "3"));
  // The store keeps a salted hash: the password's text is nowhere in it.
  const std::string store = TempDir::Read(dir_.File("store.db"));
  EXPECT_EQ(store.find("correct horse"), std::string::npos);
  EXPECT_NE(store.find("ann"), std::string::npos);
}

TEST_F(Server, AnEndedTokenReplayedIsRefused) {
  OnlineService ann(Url());
  ASSERT_EQ(ann.Register("ann", "pw"), 0);
  ASSERT_EQ(ann.Login("ann", "pw"), kLoginOk);
  EXPECT_NE(ann.UserId(), 0u);
  const std::string token = ann.Token();
  ASSERT_TRUE(ann.SendChat("lobby", "before"));
  ASSERT_TRUE(ann.Logout());
  // The same token sent again after the logout: every call refuses it.
  OnlineService replay(Url());
  replay.SetToken(token);
  EXPECT_FALSE(replay.SendChat("lobby", "after"));
  EXPECT_FALSE(replay.ListGame("replayed", "127.0.0.9", 1, "1", "2", "3"));
  std::vector<OnlineChatLine> lines;
  EXPECT_FALSE(replay.ReadChat("lobby", 0, &lines));
  EXPECT_FALSE(replay.Logout());
}

class ShortTokens : public Server {
 protected:
  ShortTokens() { ttl_ = "0"; }
};

TEST_F(ShortTokens, AnExpiredTokenIsRefused) {
  OnlineService ann(Url());
  ASSERT_EQ(ann.Register("ann", "pw"), 0);
  ASSERT_EQ(ann.Login("ann", "pw"), kLoginOk);
  EXPECT_FALSE(ann.Token().empty());
  EXPECT_FALSE(ann.SendChat("lobby", "too late"));
  EXPECT_FALSE(ann.ListGame("expired", "127.0.0.9", 1, "1", "2", "3"));
}

TEST_F(Server, ChatBetweenTwoClientsNamesTheSenderTheServiceKnows) {
  OnlineService ann(Url()), bob(Url());
  ASSERT_EQ(ann.Register("ann", "a"), 0);
  ASSERT_EQ(bob.Register("bob", "b"), 0);
  ASSERT_EQ(ann.Login("ann", "a"), kLoginOk);
  ASSERT_EQ(bob.Login("bob", "b"), kLoginOk);
  ASSERT_TRUE(ann.SendChat("lobby", "hello bob: are you there?"));
  ASSERT_TRUE(bob.SendChat("lobby", "ann: I am ann"));  // a text claiming another sender
  ASSERT_TRUE(bob.SendChat("elsewhere", "not in lobby"));
  std::vector<OnlineChatLine> lines;
  ASSERT_TRUE(bob.ReadChat("lobby", 0, &lines));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].sender, "ann");
  EXPECT_EQ(lines[0].text, "hello bob: are you there?");
  EXPECT_EQ(lines[1].sender, "bob");
  EXPECT_EQ(lines[1].text, "ann: I am ann");
  // Only what came after the last line read.
  ASSERT_TRUE(ann.ReadChat("lobby", lines[0].id, &lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].sender, "bob");
  // No token, no chat.
  OnlineService nobody(Url());
  EXPECT_FALSE(nobody.SendChat("lobby", "who am I"));
}

bool HasChat(const MPFEChannelData& d, const std::u16string& line) {
  for (const ChatLine& l : d.ChatLines())
    if (l.text == line) return true;
  return false;
}

TEST_F(Server, TwoPlayersMeetInAnInternetGamesChannelAndChatThroughTheService) {
  OnlineService annService(Url()), bobService(Url()), carolService(Url());
  for (auto [s, n] : {std::pair{&annService, "ann"}, {&bobService, "bob"}, {&carolService, "carol"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  const InternetFingerprints prints{"11", "22", "33"};
  MPFEChannelData ann, bob;
  InternetLobby annLobby(&ann, &annService, prints, u"ann"), bobLobby(&bob, &bobService, prints, u"bob");
  ann.SetLayer(&annLobby);
  bob.SetLayer(&bobLobby);
  ann.SetLocalUser(u"ann", annService.UserId(), annService.UserId());
  bob.SetLocalUser(u"bob", bobService.UserId(), bobService.UserId());
  ASSERT_TRUE(annLobby.Connect());
  ASSERT_TRUE(bobLobby.Connect());
  ASSERT_TRUE(annLobby.CreateGame(u"ann's game", "127.0.0.5"));
  ASSERT_TRUE(ann.HostHere());
  // Bob finds it in the listing (a game with other fingerprints would not be there) and joins.
  ASSERT_TRUE(bobLobby.ListGames());
  ASSERT_EQ(bobLobby.Games().size(), 1u);
  EXPECT_EQ(bobLobby.Games()[0].name, u"ann's game");
  ASSERT_TRUE(bobLobby.JoinGame({}, {}, &bobLobby.Games()[0]));
  auto members = [](const MPFEChannelData& d) {
    size_t n = d.Waiting().size();
    for (int t = 0; t < kTeamCount; ++t) n += d.Team(t).size();
    return n;
  };
  for (int i = 0; i < 100 && (members(ann) < 2 || members(bob) < 2); ++i) {
    annLobby.PollNow();
    bobLobby.PollNow();
    ann.Update();
    bob.Update();
  }
  ASSERT_EQ(members(ann), 2u) << ann.DescribeTeams();
  ASSERT_EQ(members(bob), 2u) << bob.DescribeTeams();
  ASSERT_NE(bob.GetLocalPlayer(), nullptr) << bob.DescribeTeams();
  ASSERT_NE(ann.GetLocalPlayer(), nullptr) << ann.DescribeTeams();
  bob.SendChat({}, u"hi from bob", false);
  // Carol is in no team of the channel: her line, sent straight to the
  // service in the channel's own form, reaches nobody.
  ASSERT_TRUE(carolService.SendChat("ann's game", "Ahi from carol"));
  for (int i = 0; i < 100 && !HasChat(ann, u"bob: hi from bob"); ++i) {
    annLobby.PollNow();
    ann.Update();
  }
  auto dump = [](const MPFEChannelData& d) {
    std::string text;
    for (const ChatLine& l : d.ChatLines()) text += std::string(l.text.begin(), l.text.end()) + "|";
    return text;
  };
  EXPECT_TRUE(HasChat(ann, u"bob: hi from bob")) << dump(ann) << " dropped " << ann.DroppedCount();
  EXPECT_TRUE(HasChat(bob, u"bob> hi from bob")) << dump(bob);
  for (const ChatLine& l : ann.ChatLines()) EXPECT_EQ(l.text.find(u"carol"), std::u16string::npos);
  // Bob's X named him and the host admitted him into a team.
  EXPECT_NE(ann.DescribeTeams().find(" bob\n"), std::string::npos) << ann.DescribeTeams();
  // Bob leaves: the host sees him go.
  bobLobby.LeaveChannel();
  for (int i = 0; i < 100 && members(ann) > 1; ++i) {
    annLobby.PollNow();
    ann.Update();
  }
  EXPECT_EQ(members(ann), 1u);
}

// Pings over the service: each machine times its rounds and reports its
// round trip; a member's ping is its own plus the host's, the same on every
// machine, and the host's own record has none. Reports from outside the
// channel, figures that are no round trip and a member's old report after
// it left and came back are not taken.
TEST_F(Server, AMembersPingIsMeasuredAndReachesEveryMachine) {
  OnlineService annService(Url()), bobService(Url()), carolService(Url());
  for (auto [s, n] : {std::pair{&annService, "ann"}, {&bobService, "bob"}, {&carolService, "carol"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  const InternetFingerprints prints{"11", "22", "33"};
  MPFEChannelData ann, bob;
  InternetLobby annLobby(&ann, &annService, prints, u"ann"), bobLobby(&bob, &bobService, prints, u"bob");
  ann.SetLayer(&annLobby);
  bob.SetLayer(&bobLobby);
  ann.SetLocalUser(u"ann", annService.UserId(), annService.UserId());
  bob.SetLocalUser(u"bob", bobService.UserId(), bobService.UserId());
  // Only the first round's measurement goes out by itself here, so the
  // figures reported below stay.
  annLobby.SetPingReportSpacing(1u << 30);
  bobLobby.SetPingReportSpacing(1u << 30);
  ASSERT_TRUE(annLobby.Connect() && bobLobby.Connect());
  ASSERT_TRUE(annLobby.CreateGame(u"ann's game", "127.0.0.5"));
  ASSERT_TRUE(bobLobby.ListGames());
  ASSERT_EQ(bobLobby.Games().size(), 1u);
  ASSERT_TRUE(bobLobby.JoinGame({}, {}, &bobLobby.Games()[0]));
  const uint32_t annId = annService.UserId(), bobId = bobService.UserId();
  auto pingOf = [](MPFEChannelData& d, uint32_t id) {
    const MPFEPlayerDetails* m = d.FindPlayerById(id);
    return m != nullptr ? m->ping : -2;
  };
  auto poll = [&] {
    annLobby.PollNow();
    bobLobby.PollNow();
    ann.Update();
    bob.Update();
  };
  for (int i = 0; i < 100 && (pingOf(ann, bobId) < 0 || pingOf(bob, bobId) < 0 || pingOf(bob, annId) == -2); ++i)
    poll();
  // Measured: on loopback well under the first bar's 100 ms.
  EXPECT_GE(annLobby.RoundTrip(), 0);
  EXPECT_GE(bobLobby.RoundTrip(), 0);
  for (MPFEChannelData* d : {&ann, &bob}) {
    EXPECT_GE(pingOf(*d, bobId), 0);
    EXPECT_LT(pingOf(*d, bobId), 500);
    EXPECT_EQ(pingOf(*d, annId), -1) << "the host's record shows no ping";
  }

  // Known figures: Bob's shown ping is his round trip and the host's.
  ASSERT_TRUE(annService.ReportPing("ann's game", 30));
  ASSERT_TRUE(bobService.ReportPing("ann's game", 320));
  poll();
  EXPECT_EQ(pingOf(ann, bobId), 350);
  EXPECT_EQ(pingOf(bob, bobId), 350);
  EXPECT_EQ(pingOf(ann, annId), -1);
  EXPECT_EQ(PingBarsFor(pingOf(ann, bobId)).count, 4);

  // What the service does not take.
  const std::string channel = "&channel=ann%27s%20game";
  struct Case {
    const char* what;
    std::string form;
    int status;
  };
  const Case cases[] = {
      {"one who is not in the channel", "token=" + carolService.Token() + channel + "&ms=5", 400},
      {"a forged token", "token=ffff" + channel + "&ms=5", 403},
      {"a negative figure", "token=" + bobService.Token() + channel + "&ms=-5", 400},
      {"a figure with more after it", "token=" + bobService.Token() + channel + "&ms=12x", 400},
      {"no figure", "token=" + bobService.Token() + channel + "&ms=", 400},
      {"past a minute", "token=" + bobService.Token() + channel + "&ms=60001", 400},
      {"past any number", "token=" + bobService.Token() + channel + "&ms=99999999999999999999", 400},
      {"another channel", "token=" + bobService.Token() + "&channel=elsewhere&ms=5", 400},
  };
  for (const Case& c : cases) EXPECT_EQ(Raw(Post("/channels/ping", c.form)), c.status) << c.what;
  std::vector<OnlineService::Member> members;
  ASSERT_TRUE(carolService.Members("ann's game", &members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].ping, 30);
  EXPECT_EQ(members[1].ping, 320);
  EXPECT_EQ(Raw(Post("/channels/ping", "token=" + bobService.Token() + channel + "&ms=60000")), 200);

  // Bob leaves and comes back: his last visit's figure is gone.
  ASSERT_TRUE(bobService.LeaveChannel("ann's game"));
  ASSERT_TRUE(bobService.JoinChannel("ann's game", false));
  ASSERT_TRUE(carolService.Members("ann's game", &members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[1].name, "bob");
  EXPECT_EQ(members[1].ping, -1);
}

TEST_F(Server, AClanIsMadeAndJoinedAndOnlyMembersStoreCreatures) {
  OnlineService ann(Url()), bob(Url()), carol(Url());
  for (auto [s, n] : {std::pair{&ann, "ann"}, {&bob, "bob"}, {&carol, "carol"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  const std::string details[3] = {"Founded today", "Blue", "We play at night"};
  int64_t clan = 0;
  ASSERT_TRUE(ann.CreateClan("Night Owls", details, &clan));
  int64_t again = 0;
  EXPECT_FALSE(bob.CreateClan("Night Owls", details, &again)) << "the name is taken";
  ASSERT_TRUE(bob.JoinClan(clan));
  EXPECT_FALSE(bob.JoinClan(clan + 100));
  std::vector<OnlineClan> clans;
  ASSERT_TRUE(carol.Clans("bob", &clans));
  ASSERT_EQ(clans.size(), 1u);
  EXPECT_EQ(clans[0].id, clan);
  EXPECT_EQ(clans[0].name, "Night Owls");
  EXPECT_EQ(clans[0].founder, "ann");
  ASSERT_TRUE(carol.Clans("carol", &clans));
  EXPECT_TRUE(clans.empty());
  OnlineClan info;
  ASSERT_TRUE(carol.ClanInfo(clan, &info));
  EXPECT_EQ(info.details[2], "We play at night");

  // Bob, a member leading his player, stores his creature; carol is no member.
  const std::vector<uint8_t> mind = {'m', 'i', 'n', 'd', 0, 1, 2, 3};
  CreatureDatabase upload;
  EXPECT_EQ(upload.Start(&bob, static_cast<uint32_t>(clan), false, mind, {}, 1.0f), 0) << "not the leading player";
  EXPECT_EQ(upload.Start(&bob, 0, true, mind, {}, 1.0f), 0) << "in no clan";
  ASSERT_EQ(upload.Start(&bob, static_cast<uint32_t>(clan), true, mind, {9, 9}, 0.5f), 1);
  EXPECT_EQ(upload.Poll(), 2);
  EXPECT_EQ(upload.Poll(), 0);
  ASSERT_EQ(upload.Start(&carol, static_cast<uint32_t>(clan), true, mind, {}, 0.5f), 1);
  EXPECT_EQ(upload.Poll(), 3);
  std::string stored;
  EXPECT_FALSE(carol.ClanCreature(clan, "bob", &stored));
  ASSERT_TRUE(ann.ClanCreature(clan, "bob", &stored));
  uint32_t storedClan = 0;
  std::vector<uint8_t> file;
  ASSERT_TRUE(CreatureDatabase::ReadCommandText(stored, &storedClan, &file));
  EXPECT_EQ(storedClan, static_cast<uint32_t>(clan));
  CreaturePackage package;
  ASSERT_TRUE(package.Unpack(file));
  EXPECT_EQ(package.mind, mind);
  EXPECT_EQ(package.userData, (std::vector<uint8_t>{9, 9}));
}

// The clans' pages a browser reads: every clan listed with its link, a
// clan's details and members, a markup-looking name shown as text, no page
// for a clan that does not exist or a path that is no clan number.
TEST_F(Server, ClanPagesListTheClansAndShowWhatMembersWroteAsText) {
  OnlineService ann(Url()), bob(Url());
  for (auto [s, n] : {std::pair{&ann, "ann"}, {&bob, "bob"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  const std::string details[3] = {"Fly by night", "", "<script>alert(1)</script>"};
  int64_t owls = 0, larks = 0;
  ASSERT_TRUE(ann.CreateClan("Owls & <b>Co</b>", details, &owls));
  ASSERT_TRUE(bob.CreateClan("Larks", details, &larks));
  ASSERT_TRUE(bob.JoinClan(owls));

  std::string page;
  ASSERT_EQ(Raw("GET /clanpages HTTP/1.0\r\n\r\n", &page), 200);
  EXPECT_NE(page.find("<a href=\"/clanpages/" + std::to_string(owls) + "\">Owls &amp; &lt;b&gt;Co&lt;/b&gt;</a>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("/clanpages/" + std::to_string(larks) + "\">Larks<"), std::string::npos) << page;

  ASSERT_EQ(Raw("GET /clanpages/" + std::to_string(owls) + " HTTP/1.0\r\n\r\n", &page), 200);
  EXPECT_NE(page.find("Founded by ann"), std::string::npos) << page;
  EXPECT_NE(page.find("Fly by night"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  const size_t a = page.find("<li>ann</li>"), b = page.find("<li>bob</li>");
  ASSERT_NE(a, std::string::npos) << page;
  ASSERT_NE(b, std::string::npos) << page;
  EXPECT_LT(a, b) << "the founder first, then the members as they joined";

  for (const std::string& path : {"/clanpages/" + std::to_string(larks + 50), std::string("/clanpages/x1"),
                                  std::string("/clanpages/"), std::string("/clanpages/1/../2")})
    EXPECT_EQ(Raw("GET " + path + " HTTP/1.0\r\n\r\n"), 404) << path;
}

TEST_F(Server, StatisticsAreStoredAndTheRankingReachesThePlayers) {
  OnlineService ann(Url()), bob(Url());
  ASSERT_EQ(ann.Register("ann", "a"), 0);
  ASSERT_EQ(bob.Register("bob", "b"), 0);
  ASSERT_EQ(ann.Login("ann", "a"), kLoginOk);
  ASSERT_EQ(bob.Login("bob", "b"), kLoginOk);
  std::vector<OnlineStat> ranking;
  ASSERT_TRUE(bob.SendStats("DATA:TownsOwned=2;FinalTotalBelief=120.50;", &ranking));
  EXPECT_FALSE(bob.SendStats("no data", &ranking));
  EXPECT_FALSE(bob.SendStats("DATA:TownsOwned=2;", &ranking)) << "no belief";

  // The host's request: ann's game, with ann in entries 0 and 2 of the table.
  StatsDatabase stats;
  std::array<uint32_t, kStatsPlayers> ids{};
  ids[0] = ann.UserId(), ids[1] = bob.UserId(), ids[2] = ann.UserId();
  stats.SetPlayers(ids, true);
  std::vector<uint8_t> sent;
  stats.SetSender([&](const std::vector<uint8_t>& bytes) { sent = bytes; });
  EXPECT_EQ(stats.Start(&ann, false, true, "DATA:FinalTotalBelief=300.25;"), 0) << "not the session's server";
  EXPECT_EQ(stats.Start(&ann, true, false, "DATA:FinalTotalBelief=300.25;"), 0) << "no statistics kept";
  ASSERT_EQ(stats.Start(&ann, true, true, "DATA:TownsOwned=5;FinalTotalBelief=300.25;"), 1);
  EXPECT_EQ(stats.Poll(), 2);
  ASSERT_EQ(sent.size(), 64u);
  EXPECT_FLOAT_EQ(stats.Answer()[0], 300.25f);
  EXPECT_FLOAT_EQ(stats.Answer()[1], 120.5f);
  EXPECT_FLOAT_EQ(stats.Answer()[2], 300.25f);
  EXPECT_FLOAT_EQ(stats.Answer()[3], 0.0f);
  // Stored: the ranking lists the best belief of each, best first.
  ASSERT_TRUE(bob.Ranking(&ranking));
  ASSERT_EQ(ranking.size(), 2u);
  EXPECT_EQ(ranking[0].playerId, ann.UserId());
  EXPECT_EQ(ranking[1].playerId, bob.UserId());
  // A silent service: the request is refused, nothing is sent.
  OnlineService none("http://127.0.0.1:1", 300);
  sent.clear();
  EXPECT_EQ(stats.Start(&none, true, true, "DATA:FinalTotalBelief=1;"), 3);
  EXPECT_EQ(stats.Poll(), 0);
  EXPECT_TRUE(sent.empty());
}

TEST(StatsAnswer, RecordsFillTheirPlayersEntriesUpToAnIdOfZero) {
  std::array<uint32_t, kStatsPlayers> ids{};
  ids[0] = 7, ids[1] = 9, ids[5] = 7;
  struct Case {
    const char* what;
    std::vector<OnlineStat> records;
    bool session;
    bool sent;
    std::array<float, 3> first;  // entries 0, 1, 5
  };
  const Case cases[] = {
      {"both players", {{7, 1.5f}, {9, 2.5f}}, true, true, {1.5f, 2.5f, 1.5f}},
      {"an id nobody has", {{8, 4.0f}}, true, true, {0, 0, 0}},
      {"an id of 0 ends the filling, what was filled is sent", {{9, 2.0f}, {0, 5.0f}, {7, 3.0f}}, true, true, {0, 2.0f, 0}},
      {"no session", {{7, 1.0f}}, false, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::array<float, kStatsPlayers> answer{};
    answer.fill(-1.0f);
    EXPECT_EQ(BuildStatsAnswer(c.records, ids, c.session, &answer), c.sent) << c.what;
    EXPECT_EQ(answer[0], c.first[0]) << c.what;
    EXPECT_EQ(answer[1], c.first[1]) << c.what;
    EXPECT_EQ(answer[5], c.first[2]) << c.what;
  }
}

TEST_F(Server, HostileRequestsAreRefusedAndChangeNothing) {
  OnlineService ann(Url());
  ASSERT_EQ(ann.Register("ann", "pw"), 0);
  ASSERT_EQ(ann.Login("ann", "pw"), kLoginOk);
  ASSERT_TRUE(ann.SendChat("lobby", "the only line"));
  const std::string t = "token=" + ann.Token();
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const Case cases[] = {
      {"a line break in a chat text", Post("/chat", t + "&channel=lobby&text=a%0Ab"), 400},
      {"an empty chat text", Post("/chat", t + "&channel=lobby&text="), 400},
      {"an over-long chat text", Post("/chat", t + "&channel=lobby&text=" + std::string(2049, 'x')), 400},
      {"an over-long channel", Post("/chat", t + "&channel=" + std::string(80, 'c') + "&text=x"), 400},
      {"a forged token", Post("/chat", "token=ffff&channel=lobby&text=x"), 403},
      {"chat read without a token", "GET /chat?channel=lobby HTTP/1.0\r\n\r\n", 403},
      {"a chat position that is no number", "GET /chat?" + t + "&channel=lobby&after=1;x HTTP/1.0\r\n\r\n", 400},
      {"a clan id that is no number", Post("/clans/join", t + "&clan=1%20OR%201=1"), 400},
      {"a clan name with a line break", Post("/clans", t + "&name=a%0D%0Ab"), 400},
      {"statistics without their form", Post("/stats", t + "&text=DROP%20TABLE%20stats"), 400},
      {"a belief that is no number", Post("/stats", t + "&text=DATA:FinalTotalBelief=lots;"), 400},
      {"a body longer than it says", "POST /chat HTTP/1.0\r\nContent-Length: 99999999\r\n\r\n", 413},
      {"a truncated request line", "GET\r\n\r\n", 400},
      {"a player's details with a forged token", "GET /players/details?token=ffff&user=ann HTTP/1.0\r\n\r\n", 403},
      {"the details of nobody", "GET /players/details?" + t + "&user=nobody HTTP/1.0\r\n\r\n", 404},
      {"a player name with a line break", "GET /players/details?" + t + "&user=ann%0Ab HTTP/1.0\r\n\r\n", 404},
      {"an over-long name registered", Post("/register", "name=" + std::string(128, 'n') + "&password=pw"), 400},
      {"a name with a line break registered", Post("/register", "name=bob%0Aann&password=pw"), 400},
      {"a picture for a clan that does not exist", Post("/clans/picture", t + "&clan=1&picture=" + std::string(60, 'x')), 404},
      {"a named channel opened with a forged token", Post("/lobbychannels/open", "token=ffff&channel=fen"), 403},
      {"the named channels listed without a token", "GET /lobbychannels HTTP/1.0\r\n\r\n", 403},
      {"a named channel with a line break", Post("/lobbychannels/open", t + "&channel=fen%0Ax"), 400},
      {"a named channel's over-long password", Post("/lobbychannels/open", t + "&channel=fen&password=" + std::string(33, 'p')), 400},
      {"a channel marked playing by no member", Post("/lobbychannels/playing", t + "&channel=fen"), 403},
      {"a login with its password in the address", Post("/login?name=ann&password=pw", ""), 400},
      {"a registration with its password in the address", Post("/register?name=cy&password=pw", ""), 400},
      {"a channel's password in the address", Post("/lobbychannels/open?password=pw", t + "&channel=fen"), 400},
  };
  for (const Case& c : cases) EXPECT_EQ(Raw(c.request), c.status) << c.what;
  std::vector<OnlineChatLine> lines;
  ASSERT_TRUE(ann.ReadChat("lobby", 0, &lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "the only line");
  std::vector<OnlineClan> clans;
  ASSERT_TRUE(ann.Clans("ann", &clans));
  EXPECT_TRUE(clans.empty());
  std::vector<OnlineStat> ranking;
  ASSERT_TRUE(ann.Ranking(&ranking));
  EXPECT_TRUE(ranking.empty());
}

TEST_F(Server, ANamedChannelKeepsAHashOfItsPasswordAndOnlyItsHostMarksItPlaying) {
  OnlineService ann(Url()), bob(Url());
  for (auto [s, n] : {std::pair{&ann, "ann"}, {&bob, "bob"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  ASSERT_TRUE(ann.OpenLobbyChannel("Fen", "bog myrtle"));
  int32_t refusal = 0;
  EXPECT_FALSE(bob.OpenLobbyChannel("Fen", "heather", &refusal));
  EXPECT_EQ(refusal, kJoinLocked);
  ASSERT_TRUE(bob.OpenLobbyChannel("Fen", "bog myrtle"));
  EXPECT_TRUE(ann.OpenLobbyChannel("Fen", "")) << "a member coming back is in already";
  std::vector<OnlineService::Member> members;
  ASSERT_TRUE(bob.Members("Fen", &members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].name, "ann");
  EXPECT_TRUE(members[0].host);
  EXPECT_FALSE(bob.SetChannelPlaying("Fen")) << "only the host starts its channel's game";
  std::vector<OnlineService::LobbyChannel> channels;
  ASSERT_TRUE(bob.LobbyChannels(&channels));
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_FALSE(channels[0].playing);
  EXPECT_TRUE(ann.SetChannelPlaying("Fen"));
  ASSERT_TRUE(bob.LobbyChannels(&channels));
  EXPECT_TRUE(channels[0].playing);
  // A listed game's channel is no named channel to open.
  ASSERT_TRUE(ann.ListGame("ann's game", "127.0.0.5", 2, "1", "2", "3"));
  ASSERT_TRUE(ann.JoinChannel("ann's game", true));
  EXPECT_FALSE(bob.OpenLobbyChannel("ann's game", "", &refusal));
  const std::string store = TempDir::Read(dir_.File("store.db"));
  EXPECT_EQ(store.find("bog myrtle"), std::string::npos);
}

// Only a channel's host puts a member out; a ban keeps the member's joins
// refused while it lasts, a kick alone does not, and no ban may last past
// an hour.
TEST_F(Server, OnlyTheHostPutsAMemberOutAndABanKeepsItOut) {
  OnlineService ann(Url()), bob(Url()), carol(Url());
  for (auto [s, n] : {std::pair{&ann, "ann"}, {&bob, "bob"}, {&carol, "carol"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  ASSERT_TRUE(ann.JoinChannel("g", true));
  ASSERT_TRUE(bob.JoinChannel("g", false));
  ASSERT_TRUE(carol.JoinChannel("g", false));
  auto names = [&] {
    std::vector<OnlineService::Member> members;
    EXPECT_TRUE(ann.Members("g", &members));
    std::string text;
    for (const auto& m : members) text += m.name + " ";
    return text;
  };
  EXPECT_FALSE(bob.KickMember("g", "carol")) << "not the host";
  EXPECT_FALSE(bob.KickMember("g", "ann")) << "not the host";
  EXPECT_FALSE(ann.KickMember("g", "ann")) << "the host itself";
  EXPECT_FALSE(ann.KickMember("g", "nobody")) << "no member";
  EXPECT_FALSE(ann.KickMember("g", "bob", 3601)) << "a ban past an hour";
  EXPECT_EQ(names(), "ann bob carol ");
  ASSERT_TRUE(ann.KickMember("g", "bob", 300));
  ASSERT_TRUE(ann.KickMember("g", "carol"));
  EXPECT_EQ(names(), "ann ");
  int32_t refusal = 0;
  EXPECT_FALSE(bob.JoinChannel("g", false, {}, &refusal));
  EXPECT_EQ(refusal, kJoinBanned);
  EXPECT_TRUE(bob.JoinChannel("other", false)) << "banned from that channel only";
  EXPECT_TRUE(carol.JoinChannel("g", false)) << "a kick alone keeps nobody out";
  EXPECT_EQ(names(), "ann carol ");
  // A kick names the visit it is meant for: once Carol left and came back,
  // a kick (and ban) of her earlier visit misses her present one.
  std::vector<OnlineService::Member> members;
  ASSERT_TRUE(ann.Members("g", &members));
  ASSERT_EQ(members.size(), 2u);
  const int64_t earlier = members[1].visit;
  ASSERT_TRUE(carol.LeaveChannel("g"));
  ASSERT_TRUE(carol.JoinChannel("g", false));
  ASSERT_TRUE(ann.Members("g", &members));
  ASSERT_EQ(members.size(), 2u);
  EXPECT_NE(members[1].visit, earlier);
  EXPECT_FALSE(ann.KickMember("g", "carol", 300, earlier)) << "an earlier visit";
  EXPECT_EQ(names(), "ann carol ");
  EXPECT_EQ(Raw(Post("/channels/kick", "token=" + ann.Token() + "&channel=g&member=carol&visit=x")), 400);
  EXPECT_EQ(names(), "ann carol ");
  EXPECT_TRUE(ann.KickMember("g", "carol", 0, members[1].visit));
  EXPECT_EQ(names(), "ann ");
  EXPECT_TRUE(carol.JoinChannel("g", false)) << "the missed kick's ban was kept";
}

// A member that leaves (or is put out) and comes back between two of the
// host's rounds with the service: the host drops its old record and takes it
// as a newcomer with its own ten seconds to say who it is; a line of its
// earlier visit that the host reads only now is none of the newcomer's, so
// it neither puts the newcomer out early (and unbanned) nor is taken from it.
TEST_F(Server, AMemberBackBetweenTheHostsRoundsIsANewcomerWithItsOwnWait) {
  struct Case {
    const char* what;
    const char* firstX;      // the first visit's identity
    const char* lateLine;    // a line of the first visit, read after the member came back
    bool leavesItself;       // admitted, it leaves (else the host puts it out for its data)
    const char* secondX;     // the second visit's identity, said before the host's next round
  };
  const Case cases[] = {
      {"put out for its data, its first visit's C read late, back silent", "X99:0:dan", "C", false, nullptr},
      {"admitted, leaves and comes back silent", "X22:0:dan", nullptr, true, nullptr},
      {"put out for its data, its first visit's C read late, back naming itself", "X99:0:dan", "C", false,
       "X22:0:dan"},
  };
  const auto wide = [](const std::string& text) { return std::u16string(text.begin(), text.end()); };
  int n = 0;
  // One case, in a game of its own (a failed assertion ends that case only).
  const auto run = [&](const Case& c) {
    const std::string hostName = "host" + std::to_string(n), memberName = "dan" + std::to_string(n);
    const std::string game = "game" + std::to_string(n++);
    OnlineService hostService(Url()), member(Url());
    ASSERT_EQ(hostService.Register(hostName, "pw"), 0);
    ASSERT_EQ(hostService.Login(hostName, "pw"), kLoginOk);
    ASSERT_EQ(member.Register(memberName, "pw"), 0);
    ASSERT_EQ(member.Login(memberName, "pw"), kLoginOk);
    MPFEChannelData host;
    InternetLobby lobby(&host, &hostService, {"11", "22", "33"}, wide(hostName));
    host.SetLayer(&lobby);
    host.SetLocalUser(wide(hostName), hostService.UserId(), hostService.UserId());
    host.SetChecksums(22, 0);
    host.SetNow(1000);
    ASSERT_TRUE(lobby.Connect());
    ASSERT_TRUE(lobby.CreateGame(wide(game), "127.0.0.5"));
    auto present = [&] {
      std::vector<OnlineService::Member> members;
      EXPECT_TRUE(hostService.Members(game, &members));
      return std::any_of(members.begin(), members.end(), [&](const auto& m) { return m.name == memberName; });
    };

    ASSERT_TRUE(member.JoinChannel(game, false));
    ASSERT_TRUE(member.SendChat(game, c.firstX));
    lobby.PollNow();
    ASSERT_NE(host.FindPlayerById(member.UserId()), nullptr);
    ASSERT_EQ(present(), c.leavesItself) << "the host puts it out for its data, else admits it";
    if (c.leavesItself) {
      ASSERT_GT(host.FindPlayerById(member.UserId())->team, 0);
      ASSERT_TRUE(member.LeaveChannel(game));
    }
    if (c.lateLine != nullptr) ASSERT_TRUE(member.SendChat(game, c.lateLine));
    ASSERT_TRUE(member.JoinChannel(game, false)) << "no ban yet";
    if (c.secondX != nullptr) ASSERT_TRUE(member.SendChat(game, c.secondX));
    lobby.PollNow();

    EXPECT_TRUE(present()) << "put out before its time";
    const MPFEPlayerDetails* record = host.FindPlayerById(member.UserId());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->identified, c.secondX != nullptr);
    if (c.secondX != nullptr) {
      EXPECT_GT(record->team, 0) << "its own identity admits it";
      EXPECT_EQ(record->name, u"dan");
    } else {
      EXPECT_EQ(record->team, -1) << "its old record kept it in a team";
      EXPECT_EQ(record->name, kPlaceholderName);
      ASSERT_EQ(host.Waiting().size(), 1u);
    }
    // Its wait, from the round that saw it come back: a silent newcomer is
    // banned once it is over, a named one stays.
    const uint32_t seen = record->whoisTime;
    EXPECT_GE(seen, 1000u);
    host.SetNow(seen + kIdentifyWaitMs / 2);
    host.Update();
    EXPECT_TRUE(present()) << "banned before its wait was over";
    host.SetNow(seen + kIdentifyWaitMs + 1);
    host.Update();
    EXPECT_EQ(present(), c.secondX != nullptr);
    int32_t refusal = 0;
    const bool joined = member.JoinChannel(game, false, {}, &refusal);
    EXPECT_EQ(joined, c.secondX != nullptr);
    if (c.secondX == nullptr) EXPECT_EQ(refusal, kJoinBanned) << "put out without its ban";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run(c);
  }
}

TEST_F(Server, TheListingShowsOnlyGamesWithTheSameFingerprints) {
  OnlineService service(Url());
  ASSERT_EQ(service.Register("host", "pw"), 0);
  ASSERT_EQ(service.Login("host", "pw"), kLoginOk);
  ASSERT_TRUE(service.ListGame("same", "127.0.0.2", 2, "11", "22", "33"));
  ASSERT_TRUE(service.ListGame("other info", "127.0.0.3", 2, "12", "22", "33"));
  ASSERT_TRUE(service.ListGame("other creature", "127.0.0.4", 2, "11", "22", "34"));
  std::vector<OnlineGame> games;
  ASSERT_TRUE(service.Games("11", "22", "33", &games));
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].name, "same");
  EXPECT_EQ(games[0].host, "host");
  EXPECT_EQ(games[0].address, "127.0.0.2");
  // Text that would be SQL is only a value.
  ASSERT_TRUE(service.Games("11' OR '1'='1", "22", "33", &games));
  EXPECT_TRUE(games.empty());
}

// A locked game for two: a joiner needs its password, the third player
// finds it full (a member coming back keeps its place), the listing says
// so, and only a hash of the game's password is kept.
TEST_F(Server, ALockedGameTakesItsPasswordAndNoMoreThanItsPlayers) {
  OnlineService annService(Url()), bobService(Url()), carolService(Url());
  for (auto [s, n] : {std::pair{&annService, "ann"}, {&bobService, "bob"}, {&carolService, "carol"}}) {
    ASSERT_EQ(s->Register(n, "pw"), 0);
    ASSERT_EQ(s->Login(n, "pw"), kLoginOk);
  }
  const InternetFingerprints prints{"11", "22", "33"};
  MPFEChannelData ann, bob, carol;
  InternetLobby annLobby(&ann, &annService, prints, u"ann"), bobLobby(&bob, &bobService, prints, u"bob"),
      carolLobby(&carol, &carolService, prints, u"carol");
  for (auto [d, l, s, n] : {std::tuple{&ann, &annLobby, &annService, u"ann"}, {&bob, &bobLobby, &bobService, u"bob"},
                            {&carol, &carolLobby, &carolService, u"carol"}}) {
    d->SetLayer(l);
    d->SetLocalUser(n, s->UserId(), s->UserId());
    ASSERT_TRUE(l->Connect());
  }
  // The name's slashes and colons would split the listing's lines.
  ASSERT_TRUE(annLobby.CreateGame(u"ann/s:game", "127.0.0.5", u"open sesame", 2));
  EXPECT_EQ(ann.Info()->name, u"ann_s_game");
  EXPECT_FALSE(annLobby.CreateGame(u"second", "127.0.0.5")) << "one game at a time";

  ASSERT_TRUE(bobLobby.ListGames());
  ASSERT_EQ(bobLobby.Games().size(), 1u);
  const ChannelListEntry listed = bobLobby.Games()[0];
  EXPECT_EQ(listed.name, u"ann_s_game");
  EXPECT_TRUE(listed.passworded);
  EXPECT_EQ(listed.maximum, 2);
  EXPECT_EQ(listed.players, 1u) << "the host in its channel";

  struct Case {
    const char* what;
    InternetLobby* lobby;
    const char16_t* password;
    bool joined;
    int32_t text;
  };
  for (const Case& c : {Case{"no password", &bobLobby, u"", false, kTextGameLocked},
                        Case{"another password", &bobLobby, u"open sesam", false, kTextGameLocked},
                        Case{"its password", &bobLobby, u"open sesame", true, 0},
                        Case{"full with bob in it", &carolLobby, u"open sesame", false, kTextGameFull}}) {
    EXPECT_EQ(c.lobby->JoinGame({}, c.password, &listed), c.joined) << c.what;
    EXPECT_EQ(c.lobby->LastFailureText(), c.text) << c.what;
  }
  // The service itself refuses a wrong password, whatever the client asks.
  int32_t refusal = 0;
  EXPECT_FALSE(carolService.JoinChannel("ann_s_game", false, "guess", &refusal));
  EXPECT_EQ(refusal, kJoinLocked);
  // Bob comes back into his place; once he leaves, Carol finds room.
  EXPECT_TRUE(bobService.JoinChannel("ann_s_game", false, "open sesame"));
  bobLobby.LeaveChannel();
  EXPECT_TRUE(carolLobby.JoinGame({}, u"open sesame", &listed));
  ASSERT_TRUE(bobLobby.ListGames());
  EXPECT_EQ(bobLobby.Games()[0].players, 2u);

  // An open game asks no password; the players default to eight.
  ASSERT_TRUE(bobLobby.CreateGame(u"bob's game", "127.0.0.6"));
  std::vector<OnlineGame> games;
  ASSERT_TRUE(carolService.Games("11", "22", "33", &games));
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[1].name, "bob's game");
  EXPECT_FALSE(games[1].locked);
  EXPECT_EQ(games[1].maximum, 8u);

  const std::string store = TempDir::Read(dir_.File("store.db"));
  EXPECT_EQ(store.find("open sesame"), std::string::npos);
}

TEST_F(Server, AGameOfNoNameOrPlayersOutOfRangeIsNotListed) {
  OnlineService service(Url());
  ASSERT_EQ(service.Register("host", "pw"), 0);
  ASSERT_EQ(service.Login("host", "pw"), kLoginOk);
  MPFEChannelData data;
  InternetLobby lobby(&data, &service, {"11", "22", "33"}, u"host");
  ASSERT_TRUE(lobby.Connect());
  EXPECT_FALSE(lobby.CreateGame(u"", "127.0.0.2"));
  EXPECT_EQ(lobby.LastFailureText(), kTextGameNeedsName);
  const std::string token = "token=" + service.Token() + "&address=a&infoversion=11&datachecksum=22&creatureversion=33";
  for (const char* form : {"&name=a:b", "&name=", "&name=ok&maximum=1", "&name=ok&maximum=9", "&name=ok&maximum=x",
                           "&name=0123456789012345678901234567890123456789012345678901234567890123456789"}) {
    EXPECT_EQ(Raw(Post("/games", token + form)), 400) << form;
  }
  std::vector<OnlineGame> games;
  ASSERT_TRUE(service.Games("11", "22", "33", &games));
  EXPECT_TRUE(games.empty());
  EXPECT_EQ(Raw(Post("/games", token + "&name=ok&maximum=2")), 200);
}

TEST_F(Server, AMapTheHostChoseIsDownloadedWhenAbsent) {
  std::filesystem::create_directories(dir_.File("mine"));
  TempDir::Write(dir_.File("mine/localmaps.txt"), "7:The isle:isle:2:\n");
  FolderMapSource maps(dir_.File("mine"));
  OnlineService service(Url());
  maps.SetFetcher([&](const FolderMapSource::Map& m, std::vector<uint8_t>* bytes) {
    return service.DownloadMap(m.file, bytes);
  });
  MPFEChannelData member;
  member.SetMaps(&maps);
  member.SetLocalUser(u"Bob", 22, 22);
  ChannelListEntry entry;
  member.AddLobbyMember(u"Bob", false, 22);
  member.AddLobbyMember(u"Ann", true, 11);
  member.Enter(entry, false, 22);
  EXPECT_FALSE(member.IsMapAvailable());
  member.ReceiveChannelMessage(u"R7:2:0", member.FindPlayerByName(u"Ann"));
  EXPECT_TRUE(member.IsMapAvailable());
  EXPECT_EQ(TempDir::Read(dir_.File("mine/isle.map")), "the isle's map\nsecond line\n");
  // A name that would leave the folder is never asked for.
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(service.DownloadMap("../store", &bytes));
}

TEST_F(Server, WeatherByPlaceAndNoneWithoutAService) {
  OnlineService service(Url());
  OnlineWeather w;
  ASSERT_TRUE(service.Weather("Leeds", &w));
  EXPECT_EQ(w.country, "GB");
  EXPECT_EQ(w.area, "Yorkshire");
  EXPECT_EQ(w.kind, 4u);
  EXPECT_TRUE(w.storm);
  EXPECT_FALSE(service.Weather("Atlantis", &w));
  // Nothing listens here: the call fails at once and the game keeps its own weather.
  OnlineService none("http://127.0.0.1:1", 500);
  EXPECT_FALSE(none.Weather("Leeds", &w));
  EXPECT_EQ(none.Login("ann", "x"), kLoginNoService);
}

TEST_F(Server, SurvivesAHundredClientsConnectingAndDroppingAtRandom) {
  std::mt19937 random(5);
  std::vector<twnet::Socket> open;
  const std::vector<std::string> sends = {
      "", "GET /maps HTTP/1.0\r\n", "POST /login HTTP/1.0\r\nContent-Length: 999999999\r\n\r\n",
      std::string(9000, 'x'), "\x01\x02\x03garbage\r\n\r\n", "POST /login HTTP/1.0\r\nContent-Length: 40\r\n\r\nname=a",
      "GET /games HTTP/1.0\r\n\r\n"};
  for (int i = 0; i < 100; ++i) {
    twnet::Socket s;
    if (!twnet::ConnectTcp({}, "127.0.0.1", port_, 2000, &s)) continue;
    const std::string& text = sends[random() % sends.size()];
    std::vector<uint8_t> bytes(text.begin(), text.end());
    twnet::SendSome(s, &bytes);
    if (random() % 2 == 0)
      s.Close();
    else
      open.push_back(std::move(s));
    if (open.size() > 20) open.erase(open.begin() + static_cast<long>(random() % open.size()));
  }
  open.clear();
  OnlineService service(Url());
  EXPECT_EQ(service.Register("late", "pw"), 0);
  EXPECT_EQ(service.Login("late", "pw"), kLoginOk);
  int code = 0;
  EXPECT_FALSE(process_->Wait(0, &code)) << "the service ended";
}

}  // namespace
