/*
 * Turns raw landscape-file segments into heap tables held by one static record, and answers
 * lookups into them. InitTextureTables has to run before the noise and shading loaders, which fill
 * the maps it allocates and return without effect when there are none. The country and material
 * loaders allocate their own records and swap each into its slot, so they can run again over
 * loaded data. GetCountryColour joins the two kinds: an altitude picks a material number from a
 * country table, and that number picks the colour.
 */
#include "tw3dlib/landscape/landscape_tables.h"

#include <cstring>

#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/landscape/landscape_file.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/texture/texture.h"

namespace {

constexpr std::uint32_t kMapBytes = 256 * 256;

// A null slot means that nothing is loaded there. The code words stand apart from the materials so
// that a colour remains when the texels are not kept.
struct Tables {
  TW3DMaterialTexture* materials[TW3DLandscape::kMaxTables] = {};
  TW3DCountryTable* countries[TW3DLandscape::kMaxTables] = {};
  std::uint16_t codeWords[TW3DLandscape::kMaxTables] = {};
  int highestCountry = -1;
  int materialCount = 0;
  std::uint8_t* noise = nullptr;
  std::uint8_t* shading = nullptr;
  TW3DLandscape::BlockLightHook lightHook = TW3DLandscape::DefaultBlockLightHook;
};

// The record is built on the first call, so it does not depend on the order in which other static
// objects are set up.
Tables& T() {
  static Tables tables;
  return tables;
}

// Both switches are read at the time of the call and not stored, so a load follows the options as
// they stand then.
bool SingleLayer() { return TW3DOptions().singleLayerLand != 0; }
bool HalfSize() { return TW3DTexture::LowResolution() != 0; }

// Empties the country and material side only; the two maps and the light hook are left to the
// callers.
void ClearTables() {
  Tables& t = T();
  for (auto*& m : t.materials) {
    TW3DMem::Free(m);
    m = nullptr;
  }
  for (auto*& c : t.countries) {
    TW3DMem::Free(c);
    c = nullptr;
  }
  std::memset(t.codeWords, 0, sizeof t.codeWords);
  t.highestCountry = -1;
  t.materialCount = 0;
}

}  // namespace

