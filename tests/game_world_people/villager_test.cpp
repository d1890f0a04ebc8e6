// Villagers and their state machine: every row of the state table can be
// entered from its stated conditions, the asking rules (accept, refuse, the
// enter tests, the forced limp), newborns, drowning, starvation, the town's
// activity totals through a long run, and the saved states' data.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/kernel/gameosfile.h"
#include "game/world/people/villagerstates.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/plannedabode.h"
#include "game/world/magic/reaction.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/scriptremind.h"
#include "game/core/kernel/inforegistry.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_people/fire_fixture.h"
#include "tests/game_world_people/people_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kLand = MapCoords::FromCell(100, 100);

// The states whose enter test names a thing the state works with.
bool NeedsSite(int32_t s) {
  return (s >= 39 && s <= 41) || s == 51 || s == 54 || s == 184 || s == 188 || s == 189;
}
bool NeedsFire(int32_t s) { return (s >= 216 && s <= 218) || s == 220; }
bool NeedsField(int32_t s) { return s >= 67 && s <= 69; }

class VillagerTest : public PeopleTest {
 protected:
  Villager* Idle(Town* town = nullptr) {
    Villager* v = Make(kLand);
    if (town != nullptr) town->AddVillager(v);
    v->SetStateByte(0, kVillagerStateIdle);
    return v;
  }
  // Each state's activity, recounted from the villagers of the town.
  static void Recount(Town* town, float* amount, float* count) {
    for (int32_t i = 0; i < Town::kActivities; ++i) amount[i] = count[i] = 0.0f;
    for (Villager* v : town->Villagers()) {
      for (int32_t layer = 0; layer < 2; ++layer) {
        const int32_t s = v->stateRecord[layer];
        GVillagerStateTableInfo* row = Villager::StateInfo(s);
        if (s == 0 || row == nullptr || !row->Dominant() || row->Activity() < 0) continue;
        amount[row->Activity()] += row->ActivityAmount();
        count[row->Activity()] += 1.0f;
      }
    }
  }
};

}  // namespace

// From the deciding state every row is entered when its enter test's thing
// is there; without it the jobs' rows refuse and the villager decides again.
// A fireman's thing is a fire still burning, taken up through a reaction.
TEST_F(VillagerTest, EveryRowIsReachableFromItsEntryConditions) {
  Town* town = MakeTown(kLand, 0);
  Villager* fire = Make(kLand);
  MakeBurnerKind();
  Object* burning = MakeBurning(MapCoords::FromCell(120, 100));
  ActiveReaction reaction;
  // The builders' rows take a site the town lists.
  GAbodeInfo& home = AbodeInfoTable()[18];
  home.own.SetI32(0, 2);
  home.own.SetI32(60, kMeshSquare);
  BuildingSite* site = town->StartBuildingSiteFor(
      PlannedAbode::CreateForTown(MapCoords::FromCell(130, 100), &home, town, 0.0f, 1.0f));
  ASSERT_NE(site, nullptr);
  for (int32_t s = 1; s < kVillagerStateCount; ++s) {
    Villager* v = Idle(town);
    const bool needs = NeedsSite(s) || NeedsFire(s) || NeedsField(s);
    if (needs) {
      EXPECT_EQ(v->SetState(s), kStateEnterFailed) << s;
      EXPECT_EQ(v->stateRecord[0], kVillagerStateIdle) << s;
      v->buildingSite = NeedsSite(s) ? static_cast<GameThing*>(site) : fire;  // any thing stands for fire and field
      v->stateThing[2] = NeedsFire(s) ? burning->fire : fire;
      v->stateThing[3] = fire;
      if (NeedsFire(s)) v->currentReaction = &reaction;
    }
    EXPECT_EQ(v->SetState(s), 1) << s;
    EXPECT_EQ(v->stateRecord[0], s) << s;
    EXPECT_EQ(v->stateRecord[1], 0) << s;  // a main state clears the overlay
    EXPECT_EQ(v->AnimFrame(), 0) << s;
    v->Remove(true);
  }
}

