// Two creatures on the default land, headless, doing things together: asked
// to sit with a friend both walk to their seats on either side of a free
// spot, face each other and sit; asked to race both run to their finish
// lines at their run speed; a friend whose desires say no refuses and the
// action stops; a dance with a town's villagers starts recording itself; a
// table of the partner family's rows over the pair; and a game saved in the
// middle of a partner action or of a dance goes on after a load as the run
// that was never interrupted; a dance run in two processes agrees every turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creatureactionspartner.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/dances/dance.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/people/villager.h"
#include "game/player/computer/computerplayer.h"
#include "tests/support/activity_texts.h"
#include "tests/support/default_land.h"
#include "tests/support/game_context.h"
#include "tests/support/self_command.h"

namespace {

constexpr int32_t kSitWithFriend = 201;
constexpr int32_t kRunRaceWithFriend = 139;
constexpr int32_t kDanceWithVillagers = 41;
// Desires a partner request weighs.
constexpr int32_t kDesireFriend = 16;
constexpr int32_t kDesireFight = 5;
constexpr int32_t kDesireObeyFriend = 3;
constexpr int32_t kSubStaticAction = kSubActionStaticAction;
constexpr int32_t kSubRequestPartner = 89;
constexpr int32_t kSubWaitForCreatureToBeFree = 90;
constexpr int32_t kSubAddVillagersToDance = 12;
constexpr int32_t kSubSetDance = 126;
constexpr int32_t kSubDance = 23;
constexpr int32_t kSubKiss = 79;
constexpr int32_t kSubWait = kSubActionWait;
constexpr int32_t kSubApplyDesire = 121;
constexpr int32_t kSubStopBeingOnFire = 134;
constexpr int32_t kSubGesture = 88;

float Horizontal(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// How squarely a body faces a point: the cosine between its heading and the point.
float Facing(const CreatureBody& body, const TW3DVector& at) {
  const float dx = at.x - body.position.x, dz = at.z - body.position.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  return d > 0.0f ? (std::sin(body.heading) * dx - std::cos(body.heading) * dz) / d : 0.0f;
}

class CreaturePartnerActions : public testsupport::DefaultLandTest {
 protected:
  Creature* PlayerCreature() { return dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0)); }

  // Player one's creature past its nursery and a second creature of the
  // rival `apart` units from it on open ground, both left to their steps.
  void SetUpPair(float apart = 40.0f) {
    me_ = PlayerCreature();
    ASSERT_NE(me_, nullptr);
    // The friend's player is the test's alone (the rival god's computer
    // player would lead, feed and play with its creature).
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    game_->creatures.deliberation = false;
    me_->developmentStage = 5;
    me_->confinementRadius = 0.0f;
    RunTurns(3);
    me_->StopAction(1, 1);
    me_->confinementRadius = 0.0f;
    const TW3DVector at = me_->body.position;
    TW3DVector spot{};
    bool found = false;
    for (int k = 0; k < 16 && !found; ++k) {
      const float a = static_cast<float>(k) * 0.3926991f;
      spot = {at.x + apart * std::sin(a), at.y, at.z - apart * std::cos(a)};
      found = CreatureIsPositionClear(spot, kCreaturePlaceRadius);
    }
    ASSERT_TRUE(found);
    const MapCoords there = MapCoords::FromWorldWithHeight(spot);
    friend_ = Creature::CreateForPlayer(there, CreatureKindRecord(2), &game_->players[1]);
    if (friend_ == nullptr) friend_ = Creature::Create(there, CreatureKindRecord(2), nullptr);
    ASSERT_NE(friend_, nullptr);
    game_->creatures.deliberation = false;
    friend_->developmentStage = 5;
    friend_->confinementRadius = 0.0f;
    RunTurns(2);
    friend_->StopAction(1, 1);
    friend_->confinementRadius = 0.0f;
    me_->confinementRadius = 0.0f;
  }
  // The friend's desires towards the asking creature: friendship above all
  // (it agrees to joint actions), or a wish to fight (it refuses them).
  void Agreeable(bool agrees) {
    for (float& v : friend_->mind.desires.value) v = 0.0f;
    friend_->mind.desires.value[kDesireFriend] = agrees ? 0.9f : 0.1f;
    friend_->mind.desires.value[kDesireObeyFriend] = agrees ? 0.9f : 0.0f;
    friend_->mind.desires.value[kDesireFight] = agrees ? 0.0f : 0.9f;
  }
  bool Force(int32_t action, GameThing* target, GameThing* extra = nullptr) {
    return me_->ForceAction(kDesireFriend, target, action, target, extra, 1, 1) == 1;
  }
  // Turns until the test holds (at most `limit`): whether it did.
  template <typename Test>
  bool RunUntil(int32_t limit, Test test) {
    for (int32_t i = 0; i < limit; ++i) {
      if (test()) return true;
      RunTurns(1);
    }
    return test();
  }
  static bool InStaticAction(Creature* c, int32_t animation) {
    const CreatureSubAction& slot = c->agenda.slots[c->agenda.current];
    return c->IsBusy() && slot.kind == kSubStaticAction && slot.integer == animation &&
           (c->body.moveState == kBodyStateStartStatic || c->body.moveState == kBodyStateDoStatic);
  }

