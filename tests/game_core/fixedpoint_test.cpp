// Fixed-point tables, unit conversions, angles, lengths and walks: the
// examples every machine must reproduce bit for bit, and digests over grids.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/mapwalks.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Folds the four bytes of v into h from the lowest byte up, xor first and then multiply, as FNV-1a
// does. Taking the bytes by shifts rather than from memory keeps the digest the same whatever the
// machine's byte order. The result depends on the order of the calls, so a loop that feeds it must
// keep its order.
uint64_t Fnv(uint64_t h, uint32_t v) {
  for (int i = 0; i < 4; ++i) {
    h ^= (v >> (8 * i)) & 0xFFu;
    h *= 0x100000001B3ull;
  }
  return h;
}
// Digests are started afresh from this value, so one table's or grid's digest does not depend on
// another's.
constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;

// Deltas from 0 to beyond 2^25 (past the 256-cell overflow zone), both signs.
std::vector<int32_t> DeltaGrid() {
  // Gives 65 x 3 = 195 values, so a loop over pairs makes 38,025 cases. Small k round to the same
  // m and leave duplicates. These, and the order of the pushes, are part of the digests taken over
  // the grid, so tidying the list would change the expected constants.
  std::vector<int32_t> v;
  for (int32_t k = 0; k <= 64; ++k) {
    // The exponent runs from 0 to 26 in 64 equal steps: k = 0 gives m = 0 and k = 64 gives m =
    // 2^26 - 1 = 67,108,863. There m * 3 is 201,326,589, which still fits in 32 bits.
    const int32_t m = static_cast<int32_t>(std::lround(std::pow(2.0, k * 26.0 / 64.0))) - 1;
    v.push_back(m);
    v.push_back(-m - 1);
    v.push_back(m * 3 / 2 + 7);
  }
  return v;
}

}  // namespace

TEST(FixedTables, SineAndArctangentHoldTheirExamplesAndDigests) {
  EXPECT_EQ(SineTable[0], 0);
  EXPECT_EQ(SineTable[1], 201);
  EXPECT_EQ(SineTable[2], 402);
  EXPECT_EQ(SineTable[3], 603);
  // The sine of 45 degrees times 65536 is 46340.95, and the entry is 46340: the table truncates
  // and does not round. A full turn is 2048 entries, so 256 is an eighth of it.
  EXPECT_EQ(SineTable[256], 46340);
  EXPECT_EQ(SineTable[512], 65536);
  EXPECT_EQ(SineTable[1024], 0);
  EXPECT_EQ(SineTable[1536], -65536);
  // Index 2559 is 2048 + 511. The extra quarter lets a reader add 512 to an angle of up to 2047
  // without wrapping the index.
  EXPECT_EQ(SineTable[2559], SineTable[511]);  // the extra quarter repeats the first
  EXPECT_EQ(AtanTable[0], 0);
  // The index is the ratio times 256 and the entry an angle with 2048 to the turn: a ratio of 1/2
  // gives 26.57 degrees, or 151.1, stored as 151, and a ratio of 1 gives 45 degrees, or 256.
  EXPECT_EQ(AtanTable[128], 151);
  EXPECT_EQ(AtanTable[256], 256);

  // The digests pin every entry exactly, where the examples above pin a few. A table rebuilt with
  // other rounding fails here even if it stays within the tolerance checked below.
  uint64_t sine = kFnvStart;
  for (int i = 0; i < kSineTableSize; ++i) sine = Fnv(sine, static_cast<uint32_t>(SineTable[i]));
  uint64_t atan = kFnvStart;
  for (int i = 0; i < kAtanTableSize; ++i) atan = Fnv(atan, AtanTable[i]);
  EXPECT_EQ(sine, 0x55a3b5796457ede2ull) << std::hex << sine;
  EXPECT_EQ(atan, 0x92bc7e9064c88ec9ull) << std::hex << atan;
  // Every entry within one unit of the double-precision rule.
  for (int i = 0; i < kSineTableSize; ++i) {
    // The tolerance is a whole unit and not half of one, because truncation may lose nearly 1.
    EXPECT_NEAR(SineTable[i], std::sin(2.0 * std::numbers::pi * i / 2048.0) * 65536.0, 1.0) << i;
  }
}

