// The heal and sprinkle rules: the sprinkle atom held at most 58 units above
// the ground, one heal atom a healed object (a second effect drops it), the
// glow rising and falling with the ring's age and reset when the atom goes,
// the swing mirrored through the collection's zero point; and their data
// saved and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/particles/rules/hand_heal_rules.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// Keeps the latest colour for each thing; an earlier one is overwritten, so a reset shows up as 0.
class HighlightLink : public psystest::TestLink {
 public:
  void SetHighlightColour(GameThing* thing, uint32_t colour) override { colours[thing] = colour; }
  std::map<GameThing*, uint32_t> colours;
};

// Gives fixed measurements, so that expected positions can be worked out by hand: the display
// height of 4 puts the heal atom 2 above the object's foot.
class Healed : public Object {
 public:
  int HasDisplayObject() override { return 1; }
  float GetRadius() override { return 2.0f; }
  float GetDisplayHeight() override { return 4.0f; }
  int IsActive() override { return active ? 1 : 0; }
  bool active = true;
};

class HealRuleTest : public ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    PSysSetGameLink(&highlights_);
  }
  // The managers were built on the file's data, so they go before it.
  void TearDown() override {
    managers_.clear();
    file_.reset();
    ParticleTest::TearDown();
  }
  // The first text goes into the effect's own properties, the second after a point creator named
  // P, which the rules can name as their PCreator. It returns void because ASSERT_TRUE can only be
  // used in a void function.
  void Build(const std::string& head, const std::string& objects) {
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "heal.txt",
                                "BEGINPROPERTIES " + head +
                                    " ENDPROPERTIES\nBEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES "
                                    "ENDCLASS\n" +
                                    objects))
        << file_->LastError();
  }
  PSysManager* NewManager() {
    // Each manager is held by its own pointer, so the raw pointers handed out earlier stay good
    // when the vector grows.
    managers_.push_back(std::make_unique<PSysManager>(file_.get()));
    PSysSelect select;
    managers_.back()->Start();
    return managers_.back().get();
  }
  static int Step(PSysManager* m, const PSysUpdateParams& p = PSysUpdateParams()) {
    PSysSelect select;
    return m->Step(p, 100);
  }
  // Gives null both when no child has the name and when the first child with that name is of
  // another type.
  template <typename T>
  T* Object(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  // Selects the synchronised generator for as long as it lives. It does not nest: its end selects
  // the null source, not the one chosen before, so an outer one loses its choice once an inner one
  // has ended.
  struct PSysSelect {
    PSysSelect() { PSysRandomSource::SelectSynchronised(); }
    ~PSysSelect() { PSysRandomSource::SelectNull(); }
  };

  HighlightLink highlights_;
  std::unique_ptr<PSysFileData> file_;
  std::vector<std::unique_ptr<PSysManager>> managers_;
};

TEST_F(HealRuleTest, TheRingsStrengthRisesAndFallsWithItsAge) {
  Build("PROPERTY InitiallyCreated ARRAY SIZE 1 1",
        "BEGINCLASS UR_HealSpellChakra H BEGINPROPERTIES PROPERTY Group INTEGER 0 ENDPROPERTIES ENDCLASS\n");
  auto* h = Object<UR_HealSpellChakra>("H");
  ASSERT_NE(h, nullptr);
  // The strength climbs to its peak at 1 s and falls in a straight line to 0 at 3 s. At 0.5 s and
  // at 2 s it is one half, and 255 / 2 = 127.5 is cut to 127.
  const std::pair<float, int32_t> cases[] = {{0.5f, 127}, {1.0f, 255}, {2.0f, 127}, {3.0f, 0}, {4.5f, 0}};
  for (const auto& [age, alpha] : cases) {
    EXPECT_EQ(static_cast<int32_t>(h->Strength(age) * h->maxAlpha), alpha) << "ring age " << age;
  }
  h->atomAgeZeroAlpha = h->atomAgeMaxAlpha;  // 0/0 past the peak is no strength, not NaN
  EXPECT_EQ(h->Strength(2.0f), 0.0f);
}

