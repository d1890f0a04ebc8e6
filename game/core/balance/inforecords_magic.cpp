/*
 * Keeps the magic, spell, reaction and reward records in fixed static arrays and answers questions
 * about miracles from them. Each record type reaches its array in two ways: a free function gives
 * a typed pointer, and the virtual GetTable gives the first row as a GBaseInfo with the row count.
 * The GMagicInfo methods turn a record's type or seed number into a row here and fall back to a
 * neutral value when the number has no row. The boost and casting rules also ask the current
 * game's world, so their answers change during play, while the rows are only read.
 */
#include "game/core/balance/inforecords_magic.h"

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/gameworld.h"

namespace {

GMagicEffectInfo g_magicEffectInfoTable[kMagicEffectInfoCount];
GSpellSeedInfo g_spellSeedInfoTable[kSpellSeedInfoCount];
GSpellSystemInfo g_spellSystemInfoTable[kSpellSystemInfoCount];
GVortexInfo g_vortexInfoTable[kVortexInfoCount];
GMagicFireBallInfo g_magicFireBallInfoTable[kMagicFireBallInfoCount];
GSpotVisualInfo g_spotVisualInfoTable[kSpotVisualInfoCount];
ReactionInfo g_reactionInfoTable[kReactionInfoCount];
GRewardInfo g_rewardInfoTable[kRewardInfoCount];
// The good and evil progress tables share one row type, so only the accessor functions tell them
// apart.
GRewardProgress g_goodRewardProgressTable[kGoodRewardProgressCount];
GRewardProgress g_evilRewardProgressTable[kEvilRewardProgressCount];

}  // namespace

GMagicEffectInfo* MagicEffectInfoTable() { return g_magicEffectInfoTable; }

// The rows are larger than their base type, so plain arithmetic on the returned GBaseInfo pointer
// does not land on the next row; cast to the row type or use the typed accessor. The count is
// written without a check and needs a valid address.
GBaseInfo* GMagicEffectInfo::GetTable(int32_t* count) {
  *count = kMagicEffectInfoCount;
  return g_magicEffectInfoTable;
}

GSpellSeedInfo* SpellSeedInfoTable() { return g_spellSeedInfoTable; }

GBaseInfo* GSpellSeedInfo::GetTable(int32_t* count) {
  *count = kSpellSeedInfoCount;
  return g_spellSeedInfoTable;
}

GSpellSystemInfo* SpellSystemInfoTable() { return g_spellSystemInfoTable; }

GBaseInfo* GSpellSystemInfo::GetTable(int32_t* count) {
  *count = kSpellSystemInfoCount;
  return g_spellSystemInfoTable;
}

GVortexInfo* VortexInfoTable() { return g_vortexInfoTable; }

GBaseInfo* GVortexInfo::GetTable(int32_t* count) {
  *count = kVortexInfoCount;
  return g_vortexInfoTable;
}

GMagicFireBallInfo* MagicFireBallInfoTable() { return g_magicFireBallInfoTable; }

GBaseInfo* GMagicFireBallInfo::GetTable(int32_t* count) {
  *count = kMagicFireBallInfoCount;
  return g_magicFireBallInfoTable;
}

GSpotVisualInfo* SpotVisualInfoTable() { return g_spotVisualInfoTable; }

GBaseInfo* GSpotVisualInfo::GetTable(int32_t* count) {
  *count = kSpotVisualInfoCount;
  return g_spotVisualInfoTable;
}

ReactionInfo* ReactionInfoTable() { return g_reactionInfoTable; }

GBaseInfo* ReactionInfo::GetTable(int32_t* count) {
  *count = kReactionInfoCount;
  return g_reactionInfoTable;
}

GRewardInfo* RewardInfoTable() { return g_rewardInfoTable; }

GBaseInfo* GRewardInfo::GetTable(int32_t* count) {
  *count = kRewardInfoCount;
  return g_rewardInfoTable;
}

GRewardProgress* GoodRewardProgressTable() { return g_goodRewardProgressTable; }

// A virtual can name only one table for the type, and this one names the good table whichever row
// it is called on. Evil rows are reached through EvilRewardProgressTable().
GBaseInfo* GRewardProgress::GetTable(int32_t* count) {
  *count = kGoodRewardProgressCount;
  return g_goodRewardProgressTable;
}

GRewardProgress* EvilRewardProgressTable() { return g_evilRewardProgressTable; }

// ---------------------------------------------------------------- miracles

GSpellSeedInfo* GMagicInfo::GetSpellSeedInfo() const {
  const int32_t seed = SpellSeedIndex();
  // Seeds 0..29 have a row; a negative index or 30 and above gives null, which callers must
  // expect.
  return seed >= 0 && seed < kSpellSeedInfoCount ? &g_spellSeedInfoTable[seed] : nullptr;
}

