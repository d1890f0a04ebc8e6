// The hub (room 0): the scene room of the hub's files with the land model
// in its middle, made and textured when the room loads, drawn before the
// scene every frame the hub is drawn and released when it unloads; its pool
// of water over the floor; its own camera (WorldRoomCamera), whose pick
// highlights the sign of the way under the pointer and whose flight out
// through the exit shows a shaft of light; and its five check boxes, which
// choose what the model shows (temples, creatures, magic activity,
// influence, challenges): each a pair of controls, the checked one shown
// while its display flag is on and the unchecked one while it is off; and
// the land's statistics scroll, laid onto the page its sub-mesh shows,
// which a click flies the camera up to and a drag reads on. The markers
// on the model are the three marker meshes of the icons' folder (a
// layer whose mesh does not load shows only its halos).
//
// Contract: main thread; local-only. The landscape comes through the
// shared values' land source, which must outlive the room; the display
// flags are the game's (they travel with its saves), through the services.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/temple/landmodel.h"
#include "game/temple/templedata.h"
#include "game/temple/templeroombase.h"
#include "game/temple/templescrollpage.h"
#include "game/temple/worldroomcamera.h"

struct TW3DMesh;
struct TW3DObject;

// A god's temple or a creature as the markers read it: its place in map
// cells (16.16 fixed point) and its owner's colour (ARGB; none: 0).
struct TempleHubMarkerSource {
  int32_t mapX = 0, mapZ = 0;
  uint32_t colour = 0;
};

// A running spell as its marker reads it: the spell (the key its graphic
// is kept by while it shows), its seed kind and its place in world units.
struct TempleHubSpellSource {
  const void* key = nullptr;
  int32_t seedType = -1;
  float x = 0.0f, z = 0.0f;
};

// A marker on the model: its layer (the display flag that shows it), its
// point on the model and its colour.
struct TempleHubMarker {
  int32_t layer = 0;
  LandModelPoint point{};
  uint32_t colour = 0;
};

struct TempleHubServices {
  // The display flags (null or unset: the boxes show and do nothing).
  std::function<WorldRoomDisplayFlags*()> displayFlags;
  // Sample of sound bank 1 at a pitch.
  std::function<void(int32_t sample, int32_t pitch)> playSample;
  // The game's copy of the influence flag, which its frame reads.
  std::function<void(bool shown)> influenceShown;
  std::function<std::u16string(int32_t text)> text;
  std::function<bool()> helpSuppressed;
  // What the markers show: every god's temple, every creature, and the
  // challenge snapshots (the unfinished ones marked at their views).
  std::function<std::vector<TempleHubMarkerSource>()> temples;
  std::function<std::vector<TempleHubMarkerSource>()> creatures;
  std::function<const ChallengeSnapshotList*()> snapshots;
  // The running spells the magic-activity layer marks, and the drawing of
  // a spell seed's graphic of `seedType` at a room point this frame (the
  // creature room's plinths draw theirs the same way).
  std::function<std::vector<TempleHubSpellSource>()> spells;
  std::function<void(const void* key, const TW3DVector& at, int32_t seedType, float scale, int32_t frameMs)>
      drawSeedGraphic;
  // What the hub's camera asks (its model hook is the room's own).
  WorldRoomCameraServices camera;
};

// One of the pool's two layers of water as a frame draws it: its height,
// its turn about the vertical axis, its first colour (ARGB) and its
// texture offset.
struct HubWaterLayer {
  float height = 0.0f;
  float angle = 0.0f;
  uint32_t colour = 0;
  float u = 0.0f, v = 0.0f;
};

// The light shaft through the exit while the camera flies out: from the
// outer point A to the inner point B, a height and a width at each end,
// its colour (ARGB, grey).
struct HubExitShaft {
  float v = 0.0f;
  TW3DVector from{}, to{};
  float fromHeight = 0.0f, toHeight = 0.0f;
  float fromWidth = 0.0f, toWidth = 0.0f;
  uint32_t colour = 0;
};

class TempleHubRoom : public TempleSceneRoom {
 public:
  static constexpr int32_t kSwitchOnSample = 62, kSwitchOffSample = 63;

  TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                const TW3DVector& centre, float radius, TempleHubServices services = {});
  static constexpr char kWaterMesh[] = "Data\\Citadel\\Engine\\mainwater.t3d";
  // The marker meshes by layer: temples, creatures, challenges.
  static constexpr const char* kMarkerMeshes[3] = {"Data\\Citadel\\Icons\\I_citadel_on_map.t3d",
                                                   "Data\\Citadel\\Icons\\I_creature_on_map.t3d",
                                                   "Data\\Citadel\\Icons\\I_challenge_on_map.t3d"};
  // A marker mesh is drawn at this scale of its own size.
  static constexpr float kMarkerScale = 0.05f;

  void Load() override;
  void Unload() override;
  int32_t DrawScene() override;
  // Seen from another room: the whole scene while a door stands open
  // (its parameter above 0.01), else the room's main mesh alone.
  void DrawDoorLayer() override;
  // Which the last door layer drew: 0 none yet, 1 the whole scene, 2 the
  // main mesh alone.
  int32_t DoorLayerDrawn() const { return doorLayerDrawn_; }
  void PreDraw() override;

  // The pool's two layers after `seconds` of water time: the water's own
  // colour (RGB) times the temple's light (ARGB; each channel at 13/16),
  // their alphas summing to 255.
  static std::array<HubWaterLayer, 2> WaterLayers(float seconds, uint32_t light, uint32_t water);
  float WaterTime() const { return waterTime_; }
  bool WaterLoaded() const { return water_ != nullptr; }
  // The exit's shaft `seconds` into the flight out through way `direction`:
  // false while there is none (the first 2.2 s).
  static bool ExitShaft(float seconds, int32_t direction, HubExitShaft* out);
  // The shaft drawn in the last frame (false: none).
  bool ShaftDrawn(HubExitShaft* out) const;
  // The sign highlighted in the last frame (-1 none): the camera's pick,
  // the gap beside the challenge way counted as its sign.
  int32_t SelectedSign() const { return selectedSign_; }
  WorldRoomCamera* HubCamera() { return dynamic_cast<WorldRoomCamera*>(Camera()); }
  // The hub has been drawn once since the room was made (the rooms that
  // open only after a visit to the hub ask it).
  bool Visited() const { return visited_; }

  // A check box's click: its flag set on or off, with the box's sound.
  void SwitchDisplay(int32_t flag, bool on);
  // The box's sound pitch and tool tip text by display flag.
  static int32_t SwitchPitch(int32_t flag);
  static int32_t SwitchToolTip(int32_t flag);

  // The statistics scroll: its click, its state, its text and page.
  int32_t ScrollClick(int32_t subMesh);
  int32_t ScrollState(TempleControlRecord& r);
  void BuildScrollText(bool close);
  const std::u16string& ScrollText() const { return scrollText_; }
  const TempleScrollPage& ScrollPage() const { return scrollPage_; }
  // The font the page is laid with (null: the engine's).
  void SetScrollFont(TempleScrollFont* font) { font_ = font != nullptr ? font : &engineFont_; }

  // The markers the shown layers hold, in drawing order (temples,
  // creatures, challenges); none without the model.
  std::vector<TempleHubMarker> Markers() const;
  // An owner's colour as its marker shows it: black is white, and each
  // channel a quarter of the way to full, opaque.
  static uint32_t MarkerColour(uint32_t owner);
  // The angle the markers turn by, in seconds of the hub drawn.
  float MarkerTime() const { return markerTime_; }
  int32_t MarkersDrawn() const { return markersDrawn_; }
  // The marker mesh of a layer loaded (false outside the marked layers).
  bool MarkerMeshLoaded(int32_t layer) const;
  // The colour a marker is drawn in: its own, opaque, times the temple's
  // light channel by channel over 256.
  static uint32_t MarkerTint(uint32_t colour, uint32_t light);
  // The halo under each marker: a glow sprite raised 0.1 over its point,
  // 0.65 wide, in this colour; how many drew in the last frame.
  static constexpr float kHaloRaise = 0.1f, kHaloSize = 0.65f;
  static constexpr uint32_t kHaloColour = 0xFF7C6E61u;
  int32_t HalosDrawn() const { return halosDrawn_; }
  // The spells marked while the magic-activity layer shows: each spell's
  // seed graphic at a tenth of its size, 0.5 over its point on the model.
  struct SpellMarker {
    const void* key = nullptr;
    int32_t seedType = -1;
    TW3DVector at{};
  };
  std::vector<SpellMarker> SpellMarkers() const;
  int32_t SpellMarkersDrawn() const { return spellMarkersDrawn_; }

  // Null while the room is not loaded or without a land source.
  const LandModel* Model() const { return model_.get(); }
  int32_t TrianglesDrawn() const { return trianglesDrawn_; }

 private:
  WorldRoomDisplayFlags* Flags() const { return services_.displayFlags ? services_.displayFlags() : nullptr; }
  float Focus();

  TempleRoomShared& shared_;
  TempleHubServices services_;
  std::unique_ptr<LandModel> model_;
  void DrawMarkers();
  void DrawWater();
  void DrawShaft();
  void ReleaseWater();
  void LoadMarkers();
  void ReleaseMarkers();
  // By display flag; only the temples, creatures and challenges have one.
  static int32_t MarkerSlot(int32_t layer);

  int32_t trianglesDrawn_ = 0;
  float markerTime_ = 0.0f;
  int32_t markersDrawn_ = 0;
  int32_t halosDrawn_ = 0;
  int32_t doorLayerDrawn_ = 0;
  int32_t spellMarkersDrawn_ = 0;
  std::vector<std::u16string> signTexts_;
  std::u16string scrollText_;
  TempleScrollPage scrollPage_;
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
  WorldRoomCameraServices cameraServices_;
  TW3DMesh* waterMesh_ = nullptr;
  uint32_t waterColour_ = 0xFFFFFFFFu;  // the water mesh's own colour
  TW3DObject* water_ = nullptr;
  std::array<TW3DMesh*, 3> markerMeshes_{};
  std::array<TW3DObject*, 3> markerObjects_{};
  float waterTime_ = 0.0f;
  int32_t selectedSign_ = -1;
  bool visited_ = false;
  bool shaftDrawn_ = false;
  HubExitShaft shaft_{};
};
