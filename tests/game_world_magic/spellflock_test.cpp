// The flock miracles: the births of the first turns at 100 ms, the most
// animals by the boost factor, doves or bats by the owner's alignment, the
// formation point retried with half the spacing near the map's edge, a
// hand-cast flock outside its owner's influence, and the wolves' owner and
// size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/core/balance/inforecords_world.h"
#include "game/core/state/standins/alignmentstandin.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/animals.h"
#include "game/world/animals/animalspecies.h"
#include "game/world/animals/flock.h"
#include "game/world/magic/spellflock.h"
#include "game/world/magic/reaction.h"
#include "tests/game_world_magic/magic_fixture.h"

namespace {

// Gives every player the same alignment, so a test steers the owner's by setting value. Left at 0,
// it lies below the 0.25 threshold that SetUp writes, so a flying flock is then of bats.
class Alignment final : public AlignmentStandIn {
 public:
  float PlayerAlignment(const GPlayer* /*player*/) override { return value; }
  float value = 0.0f;
};

// Fills by hand the magic rows and the animal rows that the flock spells read. Both tables are
// reached through global accessors, so a test that needs other numbers must change them before it
// casts.
class SpellFlockTest : public MagicTest {
 protected:
  static constexpr int32_t kFlying = 24;
  static constexpr int32_t kGround = 25;

  void SetUp() override {
    MagicTest::SetUp();
    Animals::InstallListHooks();
    Reaction::OpenList();
    // The provider is given the address of alignment_, so that member has to outlive it; it is
    // declared first for that reason, and TearDown resets the provider before the base fixture is
    // taken down.
    alignmentInstalled_.emplace(&alignment_);
    Record<GMagicFlockFlyingInfo>(kFlying);
    Record<GMagicFlockGroundInfo>(kGround);
    auto* flying = static_cast<GMagicFlockFlyingInfo*>(Magic(kFlying));
    flying->own.SetI32(0, 10);       // animals
    flying->own.SetF32(4, 0.25f);    // alignment threshold
    flying->own.SetF32(8, 20.0f);    // spacing
    auto* ground = static_cast<GMagicFlockGroundInfo*>(Magic(kGround));
    ground->own.SetI32(0, 6);
    ground->own.SetF32(8, 20.0f);
    ground->own.SetF32(12, 5.0f);  // run value
    for (int32_t type : {kFlying, kGround}) {
      Magic(type)->own.SetI32(44, 1);
      Row(type, 0.0f, 0.0f, 1.0f);
      Row(type)->own.SetI32(152, 1);  // the first boost category applies
    }
    for (int32_t species : {SpellFlockFlying::kDove, SpellFlockFlying::kBat, SpellFlockGround::kWolf}) {
      GAnimalInfo& k = AnimalInfoTable()[species];
      k.SetObjectType(species == SpellFlockGround::kWolf ? 4 : 2);
      k.GLivingInfo::own.SetF32(0, 1.0f);
      k.own.SetI32(0, species);
      k.own.SetI32(4, 2);
      for (int32_t i = 0; i < 4; ++i) k.own.SetF32(16 + 4 * i, 8.0f);  // the birds' cruising height
      k.own.SetI32(48, 700);
      k.own.SetI32(132, 60);
      k.own.SetF32(136, 12.0f);
      k.own.SetI32(140, 40);
    }
  }
  // Undoes SetUp roughly in reverse. The spells go first, while the animals they list still exist,
  // then the animals, and only then the list hooks.
  void TearDown() override {
    Spell::RemoveAll();
    DeleteAllWorldThings();
    Animals::UninstallListHooks();
    Reaction::CloseList();
    for (int32_t species : {SpellFlockFlying::kDove, SpellFlockFlying::kBat, SpellFlockGround::kWolf}) {
      // The animal table outlives the fixture, so the values written to these rows would otherwise
      // be seen by later tests in the same run.
      std::memset(AnimalInfoTable()[species].own.bytes, 0, sizeof AnimalInfoTable()[species].own.bytes);
      AnimalInfoTable()[species].SetObjectType(0);
    }
    alignmentInstalled_.reset();
    MagicTest::TearDown();
  }
  // Casts at a point with the hand 10 units back along x and 20 above it, so the spell has a
  // definite direction. The result is null when the cast made no flock spell, so callers check it.
  // The cast is checked with EXPECT because gtest's ASSERT macros only work in functions that
  // return void.
  SpellFlock* Flock(int32_t type, const MapCoords& at) {
    CastParameters p;
    p.power = 100.0f;
    CastSource source;
    at.ToWorld(&source.aim);
    source.origin = TW3DVector{source.aim.x - 10.0f, source.aim.y + 20.0f, source.aim.z};
    source.AimFromOrigin();
    Spell* spell = nullptr;
    EXPECT_EQ(CastAtPosition(*Magic(type), at, &neutral_, p, &spell, source), 1);
    return dynamic_cast<SpellFlock*>(spell);
  }
  static void Turns(int n) {
    for (int i = 0; i < n; ++i) Spell::UpdateAll();
  }

