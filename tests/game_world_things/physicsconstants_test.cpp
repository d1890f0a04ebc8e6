// The physics constants file: rows past the count copy row 0, values are
// clamped into their columns, a missing file changes nothing, and a faulty
// file is refused with a clear complaint and the shipped values.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/world/things/physicsconstants.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test writes a small text file, loads it and reads the result back through the global row
// and error accessors. That table and complaint outlive a test, so both hooks clear them.
class ConstantsFile : public ::testing::Test {
 protected:
  void SetUp() override { ClearPhysicsConstants(); }
  void TearDown() override { ClearPhysicsConstants(); }
  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Every call reuses the same name and overwrites the previous text.
  std::string Write(const std::string& text) {
    const std::string path = (tmp_.Path() / "physicsconstants.txt").string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  static bool TableIs(const PhysicsConstantsTable& expected) {
    for (int32_t r = 0; r < kPhysicsMaterialCount; ++r)
      for (int32_t c = 0; c < kPhysicsConstantCount; ++c)
        if (PhysicsConstantsRow(r)[c] != expected[r][c]) return false;
    return true;
  }
  testsupport::TempDir tmp_{"veldmark-physics-constants"};
};

// The zeros are those left by SetUp's clear. Absence counts as no load (0) but not as an error.
TEST_F(ConstantsFile, AMissingFileLeavesEveryConstantZero) {
  EXPECT_EQ(LoadPhysicsConstantsFrom((tmp_.Path() / "absent.txt").string().c_str()), 0);
  const PhysicsConstantsTable zero = {};
  EXPECT_TRUE(TableIs(zero));
  EXPECT_EQ(PhysicsConstantsError(), "");
}

TEST_F(ConstantsFile, OneRowGivesEveryMaterialRowZero) {
  // The header holds the format number, then the row count.
  EXPECT_EQ(LoadPhysicsConstantsFrom(Write("7 1\n0.5 100 1 0.5 0.9 0.25\n").c_str()), 1);
  for (int32_t r = 0; r < kPhysicsMaterialCount; ++r) {
    EXPECT_FLOAT_EQ(PhysicsConstantsRow(r)[0], 0.5f) << r;
    EXPECT_FLOAT_EQ(PhysicsConstantsRow(r)[5], 0.25f) << r;
  }
  EXPECT_EQ(PhysicsConstantsError(), "");
}

TEST_F(ConstantsFile, ValuesOutsideTheirColumnAreClampedAndNamed) {
  // Every column at and past both ends: density 0, SpringK 500, ...
  EXPECT_EQ(LoadPhysicsConstantsFrom(Write("1 2\n0 500 -1 9 0.1 4\n3 240 10 3 1 1e9\n").c_str()), 1);
  // Row 0 goes out of range in its first five columns (500 becomes 240, -1 becomes 0), while its 4
  // sits on the limit. Row 1 sits on the upper limits except for 1e9, which becomes 4.
  const float low[6] = {0.05f, 240.0f, 0.0f, 3.0f, 0.2f, 4.0f};
  const float high[6] = {3.0f, 240.0f, 10.0f, 3.0f, 1.0f, 4.0f};
  for (int c = 0; c < 6; ++c) {
    EXPECT_FLOAT_EQ(PhysicsConstantsRow(0)[c], low[c]) << c;
    EXPECT_FLOAT_EQ(PhysicsConstantsRow(1)[c], high[c]) << c;
  }
  EXPECT_NE(PhysicsConstantsError().find("row 0 Density"), std::string::npos) << PhysicsConstantsError();
  // Row 1's only clamped value is its last, so the complaint must go on past row 0's.
  EXPECT_NE(PhysicsConstantsError().find("row 1 WindResist"), std::string::npos) << PhysicsConstantsError();
}

TEST_F(ConstantsFile, AFaultyFileIsRefusedWithTheShippedValues) {
  struct Case {
    const char* text;
    const char* complaint;
  };
  // Row counts 0 and 25 fall just outside 1 to 24. With a count of 2 and only four values in the
  // second row, the fifth column, RotDamp, is the first one missing.
  const Case cases[] = {
      {"", "format number"},
      {"1", "row count"},
      {"1 x", "row count"},
      {"1 0\n", "row count 0"},
      {"1 25\n", "row count 25"},
      {"1 3\n1 100 1 1 1 1\n1 100 1 1 1 1\n", "row 2 Density: missing"},
      {"1 2\n1 100 1 1 1 1\n1 100 1 1\n", "row 1 RotDamp: missing"},
      {"1 1\n1 100 one 1 1 1\n", "row 0 DampK: \"one\" is not a number"},
      {"1 1\n1 100 1,5 1 1 1\n", "is not a number"},
      {"1 1\n1 100 nan 1 1 1\n", "is not a number"},
      {"1 1\n1 inf 1 1 1 1\n", "is not a number"},
  };
  for (const Case& c : cases) {
    // Without this, the shipped values and complaint of the previous case could satisfy the
    // checks.
    ClearPhysicsConstants();
    // A refused file still returns 1, so only the error text tells it from a good load.
    EXPECT_EQ(LoadPhysicsConstantsFrom(Write(c.text).c_str()), 1) << c.text;
    EXPECT_TRUE(TableIs(DefaultPhysicsConstants())) << c.text;
    EXPECT_NE(PhysicsConstantsError().find(c.complaint), std::string::npos)
        << c.text << " gave: " << PhysicsConstantsError();
    EXPECT_NE(PhysicsConstantsError().find("shipped physics constants"), std::string::npos);
  }
}

TEST_F(ConstantsFile, TheShippedValuesLieInsideTheirColumns) {
  const PhysicsConstantsTable& t = DefaultPhysicsConstants();
  std::string text = "1 24\n";
  for (const auto& row : t) {
    for (float v : row) text += std::to_string(v) + " ";
    text += "\n";
  }
  std::string error, warnings;
  PhysicsConstantsTable read = {};
  // A clamp would not fail the parse, only add a warning, hence the check for empty warnings.
  // Values are not compared because std::to_string keeps just six decimals.
  ASSERT_TRUE(ParsePhysicsConstants(text.c_str(), static_cast<uint32_t>(text.size()), read, &error, &warnings));
  EXPECT_EQ(warnings, "");
}

}  // namespace
