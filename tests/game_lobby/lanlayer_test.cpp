// The local-network lobby layer between two machines in one process: the
// host's lobby served on its own thread, the member on the test's.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "game/lobby/channelmaps.h"
#include "game/lobby/lanlobbylayer.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "tests/support/temp_dir.h"

namespace {

struct Machine {
  Machine(const std::string& name, uint32_t id, const std::string& bind, uint32_t offset, const std::string& maps)
      : maps_(maps) {
    lobby::LanLobbySettings s;
    s.bindAddress = bind;
    s.portOffset = offset;
    s.peers = {"127.0.0.1", "127.0.0.2"};
    s.machineName = u"game of " + std::u16string(name.begin(), name.end());
    s.playerName = std::u16string(name.begin(), name.end());
    s.userId = id;
    data.SetLocalUser(s.playerName, id, id);
    data.SetMaps(&maps_);
    lan = std::make_unique<lobby::ZVLan>(&data, s);
    data.SetLayer(lan.get());
  }
  void Frame() {
    data.SetNow(platform::GetTickCount());
    if (data.InChannel())
      data.Update();
    else
      lan->Poll();
  }

  lobby::FolderMapSource maps_;
  lobby::MPFEChannelData data;
  std::unique_ptr<lobby::ZVLan> lan;
};

bool FramesUntil(Machine& m, const std::function<bool()>& done) {
  for (uint32_t start = platform::GetTickCount(); platform::GetTickCount() - start < 60000;) {
    if (done()) return true;
    m.Frame();
    platform::Sleep(2);
  }
  return done();
}

TEST(LanLobbyLayer, TheHostsDepartureReadWithOtherFramesTakesTheMemberOut) {
  testsupport::TempDir dir("lanlayer");
  std::random_device random;
  const uint32_t offset = 3000 + random() % 30000;
  Machine host("A", 1001, "127.0.0.1", offset, dir.Path().string());
  Machine member("B", 1002, "127.0.0.2", offset, dir.Path().string());
  ASSERT_TRUE(host.lan->Connect());
  ASSERT_TRUE(member.lan->Connect());
  ASSERT_TRUE(host.lan->CreateGame());

  // The host's machine runs on its own thread until the member is in; then
  // it chats and leaves, and its lobby sends everything the member is owed
  // before the member reads again.
  std::atomic<int> phase{0};
  std::thread hostThread([&] {
    while (phase.load() == 0) {
      host.Frame();
      platform::Sleep(2);
    }
    host.data.SendChat({}, u"goodbye", false);
    host.lan->LeaveChannel();
    for (int i = 0; i < 50; ++i) {
      host.lan->PumpServer();
      platform::Sleep(2);
    }
    phase = 2;
  });
  const bool found = FramesUntil(member, [&] { return !member.lan->Games().empty(); });
  bool joined = false;
  if (found) {
    const lobby::ChannelListEntry entry = member.lan->Games().front();
    joined = member.lan->JoinGame(entry.name, {}, &entry) &&
             FramesUntil(member, [&] { return member.data.FindPlayerByName(u"A") != nullptr; });
  }
  phase = 1;
  hostThread.join();
  ASSERT_TRUE(found);
  ASSERT_TRUE(joined);
  ASSERT_TRUE(member.data.InChannel());
  // One read brings the chat, the host's departure and the closed channel.
  member.Frame();
  EXPECT_FALSE(member.data.InChannel());
}

}  // namespace
