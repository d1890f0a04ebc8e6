// The session creature command: the sender's creature is made at the cell
// from the mind its player brought, in place of the creature the land gave
// it, at the network stage with its network words set; the mind is used up,
// so a second command makes nothing. A player that brought no mind, a mind
// the reader refuses and a sender past the players change nothing. A clan's
// text form makes a grown creature of its kind with its name, marked as the
// clan's; a damaged one is refused with its reason and the land's creature
// stays. The network words and the clan mark survive a save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/command/commandrecord.h"
#include "game/core/state/commandrules.h"
#include "game/core/state/creaturecommands.h"
#include "game/world/creature/creaturemindfile.h"
#include "tests/game_world_creature/creature_fixture.h"

namespace {

class SessionCreature : public CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    if (HasFatalFailure()) return;
    dispatcher_.SetRules(GameCommandRules(false));
    InstallCreatureCommands(dispatcher_, &minds_);
  }
  // The command as a machine sends it for its own player: the cell, then -1.
  CommandResult Send(int32_t sender, const MapCoords& cell) {
    CommandRecord r;
    r.SetCode(kCmdSessionCreature);
    r.SetInt16(8, static_cast<int16_t>(cell.x >> 16));
    r.SetInt16(10, static_cast<int16_t>(cell.z >> 16));
    r.SetInt32(12, -1);
    return dispatcher_.Dispatch(r, sender);
  }
  static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  // A mind whose alignment shows where a creature came from.
  std::vector<uint8_t> MindOfAlignment(float alignment) {
    Creature* model = Make(kTemple, -1);
    if (model == nullptr) return {};
    MindFileData data = GatherMindFileData(*model);
    model->Remove(true);
    data.alignment = alignment;
    return MindFileBytes(data);
  }

  CommandDispatcher dispatcher_;
  SessionMinds minds_{};
  static inline const MapCoords kPen = MapCoords::FromCell(70, 64);
};

TEST_F(SessionCreature, TheSendersMindTakesThePlaceOfItsCreatureOnce) {
  Creature* given = Make(kField, 0);
  ASSERT_NE(given, nullptr);
  minds_[0] = MindOfAlignment(0.75f);
  ASSERT_FALSE(minds_[0].empty());

  EXPECT_EQ(Send(0, kPen), CommandResult::Handled);
  Creature* made = game_->players[0].creature;
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, given);
  EXPECT_EQ(game_->creatures.Count(), 1) << "the land's creature went";
  EXPECT_FLOAT_EQ(GatherMindFileData(*made).alignment, 0.75f);
  EXPECT_EQ(made->position.x >> 16, kPen.x >> 16);
  EXPECT_EQ(made->position.z >> 16, kPen.z >> 16);
  EXPECT_EQ(made->developmentStage, 13);
  for (uint32_t flag : made->networkFlags) EXPECT_EQ(flag, 1u);
  EXPECT_EQ(made->clanCreature, 0) << "made from a mind, not a clan's text";
  EXPECT_TRUE(minds_[0].empty()) << "used up";

  Send(0, kField);
  EXPECT_EQ(game_->players[0].creature, made) << "a second command makes none";
  EXPECT_EQ(game_->creatures.Count(), 1);
}

TEST_F(SessionCreature, NoMindADamagedOneOrASenderPastThePlayersChangesNothing) {
  Creature* given = Make(kField, 1);
  ASSERT_NE(given, nullptr);
  const std::vector<uint8_t> good = MindOfAlignment(-0.5f);
  struct Case {
    const char* what;
    int32_t sender;
    std::vector<uint8_t> mind;
  };
  const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
  for (const Case& c : {Case{"no mind brought", 1, {}}, Case{"a mind cut short", 1, cut},
                        Case{"a sender past the players", 9, good}}) {
    if (c.sender < kSessionMindPlayers) minds_[static_cast<size_t>(c.sender)] = c.mind;
    Send(c.sender, kPen);
    EXPECT_EQ(game_->players[1].creature, given) << c.what;
    EXPECT_EQ(game_->creatures.Count(), 1) << c.what;
    if (c.sender < kSessionMindPlayers) EXPECT_TRUE(minds_[static_cast<size_t>(c.sender)].empty()) << c.what;
  }
  EXPECT_EQ(game_->players[0].creature, nullptr) << "nobody else's creature was made";
}