GMagicEffectInfo* GMagicInfo::GetEffectInfo() const {
  const int32_t type = MagicType();
  return type >= 0 && type < kMagicEffectInfoCount ? &g_magicEffectInfoTable[type] : nullptr;
}

const char* GMagicInfo::GetMagicName() const {
  const GMagicEffectInfo* row = GetEffectInfo();
  // An unknown type gives an empty text rather than null, so the result can be compared or printed
  // directly.
  return row != nullptr ? row->own.Text(0) : "";
}

bool GMagicInfo::IsForestOrShield() const {
  const int32_t type = MagicType();
  return type == 13 || type == 19 || type == 20;
}

// This and the next three getters read the effect row afresh and give 0 for a type outside the
// table.
float GMagicInfo::GetSeedDuration() const {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->SeedDuration() : 0.0f;
}

float GMagicInfo::GetCreatureDuration() const {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->CreatureDuration() : 0.0f;
}

float GMagicInfo::GetScriptDuration() const {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->ScriptDuration() : 0.0f;
}

float GMagicInfo::GetCost() const {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->Cost() : 0.0f;
}

float GMagicInfo::GetWaterPowerLevel() const {
  const int32_t type = MagicType();
  // Depends on the type number alone, not on the effect row: 22 gives 2, 23 gives 4 and all others
  // 1. GetWaterSpread singles out the same two types, so keep the pair in step.
  return type == 22 ? 2.0f : type == 23 ? 4.0f : 1.0f;
}

float GMagicInfo::GetWaterSpread() const {
  const int32_t type = MagicType();
  return type == 22 ? 6.0f : type == 23 ? 12.0f : 1.0f;
}

bool GMagicInfo::CanCastAt(const MapCoords& at, GPlayer* player) const {
  // Comes before the rules, so even rule 0 refuses a point off the map.
  if (at.IsOnMap() == 0) return false;
  // Asked only when a rule calls it, so rules 0 and 1 never query the world. Without a player
  // there is no influence, and rules 2 and 3 then refuse.
  const auto influence = [&] { return player != nullptr && CurrentGame().World().HasInfluenceAt(player, at) != 0; };
  switch (CastRule()) {
    case 0: return true;
    case 1: return at.IsLand() != 0;
    case 2: return influence();
    case 3: return at.IsLand() != 0 && influence();
    // A rule number outside 0..3 allows the cast, as rule 0 does.
    default: return true;
  }
}

namespace {

// ASCII letter case only (never the process locale).
char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Not found is reported as kMagicTypeCount, not -1, and a null text gives the same. If two rows
// share a name, the lower type wins.
int32_t FindMagicTypeByName(const char* text) {
  if (text == nullptr) return kMagicTypeCount;
  for (int32_t type = 0; type < kMagicEffectInfoCount; ++type) {
    const char* name = g_magicEffectInfoTable[type].own.Text(0);
    size_t i = 0;
    while (name[i] != 0 && text[i] != 0 && Folded(name[i]) == Folded(text[i])) ++i;
    // Both texts must end together: "fire" against "fireball" stops at i = 4 with only one of them
    // finished, so a prefix is no match.
    if (name[i] == 0 && text[i] == 0) return type;
  }
  return kMagicTypeCount;
}

GMagicCreatureSpellInfo* GetCreatureSpellInfo(int32_t n) {
  if (n < 0 || n >= 16) return nullptr;
  // Spells 0..15 are magic types 26..41, the last sixteen effect rows. The cast gives null if the
  // record found is not a creature spell's, so check the result even for a valid n.
  return dynamic_cast<GMagicCreatureSpellInfo*>(GetMagicInfo(26 + n));
}

float GMagicEffectInfo::GetBoostFactor(GPlayer* player) const {
  if (player == nullptr) return 1.0f;
  float product = 1.0f;
  // Unmarked categories leave the product alone, so a row with no marks gives 1. Two marked
  // factors of 1.5 and 2 give 3; 20 and 10 give 200, which the last line cuts to 100.
  for (int32_t c = 0; c < kBoostCategories; ++c)
    if (BoostMark(c) != 0) product *= CurrentGame().World().PlayerFactor(player, c);
  // A negative (or not-a-number) product gives the floor.
  if (!(product >= 0.5f)) return 0.5f;
  return product > 100.0f ? 100.0f : product;
}

int32_t GMagicEffectInfo::GetBoostCategory(GPlayer* player) const {
  if (player == nullptr) return -1;
  // The lowest category wins, not the strongest: with 1.2 in category 2 and 3.0 in category 5,
  // both marked, the answer is 2. A factor of exactly 1 does not count.
  for (int32_t c = 0; c < kBoostCategories; ++c)
    if (BoostMark(c) != 0 && CurrentGame().World().PlayerFactor(player, c) > 1.0f) return c;
  return -1;
}