  // Player one's creature dancing with its town: five of the town's villagers moved into its first home.
  bool StartDance() {
    Town* town = nullptr;
    for (Town* t : game_->people.towns)
      if (t->OwnerNumber() == 0) town = t;
    if (town == nullptr || town->Villagers().empty()) return false;
    Abode* home = nullptr;
    for (MultiMapFixed* building : town->buildings)
      if (home == nullptr) home = dynamic_cast<Abode*>(building);
    if (home == nullptr) return false;
    for (size_t i = 0; i < 5 && i < town->Villagers().size(); ++i) home->AddInhabitant(town->Villagers()[i]);
    return Force(kDanceWithVillagers, town->Villagers().front());
  }
  // The villagers of every town who follow a creature.
  int32_t Following() {
    int32_t n = 0;
    for (Town* t : game_->people.towns)
      for (Villager* v : t->Villagers()) n += (v->livingFlags & kLivingFollowingCreature) != 0;
    return n;
  }

  Creature* me_ = nullptr;
  Creature* friend_ = nullptr;
};

constexpr char kDanceChildVariable[] = "VELDMARK_DANCE_PARITY_CHILD";

// The lines the dance's child process prints (digests and its summary).
std::vector<std::string> RunDanceChild() {
  return testsupport::SelfOutputLines(std::string(kDanceChildVariable) + "=1", "CreaturePartnerActions.DanceChild",
                                      {"D", "S"});
}

}  // namespace

// "SitWithFriend": the two places lie g/4 across both axes either side of a
// free spot by the pair's midpoint (g = 1.7 x the two sizes); each walks to
// its own, they face each other and sit in static action 38 together.
TEST_F(CreaturePartnerActions, FriendsSitSideBySideFacingEachOther) {
  SetUpPair(120.0f);
  Agreeable(true);
  const TW3DVector friendFrom = friend_->body.position;
  ASSERT_TRUE(Force(kSitWithFriend, friend_));
  ASSERT_GE(me_->agenda.count, 10);
  EXPECT_EQ(me_->agenda.slots[0].kind, kSubRequestPartner);
  EXPECT_EQ(me_->agenda.slots[0].integer, kDesireFriend);
  const TW3DVector theirs = me_->agenda.slots[1].point, mine = me_->agenda.slots[2].point;
  EXPECT_EQ(me_->agenda.slots[1].orderCreature, friend_);
  const float g = 1.7f * (me_->GetDisplayHeight() + friend_->GetDisplayHeight());
  EXPECT_NEAR(mine.x - theirs.x, g / 2.0f, 1e-3f);
  EXPECT_NEAR(mine.z - theirs.z, g / 2.0f, 1e-3f);
  const TW3DVector seat{(mine.x + theirs.x) / 2.0f, 0.0f, (mine.z + theirs.z) / 2.0f};
  const TW3DVector middle{(me_->body.position.x + friend_->body.position.x) / 2.0f, 0.0f,
                          (me_->body.position.z + friend_->body.position.z) / 2.0f};
  EXPECT_LE(Horizontal(seat, middle), g + 1.0f) << "the spot lies within g of the midpoint";
  EXPECT_EQ(me_->agenda.finalIndex, 7) << "the acting creature's sitting counts as the action done";
  ASSERT_TRUE(RunUntil(1500, [&] { return InStaticAction(me_, 38) && InStaticAction(friend_, 38); }))
      << "both sit at once";
  EXPECT_EQ(me_->agenda.partner, friend_);
  EXPECT_EQ(friend_->agenda.partner, me_);
  // Each walked until within its walk's outer limit (its size plus 1) of its seat.
  EXPECT_GT(Horizontal(friend_->body.position, friendFrom), 20.0f) << "the friend walked to its seat";
  EXPECT_LE(Horizontal(me_->body.position, mine), me_->GetDisplayHeight() + 1.1f);
  EXPECT_LE(Horizontal(friend_->body.position, theirs), friend_->GetDisplayHeight() + 1.1f);
  EXPECT_GT(Facing(me_->body, friend_->body.position), 0.9f);
  EXPECT_GT(Facing(friend_->body, me_->body.position), 0.9f);
  // The sitting ends, the closing steps run and the friend is let go.
  ASSERT_TRUE(RunUntil(1500, [&] { return !me_->IsBusy(); }));
  EXPECT_EQ(me_->completedAction, kSitWithFriend);
  EXPECT_EQ(friend_->agenda.partner, nullptr);
}

// "RunRaceWithFriend": both line up at the start 20 units below the free
// spot's x, each 2.5 body radii to its side, and run to the finish 40 units
// on at the run speed level, the friend as far as the acting creature.
TEST_F(CreaturePartnerActions, FriendsRaceToTheirFinishLines) {
  SetUpPair();
  Agreeable(true);
  ASSERT_TRUE(Force(kRunRaceWithFriend, friend_));
  ASSERT_EQ(me_->agenda.count, 17);
  const TW3DVector partnerStart = me_->agenda.slots[1].point, ownStart = me_->agenda.slots[2].point;
  const TW3DVector partnerFinish = me_->agenda.slots[12].point, ownFinish = me_->agenda.slots[13].point;
  EXPECT_EQ(me_->agenda.slots[13].kind, kSubActionMoveToPos);
  EXPECT_EQ(me_->agenda.finalIndex, 13);
  EXPECT_NEAR(ownFinish.x - ownStart.x, 40.0f, 0.01f);
  EXPECT_NEAR(partnerFinish.x - partnerStart.x, 40.0f, 0.01f);
  EXPECT_NEAR(ownStart.z - partnerStart.z, 2.5f * (me_->body.Radius() + friend_->body.Radius()), 1e-3f);
  const float run = CreatureKindValuesOf(me_->Kind()).alternateSpeed;
  EXPECT_EQ(me_->agenda.slots[10].value, run);
  bool ranAtSpeed = false, friendRanAtSpeed = false;
  ASSERT_TRUE(RunUntil(3000, [&] {
    if (me_->agenda.current == 13 && me_->body.IsMoving()) ranAtSpeed = me_->body.requiredSpeed == run;
    if (friend_->agenda.slots[0].kind == kSubActionMoveToPos && friend_->agenda.current == 0 &&
        friend_->body.IsMoving() && me_->agenda.current >= 12)
      friendRanAtSpeed = friend_->body.requiredSpeed == run;
    return !me_->IsBusy();
  }));
  EXPECT_TRUE(ranAtSpeed) << "the acting creature ran its race at the run speed level";
  EXPECT_TRUE(friendRanAtSpeed) << "so did the friend: the order to run kept the speed it was given";
  EXPECT_EQ(me_->completedAction, kRunRaceWithFriend);
  // Each stops within its walk's outer limit (the arrival distance 1 plus 1).
  EXPECT_LE(Horizontal(me_->body.position, ownFinish), 2.1f);
  EXPECT_LE(Horizontal(friend_->body.position, partnerFinish), 2.1f);
}

