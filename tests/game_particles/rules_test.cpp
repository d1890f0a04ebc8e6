// The common rule families against the values their rules give: float
// providers, event conditions, the emission schedule, create rules, the fades
// and scales, removal, motion, followers and the key-point curves.
#include <gtest/gtest.h>

#include <cmath>

#include "game/particles/render_particle.h"
#include "game/particles/rules/appearance_rules.h"
#include "game/particles/rules/create_rules.h"
#include "game/particles/rules/emitter_rules.h"
#include "game/particles/rules/event_conditions.h"
#include "game/particles/rules/float_providers.h"
#include "game/particles/rules/motion_rules.h"
#include "game/particles/rules/orientation_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// One effect file from text and a manager on it, stepped by hand.
class RuleTest : public ParticleTest {
 protected:
  // Every test text starts with the creator P, so rules can name it as PCreator. `head` fills the
  // file's own property block. Its InitiallyCreated array holds one entry per group, so a test
  // whose rules use groups 0 and 1 passes a two-entry array in place of the default. A test may
  // call Build several times; each call starts again with a new file and manager.
  void Build(const std::string& objects, const std::string& head = "PROPERTY InitiallyCreated ARRAY SIZE 1 1") {
    manager_.reset();  // its collections detach from the rules of the old file
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "rules.txt",
                                "BEGINPROPERTIES " + head +
                                    " ENDPROPERTIES\nBEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES "
                                    "ENDCLASS\n" +
                                    objects))
        << file_->LastError();
    // The manager gets a bare pointer to the file data and does not own it, so file_ has to stay
    // alive as long as manager_ does.
    manager_ = std::make_unique<PSysManager>(file_.get());
    PSysRandomSource::SelectSynchronised();  // the interface does this around its steps
    manager_->Start();
  }
  // Same order as in Build: the manager goes before the file whose rules its collections are
  // attached to, and both go before the base fixture takes down its own state.
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // The manager counts in whole milliseconds: 0.1f becomes 100. Rounding rather than cutting off
  // keeps a product that lands just under a whole number from losing a millisecond, which would
  // move the thresholds the tests count steps against.
  int Step(float seconds = 0.1f, const PSysUpdateParams& p = PSysUpdateParams()) {
    return manager_->Step(p, static_cast<uint32_t>(std::lround(seconds * 1000.0f)));
  }
  // The first child with the name decides. The result is null both when no child has the name and
  // when the child is not a T, so a wrong class in a test's text shows up as a null pointer here.
  template <typename T>
  T* Object(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  // The head of the manager's list, read anew at each call. A test that creates a second
  // collection should keep the pointer it got earlier and not count on the head staying the same.
  AtomCollection* Top() { return manager_->collections; }
  // A bare atom in the top collection, aged `age`.
  AtomCore* AddAtom(float age = 0.0f) {
    AtomCore* a = AtomCore::NewAtom();
    Top()->AddAtom(a);
    a->SetAge(age);
    return a;
  }
  // Runs one rule once on the top collection inside a step's random source.
  bool Apply(AtomCollectionModifier* rule) {
    // The random source is left on the null one afterwards, not put back to the synchronised one
    // that Build selected. Code that draws random numbers directly after an Apply has to select
    // its own source.
    PSysRandomSource::SelectSynchronised();
    const bool keep = rule->RunOnCollection(Top());
    PSysRandomSource::SelectNull();
    return keep;
  }

  // Declared before manager_ so that, with members destroyed in reverse order, the file also
  // outlives the manager when TearDown has not run.
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

TEST_F(RuleTest, FloatProvidersClampAndReadTheirSources) {
  Build("BEGINCLASS ConstFloatProvider C BEGINPROPERTIES PROPERTY ConstValue FLOAT 3.5 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS MagnitudeTimesStrengthFloatProvider MS BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS MagnitudeFloatProvider M BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS RenderHandScaleFloatProvider R BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS FloatProvider_ParentAtomScale PA BEGINPROPERTIES PROPERTY Scale FLOAT 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS StrengthFloatProvider S BEGINPROPERTIES PROPERTY Minimum FLOAT 1 PROPERTY Maximum FLOAT 1 "
        "ENDPROPERTIES ENDCLASS\n");
  auto* c = Object<FloatProvider>("C");
  auto* ms = Object<FloatProvider>("MS");
  EXPECT_EQ(c->value, 0.0f) << "0 before the first step";
  struct Case {
    float strength, scale, ms, m, r;
  };
  // MS is strength x scale held within 0 to 100: 2 x 0.5 = 1, 300 x 1 is cut to 100, and -1 is
  // raised to 0. M and R give the plain strength, so 300 and -1 come through as they are and the
  // scale of 0.5 does not touch them.
  for (const Case& k : {Case{2, 0.5f, 1, 2, 2}, Case{300, 1, 100, 300, 300}, Case{-1, 1, 0, -1, -1}}) {
    manager_->strength = k.strength;
    PSysUpdateParams p;
    p.scale = k.scale;
    // The providers refresh `value` during a step, so strength and scale must both be in place
    // before it.
    Step(0.1f, p);
    EXPECT_EQ(c->value, 3.5f);
    EXPECT_EQ(ms->value, k.ms) << k.strength;
    EXPECT_EQ(Object<FloatProvider>("M")->value, k.m);
    EXPECT_EQ(Object<FloatProvider>("R")->value, k.r) << "not clamped";
  }
  // Minimum not below Maximum: at or below Minimum gives Minimum, the rest Maximum.
  EXPECT_EQ(Object<FloatProvider>("S")->value, 1.0f);
  // The parent atom's scale: 1 at the top; base 2 x scale 1.5 x Scale 2 below an atom.
  auto* pa = Object<FloatProvider>("PA");
  EXPECT_EQ(pa->GetValue(Top()), 1.0f);
  AtomCore* parent = AddAtom();
  parent->baseScale = 2.0f, parent->scale = 1.5f;
  AtomCollection* sub = manager_->CreateCollection(3, parent);
  EXPECT_EQ(pa->GetValue(sub), 6.0f);
  // The answer depends on which collection asks, so GetValue returns it without storing it:
  // `value` is still 0 after three steps and two queries.
  EXPECT_EQ(pa->value, 0.0f);
}

TEST_F(RuleTest, EventConditionsAnswerTheirQuestions) {
  Build("BEGINCLASS EventConditionCollectionDelay CD BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionAtomLimitedTime LT BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionNever N BEGINPROPERTIES PROPERTY InvertResponse BOOL 1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionFrameTime F1 BEGINPROPERTIES PROPERTY StartFrame INTEGER 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionFrameTime F2 BEGINPROPERTIES PROPERTY StopFrame INTEGER 3 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionAtomBelowHeight BH BEGINPROPERTIES PROPERTY CutOffHeight FLOAT 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionAtomCloseWater W BEGINPROPERTIES PROPERTY CutOffHeight FLOAT 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventConditionRandom R BEGINPROPERTIES PROPERTY Freq FLOAT 10 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EC_AtomAlphaAbove A255 BEGINPROPERTIES PROPERTY AlphaValue INTEGER 255 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EC_AtomAlphaAbove A0 BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EC_DeflectionInCollectionsHierarchy DH BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EC_DeflectionInAtomsHierarchy DA BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n");
  Step();
  AtomCollection* c = Top();
  auto* cd = Object<TEventCondition>("CD");
  // The collection's age is the manager's age less its birth time. Equal times give age 0, which
  // must not count as past a delay of 0; one millisecond more does.
  c->birthTime = manager_->age;
  EXPECT_FALSE(cd->TestCollection(c)) << "age exactly 0";
  c->birthTime = manager_->age - 0.001f;
  EXPECT_TRUE(cd->TestCollection(c));
  // With no properties set the time limit behaves as 10 seconds with the end left out: 9.99 passes
  // and 10.0 does not.
  AtomCore* a = AddAtom(9.99f);
  EXPECT_TRUE(Object<TEventCondition>("LT")->TestAtom(a));
  a->SetAge(10.0f);
  EXPECT_FALSE(Object<TEventCondition>("LT")->TestAtom(a));
  // Asked through Admits because the response is inverted here: a condition that is never true,
  // turned round, lets the atom in.
  EXPECT_TRUE(Object<TEventCondition>("N")->Admits(a));
  // Both ends are inclusive, and an end left unset does not restrict these frames: F1 accepts 2 to
  // 5, F2 accepts 0 to 3. The frame count of 8 keeps each tested frame within the animation.
  for (int frame = 0; frame < 6; ++frame) {
    a->frame = static_cast<float>(frame), a->frameCount = 8;
    EXPECT_EQ(Object<TEventCondition>("F1")->TestAtom(a), frame >= 2) << frame;
    EXPECT_EQ(Object<TEventCondition>("F2")->TestAtom(a), frame <= 3) << frame;
  }
  a->position.Set(50, 1.5f, 50);
  EXPECT_TRUE(Object<TEventCondition>("BH")->TestAtom(a));
  a->position.y = 2.5f;
  EXPECT_FALSE(Object<TEventCondition>("BH")->TestAtom(a));
  // Water: the test land has water in rows 100..109 (x 1000..1099).
  a->position.Set(1050, 1, 50);
  EXPECT_TRUE(Object<TEventCondition>("W")->TestAtom(a));
  a->position.Set(50, 1, 50);
  EXPECT_FALSE(Object<TEventCondition>("W")->TestAtom(a)) << "dry land";
  a->position.Set(-30, 1, 50);
  EXPECT_TRUE(Object<TEventCondition>("W")->TestAtom(a)) << "beyond the map's edge";
  a->position.Set(1050, 1, 50);
  // The flag stays set for the rest of the test. The hierarchy checks at the end rely on it, since
  // this atom becomes the parent of the sub-collection.
  a->atomFlags |= kAtomDeflected;
  EXPECT_FALSE(Object<TEventCondition>("W")->TestAtom(a)) << "a deflected atom never counts";
  PSysRandomSource::SelectSynchronised();
  // A frequency of 10 over the 0.1 s step makes 10 x 0.1 = 1, a certainty, so all 20 draws must
  // say yes. One draw alone could pass by luck.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(Object<TEventCondition>("R")->TestCollection(c));
  PSysRandomSource::SelectNull();
  // The comparison is strict: 255 is not above 255, 1 is above 0, and 0 is not above 0. A0 sets no
  // AlphaValue and so shows that the default threshold is 0.
  a->SetAlpha(255);
  EXPECT_FALSE(Object<TEventCondition>("A255")->TestAtom(a));
  a->SetAlpha(1);
  EXPECT_TRUE(Object<TEventCondition>("A0")->TestAtom(a));
  a->SetAlpha(0);
  EXPECT_FALSE(Object<TEventCondition>("A0")->TestAtom(a));
  // The collection does hold a deflected atom, yet the answer is no: the search goes up through
  // parent atoms and does not look at the collection's own atoms.
  EXPECT_FALSE(Object<TEventCondition>("DH")->TestCollection(c)) << "a top-level collection";
  // The child carries no deflected flag itself. Both conditions have to find it on the atom that
  // owns the sub-collection.
  AtomCollection* sub = manager_->CreateCollection(4, a);
  AtomCore* child = AtomCore::NewAtom();
  sub->AddAtom(child);
  EXPECT_TRUE(Object<TEventCondition>("DH")->TestCollection(sub));
  EXPECT_TRUE(Object<TEventCondition>("DA")->TestAtom(child)) << "deflected further up";
}

TEST_F(RuleTest, TheEmissionScheduleDoesNotCatchUpAndHonoursItsLimits) {
  struct Case {
    const char* props;
    float step;
    int steps;
    int atoms;
  };
  const Case cases[] = {
      // Rate 2 without randomness: birth step, then each step whose end passes 0.5, 1.0, ...
      {"PROPERTY EmissionFreq FLOAT 2 PROPERTY Randomise BOOL 0", 0.1f, 21, 5},
      // MaxAtoms 3 lets the collection grow to 4.
      {"PROPERTY EmissionFreq FLOAT 10 PROPERTY Randomise BOOL 0 PROPERTY MaxAtoms INTEGER 3", 0.1f, 20, 4},
      {"PROPERTY EmissionFreq FLOAT 10 PROPERTY Randomise BOOL 0 PROPERTY MaxTotalAtomsToEmit INTEGER 5", 0.1f, 20, 5},
      // One per step, the schedule moving by two intervals, unless multiple emits are allowed.
      {"PROPERTY EmissionFreq FLOAT 10 PROPERTY Randomise BOOL 0", 0.5f, 4, 4},
      {"PROPERTY EmissionFreq FLOAT 10 PROPERTY Randomise BOOL 0 PROPERTY AllowMultipleEmits BOOL 1", 0.5f, 4, 20},
      // Rate 0: once at birth, never again.
      {"PROPERTY EmissionFreq FLOAT 0 PROPERTY Randomise BOOL 0", 0.1f, 30, 1},
  };
  // Each case builds a new file and manager, so the atom count starts from nothing. No removal
  // rule is present, which makes the count at the end equal to the number emitted.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.props);
    Build(std::string("BEGINCLASS SpreadingDiskEmitter E BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                      "PROPERTY PCreator PERSIS_PNTR P ") +
          k.props + " ENDPROPERTIES ENDCLASS\n");
    // For rate 2, 21 steps of 0.1 s reach 2.1 s and pass 0.5, 1.0, 1.5 and 2.0: four atoms and the
    // one at birth make 5. At rate 10 with steps of 0.5 s, four steps give 4 atoms at one per
    // step, or 2 s x 10 = 20 with multiple emits.
    for (int i = 0; i < k.steps; ++i) Step(k.step);
    EXPECT_EQ(Top()->atomCount, k.atoms);
  }
  // A cone of spread 0 fires straight up at 0.66..0.99 of its speed.
  Build("BEGINCLASS EmitterRuleConical E BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY EmissionFreq FLOAT 10 PROPERTY Spread FLOAT 0 PROPERTY Speed FLOAT 10 ENDPROPERTIES ENDCLASS\n");
  // The speed is drawn anew for each atom, so a long run puts many draws against the bounds 10 x
  // 0.66 = 6.6 and 10 x 0.99 = 9.9. The extra 1e-4 allows for float rounding.
  for (int i = 0; i < 30; ++i) Step();
  psystest::ForEachAtom(Top(), [](AtomCore* a) {
    EXPECT_EQ(a->velocity.x, 0.0f);
    EXPECT_GE(a->velocity.y, 6.6f - 1e-4f);
    EXPECT_LE(a->velocity.y, 9.9f + 1e-4f);
  });
}

TEST_F(RuleTest, CreateRulesPlaceTheirAtoms) {
  Build("BEGINCLASS CreateRuleSphere S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NumAtoms INTEGER 5 PROPERTY SetInitFrameFromIndex BOOL 1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CreateRuleFusedSphericalExplode X BEGINPROPERTIES PROPERTY Group INTEGER 1 "
        "PROPERTY PCreator PERSIS_PNTR P PROPERTY FuseTime FLOAT 1 PROPERTY MinSpeed PERSIS_PNTR V "
        "PROPERTY MaxSpeed PERSIS_PNTR V PROPERTY NumAtoms INTEGER 4 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ConstFloatProvider V BEGINPROPERTIES PROPERTY ConstValue FLOAT 3 ENDPROPERTIES ENDCLASS\n",
        "PROPERTY InitiallyCreated ARRAY SIZE 2 1 1");
  // Set after Start but before the first step. The atoms must therefore take the position current
  // when they are made, not the one the manager had at its start.
  manager_->SetPosition({1, 2, 3});
  // Frames 4, 3, 2, 1, 0 modulo the frame count (1 here: all 0); radius 0 keeps them all at
  // the collection origin, the manager position when they are made.
  Step();
  AtomCollection* sphere = manager_->FindCollection(0);
  AtomCollection* burst = manager_->FindCollection(1);
  EXPECT_EQ(sphere->atomCount, 5);
  for (AtomCore* a = sphere->atoms; a != nullptr; a = a->next) {
    EXPECT_EQ(a->position.x, 1.0f);
    EXPECT_EQ(a->position.y, 2.0f);
    EXPECT_EQ(a->position.z, 3.0f);
  }
  EXPECT_EQ(burst->atomCount, 0) << "younger than its fuse";
  EXPECT_FALSE(burst->rules.empty()) << "and still attached";
  // With the step above this makes 12 x 0.1 = 1.2 s, past the fuse of 1 s.
  for (int i = 0; i < 11; ++i) Step();
  EXPECT_EQ(burst->atomCount, 4);
  for (AtomCore* a = burst->atoms; a != nullptr; a = a->next) {
    // MinSpeed and MaxSpeed both point to V, which is 3, so the speed is fixed while the direction
    // stays random. That is why only the length of the velocity can be compared.
    const TW3DVector& v = a->velocity;
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 3.0f, 1e-4f);
  }
  // An explosion is a single event: having fired, the rule leaves the collection, and later steps
  // cannot add another four atoms.
  EXPECT_TRUE(burst->rules.empty());

  // The ballistic throw: 40 units on level ground with g = 30 aims at 32, t = 0.8,
  // v = (40, 12, 0).
  Build("BEGINCLASS CreateWithInitialDirection T BEGINPROPERTIES PROPERTY Group INTEGER 0 "
        "PROPERTY PCreator PERSIS_PNTR P ENDPROPERTIES ENDCLASS\n");
  manager_->SetPosition({40, 0, 0});
  Step();
  AtomCore* thrown = Top()->atoms;
  ASSERT_NE(thrown, nullptr);
  // The numbers follow from the aim: 32 units in 0.8 s is 40 per second across, and rising for
  // half of the flight against g = 30 needs 30 x 0.4 = 12 upwards.
  EXPECT_NEAR(thrown->velocity.x, 40.0f, 1e-3f);
  EXPECT_NEAR(thrown->velocity.y, 12.0f, 1e-3f);
  EXPECT_NEAR(thrown->velocity.z, 0.0f, 1e-4f);
}

