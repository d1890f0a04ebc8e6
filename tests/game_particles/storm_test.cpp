// The storm clouds: a puff's life (radius, colour, size, stretch and turn
// from rim to centre), the young cloud's growth, the emission of puffs one
// by one or all at once, lightning that lights puffs and hangs its
// collection under them in turn, the weather storm the cloud keeps (its
// block, its following, its end), the wind drift that carries the spell with
// it, the storm cast's ring, and damaged cloud records refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/core/kernel/gameosfile.h"
#include "game/particles/psys_maths.h"
#include "game/particles/rules/storm_rules.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/world/weather/storm.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// The answers are held in plain members, so a test can change wind, spell power or neutrality
// between steps; the spell's moves are counted and the last place is kept.
class StormLink : public psystest::TestLink {
 public:
  int32_t SpellMagicKind(GameThing* spell) override { return spell != nullptr ? 16 : -1; }
  float SpellPowerFactor(GameThing*) override { return power; }
  TW3DVector WindAt(const TW3DVector&) override { return wind; }
  bool SpellOfNeutralPlayer(GameThing*) override { return neutral; }
  void SetSpellMapPosition(GameThing*, const TW3DVector& at) override {
    spellAt = at;
    ++moves;
  }
  bool StormWeatherValue(GameThing*, float* value) override {
    *value = weatherValue;
    return true;
  }
  float power = 1.0f;
  TW3DVector wind{0, 0, 0};
  bool neutral = false;
  TW3DVector spellAt{0, 0, 0};
  int moves = 0;
  float weatherValue = 2.0f;
};

// Common start of the effects: group 0 gets one centre atom, and its NextGroups entry hangs group
// 1 beneath that atom. The providers are found by name, so classes appended later can refer to
// Dot, Reach, Size and High.
const char* kHead =
    "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 PROPERTY Hierarchies ARRAY SIZE 2 1 1 ENDPROPERTIES\n"
    "BEGINCLASS ParticleSpriteCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS MagnitudeFloatProvider Reach BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS ConstFloatProvider Size BEGINPROPERTIES PROPERTY ConstValue FLOAT 4 ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS ConstFloatProvider High BEGINPROPERTIES PROPERTY ConstValue FLOAT 30 ENDPROPERTIES ENDCLASS\n"
    "BEGINCLASS CreateRuleAnAtom Centre BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot "
    "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n";

const char* kCloud =
    "PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR Dot PROPERTY RadiusFloatProvider PERSIS_PNTR Reach "
    "PROPERTY ScaleFloatProvider PERSIS_PNTR Size PROPERTY CloudHeight PERSIS_PNTR High ";

class StormTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&link_);
  }
  // Storms live in a program-wide list, so any still there are deleted once the effect is gone;
  // one left over would spoil the next test's count.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    TW3DStorm::DeleteAll();
    ParticleTest::TearDown();
  }
  // An effect of the head's centre atom and the extra classes, started at `at`
  // with the strength and, unless `noSpell`, a spell.
  void Build(const std::string& classes, const TW3DVector& at, float strength = 40.0f, bool noSpell = false) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "storm.txt", std::string(kHead) + classes)) << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    // Position, strength and spell are set before Start so that the first collections are already
    // made with them; the cloud's radius, for one, stays at the strength it began with.
    manager_->SetPosition(at);
    manager_->strength = strength;
    manager_->spell = noSpell ? nullptr : &spell_;
    manager_->Start();
  }
  // Each turn is 0.1 s (the 100 passed to the manager) and moves the game's turn counter as well.
  // The synchronised random source is selected for the step itself and the null source afterwards.
  void Step(int turns = 1, const PSysUpdateParams& params = PSysUpdateParams()) {
    for (int i = 0; i < turns; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      manager_->Step(params, 100);
      PSysRandomSource::SelectNull();
    }
  }
  // A step of no time and no draws: the rules see the state as the test set it.
  void Still() { manager_->Step(PSysUpdateParams(), 0); }
  AtomCore* Centre() {
    AtomCollection* c = manager_->FindCollection(0);
    return c != nullptr ? c->atoms : nullptr;
  }
  // Accepts a null atom, so the finders can be chained: Cloud() is null when the centre atom is
  // missing, and DataOf gives null for that in turn.
  AtomCollection* Sub(AtomCore* a, int32_t group) {
    for (AtomCollection* s = a != nullptr ? a->subCollections : nullptr; s != nullptr; s = s->next)
      if (s->group == group) return s;
    return nullptr;
  }
  AtomCollection* Cloud() { return Sub(Centre(), 1); }
  template <typename T>
  T* Rule() {
    for (Persistent* p : file_->Children())
      if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
  }
  template <typename T>
  T* DataOf(AtomCollection* c) {
    for (BaseCollectionModifierData* d = c != nullptr ? c->collectionData : nullptr; d != nullptr; d = d->next)
      if (auto* t = dynamic_cast<T*>(d)) return t;
    return nullptr;
  }
  template <typename T>
  T* DataOf(AtomCore* a) {
    for (BaseAtomModifierData* d = a != nullptr ? a->atomData : nullptr; d != nullptr; d = d->next)
      if (auto* t = dynamic_cast<T*>(d)) return t;
    return nullptr;
  }
  StormLink link_;
  // The manager points to this spell, so it is declared ahead of the manager and destroyed after
  // it.
  GameThing spell_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

