// The computer player winning towns over and fighting creatures with what
// its hand throws and the miracles it casts, on the default land (player
// one, with the land's temple and creature, handed to the computer; player
// two is the rival): a thing thrown where a town's people will see it, the
// most impressive or destructive ready miracle, the heaviest rock for a
// rival creature, its own creature's emergencies; and a rival creature's
// throws and kicks counting for the rival's player, in a saved game too;
// a game saved with a tree in flight loads as saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/temple.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureexploration.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/mapsearch.h"
#include "game/world/people/town.h"
#include "game/world/people/towndesires.h"
#include "game/world/people/villager.h"
#include "game/world/rocks/rock.h"
#include "game/world/streams/stream.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/mobile.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/pot.h"
#include "game/world/trees/tree.h"
#include "tests/support/default_land.h"

namespace {

float AnyThrowable(Object* thing) { return thing->IsThrowable() != 0 ? 1.0f : 0.0f; }

TW3DVector World(const MapCoords& at) {
  TW3DVector v{};
  at.ToWorld(&v);
  return v;
}

MapCoords Offset(const MapCoords& at, float dx, float dz) {
  MapCoords m = at;
  m.x += WorldToMapUnits(dx);
  m.z += WorldToMapUnits(dz);
  return m;
}

class Impress : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (GComputerPlayer* rival = game_->computerPlayers.Of(game_->players[1])) rival->SetEnabled(false);
    game_->players[0].SetComputerControlled(true);
    cp = game_->computerPlayers.Of(game_->players[0]);
    ASSERT_NE(cp, nullptr);
    RunTurns(2);
    ASSERT_NE(cp->Tree(), nullptr);
    GameThing* t = game_->players[0].GetNextTown(nullptr);
    town = t != nullptr ? t->GetTown() : nullptr;
    ASSERT_NE(town, nullptr);
  }
  CPDesireNode* Node(const char* name) {
    CPDesireNode* n = cp->Tree()->FindByName(name, 0);
    EXPECT_NE(n, nullptr) << name;
    return n;
  }
  std::vector<int32_t> Queued() const {
    std::vector<int32_t> out;
    for (const PlayerSubAction& s : cp->ActionState()->Queue()) out.push_back(s.action);
    return out;
  }
  void HandAt(const MapCoords& at) { cp->ActionState()->SetHand(World(at)); }
  // A place with nothing the hand could throw within 260 world units,
  // the nearest found to `near` on a grid of 100 units (the island's
  // waters, a bare hill).
  MapCoords EmptyPlace(const MapCoords& near) {
    MapCoords best;
    float bestDistance = -1.0f;
    for (int32_t i = -40; i <= 40; ++i) {
      for (int32_t j = -40; j <= 40; ++j) {
        const MapCoords at = Offset(near, 100.0f * static_cast<float>(i), 100.0f * static_cast<float>(j));
        if (at.IsOnMap() == 0) continue;
        const float d = MapDistance(at, near);
        if (bestDistance >= 0.0f && d >= bestDistance) continue;
        if (FindBestObjectNear(at, &AnyThrowable, 260.0f) != nullptr) continue;
        best = at;
        bestDistance = d;
      }
    }
    EXPECT_GE(bestDistance, 0.0f) << "no empty place on the land";
    return best;
  }
  // The rival's creature: the land's, else one made by the temple the land
  // gives the rival.
  Creature* RivalCreature() {
    GPlayer& rival = game_->players[1];
    if (rival.creature != nullptr && (rival.creature->flags & kThingRemoved) == 0) return rival.creature;
    Citadel* temple = game_->temples.Of(1);
    if (temple == nullptr) return nullptr;
    MapCoords at = temple->GetHeartPosition();
    at.z += static_cast<int32_t>(40.0f * kCreatureMapUnitsPerWorldUnit);
    return Creature::CreateForPlayer(at, CreatureKindRecord(5), &rival);
  }
  // A free heap of wood, nobody's stock: a thing fit to throw for a show.
  Pot* FreeWood(const MapCoords& at) {
    return Pot::Create(at, kPotFreeWood, 20.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  }
  Rock* MakeRock(const MapCoords& at, float scale) {
    auto* rock = new (__FILE__, __LINE__) Rock(at, &MobileStaticInfoTable()[20], nullptr, nullptr, 0.0f, scale);
    if (rock != nullptr) rock->InitDisplay(at);
    return rock;
  }
  // The temple's icon of each magic type, charged whole.
  void ChargeIcons(const std::vector<int32_t>& types) {
    ASSERT_NE(town->worshipSite, nullptr);
    for (const int32_t type : types) {
      town->AddSpell(type);
      WorshipSpellIcon* icon = town->worshipSite->FindSpellIcon(type);
      ASSERT_NE(icon, nullptr) << type;
      icon->Charge(icon->GetCost());
    }
  }
  int32_t IconType(GameThing* icon) {
    return CurrentGame().Temple().IconMainSpell(dynamic_cast<WorshipSpellIcon*>(icon));
  }
  GComputerPlayer* cp = nullptr;
  Town* town = nullptr;
};

