// The totem statue: the figure on a pole at a town centre whose height on
// the pole shows the town's worship level (0..1). It eases to a new level
// with a sound, and its own player's hand drags it up or down; the release
// sends the dragged level as a command (41) that every machine applies.
// Contract: main (game) thread. GAME STATE: the height, the ease (driven by
// the game clock: hundredths of a turn) and the hand height are saved and
// run alike on every machine; the display update's drawn heights and ghost
// are the drawing side's and feed nothing back.
#pragma once

#include <cstdint>

#include "game/core/kernel/smoothfloat.h"
#include "game/world/things/fixed.h"

class GInterfaceStatus;
class Town;
class TownCentre;
class WorshipSite;

class TotemStatue : public MultiMapFixed {
 public:
  static constexpr int32_t kSaveType = 127;
  static constexpr int32_t kKindNumber = 23;
  // Clock units (hundredths of a turn) a full move from 0 to 1 lasts.
  static constexpr float kFullMoveClock = 5200.0f;
  // The moving sound ends once the eased value is this near its target.
  static constexpr float kArriveTolerance = 0.005f;
  // The sample (bank 1) of a start and of an arrival, the looping tag kind.
  static constexpr int32_t kSoundBank = 1;
  static constexpr int32_t kMoveSample = 30;
  static constexpr int32_t kMoveSoundTag = 11;
  // The figure stands this far above its carrier; a drawn height unit.
  static constexpr float kFigureAbove = 2.729f;
  static constexpr float kPoleHeight = 8.0f;

  TotemStatue() = default;  // the save-game factory's form
  TotemStatue(TownCentre* owner, const MapCoords& at, GObjectInfo* record);
  // At the centre's place, angle and scale with the centre's tribe's
  // record; its display made, then turned to its town's worship site.
  static TotemStatue* Create(TownCentre* owner);

  const char* GetDebugName() override { return "TotemStatue:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return kKindNumber; }
  // The figure's mesh (its player's creature kind's, set by the towns).
  int32_t GetMeshIndex() override;
  GPlayer* GetPlayer() override;
  Town* GetTown() override;
  WorshipSite* GetWorshipSite();
  // Its own tests, as an icon's: undamaged from a life of its own of 1.0
  // up; built once the under-construction flag is clear and the progress
  // full (the centre answers its own).
  int32_t IsUndamaged() override { return GetLifeValue() >= 1.0f ? 1 : 0; }
  int32_t IsBuilt() override {
    return (stateFlags & kFixedUnderConstruction) == 0 && GetBuildProgress() >= 1.0f ? 1 : 0;
  }
  // Life is the centre's (its own without a centre).
  float ReduceLife(float amount, GPlayer* player) override;
  float AddLife(float amount) override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  // The ease, then the arrival sound.
  int ProcessTurn() override;
  // LOCAL: the drawn heights (the shown height and, while the hand holds a
  // different one, the ghost); the figure is drawn raised on its pole.
  void UpdateDisplay() override;

  float GetHeight() const { return height; }
  // The eased value the statue shows now.
  float GetCurrentHeight() const { return eased.value; }
  // Starts a move to h (see the class comment): the move's duration is
  // |old - h| x 5200 clock units; a start sample and the moving tag.
  void SetTargetHeight(float h);
  // The figure's mesh follows its player's creature (the towns' provider
  // names it); forces a new positioning.
  void RefreshMesh();
  void SetFigureMesh(int32_t mesh);
  // Faces the town's worship site and resets the town's level to 0; without
  // a town, a move to 0.
  void TurnToSite();
  // The ease to the game clock's present value.
  void StepEase();

  // ---- the hand (its own player's, in this order) ----
  bool MayGrab(int32_t handPlayer);
  void StartDrag() { handHeight = height; }
  // Only while held: the hand height moves by 0.1 x delta, within 0..1.
  void Drag(float delta);
  // The hand height the release sends with command 41.
  float ReleaseHeight() const { return handHeight; }

  TownCentre* centre = nullptr;
  float height = 0.0f;
  int32_t spare = 0;
  float handHeight = 0.0f;
  bool held = false;  // the local hand holds it (not saved)
  int32_t figureMesh = -1;
  // The drawing side's last positioning (FLT_MAX forces a new one).
  float lastDrawnHeight = 0.0f;
  float drawnBase = 0.0f;
  bool ghostDrawn = false;
  SmoothFloat eased;
  int32_t moving = 0;
  int32_t lastClock = 0;
  int32_t refresh = 0;
};

// The game clock in hundredths of a turn (the turn's start).
int32_t TotemStatueClock();
