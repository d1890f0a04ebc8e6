/*
 * Places display objects in the world and works out from their meshes which ground circles an
 * object covers, where marked points and parts lie, and how far the land dips beneath. The
 * placement functions write a matrix into the display object, and the point, part and dip queries
 * run mesh points through that stored matrix, so a display must be placed before it is queried.
 * Immediate draws, debug values and sparkles go through one shared draw side, which falls back to
 * a built-in object when none is set.
 */
#include "game/world/things/objectdisplay.h"

#include <cmath>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Ten world units span 65536 map units, so world 2.5 becomes 16384. SubmitSingleFootprint applies
// the inverse, 10/65536.
constexpr float kWorldToMap = 6553.6f;

// Floor keeps rounding even across zero, with halves going up: 2.5 gives 3 and -2.5 gives -2. A
// bare cast would cut towards zero.
int32_t Nearest(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

ObjectDrawSide g_nullDrawSide;
ObjectDrawSide* g_drawSide = &g_nullDrawSide;
bool g_developerDisplay = false;

}  // namespace

// The pointer is kept but not owned, so the side must outlive its use here. Null restores the
// built-in one, which lets TheObjectDrawSide dereference without a check.
void SetObjectDrawSide(ObjectDrawSide* side) { g_drawSide = side != nullptr ? side : &g_nullDrawSide; }
ObjectDrawSide& TheObjectDrawSide() { return *g_drawSide; }
void SetDeveloperDisplay(bool on) { g_developerDisplay = on; }
bool DeveloperDisplay() { return g_developerDisplay; }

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
  // The builder wants yaw and scale ahead of pitch and roll, unlike this function's own parameter
  // order.
  BuildPlacementMatrix(at, yaw, scale, pitch, roll, &display->matrix);
}

void SetDisplayMatrixAtWorld(DisplayObject* display, const TW3DVector& world, float pitch, float yaw, float roll,
                             float scale) {
  if (display == nullptr) return;
  display->angle = yaw;
  display->scale = scale;
  // Default coordinates serve only to get rotation and scale; the translation is then overwritten,
  // so the world position is used exactly as given, height included.
  BuildPlacementMatrix(MapCoords(), yaw, scale, pitch, roll, &display->matrix);
  display->matrix.t[0] = world.x;
  display->matrix.t[1] = world.y;
  display->matrix.t[2] = world.z;
}

float GetInfoMeshRadius(GObjectInfo* info, float factor) {
  // A null info falls back to mesh entry 0. The radius is the larger horizontal half extent, with
  // height ignored: 3 by 5 with factor 2 gives 10.
  const MeshBounds& mesh = MeshListEntry(info != nullptr ? info->GetMeshIndex() : 0);
  const float h = mesh.halfExtent[0] > mesh.halfExtent[2] ? mesh.halfExtent[0] : mesh.halfExtent[2];
  return h * factor;
}

namespace {

float AtLeast(float v, float low) { return v < low ? low : v; }

// A circle goes to the caller's callback when one is given, else to the track.
void Emit(Object* thing, LandscapeTrack* track, float x, float z, float radius, int32_t value,
          FootprintCallback callback, void* context) {
  // With neither callback nor track the circle is dropped, yet the submitters still return their
  // count.
  if (callback != nullptr) {
    callback(thing, FootprintCircle{x, z, radius, value}, context);
  } else if (track != nullptr) {
    track->AddPoint(value, TrackPoint{x, z}, radius, 0);
  }
}

float TrackMargin(const LandscapeTrack* track) { return track != nullptr ? track->margin : 0.0f; }

}  // namespace

