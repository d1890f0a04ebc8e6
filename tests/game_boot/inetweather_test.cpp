// The internet weather against the online service on loopback: a profile's
// login gives its place and weather, applied at the first turn to the world
// values by the kind's operations (a storm kind starts a weather system),
// posted in the gathering room, cached, restored and applied again; nothing
// in a multiplayer game, with the setting off or missing, offline, for a
// refused login, an unreachable host or a silent one (whose bounded read
// ends the query). The kinds' operations as a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "game/boot/gathering.h"
#include "game/boot/inetweather.h"
#include "game/boot/startoptions.h"
#include "game/lobby/onlineservice.h"
#include "game/lobby/weatherfiles.h"
#include "game/world/weather/storm.h"
#include "game/world/weather/worldweathervalues.h"
#include "platform/http/http.h"
#include "platform/net/netsocket.h"
#include "platform/net/peerprocess.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/registry.h"
#include "platform/win/scancodes.h"
#include "platform/win/wide.h"
#include "tests/support/temp_dir.h"

using namespace lobby;
using testsupport::TempDir;

namespace {

WeatherOperation Op(uint8_t code, float value) { return {code, value}; }

// The fixture's kinds: 1 clear, 2 rain, 3 storm (a weather system).
std::vector<WeatherKindRecord> Kinds() {
  std::vector<WeatherKindRecord> k(4);
  k[0].kind = 1;
  k[0].ops[kOpWorld3] = Op(0, 90);
  k[0].ops[kOpWorld4] = Op(1, 5);   // 90 + 5
  k[0].ops[kOpWorld5] = Op(2, 3);   // 95 - 3
  k[0].ops[kOpWorld1] = Op(0, 0);
  k[1].kind = 2;
  k[1].ops[kOpWorld3] = Op(0, 40);
  k[1].ops[kOpWorld6] = Op(1, 10);
  k[1].ops[kOpWorld2] = Op(9, 0);   // an unknown code sets
  k[1].ops[kOpWorld1] = Op(0, 70);
  k[1].ops[kOpWorld4] = Op(0, 15);
  k[1].ops[kOpWorld5] = Op(0, 5);
  k[2].kind = 3;
  k[2].makesWeatherSystem = 1;
  k[2].ops[kOpParam36] = Op(1, 5.0f);  // limited to 1.0
  k[2].ops[kOpParam40] = Op(0, 180.0f);
  k[2].ops[kOpParam60] = Op(0, 20.0f);
  k[2].ops[kOpParam56] = Op(0, 5.0f);
  k[2].ops[kOpParam52] = Op(0, 30.0f);
  k[2].ops[kOpParam48] = Op(0, 10.0f);
  k[2].ops[kOpParam32] = Op(0, 12.4f);  // the running value and the cloud count 12
  k[2].ops[kOpParam44] = Op(1, 0.5f);
  k[2].ops[kOpWorld3] = Op(1, 8.0f);    // 12.4 + 8
  k[2].ops[kOpWorld6] = Op(0, 0.0f);
  k[2].ops[kOpWorld2] = Op(0, 0.0f);
  k[2].ops[kOpWorld1] = Op(0, 100.0f);
  k[2].ops[kOpWorld4] = Op(0, 40.0f);
  k[2].ops[kOpWorld5] = Op(2, 60.0f);   // 40 - 60
  k[3].kind = 5;
  k[3].ops[kOpWorld3] = Op(0, 120.0f);
  k[3].ops[kOpWorld6] = Op(0, 200.0f);
  k[3].ops[kOpWorld2] = Op(0, 300.0f);
  k[3].ops[kOpWorld1] = Op(1, 0.6f);
  k[3].ops[kOpWorld4] = Op(1, 0.0f);
  k[3].ops[kOpWorld5] = Op(2, 0.0f);
  return k;
}

void WriteScripts(const std::string& folder) {
  std::vector<uint8_t> bytes;
  for (const WeatherKindRecord& k : Kinds()) k.Write(&bytes);
  std::filesystem::create_directories(folder);
  testsupport::TempDir::Write(folder + "/weatherinfo.tww", std::string(bytes.begin(), bytes.end()));
  testsupport::TempDir::Write(folder + "/country.tww", "GB=United Kingdom\r\nFR=France\r\n");
}

class InetWeatherTest : public testsupport::TempDirTest {
 protected:
  InetWeatherTest() : TempDirTest("inetweather") {}
  void SetUp() override {
    WriteScripts(File("scripts"));
    TheWorldWeatherValues() = WorldWeatherValues{};
    TW3DStorm::DeleteAll();
  }
  void TearDown() override {
    TW3DStorm::DeleteAll();
    TheWorldWeatherValues() = WorldWeatherValues{};
    if (process_) process_->Kill();
  }

