// The network turn in one process: the network's packet readers refuse
// forged and malformed packets whole (chat packets, state text blocks,
// statistics blocks, command blocks from a bad writer); the session's events
// act as the game expects (pace, pause and resume, server errors, data
// packets from the host only, one out-of-sync procedure a session); the sync
// record follows the shared state and nothing else; the network's command
// rows (quit, computer control, debug saves, time of day).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/game_context.h"
#include "game/core/balance/gamedate.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gamething.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/netpackets.h"
#include "game/core/state/network.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/gamestats.h"
#include "game/player/interfacestatus.h"
#include "game/world/things/object.h"
#include "game/core/balance/inforecords.h"
#include "platform/net/session.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"

namespace {

// Counts what reached this machine's side. Its clock keeps a rate and the
// rate it resumes with, as the game's clock does: a rate set while paused
// waits for the resume.
struct RecordingLocal : NetworkLocal {
  std::vector<std::string> messages;
  int pauses = 0, resumes = 0, resyncs = 0, keysCleared = 0, quits = 0, chats = 0, outOfSync = 0, statistics = 0;
  float rate = 1.0f;
  float savedRate = 1.0f;
  ChatPacket lastChat;
  void SetClockRate(float r) override {
    if (rate == 0.0f) savedRate = r;
    else rate = r;
  }
  void PauseClock() override {
    ++pauses;
    savedRate = rate;
    rate = 0.0f;
  }
  void ResumeClock() override {
    ++resumes;
    rate = savedRate;
  }
  void ResyncClock() override { ++resyncs; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowOutOfSync() override { ++outOfSync; }
  void ClearPressedKeys() override { ++keysCleared; }
  void RequestQuit() override { ++quits; }
  void ReceiveChat(int32_t, const ChatPacket& packet) override {
    ++chats;
    lastChat = packet;
  }
  bool ShowEndGameStatistics(const float*) override {
    ++statistics;
    return true;
  }
  std::vector<std::string> landImages;
  void WriteLandscapeImage(const std::string& path) override { landImages.push_back(path); }
};

class NetworkTest : public testsupport::GameHeapTest {
 protected:
  void SetUp() override {
    game_ = new (__FILE__, __LINE__) GameState();
    ASSERT_NE(game_, nullptr);
    game_->network.SetLocal(&local_);
    game_->network.SetFileFolder(dir_.Path().string());
    game_->players[0].Setup(kPlayerHuman, 0, "Zero");
    game_->players[1].Setup(kPlayerHuman, 1, "One");
    game_->sessionPositions[1] = 1;
    game_->sessionPlayers = 2;
  }
  void TearDown() override {
    ProcessDeferredDeletions(true);
    game_->DetachSession();
    delete game_;
    TWNetBase::Reset(TheNetBase());
  }
  // A record of code 72/73 as the chat writes it.
  static CommandRecord Chat(uint8_t writer, std::u16string text, std::vector<uint8_t> addressed = {}) {
    ChatPacket p;
    p.writer = writer;
    p.addressCount = static_cast<uint8_t>(addressed.size());
    for (size_t i = 0; i < addressed.size() && i < kChatMaxAddressed; ++i) p.addressed[i] = addressed[i];
    p.text = std::move(text);
    CommandRecord r;
    EXPECT_TRUE(WriteChatPacket(p, &r));
    return r;
  }
  TWSessionEvent Data(uint32_t kind, int32_t player, std::vector<uint8_t> bytes) {
    TWSessionEvent e;
    e.type = kNetEventDataPacket;
    e.value = kind;
    e.player = player;
    e.data = std::move(bytes);
    return e;
  }

