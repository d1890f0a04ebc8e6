// The computer player's desires on the default land (player two handed to
// it): the ratings read the land's towns (which rival town is worth winning
// over and why, a town's food desire, a building worse than another),
// and the actions queue the hand actions they name, or fail with their
// texts when what they need is missing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <algorithm>
#include <vector>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/jobsites.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "game/world/creature/creature.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/routeplan.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/abode.h"
#include "game/world/things/buildingsite.h"
#include "game/world/things/field.h"
#include "game/world/things/fishfarm.h"
#include "game/world/things/scaffold.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/temple.h"
#include "tests/support/default_land.h"

namespace {

class Desires : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    cp = game_->computerPlayers.Of(game_->players[1]);
    ASSERT_NE(cp, nullptr);
    RunTurns(2);  // its first set-up
    ASSERT_NE(cp->Tree(), nullptr);
  }
  CPDesireNode* Node(const char* name) {
    CPDesireNode* n = cp->Tree()->FindByName(name, 0);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
  Town* FirstTown(int32_t player) {
    GameThing* t = game_->players[player].GetNextTown(nullptr);
    return t != nullptr ? t->GetTown() : nullptr;
  }
  std::vector<int32_t> Queued() const {
    std::vector<int32_t> out;
    for (const PlayerSubAction& s : cp->ActionState()->Queue()) out.push_back(s.action);
    return out;
  }
  GComputerPlayer* cp = nullptr;
};

TEST_F(Desires, TheRivalsTownIsWorthWinningOverTheLessItAlreadyBelieves) {
  Town* human = FirstTown(0);
  ASSERT_NE(human, nullptr);
  Town* best = nullptr;
  const float open = cp->RateTakeOver(game_->players[0], &best);
  EXPECT_EQ(best, human);
  EXPECT_GT(open, 0.0f);
  // A town believing in the computer player already has less to give.
  human->SetPlayerBelief(1, 4.0f);
  const float believing = cp->RateTakeOver(game_->players[0], &best);
  EXPECT_LT(believing, open);
  human->SetPlayerBelief(1, 10.0f);
  EXPECT_GT(cp->RateTakeOver(game_->players[0], &best), 0.0f) << "impressability never below 0.1";
  // Its own player's towns are not rivals' towns: no town to win.
  EXPECT_EQ(cp->RateTakeOver(game_->players[1], &best) >= 0.0f, true);

  CPDesireNode* expand = Node("ExpandInfluence");
  EXPECT_GT(cp->RateExpandInfluence(*expand), 0.0f);
  EXPECT_EQ(expand->target, human) << "the one rival's town";
}

TEST_F(Desires, TakingOverByFoodRatesTheParentTownsFoodDesire) {
  Town* human = FirstTown(0);
  ASSERT_NE(human, nullptr);
  CPDesireNode* food = Node("TakeOverTownByFulfillingFoodDesire");
  CPDesireNode* wood = Node("TakeOverTownByFulfillingWoodDesire");
  ASSERT_NE(food->Parent(), nullptr);
  food->Parent()->target = nullptr;
  EXPECT_EQ(cp->RateTakeOverByFood(*food), 0.0f) << "no town above it";
  food->Parent()->target = human;
  const float f = cp->RateTakeOverByFood(*food);
  EXPECT_FLOAT_EQ(f, std::min(human->desires.Total(kDesireFood), 1.0f));
  EXPECT_EQ(food->target, human);
  wood->Parent()->target = human;
  EXPECT_FLOAT_EQ(cp->RateTakeOverByWood(*wood), std::min(human->desires.Total(kDesireWood), 1.0f));
}

