// The creature body's blows on the default land: a stomp, a kick and a limb
// sweeping through a house each break pieces off it and damage it for the
// creature's player; a stomp splits a rock in two; a kick knocks another
// creature; and a shake pulls the body towards its player's hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturebody.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/forests/deadtree.h"
#include "game/world/gmap.h"
#include "game/world/people/town.h"
#include "game/world/rocks/fragment.h"
#include "game/world/rocks/rock.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/mobilestatic.h"
#include "game/core/balance/inforecords_world.h"
#include "tests/support/default_land.h"

namespace {

class CreatureBlows : public testsupport::DefaultLandTest {
 protected:
  Creature* Mine() {
    Creature* c = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    EXPECT_NE(c, nullptr);
    return c;
  }
  // Player one's built houses that show no broken pieces yet.
  std::vector<Abode*> WholeHouses() {
    std::vector<Abode*> out;
    for (Town* t : game_->people.towns)
      for (MultiMapFixed* b : t->buildings)
        if (auto* a = dynamic_cast<Abode*>(b); a != nullptr && dynamic_cast<Field*>(b) == nullptr && t->number == 1 &&
                                               a->IsBuilt() == 1 && a->fragmentSet == nullptr &&
                                               a->GetDisplayHeight() > 1.0f)
          out.push_back(a);
    return out;
  }
  // The rocks of the map that pass the test, each once, in the map's order.
  std::vector<Rock*> Rocks(const std::function<bool(Rock*)>& test) {
    std::vector<Rock*> out;
    std::set<Rock*> seen;
    GMap* map = TheGameMap();
    for (uint32_t row = 0; row < kMapSide; ++row)
      for (uint32_t column = 0; column < kMapSide; ++column) {
        MapCell* cell = map->GetCellAt(row, column);
        for (Object* head : {cell->mobileHead, cell->fixedHead})
          for (Object* o = head; o != nullptr; o = o->GetNextInCell(cell))
            if (auto* r = dynamic_cast<Rock*>(o);
                r != nullptr && (o->flags & kThingRemoved) == 0 && test(r) && seen.insert(r).second)
              out.push_back(r);
      }
    return out;
  }
  static TW3DVector At(Object* thing) {
    TW3DVector at{};
    thing->position.ToWorld(&at);
    return at;
  }
};

// A plain rock: not a fragment, a bonfire or a dead tree.
bool PlainRock(Rock* r) { return r->GetSaveType() == Rock::kSaveType && dynamic_cast<DeadTree*>(r) == nullptr; }

TEST_F(CreatureBlows, AStompAKickAndASweepingLimbEachBreakAHouseAndDamageItForTheCreaturesPlayer) {
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  CreatureBody& body = c->body;
  struct Case {
    const char* blow;
    std::function<void(Abode*)> strike;
  };
  const std::vector<Case> cases = {
      {"stomp",
       [&](Abode* house) {
         body.SetActionTarget(house);
         body.StompTarget();
       }},
      {"kick",
       [&](Abode* house) {
         // The kicker stands 10 to the west, facing east, its foot at the
         // house's middle and half its height.
         const TW3DVector at = At(house);
         body.position = {at.x - 10.0f, at.y, at.z};
         body.heading = 1.5707964f;
         body.SetActionTarget(house);
         const TW3DVector foot{at.x + 10.0f, at.y + 0.5f * house->GetDisplayHeight(), at.z};
         body.KickTarget(foot, TW3DVector{0.7071068f, 0.7071068f, 0.0f});
       }},
      {"limb",
       [&](Abode* house) {
         // The body stands in the house; its spheres swept in from 20 away.
         const TW3DVector at = At(house);
         body.position = at;
         body.ComposePose();
         body.LimbSpheresOn();
         for (TW3DLimbSphere& s : body.limbSphere) s.centre = {s.centre.x - 20.0f, s.centre.y, s.centre.z};
         body.StepLimbSpheres();
         body.LimbSpheresOff();
       }},
  };
  std::vector<Abode*> houses = WholeHouses();
  ASSERT_GE(houses.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].blow);
    Abode* house = houses[i];
    const float life = house->GetLife();
    const int32_t pieces = Fragment::Count();
    cases[i].strike(house);
    EXPECT_GT(Fragment::Count(), pieces) << "no piece broke off";
    EXPECT_NE(house->fragmentSet, nullptr);
    EXPECT_LT(house->GetLife(), life) << "the house took no damage";
  }
}

