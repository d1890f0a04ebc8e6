// The creature spells' base rule: no creature among the targets detaches it
// with no atom made; a creature gets one atom at its place that refers to it,
// with the spell's sound and the cast sound (a creature's own, or none for
// the neutral player); a creature no longer active is dropped while its atom
// stays; closing down releases the atom's sounds. The itch atoms wait at the
// cast position, then orbit the itch bone and its twin, and stop with the
// creature. Frost and glow atoms are born at a steady rate up to their most,
// about the freeze bone and its twin (held above the land) or on the body,
// and die at their age; the general spiral's atoms fly out from the cast to
// their place around the bones' box, and a creature that turns from its
// caster ends the spell. Every dependent rule detaches when a link it needs
// is missing, its atoms kept. Their saved data comes back as it went.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/particles/effect_table.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/creature_spell_rules.h"
#include "game/particles/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// The rules put their questions about the spell to the game link, so a test steers them by setting
// these fields. The defaults describe a creature spell whose caster is neither a creature nor the
// neutral player.
class CasterLink : public psystest::TestLink {
 public:
  bool SpellCasterIsCreature(GameThing*) override { return byCreature; }
  bool SpellOfNeutralPlayer(GameThing*) override { return neutral; }
  // Both outputs are written even when the answer is false, so a test that clears creatureSpell
  // changes the return value alone.
  bool CreatureSpellRecord(GameThing*, int32_t* kind, float* angleLimit) override {
    *kind = creatureSpellKind;
    *angleLimit = facingLimit;
    return creatureSpell;
  }
  // Counts the calls and ends nothing, so the effect keeps running and a rule may ask again on a
  // later step.
  void EndSpell(GameThing*) override { ++ended; }
  bool byCreature = false;
  bool neutral = false;
  bool creatureSpell = true;
  // A kind that UR_CreatureSpellGeneric accepts. The detachment test swaps in 16, which that rule
  // refuses.
  int32_t creatureSpellKind = 27;
  // In radians: how far the creature may turn from its caster before the spell is ended.
  float facingLimit = 0.5f;
  int ended = 0;
};

// A positioned thing that answers as a creature.
class Charmed : public Object {
 public:
  Creature* AsCreature() override { return creature ? reinterpret_cast<Creature*>(this) : nullptr; }
  int IsActive() override { return active ? 1 : 0; }
  // When false, AsCreature answers null, which makes this a target that is no creature.
  bool creature = true;
  // Cleared between steps to make the base rule let go of a creature it already holds.
  bool active = true;
};

