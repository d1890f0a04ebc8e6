// The container natives over flocks, dances and towns, the object control
// natives' creature branches and the creature's script values, and the
// property numbers that read and write the creature's physique, a falling
// thing, a totem and a building: on the default land, called through the
// table on the machine's stack as the machine calls them, and one compiled
// script run by the host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/state/savegame.h"
#include "game/script/gscript.h"
#include "game/script/nativetable.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemind.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/puzzles/puzzletotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "tests/support/default_land.h"
#include "tests/support/temp_dir.h"

namespace {

class ContainerNatives : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    DefaultLandTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
    town_ = game_->people.FindTown(1);
    ASSERT_NE(town_, nullptr);
    ASSERT_GE(ScriptTownVillagers(town_).size(), 3u) << "the first town has villagers";
    creature_ = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
    ASSERT_NE(creature_, nullptr);
    // A place well away from the town for the test's own animals.
    town_->position.ToWorld(&place_);
    place_.x += 70.0f;
    place_.y = 0.0f;
  }
  static void Call(const char* name) {
    const int32_t n = NativeNumber(name);
    ASSERT_GT(n, 0) << name;
    ASSERT_TRUE(NativeIsBuilt(static_cast<uint32_t>(n))) << name;
    TheNativeFunctionTable()[n].Function();
  }
  static void Float(float v) { ScriptPushFloat(v); }
  static void Int(int32_t v) { ScriptPush(static_cast<uint32_t>(v), VM_INTEGER); }
  static void Bool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }
  static void Handle(int32_t h) { ScriptPush(static_cast<uint32_t>(h), VM_THING); }
  static int32_t HandleOf(GameThingWithPos* t) { return t != nullptr ? ScriptManage::GetHandle(t, 0) : 0; }
  static void Thing(GameThingWithPos* t) { Handle(HandleOf(t)); }
  static void At(const TW3DVector& p) {
    for (float v : {p.x, p.y, p.z}) {
      uint32_t w;
      std::memcpy(&w, &v, 4);
      ScriptPush(w, VM_COORD);
    }
  }
  // The one value a native leaves (nothing under it).
  static int32_t ResultHandle() {
    uint32_t type = 0;
    const uint32_t h = ScriptPop(&type);
    EXPECT_EQ(type, static_cast<uint32_t>(VM_THING));
    EXPECT_EQ(ScriptPop(), 0u) << "a native leaves one value";
    return static_cast<int32_t>(h);
  }
  static GameThingWithPos* ResultThing() { return ScriptManage::GetThing(ResultHandle()); }
  static float ResultFloat() {
    const float v = ScriptPopFloat();
    EXPECT_EQ(ScriptPop(), 0u) << "a native leaves one value";
    return v;
  }
  static bool ResultBool() {
    uint32_t type = 0;
    const uint32_t w = ScriptPop(&type);
    EXPECT_EQ(type, static_cast<uint32_t>(VM_BOOL));
    return w != 0;
  }
  // The first animal record of an object type code (2 herd, 4 hunter).
  static int32_t AnimalRecordOfCode(int32_t code) {
    for (int32_t i = 0; i < kAnimalInfoCount; ++i)
      if (AnimalInfoTable()[i].ObjectType() == code) return i;
    return -1;
  }
  Animal* MakeAnimal(int32_t code, float dx) {
    const int32_t record = AnimalRecordOfCode(code);
    EXPECT_GE(record, 0) << "the balance has an animal of code " << code;
    TW3DVector at = place_;
    at.x += dx;
    return dynamic_cast<Animal*>(CreateScriptObject(at, kScriptObjectTypeAnimal, record, 0.0f, 1.0f));
  }
  // A flock the script made at the test's place.
  Flock* MakeFlock() {
    At(place_);
    Call("FLOCK_CREATE");
    return dynamic_cast<Flock*>(ResultThing());
  }
  // As the machine calls the controlling native: what it resolves comes
  // under script control.
  int32_t Attach(GameThingWithPos* object, GameThingWithPos* container, bool leader = false) {
    Thing(object);
    Thing(container);
    Bool(leader);
    GScript::OnNativeCall(static_cast<uint32_t>(NativeNumber("FLOCK_ATTACH")));
    Call("FLOCK_ATTACH");
    GScript::OnNativeCall(0);
    return ResultHandle();
  }
  // Another town of the land with at least three villagers.
  Town* OtherTown() {
    TownSystem& towns = game_->Context().Towns();
    for (GameThing* t = towns.NextGameTown(nullptr); t != nullptr; t = towns.NextGameTown(t)) {
      auto* town = dynamic_cast<Town*>(t);
      if (town != nullptr && town != town_ && ScriptTownVillagers(town).size() >= 3) return town;
    }
    return nullptr;
  }
  int32_t Detach(int32_t object, GameThingWithPos* container) {
    Handle(object);
    Thing(container);
    Call("FLOCK_DETACH");
    return ResultHandle();
  }
  float SizeOf(int32_t h) {
    Handle(h);
    Call("ID_SIZE");
    return ResultFloat();
  }
  float Property(int32_t number, GameThingWithPos* thing) {
    Int(number);
    Thing(thing);
    Call("GET_PROPERTY");
    return ScriptPopFloat();
  }
  void SetProperty(int32_t number, GameThingWithPos* thing, float value) {
    Int(number);
    Thing(thing);
    Float(value);
    Call("SET_PROPERTY");
  }

  Town* town_ = nullptr;
  Creature* creature_ = nullptr;
  TW3DVector place_{};
};

