// The channel in one process: several machines' channel data joined by a
// fake lobby layer that carries texts between them as the lobby would (the
// sender named by the lobby). Covers the reader's gates, hostile fields, the
// transfer codec and the start handshake up to the hand-over of creatures.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/lobby/channeldata.h"
#include "game/lobby/channelmessage.h"
#include "game/lobby/filetransfer.h"
#include "game/lobby/lobbylayer.h"
#include "game/lobby/onlinedatabase.h"
#include "game/lobby/playerdetails.h"

using namespace lobby;

namespace {

class Bus;

class BusLayer : public LayerCommunication {
 public:
  BusLayer(Bus* bus, std::u16string name) : bus_(bus), name_(std::move(name)) {}
  void SendChat(const std::string&, bool, const MPFEPlayerDetails*) override {}
  void SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) override;
  void LeaveLobby() override {}
  void LeaveChannel() override { ++leaves; }
  void RefreshPlayers() override {}
  void ListGamePlayers(const ChannelListEntry*) override {}
  void Poll() override;
  bool ListGames() override { return true; }
  bool JoinGame(const std::u16string&, const std::u16string&, const ChannelListEntry*) override { return false; }
  void GameStarted() override { ++started; }
  bool Connect() override { return true; }
  void Disconnect() override {}
  void KickPlayer(const MPFEPlayerDetails* p) override { kicked.push_back(p->name); }
  void BanPlayer(const MPFEPlayerDetails* p) override { banned.push_back(p->name); }
  void SetLocked(bool) override {}
  void SetClosed(bool) override {}
  uint32_t GetPlayerCount() override { return 0; }

  int leaves = 0, started = 0;
  std::vector<std::u16string> kicked, banned;

 private:
  Bus* bus_;
  std::u16string name_;
};

class FakeMaps : public ChannelMapSource {
 public:
  bool present = true;
  uint64_t sum = 777;
  bool FindMap(uint32_t id, std::string* file, uint32_t* teams) override {
    if (id != 1) return false;
    *file = "two";
    *teams = 2;
    return true;
  }
  bool MapFileExists(uint32_t) override { return present; }
  uint64_t MapChecksum(uint32_t) override { return present ? sum : 0; }
};

class FakeStart : public ChannelGameStart {
 public:
  std::vector<uint8_t> package;
  int sessions = 0;
  std::vector<SessionPlayer> players;
  std::array<std::vector<uint8_t>, kTeamCount> creatures{};
  bool CreateSession(const std::string*, const std::vector<SessionPlayer>&, const std::vector<uint8_t>&) override {
    ++sessions;
    return true;
  }
  std::string SessionAddress() override { return "127.0.0.1"; }
  bool WaitForStart() override { return true; }
  void SetSessionPlayers(const std::vector<SessionPlayer>& p,
                         const std::array<std::vector<uint8_t>, kTeamCount>& c) override {
    players = p;
    creatures = c;
  }
  void ReturnToFrontEnd() override {}
  std::vector<uint8_t> LocalCreaturePackage() override { return package; }
};

struct Machine {
  std::u16string name;
  uint32_t id = 0;
  MPFEChannelData data;
  std::unique_ptr<BusLayer> layer;
  FakeMaps maps;
  FakeStart start;
};