// A test loads an effect text, calls Start with a target and then Step as often as it needs. SetUp
// has already loaded the base rule alone, so a test without a dependent rule can call Start at
// once.
class CreatureSpellRuleTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&link_);
    Load("");
  }
  // The base rule on group 0 (next groups 1) and the classes given.
  void Load(const std::string& classes) {
    // The manager works from a plain pointer to the file data, so it has to go before that data is
    // replaced.
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    // InitiallyCreated makes group 0 at the start but not group 1. Group 1 comes into being only
    // through NextGroups, as a sub-collection of the creature's atom, and that is where the rules
    // passed in classes run. A text that fails to load ends this helper but not the test that
    // called it.
    ASSERT_TRUE(file_->LoadText(0, "creature_spell.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 2 1 0 ENDPROPERTIES\n"
                                "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS UR_CreatureSpell C BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                "PROPERTY NextGroups ARRAY SIZE 1 1 "
                                "PROPERTY SoundCreatureSpellCast SOUND_ACTION SA_FIZZ LOOPING 0 ONLYONE 0 SOFTRELEASE 0 "
                                "USESURFACE 0 ENDPROPERTIES ENDCLASS\n" +
                                    classes))
        << file_->LastError();
  }
  // Same order as in Load: the manager first, then the file data it points to, and the base
  // fixture last.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // The spell and the target are put in place before Start is called on the manager. A null target
  // leaves the target list empty.
  PSysManager* Start(GameThing* target) {
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->spell = &spell_;
    if (target != nullptr) manager_->targets.AddObject(target);
    manager_->Start();
    return manager_.get();
  }
  // Advances the effect by 100 ms, so ten calls make one second. The synchronised random source is
  // selected only around the step itself, and the null source is put back afterwards.
  int Step(const PSysUpdateParams& params = PSysUpdateParams()) {
    PSysRandomSource::SelectSynchronised();
    const int r = manager_->Step(params, 100);
    PSysRandomSource::SelectNull();
    return r;
  }
  AtomCollection* Top() { return manager_->FindCollection(0); }
  // Reads the sample from the loaded rule, so the tests need not repeat the number that SA_FIZZ
  // stands for. Gives -1 when the file holds no UR_CreatureSpell.
  int32_t CastSample() const {
    for (Persistent* c : file_->Children()) {
      if (auto* rule = dynamic_cast<UR_CreatureSpell*>(c)) return rule->soundCreatureSpellCast.sample;
    }
    return -1;
  }

  // Three bones: 0 at (10, 5, 0) and its twin 1 at (14, 5, 0), 2 at
  // (12, 11, 0); bone 0 is the itch and freeze bone; shown at twice the
  // species' size.
  static CreatureBody* DressBody(Creature& creature) {
    // Elements 9 to 11 of a pose matrix hold the bone's place. mirrorBone pairs 0 with 1 and makes
    // bone 2 its own twin. The userSize of 2 scales the rules' lengths too: a birth radius of 0.3
    // becomes 0.6 and a least height of 5 becomes 10.
    CreatureBody* body = creature.Get3DCreature();
    body->currentPose.assign(3, TW3DMatrix());
    const float places[3][3] = {{10, 5, 0}, {14, 5, 0}, {12, 11, 0}};
    for (int i = 0; i < 3; ++i) {
      body->currentPose[i].m[9] = places[i][0];
      body->currentPose[i].m[10] = places[i][1];
      body->currentPose[i].m[11] = places[i][2];
    }
    body->mirrorBone = {1, 0, 2};
    body->keys.itchBone = 0;
    body->keys.freezeBone = 0;
    body->userSize = 2.0f;
    return body;
  }
  // The collection of the creature's atom that the dependent rules run on.
  AtomCollection* Dressing() {
    // Null until the base rule has made the creature's atom, so callers step at least once before
    // they rely on it. Looks at the first atom only, which is enough with a single target.
    AtomCollection* top = Top();
    return top != nullptr && top->atoms != nullptr ? top->atoms->subCollections : nullptr;
  }
  // Builds the text of one rule in group 1. Without the creator the PCreator link to the point
  // creator P is left out, which is one of the missing links the detachment test tries.
  static std::string Rule(const char* cls, const std::string& properties, bool withCreator = true) {
    return std::string("BEGINCLASS ") + cls + " R BEGINPROPERTIES PROPERTY Group INTEGER 1 " +
           (withCreator ? "PROPERTY PCreator PERSIS_PNTR P " : "") + properties + " ENDPROPERTIES ENDCLASS\n";
  }

  // Members are destroyed from the last to the first, so the manager goes before the file data,
  // the spell and the link it was given.
  CasterLink link_;
  Object spell_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(CreatureSpellRuleTest, NoCreatureAmongTheTargetsMakesNoAtom) {
  Charmed stone;
  stone.creature = false;
  GameThing* const targets[] = {nullptr, &stone};
  for (GameThing* target : targets) {
    Start(target);
    Step();
    Step();
    ASSERT_NE(Top(), nullptr);
    EXPECT_EQ(Top()->atomCount, 0) << (target == nullptr ? "no target" : "a target that is no creature");
  }
}