namespace TW3DLandscape {

void InitTextureTables() {
  Tables& t = T();
  ClearTables();
  TW3DMem::Free(t.noise);
  TW3DMem::Free(t.shading);
  t.noise = t.shading = nullptr;
  if (!SingleLayer()) {
    t.noise = static_cast<std::uint8_t*>(TW3DMem::Alloc(kMapBytes));
    t.shading = static_cast<std::uint8_t*>(TW3DMem::Alloc(kMapBytes));
    // If an allocation failed, its pointer stays null and the matching loader skips its work. The
    // 128 fill, mid-range for a byte, stands until PrepareShadingMap overwrites it.
    if (t.noise != nullptr) std::memset(t.noise, 0, kMapBytes);
    if (t.shading != nullptr) std::memset(t.shading, 128, kMapBytes);
  }
}

void FreeTextures() {
  Tables& t = T();
  TW3DMem::Free(t.noise);
  TW3DMem::Free(t.shading);
  t.noise = t.shading = nullptr;
  ClearTables();
}

void LoadNoiseMap(const std::uint8_t* data) {
  std::uint8_t* noise = T().noise;
  if (noise == nullptr || data == nullptr) return;
  // Scales 0..255 down to 0..51. There is no size argument, so the caller must supply all 65536
  // bytes.
  for (std::uint32_t i = 0; i < kMapBytes; ++i) noise[i] = static_cast<std::uint8_t>(data[i] / 5);
  if (HalfSize()) {
    for (int r = 0; r < 256; ++r) noise[r * 256 + 254] = noise[r * 256];
    for (int c = 0; c < 256; ++c) noise[254 * 256 + c] = noise[c];
  }
}

// The count is checked against the slots and the segment size before anything is allocated or
// replaced. The size product is taken in 64 bits so that it cannot wrap.
int LoadCountryTables(const std::uint8_t* data, std::uint32_t size) {
  using namespace TW3DLandscapeFormat;
  Tables& t = T();
  if (data == nullptr || size < kCountriesHeaderBytes) return 0;
  const std::uint32_t n = LandscapeReadU32(data);
  if (n > static_cast<std::uint32_t>(kMaxTables) ||
      kCountriesHeaderBytes + static_cast<std::uint64_t>(n) * kCountryTableBytes > size)
    return 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* record = data + kCountriesHeaderBytes + i * kCountryTableBytes;
    auto* table = static_cast<TW3DCountryTable*>(TW3DMem::Alloc(sizeof(TW3DCountryTable)));
    if (table == nullptr) return 0;
    table->header = static_cast<std::int32_t>(LandscapeReadU32(record));
    // After the 4-byte header each altitude takes 12 bytes: the weight (k = 2) of altitude 2 is at
    // 4 + 24 + 8 = 36.
    for (int a = 0; a < 256; ++a)
      for (int k = 0; k < 3; ++k)
        table->entry[a][k] = static_cast<std::int32_t>(LandscapeReadU32(record + 4 + a * 12 + k * 4));
    // The blend weight of the two materials is a share of 256; a file's
    // larger (or negative) value would overflow the texel arithmetic.
    for (auto& e : table->entry) e[2] = e[2] < 0 ? 0 : (e[2] > 256 ? 256 : e[2]);
    // The old table goes only once its replacement is complete, so a failed allocation leaves this
    // slot as it was.
    TW3DMem::Free(t.countries[i]);
    t.countries[i] = table;
  }
  t.highestCountry = static_cast<int>(n) - 1;
  return 1;
}

// Channels are masked apart so that a carry cannot run into the next one. Halves round down: 31
// and 0 give 15.
std::uint16_t AverageRgb555(std::uint16_t a, std::uint16_t b) {
  const int r = (((a >> 10) & 31) + ((b >> 10) & 31)) / 2;
  const int g = (((a >> 5) & 31) + ((b >> 5) & 31)) / 2;
  const int bl = ((a & 31) + (b & 31)) / 2;
  return static_cast<std::uint16_t>(r << 10 | g << 5 | bl);
}

int LoadMaterialTextures(const std::uint8_t* data, std::uint32_t size, bool codeWordsOnly) {
  using namespace TW3DLandscapeFormat;
  Tables& t = T();
  if (data == nullptr || size < kMaterialsHeaderBytes) return 0;
  const std::uint32_t n = LandscapeReadU16(data);
  if (n > static_cast<std::uint32_t>(kMaxTables) ||
      kMaterialsHeaderBytes + static_cast<std::uint64_t>(n) * kMaterialBytes > size)
    return 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint8_t* record = data + kMaterialsHeaderBytes + i * kMaterialBytes;
    t.codeWords[i] = LandscapeReadU16(record);
    // Texels from an earlier load are dropped too; otherwise GetCountryColour would go on
    // answering with their old average.
    if (codeWordsOnly) {
      TW3DMem::Free(t.materials[i]);
      t.materials[i] = nullptr;
      continue;
    }
    auto* m = static_cast<TW3DMaterialTexture*>(TW3DMem::Alloc(sizeof(TW3DMaterialTexture)));
    if (m == nullptr) return 0;
    m->average = t.codeWords[i];
    for (int p = 0; p < 256 * 256; ++p) m->texels[p] = LandscapeReadU16(record + 2 + p * 2);
    std::uint16_t* x = m->texels;
    // Tiling: opposite edges meet at their average.
    for (int j = 0; j < 256; ++j) x[j] = x[255 * 256 + j] = AverageRgb555(x[j], x[255 * 256 + j]);
    // Columns follow rows, which makes all four corners equal: a channel of 0 and 20 on the left,
    // 10 and 30 on the right becomes 10 and 20, then 15 everywhere.
    for (int j = 0; j < 256; ++j) x[j * 256] = x[j * 256 + 255] = AverageRgb555(x[j * 256], x[j * 256 + 255]);
    // Runs after the averaging so that the repeated rows and columns carry the tiled edge values.
    if (HalfSize()) {
      for (int r = 0; r < 256; ++r) x[r * 256 + 254] = x[r * 256 + 1] = x[r * 256];
      for (int c = 0; c < 256; ++c) x[254 * 256 + c] = x[256 + c] = x[c];
    }
    TW3DMem::Free(t.materials[i]);
    t.materials[i] = m;
  }
  t.materialCount = static_cast<int>(n);
  return 1;
}