class Bus {
 public:
  Machine& Add(const std::u16string& name, uint32_t id) {
    auto m = std::make_unique<Machine>();
    m->name = name;
    m->id = id;
    m->layer = std::make_unique<BusLayer>(this, name);
    m->data.SetLayer(m->layer.get());
    m->data.SetMaps(&m->maps);
    m->data.SetGameStart(&m->start);
    m->data.SetLocalUser(name, id, id);
    m->data.SetStartFile("/dev/null");
    machines_.push_back(std::move(m));
    return *machines_.back();
  }
  // The host makes the channel; the others join in order (the lobby's
  // join and member-list events, as the local-network layer delivers them).
  void Form() {
    Machine& host = *machines_[0];
    ChannelListEntry entry;
    entry.name = u"game";
    host.data.SetHostHere(true);
    host.data.Enter(entry, true, host.id);
    for (size_t i = 1; i < machines_.size(); ++i) {
      Machine& m = *machines_[i];
      for (size_t j = 0; j < i; ++j)
        if (j != 0) machines_[j]->data.AddMember(m.name, m.id);
      host.data.AddMember(m.name, m.id);
      // The joiner's member list: the others, then the host last.
      for (size_t j = 1; j <= i; ++j) m.data.AddLobbyMember(machines_[j]->name, false, machines_[j]->id);
      m.data.AddLobbyMember(host.name, true, host.id);
      m.data.Enter(entry, false, m.id);
    }
    Run();
  }
  void Send(const std::u16string& from, const std::u16string& text, const MPFEPlayerDetails* to) {
    queue_.push_back({from, text, to != nullptr ? to->name : std::u16string()});
  }
  // Delivers until quiet, the clock running on.
  void Run(int rounds = 200) {
    for (int r = 0; r < rounds; ++r) {
      now_ += 25;
      for (auto& m : machines_) {
        m->data.SetNow(now_);
        m->data.Update();
      }
      Deliver();
    }
  }
  void Deliver() {
    while (!queue_.empty()) {
      const Item item = queue_.front();
      queue_.pop_front();
      for (auto& m : machines_) {
        if (m->name == item.from || (!item.to.empty() && m->name != item.to)) continue;
        if (!m->data.InChannel()) continue;
        MPFEPlayerDetails* sender = m->data.FindPlayerByName(item.from);
        if (sender != nullptr) m->data.ReceiveChannelMessage(item.text, sender);
      }
    }
  }
  Machine& operator[](size_t i) { return *machines_[i]; }

 private:
  struct Item {
    std::u16string from, text, to;
  };
  std::vector<std::unique_ptr<Machine>> machines_;
  std::deque<Item> queue_;
  uint32_t now_ = 1000;
};

void BusLayer::SendChatW(const std::u16string& text, bool isPrivate, const MPFEPlayerDetails* player) {
  if (isPrivate && player == nullptr) return;
  bus_->Send(name_, text, isPrivate ? player : nullptr);
}
void BusLayer::Poll() {}

TEST(ChannelIdText, CodesRoundTripAndStayShort) {
  EXPECT_EQ(IdText(0), u"0");
  for (uint32_t v : {0u, 1u, 63u, 1000u, 0x1FFFFFFFu, 0xFFFFFFFFu}) {
    const std::u16string text = IdText(v);
    EXPECT_LE(text.size(), 6u);
    EXPECT_EQ(text.find(u':'), std::u16string::npos);
    EXPECT_EQ(IdTextValue(text), v);
  }
  // A value whose rotated form fits in six bits is one character.
  EXPECT_EQ(IdText((5u << 21)).size(), 1u);
}

// The bars of a member's ping on both sides of every step: a bar for each
// started 100 ms (one at least, five at most) and the colour from green
// through yellow to red; no bars while no ping is known.
TEST(ChannelPingBars, CountAndColourStepAtTheirEdges) {
  struct Case {
    int32_t ping, count, red, green;
  };
  for (const Case& k : {Case{-1, 0, 0, 0}, Case{-500, 0, 0, 0},
                        Case{0, 1, 1, 160},      // level 255
                        Case{100, 1, 65, 160},   // level 204
                        Case{101, 2, 65, 160},   // a second bar, the same level
                        Case{249, 3, 160, 160},  // level 128
                        Case{250, 3, 160, 158},  // level 127
                        Case{401, 5, 160, 62},   // level 50
                        Case{498, 5, 160, 1},    // level 1
                        Case{499, 5, 160, 0},    // level 0
                        Case{500, 5, 160, 0}, Case{9999, 5, 160, 0}, Case{INT32_MAX, 5, 160, 0}}) {
    const PingBars bars = PingBarsFor(k.ping);
    EXPECT_EQ(bars.count, k.count) << k.ping;
    EXPECT_EQ(bars.red, k.red) << k.ping;
    EXPECT_EQ(bars.green, k.green) << k.ping;
    EXPECT_EQ(bars.blue, 0) << k.ping;
  }
}

TEST(ChannelFields, NumbersReadWithinTheText) {
  FieldReader r(u"12:99999999999:x");
  uint32_t a = 0, b = 0;
  EXPECT_TRUE(r.U32(&a));
  EXPECT_EQ(a, 12u);
  EXPECT_TRUE(r.Colon());
  EXPECT_FALSE(r.U32(&b));  // above 32 bits: not read, value 0
  EXPECT_EQ(b, 0u);
  uint64_t big = 0;
  EXPECT_TRUE(r.U64(&big));
  EXPECT_EQ(big, 99999999999ull);
  FieldReader empty(u"");
  char16_t c = 1;
  EXPECT_FALSE(empty.Char(&c));
  EXPECT_FALSE(empty.U32(&a));
}

