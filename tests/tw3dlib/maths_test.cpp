// Vectors, angles and matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/win/debugout.h"
#include "tw3dlib/maths/angles.h"
#include "tw3dlib/maths/fast_inv_sqrt.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "tests/support/temp_dir.h"

namespace {

// Held in double, so the expected angles are not already rounded to float before the comparison.
constexpr double kPi = 3.14159265358979323846;

// TWAtan2 takes x first and y second, the reverse of std::atan2, so the expected values swap the
// pair.
TEST(Angles, Atan2ByOctants) {
  struct Case {
    float x, y;
    double expected;
  };
  // The axes and diagonals are listed because the octant rule changes branch on the diagonals and
  // the sign of the angle flips across the negative x axis, where (-1, 0) must give +pi.
  const Case cases[] = {
      {1, 0, 0.0},           {1, 1, kPi / 4},        {0.5f, 1, std::atan2(1, 0.5)},
      {0, 1, kPi / 2},       {-1, 1, 3 * kPi / 4},   {-1, 0.5f, std::atan2(0.5, -1)},
      {-1, 0, kPi},          {-1, -0.5f, std::atan2(-0.5, -1)},
      {-1, -1, -3 * kPi / 4}, {-0.5f, -1, std::atan2(-1, -0.5)},
      {0, -1, -kPi / 2},     {1, -1, -kPi / 4},      {1, -0.5f, std::atan2(-0.5, 1)},
      {3, 4, std::atan2(4, 3)}, {-4, 3, std::atan2(3, -4)},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(TWAtan2(c.x, c.y), c.expected, 1e-6) << c.x << ", " << c.y;
  }
  // The origin has no direction and gives NaN, not 0, so a caller that may pass it has to test for
  // it first.
  EXPECT_TRUE(std::isnan(TWAtan2(0.0f, 0.0f)));
}

// The arc tangent is our own (every machine gets the same bits): over a
// sweep of directions and lengths it gives what the same octant rule gives
// with the maths library's double-precision arc tangent, to within one float
// step and nearly always exactly.
TEST(Angles, Atan2OfOurOwnMatchesTheLibrarysArcTangent) {
  // The branches are tried in order, and off the origin each divides the smaller coordinate by the
  // larger, keeping the ratio within -1..1. For (-1, 0.5) the first two fail and the third gives
  // atan(-0.5) + pi = 2.678. The sum is made in double and rounded to float once.
  const auto byLibrary = [](float x, float y) {
    const double dx = x, dy = y;
    if (x >= y && x >= -y) return static_cast<float>(std::atan(dy / dx));
    if (y >= x && y >= -x) return static_cast<float>(double{TW_HALF_PI} - std::atan(dx / dy));
    if (x <= -y && x < y) return static_cast<float>(std::atan(dy / dx) + (y >= 0.0f ? double{TW_PI} : -double{TW_PI}));
    return static_cast<float>(-double{TW_HALF_PI} - std::atan(dx / dy));
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
  int equal = 0;
  constexpr int kSamples = 200000;
  for (int i = 0; i < kSamples; ++i) {
    const float x = coordinate(random), y = coordinate(random);
    const float ours = TWAtan2(x, y), library = byLibrary(x, y);
    // The allowed error is the gap from the library's angle to the next float above it. No angle
    // here exceeds pi in size, so stepping towards 10 is a step upwards.
    ASSERT_LE(std::fabs(ours - library), std::nextafter(std::fabs(library), 10.0f) - std::fabs(library))
        << x << ", " << y;
    equal += ours == library ? 1 : 0;
  }
  // More than 199800 of the 200000 samples must match exactly, so at most 199 may be a step off.
  EXPECT_GT(equal, kSamples * 999 / 1000);
}

TEST(Angles, HeadingDifferenceAndWrap) {
  // Heading 0 points down -z, a quarter turn is +x and a half turn is +z. The y component plays no
  // part.
  EXPECT_EQ((TW3DVector{0, 5, -1}).GetHeading(), 0.0f);
  EXPECT_NEAR((TW3DVector{1, 0, 0}).GetHeading(), kPi / 2, 1e-6);
  EXPECT_NEAR((TW3DVector{0, 0, 1}).GetHeading(), kPi, 1e-6);
  // The length over the ground is about 0.00099. The height of 7 does not count towards it, and
  // the result is 0 instead of a meaningless direction.
  EXPECT_EQ((TW3DVector{0.0007f, 7, 0.0007f}).GetHeading(), 0.0f);  // too short to have one

  // 3 - (-3) = 6 is more than half a turn, so the short way round is used: 6 - 2 pi = -0.283,
  // squared 0.080. Swapping the angles changes nothing.
  EXPECT_NEAR(TWAngleDifferenceSquared(3, -3), std::pow(6 - 2 * kPi, 2), 1e-5);
  EXPECT_NEAR(TWAngleDifferenceSquared(-3, 3), std::pow(6 - 2 * kPi, 2), 1e-5);
  EXPECT_NEAR(TWAngleDifferenceSquared(1, -1), 4.0, 1e-6);

  EXPECT_FLOAT_EQ(TWWrapAngle(4), 4 - TW_TWO_PI);
  EXPECT_NEAR(TWWrapAngle(-7), -0.7168, 1e-4);
  // The result, 3.717, is still above pi: an angle more than three half turns from zero does not
  // come back within half a turn.
  EXPECT_FLOAT_EQ(TWWrapAngle(10), 10 - TW_TWO_PI);  // one step only
  EXPECT_FLOAT_EQ(TWWrapAngle(3 * TW_PI), 3 * TW_PI - TW_TWO_PI);
  EXPECT_EQ(TWWrapAngle(1), 1.0f);
}

TEST(Vector, Helpers) {
  TW3DVector a{1, 2, 3};
  const TW3DVector b{4, 5, 6};
  TW3DVector out{};
  // The product of a and b goes into the first argument, which is also what is returned.
  EXPECT_EQ(&a.Cross(out, b), &out);
  EXPECT_EQ(out.x, -3.0f);
  EXPECT_EQ(out.y, 6.0f);
  EXPECT_EQ(out.z, -3.0f);
  a.Cross(a, b);  // the output may be an input
  EXPECT_EQ(a.x, -3.0f);
  EXPECT_EQ(a.y, 6.0f);
  EXPECT_EQ(a.z, -3.0f);
  EXPECT_EQ(b.Dot(TW3DVector{1, 1, 1}), 15.0f);
  a.Set(1, 2, 3);
  // Subtract writes a - b into its first argument, here a itself; x becomes 1 - 4 = -3.
  a.Subtract(a, b);
  EXPECT_EQ(a.x, -3.0f);
  EXPECT_EQ(a.z, -3.0f);
  a.AddInPlace(b);
  EXPECT_EQ(a.y, 2.0f);

  TW3DVector v{3, 0, 4};
  // Normalise returns the length from before the scaling. A zero vector returns 0 and stays zero,
  // with no division by its length.
  EXPECT_EQ(v.Normalise(), 5.0f);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.z, 0.8f);
  TW3DVector zero{0, 0, 0};
  EXPECT_EQ(zero.Normalise(), 0.0f);
  EXPECT_EQ(zero.x, 0.0f);
  EXPECT_FALSE(std::isnan(zero.y));
}

// Test helpers: single-axis rotations for row vectors, and products.
TW3DMatrix Rows(float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1,
                float c2) {
  // Entries 0..8 are the three rows of the rotation and 9..11 the translation, which is zero here.
  return TW3DMatrix{{a0, a1, a2, b0, b1, b2, c0, c1, c2, 0, 0, 0}};
}
// With row vectors, row i is where axis i ends up: a positive angle turns y towards z here, z
// towards x in Ry and x towards y in Rz.
TW3DMatrix Rx(float t) { return Rows(1, 0, 0, 0, std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t)); }
TW3DMatrix Ry(float t) { return Rows(std::cos(t), 0, -std::sin(t), 0, 1, 0, std::sin(t), 0, std::cos(t)); }
TW3DMatrix Rz(float t) { return Rows(std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0, 0, 0, 1); }
// The first matrix is taken by value because PostMultiply changes it in place. The result applies
// a first, then b.
TW3DMatrix Product(TW3DMatrix a, const TW3DMatrix& b) {
  a.PostMultiply(b);
  return a;
}

