// Packet saves: a session records the turns it reads, and a replay session
// hands the same turns back, one superpacket event each, with the
// recording's players and start data; a damaged save is refused whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/net/packetsave.h"
#include "platform/net/session.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

namespace {

using Turn = std::vector<std::pair<int32_t, std::vector<uint8_t>>>;

// One turn's blocks in reading order. Any result but TW_OK ends the turn, so an empty turn gives
// an empty list. The bytes are copied, since the session hands out only a pointer and a length.
Turn ReadTurn(TWSession* session) {
  Turn blocks;
  const uint8_t* data = nullptr;
  uint32_t length = 0;
  int32_t writer = -1;
  while (session->GetSuperPacketNextData(&data, &length, &writer) == TW_OK)
    blocks.emplace_back(writer, std::vector<uint8_t>(data, data + length));
  return blocks;
}

// ASSERT_ macros need a void function and leave only this helper; the test that called it goes on.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

// A small valid save: players 0 and 3, three turns (one of them empty).
TWPacketSave SmallSave() {
  TWPacketSave save;
  // Both numbers must belong to listed players; the decoder refuses a save where they do not.
  save.header.localNumber = 3;
  save.header.hostNumber = 0;
  save.header.startData = {'m', 'a', 'p'};
  save.header.players = {{0, 100, u"Ann"}, {3, 103, u"Bo"}};
  // Encoded, a turn is a 4-byte block count, then per block a writer byte, a 4-byte length and the
  // bytes: 17, 4 and 12 bytes here, 94 with the header.
  save.turns = {{{0, {1, 2}}, {3, {3}}}, {}, {{3, {4, 5, 6}}}};
  return save;
}

// Header and turns are appended to one buffer with no count of turns, so a save may end after any
// turn.
std::vector<uint8_t> Encode(const TWPacketSave& save) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(EncodePacketSaveHeader(save.header, &bytes, nullptr));
  for (const auto& turn : save.turns) EXPECT_TRUE(EncodePacketSaveTurn(turn, &bytes, nullptr));
  return bytes;
}

// Low byte first: 4000 is written as A0 0F 00 00. The caller keeps at + 3 inside the buffer.
void PutU32(std::vector<uint8_t>* bytes, size_t at, uint32_t v) {
  for (size_t b = 0; b < 4; ++b) (*bytes)[at + b] = static_cast<uint8_t>(v >> (8 * b));
}

}  // namespace

TEST(PacketSave, ALocalSessionsTurnsPlayBackAsTheSameSuperpacketsAndTheEndIsToldOnce) {
  TempDir dir;
  const std::string path = dir.File("game.pks");
  TWNetUser user;
  ASSERT_EQ(user.Login(u"Recorder", u""), TW_OK);
  std::vector<Turn> played;
  {
    // The inner scope ends the recording session before the file is opened for replay.
    TWSession live(user);
    std::string error;
    ASSERT_EQ(live.StartPacketSave(path, &error), TW_OK) << error;
    const uint8_t a[] = {1, 7, 7}, b[] = {2, 9};
    live.Write(a, sizeof a);
    live.Write(b, sizeof b);
    played.push_back(ReadTurn(&live));
    played.push_back(ReadTurn(&live));  // an empty turn is recorded too
    live.Write(b, sizeof b);
    played.push_back(ReadTurn(&live));
    EXPECT_TRUE(live.IsRecordingPackets());
  }
  ASSERT_EQ(played[0].size(), 2u);
  ASSERT_TRUE(played[1].empty());

  std::string error;
  std::unique_ptr<TWSession> replay = TWSession::OpenPacketSave(path, &error);
  ASSERT_NE(replay, nullptr) << error;
  EXPECT_FALSE(replay->IsSinglePlayer());
  EXPECT_EQ(replay->GetPacketSource(), kPacketSourceReplay);
  EXPECT_EQ(replay->PacketSaveRemaining(), 3);
  EXPECT_EQ(replay->GetLocalPlayerNumber(), 0);
  ASSERT_NE(replay->GetPlayerFromNum(0), nullptr);
  EXPECT_EQ(replay->GetPlayerFromNum(0)->name, u"Recorder");
  EXPECT_EQ(replay->GetLocalUserId(), user.GetId());
  EXPECT_NE(replay->StartPacketSave(dir.File("again.pks"), &error), TW_OK) << "a replay is not recorded again";
  const uint8_t late[] = {5};
  EXPECT_EQ(replay->Write(late, sizeof late), TW_ERROR) << "a replay takes no new blocks";
  // No block before its turn's event is taken.
  EXPECT_TRUE(ReadTurn(replay.get()).empty());
  for (size_t t = 0; t < played.size(); ++t) {
    // Taking the event opens its turn, so the order is event, then blocks. The empty second turn
    // has an event too, which keeps event t matched with played[t].
    ASSERT_TRUE(replay->NextPacketIsSuperpacket());
    TWSessionEvent event;
    ASSERT_TRUE(replay->PopEvent(&event));
    EXPECT_EQ(event.type, kNetEventSuperpacket);
    EXPECT_EQ(ReadTurn(replay.get()), played[t]) << "turn " << t;
  }
  EXPECT_FALSE(replay->NextPacketIsSuperpacket());
  EXPECT_EQ(replay->PeekEvent(), nullptr);
  EXPECT_EQ(replay->PacketSaveRemaining(), 0);

  // Through the net base: the player is told once, after the last turn.
  TWNetBase base;
  std::vector<int32_t> notices;
  base.SetNoticeHook([&](int32_t text) { notices.push_back(text); });
  ASSERT_EQ(TWNetBase::OpenPacketSave(&base, path, &error), TW_OK) << error;
  EXPECT_EQ(base.GetUser()->GetName(), u"Recorder");
  TWSessionEvent event;
  int turns = 0;
  // Three calls return true, one per turn. The fourth returns false and ends the loop, so a notice
  // seen inside it came too early.
  while (base.GetNextEvent(&event)) {
    ++turns;
    EXPECT_TRUE(notices.empty()) << "told before the end";
  }
  EXPECT_EQ(turns, 3);
  // Asking again past the end must not repeat the notice.
  for (int i = 0; i < 3; ++i) base.GetNextEvent(&event);
  EXPECT_EQ(notices, std::vector<int32_t>{kNetNoticeReplayEnded});
}

