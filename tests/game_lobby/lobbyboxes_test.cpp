// The older lobby boxes' reckoning: listed games' lines and which can be
// joined, the host's start checks against the chosen map, the character
// file in timed chat chunks put together again per sender (hostile chunks
// refused), the have-map and map-loaded texts, the local lobbies' and
// channels' lines and the members' colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/local/widetext.h"
#include "game/lobby/lobbyboxes.h"

using namespace lobby;

namespace {

// Pins the lobby boxes' texts and decisions to literal results, with no window or network behind
// them. Text takes the place of the lookup of numbered texts: it returns the number in angle
// brackets, so an expected line shows which text was picked and where it stands. Times are plain
// numbers handed to the sender, and its chunks go straight into the receiver, which holds both
// ends of the character file format to each other as well as to the literals.
std::u16string Text(int32_t n) {
  const std::string digits = std::to_string(n);
  return u"<" + std::u16string(digits.begin(), digits.end()) + u">";
}

TEST(LobbyBoxes, ListedGamesLinesAndWhichCanBeJoined) {
  struct Case {
    std::u16string host;
    int32_t players;
    bool staging;
    int32_t version;
    bool password;
    std::u16string line;
  };
  // Cat's row departs from the plain ones only in its version, which ties 6402 to it; Bob's row
  // brings all three marks at once and so fixes their order.
  for (const Case& c : {Case{u"Ann", 3, true, 2, false, u"Ann(3)"}, Case{u"", 0, true, 2, false, u"(none)(0)"},
                        Case{u"Bob", 2, false, 1, true, u"Bob(2)<6401><6402><6403>"},
                        Case{u"Cat", 1, true, 3, false, u"Cat(1)<6402>"}})
    EXPECT_EQ(ListedGameLine(c.host, c.players, c.staging, c.version, c.password, &Text), c.line);
  // The version must be equal, not merely high enough: 1 and 3 are both refused.
  EXPECT_TRUE(ListedGameJoinable(2));
  EXPECT_FALSE(ListedGameJoinable(1));
  EXPECT_FALSE(ListedGameJoinable(3));
}

TEST(LobbyBoxes, TheStartChecksAgainstAFourPlayerMap) {
  struct Case {
    bool chosen, loaded;
    uint32_t members;
    bool allHave;
    int32_t text;
  };
  // The result is the number of the objection's text, 0 for none. With no map chosen nothing is
  // compared, so even 7 members pass. After that a map that is not loaded comes first, then the
  // head count, which must be exactly 4 (3 gives 4841, 5 gives 4840), then a member without the
  // map.
  for (const Case& c : {Case{false, false, 7, false, 0}, Case{true, false, 4, true, 6732}, Case{true, true, 3, true, 4841},
                        Case{true, true, 5, true, 4840}, Case{true, true, 4, false, 6711}, Case{true, true, 4, true, 0}})
    EXPECT_EQ(LobbyStartCheck(c.chosen, c.loaded, 4, c.members, c.allHave), c.text) << c.members;
}

TEST(LobbyBoxes, ACharacterFileGoesInTimedChunksAndComesTogetherPerSender) {
  const std::string text(1000, 'q');
  CharacterFileSender out;
  // Three members: a period of 750 ms, the first send spread by the clock.
  out.Prepare(text, 3, 1001);
  EXPECT_EQ(out.Period(), 750u);
  // The 2 is 1001 mod 3, so the first chunk is due at 1501; the next line asks one millisecond too
  // early.
  EXPECT_EQ(out.NextSend(), 1001u + 2u * 250u);
  std::u16string status;
  EXPECT_TRUE(out.Step(1500, true, &status).empty());
  std::vector<std::string> chunks;
  std::vector<std::u16string> lines;
  // Chunks fall due at 1501, 2251 and 3001. From the second round on, the call at now - 1 proves
  // that the full period is waited out; the last chunk turns Sending() false and ends the loop.
  for (uint32_t now = 1501; out.Sending(); now += 750) {
    EXPECT_TRUE(out.Step(now - 1, true, &status).empty() || chunks.empty());
    chunks.push_back(out.Step(now, true, &status));
    lines.push_back(status);
  }
  ASSERT_EQ(chunks.size(), 3u);
  // The prefix takes 7 characters and a chunk carries at most 380 of the file: 1000 leaves 620,
  // then 240, then 0, the same numbers the status lines show.
  EXPECT_EQ(chunks[0].size(), 7u + 380u);
  EXPECT_EQ(chunks[1].size(), 7u + 380u);
  EXPECT_EQ(chunks[2].size(), 7u + 240u);
  EXPECT_EQ(chunks[0].rfind(kCharacterChunkPrefix, 0), 0u);
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"Sent: character file (620 left)", u"Sent: character file (240 left)",
                                                u"Sent: character file (0 left)"}));
  // Leaving the room drops what is left.
  out.Prepare(text, 1, 0);
  // The false flag makes Step drop the pending text instead of holding it for a later call, hence
  // Sending() is false at once.
  EXPECT_TRUE(out.Step(0, false, &status).empty());
  EXPECT_FALSE(out.Sending());

  CharacterFileReceiver in;
  EXPECT_FALSE(in.Receive(u"Bob", chunks[0], &status)) << "a chunk before the start";
  // The start carries the total in decimal. The test writes the start and the finish by hand, as
  // the loop above collected only data chunks.
  ASSERT_TRUE(in.Receive(u"Bob", "@@@FDS\\1000", &status));
  EXPECT_EQ(status, u"Got: start of character file from Bob, total length 1000");
  for (const std::string& c : chunks) ASSERT_TRUE(in.Receive(u"Bob", c, &status));
  EXPECT_EQ(status, u"Got: character file from Bob (1000 of 1000)");
  // Another 240 characters would make 1240 of 1000. The refusal must leave the stored text alone,
  // since the file is still finished and compared below.
  EXPECT_FALSE(in.Receive(u"Bob", chunks[2], &status)) << "past the total";
  // Having all 1000 characters is not enough: the file counts as complete only after its finish
  // message.
  EXPECT_FALSE(in.AllComplete(1));
  ASSERT_TRUE(in.Receive(u"Bob", "@@@FDF", &status));
  EXPECT_EQ(status, u"Got: end of character file from Bob");
  ASSERT_NE(in.File(u"Bob"), nullptr);
  EXPECT_EQ(*in.File(u"Bob"), text);
  EXPECT_TRUE(in.AllComplete(1));
  EXPECT_FALSE(in.AllComplete(2));

  // Hostile starts, a finish short of the total, and texts of no file.
  for (const std::string& bad : {std::string("@@@FDS\\"), std::string("@@@FDS\\-5"), std::string("@@@FDS\\99999999999"),
                                 std::string("@@@FDSnone"), std::string("@@@XYZ\\1"), std::string("hello"), std::string("@@@")})
    EXPECT_FALSE(in.Receive(u"Cat", bad, &status)) << bad;
  // Cat announces 10 characters and delivers 3, so the finish fails and takes the entry with it; a
  // further chunk then has no start to belong to.
  ASSERT_TRUE(in.Receive(u"Cat", "@@@FDS\\10", &status));
  ASSERT_TRUE(in.Receive(u"Cat", "@@@FDD\\abc", &status));
  EXPECT_FALSE(in.Receive(u"Cat", "@@@FDD\\" + std::string(381, 'x'), &status)) << "longer than a chunk";
  EXPECT_FALSE(in.Receive(u"Cat", "@@@FDF", &status));
  EXPECT_EQ(in.File(u"Cat"), nullptr);
  EXPECT_FALSE(in.Receive(u"Cat", "@@@FDD\\abc", &status)) << "the short file was dropped";
}

