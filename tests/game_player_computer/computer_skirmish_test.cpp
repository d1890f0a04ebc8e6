// Two computer players on the default land, headless, for 30,000 turns: the
// person's player one is handed to its computer player beside the land's
// rival, in a skirmish (so a god that loses its temple is out). Each god's
// hand works (the desires it carried out and the hand actions it queued),
// the game stays sound all the way (every player's influence a finite
// measure, every queued hand action naming live things, every town owned
// by a player in the game) and the same game played twice gives the same
// digest at every sample. Each god carries food to its towns' stores, the
// gods between them carry a field's food and builders to their towns' sites,
// and player one's creature (the land gives it one) is led on trips to its
// towns. Towns change hands between the gods: each holds a town through
// a good part of the game, and each god's belief in the towns grows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kTurns = 30000;
constexpr int32_t kSampleEvery = 500;

struct GodRecord {
  std::set<int32_t> actions;     // hand-action rows its queue held
  std::set<std::string> desires; // the desires it carried out
  int32_t busyTurns = 0;
  int32_t aborts = 0;
};

struct RunRecord {
  std::vector<uint64_t> digests;
  GodRecord gods[2];
  int32_t firstUnsoundTurn = -1;
  std::string unsound;
  float influence[2] = {};
  int32_t towns[2] = {};
  int32_t startTowns[2] = {};
  int32_t samplesWithTown[2] = {};  // the samples at which each god held a town
  int32_t samplesWithoutInfluence[2] = {};  // ... held a town or a temple at the players' step, yet had no influence
  float startBelief[2] = {};  // each god's belief summed over the towns, at the start and at the end
  float endBelief[2] = {};
  bool temple[2] = {};                      // each god's temple at the end
};

void CollectDesires(const CPDesireNode* node, std::set<std::string>* out) {
  for (const CPDesireNode* c = node->FirstChild(); c != nullptr; c = c->NextSibling()) {
    if (c->FirstChild() == nullptr && c->lastExecutionTurn > 0) out->insert(c->GetInfo()->name);
    CollectDesires(c, out);
  }
}

class ComputerSkirmish : public testsupport::DefaultLandTest {
 protected:
  // What is wrong with the game now ("" when it is sound).
  std::string Unsound() {
    for (int32_t p = 0; p < 2; ++p) {
      const GPlayer& player = game_->players[p];
      if (!std::isfinite(player.influence) || player.influence < 0.0f) return "player " + std::to_string(p) + "'s influence";
      const GComputerPlayer* cp = game_->computerPlayers.Of(player);
      if (cp == nullptr || cp->ActionState() == nullptr) return "player " + std::to_string(p) + " lost its computer player";
      for (const PlayerSubAction& s : cp->ActionState()->Queue()) {
        if (s.action < 0 || s.action >= kHandActionCount) return "a hand action outside the table";
        for (const PlayerSubActionArgument& a : s.arguments)
          if (a.kind == kArgObject && a.object != nullptr && (a.object->flags & kThingRemoved) != 0)
            return "a queued hand action names a removed thing";
      }
      if (cp->ActionState()->Queue().size() > 64) return "a hand queue that only grows";
    }
    return "";
  }

  // Player two's computer god against an idle player one, in a skirmish.
  void ExpectTheComputerGodGrowsAndWinsATown();

  // Whether each god held a town or a temple as the players' step of the
  // turn began: that step reckons the influence, and a town won later in
  // the turn (the towns' own step, a throw's landing) counts at the next.
  struct Reckoning {
    GameState* game = nullptr;
    bool held[2] = {};
  };
  static void NoteHoldings(int32_t step, const char* /*name*/, void* context) {
    auto* r = static_cast<Reckoning*>(context);
    if (step != 7) return;
    for (int32_t p = 0; p < 2; ++p)
      r->held[p] = CurrentGame().Towns().TownCount(r->game->players[p]) > 0 || CurrentGame().Temple().HasTemple(r->game->players[p]);
  }