// The rows of trade, breeding and settling, each entered from its starter
// when its condition holds, and left alone (0, or deciding again) when not.
TEST_F(VillagerTest, TradeBreedingAndSettlingRowsAreEnteredFromTheirStarters) {
  constexpr int32_t kHutRecord = 17;
  constexpr int32_t kWoman = 4;
  FillKind(VillagerInfoTable()[kWoman]);
  VillagerInfoTable()[kWoman].own.SetI32(4, 1);  // female
  VillagerInfoTable()[kFarmer].own.SetI32(136, 10);  // a trade load of 10
  Reaction::OpenList();
  Town* home = MakeTown(kLand, 0, 1);
  Town* partner = MakeTown(MapCoords::FromCell(140, 100), 1, 2);
  ASSERT_NE(home->info, nullptr);
  const int32_t breedingLimit = home->info->BreedingLimit();
  home->info->own.SetI32(184, 2);  // the default world's
  ASSERT_NE(CreateAbode(MapCoords::FromCell(104, 100), &AbodeInfoTable()[kHutRecord], home, 0.0f, 1.0f, 0.0f, 0.0f,
                        1.0f, 0, 0),
            nullptr);
  Abode* away = CreateAbode(MapCoords::FromCell(144, 100), &AbodeInfoTable()[kHutRecord], partner, 0.0f, 1.0f, 0.0f,
                            0.0f, 1.0f, 0, 0);
  ASSERT_NE(away, nullptr);
  struct Case {
    const char* name;
    std::function<int32_t(Villager*)> start;
    int32_t answer;
    int32_t effective;  // the state it is in (or walks to) afterwards
  };
  const Case cases[] = {
      {"a trader without a partner", [](Villager* v) { return v->DecideTrade(); }, 0, kVillagerStateIdle},
      {"a partner wanting nothing: to its gathering point",
       [&](Villager* v) {
         v->stateThing[4] = partner;
         return v->DecideTrade();
       },
       1, 221},
      {"empty hands load at home",
       [&](Villager* v) {
         v->stateThing[4] = partner;
         return v->SetState(v->ChooseTradeLeg(0));
       },
       1, 223},
      {"a full load unloads at the partner",
       [&](Villager* v) {
         v->stateThing[4] = partner;
         v->foodCarried = 10;
         return v->SetState(v->ChooseTradeLeg(0));
       },
       1, 224},
      {"a breeder waits beside the nearest house", [](Villager* v) { return v->StartBreeding(); }, 1, 225},
      {"a breeder of a crowded town does not start",
       [&](Villager* v) {
         home->stats.children += 10;
         const int32_t r = v->StartBreeding();
         home->stats.children -= 10;
         return r;
       },
       0, kVillagerStateIdle},
      {"a seeker courts the woman beside it",
       [](Villager* v) {
         Villager* w = Villager::Create(v->position, &VillagerInfoTable()[kWoman], 25, 0);
         w->SetStateByte(0, kVillagerStateIdle);
         const int32_t r = v->SeekPartner();
         const bool paired = r == 1 && w->stateRecord[0] == 122 && w->target == v && v->target == w;
         w->target = v->target = nullptr;
         w->Remove(true);
         return paired ? 1 : 0;
       },
       1, 122},
      {"alone, a seeker decides again", [](Villager* v) { return v->SeekPartner(); }, 1, kVillagerStateIdle},
      {"a missionary settles in the nearest town's house",
       [&](Villager* v) {
         v->LeaveMap(false);  // it stands by the partner town
         v->position = MapCoords::FromCell(150, 100);
         v->InsertInMap();
         const int32_t r = v->SettleInTown();
         return r == 1 && v->town == partner && v->GetHome() == away ? 1 : 0;
       },
       1, 234},
  };
  for (const Case& c : cases) {
    Villager* v = Idle(home);
    EXPECT_EQ(c.start(v), c.answer) << c.name;
    EXPECT_EQ(v->GetEffectiveState(), c.effective) << c.name;
    v->Remove(true);
  }
  // The waiting breeder draws the others' eyes while it waits, and no longer.
  Villager* v = Idle(home);
  ASSERT_EQ(v->SetState(225), 1);
  EXPECT_NE(Reaction::FindFor(v, 30), nullptr);
  ASSERT_EQ(v->SetState(kVillagerStateIdle), 1);
  EXPECT_EQ(Reaction::FindFor(v, 30), nullptr);
  home->info->own.SetI32(184, breedingLimit);
  Reaction::CloseList();
}

// A breeder works while its town's children outnumber their places by less
// than its town kind's breeding limit and its adults theirs by less than
// four times it: the same crowding stops a breeder of a strict kind and not
// one of a lenient kind.
TEST_F(VillagerTest, TheBreedingLimitIsTheTownKinds) {
  Reaction::OpenList();
  Town* town = MakeTown(kLand, 0, 1);
  GTownInfo* kept = town->info;
  ASSERT_NE(kept, nullptr);
  // Two kinds like the town's own but for their breeding limits.
  GTownInfo strict, lenient;
  for (GTownInfo* kind : {&strict, &lenient}) {
    kind->GContainerInfo::own = kept->GContainerInfo::own;
    kind->own = kept->own;
  }
  strict.own.SetI32(184, 1);
  lenient.own.SetI32(184, 4);
  struct Case {
    const char* name;
    GTownInfo* kind;
    uint32_t childrenOver, adultsOver;
    int32_t answer;
  };
  const Case cases[] = {
      {"strict, two children too many", &strict, 2, 0, 0},
      {"lenient, two children too many", &lenient, 2, 0, 1},
      {"strict, five adults too many", &strict, 0, 5, 0},
      {"lenient, five adults too many", &lenient, 0, 5, 1},
      {"lenient, four children too many", &lenient, 4, 0, 0},
  };
  for (const Case& c : cases) {
    town->info = c.kind;
    Villager* v = Idle(town);
    const TownStats was = town->stats;
    town->stats.children = town->stats.childCapacity + c.childrenOver;
    town->stats.adults = town->stats.adultCapacity + c.adultsOver;
    EXPECT_EQ(v->StartBreeding(), c.answer) << c.name;
    town->stats = was;
    v->Remove(true);
  }
  town->info = kept;
  Reaction::CloseList();
}

