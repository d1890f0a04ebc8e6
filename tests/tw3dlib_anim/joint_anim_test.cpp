// Joint-channel animations: the stored form and its refusals, the editing
// operations, posing between and at frames, mirroring, difference layers
// and blends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/engine_file_test.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/mesh/mesh.h"
#include "twfile/tw_file.h"

namespace {

// Absolute tolerance for translations and fractions. Some checks on matrices rebuilt from angles
// allow 1e-4 instead.
constexpr float kEps = 1e-5F;

// A body of `n` chained bones: bone k + 1 is the child of bone k; base and
// parent tables are identities unless a test sets them.
struct Body {
  // The sizes of base and inverse are read from bones, which works because bones is declared first
  // and members are initialised in declaration order.
  explicit Body(int n) : bones(static_cast<std::size_t>(n)), base(bones.size()), inverse(bones.size()) {
    for (int k = 0; k < n; ++k) {
      bones[k].parent = k - 1;
      bones[k].firstChild = k + 1 < n ? k + 1 : -1;
      bones[k].nextSibling = -1;
      bones[k].rest.SetIdentity();
      base[k].SetIdentity();
      inverse[k].SetIdentity();
    }
    part.flags = 1;
    part.boneCount = n;
    // The part and mesh point into this object's own members, so a Body must not be copied, moved
    // or have its bones vector resized; the pointers would still lead to the old storage.
    part.bones = bones.data();
    partList = &part;
    mesh.partCount = 1;
    mesh.parts = &partList;
    mesh.boneCount = n;
    rest.rotations.assign(bones.size(), TW3DJointTriple{{0, 0, 0}});
    rest.translations.assign(bones.size(), TW3DJointTriple{{0, 0, 0}});
  }
  std::vector<TW3DBone> bones;
  // One matrix per bone in each table. Posing a bone multiplies its own base on the left and its
  // parent's inverse entry on the right. Tests may fill the two independently, so inverse need not
  // really invert base.
  std::vector<TW3DMatrix> base, inverse;
  TW3DPart part{};
  TW3DPart* partList = nullptr;
  TW3DMesh mesh{};
  // Rest angles and translations per channel, zero by default; they stand in for channels that an
  // animation does not store.
  TW3DJointRest rest;
};

// An animation of `frames` frames storing the given channels, value of
// frame f channel position i: rotations (0.1 f, 0.01 i, 0), translations
// (f, i, 0.5).
TW3DJointAnim Make(int frames, int channels, std::vector<std::int32_t> rot, std::vector<std::int32_t> tra,
                   int duration = 1000, int cyclic = 0) {
  TW3DJointAnim a;
  a.duration = duration;
  a.cyclic = cyclic;
  a.motion = 0.25F;
  a.travelDistance = 3.0F;
  a.travel = {0.0F, 0.0F, 3.0F};
  a.frameCount = frames;
  a.channelCount = channels;
  a.rotationList = std::move(rot);
  a.translationList = std::move(tra);
  // The counts and both lists must be set first, because the storage is sized from them: frames x
  // (rotations + translations) triples.
  a.AllocateValues();
  for (int f = 0; f < frames; ++f) {
    // The index i is a position in the rotation list, not a channel number. With the list {1, 4},
    // position 1 holds channel 4.
    for (int i = 0; i < a.RotationCount(); ++i) a.Rotations(f)[i] = {{0.1F * f, 0.01F * i, 0.0F}};
    for (int i = 0; i < a.TranslationCount(); ++i)
      a.Translations(f)[i] = {{static_cast<float>(f), static_cast<float>(i), 0.5F}};
  }
  return a;
}

void ExpectSame(const TW3DJointAnim& a, const TW3DJointAnim& b) {
  EXPECT_EQ(a.duration, b.duration);
  EXPECT_EQ(a.cyclic, b.cyclic);
  EXPECT_EQ(a.motion, b.motion);
  EXPECT_EQ(a.travelDistance, b.travelDistance);
  EXPECT_EQ(a.travel.z, b.travel.z);
  EXPECT_EQ(a.frameCount, b.frameCount);
  EXPECT_EQ(a.channelCount, b.channelCount);
  EXPECT_EQ(a.rotationList, b.rotationList);
  EXPECT_EQ(a.translationList, b.translationList);
  // The sizes must agree before memcmp runs, or it could read past the shorter array. Comparing
  // bytes is stricter than comparing floats: 0.0 and -0.0 would differ.
  ASSERT_EQ(a.values.size(), b.values.size());
  EXPECT_EQ(0, std::memcmp(a.values.data(), b.values.data(), a.values.size() * sizeof(TW3DJointTriple)));
}

// Stores a word lowest byte first. The position is in bytes, so callers that count in words
// multiply by 4.
void PutWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t w) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(w >> (8 * i));
}

