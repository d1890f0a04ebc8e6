// The town centre's belief display: no symbol exists before the effect is
// given its centre; the first step that finds one makes a symbol for each
// game player in use (nothing moves without a town centre). Over a town's
// statue the leader sits at the centre point at the size of its belief, the
// next circles it one height step up at the radius of its belief, and a
// player the town does not believe in has no size. The second player's fight
// cycle waits out its pause, then rises to its height halfway through the
// fight and falls back to nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/render_particle.h"
#include "game/particles/rules/town_belief_rules.h"
#include "game/world/people/totemstatue.h"
#include "game/world/people/town.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

class Players : public psystest::TestLink {
 public:
  bool GamePlayerInUse(int32_t n) override { return n == 0 || n == 2 || (three && n == 3); }
  bool three = false;
};

class Standing : public Object {
 public:
  int IsActive() override { return 1; }
};

class TownBeliefTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&players_);
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "belief.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS UR_TownCentreBelief B BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                                "PROPERTY TimeBetweenFightsAt0 FLOAT 2 PROPERTY FightDurationAt0 FLOAT 1 "
                                "ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->Start();
  }
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  void Step() {
    PSysRandomSource::SelectQuick();
    manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = manager_->FindCollection(0))
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  Players players_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

}  // namespace

TEST_F(TownBeliefTest, TheSymbolsComeWithTheFirstTargetOneForEachPlayerInUse) {
  Step();
  Step();
  EXPECT_TRUE(Atoms().empty()) << "no symbols before the centre is given";
  Standing notACentre;
  manager_->targets.AddObject(&notACentre);
  Step();
  EXPECT_EQ(manager_->targets.ObjectCount(), 0) << "the target is taken";
  std::vector<AtomCore*> symbols = Atoms();
  ASSERT_EQ(symbols.size(), 2u);
  std::vector<int32_t> numbers;
  for (AtomCore* a : symbols) {
    auto* symbol = dynamic_cast<ParticlePlayerSymbol*>(a->renderParticle);
    ASSERT_NE(symbol, nullptr);
    numbers.push_back(symbol->playerNumber);
    EXPECT_FLOAT_EQ(a->scale, 1.5f);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 2}));
  // Without a town centre nothing moves, and nothing more is made.
  const TW3DVector before = symbols[0]->position;
  Step();
  EXPECT_EQ(Atoms().size(), 2u);
  EXPECT_FLOAT_EQ(symbols[0]->position.x, before.x);
}

TEST_F(TownBeliefTest, TheSecondPlayersFightWaitsRisesAndFalls) {
  auto* rule = dynamic_cast<UR_TownCentreBelief*>(file_->Children()[0]);
  ASSERT_NE(rule, nullptr);
  UR_TownCentreBelief::AtomData d(rule);
  d.fightCountdown = 0.25f;
  PSysRandomSource::SelectQuick();
  EXPECT_EQ(rule->StepFight(d, 0.0f, 0.1f), 0.0f) << "the pause runs";
  EXPECT_EQ(rule->StepFight(d, 0.0f, 0.1f), 0.0f);
  EXPECT_EQ(rule->StepFight(d, 0.0f, 0.1f), 0.0f);
  // The pause is over and no fight was drawn yet: a new pause and a new
  // fight are drawn (0.5..1.5 times their values at belief 0).
  EXPECT_EQ(rule->StepFight(d, 0.0f, 0.1f), 0.0f);
  EXPECT_GE(d.fightCountdown, 1.0f);
  EXPECT_LE(d.fightCountdown, 3.0f);
  EXPECT_GE(d.fightDuration, 0.5f);
  EXPECT_LE(d.fightDuration, 1.5f);
  d.fightCountdown = 0.0f;
  d.fightTime = 0.0f;
  d.fightDuration = 1.0f;
  EXPECT_NEAR(rule->StepFight(d, 0.0f, 0.25f), 0.75f, 1e-5f);
  EXPECT_NEAR(rule->StepFight(d, 0.0f, 0.25f), 1.0f, 1e-5f) << "at its height halfway";
  EXPECT_NEAR(rule->StepFight(d, 0.0f, 0.25f), 0.75f, 1e-5f);
  EXPECT_NEAR(rule->StepFight(d, 0.0f, 0.25f), 0.0f, 1e-5f) << "and nothing at its end";
  PSysRandomSource::SelectNull();
}

TEST_F(TownBeliefTest, TheLeaderSitsOverTheStatueAndTheNextCirclesItByItsBelief) {
  players_.three = true;
  Town town;
  town.SetPlayerBelief(0, 2.0f);  // held to 1
  town.SetPlayerBelief(2, 0.5f);
  TownCentre centre;
  centre.SetTown(&town);
  TotemStatue statue;
  statue.position = MapCoords(static_cast<int32_t>(100.0f * 6553.6f), static_cast<int32_t>(200.0f * 6553.6f), 0.0f);
  centre.statue = &statue;
  manager_->targets.AddObject(&centre);
  for (int i = 0; i < 5; ++i) Step();
  ASSERT_EQ(Atoms().size(), 3u);
  for (AtomCore* a : Atoms()) {
    const int32_t player = dynamic_cast<ParticlePlayerSymbol*>(a->renderParticle)->playerNumber;
    SCOPED_TRACE(player);
    const float dx = a->position.x - 100.0f, dy = a->position.y, dz = a->position.z - 200.0f;
    if (player == 0) {
      EXPECT_NEAR(dx * dx + dy * dy + dz * dz, 0.0f, 1e-3f) << "the leader sits at the centre point";
      EXPECT_FLOAT_EQ(a->baseScale, 1.0f);
    } else if (player == 2) {
      // Rank 1: radius 10 + (2 - 10) x 0.5 on an orbit one step (2) up.
      EXPECT_NEAR(std::sqrt(dx * dx + (dy - 2.0f) * (dy - 2.0f) + dz * dz), 6.0f, 1e-3f);
      EXPECT_FLOAT_EQ(a->baseScale, 0.5f);
    } else {
      EXPECT_EQ(a->baseScale, 0.0f) << "no belief, no size";
    }
  }
  centre.statue = nullptr;
  manager_.reset();
}
