// The puzzle totem: a totem pole of no town whose height shows a level of a
// fixed number of steps (the totem lock's four, a hundred by default), or a
// button (level count -1) that a press sets to -1 until its puzzle reads it.
// Contract: main (game) thread. GAME STATE: the level count, the level and
// the eased height's previous level and countdown are saved. The hand's drag sends command 40 with the
// height; the level changes only when that command is carried out, on every
// machine alike (game/core/state/totemcommands.cpp).
#pragma once

#include <cstdint>

#include "game/core/balance/inforecords_town.h"
#include "game/world/things/abode.h"

class PuzzleTotem : public Totem {
 public:
  static constexpr int32_t kSaveType = 46;
  static constexpr int32_t kButton = -1;
  static constexpr int32_t kEaseTurns = 5;

  PuzzleTotem() = default;  // the save-game factory's form
  PuzzleTotem(const MapCoords& at, GAbodeInfo* record, float newAngle, float newScale)
      : Totem(at, record, nullptr, newAngle, newScale, 1.0f, 0) {}
  // A totem of the record at the point, protected from the hand's ordinary
  // pick-up, with a hundred levels; null when the heap is full.
  static PuzzleTotem* Create(const MapCoords& at, GAbodeInfo* record, float angle, float scale);

  int32_t GetSaveType() override { return kSaveType; }
  const char* GetDebugName() override { return "PuzzleTotem: "; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // The hand's click (command 32, on every machine): any player may use a
  // puzzle totem while it stands; a button is pressed by it.
  int CanInteract(GInterfaceStatus* /*status*/) override { return IsActive() != 0 ? 1 : 0; }
  int Interact(GInterfaceStatus* /*status*/) override {
    Press();
    return 1;
  }

  // A flying thing that strikes a puzzle totem leaves it as it was: no
  // fragments break off, no knock sounds and no creature sees a throw at a
  // building (the puzzle's pieces take no harm).
  void HitBy(PhysicsObject* /*record*/, int /*how*/) override {}

  bool IsButton() const { return levelCount == kButton; }
  // The level from a fraction of the full height (a button: pressed).
  void SetLevelFraction(float fraction);
  // The level, limited to the level count.
  void SetLevel(float value);
  void SetLevelCount(float value);
  // The shown fraction of the full height; while easing, one turn of the
  // countdown is used up.
  float GetHeightFraction();
  // The totem's height follows its level (the eased fraction).
  void UpdateStatueHeight();
  // The click of a button presses it.
  void Press();

  int32_t levelCount = 100;
  int32_t level = 0;
  int32_t previousLevel = 0;
  int32_t easeCountdown = 0;
  // The height as saved (the record's copy of the position's height).
  float shownHeight = 0.0f;
};
