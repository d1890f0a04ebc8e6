// The operations every object shares (flags, colours, blends, named and
// tagged points) and the mesh level's per-frame entry: detail chosen by
// distance, fading, the far path's shadows and the sorted queue.
#include "tw3dlib/object/object.h"

#include <cstring>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/meshdraw/draw_state.h"
#include "tw3dlib/mesh/mesh_part.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/sprite/sprite.h"
#include "twlib/simd/float_to_int.h"

namespace {

// The landscape is asked in fixed point with 65536 to every ten world units, so x = 25 becomes
// 163840.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

// The sorted queue takes a plain function and a void pointer. Render queues its this pointer, so
// the cast back holds only while TW3DObject stays at the start of every derived object.
void SortedDraw(void* object) { static_cast<TW3DObject*>(object)->Draw(); }

}  // namespace

// A new object goes in at the head, so the module's list runs from newest to oldest.
TW3DObject::TW3DObject() {
  objectstate::Module& m = objectstate::Get();
  next = m.first;
  if (next != nullptr) next->previous = this;
  m.first = this;
}

TW3DObject::~TW3DObject() {
  objectstate::Module& m = objectstate::Get();
  // A null previous marks the head of the list, in which case the module's first pointer has to
  // move on.
  if (previous != nullptr)
    previous->next = next;
  else
    m.first = next;
  if (next != nullptr) next->previous = previous;
}

// The two-bit fields and the one-bit tests are ORed together, so the result is 0 to 3 and means
// only zero or not zero. Shadow mode 2 with user field 1 gives 3, which is not a count of passes.
int TW3DObject::HasExtraPasses() const {
  return static_cast<int>((flags >> kShadowModeShift & 3u) | (flags >> kUserFieldShift & 3u) |
                          ((flags & (kBlended | kDepthPass | kGroundShadow)) != 0 ? 1u : 0u));
}

// At this level the switches store nothing and the getters answer false whatever flags holds; the
// mesh level overrides them to use the bits.
void TW3DObject::SetFacesCamera(bool) {}
bool TW3DObject::GetFacesCamera() const { return false; }
void TW3DObject::SetFaded(bool) {}
bool TW3DObject::IsFaded() const { return false; }
void TW3DObject::SetUserFlagB(bool) {}
bool TW3DObject::GetUserFlagB() const { return false; }
void TW3DObject::SetUserFlagE(bool) {}
bool TW3DObject::GetUserFlagE() const { return false; }
int TW3DObject::MeshNeedsSorting() const { return 0; }
void TW3DObject::SetMesh(TW3DMesh*, TW3DMesh*, TW3DMesh*) {}
TW3DMesh* TW3DObject::GetMesh() const { return nullptr; }
void TW3DObject::AttachToBone(TW3DObject*, int, int) {}

void TW3DObject::Render() { objectstate::Get().renderFlags.underCursor = 0; }
bool TW3DObject::RenderNear() {
  objectstate::Get().renderFlags.underCursor = 0;
  return false;
}

void TW3DObject::SetPosAngleScale(const TW3DVector& position, const TW3DVector& angle, float objectScale) {
  matrix.SetEulerAngles(angle.x, angle.y, angle.z);
  // Only the nine rotation elements are scaled; the translation is written afterwards and stays in
  // world units. The factor is also kept in scale, because the billboard matrix and the blob
  // shadow need it apart from the rotation.
  for (int i = 0; i < 9; ++i) matrix.m[i] *= objectScale;
  matrix.m[9] = position.x, matrix.m[10] = position.y, matrix.m[11] = position.z;
  scale = objectScale;
}

void TW3DObject::SetPosition(float x, float y, float z) {
  matrix = TW3DMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}};
}

// The first 20 steps of the snow map leave no snow. With a factor of 255 a sample of 148 gives 128
// x 255 >> 8 = 127, which snowCap may then lower.
void TW3DObject::UpdateSnowLevel(const TW3DVector& position) {
  const TW3DObjectWorld& world = objectstate::Get().world;
  const std::int32_t s = world.sampleSnow != nullptr ? world.sampleSnow(position) : 0;
  const float over = s > 20 ? static_cast<float>(s - 20) : 0.0f;
  const std::int32_t level = (snowFactor * TWFloatToInt(over)) >> 8;
  snowLevel = level < snowCap ? level : snowCap;
}