TEST_F(HealRuleTest, OneHealAtomAnObjectThatGlowsWithItsRingAndIsResetAfter) {
  // Group 0 exists from the start, while group 1, the ring, waits to be made through the heal
  // atom's NextGroups. The ring's atoms live 2.5 s, long enough to pass the peak of the strength
  // at 1 s.
  Build("PROPERTY InitiallyCreated ARRAY SIZE 2 1 0",
        "BEGINCLASS UR_HealSpellChakra H BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NextGroups ARRAY SIZE 1 1 PROPERTY TakeCentrePos BOOL 1 PROPERTY SpecularColorG INTEGER 200 "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CreateRuleSphere Ring BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NumAtoms INTEGER 4 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS RemoveRuleOldAgeOnly Out BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY DieAge FLOAT 2.5 "
        "ENDPROPERTIES ENDCLASS\n");
  Healed target;
  target.position = MapCoords(65536 * 2, 65536 * 3, 1.0f);
  PSysManager* first = NewManager();
  PSysManager* second = NewManager();
  // The second manager gets the same target only after the first has stepped. The healing list is
  // shared between effects, so the order decides which of them keeps the object.
  first->targets.AddObject(&target);
  Step(first);
  ASSERT_EQ(first->collections->atomCount, 1);
  EXPECT_TRUE(IsInHealingList(&target));
  AtomCore* heart = first->collections->atoms;
  EXPECT_FLOAT_EQ(heart->position.x, 20.0f);
  EXPECT_FLOAT_EQ(heart->position.y, 1.0f + 2.0f) << "raised by half its height";
  second->targets.AddObject(&target);
  Step(second);
  EXPECT_EQ(second->collections->atomCount, 0) << "an object already healed gets no second atom";
  EXPECT_EQ(second->targets.ObjectCount(), 0) << "the target is dropped";
  // The glow follows the ring's age: rising to full at 1 s.
  for (int i = 0; i < 9; ++i) Step(first);
  const uint32_t full = highlights_.colours[&target];
  EXPECT_EQ(full >> 24, 0xFFu);
  EXPECT_GE((full >> 8) & 0xFF, 180u) << "green near full about 1 s";
  // The object held: the atom goes, the object leaves the list and its glow is reset.
  target.mapFlags |= kObjectInHand;
  Step(first);
  EXPECT_EQ(first->collections->atomCount, 0);
  EXPECT_FALSE(IsInHealingList(&target));
  // A thing missing from the map would read as 0 too; the full colour checked above is what makes
  // this a reset.
  EXPECT_EQ(highlights_.colours[&target], 0u);
  EXPECT_EQ(HealingListCount(), 0);
}

TEST_F(HealRuleTest, TheSprinkleStaysNearTheGroundAndTheSwingIsMirrored) {
  Build("PROPERTY InitiallyCreated ARRAY SIZE 1 1",
        "BEGINCLASS UR_HandSprinkle S BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_HealInHand W BEGINPROPERTIES PROPERTY WiggleFreq FLOAT 0.25 ENDPROPERTIES ENDCLASS\n");
  PSysManager* m = NewManager();
  PSysUpdateParams p;
  p.castPosition = TW3DVector{10, 100, 10};
  Step(m, p);
  Step(m, p);
  ASSERT_EQ(m->collections->atomCount, 1) << "one atom, made at the first update";
  const AtomCore* a = m->collections->atoms;
  EXPECT_FLOAT_EQ(a->GetWorldPosition().y, 58.0f);
  EXPECT_FLOAT_EQ(a->GetWorldPosition().x, 10.0f);
  p.castPosition = TW3DVector{10, 30, 10};
  Step(m, p);
  EXPECT_FLOAT_EQ(a->GetWorldPosition().y, 30.0f) << "lower than the limit: at the hand";
  // The atom went from the limit of 58 to 30 in one step: (30 - 58) / 0.1 = -280.
  EXPECT_NEAR(a->velocity.y, -280.0f, 0.01f) << "28 units down in 0.1 s";
  // The swing: two atoms mirror each other through the collection's zero point.
  auto* w = Object<UR_HealInHand>("W");
  AtomCollection* c = m->collections;
  AtomCore* second = AtomCore::NewAtom();
  c->AddAtom(second);
  for (int i = 0; i < 6; ++i) {
    PSysSelect select;
    w->ApplyToCollection(c);
    const AtomCore* x = c->atoms;
    const AtomCore* y = x->next;
    // These are positions relative to the collection, so mirroring through its zero point is a
    // mere change of sign; world positions would carry the hand's place as well.
    EXPECT_FLOAT_EQ(x->position.x, -y->position.x);
    EXPECT_FLOAT_EQ(x->position.y, -y->position.y);
    // Moves time on, so that each pass checks the pair at another moment of the swing.
    Step(m, p);
  }
}

}  // namespace