void PrepareShadingMap(const std::uint8_t* bump) {
  std::uint8_t* shading = T().shading;
  if (SingleLayer() || shading == nullptr || bump == nullptr) return;
  // The edges are averaged in a copy because the caller's data is const; the copy takes 64 KB of
  // stack.
  std::uint8_t b[kMapBytes];
  std::memcpy(b, bump, kMapBytes);
  for (int r = 0; r < 256; ++r) {
    const int v = (b[r * 256] + b[r * 256 + 255]) / 2;
    b[r * 256] = b[r * 256 + 255] = static_cast<std::uint8_t>(v);
  }
  for (int c = 0; c < 256; ++c) {
    const int v = (b[c] + b[255 * 256 + c]) / 2;
    b[c] = b[255 * 256 + c] = static_cast<std::uint8_t>(v);
  }
  // Lifts the range so that no value falls below 64: 0 becomes 64 and 128 becomes 159.
  for (std::uint32_t i = 0; i < kMapBytes; ++i)
    shading[i] = static_cast<std::uint8_t>(static_cast<int>(static_cast<float>(b[i]) * 0.7490196f + 64.0f));
  if (HalfSize())
    for (int r = 0; r < 256; ++r) shading[r * 256 + 254] = shading[r * 256];
}

std::uint16_t GetCountryColour(const TW3DCountryTable* table, int altitude) {
  if (table == nullptr) return 0;
  if (altitude < 0) altitude = 0;
  if (altitude > 255) altitude = 255;
  const std::int32_t b = table->entry[altitude][1];
  // The loader limits only the blend weight, so a material number from the file must be checked
  // here before it indexes a table.
  if (b < 0 || b >= kMaxTables) return 0;
  const TW3DMaterialTexture* m = T().materials[b];
  return m != nullptr ? m->average : T().codeWords[b];
}

// Does not alter the colour of a material whose texels are loaded, since GetCountryColour prefers
// the average stored with them.
void SetMaterialCodeWord(int material, std::uint16_t word) {
  if (material >= 0 && material < kMaxTables) T().codeWords[material] = word;
}

// The pointer is borrowed: a reload of the slot, InitTextureTables or FreeTextures frees what it
// points to.
const TW3DCountryTable* CountryTable(int index) {
  return index >= 0 && index < kMaxTables ? T().countries[index] : nullptr;
}
const TW3DMaterialTexture* MaterialTexture(int index) {
  return index >= 0 && index < kMaxTables ? T().materials[index] : nullptr;
}
int MaterialCount() { return T().materialCount; }
int HighestCountry() { return T().highestCountry; }
std::uint8_t* NoiseMap() { return T().noise; }
std::uint8_t* ShadingMap() { return T().shading; }

void DefaultBlockLightHook(int, int, TW3DLandscapeBlock*) {}
// Null is replaced by the empty default, so the stored hook can be called without a test.
void SetBlockLightHook(BlockLightHook hook) { T().lightHook = hook != nullptr ? hook : DefaultBlockLightHook; }
BlockLightHook GetBlockLightHook() { return T().lightHook; }

}  // namespace TW3DLandscape