  testsupport::TempDir dir_;
  RecordingLocal local_;
  GameState* game_ = nullptr;
};

TEST_F(NetworkTest, ForgedChatPacketsAreRefusedWholeAndAnHonestOneArrives) {
  struct Case {
    const char* name;
    CommandRecord record;
    int32_t sender;
    ChatRefusal why;
  };
  std::vector<Case> cases;
  cases.push_back({"honest", Chat(1, u"hello", {0}), 1, ChatRefusal::None});
  cases.push_back({"another writer's number", Chat(0, u"I am zero"), 1, ChatRefusal::WrongWriter});
  cases.push_back({"writer 9", Chat(9, u"nine"), 1, ChatRefusal::WrongWriter});
  {
    CommandRecord r = Chat(1, u"x");
    r.bytes[3] = 9;  // nine addressed players
    cases.push_back({"too many addressed", r, 1, ChatRefusal::TooManyAddressed});
  }
  cases.push_back({"addressed player 8", Chat(1, u"x", {0, 8}), 1, ChatRefusal::AddressRange});
  {
    CommandRecord r = Chat(1, u"x");
    r.SetInt32(4, 1000);  // a length far past the record
    cases.push_back({"lying length", r, 1, ChatRefusal::LengthRange});
  }
  {
    CommandRecord r = Chat(1, u"x");
    r.SetInt32(4, 265);  // one byte past the record's end, odd
    cases.push_back({"length one past the end", r, 1, ChatRefusal::LengthRange});
    r.SetInt32(4, 3);
    cases.push_back({"odd length", r, 1, ChatRefusal::OddLength});
  }
  {
    ChatPacket p;
    p.writer = 1;
    p.phrase = true;
    p.phraseIndex = 51;
    CommandRecord r;
    ASSERT_TRUE(WriteChatPacket(p, &r));
    cases.push_back({"phrase 51", r, 1, ChatRefusal::PhraseRange});
    r.SetInt32(8, -1);
    cases.push_back({"phrase -1", r, 1, ChatRefusal::PhraseRange});
    r.SetInt32(8, 50);
    cases.push_back({"phrase 50", r, 1, ChatRefusal::None});
  }
  for (const Case& c : cases) {
    ChatPacket out;
    EXPECT_EQ(ReadChatPacket(c.record, c.sender, &out), c.why) << c.name;
    const int before = local_.chats;
    game_->dispatcher.Dispatch(c.record, c.sender);
    EXPECT_EQ(local_.chats - before, c.why == ChatRefusal::None ? 1 : 0) << c.name;
  }
  Chat(1, u"hello", {0});
  game_->dispatcher.Dispatch(Chat(1, u"hello", {0}), 1);
  EXPECT_EQ(local_.lastChat.text, u"hello");
  EXPECT_EQ(local_.lastChat.addressCount, 1);
}

TEST_F(NetworkTest, CommandBlocksFromABadWriterOrWithLyingLengthsRunNothing) {
  CommandRecord chat = Chat(1, u"hi");
  std::vector<uint8_t> raw(1 + kCommandRecordSize);
  raw[0] = 0;
  std::memcpy(raw.data() + 1, chat.bytes, kCommandRecordSize);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    int32_t writer;
  };
  const std::vector<Case> cases = {
      {"writer 9", raw, 9},
      {"writer -1", raw, -1},
      {"count 3, one record", {3, 0x0c, 29}, 1},
      {"truncated raw record", {0, 0}, 1},
      {"empty", {}, 1},
  };
  for (const Case& c : cases) {
    const uint32_t refused = game_->dispatcher.RefusedCount();
    game_->dispatcher.ReadBlock(c.block.data(), static_cast<uint32_t>(c.block.size()), c.writer);
    EXPECT_GT(game_->dispatcher.RefusedCount(), refused) << c.name;
    EXPECT_EQ(local_.chats, 0) << c.name;
  }
  // The same raw block from its own writer runs.
  EXPECT_TRUE(game_->dispatcher.ReadBlock(raw.data(), static_cast<uint32_t>(raw.size()), 1));
  EXPECT_EQ(local_.chats, 1);
}

TEST_F(NetworkTest, StateTextBlocksAreCheckedBeforeTheyAreInflated) {
  const std::string text = "turn 40 seed 1\nthing 1 key 2\n";
  const std::vector<uint8_t> block = CompressStateText(text);
  std::string out, error;
  ASSERT_TRUE(DecompressStateText(block.data(), static_cast<uint32_t>(block.size()), &out, &error)) << error;
  EXPECT_EQ(out, text);

  std::vector<uint8_t> huge = block;
  huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
  std::vector<uint8_t> longer = block;
  longer[0] = static_cast<uint8_t>(longer[0] + 1);
  std::vector<uint8_t> garbage = block;
  for (size_t i = 4; i < garbage.size(); ++i) garbage[i] ^= 0x5A;
  const std::vector<std::vector<uint8_t>> bad = {
      {}, {1, 2, 3}, huge, longer, garbage, std::vector<uint8_t>(block.begin(), block.end() - 3)};
  for (const auto& b : bad) {
    out = "untouched";
    EXPECT_FALSE(DecompressStateText(b.data(), static_cast<uint32_t>(b.size()), &out, &error)) << b.size();
    EXPECT_EQ(out, "untouched");
    EXPECT_FALSE(error.empty());
  }

  float values[kEndGameStatisticsFloats];
  std::vector<uint8_t> stats(64, 0);
  EXPECT_TRUE(ReadEndGameStatistics(stats.data(), 64, values));
  EXPECT_FALSE(ReadEndGameStatistics(stats.data(), 63, values));
  EXPECT_FALSE(ReadEndGameStatistics(stats.data(), 68, values));
}

TEST_F(NetworkTest, SessionEventsPaceAndPauseTheGameAndReportErrors) {
  Network& net = game_->network;
  game_->gameMode = 2;
  TWSessionEvent e;
  e.type = kNetEventIdlePeriod;
  e.value = 50;
  net.HandleEvent(e);
  EXPECT_FLOAT_EQ(net.turnRate, 2.0f);
  EXPECT_FLOAT_EQ(local_.rate, 2.0f);
  e.value = 0;  // a hostile period: no division, no change
  net.HandleEvent(e);
  EXPECT_FLOAT_EQ(net.turnRate, 2.0f);
  EXPECT_EQ(net.refusedEvents, 1u);

  e = TWSessionEvent{};
  e.type = kNetEventPause;
  net.HandleEvent(e);
  EXPECT_TRUE(game_->IsPaused());
  EXPECT_EQ(local_.pauses, 1);
  EXPECT_FLOAT_EQ(local_.rate, 0.0f);
  // The pace while paused is kept for the resume: the clock stays stopped
  // and then runs at the new pace.
  TWSessionEvent pace;
  pace.type = kNetEventIdlePeriod;
  pace.value = 200;
  net.HandleEvent(pace);
  EXPECT_FLOAT_EQ(local_.rate, 0.0f);
  EXPECT_FLOAT_EQ(net.turnRate, 0.5f);
  e.type = kNetEventResume;
  net.HandleEvent(e);
  EXPECT_FALSE(game_->IsPaused());
  EXPECT_EQ(local_.resumes, 1);
  EXPECT_FLOAT_EQ(local_.rate, 0.5f);

  e = TWSessionEvent{};
  e.type = kNetEventServerError;
  e.value = 7;
  e.text = "boom";
  net.HandleEvent(e);
  ASSERT_EQ(local_.messages.size(), 1u);
  EXPECT_EQ(local_.messages[0], "The server returned an error (7)\nboom\n");

  e.type = 4242;
  net.HandleEvent(e);
  EXPECT_EQ(local_.keysCleared, 1);
}

TEST_F(NetworkTest, DataPacketsAreTakenFromTheHostOnlyAndChecked) {
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  game_->AttachSession(TheNetBase()->GetSession());
  Network& net = game_->network;
  const std::vector<uint8_t> text = CompressStateText("forged\n");
  // A local session has no host: no state text is taken from anyone.
  net.HandleEvent(Data(1, 0, text));
  EXPECT_EQ(net.refusedEvents, 1u);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("oos.txt")));
  net.HandleEvent(Data(9, 0, {1, 2}));
  EXPECT_EQ(net.refusedEvents, 2u);
  net.HandleEvent(Data(0, 0, std::vector<uint8_t>(10)));
  EXPECT_EQ(net.refusedEvents, 3u);
  EXPECT_EQ(local_.statistics, 0);
  net.HandleEvent(Data(0, 0, std::vector<uint8_t>(64)));
  EXPECT_EQ(local_.statistics, 1);
}

