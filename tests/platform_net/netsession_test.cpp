// Networked sessions in one process: a host and a player on loopback
// through the real message server, and a hostile peer on a raw socket.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/net/netsocket.h"
#include "platform/net/netwire.h"
#include "platform/net/session.h"
#include "platform/win/clock.h"

namespace {

constexpr uint32_t kWaitMs = 20000;

TWNetUser User(const char16_t* name, uint32_t id) {
  TWNetUser user;
  user.Login(name, u"");
  user.SetId(id);
  return user;
}

TWSessionCreateInfo Info(bool host, uint32_t offset, const char* bind) {
  TWSessionCreateInfo info;
  info.host = host;
  info.address = "127.0.0.1";
  info.settings.bindAddress = bind;
  info.settings.portOffset = offset;
  info.settings.idlePeriod = 20;
  info.settings.connectTimeout = kWaitMs;
  info.memberIds = {100, 101};
  info.memberNames = {u"Host", u"Guest"};
  const std::string map = "mpm_2p_1";
  info.sessionData.assign(map.begin(), map.end());
  return info;
}

// A host on a free offset.
std::unique_ptr<TWSession> MakeHost(const TWNetUser& user, uint32_t* offset) {
  std::random_device random;
  for (int i = 0; i < 20; ++i) {
    *offset = 5000 + random() % 40000;
    std::string error;
    std::unique_ptr<TWSession> host = TWSession::Create(user, Info(true, *offset, "127.0.0.1"), &error);
    if (host) return host;
  }
  return nullptr;
}

// Pumps the sessions until the predicate holds or time runs out.
template <typename Pred>
bool PumpUntil(std::vector<TWSession*> sessions, Pred pred) {
  const uint32_t start = platform::GetTickCount();
  while (!pred()) {
    if (platform::GetTickCount() - start > kWaitMs) return false;
    for (TWSession* s : sessions) s->WaitForInput(2);
  }
  return true;
}

// Takes events up to and including the first of the type.
bool TakeUntil(TWSession* s, int32_t type, TWSessionEvent* out) {
  return PumpUntil({s}, [&] {
    TWSessionEvent e;
    while (s->PopEvent(&e))
      if (e.type == type) {
        *out = std::move(e);
        return true;
      }
    return false;
  });
}

std::vector<std::vector<uint8_t>> Blocks(TWSession* s, std::vector<int32_t>* writers) {
  std::vector<std::vector<uint8_t>> blocks;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = 0;
  while (s->GetSuperPacketNextData(&data, &length, &writer) == TW_OK) {
    blocks.emplace_back(data, data + length);
    if (writers != nullptr) writers->push_back(writer);
  }
  return blocks;
}

}  // namespace