TEST_F(CreatureSpellRuleTest, ACreatureGetsOneAtomWithTheSpellsSounds) {
  struct Case {
    bool byCreature, neutral;
    int32_t castSample;  // -1: no cast sound
  };
  // In turn: an ordinary caster gets the sample named in the file, a creature caster gets the
  // rule's own constant, and the neutral player gets neither.
  const Case cases[] = {{false, false, CastSample()}, {true, false, UR_CreatureSpell::kCreatureCastSample}, {false, true, -1}};
  for (const Case& k : cases) {
    link_.byCreature = k.byCreature;
    link_.neutral = k.neutral;
    Charmed creature;
    // One map cell of 65536 is 10 world units, so 2 and 3 cells become x = 20 and z = 30 in the
    // checks below.
    creature.position = MapCoords(65536 * 2, 65536 * 3, 1.0f);
    Start(&creature);
    Step();
    Step();
    ASSERT_EQ(Top()->atomCount, 1) << "one atom for the creature, made once";
    AtomCore* atom = Top()->atoms;
    EXPECT_FLOAT_EQ(atom->position.x, 20.0f);
    EXPECT_FLOAT_EQ(atom->position.z, 30.0f);
    auto* ref = dynamic_cast<RenderParticleCreatureRef*>(atom->renderParticle);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->creature, &creature);
    EXPECT_NE(atom->FindSound(78), nullptr) << "the spell's looping sound";
    // A sample of -1 cannot be looked up, so the silent case searches for the file's cast sample
    // instead and expects not to find it.
    if (k.castSample >= 0) {
      EXPECT_NE(atom->FindSound(k.castSample), nullptr) << "creature cast " << k.byCreature;
    } else {
      EXPECT_EQ(atom->FindSound(CastSample()), nullptr) << "the neutral player's spell plays no cast sound";
    }
    // The creature lives for one pass of the loop only, so the manager that has it as a target
    // must go first.
    manager_.reset();
  }
}

TEST_F(CreatureSpellRuleTest, ACreatureNoLongerActiveIsDroppedItsAtomStaysAndClosingReleasesItsSounds) {
  Charmed creature;
  Start(&creature);
  Step();
  // The rule's own record on the collection. The collection outlives the creature's dismissal, so
  // this pointer can be read again after the next step.
  auto* d = dynamic_cast<UR_CreatureSpell::CollectionData*>(Top()->collectionData);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->creature, &creature);
  creature.active = false;
  Step();
  EXPECT_EQ(d->creature, nullptr);
  EXPECT_EQ(Top()->atomCount, 1);
  EXPECT_NE(Top()->atoms->sounds, nullptr);
  // A step is run after the signal before the sounds are checked. The atom itself must still be
  // there, so only its sounds are released.
  manager_->Signal(kSignalCloseDown);
  Step();
  ASSERT_NE(Top(), nullptr);
  ASSERT_EQ(Top()->atomCount, 1);
  EXPECT_EQ(Top()->atoms->sounds, nullptr) << "closing down releases the atom's sounds";
}

