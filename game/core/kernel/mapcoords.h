// MapCoords: the one position type of the game world. x and z are 16.16
// fixed point (the high 16 bits, read unsigned, are the cell row and column
// 0..511; 65536 map units = one cell = 10 world units); height is in world
// units above the ground.
// Contract: a plain value type, main (game) thread for the queries that read
// the landscape or the map. GAME STATE: every conversion truncates toward
// zero and every result is bit-identical on every machine. Files and packets
// write the three fields one by one (x, z as int32, height as float32).
#pragma once

#include <cstdint>

struct TW3DVector;

// A cell pair {row, column}.
struct MapCellPair {
  int16_t row = 0;
  int16_t column = 0;

  // 1 when both halves, sign-extended and compared unsigned, are on the map.
  int IsOnMap() const;
  // 1 when both halves are in 0..63 (the grid of 8 x 8-cell blocks).
  int IsOnBlockGrid() const;
};

// A step of signed cell deltas {row delta, column delta}.
struct MapCellStep {
  int16_t row = 0;
  int16_t column = 0;
};

struct MapCoords {
  int32_t x = 0;
  int32_t z = 0;
  float height = 0.0f;

  MapCoords() = default;
  MapCoords(int32_t x_, int32_t z_, float height_ = 0.0f) : x(x_), z(z_), height(height_) {}
  // The centre of a cell pair.
  explicit MapCoords(MapCellPair cell);

  static MapCoords FromCell(uint16_t row, uint16_t column);
  void SetToCellCentre(uint16_t row, uint16_t column);
  static MapCoords FromCoordsAtGround(const MapCoords& other);
  void Assign(const MapCoords& other) { *this = other; }
  static MapCoords FromWorldWithHeight(const TW3DVector& world);
  // x, z = trunc(world x 6553.6); height = world y - ground height there.
  void SetFromWorld(const TW3DVector& world);
  // "x,z[,h]" in world units; see the source for the exact rules.
  static MapCoords FromText(const char* text);

  void ToWorld(TW3DVector* out) const;
  void ToWorldCopy(TW3DVector* out) const { ToWorld(out); }
  // The stored height without the ground.
  void ToWorldFlat(TW3DVector* out) const;
  float GetWorldHeight() const;
  // Writes "\"%0.2f,%0.2f\"" (world x, world z) into `buffer` (at least
  // `capacity` bytes, always terminated) and returns it.
  char* ToText(char* buffer, int capacity) const;

  void Add(const MapCoords& other);
  void Subtract(const MapCoords& other);
  MapCoords Plus(const MapCoords& other) const;
  MapCoords Minus(const MapCoords& other) const;
  void AddToBoth(int32_t n);
  void SubtractFromBoth(int32_t n);
  // Moves the cell parts by a cell step, 16-bit wrap-around, fractions kept.
  void StepCell(MapCellStep step);
  // Cell parts clamped to the map (compared as signed 16-bit), fractions kept.
  void Clamp();
  bool Equals(const MapCoords& other) const;
  bool NotEquals(const MapCoords& other) const { return !Equals(other); }

  uint16_t CellRow() const { return static_cast<uint16_t>(static_cast<uint32_t>(x) >> 16); }
  uint16_t CellColumn() const { return static_cast<uint16_t>(static_cast<uint32_t>(z) >> 16); }

  // World-unit distance in the x/z plane through the integer length.
  float Distance(const MapCoords& other) const;
  // The same length in map units.
  int32_t MapDistanceTo(const MapCoords& other) const;
  float DistanceSquared(const MapCoords& other) const;
  int IsWithinDistance(const MapCoords& other, float limit) const;
  // Radians from this position to the other.
  float AngleTo(const MapCoords& other) const;
  int IsInSameBlock(const MapCoords& other, uint32_t n) const;

  int IsOnMap() const;
  int IsInCell(uint16_t row, uint16_t column) const;

  int IsWater() const;
  int IsLand() const;
  int IsCoast() const;
  int IsAboveSeaLevel() const;
};

MapCellPair MapCellOfPos(const MapCoords& position);
// Copies x and z only.
void CopyMapPos(MapCoords* to, const MapCoords& from);
// The temperature wherever no fire is burning.
float GetAmbientTemperature();
