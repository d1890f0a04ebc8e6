// Two players' creatures on the default land fight it out through the
// game's fight command (80, sent by player one for its own creature): the
// fight draws the most randoms of anything a creature does, so the game is
// saved in the middle of it, and the run loaded from that save goes on turn
// by turn with the same saved state as the run that went straight on, the
// fighters trading blows to the same end: one winner, neither fighting any
// more, their health, life and actions alike. A fighter stopped mid-fight
// stops its opponent too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturefight.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "tests/support/activity_texts.h"
#include "tests/support/default_land.h"
#include "tests/support/game_context.h"

namespace {

class CreatureFightSaved : public testsupport::DefaultLandTest {
 protected:
  Creature* Of(int32_t player) {
    return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(player));
  }
  // The rival's creature by its temple, 40 units from player
  // one's. The rival god is played by the test alone (its computer player
  // would send its creature about, and the fight is the test's subject).
  Creature* MakeRival(Creature* mine) {
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    Citadel* temple = game_->temples.Of(1);  // the land gives the rival its temple
    if (temple == nullptr) return nullptr;
    MapCoords at = temple->GetHeartPosition();
    at.z += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
    Creature* rival = Creature::CreateForPlayer(at, CreatureKindRecord(5), &game_->players[1]);
    if (rival == nullptr) return nullptr;
    MapCoords near = mine->position;
    near.x += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
    rival->SetCreaturePosition(near);
    return rival;
  }
  // Player one's creature and the rival's, both grown and free to go where
  // the fight takes them, and player one's fight command sent for its own.
  void CommandAFight(Creature** mine, Creature** rival) {
    *mine = Of(0);
    ASSERT_NE(*mine, nullptr);
    *rival = MakeRival(*mine);
    ASSERT_NE(*rival, nullptr);
    for (Creature* c : {*mine, *rival}) {
      c->developmentStage = 5;
      c->confinementRadius = 0.0f;
    }
    RunTurns(5);
    ASSERT_TRUE(game_->packet.SendCommandWithThing(kCmdToggleFight, HeapOffsetOf(*mine)));
  }
  // The saved state's hash after each of `n` turns, and whether a fight
  // was under way at some turn.
  std::vector<uint64_t> Run(int32_t n, bool* fought) {
    std::vector<uint64_t> hashes;
    for (int32_t i = 0; i < n; ++i) {
      RunTurns(1);
      hashes.push_back(ComputeSavedStateHash(*game_));
      if (fought != nullptr && Of(0) != nullptr && Of(0)->IsFighting() != 0) *fought = true;
    }
    return hashes;
  }
};

}  // namespace