  void StartServer() {
    std::random_device random;
    for (int attempt = 0; attempt < 5; ++attempt) {
      port_ = static_cast<uint16_t>(20000 + random() % 30000);
      process_ = std::make_unique<TWPeerProcess>();
      ASSERT_TRUE(process_->Start(LOBBYSERVER_PATH,
                                  {"--db", File("store.db"), "--bind", "127.0.0.1", "--port", std::to_string(port_),
                                   "--ready", File("ready"), "--seed-weather", "Leeds:GB:Yorkshire:3:1",
                                   "--seed-weather", "Paris:FR:(null):2:0", "--seed-reading", "Leeds:12:5:40:7:3",
                                   "--seed-reading", "Paris:18:2:30:1:9", "--seed-place", "ann:GB:Yorkshire:Leeds",
                                   "--seed-place", "bob:FR:(null):Paris"}));
      // A generous safety net: a loaded machine starts the service slowly.
      for (int i = 0; i < 3000 && !std::filesystem::exists(File("ready")); ++i) {
        int code = 0;
        if (process_->Wait(10, &code)) break;
      }
      if (std::filesystem::exists(File("ready"))) {
        OnlineService service("http://127.0.0.1:" + std::to_string(port_));
        ASSERT_EQ(service.Register("ann", "sekrit pass"), 0);
        ASSERT_EQ(service.Register("bob", "other"), 0);
        return;
      }
    }
    FAIL() << "the service did not start";
  }
  void Settings(uint32_t use, uint16_t port) {
    RegistrySetULong(kSetupRegistryKey, kInetWeatherUseValue, use);
    RegistrySetULong(kSetupRegistryKey, kInetWeatherPortValue, port);
    RegistrySetString(kSetupRegistryKey, kInetWeatherNameValue, "127.0.0.1");
    RegistrySetString(kSetupRegistryKey, kInetWeatherUrlValue, "/query/");
  }
  InetWeatherSession Session(const std::string& login = "ann", const std::string& password = "sekrit pass") {
    InetWeatherSession s;
    s.loginName = login;
    s.loginPassword = password;
    s.profileFolder = File("profile");
    s.day = 21;
    s.month = 12;
    s.year = 2026;
    std::filesystem::create_directories(s.profileFolder);
    return s;
  }
  static std::vector<int8_t> World() {
    const WorldWeatherValues& w = TheWorldWeatherValues();
    return std::vector<int8_t>(w.values, w.values + WorldWeatherValues::kCount);
  }

