// The creature spells' base rule: no creature among the targets detaches it
// with no atom made; a creature gets one atom at its place that refers to it,
// with the spell's sound and the cast sound (a creature's own, or none for
// the neutral player); a creature no longer active is dropped while its atom
// stays; closing down releases the atom's sounds. The itch atoms wait at the
// cast position, then orbit the itch bone and its twin, and stop with the
// creature.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/render_particle.h"
#include "game/particles/rules/creature_spell_rules.h"
#include "game/particles/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class CasterLink : public psystest::TestLink {
 public:
  bool SpellCasterIsCreature(GameThing*) override { return byCreature; }
  bool SpellOfNeutralPlayer(GameThing*) override { return neutral; }
  bool byCreature = false;
  bool neutral = false;
};

// A positioned thing that answers as a creature.
class Charmed : public Object {
 public:
  Creature* AsCreature() override { return creature ? reinterpret_cast<Creature*>(this) : nullptr; }
  int IsActive() override { return active ? 1 : 0; }
  bool creature = true;
  bool active = true;
};

class CreatureSpellRuleTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&link_);
    Load("");
  }
  // The base rule on group 0 (next groups 1) and the classes given.
  void Load(const std::string& classes) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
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
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  PSysManager* Start(GameThing* target) {
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->spell = &spell_;
    if (target != nullptr) manager_->targets.AddObject(target);
    manager_->Start();
    return manager_.get();
  }
  int Step(const PSysUpdateParams& params = PSysUpdateParams()) {
    PSysRandomSource::SelectSynchronised();
    const int r = manager_->Step(params, 100);
    PSysRandomSource::SelectNull();
    return r;
  }
  AtomCollection* Top() { return manager_->FindCollection(0); }
  int32_t CastSample() const {
    for (Persistent* c : file_->Children()) {
      if (auto* rule = dynamic_cast<UR_CreatureSpell*>(c)) return rule->soundCreatureSpellCast.sample;
    }
    return -1;
  }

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
  const Case cases[] = {{false, false, CastSample()}, {true, false, UR_CreatureSpell::kCreatureCastSample}, {false, true, -1}};
  for (const Case& k : cases) {
    link_.byCreature = k.byCreature;
    link_.neutral = k.neutral;
    Charmed creature;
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
    if (k.castSample >= 0) {
      EXPECT_NE(atom->FindSound(k.castSample), nullptr) << "creature cast " << k.byCreature;
    } else {
      EXPECT_EQ(atom->FindSound(CastSample()), nullptr) << "the neutral player's spell plays no cast sound";
    }
    manager_.reset();
  }
}

TEST_F(CreatureSpellRuleTest, ACreatureNoLongerActiveIsDroppedItsAtomStaysAndClosingReleasesItsSounds) {
  Charmed creature;
  Start(&creature);
  Step();
  auto* d = dynamic_cast<UR_CreatureSpell::CollectionData*>(Top()->collectionData);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->creature, &creature);
  creature.active = false;
  Step();
  EXPECT_EQ(d->creature, nullptr);
  EXPECT_EQ(Top()->atomCount, 1);
  EXPECT_NE(Top()->atoms->sounds, nullptr);
  manager_->Signal(kSignalCloseDown);
  Step();
  ASSERT_NE(Top(), nullptr);
  ASSERT_EQ(Top()->atomCount, 1);
  EXPECT_EQ(Top()->atoms->sounds, nullptr) << "closing down releases the atom's sounds";
}

TEST_F(CreatureSpellRuleTest, ItchAtomsWaitAtTheCastThenOrbitTheItchBoneAndStopWithTheCreature) {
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
  Step(params);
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
    for (AtomCore* a = itch->atoms; a != nullptr; a = a->next) {
      EXPECT_NEAR(a->position.x, expected.x, 1e-3f) << "age " << age;
      EXPECT_NEAR(a->position.y, expected.y, 1e-3f) << "age " << age;
      EXPECT_NEAR(a->position.z, expected.z, 1e-3f) << "age " << age;
    }
  }
  EXPECT_TRUE(waited && orbited);
  ASSERT_FALSE(Top()->atoms->subCollections->rules.empty());
  // The creature dropped by the base rule (as once it is no longer active):
  // the itch rule detaches, its atoms stay.
  auto* d = dynamic_cast<UR_CreatureSpell::CollectionData*>(Top()->collectionData);
  ASSERT_NE(d, nullptr);
  d->creature = nullptr;
  Step(params);
  AtomCollection* itch = Top()->atoms->subCollections;
  EXPECT_TRUE(itch->rules.empty());
  EXPECT_EQ(itch->atomCount, 3);
}

}  // namespace