// A field's food is fetched for its town when the field is worth more than
// a tenth: its share of a full crop, less the farther it lies from the hand
// (half at 125 units, about a ninth at 150, so the land's rival resting at
// its store 150 units off its nearly full field leaves it there), never one
// with nothing to grab.
TEST_F(Desires, AFieldsFoodIsFetchedWhenItIsWorthMoreThanATenthFromTheHand) {
  // The village's field lies beyond its town's reach (the rival has no
  // temple): this is the field's worth, not the hand's reach.
  game_->flags |= kGameInfluenceEverywhere;
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  std::vector<Field*> fields;
  for (GameThing* t = game_->players[1].GetNextTown(nullptr); t != nullptr; t = game_->players[1].GetNextTown(t))
    for (MultiMapFixed* b : t->GetTown()->buildings)
      if (auto* f = dynamic_cast<Field*>(b)) fields.push_back(f);
  ASSERT_FALSE(fields.empty()) << "its village's field";
  for (Field* f : fields) f->food = 0.0f;
  Field* field = fields.front();
  field->growth = 1.0f;
  field->food = 1.0f;
  const float full = 1.0f / field->GetFoodFraction();
  ASSERT_GT(full, 20.0f);
  CPDesireNode* node = Node("GetFoodFromField");
  struct Case {
    const char* what;
    float fraction;
    float away;   // world units from the hand, along x
    float value;  // 0: not taken
  };
  const Case cases[] = {
      {"a nearly full field under the hand", 0.9f, 0.0f, 0.9f},
      {"a tenth of a field under the hand, not above the line", 0.1f, 0.0f, 0.0f},
      {"a little more than a tenth", 0.11f, 0.0f, 0.11f},
      {"a nearly full field 125 units off", 0.9f, 125.0f, 0.45f},
      {"a nearly full field 150 units off", 0.856f, 150.0f, 0.0f},
      {"nothing to grab", 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    field->food = c.fraction * full;
    TW3DVector at{};
    field->position.ToWorld(&at);
    at.x += c.away;
    cp->ActionState()->SetHand(at);
    node->target = nullptr;
    EXPECT_NEAR(cp->RateFoodFromField(*node), c.value, 2e-3f) << c.what;
    EXPECT_EQ(node->target, c.value > 0.0f ? static_cast<GameThing*>(field) : nullptr) << c.what;
  }
}

TEST_F(Desires, TheWorstBuildingOfItsTownsIsTheDamagedOne) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  ASSERT_FALSE(own->buildings.empty());
  MultiMapFixed* building = own->buildings.front();
  CPDesireNode* damage = Node("CheckTownForDamage");
  struct Case {
    float life;
    float at_least, at_most;
  };
  // Right under the hand its reach is whole, so the value is the life's.
  const Case cases[] = {{0.95f, 0.0f, 0.0976f}, {0.80f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    for (MultiMapFixed* b : own->buildings) b->life = 1.0f;
    building->life = c.life;
    const float reach = cp->RateHandReach(building->position);
    if (reach < 1.0f) GTEST_SKIP() << "the building is outside the rival's influence";
    const float v = cp->RateTownDamage(*damage);
    EXPECT_EQ(damage->target, building);
    EXPECT_GE(v, c.at_least) << c.life;
    EXPECT_LE(v, c.at_most) << c.life;
  }
}

TEST_F(Desires, ActionsFailWithTheirTextsWhenWhatTheyNeedIsMissing) {
  struct Case {
    const char* desire;
    int (GComputerPlayer::*action)(CPDesireNode&);
    const char* text;
  };
  const Case cases[] = {
      {"FindBurningAbode", &GComputerPlayer::DoDropNearObject, "No Drop Object"},
      {"ThrowThingsToImpress", &GComputerPlayer::DoThrowToImpress, "Nothing to throw"},
      {"CastSpellToImpress", &GComputerPlayer::DoCastImpressiveSpell, "No town"},
      {"DestroytownWithSpell", &GComputerPlayer::DoDestroyWithSpell, "No town"},
      {"CastPhysicalShieldToProtect", &GComputerPlayer::DoCastPhysicalShield, "No Objects"},
      {"CastPhysicalShieldToProtect", &GComputerPlayer::DoCastShieldSpell, "No Object Set"},
      {"CastWaterSpell", &GComputerPlayer::DoCastSpellOnTarget, "No icon"},
      {"ShallCastFoodSpell", &GComputerPlayer::DoCastSpellOnTownStore, "No icon"},
      {"DefendtownWithSpells", &GComputerPlayer::DoCastTownShield, "No Town"},
      {"CastSpellToDefendAgainstBelief", &GComputerPlayer::DoBeliefDefenceSpell, "No Town"},
      {"ThrowrockatCreature", &GComputerPlayer::DoThrowRockAtCreature, "Nothing to throw"},
      {"ChargeUpSpell", &GComputerPlayer::DoChargeUpSpell, "No spell icon man"},
      {"CombineScaffolds", &GComputerPlayer::DoCombineScaffolds, "No First Scaffold"},
      {"CreateDiscipleToFulfillTownDesire", &GComputerPlayer::DoCreateDisciple, "No Villager"},
      {"ThrowFoodatCreature", &GComputerPlayer::DoThrowFoodAtCreature, "No object_to_throw"},
      {"AttachLeashtoMovingObject", &GComputerPlayer::DoLeashToObject, "No object_to_attach"},
      {"ReacttoCreatureStarvingEmergency", &GComputerPlayer::DoFeedStarvingCreature, "No object to give"},
      {"AttackCreatureWithCreature", &GComputerPlayer::DoCreatureAttackCreature, "No other creature"},
      {"AttackCreatureWithSpells", &GComputerPlayer::DoAttackCreatureWithSpells, "No other creature"},
      {"SlapCreature", &GComputerPlayer::DoSlapCreature, "No creature"},
      {"CastFoodForMyCreature", &GComputerPlayer::DoCastFoodOnCreature, "No creature"},
      {"GiveBuildingSiteWorkers", &GComputerPlayer::DoDropAtBuildingSite, "No villager"},
      {"GiveBuildingSiteWood", &GComputerPlayer::DoDropWoodAtBuildingSite, "No wood"},
      {"GetWoodFromOtherTown", &GComputerPlayer::DoFetchWood, "No Pile"},
      {"GetFoodFromOtherTownForStoragePit", &GComputerPlayer::DoFetchFromOtherTownToStore, "No Object"},
      {"GetFoodFromOtherTownForObject", &GComputerPlayer::DoFetchFromOtherTownToObject, "No Object"},
      {"GetCreaturetoHelp", &GComputerPlayer::DoCreatureHelpTown, "no relevant town"},
      {"GetCreaturetoHelpBuild", &GComputerPlayer::DoCreatureHelpBuild, "no relevant Building Site"},
      {"UseCreatureToImpressTown", &GComputerPlayer::DoCreatureImpressTown, "no relevant object"},
      {"DestroytownWithCreature", &GComputerPlayer::DoCreatureDestroyTown, "no relevant object"},
      {"RaiseTotemInTown", &GComputerPlayer::DoRaiseTotem, "No totem"},
      {"TakeVillagerFromWorshipSiteToTown", &GComputerPlayer::DoTakeVillagerHome, "No Villager"},
  };
  for (const Case& c : cases) {
    CPDesireNode* node = Node(c.desire);
    ASSERT_NE(node, nullptr);
    for (CPDesireNode* n = node; n != nullptr; n = n->Parent()) n->target = nullptr;
    node->SetBestLeaf(node);
    cp->ResetActions();
    EXPECT_EQ((cp->*c.action)(*node), 0) << c.desire;
    ASSERT_NE(cp->ActionState()->FailureText(), nullptr) << c.desire;
    EXPECT_STREQ(cp->ActionState()->FailureText(), c.text) << c.desire;
    EXPECT_TRUE(Queued().empty()) << c.desire;
  }
}

TEST_F(Desires, AThingIsCarriedToAPointBesideTheBuildingItServes) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  std::vector<Villager*> people = own->Villagers();
  ASSERT_FALSE(people.empty());
  ASSERT_FALSE(own->buildings.empty());
  CPDesireNode* node = Node("FindDamagedAbode");
  node->target = own->buildings.front();
  // The chosen target is the best leaf's: here the villager to carry.
  CPDesireNode leaf(node->GetInfo(), node);
  leaf.target = people.front();
  node->SetBestLeaf(&leaf);
  cp->ResetActions();
  const int done = cp->DoDropNearObject(*node);
  node->SetBestLeaf(nullptr);
  EXPECT_EQ(done, 1);
  ASSERT_EQ(Queued(), (std::vector<int32_t>{0, 8})) << "pick up, then drop at a point";
  // The point lies beyond the building from where the villager stood,
  // between 1.25 and 1.5 of its radius (and the villager's) from it.
  const PlayerSubAction& drop = cp->ActionState()->Queue()[1];
  TW3DVector by{};
  own->buildings.front()->GetWorldPosition(&by);
  const float dx = drop.arguments[0].position.x - by.x, dz = drop.arguments[0].position.z - by.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  const float r = own->buildings.front()->GetRadius(), v = people.front()->GetRadius();
  EXPECT_GE(d, 1.25f * r + v - 0.01f);
  EXPECT_LE(d, 1.5f * r + v + 0.01f);
}