TEST_F(CreatureBlows, BlowsThatBreakNothingLeaveNoBrokenPiecesAndABodyWithoutACreatureBreaksNothing) {
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  std::vector<Abode*> houses = WholeHouses();
  ASSERT_GE(houses.size(), 2u);
  // Far above the roof, pushing up: the plane cuts nothing.
  Abode* house = houses[0];
  const TW3DVector over{At(house).x, At(house).y + 500.0f, At(house).z};
  const TW3DVector up{0.0f, 1.0f, 0.0f};
  const float life = house->GetLife();
  EXPECT_EQ(c->body.StrikeBuilding(house, &over, &up, 1), 0);
  EXPECT_EQ(house->fragmentSet, nullptr);
  EXPECT_EQ(house->GetLife(), life);
  // A body of no creature (a front-end or temple body) stomps on nothing.
  CreatureBody loose;
  loose.SetScale(1.0f);
  loose.SetActionTarget(houses[1]);
  const int32_t pieces = Fragment::Count();
  loose.StompTarget();
  EXPECT_EQ(Fragment::Count(), pieces);
  EXPECT_EQ(houses[1]->fragmentSet, nullptr);
}

TEST_F(CreatureBlows, AStompSplitsARockIntoTwoSmallerOnes) {
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  // A rock of the land's first rock record (a static of kind 2), 30 units
  // from the creature.
  int32_t record = -1;
  for (int32_t r = kMobileStaticInfoCount - 1; r >= 0; --r)
    if (MobileStaticInfoTable()[r].own.I32(4) == 2) record = r;
  ASSERT_GE(record, 0) << "no rock record";
  MapCoords at = c->position;
  at.x += static_cast<int32_t>(30.0f * kCreatureMapUnitsPerWorldUnit);
  auto* rock = dynamic_cast<Rock*>(MobileStatic::Create(at, &MobileStaticInfoTable()[record], nullptr, 0, 0.0f, 1.0f));
  ASSERT_NE(rock, nullptr);
  ASSERT_TRUE(PlainRock(rock));
  std::vector<Rock*> rocks = Rocks(PlainRock);
  const float scale = rock->GetScale();
  const size_t before = rocks.size();
  c->body.SetActionTarget(rock);
  c->body.StompTarget();
  EXPECT_NE(rock->flags & kThingRemoved, 0u) << "the rock is still whole";
  // The halves fly apart and come to rest on the map.
  RunTurns(100);
  std::vector<Rock*> after = Rocks(PlainRock);
  EXPECT_EQ(after.size(), before + 1);
  int32_t halves = 0;
  for (Rock* r : after)
    if (std::fabs(r->GetScale() - scale * Rock::kSplitScale) < 1e-4f) ++halves;
  EXPECT_GE(halves, 2);
}

TEST_F(CreatureBlows, AKickKnocksAnotherCreature) {
  Creature* mine = Mine();
  ASSERT_NE(mine, nullptr);
  if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
  MapCoords at = mine->position;
  at.x += static_cast<int32_t>(30.0f * kCreatureMapUnitsPerWorldUnit);
  Creature* other = Creature::CreateForPlayer(at, CreatureKindRecord(5), &game_->players[1]);
  ASSERT_NE(other, nullptr);
  const float life = other->GetLife();
  mine->body.SetActionTarget(other);
  mine->body.KickTarget(mine->body.position, TW3DVector{0.7071068f, 0.7071068f, 0.0f});
  EXPECT_LT(other->GetLife(), life) << "the kicked creature took no knock";
  // Its own kick does not hurt the kicker.
  const float own = mine->GetLife();
  mine->body.SetActionTarget(mine);
  mine->body.KickTarget(mine->body.position, TW3DVector{0.7071068f, 0.7071068f, 0.0f});
  EXPECT_EQ(mine->GetLife(), own);
}

TEST_F(CreatureBlows, AShakePullsTheBodyTowardsItsPlayersHand) {
  Creature* c = Mine();
  ASSERT_NE(c, nullptr);
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  CreatureBody& body = c->body;
  const TW3DVector near{body.position.x + 50.0f, body.position.y, body.position.z};
  status->SetHandPosition(near, near);
  // The hand reaches its new place with the turn.
  RunTurns(1);
  TW3DVector hand{};
  status->GetHandPosition().ToWorld(&hand);
  body.shakeIntensity = 1.0f;
  body.wobbleActive = 1;
  body.wobbleTarget = {0.0f, 0.0f, 0.0f};
  const TW3DVector from = body.position;
  body.Update(kCreatureBodyTurnMs);
  // The springs lean away from the pull, along the line to the hand.
  const TW3DVector pull{hand.x - from.x, hand.y - from.y, hand.z - from.z};
  const TW3DVector& lean = body.wobbleTarget;
  const float dot = lean.x * pull.x + lean.y * pull.y + lean.z * pull.z;
  const float lengths = std::sqrt(lean.x * lean.x + lean.y * lean.y + lean.z * lean.z) *
                        std::sqrt(pull.x * pull.x + pull.y * pull.y + pull.z * pull.z);
  ASSERT_GT(lengths, 0.0f) << "the shake pulled nowhere";
  EXPECT_LT(dot / lengths, -0.999f);
}

}  // namespace
