/*
 * Implements the position type: conversion between cells, world units, text and 16.16 map units,
 * plus arithmetic and terrain questions. The integer x and z are the authority, and the cell row
 * and column are their high 16 bits. Height is relative to the ground, so conversions to and from
 * world space ask the landscape for the ground at x, z. Distances and angles are passed on to the
 * map geometry functions, and the map's size comes from the map extent.
 */
#include "game/core/kernel/mapcoords.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/numbertext.h"
#include "tw3dlib/maths/vector.h"
#include "twlib/simd/float_to_int.h"

namespace {

// 65536 / 10 as a float: 6553.60009765625.
constexpr float kWorldToMap = 6553.6f;

// Adds as unsigned because signed overflow is undefined in C++, while unsigned sums wrap modulo
// 2^32 and give the same bits everywhere.
int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// Replaces the high 16 bits and keeps the fraction: cell 3 with a v of 0x00051234 gives
// 0x00031234.
int32_t WithCell(int32_t v, uint16_t cell) {
  return static_cast<int32_t>((static_cast<uint32_t>(cell) << 16) | (static_cast<uint32_t>(v) & 0xFFFFu));
}

// Reading the cell as signed sends a step off the low edge back to 0: 65535 is -1 and becomes 0,
// while 600 on a 512-cell map becomes 511.
uint16_t ClampCell(uint16_t cell, uint32_t count) {
  const int32_t signedCell = static_cast<int16_t>(cell);
  if (signedCell < 0) return 0;
  const int32_t last = static_cast<int32_t>(count) - 1;
  return static_cast<uint16_t>(signedCell > last ? last : signedCell);
}

// False means no cell data, and *cell then holds nothing from the landscape. The terrain queries
// below choose their own answer for that case.
bool CellUnder(const MapCoords& p, LandscapeCell* cell) { return LandscapeCellAt(p.CellRow(), p.CellColumn(), cell); }

// A number in world units to map units, truncated toward zero.
int32_t TextToMapUnits(double v) { return TWFloatToInt(v * 65536.0 / 10.0); }

double ReadNumber(const char* text) { return ReadDecimalNumber(text); }

}  // namespace

// A half of -1 turns into 4294967295 and fails the single upper-bound test, so no separate test
// for negatives is needed.
int MapCellPair::IsOnMap() const {
  return static_cast<uint32_t>(static_cast<int32_t>(row)) < MapRowCount() &&
                 static_cast<uint32_t>(static_cast<int32_t>(column)) < MapRowLength()
             ? 1
             : 0;
}

int MapCellPair::IsOnBlockGrid() const { return row >= 0 && row <= 63 && column >= 0 && column <= 63 ? 1 : 0; }

// The casts keep the 16 bits, so a row of -1 becomes cell 65535, which is off the map, rather than
// cell 0.
MapCoords::MapCoords(MapCellPair cell)
    : MapCoords(FromCell(static_cast<uint16_t>(cell.row), static_cast<uint16_t>(cell.column))) {}

// 0x8000 is half a cell: row 3 gives 3 x 65536 + 32768 = 229376 map units, or 35 world units.
MapCoords MapCoords::FromCell(uint16_t row, uint16_t column) {
  return MapCoords(static_cast<int32_t>((static_cast<uint32_t>(row) << 16) | 0x8000u),
                   static_cast<int32_t>((static_cast<uint32_t>(column) << 16) | 0x8000u), 0.0f);
}

void MapCoords::SetToCellCentre(uint16_t row, uint16_t column) {
  const uint32_t centre = static_cast<uint32_t>(MapCellCentreFraction());
  x = static_cast<int32_t>((static_cast<uint32_t>(row) << 16) | centre);
  z = static_cast<int32_t>((static_cast<uint32_t>(column) << 16) | centre);
  height = 0.0f;
}

// Dropping the height puts the copy on the ground, whatever the other position's height was.
MapCoords MapCoords::FromCoordsAtGround(const MapCoords& other) { return MapCoords(other.x, other.z, 0.0f); }

MapCoords MapCoords::FromWorldWithHeight(const TW3DVector& world) {
  MapCoords p;
  p.SetFromWorld(world);
  return p;
}

void MapCoords::SetFromWorld(const TW3DVector& world) {
  x = TWFloatToInt(world.x * kWorldToMap);
  z = TWFloatToInt(world.z * kWorldToMap);
  height = 0.0f;
  // x and z must be set first, because the ground is sampled at the truncated map position.
  // ToWorld samples the same point, so the two agree on the ground.
  height = world.y - LandscapeHeightAt(x, z);
}

// Missing parts keep their zeros, and null text gives the origin. "12.5,20" gives x = 81920, z =
// 131072 and height 0.
MapCoords MapCoords::FromText(const char* text) {
  MapCoords p;
  if (text == nullptr) return p;
  p.x = TextToMapUnits(ReadNumber(text));
  const char* comma = std::strchr(text, ',');
  if (comma == nullptr) return p;
  p.z = TextToMapUnits(ReadNumber(comma + 1));
  const char* second = std::strchr(comma + 1, ',');
  if (second != nullptr) p.height = static_cast<float>(ReadNumber(second + 1));
  return p;
}

void MapCoords::ToWorld(TW3DVector* out) const {
  out->x = MapUnitsToWorld(x);
  out->y = LandscapeHeightAt(x, z) + height;
  out->z = MapUnitsToWorld(z);
}

// Needs no landscape, so y is the height above the ground and not a true world height.
void MapCoords::ToWorldFlat(TW3DVector* out) const {
  out->x = MapUnitsToWorld(x);
  out->y = height;
  out->z = MapUnitsToWorld(z);
}

