// The default land's story puts two whales in the sea off the island and
// keeps them swimming: between two turns of the running game each whale is
// somewhere else, still at sea.
#include <gtest/gtest.h>

#include <vector>

#include "game/script/scriptmanage.h"
#include "game/world/things/whale.h"
#include "tests/support/headless_land.h"

namespace {

class DefaultLandWhales : public testsupport::HeadlessLandTest {
 protected:
  std::vector<Whale*> Whales() {
    std::vector<Whale*> out;
    for (int32_t h = 1; h < kScriptSlotCount; ++h)
      if (auto* w = dynamic_cast<Whale*>(ScriptManage::GetThing(h))) out.push_back(w);
    return out;
  }
};

TEST_F(DefaultLandWhales, TwoWhalesSwimAtSeaFromTurnToTurn) {
  StartLand();
  ASSERT_TRUE(game_->script.LoadScriptMachine()) << game_->script.MachineProblem();
  game_->StartLandScripts();
  for (int i = 0; i < 5; ++i) game_->ProcessTurn();
  const std::vector<Whale*> whales = Whales();
  ASSERT_EQ(whales.size(), 2u);
  std::vector<MapCoords> before;
  for (Whale* w : whales) before.push_back(w->position);
  game_->ProcessTurn();
  for (size_t i = 0; i < whales.size(); ++i) {
    const MapCoords& now = whales[i]->position;
    EXPECT_TRUE(now.x != before[i].x || now.z != before[i].z) << "whale " << i << " moved";
    EXPECT_EQ(MapCoords(now.x, now.z).IsAboveSeaLevel(), 0) << "whale " << i << " is at sea";
    EXPECT_EQ(whales[i]->IsInMap(), 1);
  }
}

}  // namespace