  uint16_t port_ = 0;
  std::unique_ptr<TWPeerProcess> process_;
};

TEST_F(InetWeatherTest, KindsAppliedByTheirOperations) {
  // The set-up reads the kinds, then stops: the setting is off.
  TWInetWeather weather(File("scripts"));
  EXPECT_FALSE(weather.Start(Session()));
  struct Case {
    int32_t kind;
    bool applied, system;
    std::vector<int8_t> world;  // values 0..6 after the kind, from the defaults
  };
  const std::vector<int8_t> d = World();
  const Case cases[] = {
      // Each operation starts from the one before (3, 6, 2, 1, 4, 5); an
      // operation the record leaves at its zeros sets 0.
      {1, true, false, {d[0], 0, 0, 90, 5, 2, 0}},
      {2, true, false, {d[0], 70, 0, 40, 15, 5, 50}},
      {3, true, true, {d[0], 100, 0, 20, 40, -20, 0}},
      // Above 100 is 100; the low 8 bits read signed (200 is -56, 301 is 45).
      {5, true, false, {d[0], 45, 44, 100, 45, 45, -56}},
      {4, false, false, d},   // no record: nothing
      {-1, false, false, d},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    TW3DStormParams block;
    TW3DStormParams::Init(&block);
    const TW3DStormParams before = block;
    std::vector<int8_t> world = d;
    bool system = true;
    EXPECT_EQ(weather.ApplyKind(c.kind, &block, world.data(), &system), c.applied);
    EXPECT_EQ(system, c.system);
    EXPECT_EQ(world, c.world);
    if (c.system) {
      EXPECT_FLOAT_EQ(block.darkness, 1.0f);
      EXPECT_FLOAT_EQ(block.cloudHeight, 180.0f);
      EXPECT_EQ(block.cloudCount, 12);
      EXPECT_FLOAT_EQ(block.fallSpeed, before.fallSpeed + 0.5f);
      EXPECT_FLOAT_EQ(block.bigFlashInterval[0], 10.0f);
      EXPECT_FLOAT_EQ(block.bigFlashInterval[1], 30.0f);
      EXPECT_FLOAT_EQ(block.smallFlashInterval[0], 5.0f);
      EXPECT_FLOAT_EQ(block.smallFlashInterval[1], 20.0f);
    } else {
      EXPECT_EQ(block.cloudCount, before.cloudCount);
      EXPECT_FLOAT_EQ(block.darkness, before.darkness);
    }
  }
}

TEST_F(InetWeatherTest, LoginGivesPlaceAndWeatherAppliedRestoredAndAppliedAgain) {
  StartServer();
  Settings(0, port_);
  const std::vector<int8_t> own = World();
  TWInetWeather weather(File("scripts"));
  std::string why;
  ASSERT_TRUE(weather.Start(Session(), &why)) << why;
  ASSERT_EQ(weather.GetCount(), 1);
  const WeatherLocation& place = weather.Current();
  EXPECT_EQ(place.city, "Leeds");
  EXPECT_EQ(place.area, "Yorkshire");
  EXPECT_EQ(place.country, "GB");
  EXPECT_EQ(place.kind, 3);
  EXPECT_EQ(place.valueA, 12);
  EXPECT_EQ(place.valueB, 5);
  EXPECT_EQ(place.valueC, 40);
  EXPECT_EQ(place.valueD, 7);
  EXPECT_EQ(place.valueE, 3);
  EXPECT_EQ(place.day, 21);
  EXPECT_EQ(place.month, 12);
  EXPECT_EQ(place.year, 2026);
  // Nothing reaches the world before the first turn.
  EXPECT_EQ(World(), own);
  EXPECT_EQ(TW3DStorm::Count(), 0);

  // The cache holds the list, and never the password.
  const std::string cache = TempDir::Read(File("profile/weather.dat"));
  std::vector<WeatherLocation> cached;
  std::string reason;
  ASSERT_TRUE(ReadWeatherCache(std::vector<uint8_t>(cache.begin(), cache.end()), &cached, &reason)) << reason;
  ASSERT_EQ(cached.size(), 1u);
  EXPECT_EQ(cached[0].city, "Leeds");
  EXPECT_EQ(cached[0].kind, 3);
  EXPECT_EQ(cache.find("sekrit"), std::string::npos);
  // The service refuses a password in the URL, where request lines are logged.
  {
    platform::http::Request r;
    r.url = "http://127.0.0.1:" + std::to_string(port_) +
            "/query/?action=queryuserdata&username=ann&userpassword=sekrit%20pass&date=21.12.2026";
    r.connectTimeoutMs = 3000;
    r.transferTimeoutMs = 10000;
    long status = 0;
    std::string body;
    ASSERT_EQ(platform::http::Fetch(r, &status, &body), platform::http::TransferState::Done);
    EXPECT_EQ(status, 400);
  }

  // The first turn: value 0 takes A, the kind's operations the rest, a storm
  // over the land, and the place in the gathering room.
  GatheringBox gathering;
  weather.Update(false, &gathering, 100);
  const std::vector<int8_t> applied = {12, 100, 0, 20, 40, -20, 0};
  EXPECT_EQ(World(), applied);
  ASSERT_NE(weather.System(), nullptr);
  EXPECT_EQ(TW3DStorm::Count(), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(weather.System()->params.weatherTemplate[i], applied[static_cast<size_t>(i)]);
  EXPECT_EQ(weather.System()->params.cloudCount, 12);
  ASSERT_EQ(gathering.lines.Count(), 1);
  EXPECT_EQ(gathering.lines.At(0)->kind, kGatheringWeatherLine);
  EXPECT_EQ(gathering.lines.At(0)->id, WeatherKindToIcon(3));
  const std::string line = platform::Utf16ToUtf8(gathering.lines.At(0)->text);
  EXPECT_NE(line.find("Leeds (Yorkshire,United Kingdom)"), std::string::npos) << line;
  EXPECT_EQ(gathering.textControl, gathering.lines.At(0)->text);
  EXPECT_FALSE(weather.ApplyPending());

  // Another turn changes nothing more.
  weather.Update(false, &gathering, 101);
  EXPECT_EQ(World(), applied);
  EXPECT_EQ(gathering.lines.Count(), 1);

  // Restore: the world's own values come back and the storm ends.
  TW3DStorm* storm = weather.System();
  weather.RequestState(TWInetWeather::kRestore);
  weather.Update(false, &gathering, 102);
  EXPECT_EQ(World(), own);
  EXPECT_EQ(TW3DStorm::FindActive(storm), nullptr);
  EXPECT_TRUE(weather.ApplyPending());
  // With no script weather active, the next turn applies it again.
  weather.Update(false, &gathering, 103);
  EXPECT_EQ(World(), applied);
  ASSERT_NE(weather.System(), nullptr);
  EXPECT_NE(TW3DStorm::FindActive(weather.System()), nullptr);
  EXPECT_EQ(gathering.lines.Count(), 2);

  // The re-apply request gives the running system the kind's values again.
  weather.System()->params.cloudCount = 1;
  weather.RequestReapply();
  weather.Update(false, &gathering, 104);
  EXPECT_EQ(weather.System()->params.cloudCount, 12);
  EXPECT_FLOAT_EQ(weather.System()->params.darkness, 1.0f);
}

TEST_F(InetWeatherTest, DebugKeysRestoreApplyAndReapplyWithCtrlAndAltOnly) {
  StartServer();
  Settings(0, port_);
  const std::vector<int8_t> own = World();
  TWInetWeather weather(File("scripts"));
  std::string why;
  ASSERT_TRUE(weather.Start(Session(), &why)) << why;
  GatheringBox gathering;
  weather.Update(false, &gathering, 100);
  const std::vector<int8_t> applied = World();
  ASSERT_NE(applied, own);

  // Not the debug keys: a missing modifier or another letter.
  struct NotAKey {
    int code;
    bool control, alt;
  };
  for (const NotAKey& k : {NotAKey{platform::kScanO, true, false}, NotAKey{platform::kScanI, false, true},
                           NotAKey{platform::kScanU, false, false}, NotAKey{platform::kScanP, true, true}})
    EXPECT_FALSE(InetWeatherDebugKey(weather, k.code, k.control, k.alt)) << k.code;
  weather.Update(false, &gathering, 101);
  EXPECT_EQ(World(), applied);

  // O: the world's own values come back and the service stays off after.
  ASSERT_TRUE(InetWeatherDebugKey(weather, platform::kScanO, true, true));
  weather.Update(false, &gathering, 102);
  EXPECT_EQ(World(), own);
  EXPECT_EQ(weather.Enabled(), 0);
  weather.Update(false, &gathering, 103);
  EXPECT_EQ(World(), own);
  EXPECT_EQ(gathering.lines.Count(), 1);
  // I: on again, applied at the next turn with its line.
  ASSERT_TRUE(InetWeatherDebugKey(weather, platform::kScanI, true, true));
  weather.Update(false, &gathering, 104);
  EXPECT_EQ(World(), applied);
  EXPECT_EQ(gathering.lines.Count(), 2);
  // U: the running weather system takes the kind's values again.
  ASSERT_NE(weather.System(), nullptr);
  weather.System()->params.cloudCount = 1;
  ASSERT_TRUE(InetWeatherDebugKey(weather, platform::kScanU, true, true));
  weather.Update(false, &gathering, 105);
  EXPECT_EQ(weather.System()->params.cloudCount, 12);
}

TEST_F(InetWeatherTest, AreaNullNamesCityAndCountryOnly) {
  StartServer();
  Settings(0, port_);
  TWInetWeather weather(File("scripts"));
  std::string why;
  ASSERT_TRUE(weather.Start(Session("bob", "other"), &why)) << why;
  GatheringBox gathering;
  weather.Update(false, &gathering, 1);
  ASSERT_EQ(gathering.lines.Count(), 1);
  EXPECT_EQ(gathering.lines.At(0)->id, 4);  // rain
  const std::string line = platform::Utf16ToUtf8(gathering.lines.At(0)->text);
  EXPECT_NE(line.find("Paris (France)"), std::string::npos) << line;
  EXPECT_EQ(weather.System(), nullptr);  // rain makes no weather system
  EXPECT_EQ(TW3DStorm::Count(), 0);
  EXPECT_EQ(World()[1], 70);
}

TEST_F(InetWeatherTest, MultiplayerGameNeverQueriesNorUpdates) {
  StartServer();
  Settings(0, port_);
  const std::vector<int8_t> own = World();
  TWInetWeather weather(File("scripts"));
  InetWeatherSession s = Session();
  s.multiplayer = true;
  EXPECT_FALSE(weather.Start(s));
  EXPECT_EQ(weather.GetCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(File("profile/weather.dat")));
  // A weather taken in a single-player set-up is not applied in a
  // networked turn.
  ASSERT_TRUE(weather.Start(Session()));
  GatheringBox gathering;
  weather.Update(true, &gathering, 1);
  EXPECT_EQ(World(), own);
  EXPECT_EQ(TW3DStorm::Count(), 0);
  EXPECT_EQ(gathering.lines.Count(), 0);
  EXPECT_TRUE(weather.ApplyPending());
}

TEST_F(InetWeatherTest, SettingMissingIsWrittenOffAndOffChangesNothing) {
  StartServer();
  const std::vector<int8_t> own = World();
  {
    // Missing: written with the defaults, the service off.
    TWInetWeather weather(File("scripts"));
    EXPECT_FALSE(weather.Start(Session()));
    uint32_t use = 7, port = 0;
    ASSERT_EQ(RegistryRetrieveULong(kSetupRegistryKey, kInetWeatherUseValue, &use), TW_OK);
    EXPECT_EQ(use, 1u);
    ASSERT_EQ(RegistryRetrieveULong(kSetupRegistryKey, kInetWeatherPortValue, &port), TW_OK);
    EXPECT_EQ(port, kInetWeatherDefaultPort);
    char url[201] = {};
    ASSERT_EQ(RegistryRetrieveString(kSetupRegistryKey, kInetWeatherUrlValue, url, sizeof url), TW_OK);
    EXPECT_STREQ(url, "/query/");
  }
  Settings(1, port_);
  TWInetWeather weather(File("scripts"));
  EXPECT_FALSE(weather.Start(Session()));
  weather.Update(false, nullptr, 1);
  EXPECT_EQ(World(), own);
  EXPECT_EQ(weather.GetCount(), 0);
}

TEST_F(InetWeatherTest, OfflineRefusedLoginAndMissingKindsChangeNothing) {
  StartServer();
  Settings(0, port_);
  const std::vector<int8_t> own = World();
  struct Case {
    const char* what;
    std::string login, password;
    bool connected;
  };
  const Case cases[] = {
      {"offline", "ann", "sekrit pass", false},
      {"wrong password", "ann", "wrong", true},
      {"unknown user", "nobody", "x", true},
      {"no login name", "", "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TWInetWeather weather(File("scripts"));
    InetWeatherSession s = Session(c.login, c.password);
    s.connected = c.connected;
    EXPECT_FALSE(weather.Start(s));
    GatheringBox gathering;
    weather.Update(false, &gathering, 1);
    EXPECT_EQ(World(), own);
    EXPECT_EQ(TW3DStorm::Count(), 0);
    EXPECT_EQ(gathering.lines.Count(), 0);
    EXPECT_EQ(weather.GetCount(), 0);
  }
  // Without the kinds' file the set-up stops before asking anything.
  std::filesystem::remove(File("scripts/weatherinfo.tww"));
  TWInetWeather weather(File("scripts"));
  std::string why;
  EXPECT_FALSE(weather.Start(Session(), &why));
  EXPECT_NE(why.find("weatherinfo"), std::string::npos);
}

TEST_F(InetWeatherTest, UnreachableOrSilentHostEndsTheQuery) {
  // A port nobody listens on, and one that takes the connection and never
  // answers: the bounded read ends the query.
  twnet::Socket silent;
  std::string error;
  uint16_t silentPort = 0;
  std::random_device random;
  for (int i = 0; i < 20 && !silent.Valid(); ++i) {
    silentPort = static_cast<uint16_t>(20000 + random() % 30000);
    twnet::ListenTcp("127.0.0.1", silentPort, &silent, &error);
  }
  ASSERT_TRUE(silent.Valid()) << error;
  twnet::Socket closedProbe;
  uint16_t closedPort = 0;
  for (int i = 0; i < 20; ++i) {
    closedPort = static_cast<uint16_t>(20000 + random() % 30000);
    twnet::Socket probe;
    if (closedPort != silentPort && twnet::ListenTcp("127.0.0.1", closedPort, &probe, &error)) break;  // closed again here
  }
  const std::vector<int8_t> own = World();
  for (uint16_t port : {closedPort, silentPort}) {
    SCOPED_TRACE(port);
    Settings(0, port);
    TWInetWeather weather(File("scripts"));
    EXPECT_FALSE(weather.Start(Session()));
    weather.Update(false, nullptr, 1);
    EXPECT_EQ(World(), own);
    EXPECT_EQ(weather.GetCount(), 0);
  }
}

}  // namespace
