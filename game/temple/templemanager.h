// The temple's interior: seven rooms (0 the hub, 1 creature, 2 challenge,
// 3 multiplayer, 4 options, 5 saved games, 6 credits; 7 no room), the
// current and the highlighted room, the screen fade between them and the
// land, the hub's doors, the room keys and the leave request that returns
// the player to the land at the end of the frame.
//
// The rooms come through TempleRoom; until a room of its own exists the
// temple holds a plain room that is always ready and draws nothing. The
// game comes through TempleHost (its pause, its game-over state, the key
// bindings' actions, leaving).
//
// Contract: main thread; local-only: what a room changes in the game goes
// through the game's own paths (a save, a load, a script started).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/temple/templedoors.h"
#include "tw3dlib/maths/vector.h"

class InnerCamera;
struct SmoothFloat;
struct TempleRoomShared;

inline constexpr int32_t kTempleRoomCount = 7;
inline constexpr int32_t kNoTempleRoom = 7;
inline constexpr int32_t kTempleHub = 0;
inline constexpr int32_t kTempleCreatureRoom = 1;
inline constexpr int32_t kTempleChallengeRoom = 2;
inline constexpr int32_t kTempleUniverseRoom = 3;
inline constexpr int32_t kTempleOptionsRoom = 4;
inline constexpr int32_t kTempleSavedGamesRoom = 5;
inline constexpr int32_t kTempleCreditsRoom = 6;
// TempleEntryMode values: a free visit, a saved-games visit, the
// multiplayer front end.
inline constexpr int32_t kTempleVisitFree = 7;
inline constexpr int32_t kTempleVisitSavedGames = 5;
inline constexpr int32_t kTempleVisitMultiplayer = 3;
inline constexpr int32_t kTempleEscapeKey = 1;

class TempleRoom {
 public:
  virtual ~TempleRoom() = default;
  virtual bool IsReady() { return true; }
  // Made current (stops running help and starts the room's own).
  virtual void Entered() {}
  virtual void Load() {}
  virtual void Unload() {}
  virtual void ResetCamera() {}
  virtual void ResetPointer() {}
  virtual void Tick(float seconds) { (void)seconds; }
  virtual bool HandleKey(int32_t key, int32_t modifiers) {
    (void)key;
    (void)modifiers;
    return false;
  }
  virtual float FogStart() const { return 30.0f; }
  virtual float FogEnd() const { return 80.0f; }
  // The start of the room's scene drawing, each frame before the temple
  // sets its haze over the current room's range: a room whose range is its
  // own sets it here, so it is in force from the room's first frame.
  virtual void BeginScene() {}
  // The frame's drawing (rooms with a scene, TempleRoomBase): the pre-draw
  // hook, the controls' states, the scene (the sub-mesh under the pointer,
  // or -1), the camera-state check and the hand.
  virtual void PreDraw() {}
  virtual void UpdateControlStates() {}
  virtual int32_t DrawScene() { return -1; }
  // What the room shows through a door of the hub while another room is
  // current (nothing by default).
  virtual void DrawDoorLayer() {}
  virtual int32_t CheckCameraState() { return 2; }
  virtual void DrawHand() {}
  // One pointer event (kinds 1/3 presses, 2/4 releases, 5 a further press,
  // 7 none this frame); 1 when taken.
  virtual int32_t HandleMouse(int32_t x, int32_t y, int32_t kind) {
    (void)x;
    (void)y;
    (void)kind;
    return 1;
  }
  // A new camera flight, carrying over the old room camera's eye and
  // target when given.
  virtual void ResetCamera(bool carry, const SmoothFloat* eye, const SmoothFloat* target) {
    (void)carry;
    (void)eye;
    (void)target;
    ResetCamera();
  }
  virtual void GetToolTip(int32_t* kind, int32_t* text, int32_t* parameter) {
    *kind = -1;
    *text = 0;
    *parameter = 0;
  }
  virtual InnerCamera* Camera() { return nullptr; }
  // After a camera reset on a room change: the camera's path ready, free
  // look asked for, two steps of a second to settle.
  virtual void SettleCamera() {}
  virtual void FocusOnSubMesh(int32_t index, const TW3DVector& offset) {
    (void)index;
    (void)offset;
  }
};