void ExpectNear(const TW3DMatrix& a, const TW3DMatrix& b, double tolerance) {
  // All twelve entries are compared, translation included. A tolerance of 0 asks for equal values,
  // and a NaN fails at any tolerance.
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "entry " << i;
}

TEST(Matrix, EulerConstructionsAreTheirAxisProducts) {
  TW3DMatrix e{};
  e.SetEulerAngles(0.3f, 0.7f, -1.1f);
  // For angles (a, b, c) this is Rz(-c), then Rx(-b), then Ry(-a). SetRotationFromAngles below
  // swaps the roles of y and z, so the two are not interchangeable.
  ExpectNear(e, Product(Product(Rz(1.1f), Rx(-0.7f)), Ry(-0.3f)), 1e-6);

  TW3DMatrix r{};
  // Filling the matrix with huge values shows up any entry the call leaves unwritten.
  std::memset(r.m, 0x7F, sizeof r.m);
  r.SetRotationFromAngles(0.3f, 0.7f, -1.1f);
  ExpectNear(r, Product(Product(Ry(1.1f), Rx(-0.7f)), Rz(-0.3f)), 1e-6);  // translation cleared

  TW3DMatrix keep{};
  keep.SetIdentityAt(TW3DVector{5, 6, 7});
  // Unlike SetRotationFromAngles, this call leaves the translation alone, so the matrix must
  // already hold a valid one.
  keep.SetEulerAngles(1, 2, 3);
  EXPECT_EQ(keep.m[9], 5.0f);
  EXPECT_EQ(keep.m[11], 7.0f);
}

