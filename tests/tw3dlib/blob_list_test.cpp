// Blob lists: a full list drops the next blob, a falling drop lands and
// spreads then slows by a quarter per unit of time, and a finished blob's
// slot takes the last blob, which is examined in its turn. The blobs' random
// spread and phase are the visuals' own draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/win/crand.h"
#include "tw3dlib/effects/blob_list.h"
#include "tw3dlib/engine/random_float.h"

namespace {

class BlobListTest : public ::testing::Test {
 protected:
  void SetUp() override { TW3DBlobList::Open(); }
  void TearDown() override { TW3DBlobList::Close(); }
  static TW3DBlobList& List() { return *TW3DBlobList::Current(); }
};

}  // namespace

TEST_F(BlobListTest, TheBlobAfterTheThousandAndTwentyFourthIsDroppedSilently) {
  ASSERT_NE(TW3DBlobList::Current(), nullptr);
  for (int i = 0; i < TW3DBlobList::kCapacity + 1; ++i) {
    TW3DAddLine(TW3DVector{static_cast<float>(i), 0.0f, 0.0f}, TW3DVector{}, 0xFFFFFFFFu, 1.0f, 3);
  }
  EXPECT_EQ(List().count, TW3DBlobList::kCapacity);
  EXPECT_EQ(List().blobs[TW3DBlobList::kCapacity - 1].position.x, 1023.0f);
  for (int i = 0; i < List().count; ++i) {
    EXPECT_GE(List().blobs[i].phase, 0);
    EXPECT_LT(List().blobs[i].phase, 16);
  }
  // A second list is the current one; the first keeps its blobs.
  TW3DBlobList* first = TW3DBlobList::Current();
  TW3DBlobList::Open();
  EXPECT_NE(TW3DBlobList::Current(), first);
  EXPECT_EQ(TW3DBlobList::First(), TW3DBlobList::Current());
  EXPECT_EQ(TW3DBlobList::First()->next, first);
  TW3DAddLine(TW3DVector{}, TW3DVector{}, 0, 1.0f, 1);
  EXPECT_EQ(List().count, 1);
  EXPECT_EQ(first->count, TW3DBlobList::kCapacity);
}

TEST_F(BlobListTest, ADropLandsSpreadsOverTheGroundAndSlowsByAQuarterPerSecond) {
  const float size = 0.5f;
  for (int trial = 0; trial < 50; ++trial) {
    TW3DBlob drop{};
    drop.position = TW3DVector{10.0f, 2.0f, 10.0f};
    drop.kind = 0;
    drop.size = size;
    int steps = 0;
    while (drop.phase == 0 && steps < 100) {
      EXPECT_FALSE(TW3DBlobList::UpdateBlob(&drop, 0.05f));
      ++steps;
    }
    ASSERT_EQ(drop.phase, 1) << "a drop falling 2 units lands within 5 s";
    EXPECT_EQ(drop.position.y, 0.0f);  // no land loaded: the ground is at 0
    EXPECT_EQ(drop.age, 0.0f);
    EXPECT_EQ(drop.velocity.y, 0.0f);
    for (float v : {drop.velocity.x, drop.velocity.z}) {
      EXPECT_GE(v, -30.0f * size);
      EXPECT_LE(v, 99.0f * size * 0.59999996f - 30.0f * size);
    }
    const TW3DVector spread = drop.velocity;
    EXPECT_FALSE(TW3DBlobList::UpdateBlob(&drop, 1.0f));
    EXPECT_NEAR(drop.velocity.x, spread.x * 0.25f, 1e-5f);
    EXPECT_NEAR(drop.velocity.z, spread.z * 0.25f, 1e-5f);
    EXPECT_FALSE(TW3DBlobList::UpdateBlob(&drop, 1.9f));
    EXPECT_TRUE(TW3DBlobList::UpdateBlob(&drop, 0.2f)) << "a landed drop lives 3 s from its landing";
  }
}

// A landed drop's spread and a new line's phase come from the visuals' own
// generator: from the same seed they are the same, however often the shared
// generator (the audio's, at wall-clock times) is drawn in between.
TEST_F(BlobListTest, ASpreadAndAPhaseAreTheVisualsOwnDrawsWhateverTheSharedGeneratorDraws) {
  const auto run = [](int sharedDraws) {
    SeedVisualRand(9);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
      for (int k = 0; k < sharedDraws; ++k) platform::CRand();
      TW3DBlob drop{};
      drop.position = TW3DVector{10.0f, 0.01f, 10.0f};
      drop.size = 0.5f;
      TW3DBlobList::UpdateBlob(&drop, 0.1f);
      seen.push_back(drop.velocity.x);
      seen.push_back(drop.velocity.z);
      TW3DAddLine(TW3DVector{}, TW3DVector{}, 0, 1.0f, 1);
      seen.push_back(static_cast<float>(List().blobs[List().count - 1].phase));
    }
    return seen;
  };
  const std::vector<float> quiet = run(0);
  for (const int draws : {1, 7, 100}) EXPECT_EQ(run(draws), quiet) << draws << " shared draws between";
}

TEST_F(BlobListTest, AFinishedBlobTakesTheLastOneIntoItsSlotWhichIsExaminedAgain) {
  // Ages: a splash of kind 4 lives 1 s, the others 2 s.
  struct Start {
    float x;
    int kind;
    float age;
  };
  const Start starts[] = {{0.0f, 3, 0.0f}, {1.0f, 4, 0.95f}, {2.0f, 3, 0.5f}, {3.0f, 4, 0.99f}};
  for (const Start& s : starts) TW3DAddLine(TW3DVector{s.x, 0.0f, 0.0f}, TW3DVector{}, 0, 1.0f, s.kind);
  for (int i = 0; i < 4; ++i) List().blobs[i].age = starts[i].age;
  TW3DBlobList::UpdateAll(0.1f);
  // Blob 1 went; blob 3 moved into its slot and went too; blob 2 took the slot.
  ASSERT_EQ(List().count, 2);
  EXPECT_EQ(List().blobs[0].position.x, 0.0f);
  EXPECT_EQ(List().blobs[1].position.x, 2.0f);
  EXPECT_NEAR(List().blobs[1].age, 0.6f, 1e-6f);
  // Sparks move with their velocity; kind 1's life is 2 s.
  TW3DAddLine(TW3DVector{0.0f, 0.0f, 0.0f}, TW3DVector{1.0f, 2.0f, 3.0f}, 0, 1.0f, 1);
  TW3DBlobList::UpdateAll(0.5f);
  const TW3DBlob& spark = List().blobs[List().count - 1];
  EXPECT_NEAR(spark.position.y, 1.0f, 1e-6f);
  EXPECT_NEAR(spark.position.z, 1.5f, 1e-6f);
  // Drawing without a device draws nothing and keeps the blobs.
  TW3DBlobList::QueueAll();
  EXPECT_EQ(List().count, 3);
}