std::string CloudRule(const std::string& extra) {
  return "BEGINCLASS UR_CloudGather Gather BEGINPROPERTIES " + std::string(kCloud) + extra + " ENDPROPERTIES ENDCLASS\n";
}

}  // namespace

// One puff through its life, in steps of no time (no draw is made): its distance from the origin, grey, alpha, size and stretch.
TEST_F(StormTest, APuffShrinksInGreysAndPeaksAtItsFractionOfLife) {
  Build(CloudRule("PROPERTY NumAtoms INTEGER 1 PROPERTY MinAlpha INTEGER 0 PROPERTY MaxAlpha INTEGER 200"),
        TW3DVector{300, 0, 300});
  Step(12);
  AtomCollection* cloud = Cloud();
  ASSERT_NE(cloud, nullptr);
  ASSERT_EQ(cloud->atomCount, 1);
  AtomCore* puff = cloud->atoms;
  auto* data = DataOf<UR_CloudGather::AtomData>(puff);
  ASSERT_NE(data, nullptr);
  // The expected values follow a life of 10 s with t = puffAge / 10. Distance is 10(1 - t), grey
  // runs from 255 to 50 and stretch from 5 to 1; alpha and size climb to 200 and 4 at mid-life and
  // fall again. At 2.5 s that gives 7.5, 255 - 205 x 0.25 = 203, alpha 100, size 2 and stretch 4.
  // In the last case the young cloud doubles the distance 5 to 10 and raises the stretch 3 to 4.5.
  struct Case {
    float cloudAge, puffAge;
    float distance, grey, alpha, size, stretch;
  };
  // Radius 10 at the start; the young cloud is 3x as wide and its puffs 2x
  // as tall, 1x after 10 s (a smoothstep: 2x and 1.5x at 5 s).
  const Case cases[] = {
      {20, 0, 10, 255, 0, 0, 5}, {20, 5, 5, 152, 200, 4, 3}, {20, 2.5f, 7.5f, 203, 100, 2, 4},
      {20, 7.5f, 2.5f, 101, 100, 2, 2}, {0, 0, 30, 255, 0, 0, 10}, {5, 5, 10, 152, 200, 4, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cloud " << c.cloudAge << " puff " << c.puffAge);
    // The cloud's age is the manager's age minus its birth time, so shifting the birth sets the
    // age wanted without running steps.
    cloud->birthTime = manager_->age - c.cloudAge;
    data->radius = 10.0f;
    data->heightVary = 0.0f;
    data->angle = kPSysHalfPi - c.cloudAge * 0.1f;  // the wobble's cosine is 0
    puff->SetAge(c.puffAge);
    Still();
    // A puff's position is in the cloud's frame; the distance is taken in the world, from the
    // effect's place at (300, 300).
    const TW3DVector p = cloud->FrameToWorld(puff->position);
    EXPECT_NEAR(std::hypot(p.x - 300.0f, p.z - 300.0f), c.distance, 1e-3f);
    EXPECT_NEAR(p.y, 30.0f, 1e-3f) << "the cloud's height over flat ground";
    // The channels are truncated, not rounded: 203.75 is expected as 203. Grey is read from the
    // low byte, alpha from the top one.
    EXPECT_EQ(puff->colour & 0xFFu, static_cast<uint32_t>(c.grey));
    EXPECT_EQ(puff->colour >> 24, static_cast<uint32_t>(c.alpha));
    EXPECT_NEAR(puff->baseScale, c.size, 1e-4f);
    EXPECT_NEAR(puff->heightStretch, c.stretch, 1e-4f);
  }
  // Past its life it starts again at the rim with a new radius.
  puff->SetAge(10.5f);
  Still();
  // The restart sets the age to 0; the 0.5 s past the life is not carried over. The new radius
  // lies between 1.4 and 1.7 times the strength of 40, thus 56 to 68.
  EXPECT_NEAR(puff->GetAge(), 0.0f, 1e-5f);
  EXPECT_GE(data->radius, 1.4f * 40.0f);
  EXPECT_LE(data->radius, 1.7f * 40.0f);
}

TEST_F(StormTest, APuffTurnsFastestAtMidLifeAndALitPuffFades) {
  Build(CloudRule("PROPERTY NumAtoms INTEGER 1"), TW3DVector{300, 0, 300});
  Step(12);
  AtomCore* puff = Cloud()->atoms;
  auto* data = DataOf<UR_CloudGather::AtomData>(puff);
  ASSERT_NE(data, nullptr);
  for (const auto& [age, speed] : {std::pair<float, float>{5.0f, 0.3f}, {0.0f, 0.0f}, {10.0f, 0.0f}}) {
    puff->SetAge(age);
    data->angle = 1.0f;
    // Turning needs time, so this takes a real step; the change of angle over 0.1 s is the speed,
    // with its sign left open.
    Step();
    EXPECT_NEAR(std::fabs(data->angle - 1.0f) / 0.1f, speed, 1e-3f) << "at age " << age;
  }
  // Lit at this moment; fading over "SpecLife"; then dark again.
  puff->SetAge(3.0f);
  data->lit = 1;
  // litAge is the puff's own age at the strike, so moving it back makes the light older. After 0.1
  // s half is left, so the whole fade lasts 0.2 s, and at 0.25 s the flag is cleared.
  data->litAge = puff->GetAge();
  Still();
  EXPECT_EQ(puff->specular, 0xFEC7C7FEu);
  data->litAge = puff->GetAge() - 0.1f;
  Still();
  EXPECT_EQ(puff->specular, 0x7E63637Eu) << "half the light left";
  data->litAge = puff->GetAge() - 0.25f;
  Still();
  EXPECT_EQ(data->lit, 0);
  EXPECT_EQ(puff->specular, 0xFF000000u);
}

TEST_F(StormTest, PuffsComeTwoASecondOrAllAtOnceWithSpreadAges) {
  Build(CloudRule(""), TW3DVector{300, 0, 300});
  Step(10);
  EXPECT_NEAR(Cloud()->atomCount, 2, 1) << "two a second";
  Step(100);
  // 11 s at two a second would be 22 puffs; the default limit holds them at 20.
  EXPECT_EQ(Cloud()->atomCount, 20) << "never more than NumAtoms";

  Build(CloudRule("PROPERTY CreateAllAtOnce BOOL 1"), TW3DVector{300, 0, 300});
  Step();
  ASSERT_EQ(Cloud()->atomCount, 20);
  float youngest = 99.0f, oldest = -1.0f;
  for (AtomCore* a = Cloud()->atoms; a != nullptr; a = a->next) {
    youngest = std::min(youngest, a->GetAge());
    oldest = std::max(oldest, a->GetAge());
  }
  EXPECT_GE(youngest, 0.0f);
  EXPECT_LT(oldest, 10.2f);
  EXPECT_GT(oldest - youngest, 3.0f) << "ages spread over the puff's life";
}

// Lightning while the effect has a spell: after its delay, from puff to
// puff, each strike lighting its puff and sounding thunder; the gaps shrink
// with the spell's power; without a lightning group nothing is lit.
TEST_F(StormTest, LightningLeapsBetweenOldPuffsAfterItsDelay) {
  const std::string rule = "PROPERTY LightningGroup INTEGER 2 PROPERTY CreateAllAtOnce BOOL 1 "
                           "PROPERTY SoundLightning SOUND_ACTION SA_BANG LOOPING 0 ONLYONE 0 SOFTRELEASE 0 "
                           "USESURFACE 0";
  Build(CloudRule(rule) +
            "BEGINCLASS CreateRuleAnAtom Flash BEGINPROPERTIES PROPERTY Group INTEGER 2 PROPERTY PCreator "
            "PERSIS_PNTR Dot ENDPROPERTIES ENDCLASS\n",
        TW3DVector{300, 0, 300});
  Step();
  auto* d = DataOf<UR_CloudGather::CollectionData>(Cloud());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->hasSpell, 1);
  // The first strike falls 0.25 to 0.5 s after a delay of 4 s, the same spread as between later
  // strikes.
  EXPECT_GE(d->nextLightningAge, 4.25f);
  EXPECT_LE(d->nextLightningAge, 4.5f);
  // 41 steps bring the cloud to about 4.1 s, short of 4.25; the 10 after that bring it to about
  // 5.1 s, beyond 4.5.
  Step(40);
  EXPECT_EQ(d->lightningCollection, nullptr) << "nothing before the delay";
  Step(10);
  ASSERT_NE(d->lightningCollection, nullptr);
  int lit = 0, strikes = 0;
  std::vector<AtomCore*> struck;
  for (int i = 0; i < 60; ++i) {
    // A change to another puff that is not null marks a strike; a null in between means that the
    // lightning has been released and hangs under no puff.
    AtomCore* before = d->lightningAtom;
    Step();
    if (d->lightningAtom != nullptr && d->lightningAtom != before) {
      ++strikes;
      struck.push_back(d->lightningAtom);
      EXPECT_GT(d->lightningAtom->GetAge(), 5.0f - 0.1f) << "a puff past half its life";
      EXPECT_EQ(d->lightningCollection->parentAtom, d->lightningAtom);
      EXPECT_EQ(d->lightningAtom->soundCount, 1) << "thunder";
      // The next age was set from the cloud's age at the strike, one step of 0.1 s before the age
      // read here.
      const float gap = d->nextLightningAge - (Cloud()->GetAge() - 0.1f);
      EXPECT_GE(gap, 0.25f - 1e-4f);
      EXPECT_LE(gap, 0.5f + 1e-4f);
    }
    if (d->lightningAtom == nullptr) EXPECT_EQ(d->lightningReleased, 1);
    for (AtomCore* a = Cloud()->atoms; a != nullptr; a = a->next) lit += DataOf<UR_CloudGather::AtomData>(a)->lit;
  }
  EXPECT_GE(strikes, 5);
  EXPECT_GT(lit, 0);
  // std::unique removes equal neighbours, so the pointers are sorted first; what is left is the
  // number of different puffs.
  std::sort(struck.begin(), struck.end());
  EXPECT_GT(std::unique(struck.begin(), struck.end()) - struck.begin(), 1) << "from puff to puff";

  // A spell of power 2 halves the gaps; no lightning group lights nothing.
  link_.power = 2.0f;
  Build(CloudRule("PROPERTY CreateAllAtOnce BOOL 1"), TW3DVector{300, 0, 300});
  Step(46);
  d = DataOf<UR_CloudGather::CollectionData>(Cloud());
  for (int i = 0; i < 20; ++i) {
    const float before = d->nextLightningAge;
    Step();
    // No collection shows the strike here, so a new lightning age stands for it. Twice the power
    // halves the longest gap from 0.5 to 0.25 s.
    if (d->nextLightningAge != before) {
      EXPECT_LE(d->nextLightningAge - (Cloud()->GetAge() - 0.1f), 0.25f + 1e-4f);
    }
  }
  EXPECT_EQ(d->lightningCollection, nullptr);
  for (AtomCore* a = Cloud()->atoms; a != nullptr; a = a->next) EXPECT_EQ(DataOf<UR_CloudGather::AtomData>(a)->lit, 0);

  // Without a spell there is no lightning at all.
  Build(CloudRule(rule), TW3DVector{300, 0, 300}, 40.0f, true);
  Step(80);
  d = DataOf<UR_CloudGather::CollectionData>(Cloud());
  EXPECT_EQ(d->hasSpell, 0);
  EXPECT_EQ(d->lightningCollection, nullptr);
}