// A thing thrown at its temple: nothing for the 20 turns after the hit,
// then strongest, fading over a minute.
TEST_F(Desires, AThrowAtTheTempleIsAnsweredFromTheTwentyFirstTurn) {
  // Player one's god is handed to the computer.
  game_->players[0].SetComputerControlled(true);
  GComputerPlayer* own = game_->computerPlayers.Of(game_->players[0]);
  ASSERT_NE(own, nullptr);
  RunTurns(2);
  int32_t last = -1;
  auto* heart = dynamic_cast<CitadelHeart*>(CurrentGame().Temple().TempleHitRecord(game_->players[0], &last));
  ASSERT_NE(heart, nullptr) << "the temple records its hits";
  EXPECT_EQ(last, 0) << "never hit yet";
  int32_t rivalLast = -1;
  GameThing* rivalHeart = CurrentGame().Temple().TempleHitRecord(game_->players[1], &rivalLast);
  EXPECT_NE(rivalHeart, nullptr) << "the rival's temple records its hits too";
  EXPECT_NE(rivalHeart, heart) << "each temple records its own hits";
  CPDesireNode* node = own->Tree()->FindByName("ReactToPlayerThrowingStuff", 0);
  ASSERT_NE(node, nullptr);
  cp = own;
  EXPECT_EQ(cp->RatePlayerThrowing(*node), 0.0f) << "never hit";
  RunTurns(1000);
  const int32_t now = GetGameData()->gameTurn;
  const struct {
    int32_t ago;
    float value;
  } cases[] = {{20, 0.0f}, {21, 1.0f - 21 * 0.0016666667f}, {300, 0.5f}, {600, 0.0f}, {900, 0.0f}};
  for (const auto& c : cases) {
    heart->lastHitTurn = now - c.ago;
    node->target = nullptr;
    EXPECT_NEAR(cp->RatePlayerThrowing(*node), c.value, 1e-5f) << c.ago << " turns after the hit";
    if (c.value > 0.0f) EXPECT_EQ(node->target, heart);
  }
}