TEST(ChannelTeams, JoiningAHostsTeamKickingAndClosingUp) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Add(u"Cat", 33);
  bus.Form();
  // Admitted into the first empty teams.
  EXPECT_EQ(bus[0].data.FindPlayerByName(u"Bob")->team, 2);
  EXPECT_EQ(bus[2].data.FindPlayerByName(u"Cat")->team, 3);
  // Bob asks the leader of team 1 (Ann) and is let in.
  bus[1].data.AskToJoinTeam(1);
  bus.Run(2);
  ASSERT_EQ(bus[0].data.Notices().size(), 1u);
  EXPECT_EQ(bus[0].data.Notices().front().kind, kNoticeJoinRequest);
  bus[0].data.AnswerNotice(kAnswerYes);
  bus.Run();
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(bus[i].data.DescribeTeams(), "1 1 1 1 1 Ann\n1 2 2 0 0 Bob\n3 1 3 1 0 Cat\n") << i;
  // A leader of another team may not kick; the host kicks Cat out of its team.
  bus[2].data.RequestKick(u"Bob");
  bus.Run();
  EXPECT_EQ(bus[0].data.FindPlayerByName(u"Bob")->team, 1);
  bus[0].data.RequestKick(u"Cat");
  bus.Run();
  EXPECT_EQ(bus[2].data.FindPlayerByName(u"Cat")->team, 0);
  EXPECT_EQ(bus[2].data.Notices().back().kind, kNoticeRemovedFromTeam);
  // Ann's team: Ann leaves it for team 4; Bob becomes the leader with order 1.
  bus[0].data.AskToJoinTeam(4);
  bus.Run();
  EXPECT_EQ(bus[1].data.DescribeTeams(), "0 1 3 0 0 Cat\n1 1 2 1 0 Bob\n4 1 1 1 1 Ann\n");
}

// A team leader's clan: asked of the host (F), kept by it and told to the
// channel (E), a clan another team has refused, a name cut to 39 characters,
// the clan dropped (H), and E read only from the host, an empty E clearing
// every team's clan.
TEST(ChannelClans, LeadersChooseClansTheHostKeepsAndTellsEveryone) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Add(u"Cat", 33);
  bus.Form();
  ASSERT_EQ(bus[1].data.FindPlayerByName(u"Bob")->team, 2);
  ASSERT_EQ(bus[2].data.FindPlayerByName(u"Cat")->team, 3);
  const std::u16string longName = u"The Order of the Very Long Clan Name of Old";
  bus[1].data.SetClan(500, longName);
  bus.Run();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bus[i].data.TeamClan(2), 500u) << i;
    EXPECT_EQ(bus[i].data.TeamNameOf(2), longName.substr(0, 39)) << i;
  }
  EXPECT_EQ(bus[0].data.TeamClanOwner(2), 22u);
  // Cat may not take Bob's clan, but another one.
  bus[2].data.SetClan(500, u"Same");
  bus.Run();
  EXPECT_EQ(bus[0].data.TeamClan(3), 0u);
  bus[2].data.SetClan(600, u"Owls");
  bus.Run();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bus[i].data.TeamClan(3), 600u) << i;
    EXPECT_EQ(bus[i].data.TeamNameOf(3), u"Owls") << i;
  }
  // Bob leaves his clan: the team's own name comes back everywhere.
  bus[1].data.SetClan(0, u"");
  bus.Run();
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bus[i].data.TeamClan(2), 0u) << i;
    EXPECT_EQ(bus[i].data.TeamNameOf(2), u"Team 2") << i;
    EXPECT_EQ(bus[i].data.TeamClan(3), 600u) << i;
  }
  // A clan list from a member who is not the host changes nothing...
  const uint32_t dropped = bus[2].data.DroppedCount();
  bus.Send(u"Bob", MakeMessage(kMsgClanList, "0:"), nullptr);
  bus.Deliver();
  EXPECT_EQ(bus[2].data.TeamClan(3), 600u);
  EXPECT_GT(bus[2].data.DroppedCount(), dropped);
  // ...nor does a cut one from the host; an empty one clears every clan.
  bus.Send(u"Ann", MakeMessage(kMsgClanList, "2:", u"2:A:"), nullptr);
  bus.Deliver();
  EXPECT_EQ(bus[2].data.TeamClan(3), 600u);
  bus.Send(u"Ann", MakeMessage(kMsgClanList, "0:"), nullptr);
  bus.Deliver();
  EXPECT_EQ(bus[2].data.TeamClan(3), 0u);
  EXPECT_EQ(bus[2].data.TeamNameOf(3), u"Team 3");
}

