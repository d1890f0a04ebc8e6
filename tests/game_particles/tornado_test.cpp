// The tornado: the funnel's shape (radius, sprite size and the bias and gain
// of its spin and bend), its first update (the head atom with its three
// groups and the sprites up the funnel), the foot on the ground reported to
// the spell each step, its fade in and out, fake debris only over land, and
// a rule without a creator that lets go at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/particles/rules/tornado_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

using psystest::HighLand;

// Passes each event on to the base link and also keeps the position of those of kind 2, the foot
// reports. It returns 1 whatever the base returns.
class FootLink : public psystest::TestLink {
 public:
  int SpellEvent(GameThing* spell, const PSysSpellEvent& event) override {
    psystest::TestLink::SpellEvent(spell, event);
    if (event.kind == 2) feet.push_back(event.position);
    return 1;
  }
  std::vector<TW3DVector> feet;
};

// The sprite creator that the rules refer to by the name Dot. Build writes it ahead of the
// tornado's class.
const char* kCreators =
    "BEGINCLASS ParticleSpriteCreator Dot BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n";

class TornadoTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    // Selected after the base set-up, so this fixture's own land and link replace what was there.
    // Both are handed over by address and are members of the fixture.
    SetLandscapeQuery(&land_);
    PSysSetGameLink(&link_);
  }
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // Replaces any earlier effect, dropping the manager before the file it was built on. Pointers
  // got from Rule, Data or Group before a new Build must not be used after it. It returns nothing
  // because ASSERT_TRUE needs a void function.
  void Build(const std::string& rule, const TW3DVector& at) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "tornado.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n" +
                                    std::string(kCreators) + "BEGINCLASS UR_Tornado Funnel BEGINPROPERTIES " + rule +
                                    " ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->SetPosition(at);
    GameThing* spell = &spell_;
    // Position and spell are set before Start, so the effect has both from its beginning.
    manager_->spell = spell;
    manager_->Start();
  }
  void Step() {
    PSysRandomSource::SelectSynchronised();
    ++data_.gameTurn;
    manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  // The file's children include the Dot creator as well, so the rule is found by its type and not
  // by its place.
  UR_Tornado* Rule() {
    for (Persistent* p : file_->Children())
      if (auto* t = dynamic_cast<UR_Tornado*>(p)) return t;
    return nullptr;
  }
  UR_Tornado::CollectionData* Data() {
    AtomCollection* c = manager_->FindCollection(0);
    for (BaseCollectionModifierData* d = c != nullptr ? c->collectionData : nullptr; d != nullptr; d = d->next)
      if (auto* t = dynamic_cast<UR_Tornado::CollectionData*>(d)) return t;
    return nullptr;
  }
  // The three groups hang below the head atom, the first atom of collection 0, and not below the
  // manager. Without a head atom there is no group to find, and the result is null.
  AtomCollection* Group(int32_t g) {
    AtomCollection* c = manager_->FindCollection(0);
    if (c == nullptr || c->atoms == nullptr) return nullptr;
    for (AtomCollection* s = c->atoms->subCollections; s != nullptr; s = s->next)
      if (s->group == g) return s;
    return nullptr;
  }
  HighLand land_;
  FootLink link_;
  GameThing spell_;
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

const char* kGroups =
    "PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR Dot PROPERTY SpriteCreator PERSIS_PNTR Dot "
    "PROPERTY GroupFlying INTEGER 1 PROPERTY GroupDebris INTEGER 2 PROPERTY GroupMesh INTEGER 3 "
    "PROPERTY NumAtomsToCreate INTEGER 20 ";

}  // namespace

TEST(TornadoShape, BiasAndGainBendTheUnitIntervalAsTheyShould) {
  struct Case {
    float x, b, bias, gain;
  };
  // At b = 0.5 both curves leave x unchanged, and the ends 0 and 1 stay put. At x = 0.5 the bias
  // gives b itself, 0.25, while the gain keeps 0.5.
  const Case cases[] = {
      {0.5f, 0.5f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.25f, 0.25f}, {1.0f, 0.3f, 1.0f, 1.0f},
      {0.5f, 0.25f, 0.25f, 0.5f}, {0.0f, 0.7f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TornadoBias(c.x, c.b), c.bias, 1e-5f) << c.x << " " << c.b;
    EXPECT_NEAR(TornadoGain(c.x, c.b), c.gain, 1e-5f) << c.x << " " << c.b;
  }
}