// Livings and whole flocks join a script's flock (a leader last in its
// order), each held by the scripts in the flock member's state; they are
// counted, tested and walked in the flock's order, and taken out again.
TEST_F(ContainerNatives, FlocksTakeLivingsAndFlocksAndGiveThemBack) {
  Flock* flock = MakeFlock();
  ASSERT_NE(flock, nullptr);
  const int32_t flockHandle = HandleOf(flock);
  Animal* herd[3] = {MakeAnimal(2, 0.0f), MakeAnimal(2, 2.0f), MakeAnimal(2, 4.0f)};
  for (Animal* a : herd) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Attach(a, flock), flockHandle);
    EXPECT_EQ(a->flock, flock);
    EXPECT_EQ(a->stateRecord[0], kScriptStateFlockMember);
    EXPECT_EQ(ScriptManage::Count(HandleOf(a)), 1u) << "held by the scripts";
  }
  EXPECT_NE(flock->mapFlags & kMapFlagScripted, 0) << "the script's flock is scripted";
  EXPECT_EQ(SizeOf(flockHandle), 3.0f);
  Thing(herd[1]); Thing(flock);
  Call("FLOCK_MEMBER");
  EXPECT_TRUE(ResultBool());
  Thing(ScriptTownVillagers(town_).front()); Thing(flock);
  Call("FLOCK_MEMBER");
  EXPECT_FALSE(ResultBool()) << "a villager of the town is no member";

  // The walk follows the flock's order and leaves its cursor on each.
  const std::vector<Living*> order = flock->Members();
  Thing(flock);
  Call("GET_FIRST_IN_CONTAINER");
  int32_t at = ResultHandle();
  EXPECT_EQ(ScriptManage::GetThing(at), order[0]);
  for (size_t i = 1; i <= order.size(); ++i) {
    Thing(flock); Handle(at);
    Call("GET_NEXT_IN_CONTAINER");
    at = ResultHandle();
    if (i == order.size()) {
      EXPECT_EQ(at, 0) << "after the last: none";
    } else {
      EXPECT_EQ(ScriptManage::GetThing(at), order[i]);
      EXPECT_EQ(flock->cursor, i);
    }
  }

  // Taken out with none named: never the first of three.
  for (int round = 0; round < 8; ++round) {
    Living* first = flock->Members().front();
    const int32_t out = Detach(0, flock);
    GameThingWithPos* taken = ScriptManage::GetThing(out);
    ASSERT_NE(taken, nullptr);
    EXPECT_NE(taken, first) << "round " << round;
    EXPECT_FALSE(flock->IsMember(dynamic_cast<Living*>(taken)));
    EXPECT_EQ(SizeOf(flockHandle), 2.0f);
    EXPECT_EQ(Attach(taken, flock), flockHandle);
  }
  // A named herd animal leaves alone; a hunter leaves into a flock of its own.
  Animal* hunter = MakeAnimal(4, 6.0f);
  ASSERT_NE(hunter, nullptr);
  Attach(hunter, flock, true);
  EXPECT_EQ(flock->Leader(), hunter) << "the leader goes last";
  const int32_t hunterHandle = HandleOf(hunter);
  EXPECT_EQ(Detach(hunterHandle, flock), hunterHandle);
  ASSERT_NE(hunter->flock, nullptr);
  EXPECT_NE(hunter->flock, flock);
  EXPECT_EQ(ScriptManage::Count(hunterHandle), 0u) << "its reference released";
  const int32_t herdHandle = HandleOf(herd[2]);
  EXPECT_EQ(Detach(herdHandle, flock), herdHandle);
  EXPECT_EQ(herd[2]->flock, nullptr);
  // A living of another flock is no member to take: its own flock keeps it.
  Flock* own = dynamic_cast<Flock*>(hunter->flock);
  EXPECT_EQ(Detach(hunterHandle, flock), 0);
  EXPECT_EQ(hunter->flock, own);
  EXPECT_TRUE(own->IsMember(hunter));
  // A living stands for its flock: detaching from it takes from that flock.
  Attach(herd[2], flock);
  EXPECT_EQ(Detach(herdHandle, herd[0]), herdHandle);
  EXPECT_FALSE(flock->IsMember(herd[2]));

  // A whole flock joins: the other is emptied into this one and goes.
  Flock* other = MakeFlock();
  ASSERT_NE(other, nullptr);
  Attach(herd[2], other);
  Attach(hunter, other);
  const float before = SizeOf(flockHandle);
  EXPECT_EQ(Attach(other, flock), flockHandle);
  EXPECT_EQ(SizeOf(flockHandle), before + 2.0f);
  EXPECT_EQ(other->IsActive(), 0) << "the emptied flock goes";
}

