// Land loading and the landscape services the game puts between the object
// map and the landscape: loading and freeing a land (its ground, read from
// the landscape file with no renderer: landground.h), the land's centre, the
// block walk, ground-plane and near-distance helpers, and the eight global
// land-balance values that set-up files and scripts carry. The renderer's
// own landscape is loaded by the land's display (game/world/display), which
// a drawing game installs as its game context's land display.
// Contract: main thread. This module keeps the land's file name, ground and
// centre. GAME STATE: the ground, the centre and the land-balance values are
// the same on every machine (they come from the landscape file and the
// set-up files); CameraNearDistance is local-only.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class TWOSFile;

// A stored land file name longer than this is refused (never cut).
inline constexpr std::size_t kLandFileNameMax = 259;
inline constexpr float kDefaultLandCentre = 2560.0f;
inline constexpr int kGlobalLandBalanceCount = 8;

// Loads the named landscape file's ground, installs it as the landscape the
// world map asks, and derives the centre; then runs the after-load hook. 1
// when the landscape loaded; 0 when the name is refused (empty or too long:
// nothing changes) or the file failed (no ground, centre 2560, 2560).
int LoadLand(const char* name);
void UnloadLand();
const std::string& GetLandFileName();
// The loaded land's corner height at cell (x, z), in steps of the ground
// (GAME STATE: a landscape vortex levels the ground through it); false
// without a land or off it.
bool SetLandCornerHeight(int x, int z, int height);
// The reason the last LoadLand failed ("" after a success).
const std::string& LandLoadError();
// The loaded land's ground (empty before a load and after a failed one).
class LandGround;
const LandGround& TheLandGround();
// The same ground to change (tests that lay out terrain kinds).
LandGround& TheLandGroundToEdit();
// x, 0, z of the land's centre.
void GetLandCentre(TW3DVector* out);
// The centre of the blocks that exist: the middle of the smallest and
// largest block origins (block index x 160) on each axis; 2560, 2560 with none.
void ComputeLandCentre(float* x, float* z);

// The cell range a block walk covers: the block and 4 cells about it,
// clamped to 0..511 (block indices are taken modulo 32).
struct LandCellRange {
  int32_t firstX = 0, lastX = 0, firstZ = 0, lastZ = 0;
};
LandCellRange BlockWalkRange(int32_t blockX, int32_t blockZ);
// The walk over the display objects standing on and about a landscape block
// (the engine's landscape call-backs; one walk at a time, restarted by every
// start). Start answers the first cell of the range (null without a map);
// Next answers the next display object: in each cell the fixed list up to
// its end or a removed object, then the mobile list, objects without a
// display object passed over, cells z fastest then x; null at the end.
struct MapCell;
class DisplayObject;
MapCell* BlockWalkStart(int32_t blockX, int32_t blockZ);
DisplayObject* BlockWalkNext();

// The point where the segment from p down to q crosses y = 0; 0 (nothing
// written) when q is not below p.
int IntersectGroundPlane(const TW3DVector& p, const TW3DVector& q, TW3DVector* out);
// World point of a cell corner: x * 10, the corner's height, z * 10.
void CellCornerToWorld(int32_t x, int32_t z, TW3DVector* out);
// The camera's near distance for a camera `height` above the ground:
// 0.3 at or under the ground, 0.3 + 0.16 h up to 20, 3.5 above; 0.1 while
// close views are on.
float CameraNearDistance(float heightAboveGround, bool closeViews);

// The global land balance: 8 values (default 1.0) and the belief scale.
// Indices outside 0..7 are refused (0 answered, nothing stored).
int SetGlobalLandBalance(int32_t index, float value);
float GetGlobalLandBalance(int32_t index);
void ResetGlobalLandBalance();
void ReapplyGlobalLandBalance();
float GetBeliefScale();
// The 8 values as one 32-byte little-endian block; a failed write or read
// clears the ok flag, and while it is clear the block is skipped. The check
// value grows by the low byte of the first value's bits + 32.
int SaveGlobalLandBalance(TWOSFile* file, uint32_t* check);
int LoadGlobalLandBalance(TWOSFile* file, uint32_t* check);
void ResetGlobalLandBalanceFileFlags();