// A friend that would rather fight refuses the request: the action stops
// with the refusal's text at the request, before anyone walks, and no
// partnership is made.
TEST_F(CreaturePartnerActions, AFriendWhoRefusesEndsTheAction) {
  SetUpPair();
  testsupport::ActivityTexts texts;
  testsupport::Providers<LocalDisplay> shown(&texts);
  Agreeable(false);
  const TW3DVector friendAt = friend_->body.position;
  ASSERT_TRUE(Force(kSitWithFriend, friend_));
  ASSERT_TRUE(RunUntil(20, [&] { return !me_->IsBusy(); }));
  EXPECT_TRUE(texts.Saw("Stopping because partner refused to agree to request"));
  EXPECT_NE(me_->completedAction, kSitWithFriend);
  EXPECT_EQ(me_->agenda.partner, nullptr);
  EXPECT_EQ(friend_->agenda.partner, nullptr);
  EXPECT_LT(Horizontal(friend_->body.position, friendAt), 0.5f) << "the friend was never ordered about";
}

// The request step asks the creature named in its slot under the slot's
// desire: a friend that agrees, or is already the asker's partner, becomes
// its partner both ways; one that refuses stops the action with the
// refusal's text and lifts the action's block for leaving the area; a
// request asked of the asker itself, or under a kind no check answers,
// fails without that text and partners nobody.
TEST_F(CreaturePartnerActions, TheRequestStepPartnersBothOnlyWhenTheFriendAgrees) {
  SetUpPair();
  testsupport::ActivityTexts texts;
  testsupport::Providers<LocalDisplay> shown(&texts);
  struct Case {
    const char* says;
    bool agrees;          // the friend's desires
    bool alreadyPartner;  // the friend already the asker's partner
    bool askSelf;         // the slot names the asker
    int32_t kind;
    int32_t result;
    bool partnered, refusalText;
  };
  const Case cases[] = {
      {"a friend that agrees", true, false, false, kDesireFriend, SUB_STATE_DONE, true, false},
      {"a friend already its partner", false, true, false, kDesireFriend, SUB_STATE_DONE, true, false},
      {"a friend that would rather fight", false, false, false, kDesireFriend, SUB_STATE_FAILURE, false, true},
      {"an order it takes", true, false, false, kDesireObeyFriend, SUB_STATE_DONE, true, false},
      {"an order it refuses", false, false, false, kDesireObeyFriend, SUB_STATE_FAILURE, false, true},
      {"asked of itself", true, false, true, kDesireFriend, SUB_STATE_FAILURE, false, false},
      {"under a kind no check answers", true, false, false, 7, SUB_STATE_FAILURE, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.says);
    me_->StopAction(1, 1);
    friend_->StopAction(1, 1);
    texts.lines.clear();
    Agreeable(k.agrees);
    ASSERT_TRUE(Force(kSitWithFriend, friend_));
    ASSERT_EQ(me_->agenda.slots[0].kind, kSubRequestPartner);
    if (k.askSelf) me_->agenda.slots[0].object = me_;
    me_->agenda.slots[0].integer = k.kind;
    if (k.alreadyPartner) {
      me_->agenda.partner = friend_;
      friend_->agenda.partner = me_;
    }
    me_->actions.leftArea[kSitWithFriend] = 1;
    EXPECT_EQ(SubRequestPartnerUpdate(*me_), k.result);
    EXPECT_EQ(me_->agenda.partner, k.partnered ? friend_ : nullptr);
    EXPECT_EQ(friend_->agenda.partner, k.partnered ? me_ : nullptr);
    EXPECT_EQ(texts.Saw("Stopping because partner refused to agree to request"), k.refusalText);
    if (k.refusalText) {
      EXPECT_FALSE(me_->IsBusy()) << "the refusal stops the action";
      EXPECT_EQ(me_->actions.leftArea[kSitWithFriend], 0) << "the refusal left the action blocked";
    }
  }
  me_->actions.leftArea[kSitWithFriend] = 0;
}

