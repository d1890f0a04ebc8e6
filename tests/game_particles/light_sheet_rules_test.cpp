// Light sheets and volume effects. A light-sheet rule makes its atoms once,
// each with its own wall where the atom stood, in the effect's player's
// colour (grey without one) faded by the atom's alpha; the data are listed
// for the drawing while they live. A volume effect takes an atom for each
// target object that has a display, drops the others, sets its zoom or its
// alpha from the effect's strength (held to 0..1) and lets the atom go once
// its object is no longer active.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/particles/rules/light_sheet_rules.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

// Both answers are switches: without shown it has no display object, and clearing active ends it
// for the effects that follow it.
class Lit : public Object {
 public:
  DisplayObject* GetDisplayObject() override { return shown ? &record : nullptr; }
  int IsActive() override { return active ? 1 : 0; }
  DisplayObject record;
  bool shown = true;
  bool active = true;
};

// Answers the same colour for any player without looking through the pointer. The top byte is 0,
// so an opaque result shows that the rule put the alpha in itself.
class ColourLink : public psystest::TestLink {
 public:
  uint32_t PlayerColourValue(GPlayer*) override { return 0x00204080u; }
};

class LightSheetTest : public ParticleTest {
 protected:
  // The manager uses the file's data, so it is destroyed first; Build keeps the same order when it
  // replaces both.
  void TearDown() override {
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  // Splices the rule's class name and its extra properties into a one-group effect, then starts
  // it. It can be called again within one test, as the volume cases do.
  void Build(const std::string& rule, const std::string& properties) {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "light.txt",
                                "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                                "BEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES ENDCLASS\n"
                                "BEGINCLASS " +
                                    rule + " L BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P " +
                                    properties + " ENDPROPERTIES ENDCLASS\n"))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    // Set before the start, because the walls are expected where the atoms are first made, at x 30
    // and z 40.
    manager_->position = {30, 0, 40};
    Selected s;
    manager_->Start();
  }
  // The scale is the effect's strength as the volume rule reads it; the light-sheet tests leave it
  // at 1.
  void Step(float scale = 1.0f) {
    Selected s;
    ++data_.gameTurn;
    PSysUpdateParams p;
    p.scale = scale;
    manager_->Step(p, 100);
  }
  // A snapshot of borrowed pointers: a step that removes an atom leaves its entry stale, so take a
  // new one after such a step. A missing collection gives an empty list.
  std::vector<AtomCore*> Atoms() {
    std::vector<AtomCore*> out;
    if (AtomCollection* c = manager_->FindCollection(0))
      for (AtomCore* a = c->atoms; a != nullptr; a = a->next) out.push_back(a);
    return out;
  }
  // An atom can carry a chain of data from several rules; this finds the first of the wanted type,
  // or null.
  template <typename Data>
  Data* DataOf(AtomCore* a) {
    for (BaseAtomModifierData* e = a->atomData; e != nullptr; e = e->next)
      if (auto* d = dynamic_cast<Data*>(e)) return d;
    return nullptr;
  }
  struct Selected {
    Selected() { PSysRandomSource::SelectSynchronised(); }
    ~Selected() { PSysRandomSource::SelectNull(); }
  };
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

}  // namespace

TEST_F(LightSheetTest, TheAtomsAreMadeOnceEachWithItsOwnWallWhereItStood) {
  Build("UR_LightSheetOnObject", "PROPERTY NumAtoms INTEGER 3 PROPERTY DefaultRadius FLOAT 12");
  Step();
  std::vector<AtomCore*> atoms = Atoms();
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(LightSheetData().size(), 3u) << "each listed for the drawing";
  for (AtomCore* a : atoms) {
    auto* d = DataOf<UR_LightSheetOnObject::AtomData>(a);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->hasRing);
    EXPECT_FLOAT_EQ(d->ringRadius, 12.0f);
    EXPECT_FLOAT_EQ(d->ringCentre.x, 30.0f);
    EXPECT_FLOAT_EQ(d->ringCentre.z, 40.0f);
    EXPECT_EQ(d->colour, 0xFF777777u) << "grey without a player";
    // 0x77 is 119, and 119 * 255 / 256 is cut to 118, which is 0x76; the alpha goes from 255 to
    // 254, or 0xFE, in the same way. Even a fully opaque atom therefore loses one from each
    // channel here.
    EXPECT_EQ(d->ringColour, 0xFE767676u) << "each channel x 255 / 256 at full alpha";
  }
  // The wall stays where it was raised while the atom moves on.
  atoms[0]->position = {90, 0, 90};
  // Leaves two atoms where NumAtoms asks for three, so a rule that topped its group up would show
  // in the next two steps.
  manager_->FindCollection(0)->RemoveAtom(atoms[1]);
  Step();
  Step();
  ASSERT_EQ(Atoms().size(), 2u) << "none made after the first step";
  EXPECT_EQ(LightSheetData().size(), 2u) << "a removed atom's data leaves the list";
  EXPECT_FLOAT_EQ(DataOf<UR_LightSheetOnObject::AtomData>(atoms[0])->ringCentre.x, 30.0f);
  // The list of sheet data is shared and outlives the manager, so the atoms' end has to take their
  // entries out of it.
  manager_.reset();
  EXPECT_TRUE(LightSheetData().empty());
}

