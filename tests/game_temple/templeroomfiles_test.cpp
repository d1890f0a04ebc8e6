// The rooms' camera paths and glow files (read back, and damaged files
// refused with the reason) and the hub doors' parameter sequence.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/temple/templecamerapath.h"
#include "game/temple/templedoors.h"
#include "game/temple/templeglows.h"

namespace {

// Overwrites four bytes in place in the machine's own byte order; the vector never grows, so at +
// 4 must lie within it.
void Put4(std::vector<uint8_t>& b, size_t at, uint32_t w) { std::memcpy(b.data() + at, &w, 4); }

// Three keys make two legs, and the middle key is off the straight line between the outer two, so
// an evaluation that skipped it would give other numbers.
std::vector<TempleCameraKey> ThreeKeys() {
  return {{{0, 10, 40}, {0, 5, 0}}, {{20, 10, 20}, {0, 5, 0}}, {{40, 12, 0}, {0, 6, 0}}};
}

TEST(TempleCameraPath, EvaluatesBetweenKeysAndHoldsTheLastKeyAtTheEnd) {
  TempleCameraPath path;
  std::string why;
  ASSERT_TRUE(path.Parse(TempleCameraPath::Write(2000, ThreeKeys()), &why)) << why;
  TW3DVector eye, target;
  path.Evaluate(0, &eye, &target);
  EXPECT_FLOAT_EQ(eye.z, 40.0f);
  path.Evaluate(500, &eye, &target);  // halfway through the first leg
  EXPECT_FLOAT_EQ(eye.x, 10.0f);
  EXPECT_FLOAT_EQ(eye.z, 30.0f);
  // 2000 ms over two legs is 1000 ms a leg, so 1500 is halfway from key 1 to key 2: x from 20 to
  // 40 gives 30, the target's y from 5 to 6 gives 5.5.
  path.Evaluate(1500, &eye, &target);
  EXPECT_FLOAT_EQ(eye.x, 30.0f);
  EXPECT_FLOAT_EQ(target.y, 5.5f);
  // At and past the duration the path neither wraps nor runs on. The tolerance lets it stop a hair
  // short of the last key: 0.03 is 0.15% of the last leg's 20 units in x.
  for (uint32_t t : {2000u, 2001u, 90000u}) {
    path.Evaluate(t, &eye, &target);
    EXPECT_NEAR(eye.x, 40.0f, 0.03f) << t;
    EXPECT_NEAR(eye.y, 12.0f, 0.01f) << t;
    EXPECT_NEAR(target.y, 6.0f, 0.01f) << t;
  }
}

TEST(TempleCameraPath, DamagedFilesAreRefusedWithTheReason) {
  const std::vector<uint8_t> good = TempleCameraPath::Write(2000, ThreeKeys());
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  // oneKey is written whole, so its header agrees with its bytes and only the key count can refuse
  // it. The cut at 8 bytes ends just before the count word.
  std::vector<uint8_t> bigSize = good, oneKey = TempleCameraPath::Write(1000, {ThreeKeys()[0]}), moreKeys = good,
                       noTime = good, cut(good.begin(), good.begin() + 8);
  // The header's words as patched here: file size at 0, duration in ms at 4, key count at 8. One
  // word changes per copy, so each refusal has a single cause.
  Put4(bigSize, 0, 1u << 30);
  Put4(moreKeys, 8, 1000);
  Put4(noTime, 4, 0);
  const Case cases[] = {
      {"shorter than the header", cut, "shorter than its header"},
      {"a size word past the file", bigSize, "says it is 1073741824 bytes"},
      {"one key", oneKey, "fewer than two"},
      {"more keys than bytes", moreKeys, "keys do not fill"},
      {"no duration", noTime, "lasts 0 ms"},
  };
  for (const Case& c : cases) {
    // A fresh path for each case, so Loaded() can't be left over from an earlier parse.
    TempleCameraPath path;
    std::string why;
    EXPECT_FALSE(path.Parse(c.bytes, &why)) << c.what;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    EXPECT_FALSE(path.Loaded()) << c.what;
  }
  TempleCameraPath missing;
  std::string why;
  EXPECT_FALSE(missing.Load("nowhere.cam", &why));
  EXPECT_NE(why.find("nowhere.cam cannot be read"), std::string::npos) << why;
}

TEST(TempleGlows, ReadBackAndDamagedChainsRefused) {
  TempleGlow lamp;
  lamp.kind = 1;
  lamp.colour = {1.0f, 0.5f, 0.25f};
  lamp.position = {3.0f, 8.0f, -2.0f};
  lamp.flags = 1;
  lamp.coneLength = 12.0f;
  lamp.coneAngle = 30.0f;
  lamp.sizeFactor = 2.0f;
  // The same glow twice: the checks on glows[1] hold only if the reader steps over the first
  // record by exactly its length.
  const std::vector<uint8_t> good = WriteTempleGlows({lamp, lamp});
  std::vector<TempleGlow> glows;
  std::string why;
  ASSERT_TRUE(ParseTempleGlows(good, &glows, &why)) << why;
  ASSERT_EQ(glows.size(), 2u);
  EXPECT_EQ(glows[1].kind, 1);
  EXPECT_EQ(glows[1].flags, 1);
  EXPECT_FLOAT_EQ(glows[1].position.y, 8.0f);
  EXPECT_FLOAT_EQ(glows[1].sizeFactor, 2.0f);
  float outer = 0, inner = 0;
  // 1.1456439 is the length of the colour (1, 0.5, 0.25): the root of 1 + 0.25 + 0.0625. The outer
  // size comes to about 0.229 and the inner to 0.137.
  TempleGlowSpriteSizes(glows[0], &outer, &inner);
  EXPECT_NEAR(outer, 2.0f * 1.1456439f * 2.0f * 0.05f, 1e-5f);
  EXPECT_NEAR(inner, 1.2f * 1.1456439f * 2.0f * 0.05f, 1e-5f);
  // A file of the count 0 alone: no glows, and no refusal.
  ASSERT_TRUE(ParseTempleGlows({0, 0, 0, 0}, &glows, &why)) << why;
  // The vector still held the two lamps, so a successful parse replaces what was there and doesn't
  // append.
  EXPECT_TRUE(glows.empty());
  std::vector<uint8_t> zeroLength = good, longRecord = good, moreCount = good, fewerCount = good;
  // A record starts with its own length, so this offset is the second record's length word. The
  // count is the file's last four bytes, after the records.
  Put4(zeroLength, kTempleGlowRecordBytes, 0);
  Put4(longRecord, 0, 100000);
  Put4(moreCount, good.size() - 4, 3);
  Put4(fewerCount, good.size() - 4, 1);
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* says;
  } cases[] = {
      {"a record of length 0 (which would never end)", zeroLength, "glow 1 is 0 bytes"},
      {"a record longer than the file", longRecord, "glow 0 is 100000 bytes"},
      {"a count above the records", moreCount, "names 3 glows and holds 2"},
      {"a count below the records", fewerCount, "past its 1 glows"},
      {"three bytes", {1, 2, 3}, "shorter than its count"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseTempleGlows(c.bytes, &glows, &why)) << c.what;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    // Holds for the wrong counts too, where both records read well before the count refuses them:
    // no partial list is left behind.
    EXPECT_TRUE(glows.empty()) << c.what;
  }
}