// The text form as the clan store gives it (with its terminator) or
// without one, the word in any letter case: a creature of the kind, named,
// grown through the stages to the network's, marked as the clan's, in
// place of the land's.
TEST_F(SessionCreature, AClansTextMakesAGrownCreatureOfItsKindAndName) {
  struct Case {
    const char* what;
    std::string text;
    int32_t kind;
    std::u16string name;
  };
  const Case cases[] = {
      {"as the store gives it", std::string("CLANCREATECREATURE05Grumble") + '\0', 5, u"Grumble"},
      {"another letter case, no terminator", "clanCreateCreature16Moss Back", 16, u"Moss Back"},
      {"a name of UTF-8", "CLANCREATECREATURE00Gr\xC3\xBCn", 0, u"Gr\u00FCn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Creature* given = Make(kField, 0);
    ASSERT_NE(given, nullptr);
    minds_[0] = Bytes(c.text);
    EXPECT_EQ(Send(0, kPen), CommandResult::Handled);
    Creature* made = game_->players[0].creature;
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, given);
    EXPECT_EQ(game_->creatures.Count(), 1) << "the land's creature went";
    EXPECT_EQ(made->KindIndex(), c.kind);
    EXPECT_EQ(std::u16string(made->name), c.name);
    EXPECT_EQ(made->clanCreature, 1);
    for (uint32_t flag : made->networkFlags) EXPECT_EQ(flag, 1u);
    EXPECT_EQ(made->developmentStage, 13);
    EXPECT_EQ(made->position.x >> 16, kPen.x >> 16);
    EXPECT_TRUE(minds_[0].empty()) << "used up";
    made->Remove(true);
  }
}

// A damaged text form is refused with its reason; the land's creature stays
// and nothing else is made. The name's room is a creature's: 31 characters.
TEST_F(SessionCreature, ADamagedClanTextIsRefusedWithItsReasonAndTheLandsCreatureStays) {
  Creature* given = Make(kField, 0);
  ASSERT_NE(given, nullptr);
  const std::string head = "CLANCREATECREATURE";
  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {head, "kind is not two decimal digits"},
      {head + "5Grumble", "kind is not two decimal digits"},
      {head + "-1Grumble", "kind is not two decimal digits"},
      {head + "17Grumble", "no kind of creature"},
      {head + "99Grumble", "no kind of creature"},
      {head + "05", "name is empty"},
      {head + "05" + '\0', "name is empty"},
      {head + "05" + std::string(32, 'a'), "too long"},
      {head + "05Gr\xC3", "not UTF-8"},
      {head + "05Gr\xC0\xA0n", "not UTF-8"},
      {head + "05Gr\x01n", "control character"},
      {head + "05Grumble" + '\0' + "more", "follow its terminator"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const std::vector<uint8_t> bytes = Bytes(c.text);
    ASSERT_TRUE(IsClanCreatureText(bytes.data(), bytes.size()));
    int32_t kind = -1;
    std::u16string name;
    std::string why;
    EXPECT_FALSE(ReadClanCreatureText(bytes.data(), bytes.size(), &kind, &name, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
    EXPECT_EQ(kind, -1);
    minds_[0] = bytes;
    Send(0, kPen);
    EXPECT_EQ(game_->players[0].creature, given);
    EXPECT_EQ(game_->creatures.Count(), 1);
    EXPECT_EQ(given->clanCreature, 0);
    EXPECT_EQ(given->networkFlags[0], 0u);
  }
  const std::vector<uint8_t> longest = Bytes(head + "05" + std::string(31, 'a'));
  int32_t kind = -1;
  std::u16string name;
  EXPECT_TRUE(ReadClanCreatureText(longest.data(), longest.size(), &kind, &name, nullptr));
  EXPECT_EQ(name.size(), 31u);
  const std::vector<uint8_t> mindLike = Bytes("CLANCREATE");
  EXPECT_FALSE(IsClanCreatureText(mindLike.data(), mindLike.size())) << "too short for the word";
}

// The network words and the clan mark are kept by a save; a word or mark
// that is not 0 or 1 refuses the record.
TEST_F(SessionCreature, TheNetworkWordsAndClanMarkSurviveASaveAndHostileOnesAreRefused) {
  Creature* made = Make(kField, 0);
  ASSERT_NE(made, nullptr);
  for (uint32_t& flag : made->networkFlags) flag = 1;
  made->clanCreature = 1;
  const std::string first = Save(made, "network.thing");
  made->networkFlags[2] = 2;
  Save(made, "flag.thing");
  made->networkFlags[2] = 1;
  made->clanCreature = 5;
  Save(made, "mark.thing");
  made->Remove(true);
  std::string error;
  Creature* back = Load("network.thing", &error);
  ASSERT_NE(back, nullptr) << error;
  for (uint32_t flag : back->networkFlags) EXPECT_EQ(flag, 1u);
  EXPECT_EQ(back->clanCreature, 1);
  EXPECT_EQ(Save(back, "again.thing"), first);
  back->Remove(true);
  for (const auto& [name, says] : {std::pair{"flag.thing", "network word"}, std::pair{"mark.thing", "clan mark"}}) {
    EXPECT_EQ(Load(name, &error), nullptr) << name;
    EXPECT_NE(error.find(says), std::string::npos) << name << ": " << error;
  }
}

}  // namespace