// A villager fleeing a reaction's point joins the reaction and walks off to
// arrive in 240, which faces the point it keeps.
TEST_F(VillagerTest, AFleeingVillagerJoinsTheReactionAndWalksOffToFaceThePoint) {
  constexpr int32_t kKind = 9;
  Reaction::OpenList();
  ReactionKindRow& row = ReactionKindRowOf(kKind);
  const ReactionKindRow saved = row;
  row.nearDistance = 10.0f;
  row.range = 20.0f;
  Villager* far = Make(MapCoords::FromCell(200, 200));  // the reaction's subject, out of sight
  GameThing* reaction = Reaction::Create(far, kKind, nullptr);
  ASSERT_NE(reaction, nullptr);
  Villager* v = Idle();
  const MapCoords point = MapCoords::FromCell(98, 100);
  v->FleeFromReactionPoint(reaction, point);
  EXPECT_EQ(v->currentReaction, reaction);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 240);
  EXPECT_EQ(v->stateData[0], point.x);
  EXPECT_EQ(v->stateData[1], point.z);
  // Without a reaction record nothing happens.
  Villager* calm = Idle();
  calm->FleeFromReactionPoint(far, point);
  EXPECT_EQ(calm->stateRecord[0], kVillagerStateIdle);
  EXPECT_EQ(calm->currentReaction, nullptr);
  row = saved;
  Reaction::CloseList();
}

TEST_F(VillagerTest, AskingForAStateFollowsTheTablesRules) {
  struct Case {
    const char* name;
    int32_t from;
    int32_t wanted;
    float injury;  // the kind's injury chance
    int32_t answer;
    int32_t main;
    int32_t overlay;
  };
  const Case cases[] = {
      {"plain change", 163, 246, 0.0f, 1, 246, 0},
      {"in flight only lands", 10, 163, 0.0f, kStateRefused, 10, 0},
      {"in flight lands", 10, 11, 0.0f, 1, 11, 0},
      {"in flight drowns", 10, 16, 0.0f, 1, 16, 0},
      {"water keeps its villager", 16, 163, 0.0f, kStateRefused, 16, 0},
      {"water lets it die", 16, 13, 0.0f, 1, 13, 0},
      {"a body takes no new life", 15, 163, 0.0f, kStateRefused, 15, 0},
      {"no site: decide again", 163, 40, 0.0f, kStateEnterFailed, 163, 0},
      {"breeding always enters", 163, 122, 0.0f, 1, 122, 0},
      {"injured walk forced", 163, 31, 1.0f, 1, kVillagerStateLimp, 31},
      {"no injury: plain walk", 163, 31, 0.0f, 1, 31, 0},
      {"a limp does not limp again", kVillagerStateLimp, 246, 1.0f, 1, 246, 0},
      {"out of the table", 163, 255, 0.0f, kStateRefused, 163, 0},
  };
  for (const Case& c : cases) {
    VillagerInfoTable()[kFarmer].own.SetF32(176, c.injury);
    Villager* v = Make(kLand);
    v->SetStateByte(0, static_cast<uint8_t>(c.from));
    EXPECT_EQ(v->SetState(c.wanted), c.answer) << c.name;
    EXPECT_EQ(v->stateRecord[0], c.main) << c.name;
    EXPECT_EQ(v->stateRecord[1], c.overlay) << c.name;
    v->Remove(true);
  }
}

// An enter test answering 35 counts as done without entering: a script's
// reminder waiting for the state walks the villager back to its place,
// where it arrives in the state.
TEST_F(VillagerTest, AReminderWaitingForTheStateWalksTheVillagerBack) {
  Villager* v = Idle();
  v->scriptReminder = new (__FILE__, __LINE__) DataForScriptRemind();  // a script took it over
  ASSERT_NE(v->scriptReminder, nullptr);
  v->scriptReminder->rememberedState = 4;
  v->scriptReminder->destination = MapCoords::FromCell(110, 100);
  EXPECT_EQ(v->SetState(4), 1);
  EXPECT_EQ(v->scriptReminder, nullptr);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);  // walking back
  EXPECT_EQ(v->stateRecord[1], 4);                   // to arrive in the state
  // Without the reminder the state is entered at once.
  v->SetStateByte(0, kVillagerStateIdle);
  EXPECT_EQ(v->SetState(4), 1);
  EXPECT_EQ(v->stateRecord[0], 4);
}

// A walk is the movement state with the arrival state over it; the
// remembered state never takes a passing state.
TEST_F(VillagerTest, WalksCarryTheirArrivalAndPassingStatesAreNotRemembered) {
  Villager* v = Make(kLand);
  v->SetStateByte(0, 246);
  ASSERT_EQ(v->MoveTo(MapCoords::FromCell(104, 100), 163), 1);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateMove);
  EXPECT_EQ(v->stateRecord[1], 163);
  EXPECT_EQ(v->GetEffectiveState(), 163);  // the walk is not dominant
  v->stateRecord[2] = 246;
  v->RememberState(0);  // the effective state is 163, a passing state
  EXPECT_EQ(v->stateRecord[2], 246);
  v->SetStateByte(0, 36);
  v->RememberState(0);
  EXPECT_EQ(v->stateRecord[2], 36);
}

