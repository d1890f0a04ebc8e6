// The temple: worship sites take the free slot nearest their town (the lower
// on ties) and a seventh is refused; every site has its totem, dance and
// food pile; a linked town's spells stand as icons at the spots in order and
// go only when no other linked town knows them; a hit on the temple falls on
// the towns' buildings first, capped per hit; the heart's bolts keep their
// rhythm and reach its plasma visual as arcs, which stops with its heart;
// the prayer shares, holds back nothing without dancers and takes a stopped
// charge back; the towns' worship level; the saved records.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/balance/tribes.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/state/standins/noparticlesteps.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/inforegistry.h"
#include "game/core/kernel/savefactory.h"
#include "game/world/things/abode.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/saveclasses.h"
#include "game/world/temple/leashobj.h"
#include "tests/game_world_temple/temple_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

const MapCoords kHere = MapCoords::FromCell(100, 100);

// Map coordinates are whole numbers at 6553.6 to one unit of distance, so 150 at angle 0 adds
// 983040 to x and nothing to z. The angle runs from the x axis towards z, and the fraction is cut
// off.
MapCoords Towards(const MapCoords& from, float angle, float distance) {
  MapCoords at = from;
  at.x += static_cast<int32_t>(distance * GameCos(angle) * 6553.6f);
  at.z += static_cast<int32_t>(distance * GameSin(angle) * 6553.6f);
  return at;
}

// A thrown static thing of a given speed and mass.
class FlyingRock : public MobileStatic {
 public:
  FlyingRock(const MapCoords& at, float newSpeed, float newMass)
      : MobileStatic(at, &MobileStaticInfoTable()[2], nullptr, 0.0f, 1.0f), speed(newSpeed), mass(newMass) {}
  // All the speed lies along x, so the length of the velocity is the speed the test passed in.
  TW3DVector GetVelocity() override { return {speed, 0.0f, 0.0f}; }
  float GetMass() override { return mass; }
  float speed;
  float mass;
};

}  // namespace

TEST_F(TempleTest, SitesTakeTheFreeSlotNearestTheirTownAndASeventhIsRefused) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  ASSERT_NE(temple->GetHeart(), nullptr);
  // Tribe t's town lies out along slot wanted[t].
  const int32_t wanted[6] = {3, 1, 5, 0, 2, 4};
  // The towns must be placed before the sites are asked for, because a site's slot is chosen by
  // where its tribe's town lies at that moment.
  for (int32_t t = 0; t < 6; ++t) MakeTribeTown(Towards(kHere, temple->GetSiteSlotAngle(wanted[t]), 150.0f), 0, t, t + 1);
  for (int32_t t = 0; t < 6; ++t) {
    WorshipSite* site = temple->CreateWorshipSite(t);
    ASSERT_NE(site, nullptr) << "tribe " << t;
    // The wanted slots are all different, so no tribe finds its nearest slot taken. They are also
    // out of order: tribe 0 must get slot 3, which simply handing out the lowest free slot would
    // not give.
    EXPECT_EQ(site->slot, wanted[t]) << "tribe " << t;
    EXPECT_EQ(temple->worshipSites[wanted[t]], site);
    // Asking again for a tribe that has a site must hand back the same one and not use up another
    // slot.
    EXPECT_EQ(temple->FindOrCreateWorshipSite(t), site);
  }
  // Tribes 0 to 5 hold all six slots. The refusal also leaves no trace, so looking tribe 6 up
  // finds nothing.
  EXPECT_EQ(temple->CreateWorshipSite(6), nullptr);
  EXPECT_EQ(temple->FindWorshipSite(6), nullptr);

  // Without towns every free slot is as near the temple: the lowest first.
  Citadel* other = MakeTemple(MapCoords::FromCell(200, 200), 1);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->CreateWorshipSite(7)->slot, 0);
  EXPECT_EQ(other->CreateWorshipSite(8)->slot, 1);
}

TEST_F(TempleTest, EverySiteHasItsTotemDanceAndFoodPileAndTheTotemTakesTheSiteAlong) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  // This first site takes slot 0 as there are no towns, which puts the site under test in slot 1.
  // Its neighbour is there to show that a removal empties one slot and leaves the other.
  temple->CreateWorshipSite(0);
  WorshipSite* site = temple->CreateWorshipSite(1);
  ASSERT_NE(site, nullptr);
  ASSERT_NE(site->totem, nullptr);
  EXPECT_EQ(site->totem->site, site);
  EXPECT_TRUE(site->totem->position.Equals(site->GetTotemPos()));
  ASSERT_NE(site->dance, nullptr);
  // The row of the dance depends on the slot and not on the tribe: the first dance row plus 1 for
  // this site.
  EXPECT_EQ(site->dance->subclassValues[0], kSiteFirstDanceRow + site->slot);
  EXPECT_TRUE(site->dance->position.Equals(site->GetTotemPos()));
  EXPECT_EQ(site->GetDancerCount(), 0);
  ASSERT_NE(site->foodPile, nullptr);
  EXPECT_FLOAT_EQ(site->foodPile->scale, 0.7f);
  EXPECT_TRUE(site->foodPile->position.Equals(site->GetFoodPoint()));
  // Every part is the temple's.
  EXPECT_EQ(temple->ContainsThing(site), 1);
  EXPECT_EQ(temple->ContainsThing(site->totem), 1);

  // Pile and dance are noted before the totem goes, so that the checks don't have to reach them
  // through a site that has been removed. Remove(false) keeps all of them readable for their
  // flags.
  Object* pile = site->foodPile;
  Dance* dance = site->dance;
  site->totem->Remove(false);
  EXPECT_NE(site->flags & kThingRemoved, 0);
  EXPECT_NE(pile->flags & kThingRemoved, 0);
  EXPECT_NE(dance->flags & kThingRemoved, 0);
  EXPECT_EQ(temple->worshipSites[1], nullptr);
  EXPECT_NE(temple->worshipSites[0], nullptr);
}