TEST(ChannelReader, HostileAndMalformedTextsChangeNothing) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Form();
  MPFEChannelData& host = bus[0].data;
  MPFEChannelData& member = bus[1].data;
  MPFEPlayerDetails* bobAtHost = host.FindPlayerByName(u"Bob");
  MPFEPlayerDetails* annAtBob = member.FindPlayerByName(u"Ann");
  const std::string before = member.DescribeTeams();
  const std::string hostBefore = host.DescribeTeams();
  // At the member, texts claiming the host's authority or with bad fields.
  const std::u16string bobId = IdText(22);
  const std::u16string texts[] = {
      u"D99:" + IdText(1) + u":" + bobId + u":" + IdText(31) + u":",            // team 31
      u"D98:" + IdText(1) + u":" + bobId + u":" + IdText(PlacementValue(1, 0, 1)) + u":",  // order 0
      u"D97:" + IdText(2) + u":" + bobId + u":",                                  // truncated list
      u"D",                                                                       // no counter
      u"W22:11:",                                                                 // truncated kick
      u"R1:0",                                                                    // truncated map
      u"",                                                                        // empty
      u"Zzz", u"Fx", u"9abc",                                                     // no receiver
  };
  for (const auto& t : texts) member.ReceiveChannelMessage(t, annAtBob);
  EXPECT_EQ(member.DescribeTeams(), before);
  EXPECT_TRUE(member.InChannel());
  // A member's W, G for team 99 and a kick of a stranger at the host.
  host.ReceiveChannelMessage(u"G99", bobAtHost);
  host.ReceiveChannelMessage(u"G4294967296", bobAtHost);
  host.ReceiveChannelMessage(u"V12345", bobAtHost);
  member.ReceiveChannelMessage(u"W22:22:2", member.FindPlayerByName(u"Bob"));
  bus.Run();
  EXPECT_EQ(host.DescribeTeams(), hostBefore);
  EXPECT_TRUE(member.InChannel());
  // The map's number of teams is held to 1..4.
  host.ReceiveChannelMessage(u"R1:99:0", bobAtHost);  // not from the host: ignored
  EXPECT_EQ(host.Info()->mapId, 0u);
  member.ReceiveChannelMessage(u"R1:99:0", annAtBob);
  EXPECT_EQ(member.Info()->teams, 4u);
  member.ReceiveChannelMessage(u"R1:0:0", annAtBob);
  EXPECT_EQ(member.Info()->teams, 1u);

  // Over-long member names, from the lobby's member list (twice, as a
  // rejoin repeats it) and from an internet newcomer's identity text: each
  // is kept as its first 127 characters, and the long name still finds that
  // one record, so a repeat makes no second member.
  struct Long {
    const char* what;
    size_t length;
    bool identity;
  };
  const Long longs[] = {{"the longest name kept whole", 127, false},
                        {"one character too long", 128, false},
                        {"far too long", 600, false},
                        {"an identity text one too long", 128, true},
                        {"an identity text far too long", 600, true}};
  for (const Long& l : longs) {
    SCOPED_TRACE(l.what);
    const std::u16string name(l.length, u'q');
    Bus net;
    Machine& at = net.Add(u"Cy", 33);
    MPFEPlayerDetails* record = nullptr;
    if (l.identity) {
      at.data.SetInternet(true);
      at.data.SetChecksums(5, 0);
      at.data.SetHostHere(true);
      at.data.Enter(ChannelListEntry{}, true, 33);
      at.data.AddMember(u"whoever", 44);
      record = at.data.FindPlayerByName(kPlaceholderName);
      ASSERT_NE(record, nullptr);
      at.data.ReceiveChannelMessage(u"X5:0:" + name, record);
    } else {
      net.Form();
      at.data.AddLobbyMember(name, false, 44);
      record = at.data.FindPlayerByName(name);
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, name.substr(0, 127));
    EXPECT_EQ(at.data.FindPlayerByName(name.substr(0, 127)), record);
    const size_t waiting = at.data.Waiting().size();
    const std::string teams = at.data.DescribeTeams();
    at.data.AddLobbyMember(name, false, 45);
    EXPECT_EQ(at.data.Waiting().size(), waiting) << "no second record";
    EXPECT_EQ(at.data.DescribeTeams(), teams);
  }
}