TEST_F(NetworkTest, OutOfSyncRunsOnceASessionAndWritesTheStartData) {
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  game_->AttachSession(TheNetBase()->GetSession());
  testsupport::TempDir::Write(dir_.File("start.dat"), "map and minds");
  testsupport::TempDir::Write(dir_.File("oos.txt"), "an older text");
  testsupport::TempDir::Write(dir_.File("oos.lnd"), "an older land");
  TWSessionEvent e;
  e.type = kNetEventOutOfSync;
  e.turn = 41;
  game_->network.HandleEvent(e);
  EXPECT_TRUE(game_->network.outOfSync);
  EXPECT_EQ(game_->network.outOfSyncTurn, 41);
  EXPECT_EQ(local_.outOfSync, 1);
  EXPECT_EQ(testsupport::TempDir::Read(dir_.File("oos.dat")), "map and minds");
  // The older land goes before the game's side writes the one held now.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("oos.lnd")));
  ASSERT_EQ(local_.landImages.size(), 1u);
  EXPECT_EQ(local_.landImages[0], dir_.Path().string() + "\\oos.lnd");
  // Not the message server: the old text is gone and none is written here.
  EXPECT_FALSE(std::filesystem::exists(dir_.File("oos.txt")));
  e.turn = 60;
  game_->network.HandleEvent(e);
  EXPECT_EQ(local_.outOfSync, 1);
  EXPECT_EQ(game_->network.outOfSyncTurn, 41);
  // A new session may go through it again.
  game_->AttachSession(TheNetBase()->GetSession());
  EXPECT_FALSE(game_->network.outOfSync);
}