// The graphics option is read when the setter is called, not when the object draws, so a later
// change of the option leaves the bit as it is until the next call.
void TW3DObject::SetLit(bool on) { SetBit(kLit, on && TW3DOptions().light != 0); }
void TW3DObject::SetShadowed(bool on) { SetBit(kShadowed, on && TW3DOptions().shadowsOnObjects != 0); }
// Only the low two bits of the value are kept, so 5 is stored as 1 and the neighbouring flags stay
// untouched.
void TW3DObject::SetUserField(int value) {
  flags = (flags & ~(3u << kUserFieldShift)) | ((static_cast<std::uint32_t>(value) & 3u) << kUserFieldShift);
}
void TW3DObject::SetShadowModeOne() { flags = (flags & ~(3u << kShadowModeShift)) | (1u << kShadowModeShift); }

// Returns the whole old flags word, not just the mask. Handing that word back later restores the
// old mask, since only its low three bits are taken.
std::uint32_t TW3DObject::SetPassMask(int mask) {
  const std::uint32_t old = flags;
  flags = (flags & ~kPassMask) | (static_cast<std::uint32_t>(mask) & kPassMask);
  return old;
}

void TW3DObject::SetDetailLevel(int level) {
  flags = (flags & ~(7u << kDetailShift)) | ((static_cast<std::uint32_t>(level) & 7u) << kDetailShift);
}

void TW3DObject::SetBlend(TW3DMesh* first, TW3DMesh* second, float weight) {
  // The clamp keeps the byte below meaningful: a weight of 2.0 would give 510, which a byte holds
  // as 254.
  if (weight < 0.0f) weight = 0.0f;
  if (weight > 1.0f) weight = 1.0f;
  TW3DMesh* own = GetMesh();
  if (own != nullptr && first != nullptr && second != nullptr) TW3DMesh::Interpolate(own, first, second, weight, 0);
  // No reference is taken here and the destructors in this file give none back, so the target must
  // outlive its use by the object.
  blendTarget = second;
  blendWeight = static_cast<std::uint8_t>(TWFloatToInt(weight * 255.0f));
  if (weight != 0.0f) flags |= kBlended;
}

// The result tells whether an offset is now in force; passing two zeros is the way to switch it
// off.
bool TW3DObject::SetTextureOffset(float u, float v) {
  if (u != 0.0f || v != 0.0f) {
    textureU = u, textureV = v;
    flags |= kTexOffset;
    return true;
  }
  textureU = textureV = 0.0f;
  flags &= ~kTexOffset;
  return false;
}

bool TW3DObject::OverlapsGroundRect(const float[4]) const { return false; }
bool TW3DObject::GetSpecialPointA(TW3DVector* out) const {
  *out = {0, 0, 0};
  return false;
}
bool TW3DObject::GetSpecialPointB(TW3DVector* out) const {
  *out = {0, 0, 0};
  return false;
}
bool TW3DObject::GetNamedPointMatrix(int, TW3DMatrix*) const { return false; }
bool TW3DObject::GetNamedPointPosition(int, TW3DVector* out) const {
  *out = {0, 0, 0};
  return false;
}
bool TW3DObject::GetTaggedMatrix(int, std::uint32_t, TW3DMatrix*) const { return false; }
int TW3DObject::CountTagged(std::uint32_t) const { return 0; }

// ---- Mesh level ----

TW3DMeshObject::TW3DMeshObject() { flags = 1u | kFades | kClip; }

TW3DMeshObject::~TW3DMeshObject() {
  if (mesh != nullptr) TW3DMesh::Release(mesh);
  mesh = nullptr;
}

int TW3DMeshObject::MeshNeedsSorting() const { return mesh != nullptr && (mesh->flags & 0x200u) != 0 ? 1 : 0; }

void TW3DMeshObject::HoldMesh(TW3DMesh* newMesh) {
  if (newMesh != nullptr) TW3DMesh::AddRef(newMesh);
  if (mesh != nullptr) TW3DMesh::Release(mesh);
  mesh = newMesh;
  // Taking the mesh away leaves the sorted bit as it was. A new mesh sets it afresh, which
  // overrides an earlier SetSorted by the caller.
  if (mesh == nullptr) return;
  SetSorted(MeshNeedsSorting() != 0);
}

void TW3DMeshObject::SetMesh(TW3DMesh* newMesh, TW3DMesh*, TW3DMesh*) { HoldMesh(newMesh); }