// Covers the mesh's ground rectangle with one circle or a row of two to five, and returns how many
// were submitted, or 0 without a display.
int32_t Object::SubmitFootprint(LandscapeTrack* track, Object* other, int32_t value, FootprintCallback callback,
                                void* context) {
  const float extra = fire != nullptr && other != nullptr ? 5.0f : 0.0f;
  float m = TrackMargin(track);
  if (other != nullptr) {
    const float mine = GetDisplayHeight();
    const float theirs = other->GetDisplayHeight();
    // The margin shrinks more the shorter this object is beside the other. Heights 4 and 10 give a
    // ratio of 0.5, so g is 0.55 and 45% of the margin stays. Both branches meet at 0.4 when the
    // ratio reaches 1.
    const float g = 0.8f * theirs < mine ? 0.4f : 0.7f - 0.3f * (mine / (0.8f * theirs));
    m *= 1.0f - g;
  }
  if (display == nullptr) return 0;
  const MeshBounds& mesh = display->Mesh();
  const float s = GetScale();
  const float rx = s * mesh.halfExtent[0] + m + extra;
  const float rz = s * mesh.halfExtent[2] + m + extra;
  DisplayMatrix placed;
  BuildDisplayMatrix(&placed);
  float cx = 0.0f, cy = 0.0f, cz = 0.0f;
  // Circles are laid around the transformed mesh centre, which need not coincide with the object's
  // origin.
  placed.Transform(mesh.centre[0], mesh.centre[1], mesh.centre[2], &cx, &cy, &cz);
  const float single = AtLeast(GetRadius() + m + extra, 0.05f);
  // Sides within a factor of 1.2 count as square and get one circle, sized from GetRadius instead
  // of the mesh extents.
  if (!(rx > 1.2f * rz) && !(rz > 1.2f * rx)) {
    Emit(this, track, cx, cz, single, value, callback, context);
    return 1;
  }
  const bool alongX = rx > rz;
  const float longSide = alongX ? rx : rz;
  float shortSide = alongX ? rz : rx;
  // Half sides of 6 and 2 give n = 4 and d = 1.5, so centres lie at -4.5, -1.5, 1.5 and 4.5 with
  // radius 2.3, overlapping and reaching past both ends.
  int32_t n = static_cast<int32_t>(std::floor(longSide / shortSide + 0.5f)) + 1;
  if (n == 1) {
    Emit(this, track, cx, cz, single, value, callback, context);
    return 1;
  }
  // The cap needs a new radius base, or long thin shapes would show gaps: 20 by 2 asks for 11
  // circles, gets 5 spaced 8 apart, and each has radius 4.6.
  if (n > 5) {
    n = 5;
    shortSide = 0.2f * longSide;
  }
  const float d = longSide / static_cast<float>(n);
  float sn = 0.0f, cs = 1.0f;
  // The row direction (sn, -cs) follows the mesh's z axis, so a shape that is long in x needs the
  // extra quarter turn.
  GameSinCos(GetAngle() + (alongX ? 1.5707964f : 0.0f), &sn, &cs);
  const float ux = sn * d, uz = -cs * d;
  // Stepping by 2 keeps the row symmetric about the centre for odd and even n alike.
  for (int32_t i = -(n - 1); i <= n - 1; i += 2)
    Emit(this, track, cx + static_cast<float>(i) * ux, cz + static_cast<float>(i) * uz,
         AtLeast(1.15f * shortSide, 0.05f), value, callback, context);
  return n;
}

// Uses the thing's position and reach radius without consulting its display, so it works for
// things that have none. The thing itself must not be null.
int32_t SubmitSingleFootprint(Object* thing, LandscapeTrack* track, Object* other, int32_t value,
                              FootprintCallback callback, void* context) {
  const float extra = thing->fire != nullptr && other != nullptr ? 5.0f : 0.0f;
  const float radius = AtLeast(thing->GetReachRadius(other) + TrackMargin(track) + extra, 0.05f);
  Emit(thing, track, static_cast<float>(thing->position.x) * (10.0f / 65536.0f),
       static_cast<float>(thing->position.z) * (10.0f / 65536.0f), radius, value, callback, context);
  return 1;
}

void SubmitDisplayBrightness(DisplayObject* display, int32_t landLight, uint32_t frameMilliseconds) {
  if (display == nullptr) return;
  const int32_t before = display->brightness;
  // No-lighting is tested first, so it forces 0 even on a display whose lighting is frozen.
  if ((display->flags & kDisplayNoLighting) != 0) {
    display->brightness = 0;
    return;
  }
  if ((display->flags & kDisplayLightingFrozen) != 0) return;
  // Brightness moves towards the land light by at most a sixteenth of the frame's milliseconds: at
  // 33 ms the step is 2, so 100 heading for 90 becomes 98.
  const int32_t step = static_cast<int32_t>(frameMilliseconds >> 4);
  int32_t now = landLight;
  if (now > before + step) now = before + step;
  if (now < before - step) now = before - step;
  display->brightness = now;
}

// ---------------------------------------------------------------- part queries

int GetDisplayPointMapCoords(DisplayObject* display, MapCoords* out) {
  // On failure the output is left untouched. On success its height is 0, as the transformed y is
  // dropped.
  if (display == nullptr || !display->Mesh().hasMarkedPoint) return 0;
  const float* p = display->Mesh().markedPoint;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  display->matrix.Transform(p[0], p[1], p[2], &x, &y, &z);
  *out = MapCoords(Nearest(x * kWorldToMap), Nearest(z * kWorldToMap), 0.0f);
  return 1;
}

namespace {

bool PartWorld(DisplayObject* display, int32_t part, TW3DVector* world) {
  if (display == nullptr) return false;
  const MeshBounds& mesh = display->Mesh();
  // The index must pass both the mesh's own count and the array's capacity before partPoint is
  // read.
  if (part < 0 || part >= mesh.namedParts || part >= MeshBounds::kMaxNamedParts) return false;
  const float* p = mesh.partPoint[part];
  display->matrix.Transform(p[0], p[1], p[2], &world->x, &world->y, &world->z);
  return true;
}

}  // namespace

int GetPartMapCoords(DisplayObject* display, int32_t part, MapCoords* out) {
  TW3DVector world{0.0f, 0.0f, 0.0f};
  if (!PartWorld(display, part, &world)) return 0;
  *out = MapCoords::FromWorldWithHeight(world);
  return 1;
}

