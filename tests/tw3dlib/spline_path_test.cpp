// Key-framed spline paths: segment times from speeds, the motion along a
// segment, the ends, tangents; stored blocks; camera and fall key paths.
#include "tw3dlib/path/spline_path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tw3dlib/path/key_path.h"

namespace {

// Checks timed spline paths and the key paths for cameras and falls. A SplinePath is created,
// given keys and speeds and then built; times, length and any cursor evaluation rest on that
// Build. The cursor keeps its segment and parameter between calls, so one test moves it back and
// forth in time. Key paths are sampled straight from byte blocks that the tests fill by hand:
// size, frame count and key count, then the floats of each key.
struct SpeedCase {
  float v0, v1;
  float parameterAt500;
};

TEST(SplinePath, SpeedsGiveTimesAndParameters) {
  // Each case averages 10 units a second over 10 units, hence 1000 ms. Speeding up from 0 to 20
  // covers 0.5 x 20 x 0.5 x 0.5 = 2.5 units by 500 ms, parameter 0.25; slowing from 20 to 0 covers
  // 7.5 units, 0.75.
  const SpeedCase cases[] = {{10, 10, 0.5f}, {0, 20, 0.25f}, {20, 0, 0.75f}};
  for (const SpeedCase& c : cases) {
    SplinePath* p = SplinePath::Create(2);
    ASSERT_NE(p, nullptr);
    p->SetKey(0, {0, 0, 0});
    p->SetKey(1, {10, 0, 0});
    p->Speeds()[0] = c.v0;
    p->Speeds()[1] = c.v1;
    p->Build();
    EXPECT_EQ(p->Duration(), 1000);
    EXPECT_FLOAT_EQ(p->Times()[1], 1000.0f);
    SplinePathCursor cursor;
    cursor.Init(p);
    TW3DVector out;
    cursor.Evaluate(500, out);
    EXPECT_NEAR(cursor.parameter, c.parameterAt500, 1e-5f) << c.v0 << "," << c.v1;
    p->Destroy();
  }
}

TEST(SplinePath, CreateDefaultsAndEnds) {
  SplinePath* p = SplinePath::Create(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ByteLength(), 36u + 44u * 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p->Speeds()[i], 10.0f);
  p->SetKey(0, {0, 0, 0});
  p->SetKey(1, {5, 0, 0});
  p->SetKey(2, {20, 0, 0});
  p->SetKey(7, {1, 2, 3});  // out of range: key 0
  EXPECT_EQ(p->Keys()[0].y, 2.0f);
  // Puts key 0 back before Build, since the stray write would bend the straight path tested below.
  p->SetKey(0, {0, 0, 0});
  p->Build();
  // Speeds of 10: a segment of length L takes L x 100 ms.
  EXPECT_FLOAT_EQ(p->Times()[1], 500.0f);
  // 500 ms for the first 5 units plus 1500 ms for the next 15.
  EXPECT_FLOAT_EQ(p->Times()[2], 2000.0f);
  EXPECT_FLOAT_EQ(p->TotalLength(), 20.0f);
  // Collinear keys: a straight path.
  for (int t = 0; t <= 2000; t += 100) {
    SplinePathCursor c;
    c.Init(p);
    TW3DVector out;
    c.Evaluate(t, out);
    EXPECT_NEAR(out.y, 0.0f, 1e-5f);
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);
  }
  SplinePathCursor c;
  c.Init(p);
  TW3DVector out;
  c.Evaluate(1200, out);
  // 1200 ms lies in the second segment, which runs from 500 to 2000 ms.
  const float before = c.parameter;
  c.Evaluate(0, out);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(c.parameter, 0.0f);
  c.Evaluate(1200, out);
  c.Evaluate(2000, out);
  EXPECT_EQ(out.x, 20.0f);
  // At the end the cursor gives the last key's position without touching its parameter, so the
  // value from the call at 1200 ms remains.
  EXPECT_EQ(c.parameter, before);  // unchanged at the end
  // A second path read at the cursor's place.
  TW3DVector second;
  c.Evaluate(1200, out);
  p->GetPointAt(c.segment, c.parameter, second);
  EXPECT_EQ(second.x, out.x);
  p->Destroy();
}

