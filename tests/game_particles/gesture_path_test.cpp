// Gesture paths and symbols: a path's point at a length (the first at 0,
// the last beyond the end, coincident points giving the first, a path of two
// points walked between them), a symbol block read into its unit square
// (its extent, aspect, outline length and even resampling), a symbol's point
// by index share, the rectangle fitted to a symbol's extent, a missing symbol
// file taking the reference symbol's outline, damaged blocks refused with
// their reason, and a rectangle's point laid on the land or, off the land,
// 400 units from the eye.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "game/particles/gesture_path.h"
#include "tests/support/temp_dir.h"

namespace {

void Put(std::vector<uint8_t>* b, uint32_t w) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(w >> (8 * i)));
}
void PutF(std::vector<uint8_t>* b, float f) {
  uint32_t w = 0;
  std::memcpy(&w, &f, 4);
  Put(b, w);
}

// A symbol block of file points (X, Y, Z).
std::vector<uint8_t> Block(const std::vector<TW3DVector>& points) {
  std::vector<uint8_t> b;
  Put(&b, static_cast<uint32_t>(12 + 24 * points.size()));
  Put(&b, 0);
  Put(&b, static_cast<uint32_t>(points.size()));
  for (const TW3DVector& p : points) {
    PutF(&b, p.x), PutF(&b, p.y), PutF(&b, p.z);
    for (int i = 0; i < 3; ++i) PutF(&b, 0.0f);
  }
  return b;
}

