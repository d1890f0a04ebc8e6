/*
 * Turns an effect index into a file name and loads that file the first time it is wanted.
 * GetEffectFile builds the table if needed, has LoadEffectFile make the attempt, and returns the
 * file or null. Slots remember both outcomes, so a refused file is not parsed again until the
 * table is cleared. They only borrow their files: ownership lies with the list inside
 * PSysFileData, which ClearEffectFileTable empties as well.
 */
#include "game/particles/effect_table.h"

#include <string>

#include "game/particles/effect_file.h"
#include "game/particles/interface.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {

struct TableEntry {
  int32_t index;
  const char* name;
};

// The effect files by index; every other index has none.
constexpr TableEntry kNames[] = {
    {2, "SF_FireWorks"}, {4, "SF_Forest"}, {6, "SF_LightningStormPush"}, {7, "SF_LightningBolt"}, {9, "SF_Food"},
    {10, "SF_Food"}, {11, "SF_BeamExplosionSingle"}, {12, "SF_BeamExplosionMany"}, {13, "SF_BeamExplosionLoads"},
    {14, "SF_BeamExplosionCitadel"}, {15, "SF_Wood"}, {16, "SF_Water"}, {17, "SF_WaterPU1"},
    {18, "SF_WaterOnHolder"}, {19, "SF_WaterInHand"}, {20, "SF_WaterInHandPU1"}, {21, "SF_HealChakra"},
    {22, "SF_ManaPathNew"}, {23, "SF_ExplodeObject"}, {24, "SF_BeliefSprite"}, {25, "SF_TownBelief"},
    {26, "SF_FailedApply"}, {28, "SF_SpellSelection"}, {29, "SF_GripLandscape"}, {30, "SF_MagicObjectCreated"},
    {31, "SF_CreatureGestureChain"}, {32, "SF_TeleportVillager"}, {33, "SF_CreatureTarget"},
    {34, "SF_SimpleBeamCreatureCast"}, {35, "SF_Gesture"}, {36, "SF_Fireworks2"}, {37, "SF_OnFire"},
    {38, "SF_VolFX"}, {39, "SF_VolFXArtifact"}, {40, "SF_VolFXCitadel"}, {43, "SF_FireBallThrow"},
    {44, "SF_FireBallInHand"}, {47, "SF_FireBallOnHolder"}, {48, "SF_GestureChain"}, {50, "SF_HealChakraInHand"},
    {51, "SF_HealChakraOnHolder"}, {52, "SF_FireBallThrowPU"}, {53, "SF_FireBallThrowPU2"}, {54, "SF_HealChakraPU"},
    {55, "SF_LightningStormInHand"}, {56, "SF_LightningStormInHandPU1"}, {57, "SF_LightningStormInHandPU2"},
    {58, "SF_LightningStormOnHolder"}, {59, "SF_LightningBoltInHand"}, {60, "SF_LightningBoltOnHolder"},
    {61, "SF_LightningStrike"}, {62, "SF_LightningSingleStrike"}, {64, "SF_DefenseSphere"},
    {65, "SF_DefenseSphereInHand"}, {66, "SF_DefenseSphereOnHolder"}, {67, "SF_PhysicalShieldFX"},
    {68, "SF_LightningBoltPUOne"}, {69, "SF_LightningBoltPUTwo"}, {70, "SF_LightningBoltInHandPUOne"},
    {71, "SF_LightningBoltInHandPUTwo"}, {73, "SF_TeleportVortex"}, {74, "SF_TeleportOnHolder"},
    {75, "SF_TeleportInHand"}, {76, "SF_LandscapeVortexObjectMover"}, {77, "SF_LandscapeVortexLightMap"},
    {78, "SF_LandscapeVortexInBefore"}, {79, "SF_LandscapeVortexInAfter"}, {80, "SF_LandscapeVortexInBefore"},
    {81, "SF_LandscapeVortexOutAfter"}, {82, "SF_LandscapeVolcanoBefore"}, {83, "SF_LandscapeVolcanoAfter"},
    {84, "SF_LandscapeVolcanoLightMap"}, {85, "SF_CreatureSpellGeneric"}, {87, "SF_CreatureSpellItch"},
    {88, "SF_CreatureSpellItchInHand"}, {89, "SF_CreatureSpellItchOnHolder"}, {90, "SF_CreatureSpellFreeze"},
    {92, "SF_CreatureSpellFreezeOnHolder"}, {93, "SF_CreatureSpellCompassion"},
    {95, "SF_CreatureSpellCompassionOnHolder"}, {99, "SF_ScriptHighlightGlintsGold"},
    {100, "SF_ScriptHighlightGlintsSilver"}, {101, "SF_ScriptHighlightGlintsBronze"},
    {102, "SF_ScriptHighlightActiveGold"}, {103, "SF_ScriptHighlightActiveSilver"}, {106, "SF_StormCast"},
    {107, "SF_MultiPickUpFood"}, {108, "SF_MultiPickUpFoodPoisoned"}, {109, "SF_MultiPickUpFoodFish"},
    {110, "SF_MultiPickUpWood"}, {111, "SF_MultiPutDownFoodPoisoned"}, {112, "SF_MultiPutDownWood"},
    {113, "SF_MultiPutDownFood"}, {114, "SF_Steam"}, {115, "SF_Smoke"}, {116, "SF_Bonfire"}, {117, "SF_EvilSmoke"},
    {119, "SF_SimpleBeam"}, {120, "SF_SimpleBeamCitadel"}, {121, "SF_SimpleBeamCreatureSwap"},
    {122, "SF_FlockFlyingCastGood"}, {123, "SF_FlockFlyingCastEvil"}, {124, "SF_FlockFlyingRainGood"},
    {125, "SF_FlockFlyingRainEvil"}, {126, "SF_FlockGroundDust"}, {127, "SF_Butterflies"},
    {128, "SF_ButterfliesOnObject"}, {129, "SF_Flies"}, {130, "SF_FliesOnObject"}, {131, "SF_MagicObjectCreated2"},
    {134, "SF_PlayerIconFountain"}, {135, "SF_SmokeExplode"}, {136, "SF_HealChakra"}, {137, "SF_HighlightOnObject"},
    {138, "SF_BeamExplosionFX"}, {139, "SF_Flash"}, {140, "SF_TickerTape"}, {141, "SF_ForestCreated"},
    {142, "SF_SingingStonesHeal"}, {143, "SF_SparklesFromObject"}, {144, "SF_SpellDispenserVortex"},
    {145, "SF_SeeThisBeam"},
};