// Reads the depth and radius the last IsOnScreen left in the module, so that test must have just
// run for this same object. With radius 3, no bias and a detail option of 1, f is 3 and the bands
// end at depths 70, 200, 260 and 520.
bool TW3DMeshObject::ChooseDetail() {
  const TW3DScreenTest& t = objectstate::Get().screen;
  float f = (distanceBias + 1.0f) * t.radius * TW3DOptions().levelOfDetail;
  // The cap puts the last band's end at about 867 for even the largest object.
  if (f > 5.0f) f = 5.0f;
  const float d = t.depth;
  if (d < kBand1 * f) {
    SetPassMask(1);
  } else if (d < kBand2 * f) {
    SetPassMask(2);
  } else if (d < kBand3 * f) {
    SetPassMask(4);
  } else if (d < kBand4 * f) {
    SetPassMask(4);
    if (Fades() && !IsFaded()) {
      // Band 4 is twice band 3, so alpha falls from 255 to 0 across the last band. With f = 3,
      // depth 390 gives 255 x 130 / 260 = 127.5, rounded to 128. An object already marked faded
      // keeps the alpha it has.
      const float a = 255.0f * (kBand4 * f - d) / (kBand3 * f);
      const std::uint32_t alpha = static_cast<std::uint32_t>(TWFloatToInt(a + 0.5f)) & 0xFFu;
      colour = (colour & 0x00FFFFFFu) | alpha << 24;
      SetFaded(true);
    }
  } else if (Fades()) {
    return false;
  } else {
    // An object that does not fade is drawn at any distance with the coarsest mask.
    SetPassMask(4);
  }
  return true;
}

void TW3DMeshObject::DrawFarShadows() {
  objectstate::Module& m = objectstate::Get();
  const TW3DVector p = Position();
  if (GetGroundShadow() && p.y > 0.2f && m.world.drawMeshShadow != nullptr) {
    // Both slots are filled before the hook runs, as its arguments carry no matrix. Whatever pose
    // the shared bones held in these slots is overwritten.
    TW3DMatrix toCamera = matrix;
    toCamera.PostMultiply(TW3DCamera::Get().cameraMatrix);
    m.bones[18] = toCamera;
    m.bones[21] = toCamera;
    m.world.drawMeshShadow(this, TW3DVector{0, 1, 0}, nullptr);
  }
  // The blob sprite is shared; its size is this object's each time it draws.
  if (m.blobSprite == nullptr) {
    // Made on first use and kept in the module. If the allocation fails the pointer stays null,
    // this sprite is skipped, and the next call tries again.
    m.blobSprite = TW3DSprite::AllocArray(1, 1);
    if (m.blobSprite != nullptr) {
      m.blobSprite->material = m.effectMaterials[2];
      m.blobSprite->aspect = 3.0f;
      // Black with an alpha of 150 in the top byte.
      m.blobSprite->colour = 150u << 24;
    }
  }
  if (m.blobSprite != nullptr) {
    m.blobSprite->size = 0.3f * scale;
    m.blobSprite->position = {p.x, p.y + 0.8f * scale, p.z};
    TW3DSprite::Draw(m.blobSprite);
  }
  if (GetBlobShadow() && m.world.drawRoundShadow != nullptr)
    m.world.drawRoundShadow(TW3DVector{p.x, p.y + scale, p.z}, scale);
}

void TW3DMeshObject::Render() {
  objectstate::Module& m = objectstate::Get();
  // Nothing is drawn, yet the object is reported as visible.
  if (IsHidden() || IsHeld()) {
    m.renderFlags.underCursor = 0;
    m.renderFlags.visible = 1;
    return;
  }
  // This has to come before ChooseDetail, which works from the depth and radius it leaves behind.
  if (TW3DObject::IsOnScreen(this) == 0) return;
  if (!ChooseDetail()) {
    // Past the last band, an object without a shadow mode is reported as not visible; one with a
    // mode draws its shadows only.
    if (GetShadowMode() == 0) {
      m.renderFlags.visible = 0;
      return;
    }
    DrawFarShadows();
    return;
  }
  if (IsSorted()) {
    // The key is the squared distance to the eye, which sorts the same as the distance without a
    // square root. Draw runs later from a bare pointer, so the object must still exist then, and
    // it uses the mask and colour it has at that time.
    const TW3DVector eye = TW3DCamera::Get().eye, p = Position();
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    TW3DRender::QueueSorted(TW3DRender::SortedQueue(), this, &SortedDraw, dx * dx + dy * dy + dz * dz, 0);
    return;
  }
  Draw();
}

