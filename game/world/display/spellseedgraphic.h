// The small animated graphic of a spell seed, a one-off spell seed or a spell
// icon: a spinning, pulsing mesh with a scrolling 8 x 4 texture atlas,
// optionally orbiting copies in the owner's colour and an attached effect.
// Each frame the holder calls UpdateDisplay, which advances the graphic's own
// animation values (spin, scroll, pulse, orbit) and hands the draws to a
// painter.
//
// Contract: main thread, inside the renderer's frame. LOCAL-ONLY: the
// animation values are the graphic's own drawing state (never saved, never
// read by the game turn); nothing here writes game state. The painter is
// owned by the caller and outlives the call; it answers the landscape, the
// camera, the seed table and the players, and does the engine's drawing.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Object;

// A row-vector placement: world = model x rotation + translation (rows are
// the images of model x, y and z). `scale` is the scale kept beside the rows
// (the engine's scale copy).
struct SpellSeedMatrix {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float t[3] = {0, 0, 0};
  float scale = 1.0f;
};

// One draw as the engine gets it.
struct SpellSeedDraw {
  enum class Way : uint8_t {
    kNow,        // drawn at once
    kIfVisible,  // drawn at once when on screen and within its draw distance
    kSubmit,     // submitted to the frame (offered object below, may be none)
    kGlow,       // the engine's glow draw (size, colour, particle material)
  };
  enum class Which : uint8_t { kMain, kCopy };
  Way way = Way::kNow;
  Which which = Which::kMain;
  SpellSeedMatrix matrix;
  uint8_t alpha = 255;
  uint32_t rgb = 0xffffff;  // the display colour without its alpha
  bool transparent = false;
  bool groundLight = false;  // ground colour and light taken from the landscape
  bool fog = false;
  float texU = 0.0f, texV = 0.0f;  // the atlas frame's offset
  Object* offered = nullptr;
  uint32_t tint = 0;  // the extra lighting's tint (ARGB); 0: none
  float glowSize = 0.0f;
  uint32_t glowArgb = 0;
  int32_t glowMaterial = 0;
};

// What the seed table and the spell tell the graphic of its seed kind.
struct SpellSeedLook {
  bool graphic = false;  // the table record's graphic flag
  float sizeFactor = 1.0f;
  int32_t displayKind = -1;  // 0..7 from the spell's visual record; -1 none
};

// The drawing world of the graphic. The defaults draw nothing.
class SpellSeedPainter {
 public:
  virtual ~SpellSeedPainter() = default;
  virtual SpellSeedLook Look(int32_t /*seedKind*/) { return {}; }
  virtual float GroundHeight(float /*x*/, float /*z*/) { return 0.0f; }
  virtual void CameraPosition(float out[3]) { out[0] = out[1] = out[2] = 0.0f; }
  // The mesh centre's height above the placement; none without a mesh.
  virtual bool MeshCentreHeight(float* /*height*/) { return false; }
  // The player's colour at grey level 20 (0x00RRGGBB); the neutral player
  // takes the local player's.
  virtual uint32_t PlayerColour(int32_t /*player*/) { return 0xffffff; }
  // The display object's hook 59, run before a textured graphic is placed.
  virtual void DisplayHook59(int32_t /*value*/) {}
  virtual void Draw(const SpellSeedDraw& /*draw*/) {}
  virtual void ReportOnScreen(Object* /*object*/, const float /*at*/[3], float /*radius*/) {}
  // The attached effect advanced with the value, then drawn at the fraction.
  virtual void AdvanceAndDrawEffect(int32_t /*effect*/, int32_t /*value*/, float /*fraction*/) {}
  virtual float TurnFraction() { return 0.0f; }
  // The offer switch of the frame's submissions.
  virtual bool OfferSwitch() { return false; }
  virtual void SetOfferSwitch(bool /*on*/) {}
};

class SpellSeedGraphicView {
 public:
  // Refreshes and draws the graphic. `object` is reported and offered (may
  // be null); with `drawNow` the last draw is made at once instead of being
  // submitted. `frameMs` is the frame time.
  void UpdateDisplay(SpellSeedPainter& painter, Object* object, bool drawNow, int32_t alpha, int32_t value,
                     int32_t frameMs);
  // Post-multiplies the rotation by the basis facing the camera at `camera`
  // from the translation (model x toward the camera, y up).
  static void FaceCamera(SpellSeedMatrix& matrix, const float camera[3]);

  MapCoords position;
  int32_t player = 0;        // the owner (0 neutral)
  bool hasDisplay = true;    // the display object
  bool hasCopyDisplay = false;  // the second display object, for the copies
  float scroll = 0.0f;       // 0..32
  float pulse = 0.0f;        // 0..1
  float spin = 0.0f;         // radians, 0..2 pi
  float orbit = 0.0f;        // radians, 0..2 pi
  int32_t seedKind = 0;
  int32_t effect = -1;       // the attached effect; -1 none
  float size = 1.0f;
  float copyFactor = 1.0f;
  bool smooth = false;
  int32_t copyCount = -1;    // -1: no copies
  float orbitCentre[3] = {0, 0, 0};
  uint8_t copyAlpha = 255;

 private:
  void DrawMain(SpellSeedPainter& painter, bool drawNow, int32_t alpha, float dt);
  void DrawCopies(SpellSeedPainter& painter, bool drawNow, int32_t alpha, float dt);
  void Place(SpellSeedPainter& painter, SpellSeedMatrix& matrix, float s) const;
};

// The one-off spell seed's camera-facing placement: model x to u x d, y to -d
// (toward the camera) and z to u, scaled; the translation puts the model
// point `meshCentre` on the world point `centre`.
void OneOffSeedFaceCamera(SpellSeedMatrix& matrix, const float centre[3], const float meshCentre[3],
                          const float camera[3], float scale);

// Where a one-off spell seed stands this frame: the world point of its mesh
// centre, the mesh centre in the model, its display scale and radius, and
// its map position.
struct OneOffSeedView {
  float centre[3] = {0, 0, 0};
  float meshCentre[3] = {0, 0, 0};
  float scale = 1.0f;
  float radius = 0.0f;
  MapCoords position;
};
// The one-off spell seed's display refresh (after its own): faced to the
// camera, moved toward it by its radius, transparent, tinted white at alpha
// 150, submitted (offering the seed only when `offer`); then, when the
// frame's offer switch is on, its spell-seed graphic is attached to the
// seed's position and drawn.
void OneOffSeedUpdateDisplay(SpellSeedPainter& painter, const OneOffSeedView& view, Object* seed, bool offer,
                             SpellSeedGraphicView* graphic, int32_t alpha, int32_t value, int32_t frameMs);