// One parameter runs through the whole movement: 0 to 1 opens, 1 to 2 closes, and Update adds
// speed times seconds, so 0.25 s at speed 2 gives 0.5.
TEST(TempleDoors, OpenReverseAndCloseRunTheirParameter) {
  TempleDoors doors;
  std::vector<int32_t> samples;
  doors.SetSound([&](int32_t s) { samples.push_back(s); });
  doors.Open(5, 0.0f, 2.0f);
  EXPECT_EQ(doors.SelectedDoor(), 5);
  doors.Update(0.25f);
  EXPECT_FLOAT_EQ(doors.Parameter(), 0.5f);
  EXPECT_EQ(samples, std::vector<int32_t>{TempleDoors::kOpenSample});
  // Opening the selected door again only changes its speed.
  doors.Open(5, 0.0f, 1.0f);
  // The start value 0 passed to the second Open is ignored; taking it would make the half-open
  // door jump shut.
  EXPECT_FLOAT_EQ(doors.Parameter(), 0.5f);
  EXPECT_FLOAT_EQ(doors.Speed(), 1.0f);
  doors.Update(1.0f);
  EXPECT_FLOAT_EQ(doors.Parameter(), 1.0f) << "clamped fully open";
  doors.Update(1.0f);
  EXPECT_FLOAT_EQ(doors.Parameter(), 1.0f) << "a fully open door stays open";
  // The array needs room for kSubMeshMatrices values. A door is named by its first leaf, so door 5
  // turns 5 and 6 by opposite angles, 80 degrees each when fully open.
  float yaw[TempleDoors::kSubMeshMatrices];
  doors.SubMeshYaws(yaw);
  EXPECT_NEAR(yaw[5], -2.0f * 0.6981317f, 1e-3f);
  EXPECT_NEAR(yaw[6], 2.0f * 0.6981317f, 1e-3f);
  EXPECT_EQ(yaw[7], 0.0f);
  // Reversed exactly open: 2 - 1 = 1 is nudged to 2.01, which closes.
  doors.Reverse(-1, 1.6f);
  // The nudge is needed because 1 is where an open door rests: Update would leave it there.
  EXPECT_FLOAT_EQ(doors.Parameter(), 2.01f);
  EXPECT_EQ(samples.back(), TempleDoors::kCloseSample);
  doors.Update(0.1f);
  EXPECT_EQ(doors.SelectedDoor(), -1) << "past 2 the door is shut";
  EXPECT_EQ(doors.Parameter(), 0.0f);
  EXPECT_EQ(doors.LeafAngle(), 0.0f);
  // An opening door reversed closes from the same angle.
  doors.Open(9, 0.0f, 1.0f);
  // Reversing mirrors the parameter about 1: 0.3 becomes 2 - 0.3 = 1.7, where the leaves stand at
  // the same angle, so they don't jump.
  doors.Update(0.3f);
  const float angle = doors.LeafAngle();
  doors.Reverse(-1, 1.0f);
  EXPECT_NEAR(doors.Parameter(), 1.7f, 1e-5f);
  EXPECT_NEAR(doors.LeafAngle(), angle, 1e-3f);
  doors.Close();
  // Close goes straight to the shut end without an Update.
  EXPECT_FLOAT_EQ(doors.Parameter(), 2.0f);
}

}  // namespace
