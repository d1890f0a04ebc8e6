// The tool tip beside the pointer: once a frame the tool-tip system asks the
// local controller (ShowPointerToolTip); the row of its pointer state either
// names a fixed tip or one of the functions here, which look at what is
// under the pointer, what the hand holds, the leash and the camera and pick
// the text, kind, flags and extra value of the tip to show.
// Contract: main (game) thread, the LOCAL controller only. Everything here is
// display: it reads the local camera, the local player and the world, and
// changes nothing shared. The answers of subsystems not built yet (kinds of
// things, help texts, the leash, the creature, the camera's hover) come from
// ToolTipNeighbours, whose defaults answer "none".
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class InterfaceController;
class GInterfaceStatus;
class GPlayer;
class Object;

struct ToolTip {
  int32_t text = 0;
  int32_t kind = 0;
  int32_t flags = 0;
  int32_t extra = 0;
  bool forced = false;
};

// What a thing is, as the tips tell things apart (bits).
enum ToolTipTrait : uint32_t {
  kTipSpellSeed = 1u << 0,
  kTipOneOffSeed = 1u << 1,
  kTipSpellIcon = 1u << 2,
  kTipIconWithBuilding = 1u << 3,
  kTipScaffold = 1u << 4,
  kTipWorshipTotem = 1u << 5,
  kTipMultiCellFixed = 1u << 6,
  kTipDecoration = 1u << 7,  // statues, features, flowers, chess pieces
  kTipComplete = 1u << 8,    // both completion checks pass
  kTipNeedsDisplay = 1u << 9,
  kTipTempleHeart = 1u << 10,
  kTipTownCentre = 1u << 11,
  kTipTotemStatue = 1u << 12,
  kTipWorkshop = 1u << 13,
  kTipTempleDoor = 1u << 14,
  kTipServiceBuilding = 1u << 15,  // creche, wonder, town centre, graveyard, storage pit, workshop
  kTipTownDesireFlag = 1u << 16,
  kTipScriptHighlight = 1u << 17,
  kTipCreature = 1u << 18,
};

class ToolTipNeighbours {
 public:
  virtual ~ToolTipNeighbours() = default;
  // ---- the output ----
  virtual void ShowToolTip(const ToolTip& /*tip*/) {}
  virtual void HelpEvent(int32_t /*event*/) {}
  // The temple rooms' own tip (pointer state 30).
  virtual void ShowTempleRoomTip() {}
  // ---- the camera ----
  virtual bool MainCameraOnTop() { return false; }
  // 0x1 a drag would turn, 0x2 a drag would pitch.
  virtual int32_t HoverKinds() { return 0; }
  // 0x1 pitching, 0x2 turning, 0x4 zooming allowed.
  virtual int32_t CameraControlFlags() { return 0x7; }
  virtual bool CentreRayHitsLand() { return false; }
  virtual float ViewDistance() { return 0.0f; }
  virtual float ViewPitch() { return 0.0f; }
  // ---- the land ----
  virtual bool IsWater(const MapCoords& /*point*/) { return false; }
  virtual bool FishShoalNear(const MapCoords& /*point*/, float /*radius*/) { return false; }
  // ---- the leash ----
  virtual bool LeashAttached(GInterfaceStatus& /*status*/) { return false; }
  virtual Object* LeashedThing(GInterfaceStatus& /*status*/) { return nullptr; }
  // ---- the creature ----
  // The player's creature (null: none) and its growth stage.
  virtual Object* PlayerCreature(int32_t /*player*/, int32_t* stage) {
    *stage = 0;
    return nullptr;
  }
  virtual bool IsOpponentOfCreature(int32_t /*player*/, Object* /*creature*/) { return false; }
  // ---- the things ----
  virtual uint32_t Traits(Object* /*thing*/) { return 0; }
  // The thing's owner (its GetPlayer).
  virtual GPlayer* Owner(Object* thing);
  virtual int32_t InteractHelpText(Object* /*thing*/) { return 0; }
  virtual int32_t LockHelpText(Object* /*thing*/) { return 0; }
  virtual int32_t HeldHelpText(Object* /*thing*/) { return 0; }
  // The text of the need a needs display shows (0: none).
  virtual int32_t NeedText(Object* /*thing*/) { return 0; }
  virtual bool HighlightsSomething(Object* /*thing*/) { return false; }
  // The spell kind a held seed casts (the chosen worship gesture's, else its
  // main kind); -1 when it has no info record.
  virtual int32_t SeedSpellKind(Object* /*seed*/, int32_t /*chosenGesture*/) { return -1; }
};
ToolTipNeighbours& TheToolTipNeighbours();
// Null restores the defaults; the installer owns it.
void SetToolTipNeighbours(ToolTipNeighbours* neighbours);

// The pointer state's tip of the controller (once a frame).
void ShowPointerToolTip(InterfaceController& face);

// The tip functions of the pointer-state table.
void NormalTip(InterfaceController& face);
void MagicTip(InterfaceController& face);
void PickUpTip(InterfaceController& face);
void HeldTip(InterfaceController& face);
void ObjectTip(InterfaceController& face);
void LockTip(InterfaceController& face);
void FightTip(InterfaceController& face);
// True when it showed a tip (the others then stop).
bool LeashTip(InterfaceController& face);