// A damaged building gets a repair site: the site wants wood, the wood
// rating names it, and the wood chosen is carried to its wood point.
TEST_F(Desires, ADamagedBuildingsSiteWantsWoodCarriedToItsWoodPoint) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  CPDesireNode* wood = Node("GiveBuildingSiteWood");
  CPDesireNode* workers = Node("GiveBuildingSiteWorkers");
  for (GameThing* g : own->buildingSites) ASSERT_NE(g, nullptr);
  Abode* abode = nullptr;
  for (MultiMapFixed* b : own->buildings)
    if (auto* a = dynamic_cast<Abode*>(b); a != nullptr && a->IsBuilt() == 1 && a->buildingSite == nullptr &&
                                           cp->RateHandReach(a->position) > 0.0f) {
      abode = a;
      break;
    }
  ASSERT_NE(abode, nullptr) << "no whole building of the rival's within its reach";
  abode->ReduceLife(0.8f, nullptr);
  BuildingSite* site = abode->buildingSite;
  ASSERT_NE(site, nullptr) << "the damage made no repair site";
  ASSERT_GT(site->GetOutstandingWork(), 0.0f);
  wood->target = nullptr;
  const float v = cp->RateBuildingSiteWood(*wood);
  EXPECT_GT(v, 0.0f);
  EXPECT_LE(v, 1.0f);
  ASSERT_NE(wood->target, nullptr);
  auto* chosen = dynamic_cast<BuildingSite*>(wood->target);
  ASSERT_NE(chosen, nullptr);
  EXPECT_GE(cp->RateBuildingSiteWorkers(*workers), 0.0f);

  std::vector<Villager*> people = own->Villagers();
  ASSERT_FALSE(people.empty());
  CPDesireNode leaf(wood->GetInfo(), wood);
  leaf.target = people.front();
  wood->SetBestLeaf(&leaf);
  cp->ResetActions();
  const int done = cp->DoDropWoodAtBuildingSite(*wood);
  wood->SetBestLeaf(nullptr);
  ASSERT_EQ(done, 1);
  ASSERT_EQ(Queued(), (std::vector<int32_t>{0, 8}));
  MapCoords point;
  float angle = 0.0f;
  chosen->GetWorkPoint(&point, kSiteWood, 0, &angle);
  const TW3DVector to = cp->ActionState()->Queue()[1].arguments[0].position;
  // The wood point is drawn about the site's own point each time it is asked.
  EXPECT_NEAR(to.x, static_cast<float>(point.x) / 6553.6f, 1.0f);
  EXPECT_NEAR(to.z, static_cast<float>(point.z) / 6553.6f, 1.0f);
}

// Without a creature its trips and lessons are worth nothing; a fetch
// between towns needs more than 50 of the material wanted; a worship site
// with no one tired sends no one home.
TEST_F(Desires, TripsNeedACreatureAndAFetchMoreThanFifty) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  CPDesireNode* help = Node("GetCreaturetoHelp");
  help->Parent()->target = own;
  EXPECT_EQ(cp->RateCreatureHelpTown(*help), 0.0f);
  EXPECT_EQ(cp->RateCreatureTrip(own->centre, true), 0.0f);
  EXPECT_EQ(cp->RateTeachCompassionateMagic(*Node("TeachCreatureCompassionateMagic")), 0.0f);
  CPDesireNode* fetch = Node("GetWoodFromOtherTown");
  fetch->Parent()->target = own;
  fetch->Parent()->value = 0.05f;
  fetch->target = nullptr;
  EXPECT_EQ(cp->RateWoodFromOtherTown(*fetch), 0.0f);
  EXPECT_EQ(fetch->target, nullptr);
  fetch->Parent()->value = 0.051f;
  EXPECT_EQ(cp->RateWoodFromOtherTown(*fetch), 0.0f) << "the rival has no other town to fetch from";
  // Its worship site's dancers: none tired at the start, none to carry home.
  EXPECT_EQ(cp->RateWorshippersRest(*Node("GiveWorshippersRest")), 0.0f);
  CPDesireNode* tired = Node("TakeVillagerFromWorshipSiteToTown");
  tired->Parent()->target = own->worshipSite;
  EXPECT_EQ(cp->RateTiredWorshipper(*tired), 0.0f);
}

