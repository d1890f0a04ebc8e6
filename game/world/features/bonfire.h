// Small things of the world: the bonfire (a rock that burns for ever and
// stays where it was put), the arrow (a mobile object shot on a two-second
// arc at a target) and furniture (a plain object of its own records).
// Contract: main (game) thread. GAME STATE: a bonfire is saved as 114 (the
// rock's record and a reserved word; its fire is a saved effect of its
// own); an arrow is saved as the mobile object it is (its shooter is not);
// furniture is not saved.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/rocks/rock.h"
#include "game/world/things/mobile.h"

class GArrowInfo;
class GFurnitureInfo;

class Bonfire : public Rock {
 public:
  static constexpr int32_t kSaveType = 114;
  // Its record in the mobile statics' table, and the spot visual of its fire.
  static constexpr int32_t kRecord = 8;
  static constexpr int32_t kFireVisual = 25;

  Bonfire() = default;  // the save-game factory's form (its fire loads as its own record)
  // The rock part (the bonfire record, the neutral player), then its fire
  // for ever. The temperature is kept as given and used for nothing.
  Bonfire(const MapCoords& at, float temperature, float newAngle, float newScale);
  static Bonfire* Create(const MapCoords& at, float temperature, float newAngle, float newScale);

  const char* GetDebugName() override { return "Bonfire:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return 8; }
  void Archive(GameArchive& ar) override;
  void InitDisplay(const MapCoords& at) override { MobileStatic::InitDisplay(at); }
  // It is never thrown, lifted, handled or moved by a hit; settling only
  // puts it on the ground.
  int CanBeThrown() override { return 0; }
  int CanPickUp(GInterfaceStatus* /*status*/) override { return 0; }
  GameThingWithPos* GetPickUpThing(GameThingWithPos* /*creature*/) override { return nullptr; }
  void HitBy(PhysicsObject* /*record*/, int /*how*/) override {}
  void Settle(int /*keepResting*/) override { position.height = 0.0f; }
  // CREATE_BONFIRE with its fire's temperature, once a writing pass.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  float strength = 0.0f;  // the temperature it was made with (not used, not saved)
  int32_t reserved = 0;   // saved as 0
};

class Arrow : public MobileObject {
 public:
  Arrow(const MapCoords& at, GObjectInfo* record, GameThing* newShooter)
      : MobileObject(at, record, nullptr, 0.0f, 1.0f), shooter(newShooter) {}
  // Made at the position, its display set up, and shot at the target.
  static Arrow* Create(const MapCoords& at, GArrowInfo* record, const MapCoords& target, GameThing* newShooter);
  // The launch velocity (world units a second) that lands on the target
  // after two seconds under gravity 9.81.
  static void LaunchVelocity(const MapCoords& from, const MapCoords& target, float out[3]);
  // The shooter's player (the neutral player without one).
  GPlayer* GetPlayer() override { return shooter != nullptr ? shooter->GetPlayer() : GameThing::GetPlayer(); }

  GameThing* shooter = nullptr;
};

class Furniture : public Object {
 public:
  Furniture(const MapCoords& at, GObjectInfo* record) : Object(at, record) {}
  static Furniture* Create(const MapCoords& at, GFurnitureInfo* record);
  const char* GetDebugName() override { return "Furniture:"; }
  int32_t GetSaveType() override { return 0; }
  // Not written to set-up files.
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 1; }
};