TEST_F(NetworkTest, TheSyncRecordFollowsTheSharedStateOnly) {
  Network& net = game_->network;
  const SyncRecord first = net.BuildSyncRecord();
  uint32_t sum = first.heapUsed + first.heapKey;
  for (uint32_t i = 0; i < 19; ++i) sum += first.words[i];
  EXPECT_EQ(first.Checksum(), sum);
  EXPECT_EQ(first.words[0], game_->data.syncSeed);
  EXPECT_EQ(first.words[19], first.heapUsed + first.heapKey);
  // Asked again, the same state gives the same record.
  EXPECT_EQ(std::memcmp(net.BuildSyncRecord().words, first.words, sizeof first.words), 0);

  // A thing moved: the digest word and the text change.
  auto* thing = new (__FILE__, __LINE__) GameThingWithPos();
  const SyncRecord made = net.BuildSyncRecord();
  EXPECT_NE(made.words[2], first.words[2]);
  const std::string before = WriteStateText(*game_);
  thing->position.x += 65536;
  EXPECT_NE(net.BuildSyncRecord().words[2], made.words[2]);
  EXPECT_NE(WriteStateText(*game_), before);
  // A player taken over by the computer.
  const uint32_t moved = net.BuildSyncRecord().words[2];
  game_->players[1].type = kPlayerComputer;
  EXPECT_NE(net.BuildSyncRecord().words[2], moved);
  // A counter.
  CountSync(kSyncMobiles);
  EXPECT_EQ(net.BuildSyncRecord().words[3 + kSyncMobiles], 1u);
  thing->Remove(true);
}

// 6001: the leaving hand lets go of what it held, which goes with it on
// every machine; the computer takes the player over unless the game was
// reported already, and the notice shows only for a player it did not take.
TEST_F(NetworkTest, APlayerWhoLeavesLosesWhatItHeldAndTheComputerTakesItOver) {
  ASSERT_EQ(game_->map.Init(64, 64, 0), 1);
  Network& net = game_->network;
  GInterfaceStatus* status = game_->players[1].GetFirstInterfaceStatus();
  ASSERT_NE(status, nullptr);
  auto hold = [&] {
    auto* thing = new (__FILE__, __LINE__) Object(MapCoords(65536 * 10, 65536 * 10), &ObjectInfoTable()[1]);
    EXPECT_TRUE(status->PushHeld(thing));
    return thing;
  };

  // Reported: no take-over, so the notice.
  game_->statisticsFlag = 1;
  Object* first = hold();
  net.PlayerLeft(u"One", 1);
  EXPECT_EQ(status->GetHeldObject(), nullptr);
  EXPECT_NE(first->flags & kThingRemoved, 0u);
  EXPECT_EQ(game_->players[1].type, kPlayerHuman);
  ASSERT_EQ(local_.messages.size(), 1u);
  EXPECT_EQ(local_.messages[0], "One has left the game");

  // Not reported: the computer takes the player over, and says nothing.
  game_->statisticsFlag = 0;
  Object* second = hold();
  net.PlayerLeft(u"One", 1);
  EXPECT_NE(second->flags & kThingRemoved, 0u);
  EXPECT_EQ(game_->players[1].type, kPlayerComputer);
  ASSERT_NE(game_->players[1].GetGameStats(), nullptr);
  EXPECT_EQ(game_->players[1].GetGameStats()->leaving, 1u);
  EXPECT_EQ(local_.messages.size(), 1u);
  EXPECT_EQ(game_->players[0].type, kPlayerHuman);

  // A number outside the session's players is refused, touching nothing.
  net.PlayerLeft(u"Ghost", 5);
  EXPECT_EQ(net.refusedEvents, 1u);
  EXPECT_EQ(local_.messages.size(), 1u);
}

