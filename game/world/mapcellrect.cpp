/*
 * Turns the collision footprint of a display object into a mask of covered map cells and walks
 * that mask. Build derives a rectangle of cells from the mesh radius and tests a probe circle at
 * the centre of each cell on the map. Next skips unmarked cells and fetches the marked ones from
 * the map, while Advance keeps row, column and mask index in step. After Release there is no mask,
 * and Next answers null until a new one is built.
 */
#include "game/world/mapcellrect.h"

#include <cstring>
#include <new>

#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapextent.h"
#include "game/world/gmap.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"
#include "twlib/simd/float_to_int.h"

namespace {

// Cells of a rectangle side larger than this are not measured: no body in
// the game reaches that far, and a broken shape must not allocate the world.
constexpr int32_t kMaxRectSide = 1024;

}  // namespace

MapCellRectIterator::MapCellRectIterator(const DisplayObject& display) { Build(display); }

int32_t MapCellRectIterator::Size() const {
  return (lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
}

void MapCellRectIterator::Build(const DisplayObject& display) {
  Release();
  marked = 0;
  CollisionShapeRef footprintRef;
  footprintRef.FromDisplayObject(display);
  const CollisionShape& footprint = *footprintRef.Get();
  // The extra unit widens the rectangle a little. With the centre at 52 and a reach of 11, the
  // edges 41 and 63 give rows 4 to 6.
  const float reach = display.scale * display.Mesh().radius + 1.0f;
  firstRow = TWFloatToInt((footprint.x - reach) * 0.1f);
  lastRow = TWFloatToInt((footprint.x + reach) * 0.1f);
  firstColumn = TWFloatToInt((footprint.z - reach) * 0.1f);
  lastColumn = TWFloatToInt((footprint.z + reach) * 0.1f);
  if (firstRow < 0) {
    firstRow = 0;
    if (lastRow < 0) lastRow = 0;
  }
  if (firstColumn < 0) {
    firstColumn = 0;
    if (lastColumn < 0) lastColumn = 0;
  }
  // A non-finite or huge shape converts to 0x80000000 or a far cell: keep the
  // rectangle to one cell rather than measure nonsense.
  if (lastRow < firstRow || lastRow - firstRow >= kMaxRectSide) lastRow = firstRow;
  if (lastColumn < firstColumn || lastColumn - firstColumn >= kMaxRectSide) lastColumn = firstColumn;
  currentRow = firstRow;
  currentColumn = firstColumn;
  currentIndex = 0;

  CollisionShape test;
  // The probe reaches just past the corners of a 10 unit cell, whose half diagonal is about 7.07.
  test.InitSphere(7.1f);
  const int32_t size = Size();
  mask = new (std::nothrow) uint8_t[static_cast<std::size_t>(size)];
  // A failed allocation leaves an empty iterator with marked at 0, which callers can tell from a
  // footprint.
  if (mask == nullptr) {
    marked = 0;
    return;
  }
  std::memset(mask, 0, static_cast<std::size_t>(size));
  int32_t index = 0;
  for (int32_t r = firstRow; r <= lastRow; ++r) {
    for (int32_t c = firstColumn; c <= lastColumn; ++c, ++index) {
      // Skipped cells still advance the index in the loop header, so mask and cells stay aligned.
      if (static_cast<uint32_t>(r) >= MapRowCount() || static_cast<uint32_t>(c) >= MapRowLength()) continue;
      test.x = 10.0f * static_cast<float>(r) + 5.0f;
      test.z = 10.0f * static_cast<float>(c) + 5.0f;
      if (test.Overlaps(footprint)) {
        mask[index] = 0xFF;
        ++marked;
      }
    }
  }
  if (marked == 0) {
    const int32_t rows = lastRow - firstRow + 1;
    const int32_t columns = lastColumn - firstColumn + 1;
    // The middle cell stands in when nothing overlaps: in a 3 by 3 rectangle that is index 1 * 3 +
    // 1 = 4.
    mask[(rows / 2) * columns + columns / 2] = 0xFF;
    marked = 1;
  }
}

void MapCellRectIterator::FromObject(Object* object) {
  Release();
  DisplayObject* display = object != nullptr ? object->GetDisplayObject() : nullptr;
  if (display == nullptr) return;
  // Build measures through the display object, so its matrix is borrowed for the object's
  // placement and put back afterwards.
  const DisplayMatrix saved = display->matrix;
  object->BuildDisplayMatrix(&display->matrix);
  display->scale = object->GetScale();
  display->angle = object->GetAngle();
  Build(*display);
  display->matrix = saved;
}

void MapCellRectIterator::Advance() {
  ++currentIndex;
  if (++currentColumn > lastColumn) {
    currentColumn = firstColumn;
    // The row wraps after the last cell, but the index runs on to Size, and that ends the walk in
    // Next.
    if (++currentRow > lastRow) currentRow = firstRow;
  }
}

MapCell* MapCellRectIterator::Next() {
  if (mask == nullptr) return nullptr;
  const int32_t size = Size();
  while (currentIndex < size && mask[currentIndex] == 0) Advance();
  if (currentIndex >= size) return nullptr;
  MapCell* cell = nullptr;
  GMap* map = TheGameMap();
  if (map != nullptr) cell = map->GetCellAt(static_cast<uint32_t>(currentRow), static_cast<uint32_t>(currentColumn));
  Advance();
  // An off-map cell is never marked, so null here means no map.
  return cell;
}

void MapCellRectIterator::Release() {
  delete[] mask;
  mask = nullptr;
}