// A thing is thrown where the town's people will see it land: never a rock
// (kept for creatures), never a pile of its own towns' stores (what its own
// builders and households draw on; a rival town's store is fair game),
// never while the town sleeps, never with nothing to throw about the hand;
// the throw is refused from farther than 700 units.
TEST_F(Impress, AThingIsThrownToImpressWhereTheTownsPeopleWillSee) {
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  ASSERT_NE(impress->Parent(), nullptr);
  impress->Parent()->target = town;
  MapCoords gather;
  ASSERT_GT(town->FindGatherPoint(town->GetCentreMapCoords(), &gather), 0.01f);
  HandAt(gather);
  // The gathering point is the store's door: its piles lie about the hand,
  // and only its own town's stock is there to take.
  impress->target = nullptr;
  EXPECT_EQ(cp->RateThrowToImpress(*impress), 0.0f) << "its own store's piles are not for throwing";
  EXPECT_EQ(impress->target, nullptr);
  // At the rival's store the rival's piles are taken, for a show there.
  GameThing* r = game_->players[1].GetNextTown(nullptr);
  Town* rival = r != nullptr ? r->GetTown() : nullptr;
  ASSERT_NE(rival, nullptr);
  impress->Parent()->target = rival;
  MapCoords rivalGather;
  ASSERT_GT(rival->FindGatherPoint(rival->GetCentreMapCoords(), &rivalGather), 0.01f);
  HandAt(rivalGather);
  impress->target = nullptr;
  cp->RateThrowToImpress(*impress);
  auto* pile = dynamic_cast<Pot*>(impress->target);
  ASSERT_NE(pile, nullptr) << "a pile of the rival's store";
  EXPECT_NE(pile->GetContainer(), nullptr);
  EXPECT_EQ(pile->GetTown(), rival);
  impress->Parent()->target = town;
  HandAt(gather);
  Rock* rock = MakeRock(Offset(gather, 2.0f, 0.0f), 0.5f);
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(rock->IsThrowWeapon(), 0);
  Pot* wood = FreeWood(Offset(gather, -20.0f, 0.0f));
  ASSERT_NE(wood, nullptr);

  // Worth what the town's novelty for the player leaves of it: a show made
  // there wears it down by a tenth.
  const float fresh = cp->RateThrowToImpress(*impress);
  EXPECT_GT(fresh, 0.0f);
  town->Impress(EffectValues(kEffectBelief, 0.0f, nullptr, 0.0f, &game_->players[0]), 1.0f);
  const float worn = cp->RateThrowToImpress(*impress);
  EXPECT_NEAR(worn, 0.9f * fresh, 1e-5f) << "a town shown the same again is less impressed";
  const MapCoords hand = cp->GetHandMapPosition();
  auto* thing = dynamic_cast<Object*>(impress->target);
  ASSERT_NE(thing, nullptr) << "something about the hand to throw";
  EXPECT_EQ(thing, wood) << "the free heap, not its store's piles nor the rock";
  EXPECT_NE(thing, rock) << "a rock is for creatures";
  EXPECT_NE(thing->IsThrowable(), 0);
  EXPECT_EQ(thing->IsThrowWeapon(), 0);
  EXPECT_LE(MapDistance(thing->position, hand), 250.0f);
  MapCoords expected;
  town->FindGatherPoint(hand, &expected);
  const TW3DVector at = World(expected);
  EXPECT_FLOAT_EQ(impress->argument.position.x, at.x) << "where the town's people gather";
  EXPECT_FLOAT_EQ(impress->argument.position.z, at.z);

  cp->ResetActions();
  ASSERT_EQ(cp->DoThrowToImpress(*impress), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 7})) << "picked up and thrown at the place";
  EXPECT_FLOAT_EQ(cp->ActionState()->Queue().back().arguments[0].position.x, at.x);
  cp->ResetActions();
  impress->argument.position.x += 800.0f;
  EXPECT_EQ(cp->DoThrowToImpress(*impress), 0);
  EXPECT_EQ(cp->ActionState()->FailureText(), std::string("Invalid Pos"));

  struct Case {
    const char* what;
    bool asleep;
    bool emptyHand;
  };
  const Case cases[] = {{"the town asleep", true, false}, {"nothing to throw about the hand", false, true}};
  for (const Case& c : cases) {
    town->desires.SetBoost(kDesireSleep, c.asleep ? 1.0f : 0.0f);
    HandAt(c.emptyHand ? EmptyPlace(gather) : gather);
    impress->target = nullptr;
    EXPECT_EQ(cp->RateThrowToImpress(*impress), 0.0f) << c.what;
    EXPECT_EQ(impress->target, nullptr) << c.what;
  }
}

// The hand takes up the free heap it chose and throws it; a heap the hand
// may not take (barred from hands, or busy with something else) is never
// chosen, and one barred once the throw is queued fails the pick-up: the
// hand throws nothing, the heap keeps its wood and the action reports it.
TEST_F(Impress, TheThrowTakesUpItsHeapOrFailsWhenTheHandMayNot) {
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  impress->Parent()->target = town;
  MapCoords gather;
  ASSERT_GT(town->FindGatherPoint(town->GetCentreMapCoords(), &gather), 0.01f);
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  cp->SetEnabled(false);  // the queue is stepped here, never chosen again
  struct Case {
    const char* what;
    uint16_t bar;
  };
  // The heap taken up goes last: what it throws lands about the hand.
  const Case cases[] = {{"barred from hands", kHandFlagNoHand}, {"busy", kHandFlagBusy}, {"free to take", 0}};
  for (const Case& c : cases) {
    HandAt(gather);
    Pot* heap = FreeWood(Offset(gather, -20.0f, 0.0f));
    ASSERT_NE(heap, nullptr) << c.what;
    impress->target = nullptr;
    heap->mapFlags = static_cast<uint16_t>(heap->mapFlags | c.bar);
    cp->RateThrowToImpress(*impress);
    if (c.bar != 0) EXPECT_NE(impress->target, heap) << c.what << ": not chosen";
    heap->mapFlags = static_cast<uint16_t>(heap->mapFlags & ~c.bar);
    cp->RateThrowToImpress(*impress);
    ASSERT_EQ(impress->target, heap) << c.what;
    cp->ResetActions();
    ASSERT_EQ(cp->DoThrowToImpress(*impress), 1) << c.what;
    heap->mapFlags = static_cast<uint16_t>(heap->mapFlags | c.bar);
    // A heap taken whole is gone at the pick-up and deleted a turn later:
    // it is read only while the queue runs.
    bool held = false, failed = false, gone = false;
    for (int32_t step = 0; step < 600 && cp->ActionState()->HasCurrentAction(); ++step) {
      failed = failed || cp->ActionState()->RunStep() == 0;
      held = held || !status->IsHandEmpty();
      gone = gone || (heap->flags & kThingRemoved) != 0;
      RunTurns(1);
    }
    EXPECT_FALSE(cp->ActionState()->HasCurrentAction()) << c.what;
    EXPECT_EQ(held, c.bar == 0) << c.what;
    EXPECT_EQ(failed, c.bar != 0) << c.what;
    EXPECT_TRUE(status->IsHandEmpty()) << c.what;
    if (c.bar == 0) {
      EXPECT_TRUE(gone) << c.what << ": its wood all went into the hand";
      continue;
    }
    EXPECT_EQ(std::string(cp->ActionState()->FailureText()), "Could not pick up") << c.what;
    EXPECT_EQ(heap->amount, 20u) << c.what;
    heap->Remove(false);
  }
}