TEST_F(CreatureSpellRuleTest, ItchAtomsWaitAtTheCastThenOrbitTheItchBoneAndStopWithTheCreature) {
  // With an OrbitSpeed of 1 the orbit's angle in radians equals the age in seconds, which keeps
  // the expected places below simple.
  Load("BEGINCLASS UR_CreatureSpellItch I BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR P "
       "PROPERTY NumAtoms INTEGER 3 PROPERTY PauseBeforeGotoCreature FLOAT 0.5 PROPERTY OrbitSpeed FLOAT 1 "
       "ENDPROPERTIES ENDCLASS\n");
  Creature creature;
  CreatureBody* body = creature.Get3DCreature();
  body->currentPose.assign(2, TW3DMatrix());
  body->currentPose[0].m[9] = 10.0f;  // the itch bone at (10, 5, 0), its twin at (14, 5, 0)
  body->currentPose[0].m[10] = 5.0f;
  body->currentPose[1].m[9] = 14.0f;
  body->currentPose[1].m[10] = 5.0f;
  body->mirrorBone = {1, 0};
  body->keys.itchBone = 0;
  Start(&creature);
  PSysUpdateParams params;
  params.castPosition = {40.0f, 2.0f, 40.0f};
  bool waited = false;
  bool orbited = false;
  // This first step lets the base rule make the creature's atom, whose sub-collection the loop
  // then looks into.
  Step(params);
  // Fifteen steps of 0.1 s carry the age well past the pause of 0.5, so both the waiting and the
  // orbiting are seen.
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(Top()->atomCount, 1);
    AtomCollection* itch = Top()->atoms->subCollections;
    ASSERT_NE(itch, nullptr);
    // The rules run at the age the step begins with.
    const float age = itch->GetAge();
    Step(params);
    ASSERT_EQ(itch->atomCount, 3);
    // Midpoint (12, 5, 0); axes (-3, 0, 0) and (0, 0, 3).
    const TW3DVector expected = age <= 0.5f ? params.castPosition
                                             : TW3DVector{12.0f - 3.0f * std::cos(age), 5.0f, 3.0f * std::sin(age)};
    (age <= 0.5f ? waited : orbited) = true;
    // The three atoms share one expected place. The angle is the whole age, with the pause not
    // taken off: at 0.6 s it is 0.6 radians, which gives x = 12 - 3 x 0.825 = 9.52 and z = 3 x
    // 0.565 = 1.69.
    for (AtomCore* a = itch->atoms; a != nullptr; a = a->next) {
      EXPECT_NEAR(a->position.x, expected.x, 1e-3f) << "age " << age;
      EXPECT_NEAR(a->position.y, expected.y, 1e-3f) << "age " << age;
      EXPECT_NEAR(a->position.z, expected.z, 1e-3f) << "age " << age;
    }
  }
  // Without this the loop could pass having tried only one of the two phases.
  EXPECT_TRUE(waited && orbited);
  // The rule must still be attached here, or finding it gone after the creature is dropped would
  // prove nothing.
  ASSERT_FALSE(Top()->atoms->subCollections->rules.empty());
  // The creature dropped by the base rule (as once it is no longer active):
  // the itch rule detaches, its atoms stay.
  auto* d = dynamic_cast<UR_CreatureSpell::CollectionData*>(Top()->collectionData);
  ASSERT_NE(d, nullptr);
  // This test uses a real Creature, not a Charmed with its active switch, so the link is cleared
  // by hand.
  d->creature = nullptr;
  Step(params);
  AtomCollection* itch = Top()->atoms->subCollections;
  EXPECT_TRUE(itch->rules.empty());
  EXPECT_EQ(itch->atomCount, 3);
}

// A value that is not a number fails the first comparison and gives 0.
float Clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Compares squares, which saves the root; a distance of exactly d counts as near.
bool Near(const TW3DVector& a, const TW3DVector& b, float d) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z <= d * d;
}