// A canned phrase reaches the creatures as its number: the words are each
// machine's own language text and never enter the shared state.
TEST_F(NetworkTest, ACannedPhraseIsHeardByItsNumber) {
  struct Ears : public CreatureStandIn {
    std::vector<int32_t> phrases;
    std::vector<std::u16string> texts;
    void CreatureHearsChat(GPlayer&, const char16_t* text, int32_t phrase, const char16_t*, int32_t) override {
      phrases.push_back(phrase);
      texts.emplace_back(text != nullptr ? text : u"");
    }
  } ears;
  struct WordyLocal : RecordingLocal {
    std::u16string PhraseText(int32_t) override { return u"this machine's words"; }
  } wordy;
  testsupport::Providers<CreatureSystem> earsInstalled(&ears);
  game_->network.SetLocal(&wordy);
  Creature* body = reinterpret_cast<Creature*>(&ears);  // only its presence is read
  game_->players[0].creature = body;
  game_->players[1].creature = body;
  ChatPacket p;
  p.writer = 1;
  p.phrase = true;
  p.phraseIndex = 7;
  CommandRecord phrase;
  ASSERT_TRUE(WriteChatPacket(p, &phrase));
  game_->dispatcher.Dispatch(phrase, 1);
  game_->dispatcher.Dispatch(Chat(1, u"typed"), 1);
  game_->players[0].creature = nullptr;
  game_->players[1].creature = nullptr;
  earsInstalled.Restore();
  game_->network.SetLocal(&local_);
  // The writer's creature and the other's, for each line.
  EXPECT_EQ(ears.phrases, (std::vector<int32_t>{7, 7, -1, -1}));
  EXPECT_EQ(ears.texts, (std::vector<std::u16string>{u"", u"", u"typed", u"typed"}));
}

// The commands a turn ran and refused are in its sync record.
TEST_F(NetworkTest, TheRecordCountsTheCommandsRunAndRefused) {
  ClearSyncCounts();
  CommandRecord hour;
  hour.SetCode(kCmdSetTimeOfDay);
  hour.SetFloat(16, 12.0f);
  game_->dispatcher.Dispatch(hour, 0);
  game_->dispatcher.Dispatch(hour, 0);
  game_->dispatcher.Dispatch(Chat(0, u"not mine"), 1);  // runs, and refuses the forged writer
  const SyncRecord r = game_->network.BuildSyncRecord();
  EXPECT_EQ(r.words[3 + kSyncCommands], 3u);
  EXPECT_EQ(r.words[3 + kSyncRefused], 1u);
  // Read and reset with the turn's packets.
  game_->network.ReadPackets();
  EXPECT_EQ(game_->network.BuildSyncRecord().words[3 + kSyncCommands], 0u);
}

// A value the per-turn digest does not read (a thing's map flags) parts the
// record of a turn of the sync interval, through the full state hash, and
// leaves the records of the turns between alike.
TEST_F(NetworkTest, TheSyncIntervalsRecordCarriesEveryInnerValue) {
  Network& net = game_->network;
  auto* thing = new (__FILE__, __LINE__) GameThingWithPos();
  for (const int32_t turn : {kFullStateHashInterval * 4 + 3, kFullStateHashInterval * 4}) {
    game_->data.gameTurn = turn;
    const SyncRecord plain = net.BuildSyncRecord();
    thing->mapFlags ^= kMapFlagMarked;
    const SyncRecord parted = net.BuildSyncRecord();
    thing->mapFlags ^= kMapFlagMarked;
    if (turn % kFullStateHashInterval != 0) {
      EXPECT_EQ(std::memcmp(parted.words, plain.words, sizeof plain.words), 0) << "turn " << turn;
    } else {
      EXPECT_NE(parted.words[2], plain.words[2]) << "turn " << turn;
    }
  }
  thing->Remove(true);
}

