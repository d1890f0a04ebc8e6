// Object, Fixed and MultiMapFixed as far as the object map uses them: the
// object type, the list links and their order rules, the solid flag, the
// display object and collision shape.
// Contract: main (game) thread only. GAME STATE: objects live in the game
// heap; linking follows fixed rules so every machine gets the same order.
//
// Stand-in: the world objects (fixed, mobile and living layers) will grow
// these classes; until they exist, this carries the least the map needs.
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"
#include "game/world/footprintshape.h"

struct MapCell;
class Fixed;

// Object flag bits (GameThingWithPos::mapFlags).
inline constexpr uint16_t kObjectFlagSolid = 0x0002;

class Object : public GameThingWithPos {
 public:
  Object() = default;
  explicit Object(int32_t type) : objectType(type) { UpdateMapListKind(); }

  // The info record's object type.
  virtual int32_t GetObjectType() { return objectType; }
  virtual float GetAngle() { return angle; }
  float GetScale() override { return scale; }
  virtual DisplayObject* GetDisplayObject() { return display; }
  // Null when the object has no collision shape.
  virtual const CollisionShape* GetCollisionShape() { return shape; }
  virtual Fixed* AsFixed() { return nullptr; }

  virtual Object* GetNextInCell(MapCell* cell);
  virtual void SetNextInCell(Object* next, MapCell* cell);
  // Mobile list: at the head. Fixed list: appended at the tail.
  virtual void LinkIntoCell(MapCell* cell);
  virtual void UnlinkFromCell(MapCell* cell);
  // Links into the cell under the position (nothing off the map).
  virtual void InsertInMap();
  virtual void RemoveFromMap();
  void LeaveMap(bool deleteNow) override;

  // Bit 15 of the flags from IsFixedObjectType of the object type.
  void UpdateMapListKind();
  bool OnFixedList() const { return (mapFlags & kMapFlagListKind) != 0; }
  const char* GetDebugName() override { return "Object"; }

  int32_t objectType = 0;
  Object* prevInCell = nullptr;
  float angle = 0.0f;
  float scale = 1.0f;
  DisplayObject* display = nullptr;
  const CollisionShape* shape = nullptr;  // not owned
  MapCell* linkedCell = nullptr;
};

class Fixed : public Object {
 public:
  using Object::Object;
  Fixed* AsFixed() override { return this; }
  // At the head of the fixed list.
  void LinkIntoCell(MapCell* cell) override;
};

class MultiMapFixed : public Fixed {
 public:
  using Fixed::Fixed;
  MultiMapFixed* AsMultiMapFixed() override { return this; }
  // One next link per covered cell; a cell past kMaxCells is not linked.
  Object* GetNextInCell(MapCell* cell) override;
  void SetNextInCell(Object* next, MapCell* cell) override;
  void LinkIntoCell(MapCell* cell) override;
  void UnlinkFromCell(MapCell* cell) override;
  void RemoveFromMap() override;
  virtual int32_t IsBuilt() { return built; }
  virtual int32_t IsUndamaged() { return undamaged; }

  // Cells a multi-cell body is linked into at most; no building covers more.
  static constexpr int32_t kMaxCells = 64;

  int32_t built = 1;
  int32_t undamaged = 1;
  struct CellLink {
    MapCell* cell;
    Object* next;
  };
  CellLink links[kMaxCells] = {};
  int32_t linkCount = 0;
};