// Provides both halves of a round trip through an "ANIM" segment: raw bytes go in unchecked, so
// that tests can store damaged records, and come back through TW3DJointAnim::Read.
class JointAnimFile : public testsupport::EngineFileTest {
 protected:
  JointAnimFile() : EngineFileTest("veldmark_jointanim_") {}
  void WriteSegment(const std::vector<std::uint8_t>& bytes) {
    TWFile f;
    f.SetName(Path("body.dat").c_str());
    ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
    ASSERT_EQ(f.OpenSegment("ANIM"), TW_OK);
    // An empty record skips the write, which leaves a segment of length zero for the reader to
    // refuse.
    if (!bytes.empty()) ASSERT_EQ(f.WriteSegmentData(bytes.data(), static_cast<std::uint32_t>(bytes.size())), TW_OK);
    ASSERT_EQ(f.CloseSegment(), TW_OK);
    ASSERT_EQ(f.Close(), TW_OK);
  }
  TW_RETURN ReadBack(TW3DJointAnim* out) {
    TWFile f;
    f.SetName(Path("body.dat").c_str());
    // Failing to open also counts as a failed read, so a test that expects a refusal should
    // confirm it by the debug text too.
    if (f.Open(TW_FILE_READ_ONLY) != TW_OK || f.OpenSegment("ANIM") != TW_OK) return TW_FAIL;
    // The result is kept until the segment and file are closed, so a refused record does not leave
    // them open.
    const TW_RETURN r = out->Read(f);
    f.CloseSegment();
    f.Close();
    return r;
  }
};

TEST_F(JointAnimFile, WrittenRecordReadsBackEqual) {
  TW3DJointAnim a = Make(3, 6, {1, 4}, {0, 2, 5}, 700, 1);
  {
    // The writer lives in its own scope and is gone before the same file is opened for reading.
    TWFile f;
    f.SetName(Path("body.dat").c_str());
    ASSERT_EQ(f.Open(TW_FILE_NEW), TW_OK);
    ASSERT_EQ(f.OpenSegment("ANIM"), TW_OK);
    ASSERT_EQ(a.Write(f), TW_OK);
    ASSERT_EQ(f.CloseSegment(), TW_OK);
    ASSERT_EQ(f.Close(), TW_OK);
  }
  TWFile f;
  f.SetName(Path("body.dat").c_str());
  ASSERT_EQ(f.Open(TW_FILE_READ_ONLY), TW_OK);
  EXPECT_EQ(f.GetSegmentSize("ANIM"), a.GetSize());
  // The stored size is a header of 44 bytes, 4 bytes for each of the 5 list entries, and 12 bytes
  // for each of 5 triples in 3 frames: 44 + 20 + 180 = 244.
  EXPECT_EQ(a.GetSize(), 44U + 4 * 5 + 3 * 12 * 5);
  ASSERT_EQ(f.OpenSegment("ANIM"), TW_OK);
  TW3DJointAnim b;
  ASSERT_EQ(b.Read(f), TW_OK);
  ExpectSame(a, b);
}

TEST_F(JointAnimFile, CyclicWordKeepsBitZeroOnly) {
  std::vector<std::uint8_t> bytes = Make(1, 2, {0}, {}).Serialise();
  // Byte 4 is the cyclic word. The value 3 has bits 0 and 1 set, and the reader must reduce it to
  // 1.
  PutWord(bytes, 4, 3);
  WriteSegment(bytes);
  TW3DJointAnim b;
  ASSERT_EQ(ReadBack(&b), TW_OK);
  EXPECT_EQ(b.cyclic, 1);
}

