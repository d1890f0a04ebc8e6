// Chain sets and the leash rope: morph triples, the stored form of a chain
// set (round trip, short input), the point-count rule, the length
// constraint after a step, and the leash's tension and ground clearance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tw3dlib/rope/chain_set.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/rope/leash.h"

namespace {

// Every chain grows from (x, 5, 0), x its first vertex index, pointing up.
class FlatBody : public TW3DChainBody {
 public:
  // The matrix passed in is ignored and the frame is the identity, so the place depends on
  // vertex[0] alone: the chains of MadeSet hang at x 0, 1 and 2.
  void Attach(const TW3DChainAttachment& at, const TW3DMatrix*, TW3DVector* point, TW3DVector* normal,
              TW3DMatrix* frame) const override {
    point->Set(static_cast<float>(at.vertex[0]), 5.0f, 0.0f);
    normal->Set(0.0f, -1.0f, 0.0f);
    frame->SetIdentity();
  }
};

TW3DChainSet MadeSet() {
  TW3DChainSet set;
  set.InitDefaults();
  for (int32_t i = 0; i < 3; ++i) {
    TW3DChainAttachment at;
    at.mesh = 2;
    at.vertex[0] = i;
    at.vertex[1] = i + 10;
    at.vertex[2] = i + 20;
    at.bone[0] = 7;
    at.weight[0] = 0.25f;
    at.weight[1] = 0.5f;
    set.AddChain(at);
  }
  // The variant must be chosen before the setters run, as they write to that entry of the triple.
  // Red 300 is therefore stored in value[2], capped at 255, and length 0.8 leaves value[0] at its
  // default.
  set.editVariant = 2;
  set.SetRed(300.0f);
  set.SetLength(0.8f);
  set.SetChainAngle(1, 2, 0.3f);
  set.chains[2].flags = kChainOriented;
  return set;
}

// Weight 0 gives value[0]; positive weights move towards value[2] and negative ones towards
// value[1]. At 0.5 the result is 1 + 0.5 x (5 - 1) = 3. For whole numbers 177.5 is cut to 177 by
// the cast.
TEST(ChainSet, MorphTriplesBlendByWeight) {
  TW3DMorphTriple<float> t;
  t.value[0] = 1.0f;
  t.value[1] = -3.0f;
  t.value[2] = 5.0f;
  EXPECT_FLOAT_EQ(t.At(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(t.At(1.0f), 5.0f);
  EXPECT_FLOAT_EQ(t.At(-1.0f), -3.0f);
  EXPECT_FLOAT_EQ(t.At(0.5f), 3.0f);
  TW3DMorphTriple<int32_t> colour;
  colour.value[0] = 100;
  colour.value[2] = 255;
  EXPECT_EQ(static_cast<int32_t>(colour.At(0.5f)), 177);
}

TEST(ChainSet, SavesAndLoadsBitExactly) {
  const TW3DChainSet set = MadeSet();
  std::vector<uint8_t> first;
  set.Save(&first);
  // Four words of header, seven triples and 19 words for each of three chains: 82 words, 328
  // bytes. The point blocks are not part of the stored form.
  EXPECT_EQ(first.size(), 4u * (4 + 3 * 7 + 3 * (1 + 1 + 3 + 3 + 2 + 9)));
  TW3DChainSet loaded;
  loaded.InitDefaults();
  size_t used = 0;
  ASSERT_TRUE(loaded.Load(first.data(), first.size(), &used));
  EXPECT_EQ(used, first.size());
  std::vector<uint8_t> second;
  loaded.Save(&second);
  // Saving the loaded set again compares all stored fields at once; the checks after it tie a few
  // of them to the values MadeSet gave.
  EXPECT_EQ(first, second);
  EXPECT_EQ(loaded.enabled, 1);
  ASSERT_EQ(loaded.chains.size(), 3u);
  EXPECT_EQ(loaded.red.value[2], 255);
  EXPECT_EQ(loaded.chains[1].angle[2].value[2], 0.3f);
  EXPECT_EQ(loaded.chains[2].attachment.mesh, 2);
  // Load makes the blocks anew, three vectors for each of 6 points, and zeroed, since no positions
  // were stored.
  EXPECT_EQ(loaded.chains[0].block.size(), 18u);
  for (const TW3DVector& v : loaded.chains[0].block) EXPECT_EQ(v.x, 0.0f);
}

TEST(ChainSet, AShortOrBadStoredFormChangesNothing) {
  std::vector<uint8_t> bytes;
  MadeSet().Save(&bytes);
  // The cuts give no data at all, an end inside the four header words, an end after ten words, and
  // a form lacking only its last byte. Red still at its default 128, not the stored 255, shows
  // that nothing is taken over before the whole form has been read.
  for (size_t cut : {size_t{0}, size_t{8}, size_t{40}, bytes.size() - 1}) {
    TW3DChainSet set;
    set.InitDefaults();
    EXPECT_FALSE(set.Load(bytes.data(), cut, nullptr)) << cut;
    EXPECT_TRUE(set.chains.empty());
    EXPECT_EQ(set.red.value[2], 128);
  }
  std::vector<uint8_t> hostile = bytes;
  // The chain count is the second word, low byte first. At 76 bytes a chain this count would need
  // about 163 GB, a product that does not fit in 32 bits.
  hostile[4] = 0xFF, hostile[5] = 0xFF, hostile[6] = 0xFF, hostile[7] = 0x7F;  // 2^31 - 1 chains
  TW3DChainSet set;
  EXPECT_FALSE(set.Load(hostile.data(), hostile.size(), nullptr));
}

// A point count of zero is valid stored data: Load succeeds and reports it through enabled, unlike
// the refusals above.
TEST(ChainSet, ZeroPointsLoadsDisabled) {
  TW3DChainSet set = MadeSet();
  set.chains.clear();
  set.pointsPerChain = 0;
  std::vector<uint8_t> bytes;
  set.Save(&bytes);
  TW3DChainSet loaded;
  ASSERT_TRUE(loaded.Load(bytes.data(), bytes.size(), nullptr));
  EXPECT_EQ(loaded.enabled, 0);
}

TEST(ChainSet, PointCountsOutsideTwoToElevenAreRefusedButBlocksRenewed) {
  TW3DChainSet set = MadeSet();
  for (int32_t n : {1, 12}) {
    // The mark is set again on each pass, so both refused counts are shown to clear the block
    // while the old count of 6 stays.
    set.chains[0].block[3].x = 9.0f;
    set.SetPointCount(n);
    EXPECT_EQ(set.pointsPerChain, 6);
    EXPECT_EQ(set.chains[0].block[3].x, 0.0f) << "a fresh block";
  }
  set.SetPointCount(11);
  EXPECT_EQ(set.pointsPerChain, 11);
  EXPECT_EQ(set.chains[1].block.size(), 33u);
}

TEST(ChainSet, AfterAStepEverySegmentHasItsRestLength) {
  FlatBody body;
  TW3DChainSet set = MadeSet();
  set.body = &body;
  // Points flung far apart with wild velocities.
  for (TW3DChain& c : set.chains) {
    for (size_t i = 0; i < c.block.size(); ++i) {
      // The loop runs over the whole block, not just the positions. Vector 1, for example, gets x
      // = 37 % 11 x 50 = 200 and y = -80.
      c.block[i].Set(static_cast<float>(i * 37 % 11) * 50.0f, static_cast<float>(i % 5) * -80.0f, 3.0f);
    }
  }
  // The set is carried from one step to the next. A step of no time must still leave the segments
  // at their rest length, and 0.5 tries a very long one.
  for (float t : {0.02f, 0.0f, 0.5f}) {
    set.Update(nullptr, t, 2.0f, nullptr);
    // The set's weight is still 0, so the length comes from value[0] and not from the 0.8 in
    // value[2]. It is scaled by the 2 given to Update and divided by the number of points, 6,
    // though only five gaps lie between them.
    const float rest = set.length.At(0.0f) * 2.0f / 6.0f;
    for (TW3DChain& c : set.chains) {
      const TW3DVector* p = c.Positions();
      for (int32_t i = 1; i < 6; ++i) {
        const float dx = p[i].x - p[i - 1].x, dy = p[i].y - p[i - 1].y, dz = p[i].z - p[i - 1].z;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), rest, 1e-4f) << "segment " << i << " t " << t;
      }
    }
  }
}

float FlatGround(float, float) { return 2.0f; }

// The ground function is shared by all leashes and is taken away after each test; the leash itself
// is new for each test.
class LeashTest : public ::testing::Test {
 protected:
  void SetUp() override { TW3DLeash::SetGroundFunction(&FlatGround); }
  void TearDown() override { TW3DLeash::SetGroundFunction(nullptr); }
  TW3DLeash leash_;
};

TEST_F(LeashTest, TensionReachesOneAtTheMaximumLength) {
  leash_.restLength = 41.0f;     // segments of 1
  leash_.maximumLength = 82.0f;  // tension 1 at segments of 2
  leash_.Init(TW3DVector{100.0f, 20.0f, 100.0f}, TW3DVector{130.0f, 20.0f, 100.0f});
  leash_.Step(TW3DVector{100.0f, 20.0f, 100.0f}, TW3DVector{130.0f, 20.0f, 100.0f}, 0.5f);
  EXPECT_LT(leash_.tension, 1.0f) << "30 apart: slack";
  // Pulled 200 apart, every segment runs past 2.
  for (int i = 0; i < 20; ++i) leash_.Step(TW3DVector{100.0f, 20.0f, 100.0f}, TW3DVector{300.0f, 20.0f, 100.0f}, 0.1f);
  EXPECT_EQ(leash_.tension, 1.0f);
  const TW3DVector p1 = leash_.GetPoint(0);
  EXPECT_GE(std::hypot(p1.x - 100.0f, p1.y - 20.0f), 2.0f);
}

TEST_F(LeashTest, PointsStayAboveTheGroundAndTargetsAreClamped) {
  leash_.restLength = 41.0f;
  leash_.maximumLength = 82.0f;
  leash_.Init(TW3DVector{10.0f, 0.0f, 10.0f}, TW3DVector{40.0f, 0.0f, 10.0f});
  // Both ends lie at height 0, under the ground at 2, yet the points between them start at least
  // 0.15 above it. After a step the margin is 0.5 more, 2.65 in all.
  for (int i = 0; i < kLeashPoints; ++i) EXPECT_GE(leash_.GetPoint(i).y, 2.15f) << i;
  leash_.Step(TW3DVector{-5000.0f, -10.0f, 10.0f}, TW3DVector{40.0f, 9000.0f, 7000.0f}, 0.05f);
  for (int i = 0; i < kLeashPoints; ++i) EXPECT_GE(leash_.GetPoint(i).y, 2.0f + 0.15f + 0.5f) << i;
  // Indices outside the free points give the ends: -1 is end A, 40 and above end B. The ends are
  // held to a range, -5000 becoming -1000 and 9000 becoming 6120, but are not lifted off the
  // ground: end A stays at height 0.
  EXPECT_EQ(leash_.GetPoint(-1).x, -1000.0f);
  EXPECT_EQ(leash_.GetPoint(-1).y, 0.0f);
  EXPECT_EQ(leash_.GetPoint(40).y, 6120.0f);
  EXPECT_EQ(leash_.GetPoint(99).z, 6120.0f);
}

TEST_F(LeashTest, TheRopeCarriesItsOwnMaterialUntilItIsLetGo) {
  // Counted against the number at the start, since other materials may exist in the process.
  const int before = TW3DMaterial::Count();
  leash_.Init(TW3DVector{10.0f, 0.0f, 10.0f}, TW3DVector{40.0f, 0.0f, 10.0f});
  leash_.Init(TW3DVector{10.0f, 0.0f, 10.0f}, TW3DVector{40.0f, 0.0f, 10.0f});
  // An ASSERT, because the checks below read through the pointer.
  ASSERT_NE(leash_.material, nullptr);
  EXPECT_EQ(TW3DMaterial::Count(), before + 1) << "set up again, the rope keeps its one material";
  EXPECT_EQ(leash_.material->blendMode, 15);
  EXPECT_EQ(leash_.material->alphaRef, 56);
  EXPECT_EQ(leash_.material->flags, TW3DMaterial::kWrap | TW3DMaterial::kTwoSided);
  EXPECT_EQ(leash_.material->texture, TW3DLeash::GetTexture()) << "the shared texture (none without a device)";
  // Letting go both clears the pointer and frees the material, as the count falls back to where it
  // began.
  leash_.DetachMaterial();
  EXPECT_EQ(leash_.material, nullptr);
  EXPECT_EQ(TW3DMaterial::Count(), before);
}

}  // namespace