TEST_F(StormTest, TheWeatherBlockFollowsTheCloudsRadiusStrengthAndDirection) {
  struct Case {
    float radius, strength, scale;
    TW3DVector direction;
    float inner, outer;
    int windX, windZ;
  };
  // The inner radius is the cloud's, but at least 60; the outer is 2.5 times the cloud's, 250 for
  // 100, but 80 for a radius of 10. The wind grows with strength, 40 at 20, 70 at 60 and 100 at
  // 200, and is split by the direction: 100 x 0.6 = 60 and 100 x 0.8 = 80. Scale 3 would make 210
  // of 70, which is held at 127.
  const Case cases[] = {
      {10, 60, 1, {1, 0, 0}, 60, 80, 70, 0},    {40, 60, 1, {1, 0, 0}, 60, 100, 70, 0},
      {100, 60, 1, {1, 0, 0}, 100, 250, 70, 0}, {40, 60, 3, {1, 0, 0}, 60, 100, 127, 0},
      {40, 20, 1, {0, 0, -1}, 60, 100, 0, -40}, {40, 200, 1, {0.6f, 0, 0.8f}, 60, 100, 60, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "R " << c.radius << " strength " << c.strength << " scale " << c.scale);
    Build(CloudRule(""), TW3DVector{300, 0, 300}, c.radius);
    Step();
    auto* d = DataOf<UR_CloudGather::CollectionData>(Cloud());
    ASSERT_NE(d, nullptr);
    // Build took the radius as the strength at the start; changing the strength now moves the wind
    // and leaves the radius alone.
    manager_->strength = c.strength;
    manager_->params.scale = c.scale;
    d->emitDirection = c.direction;
    TW3DStormParams block;
    TW3DStormParams::Init(&block);
    Rule<UR_CloudGather>()->FillWeatherParams(&block, Cloud(), *d, TW3DVector{1, 2, 3});
    EXPECT_FLOAT_EQ(block.innerRadius, c.inner);
    EXPECT_FLOAT_EQ(block.outerRadius, c.outer);
    EXPECT_EQ(block.weatherTemplate[4], c.windX);
    EXPECT_EQ(block.weatherTemplate[5], c.windZ);
    EXPECT_EQ(block.weatherTemplate[0], 20);
    EXPECT_EQ(block.weatherTemplate[1], 100) << "a weather value of 2 is raised to 100";
    EXPECT_EQ(block.weatherTemplate[3], 80);
    EXPECT_FLOAT_EQ(block.fadeTime, 5.0f);
    EXPECT_FLOAT_EQ(block.cloudHeight, 30.0f);
    EXPECT_EQ(block.cloudCount, 0);
    EXPECT_FLOAT_EQ(block.position.z, 3.0f);
  }
}