// A free heap holding no more than a portion is taken whole: the hand holds
// a new pot and the heap is gone. The game's turns run between the pick-up
// and the throw, and the throw still flies: the town sees the show, and no
// heap is left where the taken one lay. A heap of the hand's own kind goes
// into the hand itself and stays, for comparison.
TEST_F(Impress, AHeapTakenWholeIsThrownNotSetDownWhereItLay) {
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  impress->Parent()->target = town;
  MapCoords gather;
  ASSERT_GT(town->FindGatherPoint(town->GetCentreMapCoords(), &gather), 0.01f);
  cp->SetEnabled(false);  // the queue is stepped here, never chosen again
  struct Case {
    const char* what;
    int32_t entry;
    float amount;
    bool goes;  // the pick-up takes its stock into a new pot and it goes
  };
  const Case cases[] = {{"free food", kPotFreeFood, 30.0f, true},
                        {"free wood", kPotFreeWood, 20.0f, true},
                        {"a food heap of the hand's kind", kPotFoodPile, 30.0f, false}};
  for (const Case& c : cases) {
    HandAt(gather);
    const MapCoords lay = Offset(gather, -20.0f, 0.0f);
    Pot* heap = Pot::Create(lay, c.entry, c.amount, nullptr, nullptr, 0, 0.0f, 1.0f, false);
    ASSERT_NE(heap, nullptr) << c.what;
    impress->target = nullptr;
    ASSERT_GT(cp->RateThrowToImpress(*impress), 0.0f) << c.what;
    ASSERT_EQ(impress->target, heap) << c.what;
    const float before = town->GetImpression(0);
    cp->ResetActions();
    ASSERT_EQ(cp->DoThrowToImpress(*impress), 1) << c.what;
    // The heap is read only while the queue runs: once gone it is deleted
    // a turn later.
    bool failed = false, thrown = false, gone = false;
    for (int32_t step = 0; step < 600 && cp->ActionState()->HasCurrentAction(); ++step) {
      failed = failed || cp->ActionState()->RunStep() == 0;
      gone = gone || (heap->flags & kThingRemoved) != 0;
      thrown = thrown || PhysicsObject::Count() > 0;
      RunTurns(1);
    }
    for (int32_t turn = 0; turn < 300 && PhysicsObject::Count() > 0; ++turn) RunTurns(1);
    EXPECT_FALSE(failed) << c.what << ": " << cp->ActionState()->FailureText();
    EXPECT_EQ(gone, c.goes) << c.what;
    EXPECT_TRUE(thrown) << c.what << ": it flew";
    EXPECT_GT(town->GetImpression(0), before) << c.what << ": the show was seen";
    auto isPile = [](Object* o) { return dynamic_cast<PileResource*>(o) != nullptr ? 1.0f : 0.0f; };
    Object* left = FindBestObjectNear(lay, +isPile, 3.0f);
    EXPECT_EQ(left, nullptr) << c.what << ": a " << (left != nullptr ? left->GetDebugName() : "") << " lies where it lay";
    if (left != nullptr) left->Remove(false);  // not for the next case to choose
  }
}

// A thing a god's hand throws that lands among the town's people impresses
// the town for that god: its impression grows by the thing's throw value,
// the town names it as the last to impress it, and the computer player's
// next throw there is worth less. A thing let fall is no show.
TEST_F(Impress, AThingThrownIntoATownImpressesItForTheThrower) {
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  impress->Parent()->target = town;
  MapCoords gather;
  ASSERT_GT(town->FindGatherPoint(town->GetCentreMapCoords(), &gather), 0.01f);
  HandAt(gather);
  ASSERT_NE(FreeWood(Offset(gather, -20.0f, 0.0f)), nullptr);
  const float fresh = cp->RateThrowToImpress(*impress);
  ASSERT_GT(fresh, 0.0f);
  PhysicsThrower* hand = PhysicsThrowerOnBehalfOf(&game_->players[0]);
  ASSERT_NE(hand, nullptr);
  cp->SetEnabled(false);  // no show of its own while the things fly
  struct Case {
    const char* what;
    float speed;
    bool impresses;
  };
  const Case cases[] = {{"let fall", 0.0f, false}, {"thrown", 3.0f, true}};
  for (const Case& c : cases) {
    Rock* stone = MakeRock(Offset(gather, 3.0f, 0.0f), 0.3f);
    ASSERT_NE(stone, nullptr) << c.what;
    const float before = town->GetImpression(0);
    const int32_t lastTurn = town->LastImpressionTurn();
    if (stone->IsInMap() != 0) stone->RemoveFromMap();
    const float velocity[3] = {c.speed, 2.0f, c.speed};
    const float spin[3] = {0.0f, 0.0f, 0.0f};
    ReleaseRecord release;
    release.velocity = velocity;
    release.spin = spin;
    release.thrower = hand;
    stone->Drop(release);
    for (int32_t turn = 0; turn < 300 && PhysicsObject::FindForObject(stone) != nullptr; ++turn) RunTurns(1);
    ASSERT_EQ(PhysicsObject::FindForObject(stone), nullptr) << c.what << ": it came to rest";
    if (!c.impresses) {
      EXPECT_EQ(town->LastImpressionTurn(), lastTurn) << c.what;
      continue;
    }
    EXPECT_GT(town->GetImpression(0), before) << c.what;
    EXPECT_EQ(town->LastImpressingPlayer(), 0) << c.what;
    EXPECT_GT(town->LastImpressionTurn(), lastTurn) << c.what;
  }
  cp->SetEnabled(true);
  HandAt(gather);
  EXPECT_NEAR(cp->RateThrowToImpress(*impress), 0.9f * fresh, 1e-5f) << "another throw is worth less";
}