TEST_F(NetworkTest, TheNetworksCommandRows) {
  CommandRecord r;
  r.SetCode(kCmdQuitGame);
  game_->dispatcher.Dispatch(r, 0);
  EXPECT_EQ(local_.quits, 1);
  game_->gameMode = 2;  // one player cannot end every machine's program
  game_->dispatcher.Dispatch(r, 0);
  EXPECT_EQ(local_.quits, 1);

  CommandRecord computer;
  computer.SetCode(kCmdComputerControl);
  computer.SetInt32(17, 1);
  game_->dispatcher.Dispatch(computer, 1);
  EXPECT_EQ(game_->players[1].type, kPlayerHuman);
  computer.SetInt32(17, 0);
  game_->dispatcher.Dispatch(computer, 1);
  EXPECT_EQ(game_->players[1].type, kPlayerComputer);
  EXPECT_EQ(game_->players[0].type, kPlayerHuman);

  Network& net = game_->network;
  CommandRecord save;
  save.SetCode(kCmdNetDebugSaveRequest);
  save.SetInt32(8, 0);
  save.SetInt32(12, 30);
  game_->dispatcher.Dispatch(save, 0);
  EXPECT_EQ(net.saving, 1);
  EXPECT_EQ(net.saveInterval, 100);
  EXPECT_EQ(net.saveFirstTurn, 30);
  save.SetInt32(8, 7);
  game_->dispatcher.Dispatch(save, 0);  // on: off, whatever it carries
  EXPECT_EQ(net.saving, 0);
  EXPECT_EQ(net.saveInterval, 100);
  CommandRecord load;
  load.SetCode(kCmdNetDebugSave);
  load.SetInt32(8, 0);
  net.lastSaveNumber = 5;
  game_->dispatcher.Dispatch(load, 0);  // no save on disk: none loaded
  EXPECT_EQ(net.lastSaveNumber, 0);

  game_->gameMode = 0;
  CommandRecord hour;
  hour.SetCode(kCmdSetTimeOfDay);
  hour.SetFloat(16, 13.5f);
  game_->dispatcher.Dispatch(hour, 0);
  EXPECT_FLOAT_EQ(GetTimeOfDay(), 13.5f);
  hour.SetFloat(16, std::nanf(""));
  game_->dispatcher.Dispatch(hour, 0);
  EXPECT_FLOAT_EQ(GetTimeOfDay(), 13.5f);
}

// The periodic debug saves are real saved games, and command 76 loads the
// one it finds at the end of its turn, not in the middle of the commands.
TEST_F(NetworkTest, DebugSavesAreWrittenAtTheirTurnsAndLoadedAfterTheLoadingTurn) {
  SetSaveGameFolder(dir_.Path().string());
  Network& net = game_->network;
  net.DebugSaveRequest(10, 15);
  for (int32_t turn = 1; turn <= 21; ++turn) {
    game_->data.gameTurn = turn;
    net.DebugSaveTick();
  }
  EXPECT_FALSE(IsSavedGameFile(net.DebugSaveName(10).c_str()));  // before the first turn asked for
  ASSERT_TRUE(IsSavedGameFile(net.DebugSaveName(20).c_str()));
  net.DebugSaveRequest(0, 0);  // off
  game_->data.gameTurn = 37;
  game_->players[1].type = kPlayerComputer;
  CommandRecord load;
  load.SetCode(kCmdNetDebugSave);
  load.SetInt32(8, 25);  // counts down to 20
  game_->dispatcher.Dispatch(load, 0);
  EXPECT_EQ(net.lastSaveNumber, 20);
  EXPECT_EQ(game_->data.gameTurn, 37);  // nothing loaded inside the turn
  net.DebugSaveTick();
  EXPECT_EQ(game_->data.gameTurn, 20);
  EXPECT_EQ(game_->players[1].type, kPlayerHuman);
  net.DebugSaveTick();  // loaded once
  EXPECT_EQ(game_->data.gameTurn, 20);
  SetSaveGameFolder("Saves");
}

}  // namespace

