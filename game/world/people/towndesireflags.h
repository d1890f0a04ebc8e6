// A town's desire flag: a flag on a pole at the town's storage pit that
// climbs with the strength of one of the town's desires and faces the
// camera; hidden while the desire is weak or the town has no finished pit.
// The town makes one for each desire whose record gives it a flag place,
// steps them in its turn and draws them.
// Contract: main (game) thread. GAME STATE: the place, the wanted value
// (set in the town's turn), the desire and the mesh are saved and alike on
// every machine; the eased height and the drawn matrix are LOCAL (the
// frame's display update) and feed nothing back.
#pragma once

#include <cstdint>

#include "game/core/kernel/smoothfloat.h"
#include "game/world/things/object.h"

class Town;

class TownDesireFlags : public Object {
 public:
  static constexpr int32_t kSaveType = 76;
  // The places share a circle of this radius (world units) round the pit.
  static constexpr float kPlaceRadius = 5.0f;
  static constexpr float kPlaceAngle = 0.3695991f;
  // The flag climbs this far (world units) at a wanted value of 1.
  static constexpr float kClimb = 4.4f;

  TownDesireFlags() = default;  // the save-game factory's form
  TownDesireFlags(Town* owner, int32_t desireIndex, int32_t flagPlace, const MapCoords& at);
  // At the town's place for the flag; null when the heap is full.
  static TownDesireFlags* Create(Town* owner, int32_t desireIndex, int32_t flagPlace);
  // Where a flag place stands: round the town's storage pit, else round its
  // totem, else round the town's own position.
  static MapCoords PlacePosition(Town* owner, int32_t flagPlace);

  const char* GetDebugName() override { return "TownDesireFlags:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetMeshIndex() override { return mesh; }
  Town* GetTown() override { return town; }
  // Its own step: wanted back to 0 (the town then sets it).
  int ProcessTurn() override;
  // Kept out of the map: a display object only.
  void InitDisplay(const MapCoords& at) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  // A finished storage pit stands and the eased height reached the
  // desire's show level.
  bool IsShown();
  // The tool tip's text number: 3790 + the desire for the desires that
  // have one (food, wood, protection, mercy, abodes, civic buildings, for
  // children), else 0.
  int32_t GetHelpTextId() override;
  // LOCAL: the frame's display update by `seconds`: the height eases to
  // the wanted value (at most 1) over a second, the flag faces the camera
  // at the point and grows from nothing over its first part.
  void Animate(float seconds, const TW3DVector* camera);
  // The size factor this frame's draw applies (1: full size; 0: hidden).
  float DrawnSize() const { return drawnSize; }

  int32_t place = 0;
  float wanted = 0.0f;
  int32_t desire = 0;
  int32_t mesh = 0;
  Town* town = nullptr;
  SmoothFloat height;
  float drawnSize = 0.0f;
};
