// Floating need indicators: a ShowNeedsVisuals is one indicator (its own
// mesh, drawn at a height and size that follow a need level 0..1); a
// ShowNeeds owns the three of a worship site's totem (food, rest,
// worshippers). A workshop owns one indicator of its own (its wood need).
// Neither is on the map: they exist to be drawn and saved.
// Contract: main (game) thread. GAME STATE: the values (set in the turn by
// their owners), owners and references are saved and alike on every
// machine; the fill's easing, placement and size are LOCAL (Animate, once
// a frame) and feed nothing back.
#pragma once

#include <cstdint>

#include "game/core/kernel/smoothfloat.h"
#include "game/world/things/object.h"

class GShowNeedsInfo;
class WorshipTotem;

class ShowNeedsVisuals : public Object {
 public:
  static constexpr int32_t kSaveType = 61;
  ShowNeedsVisuals() = default;  // the save-game factory's form
  ShowNeedsVisuals(const MapCoords& at, GameThing* newOwner, GShowNeedsInfo* record);
  // Null when the heap is full.
  static ShowNeedsVisuals* Create(const MapCoords& at, GameThing* newOwner, int32_t record);

  const char* GetDebugName() override { return "ShowNeedsVisuals:"; }
  const char* GetName() override { return "Show Needs"; }
  int32_t GetSaveType() override { return kSaveType; }
  // The record's mesh (0 when outside the mesh list).
  int32_t GetMeshIndex() override;
  GPlayer* GetPlayer() override;
  float GetScale() override { return visualScale; }
  void SetScale(float newScale) override { visualScale = newScale; }
  // A display object of the mesh's kind, kept out of the map.
  void InitDisplay(const MapCoords& at) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;

  void SetValue(float v) { value = v; }
  // value / full value below the full value, else 1.
  float GetFillRatio() const;
  // LOCAL: the frame's update and draw for the owner's slot i: hidden (and
  // the fill at rest at the value) at or below the minimum; else the fill
  // eases to the ratio over a second, the indicator stands at the slot at
  // fill x the height factor, faces `camera` and grows from nothing over
  // the first fifth of its range. Answers the drawn size (0: not drawn).
  float Animate(int32_t slot, float seconds, const TW3DVector* camera);

  int32_t displayWord = 0;
  float visualScale = 1.0f;
  float value = 0.0f;
  GameThing* owner = nullptr;
  SmoothFloat fill;
  float drawnSize = 0.0f;
};

class ShowNeeds : public GameThing {
 public:
  static constexpr int32_t kSaveType = 62;
  static constexpr int32_t kNeeds = 3;
  ShowNeeds() = default;  // the save-game factory's form
  explicit ShowNeeds(WorshipTotem* totem);
  // One indicator per need record 0..2 at the totem; null when the heap is full.
  static ShowNeeds* Create(WorshipTotem* totem);

  const char* GetDebugName() override { return "ShowNeeds:"; }
  int32_t GetSaveType() override { return kSaveType; }
  GPlayer* GetPlayer() override;
  // Once a turn (the site's step): with no active totem it removes itself
  // and answers 3; else each indicator takes its need level, 1.
  int UpdateValues();
  // LOCAL: each indicator's frame.
  void Draw(float seconds, const TW3DVector* camera);
  // Need i's place (the totem's position, one slot apart a side).
  MapCoords GetNeedPosition(int32_t i);
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  WorshipTotem* owner = nullptr;
  ShowNeedsVisuals* visuals[kNeeds] = {};
};