TEST(FixedTables, InvSqrtTableFollowsItsRule) {
  for (uint32_t i = 0; i < kInvSqrtTableSize; ++i) EXPECT_EQ(InvSqrtTable[i], InvSqrtEntryFor(i)) << i;
  // The top ten mantissa bits are set. With the exponent of the range from 0.5 to 1 that reads as
  // 1.9990234375 / 2 = 0.99951171875, the answer expected for 1.0 on the next line. The inverse
  // root of 1 is therefore slightly below 1, and the lengths built on it come out slightly long.
  EXPECT_EQ(InvSqrtTable[512], 0x7FE000u);
  EXPECT_EQ(TableInvSqrt(1.0f), 0.99951171875f);
  // A 10-bit mantissa: relative error below 2^-9 over many magnitudes.
  for (float x = 1e-6f; x < 1e9f; x *= 1.37f) {
    // Dividing by the exact root makes the error relative, so one bound serves for results from
    // about 1000 down to about 0.00003. The factor 1.37 is no power of two, so the samples also
    // vary in mantissa.
    const double exact = 1.0 / std::sqrt(static_cast<double>(x));
    EXPECT_NEAR(TableInvSqrt(x) / exact, 1.0, 1.0 / 512) << x;
  }
}

TEST(FixedTables, HighestSetBitLooksAtEveryByte) {
  // The values sit on both sides of the byte borders, such as 255 and 256, so that a search which
  // skips a byte is caught. Zero has no set bit yet answers 0, the same as 1 does: a caller that
  // must tell them apart has to test for zero first.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, 0}, {1, 0}, {2, 1}, {255, 7}, {256, 8}, {0x10000, 16},
                                                 {0x1FFFF, 16}, {0x01000000, 24}, {0xFFFFFFFFu, 31}};
  for (auto [v, bit] : cases) EXPECT_EQ(HighestSetBit(v), bit) << v;
  EXPECT_EQ(BitLengthOfByte(0), 0u);
  EXPECT_EQ(BitLengthOfByte(128), 7u);
}

TEST(GameUnits, ConversionsTruncateTowardZero) {
  EXPECT_EQ(MapUnitsToWorld(65536), 10.0f);
  // One world unit is 6553.6 map units. Truncation gives 6553 and, for -1, -6553, where rounding
  // down would give -6554.
  EXPECT_EQ(WorldToMapUnits(1.0f), 6553);
  EXPECT_EQ(WorldToMapUnits(-1.0f), -6553);
  EXPECT_EQ(WorldToMapUnits2(10.0f), 65536);
  // The snapping forms drop the world fraction before they scale: 1.7 becomes 1 and then 6553,
  // while scaling 1.7 directly would give 11141.
  EXPECT_EQ(SnapWorldToMapUnits(1.7f), 6553);
  EXPECT_EQ(SnapWorldToMapUnits2(-1.7f), -6553);
  // The answer is the middle of the cell: 3.5 x 65536 = 0x38000, and for cell -1 it is -0.5 x
  // 65536 = -32768.
  EXPECT_EQ(CellToMapUnits(3), 0x38000);
  EXPECT_EQ(CellToMapUnits(-1), -32768);
  EXPECT_EQ(MapUnitsToHalfCells(131072.0f), 1.0f);
  // A whole turn is dropped before the conversion, so 2560 gives the same radians as 512.
  EXPECT_EQ(Angle2048ToRadians(512 + 2048), 512 * 0.0030679617f);
  // -0.5 radians is -162.97 units. It is cut to -162 and then wrapped into the turn: 2048 - 162 =
  // 1886.
  EXPECT_EQ(RadiansToAngle2048(-0.5f), 1886);
  EXPECT_EQ(RadiansToAngle2048(1.5707964f), 512);
  EXPECT_EQ(RadiansToAngle2048MinusQuarter(1.5707964f), 0);
  EXPECT_EQ(Angle2048ToRadiansPlusQuarter(0), 1.5707964f);
}

