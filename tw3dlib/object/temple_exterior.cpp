/*
 * Builds and draws a player's temple by blending step meshes instead of loading one finished
 * model. Setup loads the starting mesh, flattens the drawn landscape round the object, sets its
 * height on that ground and forces a first Update. SetSize and SetAlignment merely store wanted
 * values; Update compares them with the built ones, mixes up to four step meshes into the object's
 * own mesh, drapes it and repaints its texture. The doorway mesh and the raised marks are shared
 * between temples and last until ReleaseShared. The position must be in place before Setup, since
 * flattening and draping depend on it.
 */
#include "tw3dlib/object/temple_exterior.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "tw3dlib/engine/image.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/texture/texture.h"
#include "twlib/simd/float_to_int.h"

namespace {

// Shared by every temple: the doorway mesh and, per colour index, whether
// that player's temple has stood whole.
TW3DMesh* g_doorway = nullptr;
bool g_raised[8] = {};

constexpr const char* kAlignmentNames[3] = {"Evil", "Neutral", "Good"};
char g_textureNames[TW3DTempleExterior::kColourSets * 3][128];

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
int ClampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The landscape takes 16.16 fixed-point cell coordinates and a cell is 10 world units wide: x = 25
// is cell 2.5, passed as 163840.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

TW3DMesh* LoadTemple(int sizeStep, int alignmentStep) {
  char name[128];
  TW3DTempleExterior::TempleMeshName(sizeStep, alignmentStep, name, sizeof name);
  return TW3DMesh::Load(name, 1);
}

// Named point `index` of a mesh's point block, or null.
const TW3DMatrix* NamedPoint(const TW3DMesh* mesh, int index) {
  // The flag bit and the pointer must both be set before the block is read; a mesh without the
  // flag counts as having no points.
  if (mesh == nullptr || (mesh->flags & 0x100000u) == 0 || mesh->blendMatrices == nullptr) return nullptr;
  if (index < 0 || index >= mesh->blendMatrixCount) return nullptr;
  return &mesh->blendMatrices[index];
}

}  // namespace

TW3DTempleExterior::TW3DTempleExterior() = default;
TW3DTempleExterior::~TW3DTempleExterior() {
  // The doorway is left alone here because other temples may still use it; its release belongs to
  // ReleaseShared.
  if (worshipMesh != nullptr) TW3DMesh::Release(worshipMesh);
}

TW3DTempleExterior* TW3DTempleExterior::Create() { return new (std::nothrow) TW3DTempleExterior(); }
void TW3DTempleExterior::Release() { delete this; }

// Out-of-range steps fall back to the nearest file: size 5 with alignment -1 gives B_TEMPLE20.t3d.
void TW3DTempleExterior::TempleMeshName(int sizeStep, int alignmentStep, char* out, int outSize) {
  std::snprintf(out, static_cast<std::size_t>(outSize), "Data\\Citadel\\OutsideMeshes\\B_TEMPLE%d%d.t3d",
                ClampInt(sizeStep, 0, kSizeSteps - 1), ClampInt(alignmentStep, 0, kAlignmentSteps - 1));
}

// Each name is formatted on first use into its own static slot, so the returned pointer stays
// valid and repeated calls cost no formatting. The slot is set * 3 + alignment: set 1 with
// alignment 2 uses slot 5 and names Good1.16B.
const char* TW3DTempleExterior::TextureName(int colourSet, int alignment) {
  const int set = colourSet & (kColourSets - 1), a = ClampInt(alignment, 0, 2);
  char* name = g_textureNames[set * 3 + a];
  if (name[0] == '\0')
    std::snprintf(name, sizeof g_textureNames[0], "Data\\Citadel\\OutsideMeshes\\%s%d.16B", kAlignmentNames[a], set);
  return name;
}

TW3DMesh* TW3DTempleExterior::DoorwayMesh() { return g_doorway; }
bool TW3DTempleExterior::Raised(int index) { return g_raised[index & 7]; }

