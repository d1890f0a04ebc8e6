// Animation files written by our writer load and sample: frame choice,
// frame matrices composed down a skeleton, weighted sampling, the rest pose
// and the other skeleton operations; corrupt files are refused.
#include <functional>

#include "tests/tw3dlib_anim/anim_fixture.h"

namespace {

using namespace animtest;

// A frame position is time x frames / period. A cyclic period equals the duration. A non-cyclic
// one is a frame gap longer, 1000 x 10 / 9 = 1111 in whole units, so that the last frame falls at
// the duration: time 1000 gives 1000 x 10 / 1111 = 9.0009, frame 9 and fraction 0.0009. Past that
// period the time is not wrapped: 5000 would wrap to 556, near frame 5, yet frame 0 is expected.
TEST_F(AnimTest, FrameChoice) {
  const struct {
    std::uint32_t flags;
    int frames, duration, time;
    // Matters on the last non-cyclic frame: true makes next equal to index, so a blend stays on
    // that frame; false lets next run on to frame 0.
    bool holdLast;
    int index, next;
    float fraction;
  } cases[] = {
      {0x100, 10, 1000, 950, true, 9, 0, 0.5F},          // cyclic: after the last comes the first
      {0, 10, 1000, 1000, true, 9, 9, 0.0009F},          // non-cyclic: holds the last frame
      {0, 10, 1000, 1111, true, 0, 1, 0.0F},             // period 1111 reached: starts again
      {0, 10, 1000, 5000, true, 0, 1, 0.0F},
      {0, 10, 1000, 1050, false, 9, 0, 0.45094F},        // weighted sampling blends toward frame 0
      {0x100, 10, 1000, -200, true, 0, 1, 0.0F},         // before the start: frame 0
      {0x100, 10, 0, 300, true, 0, 0, 0.0F},             // no duration: frame 0 held
      {0, 1, 1000, 500, true, 0, 0, 0.5F},
  };
  for (const auto& c : cases) {
    // The frame count is passed as an argument, so a zeroed record with flags and duration is
    // enough; no frame data is needed.
    TW3DAnim anim{};
    anim.flags = c.flags;
    anim.duration = c.duration;
    // Values that no case expects, so an output left unwritten fails the comparison.
    int index = -1, next = -1;
    float fraction = -1;
    ASSERT_TRUE(TW3DAnim::ChooseFrames(&anim, c.frames, c.time, c.holdLast, &index, &next, &fraction));
    EXPECT_EQ(index, c.index) << c.time;
    EXPECT_EQ(next, c.next) << c.time;
    EXPECT_TRUE(Near(fraction, c.fraction)) << c.time << ": " << fraction;
  }
  TW3DAnim anim{};
  int index, next;
  float fraction;
  // With zero frames there is no index to give, so the call must report failure.
  EXPECT_FALSE(TW3DAnim::ChooseFrames(&anim, 0, 0, true, &index, &next, &fraction));
}

TEST_F(AnimTest, LoadsWhatTheWriterWrote) {
  meshbuild::Anim walk = Walk();
  walk.motion = 0.75F;
  ASSERT_TRUE(meshbuild::WriteAnimFile(Path("walk.anm"), walk, nullptr));
  TW3DAnim* anim = TW3DAnim::Load(Path("walk.anm").c_str());
  ASSERT_NE(anim, nullptr);
  EXPECT_STREQ(anim->name, "walk");
  EXPECT_EQ(anim->duration, 1000);
  EXPECT_EQ(anim->motion, 0.75F);
  EXPECT_EQ(anim->travel.x, 2.5F);
  EXPECT_EQ(anim->frameCount, 10);
  EXPECT_EQ(anim->partCount, 1);
  EXPECT_EQ(anim->flags, 0x100u);
  // An animation loaded from its own file has no pack index, which reads as -1.
  EXPECT_EQ(TW3DAnim::GetPackIndex(anim), -1);
  const TW3DAnimFrames* frames = TW3DAnim::GetData(anim);
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->At(3, 0).boneCount, 2);
  // Elements 9 to 11 of a matrix are the translation. Frame f of the default walk puts bone 0 at x
  // = f, and bone 1 stays one unit up from it in y.
  EXPECT_EQ(frames->At(3, 0).matrices[0].m[9], 3.0F);
  EXPECT_EQ(frames->At(7, 0).matrices[1].m[10], 1.0F);
  TW3DMem::Free(anim);