namespace {

// A chat line or phrase sent from this machine is a raw chat packet in a
// block of its own; it acts only when the turn that carries it is read, and
// arrives with this machine's number as its writer.
TEST_F(NetworkTest, AChatLineSentHereReturnsThroughTheTurn) {
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  game_->AttachSession(TheNetBase()->GetSession());
  ASSERT_TRUE(game_->network.SendChatText(u"hello all"));
  ASSERT_TRUE(game_->network.SendChatPhrase(50, {1}));
  EXPECT_EQ(local_.chats, 0);  // nothing acts when it is sent
  game_->network.ReadPackets();
  ASSERT_EQ(local_.chats, 2);
  EXPECT_TRUE(local_.lastChat.phrase);
  EXPECT_EQ(local_.lastChat.phraseIndex, 50);
  EXPECT_EQ(local_.lastChat.addressCount, 1);
  EXPECT_EQ(local_.lastChat.addressed[0], 1);
  EXPECT_EQ(game_->dispatcher.RefusedCount(), 0u);

  // The longest line a record carries goes whole; one more character does not go.
  const std::u16string longest(131, u'x');
  ASSERT_TRUE(game_->network.SendChatText(longest));
  EXPECT_FALSE(game_->network.SendChatText(longest + u"x"));
  EXPECT_FALSE(game_->network.SendChatText(u""));
  EXPECT_FALSE(game_->network.SendChatPhrase(51));
  EXPECT_FALSE(game_->network.SendChatText(u"x", {0, 1, 2, 3, 4, 5, 6, 7, 0}));
  game_->network.ReadPackets();
  ASSERT_EQ(local_.chats, 3);
  EXPECT_EQ(local_.lastChat.text, longest);
  EXPECT_EQ(local_.lastChat.writer, 0);
}

TEST_F(NetworkTest, NoChatIsSentWithoutASession) {
  EXPECT_FALSE(game_->network.SendChatText(u"nobody hears"));
}

}  // namespace

// A packet save of this machine's turns plays back through the network turn
// as a networked game without a network: the same commands in the same
// turns, a sync record after each, and once the save runs out the player is
// told once (the net base's notice, through the session event step).
TEST_F(NetworkTest, APacketSavesTurnsPlayBackThroughTheTurnAndItsEndIsToldOnce) {
  const std::string save = dir_.File("turns.pks");
  ASSERT_EQ(TWNetBase::OpenLocalSession(TheNetBase(), 0), TW_OK);
  TWSession* live = TheNetBase()->GetSession();
  std::string error;
  ASSERT_EQ(live->StartPacketSave(save, &error), TW_OK) << error;
  game_->AttachSession(live);
  ASSERT_TRUE(game_->network.SendChatText(u"kept"));
  EXPECT_EQ(game_->network.ReadPackets(), 1);
  EXPECT_EQ(game_->network.ReadPackets(), 1);  // an empty turn
  EXPECT_EQ(local_.chats, 1);
  EXPECT_EQ(game_->network.syncsSent, 0u);
  game_->DetachSession();

  std::vector<int32_t> notices;
  TheNetBase()->SetNoticeHook([&](int32_t text) { notices.push_back(text); });
  ASSERT_EQ(TWNetBase::OpenPacketSave(TheNetBase(), save, &error), TW_OK) << error;
  TWSession* replay = TheNetBase()->GetSession();
  game_->AttachSession(replay);
  EXPECT_FALSE(game_->network.SendChatText(u"new")) << "a replay takes no new commands";
  EXPECT_EQ(game_->network.HandleSessionEvent(), 1) << "a waiting turn is the turn's, not an event";
  EXPECT_EQ(game_->network.ReadPackets(), 1);
  EXPECT_EQ(local_.chats, 2);
  EXPECT_EQ(local_.lastChat.text, u"kept");
  EXPECT_EQ(game_->network.ReadPackets(), 1);
  EXPECT_EQ(game_->network.syncsSent, 2u);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(game_->network.ReadPackets(), 0) << "no turn is left";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game_->network.HandleSessionEvent(), 1);
  EXPECT_EQ(notices, std::vector<int32_t>{kNetNoticeReplayEnded});
  TheNetBase()->SetNoticeHook(nullptr);
}