// A handful of the rival's store thrown at the store's door, where the
// rival's people gather, impresses the rival's town for the thrower: the
// store taking the handful in as it comes down still counts the show.
TEST_F(Impress, AHandfulThrownAtARivalsStoreImpressesItsTown) {
  // The rival's store lies beyond player one's temple and town: this is the
  // throw's show, not the hand's reach.
  game_->flags |= kGameInfluenceEverywhere;
  GameThing* r = game_->players[1].GetNextTown(nullptr);
  Town* rival = r != nullptr ? r->GetTown() : nullptr;
  ASSERT_NE(rival, nullptr);
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  impress->Parent()->target = rival;
  MapCoords gather;
  ASSERT_GT(rival->FindGatherPoint(rival->GetCentreMapCoords(), &gather), 0.01f);
  HandAt(gather);
  impress->target = nullptr;
  ASSERT_GT(cp->RateThrowToImpress(*impress), 0.0f);
  auto* pile = dynamic_cast<Pot*>(impress->target);
  ASSERT_NE(pile, nullptr);
  ASSERT_NE(pile->GetContainer(), nullptr) << "a pile of the rival's store";
  const float before = rival->GetImpression(0);
  const int32_t lastTurn = rival->LastImpressionTurn();
  cp->SetEnabled(false);  // the queue is stepped here, never chosen again
  cp->ResetActions();
  ASSERT_EQ(cp->DoThrowToImpress(*impress), 1);
  bool failed = false;
  for (int32_t step = 0; step < 600 && cp->ActionState()->HasCurrentAction(); ++step) {
    failed = failed || cp->ActionState()->RunStep() == 0;
    RunTurns(1);
  }
  ASSERT_FALSE(cp->ActionState()->HasCurrentAction());
  ASSERT_FALSE(failed) << cp->ActionState()->FailureText();
  for (int32_t turn = 0; turn < 300 && PhysicsObject::Count() > 0; ++turn) RunTurns(1);
  EXPECT_GT(rival->GetImpression(0), before) << "the show was seen";
  EXPECT_EQ(rival->LastImpressingPlayer(), 0);
  EXPECT_GT(rival->LastImpressionTurn(), lastTurn);

  // A handful in flight that meets a heap of its kind is taken in before
  // it lands: the show still counts, once.
  PhysicsThrower* hand = PhysicsThrowerOnBehalfOf(&game_->players[0]);
  ASSERT_NE(hand, nullptr);
  Pot* heap = Pot::Create(Offset(gather, 4.0f, 0.0f), kPotFreeFood, 30.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  Pot* handful = Pot::Create(Offset(gather, -4.0f, 0.0f), kPotFreeFood, 10.0f, nullptr, nullptr, 0, 0.0f, 1.0f, false);
  ASSERT_NE(heap, nullptr);
  ASSERT_NE(handful, nullptr);
  const float zero[3] = {0.0f, 0.0f, 0.0f};
  PhysicsObject* met = heap->StartFlight(zero, zero, nullptr, 1, nullptr).record;
  ASSERT_NE(met, nullptr);
  if (handful->IsInMap() != 0) handful->RemoveFromMap();
  const float velocity[3] = {3.0f, 2.0f, 0.0f};
  ReleaseRecord release;
  release.velocity = velocity;
  release.spin = zero;
  release.thrower = hand;
  PhysicsObject* flight = handful->Drop(release);
  ASSERT_NE(flight, nullptr);
  ASSERT_NE(flight->flags & kPhysicsThrownShow, 0u);
  const float seen = rival->GetImpression(0);
  flight->collided = met;
  handful->HitBy(flight, 0);
  EXPECT_NE(handful->flags & kThingRemoved, 0u) << "the heap took it in";
  EXPECT_EQ(heap->amount, 40u);
  EXPECT_GT(rival->GetImpression(0), seen) << "taken in on the way, the show still counts";
  EXPECT_EQ(rival->LastImpressingPlayer(), 0);
  EXPECT_EQ(flight->flags & kPhysicsThrownShow, 0u) << "once";
}

// A throw the hand cannot make (nothing held) fails, so the choice that
// queued it learns it did not happen.
TEST_F(Impress, AThrowWithNothingHeldFails) {
  cp->SetEnabled(false);
  cp->ResetActions();
  const PlayerSubActionArgument there = PlayerSubActionArgument::At(World(town->GetCentreMapCoords()));
  ASSERT_TRUE(cp->Queue(7, MakeArgumentList(&there)));
  bool failed = false;
  for (int32_t step = 0; step < 60 && cp->ActionState()->HasCurrentAction(); ++step)
    failed = failed || cp->ActionState()->RunStep() == 0;
  EXPECT_TRUE(failed);
  EXPECT_EQ(std::string(cp->ActionState()->FailureText()), "Nothing to throw");
}

// A miracle impresses the town it is cast in by its impressiveness, for
// its caster; cast where no town is, it impresses none.
TEST_F(Impress, AMiracleCastInATownImpressesItForItsCaster) {
  const GMagicEffectInfo& row = MagicEffectInfoTable()[20];
  ASSERT_GT(row.ComputerValue(), 0.0f);
  const float bonus = TownInfoTable()[0].FirstImpressionBonus();
  struct Case {
    const char* what;
    bool inTown;
  };
  const Case cases[] = {{"far from every town", false}, {"at the town's centre", true}};
  for (const Case& c : cases) {
    const float before = town->GetImpression(0);
    const float novelty = town->GetImpressionNovelty(0);
    const MapCoords at = c.inTown ? town->GetCentreMapCoords() : EmptyPlace(Offset(town->GetCentreMapCoords(), 2500.0f, 0.0f));
    GMagicInfo* record = GetMagicInfo(20);
    ASSERT_NE(record, nullptr);
    Spell* spell = nullptr;
    CastParameters parameters;
    parameters.power = 100.0f;
    ASSERT_EQ(CastAtPosition(*record, at, &game_->players[0], parameters, &spell, CastSource{}), 1) << c.what;
    if (!c.inTown) {
      EXPECT_EQ(town->GetImpression(0), before) << c.what;
      continue;
    }
    ASSERT_NE(spell, nullptr);
    ASSERT_EQ(spell->GetEffectInfo(), &row) << "the miracle's own effect row";
    const float first = before == 0.0f ? bonus : 0.0f;
    EXPECT_FLOAT_EQ(town->GetImpression(0), before + (row.ComputerValue() + first) * novelty) << c.what;
    EXPECT_EQ(town->LastImpressingPlayer(), 0) << c.what;
    EXPECT_FLOAT_EQ(town->GetImpressionNovelty(0), 0.9f * novelty) << c.what;
  }
}

// Of the ready miracles, the most impressive is cast where the town is
// impressed and the most destructive at its best building; a miracle for
// the town is nothing under a creature.
TEST_F(Impress, TheMostImpressiveOrDestructiveReadyMiracleIsChosenForATown) {
  // The shield (0.4), the strong shield (0.7) and the fireball (0.5
  // impressive, 0.6 destructive).
  ChargeIcons({1, 19, 20});
  CPDesireNode* spell = Node("CastSpellToImpress");
  spell->Parent()->target = town;
  const MapCoords centre = town->GetCentreMapCoords();
  HandAt(centre);
  MapCoords gather;
  const float impression = std::fmin(town->FindGatherPoint(centre, &gather), 1.0f);
  ASSERT_GT(impression, 0.0f);
  const float v = cp->RateImpressiveSpell(*spell);
  EXPECT_EQ(IconType(spell->target), 20) << "the most impressive of the three";
  EXPECT_FLOAT_EQ(v, cp->RateSpell(20, &centre, nullptr) * 0.7f * impression);
  EXPECT_FLOAT_EQ(spell->argument.position.x, World(gather).x);
  cp->ResetActions();
  ASSERT_EQ(cp->DoCastImpressiveSpell(*spell), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{2, 32, 16})) << "fetched, chanted for, cast at the place";

  CPDesireNode* destroy = Node("DestroytownWithSpell");
  destroy->Parent()->target = town;
  const float d = cp->RateDestructiveSpell(*destroy);
  EXPECT_GT(d, 0.0f);
  EXPECT_EQ(IconType(destroy->target), 1) << "the one that does harm";
  cp->ResetActions();
  ASSERT_EQ(cp->DoDestroyWithSpell(*destroy), 1);
  const auto& queue = cp->ActionState()->Queue();
  ASSERT_FALSE(queue.empty());
  EXPECT_EQ(queue.back().action, 17) << "a thrown miracle cast toward the building";

  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  spell->Parent()->target = own;
  spell->target = nullptr;
  EXPECT_EQ(cp->RateImpressiveSpell(*spell), 0.0f) << "no town to impress";
  EXPECT_EQ(spell->target, nullptr);
}

