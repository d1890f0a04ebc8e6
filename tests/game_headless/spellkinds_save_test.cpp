// The food, forest, storm, water and heal miracles in flight together on
// the default land, headless: cast by the neutral player through the game's
// magic, the game is saved while they run and loaded, and the loaded game
// goes on turn by turn with the same saved state as the game that was never
// interrupted.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellforest.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "tests/support/default_land.h"

namespace {

constexpr int32_t kAfterSave = 40;

using SpellKindsSaved = testsupport::DefaultLandTest;

// The first place near the point, in rings of cells, where the miracle may
// be cast.
bool PlaceFor(int32_t type, const MapCoords& near, MapCoords* out) {
  const GMagicInfo* info = GetMagicInfo(type);
  if (info == nullptr) return false;
  for (int32_t ring = 1; ring < 12; ++ring)
    for (int32_t dx = -ring; dx <= ring; ++dx)
      for (int32_t dz = -ring; dz <= ring; ++dz) {
        const MapCoords at(near.x + dx * 3 * 65536, near.z + dz * 3 * 65536, 0.0f);
        if (at.IsOnMap() != 0 && IsValidTargetPosition(*info, at, nullptr)) {
          *out = at;
          return true;
        }
      }
  return false;
}

}  // namespace

TEST_F(SpellKindsSaved, TheResourceForestStormWaterAndHealSpellsGoOnAlikeAfterASaveAndLoad) {
  Living* villager = TheGlobalLists().livingHead;
  while (villager != nullptr && dynamic_cast<Villager*>(villager) == nullptr) villager = villager->nextLiving;
  ASSERT_NE(villager, nullptr);
  // Hurt, so that a heal finds it.
  villager->life *= 0.5f;
  const struct {
    const char* name;
    int32_t type;
  } kinds[] = {{"heal", 11}, {"forest", 13}, {"food", 14}, {"storm", 16}, {"wood", 21}, {"water", 22}};
  for (const auto& k : kinds) {
    MapCoords at;
    ASSERT_TRUE(PlaceFor(k.type, villager->position, &at)) << k.name;
    EXPECT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], k.type, at, at, nullptr,
                                                             1.0f))
        << k.name;
  }
  RunTurns(3);
  // The forest holds its trees, the water and heal their effects.
  bool forestGrown = false;
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
    if (auto* f = dynamic_cast<SpellForest*>(s)) forestGrown = f->forest != nullptr;
  EXPECT_TRUE(forestGrown);
  ASSERT_GE(Spell::Count(), 2);

  const std::string file = (work_.Path() / "kinds.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<uint64_t>* hashes, std::vector<int32_t>* counts) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      hashes->push_back(ComputeSavedStateHash(*game_));
      counts->push_back(Spell::Count());
    }
  };
  std::vector<uint64_t> whole, again;
  std::vector<int32_t> wholeCounts, againCounts;
  run(&whole, &wholeCounts);

  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  run(&again, &againCounts);
  EXPECT_EQ(againCounts, wholeCounts);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) EXPECT_EQ(again[i], whole[i]) << "turn " << i + 1 << " after the load";
}