TEST_F(CreatureFightSaved, AFightSavedHalfwayGoesOnAlikeAfterALoadToTheSameEnd) {
  Creature *mine = nullptr, *rival = nullptr;
  ASSERT_NO_FATAL_FAILURE(CommandAFight(&mine, &rival));
  bool fought = false;
  Run(150, &fought);
  ASSERT_TRUE(fought) << "the command started the fight";
  ASSERT_NE(mine->IsFighting(), 0) << "and it is still going when saved";
  // Both fight on their own (the owners' gestures would steer them else).
  for (Creature* c : {mine, rival}) c->body.fight.control = kFightControlComputer;

  const float healthAtSave[2] = {mine->body.fight.health, rival->body.fight.health};
  const std::string file = (work_.Path() / "fight.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  // The straight run goes on until the fight is decided and neither is in
  // it any more (and a little past that).
  std::vector<uint64_t> whole;
  for (int32_t n = 0; n < 8000 && (Of(0)->IsFighting() != 0 || Of(1)->IsFighting() != 0); n += 50) {
    const std::vector<uint64_t> more = Run(50, nullptr);
    whole.insert(whole.end(), more.begin(), more.end());
  }
  {
    const std::vector<uint64_t> more = Run(50, nullptr);
    whole.insert(whole.end(), more.begin(), more.end());
  }
  struct State {
    int32_t fighting[2], action[2], won[2];
    float health[2], life[2];
  };
  auto state = [&] {
    State e{};
    for (int32_t p = 0; p < 2; ++p) {
      Creature* c = Of(p);
      e.fighting[p] = c->IsFighting();
      e.action[p] = c->CurrentAction();
      e.won[p] = c->battlesWon;
      e.health[p] = c->body.fight.health;
      e.life[p] = c->GetLife();
    }
    return e;
  };
  const State first = state();
  EXPECT_TRUE(first.health[0] < healthAtSave[0] || first.health[1] < healthAtSave[1]) << "blows were struck";
  EXPECT_EQ(first.fighting[0], 0) << "neither fights once it is decided";
  EXPECT_EQ(first.fighting[1], 0);
  EXPECT_EQ(first.won[0] + first.won[1], 1) << "one winner";

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_NE(Of(0), nullptr);
  EXPECT_NE(Of(0)->IsFighting(), 0) << "the loaded game is in the fight";
  const std::vector<uint64_t> again = Run(static_cast<int32_t>(whole.size()), nullptr);
  ASSERT_EQ(again.size(), whole.size());
  int32_t differing = 0;
  for (size_t i = 0; i < whole.size() && differing < 5; ++i)
    if (again[i] != whole[i]) {
      ADD_FAILURE() << "turn " << i + 1 << " after the load";
      ++differing;
    }
  const State second = state();
  for (int32_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(second.fighting[p], first.fighting[p]);
    EXPECT_EQ(second.action[p], first.action[p]);
    EXPECT_EQ(second.won[p], first.won[p]);
    EXPECT_EQ(second.health[p], first.health[p]);
    EXPECT_EQ(second.life[p], first.life[p]);
  }
}

// The fight command's fight between two computer fighters is decided by
// blows, not by a guard that never opens: a fighter that blocks flinches
// at each blocked blow and comes back to its guard before the attacker's
// next blow lands, so it gets its chance to drop the guard and strike back.
// (With a flinch as long as a strike, every next blow met the blocker just
// as its guard came back: it stood flinching for thousands of turns while
// a tenth of each blow wore it down, and the fight took some 4,900 turns.)
TEST_F(CreatureFightSaved, AFightIsDecidedByBlowsNotByAGuardThatNeverOpens) {
  Creature *mine = nullptr, *rival = nullptr;
  ASSERT_NO_FATAL_FAILURE(CommandAFight(&mine, &rival));
  int32_t started = -1, flinching[2] = {0, 0}, fightTurns = 0, took[2] = {0, 0};
  float health[2] = {-1.0f, -1.0f};
  int32_t turn = 0;
  for (; turn < 8000; ++turn) {
    RunTurns(1);
    const bool fighting = Of(0)->IsFighting() != 0 || Of(1)->IsFighting() != 0;
    if (fighting && started < 0) {
      started = turn;
      for (Creature* c : {Of(0), Of(1)}) c->body.fight.control = kFightControlComputer;
    }
    if (started < 0) continue;
    if (!fighting) break;
    ++fightTurns;
    for (int32_t p = 0; p < 2; ++p) {
      const CreatureBody& b = Of(p)->body;
      if (b.moveState == kBodyStateBlockHit) ++flinching[p];
      if (health[p] >= 0.0f && b.fight.health < health[p]) ++took[p];
      health[p] = b.fight.health;
    }
  }
  ASSERT_GE(started, 0) << "the command started the fight";
  EXPECT_LT(turn, 8000) << "the fight was decided";
  EXPECT_EQ(Of(0)->battlesWon + Of(1)->battlesWon, 1);
  EXPECT_LT(fightTurns, 2500) << "a fight of blows, not of guards";
  for (int32_t p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_LT(flinching[p] * 4, fightTurns) << "no fighter stands flinching behind its guard most of the fight";
    EXPECT_GT(took[p], 0) << "both fighters took blows";
  }
}

// A fighter stopped in the middle of the fight stops its opponent with it:
// the opponent's steps end with its partner's text, and neither fights on.
TEST_F(CreatureFightSaved, StoppingAFighterStopsItsOpponentWithIt) {
  Creature *mine = nullptr, *rival = nullptr;
  ASSERT_NO_FATAL_FAILURE(CommandAFight(&mine, &rival));
  bool fought = false;
  for (int32_t i = 0; i < 400 && !(mine->IsFighting() != 0 && rival->IsFighting() != 0); ++i) Run(1, &fought);
  ASSERT_NE(mine->IsFighting(), 0) << "the command started the fight";
  ASSERT_NE(rival->IsFighting(), 0);
  ASSERT_EQ(rival->agenda.partner, mine);
  testsupport::ActivityTexts texts;
  testsupport::Providers<LocalDisplay> shown(&texts);
  mine->SetActivityText("Stopping", 1, 1);
  EXPECT_TRUE(texts.Saw("Stopping because my partner told me to"));
  EXPECT_EQ(rival->agenda.count, 0);
  EXPECT_EQ(rival->agenda.partner, nullptr);
  // Both bodies play their fight's end and leave it.
  int32_t turns = 0;
  for (; turns < 100 && (mine->IsFighting() != 0 || rival->IsFighting() != 0); ++turns) RunTurns(1);
  EXPECT_EQ(mine->IsFighting(), 0) << turns << " turns after the stop";
  EXPECT_EQ(rival->IsFighting(), 0);
}

// A fighter struck out of its move comes back from its hit reaction in time
// to answer: two hot-headed computer fighters (stance 0.5: each strikes even
// at an opponent's strike) trade blows, the one struck first landing one of
// the next three (which of them follows the fighters' random choices, and so
// the game's course before the fight). (With a hit reaction as long as a strike, the struck fighter came
// back to its ready stance just as the attacker's next blow, begun when the
// first strike ended, landed; that blow cut short any move it began, so it
// never struck back and the attacker won blow after blow.)
TEST_F(CreatureFightSaved, AStruckFighterComesBackFromItsReactionInTimeToStrikeBack) {
  Creature *mine = nullptr, *rival = nullptr;
  ASSERT_NO_FATAL_FAILURE(CommandAFight(&mine, &rival));
  bool started = false;
  float health[2] = {-1.0f, -1.0f};
  std::vector<int32_t> struck;  // who took each blow, in order
  for (int32_t turn = 0; turn < 3000 && struck.size() < 4; ++turn) {
    RunTurns(1);
    const bool fighting = Of(0)->IsFighting() != 0 && Of(1)->IsFighting() != 0;
    if (fighting && !started) {
      started = true;
      for (Creature* c : {Of(0), Of(1)}) {
        c->body.fight.control = kFightControlComputer;
        c->body.fight.stance = 0.5f;
      }
    }
    if (!started) continue;
    if (!fighting) break;
    for (int32_t p = 0; p < 2; ++p) {
      const float h = Of(p)->body.fight.health;
      if (health[p] >= 0.0f && h < health[p]) struck.push_back(p);
      health[p] = h;
    }
  }
  ASSERT_TRUE(started) << "the command started the fight";
  ASSERT_GE(struck.size(), 4u) << "blows were struck";
  EXPECT_NE(std::find(struck.begin() + 1, struck.begin() + 4, 1 - struck[0]), struck.begin() + 4)
      << "the fighter struck first landed one of the next three blows";
}