// The storm is made at the first update, follows the cloud, is made again
// when it ends by itself, and ends with the close-down.
TEST_F(StormTest, TheCloudKeepsOneWeatherStormUntilItClosesDown) {
  // The mover works on group 0, the centre atom; the cloud hangs beneath it and is carried along,
  // and the storm follows the cloud.
  Build(CloudRule("") + "BEGINCLASS UR_CloudMoverNew Drift BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                        "ENDPROPERTIES ENDCLASS\n",
        TW3DVector{300, 0, 300});
  link_.wind = TW3DVector{5, 0, 0};
  EXPECT_EQ(TW3DStorm::Count(), 0);
  Step();
  ASSERT_EQ(TW3DStorm::Count(), 1);
  TW3DStorm* storm = TW3DStorm::Head();
  Step(50);
  EXPECT_EQ(TW3DStorm::Count(), 1);
  const TW3DVector centre = Centre()->GetWorldPosition();
  EXPECT_GT(centre.x, 300.5f) << "drifted with the wind";
  EXPECT_NEAR(storm->params.position.x, centre.x, 1.0f) << "the storm over the cloud";
  EXPECT_NEAR(link_.spellAt.x, centre.x, 1e-2f) << "the spell goes with the cloud";
  TW3DStorm::Finish(storm);
  Step(2);
  // A storm that has ended may still be in the list, so Count() will not do; this counts the
  // storms that FindActive accepts.
  auto anyActive = [] {
    int n = 0;
    for (TW3DStorm* s = TW3DStorm::Head(); s != nullptr; s = s->Next()) n += TW3DStorm::FindActive(s) != nullptr;
    return n;
  };
  EXPECT_EQ(anyActive(), 1) << "one that ended is made again";
  manager_->Signal(kSignalCloseDown);
  Step();
  EXPECT_EQ(anyActive(), 0);
  // A cloud under no parent atom keeps no storm.
  TW3DStorm::DeleteAll();
  manager_.reset();
  file_ = std::make_unique<PSysFileData>();
  ASSERT_TRUE(file_->LoadText(0, "bare.txt",
                              "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n" +
                                  std::string(kHead).substr(std::string(kHead).find("BEGINCLASS")) +
                                  "BEGINCLASS UR_CloudGather G BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                  "PROPERTY PCreator PERSIS_PNTR Dot PROPERTY RadiusFloatProvider PERSIS_PNTR Reach "
                                  "PROPERTY ScaleFloatProvider PERSIS_PNTR Size PROPERTY CloudHeight PERSIS_PNTR High "
                                  "ENDPROPERTIES ENDCLASS\n"))
      << file_->LastError();
  manager_ = std::make_unique<PSysManager>(file_.get());
  manager_->Start();
  Step(3);
  EXPECT_EQ(TW3DStorm::Count(), 0);
}