TEST(NetSession, HostAndPlayerStartReadTheSameTurnsAndHearTheLeave) {
  const TWNetUser hostUser = User(u"Host", 100);
  const TWNetUser guestUser = User(u"Guest", 101);
  uint32_t offset = 0;
  std::unique_ptr<TWSession> host = MakeHost(hostUser, &offset);
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->MessageServerRunningHere());
  EXPECT_FALSE(host->IsSinglePlayer());
  std::string error;
  // The guest brings a drawn symbol's data block (record and drawing).
  TWSessionCreateInfo guestInfo = Info(false, offset, "127.0.0.2");
  guestInfo.userData.resize(kSessionUserDataMax);
  for (size_t i = 0; i < guestInfo.userData.size(); ++i) guestInfo.userData[i] = static_cast<uint8_t>(i * 7);
  std::unique_ptr<TWSession> guest = TWSession::Create(guestUser, guestInfo, &error);
  ASSERT_TRUE(guest) << error;
  EXPECT_FALSE(guest->MessageServerRunningHere());

  TWSessionEvent e;
  ASSERT_TRUE(TakeUntil(host.get(), kNetEventSessionStart, &e));
  ASSERT_TRUE(TakeUntil(guest.get(), kNetEventSessionStart, &e));
  EXPECT_EQ(host->GetLocalPlayerNumber(), 0);
  EXPECT_EQ(guest->GetLocalPlayerNumber(), 1);
  ASSERT_NE(guest->GetPlayerFromNum(0), nullptr);
  EXPECT_EQ(guest->GetPlayerFromNum(0)->name, u"Host");
  EXPECT_EQ(guest->GetPlayerFromNum(1)->userId, 101u);
  // Where each player's transport is: the host as the guest joined it, the
  // guest as the message server saw its connection.
  EXPECT_EQ(guest->GetPlayerFromNum(0)->address, "127.0.0.1");
  EXPECT_EQ(guest->GetPlayerFromNum(1)->address, "127.0.0.2");
  ASSERT_NE(host->GetPlayerFromNum(1), nullptr);
  EXPECT_EQ(host->GetPlayerFromNum(1)->address, "127.0.0.2");
  EXPECT_EQ(std::string(guest->GetGameData().begin(), guest->GetGameData().end()), "mpm_2p_1");
  // Every machine has every player's data block from the start: the host
  // the guest's whole, nobody a block the host did not bring.
  {
    uint32_t length = 0;
    const uint8_t* block = host->GetUserData(1, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + length), guestInfo.userData);
    block = guest->GetUserData(1, &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(block, block + length), guestInfo.userData);
    EXPECT_EQ(guest->GetUserData(0, &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(host->GetUserData(5, &length), nullptr);
  }

  // The barrier: one player ready is not enough.
  EXPECT_NE(host->SyncAllAndStartSession(200), 0);
  ASSERT_EQ(guest->SyncAllAndStartSession(-1), 0);
  ASSERT_EQ(host->SyncAllAndStartSession(-1), 0);

  const uint8_t g[] = {7, 7};
  const uint8_t h[] = {1};
  ASSERT_EQ(guest->Write(g, sizeof(g)), TW_OK);
  ASSERT_EQ(host->Write(h, sizeof(h)), TW_OK);
  // Read turns on both until the blocks come back; both see the same turns.
  std::vector<std::vector<uint8_t>> seen[2];
  std::vector<int32_t> writers[2];
  TWSession* both[2] = {host.get(), guest.get()};
  for (int side = 0; side < 2; ++side) {
    ASSERT_TRUE(PumpUntil({host.get(), guest.get()}, [&] {
      // Other events (ready, pace) come first; the game handles them one by one.
      while (both[side]->PopEvent(&e))
        for (auto& b : Blocks(both[side], &writers[side])) seen[side].push_back(b);
      return seen[side].size() >= 2;
    }));
  }
  EXPECT_EQ(seen[0], seen[1]);
  ASSERT_EQ(writers[0].size(), 2u);
  EXPECT_EQ(writers[0][0], 0);
  EXPECT_EQ(writers[0][1], 1);

  // A data packet reaches everyone, the sender included.
  const char text[] = "state";
  ASSERT_EQ(host->SendDataPacketToAllGamePlayers(1, text, 5), TW_OK);
  ASSERT_TRUE(TakeUntil(guest.get(), kNetEventDataPacket, &e));
  uint32_t kind = 0, length = 0;
  const uint8_t* data = nullptr;
  ASSERT_EQ(DecodeDataPacket(e, &kind, &data, &length), 0);
  EXPECT_EQ(kind, 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "state");
  EXPECT_EQ(e.player, 0);

  // Pause is the host's: the player's call is refused, the host's reaches both.
  EXPECT_EQ(guest->SetPaused(true), TW_ERROR);
  ASSERT_EQ(host->SetPaused(true), TW_OK);
  ASSERT_TRUE(TakeUntil(guest.get(), kNetEventPause, &e));

  // The player goes: the host hears who.
  guest.reset();
  ASSERT_TRUE(TakeUntil(host.get(), kNetEventPlayerLeft, &e));
  std::u16string name;
  int32_t number = -1;
  host->GetLastJoinChannelInfo(&name, &number);
  EXPECT_EQ(name, u"Guest");
  EXPECT_EQ(number, 1);
}