// Disbanding each container, the sizes of every kind of thing, the flock's
// spacing test, the delete native's disband, and a script that lets its
// flock go.
TEST_F(ContainerNatives, DisbandSizesLimitsAndTheScriptsLettingAFlockGo) {
  Flock* flock = MakeFlock();
  ASSERT_NE(flock, nullptr);
  const int32_t flockHandle = HandleOf(flock);
  Animal* members[3] = {MakeAnimal(2, 0.0f), MakeAnimal(2, 1.0f), MakeAnimal(4, 2.0f)};
  for (Animal* a : members) Attach(a, flock);
  ScriptManage::AddReference(flockHandle);

  const struct {
    GameThingWithPos* thing;
    float size;
  } sizes[] = {
      {flock, 3.0f},
      {town_, static_cast<float>(town_->Population())},
      {members[0], 0.0f},  // a living is no container
      {nullptr, 0.0f},
  };
  for (const auto& c : sizes) EXPECT_EQ(SizeOf(HandleOf(c.thing)), c.size);

  Thing(flock);
  Call("FLOCK_WITHIN_LIMITS");
  EXPECT_TRUE(ResultBool()) << "its members stand within its spacing";
  members[0]->position.x += static_cast<int32_t>(6553.6f * 200.0f);
  Thing(flock);
  Call("FLOCK_WITHIN_LIMITS");
  EXPECT_FALSE(ResultBool()) << "one member strayed";
  members[0]->position.x -= static_cast<int32_t>(6553.6f * 200.0f);

  // The delete native with a mode that removes nothing still disbands.
  Handle(flockHandle);
  Int(7);
  Call("OBJECT_DELETE");
  EXPECT_EQ(SizeOf(flockHandle), 0.0f);
  EXPECT_EQ(flock->IsActive(), 1) << "the flock itself stays";
  for (Animal* a : members) {
    EXPECT_EQ(ScriptManage::Count(HandleOf(a)), 0u);
    EXPECT_EQ(a->stateRecord[0], kScriptStateReleased) << "a scripted member is released";
  }
  EXPECT_EQ(members[0]->flock, nullptr) << "a herd animal leaves alone";
  EXPECT_NE(members[2]->flock, nullptr) << "a hunter into a flock of its own";
  EXPECT_NE(members[2]->flock, flock);
  const std::vector<Villager*> townsfolk = ScriptTownVillagers(town_);
  Thing(town_);
  Call("FLOCK_DISBAND");
  EXPECT_EQ(ScriptTownVillagers(town_), townsfolk) << "a town is not disbanded";

  // A flock the scripts made and no longer hold is disbanded and removed.
  for (Animal* a : members) Attach(a, flock);
  ScriptManage::ReleaseReference(flockHandle);
  RunTurns(1);
  EXPECT_EQ(flock->IsActive(), 0);
  EXPECT_NE(members[0]->flock, flock);
  Handle(flockHandle);
  Call("FLOCK_WITHIN_LIMITS");
  EXPECT_TRUE(ResultBool()) << "a deleted flock answers true";
}

