// Spot visuals: made by kind from the table, counting their lifetime down,
// following and forgetting their thing, raising and taking away reactions,
// removed by the turn's step once their effect has finished, and saved.
#include <filesystem>
#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/savefactory.h"
#include "game/player/player.h"
#include "game/world/things/globallists.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/saveclasses.h"
#include "tests/game_world_things/things_fixture.h"
#include "tests/support/game_context.h"
#include "tests/support/temp_dir.h"

namespace {

// A running effect the fake particle system hands out: a saved thing so a
// container's record can carry it.
class FakeEffect : public GameThing {
 public:
  // The round-trip test registers this same number, 165, with MakeFakeEffect, so the loader can
  // build a FakeEffect when it meets one in a container's record. The two numbers must stay equal.
  int32_t GetSaveType() override { return 165; }
  void Archive(GameArchive& ar) override {
    GameThing::Archive(ar);
    // Only kind is added to the base fields. A loaded effect therefore starts with zero counts, no
    // target and an answer of 1, whatever the saved one had gathered.
    ar.Field(kind);
  }
  int32_t kind = 0;
  int stops = 0;
  int steps = 0;
  float lastStrength = 0.0f;
  GameThing* target = nullptr;
  int answer = 1;  // what a step answers (5: finished)
};

GameThing* MakeFakeEffect() { return new (__FILE__, __LINE__) FakeEffect(); }

// Each effect handed out here is a FakeEffect, which is what makes the unchecked casts in the
// other methods valid.
class FakeParticles : public NoParticleSteps {
 public:
  GameThing* CreateEffect(int32_t kind, const TW3DVector&, float) override {
    // Counted before the refusal, so a refused request still shows that the container code got as
    // far as asking for an effect.
    ++created;
    if (refuse) return nullptr;
    auto* e = new (__FILE__, __LINE__) FakeEffect();
    e->kind = kind;
    return e;
  }
  int StopEffect(GameThing* effect) override {
    ++static_cast<FakeEffect*>(effect)->stops;
    return 1;
  }
  int AttachEffect(GameThing* effect, GameThing* thing) override {
    static_cast<FakeEffect*>(effect)->target = thing;
    return 1;
  }
  int ProcessEffect(GameThing* effect, float strength) override {
    auto* e = static_cast<FakeEffect*>(effect);
    ++e->steps;
    e->lastStrength = strength;
    return e->answer;
  }
  void ReleaseEffect(GameThing* effect) override {
    ++released;
    // The effect is gone after this call, so tests look at the released count and the container's
    // own pointer instead of the effect.
    delete effect;
  }
  int created = 0;
  int released = 0;
  bool refuse = false;
};

// Notes each call's arguments and makes no reaction thing, so the tests compare what was asked
// for, in order of calling.
class Reactions : public ReactionRecordsStandIn {
 public:
  GameThing* CreateReaction(GameThing* at, int32_t kind, GPlayer* player) override {
    made.push_back({at, kind, player});
    return nullptr;
  }
  void RemoveReactionsAt(GameThing* at) override { removedAt.push_back(at); }
  struct Made {
    GameThing* at;
    int32_t kind;
    GPlayer* player;
  };
  std::vector<Made> made;
  std::vector<GameThing*> removedAt;
};

// Writes five neighbouring four-byte fields of one table row. The kind is used directly as the
// index, so it must lie within the table.
void SetRow(int32_t kind, int32_t effect, int32_t lifetime, int32_t reaction, int32_t follow, int32_t attach) {
  GSpotVisualInfo& row = SpotVisualInfoTable()[kind];
  row.own.SetI32(32, effect);
  row.own.SetI32(36, lifetime);
  row.own.SetI32(40, reaction);
  row.own.SetI32(44, follow);
  row.own.SetI32(48, attach);
}

class SpotVisualTest : public ThingsTest {
 protected:
  void SetUp() override {
    ThingsTest::SetUp();
    services_.context.Install(&particles_);
    reactionsInstalled_.emplace(&reactions_);
    // Row 1 is the plain timed visual: effect 30 for two turns. Row 2 has no time limit and uses
    // everything else: effect 145, reaction 7, following and attaching. Row 3 has a lifetime of 30
    // but effect kind 0, so it has nothing to show.
    SetRow(1, 30, 2, kSpotVisualNoReaction, 0, 0);
    SetRow(2, 145, -1, 7, 1, 1);
    SetRow(3, 0, 30, kSpotVisualNoReaction, 0, 0);
  }
  void TearDown() override {
    // The base deletes the remaining world things first, while the reaction provider is still
    // installed, because removing a visual can call RemoveReactionsAt.
    ThingsTest::TearDown();
    reactionsInstalled_.reset();
    // The table outlives the fixture, so the rows are zeroed to keep one test's settings out of
    // the next.
    for (int k = 1; k <= 3; ++k) SetRow(k, 0, 0, 0, 0, 0);
  }
  static FakeEffect* EffectOf(GParticleContainer* c) { return static_cast<FakeEffect*>(c->effect); }