TEST(Matrix, EulerRoundTrip) {
  const float angles[][3] = {
      {0.3f, 0.7f, -1.1f}, {0, 0, 0},          {-3.0f, 1.5f, 3.0f},
      {2.5f, -1.2f, 0.1f}, {1.0f, 0.0f, -2.9f}, {0.4f, 2.5f, -0.8f},  // the last: cos b < 0
  };
  for (const auto& in : angles) {
    SCOPED_TRACE(testing::Message() << in[0] << " " << in[1] << " " << in[2]);
    TW3DMatrix m{};
    m.SetEulerAngles(in[0], in[1], in[2]);
    float a = 9, b = 9, c = 9;
    m.GetEulerAngles(a, b, c);
    // With cos b < 0 the same rotation also has angles with cos b > 0: (0.4, 2.5, -0.8) equals
    // (0.4 - pi, pi - 2.5, pi - 0.8). The angles themselves are therefore compared only for cos b
    // > 0, and the rebuilt rotation in every case.
    if (std::cos(in[1]) > 0) {
      EXPECT_NEAR(a, in[0], 2e-6);
      // The looser tolerance allows for b = 1.5, close to a quarter turn, where the sine is nearly
      // flat and a tiny rounding in it means a much larger change of angle.
      EXPECT_NEAR(b, in[1], 2e-5);
      EXPECT_NEAR(c, in[2], 2e-6);
    }
    TW3DMatrix rebuilt = m;
    rebuilt.SetEulerAngles(a, b, c);  // other angles, the same rotation
    ExpectNear(rebuilt, m, 2e-6);
  }
  // A rotation built the second way is recovered as the same rotation.
  TW3DMatrix second{};
  second.SetRotationFromAngles(0.4f, -0.6f, 1.3f);
  float a, b, c;
  second.GetEulerAngles(a, b, c);
  TW3DMatrix rebuilt{};
  rebuilt.SetRotationFromAngles(0, 0, 0);
  rebuilt.SetEulerAngles(a, b, c);
  ExpectNear(rebuilt, second, 2e-6);
}

