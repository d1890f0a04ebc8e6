// The display side of placed things that the world rules use: display
// objects made at a placement, the ground footprint as circles (the walkers'
// landscape track takes them), the frame's hand-over of a display object
// with its gradual brightness, and the info records' mesh radius.
// Contract: main (game) thread. GAME STATE: the footprint circles feed the
// walkers' track and are plain arithmetic on the display matrix; the
// brightness and the hand-over are local (drawing only).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"

class DisplayObject;
class GObjectInfo;
class LandscapeTrack;
class Living;
struct TW3DVector;

// Creates a display object with one mesh-list mesh (outside the list: 0)
// placed at the position with the angle and scale; null when refused.
DisplayObject* CreateDisplayObjectAt(int32_t kind, int32_t meshIndex, const MapCoords& at, float angle, float scale);
// Yaw and scale stored; translation at the world point (ground + height);
// the rotation from the three angles, scaled.
void SetDisplayMatrix(DisplayObject* display, const MapCoords& at, float pitch, float yaw, float roll, float scale);
// The same with the world point itself as the translation.
void SetDisplayMatrixAtWorld(DisplayObject* display, const TW3DVector& world, float pitch, float yaw, float roll,
                             float scale);
// The larger horizontal half-extent of the record's mesh, times the factor.
float GetInfoMeshRadius(GObjectInfo* info, float factor);

// The single-circle footprint of moving things (and some standing ones):
// one circle at the map position of radius GetReachRadius(other) + the
// track's margin (not reduced) + 5 while it burns for another thing, at
// least 0.05; to the callback when given, else to the track. Answers 1.
int32_t SubmitSingleFootprint(Object* thing, LandscapeTrack* track, Object* other, int32_t value,
                              FootprintCallback callback, void* context);

// The frame's hand-over: brightness follows the landscape light by at most
// frame time / 16 per submission (none with no-lighting, kept when frozen).
// `landLight` is the engine's brightness at the object's translation.
void SubmitDisplayBrightness(DisplayObject* display, int32_t landLight, uint32_t frameMilliseconds);

// Part queries of a display object (1, or 0 with the output unchanged when
// there is no display object or no such point). The model's marked point as
// x and z (world x 6553.6, nearest) with height 0.
int GetDisplayPointMapCoords(DisplayObject* display, MapCoords* out);
// A named part's position placed by the display matrix.
int GetPartMapCoords(DisplayObject* display, int32_t part, MapCoords* out);
// A part's angles (the display rotation's Euler angles) and position; parts
// placed relative to the ground take the ground at the part, less the
// display's own height, plus the part's height.
int GetPartPlacement(DisplayObject* display, int32_t part, float* a, float* b, float* c, MapCoords* out);
struct PartAngles {
  float a = 0.0f, b = 0.0f, c = 0.0f;
};
int GetPartPlacement(DisplayObject* display, int32_t part, PartAngles* angles, MapCoords* out);
// The lowest ground under the eight corners of the placed bounding box less
// the ground under the display's own position (0 or negative; 0 without a
// display object).
float GetGroundDipUnderDisplay(DisplayObject* display);

// Local (drawing only): what the world's rules ask of the screen. The
// drawing side installs its own (null: the do-nothing one); nothing it does
// feeds game state.
class ObjectDrawSide {
 public:
  virtual ~ObjectDrawSide() = default;
  // A floating number over a world point (the developer display).
  virtual void ShowValue(const TW3DVector& /*point*/, int32_t /*textId*/, float /*value*/) {}
  // The engine's sparkle effect at a world point.
  virtual void Sparkle(const TW3DVector& /*point*/, int32_t /*mode*/, float /*spread*/, uint32_t /*colour*/) {}
  // The frame's hand-over of a display object drawn for the thing (things
  // drawn through a shared display object submit it once for each of them).
  virtual void SubmitDisplay(DisplayObject* /*display*/, Object* /*thing*/) {}
  // The hand-over of a refresh at once: the fire's lighting when the thing
  // burns, else the ground's; offered only when `offer` is set.
  virtual void SubmitDisplayNow(DisplayObject* /*display*/, Object* /*thing*/, bool /*offer*/) {}
  // The landscape's colour and light (ARGB) at a map position; false, with
  // the outputs unchanged, when there is no drawn landscape.
  virtual bool GroundColour(int32_t /*x*/, int32_t /*z*/, uint32_t* /*light*/, uint32_t* /*colour*/) { return false; }
};
void SetObjectDrawSide(ObjectDrawSide* side);
ObjectDrawSide& TheObjectDrawSide();
// The developer display switch (off by default): debug values show only
// while it is on.
void SetDeveloperDisplay(bool on);
bool DeveloperDisplay();

// The sparkle half the living's display height in front of it, along its
// angle, at its display translation's height.
void SparkleInFront(Living* living, int32_t mode, float spread, uint32_t colour);