  testsupport::ScopedGameContext services_;
  FakeParticles particles_;
  Reactions reactions_;
  // Declared after reactions_, so it is destroyed before the object it was given, even if TearDown
  // did not reset it.
  std::optional<testsupport::Providers<ReactionSystem>> reactionsInstalled_;
};

}  // namespace

TEST_F(SpotVisualTest, KindsOutsideTheTableOrShowingNothingMakeNoVisual) {
  const MapCoords at = MapCoords::FromCell(10, 10);
  // None of these four calls may reach the particle system, which is why created is still 0 after
  // them. The explicit lifetime of 5 does not help a kind outside the table.
  EXPECT_EQ(GParticleContainer::CreateSpotVisual(at, 50, 1.0f, nullptr), nullptr);
  EXPECT_EQ(GParticleContainer::CreateSpotVisual(at, -1, 1.0f, nullptr), nullptr);
  EXPECT_EQ(GParticleContainer::CreateSpotVisualFor(at, 50, 1.0f, 5, nullptr), nullptr);
  EXPECT_EQ(GParticleContainer::CreateSpotVisual(at, 3, 1.0f, nullptr), nullptr);  // effect kind 0
  EXPECT_EQ(particles_.created, 0);
  // An effect that cannot be made leaves nothing behind.
  particles_.refuse = true;
  EXPECT_EQ(GParticleContainer::CreateSpotVisual(at, 1, 1.0f, nullptr), nullptr);
  EXPECT_EQ(particles_.created, 1);
  EXPECT_EQ(SpotVisualCount(), 0);
  EXPECT_TRUE(reactions_.made.empty());
}

TEST_F(SpotVisualTest, ALifetimeOfTwoStopsTheEffectInTheSecondTurnAndNoLimitNeverStops) {
  const MapCoords at = MapCoords::FromCell(10, 10);
  GParticleContainer* timed = GParticleContainer::CreateSpotVisual(at, 1, 1.0f, nullptr);
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(timed->lifetime, 2);  // the row's default
  EXPECT_EQ(EffectOf(timed)->kind, 30);
  // The lifetime passed here replaces the row's 2, so both visuals share row 1 and differ only in
  // their time limit.
  GParticleContainer* endless = GParticleContainer::CreateSpotVisualFor(at, 1, 1.0f, -1, nullptr);
  ASSERT_NE(endless, nullptr);
  EXPECT_EQ(SpotVisualCount(), 2);

  // The first turn takes the lifetime from 2 to 1 without a stop; the second uses it up and stops
  // the effect.
  ProcessAllSpotVisuals();
  EXPECT_EQ(timed->lifetime, 1);
  EXPECT_EQ(EffectOf(timed)->stops, 0);
  ProcessAllSpotVisuals();
  EXPECT_EQ(EffectOf(timed)->stops, 1);
  for (int turn = 0; turn < 20; ++turn) ProcessAllSpotVisuals();
  EXPECT_EQ(EffectOf(endless)->stops, 0);
  // Two single turns and the loop's twenty give 22 steps.
  EXPECT_EQ(EffectOf(endless)->steps, 22);
  EXPECT_EQ(endless->lifetime, -1);
  // Stopping does not remove the visual: its effect still answers 1, so it is stepped on and the
  // new strength reaches it.
  timed->SetStrength(0.25f);
  ProcessAllSpotVisuals();
  EXPECT_EQ(EffectOf(timed)->lastStrength, 0.25f);
}