// The heaviest rock about the hand is thrown at a rival creature, unless
// the two creatures are already close enough to fight hand to hand.
TEST_F(Impress, TheHeaviestRockIsThrownAtARivalCreatureApartFromItsOwn) {
  Creature* rival = RivalCreature();
  ASSERT_NE(rival, nullptr);
  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  CPDesireNode* rock = Node("ThrowrockatCreature");
  rock->Parent()->target = rival;
  const MapCoords empty = EmptyPlace(own->position);
  HandAt(empty);
  Rock* light = MakeRock(Offset(empty, 10.0f, 0.0f), 0.4f);
  Rock* heavy = MakeRock(Offset(empty, -10.0f, 5.0f), 0.8f);
  ASSERT_NE(light, nullptr);
  ASSERT_NE(heavy, nullptr);
  ASSERT_GT(heavy->GetMass(), light->GetMass());
  ASSERT_TRUE(heavy->IsSmall()) << "a rock the hand can lift";
  const float apart = MapDistance(own->position, rival->position);
  ASSERT_GT(apart, 30.0f);
  EXPECT_EQ(cp->RateThrowRockAtCreature(*rock), 0.0f) << "worth nothing while creatures take no rock";
  EXPECT_EQ(rock->target, heavy);

  own->SetPositionInCell(Offset(rival->position, 5.0f, 0.0f));
  rock->target = nullptr;
  EXPECT_EQ(cp->RateThrowRockAtCreature(*rock), 0.0f) << "too close for throwing";
  EXPECT_EQ(rock->target, nullptr);
}

// A rival creature in the computer player's lands is answered, the more
// so inside its towns; an ally's creature there is not.
TEST_F(Impress, ARivalCreatureInItsLandsIsAnAggressiveOne) {
  Creature* rival = RivalCreature();
  ASSERT_NE(rival, nullptr);
  CPDesireNode* aggressive = Node("ReactToAggressiveCreature");
  const MapCoords centre = town->GetCentreMapCoords();
  ASSERT_EQ(CurrentGame().World().DominantPlayerAt(centre), 0) << "its influence holds its town";
  rival->SetPositionInCell(centre);
  struct Case {
    const char* whose;
    float relation;
    bool answered;
  };
  const Case cases[] = {{"a rival's", 0.0f, true}, {"an ally's", 1.0f, false}};
  for (const Case& c : cases) {
    game_->players[0].SetRelation(&game_->players[1], c.relation);
    aggressive->target = nullptr;
    const float v = cp->RateAggressiveCreature(*aggressive);
    if (c.answered) {
      EXPECT_FLOAT_EQ(v, 1.0f) << c.whose << ": inside its town";
      EXPECT_EQ(aggressive->target, rival) << c.whose;
    } else {
      EXPECT_EQ(v, 0.0f) << c.whose;
      EXPECT_EQ(aggressive->target, nullptr) << c.whose;
    }
  }
}

// The creature badly hurt or starving is an emergency: healing by how
// little life is left, food by as much as it wants.
TEST_F(Impress, TheCreaturesEmergencies) {
  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  CPDesireNode* damaged = Node("ReacttoCreatureDamagedEmergency");
  CPDesireNode* starving = Node("ReacttoCreatureStarvingEmergency");
  struct Case {
    float life, energy, food;
    float damagedValue, starvingValue;
    int32_t amount;
  };
  const Case cases[] = {{0.15f, 0.4f, 0.73f, 0.85f, 0.73f, 730},
                        {0.2f, 0.5f, 1.6f, 0.8f, 1.0f, 1000},
                        {0.25f, 0.6f, 0.73f, 0.0f, 0.0f, -1}};
  for (const Case& c : cases) {
    own->life = c.life;
    own->physique.energy = c.energy;
    own->mind.desires.value[4] = c.food;
    damaged->target = starving->target = nullptr;
    starving->argument = PlayerSubActionArgument::Whole(-1);
    EXPECT_FLOAT_EQ(cp->RateDamagedEmergency(*damaged), c.damagedValue) << c.life;
    EXPECT_EQ(damaged->target, c.damagedValue > 0.0f ? own : nullptr) << c.life;
    EXPECT_FLOAT_EQ(cp->RateStarvingEmergency(*starving), c.starvingValue) << c.energy;
    EXPECT_EQ(starving->argument.whole, c.amount) << c.energy << ": the food it wants";
  }
}

// Food a child chose is dropped on the creature (none chosen: nothing to
// give), a creature miracle is cast on it for a laugh and waited out, and
// the worst hurt worshipper at a site is healed.
TEST_F(Impress, TheCreatureIsFedOrLaughedAtAndAHurtWorshipperHealed) {
  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  ChargeIcons({10});
  WorshipSpellIcon* heal = town->worshipSite->FindSpellIcon(10);
  ASSERT_NE(heal, nullptr);

  CPDesireNode* feed = Node("GiveCreatureFood");
  ASSERT_NE(feed->FirstChild(), nullptr);
  std::vector<Villager*> people = town->Villagers();
  ASSERT_GE(people.size(), 2u);
  Object* food = people.back();
  feed->target = own;
  feed->FirstChild()->target = food;
  feed->FirstChild()->SetBestLeaf(feed->FirstChild());
  feed->SetBestLeaf(feed->FirstChild());
  cp->ResetActions();
  ASSERT_EQ(cp->DoGiveFoodToCreature(*feed), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 24}));
  feed->SetBestLeaf(feed);
  cp->ResetActions();
  EXPECT_EQ(cp->DoGiveFoodToCreature(*feed), 0);
  EXPECT_EQ(cp->ActionState()->FailureText(), std::string("No object to give"));

  CPDesireNode* laugh = cp->Tree()->FindByName("CastSpellOnMyCreatureForALaugh", 1);
  ASSERT_NE(laugh, nullptr);
  ASSERT_NE(laugh->Parent(), nullptr);
  EXPECT_FLOAT_EQ(cp->RateSpellForALaugh(*laugh->Parent()), 0.035937004f) << "no miracle acts on it";
  laugh->target = heal;
  cp->ResetActions();
  ASSERT_EQ(cp->DoSpellForALaugh(*laugh), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{2, 32, 15, 28}));
  const int32_t type = cp->ActionState()->Queue()[1].arguments[0].whole;
  EXPECT_GE(type, 26);
  EXPECT_LE(type, 30);

  CPDesireNode* cure = Node("CastHealSpellAtWorshipSite");
  cure->Parent()->target = town->worshipSite;
  cure->target = heal;
  std::vector<Villager*>& worshippers = town->worshipSite->worshippers;
  const std::vector<Villager*> kept = worshippers;
  worshippers.clear();
  cp->ResetActions();
  EXPECT_EQ(cp->DoCastHealAtWorshipSite(*cure), 0);
  EXPECT_EQ(cp->ActionState()->FailureText(), std::string("No villager to heal"));
  people[0]->life = 0.9f;
  people[1]->life = 0.4f;
  worshippers = {people[0], people[1]};
  cp->ResetActions();
  ASSERT_EQ(cp->DoCastHealAtWorshipSite(*cure), 1);
  const auto& queue = cp->ActionState()->Queue();
  ASSERT_FALSE(queue.empty());
  EXPECT_EQ(queue.back().action, 16) << "cast at the worst hurt";
  EXPECT_FLOAT_EQ(queue.back().arguments[0].position.x, World(people[1]->position).x);
  worshippers = kept;
}

