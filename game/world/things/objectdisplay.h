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

class DisplayObject;
class GObjectInfo;
class Object;

// Creates a display object with one mesh-list mesh (outside the list: 0)
// placed at the position with the angle and scale; null when refused.
DisplayObject* CreateDisplayObjectAt(int32_t kind, int32_t meshIndex, const MapCoords& at, float angle, float scale);
// Yaw and scale stored; translation at the world point (ground + height);
// the rotation from the three angles, scaled.
void SetDisplayMatrix(DisplayObject* display, const MapCoords& at, float pitch, float yaw, float roll, float scale);
// The larger horizontal half-extent of the record's mesh, times the factor.
float GetInfoMeshRadius(GObjectInfo* info, float factor);

// One footprint circle: centre (world x, z), radius and the caller's value.
struct FootprintCircle {
  float x = 0.0f, z = 0.0f, radius = 0.0f;
  int32_t value = 0;
};
using FootprintCallback = void (*)(Object* thing, const FootprintCircle& circle, void* context);
// The thing's footprint as one circle, or a row of up to five along its
// long side (margin: the track's; other: the thing the track is for).
int32_t SubmitFootprint(Object* thing, float margin, Object* other, int32_t value, FootprintCallback callback,
                        void* context);
// Moving things' single circle at their map position.
int32_t SubmitSingleFootprint(Object* thing, float margin, Object* other, int32_t value, FootprintCallback callback,
                              void* context);

// The frame's hand-over: brightness follows the landscape light by at most
// frame time / 16 per submission (none with no-lighting, kept when frozen).
// `landLight` is the engine's brightness at the object's translation.
void SubmitDisplayBrightness(DisplayObject* display, int32_t landLight, uint32_t frameMilliseconds);