TEST(LobbyBoxes, TheCharacterFilesTextPacksItsDataAndRefusesDamage) {
  std::vector<uint8_t> data(5000);
  // The values repeat only after 251 bytes, so lost or shifted data shows in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 % 251);
  const std::string text = CharacterFileText(data);
  ASSERT_FALSE(text.empty());
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadCharacterFileText(text, &back));
  EXPECT_EQ(back, data);
  std::string damaged = text;
  // The replacement is another valid digit, so the damage gets past the character check and has to
  // show in the packed data.
  damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
  // Either a refusal or different bytes will do. back still holds the good data from the first
  // read, so it is compared only when the read succeeds.
  EXPECT_FALSE(ReadCharacterFileText(damaged, &back) && back == data);
  // The last text is made of valid digits, so its refusal must come after decoding: its first four
  // bytes, read little-endian, are 0x7FFFFFFF, with only three bytes behind them.
  for (const std::string& bad : {std::string(), std::string("AB"), std::string("A!B=CD"), std::string("AAAA_AAA"),
                                 ChatBase64Encode({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3})})
    EXPECT_FALSE(ReadCharacterFileText(bad, &back)) << bad;
}

TEST(LobbyBoxes, ChatDigitsRoundTripAnyBytes) {
  // The sizes cover no data and each remainder of a division by three, which decides the padding.
  for (size_t n : {0u, 1u, 2u, 3u, 4u, 299u}) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(255 - i);
    const std::string text = ChatBase64Encode(bytes);
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    std::vector<uint8_t> back;
    ASSERT_TRUE(ChatBase64Decode(text, &back)) << n;
    EXPECT_EQ(back, bytes) << n;
  }
  // Padding is the underscore, not the usual equals sign; one byte gives two digits and two pads.
  EXPECT_EQ(ChatBase64Encode({'M'}), "TQ__");
  std::vector<uint8_t> out;
  // In turn: a lone digit, a digit after padding, a character outside the alphabet, and a length
  // that is no multiple of four.
  for (const char* bad : {"T", "TQ_A", "T?Q_", "TQ__T"}) EXPECT_FALSE(ChatBase64Decode(bad, &out)) << bad;
}