TEST_F(RuleTest, FadesScalesAndKeyPoints) {
  Build("BEGINCLASS AR_FadeAlpha F BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS AR_FadeOutOnceConditionTrue O BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS AR_FadeAlphaWithHeightAboveLandscape H BEGINPROPERTIES PROPERTY AlphaAtRefHeight INTEGER 0 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS AppearanceRuleFadeOut V BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_ChangeScale S BEGINPROPERTIES PROPERTY StopScale FLOAT 3 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_ChangeScaleXYZ X BEGINPROPERTIES PROPERTY StartScaleXZ FLOAT 0 PROPERTY StopScaleXZ FLOAT 0 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_KPStretchHeight K BEGINPROPERTIES PROPERTY KeyPoints ARRAY SIZE 6 0 1 1 2 2 1 "
        "PROPERTY StopTime FLOAT 2 ENDPROPERTIES ENDCLASS\n");
  // The only step of this test. From here on ages are set by hand and rules are applied directly,
  // so no stepping disturbs the values in between.
  Step();
  AtomCore* a = AddAtom();
  // The age has to be set before the rule runs, since the rule reads it from the atom. All rules
  // share this one atom, so alpha and scale carry over from one check to the next.
  auto age = [&](AtomCollectionModifier* rule, float t) {
    a->SetAge(t);
    rule->ApplyToAtom(a);
  };
  auto* fade = Object<AtomCollectionModifier>("F");
  age(fade, 0.0f);
  EXPECT_EQ(a->Alpha(), 0);
  // Halfway through the default five seconds: 255 x 0.5 = 127.5, cut down to 127.
  age(fade, 2.5f);
  EXPECT_EQ(a->Alpha(), 127);
  age(fade, 5.05f);
  EXPECT_EQ(a->Alpha(), 255) << "the first step past StopTime";
  // 9 is a marker that the fade would not write at this age. At 5.05 the atom is less than one 0.1
  // s step past the end and gets the final value; at 5.3 it is more than a step past and keeps the
  // 9.
  a->SetAlpha(9);
  age(fade, 5.3f);
  EXPECT_EQ(a->Alpha(), 9) << "later steps leave it alone";
  // Fade once the condition turns true: 200 to 100 in one second, 0 after two.
  auto* once = Object<AtomCollectionModifier>("O");
  a->SetAlpha(200);
  // The first call fixes the starting point: alpha 200 at age 1. The fade is measured from there,
  // so age 2 is one second in and age 3.5 is beyond its two seconds. Without this call the next
  // one would become the start.
  age(once, 1.0f);
  age(once, 2.0f);
  EXPECT_EQ(a->Alpha(), 100);
  age(once, 3.5f);
  EXPECT_EQ(a->Alpha(), 0);
  // Height: 255 on the ground, 127 at 50, 0 from 100, 255 below the ground.
  auto* height = Object<AtomCollectionModifier>("H");
  // Only the first entry spells out std::pair; the list's element type is taken from it and the
  // others convert to it. The middle case is 127.5 cut to 127, and 150 shows that the fade stops
  // at 0.
  for (const auto& [y, alpha] : {std::pair{0.0f, 255}, {50.0f, 127}, {150.0f, 0}, {-3.0f, 255}}) {
    a->position.Set(20, y, 20);
    height->ApplyToAtom(a);
    EXPECT_EQ(a->Alpha(), alpha) << y;
  }
  auto* vanish = Object<AtomCollectionModifier>("V");
  // This rule moves alpha and base scale together: at age 5 alpha is at half of 255, cut to 127,
  // while the base scale has only come down to three quarters.
  age(vanish, 5.0f);
  EXPECT_EQ(a->Alpha(), 127);
  EXPECT_FLOAT_EQ(a->baseScale, 0.75f);
  auto* scale = Object<AtomCollectionModifier>("S");
  // Halfway from 1 to 3 is 2. The 0.75 left by the previous rule plays no part; starting from it
  // would give 1.875.
  age(scale, 2.5f);
  EXPECT_FLOAT_EQ(a->baseScale, 2.0f);
  age(scale, 5.05f);
  EXPECT_EQ(a->baseScale, 3.0f);
  // No finite ratio of height to width exists for a width of 0. The exact comparison fails on an
  // infinite or NaN stretch.
  age(Object<AtomCollectionModifier>("X"), 1.0f);
  EXPECT_EQ(a->heightStretch, 0.0f) << "an XZ scale of 0 gives stretch 0";
  // Key points (0,1), (1,2), (2,1): 1.0, 1.15625, 1.5, 2.0, 1.5, 1.0.
  auto* kp = Object<UR_KPStretchHeight>("K");
  for (const auto& [x, v] : {std::pair{0.0f, 1.0f}, {0.25f, 1.15625f}, {0.5f, 1.5f}, {1.0f, 2.0f}, {1.5f, 1.5f},
                             {2.0f, 1.0f}}) {
    EXPECT_NEAR(kp->keyPoints.Evaluate(x), v, 1e-5f) << x;
  }
}

