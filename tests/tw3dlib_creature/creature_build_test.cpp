// The content tool refuses a body that lacks an animation its slots ask
// for, or whose animation breaks its slot's kind, when the files are built.
#include "tests/tw3dlib_creature/creature_fixture.h"

namespace creaturetest {
namespace {

// Runs the content tool's two checks on small inputs held in memory and compares their error texts
// word for word. CheckAnimations gets a set of animations that fits a five-slot specification,
// with at most one slot changed in each case. ParseCreatureSource gets short descriptions with one
// fault each.
TEST(CreatureBuild, ASlotWithoutItsAnimationOrAgainstItsKindStopsTheBuild) {
  const std::string specText = "27\n- moves\n C stand\n N wave\n L limp\n W hop\n - none\nE\n";
  MorphSpec spec;
  ASSERT_EQ(spec.ReadText(specText), 1);
  auto anim = [](int frames, int cyclic) {
    auto a = std::make_unique<TW3DJointAnim>();
    a->frameCount = frames;
    a->cyclic = cyclic;
    return a;
  };
  struct Case {
    const char* what;
    // Slot -1 leaves the set as it is, and a frame count of 0 empties the slot.
    int slot, frames, cyclic;
    const char* error;  // "" when the set is accepted
  };
  const Case cases[] = {
      {"as asked", -1, 0, 0, ""},
      {"the stand missing", 0, 0, 0, "animation 0 \"stand\": missing"},
      {"a cyclic wave", 1, 12, 1, "animation 1 \"wave\": must not be cyclic"},
      {"an even limp", 2, 14, 0, "animation 2 \"limp\": needs an odd frame count"},
      {"an odd hop", 3, 15, 1, "animation 3 \"hop\": needs an even frame count"},
      {"a hop that stops", 3, 16, 0, "animation 3 \"hop\": must be cyclic"},
      {"an animation for no slot", 4, 2, 0, "animation 4 \"none\": made for a slot without an animation"},
  };
  for (const Case& c : cases) {
    // The pointers start out null, so slot 4 and all later ones are empty unless a case fills
    // them.
    std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds> anims;
    // These four satisfy their slots: the stand and the hop loop, the limp has an odd count of 15,
    // and the hop an even 16.
    anims[0] = anim(16, 1);
    anims[1] = anim(12, 0);
    anims[2] = anim(15, 0);
    anims[3] = anim(16, 1);
    if (c.slot >= 0) anims[static_cast<std::size_t>(c.slot)] = c.frames > 0 ? anim(c.frames, c.cyclic) : nullptr;
    std::string error;
    // An empty expected text means success, so one field gives both the result and the message,
    // which must stay empty on success.
    EXPECT_EQ(creaturebuild::CheckAnimations(spec, anims, &error), c.error[0] == 0) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

TEST(CreatureBuild, AFaultyDescriptionNamesItsLine) {
  const char* cases[][2] = {
      {"bone root - 0 0 0\nbone arm nobody 0 1 0\n", "line 2: unknown parent nobody"},
      {"bone root - 0 0 0\nbone root - 0 0 0\n", "line 2: bone root given twice"},
      {"bone root - 0 0 0\nbox hip 0 0 0 1 1 1\n", "line 2: unknown bone hip"},
      {"bone root - 0 0 0\ntarget 8 x 1 1 1\n", "line 2: target <form 2..7> <mesh> <girth> <stretch> <tint>"},
      {"mesh m\nbone root - 0 0 0\nbox root 0 0 0 1 1 1\n", "line 0: no key bone right_hand"},
      {"bodies ../up\n", "line 1: body name ../up"},
  };
  for (const auto& c : cases) {
    creaturebuild::CreatureSource source;
    std::string error;
    EXPECT_FALSE(creaturebuild::ParseCreatureSource(c[0], &source, &error)) << c[0];
    EXPECT_EQ(error, c[1]);
  }
}

}  // namespace
}  // namespace creaturetest