// A town's villagers walked abode by abode and then its homeless; a
// villager, a group's villagers and a spell dispenser change towns; taking
// a villager out of its town hands nothing back.
TEST_F(ContainerNatives, TownsAreWalkedAbodeByAbodeAndTakeVillagersAndDispensers) {
  const std::vector<Villager*> order = ScriptTownVillagers(town_);
  Thing(town_);
  Call("GET_FIRST_IN_CONTAINER");
  int32_t at = ResultHandle();
  std::vector<GameThingWithPos*> walked;
  while (at != 0 && walked.size() <= order.size()) {
    walked.push_back(ScriptManage::GetThing(at));
    Thing(town_); Handle(at);
    Call("GET_NEXT_IN_CONTAINER");
    at = ResultHandle();
  }
  ASSERT_EQ(walked.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(walked[i], order[i]) << i;
  // After a member that has gone: the first again.
  const int32_t goneHandle = HandleOf(order.back());
  order.back()->Remove(false);
  Thing(town_); Handle(goneHandle);
  Call("GET_NEXT_IN_CONTAINER");
  EXPECT_EQ(ResultThing(), ScriptTownVillagers(town_).front());

  Town* second = OtherTown();
  ASSERT_NE(second, nullptr);
  Villager* mover = ScriptTownVillagers(second).front();
  EXPECT_EQ(Attach(mover, town_), HandleOf(town_));
  EXPECT_EQ(mover->town, town_);
  // Taken out again: it leaves, and the native gives none.
  EXPECT_EQ(Detach(HandleOf(mover), town_), 0);
  EXPECT_NE(mover->town, town_);

  // A flock of villagers joins the town as a group.
  Flock* band = MakeFlock();
  ASSERT_NE(band, nullptr);
  Villager* pair[2] = {ScriptTownVillagers(second)[0], ScriptTownVillagers(second)[1]};
  for (Villager* v : pair) Attach(v, band);
  EXPECT_EQ(Attach(band, town_), HandleOf(town_));
  for (Villager* v : pair) EXPECT_EQ(v->town, town_);

  // A spell dispenser moves onto the town's building list.
  TW3DVector p = place_;
  p.z += 30.0f;
  // (Type 36 makes a dispenser of whichever abode record it names.)
  auto* dispenser = dynamic_cast<SpellDispenser*>(CreateScriptObject(p, 36, 0, 0.0f, 1.0f));
  ASSERT_NE(dispenser, nullptr);
  EXPECT_EQ(Attach(dispenser, town_), HandleOf(town_));
  EXPECT_EQ(dispenser->GetTown(), town_);
  int listed = 0;
  for (MultiMapFixed* b : town_->buildings) listed += b == dispenser ? 1 : 0;
  EXPECT_EQ(listed, 1);
  // The switch reaches the dispenser.
  Bool(false); Thing(dispenser);
  Call("SET_ACTIVE");
  EXPECT_EQ(dispenser->on, 0u);
  // Anything else is refused.
  TW3DVector m = place_;
  EXPECT_EQ(Attach(CreateScriptObject(m, kScriptObjectTypeMarker, kScriptAnySubtype, 0.0f, 1.0f), town_), 0);
}

// The creature's script pair plans its action when a script state is set;
// it fades in for scripts, is marked as turned by a script, and fades out
// (staying) when deleted in mode 1; its script values survive a save.
TEST_F(ContainerNatives, TheCreatureTakesItsScriptPlanFadeAndFocus) {
  constexpr int32_t kLookAtHand = 8;
  Thing(creature_); Int(kLookAtHand); Int(3);
  Call("SET_SCRIPT_ULONG");
  EXPECT_EQ(creature_->scriptPair.first, kLookAtHand);
  EXPECT_EQ(creature_->scriptPair.second, 3);
  const bool busy = creature_->IsBusy();
  Thing(creature_); Int(5);
  Call("SET_SCRIPT_STATE");
  if (busy) {
    EXPECT_EQ(creature_->mind.plans.desirePlans[kDesireForced].action, kLookAtHand) << "queued";
    EXPECT_FLOAT_EQ(creature_->mind.plans.desirePlans[kDesireForced].priority, 10.0f);
  } else {
    EXPECT_EQ(creature_->mind.plan.action, kLookAtHand) << "started";
  }

  Thing(creature_); Float(2.0f);
  Call("SET_OBJECT_FADE_IN");
  EXPECT_FLOAT_EQ(creature_->GetFade(), 1.0f) << "invisible at once";
  EXPECT_FLOAT_EQ(creature_->GetFadeTarget(), 0.0f);
  RunTurns(21);
  EXPECT_FLOAT_EQ(creature_->GetFade(), 0.0f) << "shown after its two seconds";

  TW3DVector p{};
  creature_->position.ToWorld(&p);
  p.x += 20.0f;
  Thing(creature_); At(p);
  Call("SET_FOCUS");
  EXPECT_NE(creature_->mapFlags & kMapFlagTakenByScript, 0);

  // Values only scripts set, kept through a save.
  SetProperty(26, creature_, -3.0f);
  SetProperty(29, creature_, 0.4f);
  SetProperty(33, creature_, 0.25f);
  const std::string file = (work_.Path() / "creaturescript.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, file.c_str()).ok);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  auto* back = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->scriptPair.first, kLookAtHand);
  EXPECT_EQ(back->scriptPair.second, 3);
  EXPECT_FLOAT_EQ(back->physique.strengthTrend, -1.0f);
  EXPECT_FLOAT_EQ(back->physique.energyTrend, 0.4f);
  EXPECT_FLOAT_EQ(back->physique.bodyHit, 0.25f);

  Thing(back); Int(1);
  Call("OBJECT_DELETE");
  EXPECT_EQ(back->IsActive(), 1) << "the creature stays";
  EXPECT_FLOAT_EQ(back->GetFadeTarget(), 1.0f);
  EXPECT_FLOAT_EQ(back->GetFadeRate(), 0.5f) << "fading out over 2 s";
}

// The property numbers of the creature and of the things that own them.
TEST_F(ContainerNatives, PropertiesOfTheCreatureATotemAThrownThingAndABuilding) {
  const struct {
    int32_t property;
    float written;
    float read;
  } creatureCases[] = {
      {26, -3.0f, -1.0f},  // held to -1 .. 1
      {26, 0.5f, 0.5f},
      {29, 7.5f, 7.5f},
      {33, 0.3f, 0.3f},
      {34, 0.35f, 0.35f},  // no other creature: the stored limit
      {35, 2.2f, 2.2f},
      {36, 2.0f, 1.0f},  // a switch
      {36, 0.0f, 0.0f},
  };
  for (const auto& c : creatureCases) {
    SCOPED_TRACE(c.property);
    SetProperty(c.property, creature_, c.written);
    EXPECT_FLOAT_EQ(Property(c.property, creature_), c.read);
  }
  Villager* villager = ScriptTownVillagers(town_).front();
  for (int32_t p : {26, 29, 33, 34, 35, 36}) EXPECT_EQ(Property(p, villager), 0.0f) << p;

  // A puzzle totem's level count.
  constexpr int32_t totemRow = 54;  // the totem lock's own record
  ASSERT_LT(totemRow, kAbodeInfoCount);
  auto* totem = dynamic_cast<PuzzleTotem*>(CreateScriptObject(place_, 34, totemRow, 0.0f, 1.0f));
  ASSERT_NE(totem, nullptr);
  EXPECT_EQ(Property(20, totem), 100.0f);
  SetProperty(20, totem, 4.0f);
  EXPECT_EQ(totem->levelCount, 4);
  EXPECT_EQ(Property(20, villager), 0.0f);

  // A thing thrown upward is not falling; moving downward it is, at the
  // speed of its body.
  TW3DVector above = place_;
  above.x += 10.0f;
  above.y = 30.0f;
  Object* stone = dynamic_cast<Object*>(CreateScriptObject(above, 20, 0, 0.0f, 1.0f));
  ASSERT_NE(stone, nullptr);
  const float up[3] = {0.0f, 4.0f, 3.0f};
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  const FlightResult flight = stone->StartFlight(up, spin, nullptr, 1, nullptr);
  ASSERT_NE(flight.record, nullptr);
  Int(6); Thing(stone);
  Call("GET_PROPERTY");
  EXPECT_FALSE(ResultBool()) << "rising";
  EXPECT_NEAR(Property(11, stone), 5.0f, 1e-4f);
  flight.record->body.velocity = TW3DVector{0.0f, -2.0f, 0.0f};
  Int(6); Thing(stone);
  Call("GET_PROPERTY");
  EXPECT_TRUE(ResultBool()) << "falling";

  // A built abode made unfinished again is a building site of its town, listed once.
  Abode* home = nullptr;
  for (MultiMapFixed* b : town_->buildings) {
    auto* a = dynamic_cast<Abode*>(b);
    if (a != nullptr && a->IsBuilt() == 1 && a->buildingSite == nullptr) home = a;
  }
  ASSERT_NE(home, nullptr);
  const size_t sites = town_->buildingSites.size();
  SetProperty(22, home, 0.5f);
  ASSERT_NE(home->buildingSite, nullptr);
  EXPECT_EQ(town_->buildingSites.size(), sites + 1);
  EXPECT_NEAR(Property(22, home), 0.5f, 1e-6f);
  SetProperty(22, home, 0.25f);
  EXPECT_EQ(town_->buildingSites.size(), sites + 1) << "listed once";
}

// Villagers of no tribe, things in flight found from the flight list, and
// a computer player's hand moved by the move native.
TEST_F(ContainerNatives, CreationOfNoTribeFlightSearchAndAComputerPlayersHand) {
  // Type 5 names a record; the villager is of its job among the kinds of no tribe.
  const int32_t record = 3;  // a tribe's record
  ASSERT_GE(VillagerInfoTable()[record].Tribe(), 0);
  Int(5); Int(record); At(place_);
  Call("CREATE");
  auto* made = dynamic_cast<Villager*>(ResultThing());
  ASSERT_NE(made, nullptr);
  EXPECT_LT(made->Kind()->Tribe(), 0);
  EXPECT_EQ(made->Kind()->Job(), VillagerInfoTable()[record].Job());

  // In flight near the point: found; the same thing resting there: not.
  TW3DVector above = place_;
  above.z += 15.0f;
  above.y = 20.0f;
  Object* stone = dynamic_cast<Object*>(CreateScriptObject(above, 20, 0, 0.0f, 1.0f));
  ASSERT_NE(stone, nullptr);
  TW3DVector where{};
  stone->position.ToWorld(&where);
  auto callFlying = [&] {
    Int(20); Int(kScriptAnySubtype); At(where); Float(5.0f); Bool(false);
    Call("CALL_FLYING");
    return ResultThing();
  };
  EXPECT_EQ(callFlying(), nullptr) << "resting";
  const float v[3] = {0.0f, 1.0f, 0.0f};
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  ASSERT_NE(stone->StartFlight(v, spin, nullptr, 1, nullptr).record, nullptr);
  EXPECT_EQ(callFlying(), stone);

  // The rival's hand moves towards the point.
  Int(2);
  Call("CALL_COMPUTER_PLAYER");
  const int32_t rival = ResultHandle();
  if (rival == 0) GTEST_SKIP() << "the default land's rival has no computer player";
  Int(2);
  Call("COMPUTER_PLAYER_READY");
  const bool readyBefore = ResultBool();
  Handle(rival); At(place_); Float(0.0f);
  Call("MOVE_GAME_THING");
  Int(2);
  Call("COMPUTER_PLAYER_READY");
  EXPECT_FALSE(ResultBool()) << "a move is under way (ready before: " << readyBefore << ")";
}

// Out-of-range values and dead things: every container native answers its
// default, and the game goes on.
TEST_F(ContainerNatives, DeadThingsGiveTheDefaultsAndTheGameGoesOn) {
  Flock* flock = MakeFlock();
  ASSERT_NE(flock, nullptr);
  Animal* a = MakeAnimal(2, 0.0f);
  ASSERT_NE(a, nullptr);
  Attach(a, flock);
  const int32_t flockHandle = HandleOf(flock);
  const int32_t animalHandle = HandleOf(a);
  // Values past what a flock's fields hold are held to them.
  const struct {
    float inner, outer, calm;
    uint16_t spacing, radius;
    int32_t busy;
  } limits[] = {
      {12.9f, 1.0e12f, 3.5f, 12, 65535, 3},
      {NAN, -40.0f, 1.0e20f, 0, 0, 0},
  };
  for (const auto& c : limits) {
    Thing(flock); Float(c.inner); Float(c.outer); Float(c.calm);
    Call("CHANGE_INNER_OUTER_PROPERTIES");
    EXPECT_EQ(flock->spacing, c.spacing);
    EXPECT_EQ(flock->radius, c.radius);
    EXPECT_EQ(flock->busy, c.busy);
  }
  ScriptManage::AddReference(flockHandle);
  a->Remove(false);
  flock->Remove(false);
  const struct {
    const char* native;
    void (*push)(int32_t, int32_t);
    uint32_t type;
    uint32_t value;
  } cases[] = {
      {"FLOCK_ATTACH", [](int32_t t, int32_t c) { Handle(t); Handle(c); Bool(false); }, VM_THING, 0u},
      {"FLOCK_DETACH", [](int32_t t, int32_t c) { Handle(t); Handle(c); }, VM_THING, 0u},
      {"FLOCK_MEMBER", [](int32_t t, int32_t c) { Handle(t); Handle(c); }, VM_BOOL, 0u},
      {"FLOCK_WITHIN_LIMITS", [](int32_t, int32_t c) { Handle(c); }, VM_BOOL, 1u},
      {"GET_FIRST_IN_CONTAINER", [](int32_t, int32_t c) { Handle(c); }, VM_THING, 0u},
      {"GET_NEXT_IN_CONTAINER", [](int32_t t, int32_t c) { Handle(c); Handle(t); }, VM_THING, 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.native);
    c.push(animalHandle, flockHandle);
    Call(c.native);
    uint32_t type = 0;
    EXPECT_EQ(ScriptPop(&type), c.value);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(ScriptPop(), 0u) << "nothing else left";
  }
  EXPECT_EQ(SizeOf(flockHandle), 0.0f);
  Handle(flockHandle);
  Call("FLOCK_DISBAND");
  Handle(animalHandle); Int(5); Int(0);
  Call("SET_SCRIPT_ULONG");
  Handle(animalHandle); Float(1.0f);
  Call("SET_OBJECT_FADE_IN");
  EXPECT_EQ(ScriptPop(), 0u) << "the natives without a result leave nothing";
  ScriptManage::ReleaseReference(flockHandle);
  RunTurns(2);
}

// One script, compiled and run by the host: it makes a flock, fills it,
// counts and walks it, takes one member out, and lets the flock go.
TEST_F(ContainerNatives, AScriptFillsWalksAndDisbandsAFlock) {
  char text[2048];
  std::snprintf(text, sizeof text, R"(global Size = 0
global Walked = 0
global Member = 0
global After = 0
global Done = 0
run script Herding

begin script Herding
	Herd = 0
	Each = 0
	Out = 0
start
	Herd = flock at [%.2f, 0, %.2f]
	populate Herd with 3 SCRIPT_OBJECT_TYPE_VILLAGER constant 0
	Size = size of Herd
	Each = get first in Herd
	while Each exists
		Walked = Walked + 1
		Each = get next in Herd after Each
	end while
	Out = detach from Herd
	if Out in Herd
		Member = 1
	end if
	After = size of Herd
	disband Herd
	Done = 1
end script Herding
)",
                place_.x, place_.z);
  testsupport::TempDir::Write(work_.File("scripts/Quests/herding.txt"), text);
  ASSERT_EQ(game_->script.CompileScript("herding.txt"), 0) << game_->script.LastMessage();
  RunTurns(10);
  EXPECT_EQ(game_->script.GetGlobalValue("Done"), 1.0f) << game_->script.LastMessage();
  EXPECT_EQ(game_->script.GetGlobalValue("Size"), 3.0f);
  EXPECT_EQ(game_->script.GetGlobalValue("Walked"), 3.0f);
  EXPECT_EQ(game_->script.GetGlobalValue("Member"), 0.0f) << "the one taken out is no member";
  EXPECT_EQ(game_->script.GetGlobalValue("After"), 2.0f);
}

}  // namespace