// Every newborn leaves state 85 on the turn after its delay ran out; the
// longest delay is 500 turns.
TEST_F(VillagerTest, NewbornsLeaveTheirFirstStateInTime) {
  std::vector<std::pair<Villager*, int32_t>> born;
  for (int i = 0; i < 40; ++i) {
    Villager* v = Make(MapCoords::FromCell(100 + i % 8, 100 + i / 8));
    ASSERT_EQ(v->stateRecord[0], kVillagerStateNewborn);
    ASSERT_GE(v->ActionDelay(), 1);
    ASSERT_LE(v->ActionDelay(), 500);
    born.emplace_back(v, v->ActionDelay());
  }
  for (int32_t turn = 1; turn <= 501; ++turn) {
    for (auto& [v, delay] : born) v->ProcessStates();
    for (auto& [v, delay] : born) {
      if (turn <= delay) ASSERT_EQ(v->stateRecord[0], kVillagerStateNewborn) << turn;
      if (turn == delay + 1) ASSERT_NE(v->stateRecord[0], kVillagerStateNewborn) << turn;
    }
  }
}

// A villager made on water drowns when its timer runs out, of drowning.
TEST_F(VillagerTest, AVillagerMadeOnWaterDrownsAfterItsTimer) {
  land_.water.insert({120, 120});
  Town* town = MakeTown(MapCoords::FromCell(110, 110), 0);
  Villager* v = Make(MapCoords::FromCell(120, 120));
  ASSERT_EQ(v->stateRecord[0], kVillagerStateDrowning);
  town->AddVillager(v);
  const int32_t timer = v->ActionDelay();
  for (int32_t t = 1; t < timer; ++t) {
    v->ProcessStates();
    ASSERT_EQ(v->stateRecord[0], kVillagerStateDrowning) << t;
  }
  v->ProcessStates();
  EXPECT_EQ(v->DeathCause(), kDeathDrowned);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateStartDying);
  EXPECT_EQ(town->GetDeathsByReason(kDeathDrowned), 1);
  v->ProcessStates();  // dying: it leaves its town
  EXPECT_NE(v->livingFlags & kLivingDead, 0);
  EXPECT_EQ(town->Population(), 0);
}

TEST_F(VillagerTest, StarvationDeathsCarryTheirCause) {
  Town* town = MakeTown(kLand, 0);
  Villager* v = Idle(town);
  v->foodLevel = 0.0f;
  v->Object::SetLife(0.005f);
  v->lastHungerTurn = -100;  // its hunger step is due
  v->ProcessStates();
  EXPECT_EQ(v->DeathCause(), kDeathStarved);
  EXPECT_EQ(town->GetDeathsByReason(kDeathStarved), 1);
  EXPECT_EQ(town->stats.deaths, 1u);
  // Dying once takes it off the game's count once.
  const int32_t count = data_->villagerCount;
  v->Die(kDeathKilled, nullptr, 0.0f, true);
  for (int i = 0; i < 3; ++i) v->ProcessStates();
  EXPECT_EQ(data_->villagerCount, count);
  EXPECT_EQ(town->stats.deaths, 1u);
}

// A villager that an effect kills (a creature's stomp, a miracle, a thrown
// thing) dies where it stands: it falls as a body, its town counts the kill,
// and the body lies there until its time runs out. It is not taken out of
// the game at the blow.
TEST_F(VillagerTest, AVillagerKilledByAnEffectLiesDeadUntilItsBodyDecays) {
  Town* town = MakeTown(kLand, 0);
  Villager* v = Idle(town);
  GVillagerInfo& kind = VillagerInfoTable()[kFarmer];
  kind.GObjectInfo::own.SetF32(GObjectInfo::kEffectFactors + 4 * kEffectDamage, 1.0f);
  v->AddWood(30, 0);
  const int32_t count = data_->villagerCount;

  v->ApplyEffect(EffectValues(kEffectDamage, 2.0f, nullptr, 1.0f, nullptr));
  ASSERT_EQ(v->flags & kThingRemoved, 0u) << "the blow took the villager out of the game";
  EXPECT_EQ(v->stateRecord[0], kVillagerStateStartDying);
  EXPECT_EQ(v->DeathCause(), kDeathKilled);
  EXPECT_EQ(town->GetDeathsByReason(kDeathKilled), 1);
  EXPECT_EQ(v->woodCarried, 0);

  v->ProcessStates();  // dying: a body, out of its town and off the count
  EXPECT_NE(v->livingFlags & kLivingDead, 0);
  EXPECT_EQ(town->Population(), 0);
  EXPECT_EQ(data_->villagerCount, count - 1);
  const int32_t corpse = v->ActionDelay();
  EXPECT_EQ(corpse, kind.CorpseTurns());

  // A second blow at the body changes nothing.
  v->ApplyEffect(EffectValues(kEffectDamage, 2.0f, nullptr, 1.0f, nullptr));
  EXPECT_EQ(town->GetDeathsByReason(kDeathKilled), 1);

  bool inList = false;
  for (Villager* w : AllVillagers()) inList = inList || w == v;
  EXPECT_TRUE(inList);
  for (int32_t t = 0; t < corpse + 5 && (v->flags & kThingRemoved) == 0; ++t) v->ProcessStates();
  EXPECT_NE(v->flags & kThingRemoved, 0u) << "the body never decayed";
}