// Without a creature of its own, nothing about one is worth doing; food
// thrown at a creature is carried to 20 units short of it and thrown at
// its height, within two units of it.
TEST_F(Desires, FoodIsThrownAtACreatureFromTwentyUnitsShortOfIt) {
  EXPECT_EQ(cp->CreatureCareNeed(), 0.0f) << "the rival has no creature";
  EXPECT_EQ(cp->RateSlapCreature(*Node("SlapCreature")), 0.0f);
  Creature* creature = game_->players[0].creature;
  if (creature == nullptr) GTEST_SKIP() << "the land gives player one no creature";
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  std::vector<Villager*> people = own->Villagers();
  ASSERT_FALSE(people.empty());
  CPDesireNode* node = Node("ThrowFoodatCreature");
  node->target = creature;
  CPDesireNode leaf(node->GetInfo(), node);
  leaf.target = people.front();
  node->SetBestLeaf(&leaf);
  cp->ResetActions();
  const int done = cp->DoThrowFoodAtCreature(*node);
  node->SetBestLeaf(nullptr);
  ASSERT_EQ(done, 1);
  ASSERT_EQ(Queued(), (std::vector<int32_t>{0, 1, 7}));
  TW3DVector at{};
  creature->GetWorldPosition(&at);
  const TW3DVector hand = cp->GetHandPosition();
  const TW3DVector to = cp->ActionState()->Queue()[1].arguments[0].position;
  const float d = std::sqrt((at.x - hand.x) * (at.x - hand.x) + (at.y - hand.y) * (at.y - hand.y) +
                            (at.z - hand.z) * (at.z - hand.z));
  const float left = std::sqrt((at.x - to.x) * (at.x - to.x) + (at.y - to.y) * (at.y - to.y) + (at.z - to.z) * (at.z - to.z));
  EXPECT_NEAR(left, d >= 20.0f ? 20.0f : d + 20.0f, 0.05f) << "from " << d << " units away";
  const TW3DVector aim = cp->ActionState()->Queue()[2].arguments[0].position;
  EXPECT_LE(std::fabs(aim.x - at.x), 2.0f);
  EXPECT_LE(std::fabs(aim.z - at.z), 2.0f);
  EXPECT_FLOAT_EQ(aim.y, 15.0f * creature->GetScale());
}

// A villager the hand lets go of at a site takes the builder's role only
// when a drop may give it one: a child (or a footballer) set down there
// takes up nothing, stands nearest the hand, and was carried to the site
// again and again. The builder carried is never one of them; with only
// such villagers in the town there is none to carry.
TEST_F(Desires, ABuilderCarriedToASiteIsOneTheDropGivesTheRole) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  CPDesireNode* workers = Node("GiveBuildingSiteWorkers");
  CPDesireNode* builder = Node("FindFreeVillagerBuilderInTown");
  ASSERT_EQ(builder->Parent(), workers);
  workers->target = own;
  builder->target = nullptr;
  ASSERT_GT(cp->RateFreeBuilderInTown(*builder), 0.0f) << "the rival's town has a free adult";
  auto* first = dynamic_cast<Villager*>(builder->target);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->TakesRoleWhenLetGo());

  const struct {
    const char* what;
    uint16_t flag;
  } unfit[] = {{"a child", kVillagerChild}, {"a footballer", kVillagerFootballer}};
  for (const auto& u : unfit) {
    SCOPED_TRACE(u.what);
    first->villagerFlags |= u.flag;
    EXPECT_FALSE(first->TakesRoleWhenLetGo());
    builder->target = nullptr;
    cp->RateFreeBuilderInTown(*builder);
    EXPECT_NE(builder->target, first) << "carried to the site to take up nothing";
    first->villagerFlags &= static_cast<uint16_t>(~u.flag);
  }

  // Every villager of the town a child: no builder to carry.
  std::vector<Villager*> grown;
  for (Villager* v : own->Villagers())
    if (v->IsChild() == 0) {
      v->villagerFlags |= kVillagerChild;
      grown.push_back(v);
    }
  builder->target = nullptr;
  EXPECT_EQ(cp->RateFreeBuilderInTown(*builder), 0.0f);
  EXPECT_EQ(builder->target, nullptr);
  for (Villager* v : grown) v->villagerFlags &= static_cast<uint16_t>(~kVillagerChild);
}