TEST(SplinePath, StoredBlocksAreChecked) {
  SplinePath* p = SplinePath::Create(2);
  ASSERT_NE(p, nullptr);
  const uint32_t size = p->ByteLength();
  std::vector<uint8_t> bytes(size);
  // A path is one contiguous block of ByteLength bytes, here 36 + 44 x 2 = 124, so a plain copy
  // serves as its stored form.
  std::memcpy(bytes.data(), p, size);
  EXPECT_EQ(SplinePath::CheckStoredBlock(bytes.data(), size), size);
  bytes[2] = 99;  // the track-file mark: the length is the low 16 bits
  EXPECT_EQ(SplinePath::CheckStoredBlock(bytes.data(), size), size);
  EXPECT_EQ(SplinePath::CheckStoredBlock(bytes.data(), size - 1), 0u);  // truncated
  bytes[0] = static_cast<uint8_t>(size + 4);                            // lying length
  EXPECT_EQ(SplinePath::CheckStoredBlock(bytes.data(), size + 8), 0u);
  bytes[0] = static_cast<uint8_t>(size);
  // The true length is back in place, so the key count alone causes the refusal.
  bytes[4] = 1;  // one key
  EXPECT_EQ(SplinePath::CheckStoredBlock(bytes.data(), size), 0u);
  p->Destroy();
}

TEST(KeyPath, CameraPathSamplesBetweenKeys) {
  // Three keys over 10 frames.
  std::vector<uint8_t> block(CameraPath::BlockSize(3));
  const int32_t size = static_cast<int32_t>(block.size());
  const uint32_t frames = 10, keys = 3;
  std::memcpy(block.data(), &size, 4);
  std::memcpy(block.data() + 4, &frames, 4);
  std::memcpy(block.data() + 8, &keys, 4);
  // Six floats a key: the eye's x, y, z, then the target's.
  const float k[18] = {0, 0, 0, 1, 1, 1, 10, 0, 0, 1, 1, 1, 20, 0, 0, 1, 1, 1};
  std::memcpy(block.data() + 12, k, sizeof k);
  EXPECT_EQ(CameraPath::Check(block.data(), size), 1);
  EXPECT_EQ(CameraPath::Check(block.data(), size - 1), 0);
  TW3DVector eye, target;
  CameraPath::Sample(block.data(), 0, nullptr, &eye, &target);
  EXPECT_EQ(eye.x, 0.0f);
  CameraPath::Sample(block.data(), 4, nullptr, &eye, &target);
  // Three keys make two intervals, so frame 4 of 10 falls at 4 x 2 / 10 = 0.8 of the first one,
  // between x 0 and 10.
  EXPECT_NEAR(eye.x, 8.0f, 1e-5f);
  CameraPath::Sample(block.data(), 10, nullptr, &eye, &target);  // frame count exactly: not clamped
  EXPECT_NEAR(eye.x, 20.0f, 1e-4f);
  TW3DMatrix shift;
  shift.SetIdentityAt({100, 0, 0});
  CameraPath::Sample(block.data(), 0, &shift, &eye, &target);
  // The matrix is applied to eye and target alike: 0 and 1 become 100 and 101.
  EXPECT_EQ(eye.x, 100.0f);
  EXPECT_EQ(target.x, 101.0f);
}

TEST(KeyPath, FallPathInterpolatesTheMatrix) {
  std::vector<uint8_t> block(FallPath::BlockSize(2));
  const int32_t size = static_cast<int32_t>(block.size());
  const uint32_t frames = 4, keys = 2;
  std::memcpy(block.data(), &size, 4);
  std::memcpy(block.data() + 4, &frames, 4);
  std::memcpy(block.data() + 8, &keys, 4);
  // Eighteen floats a key, with the position at 0 and the matrix from 6 on.
  float k[36] = {};
  k[6] = 1.0f;       // first key's matrix m0
  k[18 + 6] = 3.0f;  // second key's
  k[18 + 0] = 4.0f;  // second key's position x
  std::memcpy(block.data() + 12, k, sizeof k);
  TW3DVector pos, point;
  TW3DMatrix m;
  // The matrix comes before the frame here, the reverse of CameraPath::Sample. Frame 2 of 4 is
  // halfway between the two keys, so x is (0 + 4) / 2 and m0 is (1 + 3) / 2.
  FallPath::Sample(block.data(), nullptr, 2, &pos, &point, &m);
  EXPECT_FLOAT_EQ(pos.x, 2.0f);
  EXPECT_FLOAT_EQ(m.m[0], 2.0f);
}

}  // namespace