// The wait after an order is the partner's: it ends once the partner has
// done the ordered step (it has come to the wait that closes an order) and
// its body is free, whatever the waiting creature's own body does. A body
// free alone does not end it: the partner's body stands free for a turn
// between the parts of one step (a walk ended, the reach to follow).
TEST_F(CreaturePartnerActions, TheWaitAfterAnOrderEndsWhenThePartnerHasDoneIt) {
  SetUpPair();
  Agreeable(true);
  struct Case {
    const char* what;
    bool partnerDone, partnerBodyBusy, ownBodyBusy;
    int32_t result;
  };
  const Case cases[] = {
      {"the partner has done it", true, false, false, SUB_STATE_DONE},
      {"the partner has done it, the creature's own body busy", true, false, true, SUB_STATE_DONE},
      {"the partner has done it, its body still busy", true, true, false, SUB_STATE_CONTINUE},
      {"the partner still on the ordered step, its body free", false, false, false, SUB_STATE_CONTINUE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    me_->StopAction(1, 1);
    friend_->StopAction(1, 1);
    // The sitting's first order (the friend's walk to its seat) given, and a
    // wait for the friend as the acting creature's next step.
    ASSERT_TRUE(Force(kSitWithFriend, friend_));
    ASSERT_EQ(me_->agenda.slots[1].orderCreature, friend_);
    me_->agenda.current = 1;
    ASSERT_EQ(SubOrderCreatureUpdate(*me_), SUB_STATE_DONE);
    ASSERT_EQ(friend_->agenda.count, 2);
    CreatureSubAction& wait = me_->agenda.slots[2];
    wait.kind = kSubWaitForCreatureToBeFree;
    wait.object = friend_;
    wait.orderCreature = nullptr;
    me_->agenda.current = 2;
    me_->sub.countdown = 0;
    if (k.partnerDone) friend_->agenda.current = 1;
    friend_->body.moveState = k.partnerBodyBusy ? kBodyStateMoving : kBodyStateStanding;
    me_->body.moveState = k.ownBodyBusy ? kBodyStateMoving : kBodyStateStanding;
    EXPECT_EQ(SubWaitForCreatureToBeFreeUpdate(*me_), k.result);
    friend_->body.moveState = kBodyStateStanding;
    me_->body.moveState = kBodyStateStanding;
  }
  me_->StopAction(1, 1);
}

// With both minds thinking, a friend held still for a joint action decides
// nothing of its own while it is held, so its mind cannot end the action
// halfway ("WaveAtFriend": request, hold still, two orders, let go; its first
// order made a wait of the acting creature's, so that the friend stands idle
// while held); once let go it decides again. A joint action stopped while it
// holds the friend lets it go too.
TEST_F(CreaturePartnerActions, AFriendHeldStillDecidesNothingOfItsOwnUntilLetGo) {
  constexpr int32_t kWaveAtFriend = 260;
  constexpr int32_t kObeyCreature = 124;
  constexpr int32_t kSubDemobilise = 76;
  SetUpPair();
  Agreeable(true);
  game_->creatures.deliberation = true;
  // The request and the hold, stepped at once: the friend's mind gets no turn between them.
  auto startHeld = [&] {
    if (!Force(kWaveAtFriend, friend_) || me_->agenda.slots[1].kind != kSubDemobilise) return false;
    CreatureSubAction& wait = me_->agenda.slots[2];
    wait.kind = kSubWait;
    wait.integer = 100;
    wait.orderCreature = nullptr;
    for (int32_t i = 0; i < 8 && me_->agenda.current < 2; ++i) me_->ProcessSubActionAgenda();
    return me_->agenda.current == 2 && me_->agenda.partner == friend_ && friend_->sub.stayPut == 1;
  };
  ASSERT_TRUE(startHeld());
  bool ownPlan = false;
  ASSERT_TRUE(RunUntil(1500, [&] {
    const int32_t a = friend_->mind.plan.action;
    ownPlan = ownPlan || (friend_->IsBusy() && a != kObeyCreature);
    return !me_->IsBusy();
  }));
  EXPECT_FALSE(ownPlan) << "the held friend took a plan of its own";
  EXPECT_EQ(me_->completedAction, kWaveAtFriend);
  EXPECT_EQ(friend_->sub.stayPut, 0) << "the friend is let go at the end";
  EXPECT_TRUE(RunUntil(200, [&] { return friend_->IsBusy() && friend_->mind.plan.action != kObeyCreature; }))
      << "let go, the friend's mind chooses again";
  // Stopped while it holds the friend, the action lets it go.
  friend_->StopAction(1, 1);
  me_->StopAction(1, 1);
  ASSERT_TRUE(startHeld());
  me_->StopAction(1, 1);
  EXPECT_EQ(friend_->sub.stayPut, 0) << "a stop left the friend held";
  EXPECT_EQ(friend_->agenda.partner, nullptr);
  game_->creatures.deliberation = false;
}

// A creature's dance asks for the dancers and lasts the length its record's
// creature columns give (the ninth and tenth numbers of a dance's line in
// the balance file), not the record's duration or first parameter.
TEST_F(CreaturePartnerActions, ADancesDancersAndLengthAreItsRecordsCreatureColumns) {
  const struct {
    int32_t kind;
    int32_t dancers;
    int32_t length;
  } dances[] = {{0, 2, 23}, {12, 2, 34}, {15, 2, 24}, {24, 2, 49}};
  for (const auto& d : dances) {
    EXPECT_EQ(CreatureDanceDancerValue(d.kind), d.dancers) << d.kind;
    EXPECT_EQ(CreatureDanceLengthValue(d.kind), d.length) << d.kind;
  }
  for (int32_t kind : {-1, kDanceInfoCount}) {
    EXPECT_EQ(CreatureDanceDancerValue(kind), 0) << kind;
    EXPECT_EQ(CreatureDanceLengthValue(kind), 0) << kind;
  }
}

// "DanceWithVillagers" on one of the town's villagers records the dance's
// start (turn and kind 12) and queues the recruitment of the dancers, the
// walk to the dance's spot and the dance. The recruit asks the town's free
// villagers in turn and stops on an even number: at most 12, all but one of
// an odd number of candidates, the first even number past two thirds of the
// town; each dancer follows the creature in its dance's group. The action
// completes, its dance danced, and no villager is left dancing.
TEST_F(CreaturePartnerActions, ADanceWithVillagersRecruitsThemAtTheSpot) {
  SetUpPair();
  Town* town = nullptr;
  for (Town* t : game_->people.towns)
    if (t->OwnerNumber() == 0) town = t;
  ASSERT_NE(town, nullptr);
  ASSERT_FALSE(town->Villagers().empty());
  Villager* villager = town->Villagers().front();
  const int32_t turn = GetGameData()->gameTurn;
  // The town's people leave their homes and five of them move into its first home, so that an odd
  // number of free villagers may be asked. The five go in as a villager that finds a home does (to
  // rest: one left homeless would look on for a better home); the rest stay homeless, held standing
  // (the scripts' stand), since a homeless villager moves into a free home of its town.
  for (Villager* v : town->Villagers())
    if (v->GetHome() != nullptr) v->BecomeHomeless();
  Abode* home = nullptr;
  for (MultiMapFixed* building : town->buildings)
    if (home == nullptr) home = dynamic_cast<Abode*>(building);
  ASSERT_NE(home, nullptr);
  for (size_t i = 0; i < town->Villagers().size(); ++i) {
    Villager* v = town->Villagers()[i];
    if (i >= 5) {
      ASSERT_EQ(v->SetState(198), 1);
      continue;
    }
    home->AddInhabitant(v);
    ASSERT_EQ(v->SetState(kVillagerStateRest), 1);
  }
  // The free villagers of the town's homes, and the number an all-agreeing recruit ends on, worked out here.
  int32_t free = 0;
  for (MultiMapFixed* building : town->buildings)
    if (auto* abode = dynamic_cast<Abode*>(building))
      for (Villager* v : abode->inhabitants) {
        const int32_t s = v->GetAnimState();
        if (v->group == nullptr && (v->livingFlags & kLivingFollowingCreature) == 0 && s != 10 && s != 24 &&
            !(s >= 13 && s <= 17))
          ++free;
      }
  int32_t expected = free;
  if (free > 1) {
    int32_t pastTwoThirds = 2 * town->Population() / 3 + 1;
    pastTwoThirds += pastTwoThirds % 2;
    expected = std::min({free, 12, free % 2 != 0 ? free - 1 : free, pastTwoThirds});
  }
  ASSERT_TRUE(Force(kDanceWithVillagers, villager));
  EXPECT_EQ(me_->lastDanceTurn, turn);
  EXPECT_EQ(me_->lastDanceKind, 12);
  ASSERT_EQ(me_->agenda.count, 14);
  EXPECT_EQ(me_->agenda.slots[4].kind, kSubSetDance);
  EXPECT_EQ(me_->agenda.slots[4].integer, 12);
  EXPECT_EQ(me_->agenda.slots[5].kind, kSubAddVillagersToDance);
  EXPECT_EQ(me_->agenda.slots[5].object, villager);
  EXPECT_EQ(me_->agenda.slots[5].integer, CreatureDanceDancerValue(12));
  // The dance asks for no more dancers than the town's homes hold free.
  EXPECT_LE(CreatureDanceDancerValue(12), 5);
  EXPECT_EQ(me_->agenda.finalIndex, 8) << "the pointing at the spot is the last final step";
  EXPECT_EQ(me_->agenda.slots[13].kind, kSubDance);
  EXPECT_EQ(me_->agenda.slots[13].integer, 5 * CreatureDanceLengthValue(12));
  CreatureSystem& creatures = game_->Context().Creatures();
  int32_t recruited = -1;
  std::vector<Villager*> dancers;
  ASSERT_TRUE(RunUntil(2000, [&] {
    if (recruited < 0 && (me_->agenda.current > 5 || !me_->IsBusy())) {
      recruited = creatures.FollowerCount(me_);
      EXPECT_EQ(me_->dancerCount, recruited);
      for (int32_t i = 0; i < recruited; ++i) {
        auto* d = dynamic_cast<Villager*>(creatures.FollowerAt(me_, i));
        dancers.push_back(d);
        if (d == nullptr) continue;
        EXPECT_NE(d->group, nullptr) << "seated in the creature's dance";
        EXPECT_NE(d->livingFlags & kLivingFollowingCreature, 0);
      }
    }
    return !me_->IsBusy();
  }));
  EXPECT_EQ(me_->completedAction, kDanceWithVillagers) << "the dance is not danced to its end";
  ASSERT_EQ(free, 5);
  EXPECT_EQ(recruited, expected) << free << " free villagers, " << town->Population() << " in the town";
  for (Villager* d : dancers) {
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetTown(), town);
  }
  EXPECT_EQ(me_->dancerCount, 0);
  EXPECT_EQ(creatures.FollowerCount(me_), 0);
  for (Villager* d : dancers) EXPECT_EQ(d->livingFlags & kLivingFollowingCreature, 0);
  me_->ReleaseDancers();
  EXPECT_EQ(me_->dancerCount, 0);
}

