#include "game/core/balance/inforecords_magic.h"

namespace {

GMagicEffectInfo g_magicEffectInfoTable[kMagicEffectInfoCount];
GSpellSeedInfo g_spellSeedInfoTable[kSpellSeedInfoCount];
GSpellSystemInfo g_spellSystemInfoTable[kSpellSystemInfoCount];
GVortexInfo g_vortexInfoTable[kVortexInfoCount];
GMagicFireBallInfo g_magicFireBallInfoTable[kMagicFireBallInfoCount];
GSpotVisualInfo g_spotVisualInfoTable[kSpotVisualInfoCount];
ReactionInfo g_reactionInfoTable[kReactionInfoCount];
GRewardInfo g_rewardInfoTable[kRewardInfoCount];
GRewardProgress g_goodRewardProgressTable[kGoodRewardProgressCount];
GRewardProgress g_evilRewardProgressTable[kEvilRewardProgressCount];

}  // namespace

GMagicEffectInfo* MagicEffectInfoTable() { return g_magicEffectInfoTable; }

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

GBaseInfo* GRewardProgress::GetTable(int32_t* count) {
  *count = kGoodRewardProgressCount;
  return g_goodRewardProgressTable;
}

GRewardProgress* EvilRewardProgressTable() { return g_evilRewardProgressTable; }