TEST_F(JointAnimFile, BadStoredFormsAreRefusedAndLeaveTheRecord) {
  // The good record has 128 bytes: 11 header words, the lists {1, 3} and {2} in words 11 to 13,
  // then two frames of 36 bytes. Words 7, 8 and 9 are the frame, channel and rotation counts. A
  // rotation count of 0x40000000 needs 2^32 bytes of list, which is 0 in 32-bit arithmetic.
  const std::vector<std::uint8_t> good = Make(2, 4, {1, 3}, {2}).Serialise();
  struct Case {
    const char* what;
    std::size_t keep;  // bytes kept (truncation)
    std::size_t word;  // word patched, or 0 for none
    std::uint32_t value;
  };
  const Case cases[] = {
      {"empty", 0, 0, 0},
      {"header cut short", 40, 0, 0},
      {"frames cut short", good.size() - 4, 0, 0},
      {"frame count beyond the data", good.size(), 7, 1000},
      {"huge rotation count", good.size(), 9, 0x40000000},
      {"negative frame count", good.size(), 7, 0xFFFFFFFF},
      {"more rotations than channels", good.size(), 8, 1},
      {"list not ascending", good.size(), 11, 3},        // rotation list becomes 3, 3
      {"channel beyond the channels", good.size(), 12, 4},  // rotation list 1, 4 of 4 channels
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(c.keep));
    if (c.word) PutWord(bytes, 4 * c.word, c.value);
    WriteSegment(bytes);
    // Starts with a valid record of one frame, so the checks below can tell whether a refused read
    // changed the frame or rotation count.
    TW3DJointAnim b = Make(1, 1, {0}, {0});
    EXPECT_NE(ReadBack(&b), TW_OK) << c.what;
    EXPECT_EQ(b.frameCount, 1) << c.what;
    EXPECT_EQ(b.RotationCount(), 1) << c.what;
    std::string error;
    // The same bytes go straight to the parser, which has to refuse them without the file layer.
    EXPECT_FALSE(TW3DJointAnim::Parse(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &b, nullptr, &error))
        << c.what;
  }
  EXPECT_NE(Debug().find("TW3DJointAnim::Read refused"), std::string::npos);
  // Counts whose bytes need passes 64 bits (frames 0x55555555 x 3 x the
  // lists of 0x40000000 rotations wraps to 44): refused, nothing read past
  // the 48 bytes given.
  std::vector<std::uint8_t> wrap(48, 0);
  PutWord(wrap, 28, 0x55555555);
  // The channel count is set as high as the frame count so that the rotation count does not exceed
  // it, and the refusal cannot come from that simpler check. The wrapped total of 44 would seem to
  // fit in 48 bytes.
  PutWord(wrap, 32, 0x55555555);
  PutWord(wrap, 36, 0x40000000);
  std::string error;
  TW3DJointAnim c;
  EXPECT_FALSE(TW3DJointAnim::Parse(wrap.data(), static_cast<std::uint32_t>(wrap.size()), &c, nullptr, &error));
  EXPECT_FALSE(error.empty());
}

TEST(JointAnimEdit, CompressKeepsOnlyChannelsThatMove) {
  Body body(3);
  TW3DJointAnim still = Make(2, 3, {0, 1, 2}, {0, 1, 2});
  // All values equal the zero rest pose, so nothing counts as moving and the stored form shrinks
  // to its 44-byte header.
  for (TW3DJointTriple& t : still.values) t = {{0, 0, 0}};
  TW3DJointAnim none = TW3DJointAnim::Compress(still, body.rest.Frame());
  EXPECT_EQ(none.RotationCount() + none.TranslationCount(), 0);
  EXPECT_EQ(none.GetSize(), 44U);
  EXPECT_EQ(none.Serialise().size(), 44U);
  // One degree exactly stays still; a little more moves; translations by
  // more than 0.005.
  still.Rotations(1)[0].v[1] = 0.017453293F;
  still.Rotations(1)[2].v[2] = -0.0175F;
  still.Translations(0)[1].v[0] = 0.006F;
  TW3DJointAnim some = TW3DJointAnim::Compress(still, body.rest.Frame());
  EXPECT_EQ(some.rotationList, std::vector<std::int32_t>{2});
  EXPECT_EQ(some.translationList, std::vector<std::int32_t>{1});
  // Positions shift once channels are dropped: channel 2 is now the only rotation, at position 0.
  // After expanding it is back at position 2.
  EXPECT_EQ(some.Rotations(1)[0].v[2], -0.0175F);
  EXPECT_EQ(some.Translations(0)[0].v[0], 0.006F);
  // Expanding gives back every channel, rest values where nothing moved.
  TW3DJointAnim back = TW3DJointAnim::Expand(body.rest.Frame(), some);
  EXPECT_EQ(back.RotationCount(), 3);
  EXPECT_EQ(back.Rotations(1)[2].v[2], -0.0175F);
  // Compression loses small motion: the one-degree turn of channel 0 was dropped, so expanding
  // gives the rest angle and not the old value.
  EXPECT_EQ(back.Rotations(1)[0].v[1], 0.0F);
  EXPECT_EQ(back.Translations(0)[1].v[0], 0.006F);
}