// A villager at its own work is not carried off to a site: with every other
// grown villager of the town sowing, building, taking food home or carrying
// wood to the store (and fitter than it), the one idle villager is the
// builder picked; with none idle, none is. A newborn is at no work.
TEST_F(Desires, TheBuilderPickedIsTheIdleVillagerNotOneAtItsWork) {
  constexpr int32_t kNewborn = 85, kDeliver = 31;
  const struct {
    const char* work;
    int32_t state;
    uint16_t wood;
  } cases[] = {{"sowing", 68, 0}, {"building", 41, 0}, {"taking food home", 103, 0}, {"carrying wood", kDeliver, 5}};
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  CPDesireNode* workers = Node("GiveBuildingSiteWorkers");
  CPDesireNode* builder = Node("FindFreeVillagerBuilderInTown");
  workers->target = own;
  std::vector<Villager*> grown;
  for (Villager* v : own->Villagers())
    if (v->IsChild() == 0 && v->TakesRoleWhenLetGo()) grown.push_back(v);
  ASSERT_GE(grown.size(), 2u) << "two grown villagers in the rival's town";
  Villager* idle = grown.back();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.work);
    for (Villager* v : grown) {
      v->stateRecord[0] = c.state;
      v->woodCarried = c.wood;
      v->life = 1.0f;
    }
    idle->stateRecord[0] = kVillagerStateIdle;
    idle->woodCarried = 0;
    idle->life = 0.2f;
    builder->target = nullptr;
    EXPECT_GT(cp->RateFreeBuilderInTown(*builder), 0.0f);
    EXPECT_EQ(builder->target, idle);
    idle->stateRecord[0] = c.state;
    idle->woodCarried = c.wood;
    builder->target = nullptr;
    EXPECT_EQ(cp->RateFreeBuilderInTown(*builder), 0.0f) << "every villager at its work";
    EXPECT_EQ(builder->target, nullptr);
  }
  for (Villager* v : grown) {
    v->stateRecord[0] = kNewborn;
    v->woodCarried = 0;
  }
  builder->target = nullptr;
  EXPECT_GT(cp->RateFreeBuilderInTown(*builder), 0.0f) << "newborns are free";
}

// A fish farm's food is fetched for its town by the farm's distance from
// the hand alone: every farm counts as full, and unlike a field there is no
// tenth below which it is left (a farm 175 or 300 units off, worth less
// than a tenth, is still the one taken); a farm gone is not.
TEST_F(Desires, AFishFarmsFoodIsFetchedByItsDistanceFromTheHandWithoutAFloor) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(CurrentGame().JobSites().TownFishFarms(own).empty()) << "the rival's village has no farm of its own";
  MapCoords beside = own->GetCentreMapCoords();
  beside.x += WorldToMapUnits(20.0f);
  FishFarm* farm = FishFarm::Create(beside, &FishFarmInfoTable()[0], nullptr);
  ASSERT_NE(farm, nullptr);
  ASSERT_EQ(farm->GetTown(), own) << "the farm joins the nearest town";
  farm->stock = 0.0f;  // counted full all the same
  CPDesireNode* node = Node("GetFoodFromFishFarm");
  struct Case {
    const char* what;
    float away;  // world units from the hand, along x
    float low, high;
  };
  const Case cases[] = {
      {"under the hand", 0.0f, 1.0f, 1.0f},
      {"125 units off: half", 125.0f, 0.5f, 0.5f},
      {"175 units off: less than a tenth, still taken", 175.0f, 1e-6f, 0.098f},
      {"300 units off: beyond the falloff, still taken", 300.0f, 1e-6f, 0.098f},
      {"the farm gone", 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    if (c.high == 0.0f) farm->flags |= kThingRemoved;
    TW3DVector at{};
    farm->position.ToWorld(&at);
    at.x += c.away;
    cp->ActionState()->SetHand(at);
    node->target = nullptr;
    const float v = cp->RateFoodFromFishFarm(*node);
    EXPECT_GE(v, c.low - 2e-3f) << c.what;
    EXPECT_LE(v, c.high + 2e-3f) << c.what;
    EXPECT_EQ(node->target, c.high > 0.0f ? static_cast<GameThing*>(farm) : nullptr) << c.what;
    farm->flags = static_cast<decltype(farm->flags)>(farm->flags & ~kThingRemoved);
  }
  // The town's food desire carries a pot taken from the farm to its store.
  CPDesireNode* town = Node("TownWithHighestFoodDesire");
  TW3DVector at{};
  farm->position.ToWorld(&at);
  cp->ActionState()->SetHand(at);
  town->target = own;
  ASSERT_GT(cp->RateFoodFromFishFarm(*node), 0.0f);
  town->SetBestLeaf(node);
  cp->ResetActions();
  ASSERT_EQ(cp->DoCarryToTownStore(*town), 1) << cp->ActionState()->FailureText();
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 24})) << "picked up at the farm, dropped on the store";
}