  Alignment alignment_;
  std::optional<testsupport::Providers<AlignmentSystem>> alignmentInstalled_;
  const MapCoords at_ = MapCoords::FromCell(120, 120);
};

TEST_F(SpellFlockTest, TheFirstTurnMakesTwoAnimalsAndEachLaterTurnOneOrTwo) {
  SpellFlock* spell = Flock(kFlying, at_);
  ASSERT_NE(spell, nullptr);
  ASSERT_NE(spell->flock, nullptr);
  EXPECT_EQ(spell->flock->radius, 80);
  EXPECT_EQ(spell->flock->spacing, 80);
  Turns(1);
  EXPECT_EQ(spell->made, 2);
  EXPECT_EQ(spell->ObjectCount(), 2);
  Turns(1);
  EXPECT_EQ(spell->made, 3);
  // Every turn makes animals until made is no longer below the due count.
  for (int turn = 3; turn <= 8; ++turn) {
    Turns(1);
    // due is a fractional count and made a whole one. Births go on until made has caught up, so
    // made is due rounded up: a due between 3.5 and 4 gives 4 animals.
    EXPECT_FLOAT_EQ(static_cast<float>(spell->made), std::ceil(spell->due)) << turn;
  }
  EXPECT_EQ(spell->flock->MemberCount(), spell->ObjectCount());
  // The spell's list runs newest first, so the first born is at the last index.
  EXPECT_EQ(spell->flock->Leader(), spell->ObjectAt(spell->ObjectCount() - 1));  // the first born leads
}

// The cases tell rounding to the nearest from its neighbours: 10 * 0.75 = 7.5 gives 8, where
// cutting off would give 7, and 10 * 0.62 = 6.2 gives 6, where rounding up would give 7.
TEST_F(SpellFlockTest, TheMostAnimalsIsTheCountTimesTheBoostRounded) {
  const struct {
    float boost;
    int32_t most;
  } cases[] = {{1.0f, 10}, {1.5f, 15}, {0.75f, 8}, {0.62f, 6}};
  for (const auto& c : cases) {
    world_.factors[0] = c.boost;
    SpellFlock* spell = Flock(kFlying, at_);
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->GetMaxAnimals(), c.most) << c.boost;
    // At two births in the first turn and at least one in each later turn, 20 turns are more than
    // the largest limit of 15 needs, so made must have stopped at the limit.
    Turns(20);
    EXPECT_EQ(spell->made, c.most) << c.boost;
    EXPECT_EQ(spell->ObjectCount(), c.most) << c.boost;
    spell->Remove(false);
  }
}