TEST(JointAnimEdit, CopyEditFrameInsertsAndRemoves) {
  const TW3DJointAnim one = Make(1, 2, {1}, {0});
  const TW3DJointAnim two = TW3DJointAnim::CopyEditFrame(one, 0, true);
  ASSERT_EQ(two.frameCount, 2);
  // Two triples make up a whole frame here, one rotation and one translation, so this compares the
  // inserted frame in full.
  EXPECT_EQ(0, std::memcmp(two.Rotations(0), two.Rotations(1), 2 * sizeof(TW3DJointTriple)));
  // Removing the only frame is allowed and leaves an animation with no frames.
  EXPECT_EQ(TW3DJointAnim::CopyEditFrame(one, 0, false).frameCount, 0);
  const TW3DJointAnim three = Make(3, 2, {1}, {0});
  const TW3DJointAnim cut = TW3DJointAnim::CopyEditFrame(three, 1, false);
  ASSERT_EQ(cut.frameCount, 2);
  EXPECT_EQ(cut.Translations(1)[0].v[0], 2.0F);  // former frame 2
}

TEST(JointAnimEdit, RebaseAndRemap) {
  // Rebase: a rotation equal to the old rest becomes the new rest; a
  // translation moves by the rest difference.
  TW3DJointAnim from = Make(1, 1, {0}, {0}), to = Make(1, 1, {0}, {0});
  from.Rotations(0)[0] = {{0.3F, 0.2F, 0.1F}};
  to.Rotations(0)[0] = {{-0.2F, 0.4F, 0.05F}};
  from.Translations(0)[0] = {{1, 2, 3}};
  to.Translations(0)[0] = {{2, 2, 2}};
  TW3DJointAnim a = Make(1, 1, {0}, {0});
  a.Rotations(0)[0] = from.Rotations(0)[0];
  a.Translations(0)[0] = {{5, 5, 5}};
  a.Rebase(from, to);
  // Rotations are compared with a tolerance because they are not simply shifted like the
  // translations, which move by to - from: x is 5 + (2 - 1) = 6 and z is 5 + (2 - 3) = 4.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.Rotations(0)[0].v[k], to.Rotations(0)[0].v[k], 1e-5) << k;
  EXPECT_EQ(a.Translations(0)[0].v[0], 6.0F);
  EXPECT_EQ(a.Translations(0)[0].v[2], 4.0F);

  // Mirror remap (no target rest): channels 0 <-> 1 swapped, 2 dropped; a
  // translation at its source rest lands on the target's own source rest.
  Body body(3);
  body.rest.translations = {{{1, 1, 1}}, {{4, 5, 6}}, {{0, 0, 0}}};
  TW3DJointAnim src = Make(2, 3, {0, 2}, {0, 1});
  src.Translations(1)[0] = {{1, 1, 1}};       // channel 0 at rest
  src.Translations(1)[1] = {{5, 6, 7}};       // channel 1 moved by (1, 1, 1)
  src.Rotations(1)[0] = {{0.1F, 0.2F, 0.3F}};
  // An entry of -1 drops a channel. Source rotations 0 and 2 therefore leave a single rotation, on
  // channel 1, while the two translations trade places.
  const std::vector<std::int32_t> map = {1, 0, -1};
  TW3DJointAnim m = TW3DJointAnim::Remap(src, map, 3, body.rest.Frame(), nullptr, 1.0F);
  EXPECT_EQ(m.rotationList, std::vector<std::int32_t>{1});
  EXPECT_EQ(m.translationList, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(m.travel.z, 3.0F);
  // Mirroring across x keeps the first angle and negates the other two.
  EXPECT_EQ(m.Rotations(1)[0].v[0], 0.1F);
  EXPECT_EQ(m.Rotations(1)[0].v[1], -0.2F);
  EXPECT_EQ(m.Rotations(1)[0].v[2], -0.3F);
  // target channel 1 from source 0 (at rest): exactly Source(1).
  EXPECT_EQ(m.Translations(1)[1].v[0], 4.0F);
  EXPECT_EQ(m.Translations(1)[1].v[1], 5.0F);
  EXPECT_EQ(m.Translations(1)[1].v[2], 6.0F);
  // target channel 0 from source 1, moved (1, 1, 1): x mirrored.
  EXPECT_EQ(m.Translations(1)[0].v[0], 0.0F);
  EXPECT_EQ(m.Translations(1)[0].v[1], 2.0F);
  // Nothing mapped: no frames.
  EXPECT_EQ(TW3DJointAnim::Remap(src, {-1, -1, -1}, 3, body.rest.Frame(), nullptr, 1.0F).frameCount, 0);
}

TEST(JointAnimPose, FromAnimPosesBackTheAnimationsMatrices) {
  Body body(2);
  body.bones[0].rest = TW3DJointAnim::EulerMatrix({{0.2F, 0.1F, 0.0F}});
  body.bones[1].rest = TW3DJointAnim::EulerMatrix({{0.0F, 0.3F, 0.1F}});
  body.bones[1].rest.m[10] = 1.0F;
  TW3DMatrix root;
  root.SetIdentity();
  // The base table holds the rest pose in world space, so the bones' rest matrices must be final
  // before this call, and the inverses can only be taken after it.
  TW3DMesh::ComputeRestMatrices(body.base.data(), &body.mesh, root);
  for (int k = 0; k < 2; ++k) TW3DMatrix::Invert(body.inverse[k], body.base[k]);
  // Two frames of parent-relative matrices.
  std::vector<TW3DMatrix> matrices(4);
  const TW3DJointTriple angles[4] = {{{0.1F, 0.2F, 0.3F}}, {{-0.4F, 0.1F, 0.0F}}, {{0.5F, -0.2F, 0.1F}},
                                     {{0.0F, 0.6F, -0.3F}}};
  for (int i = 0; i < 4; ++i) {
    matrices[i] = TW3DJointAnim::EulerMatrix(angles[i]);
    matrices[i].m[9] = static_cast<float>(i);
  }
  // Each frame has one part, pointing at its two matrices within the shared array: frame f, bone k
  // is matrices[2 * f + k]. These are locals, so nothing here is freed.
  TW3DAnimPart parts[2] = {{2, &matrices[0]}, {2, &matrices[2]}};
  TW3DAnimFrames frames{2, 1, parts};
  TW3DAnim anim{};
  anim.duration = 600;
  anim.flags = TW3DAnim::kCyclic;
  anim.motion = 1.5F;
  anim.frameCount = 2;
  anim.partCount = 1;
  anim.frames = &frames;
  const TW3DJointAnim a = TW3DJointAnim::FromAnim(body.mesh, body.base.data(), body.inverse.data(), &anim);
  EXPECT_EQ(a.cyclic, 1);
  EXPECT_EQ(a.motion, 1.5F);
  EXPECT_EQ(a.channelCount, 2);
  EXPECT_EQ(a.rotationList, (std::vector<std::int32_t>{0, 1}));
  for (int f = 0; f < 2; ++f) {
    std::vector<TW3DMatrix> bones(2);
    // Two cyclic frames over 600 are 300 apart, so 300 x f falls exactly on frame f and no
    // blending enters the comparison.
    a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 300 * f, body.rest.Frame(),
                       nullptr, true);
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 12; ++i) EXPECT_NEAR(bones[k].m[i], matrices[2 * f + k].m[i], 1e-4) << f << k << i;
  }
}

