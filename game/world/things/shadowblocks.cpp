/*
 * Finds the landscape blocks a thing's shadow covers and hands them to the installed baker.
 * MarkShadowBlocks asks the baker for the light's slope, ShadowBlockRect turns the thing's mesh
 * box into a rectangle of blocks, and each block of it goes back to the baker. The baker is shared
 * through one pointer that is not owned here; while it is null, MarkShadowBlocks does nothing.
 */
#include "game/world/things/shadowblocks.h"

#include "game/world/things/displayobject.h"
#include "game/world/things/object.h"

namespace {

ShadowBaker* g_baker = nullptr;

int32_t Clamp(int32_t v) { return v < 0 ? 0 : (v > 511 ? 511 : v); }

}  // namespace

void SetShadowBaker(ShadowBaker* baker) { g_baker = baker; }

bool ShadowBlockRect(Object* thing, float lx, float lz, int32_t* x0, int32_t* z0, int32_t* x1, int32_t* z1) {
  DisplayObject* display = thing != nullptr ? thing->GetDisplayObject() : nullptr;
  if (display == nullptr) return false;
  // The standard placement, whatever the display shows at the moment.
  DisplayMatrix placed;
  BuildPlacementMatrix(thing->position, thing->GetAngle(), thing->GetScale(), 0.0f, 0.0f, &placed);
  const MeshBounds& mesh = display->Mesh();
  float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    // The three low bits of the corner number pick the side on x, y and z, so 0 to 7 reach all
    // eight corners.
    const float cx = mesh.centre[0] + ((corner & 1) != 0 ? mesh.halfExtent[0] : -mesh.halfExtent[0]);
    const float cy = mesh.centre[1] + ((corner & 2) != 0 ? mesh.halfExtent[1] : -mesh.halfExtent[1]);
    const float cz = mesh.centre[2] + ((corner & 4) != 0 ? mesh.halfExtent[2] : -mesh.halfExtent[2]);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    placed.Transform(cx, cy, cz, &x, &y, &z);
    const float gx = x + lx * y, gz = z + lz * y;
    // Corner 0 sets all four limits, so the starting zeros cannot stretch the rectangle to the
    // map's origin.
    if (corner == 0 || gx < minX) minX = gx;
    if (corner == 0 || gx > maxX) maxX = gx;
    if (corner == 0 || gz < minZ) minZ = gz;
    if (corner == 0 || gz > maxZ) maxZ = gz;
  }
  *x0 = Clamp(static_cast<int32_t>(minX / 160.0f));
  *z0 = Clamp(static_cast<int32_t>(minZ / 160.0f));
  *x1 = Clamp(static_cast<int32_t>(maxX / 160.0f));
  *z1 = Clamp(static_cast<int32_t>(maxZ / 160.0f));
  return true;
}

void MarkShadowBlocks(Object* thing) {
  if (g_baker == nullptr) return;
  float lx = 0.0f, lz = 0.0f;
  g_baker->LightSlope(&lx, &lz);
  int32_t x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  if (!ShadowBlockRect(thing, lx, lz, &x0, &z0, &x1, &z1)) return;
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t z = z0; z <= z1; ++z) g_baker->MarkBlock(x, z);
}