// The case at exactly 0.25 fixes the threshold as inclusive: equal to it still gives doves.
TEST_F(SpellFlockTest, AFlyingFlockIsOfDovesFromTheThresholdAndOfBatsBelowIt) {
  const struct {
    float alignment;
    bool doves;
  } cases[] = {{0.25f, true}, {0.9f, true}, {0.2f, false}, {-1.0f, false}};
  for (const auto& c : cases) {
    alignment_.value = c.alignment;
    auto* spell = dynamic_cast<SpellFlockFlying*>(Flock(kFlying, at_));
    ASSERT_NE(spell, nullptr);
    EXPECT_EQ(spell->GetEffectNumber(), c.doves ? 124 : 125) << c.alignment;
    // The seed's graphic is worked out from the record and the alignment alone, without a spell,
    // and has to agree with the species the spell then makes.
    EXPECT_EQ(FlockFlyingSeedGraphicKind(Magic(kFlying), c.alignment), c.doves ? 11 : 1);
    Turns(1);
    ASSERT_GT(spell->ObjectCount(), 0);
    Object* animal = spell->ObjectAt(0);
    // Only the cast to SpellBat tells the two species apart, since the cast to SpellDove succeeds
    // for both.
    EXPECT_EQ(dynamic_cast<SpellBat*>(animal) == nullptr, c.doves) << c.alignment;
    EXPECT_NE(dynamic_cast<SpellDove*>(animal), nullptr);  // a bat is a kind of spell dove
    spell->Remove(false);
  }
}

TEST_F(SpellFlockTest, AFormationPointOffTheMapIsRetriedWithHalfTheSpacing) {
  auto* record = static_cast<GMagicFlockFlyingInfo*>(Magic(kFlying));
  // Set before the cast, so the spacings tried are 80, 40, 20 and 10.
  record->own.SetF32(8, 80.0f);
  const MapCoords nearEdge(5 << 16, 100 << 16);  // world (50, 1000)
  SpellFlock* spell = Flock(kFlying, nearEdge);
  ASSERT_NE(spell, nullptr);
  // Not hand cast: the formation lies from the hand's origin past the
  // spell, here towards x = 0.
  spell->castSource.origin = TW3DVector{60.0f, 0.0f, 1000.0f};
  spell->sourcePosition = nearEdge;
  spell->made = 0;
  const struct {
    uint16_t cell;
    bool fits;
    int32_t cellAfter;
  } cases[] = {
      {2, true, 0},    // 80 and 40 fall off; 20 reaches cell 0
      {6, true, 2},    // 40 reaches cell 2
      {0, false, -1},  // nothing down to a spacing of 10 fits
  };
  for (const auto& c : cases) {
    const MapCoords birth(static_cast<int32_t>(c.cell) << 16, 100 << 16);
    MapCoords out;
    EXPECT_EQ(spell->GetFormationPoint(birth, &out), c.fits) << c.cell;
    // A cell is 10 world units, so a spacing of 80 is 8 cells towards x = 0. From cell 2 that
    // gives -6, then -2 at 40, then 0 at 20, which fits. From cell 0 even 10 gives -1. The point
    // is read only when one was found.
    if (c.fits) EXPECT_EQ(out.x >> 16, c.cellAfter) << c.cell;
  }
}

TEST_F(SpellFlockTest, AHandCastFlockOutsideItsOwnersInfluenceMakesNoAnimalsButItsDueGrows) {
  SpellFlock* spell = Flock(kFlying, at_);
  ASSERT_NE(spell, nullptr);
  spell->handCast = 1;
  world_.influence = false;
  Turns(3);
  EXPECT_EQ(spell->ObjectCount(), 0);
  // made counts the births that were held back as well. Those animals are therefore not made up
  // for later: once the influence is back, only births that fall due from then on appear.
  EXPECT_EQ(spell->made, 4);
  EXPECT_GT(spell->due, 3.5f);
  world_.influence = true;
  Turns(1);
  EXPECT_GT(spell->ObjectCount(), 0);
}

TEST_F(SpellFlockTest, AGroundFlockMakesWolvesOfItsOwnerThatRunFromTheBirthPoint) {
  SpellFlock* spell = Flock(kGround, at_);
  ASSERT_NE(spell, nullptr);
  Turns(2);
  // Two in the first turn and one in the second, the same pace as the flying flock.
  ASSERT_EQ(spell->ObjectCount(), 3);
  for (int32_t i = 0; i < spell->ObjectCount(); ++i) {
    auto* wolf = dynamic_cast<SpellWolf*>(spell->ObjectAt(i));
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->GetPlayer(), &neutral_);
    EXPECT_GE(wolf->GetScale(), 1.5f);
    // The scale varies from wolf to wolf, so only its range is checked: 1.5 is included, 2.0 is
    // not.
    EXPECT_LT(wolf->GetScale(), 2.0f);
  }
  EXPECT_EQ(spell->GetEffectNumber(), 126);
  // Stopping the spell lets its animals go.
  spell->Stop();
  for (int32_t i = 0; i < spell->ObjectCount(); ++i) EXPECT_NE(spell->ObjectAt(i), nullptr);
}