TEST(NetSession, AHostilePeerCannotWriteAsAnotherAndIsDroppedForALyingFrame) {
  const TWNetUser hostUser = User(u"Host", 100);
  uint32_t offset = 0;
  std::unique_ptr<TWSession> host = MakeHost(hostUser, &offset);
  ASSERT_TRUE(host);
  twnet::Socket raw;
  ASSERT_TRUE(twnet::ConnectTcp("127.0.0.3", "127.0.0.1", static_cast<uint16_t>(kSessionPort + offset), kWaitMs, &raw));
  std::vector<uint8_t> out;
  auto send = [&](uint8_t type, const std::vector<uint8_t>& payload) {
    const std::vector<uint8_t> frame = twnet::Frame(type, payload);
    out.insert(out.end(), frame.begin(), frame.end());
    while (!out.empty()) ASSERT_TRUE(twnet::SendSome(raw, &out));
  };
  send(twnet::kHello, twnet::EncodeHello(twnet::Hello{101, u"Guest", {}}));
  TWSessionEvent e;
  ASSERT_TRUE(TakeUntil(host.get(), kNetEventSessionStart, &e));
  send(twnet::kReady, {});
  ASSERT_EQ(host->SyncAllAndStartSession(-1), 0);
  // Blocks under the host's number and under number 9.
  send(twnet::kWrite, twnet::EncodeWrite(twnet::Write{0, {0xEE}}));
  send(twnet::kWrite, twnet::EncodeWrite(twnet::Write{9, {0xEE}}));
  const uint8_t mine[] = {0x11};
  ASSERT_EQ(host->Write(mine, 1), TW_OK);
  std::vector<std::vector<uint8_t>> seen;
  ASSERT_TRUE(PumpUntil({host.get()}, [&] {
    while (host->PopEvent(&e))
      for (auto& b : Blocks(host.get(), nullptr)) seen.push_back(b);
    return !seen.empty();
  }));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::vector<uint8_t>({0x11}));
  // A frame that claims 2 GiB: the peer is cut off and the host hears it leave.
  out = {0xFF, 0xFF, 0xFF, 0x7F, twnet::kWrite};
  while (!out.empty()) ASSERT_TRUE(twnet::SendSome(raw, &out));
  ASSERT_TRUE(TakeUntil(host.get(), kNetEventPlayerLeft, &e));
  EXPECT_EQ(e.player, 1);
  EXPECT_FALSE(host->IsDisconnected());
}

TEST(NetSession, APlayerWithNoHostGivesUpAfterItsTimeOut) {
  const TWNetUser user = User(u"Guest", 101);
  TWSessionCreateInfo info = Info(false, 61000, "127.0.0.2");
  info.settings.connectTimeout = 300;
  std::string error;
  EXPECT_FALSE(TWSession::Create(user, info, &error));
  EXPECT_FALSE(error.empty());
}

TEST(NetSession, TheNetBaseWaitsForTheStartAtMostItsTimeOut) {
  TWNetBase base;
  ASSERT_EQ(base.GetUser()->Login(u"Host", u""), TW_OK);
  base.GetUser()->SetId(100);
  std::random_device random;
  std::string error;
  TW_RETURN made = TW_ERROR;
  for (int i = 0; i < 20 && made != TW_OK; ++i)
    made = TWNetBase::CreateSession(&base, Info(true, 5000 + random() % 40000, "127.0.0.1"), &error);
  ASSERT_EQ(made, TW_OK) << error;
  ASSERT_NE(base.GetConnection(), nullptr);
  EXPECT_FALSE(base.GetConnection()->IsDisconnected());
  // The guest never comes: no start, and the wait ends.
  const uint32_t start = platform::GetTickCount();
  EXPECT_EQ(base.WaitForEvent6002(300), -1);
  EXPECT_LT(platform::GetTickCount() - start, 5000u);
  TWSessionEvent e;
  EXPECT_FALSE(base.GetNextEvent(&e));
  TWNetBase::Reset(&base);
  EXPECT_EQ(base.GetSession(), nullptr);
  EXPECT_EQ(base.GetConnection(), nullptr);
}