TEST_F(LightSheetTest, TheWallTakesThePlayersColourFadedByItsAtom) {
  ColourLink colours;
  PSysSetGameLink(&colours);
  Build("UR_LightSheetOnObject", "");
  manager_->player = reinterpret_cast<GPlayer*>(&colours);  // any player: the link answers its colour
  Step();
  AtomCore* a = Atoms().at(0);
  auto* d = DataOf<UR_LightSheetOnObject::AtomData>(a);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->colour, 0xFF204080u) << "the player's colour, opaque";
  // At 128 each channel is halved: 0x20 becomes 0x10, 0x40 becomes 0x20, 0x80 becomes 0x40, and
  // the alpha 255 becomes 127, or 0x7F.
  EXPECT_EQ(UR_LightSheetOnObject::FadedColour(0xFF204080u, 128), 0x7F102040u);
  // The data stay the same object while the atom lives; the step works the faded colour out afresh
  // from the atom's present alpha.
  a->SetAlpha(128);
  Step();
  EXPECT_EQ(d->ringColour, 0x7F102040u);
  // The colour link is a local of this test, so the fixture's own link is put back before it goes
  // out of scope.
  PSysSetGameLink(&link_);
}

TEST_F(LightSheetTest, WithoutACreatorTheRuleMakesNothing) {
  // The text is loaded by hand because Build gives each rule a PCreator.
  file_ = std::make_unique<PSysFileData>();
  ASSERT_TRUE(file_->LoadText(0, "light.txt",
                              "BEGINPROPERTIES PROPERTY InitiallyCreated ARRAY SIZE 1 1 ENDPROPERTIES\n"
                              "BEGINCLASS UR_LightSheetOnObject L BEGINPROPERTIES PROPERTY Group INTEGER 0 "
                              "ENDPROPERTIES ENDCLASS\n"))
      << file_->LastError();
  manager_ = std::make_unique<PSysManager>(file_.get());
  Step();
  EXPECT_TRUE(Atoms().empty());
  EXPECT_TRUE(LightSheetData().empty());
}

TEST_F(LightSheetTest, AVolumeEffectFollowsItsObjectsStrengthAndGoesWithIt) {
  struct Case {
    const char* what;
    bool alphaFromStrength;
    float scale;
    uint32_t alpha;
    float zoom;
  };
  // The zoom follows 0.1 + 0.9 * strength, with the strength first held to 0..1: one half gives
  // 0.55, 3 gives 1.0 and -1 gives 0.1. When the strength drives the alpha, the zoom stays at 0.1
  // and the full alpha of 207 is scaled instead: 103.5, cut to 103.
  const Case cases[] = {
      {"zoom at half strength", false, 0.5f, 207, 0.55f},
      {"zoom held at full", false, 3.0f, 207, 1.0f},
      {"zoom held at none", false, -1.0f, 207, 0.1f},
      {"alpha at half strength", true, 0.5f, 103, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build("UR_VolFXOnObject", std::string("PROPERTY SetAlphaFromStrength BOOL ") + (c.alphaFromStrength ? "1" : "0"));
    Lit shown, hidden;
    hidden.shown = false;
    // The object without a display goes in first, so a rule that stopped at the first object it
    // refused would miss the second.
    manager_->targets.AddObject(&hidden);
    manager_->targets.AddObject(&shown);
    Step(c.scale);
    EXPECT_EQ(manager_->targets.ObjectCount(), 0) << "both taken from the list";
    std::vector<AtomCore*> atoms = Atoms();
    ASSERT_EQ(atoms.size(), 1u) << "only the object with a display has an atom";
    auto* d = DataOf<UR_VolFXOnObject::AtomData>(atoms[0]);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->object, &shown);
    EXPECT_TRUE(d->shown);
    // The shift binds tighter than the or: the alpha fills the top byte over white, so 207 gives
    // 0xCFFFFFFF.
    EXPECT_EQ(d->colour, c.alpha << 24 | 0xFFFFFFu);
    EXPECT_NEAR(d->zoom, c.zoom, 1e-5f);
    EXPECT_EQ(VolumeEffectData().size(), 1u);
    shown.active = false;
    Step(c.scale);
    EXPECT_TRUE(Atoms().empty()) << "gone once its object is not active";
    EXPECT_TRUE(VolumeEffectData().empty());
    // Ends the effect while the two local objects it was given still exist.
    manager_.reset();
  }
}