void TW3DTempleExterior::ReleaseShared() {
  if (g_doorway != nullptr) TW3DMesh::Release(g_doorway);
  g_doorway = nullptr;
  // The world state holds the same pointer, so it is cleared together with g_doorway; otherwise it
  // would still point at the released mesh. The next Setup loads the doorway again and refills
  // both.
  objectstate::Get().world.citadelDoorway = nullptr;
  for (bool& r : g_raised) r = false;
}

void TW3DTempleExterior::Setup(int /*ignored*/, float newProgress, int newColourIndex) {
  // Must precede SetProgress, which marks g_raised under this index when the temple starts out
  // whole.
  colourIndex = newColourIndex & 7;
  TW3DMesh* first = TW3DMesh::Load(kFirstMesh, 0);
  SetMesh(first);
  if (first != nullptr) TW3DMesh::Release(first);  // the object holds its own reference
  SetLit(true);
  SetShadowed(false);
  SetUserFlagE(true);
  SetFades(false);
  light[0] = light[1] = light[2] = 0.5f;
  extra[0] = extra[1] = extra[2] = 0.0f;
  SetProgress(newProgress);
  // On a new object the wanted and built values are equal, so NeedsUpdate alone would let the
  // Update below return without building anything.
  rebuildPending = 1;
  // Comes before the height lookup and before Update: the foot height and the draping are both
  // taken from the ground as it is after flattening.
  FlattenGround();
  // Sits on the flattened ground.
  const TW3DVector at = Position();
  matrix.m[10] = GroundAt(at.x, at.z);
  if (g_doorway == nullptr) g_doorway = TW3DMesh::Load(kDoorwayMesh, 1);
  // The citadel shell hands the same doorway out.
  objectstate::Get().world.citadelDoorway = g_doorway;
  if (mesh != nullptr) TW3DMesh::RefreshBounds(mesh);
  if (worshipMesh != nullptr) TW3DMesh::Release(worshipMesh);
  worshipMesh = nullptr;
  SetUpWorshipMesh();
  Update();
}

// Pulls corner heights towards the centre corner's height h0. Weight m is the share a corner keeps
// of its own height: 0 nearer than 35 units, 1 from 70 units, linear between. Five cells out along
// one axis d is 50 and m about 0.43, so a corner at 100 round a centre at 40 ends near 65.7.
void TW3DTempleExterior::FlattenGround() {
  const TW3DVector at = Position();
  centreCell[0] = TWFloatToInt(at.x * 0.1f);
  centreCell[1] = TWFloatToInt(at.z * 0.1f);
  const TW3DLandscapeCorner* centre =
      centreCell[0] >= 0 && centreCell[0] < 512 && centreCell[1] >= 0 && centreCell[1] < 512
          ? TW3DLandscape::CellCorner(centreCell[0], centreCell[1])
          : nullptr;
  const float h0 = centre != nullptr ? static_cast<float>(centre->height) : 0.0f;
  for (int dx = -kFlattenReach; dx <= kFlattenReach; ++dx) {
    for (int dz = -kFlattenReach; dz <= kFlattenReach; ++dz) {
      const int x = centreCell[0] + dx, z = centreCell[1] + dz;
      // The reach may cross the map edge; cells outside 0..511 are skipped.
      if (x < 0 || x > 511 || z < 0 || z > 511) continue;
      const TW3DLandscapeCorner* corner = TW3DLandscape::CellCorner(x, z);
      if (corner == nullptr) continue;
      const float d = 10.0f * std::sqrt(static_cast<float>(dx * dx + dz * dz));
      const float m = d < 35.0f ? 0.0f : (d < 70.0f ? (d - 35.0f) * 0.028571429f : 1.0f);
      const int height = TWFloatToInt(m * static_cast<float>(corner->height) + (1.0f - m) * h0);
      TW3DLandscape::SetCornerHeight(x, z, height);
    }
  }
}

