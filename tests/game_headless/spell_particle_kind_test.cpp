// What a spell's particle effects know of its miracle, on the default land:
// the kind value of its record, not its type number. A tornado is kind 1,
// so its storm cloud grows the tornado's funnel; a storm, a hail and a
// fireball are the plain kind, so no cloud of theirs grows one and a
// fireball takes the fireballs' first row. A creature miracle's effects
// read its record (kind and aim cone) and may end it; other spells have no
// such record.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/state/gamestate.h"
#include "game/particles/game_link.h"
#include "game/world/creature/creature.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "tests/support/default_land.h"

namespace {

using SpellParticleKind = testsupport::DefaultLandTest;

TEST_F(SpellParticleKind, TheEffectsSeeTheRecordsKindNotTheTypeNumber) {
  struct Case {
    const char* name;
    int32_t type;
    int32_t kind;
  };
  const Case cases[] = {
      {"fireball", 1, 27},
      {"storm", 16, 27},
      {"tornado", 17, 1},
      {"hail", 18, 27},
  };
  const MapCoords at = MapCoords::FromCell(256, 214);
  for (const Case& c : cases) {
    GMagicInfo* record = GetMagicInfo(c.type);
    ASSERT_NE(record, nullptr) << c.name;
    Spell* spell = nullptr;
    CastParameters parameters;
    parameters.power = 100.0f;
    ASSERT_EQ(CastAtPosition(*record, at, &game_->players[0], parameters, &spell, CastSource{}), 1) << c.name;
    ASSERT_NE(spell, nullptr) << c.name;
    EXPECT_EQ(PSysGame().SpellMagicKind(spell), c.kind) << c.name;
  }
  EXPECT_EQ(PSysGame().SpellMagicKind(nullptr), -1);
}

TEST_F(SpellParticleKind, ACreatureMiraclesEffectsReadItsRecordAndMayEndIt) {
  auto* creature = dynamic_cast<Creature*>(game_->Context().Creatures().PlayerCreature(0));
  ASSERT_NE(creature, nullptr);
  RunTurns(2);
  Spell* freeze = nullptr;
  CastParameters parameters;
  parameters.duration = 10.0f;
  ASSERT_EQ(CastAtObject(*GetMagicInfo(26), creature, &game_->players[kNeutralPlayer], parameters, &freeze,
                         CastSource{}),
            1);
  ASSERT_NE(freeze, nullptr);
  int32_t kind = -1;
  float limit = -1.0f;
  ASSERT_TRUE(PSysGame().CreatureSpellRecord(freeze, &kind, &limit));
  EXPECT_EQ(kind, 27);
  EXPECT_FLOAT_EQ(limit, 0.5f) << "the record's aim cone";
  EXPECT_FALSE(freeze->IsStopped());
  PSysGame().EndSpell(freeze);
  EXPECT_TRUE(freeze->IsStopped());

  Spell* fireball = nullptr;
  ASSERT_EQ(CastAtPosition(*GetMagicInfo(1), MapCoords::FromCell(256, 214), &game_->players[0], parameters, &fireball,
                           CastSource{}),
            1);
  EXPECT_FALSE(PSysGame().CreatureSpellRecord(fireball, &kind, &limit));
  EXPECT_FALSE(PSysGame().CreatureSpellRecord(nullptr, &kind, &limit));
}

}  // namespace
