// Landscape vortices on the default land, headless: the time curves; an
// in-vortex that opens swallows nothing until it is open, then takes what
// stands within its pull into its file and leaves what stands beyond; the
// two carrying kinds level the ground about them and the volcano does not;
// an out-vortex without stored things throws out exactly 30 new villagers
// (every fifth a child), and throws out what an in-vortex stored, each into
// its town or herd (a villager into its group as a disciple), marked as come
// from a vortex until the out-vortex goes, counting the wood and food; a closed vortex goes 7 seconds later; a game saved
// mid-vortex goes on alike after the load; a damaged vortex record is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/kernel/landscapequery.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/core/state/vortexsave.h"
#include "game/core/state/landscapevortex.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/script/scriptthings.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/worshipsite.h"
#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_world.h"
#include "game/world/things/mobile.h"
#include "game/world/things/pot.h"
#include "game/world/gmap.h"
#include "tests/support/default_land.h"

namespace {

class VortexOnTheLand : public testsupport::DefaultLandTest {
 protected:
  void SetUp() override {
    testsupport::DefaultLandTest::SetUp();
    SetSaveGameFolder(work_.Path().string());
  }
  void TearDown() override {
    SetSaveGameFolder("Saves");
    testsupport::DefaultLandTest::TearDown();
  }
  // A clear point a little way from the first town's worship site.
  MapCoords Base() const {
    const MapCoords site = game_->people.FindTown(1)->worshipSite->position;
    return MapCoords(site.x + 6 * 65536, site.z + 6 * 65536);
  }
  static MobileObject* Crate(const MapCoords& at) {
    return MobileObject::Create(at, &MobileObjectInfoTable()[0], nullptr, 0.0f, 1.0f);
  }
  // Whether the thing still stands within a cell of where it was put (a
  // swallowed thing is deleted: only its address is compared).
  static bool Present(const Object* thing, const MapCoords& at) {
    GMap* map = TheGameMap();
    for (int32_t dz = -1; dz <= 1; ++dz)
      for (int32_t dx = -1; dx <= 1; ++dx) {
        MapCell* cell = map->GetCell(MapCoords(at.x + dx * 65536, at.z + dz * 65536));
        if (cell == nullptr) continue;
        for (Object* o = cell->FindObject(-1, nullptr); o != nullptr; o = cell->FindObject(-1, o))
          if (o == thing && (o->flags & kThingRemoved) == 0) return true;
      }
    return false;
  }
  static bool Listed(const LandscapeVortex* v) {
    for (const LandscapeVortex* x : LandscapeVortex::All())
      if (x == v) return true;
    return false;
  }
  std::string StoreText() const {
    std::ifstream in(work_.Path() / "vortex.txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The things the in-vortex's pull carries now.
  static std::vector<GameThing*> Carried(const LandscapeVortexIn* v) {
    std::vector<GameThing*> out;
    auto* e = dynamic_cast<RZPSysInterface*>(v->pullEffect);
    if (e == nullptr || e->manager == nullptr) return out;
    for (AtomCollection* c = e->manager->collections; c != nullptr; c = c->next)
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next)
        if (auto* r = dynamic_cast<RenderParticleGameObject*>(a->renderParticle); r != nullptr && r->object != nullptr)
          out.push_back(r->object);
    return out;
  }
  static int32_t Altitude(int32_t x, int32_t z) {
    LandscapeCell cell;
    return LandscapeCellAt(static_cast<uint32_t>(x), static_cast<uint32_t>(z), &cell) ? cell.altitude : -1;
  }
};

TEST(VortexCurves, OpennessEasingAndTextureFollowTheirStates) {
  struct Case {
    int32_t state;
    float t, openness, eased, texture;
  };
  const Case cases[] = {
      {0, 3.0f, 0.0f, 0.0f, 0.0f},    // idle
      {1, 3.0f, 1.0f, 1.0f, 0.6f},    // open
      {2, 1.0f, 0.0f, 0.0f, 0.5f},    // opening: nothing shows for 2 s, the ground's light rises
      {2, 4.5f, 0.5f, 0.75f, 0.8f},   // half way
      {2, 7.5f, 1.0f, 1.0f, 0.6f},    // fully open
      {3, 0.0f, 1.0f, 1.0f, 0.6f},    // closing: the ground stays shaped
      {3, 2.5f, 0.5f, 1.0f, 0.8f},
      {3, 6.0f, 0.0f, 1.0f, 0.5f},
      {3, 7.0f, 0.0f, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "state " << c.state << " at " << c.t);
    EXPECT_NEAR(VortexOpenness(c.state, c.t), c.openness, 1e-4f);
    EXPECT_NEAR(VortexEasedOpenness(c.state, c.t), c.eased, 1e-4f);
    EXPECT_NEAR(VortexTextureStrength(c.state, c.t), c.texture, 1e-4f);
  }
}

TEST_F(VortexOnTheLand, OnlyTheThreeKindsExist) {
  EXPECT_EQ(CreateLandscapeVortex(Base(), 3), nullptr);
  EXPECT_EQ(CreateLandscapeVortex(Base(), -1), nullptr);
  for (int32_t kind = 0; kind < 3; ++kind) {
    LandscapeVortex* v = CreateLandscapeVortex(MapCoords(Base().x + kind * 15 * 65536, Base().z), kind);
    ASSERT_NE(v, nullptr) << kind;
    EXPECT_EQ(v->kind, kind);
    EXPECT_EQ(v->radius, 50.0f);
    EXPECT_EQ(v->GetObjectType(), 23);
  }
  EXPECT_EQ(LandscapeVortex::All().size(), 3u);
}

// What an in-vortex takes and leaves, and when: nothing while it opens,
// then the crates within its pull (into its file) but not one beyond it.
TEST_F(VortexOnTheLand, AnInVortexSwallowsWhatStandsWithinItsPullOnceOpen) {
  const MapCoords at = Base();
  auto* v = dynamic_cast<LandscapeVortexIn*>(CreateLandscapeVortex(at, kVortexKindIn));
  ASSERT_NE(v, nullptr);
  struct Placed {
    const char* what;
    float dx;
    bool taken;
    MobileObject* crate = nullptr;
    MapCoords at;
  };
  Placed placed[] = {{"at the centre", 0.5f, true, nullptr, {}},
                     {"12 units out", 12.0f, true, nullptr, {}},
                     {"35 units out", 35.0f, true, nullptr, {}},
                     {"90 units out", 90.0f, false, nullptr, {}}};
  for (Placed& p : placed) {
    p.at = MapCoords(at.x + static_cast<int32_t>(p.dx * 6553.6f), at.z);
    p.crate = Crate(p.at);
    ASSERT_NE(p.crate, nullptr) << p.what;
  }
  v->Open();
  RunTurns(60);  // opening: 7 seconds
  for (const Placed& p : placed) EXPECT_TRUE(Present(p.crate, p.at)) << p.what << " while the vortex opens";
  EXPECT_EQ(v->counters[0], 0);
  RunTurns(20);
  EXPECT_EQ(v->state, LandscapeVortex::kStateOpen);
  int32_t taken = 0;
  for (const Placed& p : placed) {
    EXPECT_EQ(!Present(p.crate, p.at), p.taken) << p.what;
    taken += p.taken ? 1 : 0;
  }
  EXPECT_GE(v->counters[0], taken) << "each taken thing is in the vortex's file";
  EXPECT_NE(StoreText().find("CREATE"), std::string::npos) << StoreText();
}

// The two carrying kinds level the ground within 50 units toward its
// average as they open; the volcano leaves it; a closed vortex goes.
TEST_F(VortexOnTheLand, OpeningLevelsTheGroundAndAClosedVortexGoes) {
  struct Case {
    int32_t kind;
    bool levels;
  };
  const Case cases[] = {{kVortexKindIn, true}, {kVortexKindOut, true}, {kVortexKindVolcano, false}};
  int32_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const MapCoords at(Base().x + n * 15 * 65536, Base().z);
    ++n;
    const int32_t cx = at.x / 65536, cz = at.z / 65536;
    std::vector<int32_t> before;
    for (int32_t i = -2; i <= 2; ++i) before.push_back(Altitude(cx + i, cz - i));
    LandscapeVortex* v = CreateLandscapeVortex(at, c.kind);
    ASSERT_NE(v, nullptr);
    v->Open();
    RunTurns(150);  // an out-vortex opens once its 30 people are out
    std::vector<int32_t> after;
    for (int32_t i = -2; i <= 2; ++i) after.push_back(Altitude(cx + i, cz - i));
    if (c.levels) {
      ASSERT_FALSE(v->captured.empty());
      const auto level = static_cast<int32_t>(std::lround(v->average));
      for (int32_t h : after) EXPECT_EQ(h, level < 1 ? 0 : level);
    } else {
      EXPECT_TRUE(v->captured.empty());
      EXPECT_EQ(after, before);
    }
    v->Close();
    RunTurns(69);
    EXPECT_TRUE(Listed(v)) << "still closing";
    RunTurns(3);
    EXPECT_FALSE(Listed(v)) << "gone 7 seconds after it closed";
  }
}

// With nothing stored an out-vortex throws out exactly 30 new villagers
// (every fifth made a child of 1 to 9, the others 16 to 21) into its town,
// tracks them, then stops; it stays opening while it has people to throw
// out, then opens.
TEST_F(VortexOnTheLand, AnOutVortexWithoutAStoreThrowsOutThirtyPeople) {
  for (int32_t n = 1; n <= 30; ++n) {
    const uint32_t age = VortexPersonAge(n);
    if (n % 5 == 0) EXPECT_TRUE(age >= 1 && age <= 9) << "person " << n << " is " << age;
    else EXPECT_TRUE(age >= 16 && age <= 21) << "person " << n << " is " << age;
  }
  auto* v = dynamic_cast<LandscapeVortexOut*>(CreateLandscapeVortex(Base(), kVortexKindOut));
  ASSERT_NE(v, nullptr);
  v->Open();
  std::vector<Villager*> people;
  for (int32_t turn = 0; turn < 200; ++turn) {
    RunTurns(1);
    for (Object* o : v->emitted)
      if (auto* villager = dynamic_cast<Villager*>(o);
          villager != nullptr && std::find(people.begin(), people.end(), villager) == people.end())
        people.push_back(villager);
  }
  EXPECT_EQ(v->counters[3], LandscapeVortexOut::kMaxPeople);
  EXPECT_EQ(people.size(), 30u);
  EXPECT_NE(v->town, nullptr) << "the nearest town within 200 units";
  for (size_t i = 0; i < people.size(); ++i) {
    EXPECT_TRUE(IsInAnyVortex(people[i])) << "person " << i + 1 << " is tracked";
    EXPECT_EQ(static_cast<GameThing*>(people[i]->town), v->town) << "person " << i + 1 << " joined its town";
  }
  EXPECT_EQ(v->state, LandscapeVortex::kStateOpen) << "open once the people are out";
}

// Saved while an in-vortex swallows and an out-vortex throws out, the loaded
// game goes on turn by turn with the same saved state.
TEST_F(VortexOnTheLand, SavedMidVortexTheLoadedGameGoesOnAlike) {
  auto* in = CreateLandscapeVortex(Base(), kVortexKindIn);
  auto* out = CreateLandscapeVortex(MapCoords(Base().x + 15 * 65536, Base().z), kVortexKindOut);
  ASSERT_NE(in, nullptr);
  ASSERT_NE(out, nullptr);
  for (int32_t i = 0; i < 6; ++i) Crate(MapCoords(Base().x + i * 65536 - 3 * 65536, Base().z + 2 * 65536));
  in->Open();
  out->Open();
  RunTurns(80);
  const std::string file = (work_.Path() / "vortex.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < 30; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(LandscapeVortex::All().size(), 2u) << "both vortices come back";
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}

// The pull carries what the open vortex swallows down its spiral, and the
// things it carries are its own (out of the map, on no other list): saved
// while they ride it, the loaded game carries the same things and goes on
// turn by turn as the saved one did, until each is gone into the vortex.
TEST_F(VortexOnTheLand, SavedWhileThePullCarriesThingsTheLoadedGameGoesOnAlike) {
  auto* v = dynamic_cast<LandscapeVortexIn*>(CreateLandscapeVortex(Base(), kVortexKindIn));
  ASSERT_NE(v, nullptr);
  for (int32_t i = 0; i < 4; ++i) Crate(MapCoords(Base().x + (i * 2 - 3) * 65536, Base().z + 2 * 65536));
  v->Open();
  int32_t turns = 0;
  while (Carried(v).empty() && turns < 200) {
    RunTurns(1);
    ++turns;
  }
  const std::vector<GameThing*> riding = Carried(v);
  ASSERT_FALSE(riding.empty()) << "the pull never carried a thing";
  for (GameThing* t : riding) EXPECT_NE(t->flags & kThingNotPlaced, 0u) << "a carried thing is out of the map";
  RunTurns(3);
  const size_t carried = Carried(v).size();
  ASSERT_GT(carried, 0u);
  const std::string file = (work_.Path() / "pull.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  struct Turn {
    uint64_t saved;
    size_t carried;
  };
  auto run = [&](std::vector<Turn>* out) {
    for (int32_t i = 0; i < 70; ++i) {
      RunTurns(1);
      const auto* in = dynamic_cast<LandscapeVortexIn*>(LandscapeVortex::All().front());
      out->push_back(Turn{ComputeSavedStateHash(*game_), in != nullptr ? Carried(in).size() : 0u});
    }
  };
  std::vector<Turn> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(LandscapeVortex::All().size(), 1u);
  auto* back = dynamic_cast<LandscapeVortexIn*>(LandscapeVortex::All().front());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Carried(back).size(), carried) << "every carried thing comes back with its atom";
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(again[i].saved, whole[i].saved) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(again[i].carried, whole[i].carried) << "turn " << i + 1 << " after the load";
  }
  EXPECT_LT(whole.back().carried, carried) << "the carried things reach the centre and go";
}