// The rows of the family on the pair, by pattern: whether the start is made,
// which step counts as the action done, and what the partner is asked under.
// A forced row whose target is no creature fails before queueing anything.
TEST_F(CreaturePartnerActions, ThePartnerRowsQueueTheirPatterns) {
  SetUpPair();
  Town* town = nullptr;
  for (Town* t : game_->people.towns)
    if (t->OwnerNumber() == 0) town = t;
  ASSERT_NE(town, nullptr);
  Villager* villager = town->Villagers().front();
  struct Row {
    const char* pattern;
    int32_t action;
    bool started;
    int32_t finalKind;    // -1: not checked
    int32_t request;      // the RequestPartner desire; -1: no request
    bool stepsAfterFinal;
  };
  const Row rows[] = {
      {"partner", 201, true, kSubStaticAction, 16, true},        // SitWithFriend
      {"partner", 200, true, kSubStaticAction, 16, true},        // PooWithFriend
      {"partner", 202, true, kSubActionIndividualAction, 16, false},  // BeHappyWithFriend: none final, the last
      {"partner", 208, true, kSubKiss, 16, false},               // KissFriendsArse
      {"partner", 209, true, kSubWait, 16, true},                // ArgueWithFriend
      {"partner", 211, true, kSubActionPointAtPoint, 16, true},  // ConfuseFriend
      {"partner", 212, true, kSubActionPointAtPoint, 16, true},  // ShowOffToFriend
      {"partner", 198, false, -1, -1, false},                    // EatWithFriend always fails
      {"partner", 203, true, kSubStaticAction, 16, true},        // SleepWithFriend
      {"partner", 210, true, kSubActionIndividualAction, 16, false},  // MopeAboutWithFriend (closing turn by chance)
      {"partner", 241, false, -1, -1, false},                    // PlayThrowingGameWithFriend: nothing to throw
      {"partner", 279, true, kSubActionIndividualAction, -1, false},  // GetAttentionFromFriend: no request
      {"partner", 315, true, kSubActionIndividualAction, -1, false},  // HowlAtFriend: none final, the last
      {"partner", 199, true, kSubActionIndividualAction, 16, true},  // DrinkWithFriend
      {"partner", 204, true, kSubActionPointAtPoint, 16, true},  // GoToBeachWithFriend
      {"partner", 257, true, kSubActionPointAtPoint, 3, true},   // OrderFriendAround
      {"partner", 260, true, kSubActionIndividualAction, 3, true},  // WaveAtFriend
      {"partner", 273, true, kSubActionPointAtPoint, 16, true},  // AttackWithFriend
      {"partner", 274, true, kSubActionPointAtPoint, 16, true},  // HelpTownWithFriend
      {"partner", 280, false, -1, -1, false},                    // ExamineOtherCreature...: no second object
      {"partner", 317, true, kSubActionTurnToFaceObject, 16, true},  // TellFriendAJoke: the turn is final
      {"partner", 320, true, kSubActionTurnToFaceObject, 16, true},  // TalkToFriend
      {"partner", 271, true, kSubActionEat, 16, true},           // EatFishWithFriend
      {"partner", 272, true, kSubActionEat, 16, true},           // GetFriendToGiveMeFish: the eating, not the pointing
      {"show", 125, true, kSubActionCastSpellAtObject, 6, true},  // ShowFriendSpellFireball
      {"show", 128, true, kSubActionCastSpellAtObject, 6, true},  // ShowFriendSpellMagicFood
      {"show", 130, false, -1, -1, false},                       // ShowFriendObject always fails
      {"show", 131, true, kSubActionPointAtPoint, 6, true},      // ShowFriendHome
      {"show", 132, true, kSubActionPointAtPoint, 6, true},      // ShowFriendCitadel: the player's temple
      {"show", 124, true, -1, -1, false},                        // ObeyCreature: nothing queued
      {"games", 139, true, kSubActionMoveToPos, 3, true},        // RunRaceWithFriend
      {"games", 133, true, kSubKiss, 16, false},                 // KissFriend (the closing turn by chance)
      {"games", 141, true, kSubStaticAction, 16, false},         // SitOnTopOfHillWithFriend: the island's hill
      {"games", 219, true, kSubActionIndividualAction, -1, false},  // ShowCreatureYouHateHim: none final, the last
      {"games", 214, true, kSubActionIndividualAction, -1, false},  // PineForFriend
      {"games", 215, true, kSubActionIndividualAction, -1, true},   // LookForFriend: the walk after the final
  };
  Agreeable(true);
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.pattern) + " row " + std::to_string(r.action));
    EXPECT_EQ(Force(r.action, friend_), r.started);
    CreatureSubActionAgenda& q = me_->agenda;
    if (!r.started) {
      EXPECT_EQ(q.count, 0);
      continue;
    }
    if (r.action == 124) {
      EXPECT_EQ(q.count, 0);
      continue;
    }
    ASSERT_GT(q.count, 0);
    ASSERT_GE(q.finalIndex, 0);
    if (r.finalKind >= 0) EXPECT_EQ(q.slots[q.finalIndex].kind, r.finalKind);
    // (The kiss and the moping close with steps after the final by chance.)
    if (r.finalKind >= 0 && r.action != 133 && r.action != 210)
      EXPECT_EQ(q.finalIndex < q.count - 1, r.stepsAfterFinal);
    int32_t request = -1;
    for (int32_t i = 0; i < q.count && request < 0; ++i)
      if (q.slots[i].kind == kSubRequestPartner) request = q.slots[i].integer;
    EXPECT_EQ(request, r.request);
    for (int32_t i = 0; i < q.count; ++i)
      if (q.slots[i].kind == kSubActionOrderCreature) EXPECT_EQ(q.slots[i].orderCreature, friend_) << i;
  }
  // Drinking and the beach: the acting creature stands on the coast point
  // itself, the friend one friend's size further along +x.
  for (const int32_t action : {199, 204}) {
    ASSERT_TRUE(Force(action, friend_));
    MapCoords coast;
    ASSERT_TRUE(CreatureFindNearestExploredCell(*me_, kExploreCoast, me_->position, &coast));
    TW3DVector p;
    coast.ToWorld(&p);
    const TW3DVector mine = me_->agenda.slots[2].point, theirs = me_->agenda.slots[1].point;
    EXPECT_EQ(mine.x, p.x);
    EXPECT_EQ(mine.z, p.z);
    EXPECT_FLOAT_EQ(theirs.x, p.x + friend_->GetDisplayHeight());
    EXPECT_EQ(theirs.z, p.z);
  }
  // Asked for a fish while standing on the coast point itself, the creature
  // waits four sizes off along (1, 0, 1); the eating is the final step.
  {
    MapCoords coast, sea;
    ASSERT_TRUE(CreatureFindNearestExploredCell(*me_, kExploreCoast, me_->position, &coast));
    ASSERT_TRUE(CreatureFindNearestExploredCell(*me_, kExploreWater, coast, &sea));
    me_->SetCreaturePosition(coast);
    TW3DVector p;
    coast.ToWorld(&p);
    me_->body.position = p;
    ASSERT_TRUE(Force(272, friend_));
    const float size = me_->GetDisplayHeight();
    const TW3DVector wait = me_->agenda.slots[3].point;
    EXPECT_FLOAT_EQ(wait.x, p.x + 4.0f * size);
    EXPECT_FLOAT_EQ(wait.z, p.z + 4.0f * size);
    EXPECT_EQ(me_->agenda.slots[19].kind, kSubActionEat);
    EXPECT_EQ(me_->agenda.finalIndex, 19);
    EXPECT_EQ(me_->agenda.count, 24);
  }
  // The town rows end by applying the desire (2 harm, 1 help) to the town.
  for (const int32_t action : {273, 274}) {
    ASSERT_TRUE(Force(action, friend_));
    const CreatureSubAction& last = me_->agenda.slots[me_->agenda.count - 1];
    EXPECT_EQ(last.kind, kSubApplyDesire);
    EXPECT_EQ(last.integer, action == 273 ? 2 : 1);
  }
  // The spell rows cast their row's magic type.
  for (const int32_t action : {125, 126, 127, 128, 129}) {
    ASSERT_TRUE(Force(action, friend_));
    const CreatureSubAction& final = me_->agenda.slots[me_->agenda.finalIndex];
    if (final.kind != kSubActionCastSpellAtObject) continue;  // nothing known to show it on
    EXPECT_EQ(final.spell, CreatureActionTableRow(action).startArgument);
  }
  // The lightning storm casts magic 17 whatever the row's argument, with the
  // storm's gesture first when its record names one.
  {
    ASSERT_TRUE(Force(95, villager));
    const CreatureSubActionAgenda& q = me_->agenda;
    EXPECT_EQ(q.slots[q.finalIndex].kind, kSubActionCastSpellAtObject);
    EXPECT_EQ(q.slots[q.finalIndex].spell, 17);
    const int32_t gesture = MagicInfoTable()[17]->GestureNumber();
    EXPECT_EQ(q.slots[q.finalIndex - 1].kind == kSubGesture, gesture != 0);
    if (gesture != 0) EXPECT_EQ(q.slots[q.finalIndex - 1].integer, gesture);
  }
  // Every water row casts magic 22 with 47; magic water on itself ends by
  // putting its fire out.
  for (const int32_t action : {238, 239, 304, 305, 325}) {
    ASSERT_TRUE(Force(action, villager));
    const CreatureSubAction& final = me_->agenda.slots[me_->agenda.finalIndex];
    EXPECT_EQ(final.kind, kSubActionCastSpellAtObject);
    EXPECT_EQ(final.spell, 22);
    EXPECT_EQ(final.integer, 47);
  }
  ASSERT_TRUE(Force(240, me_));
  EXPECT_EQ(me_->agenda.slots[me_->agenda.finalIndex].kind, kSubStopBeingOnFire);
  EXPECT_EQ(me_->agenda.finalIndex, me_->agenda.count - 1);
  // The seed rows find no seed: they fail and queue nothing.
  for (const int32_t action : {229, 230, 231, 232, 233, 234, 235}) {
    EXPECT_FALSE(Force(action, villager, villager)) << action;
    EXPECT_EQ(me_->agenda.count, 0) << action;
  }
  // A row forced on a thing that is no creature fails before queueing.
  for (const int32_t action : {201, 200, 202, 203, 208, 209, 210, 211, 212, 257, 260, 317, 320, 125, 128, 131, 132,
                               133, 139, 140, 141, 241, 269, 270, 271, 272, 273, 274}) {
    EXPECT_FALSE(Force(action, villager)) << action;
    EXPECT_EQ(me_->agenda.count, 0) << action;
  }
  // Nor can a creature be its own partner.
  for (const int32_t action : {201, 257, 139, 133, 131}) {
    EXPECT_FALSE(Force(action, me_)) << action;
    EXPECT_EQ(me_->agenda.count, 0) << action;
  }
  // The villager rows on the villager.
  for (const int32_t action : {38, 39, 43, 288, 293, 309}) EXPECT_TRUE(Force(action, villager)) << action;
  EXPECT_EQ(me_->lastImpressedTown, villager->GetTown());
  EXPECT_FALSE(Force(288, friend_)) << "a game needs a villager";
}

