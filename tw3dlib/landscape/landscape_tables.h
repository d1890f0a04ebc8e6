// The landscape's texture tables: up to 50 material textures and 50 country
// (terrain-kind) tables from the landscape file, the 256 x 256 noise map and
// shading map that block textures are synthesised from, and the renderer's
// per-block light hook.
//
// Contract: game thread only. The tables are TW3DMem blocks owned here, made
// by InitTextureTables and the loaders, freed by FreeTextures (the landscape
// data calls both). Country tables and material indices come from the file:
// every lookup checks its index. Local-only: these decide how the land looks,
// never where it is.
#pragma once

#include <cstdint>

struct TW3DLandscapeBlock;

// A country table: for each altitude 0..255 material A, material B and a
// blend weight 0..256.
struct TW3DCountryTable {
  std::int32_t header;
  std::int32_t entry[256][3];
};
static_assert(sizeof(TW3DCountryTable) == 3076);

// A material texture: its average colour (the file's code word, RGB555)
// then 256 x 256 RGB555 texels, row-major.
struct TW3DMaterialTexture {
  std::uint16_t average;
  std::uint16_t texels[256 * 256];
};
static_assert(sizeof(TW3DMaterialTexture) == 131074);

namespace TW3DLandscape {

inline constexpr int kMaxTables = 50;

// Clears both tables; unless the single-layer switch is on, allocates the
// noise and shading maps.
void InitTextureTables();
inline void ResetMaterials() { InitTextureTables(); }
// Frees the maps, every material texture and every country table.
void FreeTextures();

// Loaders, one landscape-file segment each (sizes already checked).
// Noise: every byte divided by 5; in half-size mode column and row 254 repeat 0.
void LoadNoiseMap(const std::uint8_t* data);
inline void SetNoiseBitmap(const std::uint8_t* data) { LoadNoiseMap(data); }
// "TW_FILE_COUNTRIES_MATERIALS_BLEN": u32 n, u32, n tables. Counts above 50
// are refused (0), else 1.
int LoadCountryTables(const std::uint8_t* data, std::uint32_t size);
inline int SetCountries(const std::uint8_t* data, std::uint32_t size) { return LoadCountryTables(data, size); }
// "TW_FILE_MATERIALS_RAW": u16 n, n materials; edges averaged for tiling.
// `codeWordsOnly` (the single-layer ground of an image file) keeps each
// record's code word and no texels.
int LoadMaterialTextures(const std::uint8_t* data, std::uint32_t size, bool codeWordsOnly = false);
inline int SetMaterials(const std::uint8_t* data, std::uint32_t size) { return LoadMaterialTextures(data, size); }
// The bump segment turned into the shading map (nothing with single layer).
void PrepareShadingMap(const std::uint8_t* bump);
inline void SetBump(const std::uint8_t* bump) { PrepareShadingMap(bump); }

// Per 5-bit channel (a + b) / 2.
std::uint16_t AverageRgb555(std::uint16_t a, std::uint16_t b);
// The average colour of the table's material B at that altitude, or the
// material's kept code word when its texels are not loaded; 0 for a null
// table or a material number outside 0..49.
std::uint16_t GetCountryColour(const TW3DCountryTable* table, int altitude);
inline std::uint16_t ResolveMaterial(const TW3DCountryTable* table, int altitude) {
  return GetCountryColour(table, altitude);
}
// The code word a material answers with when its texels are not kept (the
// image file's single-layer load sets them).
void SetMaterialCodeWord(int material, std::uint16_t word);

const TW3DCountryTable* CountryTable(int index);  // null outside 0..49 or when absent
const TW3DMaterialTexture* MaterialTexture(int index);
int MaterialCount();
std::uint8_t* NoiseMap();    // 65536 bytes or null
std::uint8_t* ShadingMap();  // 65536 bytes or null

// Called for every block the renderer draws; the default does nothing.
using BlockLightHook = void (*)(int blockX, int blockZ, TW3DLandscapeBlock* block);
void DefaultBlockLightHook(int blockX, int blockZ, TW3DLandscapeBlock* block);
void SetBlockLightHook(BlockLightHook hook);  // null restores the default
BlockLightHook GetBlockLightHook();

}  // namespace TW3DLandscape
