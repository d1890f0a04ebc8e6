// The mana path. Every spell-point carrier in the effect's target list
// becomes one point in the carrier's colour that runs over the ground from
// its start to its end at the path's height, wiggling only across the path,
// and goes once it has arrived; a carrier with nowhere to go is consumed with
// no point left; other objects of the list are taken and left alone; a
// collection holds at most 100 points, and every carrier is consumed. The
// hand's hook hands a carrier to the hand's mana-path effect once enough
// frame time has gathered.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/valuenoise.h"
#include "game/particles/display/hooks.h"
#include "game/particles/hand_effects.h"
#include "game/particles/pool.h"
#include "game/particles/rules/mana_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class ManaPathTest : public ParticleTest {
 protected:
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  void Build(const std::string& properties) {
    ValueNoise::Init();  // the game state's noise, which the wiggle reads
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "mana.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticleSpriteCreator Point BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS UR_ManaPathNew Path BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                "PROPERTY PCreator PERSIS_PNTR Point " +
                                    properties + " ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    PSysRandomSource::SelectNull();
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      PSysRandomSource::SelectSynchronised();
      ++data_.gameTurn;
      manager_->Step(PSysUpdateParams(), 100);
      PSysRandomSource::SelectNull();
    }
  }
  void Carry(const TW3DVector& from, const TW3DVector& to, uint32_t colour = 0x00336699u) {
    manager_->targets.AddObject(PSYS_NEW SpellPointInf(from, to, 1, colour));
  }
  AtomCollection* Points() { return manager_->FindCollection(0); }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = Points())
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

}  // namespace

TEST_F(ManaPathTest, APointRunsOverTheGroundToItsEndWigglingOnlyAcrossThePath) {
  struct Case {
    const char* what;
    std::string properties;
    int turnsToArrive;  // at 0.1 s a turn
    float tolerance;
  };
  // 0.8 units along x: at 0.2 a second, four seconds; timed, two.
  const Case cases[] = {
      {"at a steady speed", "PROPERTY NoiseAmplitude FLOAT 3", 40, 1e-4f},
      {"timed", "PROPERTY UseConstantSpeed BOOL 0 PROPERTY NoiseAmplitude FLOAT 3", 20, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(c.properties);
    Step();
    const TW3DVector from{10, 0, 10}, to{10.8f, 0, 10};
    Carry(from, to, 0xFF204060u);
    Step();
    EXPECT_EQ(manager_->targets.ObjectCount(), 0) << "the carrier taken";
    ASSERT_EQ(Atoms().size(), 1u);
    AtomCore* point = Atoms()[0];
    EXPECT_EQ(point->colour & 0x00FFFFFFu, 0x204060u) << "the carrier's colour";
    float lastX = point->position.x;
    bool wiggled = false;
    for (int turn = 0; turn < c.turnsToArrive - 1; ++turn) {
      Step();
      ASSERT_EQ(Atoms().size(), 1u) << turn;
      const TW3DVector p = point->position;
      EXPECT_NEAR(p.y, 0.3f, 1e-5f) << "at the path's height over the flat ground";
      EXPECT_GE(p.x, lastX - 1e-5f) << "never back";
      EXPECT_LE(p.x, to.x + 1e-4f);
      wiggled = wiggled || std::fabs(p.z - 10.0f) > 1e-3f;
      lastX = p.x;
    }
    EXPECT_TRUE(wiggled) << "the wiggle moves it across the path";
    // Its last place: the end (a timed run may pass it by a step's worth).
    TW3DVector last = point->position;
    for (int turn = 0; turn < 6 && !Atoms().empty(); ++turn) {
      last = point->position;
      Step();
    }
    EXPECT_TRUE(Atoms().empty()) << "gone once arrived";
    EXPECT_NEAR(last.x, to.x, c.tolerance);
    EXPECT_NEAR(last.z, to.z, c.tolerance) << "the wiggle dies away at the end";
  }
}

TEST_F(ManaPathTest, CarriersAreAllConsumedAndOtherObjectsLeftAlone) {
  Build("");
  Step();
  // Nowhere to go on the ground: made and removed at once.
  Carry({5, 0, 5}, {5, 30, 5});
  GameThing bystander;
  manager_->targets.AddObject(&bystander);
  Step();
  EXPECT_EQ(manager_->targets.ObjectCount(), 0);
  EXPECT_TRUE(Atoms().empty());
  EXPECT_EQ(bystander.IsActive(), 1) << "not deleted";
  // At most 100 points; the carriers past them go too (the leak check sees
  // any left).
  for (int i = 0; i < 105; ++i) Carry({0, 0, static_cast<float>(i)}, {0.5f, 0, static_cast<float>(i)});
  Step();
  EXPECT_EQ(manager_->targets.ObjectCount(), 0);
  EXPECT_EQ(Atoms().size(), 100u);
}

TEST_F(ManaPathTest, TheEnvelopeRisesHoldsAndFallsOverTheRun) {
  for (const auto& [q, e] : {std::pair{-0.1f, 0.0f}, {0.0f, 0.0f}, {0.1f, 0.5f}, {0.2f, 1.0f}, {0.5f, 1.0f},
                             {0.8f, 1.0f}, {0.9f, 0.5f}, {1.0f, 0.0f}, {1.2f, 0.0f}})
    EXPECT_NEAR(UR_ManaPathNew::Envelope(q), e, 1e-5f) << q;
}

TEST_F(ManaPathTest, TheHandsHookHandsACarrierToTheManaPathOnceEnoughTimeHasGathered) {
  local_.frameMs = 20;
  PSysCreateHandEffects();
  RZPSysInterface* effect = PSysHandEffects()->GetManaPathEffect();
  ASSERT_NE(effect, nullptr);
  const MapCoords from = MapCoords::FromWorldWithHeight(TW3DVector{100, 0, 100});
  const MapCoords to = MapCoords::FromWorldWithHeight(TW3DVector{110, 0, 100});
  // 20 ms x 0.25 = 5 a frame: the third frame passes 10.
  EXPECT_FALSE(EmitSpellPoint(from, to, 0xFFFFFFFFu, 0.25f));
  EXPECT_FALSE(EmitSpellPoint(from, to, 0xFFFFFFFFu, 0.25f));
  EXPECT_EQ(effect->manager->targets.ObjectCount(), 0);
  EXPECT_TRUE(EmitSpellPoint(from, to, 0xFFFFFFFFu, 0.25f));
  ASSERT_EQ(effect->manager->targets.ObjectCount(), 1);
  auto* carrier = dynamic_cast<SpellPointInf*>(effect->manager->targets.FirstObject());
  ASSERT_NE(carrier, nullptr);
  EXPECT_NEAR(carrier->start.x, 100.0f, 1e-3f);
  EXPECT_NEAR(carrier->end.x, 110.0f, 1e-3f);
  EXPECT_EQ(static_cast<uint32_t>(carrier->colour) & 0xFFu, 62u) << "each channel x trunc(0.25 x 255) / 256";
  PSysHandEffects()->UpdateTurn();
  EXPECT_EQ(effect->manager->targets.ObjectCount(), 0) << "the path took it";
  PSysDeleteHandEffects();
}