class TempleHost {
 public:
  virtual ~TempleHost() = default;
  virtual bool GameOver() = 0;
  // The action bound to a key and modifier key code; 0 for none.
  virtual int32_t BoundAction(int32_t key, int32_t modifierKey) = 0;
  // The game leaves the interior (GGame::LeaveTemple).
  virtual void LeaveTemple() = 0;
  // The front end's boxes closed (a room change).
  virtual void CloseAllBoxes() {}
  // The land's alignment value (0 evil .. 2 good; 1 neutral) and the tick
  // count in ms: the interior's light.
  virtual float LandAlignment() { return 0.0f; }
  virtual uint32_t TickCount() { return 0; }
};

struct TempleFade {
  float level = 1.0f;
  float target = 0.0f;
  uint32_t colour = 0xFF000000u;
  int32_t finished = 0;
  // Advances by dt: towards the target; a fade up is followed by one down.
  void Advance(float seconds);
  // The overlay's alpha: covered above 1, else level x 255.
  uint8_t Alpha() const;
};

class Temple {
 public:
  explicit Temple(TempleHost& host);
  // A room of its own in place of the plain one.
  void SetRoom(int32_t index, std::unique_ptr<TempleRoom> room);

  void Enter(int32_t room, bool select);
  void Leave();
  bool GoToRoom(int32_t room);
  void EnterRoom(int32_t room);
  void SetHighlightRoom(int32_t room);
  // Once a frame while inside: the rooms' ticks, the doors, the leave.
  void Update(float seconds);
  void DrawFade(float seconds) { fade_.Advance(seconds); }
  // Draws the interior: the light of the land's alignment, the current
  // room (with its camera), the highlighted room or the hub behind it, the
  // hand.
  void Render();
  int32_t HandleMouse(int32_t x, int32_t y, int32_t kind);
  bool HandleKey(int32_t key, int32_t modifiers);
  bool HandleRoomKey(int32_t action);

  bool Inside() const { return inside_; }
  int32_t CurrentRoom() const { return current_; }
  int32_t HighlightRoom() const { return highlight_; }
  bool LeaveRequested() const { return leaveRequest_; }
  void RequestLeave() { leaveRequest_ = true; }
  int32_t EntryMode() const { return entryMode_; }
  void SetEntryMode(int32_t mode) { entryMode_ = mode; }
  const TempleFade& Fade() const { return fade_; }
  TempleFade& Fade() { return fade_; }
  TempleDoors& Doors() { return doors_; }
  // 0..2032 ms: rises while the creature room is current.
  int32_t CreatureRoomTime() const { return creatureRoomTime_; }
  bool HelpSuppressed() const { return helpSuppressed_; }
  // The values the rooms share (their drawing colour and settings among
  // them); the rooms' owner sets it before the first Render.
  void SetShared(TempleRoomShared* shared) { shared_ = shared; }
  TempleRoomShared* Shared() const { return shared_; }
  TempleRoom& RoomAt(int32_t index) { return Room(index); }
  // The light colours of the last Render (ARGB).
  uint32_t AmbientColour() const { return ambient_; }
  uint32_t LightColour() const { return light_; }

  // The first leaf of each room's hub door.
  static constexpr std::array<int32_t, kTempleRoomCount> kDoorLeaves{-1, 5, 7, 13, 3, 9, 11};

 private:
  TempleRoom& Room(int32_t index) { return *rooms_[static_cast<size_t>(index)]; }
  // The room change of GoToRoom: a fade in from dark, the camera carried
  // over, the hub door shut, no highlight.
  void SwitchRoom(int32_t room);
  // The leave request with a fade (from covered down, or up to covered).
  void FadeToLeave(uint32_t colour, bool fromCovered);
  // A current room camera leaving through a door: what its outcome asks.
  void FollowLeavingCamera();

  TempleHost& host_;
  std::array<std::unique_ptr<TempleRoom>, kTempleRoomCount> rooms_;
  int32_t current_ = kTempleHub;
  int32_t highlight_ = kNoTempleRoom;
  bool inside_ = false;
  bool helpSuppressed_ = false;
  bool leaveRequest_ = false;
  int32_t entryMode_ = kTempleVisitFree;
  int32_t creatureRoomTime_ = 0;
  TempleFade fade_;
  TempleDoors doors_;
  TempleRoomShared* shared_ = nullptr;
  float savedNear_[3] = {3.5f, 0.0f, 0.0f};  // near distance, its half width and height
  uint32_t ambient_ = 0xFF000000u;
  uint32_t light_ = 0xFFFFFFFFu;
};