  // Travel below 0.05 in magnitude marks the animation stationary.
  for (const float travel : {-0.04F, 0.05F}) {
    // One value on each side of the limit: -0.04 shows that the sign is ignored, and 0.05 itself
    // already counts as moving.
    walk.travelDistance = travel;
    ASSERT_TRUE(meshbuild::WriteAnimFile(Path("t.anm"), walk, nullptr));
    anim = TW3DAnim::Load(Path("t.anm").c_str());
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ((anim->flags & TW3DAnim::kStationary) != 0, travel < 0.0F) << travel;
    TW3DMem::Free(anim);
  }
  // A file that cannot be found gives null, the same answer as a corrupt one.
  EXPECT_EQ(TW3DAnim::Load(Path("absent.anm").c_str()), nullptr);
}

TEST_F(AnimTest, FrameMatricesComposeDownTheSkeleton) {
  ASSERT_TRUE(meshbuild::WriteAnimFile(Path("walk.anm"), Walk(), nullptr));
  TW3DAnim* anim = TW3DAnim::Load(Path("walk.anm").c_str());
  TW3DMesh* mesh = LoadMesh(Skeleton());
  ASSERT_NE(anim, nullptr);
  ASSERT_NE(mesh, nullptr);
  // Root: a quarter turn (x -> -z) and 10 along z.
  TW3DMatrix root{{0, 0, -1, 0, 1, 0, 1, 0, 0, 0, 0, 10}};
  TW3DMatrix bones[2];
  // Time 950: frames 9 and 0 halfway, bone 0 at x 4.5 before the root.
  EXPECT_TRUE(Near(TW3DAnim::GetFrameMatrices(anim, bones, mesh, 950, root), 1.0F));
  // Vectors are rows, so the root takes (4.5, 0, 0) to (0, 0, -4.5) and then adds 10 along z,
  // giving 5.5. Bone 1 sits one unit along y, which this turn leaves alone.
  EXPECT_TRUE(Near(bones[0].m[9], 0) && Near(bones[0].m[10], 0) && Near(bones[0].m[11], 5.5F));
  EXPECT_TRUE(Near(bones[1].m[9], 0) && Near(bones[1].m[10], 1) && Near(bones[1].m[11], 5.5F));
  EXPECT_EQ(bones[1].m[2], -1.0F) << "the root's rotation reaches the child";

  // The root bone alone, through GetRootMatrix.
  TW3DMatrix out;
  TW3DMatrix lift;
  lift.SetIdentityAt(TW3DVector{0, 0, 1});
  // No mesh is needed here, because bone 0 has no parent to compose with. The lift adds its z of 1
  // to the sampled x of 4.5.
  TW3DAnim::GetRootMatrix(anim, &out, 950, lift);
  EXPECT_TRUE(Near(out.m[9], 4.5F) && Near(out.m[11], 1.0F));

  // A cross-fade: 1/4 of walking along x and 3/4 of walking along z.
  ASSERT_TRUE(meshbuild::WriteAnimFile(Path("side.anm"), Walk(10, 0x100, 2), nullptr));
  TW3DAnim* side = TW3DAnim::Load(Path("side.anm").c_str());
  ASSERT_NE(side, nullptr);
  TW3DMatrix identity;
  identity.SetIdentity();
  // The last argument 1 starts a new sum, replacing the world matrices left in bones by the calls
  // above; 0 adds to that sum. Time 300 falls exactly on frame 3, so x = 3 x 0.25 = 0.75 and z = 3
  // x 0.75 = 2.25.
  TW3DAnim::SampleWeighted(anim, bones, 300, 0.25F, 1);
  TW3DAnim::SampleWeighted(side, bones, 300, 0.75F, 0);
  // Samples are relative to the parent, so composing has to wait until both weights are in.
  // Composing earlier would add parent-relative values to world matrices.
  EXPECT_EQ(TW3DMesh::ComposeBoneMatrices(bones, mesh, identity), 1);
  EXPECT_TRUE(Near(bones[1].m[9], 0.75F) && Near(bones[1].m[10], 1) && Near(bones[1].m[11], 2.25F));
  // The weights sum to 1, so the diagonal elements come back as 1 without rescaling.
  EXPECT_TRUE(Near(bones[1].m[0], 1) && Near(bones[1].m[4], 1));
  TW3DMem::Free(side);
  TW3DMem::Free(anim);
  TW3DMesh::Release(mesh);
}