TEST_F(TempleTest, LinkedTownsSpellsStandAsIconsAndGoOnlyWhenNoLinkedTownKnowsThem) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  WorshipSite* site = temple->CreateWorshipSite(0);
  ASSERT_NE(site, nullptr);
  EXPECT_TRUE(site->icons.empty());
  Town* a = MakeTribeTown(MapCoords::FromCell(110, 100), 0, 0, 1);
  Town* b = MakeTribeTown(MapCoords::FromCell(90, 100), 0, 0, 2);
  // The seed kind is the magic type less one, as the fixture's seed rows are filled that way.
  // Spell 2 is given to both towns on purpose: its icon has to outlast the unlinking of one of
  // them.
  a->AddSpell(1);  // seed kind 0
  a->AddSpell(2);  // seed kind 1
  b->AddSpell(2);
  site->LinkTown(a);
  ASSERT_EQ(site->icons.size(), 2u);
  EXPECT_EQ(site->FindSpellIconOfSeed(0)->spot, kSiteFirstIconSpot);
  EXPECT_EQ(site->FindSpellIconOfSeed(1)->spot, kSiteFirstIconSpot + 1);
  site->LinkTown(b);
  // The second town brings spell 2, which already has its icon, so the count stays at 2. Icons
  // stand for spells, not for pairs of town and spell.
  EXPECT_EQ(site->icons.size(), 2u);
  // A spell a linked town gains stands at the next spot.
  b->AddSpell(3);
  ASSERT_NE(site->FindSpellIconOfSeed(2), nullptr);
  EXPECT_EQ(site->FindSpellIconOfSeed(2)->spot, kSiteFirstIconSpot + 2);

  // Of spells 1, 2 and 3, the remaining town knows 2 and 3. So the icon of seed 0 goes while those
  // of seeds 1 and 2 stay, and the link is cleared in the town that left but not in the other.
  site->UnlinkTown(a);
  EXPECT_EQ(site->FindSpellIconOfSeed(0), nullptr);
  EXPECT_NE(site->FindSpellIconOfSeed(1), nullptr);
  EXPECT_NE(site->FindSpellIconOfSeed(2), nullptr);
  EXPECT_EQ(a->worshipSite, nullptr);
  EXPECT_EQ(b->worshipSite, site);
}