// The numbers are chosen to meet: four births a second over a life of 5 s keep 20 atoms alive,
// which is also MaxAtoms.
TEST_F(CreatureSpellRuleTest, FrostIsBornFourASecondAboutTheFreezeBoneOrItsTwinHeldAboveTheLandAndDiesAtItsAge) {
  Load(Rule("UR_CreatureSpellFreeze", "PROPERTY MaxAtoms INTEGER 20 PROPERTY DieAge FLOAT 5 PROPERTY InitSpeed FLOAT 1 "
                                      "PROPERTY MinHeight FLOAT 5"));
  Creature creature;
  DressBody(creature);
  Start(&creature);
  Step();
  bool atBone = false, atTwin = false;
  int most = 0;
  // Nine seconds in all, so the first atoms reach their age of 5 and are replaced while the count
  // is still being watched.
  for (int step = 1; step <= 90; ++step) {
    Step();
    AtomCollection* frost = Dressing();
    ASSERT_NE(frost, nullptr);
    // 25 steps of 0.1 s at four a second make 10; the tolerance of 1 allows for where the steps
    // fall against the births.
    if (step == 25) EXPECT_NEAR(frost->atomCount, 10, 1) << "four births a second";
    most = std::max(most, frost->atomCount);
    ASSERT_LE(frost->atomCount, 20);
    for (AtomCore* a = frost->atoms; a != nullptr; a = a->next) {
      const TW3DVector w = a->GetWorldPosition();
      // Born within 0.3 x 2 of bone 0 or its twin, below the least height of
      // 5 x 2 above the flat land, so raised to it.
      EXPECT_FLOAT_EQ(w.y, 10.0f);
      // The height is set to 5 on both sides, so only the distance across the ground counts, the
      // atom having been raised. The two bones are 4 apart and the radius is 0.6, so no atom can
      // match both.
      const bool bone = Near({w.x, 5, w.z}, {10, 5, 0}, 0.6f);
      const bool twin = Near({w.x, 5, w.z}, {14, 5, 0}, 0.6f);
      EXPECT_TRUE(bone || twin) << w.x << " " << w.z;
      (bone ? atBone : atTwin) = true;
      // An atom may pass its age by up to one step of 0.1 before it is removed; the other 0.05 is
      // slack for rounding.
      EXPECT_LE(a->GetAge(), 5.15f) << "removed once older than its age";
      EXPECT_FLOAT_EQ(a->scale, 2.0f) << "at the body's scale";
    }
  }
  // The loop only shows that the limit is never passed; this shows that it is reached.
  EXPECT_EQ(most, 20);
  EXPECT_TRUE(atBone && atTwin);
}

TEST_F(CreatureSpellRuleTest, AGlowIsBornOnTheBodyAtItsRateAndDiesAtItsAge) {
  // Five births a second over a life of 2 s come to 10, the same as MaxAtoms, so the count fills
  // up and then holds.
  Load(Rule("UR_CreatureSpellCompassion", "PROPERTY MaxAtoms INTEGER 10 PROPERTY DieAge FLOAT 2 PROPERTY InitSpeed FLOAT 1"));
  Creature creature;
  const CreatureBody* body = DressBody(creature);
  Start(&creature);
  Step();
  int most = 0;
  for (int step = 1; step <= 40; ++step) {
    Step();
    AtomCollection* glow = Dressing();
    ASSERT_NE(glow, nullptr);
    if (step == 10) EXPECT_NEAR(glow->atomCount, 5, 1) << "five births a second";
    most = std::max(most, glow->atomCount);
    ASSERT_LE(glow->atomCount, 10);
    for (AtomCore* a = glow->atoms; a != nullptr; a = a->next) {
      const TW3DVector w = a->GetWorldPosition();
      bool onBody = false;
      // Any of the three bones will do, and here the height counts as well, since this rule is
      // given no least height.
      for (int b = 0; b < 3; ++b) onBody = onBody || Near(w, body->GetBonePosition(b), 0.6f);
      EXPECT_TRUE(onBody) << w.x << " " << w.y << " " << w.z;
      EXPECT_LE(a->GetAge(), 2.15f);
    }
  }
  EXPECT_EQ(most, 10);
}