TEST_F(AnimTest, AnimationLargerThanTheMeshWritesOnlyTheMesh) {
  ASSERT_TRUE(meshbuild::WriteAnimFile(Path("walk.anm"), Walk(), nullptr));
  TW3DAnim* anim = TW3DAnim::Load(Path("walk.anm").c_str());
  TW3DMesh* mesh = LoadMesh(Skeleton(1));
  ASSERT_NE(mesh, nullptr);
  TW3DMatrix bones[2];
  // A marker in the slot past the mesh's single bone; the animation has data for two bones and
  // must not write there.
  bones[1].SetIdentityAt(TW3DVector{7, 7, 7});
  TW3DMatrix identity;
  identity.SetIdentity();
  TW3DAnim::GetFrameMatrices(anim, bones, mesh, 0, identity);
  EXPECT_EQ(bones[1].m[9], 7.0F) << "the mesh has one bone";
  TW3DMem::Free(anim);
  TW3DMesh::Release(mesh);
}

// The extent is measured along y over the joints and zero together. A root at 2 puts the joints at
// 2 and 3 and gives 3, not 1; a root at -3 puts them at -3 and -2 and gives 3.
TEST_F(AnimTest, RestPoseSpansZero) {
  const struct {
    float root;
    float extent;
  } cases[] = {{0.0F, 1.0F}, {2.0F, 3.0F}, {-3.0F, 3.0F}, {-5.0F, 5.0F}};
  for (const auto& c : cases) {
    TW3DMesh* mesh = LoadMesh(Skeleton(2, c.root));
    ASSERT_NE(mesh, nullptr);
    TW3DMatrix bones[2], root;
    root.SetIdentity();
    EXPECT_TRUE(Near(TW3DMesh::ComputeRestMatrices(bones, mesh, root), c.extent)) << c.root;
    EXPECT_TRUE(Near(bones[1].m[10], c.root + 1.0F));
    TW3DMesh::Release(mesh);
  }
}