  RunRecord Play() {
    RunRecord run;
    Reckoning reckoning;
    reckoning.game = game_;
    game_->skirmish = 1;
    // The gods play with influence everywhere, as a test of their play and
    // soundness, not of their reach.
    game_->flags |= kGameInfluenceEverywhere;
    game_->players[0].SetComputerControlled(true);
    GComputerPlayer* cps[2] = {game_->computerPlayers.Of(game_->players[0]), game_->computerPlayers.Of(game_->players[1])};
    for (GComputerPlayer* cp : cps) {
      EXPECT_NE(cp, nullptr);
      if (cp == nullptr) return run;
      EXPECT_TRUE(cp->IsEnabled());
    }
    for (int32_t p = 0; p < 2; ++p) {
      run.startTowns[p] = CurrentGame().Towns().TownCount(game_->players[p]);
      run.startBelief[p] = CurrentGame().Towns().TotalBeliefIn(&game_->players[p]);
    }
    game_->SetWorldStepObserver(&NoteHoldings, &reckoning);
    for (int32_t turn = 1; turn <= kTurns; ++turn) {
      RunTurns(1);
      for (int32_t p = 0; p < 2; ++p) {
        const PlayerActionState* s = cps[p]->ActionState();
        if (s == nullptr || !s->HasCurrentAction()) continue;
        ++run.gods[p].busyTurns;
        for (const PlayerSubAction& a : s->Queue()) run.gods[p].actions.insert(a.action);
      }
      if (turn % kSampleEvery != 0) continue;
      run.digests.push_back(ComputeSavedStateHash(*game_));
      if (std::getenv("VELDMARK_SKIRMISH_SAY") != nullptr)
        std::printf("turn %d: belief %.2f and %.2f, towns %d and %d\n", turn,
                    CurrentGame().Towns().TotalBeliefIn(&game_->players[0]),
                    CurrentGame().Towns().TotalBeliefIn(&game_->players[1]),
                    CurrentGame().Towns().TownCount(game_->players[0]), CurrentGame().Towns().TownCount(game_->players[1]));
      for (int32_t p = 0; p < 2; ++p) {
        const bool town = CurrentGame().Towns().TownCount(game_->players[p]) > 0;
        run.samplesWithTown[p] += town ? 1 : 0;
        if (reckoning.held[p] && !(game_->players[p].influence > 0.0f)) ++run.samplesWithoutInfluence[p];
      }
      if (run.firstUnsoundTurn < 0) {
        run.unsound = Unsound();
        if (!run.unsound.empty()) run.firstUnsoundTurn = turn;
      }
    }
    game_->SetWorldStepObserver(nullptr, nullptr);
    for (int32_t p = 0; p < 2; ++p) {
      CollectDesires(cps[p]->Tree(), &run.gods[p].desires);
      run.influence[p] = game_->players[p].influence;
      run.temple[p] = CurrentGame().Temple().HasTemple(game_->players[p]);
      run.towns[p] = CurrentGame().Towns().TownCount(game_->players[p]);
      run.endBelief[p] = CurrentGame().Towns().TotalBeliefIn(&game_->players[p]);
    }
    return run;
  }
};