TEST_F(RuleTest, RemovalRulesAndStateRules) {
  Build("BEGINCLASS RemoveRuleOldAgeOnly Old BEGINPROPERTIES PROPERTY Group INTEGER -1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS RemoveRuleProb Prob BEGINPROPERTIES PROPERTY MinAtoms INTEGER 5 PROPERTY RemoveFreq FLOAT 10 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS RemoveRuleAfterCloseDown After BEGINPROPERTIES PROPERTY Delay FLOAT 2 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS LandscapeCollide Land BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS EventAlways Tell BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS SetPSysCloseDown Close BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n");
  Step();
  for (int i = 0; i < 9; ++i) AddAtom();
  // Nine atoms, and only the head is older than 0. The eight of age exactly 0 must survive, so the
  // comparison is strict.
  Top()->atoms->SetAge(0.0001f);
  EXPECT_TRUE(Apply(Object<AtomCollectionModifier>("Old")));
  EXPECT_EQ(Top()->atomCount, 8) << "DieAge 0: older than 0 is gone";
  // A frequency of 10 over the 0.1 s step makes every removal certain, so only MinAtoms can stop
  // it. The rule has to look at the count again after each removal, or it would go below 5.
  Apply(Object<AtomCollectionModifier>("Prob"));
  EXPECT_EQ(Top()->atomCount, 5) << "down to MinAtoms, each removal counted";
  // No close-down has happened yet, so there is no moment to measure the delay from and nothing is
  // removed.
  Apply(Object<AtomCollectionModifier>("After"));
  EXPECT_EQ(Top()->atomCount, 5);
  // Events: one of kind 2 per atom and step; the motion delta is zero until steady.
  manager_->spell = manager_.get();  // any thing: the link counts the events
  Apply(Object<AtomCollectionModifier>("Tell"));
  EXPECT_EQ(link_.events[2], 5);
  // Landscape collision: at the ground stays, below it goes with one event of kind 3.
  Top()->atoms->position.y = 0.0f;
  Top()->atoms->next->position.y = -0.01f;
  Apply(Object<AtomCollectionModifier>("Land"));
  EXPECT_EQ(Top()->atomCount, 4);
  EXPECT_EQ(link_.events[3], 1);
  // Cleared before the next step, so that the manager does not carry itself as its spell through
  // the stepping below.
  manager_->spell = nullptr;
  // Close-down by a rule keeps the first close-down age.
  Apply(Object<AtomCollectionModifier>("Close"));
  const float first = manager_->closeDownAge;
  EXPECT_TRUE(manager_->HasSignal(kSignalCloseDown));
  // Moves the manager's age on by 0.1 s. Without it a second close-down that overwrote the stored
  // age would write the same number and go unnoticed.
  Step();
  Apply(Object<AtomCollectionModifier>("Close"));
  EXPECT_EQ(manager_->closeDownAge, first);
  // Together with the step above this is 21 x 0.1 = 2.1 s since the close-down, just over the
  // delay of 2.
  for (int i = 0; i < 20; ++i) Step();
  Apply(Object<AtomCollectionModifier>("After"));
  EXPECT_EQ(Top()->atomCount, 0) << "more than 2 s after close-down";
}

