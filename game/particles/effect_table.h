// The table of effect files by index (150 entries: 1..149 name files of
// ".\Data\Spells\ZSpellFiles\"), loading them on first use, and the
// game-facing entry CreateParticleEffect.
//
// Contract: main thread only. Effect files stay loaded for the rest of the
// run once loaded. A file that is missing or refused is remembered as failed
// (with its message in the debug output) and its effects are not created.
#pragma once

#include <cstdint>
#include <string>

class PSysFileData;
class RZPSysInterface;
class GameThing;
struct TW3DVector;

inline constexpr int32_t kEffectTableSize = 150;

void BuildEffectFileTable();
// The file name of an index (empty when it has none or is out of range).
const char* EffectFileName(int32_t index);
// ".\Data\Spells\ZSpellFiles\" + name + ".txt"; empty when none.
std::string EffectFilePath(int32_t index);
// Loads the index's file when not yet tried, then prepares its creators.
void LoadEffectFile(int32_t index);
// The loaded file, loading it when needed; null when it has none or was refused.
PSysFileData* GetEffectFile(int32_t index);
// The message of a refused file ("" when it loaded or was not tried).
const std::string& EffectFileError(int32_t index);
// Forgets every loaded file (shut-down; tests that change the data folder).
void ClearEffectFileTable();

// `synchronised` 1: the effect feeds game state and draws from the
// synchronised random generator; it must be stepped once per game turn.
RZPSysInterface* CreateParticleEffect(GameThing* spell, int32_t index, const TW3DVector* position,
                                      const TW3DVector* target, float strength, int32_t synchronised);