// Frames are duration / (frames - 1) apart, or duration / frames when cyclic; both 1000 / 4 and
// 1000 / 4 give 250 in the cases with 5 and 4 frames. Unlike TW3DAnim::ChooseFrames, times outside
// the range are not reset: 1250 stays on frame 4 with fraction 1.0, and -100 stays on frame 0 with
// fraction -100 / 250 = -0.4. A zero duration gives fraction 0.
TEST(JointAnimPose, FrameChoiceAtBoundariesAndBetween) {
  struct Case {
    int frames, duration, cyclic, time, index, next;
    float fraction;
  };
  const Case cases[] = {
      {5, 1000, 0, 0, 0, 1, 0.0F},      {5, 1000, 0, 250, 1, 2, 0.0F},   {5, 1000, 0, 375, 1, 2, 0.5F},
      {5, 1000, 0, 1000, 4, 0, 0.0F},   {5, 1000, 0, 1250, 4, 0, 1.0F},  {4, 1000, 1, 250, 1, 2, 0.0F},
      {4, 1000, 1, 875, 3, 0, 0.5F},    {5, 1000, 0, -100, 0, 1, -0.4F},  {1, 1000, 0, 500, 0, 0, 0.5F},
      {2, 0, 0, 300, 0, 1, 0.0F},
  };
  for (const Case& c : cases) {
    const TW3DJointAnim a = Make(c.frames, 1, {0}, {}, c.duration, c.cyclic);
    int index = -1, next = -1;
    float fraction = -9.0F;
    ASSERT_TRUE(a.ChooseFrames(c.time, &index, &next, &fraction));
    EXPECT_EQ(index, c.index) << c.frames << " " << c.time;
    EXPECT_EQ(next, c.next) << c.frames << " " << c.time;
    EXPECT_NEAR(fraction, c.fraction, kEps) << c.frames << " " << c.time;
  }
}