TEST(ChannelReader, AnUnidentifiedPlaceholdersTextsAreDroppedExceptItsIdentity) {
  Bus bus;
  Machine& host = bus.Add(u"Ann", 11);
  host.data.SetInternet(true);
  host.data.SetChecksums(5, 0);
  ChannelListEntry entry;
  host.data.SetHostHere(true);
  host.data.Enter(entry, true, 11);
  host.data.AddMember(u"whoever", 44);
  MPFEPlayerDetails* newcomer = host.data.FindPlayerByName(kPlaceholderName);
  ASSERT_NE(newcomer, nullptr);
  const size_t lines = host.data.ChatLines().size();
  host.data.ReceiveChannelMessage(u"Ahello", newcomer);
  host.data.ReceiveChannelMessage(u"G1", newcomer);
  EXPECT_EQ(host.data.ChatLines().size(), lines);
  EXPECT_EQ(newcomer->team, -1);
  EXPECT_EQ(host.layer->kicked.size(), 2u);
  // X names it and, with the host's data checksum, admits it.
  host.data.ReceiveChannelMessage(u"X5:0:Dora", newcomer);
  EXPECT_EQ(newcomer->name, u"Dora");
  EXPECT_TRUE(newcomer->identified);
  EXPECT_EQ(newcomer->team, 2);
  // A second X changes nothing, not even the name.
  host.data.ReceiveChannelMessage(u"X6:0:Eve", newcomer);
  EXPECT_EQ(newcomer->name, u"Dora");
  // Another machine's data: kicked, never admitted.
  host.data.AddMember(u"other", 55);
  MPFEPlayerDetails* stranger = host.data.FindPlayerByName(kPlaceholderName);
  host.data.ReceiveChannelMessage(u"X9:0:Fay", stranger);
  EXPECT_EQ(stranger->team, -1);
  EXPECT_EQ(host.layer->kicked.back(), u"Fay");
}

// On the internet a newcomer that has not named itself within ten seconds
// is banned once; one that did in time stays.
TEST(ChannelReader, ANewcomerSilentForTenSecondsIsBannedOnce) {
  Bus bus;
  Machine& host = bus.Add(u"Ann", 11);
  host.data.SetInternet(true);
  host.data.SetChecksums(5, 0);
  ChannelListEntry entry;
  host.data.SetHostHere(true);
  host.data.SetNow(1000);
  host.data.Enter(entry, true, 11);
  host.data.AddMember(u"quiet", 44);
  MPFEPlayerDetails* quiet = host.data.FindPlayerByName(kPlaceholderName);
  ASSERT_NE(quiet, nullptr);
  host.data.SetNow(3000);
  host.data.AddMember(u"talker", 55);
  host.data.ReceiveChannelMessage(u"X5:0:Dora", host.data.FindPlayerByName(kPlaceholderName));
  for (uint32_t now : {5000u, 1000u + kIdentifyWaitMs}) {
    host.data.SetNow(now);
    host.data.Update();
  }
  EXPECT_TRUE(host.layer->banned.empty()) << "not before the ten seconds are over";
  for (uint32_t now : {1001u + kIdentifyWaitMs, 30000u, 60000u}) {
    host.data.SetNow(now);
    host.data.Update();
  }
  ASSERT_EQ(host.layer->banned.size(), 1u);
  EXPECT_EQ(host.layer->banned[0], kPlaceholderName);
}

// The transfer codec: every size round-trips through header and chunks,
// every character is in '!'..'`' and no chunk is longer than 400.
TEST(ChannelTransfer, BlocksRoundTripInBoundedChunks) {
  for (size_t size : {0u, 1u, 2u, 3u, 300u * 1024u}) {
    std::vector<uint8_t> block(size);
    uint32_t seed = 7;
    for (auto& b : block) b = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    MPFEFileTransfer out, in;
    const std::u16string header = out.Start(block, false, 0);
    ASSERT_FALSE(header.empty());
    in.Receive(FieldText(header).substr(1), 9);
    ASSERT_TRUE(in.Receiving());
    uint32_t now = 0;
    bool done = false;
    while (!done) {
      now += kTransferIntervalLan;
      const std::u16string chunk = out.NextChunk(now, &done);
      ASSERT_FALSE(chunk.empty());
      ASSERT_LE(chunk.size(), kTransferChunk + 1);
      for (char16_t c : FieldText(chunk).substr(1)) ASSERT_TRUE(c >= u'!' && c <= u'`');
      in.Receive(FieldText(chunk).substr(1), 9);
    }
    EXPECT_FALSE(out.Sending());
    ASSERT_TRUE(in.Complete()) << size;
    EXPECT_EQ(in.Block(), block) << size;
    // Not before the interval.
    MPFEFileTransfer paced;
    paced.Start(block, true, 100);
    EXPECT_TRUE(paced.NextChunk(100 + kTransferIntervalInternet - 1, &done).empty());
  }
}

