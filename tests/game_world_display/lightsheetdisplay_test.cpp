// The particles' light sheets on the ground: each wall its rule has raised is
// a ring of 32 points about its place at its radius, closed on itself, in
// the rule's faded colour; a wall not raised yet draws nothing, and a wall
// whose data has gone is let go at the frame's end.
#include <gtest/gtest.h>

#include <memory>

#include "game/particles/rules/light_sheet_rules.h"
#include "game/world/display/lightsheetdisplay.h"
#include "game/world/display/ringdisplay.h"
#include "tw3dlib/effects/ribbon.h"

namespace {

void Frame() {
  RingDisplay::BeginFrame();
  LightSheetDisplay::DrawSheets(33);
  RingDisplay::EndFrame();
}

}  // namespace

TEST(LightSheetDisplay, EachRaisedWallIsARingOnTheGroundInItsColour) {
  RingDisplay::FreeAll();
  auto raised = std::make_unique<UR_LightSheetOnObject::AtomData>();
  raised->hasRing = true;
  raised->ringCentre = {100.0f, 0.0f, 200.0f};
  raised->ringRadius = 12.0f;
  raised->ringColour = 0x7F102040u;
  UR_LightSheetOnObject::AtomData waiting;
  Frame();
  EXPECT_EQ(LightSheetDisplay::SheetsDrawn(), 1);
  EXPECT_EQ(RingDisplay::Find(&waiting), nullptr) << "not raised yet: nothing drawn";
  const TW3DRibbon* ring = RingDisplay::Find(raised.get());
  ASSERT_NE(ring, nullptr);
  ASSERT_EQ(ring->count, UR_LightSheetOnObject::kRingPoints);
  EXPECT_EQ(ring->colour, 0x7F102040u);
  EXPECT_FLOAT_EQ(ring->height, UR_LightSheetOnObject::kWallHeight);
  EXPECT_FLOAT_EQ(ring->expansion, UR_LightSheetOnObject::kFlare);
  EXPECT_EQ(ring->points.front().x, ring->points.back().x) << "closed on itself";
  for (const TW3DVector& p : ring->points)
    EXPECT_NEAR((p.x - 100.0f) * (p.x - 100.0f) + (p.z - 200.0f) * (p.z - 200.0f), 144.0f, 0.05f);
  raised.reset();
  Frame();
  EXPECT_EQ(LightSheetDisplay::SheetsDrawn(), 0);
  EXPECT_EQ(RingDisplay::BandCount(), 0) << "the gone wall's ring is let go";
}