TEST(JointAnimPose, LocalMatricesInterpolateAndFill) {
  Body body(3);
  // Channel 1 rotates about one axis from 0 to 0.4 over two frames and
  // moves from (0,0,0) to (2,0,0); channel 0 and 2 are not stored.
  TW3DJointAnim a = Make(2, 3, {1}, {1}, 1000, 1);
  a.Rotations(0)[0] = {{0, 0, 0}};
  a.Rotations(1)[0] = {{0.4F, 0, 0}};
  a.Translations(0)[0] = {{0, 0, 0}};
  a.Translations(1)[0] = {{2, 0, 0}};
  body.rest.rotations[2] = {{0.2F, 0, 0}};
  body.rest.translations[2] = {{0, 7, 0}};
  std::vector<TW3DMatrix> bones(3);
  // At the frame boundary: frame 1 exactly.
  a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 500, body.rest.Frame(), nullptr,
                     true);
  TW3DMatrix want = TW3DJointAnim::EulerMatrix({{0.4F, 0, 0}});
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(bones[1].m[i], want.m[i], 1e-4) << i;
  EXPECT_NEAR(bones[1].m[9], 2.0F, kEps);
  // Halfway: the element blend of the two, rows made unit; translation halfway.
  a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 250, body.rest.Frame(), nullptr,
                     true);
  const TW3DMatrix e0 = TW3DJointAnim::EulerMatrix({{0, 0, 0}}), e1 = want;
  TW3DMatrix mid;
  for (int i = 0; i < 9; ++i) mid.m[i] = (e0.m[i] + e1.m[i]) * 0.5F;
  // Averaging elements shortens the rows, here to cos 0.2 = 0.98 for the two turning rows, so they
  // must be scaled back to unit length. For a turn about one axis the halfway result is then the
  // turn by 0.2.
  mid.NormaliseRows();
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(bones[1].m[i], mid.m[i], 1e-5) << i;
  EXPECT_NEAR(bones[1].m[9], 1.0F, kEps);
  // The unstored channel 2 with fill: its rest rotation and translation.
  const TW3DMatrix rest2 = TW3DJointAnim::EulerMatrix(body.rest.rotations[2]);
  // Exact equality holds because the base and parent tables are identities and the rest values are
  // not interpolated.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bones[2].m[i], rest2.m[i]) << i;
  EXPECT_EQ(bones[2].m[10], 7.0F);

  // Without fill only the stored channel changes.
  TW3DMatrix marker;
  // A value that no pose here produces, so that any write to an unstored channel's matrix shows.
  for (float& f : marker.m) f = 9.0F;
  bones.assign(3, marker);
  a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 250, body.rest.Frame(), nullptr,
                     false);
  for (int b : {0, 2})
    for (float f : bones[b].m) EXPECT_EQ(f, 9.0F) << b;
  EXPECT_NEAR(bones[1].m[9], 1.0F, kEps);
}