TEST_F(StormTest, TheWindMoverDriftsAtomsButANeutralSpellsStayCalm) {
  const std::string mover = "BEGINCLASS UR_CloudMoverNew Drift BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                            "PROPERTY WindDamping FLOAT 0.5 PROPERTY DelayBeforeMove FLOAT 1 ENDPROPERTIES ENDCLASS\n";
  link_.wind = TW3DVector{10, 0, -10};
  Build(mover, TW3DVector{50, 0, 50});
  Step(5);
  EXPECT_FLOAT_EQ(Centre()->velocity.x, 0.0f) << "still before DelayBeforeMove";
  Step(10);
  // v += (60 x 0.1 x W - v) x 0.5 x dt each step.
  EXPECT_GT(Centre()->velocity.x, 0.0f);
  EXPECT_LT(Centre()->velocity.z, 0.0f);
  // The drift nears 60 x 0.1 x 10 = 60 from below, since each step closes a part of the remaining
  // difference.
  EXPECT_LT(Centre()->velocity.x, 60.0f);
  EXPECT_GT(link_.moves, 0);

  // For a neutral player's spell the wind counts as 0, which leaves v += -v x 0.5 x 0.1, a factor
  // of 0.95 a step.
  link_.neutral = true;
  Step();
  const float before = Centre()->velocity.x;
  Step();
  EXPECT_NEAR(Centre()->velocity.x, before * (1.0f - 0.5f * 0.1f), 1e-4f) << "decays towards 0";
}