TEST(ChannelTransfer, ForgedTransfersAreRefused) {
  // Headers whose lengths disagree or exceed a block.
  for (const char16_t* h : {u"TWfXSt4294967295:8:6", u"TWfXSt10:9:6", u"TWfXSt10:8:7", u"TWfXSt10:0:0", u"TWfXSt1:2",
                            u"TWfXt1:4:3", u"garbage"}) {
    MPFEFileTransfer t;
    t.Receive(h, 1);
    EXPECT_FALSE(t.Receiving()) << std::string(h, h + 6);
  }
  std::vector<uint8_t> block(100, 42);
  MPFEFileTransfer out;
  const std::u16string header = out.Start(block, false, 0);
  bool done = false;
  const std::u16string chunk = out.NextChunk(100, &done);
  // A chunk from another sender is not taken; more text than announced fails.
  MPFEFileTransfer in;
  in.Receive(FieldText(header).substr(1), 1);
  in.Receive(FieldText(chunk).substr(1), 2);
  EXPECT_TRUE(in.Receiving());
  in.Receive(std::u16string(FieldText(chunk).substr(1)) + u"!!!!", 1);
  EXPECT_TRUE(in.Failed());
  EXPECT_FALSE(in.Complete());
  // A corrupted stream is a failure, never a block of zeros.
  std::u16string bad(FieldText(chunk).substr(1));
  bad[2] = u'`';
  bad[3] = u'`';
  MPFEFileTransfer corrupt;
  corrupt.Receive(FieldText(header).substr(1), 1);
  corrupt.Receive(bad, 1);
  EXPECT_TRUE(corrupt.Failed());
  EXPECT_TRUE(corrupt.Block().empty());
  // A package whose lengths do not add up does not unpack.
  CreaturePackage p;
  p.mind = {1, 2, 3};
  std::vector<uint8_t> bytes = p.Build();
  bytes[4] = 9;
  EXPECT_FALSE(CreaturePackage().Unpack(bytes));
}

TEST(ChannelMaps, AChosenMapThatCannotBeHadIsToldHereAndToTheHost) {
  for (const bool present : {true, false}) {
    Bus bus;
    bus.Add(u"Ann", 11);
    Machine& bob = bus.Add(u"Bob", 22);
    bob.maps.present = present;
    bus.Form();
    bus[0].data.ChooseMap(1);
    bus.Run();
    auto count = [](Machine& m, int32_t kind) {
      int n = 0;
      for (const auto& notice : m.data.Notices()) n += notice.kind == kind;
      return n;
    };
    EXPECT_EQ(count(bob, kNoticeMapDownload), present ? 0 : 1) << present;
    EXPECT_EQ(count(bus[0], kNoticeMapError), present ? 0 : 1) << present;
    EXPECT_EQ(count(bus[0], kNoticeMapDownload), 0) << "the host has its map";
  }
}

TEST(ChannelStart, AMissingMapCancelsTheStartForEveryone) {
  Bus bus;
  bus.Add(u"Ann", 11);
  Machine& bob = bus.Add(u"Bob", 22);
  bus.Form();
  bus[0].data.ChooseMap(1);
  bus.Run();
  bob.maps.present = false;
  bus[0].data.StartGame();
  bus.Run();
  EXPECT_FALSE(bus[0].data.StartInProgress());
  bool cancelled = false;
  for (const auto& n : bus[0].data.Notices()) cancelled |= n.kind == kNoticeStartCancelled;
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(bob.data.Notices().back().kind, kNoticeCannotTakePart);
  EXPECT_EQ(bus[0].start.sessions + bob.start.sessions, 0);
}

