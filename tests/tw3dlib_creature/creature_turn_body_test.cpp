// The drawn body handed to the turn-side body: the tool's body posed by the
// turn-side body from its skeleton and animations stands exactly where the
// drawn body's own mesh posing puts it, and animation lengths are set in
// the body's groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tw3dlib_creature/creature_fixture.h"
#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/creature/body_file.h"
#include "tw3dlib/creature/creature_body.h"
#include "tw3dlib/mesh/mesh.h"

using TurnBody = creaturetest::CreatureFiles;

TEST_F(TurnBody, TheTurnSidePoseIsTheDrawnBodysOwnPosing) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  TW3DBodyCore core;
  core.position = {100.0F, 4.0F, 50.0F};
  body.BindTurnBody(&core);
  ASSERT_EQ(core.BoneCount(), body.boneCount);
  EXPECT_EQ(core.keys.rightHand, body.keys.rightHand);
  EXPECT_EQ(core.GetMirrorBone(core.keys.rightHand), 9);
  EXPECT_GT(core.halfLength, 0.0F);
  EXPECT_EQ(core.limbSphere[2].bone, body.keys.rightHand);

  // Layer 0 on the walk (animation 1) at 300 ms, no overlays.
  core.posed = 1;
  core.layerUsed = {1, 0, 0, 0};
  core.layerAnim = {1, 0, 0, 0};
  core.cycleTime = {300, 0, 0, 0};
  core.ComposePose();

  // The same through the mesh: the walk's parent-relative matrices, the
  // size scaling of hands and feet, composed under the body matrix.
  const TW3DJointAnim* walk = body.GetAnimation(1);
  const TW3DJointAnim* first = body.GetAnimation(0);
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(first, nullptr);
  const auto n = static_cast<std::size_t>(body.boneCount);
  TW3DJointRest rest;
  rest.rotations.assign(n, TW3DJointTriple{{0, 0, 0}});
  rest.translations.assign(n, TW3DJointTriple{{0, 0, 0}});
  for (std::size_t i = 0; i < first->rotationList.size(); ++i)
    rest.rotations[static_cast<std::size_t>(first->rotationList[i])] = first->Frame(0).rotations[i];
  for (std::size_t i = 0; i < first->translationList.size(); ++i)
    rest.translations[static_cast<std::size_t>(first->translationList[i])] = first->Frame(0).translations[i];
  std::vector<TW3DMatrix> pose(n);
  const TW3DMesh& mesh = *body.formMesh[1];
  walk->GetLocalMatrices(pose.data(), mesh, body.restMatrices.data(), body.invRestMatrices.data(), 300, rest.Frame(),
                         nullptr, true);
  core.ScaleBones(pose.data(), core.LeashFactor(), core.LimbFactor(), core.ItchFactor());
  TW3DMesh::ComposeBoneMatrices(pose.data(), &mesh, core.GetBodyMatrix());
  for (std::size_t b = 0; b < n; ++b)
    for (int k = 0; k < 12; ++k) EXPECT_FLOAT_EQ(core.currentPose[b].m[k], pose[b].m[k]) << "bone " << b;
}

