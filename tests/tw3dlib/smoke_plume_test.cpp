// The smoke plume: a plume set ending hides every reborn puff and is
// finished once none is drawn; the gust near its source steers the puffs;
// puff alpha and size over a puff's life.
#include <gtest/gtest.h>

#include <cmath>

#include "tw3dlib/effects/smoke_plume.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/object/smoke_object.h"
#include "tw3dlib/sprite/sprite.h"

namespace {

// Runs smoke plumes and smoke objects through chosen frame times and checks which puffs are drawn,
// where they go and how they look. Each Draw call takes the elapsed milliseconds, moves and ages
// the puffs and returns how many were shown; the plume's state decides whether reborn puffs
// appear. The gust belongs to no single plume, so the fixture resets it before and after each test
// to keep one test's wind out of the next. The last suite reaches plumes through the objects that
// own them and counts engine memory blocks.
class SmokePlumeTest : public ::testing::Test {
 protected:
  void SetUp() override { TW3DSmokePlume::ResetGust(); }
  void TearDown() override {
    TW3DSmokePlume::Free(plume_);
    TW3DSmokePlume::ResetGust();
  }
  TW3DSmokePlume* Make(const TW3DVector& at) {
    plume_ = TW3DSmokePlume::Create(&at);
    return plume_;
  }
  // Owned by the fixture. Make overwrites it without freeing, so a test that makes a second plume
  // has to free the first one itself; TearDown frees only the last.
  TW3DSmokePlume* plume_ = nullptr;
};

TEST_F(SmokePlumeTest, AnEndingPlumeFinishesOnceNoPuffIsLeftAndIsNoLongerQueued) {
  TW3DSmokePlume* plume = Make(TW3DVector{10.0f, 0.0f, 10.0f});
  ASSERT_NE(plume, nullptr);
  EXPECT_EQ(plume->state, TW3DSmokePlume::kStateLive);
  EXPECT_EQ(TW3DSmokePlume::Draw(plume, 0), 0) << "every puff starts hidden";
  // Live frames of 50 ms: every puff is reborn shown within 900 / 12 frames.
  int32_t shown = 0;
  // 100 frames is more than the 75 (900 / 12) in which every puff has come round once.
  for (int f = 0; f < 100; ++f) shown = TW3DSmokePlume::Draw(plume, 50);
  EXPECT_EQ(shown, TW3DSmokePlume::kPuffs);
  EXPECT_EQ(plume->state, TW3DSmokePlume::kStateLive) << "a live plume never finishes";

  plume->state = TW3DSmokePlume::kStateEnding;
  int frames = 0;
  int32_t previous = TW3DSmokePlume::kPuffs;
  // The bound of 1000 turns a plume that never finishes into a failed expectation instead of an
  // endless loop.
  while (plume->state != TW3DSmokePlume::kStateFinished && frames < 1000) {
    const int32_t drawn = TW3DSmokePlume::Draw(plume, 50);
    EXPECT_LE(drawn, previous) << "a puff reborn while ending stays hidden";
    previous = drawn;
    ++frames;
  }
  EXPECT_EQ(plume->state, TW3DSmokePlume::kStateFinished);
  // The youngest puff may have been reborn just before the ending began, so it still needs a whole
  // life: 900 / 12 = 75 frames, plus 2 to spare.
  EXPECT_LE(frames, 900 / 12 + 2) << "finished once the last living puff passed its age";
  EXPECT_EQ(TW3DSmokePlume::Draw(plume, 50), 0);
}

TEST_F(SmokePlumeTest, AGustNearTheSourceSteersThePuffs) {
  const struct {
    float distance;
    TW3DVector direction;  // strength = length x 0.1
    bool steered;
  } cases[] = {
      {10.0f, TW3DVector{0.0f, 0.0f, 20.0f}, true},   // strength 2 within 15 units
      {16.0f, TW3DVector{0.0f, 0.0f, 20.0f}, false},  // too far
      {10.0f, TW3DVector{0.0f, 0.0f, 10.0f}, false},  // strength 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    // Null in the first round; later it gives back the previous round's plume before Make
    // overwrites the pointer.
    TW3DSmokePlume::Free(plume_);
    TW3DSmokePlume* plume = Make(TW3DVector{100.0f, 0.0f, 100.0f});
    // Without drift the velocity holds the wind alone, so it can be compared with exact values
    // below.
    plume->drift = TW3DVector{0.0f, 0.0f, 0.0f};
    // The gust is offset on x only, so its distance from the source is exactly c.distance.
    TW3DSmokePlume::SetGust(TW3DVector{100.0f - c.distance, 0.0f, 100.0f}, c.direction);
    // Puff 0 at age 0: it moves by the wind alone for a 100 ms frame.
    const TW3DVector before = plume->puffs[0].position;
    TW3DSmokePlume::Draw(plume, 100);
    const TW3DVector v = plume->velocity[0];
    if (c.steered) {
      EXPECT_FLOAT_EQ(v.x, 0.0f);
      // 1.5 x 0.1 x 20 = 3.0 on z, and nothing on x because the gust has no x part.
      EXPECT_FLOAT_EQ(v.z, 1.5f * 0.1f * 20.0f) << "along the gust";
      EXPECT_GT(plume->puffs[0].position.z, before.z);
    } else {
      EXPECT_NE(v.x, 0.0f) << "a random wind on x";
      // The random wind stays within 0.45 on each axis, far below the 3.0 of a steered puff.
      EXPECT_LE(std::fabs(v.x), 1.5f * 0.1f * 3.0f);
      EXPECT_LE(std::fabs(v.z), 1.5f * 0.1f * 3.0f);
    }
  }
}

TEST_F(SmokePlumeTest, PuffsFadeAfterAge225AndGrowWithAge) {
  TW3DSmokePlume* plume = Make(TW3DVector{0.0f, 0.0f, 0.0f});
  plume->calm = 1;
  const struct {
    int32_t age;
    bool fountain;
    uint32_t alpha;
    // Size is age / 450 + 0.5, so age 225 gives 1.0 and age 900 gives 2.5. A fountain's puff has
    // about half the alpha, 39 against 79.
    float size;
  } cases[] = {
      {0, false, 79, 0.5f},   {50, true, 39, 50.0f / 450.0f + 0.5f}, {225, false, 79, 0.5f + 0.5f},
      {562, false, 40, 562.0f / 450.0f + 0.5f}, {900, false, 0, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.age);
    plume->fountain = c.fountain ? 1 : 0;
    for (int k = 0; k < TW3DSmokePlume::kPuffs; ++k) plume->age[k] = c.age;
    // A frame of 0 ms recomputes colour, size and sprite frame without moving the ages just set.
    TW3DSmokePlume::Draw(plume, 0);
    EXPECT_EQ(plume->puffs[3].colour >> 24, c.alpha);
    EXPECT_EQ(plume->puffs[3].colour & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_FLOAT_EQ(plume->puffSize[3], c.size);
    // The integer division comes first, then the wrap at 16: age 562 gives 25290 / 900 = 28, and
    // 28 & 15 is frame 12.
    EXPECT_EQ(plume->puffs[3].flags & TW3DSprite::kFrameMask, static_cast<uint32_t>(c.age * 45 / 900) & 15u);
  }
}

}  // namespace

namespace {

TEST(SmokeObject, TypesFourToSixOwnAPlumeAtTheirPositionAndFreeItOnRelease) {
  // Taken before the first object exists, so the check after the loop catches a plume or puff
  // block left behind by any of the three types.
  const int32_t before = TW3DMem::LiveBlocks();
  const struct {
    int type;
    float driftY;
  } cases[] = {{4, 1.0f}, {5, 0.35f}, {6, 0.0f}};
  for (const auto& c : cases) {
    TW3DObject* object = TW3DObject::Create(c.type);
    ASSERT_NE(object, nullptr) << c.type;
    auto* smoke = static_cast<TW3DSmokeObject*>(object);
    ASSERT_NE(smoke->plume, nullptr);
    EXPECT_FLOAT_EQ(smoke->plume->drift.y, c.driftY);
    object->SetPosAngleScale(TW3DVector{3.0f, 4.0f, 5.0f}, TW3DVector{0.0f, 1.0f, 0.0f}, 2.0f);
    // The position set on the object goes to its plume's source, while the object's own matrix
    // keeps 0 in m[10] instead of 4.
    EXPECT_FLOAT_EQ(smoke->plume->source.y, 4.0f);
    EXPECT_FLOAT_EQ(object->matrix.m[10], 0.0f) << "the object's matrix is untouched";
    object->SetPosition(7.0f, 8.0f, 9.0f);
    EXPECT_FLOAT_EQ(smoke->plume->source.x, 7.0f);
    object->Release();
  }
  EXPECT_EQ(TW3DMem::LiveBlocks(), before) << "every plume and its puffs given back";
}

}  // namespace