TEST(ChannelStart, EveryTeamsCreatureReachesEveryMachine) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Add(u"Cat", 33);
  bus.Form();
  for (size_t i = 0; i < 3; ++i) {
    CreaturePackage p;
    p.mind.assign(5000 + i * 100, static_cast<uint8_t>('a' + i));
    bus[i].start.package = p.Build();
  }
  bus[0].data.ChooseMap(1);  // two teams: Cat (team 3) goes to team 0
  bus.Run();
  EXPECT_EQ(bus[2].data.FindPlayerByName(u"Cat")->team, 0);
  // Ann and Bob lead teams 1 and 2; Cat in team 0 sends no creature.
  bus[0].data.StartGame();
  bus.Run(400);
  for (size_t i = 0; i < 3; ++i) {
    Machine& m = bus[i];
    EXPECT_TRUE(m.data.Started()) << i;
    ASSERT_EQ(m.start.players.size(), 3u) << i;
    EXPECT_EQ(m.start.creatures[1], bus[0].start.package) << i;
    EXPECT_EQ(m.start.creatures[2], bus[1].start.package) << i;
    EXPECT_TRUE(m.start.creatures[3].empty()) << i;
  }
  EXPECT_EQ(bus[0].start.sessions, 1);
  EXPECT_EQ(bus[1].start.sessions, 1);
}

// A team playing for a clan brings the clan's creature from the clan store
// instead of its leader's own; a leader whose clan has none for it is told
// so (notice 20) and brings its own; a failed request says so (19).
class FakeClanStore : public ChannelClanStore {
 public:
  std::map<uint32_t, std::vector<uint8_t>> creatures, pictures;
  bool ClanPicture(uint32_t clanId, std::vector<uint8_t>* bmp) override {
    auto it = pictures.find(clanId);
    if (it == pictures.end()) return false;
    *bmp = it->second;
    return true;
  }
  int32_t ClanCreature(uint32_t clanId, std::vector<uint8_t>* package) override {
    if (clanId == 999) return kClanCreatureFailed;
    auto it = creatures.find(clanId);
    if (it == creatures.end()) return kClanCreatureNone;
    *package = it->second;
    return kClanCreatureFound;
  }
};

TEST(ChannelStart, AClansCreatureGoesInPlaceOfItsLeadersOwn) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Form();
  FakeClanStore store;
  CreaturePackage clanCreature;
  clanCreature.mind.assign(3000, 'c');
  store.creatures[500] = clanCreature.Build();
  for (size_t i = 0; i < 2; ++i) {
    CreaturePackage own;
    own.mind.assign(2000 + i, static_cast<uint8_t>('a' + i));
    bus[i].start.package = own.Build();
    bus[i].data.SetClanStore(&store);
  }
  // Ann's clan has no creature for her; a failing store says so too.
  bus[0].data.SetClan(600, u"Larks");
  ASSERT_FALSE(bus[0].data.Notices().empty());
  EXPECT_EQ(bus[0].data.Notices().back().kind, kNoticeClanB);
  bus[1].data.SetClan(999, u"Broken");
  EXPECT_EQ(bus[1].data.Notices().back().kind, kNoticeClanA);
  while (!bus[1].data.Notices().empty()) bus[1].data.AnswerNotice(kAnswerYes);
  while (!bus[0].data.Notices().empty()) bus[0].data.AnswerNotice(kAnswerYes);
  bus[1].data.SetClan(500, u"Owls");
  EXPECT_TRUE(bus[1].data.Notices().empty());
  EXPECT_EQ(bus[1].data.ClanCreaturePackage(), store.creatures[500]);
  bus[0].data.ChooseMap(1);
  bus.Run();
  ASSERT_EQ(bus[0].data.TeamClan(2), 500u);
  bus[0].data.StartGame();
  bus.Run(400);
  for (size_t i = 0; i < 2; ++i) {
    Machine& m = bus[i];
    EXPECT_TRUE(m.data.Started()) << i;
    EXPECT_EQ(m.start.creatures[1], bus[0].start.package) << i;
    EXPECT_EQ(m.start.creatures[2], store.creatures[500]) << i;
  }
}

