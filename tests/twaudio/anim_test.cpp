/*
 * Checks how attribute values choose a sound: a table row is matched first, then a number is taken
 * from the list that row points to. The fixture registers a bank with a two-row table and an
 * object callback, and its tests build on both. The pick from a longer list varies between calls,
 * so it is checked by counts, while playing and stopping are checked through the sample slots.
 */
#include "tests/twaudio/audio_fixture.h"

using namespace audiotest;

namespace {

// Rows hold two attributes and a value, read here at index 2. For {1, 2} the row {1, 2, 20} has
// two exact matches and beats {1, any, 10} in either order; in `none`, 3 against 1 rejects the row
// although the 2 agrees.
TEST(FindAttribRowTest, MoreExactMatchesWinAndTiesGoToTheLaterRow) {
  const std::int32_t query[] = {1, 2};
  const std::int32_t wildFirst[] = {1, kAttribAny, 10, 1, 2, 20};
  EXPECT_EQ(TWFindAttribRow(query, wildFirst, 3, 2)[2], 20);
  const std::int32_t exactFirst[] = {1, 2, 20, 1, kAttribAny, 10};
  EXPECT_EQ(TWFindAttribRow(query, exactFirst, 3, 2)[2], 20);
  const std::int32_t tie[] = {1, 2, 10, 1, 2, 20};
  EXPECT_EQ(TWFindAttribRow(query, tie, 3, 2)[2], 20);
  const std::int32_t none[] = {3, 2, 10};
  EXPECT_EQ(TWFindAttribRow(query, none, 3, 1), nullptr);
  EXPECT_EQ(TWFindAttribRow(query, none, 3, 0), nullptr);
  EXPECT_EQ(TWFindAttribRow(query, nullptr, 3, 1), nullptr);
}

class AnimTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sys->Create();
    soundbank::Bank b = StandardBank();
    b.withAnimTable = true;
    b.anim.rows = 2;
    b.anim.width = 3;
    // A row's last cell is an offset into waveNums, where a count precedes the numbers: offset 0
    // lists kSine alone, offset 2 lists kDc and kTyped2.
    b.anim.cells = {1, kAttribAny, 0, 1, 2, 2};
    b.anim.waveNums = {1, static_cast<std::int32_t>(kSine), 2, static_cast<std::int32_t>(kDc),
                       static_cast<std::int32_t>(kTyped2)};
    bank = sys->TWBankRegister(WriteBank("anim.sad", b).c_str(), 1);
    ASSERT_NE(bank, nullptr);
    sys->TWSampleRegister3DObjectFunction(
        [](TW_SampleInfo*, float* x, float* y, float* z, float* d, int* alive) -> unsigned {
          *x = 3;
          *y = 0;
          *z = 0;
          *d = 3;
          *alive = 1;
          return 0;
        },
        800.0f);
  }
  void TearDown() override {
    sys->TWBankRelease(bank);
    AudioTest::TearDown();
  }
  TW_AudioBank* bank = nullptr;
};

TEST_F(AnimTest, ListsChooseAmongTheirNumbers) {
  const std::int32_t single[] = {1, 7};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(sys->TWSampleGetAnimEffectNumber(single, bank), kSine);
  const std::int32_t pair[] = {1, 2};
  int dc = 0, typed = 0;
  for (int i = 0; i < 400; ++i) {
    const std::uint32_t n = sys->TWSampleGetAnimEffectNumber(pair, bank);
    ASSERT_TRUE(n == kDc || n == kTyped2) << n;
    (n == kDc ? dc : typed)++;
  }
  // An even choice gives about 200 of 400 with a deviation of 10, so 120 leaves wide room for
  // chance.
  EXPECT_GT(dc, 120);
  EXPECT_GT(typed, 120);
  const std::int32_t nothing[] = {5, 5};
  EXPECT_EQ(sys->TWSampleGetAnimEffectNumber(nothing, bank), 0u);
  EXPECT_EQ(sys->TWSampleGetAnimArrayTableWidth(bank), 3u);
}

TEST_F(AnimTest, PlaysAtTheObjectAndStopsEveryListedSample) {
  const std::int32_t single[] = {1, 7};
  EXPECT_EQ(sys->TWSamplePlayAnimEffect(11, 900.0f, single, 0, 1, bank, 0, 0), nullptr) << "too far";
  TW_SampleInfo* s = sys->TWSamplePlayAnimEffect(11, 100.0f, single, 0, 1, bank, 2.0f, 0);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Playing, 1u);
  EXPECT_EQ(s->Is3D, 1u);
  EXPECT_EQ(s->X, 3.0f);
  EXPECT_EQ(s->MinDistance, 2.0f);
  // Both samples of the two-number list, for one object.
  TW_SamplePlayOptions o = Options(bank, kDc, 12);
  ASSERT_NE(sys->TWSamplePlay(o), nullptr);
  o.SampleNumber = kTyped2;
  ASSERT_NE(sys->TWSamplePlay(o), nullptr);
  const std::int32_t pair[] = {1, 2};
  // With 1 after the query, where the plays above pass 0, the call stops object 12's listed
  // samples.
  sys->TWSamplePlayAnimEffect(12, 10.0f, pair, 1, 1, bank, 0, 0);
  EXPECT_EQ(sys->TWSampleIsPlaying(bank, 12, kDc), 0u);
  EXPECT_EQ(sys->TWSampleIsPlaying(bank, 12, kTyped2), 0u);
  EXPECT_EQ(sys->TWSampleIsPlaying(bank, 11, kSine), 1u);
  EXPECT_EQ(sys->TWSamplePlayAnimEffect(13, 10.0f, kCount + 1, 1, bank, 0, 0), nullptr);
}

}  // namespace