TEST_F(TornadoTest, TheFunnelWidensUpwardsAndItsFirstUpdateFillsIt) {
  Build(kGroups, TW3DVector{200, 0, 200});
  Step();
  UR_Tornado::CollectionData* d = Data();
  ASSERT_NE(d, nullptr);
  UR_Tornado* rule = Rule();
  ASSERT_NE(rule, nullptr);
  struct Case {
    float t, radius, size;
  };
  // Both sizes grow with the square of the height: half way up the radius is 3 + 47 x 0.25 = 14.75
  // and the sprite size 1 + 9 x 0.25 = 3.25. A height of 2 is held to the value at 1.
  for (const Case& c : {Case{0, 3, 1}, Case{0.5f, 3 + 47 * 0.25f, 1 + 9 * 0.25f}, Case{1, 50, 10}, Case{2, 50, 10}}) {
    EXPECT_NEAR(rule->RadiusAt(*d, c.t), c.radius, 1e-4f) << c.t;
    EXPECT_NEAR(rule->SpriteSizeAt(*d, c.t), c.size, 1e-4f) << c.t;
  }
  EXPECT_NEAR(rule->AxisAt(*d, 1.0f).y - d->foot.y, 100.0f, 1e-3f) << "the top 100 above the foot";
  AtomCollection* head = manager_->FindCollection(0);
  ASSERT_NE(head->atoms, nullptr) << "the head atom";
  EXPECT_EQ(head->atoms->subCollectionCount, 3);
  AtomCollection* flying = Group(1);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->atomCount, 20) << "the funnel's sprites";
  EXPECT_EQ(d->alpha, 0) << "fading in";
  EXPECT_FLOAT_EQ(d->foot.y, 0.0f) << "on the ground";
  ASSERT_EQ(link_.feet.size(), 1u);
  // 45 steps of 0.1 s reach past the four seconds of fading in. With the first step's report they
  // bring the foot reports to 46.
  for (int i = 0; i < 45; ++i) Step();
  EXPECT_EQ(d->alpha, 255) << "faded in after four seconds";
  EXPECT_EQ(link_.feet.size(), 46u) << "the foot reported every step";
  for (AtomCore* a = flying->atoms; a != nullptr; a = a->next) {
    // An atom's position is relative to its collection's frame, so it is turned into world space
    // before its height is compared.
    const TW3DVector p = flying->FrameToWorld(a->position);
    EXPECT_GT(p.y, -1.0f);
    EXPECT_LT(p.y, 120.0f) << "the sprites stay in the funnel";
  }
  manager_->Signal(kSignalCloseDown);
  // Counted after the signal and before the next step, so a single report during the 11 s of
  // closing would show.
  const size_t reported = link_.feet.size();
  for (int i = 0; i < 110; ++i) Step();
  EXPECT_EQ(link_.feet.size(), reported) << "no events while closing";
  EXPECT_EQ(d->closing, 1);
  EXPECT_FLOAT_EQ(d->closeFade, 0.0f);
  EXPECT_EQ(flying->atomCount, 0) << "the sprites shrink away";
}

TEST_F(TornadoTest, FakeDebrisFliesOnlyOverLandAndNoCreatorLetsGoAtOnce) {
  const std::string pretend = std::string(kGroups) +
                              "PROPERTY PretendObjectCreatorSmall PERSIS_PNTR Dot PROPERTY PretendObjectCreatorMedium "
                              "PERSIS_PNTR Dot PROPERTY PretendObjectCreatorLarge PERSIS_PNTR Dot PROPERTY "
                              "PretendEmitRate FLOAT 10 PROPERTY FadeInTime FLOAT 0.5 PROPERTY TopMoveAmp FLOAT 0";
  // The same effect is built twice, at x = 200 over land and at x = 1050 over the sea. Debris and
  // funnel sprites share group 1, so debris shows as a count above the 20 sprites.
  for (const auto& [x, land] : {std::pair<float, bool>{200, true}, {1050, false}}) {
    Build(pretend, TW3DVector{x, 0, 200});
    for (int i = 0; i < 30; ++i) Step();
    AtomCollection* flying = Group(1);
    ASSERT_NE(flying, nullptr);
    if (land) EXPECT_GT(flying->atomCount, 20) << "debris besides the sprites";
    else EXPECT_EQ(flying->atomCount, 20) << "the sea gives no fake debris";
  }
  // Neither a creator nor the sub-groups are named here. The collection itself still exists after
  // the step, but it holds no atoms and its rule list is empty.
  Build("PROPERTY Group INTEGER 0", TW3DVector{200, 0, 200});
  Step();
  EXPECT_EQ(manager_->FindCollection(0)->atomCount, 0) << "no creator: no head atom";
  EXPECT_TRUE(manager_->FindCollection(0)->rules.empty()) << "the rule let go of its collection";
}