TEST_F(AnimTest, SkeletonOperations) {
  TW3DMesh* mesh = LoadMesh(Skeleton(3));
  ASSERT_NE(mesh, nullptr);
  TW3DMatrix root{{0, 0, -1, 0, 1, 0, 1, 0, 0, 1, 2, 3}};
  TW3DMatrix local[3];
  local[0].SetIdentityAt(TW3DVector{1, 0, 0});
  // A quarter turn about z. It does not commute with the root's turn about y, so a product taken
  // in the wrong order shows up. Bone 2 ends at (4, 4, 2): (0, 0, 3), then (0, 2, 3), then (1, 2,
  // 3), then through the root.
  local[1] = TW3DMatrix{{0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 2, 0}};
  local[2].SetIdentityAt(TW3DVector{0, 0, 3});

  // World matrix of bone 2 = local 2 x local 1 x local 0 x root.
  TW3DMatrix world;
  TW3DMesh::GetBoneWorldMatrix(&world, local, mesh, root, 2);
  // Composing works in place, so a copy is used and local stays intact for the comparison after
  // decomposing.
  TW3DMatrix composed[3] = {local[0], local[1], local[2]};
  TW3DMesh::ComposeBoneMatrices(composed, mesh, root);
  for (int k = 0; k < 12; ++k) EXPECT_TRUE(Near(world.m[k], composed[2].m[k])) << k;

  // Decomposing gives the parent-relative matrices back.
  TW3DMesh::DecomposeBoneMatrices(composed, mesh, root);
  for (int b = 0; b < 3; ++b)
    for (int k = 0; k < 12; ++k) EXPECT_TRUE(Near(composed[b].m[k], local[b].m[k])) << b << " " << k;
  TW3DMesh::Release(mesh);

  // The centre of the leaves under bone 0: bones 1 and 2 are siblings here.
  meshbuild::Mesh forked = Skeleton(3);
  // All three links must change together: bone 2 becomes the sibling of bone 1, is no longer its
  // child, and names bone 0 as its parent.
  forked.parts[0].bones[1].nextSibling = 2;
  forked.parts[0].bones[1].firstChild = -1;
  forked.parts[0].bones[2].parent = 0;
  mesh = LoadMesh(forked);
  ASSERT_NE(mesh, nullptr);
  TW3DMatrix placed[3];
  // Bone 0 is placed far off so that counting it would show. The centre is the mean of the two
  // leaves alone, (2, 0, 0) and (0, 4, 0), which is (1, 2, 0).
  placed[0].SetIdentityAt(TW3DVector{9, 9, 9});
  placed[1].SetIdentityAt(TW3DVector{2, 0, 0});
  placed[2].SetIdentityAt(TW3DVector{0, 4, 0});
  TW3DVector centre;
  TW3DMesh::GetPartGroupCentre(placed, mesh, &centre, 0);
  EXPECT_TRUE(Near(centre.x, 1) && Near(centre.y, 2) && Near(centre.z, 0));
  TW3DMesh::Release(mesh);
}

// Overwrites four bytes, lowest first. There is no bounds check, so at + 3 must lie inside the
// vector.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::uint32_t at) {
  // The top byte is widened to unsigned before its shift, since shifting a byte of 128 or more by
  // 24 would not fit a signed int.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

TEST_F(AnimTest, CorruptFilesAreRefused) {
  // Layout of Walk(): frame table at 84, then per frame: block, part table,
  // part record, matrices.
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> corrupt;
    // Text that must appear in the debug output, which ties each refusal to the intended check and
    // not to some other failure.
    const char* reason;
  } cases[] = {
      {"cut header", [](auto& b) { b.resize(60); }, "header cut short"},
      {"cut frames", [](auto& b) { b.resize(b.size() - 30); }, "bone matrices of frame 9"},
      {"lying frame count", [](auto& b) { Put32(b, 56, 100000); }, "do not fit"},
      {"negative parts", [](auto& b) { Put32(b, 60, 0xFFFFFFFFu); }, "negative part count"},
      {"frame table", [](auto& b) { Put32(b, 76, static_cast<std::uint32_t>(b.size()) - 8); }, "frame table"},
      {"frame offset", [](auto& b) { Put32(b, 84 + 4, 0x7FFFFFF0u); }, "frame 1 lies outside"},
      {"part table", [](auto& b) { Put32(b, Get32(b, 84), 0x7FFFFFF0u); }, "part table of frame 0"},
      {"bone count", [](auto& b) { Put32(b, Get32(b, Get32(b, Get32(b, 84))), 1000); }, "bone matrices of frame 0"},
      {"misaligned matrices",
       [](auto& b) {
         // Three hops lead from the frame table to the part record: the block of frame 0, its part
         // table, then the record. The record holds the bone count first and the matrix offset 4
         // bytes on; adding 2 to that offset breaks the alignment of the floats.
         const std::uint32_t record = Get32(b, Get32(b, Get32(b, 84)));
         Put32(b, record + 4, Get32(b, record + 4) + 2);
       },
       "not aligned"},
  };
  for (const auto& c : cases) {
    // Each case patches fresh bytes, so damage does not carry over from one case to the next.
    std::vector<std::uint8_t> bytes = meshbuild::WriteAnim(Walk());
    c.corrupt(bytes);
    WriteBytes("bad.anm", bytes);
    EXPECT_EQ(TW3DAnim::Load(Path("bad.anm").c_str()), nullptr) << c.name;
    EXPECT_NE(Debug().find(c.reason), std::string::npos) << c.name << "\n" << Debug();
  }
}

}  // namespace