TEST_F(RuleTest, MotionFollowersAndOrientation) {
  Build("BEGINCLASS UpdateRuleGravity G BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_MoveAtom M BEGINPROPERTIES PROPERTY StartTime FLOAT 1 PROPERTY StopTime FLOAT 1 "
        "PROPERTY StopX FLOAT 8 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ForceMinimumHeight H BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_FollowTargets T BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY RemoveTargetFromManager BOOL 0 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_OrientWithVelocity O BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_SideSpin Side BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_InitialSpin Init BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n");
  Step();
  AtomCore* a = AddAtom();
  // Gravity fades out over the last unit before MaxSpeed.
  auto* g = Object<AtomCollectionModifier>("G");
  // One step adds 1 unit of downward speed at full strength. At -99.5 half a unit is left before
  // the limit, so half the pull applies and the speed ends at -100 exactly; at -100 nothing is
  // added.
  for (const auto& [vy, after] : {std::pair{-100.0f, -100.0f}, {-99.5f, -100.0f}, {0.0f, -1.0f}}) {
    a->velocity.Set(0, vy, 0);
    g->ApplyToAtom(a);
    EXPECT_FLOAT_EQ(a->velocity.y, after) << vy;
  }
  // A move whose start equals its stop jumps there when the age reaches it.
  a->SetAge(0.95f);
  Object<AtomCollectionModifier>("M")->ApplyToAtom(a);
  EXPECT_EQ(a->position.x, 0.0f);
  a->SetAge(1.0f);
  Object<AtomCollectionModifier>("M")->ApplyToAtom(a);
  EXPECT_EQ(a->position.x, 8.0f);
  // Minimum height 10: 15 above stays, 4 above is lifted to 10.
  a->position.Set(20, 15, 20);
  Object<AtomCollectionModifier>("H")->ApplyToAtom(a);
  EXPECT_EQ(a->position.y, 15.0f);
  a->position.y = 4.0f;
  Object<AtomCollectionModifier>("H")->ApplyToAtom(a);
  EXPECT_EQ(a->position.y, 10.0f);
  // Following a target that stays in the list: one new atom per update, all on it.
  psystest::ParticleTest* self = this;
  (void)self;
  // A target that reports itself active at each query, so the follower has no reason to pass it
  // over.
  class Target : public GameThingWithPos {
   public:
    int IsActive() override { return 1; }
  } target;
  // 65536 map units are one cell of 10 world units, so the atoms are expected at x = 20 and z =
  // 30.
  target.position = MapCoords(65536 * 2, 65536 * 3, 1.0f);
  // The list keeps the address of a local object. It is emptied again further down, before the
  // object goes out of scope and before the manager is destroyed.
  manager_->targets.AddObject(&target);
  const int32_t before = Top()->atomCount;
  Step();
  Step();
  EXPECT_EQ(Top()->atomCount, before + 2);
  EXPECT_FLOAT_EQ(Top()->atoms->position.x, 20.0f);
  EXPECT_FLOAT_EQ(Top()->atoms->position.z, 30.0f);
  manager_->targets.objects.clear();
  // Orientation along a velocity straight down: the Y row is (0, 1, 0).
  a->velocity.Set(0, -1, 0);
  Apply(Object<AtomCollectionModifier>("O"));
  EXPECT_NEAR(a->orientation.m[3], 0.0f, 1e-6f);
  EXPECT_NEAR(a->orientation.m[4], 1.0f, 1e-6f);
  // Spins: parameter 0.5 gives 0.125 rad/s (cubic) and 0.5 rad/s; nothing until a player owns the effect.
  auto* side = dynamic_cast<SpinRule*>(Object<AtomCollectionModifier>("Side"));
  // A new atom, so no other rule has hung data on it. Both casts below read the head of atomData
  // and rely on the data of the rule just applied being there.
  AtomCore* spun = AddAtom();
  spun->velocity.Set(1, 0, 0);
  PSysUpdateParams p;
  p.value = 0.5f;
  manager_->params = p;
  side->ApplyToAtom(spun);
  EXPECT_EQ(spun->velocity.x, 1.0f) << "no owning player yet";
  GPlayer* player = reinterpret_cast<GPlayer*>(&target);  // any record: only its presence is read
  manager_->player = player;
  side->ApplyToAtom(spun);
  auto* data = dynamic_cast<SpinRule::AtomData*>(spun->atomData);
  ASSERT_NE(data, nullptr);
  // 0.5 x 0.5 x 0.5 = 0.125 for the side spin; the initial spin takes the parameter as it is.
  EXPECT_FLOAT_EQ(data->w, 0.125f);
  auto* init = dynamic_cast<SpinRule*>(Object<AtomCollectionModifier>("Init"));
  init->ApplyToAtom(spun);
  EXPECT_FLOAT_EQ(dynamic_cast<SpinRule::AtomData*>(spun->atomData)->w, 0.5f);
  // The pointer does not lead to a real player, so it is taken out before the manager is torn
  // down.
  manager_->player = nullptr;
}

}  // namespace