TEST_F(VortexOnTheLand, ADamagedVortexRecordIsRefusedWithAClearError) {
  LandscapeVortex* v = CreateLandscapeVortex(Base(), kVortexKindIn);
  ASSERT_NE(v, nullptr);
  const std::string good = (work_.Path() / "good.sav").string();
  ASSERT_TRUE(SaveGameFile(*game_, good.c_str()).ok);
  struct Damage {
    const char* what;
    std::function<void(LandscapeVortex&)> apply;
    const char* says;
  };
  const Damage damages[] = {
      {"state", [](LandscapeVortex& x) { x.state = 9; }, "vortex's state 9 is outside 0..3"},
      {"kind", [](LandscapeVortex& x) { x.kind = 5; }, "vortex's kind 5 is outside 0..2"},
      {"radius", [](LandscapeVortex& x) { x.radius = -1.0f; }, "vortex's radius, centre or ground values"},
      {"heights", [](LandscapeVortex& x) { x.captured.assign(7, 0); }, "captured heights are 7, not 0 or 121"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    const int32_t state = v->state, kind = v->kind;
    const float radius = v->radius;
    const std::vector<uint8_t> captured = v->captured;
    d.apply(*v);
    const std::string bad = (work_.Path() / "bad.sav").string();
    ASSERT_TRUE(SaveGameFile(*game_, bad.c_str()).ok);
    v->state = state;
    v->kind = kind;
    v->radius = radius;
    v->captured = captured;
    const SaveGameResult loaded = LoadGameFile(*game_, bad.c_str());
    EXPECT_FALSE(loaded.ok);
    EXPECT_NE(loaded.error.find(d.says), std::string::npos) << loaded.error;
    const SaveGameResult back = LoadGameFile(*game_, good.c_str());
    ASSERT_TRUE(back.ok) << back.error;
    ASSERT_EQ(LandscapeVortex::All().size(), 1u);
    v = LandscapeVortex::All().front();
  }
}

}  // namespace