TEST(GameUnits, FixedProductsUseTheTableAndWrapAt32Bits) {
  EXPECT_EQ(FixedCosMul16(0, 1000), 1000);
  EXPECT_EQ(FixedSinMul16(512, -1000), -1000);
  // 46340 x 32768 = 1,518,469,120 still fits in 31 bits, and shifting it down by 16 gives 23170.
  // The next case doubles the factor and goes over.
  EXPECT_EQ(FixedSinMul16(256, 32768), 23170);
  EXPECT_EQ(FixedSinMul16(256, 65536), -19196);  // 46340 x 65536 wraps past 2^31
  // The same factor of 65536 that wraps to 0 in FixedCosMul16 comes back whole here, so the two
  // forms cannot be exchanged for large values.
  EXPECT_EQ(FixedCosMul12(0, 0x10000), 0x10000);
  EXPECT_EQ(FixedCosMul(1024, 0x10000), -0x10000);
  // 65536 x 65536 wraps to 0 in 32 bits.
  EXPECT_EQ(FixedCosMul16(0, 65536), 0);
  EXPECT_EQ(FloatSinMul(512, 2.5f), 2.5f);
  EXPECT_EQ(WorldCosToMapUnits(0, 10.0f), 65536);
  EXPECT_EQ(WorldSinToMapUnits(1536, 10.0f), -65536);
}

TEST(GameUnits, AngleFromDeltaExamplesAndGridDigest) {
  struct Case {
    int32_t dx, dz, angle;
  };
  // Angle 0 points along +x and 512 along +z. (2, 1) reads 151 from the arctangent table, and (1,
  // 2) mirrors it as 512 - 151 = 361. (1000, -1) lies just below a full turn and must come out as
  // 0, never 2048. (0, 0) has no direction and answers 0.
  const Case cases[] = {{0, 0, 0},        {1, 0, 0},      {0, 1, 512},        {-1, 0, 1024},
                        {0, -1, 1536},    {1, 1, 256},    {1, -1, 1792},      {-1, 1, 768},
                        {-1, -1, 1280},   {1, -1000, 1536}, {1000, -1, 0},    {2, 1, 151},
                        {-1000, 1, 1024}, {1, 2, 512 - 151}};
  for (const Case& c : cases) EXPECT_EQ(AngleFromDelta(c.dx, c.dz), c.angle) << c.dx << "," << c.dz;

  const auto grid = DeltaGrid();
  uint64_t h = kFnvStart;
  for (int32_t dx : grid) {
    for (int32_t dz : grid) {
      const int32_t a = AngleFromDelta(dx, dz);
      ASSERT_GE(a, 0);
      ASSERT_LT(a, 2048);
      // The digest takes in the pairs beyond the exact zone too. Their angles need not be close to
      // atan2, but they must be the same on every machine.
      h = Fnv(h, static_cast<uint32_t>(a));
      // Inside the exact zone the angle is within a unit or two of atan2.
      if ((dx != 0 || dz != 0) && std::abs(dx) < (1 << 24) && std::abs(dz) < (1 << 24)) {
        double exact = std::atan2(static_cast<double>(dz), static_cast<double>(dx)) * 1024.0 / std::numbers::pi;
        if (exact < 0) exact += 2048.0;
        double diff = std::fabs(exact - a);
        // Angles meet at the end of the turn: an exact 2047.7 against a result of 0 differs by
        // 0.3, not by 2047.7.
        if (diff > 1024) diff = 2048 - diff;
        ASSERT_LE(diff, 2.5) << dx << "," << dz;
      }
    }
  }
  EXPECT_EQ(h, 0xb9f473bac0b96491ull) << std::hex << "0x" << h;
}

TEST(GameUnits, AngleArithmetic) {
  // The difference goes the short way across zero: 8 units from 2040 up to 2048 and 10 more make
  // 18.
  EXPECT_EQ(AngleDifference(10, 2040), 18);
  EXPECT_EQ(AngleDifference(0, 1024), 1024);
  EXPECT_EQ(AngleTurnDirection(10, 2040), -1);
  EXPECT_EQ(AngleTurnDirection(2040, 10), 1);
  EXPECT_EQ(AngleTurnDirection(5, 5), 0);
  uint16_t angle = 2040;
  // Steps of 5 pass through the wrap, 2045 + 5 = 2050 becoming 2, and the last step is cut from 5
  // to 3 so that the angle stops on 10. Only the call that reaches the target returns 1.
  const int32_t expected[] = {2045, 2, 7, 10};
  for (int step = 0; step < 4; ++step) {
    const int32_t arrived = TurnAngleTowards(&angle, 10, 5);
    EXPECT_EQ(angle, expected[step]);
    EXPECT_EQ(arrived, step == 3 ? 1 : 0);
  }
  EXPECT_EQ(TurnAngleTowards(&angle, 10, 5), 1);
}