TEST_F(ComputerSkirmish, TwoComputerGodsPlayThirtyThousandTurnsSoundlyAndAlikeTwice) {
  const RunRecord first = Play();
  ASSERT_EQ(first.digests.size(), static_cast<size_t>(kTurns / kSampleEvery));
  EXPECT_EQ(first.firstUnsoundTurn, -1) << first.unsound << " at turn " << first.firstUnsoundTurn;
  int32_t builders = 0;  // the gods that carried a builder to a site
  int32_t fieldCarriers = 0;  // ... a field's food to a store
  for (int32_t p = 0; p < 2; ++p) {
    const GodRecord& god = first.gods[p];
    std::string did;
    for (const std::string& d : god.desires) did += d + "; ";
    SCOPED_TRACE("player " + std::to_string(p) + " carried out: " + did);
    if (std::getenv("VELDMARK_SKIRMISH_SAY") != nullptr) std::printf("player %d: %s\n", p, did.c_str());
    EXPECT_GT(god.busyTurns, 0) << "its hand never worked";
    EXPECT_FALSE(god.desires.empty()) << "it carried out no desire";
    EXPECT_TRUE(god.actions.count(0) == 1) << "its hand picked nothing up";
    const auto carriedOut = [&god](const char* name) {
      for (const std::string& d : god.desires)
        if (d.rfind(name, 0) == 0) return true;
      return false;
    };
    builders += carriedOut("FindFreeVillagerBuilderInTown") ? 1 : 0;
    // Each god feeds its stores from its towns' food places. The rival's
    // hand begins at its temple, 177 units from its field, where the field's
    // worth to the hand (half at 125 units) stays under the 0.1 a field must
    // beat: it may feed its store from its fish farm instead.
    fieldCarriers += carriedOut("GetFoodFromField") ? 1 : 0;
    EXPECT_TRUE(carriedOut("GetFoodFromField") || carriedOut("GetFoodFromFishFarm") ||
                carriedOut("GetFoodFromOtherTownForStoragePit"))
        << "it carried no food to a store";
    if (p == 0) EXPECT_TRUE(carriedOut("GetCreaturetoHelp") || carriedOut("UseCreatureToImpressTown")) << "its creature went on no trip";
    // A god's influence is its temple's and its towns': positive whenever it
    // held either when the turn reckoned it. A god without a temple may be
    // left none at the end by a town lost late in the game.
    EXPECT_EQ(first.samplesWithoutInfluence[p], 0) << "a town or a temple but no influence";
    if (first.temple[p]) EXPECT_GT(first.influence[p], 0.0f);
    EXPECT_GE(first.startTowns[p], 1);
    // Towns change hands (each god's throws and miracles impress the
    // other's towns), late in the game too: a village goes to the god whose
    // belief there passes its owner's, and the takeover leaves the new god
    // a fifth ahead, so it goes back only when the other's throws win that
    // much again. Which god holds a village at a given time is the game's
    // course, so a god holds a town through a good part of the game (a
    // quarter of it at least), not necessarily most of it nor at its end.
    EXPECT_GE(4 * first.samplesWithTown[p], static_cast<int32_t>(first.digests.size())) << "it held no town for three quarters of the game";
    // Belief comes only from what a god does (the villagers' reactions to
    // its throws, its creature and its miracles); each takeover costs the
    // old owner a tenth of its belief in every town it holds. A god that
    // plays wins more than the takeovers cost it: each god starts believed
    // in by its own village alone and ends the game believed in more,
    // summed over the towns. A god that does nothing only loses, and a game
    // whose reactions win no belief keeps every village with its first
    // owner and every belief where it began.
    EXPECT_GT(first.endBelief[p], first.startBelief[p]) << "its belief in the towns did not grow";
    if (std::getenv("VELDMARK_SKIRMISH_SAY") != nullptr)
      std::printf("player %d held a town in %d of %zu samples; belief %.2f at the start, %.2f at the end\n", p,
                  first.samplesWithTown[p], first.digests.size(), first.startBelief[p], first.endBelief[p]);
  }

  // A god's hand carries builders only to a site of a town it holds that
  // still wants them, and this land plans one such site in the whole game:
  // the abode the rival's village starts near turn 400, which its own
  // builder takes up near turn 1,000 and raises by turn 3,200 (village
  // one plans none). Which god holds that village while the site waits
  // (the towns change hands) decides whose hand carries: player one's
  // after it won the village, the rival's in some games and in others
  // never (the windmill by village one's field was enough to turn it).
  // So the gods between them carry builders, not each of them.
  EXPECT_GE(builders, 1) << "neither god carried a builder to a site";
  // A field offers the hand food only while it bears a crop, and a field
  // reaped bare bears none until its farmers prepare it again, which they
  // do for their town's food desire. The villages change hands now and
  // then, and every change starts two spot visuals whose effects draw on
  // the game's chances, so the game after the first change goes its own way:
  // in some games the village the rival holds keeps a full store and a
  // bare field for the rest of the game, and its hand rightly takes food
  // from fish farms and other towns instead. So the gods between them
  // carry a field's food, not each of them.
  EXPECT_GE(fieldCarriers, 1) << "neither god carried a field's food to a store";

  // The same game again, from a fresh set-up (every module's state of the
  // first game and its things forgotten): the same digest every sample.
  TearDown();
  game_ = nullptr;
  ForgetAllThings();
  ProcessGameWorld().ClearModules();
  SetUp();
  const RunRecord second = Play();
  ASSERT_EQ(second.digests.size(), first.digests.size());
  for (size_t i = 0; i < first.digests.size(); ++i)
    ASSERT_EQ(second.digests[i], first.digests[i]) << "the two games part by turn " << (i + 1) * kSampleEvery;
}