void ExpectNear(const TW3DVector& a, const TW3DVector& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(GesturePath, APointAtALengthLiesOnThePathAndItsEndsHoldBeyondIt) {
  GesturePath path;
  EXPECT_EQ(path.TotalLength(), 0.0f);
  for (const TW3DVector& p : {TW3DVector{0, 0, 0}, TW3DVector{10, 0, 0}, TW3DVector{10, 0, 5}}) path.Append(p);
  EXPECT_FLOAT_EQ(path.TotalLength(), 15.0f);
  const struct {
    float length;
    TW3DVector at;
  } cases[] = {
      {0.0f, {0, 0, 0}}, {4.0f, {4, 0, 0}},  {10.0f, {10, 0, 0}}, {12.5f, {10, 0, 2.5f}},
      {15.0f, {10, 0, 5}}, {99.0f, {10, 0, 5}}, {2.0f, {2, 0, 0}},   // a shorter length after a longer one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ExpectNear(path.PointAtLength(c.length), c.at);
  }
  ExpectNear(path.PointAtFraction(0.5f), TW3DVector{7.5f, 0, 0});
  // A moved point changes the lengths.
  path.SetPoint(2, TW3DVector{10, 0, 10});
  EXPECT_FLOAT_EQ(path.TotalLength(), 20.0f);

  GesturePath same;
  same.Append(TW3DVector{3, 1, 2});
  same.Append(TW3DVector{3, 1, 2});
  ExpectNear(same.PointAtLength(0.0f), TW3DVector{3, 1, 2});
  ExpectNear(same.PointAtLength(1.0f), TW3DVector{3, 1, 2});
  // Two points apart are walked between them.
  GesturePath two;
  two.Append(TW3DVector{0, 0, 0});
  two.Append(TW3DVector{0, 8, 0});
  ExpectNear(two.PointAtFraction(0.25f), TW3DVector{0, 2, 0});
}

TEST(PathSymbol, ABlockIsReadIntoTheUnitSquareAndResampledEvenlyAlongItsOutline) {
  // An L: from the top left (-100, 100) down to (-100, -100), then right to (100, -100).
  PathSymbol s;
  std::string error;
  ASSERT_TRUE(ReadPathSymbolBlock(Block({{-100, 0, 100}, {-100, 0, -100}, {100, 0, -100}, {100, 0, -100}}), &s, &error))
      << error;
  ASSERT_EQ(s.Count(), 4);
  EXPECT_FLOAT_EQ(s.minU, 0.0f);
  EXPECT_FLOAT_EQ(s.maxU, 1.0f);
  EXPECT_FLOAT_EQ(s.minV, 0.0f);
  EXPECT_FLOAT_EQ(s.maxV, 1.0f);
  EXPECT_FLOAT_EQ(s.aspect, 1.0f);
  EXPECT_FLOAT_EQ(s.length, 2.0f);
  // Four points at 0, 1/4, 1/2, 3/4 of the outline: the last stops short of its end.
  ExpectNear(s.points[0], TW3DVector{0, 0, 0});
  ExpectNear(s.points[1], TW3DVector{0, 0, 0.5f});
  ExpectNear(s.points[2], TW3DVector{0, 0, 1.0f});
  ExpectNear(s.points[3], TW3DVector{0.5f, 0, 1.0f});
  // By index share: the middle of four is between the second and third.
  ExpectNear(s.PointAt(0.5f), TW3DVector{0, 0, 0.75f});
  ExpectNear(s.PointAt(-1.0f), s.points[0]);
  ExpectNear(s.PointAt(2.0f), s.points[3]);

  // A flat symbol is as wide as it needs: aspect 1 when it has no height.
  PathSymbol flat;
  ASSERT_TRUE(ReadPathSymbolBlock(Block({{-100, 0, 0}, {0, 0, 0}, {100, 0, 0}}), &flat, &error));
  EXPECT_FLOAT_EQ(flat.aspect, 1.0f);
  ExpectNear(flat.PointAt(0.5f), flat.points[1]);
  // A half-wide symbol fills the rectangle's width twice over.
  PathSymbol narrow;
  ASSERT_TRUE(ReadPathSymbolBlock(Block({{-50, 0, 100}, {50, 0, -100}}), &narrow, &error));
  EXPECT_FLOAT_EQ(narrow.aspect, 0.5f);
  float rect[4] = {100, 100, 200, 300};
  narrow.FitRect(rect);
  EXPECT_FLOAT_EQ(rect[0], 50.0f);
  EXPECT_FLOAT_EQ(rect[2], 250.0f);
  EXPECT_FLOAT_EQ(rect[1], 100.0f);
  EXPECT_FLOAT_EQ(rect[3], 300.0f);
}

TEST(PathSymbol, DamagedBlocksAreRefusedWithTheirReason) {
  std::vector<uint8_t> good = Block({{0, 0, 0}, {10, 0, 0}});
  std::vector<uint8_t> cut(good.begin(), good.end() - 4);
  std::vector<uint8_t> tooMany = good;
  tooMany[8] = 3;  // three points in the room of two
  std::vector<uint8_t> none = Block({});
  std::vector<uint8_t> nan = good;
  const float bad = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&nan[12], &bad, 4);
  const struct {
    const char* what;
    std::vector<uint8_t> block;
    const char* reason;
  } cases[] = {
      {"shorter than its header", {1, 2, 3}, "header"},
      {"cut short", cut, "the file has"},
      {"a count past its size", tooMany, "does not fit"},
      {"no points", none, "does not fit"},
      {"a point that is no number", nan, "not a number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PathSymbol s;
    s.length = 7.0f;
    std::string error;
    EXPECT_FALSE(ReadPathSymbolBlock(c.block, &s, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(s.length, 7.0f);  // untouched
  }
}

TEST(PathSymbol, AMissingSymbolFileTakesTheReferenceSymbolsOutline) {
  testsupport::TempDir dir("veldmark-symbols");
  std::filesystem::create_directories(dir.Path() / "data" / "symbols");
  auto write = [&](int n, const std::vector<uint8_t>& b) {
    std::ofstream((dir.Path() / "data" / "symbols" / ("PathSymbol" + std::to_string(n) + ".cam")).string(),
                  std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  write(kReferencePathSymbol, Block({{-100, 0, 0}, {100, 0, 0}}));       // length 1
  write(7, Block({{-100, 0, 100}, {-100, 0, -100}, {100, 0, -100}}));   // length 2
  const std::filesystem::path kept = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  ForgetPathSymbols();
  const PathSymbol* found = GetPathSymbol(9);
  const PathSymbol* reference = GetPathSymbol(kReferencePathSymbol);
  const PathSymbol missing = found != nullptr ? *found : PathSymbol{};
  const float referenceLength = reference != nullptr ? reference->length : -1.0f;
  const float relative = GetPathSymbolRelativeLength(7);
  const bool outside = GetPathSymbol(24) == nullptr && GetPathSymbol(-1) == nullptr;
  ForgetPathSymbols();
  std::filesystem::current_path(kept);
  EXPECT_EQ(missing.Count(), 2);
  EXPECT_FLOAT_EQ(missing.length, referenceLength);
  EXPECT_FLOAT_EQ(referenceLength, 1.0f);
  EXPECT_FLOAT_EQ(relative, 2.0f);
  EXPECT_TRUE(outside);
}

class FlatView : public GestureLandView {
 public:
  bool ScreenToLand(int32_t x, int32_t y, TW3DVector* out) override {
    if (y < 0) return false;  // the sky above the screen's top
    *out = TW3DVector{static_cast<float>(x), 99.0f, static_cast<float>(y)};
    return true;
  }
  float LandHeight(float x, float) override { return x * 0.5f; }
  TW3DVector TowardsCamera(int32_t x, int32_t y, float distance) override {
    return TW3DVector{static_cast<float>(x), distance, static_cast<float>(y)};
  }
};

TEST(GestureRect, APointOfTheSquareIsTheLandUnderItsPixelOrFourHundredFromTheEye) {
  FlatView view;
  const float rect[4] = {10, 20, 29, 59};  // 20 x 40 pixels
  ExpectNear(GestureRectPointToLand(rect, 0.5f, 0.25f, view), TW3DVector{20, 10, 30});
  ExpectNear(GestureRectPointToLand(rect, 0.0f, 0.0f, view), TW3DVector{10, 5, 20});
  const float sky[4] = {0, -50, 10, -10};
  ExpectNear(GestureRectPointToLand(sky, 0.0f, 0.0f, view), TW3DVector{0, 400, -50});
}

}  // namespace