TEST(MapGeometry, IntLengthGoesThroughTheTable) {
  const int32_t cell = IntLength(65536, 0);
  EXPECT_NEAR(cell, 65536, 65536 / 512);
  // 65536 / 0.99951171875 is 65568.02, cut to 65568: a straight line of one cell measures 32 units
  // too long. The table's error is part of the expected result.
  EXPECT_EQ(cell, static_cast<int32_t>(65536.0f / 0.99951171875f));
  EXPECT_EQ(IntLength(0, 0), 0);
  EXPECT_EQ(IntLength(-65536, 0), cell);
  EXPECT_NEAR(MapDistance(MapCoords(0, 0), MapCoords(65536, 0)), 10.0f, 0.02f);

  const auto grid = DeltaGrid();
  uint64_t h = kFnvStart;
  for (int32_t dx : grid) {
    for (int32_t dz : grid) {
      const int32_t length = IntLength(dx, dz);
      h = Fnv(h, static_cast<uint32_t>(length));
      const double exact = std::hypot(static_cast<double>(dx), static_cast<double>(dz));
      if (exact < 1e9) {
        // The added 1 covers the truncation to an integer, which outweighs the relative part for
        // very short lengths.
        ASSERT_NEAR(length, exact, exact / 256 + 1) << dx << "," << dz;
      }
    }
  }
  EXPECT_EQ(h, 0x41ee662e5a7174a4ull) << std::hex << "0x" << h;
}

TEST(MapGeometry, DistancesAndOffsets) {
  const MapCoords a(0x10000, 0x20000);
  const MapCoords b(0x13000, 0x1C000);
  // The longer side plus half the shorter: 0x4000 + 0x1800 = 22528, where the true length is
  // 0x5000 = 20480. It is an estimate, about a tenth too long here.
  EXPECT_EQ(MapDistanceOctagonal(a, b), 0x4000 + (0x3000 >> 1));
  EXPECT_EQ(ChebyshevDistanceXZ(1, 2, 4, -3), 5);
  EXPECT_EQ(ManhattanDistanceXZ(1, 2, 4, -3), 8);
  // Very short vectors answer exactly 0, so a caller that divides by the length must expect zero
  // even when the parts are not zero.
  EXPECT_EQ(FloatLength(0.0001f, -0.0001f), 0.0f);
  EXPECT_NEAR(FloatLength(3.0f, 4.0f), 5.0f, 0.01f);
  const MapCoords step = MapOffsetByAngle2048(512, 0x10000);
  EXPECT_EQ(step.x, 0);
  EXPECT_EQ(step.z, 0x10000);
  // Coinciding positions leave the start unchanged.
  EXPECT_TRUE(MapPointTowards(a, a, 5.0f).Equals(a));
  EXPECT_TRUE(MapPointAlongSegment(a, b, 1, 0).Equals(a));
  const MapCoords towards = MapPointTowards(MapCoords(0, 0), MapCoords(0x100000, 0), 10.0f);
  EXPECT_NEAR(towards.x, 0x10000, 2);
  EXPECT_EQ(towards.z, 0);
}

TEST(MapGeometry, StepCellTowardsAngleChoosesTheNearestNeighbour) {
  struct Case {
    int32_t angle, dx, dz;
  };
  // The angles near a border matter most. 200 still moves along x alone although it is closer to
  // 256 than to 0, while 255 already takes the diagonal. Rounding to the nearest eighth of a turn
  // would break this.
  const Case cases[] = {{0, 1, 0},    {60, 1, 0},    {256, 1, 1},    {512, 0, 1},    {1024, -1, 0},
                        {1280, -1, -1}, {1536, 0, -1}, {1792, 1, -1}, {1990, 1, 0},   {200, 1, 0},  {255, 1, 1},  {257, 1, 1}};
  for (const Case& c : cases) {
    int16_t x = 10, z = 10;
    StepCellTowardsAngle(c.angle, &x, &z);
    EXPECT_EQ(x - 10, c.dx) << c.angle;
    EXPECT_EQ(z - 10, c.dz) << c.angle;
  }
}

