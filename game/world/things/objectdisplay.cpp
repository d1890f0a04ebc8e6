#include "game/world/things/objectdisplay.h"

#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

DisplayObject* CreateDisplayObjectAt(int32_t kind, int32_t meshIndex, const MapCoords& at, float angle, float scale) {
  DisplayObject* display = CreateDisplayObject(kind);
  if (display == nullptr) return nullptr;
  display->SetMesh(meshIndex);
  BuildPlacementMatrix(at, angle, scale, 0.0f, 0.0f, &display->matrix);
  display->scale = scale;
  display->angle = angle;
  return display;
}

void SetDisplayMatrix(DisplayObject* display, const MapCoords& at, float pitch, float yaw, float roll, float scale) {
  if (display == nullptr) return;
  display->angle = yaw;
  display->scale = scale;
  BuildPlacementMatrix(at, yaw, scale, pitch, roll, &display->matrix);
}

float GetInfoMeshRadius(GObjectInfo* info, float factor) {
  const MeshBounds& mesh = MeshListEntry(info != nullptr ? info->GetMeshIndex() : 0);
  const float h = mesh.halfExtent[0] > mesh.halfExtent[2] ? mesh.halfExtent[0] : mesh.halfExtent[2];
  return h * factor;
}

namespace {

float AtLeast(float v, float low) { return v < low ? low : v; }

void Emit(Object* thing, float x, float z, float radius, int32_t value, FootprintCallback callback, void* context) {
  if (callback == nullptr) return;  // the landscape track takes them once it exists
  callback(thing, FootprintCircle{x, z, radius, value}, context);
}

}  // namespace

int32_t SubmitFootprint(Object* thing, float margin, Object* other, int32_t value, FootprintCallback callback,
                        void* context) {
  const float extra = thing->fire != nullptr && other != nullptr ? 5.0f : 0.0f;
  float m = margin;
  if (other != nullptr) {
    const float mine = thing->GetDisplayHeight();
    const float theirs = other->GetDisplayHeight();
    const float g = 0.8f * theirs < mine ? 0.4f : 0.7f - 0.3f * (mine / (0.8f * theirs));
    m *= 1.0f - g;
  }
  DisplayObject* display = thing->display;
  if (display == nullptr) return 0;
  const MeshBounds& mesh = display->Mesh();
  const float s = thing->GetScale();
  const float rx = s * mesh.halfExtent[0] + m + extra;
  const float rz = s * mesh.halfExtent[2] + m + extra;
  DisplayMatrix placed;
  thing->BuildDisplayMatrix(&placed);
  float cx = 0.0f, cy = 0.0f, cz = 0.0f;
  placed.Transform(mesh.centre[0], mesh.centre[1], mesh.centre[2], &cx, &cy, &cz);
  const float single = AtLeast(thing->GetRadius() + m + extra, 0.05f);
  if (!(rx > 1.2f * rz) && !(rz > 1.2f * rx)) {
    Emit(thing, cx, cz, single, value, callback, context);
    return 1;
  }
  const bool alongX = rx > rz;
  const float longSide = alongX ? rx : rz;
  float shortSide = alongX ? rz : rx;
  int32_t n = static_cast<int32_t>(std::floor(longSide / shortSide + 0.5f)) + 1;
  if (n == 1) {
    Emit(thing, cx, cz, single, value, callback, context);
    return 1;
  }
  if (n > 5) {
    n = 5;
    shortSide = 0.2f * longSide;
  }
  const float d = longSide / static_cast<float>(n);
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(thing->GetAngle() + (alongX ? 1.5707964f : 0.0f), &sn, &cs);
  const float ux = sn * d, uz = -cs * d;
  for (int32_t i = -(n - 1); i <= n - 1; i += 2)
    Emit(thing, cx + static_cast<float>(i) * ux, cz + static_cast<float>(i) * uz, AtLeast(1.15f * shortSide, 0.05f),
         value, callback, context);
  return n;
}

int32_t SubmitSingleFootprint(Object* thing, float margin, Object* other, int32_t value, FootprintCallback callback,
                              void* context) {
  const float extra = thing->fire != nullptr && other != nullptr ? 5.0f : 0.0f;
  // The reach radius against a creature needs the creature's size; without
  // one it is the radius.
  const float radius = AtLeast(thing->GetRadius() + margin + extra, 0.05f);
  Emit(thing, static_cast<float>(thing->position.x) * (10.0f / 65536.0f),
       static_cast<float>(thing->position.z) * (10.0f / 65536.0f), radius, value, callback, context);
  return 1;
}

void SubmitDisplayBrightness(DisplayObject* display, int32_t landLight, uint32_t frameMilliseconds) {
  if (display == nullptr) return;
  const int32_t before = display->brightness;
  if ((display->flags & kDisplayNoLighting) != 0) {
    display->brightness = 0;
    return;
  }
  if ((display->flags & kDisplayLightingFrozen) != 0) return;
  const int32_t step = static_cast<int32_t>(frameMilliseconds >> 4);
  int32_t now = landLight;
  if (now > before + step) now = before + step;
  if (now < before - step) now = before - step;
  display->brightness = now;
}