TEST(JointAnimPose, BaseAndParentTablesAndMirror) {
  Body body(2);
  // base x Euler x parent: with base[1] = Euler(b) and parent[0] = Euler(p)
  // the stored identity gives base[1] x parent[0].
  body.base[1] = TW3DJointAnim::EulerMatrix({{0.3F, 0.1F, 0}});
  // Bone 1 takes this entry through its parent, bone 0. It is deliberately not the inverse of
  // base[0], so both factors stay visible in the product.
  body.inverse[0] = TW3DJointAnim::EulerMatrix({{0, 0.2F, 0.5F}});
  TW3DJointAnim a = Make(1, 2, {1}, {0, 1}, 100, 1);
  a.Rotations(0)[0] = {{0, 0, 0}};
  a.Translations(0)[0] = {{2, 3, 4}};  // root: rest + (1, 2, 3)
  a.Translations(0)[1] = {{1, 1, 1}};
  body.rest.translations[0] = {{1, 1, 1}};
  body.rest.translations[1] = {{0, 0, 0}};
  std::vector<TW3DMatrix> bones(2);
  // The map swaps nothing; passing one at all is what turns mirroring on. The stored rotation is
  // the identity, which mirroring leaves unchanged, so the product of the tables can still be
  // checked.
  const std::int32_t map[2] = {0, 1};
  a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 0, body.rest.Frame(), map, true);
  TW3DMatrix want = body.base[1];
  want.MultiplyRotation(body.inverse[0]);
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(bones[1].m[i], want.m[i], 1e-5) << i;
  // Mirrored root translation: (1, 2, 3) becomes (-1, 2, 3) on the rest.
  EXPECT_NEAR(bones[0].m[9], 0.0F, kEps);
  EXPECT_NEAR(bones[0].m[10], 3.0F, kEps);
  EXPECT_NEAR(bones[0].m[11], 4.0F, kEps);
  // Channel 1 flips z, or y in the body's mirror mode.
  EXPECT_NEAR(bones[1].m[11], -1.0F, kEps);
  // A static switch shared by all animations. It is turned off again straight after the call so
  // that later tests pose without it.
  TW3DJointAnim::MirrorYOnChannel1 = true;
  a.GetLocalMatrices(bones.data(), body.mesh, body.base.data(), body.inverse.data(), 0, body.rest.Frame(), map, true);
  TW3DJointAnim::MirrorYOnChannel1 = false;
  EXPECT_NEAR(bones[1].m[10], -1.0F, kEps);
  EXPECT_NEAR(bones[1].m[11], 1.0F, kEps);
}

TEST(JointAnimPose, DifferenceFromOwnFirstFrameAtTimeZeroChangesNothing) {
  Body body(3);
  body.base[0] = TW3DJointAnim::EulerMatrix({{0.3F, 0.1F, 0.2F}});
  // Here the parent table does hold the true inverse, so that base and inverse cancel when the
  // difference is zero.
  body.inverse[0] = body.base[0];
  body.inverse[0].InvertInPlace();
  TW3DJointAnim a = Make(3, 3, {0, 1}, {1});
  // Gives the reference frame a real rotation, so the result is unchanged only if the difference
  // is taken against it, not if the frame is simply applied.
  a.Rotations(0)[1] = {{0.5F, -0.2F, 0.1F}};
  std::vector<TW3DMatrix> bones(3);
  // An arbitrary pose already in the bones; the difference is layered on top of it, not written
  // over it.
  for (int b = 0; b < 3; ++b) bones[b] = TW3DJointAnim::EulerMatrix({{0.1F * b, 0.2F, -0.1F}});
  const std::vector<TW3DMatrix> before = bones;
  EXPECT_EQ(a.AddDifference(bones.data(), a.Frame(0), body.mesh, body.base.data(), body.inverse.data(), 0, nullptr),
            3);
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(bones[b].m[i], before[b].m[i], 1e-5) << b << " " << i;
  // At frame 2 the translation difference is added: frame 2 minus frame 0.
  a.AddDifference(bones.data(), a.Frame(0), body.mesh, body.base.data(), body.inverse.data(), 1000, nullptr);
  EXPECT_NEAR(bones[1].m[9], before[1].m[9] + 2.0F, kEps);
}