TEST_F(CreatureSpellRuleTest, SpiralAtomsFlyOutFromTheCastToTheirPlaceAboveTheBonesBox) {
  // With both turning speeds at 0 an atom's place depends on its age alone, so it can be worked
  // out without knowing its random data. No delay and no emit duration bring the atoms out at the
  // start.
  Load(Rule("UR_CreatureSpellGeneric", "PROPERTY NumAtoms INTEGER 3 PROPERTY ThetaSpeed FLOAT 0 PROPERTY PhiSpeed FLOAT 0 "
                                       "PROPERTY DelayBeforeEmit FLOAT 0 PROPERTY EmitDuration FLOAT 0"));
  Creature creature;
  DressBody(creature);
  Start(&creature);
  PSysUpdateParams params;
  params.castPosition = {40.0f, 2.0f, 40.0f};
  const TW3DVector cast = params.castPosition;
  bool halfway = false;
  // The rule places an atom by the age it has when the step begins, so the ages are noted before
  // each step and looked up by atom afterwards.
  std::map<const AtomCore*, float> ages;
  for (int step = 0; step < 40; ++step) {
    ages.clear();
    if (AtomCollection* spiral = Dressing()) {
      for (AtomCore* a = spiral->atoms; a != nullptr; a = a->next) ages[a] = a->GetAge();
    }
    Step(params);
    AtomCollection* spiral = Dressing();
    if (spiral == nullptr) continue;
    ASSERT_LE(spiral->atomCount, 3);
    for (AtomCore* a = spiral->atoms; a != nullptr; a = a->next) {
      if (ages.count(a) == 0) continue;  // born in this step
      const float age = ages[a];
      // Not turning, the atom stays at the spiral's top: the box's centre
      // (12, 8, 0) with radius 2 and bottom 5, height 6, tapered to a point,
      // moved by the wobble of 0.2 x the radius.
      const float q = age;
      const TW3DVector target{12.0f + (std::sin(q) + std::sin(1.3f * q)) * 0.4f,
                              5.0f + 6.0f * 1.2f + (std::sin(0.53f * q) + std::sin(1.13f * q)) * 0.4f,
                              (std::sin(2.72f * q) + std::sin(0.9f * q)) * 0.4f};
      // The flight from the cast takes 2 s. At age 0.5 the atom has covered a quarter of the way,
      // at 1 half, and from 2 on it sits on the target, which itself keeps wobbling with the age.
      const float out = Clamp01(age / 2.0f);
      const TW3DVector expected{cast.x + (target.x - cast.x) * out, cast.y + (target.y - cast.y) * out,
                                cast.z + (target.z - cast.z) * out};
      EXPECT_NEAR(a->position.x, expected.x, 2e-3f) << "age " << age;
      EXPECT_NEAR(a->position.y, expected.y, 2e-3f) << "age " << age;
      EXPECT_NEAR(a->position.z, expected.z, 2e-3f) << "age " << age;
      halfway = halfway || std::fabs(age - 1.0f) < 1e-3f;
      // The atom's first data record names the rule that made it, and that rule is the key to
      // finding the record again.
      auto* data = dynamic_cast<UR_CreatureSpellGeneric::AtomData*>(a->FindAtomData(a->atomData->rule));
      ASSERT_NE(data, nullptr);
      EXPECT_FLOAT_EQ(a->scale, data->initialScale * 2.0f);
      // Opacity climbs from 20 to 50 over the first half second and then holds: at 0.25 s it is 20
      // + 30 x 0.5 = 35.
      EXPECT_EQ(a->Alpha(), static_cast<int32_t>(20.0f + 30.0f * Clamp01(age / 0.5f))) << "age " << age;
    }
  }
  EXPECT_TRUE(halfway) << "an atom seen at half the approach time";
  EXPECT_EQ(Dressing()->atomCount, 3);
  // The caster is no creature here, so no facing test may end the spell.
  EXPECT_EQ(link_.ended, 0);
}

TEST_F(CreatureSpellRuleTest, ACreatureThatTurnsFromItsCasterPastTheLimitEndsTheSpell) {
  struct Case {
    bool byCreature;
    TW3DVector movedTo;
    int ended;
    const char* what;
  };
  // Cast from (40, 2, 40) at a creature at the origin; the limit 0.5 radians.
  const Case cases[] = {{true, {4, 0, -4}, 0, "turned about 0.1 radians"},
                        {true, {80, 0, 0}, 1, "turned a quarter turn"},
                        {false, {80, 0, 0}, 0, "the caster is no creature: no facing test"}};
  for (const Case& k : cases) {
    link_.byCreature = k.byCreature;
    link_.ended = 0;
    Load(Rule("UR_CreatureSpellGeneric", "PROPERTY DelayBeforeEmit FLOAT 0"));
    Creature creature;
    CreatureBody* body = DressBody(creature);
    Start(&creature);
    PSysUpdateParams params;
    params.castPosition = {40.0f, 2.0f, 40.0f};
    // Steps taken before the creature moves, so that the rule has a starting direction to compare
    // with.
    for (int i = 0; i < 3; ++i) Step(params);
    EXPECT_EQ(link_.ended, 0) << k.what;
    // The turn is measured by the direction from creature to cast. From the origin that is (40,
    // 40), or 45 degrees. From (4, -4) it is (36, 44), about 50.7 degrees and so 0.1 radians off;
    // from (80, 0) it is (-40, 40), 135 degrees and so 1.57 off, past the limit of 0.5.
    body->position = k.movedTo;
    Step(params);
    // At least, not exactly: the link only counts, so the rule may ask for the end more than once
    // in a step. Where no end is due, the next line demands exactly 0.
    EXPECT_GE(link_.ended, k.ended) << k.what;
    if (k.ended == 0) EXPECT_EQ(link_.ended, 0) << k.what;
    manager_.reset();
  }
}

