// The default land's scenery: its features and gate stand on the map as the
// land set them, and the written land gives each back as the same line.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "game/core/setup/mapsetup.h"
#include "game/core/state/gamestate.h"
#include "game/world/features/feature.h"
#include "game/world/things/thinglists.h"
#include "tests/support/headless_land.h"
#include "tests/support/land_counts.h"

namespace {

using testsupport::CountOf;
using testsupport::CountStanding;
using HeadlessScenery = testsupport::HeadlessLandTest;

}  // namespace

TEST_F(HeadlessScenery, TheLandsFeaturesStandAndAreWrittenBackAsTheyWereRead) {
  StartLand();
  // The gate counts as a Feature too, so three here and one AnimatedStatic below leave two plain
  // features.
  EXPECT_EQ(CountStanding<Feature>(), 3) << "two features and a gate";
  EXPECT_EQ(CountStanding<AnimatedStatic>(), 1);
  EXPECT_EQ(AnimatedStatic::ListCount(), 1);
  AnimatedStatic* gate = AnimatedStatic::ListHead();
  ASSERT_NE(gate, nullptr);
  // The land's line gives the angle in thousandths of a radian: its 1570 reads back as 1.57, and
  // is written as 1570 again below.
  EXPECT_NEAR(gate->GetAngle(), 1.57f, 1e-4f);
  EXPECT_EQ(gate->IsBuilt(), 1);

  const std::string path = (work_.Path() / "written.txt").string();
  ASSERT_EQ(SetupSaveLand(path), 1);
  std::ifstream in(path);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(CountOf(text, "CREATE_NEW_FEATURE(\"2470.00,2070.00\", \"FEATURE_04\", 1200, 1000, 0)"), 1) << text;
  EXPECT_EQ(CountOf(text, "CREATE_NEW_FEATURE(\"2640.00,2080.00\", \"FEATURE_12\", 0, 1200, 0)"), 1) << text;
  EXPECT_EQ(CountOf(text, "CREATE_ANIMATED_STATIC(\"2700.00,2180.00\", \"ANIMATED_01\", 1570, 1000)"), 1) << text;
  // The gate must be written only by its own command: had it also gone out as a plain feature,
  // this count would be 3.
  EXPECT_EQ(CountOf(text, "CREATE_NEW_FEATURE("), 2);
}