TEST(MapWalks, SpiralVisitsRingsInOrder) {
  // The two variables carry the whole state of the walk between calls and must both start at 1.
  // The step returned is relative, so the caller keeps the position. The legs grow as 1, 1, 2, 2,
  // 3, 3: one cell to -x, one to -z, two to +x, two to +z and so on.
  int32_t turn = 1, leg = 1;
  int x = 0, z = 0;
  const std::pair<int, int> first[] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0},  {1, 1},  {0, 1},
                                       {-1, 1}, {-2, 1},  {-2, 0}, {-2, -1}, {-2, -2}, {-1, -2}};
  for (auto [ex, ez] : first) {
    const CellStep s = SpiralSearchStep(&turn, &leg);
    x += s.dx;
    z += s.dz;
    EXPECT_EQ(x, ex);
    EXPECT_EQ(z, ez);
  }
  // Each ring of radius k is complete, every cell once, after (2k+1)^2 - 1 steps.
  turn = leg = 1;
  x = z = 0;
  // The start cell is put in by hand because no step reports it. Ring 1 is then full at 9 cells,
  // after 8 steps.
  std::set<std::pair<int, int>> seen{{0, 0}};
  for (int k = 1; k <= 12; ++k) {
    while (static_cast<int>(seen.size()) < (2 * k + 1) * (2 * k + 1)) {
      const CellStep s = SpiralSearchStep(&turn, &leg);
      x += s.dx;
      z += s.dz;
      // A repeated cell would not make the set grow and the loop would not end, so this must be an
      // ASSERT that leaves the test.
      ASSERT_TRUE(seen.insert({x, z}).second);
      ASSERT_LE(std::max(std::abs(x), std::abs(z)), k);
    }
  }
  // The results 1, 9 and 25 are the cell counts of a square walk with 0, 1 and 2 full rings.
  EXPECT_EQ(SquaredStep(4.9f), 1);
  EXPECT_EQ(SquaredStep(15.0f), 9);
  EXPECT_EQ(SpiralStepsForRadius(10.0f, 5.0f), 25);
}

TEST(MapWalks, CirclePointsForASmallAndAFilledCircle) {
  std::vector<std::pair<float, float>> points;
  // The lambda captures nothing, so that it can be passed as a plain function; the vector travels
  // through the context pointer.
  auto collect = [](const TW3DVector& p, void* ctx) {
    static_cast<std::vector<std::pair<float, float>>*>(ctx)->push_back({p.x, p.z});
  };
  const TW3DVector centre{100.0f, 5.0f, 200.0f};
  ForEachCirclePoint(centre, 0.5f, collect, &points, 1.0f, 0);
  // With a radius below the step, the eight mirrored points all fall on the centre and are still
  // reported eight times. A callback must accept repeats.
  ASSERT_EQ(points.size(), 8u);
  for (auto [x, z] : points) {
    EXPECT_EQ(x, 100.0f);
    EXPECT_EQ(z, 200.0f);
  }
  points.clear();
  ForEachCirclePoint(centre, 5.0f, collect, &points, 1.0f, 0);
  for (auto [x, z] : points) EXPECT_NEAR(std::hypot(x - 100.0f, z - 200.0f), 5.0f, 0.8f);
  points.clear();
  ForEachCirclePoint(centre, 3.0f, collect, &points, 1.0f, 1);
  std::set<std::pair<float, float>> disc(points.begin(), points.end());
  EXPECT_TRUE(disc.count({100.0f, 200.0f}));
  for (auto [x, z] : disc) EXPECT_LE(std::hypot(x - 100.0f, z - 200.0f), 3.0f * 1.5f);
  points.clear();
  ForEachCirclePoint(centre, 3.0f, collect, &points, 0.0f, 1);  // no endless walk
  ForEachCirclePoint(centre, -3.0f, collect, &points, 1.0f, 0);
  // Checks both calls above: a step of 0 and a negative radius report no point at all.
  EXPECT_TRUE(points.empty());
}

TEST(GameUtil, ProgressiveSlotHalvesTheLargestGap) {
  // The bits of n are mirrored into a fraction of the size: 3 is 011, mirrored 110, so 6/8 of 80 =
  // 60, and 6 gives 3/8 of 80 = 30.
  const uint32_t expected[] = {0, 40, 20, 60, 10, 50, 30, 70};
  for (uint32_t n = 0; n < 8; ++n) EXPECT_EQ(ProgressiveSlot(n, 80), expected[n]) << n;
  // v = 512 (n = 1024) finds its bit in the second byte: 1/1024 of the size.
  EXPECT_EQ(ProgressiveSlot(1024, 1u << 20), (1u << 19) / 1024);
  EXPECT_EQ(ProgressiveSlot(1025, 1u << 20), (1u << 19) / 1024 + (1u << 19));
}

