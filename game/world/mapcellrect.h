// MapCellRectIterator: which map cells a thing's body covers. It measures a
// display object's collision shape against the grid of map cells, marks the
// covered cells of the bounding rectangle in a mask and hands them out one
// by one. A thing always covers at least one cell.
// Contract: main (game) thread only. GAME STATE: the cells found decide
// where fixed things are linked and whether ground is free. The iterator
// owns its mask until Release (or its destruction); the cells it hands out
// belong to the game's map (TheGameMap).
#pragma once

#include <cstdint>

class DisplayObject;
class Object;
struct MapCell;

class MapCellRectIterator {
 public:
  MapCellRectIterator() = default;
  // Builds the mask for the display object at its current matrix.
  explicit MapCellRectIterator(const DisplayObject& display);
  ~MapCellRectIterator() { Release(); }
  MapCellRectIterator(const MapCellRectIterator&) = delete;
  MapCellRectIterator& operator=(const MapCellRectIterator&) = delete;

  // Builds the mask for a world object at its own placement (scale, angle,
  // map position on the ground plus its height offset). The display object's
  // matrix is restored afterwards; its scale and angle fields keep the new
  // values. An object without a display object gives an empty iterator.
  void FromObject(Object* object);
  // The next covered cell, or null when none is left (and ever after).
  MapCell* Next();
  // Frees the mask.
  void Release();

  int32_t marked = 0;
  int32_t firstRow = 0, lastRow = 0;
  int32_t firstColumn = 0, lastColumn = 0;
  int32_t currentRow = 0, currentColumn = 0;
  int32_t currentIndex = 0;
  uint8_t* mask = nullptr;

 private:
  void Build(const DisplayObject& display);
  int32_t Size() const;
  void Advance();
};
