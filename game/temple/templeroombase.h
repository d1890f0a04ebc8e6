// The base of the temple rooms: a room is a 3-D scene (TempleScene), a
// camera flying in it (InnerCamera) and controls bound to its named
// sub-meshes (SubOptionEntry). The base runs the frame pipeline every room
// shares (control draw states, the scene drawn with the pointer's pick, the
// hovered sub-mesh and its glow), routes pointer events to a control or the
// camera and keys to the focused control, opens and closes the scene, and
// starts the room's help script when it is entered.
//
// TempleRoomShared is the one set of values all rooms of a temple share
// (the grabbed control, the button, the hover glow, the pointer's place in
// the picked sub-mesh and its hit point, the tool tip, the parchment
// background) with what the rooms ask of the game (TempleRoomServices).
//
// Contract: main thread; local-only. A room owns its scene, camera and
// controls; the temple owns the shared set the rooms point to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/temple/innercamera.h"
#include "game/temple/templecontrols.h"
#include "game/temple/templemanager.h"
#include "game/temple/templescene.h"
#include "game/temple/templescrollpage.h"

inline constexpr size_t kTempleScrollBackgroundBytes = 0x30000;
// The page sounds of a dragged scroll: samples 54 to 59.
inline constexpr int32_t kFirstPageSound = 54, kPageSounds = 6;
inline constexpr char kTempleScrollBackgroundFile[] = "Data\\Textures\\ChallengeScroll.raw";
inline constexpr char kTempleEngineFolder[] = "Data\\Citadel\\Engine\\";

// The scrolls' parchment file read whole (256 x 256 RGB): false with the
// reason when it cannot be read or is not exactly that size, and then
// `bytes` is a blank parchment of the right size.
bool ReadTempleScrollBackground(const char* path, std::vector<uint8_t>* bytes, std::string* why);

// A sign label's colour (0..255 a channel).
struct TempleLabelColour {
  int32_t red = 200, green = 200, blue = 50;
};

struct TempleToolTip {
  int32_t kind = -1;
  int32_t text = 0;
  int32_t parameter = 0;
};

// What the rooms ask of the game; an unset hook is "none".
struct TempleRoomServices {
  // A front-end box is current and its dialog holds the input.
  std::function<bool()> modal;
  std::function<bool()> helpExists;
  std::function<bool()> helpBusy;
  // The help system's two help-enabled flags are set.
  std::function<bool()> helpEnabled;
  std::function<void()> stopHelpScripts;
  std::function<bool(const std::string& script)> startTempleScript;
  std::function<void(int32_t text, int32_t kind, int32_t parameter)> showToolTip;
  std::function<void()> drawHand;
  // The frame's time in seconds.
  std::function<float()> frameSeconds;
  // A page sound of a dragged scroll: a sample of the game's sound bank.
  std::function<void(int32_t sample)> playPageSound;
};

struct TempleRoomShared {
  TempleRoomShared() { Reset(); }
  // What every room constructor resets.
  void Reset();

  int32_t grabbedControl = -1;
  bool buttonDown = false;
  bool secondButton = false;
  float hoverGlowMs = 0.0f;
  TW3DVector placeInSubMesh{};
  TW3DVector hitPoint{}, previousHitPoint{}, hitNormal{0, 1, 0};
  TempleToolTip toolTip;
  bool handDrawn = false;
  TempleParchment scrollBackground;  // empty until a room first opens
  // The pointer as the last event gave it.
  int32_t pointerX = 0, pointerY = 0;
  // The colour the scene is drawn in (the temple's light and ambient).
  uint32_t sceneColour = 0xFFFFFFFFu;
  uint32_t ambient = 0xFF161616u;
  TempleSceneSettings settings;
  TempleRoomServices services;
  InnerCameraServices cameraServices;
  TempleDoors* doors = nullptr;
  // The landscape the hub's land model shows (null: no model is drawn).
  class LandModelSource* landSource = nullptr;
};

class TempleRoomBase : public TempleRoom {
 public:
  static constexpr int32_t kInteractionNone = 0, kInteractionControl = 1, kInteractionCamera = 2;

  struct ControlRow {
    std::string name;
    TempleControlHandler action;
    TempleControlHandler state;
  };

  TempleRoomBase(const std::string& name, TempleRoomShared& shared);
  ~TempleRoomBase() override;

  // ---- the rooms' common operations ----
  void UpdateControlStates() override;
  int32_t DrawScene() override;
  void DrawHand() override;
  void Tick(float seconds) override;
  int32_t HandleMouse(int32_t x, int32_t y, int32_t kind) override;
  bool HandleKey(int32_t key, int32_t modifiers) override;
  void ResetCamera() override { ResetCamera(false, nullptr, nullptr); }
  void ResetCamera(bool carry, const SmoothFloat* eye, const SmoothFloat* target) override;
  void ResetPointer() override;
  void Unload() override { Leave(); }
  void Entered() override;
  int32_t CheckCameraState() override;
  void GetToolTip(int32_t* kind, int32_t* text, int32_t* parameter) override;
  InnerCamera* Camera() override { return camera_.get(); }
  void SettleCamera() override;
  void FocusOnSubMesh(int32_t index, const TW3DVector& offset) override;
  float FogStart() const override { return fogStart_; }
  float FogEnd() const override { return fogEnd_; }

