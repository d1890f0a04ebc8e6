// The animals' animation choices: each kind's answer for a state at a speed
// and fall code, against the balance's speed bands.
#include <gtest/gtest.h>

#include <functional>

#include "game/world/animals/animalanimation.h"
#include "game/world/animals/animalspecies.h"
#include "tests/game_world_animals/animals_fixture.h"

namespace {

// Fixture that gives the animals' animation choices known speed bands, so the tests can probe the
// exact speeds at which an answer changes. The bands are written into a table reached through a
// global accessor, after the base fixture is set up, and cleared again before it is torn down. The
// first test builds a fresh animal for each table row, forces its state, speed and fall code, and
// compares the number it answers. The second leaves the bands aside and replays random choices
// from a saved seed.
class AnimationTest : public AnimalsTest {
 protected:
  void SetUp() override {
    AnimalsTest::SetUp();
    // Bands 2 (herds), 3 (horses) and 6 (lions), as low and high speeds.
    SetBand(2, 600, 1800);
    SetBand(3, 1000, 4000);
    SetBand(6, 900, 5000);
  }
  // Zeroes every row, not just the three filled above, since the table outlives the fixture and
  // leftover bands would reach later tests.
  void TearDown() override {
    for (int32_t row = 0; row < kSpeedThresholdCount; ++row) SetBand(row, 0, 0);
    AnimalsTest::TearDown();
  }
  // The low speed sits at byte 0 of the row's own data and the high speed at byte 4.
  static void SetBand(int32_t row, int32_t low, int32_t high) {
    SpeedThresholdTable()[row].own.SetI32(0, low);
    SpeedThresholdTable()[row].own.SetI32(4, high);
  }
  // The class and the balance record are chosen separately, so a Cow can stand on the sheep
  // record; the class T is what sets the kinds in the table apart.
  template <class T>
  Animal* Build(int32_t record) {
    return new (__FILE__, __LINE__) T(kLand, Kind(record), 6);
  }
};

}  // namespace

