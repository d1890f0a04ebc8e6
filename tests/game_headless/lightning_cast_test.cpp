// The lightning miracle on the default land, headless: cast at a villager
// through the game's magic it shows its forked bolt, its strikes reach the
// things around the target (their life falls), and a game saved while the
// bolt still forks goes on, loaded, turn by turn with the same saved state
// as the game that was never interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/rules/lightning_rules.h"
#include "game/world/magic/spell.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kLightning = 2;
constexpr int32_t kAfterSave = 40;

using LightningCast = testsupport::DefaultLandTest;

Villager* FirstVillager() {
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (auto* v = dynamic_cast<Villager*>(l)) return v;
  return nullptr;
}

}  // namespace

TEST_F(LightningCast, TheBoltStrikesAroundItsTargetAndGoesOnAlikeAfterASaveAndLoad) {
  Villager* villager = FirstVillager();
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  std::map<Living*, float> lifeBefore;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (l->position.Distance(at) < 30.0f) lifeBefore[l] = l->GetLife();
  ASSERT_FALSE(lifeBefore.empty());
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[0], kLightning, at, at, nullptr, 1.0f));
  ASSERT_EQ(Spell::Count(), 1);
  ASSERT_NE(Spell::First()->effect, nullptr) << "the lightning shows its effect file";
  RunTurns(4);
  ASSERT_EQ(Spell::Count(), 1);
  EXPECT_EQ(LightningDataCount(), 1) << "the bolt runs";

  const std::string file = (work_.Path() / "lightning.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
    }
  };
  std::vector<uint64_t> whole, again;
  run(&whole);
  int32_t struck = 0;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) {
    const auto before = lifeBefore.find(l);
    if (before != lifeBefore.end() && l->GetLife() < before->second) ++struck;
  }
  const int32_t gone = static_cast<int32_t>(lifeBefore.size()) - [&] {
    int32_t n = 0;
    for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving) n += lifeBefore.count(l) != 0 ? 1 : 0;
    return n;
  }();
  EXPECT_GT(struck + gone, 0) << "a strike reached a living thing near the target";

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  ASSERT_EQ(Spell::Count(), 1);
  EXPECT_EQ(LightningDataCount(), 1);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