// Points every primitive at the temple's own texture object instead of a copy. BlendTexture
// rewrites the pixels of that same texture, so the worship mesh follows later alignment changes
// without being set up again.
void TW3DTempleExterior::SetUpWorshipMesh() {
  if (worshipMesh == nullptr) worshipMesh = TW3DMesh::Load(kWorshipMesh, 1);
  if (worshipMesh == nullptr || mesh == nullptr || mesh->textureCount < 1) return;
  TW3DTexture* skin = mesh->textures[0];
  for (int i = 0; i < worshipMesh->partCount; ++i) {
    TW3DPart* part = worshipMesh->parts[i];
    for (int k = 0; part != nullptr && k < part->primitiveCount; ++k) part->primitives[k]->material.texture = skin;
  }
}

void TW3DTempleExterior::SetProgress(float newProgress) {
  const float p = Clamp01(newProgress);
  // Tests the old progress, so it must run before the assignment below: the flag is set on the
  // step that completes the temple, not on later calls that keep it at 1.
  if (p >= 1.0f && progress < 1.0f) SetUserFlagD(true);
  progress = p;
  // Lowering progress afterwards does not clear the mark.
  if (progress >= 1.0f) g_raised[colourIndex & 7] = true;
}

void TW3DTempleExterior::SetSize(float size) { sizeWanted = Clamp01(size); }
void TW3DTempleExterior::SetAlignment(float alignment) { alignmentWanted = Clamp01(alignment); }

// Measures drift from the last rebuild, not from the last call, so small steps add up: after two
// changes of 0.02 the gap is 0.04 and a rebuild is due.
bool TW3DTempleExterior::NeedsUpdate() const {
  return std::fabs(alignmentBuilt - alignmentWanted) > 0.03f || std::fabs(sizeBuilt - sizeWanted) > 0.03f;
}

// Blends bilinearly between two size steps and two alignment steps. Size 0.125 gives s0 = 0, s1 =
// 1, ts = 0.75 and a blend weight of 0.25; alignment 0.5625 gives a0 = 2, a1 = 3, ta = 0.75 and
// again 0.25.
int TW3DTempleExterior::Update() {
  if (!NeedsUpdate() && rebuildPending == 0) return 0;
  rebuildPending = 0;
  const int s0 = ClampInt(TWFloatToInt((sizeWanted < 0.9999f ? sizeWanted : 0.9999f) * 2.0f), 0, 2);
  const int s1 = ClampInt(s0 + 1, 0, 2);
  const float ts = Clamp01(static_cast<float>(s1) - 2.0f * sizeWanted);
  const int a0 = ClampInt(TWFloatToInt(alignmentWanted * 4.0f), 0, 4);
  const int a1 = ClampInt(a0 + 1, 0, 4);
  const float ta = static_cast<float>(a1) - 4.0f * alignmentWanted;
  if (mesh != nullptr) {
    TW3DMesh* m00 = LoadTemple(s0, a0);
    TW3DMesh* m10 = LoadTemple(s1, a0);
    if (m00 != nullptr && m10 != nullptr) TW3DMesh::BlendShape(mesh, m00, m10, 1.0f - ts, 0);
    // At alignment 1 both steps are 4, and the size blend alone is the result.
    if (a0 != a1) {
      TW3DMesh* m01 = LoadTemple(s0, a1);
      TW3DMesh* m11 = LoadTemple(s1, a1);
      if (m01 != nullptr && m11 != nullptr) {
        // m01 doubles as the scratch target: it takes the size blend for the second alignment
        // step, which is then mixed into the mesh that already holds the first.
        TW3DMesh::BlendShape(m01, m01, m11, 1.0f - ts, 0);
        TW3DMesh::BlendShape(mesh, mesh, m01, 1.0f - ta, 0);
      }
      for (TW3DMesh* m : {m01, m11})
        if (m != nullptr) TW3DMesh::Release(m);
    }
    for (TW3DMesh* m : {m00, m10})
      if (m != nullptr) TW3DMesh::Release(m);
    // Draped: each vertex lowered by how far the ground under it lies below
    // the object's own foot.
    ConformToGround();
    // The blend and the draping both move vertices, so the bounds are refreshed after them.
    TW3DMesh::RefreshBounds(mesh);
  }
  sizeBuilt = sizeWanted;
  alignmentBuilt = alignmentWanted;
  BlendTexture();
  return 1;
}

