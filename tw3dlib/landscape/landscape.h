// TW3DLandscape: the island. 512 x 512 cells of 10 world units, stored in at
// most 255 blocks of 16 x 16 cells (17 x 17 corner records each, the edge
// corners kept in every block that shares them); the landscape file reader;
// and the ground queries the whole game leans on: height, height with
// colour, normal, colour and light, the cell split and the cell test.
//
// Contract: game thread only; the module owns its blocks (TW3DMem records)
// and tables. GAME STATE: heights, split flags, terrain kinds, countries and
// every height and normal query are computed in integer or fixed-order float
// arithmetic from the landscape file alone, never from the device, the camera
// or the clock, so every machine gets the same answers. Colour and light
// answers and the block textures are local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

struct TW3DTexture;
struct TW3DMaterial;

// One corner: 8 bytes.
struct TW3DLandscapeCorner {
  std::uint8_t blue, green, red;  // colour; 0 after a segmented load
  std::uint8_t light;             // at least 48 after loading
  std::uint8_t height;            // in height steps of 0.67 world units
  std::uint8_t light2;            // base light, equal to `light` at load
  std::uint16_t flags;            // below
};
static_assert(sizeof(TW3DLandscapeCorner) == 8);

namespace TW3DCornerFlags {
inline constexpr std::uint16_t kCountryMask = 0x000F;
inline constexpr std::uint16_t kWater = 0x0010;
inline constexpr std::uint16_t kCoast = 0x0020;
// The cell whose first corner this is runs its diagonal from (x+1, z) to
// (x, z+1); clear: from (x, z) to (x+1, z+1).
inline constexpr std::uint16_t kSplit = 0x0080;
inline constexpr std::uint16_t kAllZero = 0x0200;  // the cell's four corners are at height 0
inline constexpr std::uint16_t kKindMask = 0x3C00;
inline constexpr int kKindShift = 10;
// Terrain kinds: 1 open sea, 2 still water, 3 coastal water; on land the sound map's value.
inline constexpr int kOpenSea = 1;
inline constexpr int kStillWater = 2;
inline constexpr int kCoastalWater = 3;
}  // namespace TW3DCornerFlags

struct TW3DLandscapeBlock {
  static constexpr int kCorners = 17;
  TW3DLandscapeCorner corners[kCorners * kCorners];  // row = x & 15 (0..16), column = z & 15 (0..16)
  std::int32_t number;                               // its table index
  float worldX, worldZ;                              // 160 x block x, 160 x block z
  std::int32_t blockX, blockZ;                       // 0..31
  // The renderer's per-frame state.
  std::int32_t clipFlag;
  std::int32_t stateFlags;    // bit 0 visible this frame, bit 1 visibility changed
  std::int32_t heightExtent;  // the highest corner height
  std::int32_t detailFlag;
  std::int32_t textureNotReady;
  std::int32_t level;
  std::int32_t transitionKind;
  std::int32_t textureMode;
  std::int32_t coarserNeighbours;
  std::int32_t fogMode;
  TW3DTexture* texture;    // "Block%d"; none with the single-layer switch
  TW3DMaterial* material;  // blend mode 14 on `texture`
  std::int32_t overlayFlags;
  TW3DMaterial* overlayMaterial[2];
  TW3DMatrix overlayTransform[2];
  TW3DLandscapeBlock* next;  // the frame's sorted list
  float distance;
  // The far-texture atlas region.
  std::int32_t atlasSlot;
  TW3DMaterial* atlasMaterial;
  float atlasU, atlasV;  // fractions of 256
  std::int32_t atlasPixelX, atlasPixelY;
  std::int32_t atlasDrawn;

  TW3DLandscapeCorner* Corner(int row, int column) { return &corners[row * kCorners + column]; }
  const TW3DLandscapeCorner* Corner(int row, int column) const { return &corners[row * kCorners + column]; }
};