// (class, state, speed, fall code) -> animation number; walk speed 700.
TEST_F(AnimationTest, EachKindAnswersItsStatesBySpeedAndFallCode) {
  struct Case {
    const char* kind;
    std::function<Animal*()> make;
    int32_t state;
    int32_t speed;
    int32_t fall;
    // -1 means no new animation is chosen and the one shown stays.
    int32_t animation;
  };
  const auto cow = [&] { return Build<Cow>(kSheep); };
  const auto horse = [&] { return Build<Horse>(kSheep); };
  const auto lion = [&] { return Build<Lion>(kLion); };
  const auto tortoise = [&] { return Build<Tortoise>(kSheep); };
  const auto goat = [&] { return Build<Goat>(kGoat); };
  const auto zebra = [&] { return Build<Zebra>(kSheep); };
  const auto piece = [&] { return Build<PieceSheep>(kSheep); };
  const auto villager = [&] { return Build<PieceVillager>(kSheep); };
  const auto spellWolf = [&] { return Build<SpellWolf>(kLion); };
  const auto vulture = [&] { return Build<Vulture>(kDove); };
  // Rows sit in pairs on either side of a limit. A band's limits belong to the slower side: the
  // horse answers 61 at 1000, 59 from 1001 to 4000 and 56 at 4001. The lion's walk speed belongs
  // to the faster side: 102 at 699, 113 at 700.
  const Case cases[] = {
      {"cow at band 2's low", cow, 32, 600, 0, 45},
      {"cow one unit faster", cow, 32, 601, 0, 41},
      {"cow dead", cow, 15, 0, 0, 29},
      {"cow dead, fall code 1", cow, 18, 0, 1, 30},
      {"cow landed upright", cow, 11, 0, 0, 42},
      {"cow landed, fall code 1", cow, 11, 0, 1, 40},
      {"cow landed, fall code 2", cow, 11, 0, 2, 39},
      {"cow landed, fall code 3", cow, 11, 0, 3, 39},
      {"cow deciding stands", cow, 43, 900, 0, 42},
      {"cow in the hand", cow, 24, 0, 0, 38},
      {"cow dying", cow, 17, 0, 0, 31},
      {"cow no chase", cow, 40, 0, 0, -1},
      {"horse at band 3's low", horse, 1, 1000, 0, 61},
      {"horse between", horse, 1, 1001, 0, 59},
      {"horse at band 3's high", horse, 1, 4000, 0, 59},
      {"horse above", horse, 1, 4001, 0, 56},
      {"lion below its walk speed", lion, 41, 699, 0, 102},
      {"lion at its walk speed", lion, 41, 700, 0, 113},
      {"lion at band 6's high", lion, 41, 5000, 0, 113},
      {"lion above band 6's high", lion, 41, 5001, 0, 103},
      {"lion chasing", lion, 40, 5001, 0, 100},
      {"lion hunting sleeps", lion, 51, 0, 0, 105},
      {"lion rejoining stands", lion, 48, 0, 0, 106},
      {"tortoise anything", tortoise, 33, 0, 0, 171},
      {"tortoise moving", tortoise, 1, 0, 0, 172},
      {"goat keeps its animation", goat, 32, 900, 0, -1},
      {"zebra keeps its animation", zebra, 15, 0, 0, -1},
      {"puzzle sheep as a sheep", piece, 32, 601, 0, 141},
      {"puzzle villager", villager, 1, 0, 0, 427},
      {"summoned wolf moving", spellWolf, 1, 9000, 0, 181},
      {"vulture flying", vulture, 10, 0, 0, 8},
      {"vulture otherwise", vulture, 43, 0, 0, -1},
  };
  for (const Case& c : cases) {
    Animal* a = c.make();
    // Writes the state byte directly, because SetState may refuse a change.
    a->SetStateByte(0, static_cast<uint8_t>(c.state));
    a->speed = static_cast<uint16_t>(c.speed);
    // The old bits are cleared first, as OR alone could not lower a code; code 3 becomes 48, bits
    // 4 and 5.
    a->livingFlags = static_cast<uint16_t>((a->livingFlags & ~kLivingLandingSide) | (c.fall << 4));
    EXPECT_EQ(a->CurrentAnimation(), c.animation) << c.kind;
    a->Remove(true);
  }
}

// The random forms draw from the synchronized generator, and only when the
// turn asks: a bird's flight and a herd animal's eating take one of their
// two animations, the same for the same seed; asked from elsewhere they keep
// what is shown and draw nothing.
TEST_F(AnimationTest, RandomFormsDrawTheirChoiceFromTheSynchronizedGenerator) {
  Animal* dove = Build<Dove>(kDove);
  Animal* sheep = Build<Sheep>(kSheep);
  sheep->SetStateByte(0, 33);
  std::vector<int32_t> first;
  const uint32_t seed = data_->syncSeed;
  EXPECT_NE(seed, 0u);
  EXPECT_EQ(dove->CurrentAnimation(), -1);
  EXPECT_EQ(sheep->CurrentAnimation(), -1);
  EXPECT_EQ(data_->syncSeed, seed) << "nothing drawn outside the turn";
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t d = AnimalAnimation(dove, AnimalSelector::kMove, true);
    const int32_t e = AnimalAnimation(sheep, AnimalSelector::kEat, true);
    EXPECT_TRUE(d == 8 || d == 9) << d;
    EXPECT_TRUE(e == 132 || e == 133) << e;
    // Packs both answers into one number, so 8 and 133 give 8133.
    first.push_back(d * 1000 + e);
  }
  // Rewinds the generator, so the second loop must draw in the same order, dove before sheep.
  data_->syncSeed = seed;
  for (int32_t i = 0; i < 8; ++i) {
    // Drawn in its own statement because C++ leaves the order of the operands of + open, and a
    // swapped order would change both answers.
    const int32_t d = AnimalAnimation(dove, AnimalSelector::kMove, true);
    EXPECT_EQ(d * 1000 + AnimalAnimation(sheep, AnimalSelector::kEat, true), first[static_cast<size_t>(i)]);
  }
}