// Saved while the two run their race: the loaded game goes on turn by turn
// with the same saved state as the run that kept going.
TEST_F(CreaturePartnerActions, ASaveInTheMiddleOfAPartnerActionGoesOnAlikeAfterALoad) {
  SetUpPair();
  Agreeable(true);
  ASSERT_TRUE(Force(kRunRaceWithFriend, friend_));
  ASSERT_TRUE(RunUntil(1000, [&] { return me_->agenda.current == 13 && friend_->body.IsMoving(); }));
  RunTurns(3);
  const std::string file = (work_.Path() / "partner.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 60; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << "the loaded game hashes as the saved one";
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// The recruited dancers are kept outside the creature, so a game saved mid-dance must bring them back:
// the loaded run goes on as the straight one, turn by turn to the dance's end, and lets every villager
// go. Loaded again in the middle of the loaded dance (and a damaged file refused there), the creature
// has the file's dancers only: none of the running game's are left beside them.
TEST_F(CreaturePartnerActions, ASaveInTheMiddleOfADanceKeepsItsDancers) {
  SetUpPair();
  ASSERT_TRUE(StartDance());
  CreatureSystem& creatures = game_->Context().Creatures();
  ASSERT_TRUE(RunUntil(2000, [&] { return me_->agenda.current > 5 && creatures.FollowerCount(me_) > 0; }));
  ASSERT_TRUE(me_->IsBusy());
  const int32_t dancers = creatures.FollowerCount(me_);
  const int32_t dances = DanceCount();
  ASSERT_NE(me_->danceGroup, nullptr);
  const std::string file = (work_.Path() / "dance.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  auto run = [&](std::vector<uint64_t>* hashes, size_t turns) {
    while (hashes->size() < turns) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      if (Following() == 0) break;
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole, 2000);
  EXPECT_EQ(Following(), 0) << "the straight run's dance ends";
  ASSERT_GT(whole.size(), 20u);
  auto loadsAsSaved = [&](const char* when) {
    const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
    ASSERT_TRUE(loaded.ok) << when << ": " << loaded.error;
    EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << when << ": the loaded game hashes as the saved one";
    EXPECT_EQ(creatures.FollowerCount(PlayerCreature()), dancers) << when;
    EXPECT_EQ(Following(), dancers) << when;
    // The creature's dance is the loaded one, read once.
    EXPECT_EQ(DanceCount(), dances) << when;
    Creature* c = PlayerCreature();
    ASSERT_NE(c->danceGroup, nullptr) << when;
    EXPECT_EQ(dynamic_cast<Dance*>(c->danceGroup)->place, c) << when;
  };
  loadsAsSaved("after the dance");
  run(&again, 10);
  loadsAsSaved("during the loaded dance");
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 100u);
  const std::string damaged = (work_.Path() / "damaged.sav").string();
  std::ofstream(damaged, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
  EXPECT_FALSE(LoadGameFile(*game_, damaged.c_str()).ok);
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave) << "a refused load leaves the dance as it was";
  EXPECT_EQ(creatures.FollowerCount(PlayerCreature()), dancers);
  again.clear();
  run(&again, 2000);
  EXPECT_EQ(Following(), 0) << "no villager is left following after the loaded dance";
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// The dance in a child process: every turn's full state hash from the forced action to the dance's end (the
// creature free and no villager following), then how many danced.
TEST_F(CreaturePartnerActions, DanceChild) {
  if (std::getenv(kDanceChildVariable) == nullptr) GTEST_SKIP() << "run by ADanceRunsAlikeInTwoProcesses";
  SetUpPair();
  ASSERT_TRUE(StartDance());
  CreatureSystem& creatures = game_->Context().Creatures();
  int32_t most = 0;
  for (int32_t i = 0; i < 2000; ++i) {
    RunTurns(1);
    most = std::max(most, creatures.FollowerCount(me_));
    std::printf("D %d %016llx\n", game_->data.gameTurn, static_cast<unsigned long long>(ComputeFullStateHash(*game_)));
    if (!me_->IsBusy() && Following() == 0) break;
  }
  std::printf("S dancers %d following %d busy %d\n", most, Following(), me_->IsBusy() ? 1 : 0);
  std::fflush(stdout);
}

// The dance's recruit asks the town's villagers in turn and each joins or not by the game's own state: two
// processes running the same dance agree on the state hash every turn to its end.
TEST(CreaturePartnerActionsTwice, ADanceRunsAlikeInTwoProcesses) {
  const std::vector<std::string> first = RunDanceChild();
  const std::vector<std::string> second = RunDanceChild();
  ASSERT_GT(first.size(), 20u) << "the child did not dance";
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
  int dancers = 0, following = 0, busy = 0;
  ASSERT_EQ(std::sscanf(first.back().c_str(), "S dancers %d following %d busy %d", &dancers, &following, &busy), 3);
  EXPECT_GT(dancers, 0) << "nobody was recruited";
  EXPECT_EQ(following, 0) << "the dance ended with villagers still following";
  EXPECT_EQ(busy, 0);
}