// The neutral player refills its shield spell, so that one holds and the animal is lost. The
// person's player gives nothing back, so a power of 10 only falls and the shield gives way.
TEST_F(SpellFlockTest, AnAnimalFlyingIntoAShieldClashesAndDissolvesWhenTheShieldHolds) {
  const struct {
    const char* what;
    GPlayer* defenderCaster;
    float defenderPower;
    bool dissolved;
  } cases[] = {
      {"a shield that holds", &neutral_, 100.0f, true},
      {"a drained shield", &person_, 10.0f, false},
  };
  for (const auto& c : cases) {
    SpellFlock* spell = Flock(kFlying, at_);
    ASSERT_NE(spell, nullptr);
    Row(kFlying)->own.SetF32(80, 1000.0f);  // the drain factor
    Record<GMagicInfo>(kShield + 1);
    Row(kShield + 1, 5.0f, 2.0f, 1.0f);
    Magic(kShield + 1)->own.SetI32(16, 64);  // an effect, so that it stands while the turns run
    Magic(kShield + 1)->own.SetI32(44, 1);   // refilled from its caster
    auto* defender = new (__FILE__, __LINE__) Spell(kShield + 1, c.defenderCaster);
    CastParameters p;
    p.power = 100.0f;
    ASSERT_EQ(defender->StartAtPosition(c.defenderCaster, at_, p, CastSource{}), 1);
    defender->power = c.defenderPower;
    Turns(2);
    ASSERT_GE(spell->ObjectCount(), 3);
    // The animals are held by pointer from here on, because later turns put newer ones at the
    // front and shift the indices.
    Object* crossing = spell->ObjectAt(0);
    Object* inside = spell->ObjectAt(1);
    Object* outside = spell->ObjectAt(2);
    // The sphere round a point 30 units off; one animal already stands in it
    // (it crosses nothing), one flies into it, one stays out.
    const MapCoords centre(at_.x + 30 * 6553, at_.z, 0.0f);
    inside->SetPosition(centre);
    Turns(1);  // seen there before the shield is raised
    TW3DVector world{0, 0, 0};
    // Read after the turn, since the animal may have moved in it; the sphere has to stand round
    // where it is now.
    inside->GetWorldPosition(&world);
    effects_.shieldSpell = defender;
    effects_.shieldCentre = world;
    effects_.shieldRadius = 5.0f;
    effects_.shieldHits.clear();
    Turns(1);
    EXPECT_EQ(effects_.shieldHits.size(), 0u) << c.what << ": standing in it is no crossing";
    // Last seen outside, the animal is put 2 units from the centre of a sphere of radius 5, so
    // this step goes through its surface.
    crossing->SetPosition(MapCoords(centre.x + 2 * 6553, centre.z, 0.0f));
    Turns(1);
    EXPECT_EQ(effects_.shieldHits.size(), 1u) << c.what << ": the hit is recorded either way";
    EXPECT_EQ(crossing->IsActive() != 1, c.dissolved) << c.what;
    EXPECT_EQ(inside->IsActive(), 1) << c.what;
    EXPECT_EQ(outside->IsActive(), 1) << c.what;
    // Cleared before RemoveAll, so the effects do not keep a pointer to a defender that is gone.
    effects_.shieldSpell = nullptr;
    Spell::RemoveAll();
    DeleteAllWorldThings();
    // Each case registers this extra record anew, so the record, its slot and its entry in types_
    // all go before the next pass.
    MagicInfoTable()[kShield + 1]->Delete();
    MagicInfoTable()[kShield + 1] = nullptr;
    types_.pop_back();
  }
}

}  // namespace