// Through a long run of births, deaths, moves between towns and throws the
// town's activity totals equal a recount after every turn. Each town has a
// home for a few of its villagers (the others are its homeless), so that
// some go home.
TEST_F(VillagerTest, ActivityTotalsEqualARecountAfterEveryTurn) {
  constexpr int32_t kHut = 33;
  GAbodeInfo& hut = AbodeInfoTable()[kHut];
  const auto kept = hut.own;
  hut.own.SetI32(0, 1);      // a home
  hut.own.SetI32(64, 4);     // four adult places
  hut.own.SetF32(104, 0.5f); // damaged at half life
  Town* a = MakeTown(MapCoords::FromCell(100, 100), 0, 1);
  Town* b = MakeTown(MapCoords::FromCell(140, 100), 0, 2);
  for (Town* t : {a, b})
    ASSERT_NE(CreateAbode(t->position, &hut, t, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0), nullptr);
  a->SetPlayerBelief(0, 1.0f);
  b->SetPlayerBelief(0, 1.0f);
  for (int i = 0; i < 24; ++i) (i % 2 == 0 ? a : b)->AddVillager(Make(MapCoords::FromCell(100 + i, 100)));
  float amount[Town::kActivities];
  float count[Town::kActivities];
  float most[Town::kActivities] = {};
  for (int32_t turn = 1; turn <= 2000; ++turn) {
    Turn();
    std::vector<Villager*> all = AllVillagers();
    if (turn % 97 == 0 && !all.empty()) all[turn % all.size()]->Die(kDeathKilled, nullptr, 0.0f, true);
    if (turn % 61 == 0) a->AddVillager(Make(MapCoords::FromCell(101, 101)));
    if (turn % 53 == 0 && !all.empty()) {
      Villager* v = all[(turn / 53) % all.size()];
      if (v->town == a && v->IsAvailable() != 0) {
        a->RemoveVillager(v);
        b->AddVillager(v);
      }
    }
    for (Town* t : {a, b}) {
      Recount(t, amount, count);
      for (int32_t i = 0; i < Town::kActivities; ++i) {
        ASSERT_EQ(t->activityCount[i], count[i]) << "turn " << turn << " activity " << i;
        ASSERT_EQ(t->activityAmount[i], amount[i]) << "turn " << turn << " activity " << i;
        if (count[i] > most[i]) most[i] = count[i];
      }
    }
  }
  EXPECT_GT(a->Population() + b->Population(), 0);
  // The run went through the counted states (deciding, strolling, resting).
  for (int32_t i : {1, 2, 3}) EXPECT_GT(most[i], 0.0f) << i;
  DeleteAllWorldThings();
  hut.own = kept;
}

// The hand lifts a strolling villager, puts it down, throws it (it lands
// and strolls on, still of its town) and throws it into the sea, where it
// drowns when its recovery time runs out.
TEST_F(VillagerTest, TheHandPicksUpDropsAndThrowsAVillager) {
  HighLand high;
  high.height = 10.0f;
  high.water.insert({40, 40});
  SetLandscapeQuery(&high);
  Town* town = MakeTown(kLand, 0);
  Villager* v = Idle(town);
  ASSERT_EQ(v->SetState(kVillagerStateStroll), 1);
  // The stroll's way in (370) is played out before the hand comes.
  const auto playOut = [v] {
    for (int32_t t = 0; t < 100 && (v->villagerFlags & kVillagerTransition) != 0; ++t) v->ProcessStates();
    ASSERT_EQ(v->villagerFlags & kVillagerTransition, 0);
    ASSERT_EQ(v->stateRecord[0], kVillagerStateStroll);
  };
  playOut();
  ASSERT_EQ(v->CanBePickedUp(nullptr), 1);
  v->PickedUp(nullptr);
  v->SetInHand(true);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateInHand);
  EXPECT_EQ(v->stateRecord[2], kVillagerStateStroll);
  EXPECT_NE(v->villagerFlags & kVillagerPickedUp, 0);
  const float still[3] = {0.0f, 0.0f, 0.0f};
  const float fast[3] = {5.0f, 2.0f, 0.0f};
  ReleaseRecord put;
  put.velocity = still;
  put.spin = still;
  v->SetInHand(false);
  EXPECT_EQ(v->Drop(put), nullptr);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateStroll);

  v->SetInHand(true);
  v->SetInHand(false);
  ReleaseRecord thrown = put;
  thrown.velocity = fast;
  thrown.throwFlag = 1;
  ASSERT_NE(v->Drop(thrown), nullptr);
  EXPECT_EQ(v->stateRecord[0], kStateFlying);
  EXPECT_EQ(v->SetState(kVillagerStateIdle), kStateRefused);  // in flight it only lands
  LandUpright(v);
  EXPECT_EQ(v->stateRecord[0], kVillagerStateStroll);
  EXPECT_EQ(v->town, town);
  EXPECT_EQ(v->villagerFlags & kVillagerPickedUp, 0);
  playOut();

  v->RemoveFromMap();
  v->position = MapCoords::FromCell(40, 40);
  v->mapFlags |= kMapFlagInFlight;
  v->stateRecord[0] = kStateFlying;
  LandUpright(v);
  ASSERT_EQ(v->stateRecord[0], kVillagerStateDrowning);
  EXPECT_EQ(v->ActionDelay(), 100);  // the kind's recovery time
  for (int32_t t = 0; t < 100; ++t) v->ProcessStates();
  EXPECT_EQ(v->DeathCause(), kDeathDrowned);
  v->ProcessStates();
  EXPECT_EQ(v->stateRecord[0], kVillagerStateFallDead);
  EXPECT_EQ(v->CanBePickedUp(nullptr), 0);  // falling dead it is no one to lift
  EXPECT_EQ(v->town, nullptr);
  SetLandscapeQuery(&land_);
}

