// The orbit and vapour rules. An orbiting atom keeps to its ellipsoid about
// the collection's origin (around the origin in world space, the bare offset
// in a parent's frame), stands still with no angular speed, faces out of the
// surface when asked and takes its alpha from a provider; a forest path's
// ellipsoid grows, shrinks and rises by its two curves over the collection's
// age; a vapour atom sits on its origin, turned along the origin's direction
// and following it as it moves, and fades in over eight and a half seconds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/particles/rules/float_providers.h"
#include "game/particles/rules/orbit_rules.h"
#include "tests/game_particles/particle_fixture.h"

namespace {

using psystest::ParticleTest;

float Length(const TW3DVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
TW3DVector Minus(const TW3DVector& a, const TW3DVector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Unit(const TW3DVector& v) {
  const float l = Length(v);
  return {v.x / l, v.y / l, v.z / l};
}
TW3DVector Row(const AtomCore* a, int row) {
  return {a->orientation.m[row * 3], a->orientation.m[row * 3 + 1], a->orientation.m[row * 3 + 2]};
}

class OrbitRulesTest : public ParticleTest {
 protected:
  void TearDown() override {
    PSysRandomSource::SelectNull();
    manager_.reset();
    file_.reset();
    ParticleTest::TearDown();
  }
  void Build(const std::string& objects, const std::string& head = "PROPERTY InitiallyCreated ARRAY SIZE 1 1") {
    manager_.reset();
    file_ = std::make_unique<PSysFileData>();
    ASSERT_TRUE(file_->LoadText(0, "orbit.txt",
                                "BEGINPROPERTIES " + head +
                                    " ENDPROPERTIES\nBEGINCLASS ParticlePointCreator P BEGINPROPERTIES ENDPROPERTIES "
                                    "ENDCLASS\n" +
                                    objects))
        << file_->LastError();
    manager_ = std::make_unique<PSysManager>(file_.get());
    manager_->SetPosition(kOrigin);
    PSysRandomSource::SelectSynchronised();
    manager_->Start();
    Step();
  }
  void Step() {
    PSysRandomSource::SelectSynchronised();
    manager_->Step(PSysUpdateParams(), 100);
    PSysRandomSource::SelectNull();
  }
  template <typename T>
  T* Object(const char* name) {
    for (Persistent* c : file_->Children()) {
      if (c->GetName() == name) return dynamic_cast<T*>(c);
    }
    return nullptr;
  }
  AtomCollection* Top() { return manager_->collections; }
  std::vector<AtomCore*> AddAtoms(int n) {
    std::vector<AtomCore*> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(AtomCore::NewAtom());
      Top()->AddAtom(out.back());
    }
    return out;
  }
  void Apply(AtomCollectionModifier* rule) {
    PSysRandomSource::SelectSynchronised();
    rule->RunOnCollection(Top());
    PSysRandomSource::SelectNull();
  }

  static constexpr TW3DVector kOrigin{100, 20, 300};
  std::unique_ptr<PSysFileData> file_;
  std::unique_ptr<PSysManager> manager_;
};

std::string Tracer(const std::string& properties) {
  return "BEGINCLASS UR_SphereSurfaceTracer T BEGINPROPERTIES PROPERTY SphereRadius FLOAT 10 " + properties +
         " ENDPROPERTIES ENDCLASS\n";
}

}  // namespace

TEST_F(OrbitRulesTest, OrbitingAtomsKeepToTheirEllipsoid) {
  struct Case {
    const char* what;
    std::string properties;
    bool worldSpace;
    // The atom's offset from the centre, scaled back by the axes' stretch,
    // has the radius; `flat`: its height is the centre's; `still`: no move.
    bool flat;
    bool still;
  };
  const Case cases[] = {
      {"no angular speed", "PROPERTY ThetaSpeed FLOAT 0 PROPERTY PhiSpeed FLOAT 0", true, false, true},
      {"turning", "PROPERTY ThetaSpeed FLOAT 2 PROPERTY PhiSpeed FLOAT -1.5", true, false, false},
      {"flattened", "PROPERTY ScaleY FLOAT 0 PROPERTY ScaleX FLOAT 2", true, true, false},
      {"in a parent's frame", "PROPERTY ThetaSpeed FLOAT 1", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(Tracer(c.properties));
    auto* rule = Object<UR_SphereSurfaceTracer>("T");
    ASSERT_NE(rule, nullptr);
    if (!c.worldSpace) Top()->collectionFlags &= static_cast<uint8_t>(~kCollectionWorldSpace);
    const TW3DVector centre = c.worldSpace ? kOrigin : TW3DVector{0, 0, 0};
    const std::vector<AtomCore*> atoms = AddAtoms(6);
    std::vector<TW3DVector> first;
    for (int step = 0; step < 4; ++step) {
      for (AtomCore* a : atoms) a->SetAge(0.5f * static_cast<float>(step));
      Apply(rule);
      for (std::size_t i = 0; i < atoms.size(); ++i) {
        const TW3DVector p = atoms[i]->position;
        const TW3DVector d = Minus(p, centre);
        const float x = d.x / rule->scaleX, z = d.z / rule->scaleZ;
        if (c.flat) {
          EXPECT_NEAR(d.y, 0.0f, 1e-4f);
          EXPECT_LE(std::sqrt(x * x + z * z), 10.0f + 1e-3f);
        } else {
          EXPECT_NEAR(Length({x, d.y / rule->scaleY, z}), 10.0f, 1e-3f);
        }
        if (step == 0) first.push_back(p);
        if (step > 0 && c.still) {
          EXPECT_NEAR(Length(Minus(p, first[i])), 0.0f, 1e-4f);
          EXPECT_NEAR(Length(atoms[i]->velocity), 0.0f, 1e-3f);
        }
      }
    }
    if (!c.still) {
      // Moved, with the velocity of the last half-second's step over the
      // step's 0.1 s.
      for (std::size_t i = 0; i < atoms.size(); ++i) EXPECT_GT(Length(Minus(atoms[i]->position, first[i])), 0.1f);
    }
    EXPECT_GT(Length(Minus(atoms[0]->position, atoms[1]->position)), 1e-3f) << "every atom its own course";
  }
}

TEST_F(OrbitRulesTest, AnOrbitingAtomFacesOutOfTheSurfaceAndTakesItsAlphaFromItsProvider) {
  Build("BEGINCLASS ConstFloatProvider Half BEGINPROPERTIES PROPERTY ConstValue FLOAT 0.5 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ConstFloatProvider Lots BEGINPROPERTIES PROPERTY ConstValue FLOAT 9 ENDPROPERTIES ENDCLASS\n" +
        Tracer("PROPERTY OrientToSurface BOOL 1 PROPERTY Alpha INTEGER 201 PROPERTY ScaleAlpha PERSIS_PNTR Half "
               "PROPERTY ScaleSphereRadius PERSIS_PNTR Half"));
  auto* rule = Object<UR_SphereSurfaceTracer>("T");
  ASSERT_NE(rule, nullptr);
  const std::vector<AtomCore*> atoms = AddAtoms(5);
  for (AtomCore* a : atoms) a->SetAge(1.25f);
  Apply(rule);
  for (AtomCore* a : atoms) {
    const TW3DVector out = Minus(a->position, kOrigin);
    EXPECT_NEAR(Length(out), 5.0f, 1e-3f) << "the radius times its provider";
    const TW3DVector y = Row(a, 1), n = Unit(out);
    EXPECT_NEAR(y.x, n.x, 1e-4f);
    EXPECT_NEAR(y.y, n.y, 1e-4f);
    EXPECT_NEAR(y.z, n.z, 1e-4f);
    EXPECT_EQ(a->Alpha(), 100) << "201 x 0.5, cut";
  }
  rule->scaleAlpha = Object<FloatProvider>("Lots");
  Apply(rule);
  EXPECT_EQ(atoms[0]->Alpha(), 255) << "held at 255";
}

TEST_F(OrbitRulesTest, AForestPathGrowsShrinksAndRisesByItsCurves) {
  // One path with the default radius curve and a flat height, one with the
  // default height curve and a flat radius.
  Build("BEGINCLASS UR_ForestPath R BEGINPROPERTIES PROPERTY SphereRadius FLOAT 10 PROPERTY ThetaSpeed FLOAT 0.7 "
        "PROPERTY HeightSpline ARRAY SIZE 4 0 0 40 0 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_ForestPath H BEGINPROPERTIES PROPERTY SphereRadius FLOAT 10 PROPERTY PhiSpeed FLOAT 0.3 "
        "PROPERTY RadiusSpline ARRAY SIZE 4 0 1 40 1 ENDPROPERTIES ENDCLASS\n");
  struct Case {
    const char* rule;
    float age;
    float radius;
    float height;
    float tolerance;
  };
  // Through the knots, and bulging between the radius curve's two middle
  // knots (1.48 at age 10).
  const Case cases[] = {{"R", 0, 2, 0, 1e-3f},  {"R", 5, 10, 0, 1e-3f},  {"R", 10, 14.8f, 0, 0.05f},
                        {"R", 15, 10, 0, 1e-3f}, {"R", 20, 2, 0, 1e-3f},  {"H", 0, 10, -1, 1e-3f},
                        {"H", 5, 10, 6, 1e-3f},  {"H", 30, 10, 6, 1e-3f}, {"H", 33, 10, -5.2f, 1e-3f}};
  const std::vector<AtomCore*> atoms = AddAtoms(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " at " + std::to_string(c.age));
    auto* rule = Object<UR_ForestPath>(c.rule);
    ASSERT_NE(rule, nullptr);
    Top()->birthTime = manager_->age - c.age;
    for (AtomCore* a : atoms) a->SetAge(c.age);
    Apply(rule);
    for (AtomCore* a : atoms)
      EXPECT_NEAR(Length(Minus(a->position, {kOrigin.x, kOrigin.y + c.height, kOrigin.z})), c.radius, c.tolerance);
  }
}

TEST_F(OrbitRulesTest, AVapourAtomFollowsItsOriginsDirectionAndFadesIn) {
  Build("BEGINCLASS CreateRuleAnAtom Parent BEGINPROPERTIES PROPERTY Group INTEGER 0 PROPERTY PCreator PERSIS_PNTR P "
        "PROPERTY NextGroups ARRAY SIZE 1 1 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS CreateRuleAnAtom Puff BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY PCreator PERSIS_PNTR P "
        "ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS ConstFloatProvider Size BEGINPROPERTIES PROPERTY ConstValue FLOAT 2.5 ENDPROPERTIES ENDCLASS\n"
        "BEGINCLASS UR_VapourEndEffect V BEGINPROPERTIES PROPERTY Group INTEGER 1 PROPERTY ScaleFactor PERSIS_PNTR Size "
        "ENDPROPERTIES ENDCLASS\n");
  AtomCore* parent = Top()->atoms;
  ASSERT_NE(parent, nullptr);
  auto puff = [&]() -> AtomCore* {
    return parent->subCollections != nullptr ? parent->subCollections->atoms : nullptr;
  };
  for (int i = 0; i < 3 && puff() == nullptr; ++i) Step();
  ASSERT_NE(puff(), nullptr);
  auto expectAlong = [&](const TW3DVector& o, const char* when) {
    SCOPED_TRACE(when);
    AtomCore* a = puff();
    EXPECT_NEAR(Length(Minus(a->position, o)), 0.0f, 1e-3f) << "on its origin";
    const TW3DVector y = Row(a, 1), n = Unit(o);
    EXPECT_NEAR(y.x, n.x, 2e-3f);
    EXPECT_NEAR(y.y, n.y, 2e-3f);
    EXPECT_NEAR(y.z, n.z, 2e-3f);
    EXPECT_FLOAT_EQ(a->baseScale, 2.5f);
  };
  Step();
  expectAlong(parent->position, "first turned");
  // The origin swings round and up over a few steps; the atom turns with it.
  const TW3DVector path[] = {{100, 60, 250}, {40, 90, 300}, {-30, 100, 260}, {-80, 20, 200}};
  for (const TW3DVector& next : path) {
    const TW3DVector was = parent->position;
    parent->velocity = {(next.x - was.x) * 10.0f, (next.y - was.y) * 10.0f, (next.z - was.z) * 10.0f};
    parent->position = next;
    Step();
    expectAlong(next, "followed");
  }
  // A still origin leaves the turn as it was.
  parent->velocity = {0, 0, 0};
  const TW3DVector held = Row(puff(), 1);
  Step();
  EXPECT_NEAR(Length(Minus(Row(puff(), 1), held)), 0.0f, 1e-5f);
  // Alpha: 30 a second, 255 from 8.5 s on.
  for (const auto& [age, alpha] : {std::pair{2.0f, 60}, {8.0f, 240}, {8.5f, 255}, {20.0f, 255}}) {
    puff()->SetAge(age);
    PSysRandomSource::SelectSynchronised();
    Object<AtomCollectionModifier>("V")->ApplyToAtom(puff());
    PSysRandomSource::SelectNull();
    EXPECT_EQ(puff()->Alpha(), alpha) << age;
  }
}
