// Every miracle kind a player can cast, in flight together on the default
// land with the effect files our tools wrote, headless: each kind is cast
// through the game's magic (at a point by a hurt villager, or at the
// villager where its kind is aimed at things), the game is saved while they
// all run and loaded, and the loaded game goes on turn by turn with the same
// saved state and the same spells, each with its running effect's digest, as
// the game that was never interrupted (the turn digest is not compared: it
// names things by their places in the heap, which a load lays out afresh).
// The physical shield's cone runs an effect of its own over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/state/gamestate.h"
#include "game/core/state/savegame.h"
#include "game/core/state/syncstate.h"
#include "game/particles/state_digest.h"
#include "game/world/magic/magicinfo.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellshield.h"
#include "game/world/people/villager.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "tests/support/default_land.h"
#include "tests/support/spell_places.h"

namespace {

using SpellEveryKind = testsupport::DefaultLandTest;

// The player's miracles: fireball (1) to the beast flock (25).
constexpr int32_t kFirstKind = 1;
constexpr int32_t kLastKind = 25;
constexpr int32_t kBeforeSave = 3;
constexpr int32_t kAfterSave = 30;

using testsupport::SpellPlaceNear;

// Each spell in the list's order: its kind and its running effect's digest.
std::vector<std::pair<int32_t, uint32_t>> SpellsNow() {
  std::vector<std::pair<int32_t, uint32_t>> out;
  for (Spell* s = Spell::First(); s != nullptr; s = s->Next())
    out.emplace_back(s->magicType, s->effect != nullptr ? PSysEffectDigest(s->effect) : 0u);
  return out;
}

struct Turn {
  uint64_t saved = 0;
  std::vector<std::pair<int32_t, uint32_t>> spells;
};

}  // namespace

TEST_F(SpellEveryKind, EveryKindInFlightTogetherGoesOnAlikeAfterASaveAndLoad) {
  std::vector<Villager*> villagers;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr; l = l->nextLiving)
    if (auto* v = dynamic_cast<Villager*>(l)) villagers.push_back(v);
  ASSERT_GE(villagers.size(), 2u);
  MagicSystem& magic = game_->Context().Magic();
  GPlayer& caster = game_->players[kNeutralPlayer];
  std::string refused;
  for (int32_t type = kFirstKind; type <= kLastKind; ++type) {
    // Each kind by a villager of its own (round the list), hurt so that a
    // heal finds it.
    Villager* v = villagers[static_cast<size_t>(type) % villagers.size()];
    v->life *= 0.5f;
    const int32_t before = Spell::Count();
    MapCoords at;
    bool cast = SpellPlaceNear(type, v->position, &at) && magic.CastSpellAtPosition(caster, type, at, at, nullptr, 1.0f);
    if (!cast) cast = magic.CastSpellAtObject(caster, type, v, v->position, nullptr, 1.0f);
    if (!cast || Spell::Count() <= before)
      refused += std::string(" ") + std::to_string(type) + " " + MagicEffectInfoTable()[type].GetName();
  }
  EXPECT_TRUE(refused.empty()) << "kinds that made no spell:" << refused;
  RunTurns(kBeforeSave);
  const std::vector<std::pair<int32_t, uint32_t>> spells = SpellsNow();
  int32_t withEffect = 0;
  for (const auto& s : spells) withEffect += s.second != 0 ? 1 : 0;
  std::printf("%zu spells in flight at the save, %d with a running effect\n", spells.size(), withEffect);
  EXPECT_GE(spells.size(), 15u);
  EXPECT_GE(withEffect, 10);

  const std::string file = (work_.Path() / "every.sav").string();
  const SaveGameResult saved = SaveGameFile(*game_, file.c_str());
  ASSERT_TRUE(saved.ok) << saved.error;
  auto run = [&](std::vector<Turn>* turns) {
    for (int32_t i = 0; i < kAfterSave; ++i) {
      RunTurns(1);
      turns->push_back({ComputeSavedStateHash(*game_), SpellsNow()});
    }
  };
  std::vector<Turn> whole, again;
  run(&whole);
  const SaveGameResult loaded = LoadGameFile(*game_, file.c_str());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_EQ(SpellsNow(), spells) << "the spells and their effects as they were saved";
  run(&again);
  ASSERT_EQ(again.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(again[i].spells, whole[i].spells) << "turn " << i + 1 << " after the load";
    EXPECT_EQ(again[i].saved, whole[i].saved) << "turn " << i + 1 << " after the load";
  }
}

TEST_F(SpellEveryKind, ThePhysicalShieldsConeRunsItsEffectAtItsCrownWhileItStands) {
  constexpr int32_t kPhysicalShieldKind = 20;
  Villager* v = nullptr;
  for (Living* l = TheGlobalLists().livingHead; l != nullptr && v == nullptr; l = l->nextLiving)
    v = dynamic_cast<Villager*>(l);
  ASSERT_NE(v, nullptr);
  MapCoords at;
  ASSERT_TRUE(SpellPlaceNear(kPhysicalShieldKind, v->position, &at));
  ASSERT_TRUE(game_->Context().Magic().CastSpellAtPosition(game_->players[kNeutralPlayer], kPhysicalShieldKind, at,
                                                           at, nullptr, 1.0f));
  PhysicalShield* shield = nullptr;
  for (MapShield* s = MapShield::First(); s != nullptr && shield == nullptr; s = s->Next())
    shield = dynamic_cast<PhysicalShield*>(s);
  ASSERT_NE(shield, nullptr);
  auto* effect = dynamic_cast<RZPSysInterface*>(shield->effect);
  ASSERT_NE(effect, nullptr) << "its effect file is written and not refused";
  RunTurns(10);
  EXPECT_GT(effect->manager->liveAtomCount, 10);
  // Moved to the apex of the cone each turn (its base centre is inside it).
  TW3DVector place{0, 0, 0};
  ASSERT_TRUE(game_->Context().Particles().EffectPosition(effect, &place));
  EXPECT_NEAR(place.x, shield->current.at.x, 1e-3f);
  EXPECT_NEAR(place.y, shield->current.at.y + PhysicalShield::kConeHeight * shield->current.scale, 1e-3f);
  EXPECT_GT(place.y, shield->current.at.y + 1.0f);
  EXPECT_NEAR(place.z, shield->current.at.z, 1e-3f);
}