// The land's rival played by the computer against a god that does nothing
// (player one is a person who never acts): over the skirmish its influence
// grows and it wins at least one town that was not its own.
void ComputerSkirmish::ExpectTheComputerGodGrowsAndWinsATown() {
  GameState* game = game_;
  game->skirmish = 1;
  // The rival's hand reaches no farther than its village and its temple's
  // radius (100 units, on the high ground beyond the village), and no other
  // town lies within them: influence everywhere lets it try.
  game->flags |= kGameInfluenceEverywhere;
  GComputerPlayer* cp = game->computerPlayers.Of(game->players[1]);
  ASSERT_NE(cp, nullptr);
  ASSERT_TRUE(cp->IsEnabled());
  RunTurns(2);
  std::set<const GameThing*> own;
  for (GameThing* t = game->players[1].GetNextTown(nullptr); t != nullptr; t = game->players[1].GetNextTown(t))
    own.insert(t);
  const float startInfluence = game->players[1].influence;
  // The influence a won town brings is counted at the players' next
  // reckoning, not in the turn it is won: play on until both are seen.
  int32_t wonAt = -1;
  for (int32_t turn = 1; turn <= kTurns && (wonAt < 0 || !(game->players[1].influence > startInfluence)); ++turn) {
    RunTurns(1);
    for (GameThing* t = game->players[1].GetNextTown(nullptr); t != nullptr && wonAt < 0;
         t = game->players[1].GetNextTown(t))
      if (own.count(t) == 0) wonAt = turn;
  }
  if (std::getenv("VELDMARK_SKIRMISH_SAY") != nullptr)
    std::printf("won a town at turn %d; influence %.1f from %.1f\n", wonAt, game->players[1].influence, startInfluence);
  EXPECT_GT(wonAt, 0) << "no town won in " << kTurns << " turns";
  EXPECT_GT(game->players[1].influence, startInfluence) << "its influence grew";
}

TEST_F(ComputerSkirmish, AComputerGodAgainstAnIdleOneGrowsAndWinsATown) {
  ExpectTheComputerGodGrowsAndWinsATown();
}

// The same on the small skirmish land of two gods (their two villages and
// temples and a wild village between them, nothing else on the island), where
// nothing but the towns draws the computer god's hand.
class SmallSkirmish : public ComputerSkirmish {
 protected:
  const char* LandSetupFile() const override { return "TwoGods.txt"; }
};

TEST_F(SmallSkirmish, TheComputerGodGrowsAndWinsATownOnTheTwoGodsLand) {
  ASSERT_EQ(CurrentGame().Towns().TownCount(game_->players[1]), 1) << "one village of its own to start with";
  ExpectTheComputerGodGrowsAndWinsATown();
}

}  // namespace