// An empty name means the index has no effect. Once tried is set, a null file with an error means
// refused, and a file with no error means loaded, either by this slot or by another of the same
// name.
struct Slot {
  const char* name = "";
  PSysFileData* file = nullptr;
  bool tried = false;
  std::string error;
};

bool g_built = false;
Slot g_slots[kEffectTableSize];

}  // namespace

void BuildEffectFileTable() {
  // Lookups call this each time, so the guard is what keeps loaded files and errors from being
  // wiped.
  if (g_built) return;
  for (Slot& s : g_slots) s = Slot();
  // The index is not checked here, so entries in kNames must stay below kEffectTableSize; the
  // largest now is 145.
  for (const TableEntry& e : kNames) g_slots[e.index].name = e.name;
  g_built = true;
}

// Gives an empty string, not null, for an index out of range or without a name, so callers can
// test the first character directly.
const char* EffectFileName(int32_t index) {
  if (index < 0 || index >= kEffectTableSize) return "";
  BuildEffectFileTable();
  return g_slots[index].name;
}

// Index 4 gives .\Data\Spells\ZSpellFiles\SF_Forest.txt; an index without a name gives an empty
// path.
std::string EffectFilePath(int32_t index) {
  const char* name = EffectFileName(index);
  if (name[0] == '\0') return std::string();
  return std::string(".\\Data\\Spells\\ZSpellFiles\\") + name + ".txt";
}

void LoadEffectFile(int32_t index) {
  if (index <= 0 || index >= kEffectTableSize) return;
  BuildEffectFileTable();
  Slot& slot = g_slots[index];
  if (slot.name[0] == '\0') return;
  if (!slot.tried && index != 5) {
    slot.tried = true;
    // Indices that name the same file share one loaded file.
    for (const Slot& other : g_slots) {
      // Names are compared by content. Indices 9 and 10 both name SF_Food, so once 9 is loaded, 10
      // takes the same pointer, and the file's own index stays 9.
      if (&other != &slot && other.file != nullptr && std::string(other.name) == slot.name) slot.file = other.file;
    }
  }
  // A stored error blocks another attempt for this slot. A refused file is not shared, so another
  // index with the same name makes its own attempt.
  if (slot.file == nullptr && slot.error.empty() && index != 5) {
    auto* file = new PSysFileData();
    if (file->Load(index, EffectFilePath(index))) {
      slot.file = file;
    } else {
      // A refused file is not half-used: its effects are not created.
      slot.error = file->LastError();
      DebugPrintf("Particle effect file %d refused: %s\n", index, slot.error.c_str());
      // The message was copied into the slot first, since the file's own string goes with it.
      delete file;
    }
  }
  // Runs on each call that finds a file, including one loaded earlier or shared, so calling
  // LoadEffectFile again prepares the creators again.
  if (slot.file != nullptr) slot.file->PrepareCreators();
}

PSysFileData* GetEffectFile(int32_t index) {
  if (index <= 0 || index >= kEffectTableSize) return nullptr;
  BuildEffectFileTable();
  // The tried flag limits this to one attempt for a named index. An unnamed one never sets it, but
  // LoadEffectFile returns early and the result is null.
  if (!g_slots[index].tried) LoadEffectFile(index);
  return g_slots[index].file;
}

// Does not start a load, so an empty string can mean loaded, not yet tried or no such effect. The
// reference points into the table, whose text is emptied by ClearEffectFileTable.
const std::string& EffectFileError(int32_t index) {
  static const std::string none;
  if (index < 0 || index >= kEffectTableSize) return none;
  return g_slots[index].error;
}

void ClearEffectFileTable() {
  // Slots are reset first, so none is left holding a pointer to a file deleted below. DeleteAll
  // frees the files on the current game's list, including those made outside this table. The next
  // lookup builds the table again and files may be retried.
  for (Slot& s : g_slots) s = Slot();
  g_built = false;
  PSysFileData::DeleteAll();
}

RZPSysInterface* CreateParticleEffect(GameThing* spell, int32_t index, const TW3DVector* position,
                                      const TW3DVector* target, float strength, int32_t synchronised) {
  return RZPSysInterface::Create(spell, index, position, target, strength, synchronised);
}