// Draws at once, even when the object is sorted, and with the pass mask it already has, since no
// detail is chosen here.
bool TW3DMeshObject::RenderNear() {
  if (IsHeld() || TW3DObject::IsOnScreen(this) == 0) return false;
  if (Fades()) {
    const TW3DVector eye = TW3DCamera::Get().eye, p = Position();
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    // A mesh radius of 2 at scale 1 reaches 600 units. Without a mesh the reach is 0, so a fading
    // object is refused unless the eye is exactly at its position.
    const float reach = 300.0f * (mesh != nullptr ? mesh->radius : 0.0f) * scale;
    if (dx * dx + dy * dy + dz * dz > reach * reach) return false;
  }
  Draw();
  return true;
}

// The billboard is used only when the mask is exactly 4 and the object faces the camera. The
// camera's heading then replaces the object's rotation, so the scale has to be applied again.
TW3DMatrix TW3DMeshObject::WorldMatrix() const {
  if (GetPassMask() != 4 || (flags & kFacesCamera) == 0) return matrix;
  TW3DMatrix b = TW3DCamera::Get().heading;
  for (int i = 0; i < 9; ++i) b.m[i] *= scale;
  b.m[9] = matrix.m[9], b.m[10] = matrix.m[10], b.m[11] = matrix.m[11];
  return b;
}

void TW3DMeshObject::BeginDraw(const TW3DMatrix& world, int detailLevel) {
  TW3DDrawState& s = TW3DDrawState::Get();
  drawRecord.mesh = mesh;
  drawRecord.world = world;
  drawRecord.hasVertexOffsets = HasVertexOffsets();
  drawRecord.wideOffsets = WideOffsets();
  drawRecord.worldBones = HasShadowCaster();
  drawRecord.noCutBand = (flags2 & kNoCutBand) != 0;
  drawRecord.citadel = IsCitadel();
  drawRecord.snowFaces = snowFaces;
  // The draw state keeps pointers into this object and the camera, not copies. They hold until the
  // next BeginDraw, so draws of two objects cannot be interleaved.
  s.object = &drawRecord;
  TW3DCamera& cam = TW3DCamera::Get();
  cam.objectTransform = world;
  cam.objectTransform.PostMultiply(cam.cameraMatrix);
  s.objectMatrix = &cam.objectTransform;
  s.passMask = GetPassMask();
  s.primitiveCounter = 0;
  s.objectSpecular = specular;
  // Cleared so that the offsets of an object drawn earlier do not carry over; a draw that needs
  // offsets must set them after this call.
  s.vertexOffsets = nullptr;
  TW3DMeshPart::DetailLevel() = detailLevel;
  TW3DRender::ObjectColour() = colour;
}

bool TW3DMeshObject::OverlapsGroundRect(const float rect[4]) const {
  if (mesh == nullptr) return false;
  const float cx = mesh->boxCentre.x + matrix.m[9], cz = mesh->boxCentre.z + matrix.m[11];
  const float hx = mesh->boxHalfExtents.x, hz = mesh->boxHalfExtents.z;
  // The rectangle is ordered least x, least z, greatest x, greatest z. Touching edges count: a
  // centre of 10 with a half extent of 2 overlaps a rectangle starting at 12.
  return cx - hx <= rect[2] && cx + hx >= rect[0] && cz - hz <= rect[3] && cz + hz >= rect[1];
}

// On failure the output is left untouched, whereas the base version zeroes it, so the result must
// be tested first. The same goes for GetSpecialPointB.
bool TW3DMeshObject::GetSpecialPointA(TW3DVector* out) const {
  if (mesh == nullptr || mesh->points == nullptr || (mesh->flags & 0x400u) == 0) return false;
  *out = mesh->points[1];
  matrix.TransformPoint(*out);
  return true;
}

bool TW3DMeshObject::GetSpecialPointB(TW3DVector* out) const {
  if (mesh == nullptr || mesh->points == nullptr || (mesh->flags & 0x800u) == 0) return false;
  *out = mesh->points[0];
  matrix.TransformPoint(*out);
  return true;
}

bool TW3DMeshObject::GetNamedPointMatrix(int index, TW3DMatrix* out) const {
  if (mesh == nullptr || (mesh->flags & 0x100000u) == 0 || index < 0 || index >= mesh->blendMatrixCount) {
    *out = matrix;
    return false;
  }
  *out = mesh->blendMatrices[index];
  // The stored matrix is relative to the mesh, so the object's matrix is applied after it; the
  // reverse order would turn the point's offset wrongly.
  out->PostMultiply(matrix);
  return true;
}

