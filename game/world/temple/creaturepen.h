// The creature pen, the temple part where the player's creature lives, and
// its plan. A pen always belongs to a temple: it stands at the head of the
// temple's list of pens from its making until it goes (its removal, or its
// replacement by a plan), and the temple saves that list.
// Contract: main (game) thread only. GAME STATE: made by the land's set-up
// lines and by its plan; saved as a temple part (the factory makes a pen for
// the temple-part save types).
#pragma once

#include <cstdint>
#include <string>

#include "game/world/temple/citadel.h"

class GCreaturePenInfo;

class CreaturePen : public CitadelPart {
 public:
  CreaturePen() = default;  // the save-game factory's form
  CreaturePen(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale,
              float progress, int startAsSite);
  // A pen of the temple, placed; null without a temple or a pen record, or
  // when the heap is full.
  static CreaturePen* Create(const MapCoords& at, GCreaturePenInfo* record, Citadel* temple, float angle, float scale,
                             float progress, int startAsSite);
  // Leaves the temple's list of pens, then goes as a temple part.
  void Remove(bool deleteNow) override;
  // A plan of the pen at its place with its record, temple, angle and scale;
  // the pen goes. Null (and the pen stays) when the plan cannot be made.
  GameThingWithPos* ReplaceWithPlan() override;
  // Once per writing pass, the CREATE_CREATURE_PEN line: position (moved
  // back by `offset` when given), the record's number, the temple's player
  // name, angle and scale in thousandths, and 1 while under construction.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;
  // The record's place in the pen table (-1: not a pen record).
  int32_t RecordNumber() const;

  // Two words of the pen no rule reads; they stay 0.
  int32_t spare[2] = {0, 0};
};

class PlannedCreaturePen : public PlannedCitadelPart {
 public:
  PlannedCreaturePen() = default;
  PlannedCreaturePen(const MapCoords& at, GObjectInfo* record, Citadel* temple, float newAngle, float newScale)
      : PlannedCitadelPart(at, record, temple, newAngle, newScale) {}
  MultiMapFixed* Build() override { return TryBuild(0.0f); }
  // When the pen fits at the plan's place: the pen, under construction with
  // the given progress and the plan's angle and scale; null otherwise.
  MultiMapFixed* TryBuild(float builtFraction) override;
  const char* GetKindName() override { return "Planned Pen"; }
};
