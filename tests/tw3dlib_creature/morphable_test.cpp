// The morphing body: graded rebuilds, target checks, forms, and the events
// and cues of advancing animations.
#include <cmath>

#include "tests/tw3dlib_creature/creature_fixture.h"
#include "tw3dlib/mesh/mesh.h"

namespace creaturetest {
namespace {

using MorphBody = CreatureFiles;

TEST_F(MorphBody, AWeightChangeUnderThreeHundredthsRebuildsNothingAndAtItRebuildsItsGrade) {
  struct Case {
    int axis;
    float change;
    Morphable::RebuildCounts expected;
  };
  const Case cases[] = {
      {0, 0.029F, {0, 0, 0}}, {0, 0.03F, {1, 1, 1}}, {0, -0.03F, {1, 1, 1}},
      {1, 0.029F, {0, 0, 0}}, {1, 0.03F, {0, 1, 1}}, {1, -0.03F, {0, 1, 1}},
      {2, 0.029F, {0, 0, 0}}, {2, 0.03F, {0, 0, 1}}, {2, -0.03F, {0, 0, 1}},
  };
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  for (const Case& c : cases) {
    float* weights[3][2] = {{&body.morphWeightA, &body.builtWeightA},
                            {&body.morphWeightB, &body.builtWeightB},
                            {&body.morphWeightC, &body.builtWeightC}};
    for (auto& w : weights) *w[0] = *w[1] = 0.0F;
    body.rebuilds = {};
    *weights[c.axis][0] += c.change;
    body.UpdateMorph();
    EXPECT_EQ(body.rebuilds.skin, c.expected.skin) << c.axis << " " << c.change;
    EXPECT_EQ(body.rebuilds.skeleton, c.expected.skeleton) << c.axis << " " << c.change;
    EXPECT_EQ(body.rebuilds.vertices, c.expected.vertices) << c.axis << " " << c.change;
    // A rebuild takes the weights it ran with; an ignored change stays
    // pending against the old value.
    const bool ran = c.expected.vertices != 0;
    EXPECT_EQ(*weights[c.axis][1] == *weights[c.axis][0], ran);
  }
}

TEST_F(MorphBody, BlendsMoveTheMorphedMeshTowardTheChosenTarget) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  auto vertex = [&](int form, int v) { return body.formMesh[static_cast<std::size_t>(form)]->parts[0]->primitives[0]->vertices[v]; };
  // A vertex of the chest box, which the fatness targets widen.
  int chest = 0;
  const TW3DPrimitive* p = body.formMesh[1]->parts[0]->primitives[0];
  for (int r = 0; r < p->skinRunCount && p->skinRuns[r].bone != 3; ++r) chest += p->skinRuns[r].count;
  body.morphWeightB = 1.0F;
  body.UpdateMorph();
  EXPECT_FLOAT_EQ(vertex(0, chest).x, vertex(5, chest).x) << "B at 1 gives the fat target";
  body.morphWeightB = -0.5F;
  body.UpdateMorph();
  EXPECT_FLOAT_EQ(vertex(0, chest).x, vertex(1, chest).x + 0.5F * (vertex(4, chest).x - vertex(1, chest).x));
  const float n = std::sqrt(vertex(0, chest).nx * vertex(0, chest).nx + vertex(0, chest).ny * vertex(0, chest).ny +
                            vertex(0, chest).nz * vertex(0, chest).nz);
  EXPECT_NEAR(n, 1.0F, 1e-5F);
  // The skeleton follows B; the morphed form's blended animations are made
  // again from the new skeleton.
  EXPECT_EQ(body.animSet[0].anim[1], nullptr);
  EXPECT_NE(body.GetAnimation(1), nullptr);
  // Without a target on the negative side of C, a negative C changes nothing.
  TW3DMesh::Release(body.formMesh[6]);
  body.formMesh[6] = nullptr;
  body.morphWeightB = 0.0F;
  body.UpdateMorph();
  body.morphWeightC = -1.0F;
  body.UpdateMorph();
  EXPECT_FLOAT_EQ(vertex(0, chest).x, vertex(1, chest).x);
  EXPECT_EQ(body.TargetForm(2, -1.0F), 1);
  EXPECT_EQ(body.TargetForm(2, 0.0F), 7);
}

TEST_F(MorphBody, ATargetOfAnotherVertexCountIsRefusedWithBothCountsAndTheOldOneStays) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  const char* source = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream in(std::string(source) + "/data/world/creature.txt");
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  text += "box tail 0 0 -0.9 0.05 0.05 0.1\n";  // one box more: 24 more vertices
  creaturebuild::CreatureSource creature;
  std::string error;
  ASSERT_TRUE(creaturebuild::ParseCreatureSource(text, &creature, &error)) << error;
  Write("Data/creaturemesh/odd.T3D", meshbuild::WriteMesh(creaturebuild::BuildFormMesh(creature, 4)));
  TW3DMesh* before = body.formMesh[4];
  const int count = body.formMesh[1]->parts[0]->primitives[0]->vertexCount;
  EXPECT_EQ(body.LoadFormMesh("odd", 4), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Vertex count is " + std::to_string(count + 24) + " but base mesh has count of " +
                                            std::to_string(count) + " : data\\creaturemesh\\odd.T3D");
  EXPECT_EQ(body.formMesh[4], before);
  EXPECT_EQ(body.LoadFormMesh("missing", 4), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Can't open town : data\\creaturemesh\\missing.T3D");
  Write("Data/creaturemesh/junk.T3D", {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(body.LoadFormMesh("junk", 4), 0);
  EXPECT_EQ(Morphable::LoadErrorText(), "Mesh file invalid : data\\creaturemesh\\junk.T3D");
  EXPECT_EQ(body.formMesh[4], before);
}

TEST_F(MorphBody, TheLastFormsUseTheBaseFormsAnimations) {
  TW3DCreature body;
  ASSERT_EQ(body.LoadBody("bape", 0), 1) << Morphable::LoadErrorText();
  body.SetForm(6);
  EXPECT_EQ(body.currentForm, 6);
  EXPECT_EQ(body.GetAnimation(1), body.GetFormAnimation(1, 1));
  // A form that stores only its reference derives the rest from the base's.
  TW3DJointAnim* derived = body.GetFormAnimation(1, 3);
  ASSERT_NE(derived, nullptr);
  EXPECT_NE(derived, body.GetFormAnimation(1, 1));
  EXPECT_EQ(derived->frameCount, body.GetFormAnimation(1, 1)->frameCount);
  EXPECT_EQ(body.animSet[3].state[1], 0) << "derived animations are not stored";
}

// A bare body with one looping animation of length 100 in form 1.
struct LoopBody : Morphable {
  LoopBody() : Morphable({0, 0, 0}, 0, nullptr) {
    currentForm = 1;
    auto anim = std::make_unique<TW3DJointAnim>();
    anim->duration = 100;
    anim->cyclic = 1;
    anim->frameCount = 1;
    animSet[1].anim[5] = std::move(anim);
    for (int position : {9, 5, 0, 99, 95, 90, 50, 89}) animEvents[5].push_back({0, position, position, 0});
  }
};

TEST(MorphCues, AdvancingPastTheEndWrapsAndQueuesBothStretchesInStepOrder) {
  LoopBody body;
  EXPECT_EQ(body.AdvanceAnimation(5, 90, 20), 10);
  ASSERT_EQ(body.eventQueueCount, 6);
  const int order[6] = {90, 95, 99, 0, 5, 9};
  const float when[6] = {0.0F, 0.25F, 0.45F, 0.5F, 0.75F, 0.95F};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(body.eventQueue[static_cast<std::size_t>(i)].a, order[i]);
    EXPECT_FLOAT_EQ(body.eventQueue[static_cast<std::size_t>(i)].when, when[i]);
  }
  body.ClearEventQueue();
  // Landing on the end itself wraps to 0 with nothing more collected; a step
  // of 0 collects nothing; the stopping advance ends at the length.
  EXPECT_EQ(body.AdvanceAnimation(5, 90, 10), 0);
  EXPECT_EQ(body.eventQueueCount, 3);
  body.ClearEventQueue();
  EXPECT_EQ(body.AdvanceAnimation(5, 50, 0), 50);
  EXPECT_EQ(body.eventQueueCount, 0);
  EXPECT_EQ(body.AdvanceAnimationClamped(5, 90, 20), 100);
  EXPECT_EQ(body.eventQueueCount, 3);
  // An animation given no length has nothing to loop over.
  body.ClearEventQueue();
  body.SetAnimationLength(5, 0);
  EXPECT_EQ(body.AdvanceAnimation(5, 0, 20), 0);
  EXPECT_EQ(body.eventQueueCount, 0);
  body.SetAnimationLength(5, 100);
  // A hair event names a patch the body has, else it is passed over.
  body.ClearEventQueue();
  ASSERT_EQ(body.AddHairPatch(), 1);
  body.hairVisible[0] = 0;
  body.animEvents[5] = {{1, 10, 0, 0}, {1, 11, 7, 0}};
  body.AdvanceAnimation(5, 0, 20);
  EXPECT_EQ(body.hairVisible[0], 1);
  EXPECT_EQ(body.eventQueueCount, 0);
}

TEST(MorphCues, TheSeventeenthCueOfAStepIsDroppedAndEqualTimesKeepReverseArrival) {
  LoopBody body;
  for (int i = 0; i < 17; ++i) body.QueueEvent(static_cast<float>(16 - i) / 16.0F, i, 0, false);
  ASSERT_EQ(body.eventQueueCount, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(body.eventQueue[static_cast<std::size_t>(i)].a, 15 - i);
  body.ClearEventQueue();
  body.QueueEvent(0.5F, 1, 0, false);
  body.QueueEvent(0.5F, 2, 0, true);
  body.QueueEvent(0.25F, 3, 0, false);
  EXPECT_EQ(body.eventQueue[0].a, 3);
  EXPECT_EQ(body.eventQueue[1].a, 2);
  EXPECT_EQ(body.eventQueue[1].flag, 1);
  EXPECT_EQ(body.eventQueue[2].a, 1);
}

TEST(MorphCues, NinePatchesDoNotFit) {
  LoopBody body;
  for (int i = 0; i < kMorphHairPatches; ++i) EXPECT_EQ(body.AddHairPatch(), 1);
  EXPECT_EQ(body.AddHairPatch(), 0);
  EXPECT_EQ(body.hairPatchCount, kMorphHairPatches);
}

}  // namespace
}  // namespace creaturetest