TEST(LobbyBoxes, HaveMapAndLoadedMapTexts) {
  const std::string text = HaveMapText({"isle", "two_rivers"});
  EXPECT_EQ(text, "I-_H_A_V_E_-M_A+P-z:isle:two_rivers");
  std::vector<std::string> maps;
  ASSERT_TRUE(ReadHaveMapText(text, &maps));
  EXPECT_EQ(maps, (std::vector<std::string>{"isle", "two_rivers"}));
  // The bare marker is a valid message naming no maps, and reading it must empty the list that
  // still holds two names.
  ASSERT_TRUE(ReadHaveMapText(kHaveMapMarker, &maps));
  EXPECT_TRUE(maps.empty());
  // After the marker only the end or a colon may follow.
  EXPECT_FALSE(ReadHaveMapText("I-_H_A_V_E_-M_A+P-zX:isle", &maps));
  EXPECT_FALSE(ReadHaveMapText("hello", &maps));
  std::string map;
  ASSERT_TRUE(ReadLoadedMapText("lOaDeDLaNdScApEisle", &map));
  EXPECT_EQ(map, "isle");
  // The map's name follows the marker with no separator, and the marker's letter case counts.
  EXPECT_FALSE(ReadLoadedMapText("loadedlandscapeisle", &map));
}

TEST(LobbyBoxes, LobbyAndChannelLinesAndMemberColours) {
  // The bracketed count is the third argument, not the second. A second argument of 4 brings in
  // text 3555; with 1 its place stays empty, which leaves Bob's two spaces.
  EXPECT_EQ(LocalLobbyLine(u"Ann's game", 4, 2, true, &Text), u"Ann's game <3555> (2)<6401>");
  EXPECT_EQ(LocalLobbyLine(u"Bob", 1, 1, false, &Text), u"Bob  (1)");
  EXPECT_EQ(ChannelLine(u"room", 3, false, &Text), u"room(3)");
  EXPECT_EQ(ChannelLine(u"room", 0, true, &Text), u"room(0)<6401>");
  struct Case {
    bool hosts, isHost, chosen, has;
    uint32_t colour;
  };
  // With the first flag set, red needs another member, a chosen map and that member lacking it;
  // otherwise the colour is green. Without it, the map plays no part.
  for (const Case& c : {Case{true, false, true, false, kMemberRed}, Case{true, true, true, false, kMemberGreen},
                        Case{true, false, false, false, kMemberGreen}, Case{true, false, true, true, kMemberGreen},
                        Case{false, true, true, false, kMemberHost}, Case{false, false, true, false, 0u}})
    EXPECT_EQ(MemberColour(c.hosts, c.isHost, c.chosen, c.has), c.colour);
  // The first flag outranks a missing map: the same other two flags give red in the last check.
  EXPECT_EQ(MemberMapColour(true, true, false), kMemberHost);
  EXPECT_EQ(MemberMapColour(false, false, false), kMemberGreen);
  EXPECT_EQ(MemberMapColour(false, true, true), kMemberGreen);
  EXPECT_EQ(MemberMapColour(false, true, false), kMemberRed);
}

}  // namespace