// The ring with the defaults: 1.0 shrinking to 0.2, widening from age 6,
// alpha 127 at age 7, gone after age 8; its centre sets off at age 1 and
// runs at 20 units a second from age 4.
TEST_F(StormTest, TheStormCastRingContractsRidesOffWidensAndFades) {
  Build("BEGINCLASS UR_StormCast Ring BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR Dot "
        "ENDPROPERTIES ENDCLASS\n",
        TW3DVector{100, 0, 100}, 1.0f);
  PSysUpdateParams params;
  // A direction of length 2 still gives 20 units a second below: the speed does not depend on the
  // vector's length.
  params.emitDirection = TW3DVector{2, 0, 0};
  Step(1, params);
  AtomCollection* ring = Sub(Centre(), 1);
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->atomCount, 30);
  auto* d = DataOf<UR_StormCast::CollectionData>(ring);
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->velocity.x, 20.0f, 1e-4f);
  Step(4, params);
  EXPECT_NEAR(d->radius, 0.2f, 1e-4f);
  EXPECT_NEAR(Centre()->GetWorldPosition().x, 100.0f, 1e-3f) << "still before age 1";
  for (AtomCore* a = ring->atoms; a != nullptr; a = a->next) {
    const TW3DVector p = a->GetWorldPosition();
    EXPECT_LE(std::hypot(p.x - 100.0f, p.z - 100.0f), 0.2f + 1e-3f);
    EXPECT_NEAR(p.y, 5.0f, 1e-3f) << "InitHeight x strength over the ground";
  }
  Step(40, params);  // age 4.5
  const float x = Centre()->GetWorldPosition().x;
  Step(10, params);
  EXPECT_NEAR(Centre()->GetWorldPosition().x - x, 20.0f, 0.05f) << "full speed";
  Step(20, params);  // age 7.5 at most
  EXPECT_GT(d->radius, 0.2f);
  EXPECT_LT(ring->alpha, 255);
  EXPECT_GT(ring->alpha, 0);
  Step(10, params);
  EXPECT_EQ(Sub(Centre(), 1) != nullptr ? Sub(Centre(), 1)->atomCount : 0, 0) << "emptied after age 8";
}