TEST_F(CreatureSpellRuleTest, TheDependentRulesDetachWhenALinkIsMissingAndKeepTheirAtoms) {
  // A case either breaks a link before the effect starts, through its rule text or setUp, or takes
  // the creature away once atoms exist.
  struct Case {
    std::string rule;
    std::function<void(CasterLink&)> setUp;
    bool dropCreatureLater;
    const char* what;
  };
  const std::string freeze = "PROPERTY MaxAtoms INTEGER 20 PROPERTY DieAge FLOAT 5";
  const std::string generic = "PROPERTY DelayBeforeEmit FLOAT 0 PROPERTY EmitDuration FLOAT 0";
  const auto none = [](CasterLink&) {};
  const Case cases[] = {
      {Rule("UR_CreatureSpellFreeze", freeze), none, true, "freeze, the creature gone"},
      {Rule("UR_CreatureSpellCompassion", freeze), none, true, "compassion, the creature gone"},
      {Rule("UR_CreatureSpellGeneric", generic), none, true, "generic, the creature gone"},
      {Rule("UR_CreatureSpellFreeze", freeze, false), none, false, "freeze without a creator"},
      {Rule("UR_CreatureSpellCompassion", freeze, false), none, false, "compassion without a creator"},
      {Rule("UR_CreatureSpellGeneric", generic, false), none, false, "generic without a creator"},
      {Rule("UR_CreatureSpellCompassion", "PROPERTY MaxAtoms INTEGER 0"), none, false, "compassion with no atoms"},
      {Rule("UR_CreatureSpellGeneric", generic), [](CasterLink& l) { l.creatureSpell = false; }, false,
       "generic, the spell no creature spell"},
      {Rule("UR_CreatureSpellGeneric", generic), [](CasterLink& l) { l.creatureSpellKind = 16; }, false,
       "generic, a spell kind it does not dress"},
  };
  for (const Case& k : cases) {
    // Copies fresh defaults into the same object, so no answer leaks from the case before and the
    // installed pointer stays good.
    link_ = CasterLink();
    k.setUp(link_);
    Load(k.rule);
    Creature creature;
    DressBody(creature);
    Start(&creature);
    for (int i = 0; i < 12; ++i) Step();
    AtomCollection* dressing = Dressing();
    ASSERT_NE(dressing, nullptr) << k.what;
    // With a link missing from the start no atom may ever be made; with the creature lost later,
    // the atoms made so far must stay.
    if (k.dropCreatureLater) {
      ASSERT_FALSE(dressing->rules.empty()) << k.what;
      const int atoms = dressing->atomCount;
      EXPECT_GT(atoms, 0) << k.what;
      auto* d = dynamic_cast<UR_CreatureSpell::CollectionData*>(Top()->collectionData);
      ASSERT_NE(d, nullptr);
      d->creature = nullptr;
      Step();
      // The step is only about 1.3 s in, well short of the DieAge of 5, so an equal count means
      // that nothing was born and nothing removed.
      EXPECT_EQ(dressing->atomCount, atoms) << k.what;
    } else {
      EXPECT_EQ(dressing->atomCount, 0) << k.what;
    }
    EXPECT_TRUE(dressing->rules.empty()) << k.what;
    manager_.reset();
  }
}