// A team playing for its leader's clan carries the clan's picture as the
// package's third block, both with the clan's creature and with the
// leader's own (the clan has none for it); a leader who changed clan
// carries the new clan's picture, not the old one's. Every machine
// receives the blocks as they were sent. (A team without a clan carries
// none: the packages of the tests above arrive unchanged.)
TEST(ChannelStart, ATeamPlayingForAClanCarriesTheClansPicture) {
  Bus bus;
  bus.Add(u"Ann", 11);
  bus.Add(u"Bob", 22);
  bus.Form();
  FakeClanStore store;
  CreaturePackage clanCreature;
  clanCreature.value = 0.25f;
  clanCreature.mind.assign(3000, 'c');
  clanCreature.userData = {7, 7};
  store.creatures[500] = clanCreature.Build();
  store.pictures[500] = std::vector<uint8_t>(900, 'o');
  store.pictures[600] = std::vector<uint8_t>(400, 'l');
  store.pictures[700] = std::vector<uint8_t>(50, 'x');
  for (size_t i = 0; i < 2; ++i) {
    CreaturePackage own;
    own.mind.assign(2000 + i, static_cast<uint8_t>('a' + i));
    bus[i].start.package = own.Build();
    bus[i].data.SetClanStore(&store);
  }
  bus[0].data.SetClan(600, u"Larks");  // no creature for Ann: her own goes
  bus[1].data.SetClan(700, u"Moths");
  bus.Run();
  bus[1].data.SetClan(500, u"Owls");
  for (size_t i = 0; i < 2; ++i)
    while (!bus[i].data.Notices().empty()) bus[i].data.AnswerNotice(kAnswerYes);
  bus[0].data.ChooseMap(1);
  bus.Run();
  ASSERT_EQ(bus[0].data.TeamClan(1), 600u);
  ASSERT_EQ(bus[0].data.TeamClan(2), 500u);
  bus[0].data.StartGame();
  bus.Run(400);
  CreaturePackage ann;
  ASSERT_TRUE(ann.Unpack(bus[0].start.package));
  struct Want {
    const char* what;
    std::vector<uint8_t> mind, userData, picture;
    float value;
  };
  const Want want[] = {
      {"her own creature with her clan's picture", ann.mind, {}, store.pictures[600], 0.0f},
      {"the clan's creature with its picture", clanCreature.mind, clanCreature.userData, store.pictures[500], 0.25f},
  };
  for (size_t i = 0; i < 2; ++i) {
    ASSERT_TRUE(bus[i].data.Started()) << i;
    for (size_t t = 1; t <= 2; ++t) {
      SCOPED_TRACE(std::string(want[t - 1].what) + " at machine " + std::to_string(i));
      CreaturePackage got;
      ASSERT_TRUE(got.Unpack(bus[i].start.creatures[t]));
      EXPECT_EQ(got.mind, want[t - 1].mind);
      EXPECT_EQ(got.userData, want[t - 1].userData);
      EXPECT_EQ(got.picture, want[t - 1].picture);
      EXPECT_EQ(got.value, want[t - 1].value);
    }
  }
}

// What a clan store's answer gives the team: a creature stored for this
// clan as its command text gives the stored package; the clan's text form
// (its word in any letter case) becomes block 1 with its terminator, value
// 0 and nothing else, for the session's making to read; a text stored for
// another clan, or one that is neither, gives nothing.
TEST(ChannelStart, AClanStoresAnswerGivesTheStoredPackageOrTheTextForm) {
  CreaturePackage stored;
  stored.value = 0.5f;
  stored.mind.assign(700, 'm');
  stored.userData = {1, 2, 3};
  const std::string command = CreatureDatabase::CommandText(41, stored.Build());
  std::vector<uint8_t> package;
  ASSERT_TRUE(CreatureDatabase::StoredPackage(command, 41, &package));
  EXPECT_EQ(package, stored.Build());
  for (const std::string& text : {std::string("CLANCREATECREATURE05Grumble"), std::string("ClanCreateCreature12Owl")}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(CreatureDatabase::StoredPackage(text, 41, &package));
    CreaturePackage form;
    ASSERT_TRUE(form.Unpack(package));
    std::vector<uint8_t> withEnd(text.begin(), text.end());
    withEnd.push_back(0);
    EXPECT_EQ(form.mind, withEnd);
    EXPECT_TRUE(form.userData.empty());
    EXPECT_TRUE(form.picture.empty());
    EXPECT_EQ(form.value, 0.0f);
  }
  package = {9};
  for (const std::string& other : {command.substr(0, command.size() / 2), std::string("CLANCREATE"), std::string("none"),
                                  CreatureDatabase::CommandText(42, stored.Build())}) {
    EXPECT_FALSE(CreatureDatabase::StoredPackage(other, 41, &package)) << other.substr(0, 30);
    EXPECT_EQ(package, std::vector<uint8_t>{9}) << "nothing given";
  }
}

}  // namespace