TEST(JointAnimBlend, WeightsZeroHalfOne) {
  Body body(3);
  TW3DJointAnim a = Make(2, 3, {0}, {1}, 800, 1);
  TW3DJointAnim b = Make(2, 3, {0, 2}, {1}, 1200, 0);
  a.Rotations(1)[0] = {{0.2F, 0.1F, 0}};
  b.Rotations(1)[0] = {{0.6F, -0.1F, 0}};
  b.Rotations(1)[1] = {{0, 0.4F, 0}};
  a.Translations(1)[0] = {{0, 0, 0}};
  b.Translations(1)[0] = {{4, 2, 0}};
  a.travel = {0, 0, 3};
  a.travelDistance = 3;
  b.travel = {3, 0, 0};
  // The distance deliberately disagrees with the length of travel, which is 3, to show which of
  // the two sets the length of the result.
  b.travelDistance = 5;
  for (float x : {0.0F, 0.5F, 1.0F}) {
    TW3DJointAnim out;
    ASSERT_TRUE(TW3DJointAnim::Blend(&out, a, body.rest.Frame(), b, body.rest.Frame(), x));
    // The duration is blended linearly, 800, 1000 and 1200, but the cyclic flag comes from a, even
    // at x = 1 where b is not cyclic.
    EXPECT_EQ(out.duration, 800 + static_cast<int>(400 * x)) << x;
    EXPECT_EQ(out.cyclic, 1);
    // The result stores the union of both lists; a channel stored in only one input is blended
    // with the other's rest value.
    EXPECT_EQ(out.rotationList, (std::vector<std::int32_t>{0, 2}));
    EXPECT_NEAR(out.travelDistance, 3.0F + 2.0F * x, kEps);
    const float len = std::sqrt(out.travel.x * out.travel.x + out.travel.z * out.travel.z);
    // The blended travel vector is rescaled to the blended distance: at x = 1 its length is 5, not
    // 3.
    EXPECT_NEAR(len, out.travelDistance, 1e-5) << x;
    // Each rotation element is the blend of the two Euler matrices.
    const TW3DMatrix ea = TW3DJointAnim::EulerMatrix(a.Rotations(1)[0]);
    const TW3DMatrix eb = TW3DJointAnim::EulerMatrix(b.Rotations(1)[0]);
    const TW3DMatrix got = TW3DJointAnim::EulerMatrix(out.Rotations(1)[0]);
    // Halfway is left out because the mean of two rotation matrices is generally not itself a
    // rotation, so rebuilding it from angles does not return the same elements. That case is
    // compared as angles after the loop.
    if (x != 0.5F)
      for (int i = 0; i < 9; ++i) EXPECT_NEAR(got.m[i], ea.m[i] + (eb.m[i] - ea.m[i]) * x, 1e-5) << x << " " << i;
    // Channel 2 of a is its rest (identity): x = 0 keeps it, x = 1 gives b's.
    const TW3DJointTriple& r2 = out.Rotations(1)[1];
    EXPECT_NEAR(r2.v[1], x == 0.0F ? 0.0F : (x == 1.0F ? 0.4F : r2.v[1]), 1e-5) << x;
    EXPECT_NEAR(out.Translations(1)[0].v[0], 4.0F * x, kEps);
    EXPECT_NEAR(out.Translations(1)[0].v[1], 2.0F * x, kEps);
  }
  // Halfway the blended rotation is the mean matrix turned back into angles.
  TW3DJointAnim half;
  ASSERT_TRUE(TW3DJointAnim::Blend(&half, a, body.rest.Frame(), b, body.rest.Frame(), 0.5F));
  TW3DMatrix mean = TW3DJointAnim::EulerMatrix(a.Rotations(1)[0]);
  const TW3DMatrix eb = TW3DJointAnim::EulerMatrix(b.Rotations(1)[0]);
  for (int i = 0; i < 9; ++i) mean.m[i] = (mean.m[i] + eb.m[i]) * 0.5F;
  const TW3DJointTriple want = TW3DJointAnim::EulerTriple(mean);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(half.Rotations(1)[0].v[k], want.v[k], 1e-6) << k;
  // b with fewer frames is refused.
  TW3DJointAnim shorter = Make(1, 3, {0}, {1});
  // Frames are blended pairwise, and the single frame of shorter has no partner for the second
  // frame of a.
  EXPECT_FALSE(TW3DJointAnim::Blend(&half, a, body.rest.Frame(), shorter, body.rest.Frame(), 0.5F));
}

TEST(JointAnimBlend, ThreeWayIsBasePlusWeightedDifferences) {
  Body body(2);
  // The animations store no rotations, and only c stores channel 1. The result therefore gains
  // that channel from c alone, with a and b contributing their rest value of 0.
  TW3DJointAnim a = Make(1, 2, {}, {0}), b = Make(1, 2, {}, {0}), c = Make(1, 2, {}, {1});
  a.Translations(0)[0] = {{1, 0, 0}};
  b.Translations(0)[0] = {{3, 0, 0}};
  c.Translations(0)[0] = {{0, 4, 0}};  // channel 1; channel 0 of c is its rest (0)
  TW3DJointAnim out;
  // Both weights apply to differences from a, so they need not sum to 1. A channel missing from c
  // still has an effect: it pulls the result toward c's rest pose by the second weight.
  ASSERT_TRUE(TW3DJointAnim::Blend3(&out, a, body.rest.Frame(), b, body.rest.Frame(), 0.5F, c, body.rest.Frame(),
                                    0.25F));
  EXPECT_EQ(out.translationList, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(out.duration, a.duration);
  // channel 0: 1 + (3 - 1) 0.5 + (0 - 1) 0.25
  EXPECT_NEAR(out.Translations(0)[0].v[0], 1.75F, kEps);
  // channel 1: 0 + 0 + (4 - 0) 0.25
  EXPECT_NEAR(out.Translations(0)[1].v[1], 1.0F, kEps);
}

}  // namespace
