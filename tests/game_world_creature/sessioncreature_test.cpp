// The session creature command: the sender's creature is made at the cell
// from the mind its player brought, in place of the creature the land gave
// it, at the network stage; the mind is used up, so a second command makes
// nothing. A player that brought no mind, a mind the reader refuses and a
// sender past the players change nothing.
#include <gtest/gtest.h>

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

}  // namespace