  // Opens the scene (only when not loaded); false with the reason kept in
  // LastError when the room's mesh or glows are refused.
  bool Enter(const std::string& mainMesh, const std::string& floorMesh, const std::string& glows,
             const std::string& cameraPath);
  // Closes the scene: false when it was not loaded.
  bool Leave();
  // Builds the controls from the main mesh's named sub-meshes (once, from
  // the room's constructor); false with the reason when the mesh is refused.
  bool LoadControls(const std::string& mainMesh, const std::vector<ControlRow>& rows);
  // The first entry named so (letter case ignored), or 0 with a debug text.
  static int32_t FindSubMesh(const TempleSubMeshTable& table, const std::string& name);
  void ResolveSubMeshNames(const std::vector<std::string>& names);
  // The engine's result of the scene drawing: the hovered sub-mesh and the
  // pointer's place in the picked one.
  void NotePicked(int32_t picked, const TW3DVector& pointInBox);
  // Draws label k (texts[k]) in 3-D on the k-th sub-mesh the resolved
  // names found, for the first `count`: centred on its box, facing out of
  // its negative x side, size x 2.1 units tall and widened by width x 0.8,
  // over a black shadow; fade 0..1020 (0: nothing), the selected one in a
  // pulsing grey, the others in their colours (none: the default's).
  void DrawSubMeshLabels(int32_t count, int32_t fade, int32_t selected, const std::vector<std::u16string>& texts,
                         const TempleLabelColour* colours, float size, float width);
  // The font the labels are drawn with (null: the engine's).
  void SetLabelFont(TempleScrollFont* font) { labelFont_ = font != nullptr ? font : &engineLabelFont_; }
  // The face of a scroll's sub-mesh (its negative x side, towards the
  // room) in the world, the page filling it: false for no such sub-mesh
  // or a flat one.
  bool ScrollFace(int32_t subMesh, TempleScrollFace* face);

  const std::string& Name() const { return name_; }
  bool Loaded() const { return loaded_; }
  const std::string& LastError() const { return lastError_; }
  TempleScene& Scene() { return scene_; }
  const std::vector<std::unique_ptr<SubOptionEntry>>& Controls() const { return controls_; }
  const std::vector<TempleControlDrawState>& DrawStates() const { return drawStates_; }
  int32_t FocusedControl() const { return focused_; }
  int32_t Interaction() const { return interaction_; }
  int32_t HoveredSubMesh() const { return hovered_; }
  int32_t PickedSubMesh() const { return picked_; }
  bool PointerOverControl() const { return overControl_; }
  const std::array<int32_t, 16>& SubMeshIndices() const { return subMeshIndices_; }
  TempleRoomShared& Shared() { return shared_; }
  const TempleRoomShared& Shared() const { return shared_; }

 protected:
  void ReplaceCamera(std::unique_ptr<InnerCamera> camera);
  // The control for index i is enabled when its state handler shows it.
  bool ControlEnabled(size_t index) const;
  // A scroll control's drag of its page, with one page sound (54 + the
  // tick count mod 6) for each continuous movement; true when it moved.
  bool DragScrollPage(TempleScrollPage& page, int32_t delta);
  // A room's scroll while the camera flies to it and away: once the
  // camera's progress passes 0.5 the scroll is built close up (its text on
  // its face) every frame, and built once more far when the progress drops
  // to 0.5 or below. `build` takes the close flag.
  void FollowScrollClose(float progress, const std::function<void(bool close)>& build);
  // The scroll is being built close up.
  bool ScrollClose() const { return scrollClose_; }
  void ClearScrollClose() { scrollClose_ = false; }

  std::string helpScript_;
  float fogStart_ = 60.0f, fogEnd_ = 200.0f;
  TW3DVector scenePosition_{};

 private:
  TempleRoomShared& shared_;
  std::string name_;
  std::vector<std::unique_ptr<SubOptionEntry>> controls_;
  std::vector<TempleControlDrawState> drawStates_;
  int32_t focused_ = -1;
  int32_t interaction_ = kInteractionNone;
  std::array<int32_t, 16> subMeshIndices_{};
  TempleScene scene_;
  std::unique_ptr<InnerCamera> camera_;
  int32_t hovered_ = -1;
  int32_t picked_ = -1;
  TW3DVector lastPick_{};
  bool overControl_ = false;
  bool loaded_ = false;
  std::string lastError_;
  TempleControlServices controlServices_;
  TempleEngineScrollFont engineLabelFont_;
  TempleScrollFont* labelFont_ = &engineLabelFont_;
  bool scrollClose_ = false;
};

// A room opened from its own files "Data\Citadel\Engine\<base>.t3d",
// ".glw" and ".cam" (the floor "<base>floor.t3d" when it has one), with no
// controls of its own: the stand-in for a room whose own class is not
// built yet.
class TempleSceneRoom : public TempleRoomBase {
 public:
  TempleSceneRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                  const TW3DVector& centre, float radius);
  void Load() override;

 private:
  std::string fileBase_;
  TW3DVector centre_;
  float radius_;
};