// The compassionate miracle taught to its own creature is the best ready
// one whose effect row's class word is 1: never one of another class (2
// aggressive, 40 none), none without such a row, none for a parent that is
// no creature.
TEST_F(Impress, TheCompassionateMiracleTaughtIsTheBestReadyOneOfThatClass) {
  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  ChargeIcons({1, 10, 14});
  // The name's first node is the lessons' parent ("TeachCreature"), then
  // the lesson, then the miracle under it.
  CPDesireNode* lesson = cp->Tree()->FindByName("TeachCreatureCompassionateMagic", 2);
  ASSERT_NE(lesson, nullptr);
  ASSERT_EQ(std::string(lesson->GetInfo()->name), "TeachCreatureCompassionateMagic: 166 ")
      << "the miracle under the lesson";
  GMagicEffectInfo* rows = MagicEffectInfoTable();
  const int32_t kept[3] = {rows[1].CreatureDesire(0), rows[10].CreatureDesire(0), rows[14].CreatureDesire(0)};
  const MapCoords at = own->position;
  const struct {
    const char* what;
    int32_t fireball, heal, food;  // the rows' class words
    GameThing* parent;
    int32_t type;  // 0: none
  } cases[] = {
      {"no compassionate row", 2, 40, 40, own, 0},
      {"the heal's row compassionate", 2, 1, 40, own, 10},
      {"the food's row compassionate", 2, 40, 1, own, 14},
      {"an aggressive row only", 2, 2, 40, own, 0},
      {"a town for parent", 2, 1, 40, town, 0},
  };
  for (const auto& c : cases) {
    rows[1].own.SetI32(100, c.fireball);
    rows[10].own.SetI32(100, c.heal);
    rows[14].own.SetI32(100, c.food);
    lesson->Parent()->target = c.parent;
    lesson->target = nullptr;
    const float v = cp->RateCompassionateSpell(*lesson);
    if (c.type == 0) {
      EXPECT_EQ(v, 0.0f) << c.what;
      EXPECT_EQ(lesson->target, nullptr) << c.what;
      continue;
    }
    EXPECT_EQ(IconType(lesson->target), c.type) << c.what;
    EXPECT_GT(v, 0.0f) << c.what;
    EXPECT_FLOAT_EQ(v, cp->RateSpell(c.type, &at, nullptr)) << c.what;
  }
  rows[1].own.SetI32(100, kept[0]);
  rows[10].own.SetI32(100, kept[1]);
  rows[14].own.SetI32(100, kept[2]);
}

// The creature is sent to drink at the nearest coast its exploration map
// knows, the hand over it: its journey there, then the drinking action.
TEST_F(Impress, TheCreatureIsSentToDrinkAtTheNearestCoastItsMapKnows) {
  Creature* own = game_->players[0].creature;
  ASSERT_NE(own, nullptr);
  CPDesireNode* drink = Node("MakeCreatureDrink");
  drink->target = own;
  cp->ResetActions();
  ASSERT_EQ(cp->DoMakeCreatureDrink(*drink), 1) << cp->ActionState()->FailureText();
  EXPECT_EQ(Queued(), (std::vector<int32_t>{31, 1, 25})) << "its journey, the hand over it, the action";
  const auto& queue = cp->ActionState()->Queue();
  ASSERT_EQ(queue.size(), 3u);
  const MapCoords coast = MapCoords::FromWorldWithHeight(queue[0].arguments[1].position);
  const CreatureExplorationRegionEntry& region =
      CreatureGlobalExplorationMap::Get()
          .entries[(coast.CellRow() / kExplorationRegionCells) * kExplorationRegionSide +
                   coast.CellColumn() / kExplorationRegionCells];
  EXPECT_NE(region.kindMask & (1u << 4), 0u) << "a region of the coast";
  EXPECT_EQ(queue[2].arguments[1].whole, 55) << "drink from the sea";
  EXPECT_EQ(queue[2].arguments[0].object, own);

  drink->target = nullptr;
  cp->ResetActions();
  EXPECT_EQ(cp->DoMakeCreatureDrink(*drink), 0);
  EXPECT_EQ(cp->ActionState()->FailureText(), std::string("No creature"));
}

// A spell the computer player keeps looking for is the one it starts to
// charge, at a site with worshippers, until the icon holds some charge.
TEST_F(Impress, TheSpellItLooksForIsTheOneItCharges) {
  ASSERT_NE(town->worshipSite, nullptr);
  town->AddSpell(14);
  WorshipSpellIcon* food = town->worshipSite->FindSpellIcon(14);
  ASSERT_NE(food, nullptr);
  CPDesireNode* charge = Node("ChargeUpSpell");
  Citadel* temple = game_->temples.Of(0);
  ASSERT_NE(temple, nullptr);
  // Only the town's own site has a worshipper.
  std::vector<std::vector<Villager*>> kept;
  for (WorshipSite* site : temple->worshipSites) {
    kept.push_back(site != nullptr ? site->worshippers : std::vector<Villager*>{});
    if (site != nullptr) site->worshippers.clear();
  }
  std::vector<Villager*> people = town->Villagers();
  ASSERT_FALSE(people.empty());
  town->worshipSite->worshippers = {people.front()};
  for (int32_t i = 0; i < 30; ++i) cp->RateSpell(14, nullptr, nullptr);
  const float wanted = std::fmin(0.01f * static_cast<float>(cp->SpellInterest(14)), 1.0f);
  ASSERT_GE(wanted, 0.6f) << "each look at an icon not ready counts twice";
  EXPECT_GE(cp->RateChargeUpSpell(*charge), wanted);
  ASSERT_NE(charge->target, nullptr);
  cp->ResetActions();
  ASSERT_EQ(cp->DoChargeUpSpell(*charge), 1);
  EXPECT_EQ(cp->ActionState()->Queue().back().action, 33) << "its worshippers chant for it, no waiting";
  food->Charge(1.0f);
  charge->target = nullptr;
  cp->RateChargeUpSpell(*charge);
  EXPECT_NE(charge->target, food) << "it holds a charge already";
  town->worshipSite->worshippers.clear();
  charge->target = nullptr;
  EXPECT_EQ(cp->RateChargeUpSpell(*charge), 0.0f) << "no site with worshippers";
  EXPECT_EQ(charge->target, nullptr);
  for (size_t i = 0; i < kept.size(); ++i)
    if (temple->worshipSites[i] != nullptr) temple->worshipSites[i]->worshippers = kept[i];
}