void TW3DTempleExterior::BlendTexture() {
  if (mesh == nullptr || mesh->textureCount < 1 || mesh->textures[0] == nullptr) return;
  const float a = alignmentWanted;
  const int low = a > 0.5f ? 1 : 0;
  const float f = a > 0.5f ? a - 0.5f : a;
  const int w = ClampInt(TWFloatToInt(f * 510.0f), 0, 255);
  TW3DImage16* first = TW3DImage16::LoadRaw(TextureName(colourIndex & 3, low), 1);
  TW3DImage16* second = TW3DImage16::LoadRaw(TextureName(colourIndex & 3, low + 1), 1);
  TW3DTexture* texture = mesh->textures[0];
  TW3DTextureLock lock;
  if (first != nullptr && second != nullptr && TW3DTexture::Lock(texture, &lock) != 0 && lock.pixels != nullptr) {
    // Only the pixels both pictures hold (a picture of another size blends
    // its overlap).
    const int width = std::min({lock.width, first->width, second->width});
    const int height = std::min({lock.height, first->height, second->height});
    // The pitch is in bytes and a pixel takes two of them.
    const int pitch = lock.pitch / 2;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t p = first->pixels[y * first->width + x], q = second->pixels[y * second->width + x];
        // The top four bits come from the first picture unblended; the loop mixes the three lower
        // 4-bit channels one by one. With w = 51, channel values 10 and 15 give (15 * 51 + 10 *
        // 204) / 255 = 11.
        std::uint32_t out = p & 0xF000u;
        for (int shift = 0; shift < 12; shift += 4) {
          const std::uint32_t c = (((q >> shift) & 0xFu) * static_cast<std::uint32_t>(w) +
                                   ((p >> shift) & 0xFu) * static_cast<std::uint32_t>(255 - w)) / 255u;
          out |= c << shift;
        }
        lock.pixels[y * pitch + x] = static_cast<std::uint16_t>(out);
      }
    }
    TW3DTexture::Unlock(texture);
    // Uploaded again at its next use.
    TW3DTexture::DetachVRAM(texture);
  } else if (lock.pixels != nullptr) {
    TW3DTexture::Unlock(texture);
  }
  if (first != nullptr) TW3DImage16::Free(first);
  if (second != nullptr) TW3DImage16::Free(second);
}

void TW3DTempleExterior::Draw() {
  if (mesh == nullptr || TW3DObject::IsOnScreen(this) == 0) return;
  if (progress >= 1.0f) {
    TW3DStaticObject::Draw();
    return;
  }
  // Faded in by how far it is raised, through the object's own alpha.
  const std::uint32_t was = colour;
  const bool fadedWas = IsFaded();
  // Progress is kept within 0..1, so the alpha fits the top byte: 0.2 becomes 51. The lower 24
  // bits stay, and the old colour and faded flag are put back after drawing so the fade does not
  // stick to the object.
  colour = (colour & 0x00FFFFFFu) | static_cast<std::uint32_t>(TWFloatToInt(progress * 255.0f)) << 24;
  SetFaded(true);
  TW3DStaticObject::Draw();
  SetFaded(fadedWas);
  colour = was;
}

int TW3DTempleExterior::GetDoorwayMatrix(int index, TW3DMatrix* out) const {
  const TW3DMatrix* point = NamedPoint(g_doorway, index);
  if (point == nullptr) {
    *out = matrix;
    return 0;
  }
  TW3DMatrix m = *point;
  // The point is relative to the temple, so the object's matrix is applied after it to reach world
  // space.
  m.PostMultiply(matrix);
  *out = m;
  return 1;
}

int TW3DTempleExterior::GetPoint(int index, TW3DVector* out) const {
  const TW3DMatrix* point = NamedPoint(mesh, index);
  if (point == nullptr) {
    *out = Position();
    return 0;
  }
  // Elements 9 to 11 are the point's translation; its rotation plays no part in a position.
  TW3DVector p{point->m[9], point->m[10], point->m[11]};
  matrix.TransformPoint(p);
  *out = p;
  return 1;
}