// Breeders first: while the town has fewer than two, a free grown villager
// of the first sex without one (men, then women) is made one. With two the
// role whose town desire is wanted most is made, less the more disciples
// the town has against half its people who do not worship, and less the
// more of the role it has (so with its only disciples its two breeders, a
// want of children gives way to any other want); the wants are the town's
// raw ones, before its modifiers; with no want, or no room for more
// disciples, none. The tree's own rating makes none in play.
TEST_F(Desires, ADiscipleIsMadeForTheRoleItsTownWantsMost) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  CPDesireNode* node = Node("CreateDiscipleToFulfillTownDesire");
  ASSERT_NE(node->Parent(), nullptr);
  node->Parent()->target = own;
  std::vector<Villager*> grown;
  // None a disciple yet (its first turns may have made one).
  for (Villager* v : own->Villagers()) v->SetDisciple(0, 0);
  ASSERT_EQ(own->stats.disciplesByRole[5], 0);
  for (Villager* v : own->Villagers())
    if (v->IsChild() == 0 && v->TakesRoleWhenLetGo()) {
      v->stateRecord[0] = kVillagerStateIdle;
      v->woodCarried = 0;
      v->foodCarried = 0;
      v->life = 1.0f;
      v->villagerFlags &= static_cast<uint16_t>(~kVillagerInsideHome);
      grown.push_back(v);
    }
  auto ofSex = [&](int male) {
    for (Villager* v : grown)
      if (v->IsMale() == male && v->discipleRole == 0) return v;
    return static_cast<Villager*>(nullptr);
  };
  Villager* man = ofSex(1);
  Villager* woman = ofSex(0);
  ASSERT_NE(man, nullptr);
  ASSERT_NE(woman, nullptr);

  EXPECT_EQ(cp->RateDiscipleForDesire(*node), 0.0f) << "none made in play";
  node->target = nullptr;
  EXPECT_FLOAT_EQ(cp->RateDiscipleByTable(*node), 1.0f);
  EXPECT_EQ(node->argument.whole, 5) << "a breeder";
  EXPECT_EQ(node->target, man) << "a man first";
  ASSERT_EQ(man->SetDisciple(5, 0), 1);
  node->target = nullptr;
  EXPECT_FLOAT_EQ(cp->RateDiscipleByTable(*node), 1.0f);
  EXPECT_EQ(node->argument.whole, 5);
  EXPECT_EQ(node->target, woman) << "a woman next";
  ASSERT_EQ(woman->SetDisciple(5, 0), 1);
  ASSERT_EQ(own->stats.disciplesByRole[5], 2);

  struct Case {
    const char* what;
    float food, wood, children, build;
    uint32_t adults;
    float worship;
    int32_t role;  // 0: none
  };
  const Case cases[] = {
      {"food wanted most: a farmer (before a fisherman)", 0.8f, 0.2f, 0.0f, 0.1f, 20, 0.5f, 1},
      {"wood wanted most: a forester", 0.2f, 0.8f, 0.0f, 0.1f, 20, 0.5f, 2},
      {"building wanted most: a builder", 0.2f, 0.1f, 0.0f, 0.8f, 20, 0.5f, 4},
      {"children wanted most, its two breeders all its disciples", 0.1f, 0.0f, 0.9f, 0.0f, 20, 0.0f, 1},
      {"nothing wanted", 0.0f, 0.0f, 0.0f, 0.0f, 20, 0.5f, 0},
      {"no room: half of four people already disciples", 0.8f, 0.2f, 0.0f, 0.1f, 4, 0.0f, 0},
  };
  const uint32_t adults = own->stats.adults, children = own->stats.children;
  const float worship = own->worshipLevel;
  for (const Case& c : cases) {
    for (int32_t i = 0; i < kTownDesires; ++i)
      own->desires.cheat[i] = own->desires.boost[i] = own->desires.desire[i] = own->desires.rawDesire[i] = 0.0f;
    // The raw wants weigh; the town's modified wants stand the other way
    // round, so reading them would pick another role (or one for nothing).
    const int32_t served[] = {kDesireFood, kDesireWood, kDesireForChildren, kDesireToBuild};
    const float want[] = {c.food, c.wood, c.children, c.build};
    for (size_t k = 0; k < std::size(served); ++k) {
      own->desires.rawDesire[served[k]] = want[k];
      own->desires.desire[served[k]] = 1.0f - want[k];
    }
    own->stats.adults = c.adults;
    own->stats.children = 0;
    own->worshipLevel = c.worship;
    node->argument = PlayerSubActionArgument::Whole(-1);
    const float v = cp->RateDiscipleByTable(*node);
    if (c.role == 0) {
      EXPECT_EQ(v, 0.0f) << c.what;
      continue;
    }
    EXPECT_EQ(node->argument.whole, c.role) << c.what;
    const float wanted = c.role == 1 ? c.food : c.role == 2 ? c.wood : c.build;
    const float disciples = 2.001f;
    const float room = static_cast<float>(c.adults) * (1.0f - c.worship) * 0.5f;
    const float r = cp->RateFreeBuilderInTown(*node);
    ASSERT_GT(r, 0.0f) << c.what;
    EXPECT_EQ(node->target == man || node->target == woman, false) << "never a breeder";
    EXPECT_NEAR(v, r * wanted * (1.0f - disciples / room) * 0.25f * (1.0f - 0.001f / disciples), 1e-5f) << c.what;
  }
  own->stats.adults = adults;
  own->stats.children = children;
  own->worshipLevel = worship;
}