TEST(PacketSave, DamagedSavesAreRefusedWholeWithAReason) {
  const std::vector<uint8_t> good = Encode(SmallSave());
  TWPacketSave read;
  std::string error;
  // The undamaged save must decode, so that a refusal below comes from the forged field.
  ASSERT_TRUE(DecodePacketSave(good.data(), good.size(), &read, &error)) << error;
  ASSERT_EQ(read.turns.size(), 3u);
  EXPECT_EQ(read.header.players[1].name, u"Bo");
  EXPECT_EQ(read.turns[2][0].bytes, (std::vector<uint8_t>{4, 5, 6}));

  // Offsets in the small save: header 4+4+4+4, start data 4+3, players 4 +
  // (12+6) + (12+4) = 61; turn 1 at 61: count, {writer, length, 2 bytes}, ...
  const size_t turn1 = 61;
  // In the small save the first player's number is at 27, its id at 31 and its name length at 35;
  // the second player's number is at 45, so a 0 there repeats player 0. The first block's writer
  // is the byte at 65 and its length starts at 66.
  struct Case {
    const char* what;
    size_t at;      // where the forged field lies
    uint32_t value; // its 32-bit value (a byte for writers)
    bool byte;
  };
  const Case cases[] = {
      {"wrong magic", 0, 0x58585858u, false},
      {"another version", 4, 2, false},
      {"recording machine not a player", 8, 5, false},
      {"host not a player", 12, 6, false},
      {"start data longer than the file", 16, 4000, false},
      {"start data beyond its limit", 16, 0x7FFFFFFFu, false},
      {"nine players", 23, 9, false},
      {"no players", 23, 0, false},
      {"a player number of 8", 27, 8, false},
      {"a player given twice", 45, 0, false},
      {"a name longer than 48", 35, 49, false},
      {"a name longer than the file", 35, 0x40000000u, false},
      {"too many blocks in a turn", turn1, kPacketSaveMaxBlocksPerTurn + 1, false},
      {"more blocks than the file holds", turn1, 40, false},
      {"writer 9", turn1 + 4, 9, true},
      {"a writer that is not a player", turn1 + 4, 1, true},
      {"a block of no bytes", turn1 + 5, 0, false},
      {"a block longer than any block", turn1 + 5, 5000, false},
      {"a block longer than the file", turn1 + 5, 4000, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    // A writer is one byte. Four bytes written at 65 would also zero the low bytes of the length
    // at 66, and the save could be refused for an empty block instead of its writer.
    if (c.byte) bad[c.at] = static_cast<uint8_t>(c.value);
    else PutU32(&bad, c.at, c.value);
    TWPacketSave out;
    // Seven turns mark the output: a decoder that stored its partial result before failing would
    // change that size.
    out.turns.resize(7);
    // Cleared so that a message from the case before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(DecodePacketSave(bad.data(), bad.size(), &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out.turns.size(), 7u) << c.what << ": the output was touched";
  }
  // Cut anywhere: refused, except at a turn's end, where it is the save's
  // first turns.
  size_t whole = 0;
  // The cuts that decode are at 61, 78 and 82 bytes, holding 0, 1 and 2 turns. The full 94 bytes
  // are not tried, so at most two turns come back.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TWPacketSave out;
    if (DecodePacketSave(good.data(), cut, &out, &error)) {
      ++whole;
      ASSERT_LE(out.turns.size(), 2u);
      for (size_t t = 0; t < out.turns.size(); ++t)
        EXPECT_EQ(out.turns[t].size(), read.turns[t].size()) << "cut at " << cut;
    }
  }
  EXPECT_EQ(whole, 3u) << "after the header, after turn 1, after turn 2";

  // A damaged file gives no replay.
  TempDir dir;
  std::vector<uint8_t> bad = good;
  bad[turn1 + 4] = 9;
  WriteFile(dir.File("bad.pks"), bad);
  EXPECT_EQ(TWSession::OpenPacketSave(dir.File("bad.pks"), &error), nullptr);
  // The reason names the writer, which tells this refusal from a file that would not open.
  EXPECT_NE(error.find("writer 9"), std::string::npos) << error;
  EXPECT_EQ(TWSession::OpenPacketSave(dir.File("missing.pks"), &error), nullptr);
  TWNetBase base;
  EXPECT_EQ(TWNetBase::OpenPacketSave(&base, dir.File("bad.pks"), &error), TW_ERROR);
  EXPECT_EQ(base.GetSession(), nullptr);
  // The writer refuses what the reader would refuse.
  TWPacketSave forged = SmallSave();
  // The forged writer is in the first block, and out must stay empty: not even the turn's block
  // count is left behind.
  forged.turns[0][0].writer = 9;
  std::vector<uint8_t> out;
  EXPECT_FALSE(EncodePacketSaveTurn(forged.turns[0], &out, &error));
  EXPECT_TRUE(out.empty());
}
