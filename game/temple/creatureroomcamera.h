// The creature room's camera. After its opening flight it stands at the
// path's end and the player looks about: a drag turns the view, the camera
// keys turn it with some inertia. Five hot spots can be pointed at (the
// creature, the attack dummies, the magic plinths, one spot that does
// nothing, the way out); a click on one blends the view to that spot's
// fixed viewpoint in a second and back in half a second; the way out
// blends to the passage and fades to white, then asks the temple to let
// the player out. A scroll's focus request flies the camera up to the
// scroll and any press or camera key flies it back; a press on the wall's
// sector 0 leaves for the hub as in the other rooms.
//
// States: 0 the opening flight, 1 looking about, 3 leaving for the hub,
// 4 focused on a scroll.
//
// Contract: main thread; local-only. What it asks of the room and the
// temple comes through CreatureRoomCameraServices; unset hooks are "none".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/temple/innercamera.h"

struct CreatureRoomCameraServices {
  std::function<bool()> hasCreature;
  // The creature's body was under the pointer in the last drawing.
  std::function<bool()> creatureUnderPointer;
  // The creature panel is the current front-end box.
  std::function<bool()> creaturePanelCurrent;
  std::function<bool()> helpSuppressed;
  std::function<void(const char* script)> startScript;
  // The temple's leave request (the game leaves at the room's next tick).
  std::function<void()> requestLeave;
};

class CreatureRoomCamera : public InnerCamera {
 public:
  // Spots: -1 none, 1 the creature, 2 the attack dummies, 3 the magic
  // plinths, 5 the way out. Hot spots: -1 none, 0 the creature, 1 the
  // dummies, 2 the plinths, 3 room sub-mesh 52's spot, 4 the way out.
  static constexpr int32_t kNoSpot = -1, kCreatureSpot = 1, kDummySpot = 2, kPlinthSpot = 3, kWayOutSpot = 5;
  static constexpr float kPitchLimit = 1.4959966f;
  static constexpr TW3DVector kWayOutTarget{229.0f, 2.0f, -40.0f}, kWayOutEye{207.0f, 2.0f, -11.0f};

  struct HotSpot {
    int32_t subMesh;  // -1: the creature spot's target or the way out
    int32_t halfWidth, halfHeight;
  };
  static constexpr HotSpot kHotSpots[5] = {{49, 0, 0}, {50, 45, 60}, {51, 65, 35}, {52, 65, 35}, {-1, 40, 50}};

  explicit CreatureRoomCamera(const CreatureRoomCameraServices* services = nullptr) : room_(services) {}

  void Load(const std::string& name) override;
  void Fly(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x, int32_t y,
           bool holdsPointer) override;
  int32_t ApplyRequestedState(const TempleScene& scene, float dt, int32_t button, int32_t button2, int32_t x,
                              int32_t y, bool holdsPointer) override;
  // A hot spot's view (types 1 to 3 the room's spot points, 4 nothing, 5
  // the way out with its fade to white) blended in.
  void FocusOnSpot(const TempleScene& scene, int32_t type);
  // The free view from the base eye along yaw and pitch, blended to the
  // spot view and then to the focused scroll.
  void ComputeView(TW3DVector* eyeOut, TW3DVector* targetOut);
  // The hot spot under the pointer (or -1), as the looking about finds it.
  int32_t PointedHotSpot(const TempleScene& scene, int32_t x, int32_t y) const;
  // Where a hot spot stands in the room: false when it has no place.
  bool HotSpotPoint(const TempleScene& scene, int32_t hotSpot, TW3DVector* at) const;
  // The yaw and pitch that look from `from` to `to`.
  static void AnglesTo(const TW3DVector& from, const TW3DVector& to, float* yawOut, float* pitchOut);

  float spotBlend = 0.0f, spotBlendTarget = 0.0f;
  TW3DVector baseEye{};
  float yaw = 0.0f, pitch = 0.0f, yawAnchor = 0.0f, pitchAnchor = 0.0f;
  TW3DVector spotTarget{}, spotEye{};
  bool dragMoved = false;
  int32_t spot = kNoSpot;
  int32_t pointedHotSpot = -1;
  float yawSpeed = 0.0f, pitchSpeed = 0.0f;
  int32_t lastExitSector = -1;
  // The creature spot the room keeps on its creature (eye and target).
  TW3DVector creatureSpotEye{}, creatureSpotTarget{};

 private:
  void LookAbout(const TempleScene& scene, float dt, int32_t button, int32_t sector, int32_t x, int32_t y);
  bool Yes(const std::function<bool()>& f) const { return f && f(); }

  const CreatureRoomCameraServices* room_;
};
