// The online service (a lobbyserver process on loopback) and the game's
// client: login and its errors, tokens, the game listing by fingerprints, a
// map the channel chose downloaded when absent, weather and its absence, and
// a hundred clients that connect and drop at random.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/lobby/channeldata.h"
#include "game/lobby/channelmaps.h"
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
                                   "7:The isle:isle:2", "--seed-weather", "Leeds:GB:Yorkshire:4:1"}));
      for (int i = 0; i < 500 && !std::filesystem::exists(dir_.File("ready")); ++i) {
        int code = 0;
        if (process_->Wait(10, &code)) break;
      }
      if (std::filesystem::exists(dir_.File("ready"))) return;
    }
    FAIL() << "the service did not start";
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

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