TEST(GameUtil, ResponseCurveAndComparator) {
  EXPECT_EQ(ResponseCurve41(0.0f, 0.0f), 0.5f);
  EXPECT_EQ(ResponseCurve41(1.0f, 0.3f), 0.0f);
  EXPECT_EQ(ResponseCurve41(-1.0f, 1.0f), 1.0f);
  EXPECT_EQ(ResponseCurve41(0.0f, -5.0f), 0.0f);
  // NaN fails ordinary range comparisons, so it needs a defined answer of its own before it could
  // become a table index.
  EXPECT_EQ(ResponseCurve41(0.0f, std::nanf("")), 0.0f);
  // Entries 19 and 21 lie on either side of the middle one and add up to 1 within float precision.
  EXPECT_EQ(ResponseCurveTable[19], 0.26442435f);
  EXPECT_EQ(ResponseCurveTable[21], 0.73557568f);
  EXPECT_EQ(ResponseCurveFalloff(0.0f, 4.0f), ResponseCurve41(0.5f, 1.0f));
  const int32_t small[1] = {5}, big[1] = {9}, wrapped[1] = {static_cast<int32_t>(0x08000001)};
  EXPECT_GT(CompareLow27Descending(small, big), 0);
  EXPECT_LT(CompareLow27Descending(big, small), 0);
  // Bit 27 set: the low 27 bits read as 1.
  EXPECT_EQ(CompareLow27Descending(wrapped, small), 4);
}

TEST(GameUtil, PathParts) {
  EXPECT_EQ(FileNamePart(nullptr), nullptr);
  EXPECT_STREQ(FileNamePart("a\\b\\c.txt"), "c.txt");
  EXPECT_STREQ(FileNamePart("\\c.txt"), "c.txt");
  EXPECT_STREQ(FileNamePart("c.txt"), "c.txt");
  char dir[8];
  EXPECT_EQ(DirectoryPart(nullptr, dir, sizeof dir), 0);
  EXPECT_EQ(DirectoryPart("a\\b\\c.txt", dir, sizeof dir), 1);
  EXPECT_STREQ(dir, "a\\b\\");
  // The directory part is longer than the buffer, so seven characters and the terminator are kept.
  // The answer is still 1: the return value does not tell the caller that the path was cut.
  EXPECT_EQ(DirectoryPart("abcdefgh\\ij\\k", dir, sizeof dir), 1);
  EXPECT_STREQ(dir, "abcdefg");  // cut to the buffer
}

TEST(GameUtil, RandomPermutationShufflesFromTheSynchronizedSeed) {
  GData data;
  data.syncSeed = kSessionSeed;
  BindGameData(&data);
  uint8_t plain[10];
  RandomPermutation(10, plain, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(plain[i], i);
  // Without shuffling no random number may be drawn, or the synchronized seed would move on.
  EXPECT_EQ(data.syncSeed, kSessionSeed);
  uint8_t shuffled[10];
  RandomPermutation(10, shuffled, 1);
  std::set<int> values(shuffled, shuffled + 10);
  EXPECT_EQ(values.size(), 10u);
  // The same seed gives the same order: count first, then index pairs.
  GData replay;
  replay.syncSeed = kSessionSeed;
  // The first draw sets the number of swaps, 10 to 19, and each swap takes two more draws. The
  // separate statements for i and j fix which is drawn first; inside one call's arguments the
  // order would be open.
  const uint32_t swaps = 10 + replay.Rand(10, "", 0);
  uint8_t expected[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  for (uint32_t s = 0; s < swaps; ++s) {
    const uint32_t i = replay.Rand(10, "", 0);
    const uint32_t j = replay.Rand(10, "", 0);
    std::swap(expected[i], expected[j]);
  }
  for (int i = 0; i < 10; ++i) EXPECT_EQ(shuffled[i], expected[i]);
  // Equal seeds at the end show that the shuffle made exactly as many draws as the replay, which
  // equal orders alone would not prove.
  EXPECT_EQ(data.syncSeed, replay.syncSeed);
  // The bound data is a local of this test, so it is unbound before it goes out of scope.
  BindGameData(nullptr);
}