namespace TW3DLandscape {

inline constexpr int kCells = 512;
inline constexpr int kBlocksPerSide = 32;
inline constexpr int kMaxBlocks = 256;  // table entries; entry 0 is never used
inline constexpr float kCellSize = 10.0f;
inline constexpr float kDefaultHeightScale = 0.67f;
inline constexpr int kSteepThreshold = 10;

// ---- Loading and life (landscape_data.cpp, landscape_load.cpp) ----
void SetFileName(const char* name);
const char* GetFileName();
// Loads the named file: a name ending in "lnd" (any case) through the image
// loader, any other as a segmented landscape file. 1 on success, 0 when the
// file is missing, refused (the reason goes to the debugger output) or no
// image loader is installed.
int Load();
// Frees a loaded landscape and prepares empty tables (block count 1).
int InitData();
// Frees every block and the renderer's landscape resources; 0 when nothing
// was loaded, else 1. Safe to call at any time.
int FreeData();
int IsLoaded();
// Set by InitData and FreeData so that the renderer drops what it built
// from the old landscape; the renderer clears it.
int& Changed();
// The quick-load image file's reader, installed by its module: (file name) -> 1 or 0.
using ImageLoader = int (*)(const char* fileName);
void SetImageLoader(ImageLoader loader);
// 1 when the landscape file name ends in "lnd" in any case: the image form.
int IsImageFileName();
// The image form (".lnd"): read through a checked parse (0, with the reason
// in LastLoadError, for a file that is cut or lies), and written from the
// landscape held now. The image loader installed by default is LoadImage.
int LoadImage(const char* fileName);
int SaveImage(const char* fileName);
// A 512 x 512 picture of the island, one pixel a cell, from the drawn atlas
// tiles, as a 32-bit Targa file (44 + 512 x 512 x 4 bytes). 1 when written.
int SaveOverviewImage(const char* fileName);
// The reason the last Load failed ("" after a success).
const char* LastLoadError();

// ---- Blocks ----
int BlockCount();  // the next free table entry (1 when empty)
TW3DLandscapeBlock* GetBlock(int number);
// The block of a block position (0..31 each), or null.
TW3DLandscapeBlock* BlockAt(int blockX, int blockZ);
std::uint8_t BlockIndex(int blockX, int blockZ);
// The record of corner (x, z) in the block of cell (x, z), or null off the
// map (0..511) or without a block. Its cell's other corners follow at +1
// (z + 1), +17 (x + 1) and +18.
TW3DLandscapeCorner* CellCorner(int x, int z);

// ---- Module values ----
float& HeightScale();  // 0.67; the reflection pass negates it while it draws
TW3DVector& CentrePoint();
std::uint32_t FileFlag(int which);  // the TW_FILE_FLAGS words, 0 when absent
const std::uint32_t* GreyRamp();    // 256 ARGB greys; light values index it
const float* EdgeLengthTable();     // 256: 1 / |10-unit edge rising i steps|
const float* RsqrtTable();          // 1024: entry k = 1 / sqrt(k / 1023), entry 0 = 1
int HighestCountry();               // country count - 1; -1 with no tables

// ---- Ground queries (landscape_query.cpp) ----
// Positions are map coordinates: 16.16 fixed point x and z (cell in the high
// 16 bits, read signed).
float GetHeight(std::int32_t x, std::int32_t z);
float GetHeightAndColour(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour);
void GetNormal(std::int32_t x, std::int32_t z, TW3DVector* normal);
// Colour and light under a point, blended from the cell's four corners; off
// the map (or without a block) the ramp's last entry and opaque black. Each
// hands over to its SSE twin (colour_query_simd.cpp, the same results bit
// for bit) when TW3DUseSIMD is set; the Plain forms are the plain code.
void GetColourAt(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour);
void GetColourAtMap(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour);
void GetColourAtPlain(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour);
void GetColourAtMapPlain(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour);
void GetColourAtSIMD(const TW3DVector& world, std::uint32_t* light, std::uint32_t* colour);
void GetColourAtMapSIMD(std::int32_t x, std::int32_t z, std::uint32_t* light, std::uint32_t* colour);
// The same for any position type with int32 fields x and z (MapCoords).
template <class P>
float GetHeight(const P& p) {
  return GetHeight(p.x, p.z);
}
template <class P>
void GetNormal(const P& p, TW3DVector* normal) {
  GetNormal(p.x, p.z, normal);
}

// ---- Cells (landscape_cell.cpp) ----
// Chooses the diagonal of the cell whose first corner is `c00` (the cell's
// other corners at +1, +17, +18) and sets or clears its split flag.
void ChooseCellSplit(TW3DLandscapeCorner* c00);
inline void ComputeCellSplit(TW3DLandscapeCorner* c00) { ChooseCellSplit(c00); }
// Segment (cell units along rows x / columns z, heights in height steps)
// against the ground of cell (a, b): 1 with the hit left for HitX/HitZ.
int IntersectCell(int a, int b, float x0, float z0, float y0, float x1, float z1, float y1);
inline int HitCell(int a, int b, float x0, float z0, float y0, float x1, float z1, float y1) {
  return IntersectCell(a, b, x0, z0, y0, x1, z1, y1);
}
float HitX();
float HitZ();

// ---- Segments (landscape_trace.cpp) ----
// Traces a segment in cell units (x, height steps in y, z) across the map;
// 1 with the hit x, z in cell units.
int TraceSegment(const TW3DVector& from, const TW3DVector& to, float* hitX, float* hitZ);
// World-unit segment against the ground (landscape_view.cpp): 1 with the
// world x, z hit; a descending miss meets the sea plane y = 0 and counts
// within 7500 units of the camera.
int IntersectSegment(const TW3DVector& from, const TW3DVector& to, float* hitX, float* hitZ);

// ---- Corners (landscape_edit.cpp); x and z 0..511 ----
void SetCornerHeight(int x, int z, int height);
void SetCornerLight(int x, int z, int light);
void SetCornerCountry(int x, int z, int country);
int GetCornerCountry(int x, int z, int* country);
void RefreshAllBlocks();
int GetTerrainKind(int x, int z);
int GetMaterialAt(int x, int z);
// Byte map with 512-byte rows: the largest / smallest of the 2 x 2 bytes at
// (row, column), returned in the low byte of `column`.
std::uint32_t MaxOfFour(const std::uint8_t* map, int row, std::uint32_t column);
std::uint32_t MinOfFour(const std::uint8_t* map, int row, std::uint32_t column);
int IsSteepCell(int x, int z);

}  // namespace TW3DLandscape

// ---- Screen and fog (landscape_view.cpp): local-only ----
// The land point under a screen pixel.
int TW3DScreenToLand(std::int32_t screenX, std::int32_t screenY, float* x, float* z, int advance, float distance);
// The distance fog of a world point (see the source); `colour` (may be null)
// is darkened in place.
std::uint32_t TW3DProjectWithFog(const TW3DVector& point, std::uint32_t addColour, std::uint32_t* colour);
void TW3DSetFogRange(float start, float end);
void TW3DSetFogColour(float red, float green, float blue, std::int32_t darkest);
// The fog colour as bytes (red << 16 | green << 8 | blue) for the renderer.
std::uint32_t TW3DFogPackedColour();
