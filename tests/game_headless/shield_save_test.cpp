// The two shields on the default land, headless: the neutral player casts a
// magic and a physical shield through the game's magic, the game is saved
// while the physical one still swells and loaded, and the loaded game goes
// on turn by turn with the same saved state (the spells, their map objects
// and exclusion rings) as the game that was never interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/player/influencering.h"
#include "game/world/magic/spellshield.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kMagicShield = 19;
constexpr int32_t kPhysicalShield = 20;
constexpr int32_t kAfterSave = 40;

using ShieldSaved = testsupport::DefaultLandTest;

}  // namespace

TEST_F(ShieldSaved, BothShieldsGoOnAlikeAfterASaveAndLoad) {
  Living* villager = TheGlobalLists().livingHead;
  while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
  ASSERT_NE(villager, nullptr);
  const MapCoords at = villager->position;
  const MapCoords beside(at.x + 40 * 65536 / 10, at.z);
  const int32_t ringsBefore = InfluenceRing::Count();
  MagicSystem& magic = game_->Context().Magic();
  GPlayer& neutral = game_->players[kNeutralPlayer];
  ASSERT_TRUE(magic.CastSpellAtPosition(neutral, kMagicShield, at, at, nullptr, 1.0f));
  ASSERT_TRUE(magic.CastSpellAtPosition(neutral, kPhysicalShield, beside, beside, nullptr, 1.0f));
  ASSERT_EQ(SpellShield::Count(), 2);
  ASSERT_EQ(MapShield::Count(), 2);
  // The two players in use are shut out of each.
  EXPECT_EQ(InfluenceRing::Count(), ringsBefore + 4);
  EXPECT_NE(SpellShield::FindAt(at, SpellShield::kMaskMagic), nullptr);
  EXPECT_NE(SpellShield::FindAt(beside, SpellShield::kMaskPhysical), nullptr);
  RunTurns(3);

  const std::string file = (work_.Path() / "shields.sav").string();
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
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(SpellShield::Count(), 2);
  EXPECT_EQ(MapShield::Count(), 2);
  EXPECT_EQ(InfluenceRing::Count(), ringsBefore + 4);
  EXPECT_NE(SpellShield::FindAt(beside, SpellShield::kMaskPhysical), nullptr);
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
