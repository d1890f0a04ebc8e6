// The glows on a creature's body: the action cues that make, size and put
// them out by slot, the direct settings, and where each slot stands on a
// posed body.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tw3dlib/creature/creature_glow.h"

namespace {

struct CueCase {
  int code;
  int slot;       // -1: no slot changes
  bool present;
  float size;
};

TEST(CreatureGlowSet, ActionCuesSetTheirSlotsLevel) {
  // Each group of five: its slot out at the first code, then a quarter
  // step of level each (size twice the level, intensity 1).
  const CueCase cases[] = {
      {96, 0, true, 0.5f},  {99, 0, true, 2.0f},  {95, 0, false, 0.0f}, {101, 2, true, 0.5f}, {103, 2, true, 1.5f},
      {100, 2, false, 0.0f}, {108, 1, true, 1.5f}, {109, 1, true, 2.0f}, {105, 1, false, 0.0f},
  };
  for (const CueCase& c : cases) {
    CreatureGlowSet set;
    for (int slot = 0; slot < CreatureGlowSet::kSlots; ++slot) set.Set(slot, 0.5f, 3.0f);
    set.SetFromAction(c.code);
    for (int slot = 0; slot < CreatureGlowSet::kSlots; ++slot) {
      float intensity = -1.0f, size = -1.0f;
      set.Query(slot, &intensity, &size);
      if (slot != c.slot) {
        EXPECT_EQ(size, 3.0f) << "cue " << c.code << " left slot " << slot << " alone";
        continue;
      }
      EXPECT_EQ(set.Has(slot), c.present) << "cue " << c.code;
      EXPECT_FLOAT_EQ(size, c.size) << "cue " << c.code;
      EXPECT_FLOAT_EQ(intensity, c.present ? 1.0f : 0.0f) << "cue " << c.code;
    }
  }
  // Codes outside the cues change nothing; an empty set has no glow.
  CreatureGlowSet set;
  for (int code : {0, 94, 110, 215}) set.SetFromAction(code);
  EXPECT_FALSE(set.AnyGlowing());
}

TEST(CreatureGlowSet, DirectSettingsAndQueries) {
  CreatureGlowSet set;
  set.Set(2, 0.75f, 1.5f);
  float intensity = 0.0f, size = 0.0f;
  set.Query(2, &intensity, &size);
  EXPECT_FLOAT_EQ(intensity, 0.75f);
  EXPECT_FLOAT_EQ(size, 1.5f);
  EXPECT_TRUE(set.AnyGlowing());
  // A size of 0 (or a value that is no number) puts it out or is ignored;
  // slots outside 0..3 answer nothing.
  set.Set(2, 1.0f, NAN);
  set.Query(2, nullptr, &size);
  EXPECT_FLOAT_EQ(size, 1.5f);
  set.Set(2, 1.0f, 0.0f);
  EXPECT_FALSE(set.Has(2));
  EXPECT_FALSE(set.AnyGlowing());
  for (int slot : {-1, 4}) {
    set.Set(slot, 1.0f, 1.0f);
    set.Query(slot, &intensity, &size);
    EXPECT_EQ(intensity, 0.0f);
    EXPECT_EQ(size, 0.0f);
  }
  EXPECT_FALSE(set.AnyGlowing());
  // A glow made by name stands at size 1, intensity 1.
  set.Make(1);
  set.Query(1, &intensity, &size);
  EXPECT_EQ(intensity, 1.0f);
  EXPECT_EQ(size, 1.0f);
}

TEST(CreatureGlowSet, EachSlotStandsOnItsPartOrCirclesAboveTheCreature) {
  // A two-bone pose: bone 1 scaled by 2 and turned a quarter about y, at (3, 4, 5).
  std::vector<TW3DMatrix> pose(2);
  pose[0].SetIdentity();
  pose[1] = TW3DMatrix{{0, 0, -2, 0, 2, 0, 2, 0, 0, 3, 4, 5}};
  CreatureGlowSet set;
  set.Set(1, 0.5f, 1.0f);
  set.Set(3, 1.0f, 1.0f);
  const TW3DVector creature{10.0f, 2.0f, -6.0f};
  auto placed = set.Place(pose, nullptr, 0, 1, 3.0f, creature, 2.0f, 0.0f);
  EXPECT_FALSE(placed[0].present);
  EXPECT_FALSE(placed[2].present);
  ASSERT_TRUE(placed[1].present);
  // The part's frame made unit, times the body scale and the intensity
  // (3 x 0.5), its third row negated; at the part's own translation.
  const float expect[12] = {0, 0, -1.5f, 0, 1.5f, 0, -1.5f, 0, 0, 3, 4, 5};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(placed[1].matrix.m[i], expect[i], 1e-5f) << i;
  EXPECT_FLOAT_EQ(placed[1].scale, 1.5f);
  // Slot 3: size 2 x 1.3 x 15 above the creature, turned a radian a second.
  ASSERT_TRUE(placed[3].present);
  EXPECT_FLOAT_EQ(placed[3].matrix.m[9], 10.0f);
  EXPECT_FLOAT_EQ(placed[3].matrix.m[10], 2.0f + 2.0f * 1.3f * 15.0f);
  EXPECT_FLOAT_EQ(placed[3].matrix.m[11], -6.0f);
  placed = set.Place(pose, nullptr, 0, 1, 1.0f, creature, 2.0f, 0.5f);
  placed = set.Place(pose, nullptr, 0, 1, 1.0f, creature, 2.0f, 0.5f);
  // After a second the x row has turned one radian about the vertical.
  EXPECT_NEAR(std::fabs(placed[3].matrix.m[0]), std::fabs(std::cos(1.0f)), 1e-4f);
  EXPECT_NEAR(std::fabs(placed[3].matrix.m[2]), std::sin(1.0f), 1e-4f);
  // A part outside the pose places nothing.
  placed = set.Place(pose, nullptr, 0, 7, 1.0f, creature, 2.0f, 0.0f);
  EXPECT_FALSE(placed[1].present);
}

}  // namespace