TEST(Matrix, AxisAngle) {
  TW3DMatrix m{};
  std::memset(m.m, 0x7F, sizeof m.m);
  m.SetAxisAngle(TW3DVector{0, 1, 0}, 0.8f);
  // SetAxisAngle turns the opposite way to the helpers above, hence the negated angle. The
  // expected zero translation shows that it writes all twelve entries.
  ExpectNear(m, Ry(-0.8f), 1e-6);
  m.SetAxisAngle(TW3DVector{1, 0, 0}, -0.5f);
  ExpectNear(m, Rx(0.5f), 1e-6);

  // About a skew axis: the axis stays fixed, and turning back undoes it.
  TW3DVector axis{1, 2, -2};
  // The axis has length 3 and is brought to unit length before it is used for the rotation.
  axis.Normalise();
  m.SetAxisAngle(axis, 1.2f);
  TW3DVector p = axis;
  m.TransformPoint(p);
  EXPECT_NEAR(p.x, axis.x, 1e-6);
  EXPECT_NEAR(p.y, axis.y, 1e-6);
  EXPECT_NEAR(p.z, axis.z, 1e-6);
  TW3DMatrix back{};
  back.SetAxisAngle(axis, -1.2f);
  TW3DMatrix identity{};
  identity.SetIdentity();
  ExpectNear(Product(m, back), identity, 1e-6);
  // Through the Euler angles and back to the same rotation.
  float a, b, c;
  m.GetEulerAngles(a, b, c);
  TW3DMatrix euler{};
  euler.SetRotationFromAngles(0, 0, 0);
  euler.SetEulerAngles(a, b, c);
  ExpectNear(euler, m, 2e-6);
}

TW3DMatrix Sample() {
  TW3DMatrix m{};
  m.SetEulerAngles(0.5f, -0.25f, 1.0f);
  // Scaling comes before Translate and skips entries 9..11, so the translation stays exactly (10,
  // -20, 30).
  for (int i = 0; i < 9; ++i) m.m[i] *= 2.0f;  // uniform scale
  m.Translate(TW3DVector{10, -20, 30});
  return m;
}

TEST(Matrix, TransformAndComposition) {
  TW3DMatrix t{};
  t.SetIdentityAt(TW3DVector{1, 2, 3});
  t.m[0] = 0;  // x axis goes to y
  t.m[1] = 1;
  t.m[3] = -1;  // y axis goes to -x
  t.m[4] = 0;
  TW3DVector p{2, 5, 7};
  // x = -5 + 1 = -4, y = 2 + 2 = 4 and z = 7 + 3 = 10: the rotation is applied first, then the
  // translation is added.
  t.TransformPoint(p);
  EXPECT_EQ(p.x, -4.0f);
  EXPECT_EQ(p.y, 4.0f);
  EXPECT_EQ(p.z, 10.0f);

  const TW3DMatrix a = Sample();
  TW3DMatrix b{};
  b.SetAxisAngle(TW3DVector{0, 0, 1}, 0.9f);
  b.Translate(TW3DVector{-3, 4, 0.5f});

  const TW3DVector start{0.7f, -1.3f, 2.2f};
  TW3DVector viaBoth = start;
  a.TransformPoint(viaBoth);
  b.TransformPoint(viaBoth);

  TW3DMatrix post = a;
  post.PostMultiply(b);  // first a, then b
  TW3DMatrix pre = b;
  pre.PreMultiply(a);  // first a, then b
  for (const TW3DMatrix* m : {&post, &pre}) {
    TW3DVector q = start;
    m->TransformPoint(q);
    EXPECT_NEAR(q.x, viaBoth.x, 1e-4);
    EXPECT_NEAR(q.y, viaBoth.y, 1e-4);
    EXPECT_NEAR(q.z, viaBoth.z, 1e-4);
  }
  ExpectNear(pre, post, 1e-5);

  // With itself as the other matrix.
  TW3DMatrix self = a, copy = a;
  self.PostMultiply(self);
  // Zero tolerance: multiplying a matrix by itself must not read entries it has already
  // overwritten. The expected value uses separate copies.
  ExpectNear(self, Product(copy, a), 0);
  self = a;
  self.PreMultiply(self);
  ExpectNear(self, Product(copy, a), 0);

  // MultiplyRotation: the rotation of the product, the translation kept.
  TW3DMatrix rot = a;
  rot.MultiplyRotation(b);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(rot.m[i], post.m[i]) << i;
  for (int i = 9; i < 12; ++i) EXPECT_EQ(rot.m[i], a.m[i]) << i;
}