float MapCoords::GetWorldHeight() const { return LandscapeHeightAt(x, z) + height; }

char* MapCoords::ToText(char* buffer, int capacity) const {
  if (buffer == nullptr || capacity <= 0) return buffer;
  // Two decimals are steps of 0.01 world units, about 65 map units, so the text does not restore
  // the exact position. The height is not written. Text that does not fit is cut off at the
  // capacity.
  std::snprintf(buffer, static_cast<size_t>(capacity), "\"%0.2f,%0.2f\"",
                static_cast<double>(MapUnitsToWorld(x)),
                static_cast<double>(MapUnitsToWorld(z)));
  return buffer;
}

void MapCoords::Add(const MapCoords& other) {
  x = WrapAdd(x, other.x);
  z = WrapAdd(z, other.z);
  height += other.height;
}

void MapCoords::Subtract(const MapCoords& other) {
  x = WrapSub(x, other.x);
  z = WrapSub(z, other.z);
  height -= other.height;
}

MapCoords MapCoords::Plus(const MapCoords& other) const {
  MapCoords p = *this;
  p.Add(other);
  return p;
}

MapCoords MapCoords::Minus(const MapCoords& other) const {
  MapCoords p = *this;
  p.Subtract(other);
  return p;
}

void MapCoords::AddToBoth(int32_t n) {
  x = WrapAdd(x, n);
  z = WrapAdd(z, n);
}

void MapCoords::SubtractFromBoth(int32_t n) {
  x = WrapSub(x, n);
  z = WrapSub(z, n);
}

// A step of -1 from row 0 gives row 65535, off the map. Clamp afterwards brings it back to row 0.
void MapCoords::StepCell(MapCellStep step) {
  x = WithCell(x, static_cast<uint16_t>(CellRow() + static_cast<uint16_t>(step.row)));
  z = WithCell(z, static_cast<uint16_t>(CellColumn() + static_cast<uint16_t>(step.column)));
}

void MapCoords::Clamp() {
  x = WithCell(x, ClampCell(CellRow(), MapRowCount()));
  z = WithCell(z, ClampCell(CellColumn(), MapRowLength()));
}

// Exact comparison of all three fields: two positions at the same x and z but different heights
// are not equal, though their Distance takes no account of height.
bool MapCoords::Equals(const MapCoords& other) const {
  return x == other.x && z == other.z && height == other.height;
}

float MapCoords::Distance(const MapCoords& other) const { return MapDistance(*this, other); }

int32_t MapCoords::MapDistanceTo(const MapCoords& other) const { return MapDistanceFixed(*this, other); }

// Squares float world deltas directly instead of going through the integer length, so it need not
// match the square of Distance to the last bit.
float MapCoords::DistanceSquared(const MapCoords& other) const {
  const float a = MapUnitsToWorld(WrapSub(other.x, x));
  const float b = MapUnitsToWorld(WrapSub(other.z, z));
  return a * a + b * b;
}

// The limit itself counts as within.
int MapCoords::IsWithinDistance(const MapCoords& other, float limit) const { return Distance(other) > limit ? 0 : 1; }

float MapCoords::AngleTo(const MapCoords& other) const { return MapAngleRadians(*this, other); }

// n is the block's side in map units, counted from the map's origin: with n = 65536 this asks for
// the same cell. Two close points on either side of a block edge are in different blocks.
int MapCoords::IsInSameBlock(const MapCoords& other, uint32_t n) const {
  if (n == 0) return Equals(other) ? 1 : 0;  // no block size: only the same point
  const uint32_t ax = static_cast<uint32_t>(x), az = static_cast<uint32_t>(z);
  const uint32_t bx = static_cast<uint32_t>(other.x), bz = static_cast<uint32_t>(other.z);
  return ax / n == bx / n && az / n == bz / n ? 1 : 0;
}

// Cells are unsigned, so a negative x or z shows up as a row or column of 32768 or more and fails
// here.
int MapCoords::IsOnMap() const { return CellRow() < MapRowCount() && CellColumn() < MapRowLength() ? 1 : 0; }

int MapCoords::IsInCell(uint16_t row, uint16_t column) const { return CellRow() == row && CellColumn() == column ? 1 : 0; }

int MapCoords::IsWater() const {
  LandscapeCell cell;
  // Where there is no cell data the answer is water, which keeps this the exact opposite of
  // IsLand.
  if (!CellUnder(*this, &cell)) return 1;
  return (cell.flags & kLandCellWater) != 0 ? 1 : 0;
}

int MapCoords::IsLand() const {
  LandscapeCell cell;
  return CellUnder(*this, &cell) && (cell.flags & kLandCellWater) == 0 ? 1 : 0;
}

int MapCoords::IsCoast() const {
  LandscapeCell cell;
  // A water cell that also carries the coast flag is not coast.
  return CellUnder(*this, &cell) && (cell.flags & kLandCellWater) == 0 && (cell.flags & kLandCellCoast) != 0 ? 1 : 0;
}

int MapCoords::IsAboveSeaLevel() const {
  LandscapeCell cell;
  // Compares the cell's raw altitude byte, not the ground height in world units.
  return CellUnder(*this, &cell) && cell.altitude > 3 ? 1 : 0;
}

MapCellPair MapCellOfPos(const MapCoords& position) {
  MapCellPair pair;
  pair.row = static_cast<int16_t>(position.CellRow());
  pair.column = static_cast<int16_t>(position.CellColumn());
  return pair;
}

// The target keeps its own height, which then counts from the ground at the new place.
void CopyMapPos(MapCoords* to, const MapCoords& from) {
  to->x = from.x;
  to->z = from.z;
}

float GetAmbientTemperature() { return 24.7f; }
