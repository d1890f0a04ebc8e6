// Random step, angle functions and rectangles at their edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "twlib/util/twangle.h"
#include "twlib/util/twrandom.h"
#include "twlib/util/twrect.h"

namespace {

// Pins exact results for the random step, the integer and radian angle functions, and the integer
// and float rectangles. Most cases sit where arithmetic tends to go wrong: range ends, wraps past
// a full turn, and shared edges. The integer rectangles include their right and bottom edges, and
// the centre, containment and conversion checks all follow from that.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(TWRandomStep, KnownSequence) {
  std::uint32_t seed = 0;
  // The result is the remainder of the new seed, not the old one: 653787137 % 10 = 7.
  EXPECT_EQ(TWRandom(10, &seed), 7u);
  EXPECT_EQ(seed, 653787137u);  // 9439 rotated left by 19 bits
  // The seed alone decides the sequence; the range only takes the remainder.
  std::uint32_t a = 12345, b = 12345;
  for (int i = 0; i < 100; ++i) {
    TWRandom(7, &a);
    const std::uint32_t r = TWRandom(1000, &b);
    EXPECT_EQ(r, b % 1000);
    // Stops at the first difference, since every later step would differ as a consequence.
    ASSERT_EQ(a, b);
  }
  // No range: 0, and the seed still moves on.
  std::uint32_t c = 0;
  EXPECT_EQ(TWRandom(0, &c), 0u);
  EXPECT_EQ(c, 653787137u);
  EXPECT_EQ(TWRandom(1, &c), 0u);
}

TEST(TWAngle2048Table, DirectionsAndWrap) {
  struct Case {
    std::int32_t a, b, angle;
  };
  // A full turn is 2048 steps, starting at (0, -1) and passing (1, 0) at 512. For (256, 1) the
  // slope adds about 1.27 steps, hence 513. The kMin rows matter because -kMin does not fit in 32
  // bits; kMax is one smaller in size than kMin, so (kMax, kMin) falls just short of the
  // diagonal's 256 and gives 255.
  const Case cases[] = {
      {0, 0, 0},       {1, 0, 512},      {0, 1, 1024},    {-1, 0, 1536},  {0, -1, 0},
      {5, 5, 768},     {5, -5, 256},     {-5, 5, 1280},   {-5, -5, 1792},
      {256, 1, 513},   {1, 256, 1023},   {256, -1, 511},  {1, -256, 1},
      {-1, -256, 2047}, {-256, -1, 1537}, {-256, 1, 1535}, {-1, 256, 1025},
      {kMin, 0, 1536}, {0, kMin, 0},     {kMin, kMin, 1792}, {kMax, kMin, 255}, {kMin, kMax, 1281},
  };
  for (const Case& c : cases) {
    const std::int32_t got = TWAngle2048(c.a, c.b);
    EXPECT_EQ(got, c.angle) << "(" << c.a << ", " << c.b << ")";
    EXPECT_GE(got, 0);
    EXPECT_LT(got, 2048);
  }
}

TEST(TWAngleRadians, QuadrantsAndWrap) {
  const float pi = 3.14159265f;
  EXPECT_FLOAT_EQ(TWAngle(1, 0), 0.0f);
  EXPECT_FLOAT_EQ(TWAngle(0, 1), pi / 2);
  EXPECT_FLOAT_EQ(TWAngle(-1, 0), pi);
  EXPECT_FLOAT_EQ(TWAngle(0, -1), 3 * pi / 2);
  EXPECT_FLOAT_EQ(TWAngle(1, -1), 7 * pi / 4);
  const float nearFull = TWAngle(1, -1e-7f);
  EXPECT_GT(nearFull, 6.28f);
  // Floats near a full turn are about 4.8e-7 apart, too coarse to hold an angle 1e-7 short of it
  // exactly, so the full turn itself is accepted.
  EXPECT_LE(nearFull, 6.2831855f);
}

TEST(TWRectInteger, ContainsOnAllEdges) {
  const TWRect r{10, 20, 30, 40};
  struct Case {
    std::int32_t x, y;
    int inside;
  };
  const Case cases[] = {{10, 20, 1}, {30, 20, 1}, {10, 40, 1}, {30, 40, 1}, {20, 30, 1},
                        {9, 30, 0},  {31, 30, 0}, {20, 19, 0}, {20, 41, 0}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains({c.x, c.y}), c.inside) << c.x << "," << c.y;
  // Equal edges still enclose one point, because both edges belong to the rectangle.
  const TWRect one{5, 5, 5, 5};
  EXPECT_EQ(one.Contains({5, 5}), 1);
}

TEST(TWRectInteger, CentreUnionAndConversions) {
  struct Case {
    TWRect r;
    TWPoint centre;
  };
  // The results match (left + right + 1) / 2: 0 and 9 give 10 / 2 = 5, 0 and 8 give 9 / 2 = 4, and
  // -9 and 0 give -8 / 2 = -4.
  const Case cases[] = {
      {{0, 0, 9, 9}, {5, 5}},          // ten wide: the upper middle
      {{0, 0, 8, 8}, {4, 4}},          // nine wide: the middle
      {{-9, -9, 0, 0}, {-4, -4}},
      {{7, 7, 7, 7}, {7, 7}},
      {{kMin, kMin, kMax, kMax}, {0, 0}},  // the whole range does not overflow
  };
  for (const Case& c : cases) {
    TWPoint p;
    c.r.GetCentre(p);
    EXPECT_EQ(p.x, c.centre.x);
    EXPECT_EQ(p.y, c.centre.y);
  }

  TWRect u{10, 20, 30, 40};
  // The second rectangle reaches further only on the left and right, so each edge has to be chosen
  // on its own.
  u.Union({0, 25, 35, 38});
  EXPECT_EQ(u.left, 0);
  EXPECT_EQ(u.top, 20);
  EXPECT_EQ(u.right, 35);
  EXPECT_EQ(u.bottom, 40);

  TWRect ex, in;
  const TWRect r{1, 2, 3, 4};
  r.ToExclusive(ex);
  EXPECT_EQ(ex.right, 4);
  EXPECT_EQ(ex.bottom, 5);
  ex.ToInclusive(in);
  EXPECT_EQ(in.left, 1);
  EXPECT_EQ(in.top, 2);
  EXPECT_EQ(in.right, 3);
  EXPECT_EQ(in.bottom, 4);
  TWRect edge{0, 0, kMax, kMax};
  edge.ToExclusive(ex);  // wraps instead of overflowing
  EXPECT_EQ(ex.right, kMin);
}

TEST(TWRectFloat, Twins) {
  const TWRectF r{0.0f, 0.0f, 9.0f, 3.0f};
  EXPECT_EQ(r.Contains(9.0f, 3.0f), 1);
  EXPECT_EQ(r.Contains(0.0f, 0.0f), 1);
  EXPECT_EQ(r.Contains(9.5f, 1.0f), 0);
  float x, y;
  r.GetCentre(x, y);
  // The float centre adds one as the integer one does, (0 + 9 + 1) / 2 = 5, although 9.5 is
  // already outside for Contains.
  EXPECT_FLOAT_EQ(x, 5.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
  TWRectF u = r;
  u.Union({-1.0f, 1.0f, 4.0f, 8.0f});
  EXPECT_FLOAT_EQ(u.left, -1.0f);
  EXPECT_FLOAT_EQ(u.top, 0.0f);
  EXPECT_FLOAT_EQ(u.right, 9.0f);
  EXPECT_FLOAT_EQ(u.bottom, 8.0f);
}

}  // namespace