// What an in-vortex takes an out-vortex throws out: a villager of a town, a
// sheep of a herd and a crate go down the in-vortex (the villager out of its
// town, the sheep out of its town and herd) into its file; an out-vortex
// that opens once the in-vortex has closed reads them back one every other
// turn, 16 units from its centre, and throws each out into the air: the
// villager into the out-vortex's town, the sheep into a new herd of the
// vortex's (with the vortex's town), the crate as it is.
TEST_F(VortexOnTheLand, WhatAnInVortexTakesAnOutVortexThrowsOutIntoItsTownAndHerd) {
  Town* home = game_->people.FindTown(1);
  ASSERT_NE(home, nullptr);
  const MapCoords at = Base();
  const auto near = [&at](float dx, float dz) {
    return MapCoords(at.x + static_cast<int32_t>(dx * 6553.6f), at.z + static_cast<int32_t>(dz * 6553.6f));
  };
  auto* in = dynamic_cast<LandscapeVortexIn*>(CreateLandscapeVortex(at, kVortexKindIn));
  ASSERT_NE(in, nullptr);
  Villager* villager = Villager::Create(near(8.0f, 0.0f), &VillagerInfoTable()[1], 20, 0);
  ASSERT_NE(villager, nullptr);
  home->AddVillager(villager);
  constexpr int32_t kSheepRow = 4;
  Animal* sheep = Animal::CreateInNewFlock(near(0.0f, 8.0f), &AnimalInfoTable()[kSheepRow], home, 3);
  ASSERT_NE(sheep, nullptr);
  const int32_t species = sheep->Species();
  ASSERT_NE(Crate(near(-8.0f, 0.0f)), nullptr);
  // Two loads the out-vortex counts as it throws them out.
  constexpr float kWood = 30.0f, kFood = 40.0f;
  ASSERT_NE(Pot::Create(near(0.0f, -8.0f), kPotFreeWood, kWood, nullptr, nullptr, 0, 0.0f, 1.0f, true), nullptr);
  ASSERT_NE(Pot::Create(near(6.0f, 6.0f), kPotFreeFood, kFood, nullptr, nullptr, 0, 0.0f, 1.0f, true), nullptr);
  constexpr int32_t kStored = 5;
  const size_t herds = game_->animals.Flocks().size();
  in->Open();
  for (int32_t turn = 0; turn < 300 && in->counters[0] < kStored; ++turn) RunTurns(1);
  ASSERT_EQ(in->counters[0], kStored) << "the villager, the sheep, the crate and the two loads stored";
  const std::vector<Villager*> people = home->Villagers();
  EXPECT_EQ(std::find(people.begin(), people.end(), villager), people.end()) << "the villager left its town";
  const std::string stored = StoreText();
  EXPECT_NE(stored.find("CREATE_NEW_ANIMAL"), std::string::npos) << stored;
  EXPECT_NE(stored.find(", -1, -1, "), std::string::npos) << "the sheep left its herd and town: " << stored;
  EXPECT_EQ(game_->animals.Flocks().size(), herds - 1) << "its emptied herd went";
  in->Close();
  RunTurns(75);
  ASSERT_FALSE(Listed(in));

  const MapCoords outAt(at.x + 20 * 65536, at.z);
  auto* out = dynamic_cast<LandscapeVortexOut*>(CreateLandscapeVortex(outAt, kVortexKindOut));
  ASSERT_NE(out, nullptr);
  out->SetTown(home);
  // The group a script gave it, which the scripts hold.
  Flock* group = Flock::Create(outAt, 0, 0);
  ASSERT_NE(group, nullptr);
  group->mapFlags = static_cast<uint16_t>(group->mapFlags | kMapFlagScriptHeld);
  out->SetTarget(outAt, 0, 0, group);
  out->Open();
  struct Came {
    Object* thing;
    float distance;  // from the centre, on the turn it came out
    bool flying;
    bool fromVortex;
  };
  std::vector<Came> came;
  // Until the store is spent (new people would follow).
  for (int32_t turn = 0; turn < 40 && out->store != nullptr; ++turn) {
    RunTurns(1);
    for (Object* o : out->emitted)
      if (std::none_of(came.begin(), came.end(), [o](const Came& c) { return c.thing == o; }))
        came.push_back({o, o->position.Distance(outAt), (o->mapFlags & kMapFlagInFlight) != 0,
                        (o->mapFlags & kObjectFromVortex) != 0});
  }
  ASSERT_EQ(out->store, nullptr);
  ASSERT_EQ(came.size(), static_cast<size_t>(kStored));
  int32_t villagers = 0, animals = 0, things = 0;
  for (size_t i = 0; i < static_cast<size_t>(kStored); ++i) {
    const Came& c = came[i];
    SCOPED_TRACE(c.thing->GetDebugName());
    EXPECT_TRUE(c.flying) << "thrown out";
    EXPECT_TRUE(c.fromVortex) << "marked as come from a vortex";
    EXPECT_NEAR(c.distance, 16.0f, 8.0f) << "from 16 units off the centre";
    if (auto* v = dynamic_cast<Villager*>(c.thing)) {
      ++villagers;
      EXPECT_EQ(v->town, home) << "into the out-vortex's town";
      EXPECT_EQ(v->discipleRole, 12) << "a disciple who follows the group";
      EXPECT_TRUE(group->IsMember(v)) << "in the vortex's group";
      EXPECT_NE(v->mapFlags & kMapFlagScripted, 0) << "under the scripts' control, as its group is";
    } else if (auto* a = dynamic_cast<Animal*>(c.thing)) {
      ++animals;
      EXPECT_EQ(a->Species(), species);
      ASSERT_NE(out->flock, nullptr) << "the vortex's herd";
      EXPECT_EQ(static_cast<GameThing*>(a->GetFlock()), out->flock) << "into the vortex's herd";
      EXPECT_EQ(a->town, home) << "with the vortex's town";
    } else {
      ++things;
    }
  }
  EXPECT_EQ(villagers, 1);
  EXPECT_EQ(animals, 1);
  EXPECT_EQ(things, 3);
  EXPECT_EQ(out->counters[0], kStored) << "things thrown out";
  EXPECT_EQ(out->counters[1], static_cast<int32_t>(kWood)) << "wood thrown out";
  EXPECT_EQ(out->counters[2], static_cast<int32_t>(kFood)) << "food thrown out";
  EXPECT_EQ(out->counters[3], 1) << "people thrown out";
  // Gone, it leaves what it threw out unmarked.
  out->Remove(false);
  for (size_t i = 0; i < static_cast<size_t>(kStored); ++i) {
    SCOPED_TRACE(came[i].thing->GetDebugName());
    EXPECT_EQ(came[i].thing->mapFlags & kObjectFromVortex, 0);
  }
}