// A miracle is cast only from a hand that readied it: readied from its icon
// charged whole, it takes the icon's charge into the hand and its cast
// spends it, so the icon must charge again for the next; an icon short of
// its charge readies nothing and no spell is made, the charge left on it.
// Fetched from its icon, the worshippers' chant hands no seed to the
// computer's hand (that is a person's), so the spell is still there to
// ready. A game saved with a spell readied loads with it in the hand.
TEST_F(Impress, AMiracleIsCastOnlyWhenItsChargedIconReadiesIt) {
  ASSERT_NE(town->worshipSite, nullptr);
  town->AddSpell(14);
  WorshipSpellIcon* food = town->worshipSite->FindSpellIcon(14);
  ASSERT_NE(food, nullptr);
  const float cost = food->GetCost();
  ASSERT_GT(cost, 0.0f);
  Object* store = town->GetMainStore(0);
  ASSERT_NE(store, nullptr);
  GInterfaceStatus* status = game_->players[0].GetActiveInterfaceStatus();
  ASSERT_NE(status, nullptr);
  cp->SetEnabled(false);  // the test's queue alone runs
  struct Case {
    const char* what;
    float share;   // of the cost on the icon
    bool fetched;  // from its icon first, the worshippers chanting
    bool cast;
  };
  const Case cases[] = {{"charged whole", 1.0f, false, true},
                        {"half charged", 0.5f, false, false},
                        {"charged whole, fetched and chanted for", 1.0f, true, true}};
  for (const Case& c : cases) {
    food->Withdraw(food->storedCharge);
    food->Charge(cost * c.share);
    const int32_t casts = cp->SpellCastCount();
    HandAt(food->position);
    cp->ResetActions();
    // The chant starts only at a site with prayer to give (the land's site
    // has no dancers yet): its prayer is made unlimited, as a script may.
    town->worshipSite->unlimitedPrayer = c.fetched ? 1 : 0;
    if (c.fetched) ASSERT_TRUE(cp->FetchSpell(food)) << c.what;
    ASSERT_TRUE(cp->CastSpellOnObject(store, food, 0.0f)) << c.what;
    EXPECT_EQ(Queued().back(), 15) << c.what;
    bool readied = false, failed = false, seed = false, cast = false;
    std::string why;
    for (int32_t step = 0; step < 900 && cp->ActionState()->HasCurrentAction(); ++step) {
      if (cp->ActionState()->RunStep() == 0 && !failed) {
        failed = true;
        why = cp->ActionState()->FailureText();
      }
      readied = readied || cp->ReadiedSpell() == 14;
      cast = cast || cp->SpellCastCount() > casts;  // recorded, until the spell ends
      seed = seed || !status->IsHandEmpty();
      RunTurns(1);
    }
    EXPECT_FALSE(cp->ActionState()->HasCurrentAction()) << c.what;
    EXPECT_FALSE(seed) << c.what << ": no seed in the computer's hand";
    EXPECT_EQ(readied, c.cast) << c.what;
    EXPECT_EQ(failed, !c.cast) << c.what << ": " << why;
    EXPECT_EQ(cast, c.cast) << c.what;
    EXPECT_EQ(cp->ReadiedSpell(), 0) << c.what << ": spent, or never readied";
    if (c.cast) {
      EXPECT_GT(food->GetCostRemaining(), 0.0f) << c.what << ": the cast spent the icon's charge";
    } else {
      EXPECT_EQ(why, "No spell created") << c.what;
      EXPECT_FLOAT_EQ(food->storedCharge, cost * c.share) << c.what << ": its charge stays on the icon";
    }
  }

  town->worshipSite->unlimitedPrayer = 0;

  // Readied and closed down uncast, the charge goes back to its icon.
  food->Withdraw(food->storedCharge);
  food->Charge(cost);
  ASSERT_TRUE(cp->PrepareSpell(14));
  EXPECT_FLOAT_EQ(food->storedCharge, 0.0f);
  EXPECT_FLOAT_EQ(cp->ReadiedCharge(), cost);
  EXPECT_FALSE(cp->PrepareSpell(0));
  EXPECT_FLOAT_EQ(food->storedCharge, cost);

  // Saved with the spell readied, loaded with it in the hand.
  ASSERT_TRUE(cp->PrepareSpell(14));
  const std::string file = (work_.Path() / "readied.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  GComputerPlayer* again = game_->computerPlayers.Of(game_->players[0]);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->ReadiedSpell(), 14);
  EXPECT_FLOAT_EQ(again->ReadiedCharge(), cost);
}

// A villager of a town that wants to worship, standing away from its site,
// is chosen to be carried there (a carry still worth nothing); set down at
// the site's drop point (not thrown) it lands, takes up worship there and
// joins the site's worshippers.
TEST_F(Impress, AVillagerIsCarriedToTheSiteItsTownWantsToWorshipAt) {
  WorshipSite* site = town->worshipSite;
  ASSERT_NE(site, nullptr);
  ASSERT_NE(site->IsBuilt(), 0);
  CPDesireNode* carry = Node("TakeVillagerFromTownToWorshipSite");
  carry->Parent()->target = site;
  std::vector<Villager*> kept = site->worshippers;
  site->worshippers.clear();
  EXPECT_EQ(cp->RateVillagerForWorshipSite(*carry), 0.0f) << "worth nothing while carries would empty the towns";
  auto* chosen = dynamic_cast<Villager*>(carry->target);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->GetTown(), town);
  MapCoords drop;
  ASSERT_EQ(site->GetAttachmentPoint(9, &drop), 1);
  EXPECT_GT(MapDistance(chosen->position, drop), 50.0f) << "not one already there";

  // An adult of the town, to watch it take up worship.
  Villager* villager = nullptr;
  for (Villager* v : town->Villagers())
    if (v->IsChild() == 0 && v->CanBePickedUp(nullptr) != 0 && MapDistance(v->position, drop) > 50.0f) villager = v;
  ASSERT_NE(villager, nullptr);
  carry->target = villager;
  cp->ResetActions();
  ASSERT_EQ(cp->DoTakeVillagerToWorshipSite(*carry), 1);
  EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 1, 23, 8})) << "taken, carried fast, a wait, let go";
  EXPECT_FLOAT_EQ(cp->ActionState()->Queue()[1].arguments[1].number, 900.0f);
  GInterfaceStatus* hand = game_->players[0].GetActiveInterfaceStatus();
  bool held = false;
  int32_t turns = 0;
  for (; turns < 600 && !(held && hand->GetHeldObject() != villager); ++turns) {
    RunTurns(1);
    held = held || hand->GetHeldObject() == villager;
  }
  ASSERT_TRUE(held) << "the hand took it";
  ASSERT_LT(turns, 600) << "and let it go";
  cp->SetEnabled(false);  // it takes the villager up for nothing else
  EXPECT_LT(MapDistance(villager->position, drop), 1.0f) << "set down at the drop point";
  EXPECT_NE(villager->GetEffectiveState(), kStateHeld) << "no longer in the hand's hold";
  EXPECT_EQ(villager->discipleRole, 11) << "the role beside its town's site";
  bool worships = false;
  for (int32_t i = 0; i < 300 && !worships; ++i) {
    RunTurns(1);
    worships = std::find(site->worshippers.begin(), site->worshippers.end(), villager) != site->worshippers.end();
  }
  EXPECT_TRUE(worships) << "it joins the site's worshippers";
  for (Villager* v : site->worshippers)
    if (std::find(kept.begin(), kept.end(), v) == kept.end()) kept.push_back(v);
  site->worshippers = kept;
}