TEST_F(SpotVisualTest, AVisualWhoseThingIsRemovedStopsAtTheNextTurnAndLivesOn) {
  GPlayer owner;
  // The thing needs a player of its own, because the visual takes the reaction's player from the
  // thing it is made for.
  class Owned : public MobileObject {
   public:
    using MobileObject::MobileObject;
    GPlayer* GetPlayer() override { return player; }
    GPlayer* player = nullptr;
  };
  auto* thing = new (__FILE__, __LINE__) Owned(MapCoords::FromCell(5, 5), nullptr, nullptr, 0.0f, 1.0f);
  thing->player = &owner;
  GParticleContainer* visual = GParticleContainer::CreateSpotVisual(thing->position, 2, 1.0f, thing);
  ASSERT_NE(visual, nullptr);
  // The row attaches the effect to the thing, raises reaction 7 for its player and follows.
  EXPECT_EQ(EffectOf(visual)->target, thing);
  EXPECT_EQ(visual->follow, 1);
  ASSERT_EQ(reactions_.made.size(), 1u);
  // The reaction is raised at the visual itself, not at the thing it follows.
  EXPECT_EQ(reactions_.made[0].at, visual);
  EXPECT_EQ(reactions_.made[0].kind, 7);
  EXPECT_EQ(reactions_.made[0].player, &owner);

  ProcessAllSpotVisuals();
  EXPECT_EQ(EffectOf(visual)->stops, 0);
  // With false the thing is not deleted at once, so this covers a visual whose thing is removed
  // but still in memory.
  thing->Remove(false);
  ProcessAllSpotVisuals();
  EXPECT_EQ(visual->attached, nullptr);
  // Row 2 has no time limit, so this stop can only come from the loss of the thing.
  EXPECT_EQ(EffectOf(visual)->stops, 1);
  EXPECT_EQ(SpotVisualCount(), 1);
  EXPECT_EQ(visual->IsActive(), 1);

  // A thing deleted at once is forgotten too.
  auto* other = new (__FILE__, __LINE__) Owned(MapCoords::FromCell(6, 6), nullptr, nullptr, 0.0f, 1.0f);
  GParticleContainer* second = GParticleContainer::CreateSpotVisual(other->position, 1, 1.0f, other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(EffectOf(second)->target, nullptr);  // row 1 does not attach
  EXPECT_EQ(reactions_.made.size(), 1u);          // row 1 raises none (41)
  // No turn runs between this and the check, so attached has to be cleared by the deletion itself;
  // waiting for the next step would leave a dangling pointer.
  other->Remove(true);
  EXPECT_EQ(second->attached, nullptr);
}

TEST_F(SpotVisualTest, AFinishedEffectIsRemovedByTheTurnWithItsReactionsAndEffect) {
  const MapCoords at = MapCoords::FromCell(10, 10);
  // Row 2 gives this visual a reaction to take away, while the second one keeps running and shows
  // that the turn removes only the finished one.
  GParticleContainer* a = GParticleContainer::CreateSpotVisual(at, 2, 1.0f, nullptr);
  GParticleContainer* b = GParticleContainer::CreateSpotVisual(at, 1, 1.0f, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EffectOf(a)->answer = kSpotVisualFinished;
  ProcessAllSpotVisuals();
  EXPECT_EQ(SpotVisualCount(), 1);
  // The turn's removal does not free the container at once, so its fields can still be read here.
  EXPECT_EQ(a->IsActive(), 0);
  EXPECT_EQ(b->IsActive(), 1);
  EXPECT_EQ(particles_.released, 1);
  ASSERT_EQ(reactions_.removedAt.size(), 1u);
  EXPECT_EQ(reactions_.removedAt[0], a);
  EXPECT_EQ(a->effect, nullptr);
  // A second removal does nothing.
  a->Remove(false);
  // A second release would delete the same effect twice.
  EXPECT_EQ(particles_.released, 1);
}

TEST_F(SpotVisualTest, ARecordRoundTripsWithItsThingAndEffect) {
  RegisterWorldSaveClasses();
  RegisterSaveClass(165, &MakeFakeEffect, "FakeEffect");
  auto* thing = new (__FILE__, __LINE__) MobileObject(MapCoords::FromCell(5, 5), nullptr, nullptr, 0.0f, 1.0f);
  // The lifetime of 9 differs from row 2's -1, and the strength set below differs from the 1.0
  // given here, so the loaded values must come from the record and not from defaults.
  GParticleContainer* visual = GParticleContainer::CreateSpotVisualFor(MapCoords(70000, 90000, 2.5f), 2, 1.0f, 9, thing);
  ASSERT_NE(visual, nullptr);
  visual->SetStrength(0.5f);
  testsupport::TempDir tmp{"veldmark-spot"};
  const std::string path = (tmp.Path() / "spot.sav").string();
  {
    GameOSFile file;
    ASSERT_EQ(file.Open(path.c_str(), 0), TW_OK);
    GameOSFile::BeginSave();
    file.WriteThingRef(visual);
    ASSERT_NE(GameOSFile::writeOk, 0);
    // The file is closed before it is opened again for reading under the same path.
    file.Close();
  }
  GameOSFile file;
  ASSERT_EQ(file.Open(path.c_str(), 2), TW_OK);
  GameOSFile::BeginLoad();
  auto* loaded = file.ReadThingRefAs<GParticleContainer>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(GameOSFile::readOk, 0);
  EXPECT_EQ(loaded->position.x, 70000);
  EXPECT_EQ(loaded->position.z, 90000);
  EXPECT_EQ(loaded->position.height, 2.5f);
  EXPECT_EQ(loaded->follow, 1);
  EXPECT_EQ(loaded->lifetime, 9);
  EXPECT_EQ(loaded->strength, 0.5f);
  ASSERT_NE(loaded->attached, nullptr);
  EXPECT_NE(loaded->attached, thing);  // the thing's own record came with it
  // EffectOf casts without a check, so the loaded effect's type is proved first.
  ASSERT_NE(dynamic_cast<FakeEffect*>(loaded->effect), nullptr);
  EXPECT_EQ(EffectOf(loaded)->kind, 145);
  // The load form joins no list; a whole game's load appends it to list 5.
  EXPECT_FALSE(TheGlobalLists().nodes[kGlobalListParticleContainer].Contains(loaded));
  EXPECT_TRUE(ListAccepts(kGlobalListParticleContainer, loaded));
  EXPECT_FALSE(ListAccepts(kGlobalListParticleContainer, thing));
  // The loaded visual is in no list, so the test deletes it by hand, after its thing.
  loaded->attached->Remove(true);
  loaded->Remove(true);
}
