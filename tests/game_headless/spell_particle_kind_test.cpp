// What a spell's particle effects know of its miracle, on the default land:
// the kind value of its record, not its type number. A tornado is kind 1,
// so its storm cloud grows the tornado's funnel; a storm, a hail and a
// fireball are the plain kind, so no cloud of theirs grows one and a
// fireball takes the fireballs' first row.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/core/balance/inforecords.h"
#include "game/particles/game_link.h"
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

}  // namespace