// The game reads the body file itself, without the engine's meshes: its
// body has the drawn body's skeleton, keys and animations, and poses alike.
TEST_F(TurnBody, TheGamesOwnReadingPosesAsTheDrawnBody) {
  TW3DCreature drawn;
  ASSERT_EQ(drawn.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  TW3DBodyCore fromDrawn;
  drawn.BindTurnBody(&fromDrawn);
  TW3DBodyFile file;
  std::string why;
  ASSERT_TRUE(TW3DReadBodyFile("bape", &file, &why)) << why;
  TW3DBodyCore game;
  file.Bind(&game);
  ASSERT_EQ(game.BoneCount(), drawn.boneCount);
  EXPECT_EQ(game.restSize, fromDrawn.restSize);
  EXPECT_EQ(game.halfLength, fromDrawn.halfLength);
  EXPECT_EQ(game.keys.rightHand, drawn.keys.rightHand);
  EXPECT_EQ(game.keys.reachHoldTime, drawn.keys.reachHoldTime);
  EXPECT_EQ(game.keys.kickTime, drawn.keys.kickTime);
  // The frost's bone: the jaw, the seventh bone of our body content.
  EXPECT_EQ(drawn.keys.freezeBone, 6);
  EXPECT_EQ(game.keys.freezeBone, drawn.keys.freezeBone);
  EXPECT_EQ(fromDrawn.keys.freezeBone, drawn.keys.freezeBone);
  for (std::int32_t b = 0; b < game.BoneCount(); ++b) EXPECT_EQ(game.GetMirrorBone(b), fromDrawn.GetMirrorBone(b));
  for (int id = 0; id < kBodyAnimIds; ++id)
    ASSERT_EQ(game.AnimationLength(id), fromDrawn.AnimationLength(id)) << "animation " << id;
  // Two layers (walk and run) at their times, the same body place: the
  // same matrices.
  for (TW3DBodyCore* core : {&fromDrawn, &game}) {
    core->position = {100.0F, 4.0F, 50.0F};
    core->heading = 0.7F;
    core->posed = 1;
    core->layerUsed = {1, 1, 0, 0};
    core->layerAnim = {1, 2, 0, 0};
    core->layerWeight = {0.25F, 0.75F, 0.0F, 0.0F};
    core->cycleTime = {300, 450, 0, 0};
    core->ComposePose();
  }
  for (std::size_t b = 0; b < static_cast<std::size_t>(game.BoneCount()); ++b)
    for (int k = 0; k < 12; ++k) EXPECT_EQ(game.currentPose[b].m[k], fromDrawn.currentPose[b].m[k]) << "bone " << b;
}

TEST_F(TurnBody, TheGamesReadingRefusesADamagedBodyFile) {
  std::vector<std::uint8_t> bytes = Read("Data/CTR/bape.cbn");
  ASSERT_GT(bytes.size(), creaturetest::kSegmentStart + 16);
  MorphSpec spec;
  ASSERT_EQ(spec.Read("data\\ctrspec27.txt"), 1) << spec.Error();
  const std::uint8_t* segment = bytes.data() + creaturetest::kSegmentStart;
  const auto size = static_cast<std::uint32_t>(bytes.size() - creaturetest::kSegmentStart);
  auto mesh = [](const char* name, std::vector<std::uint8_t>* image) {
    *image = Read(std::string("Data/creaturemesh/") + name + ".T3D");
    return !image->empty();
  };
  TW3DBodyFile file;
  std::string why;
  ASSERT_TRUE(TW3DParseBodySegment(segment, size, spec, mesh, &file, &why)) << why;
  struct Case {
    const char* name;
    std::uint32_t cut;  // bytes kept
    std::size_t at;     // a word changed (0: none)
    std::uint32_t word;
    const char* reason;
  };
  const Case cases[] = {
      {"cut in the animation table (its offsets then lie past the end)", 276, 0, 0,
       "Animation offset past its segment"},
      {"cut inside the mesh names", 100, 0, 0, "Mesh name invalid"},
      {"cut before the keys", size - 40, 0, 0, "Body data cut short"},
      {"a newer creature version", size, 1, 22, "Unknown creature version"},
      {"an animation offset past the segment", size, 4 + 7 * 8 + 2, 0xFFFFFF00U, "Animation offset past its segment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> copy(segment, segment + c.cut);
    if (c.at != 0) creaturetest::Put32(copy, (c.at - 1) * 4, c.word);
    TW3DBodyFile damaged;
    std::string reason;
    EXPECT_FALSE(TW3DParseBodySegment(copy.data(), static_cast<std::uint32_t>(copy.size()), spec, mesh, &damaged,
                                      &reason));
    EXPECT_EQ(reason, c.reason);
  }
  EXPECT_FALSE(TW3DReadBodyFile("../bape", &file, &why));
}

TEST_F(TurnBody, AnimationLengthsAreSetInTheBodysGroups) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  body.keys.danceMultipliers = {1, 2, 3, 1, 1, 1, 4};
  struct Case {
    int id;
    std::vector<int> set;
  };
  const Case cases[] = {{82, {81, 82, 83, 84}}, {92, {91, 92}}, {113, {113, 114, 115, 116}}, {90, {90}}};
  // Only the animations the body has take a length.
  int checked = 0;
  for (const Case& c : cases) {
    body.SetAnimationLength(c.id, 1234);
    for (int id : c.set)
      if (const TW3DJointAnim* a = body.GetFormAnimation(id, 1)) {
        EXPECT_EQ(a->duration, 1234) << c.id << " sets " << id;
        ++checked;
      }
  }
  if (const TW3DJointAnim* next = body.GetFormAnimation(85, 1)) EXPECT_NE(next->duration, 1234);
  body.SetAnimationLength(147, 100);
  const int want[7] = {100, 200, 300, 100, 100, 100, 400};
  for (int i = 0; i < 7; ++i)
    if (const TW3DJointAnim* a = body.GetFormAnimation(147 + i, 1)) {
      EXPECT_EQ(a->duration, want[i]) << 147 + i;
      ++checked;
    }
  EXPECT_GE(checked, 8) << "the body has too few of these animations to show the groups";
}