// A free scaffold is set down where one of its towns would plan a building
// for its wood: a point between a half and seven sixths of the town's
// radius from its centre, on a cell that is not steep, worth the town's
// want of what that wood builds (abodes for one or two units, civic
// buildings for three or four, anything for more); with no want, nowhere.
TEST_F(Desires, AScaffoldIsSetDownWhereItsTownWouldPlanWhatItsWoodBuilds) {
  Town* own = FirstTown(1);
  ASSERT_NE(own, nullptr);
  MapCoords beside = own->GetCentreMapCoords();
  beside.x += WorldToMapUnits(15.0f);
  Scaffold* scaffold = Scaffold::Create(beside, &ScaffoldInfoTable()[0], own, nullptr, 0.0f, 1.0f);
  ASSERT_NE(scaffold, nullptr);
  CPDesireNode* use = Node("FindPlaceToUseScaffoldForBuilding");
  CPDesireNode* place = Node("FindLocationToUseScaffold");
  ASSERT_EQ(place->Parent(), use);
  use->target = scaffold;
  struct Case {
    const char* what;
    uint32_t units;
    float abodes, civic;
    float value;
  };
  const Case cases[] = {
      {"two units: the want of abodes", 2, 0.6f, 0.3f, 0.6f},
      {"three units: the want of civic buildings", 3, 0.6f, 0.3f, 0.3f},
      {"six units: anything", 6, 0.0f, 0.0f, 1.0f},
      {"two units, no want of abodes", 2, 0.0f, 0.9f, 0.0f},
  };
  const float radius = static_cast<float>(own->GetRadius());
  for (const Case& c : cases) {
    scaffold->SetSizeForWood(c.units);
    ASSERT_EQ(scaffold->GetWoodUnits(), static_cast<int32_t>(c.units)) << c.what;
    own->desires.cheat[kDesireAbodes] = own->desires.boost[kDesireAbodes] = 0.0f;
    own->desires.cheat[kDesireCivic] = own->desires.boost[kDesireCivic] = 0.0f;
    own->desires.desire[kDesireAbodes] = c.abodes;
    own->desires.desire[kDesireCivic] = c.civic;
    // Each search draws its ring's distance and angle; a few draws find a
    // place for any kind the town plans.
    float v = 0.0f;
    for (int32_t tries = 0; tries < 20 && v == 0.0f; ++tries) {
      place->target = nullptr;
      v = cp->RateScaffoldLocation(*place);
    }
    EXPECT_FLOAT_EQ(v, c.value) << c.what;
    if (c.value == 0.0f) {
      EXPECT_EQ(place->target, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(place->target, own) << c.what;
    const MapCoords point = MapCoords::FromWorldWithHeight(place->argument.position);
    const float d = MapDistance(point, own->GetCentreMapCoords());
    EXPECT_GE(d, 0.5f * radius - 1.0f) << c.what;
    EXPECT_LE(d, radius * 7.0f / 6.0f + 1.0f) << c.what;
    EXPECT_EQ(GridNavigator::IsCellSteep(point.CellRow(), point.CellColumn()), 0) << c.what;
  }
  place->target = nullptr;
  use->target = nullptr;
  EXPECT_EQ(cp->RateScaffoldLocation(*place), 0.0f) << "no scaffold";

  // The scaffold is picked up and dropped at the place its child found.
  use->target = scaffold;
  place->argument = PlayerSubActionArgument::At(TW3DVector{2700.0f, 0.0f, 2500.0f});
  use->SetBestLeaf(place);
  cp->ResetActions();
  ASSERT_EQ(cp->DoUseScaffold(*use), 1) << cp->ActionState()->FailureText();
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 8}));
  const auto& queue = cp->ActionState()->Queue();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_FLOAT_EQ(queue.back().arguments[0].position.x, 2700.0f);
  EXPECT_FLOAT_EQ(queue.back().arguments[0].position.z, 2500.0f);
  const struct {
    GameThing* scaffold;
    CPDesireNode* leaf;
    const char* text;
  } failures[] = {{scaffold, use, "No Child Node"}, {nullptr, place, "No Drop Object"}};
  for (const auto& f : failures) {
    use->target = f.scaffold;
    use->SetBestLeaf(f.leaf);
    cp->ResetActions();
    EXPECT_EQ(cp->DoUseScaffold(*use), 0) << f.text;
    EXPECT_EQ(cp->ActionState()->FailureText(), std::string(f.text));
  }
}

}  // namespace