// ---- saved state data ----

namespace {

class VillagerSaveTest : public VillagerTest {
 protected:
  void SetUp() override {
    VillagerTest::SetUp();
    RegisterInfo(&VillagerInfoTable()[kFarmer]);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    ClearInfoRegistry();
    VillagerTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  std::string Save(Villager* v, const char* name) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      EXPECT_EQ(v->Save(&file), 1);
      file.Close();
    }
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& bytes, const char* name) {
    std::ofstream out(Path(name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // Loads the record in the file (written in `format`) into a new villager;
  // the stream's error.
  Villager* Load(const char* name, std::string* error, int32_t format = kSaveFormatCurrent) {
    GameOSFile file;
    EXPECT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    file.formatVersion = format;
    GameOSFile::BeginLoad();
    int32_t type = 0;
    int32_t index = 0;
    file.Load4(&type);
    file.Load4(&index);
    auto* v = new (__FILE__, __LINE__) Villager();
    const int ok = v->Load(&file);
    *error = file.LastError();
    if (ok != 1 || GameOSFile::readOk == 0) return nullptr;
    // As a game's load ends: every thing read takes its place again.
    for (GameThing* t : file.loaded) t->AfterLoad();
    v->AfterLoad();
    return v;
  }
  testsupport::TempDir tmp_{"veldmark-villagers"};
};

}  // namespace

// One villager in a state of each layout, its words and things set: saved,
// loaded and saved again, the bytes are the same.
TEST_F(VillagerSaveTest, EveryStateDataLayoutSavesLoadsAndSavesAlike) {
  // A state of each layout (the no-data pair and each with fields).
  const int32_t states[] = {6,  39, 5,   60,  13,  24,  55,  67,  71,  91,  4,
                            216, 223, 221, 185, 225, 28,  9,   236, 168, 50};
  Villager* other = Make(MapCoords::FromCell(90, 90));
  other->SetStateByte(0, 24);  // a state with data: its load draws nothing
  int32_t checked = 0;
  for (int32_t s : states) {
    const VillagerStateRow* row = VillagerStateRowOf(s);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->data, nullptr) << s;
    Villager* v = Make(kLand);
    v->SetStateByte(0, static_cast<uint8_t>(s));
    v->SetStateByte(1, 24);
    for (int32_t w = 0; w < 7; ++w) v->stateData[w] = 0x01020304 * (w + 1) + s;
    v->stateThing[2] = other;
    v->stateThing[3] = other;
    v->stateThing[4] = other;
    v->buildingSite = other;
    v->target = other;
    v->discipleRole = s == 221 ? 9 : 0;
    v->foodCarried = 7;
    v->woodCarried = 3;
    v->villagerFlags = 0x0208;
    v->playStep = 3 + 7 * 65536;  // a child's play at the creche
    v->UpdateCarryLook();  // the look follows the load (a loaded villager recomputes it)
    const std::string first = Save(v, "first.sav");
    std::string error;
    Villager* loaded = Load("first.sav", &error);
    ASSERT_NE(loaded, nullptr) << s << ": " << error;
    EXPECT_EQ(loaded->stateRecord[0], s);
    EXPECT_EQ(loaded->playStep, 3 + 7 * 65536);
    const std::string second = Save(loaded, "second.sav");
    std::size_t differs = 0;
    while (differs < first.size() && differs < second.size() && first[differs] == second[differs]) ++differs;
    EXPECT_EQ(second, first) << "state " << s << ": the bytes differ from byte " << differs;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int32_t>(std::size(states)));
}

// A state byte past the table refuses the record with the reason; a state
// with no data keeps the delay the record holds.
TEST_F(VillagerSaveTest, AStateOutsideTheTableRefusesTheRecord) {
  Villager* v = Make(kLand);
  v->SetStateByte(0, 163);
  v->SetStateByte(1, 0);
  v->stateRecord[2] = 77;
  v->SetAnimFrame(0x4D5A);
  v->ActionDelay() = 321;
  std::string bytes = Save(v, "good.sav");
  std::string error;
  Villager* loaded = Load("good.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->ActionDelay(), 321);
  const char pattern[] = {static_cast<char>(163), 0, 77, 0, 0x5A, 0x4D};
  const std::size_t at = bytes.find(std::string(pattern, sizeof pattern));
  ASSERT_NE(at, std::string::npos);
  for (std::size_t layer : {0u, 1u, 2u}) {
    std::string bad = bytes;
    bad[at + layer] = static_cast<char>(255);
    Write(bad, "bad.sav");
    EXPECT_EQ(Load("bad.sav", &error), nullptr) << layer;
    EXPECT_NE(error.find("state 255 is outside the state table"), std::string::npos) << error;
  }
}

// A disciple role past the role table refuses the record with the reason;
// the last role of the table loads.
TEST_F(VillagerSaveTest, ADiscipleRoleOutsideTheTableRefusesTheRecord) {
  Villager* v = Make(kLand);
  v->SetStateByte(0, 163);
  struct Case {
    int32_t role;
    bool loads;
  } const cases[] = {{12, true}, {13, false}, {200, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role);
    v->discipleRole = static_cast<decltype(v->discipleRole)>(c.role);
    Save(v, "role.sav");
    std::string error;
    Villager* loaded = Load("role.sav", &error);
    EXPECT_EQ(loaded != nullptr, c.loads) << error;
    if (loaded != nullptr) EXPECT_EQ(loaded->discipleRole, c.role);
    else EXPECT_NE(error.find("disciple role " + std::to_string(c.role) + " is not in 0..12"), std::string::npos) << error;
  }
  v->discipleRole = 0;
}

// The animation shown is in the record (the way out of a state reads it): a
// loaded villager shows it again, none stays none, and a negative one is
// refused.
TEST_F(VillagerSaveTest, TheShownAnimationIsSavedAndANegativeOneRefused) {
  Villager* v = Make(kLand);
  v->SetStateByte(0, 163);
  ASSERT_NE(v->display, nullptr);
  v->display->animation = 0x1234;
  std::string bytes = Save(v, "shown.sav");
  std::string error;
  Villager* loaded = Load("shown.sav", &error);
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_NE(loaded->display, nullptr);
  EXPECT_EQ(loaded->display->animation, 0x1234);
  EXPECT_EQ(Save(loaded, "again.sav"), bytes);

  const char shown[] = {0x35, 0x12, 0, 0};  // the animation plus one
  const std::size_t at = bytes.find(std::string(shown, sizeof shown));
  ASSERT_NE(at, std::string::npos);
  std::string bad = bytes;
  bad.replace(at, 4, std::string("\xF0\xFF\xFF\xFF", 4));
  Write(bad, "bad.sav");
  EXPECT_EQ(Load("bad.sav", &error), nullptr);
  EXPECT_NE(error.find("shown animation -17 is negative"), std::string::npos) << error;
  std::string none = bytes;
  none.replace(at, 4, std::string(4, '\0'));
  Write(none, "none.sav");
  Villager* blank = Load("none.sav", &error);
  ASSERT_NE(blank, nullptr) << error;
  EXPECT_NE(blank->display->animation, 0x1234);
}

// A courting or breeding pair keeps its partner across a save: loaded, each
// holds a partner, and the end of one's state still reaches the other (it
// is told to end its own). A partner that is the villager itself is
// refused by name; an older file, which held none, loads without one.
TEST_F(VillagerSaveTest, ABreedingPairKeepsItsPartnerAcrossASave) {
  for (const int32_t s : {122, 123, 124}) {
    SCOPED_TRACE(s);
    Villager* man = Make(kLand);
    Villager* woman = Make(MapCoords::FromCell(91, 90));
    for (Villager* v : {man, woman}) v->SetStateByte(0, static_cast<uint8_t>(s));
    man->stateThing[3] = woman;
    woman->stateThing[3] = man;
    Save(man, "pair.sav");
    std::string error;
    Villager* loaded = Load("pair.sav", &error);
    ASSERT_NE(loaded, nullptr) << error;
    auto* partner = dynamic_cast<Villager*>(loaded->stateThing[3]);
    ASSERT_NE(partner, nullptr) << "the partner was lost";
    EXPECT_NE(partner, woman) << "the loaded partner is the one read";
    EXPECT_EQ(partner->stateRecord[0], s);
    EXPECT_NE(dynamic_cast<Villager*>(partner->stateThing[3]), nullptr) << "and the partner its own";
    loaded->SetState(kVillagerStateIdle);
    EXPECT_EQ(partner->stateRecord[0], 124) << "the pair's end reached the partner";
    EXPECT_EQ(partner->stateThing[3], nullptr);
  }
  Villager* alone = Make(kLand);
  alone->SetStateByte(0, 123);
  alone->stateThing[3] = alone;
  Save(alone, "self.sav");
  std::string error;
  EXPECT_EQ(Load("self.sav", &error), nullptr);
  EXPECT_NE(error.find("a breeding villager's partner is not another villager"), std::string::npos) << error;

  // The older record: state 123 with no data after the state words.
  Villager* old = Make(kLand);
  old->SetStateByte(0, 163);
  old->SetStateByte(1, 0);
  old->stateRecord[2] = 77;
  std::string bytes = Save(old, "old.sav");
  const char pattern[] = {static_cast<char>(163), 0, 77};
  const std::size_t at = bytes.find(std::string(pattern, sizeof pattern));
  ASSERT_NE(at, std::string::npos);
  bytes[at] = static_cast<char>(123);
  Write(bytes, "old.sav");
  Villager* loaded = Load("old.sav", &error, kSaveFormatBreedingPartner - 1);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->stateRecord[0], 123);
  EXPECT_EQ(loaded->stateThing[3], nullptr);
}

// A villager's place among the plain things of its cell's fixed list is in
// its record (a load puts it back there): on no list (-1) loads, and a place
// below that is refused by name.
TEST_F(VillagerSaveTest, APlaceInItsCellBelowNoneRefusesTheRecord) {
  Villager* v = Make(kLand);
  ASSERT_TRUE(v->OnFixedList());
  ASSERT_NE(v->mapFlags & kMapFlagInMap, 0);
  const std::string head = Save(v, "head.sav");
  // Linked again behind another villager of its cell: its place is 1.
  Make(kLand);
  v->RemoveFromMap();
  v->InsertInMap();
  const std::string second = Save(v, "second.sav");
  ASSERT_EQ(second.size(), head.size());
  std::size_t at = 0;
  while (at < head.size() && head[at] == second[at]) ++at;
  // 0 and 1 differ in the field's first byte (little-endian).
  ASSERT_LE(at + 4, head.size()) << "the place is not in the record";
  int32_t was = 0;
  int32_t now = 0;
  std::memcpy(&was, head.data() + at, 4);
  std::memcpy(&now, second.data() + at, 4);
  ASSERT_EQ(was, 0);
  ASSERT_EQ(now, 1);
  ASSERT_EQ(head.compare(at + 4, std::string::npos, second, at + 4, std::string::npos), 0) << "only the place differs";
  struct Case {
    int32_t place;
    bool loads;
  } const cases[] = {{-1, true}, {-2, false}, {INT32_MIN, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    std::string bytes = head;
    std::memcpy(bytes.data() + at, &c.place, 4);
    Write(bytes, "place.sav");
    std::string error;
    Villager* loaded = Load("place.sav", &error);
    EXPECT_EQ(loaded != nullptr, c.loads) << error;
    if (!c.loads) EXPECT_NE(error.find("an object's place in its cell is damaged"), std::string::npos) << error;
  }
}

// The short answers: child exactly as IsChild, the kind's sex and mesh pair,
// unmarked unless indoors or map-marked (the "for" forms alike, whatever
// thing they are given), in a group or not, and the state rows' two words.
TEST_F(VillagerTest, ShortAnswersReadTheFlagsTheKindAndTheStateRows) {
  GVillagerInfo& kind = VillagerInfoTable()[kFarmer];
  kind.own.SetI32(28, 41);
  kind.own.SetI32(32, 42);
  Villager* v = Make(MapCoords::FromCell(110, 110));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetMeshIndexAt(0), 41);
  EXPECT_EQ(v->GetMeshIndexAt(1), 42);
  EXPECT_EQ(v->GetMeshIndexAt(1), kind.GetMeshIndex());
  EXPECT_EQ(v->IsMale(), 1);
  EXPECT_EQ(v->IsFemale(), 0);
  kind.own.SetI32(4, 1);
  EXPECT_EQ(v->IsMale(), 0);
  EXPECT_EQ(v->IsFemale(), 1);
  kind.own.SetI32(4, 0);

  struct Case {
    uint16_t villagerFlags, mapFlags;
    int child, unmarked;
  };
  for (const Case& c : {Case{0, 0, 0, 1}, Case{kVillagerChild, 0, 1, 1}, Case{kVillagerInsideHome, 0, 0, 0},
                        Case{0, kMapFlagMarked, 0, 0}, Case{kVillagerInsideHome | kVillagerChild, kMapFlagMarked, 1, 0}}) {
    const uint16_t keptVillager = v->villagerFlags, keptMap = v->mapFlags;
    v->villagerFlags = static_cast<uint16_t>((keptVillager & ~(kVillagerChild | kVillagerInsideHome)) | c.villagerFlags);
    v->mapFlags = static_cast<uint16_t>((keptMap & ~kMapFlagMarked) | c.mapFlags);
    EXPECT_EQ(v->CountsAsChild(), c.child) << c.villagerFlags;
    EXPECT_EQ(v->IsUnmarked(), c.unmarked) << c.villagerFlags << " " << c.mapFlags;
    EXPECT_EQ(v->IsUnmarkedFor(nullptr), c.unmarked);
    EXPECT_EQ(v->IsUnmarkedFor(v), c.unmarked);
    v->villagerFlags = keptVillager;
    v->mapFlags = keptMap;
  }
  ASSERT_FALSE(v->IsInGroup());
  EXPECT_EQ(v->IsNotInGroupFor(nullptr), 1);

  GVillagerStateTableInfo* row = Villager::StateInfo(17);
  ASSERT_NE(row, nullptr);
  row->own.SetI32(24, 250);
  row->own.SetI32(28, -3);
  EXPECT_EQ(Villager::GetStateTableValue1(17), 250);
  EXPECT_EQ(Villager::GetStateTableValue2(17), -3);
  row->own.SetI32(24, 0);
  row->own.SetI32(28, 0);
  kind.own.SetI32(28, 0);
  kind.own.SetI32(32, 0);
}

// A villager is drawn with its kind's body mesh (the living record's), not
// the first mesh of the list.
TEST_F(VillagerTest, AVillagerIsDrawnWithItsKindsBodyMesh) {
  GLivingInfo& living = VillagerInfoTable()[kFarmer];
  living.own.SetI32(144, 365);
  Villager* v = Make(kLand);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(living.BodyMesh(), 365);
  EXPECT_EQ(v->GetMeshIndex(), 365);
}