TEST_F(TempleTest, AHitFallsOnTheTownsBuildingsFirstThenTheHeartCappedPerHit) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  Town* town = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
  // The order of creation matters: the weak building comes first, so it is the one met first when
  // no building is above the 0.25 limit.
  Abode* weak = CreateAbode(MapCoords::FromCell(130, 102), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  Abode* sound = CreateAbode(MapCoords::FromCell(130, 106), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(weak, nullptr);
  ASSERT_NE(sound, nullptr);
  weak->SetLife(0.2f);
  sound->SetLife(0.3f);
  // The weak building is met first but has 0.2 life, so the search passes it over for the one with
  // 0.3.
  EXPECT_EQ(heart->ChooseDamageTarget(-1, false), sound);
  // Exactly 0.25 does not count as above the limit. The choice falls back to the first building
  // met, although the other has more life.
  sound->SetLife(0.25f);  // none above 0.25: the first met
  EXPECT_EQ(heart->ChooseDamageTarget(-1, false), weak);
  // A part whose heart chose a building sends the hit there too.
  WorshipSite* site = temple->CreateWorshipSite(0);
  EXPECT_EQ(site->GetDamageTarget(-1, false), weak);
  // A building with no life left is no target at all, not even as a fallback. With both out, the
  // hit stays on the part that was struck: the heart for the heart, the site for the site.
  weak->SetLife(0.0f);
  sound->SetLife(0.0f);
  EXPECT_EQ(heart->ChooseDamageTarget(-1, false), heart);
  EXPECT_EQ(site->GetDamageTarget(-1, false), site);

  // The heart itself: a slow light rock hurts less than a heavy fast one,
  // and a heavier faster one no more (0.2 a hit at most).
  struct Case {
    float speed, mass;
  };
  std::vector<float> lost;
  for (const Case& c : {Case{1.0f, 100.0f}, Case{100.0f, 1000.0f}, Case{1000.0f, 100000.0f}}) {
    // Life goes back to full before each hit, so that 1 - life is the loss from that hit alone.
    // The buildings still have no life, which keeps the heart as its own target.
    heart->SetLife(1.0f);
    auto* rock = new (__FILE__, __LINE__) FlyingRock(kHere, c.speed, c.mass);
    PhysicsObject record;
    record.object = rock;
    heart->HitBy(&record, 0);
    lost.push_back(1.0f - heart->life);
    // The record lets go of the rock before the rock is removed, so it never holds a thing that
    // has gone.
    record.object = nullptr;
    rock->Remove(false);
  }
  EXPECT_GT(lost[0], 0.0f);
  EXPECT_LT(lost[0], lost[1]);
  EXPECT_FLOAT_EQ(lost[1], lost[2]);
  EXPECT_EQ(heart->lastHitTurn, PeopleTurn());
}

TEST_F(TempleTest, BoltsAtOneTargetCome21TurnsApartAndANewTargetGetsOneAtOnce) {
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  Town* town = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
  Abode* first = CreateAbode(MapCoords::FromCell(130, 102), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  Abode* second = CreateAbode(MapCoords::FromCell(130, 106), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  // At 0.1 the second building is below the limit, so the first is chosen in each turn of the loop
  // and the target does not change.
  second->SetLife(0.1f);
  data_->gameTurn = 1000;
  std::vector<int32_t> boltTurns;
  for (int32_t i = 0; i < 70; ++i) {
    ++data_->gameTurn;
    // A bolt shows as a change in the count, because ChooseDamageTarget returns the target whether
    // or not it fired in that turn.
    const int32_t before = heart->boltCount;
    heart->ChooseDamageTarget(-1, true);
    if (heart->boltCount != before) boltTurns.push_back(data_->gameTurn);
  }
  // Turns 1001 to 1070 hold bolts at 1001, 1022, 1043 and 1064; the fifth would come at 1085.
  ASSERT_EQ(boltTurns.size(), 4u);
  EXPECT_EQ(boltTurns[0], 1001);  // a new target: at once
  for (size_t i = 1; i < boltTurns.size(); ++i) EXPECT_EQ(boltTurns[i] - boltTurns[i - 1], 21);
  EXPECT_EQ(heart->plasmaTarget, first);
  EXPECT_FLOAT_EQ(heart->lastBolt.width, 2.0f);
  EXPECT_EQ(heart->lastBolt.intensity, 70);
  // The first building drops out: the next turn the second gets its bolt.
  first->SetLife(0.0f);
  ++data_->gameTurn;
  // This is turn 1071, 7 turns after the bolt of turn 1064. A bolt now shows that the wait of 21
  // turns holds for the same target and not for a changed one.
  const int32_t before = heart->boltCount;
  EXPECT_EQ(heart->ChooseDamageTarget(-1, true), second);
  EXPECT_EQ(heart->boltCount, before + 1);
  EXPECT_EQ(heart->plasmaTarget, second);
}

namespace {

// A particle system that makes a stand-in effect for every spot visual and
// keeps the plasma orders it is handed, by effect.
class PlasmaOrders : public NoParticleSteps {
 public:
  // The members stand in the order of AddEffectPlasma's parameters, because an order is filled by
  // position. Two directions swapped here would still compile and put the values in the wrong
  // fields.
  struct Order {
    GameThing* effect;
    TW3DVector from, to, fromDirection, toDirection;
    float seconds, speed;
    uint8_t intensity;
  };
  // The same effect is handed out for each request, so a test can tell by its address that an
  // order went to an effect made here.
  GameThing* CreateEffect(int32_t, const TW3DVector&, float) override { return &effect; }
  // Running until stopped, then finished.
  int ProcessEffect(GameThing*, float) override { return stops > 0 ? 5 : 1; }
  // Counting the stops does two jobs: the tests read how often a stop was asked for, and
  // ProcessEffect changes its answer from 5 to 1 after the first.
  int StopEffect(GameThing*) override {
    ++stops;
    return 1;
  }
  void AddEffectPlasma(GameThing* e, const TW3DVector& from, const TW3DVector& to, const TW3DVector& fromDirection,
                       const TW3DVector& toDirection, float seconds, float speed, uint8_t intensity) override {
    orders.push_back({e, from, to, fromDirection, toDirection, seconds, speed, intensity});
  }
  GameThing effect;
  std::vector<Order> orders;
  int32_t stops = 0;
};

}  // namespace

TEST_F(TempleTest, TheHeartsBoltsAreHandedToItsPlasmaVisualAsArcs) {
  // Spot visual 21 shows an effect; the heart draws power from a building.
  GSpotVisualInfo& row = SpotVisualInfoTable()[21];
  row.own.SetI32(32, 48);
  row.own.SetI32(40, kSpotVisualNoReaction);
  PlasmaOrders particles;
  // The particle system in use is kept and put back at the end, because this one lives on the
  // test's stack.
  ParticleSteps* previous = CurrentGame().Install(static_cast<ParticleSteps*>(&particles));
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  Town* town = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
  Abode* target = CreateAbode(MapCoords::FromCell(130, 102), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  data_->gameTurn = 1000;
  // Turns 1001 to 1025 hold the bolts of 1001 and 1022; the next is not due before 1043.
  for (int32_t i = 0; i < 25; ++i) {
    ++data_->gameTurn;
    heart->ChooseDamageTarget(-1, true);
  }
  // Two bolts (at once, then 21 turns on), both in one container of the
  // heart's own, each the bolt it recorded.
  ASSERT_EQ(heart->plasmaTarget, target);
  ASSERT_NE(heart->plasmaContainer, nullptr);
  ASSERT_EQ(particles.orders.size(), 2u);
  for (const PlasmaOrders::Order& o : particles.orders) {
    EXPECT_EQ(o.effect, &particles.effect);
    EXPECT_FLOAT_EQ(o.seconds, 2.0f);
    EXPECT_FLOAT_EQ(o.speed, 1.5f);
    EXPECT_EQ(o.intensity, 70);
    // The start direction points up and the end direction down, so the bolt rises from the heart
    // and drops onto its target.
    EXPECT_FLOAT_EQ(o.fromDirection.y, 1.0f);
    EXPECT_FLOAT_EQ(o.toDirection.y, -1.0f);
  }
  // The last order has to end where the heart's own record of its latest bolt ends, so what is
  // drawn and what is recorded agree.
  EXPECT_FLOAT_EQ(particles.orders.back().to.x, heart->lastBolt.end.x);
  EXPECT_FLOAT_EQ(particles.orders.back().to.y, heart->lastBolt.end.y);
  // A container gone is forgotten and made again for the next bolt.
  GParticleContainer* first = heart->plasmaContainer;
  first->Remove(false);
  // The heart drops its pointer to the removed container in its own turn. Without this call the
  // check below would run before the heart had looked.
  heart->ProcessTurn();
  EXPECT_EQ(heart->plasmaContainer, nullptr);
  // Turns 1026 to 1047 hold a single bolt, the one due at 1043, since the target is unchanged and
  // the last came at 1022. That makes three orders in all, and the new container is made for this
  // third one.
  for (int32_t i = 0; i < 22; ++i) {
    ++data_->gameTurn;
    heart->ChooseDamageTarget(-1, true);
  }
  EXPECT_NE(heart->plasmaContainer, nullptr);
  EXPECT_EQ(particles.orders.size(), 3u);
  CurrentGame().Install(previous);
  // The row belongs to a table that other tests use too, so its effect is switched off again.
  row.own.SetI32(32, 0);
}

TEST_F(TempleTest, TheHeartsPlasmaVisualStopsWhenTheHeartIsRemovedAndThenGoes) {
  // It has no time limit: left running, it would outlive its heart. A heart
  // deleted at once leaves its visual no thing to notice gone.
  GSpotVisualInfo& row = SpotVisualInfoTable()[21];
  row.own.SetI32(32, 48);
  row.own.SetI32(40, kSpotVisualNoReaction);
  // Both ways of removal are needed. After Remove(false) the heart can still be looked at; after
  // Remove(true) it is gone, so the stop has to be given during the removal itself.
  for (const bool deleteNow : {false, true}) {
    SCOPED_TRACE(deleteNow ? "deleted at once" : "removed");
    PlasmaOrders particles;
    ParticleSteps* previous = CurrentGame().Install(static_cast<ParticleSteps*>(&particles));
    // Each case its own place: the first case's temple goes with its heart.
    const int32_t cell = deleteNow ? 170 : 100;
    Citadel* temple = MakeTemple(MapCoords::FromCell(cell, 100), 0);
    ASSERT_NE(temple, nullptr);
    CitadelHeart* heart = temple->GetHeart();
    Town* town = MakeTribeTown(MapCoords::FromCell(cell + 30, 100), 0, 0, 1);
    ASSERT_NE(CreateAbode(MapCoords::FromCell(cell + 30, 102), &AbodeInfoTable()[1], town, 0.0f, 1.0f, 0.0f, 0.0f,
                          1.0f, 0, 0),
              nullptr);
    data_->gameTurn = 1000;
    // The loop ends with the first bolt, as that is when the container is made. The limit of 25
    // turns keeps a heart that never fires from hanging the test.
    for (int32_t i = 0; i < 25 && heart->plasmaContainer == nullptr; ++i) {
      ++data_->gameTurn;
      heart->ChooseDamageTarget(-1, true);
    }
    // Kept apart from the heart, which either clears its pointer or is deleted before the visual
    // is looked at again.
    GParticleContainer* visual = heart->plasmaContainer;
    ASSERT_NE(visual, nullptr);
    // No stop has been given yet, so the effect answers 5, still running, and the visual must stay
    // although it has no new arc to show.
    ProcessAllSpotVisuals();
    EXPECT_EQ(visual->IsActive(), 1) << "it waits for the next arc";
    EXPECT_EQ(particles.stops, 0);
    heart->Remove(deleteNow);
    EXPECT_EQ(particles.stops, 1) << "stopped with its heart";
    // The heart may be read only when it was not deleted.
    if (!deleteNow) EXPECT_EQ(heart->plasmaContainer, nullptr);
    // The stop does not remove the visual by itself. This pass gets the answer 1, finished, from
    // the effect, and the visual then removes itself.
    ProcessAllSpotVisuals();
    EXPECT_NE(visual->flags & kThingRemoved, 0) << "its effect finished, it goes";
    // Put back in each round, because the particle system ends with the round.
    CurrentGame().Install(previous);
  }
  row.own.SetI32(32, 0);
}

namespace {

class PrayerTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    temple_ = MakeTemple(kHere, 0);
    ASSERT_NE(temple_, nullptr);
    site_ = temple_->CreateWorshipSite(0);
    ASSERT_NE(site_, nullptr);
    charger_ = MakeTribeTown(MapCoords::FromCell(150, 150), 0, 5, 9);  // stands for the charging hand
  }
  // Adds the icon for a seed kind and sets it charging with charger_ as the one who charges. The
  // checks are EXPECTs because a function that returns a value cannot use ASSERT; a missing icon
  // is reported and null is returned.
  WorshipSpellIcon* Charging(int32_t seedKind) {
    site_->AddSpellIcon(seedKind);
    WorshipSpellIcon* icon = site_->FindSpellIconOfSeed(seedKind);
    EXPECT_NE(icon, nullptr);
    if (icon != nullptr) EXPECT_EQ(icon->StartCharging(charger_, -1, false), 1);
    return icon;
  }
  Citadel* temple_ = nullptr;
  WorshipSite* site_ = nullptr;
  GameThing* charger_ = nullptr;
};

}  // namespace

TEST_F(PrayerTest, FourIconsNeeding10To40With40AvailableGet10Each) {
  std::vector<WorshipSpellIcon*> icons;
  for (int32_t k = 0; k < 4; ++k) icons.push_back(Charging(k));  // costs 10, 20, 30, 40
  // The site has no dancers to make prayer, so the amount is set by hand. The four icons ask for
  // 100 in all and 40 is there, an equal share of 10 each, which is just what the cheapest needs.
  site_->prayerAvailable = 40.0f;
  site_->ProcessPrayer();
  for (WorshipSpellIcon* icon : icons) EXPECT_FLOAT_EQ(icon->storedCharge, 10.0f);
  EXPECT_FLOAT_EQ(icons[0]->GetCostRemaining(), 0.0f);
  EXPECT_EQ(site_->chargedThisTurn, 1);
  // The full one stopped charging (nobody's hand could take the seed): it
  // keeps its charge for the next click.
  EXPECT_EQ(icons[0]->charging, 0);
  EXPECT_EQ(icons[1]->charging, 1);
}

TEST_F(PrayerTest, ASiteWithoutDancersIsOverloadedAndChargesNothing) {
  WorshipSpellIcon* icon = Charging(0);
  // Nothing has been made and nothing is in reserve, so the request for 5 is granted 0.
  EXPECT_FLOAT_EQ(site_->UsePrayer(5.0f), 0.0f);
  site_->ProcessPrayer();
  EXPECT_FLOAT_EQ(site_->overload, 1.0f);
  EXPECT_FLOAT_EQ(icon->storedCharge, 0.0f);
  EXPECT_EQ(site_->chargedThisTurn, 0);
  EXPECT_FLOAT_EQ(site_->GetChantIntensity(), 1.0f);
  // The site's record has a reserve base of 100, but with no dancers none of it applies and the
  // reserve stays at 0.
  EXPECT_FLOAT_EQ(site_->prayerReserve, 0.0f);
  // A negative request grants nothing and changes nothing.
  EXPECT_FLOAT_EQ(site_->UsePrayer(-3.0f), 0.0f);
  EXPECT_FLOAT_EQ(site_->prayerRequested, 0.0f);
}

TEST_F(PrayerTest, StoppingAChargeReturnsItToTheReserveAndOnlyTheChargerMayStop) {
  // Seed kind 3 costs 10 x (3 + 1) = 40. Charge answers with what it took, so two offers of 30
  // give 30 and then the 10 still lacking.
  WorshipSpellIcon* icon = Charging(3);
  EXPECT_FLOAT_EQ(icon->Charge(30.0f), 30.0f);
  EXPECT_FLOAT_EQ(icon->Charge(30.0f), 10.0f);  // filled to its cost of 40, no further
  // Set below the full cost and beside a reserve of 5, so the sum after the stop, 5 + 30 = 35,
  // shows that the charge was added to the reserve and did not replace it.
  icon->storedCharge = 30.0f;
  site_->prayerReserve = 5.0f;
  // The temple is not the charger, so the request is turned down with 0 and the charge goes on.
  EXPECT_EQ(icon->StopCharging(temple_), 0);
  EXPECT_EQ(icon->charging, 1);
  EXPECT_EQ(icon->StopCharging(charger_), 1);
  EXPECT_FLOAT_EQ(site_->prayerReserve, 35.0f);
  EXPECT_FLOAT_EQ(icon->storedCharge, 0.0f);
  EXPECT_EQ(icon->charging, 0);
  EXPECT_EQ(icon->charger, nullptr);
}

TEST_F(TempleTest, TheWorshipLevelAsksForItsShareOfThePeople) {
  struct Case {
    float level;
    int32_t people;
    int32_t wanted;
  };
  Citadel* temple = MakeTemple(kHere, 0);
  ASSERT_NE(temple, nullptr);
  int32_t number = 1;
  // The share is rounded up: 0.01 of 10 is 0.1 and asks for 1, and 0.5 of 7 is 3.5 and asks for 4.
  // A level of 0 asks for nobody and a level of 1 for all 3.
  for (const Case& c : {Case{0.01f, 10, 1}, Case{0.5f, 7, 4}, Case{0.0f, 5, 0}, Case{1.0f, 3, 3}}) {
    // The number moves each town 10 cells on and gives it a tribe of its own, 1 to 4, so no two
    // cases share a worship site.
    Town* town = MakeTribeTown(MapCoords::FromCell(static_cast<uint16_t>(120 + 10 * number), 100), 0, number % 6, number);
    ++number;
    for (int32_t i = 0; i < c.people; ++i) town->AddVillager(Make(town->position));
    ASSERT_NE(town->worshipSite, nullptr) << "its first villager asks the temple for a site";
    town->SetWorshipLevel(c.level);  // no town centre: nobody can set out
    EXPECT_EQ(town->GetWantedWorshippers(true, true, nullptr), c.wanted) << c.level << " of " << c.people;
  }
  // Without a site the level stays 0.
  Town* neutral = MakeTribeTown(MapCoords::FromCell(200, 100), 7, 0, 20);
  neutral->AddVillager(Make(neutral->position));
  EXPECT_EQ(neutral->worshipSite, nullptr);
  neutral->SetWorshipLevel(0.5f);
  EXPECT_FLOAT_EQ(neutral->worshipLevel, 0.0f);
  EXPECT_EQ(neutral->GetWantedWorshippers(true, true, nullptr), 0);
}

// ---- the saved records ----

namespace {

// Registers the records that the saved things refer to, then writes and reads them through real
// files in a temporary directory. Save and Load stand for the steps of a saved game: open, begin,
// one root thing with what it refers to, and after loading the AfterLoad pass.
class TempleSaveTest : public TempleTest {
 protected:
  void SetUp() override {
    TempleTest::SetUp();
    RegisterInfo(&VillagerInfoTable()[kFarmer]);
    RegisterInfo(&TownInfoTable()[0]);
    RegisterInfo(CitadelInfoTable());
    RegisterInfo(CitadelHeartInfoTable());
    for (int32_t t = 0; t < kWorshipSiteInfoCount; ++t) RegisterInfo(&WorshipSiteInfoTable()[t]);
    for (int32_t t = 0; t < 9; ++t) RegisterInfo(GetTribeInfo(t));
    RegisterInfo(&PotInfoTable()[kSiteFoodPileRecord]);
    RegisterInfo(SpellIconInfoTable());
    // The needs display's three records.
    for (int32_t r = 0; r < 3; ++r) RegisterInfo(&ShowNeedsInfoTable()[r]);
    RegisterWorldSaveClasses();
  }
  void TearDown() override {
    // The registry is emptied before the rest is taken down, so the next test starts with its own
    // records.
    ClearInfoRegistry();
    TempleTest::TearDown();
  }
  std::string Path(const char* name) const { return (tmp_.Path() / name).string(); }
  // Writes the thing and returns the file's raw bytes, so that two saves can be compared. The
  // inner block closes the file before it is read back.
  std::string Save(GameThing* thing, const char* name) {
    {
      GameOSFile file;
      EXPECT_EQ(file.Open(Path(name).c_str(), 0), TW_OK);
      GameOSFile::BeginSave();
      file.WriteThingRef(thing);
      EXPECT_NE(GameOSFile::writeOk, 0);
      file.Close();
    }
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Gives the root thing, or null with the reason in error. A thing that came back is still
  // refused if readOk is 0, because part of what it refers to may not have been read.
  GameThing* Load(const char* name, std::string* error) {
    GameOSFile file;
    EXPECT_EQ(file.Open(Path(name).c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    GameThing* t = file.ReadThingRef();
    *error = file.LastError();
    if (t == nullptr || GameOSFile::readOk == 0) return nullptr;
    // AfterLoad waits until the whole file has been read, so that a thing can follow its
    // references to others from the same file.
    for (GameThing* thing : file.loaded) thing->AfterLoad();
    return t;
  }
  testsupport::TempDir tmp_{"veldmark-temples"};
};

}  // namespace

TEST_F(TempleSaveTest, ATempleWithItsPartsSavesLoadsAndSavesAlike) {
  Citadel* temple = MakeTemple(kHere, 2);
  ASSERT_NE(temple, nullptr);
  Town* town = MakeTribeTown(MapCoords::FromCell(120, 100), 2, 3, 4);
  town->AddSpell(1);
  town->AddSpell(5);
  // The town of tribe 3 already stands, so the new site takes up its spells 1 and 5 as the icons
  // of seeds 0 and 4. No separate link is needed.
  WorshipSite* site = temple->CreateWorshipSite(3);
  ASSERT_NE(site, nullptr);
  temple->CreateWorshipSite(0);
  // The pointer is not kept, because the part enters itself with the temple it is given; the
  // loaded temple must show one planned part.
  new (__FILE__, __LINE__) PlannedCitadelPart(MapCoords::FromCell(90, 90), &CreaturePenInfoTable()[0], temple, 0.5f,
                                              1.0f);
  site->prayerReserve = 12.5f;
  site->StoreFood(3.0f);
  site->FindSpellIconOfSeed(4)->storedCharge = 7.0f;
  // The charging hand is a saved thing of its own (an interface status in a
  // game; here any saved thing stands for it): it comes back as itself.
  site->FindSpellIconOfSeed(4)->charger = town;
  temple->GetHeart()->lastHitTurn = 33;
  temple->worshipLevel = 0.25f;
  // This record is not among those the fixture registers, and it has to be known before the
  // planned part is saved and loaded.
  RegisterInfo(&CreaturePenInfoTable()[0]);

  const std::string first = Save(temple, "temple.sav");
  std::string error;
  auto* loaded = dynamic_cast<Citadel*>(Load("temple.sav", &error));
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_EQ(loaded->player, 2);
  ASSERT_NE(loaded->GetHeart(), nullptr);
  EXPECT_EQ(loaded->GetHeart()->lastHitTurn, 33);
  EXPECT_EQ(loaded->parts.size(), temple->parts.size());
  EXPECT_EQ(loaded->planned.size(), 1u);
  WorshipSite* again = loaded->FindWorshipSite(3);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->slot, site->slot);
  EXPECT_FLOAT_EQ(again->prayerReserve, 12.5f);
  EXPECT_FLOAT_EQ(again->GetFoodAvailable(), 3.0f);
  ASSERT_EQ(again->icons.size(), 2u);
  EXPECT_EQ(again->icons[0]->seedKind, site->icons[0]->seedKind);
  EXPECT_FLOAT_EQ(again->FindSpellIconOfSeed(4)->storedCharge, 7.0f);
  auto* charger = dynamic_cast<Town*>(again->FindSpellIconOfSeed(4)->charger);
  ASSERT_NE(charger, nullptr) << "the charging hand did not come back";
  // The loaded charger is a new Town, so it is matched by its number and not by its address.
  EXPECT_EQ(charger->number, town->number);
  // The totem must point at the loaded site. A reference left on the original would pass a test
  // for null but fail here.
  EXPECT_EQ(again->totem->site, again);
  const std::string second = Save(loaded, "again.sav");
  // Finds the first byte that differs, so a failure says where in the file to look.
  std::size_t differs = 0;
  while (differs < first.size() && differs < second.size() && first[differs] == second[differs]) ++differs;
  EXPECT_EQ(second, first) << "the bytes differ from byte " << differs;
  loaded->Remove(false);  // the loaded parts are on no list the world empties
}

TEST_F(TempleSaveTest, TheHeartsEntranceComesBackWithItThePostsAreMadeAgainAndATruncatedFileIsRefused) {
  Citadel* temple = MakeTemple(kHere, 1);
  ASSERT_NE(temple, nullptr);
  CitadelHeart* heart = temple->GetHeart();
  ASSERT_NE(heart->entrance, nullptr);
  // A mode is chosen before the save, to show below that the choice does not come back.
  heart->SetLeashMode(2);
  const std::string first = Save(heart, "heart.sav");
  std::string error;
  auto* loaded = dynamic_cast<CitadelHeart*>(Load("heart.sav", &error));
  ASSERT_NE(loaded, nullptr) << error;
  ASSERT_NE(loaded->entrance, nullptr);
  EXPECT_NE(loaded->entrance, heart->entrance);
  EXPECT_EQ(loaded->entrance->heart, loaded);
  EXPECT_EQ(loaded->entrance->info, loaded->info);
  // The posts are made again with the display, none chosen.
  ASSERT_NE(loaded->leash, nullptr);
  for (LeashObj* post : loaded->leash->posts) ASSERT_NE(post, nullptr);
  EXPECT_EQ(loaded->GetLeashMode(), -1);
  // The first save was made with mode 2 and this one with -1. Equal bytes therefore also show that
  // the leash mode is not part of the record.
  EXPECT_EQ(Save(loaded, "again.sav"), first);

  // One cut falls just before the end and one in the middle, so the failure is met both late and
  // early in the reading.
  for (const size_t cut : {first.size() - 2, first.size() / 2}) {
    SCOPED_TRACE(cut);
    {
      // The inner block closes the stream, which writes out its bytes before the file is opened
      // for loading.
      std::ofstream out(Path("cut.sav"), std::ios::binary);
      out.write(first.data(), static_cast<std::streamsize>(cut));
    }
    GameOSFile file;
    ASSERT_EQ(file.Open(Path("cut.sav").c_str(), 2), TW_OK);
    GameOSFile::BeginLoad();
    // The result is not used: readOk and the error text are what tell that the file was refused.
    file.ReadThingRef();
    EXPECT_EQ(GameOSFile::readOk, 0);
    EXPECT_FALSE(file.LastError().empty());
    file.DeleteUnclaimedRecords();
  }
  loaded->citadel->Remove(false);
}

TEST_F(TempleSaveTest, TheSaveFactoryMakesEachTempleClassByItsType) {
  struct Case {
    int32_t type;
    const char* name;
  };
  for (const Case& c : {Case{53, "Citadel:"}, Case{54, "CitadelPart:"}, Case{55, "PlannedCitadelPart:"},
                        Case{58, "CitadelHeart:"}, Case{60, "WorshipSite:"}, Case{120, "WorshipSpellIcon:"},
                        Case{152, "WorshipTotem:"}, Case{272, "CitadelEntrance:"}}) {
    std::string why;
    // A number missing from the factory gives null, and the reason it leaves in why is shown with
    // the failed check.
    GameThing* made = BuildThingForLoad(c.type, 0, &why);
    ASSERT_NE(made, nullptr) << c.type << ": " << why;
    EXPECT_EQ(made->GetSaveType(), c.type);
    EXPECT_STREQ(made->GetDebugName(), c.name);
    delete made;
  }
}

// ---- the town's alarm ----

TEST_F(TempleTest, ABurningStorePitRaisesTheAlarmHoldsWorshipAtZeroAndGivesItBackAfterTheAlarmTime) {
  constexpr int32_t kPitRecord = 5;
  GTownInfo& kind = TownInfoTable()[0];
  const int32_t alarmTime = kind.AlarmTime();
  // An alarm time of 30 turns sets the end of the test: the alarm raised in turn R is over in turn
  // R + 30.
  kind.own.SetI32(156, 30);
  GAbodeInfo& pitRecord = AbodeInfoTable()[kPitRecord];
  const int32_t pitKind = pitRecord.AbodeKind();
  // The kind has to be changed before CreateAbode, because it decides which class is made; the
  // cast to StoragePit below checks that.
  pitRecord.own.SetI32(0, kAbodeKindStoragePit);
  // The record has one own block per level, and the derived one hides the base one. Going through
  // the base reference writes the ignition temperature to the object level and not to the abode's
  // fields.
  GObjectInfo& pitObject = pitRecord;  // the object level of the record: it burns
  const float ignition = pitObject.IgnitionTemperature();
  pitObject.own.SetF32(GObjectInfo::kIgnitionTemperature, 150.0f);

  ASSERT_NE(MakeTemple(kHere, 0), nullptr);
  Town* town = MakeTribeTown(MapCoords::FromCell(130, 100), 0, 0, 1);
  for (int32_t i = 0; i < 4; ++i) town->AddVillager(Make(town->position));
  ASSERT_NE(town->worshipSite, nullptr);
  Abode* pit = CreateAbode(MapCoords::FromCell(134, 100), &pitRecord, town, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0, 0);
  ASSERT_NE(dynamic_cast<StoragePit*>(pit), nullptr);
  town->SetWorshipLevel(0.5f);
  // The turn number goes up before the check, so data_->gameTurn afterwards is the turn in which
  // the check ran.
  auto turn = [&] {
    ++data_->gameTurn;
    town->CheckForDamage();
  };
  turn();
  EXPECT_FALSE(town->IsAlarmed()) << "nothing burns";

  GameThing* fire = CurrentGame().Fire().CreateFire(pit, nullptr);
  ASSERT_NE(fire, nullptr);
  // Far above the ignition temperature of 150 set for the pit, so the pit counts as burning at
  // once.
  CurrentGame().Fire().SetFireTemperature(fire, 1.0e6f);
  ASSERT_NE(pit->IsOnFire(), 0);
  turn();
  const int32_t raised = data_->gameTurn;
  EXPECT_TRUE(town->IsAlarmed()) << "raised in the turn the pit burns";
  EXPECT_FLOAT_EQ(town->worshipLevel, 0.5f) << "worship stops in the next turn";
  turn();
  EXPECT_FLOAT_EQ(town->worshipLevel, 0.0f);
  // The level of 0.5 is put aside while the alarm holds worship at 0; it is what the town goes
  // back to.
  EXPECT_FLOAT_EQ(town->savedWorshipLevel, 0.5f);

  // The fire out, the alarm runs its time and then worship comes back.
  CurrentGame().Fire().SetFireTemperature(fire, 0.0f);
  ASSERT_EQ(pit->IsOnFire(), 0);
  // Runs up to turn R + 29, the last of the alarm. The time counts from when the alarm was raised,
  // and putting the fire out does not shorten it.
  while (data_->gameTurn < raised + 29) {
    turn();
    EXPECT_FLOAT_EQ(town->worshipLevel, 0.0f) << "turn " << data_->gameTurn;
  }
  turn();
  EXPECT_FALSE(town->IsAlarmed());
  EXPECT_FLOAT_EQ(town->worshipLevel, 0.5f);
  // The level put aside is cleared once it has been given back.
  EXPECT_FLOAT_EQ(town->savedWorshipLevel, 0.0f);

  // The tables outlive the test, so the three changed values are put back for those that follow.
  kind.own.SetI32(156, alarmTime);
  pitRecord.own.SetI32(0, pitKind);
  pitObject.own.SetF32(GObjectInfo::kIgnitionTemperature, ignition);
}
