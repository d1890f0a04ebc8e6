// The hub (room 0) until the world room's own class is built: the scene
// room of the hub's files with the land model in its middle, made and
// textured when the room loads, drawn before the scene every frame the hub
// is drawn and released when it unloads; and its five check boxes, which
// choose what the model shows (temples, creatures, magic activity,
// influence, challenges): each a pair of controls, the checked one shown
// while its display flag is on and the unchecked one while it is off; and
// the land's statistics scroll, laid onto the page its sub-mesh shows,
// which a click flies the camera up to and a drag reads on.
//
// Contract: main thread; local-only. The landscape comes through the
// shared values' land source, which must outlive the room; the display
// flags are the game's (they travel with its saves), through the services.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/temple/landmodel.h"
#include "game/temple/templedata.h"
#include "game/temple/templeroombase.h"
#include "game/temple/templescrollpage.h"

// A god's temple or a creature as the markers read it: its place in map
// cells (16.16 fixed point) and its owner's colour (ARGB; none: 0).
struct TempleHubMarkerSource {
  int32_t mapX = 0, mapZ = 0;
  uint32_t colour = 0;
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
};

class TempleHubRoom : public TempleSceneRoom {
 public:
  static constexpr int32_t kSwitchOnSample = 62, kSwitchOffSample = 63;

  TempleHubRoom(const std::string& name, const std::string& fileBase, TempleRoomShared& shared,
                const TW3DVector& centre, float radius, TempleHubServices services = {});
  void Load() override;
  void Unload() override;
  int32_t DrawScene() override;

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

  int32_t trianglesDrawn_ = 0;
  float markerTime_ = 0.0f;
  int32_t markersDrawn_ = 0;
  std::vector<std::u16string> signTexts_;
  std::u16string scrollText_;
  TempleScrollPage scrollPage_;
  TempleEngineScrollFont engineFont_;
  TempleScrollFont* font_ = &engineFont_;
};