int GetPartPlacement(DisplayObject* display, int32_t part, float* a, float* b, float* c, MapCoords* out) {
  TW3DVector world{0.0f, 0.0f, 0.0f};
  if (!PartWorld(display, part, &world)) return 0;
  // The rotation without its scale, read back as Euler angles with the
  // game's own arc functions (the placement may feed the turn).
  const float s = display->scale != 0.0f ? display->scale : 1.0f;
  float m[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 3 + j] = display->matrix.row[i][j] / s;
  // Each angle is found after undoing the earlier ones, so the order is fixed. With m[6] = -1 and
  // m[8] = 0, ra is a quarter turn, the second argument for rb becomes 1, and rb is 0 when m[7] is
  // 0.
  const float ra = GameAtan2(-m[6], m[8]);
  float sa = 0.0f, ca = 1.0f;
  GameSinCos(ra, &sa, &ca);
  const float rb = GameAtan2(m[7], ca * m[8] - sa * m[6]);
  float sb = 0.0f, cb = 1.0f;
  GameSinCos(rb, &sb, &cb);
  *a = ra;
  *b = rb;
  *c = GameAtan2(sb * (ca * m[2] - sa * m[0]) - cb * m[1], ca * m[0] + sa * m[2]);
  MapCoords at = MapCoords::FromWorldWithHeight(world);
  // The part keeps its height above the display's origin but is measured from the land under it:
  // land 12, origin 10 and part 13 give 15.
  if (display->Mesh().partsOnGround)
    at.height = LandscapeHeightAt(at.x, at.z) - display->matrix.t[1] + world.y;
  *out = at;
  return 1;
}

int GetPartPlacement(DisplayObject* display, int32_t part, PartAngles* angles, MapCoords* out) {
  return GetPartPlacement(display, part, &angles->a, &angles->b, &angles->c, out);
}

// Returns zero or a negative drop from the land at the display's origin to the lowest land under
// the box corners: lowest 7 against 10 gives -3, while higher land all round gives 0.
float GetGroundDipUnderDisplay(DisplayObject* display) {
  if (display == nullptr) return 0.0f;
  const MeshBounds& mesh = display->Mesh();
  const DisplayMatrix& m = display->matrix;
  float lowest = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    // The three bits of corner pick the signs, so 5 means +x, -y, +z. Upper and lower corners are
    // both needed because a tilted box puts them over different ground.
    const float lx = mesh.centre[0] + ((corner & 1) != 0 ? mesh.halfExtent[0] : -mesh.halfExtent[0]);
    const float ly = mesh.centre[1] + ((corner & 2) != 0 ? mesh.halfExtent[1] : -mesh.halfExtent[1]);
    const float lz = mesh.centre[2] + ((corner & 4) != 0 ? mesh.halfExtent[2] : -mesh.halfExtent[2]);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    m.Transform(lx, ly, lz, &x, &y, &z);
    const float ground = LandscapeHeightAt(Nearest(x * kWorldToMap), Nearest(z * kWorldToMap));
    // Corner 0 seeds the minimum; otherwise the initial 0 would win over land that is all above
    // zero.
    if (corner == 0 || ground < lowest) lowest = ground;
  }
  const float own = LandscapeHeightAt(Nearest(m.t[0] * kWorldToMap), Nearest(m.t[2] * kWorldToMap));
  const float dip = lowest - own;
  return dip < 0.0f ? dip : 0.0f;
}

int Object::SetDisplayPartFlag(uint32_t flag, int32_t data) {
  if (display != nullptr) display->SetPartFlag(flag, data);
  return 1;
}

void Object::ShowDebugValue(int32_t textId, float value) {
  // A value of exactly zero is never shown, even with the developer display on.
  if (value == 0.0f || !DeveloperDisplay()) return;
  TW3DVector top{0.0f, 0.0f, 0.0f};
  GetCentre(&top);
  top.y += GetDisplayHeight() * 0.5f;
  TheObjectDrawSide().ShowValue(top, textId, value);
}

// This version ignores the index and returns 0, but still fills the output with the object's own
// position.
int Object::GetAttachmentPoint(int32_t, MapCoords* out) {
  *out = position;
  return 0;
}

void Object::UpdateDisplayNow(bool offer) {
  if (display == nullptr) return;
  // The flag makes SubmitDisplayBrightness leave a lit display's brightness alone, so it must be
  // set before the submit and cleared after.
  display->flags |= kDisplayLightingFrozen;
  TheObjectDrawSide().SubmitDisplayNow(display, this, offer);
  display->flags &= ~kDisplayLightingFrozen;
}

void SparkleInFront(Living* living, int32_t mode, float spread, uint32_t colour) {
  if (living == nullptr) return;
  DisplayObject* display = living->GetDisplayObject();
  if (display == nullptr) return;
  float sn = 0.0f, cs = 1.0f;
  GameSinCos(living->GetAngle(), &sn, &cs);
  // The offset is half the display height: a height of 2 at angle 0 puts the sparkle 1 unit along
  // x, level with the display's origin.
  const float ahead = living->GetDisplayHeight() * 0.5f;
  // Along the angle as the map's edge points run: (cos, sin).
  const TW3DVector at{display->matrix.t[0] + cs * ahead, display->matrix.t[1], display->matrix.t[2] + sn * ahead};
  TheObjectDrawSide().Sparkle(at, mode, spread, colour);
}