namespace {

// The engine's debug line: nothing is drawn in this system.
void DebugLine(const TW3DVector&, const TW3DVector&, std::uint32_t) {}

}  // namespace

void TW3DMeshObject::DrawPointAxes() {
  if (mesh == nullptr || (mesh->flags & 0x100000u) == 0) return;
  constexpr std::uint32_t kAxisColours[3] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
  for (int i = 0; i < mesh->blendMatrixCount; ++i) {
    TW3DMatrix m;
    GetNamedPointMatrix(i, &m);
    const TW3DVector at{m.m[9], m.m[10], m.m[11]};
    for (int axis = 0; axis < 3; ++axis) {
      // Each row of the matrix is one axis, so a segment is as long as the object's scale makes
      // it.
      const TW3DVector end{at.x + m.m[axis * 3], at.y + m.m[axis * 3 + 1], at.z + m.m[axis * 3 + 2]};
      DebugLine(at, end, kAxisColours[axis]);
    }
  }
}

bool TW3DMeshObject::GetNamedPointPosition(int index, TW3DVector* out) const {
  if (mesh == nullptr || (mesh->flags & 0x100000u) == 0 || index < 0 || index >= mesh->blendMatrixCount) {
    *out = Position();
    return false;
  }
  const TW3DMatrix& named = mesh->blendMatrices[index];
  *out = {named.m[9], named.m[10], named.m[11]};
  matrix.TransformPoint(*out);
  // The point moves by the difference in ground height between itself and the object's origin:
  // ground at 3 under the origin and 5 under the point raises it by 2. GetNamedPointMatrix makes
  // no such correction.
  if (FollowsGround()) out->y += GroundAt(out->x, out->z) - GroundAt(matrix.m[9], matrix.m[11]);
  return true;
}

namespace {
// Tagged records: a 48-byte matrix, a word and a mask word.
constexpr int kTaggedRecord = 56;
}  // namespace

// The index n counts matching records only. With record masks 1, 2 and 3 and a mask of 2, n = 1
// picks the third record. The matrix is handed out as stored, without the object's own, and the
// output is untouched on failure.
bool TW3DMeshObject::GetTaggedMatrix(int n, std::uint32_t mask, TW3DMatrix* out) const {
  if (mesh == nullptr || (mesh->flags & 0x800000u) == 0 || mesh->anchors == nullptr) return false;
  int k = 0;
  for (int i = 0; i < mesh->anchorCount; ++i) {
    const std::uint8_t* r = mesh->anchors + i * kTaggedRecord;
    std::uint32_t recordMask;
    std::memcpy(&recordMask, r + 52, 4);
    if ((recordMask & mask) == 0) continue;
    if (k++ == n) {
      std::memcpy(out->m, r, 48);
      return true;
    }
  }
  return false;
}

// Uses the same tests as GetTaggedMatrix, so every n from 0 to the count less one finds a record
// there. A mask of 0 matches nothing.
int TW3DMeshObject::CountTagged(std::uint32_t mask) const {
  if (mesh == nullptr || (mesh->flags & 0x800000u) == 0 || mesh->anchors == nullptr) return 0;
  int k = 0;
  for (int i = 0; i < mesh->anchorCount; ++i) {
    std::uint32_t recordMask;
    std::memcpy(&recordMask, mesh->anchors + i * kTaggedRecord + 52, 4);
    k += (recordMask & mask) != 0;
  }
  return k;
}

void TW3DMeshObject::DrawShells(TW3DMesh* shown, std::uint32_t c, std::uint32_t s, TW3DMaterial* material) {
  TW3DRender::ObjectColour() = c;
  TW3DDrawState::Get().objectSpecular = s;
  TW3DRender::GlobalWrap() = 1;
  if (material != nullptr) {
    if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(material, 0);
    // The switch goes off only after the material is applied, since the line above depends on it
    // being on.
    TW3DRender::MaterialSwitch() = 0;
  }
  TW3DMesh::DrawGlowShells(shown);
  // The switch is left at 1 and the wrap at 0 whatever they were on entry. The object colour and
  // specular are not restored, so a caller that draws on must set them again.
  TW3DRender::MaterialSwitch() = 1;
  TW3DRender::GlobalWrap() = 0;
}