TEST(Matrix, Invert) {
  const TW3DMatrix a = Sample();
  TW3DMatrix inv{};
  TW3DMatrix::Invert(inv, a);
  TW3DMatrix identity{};
  identity.SetIdentity();
  ExpectNear(Product(a, inv), identity, 1e-5);
  ExpectNear(Product(inv, a), identity, 1e-5);

  TW3DMatrix inPlace = a;
  inPlace.InvertInPlace();
  ExpectNear(inPlace, inv, 0);
  TW3DMatrix aliased = a;
  TW3DMatrix::Invert(aliased, aliased);
  ExpectNear(aliased, inv, 0);

  TW3DMatrix zero{};
  TW3DMatrix::Invert(inv, zero);
  // A matrix that cannot be inverted gives all zeros, not infinities or NaN, and nothing else
  // signals the failure.
  for (float v : inv.m) EXPECT_EQ(v, 0.0f);

  // Determinants below 1e-10 in size are raised to it, keeping their sign.
  TW3DMatrix tiny{};
  tiny.SetIdentity();
  for (int i : {0, 4, 8}) tiny.m[i] = 1e-4f;  // det 1e-12
  TW3DMatrix::Invert(inv, tiny);
  EXPECT_NEAR(inv.m[0], 100.0f, 1e-3);  // 1e-8 / 1e-10, not 1e4
  // The determinant is now -1e-12 and is raised to -1e-10. The cofactor for entry 0 does not
  // contain the changed entry and stays 1e-8, so only that result turns negative.
  tiny.m[0] = -1e-4f;
  TW3DMatrix::Invert(inv, tiny);
  EXPECT_NEAR(inv.m[0], -100.0f, 1e-3);
  EXPECT_NEAR(inv.m[4], 100.0f, 1e-3);  // (-1e-8) / (-1e-10)
}

TEST(Matrix, NormaliseRowsAndFastInvSqrt) {
  TW3DMatrix m = Sample();
  // Row 1 also stops being perpendicular to the others; only the row lengths are checked
  // afterwards, not the angles between rows.
  m.m[3] *= 7.0f;  // one row no longer of the common scale
  m.NormaliseRows();
  for (int row = 0; row < 3; ++row) {
    const float* r = &m.m[row * 3];
    EXPECT_NEAR(std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]), 1.0, 1e-4) << row;
  }
  EXPECT_EQ(m.m[9], 10.0f);
  EXPECT_EQ(m.m[10], -20.0f);

  // Steps of 1.37 cover forty powers of ten in about 290 values, with varied mantissas and both
  // odd and even exponents.
  for (float x = 1e-20f; x < 1e20f; x *= 1.37f) {
    const double exact = 1.0 / std::sqrt(double{x});
    EXPECT_NEAR(FastInvSqrt(x) / exact, 1.0, 1e-4) << x;
  }
  for (float x : {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 16.0f, 0.999999f, 1.000001f}) {
    EXPECT_NEAR(FastInvSqrt(x) * std::sqrt(x), 1.0, 1e-4) << x;
  }
  // Zero gives a finite number where 1 / sqrt(0) would be infinite.
  EXPECT_TRUE(std::isfinite(FastInvSqrt(0.0f)));
}

TEST(Matrix, DumpWritesFiveLines) {
  namespace fs = std::filesystem;
  testsupport::TempDir dir("veldmark-maths");
  const fs::path file = dir.Path() / "debug.txt";
  ASSERT_TRUE(platform::SetDebugOutputFile(file.string()));
  platform::SetDebugOutputEcho(false);
  TW3DMatrix m{};
  m.SetIdentityAt(TW3DVector{1.5f, -2, 0.125f});
  m.Dump();
  // Both settings outlive this test, so they are set again before the file is read, and later
  // output does not go into it.
  platform::SetDebugOutputFile("");
  platform::SetDebugOutputEcho(true);

  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::string expected =
      "   1.00000, 0.00000, 0.00000\n"
      "   0.00000, 1.00000, 0.00000\n"
      "   0.00000, 0.00000, 1.00000\n"
      "   1.50000, -2.00000, 0.12500\n";
  // rfind from position 0 asks whether the text starts with the word. The rest of the first line
  // is not compared.
  ASSERT_EQ(s.rfind("Matrix:", 0), 0u) << s;
  // Without a newline, find returns npos and npos + 1 wraps to 0, so the comparison below would
  // take in the whole text.
  ASSERT_NE(s.find('\n'), std::string::npos);
  EXPECT_EQ(s.substr(s.find('\n') + 1), expected);
}

}  // namespace