// The default world's storm: saved mid-storm it loads with its cloud, its
// puffs and its storm (a second save writes the same bytes); a damaged cloud
// record is refused whole, leaving nothing.
TEST_F(StormTest, TheStormSavesMidStormAndDamagedCloudRecordsAreRefused) {
  const TW3DVector at{300, 0, 300};
  RZPSysInterface* effect = CreateParticleEffect(nullptr, 6, &at, nullptr, 40.0f, 1);
  ASSERT_NE(effect, nullptr);
  RunTurns(effect, 80);
  ASSERT_EQ(TW3DStorm::Count(), 1);
  const std::string path = Scratch("storm.sav").string();
  // Saves to the scratch file and returns its raw bytes, so two saves can be compared exactly and
  // a changed record can be loaded from the same path.
  auto save = [&](RZPSysInterface* e) {
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_NEW), TW_OK);
    GameOSFile::BeginSave();
    EXPECT_TRUE(SaveParticleEffect(&file, e));
    file.Close();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  auto load = [&] {
    GameOSFile file;
    EXPECT_EQ(file.Open(path.c_str(), TW_OSFILE_READ_ONLY), TW_OK);
    GameOSFile::BeginLoad();
    RZPSysInterface* e = LoadParticleEffect(&file);
    file.Close();
    // A loaded cloud gets its storm pointer in this second pass, once the effect has been read.
    // The pass runs after a refused load too and must still succeed.
    StateHash hash;
    GameArchive ar(&hash);
    EXPECT_TRUE(ResolveLoadedCloudWeather(ar));
    return e;
  };
  auto cloudData = [](RZPSysInterface* e) -> UR_CloudGather::CollectionData* {
    UR_CloudGather::CollectionData* found = nullptr;
    psystest::ForEachAtom(e->manager->collections, [&](AtomCore* a) {
      for (AtomCollection* s = a->subCollections; s != nullptr; s = s->next)
        for (BaseCollectionModifierData* d = s->collectionData; d != nullptr; d = d->next)
          if (auto* c = dynamic_cast<UR_CloudGather::CollectionData*>(d)) found = c;
    });
    return found;
  };
  ASSERT_NE(cloudData(effect), nullptr);
  const std::string good = save(effect);
  RZPSysInterface* back = load();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(cloudData(back), nullptr);
  // The original effect and its storm are still alive, so the loaded cloud has to join that storm;
  // making another would raise the count checked below.
  EXPECT_EQ(cloudData(back)->weather, TW3DStorm::Head()) << "the loaded cloud keeps its storm";
  EXPECT_EQ(save(back), good);
  RunTurns(back, 5);
  EXPECT_EQ(TW3DStorm::Count(), 1) << "no second storm";
  delete back;

  // The flag is 0 or 1 in a sound record; 2 lies outside that range, so saving the effect now
  // gives a file that the load must refuse.
  cloudData(effect)->lightningReleased = 2;
  save(effect);
  // Counted after the save and just before the load, so an object of the refused effect that stays
  // behind shows as a difference.
  const int32_t live = PSysPool::LiveCount();
  EXPECT_EQ(load(), nullptr);
  EXPECT_EQ(GameOSFile::readOk, 0);
  EXPECT_EQ(PSysPool::LiveCount(), live) << "nothing built is left";
  cloudData(effect)->lightningReleased = 0;
  delete effect;
}