TEST_F(CreatureSpellRuleTest, TheRulesSavedDataComesBackAsItWent) {
  // The records point to their rule, so the test borrows one from a loaded effect file, which
  // reading back can find again.
  AtomCollectionModifier* named = nullptr;
  ASSERT_NE(GetEffectFile(134), nullptr);
  for (Persistent* p : GetEffectFile(134)->Children())
    if (named == nullptr) named = dynamic_cast<AtomCollectionModifier*>(p);
  ASSERT_NE(named, nullptr);
  const std::string path = Scratch("creature_spell.sav").string();
  // Written, then read into a new record of the same kind; the bytes written.
  const auto roundTrip = [&](PSysBase& out, PSysBase& back) {
    {
      // The inner block closes the file and ends the archive before the size is taken and the file
      // is opened for reading.
      GameOSFile file;
      EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
      GameOSFile::BeginSave();
      GameArchive ar(&file, GameArchive::Mode::kWrite);
      out.Archive(ar);
      file.Close();
    }
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path));
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    GameOSFile::BeginLoad();
    GameArchive ar(&file, GameArchive::Mode::kRead);
    back.Archive(ar);
    file.Close();
    EXPECT_EQ(GameOSFile::readOk, 1);
    return size;
  };
  int64_t sizes[2] = {};
  const int32_t types[2] = {UR_CreatureSpellFreeze::kDataSaveType, UR_CreatureSpellCompassion::kDataSaveType};
  for (int i = 0; i < 2; ++i) {
    CreatureSpellBirthData out(named, types[i]);
    out.firstStep = 0;
    out.budget = 3.5f;
    out.births = 3;
    // Starts with no rule, so finding the named one afterwards shows that it came from the file.
    CreatureSpellBirthData back(nullptr, types[i]);
    sizes[i] = roundTrip(out, back);
    EXPECT_EQ(back.rule, named);
    EXPECT_EQ(back.firstStep, 0) << types[i];
    EXPECT_EQ(back.budget, 3.5f) << types[i];
    EXPECT_EQ(back.births, 3) << types[i];
  }
  // Both records were filled with the same values, so the one byte between them can only come from
  // the layout of the save type.
  EXPECT_EQ(sizes[0], sizes[1] + 1) << "the freezing rule's record holds its flag twice";

  UR_CreatureSpellGeneric::CollectionData out(named);
  out.firstStep = 0;
  // Each component has its own value, so a mixed-up order or a swap of the two vectors would show
  // in the checks.
  out.bodyAtStart = {1, 2, 3};
  out.castAtStart = {4, 5, 6};
  out.budget = 7.5f;
  out.births = 7;
  UR_CreatureSpellGeneric::CollectionData back;
  roundTrip(out, back);
  EXPECT_EQ(back.firstStep, 0);
  EXPECT_EQ(back.bodyAtStart.z, 3.0f);
  EXPECT_EQ(back.castAtStart.x, 4.0f);
  EXPECT_EQ(back.budget, 7.5f);
  EXPECT_EQ(back.births, 7);
  // The record kept for each atom. Its values are exact in binary, so plain equality is a fair
  // test.
  UR_CreatureSpellGeneric::AtomData atomOut(named);
  atomOut.theta = 0.25f;
  atomOut.phi = 0.5f;
  atomOut.thetaSpeed = -1.5f;
  atomOut.phiSpeed = 0.75f;
  atomOut.initialScale = 2.0f;
  UR_CreatureSpellGeneric::AtomData atomBack;
  roundTrip(atomOut, atomBack);
  EXPECT_EQ(atomBack.theta, 0.25f);
  EXPECT_EQ(atomBack.phi, 0.5f);
  EXPECT_EQ(atomBack.thetaSpeed, -1.5f);
  EXPECT_EQ(atomBack.phiSpeed, 0.75f);
  EXPECT_EQ(atomBack.initialScale, 2.0f);
}

}  // namespace