// What a rival's creature throws or kicks flies for the rival's player:
// the hit on a villager is that player's attack on its town, and a game
// saved with the thing in flight keeps its thrower.
TEST_F(Impress, WhatARivalCreatureThrowsCountsForItsPlayer) {
  Creature* rival = RivalCreature();
  ASSERT_NE(rival, nullptr);
  ASSERT_EQ(rival->GetPlayer(), &game_->players[1]);
  std::vector<Villager*> people = town->Villagers();
  ASSERT_FALSE(people.empty());
  const MapCoords empty = EmptyPlace(rival->position);
  struct Case {
    const char* what;
    bool kick;
  };
  const Case cases[] = {{"a throw", false}, {"a kick", true}};
  Object* flying = nullptr;
  for (const Case& c : cases) {
    Rock* stone = MakeRock(Offset(empty, c.kick ? 20.0f : -20.0f, 0.0f), 0.4f);
    ASSERT_NE(stone, nullptr);
    TW3DVector from = World(stone->position);
    from.y += 30.0f;
    if (c.kick) {
      rival->body.SetActionTarget(stone);
      rival->body.KickTarget(from, TW3DVector{0.0f, 1.0f, 0.0f});
    } else {
      rival->body.SetHeldObject(stone);
      rival->body.ThrowHeld(from, TW3DVector{0.0f, 20.0f, 0.0f});
    }
    PhysicsObject* record = PhysicsObject::FindForObject(stone);
    ASSERT_NE(record, nullptr) << c.what;
    EXPECT_EQ(PhysicsObject::GetThrowerPlayer(record), &game_->players[1]) << c.what;

    for (TownHitRecord& h : town->hits) h = TownHitRecord{};
    ASSERT_GT(stone->GetMassFactor(), 0.0f);
    record->impactSpeed = 10.0f * stone->GetMassFactor() * 9.81f;
    people.front()->life = 1.0f;
    people.front()->HitBy(record, 0);
    EXPECT_GT(town->HitRecord(1).harm, 0.0f) << c.what << ": the rival's attack";
    EXPECT_EQ(town->HitRecord(0).harm, 0.0f) << c.what;
    Town* threatened = nullptr;
    GPlayer* attacker = nullptr;
    EXPECT_GT(cp->FindThreatenedTown(&threatened, &attacker), 0.0f) << c.what;
    EXPECT_EQ(threatened, town) << c.what;
    EXPECT_EQ(attacker, &game_->players[1]) << c.what;
    flying = stone;
  }

  ASSERT_NE(PhysicsObject::FindForObject(flying), nullptr);
  const std::string file = (work_.Path() / "thrown.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  int32_t rivals = 0;
  for (int32_t i = 0; i < PhysicsObject::Count(); ++i)
    if (PhysicsObject::GetThrowerPlayer(PhysicsObject::At(i)) == &game_->players[1]) ++rivals;
  EXPECT_EQ(rivals, 2) << "both bodies in flight keep the rival's thrower";
}

// A game saved while a tree thrown at a town flies (on the land with its
// waterfall) loads as it was saved: the tree keeps the sway phase of the
// heading it stood at (a load took it afresh from its heading in flight)
// and the waterfall comes back at its place (a load lost it).
TEST_F(Impress, AGameSavedWithAThrownTreeInFlightLoadsAsSaved) {
  ASSERT_EQ(GWaterfall::Count(), 1) << "the land's waterfall";
  CPDesireNode* impress = Node("ThrowThingsToImpress");
  impress->Parent()->target = town;
  MapCoords gather;
  ASSERT_GT(town->FindGatherPoint(town->GetCentreMapCoords(), &gather), 0.01f);
  HandAt(gather);
  Tree* tree = Tree::Create(Offset(gather, -20.0f, 0.0f), &TreeInfoTable()[0], nullptr, 1.0f, 3.1f, 1.0f);
  ASSERT_NE(tree, nullptr);
  const uint16_t phase = tree->displayBits & kTreeSwayMask;
  ASSERT_NE(phase, 0u) << "a heading whose sway phase is not the flight's";
  impress->target = nullptr;
  EXPECT_EQ(cp->RateThrowToImpress(*impress), 0.0f) << "a tree is never chosen for a show";
  impress->target = tree;  // the throw a script names may take one
  impress->argument.position = World(gather);
  cp->ResetActions();
  ASSERT_EQ(cp->DoThrowToImpress(*impress), 1) << cp->ActionState()->FailureText();
  for (int32_t turn = 0; turn < 600 && (tree->mapFlags & kMapFlagInFlight) == 0; ++turn) RunTurns(1);
  ASSERT_NE(tree->mapFlags & kMapFlagInFlight, 0u) << "never thrown";
  RunTurns(2);
  ASSERT_NE(tree->mapFlags & kMapFlagInFlight, 0u) << "still flying";
  const MapCoords fall = GWaterfall::First()->position;
  const std::string file = (work_.Path() / "thrown.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  const uint64_t atSave = ComputeSavedStateHash(*game_);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(ComputeSavedStateHash(*game_), atSave);
  ASSERT_EQ(GWaterfall::Count(), 1);
  EXPECT_EQ(GWaterfall::First()->position.x, fall.x);
  EXPECT_EQ(GWaterfall::First()->position.z, fall.z);
  Tree* flying = nullptr;
  for (Tree* t = Tree::ListHead(); t != nullptr; t = t->NextTree())
    if ((t->mapFlags & kMapFlagInFlight) != 0) flying = t;
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->displayBits & kTreeSwayMask, phase);
}

}  // namespace
