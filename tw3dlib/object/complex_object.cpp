// Complex objects (part matrices filled by the game, glow and dissolve
// passes, deferred drawing), ground-following objects (one height offset
// per vertex from the ground under it) and the citadel's shell.
#include <cmath>
#include <cstring>
#include <utility>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/effects/image_pass.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_parts.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/rope/chain_set.h"
#include "tw3dlib/shadow/shadow_texture.h"
#include "twlib/simd/float_to_int.h"

namespace d3d = platform::d3d;

namespace {

// GetHeight takes fixed-point map coordinates with 16 fractional bits, one whole step per ten
// world units: x = 25 becomes 2.5 steps, passed as 163840.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

void SortedDraw(void* object) { static_cast<TW3DObject*>(object)->Draw(); }

// Counts in the part and primitive order that BakeGroundOffsets and WalkWithOffsets follow, so the
// total fits an array they step through. A null part adds nothing: primitives of 10 and 14
// vertices with a null part between them give 24.
std::int32_t VertexTotal(const TW3DMesh* mesh) {
  std::int32_t n = 0;
  for (int i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    for (int k = 0; part != nullptr && k < part->primitiveCount; ++k) n += part->primitives[k]->vertexCount;
  }
  return n;
}

}  // namespace

// ---- Complex ----

TW3DComplexObject::TW3DComplexObject() {
  // The new object goes in at the head of the module's doubly linked list, so the old head, if
  // there is one, must learn its new predecessor before firstComplex moves.
  objectstate::Module& m = objectstate::Get();
  ++m.complexCount;
  nextComplex = m.firstComplex;
  if (nextComplex != nullptr) nextComplex->previousComplex = this;
  m.firstComplex = this;
}

// Unlinks in constant time. An object without a predecessor is the list head, so the module's head
// pointer moves instead. The count is not touched here but in Release, so an object has to leave
// through Release for complexCount to stay right.
TW3DComplexObject::~TW3DComplexObject() {
  objectstate::Module& m = objectstate::Get();
  if (shadowCaster != nullptr) TW3DShadowTexture::Destroy(shadowCaster);
  shadowCaster = nullptr;
  if (previousComplex != nullptr)
    previousComplex->nextComplex = nextComplex;
  else
    m.firstComplex = nextComplex;
  if (nextComplex != nullptr) nextComplex->previousComplex = previousComplex;
}

void TW3DComplexObject::Release() {
  --objectstate::Get().complexCount;
  delete this;
}

void TW3DComplexObject::Render() {
  // Complex objects are tested under the alternative point.
  objectstate::Module& m = objectstate::Get();
  // IsOnScreen is run with the two points exchanged, and the same pair of swaps afterwards puts
  // them back. The second pair must come before any return, or every later object would be tested
  // at the wrong point.
  std::swap(m.pointerX, m.altPointerX);
  std::swap(m.pointerY, m.altPointerY);
  m.renderFlags.underCursor = 0;
  const int onScreen = TW3DObject::IsOnScreen(this);
  std::swap(m.pointerX, m.altPointerX);
  std::swap(m.pointerY, m.altPointerY);
  if (onScreen == 0) return;
  // Checked after the screen test, so drawnThisFrame is set only for a deferred object that passed
  // it. Nothing is drawn or queued here in that case.
  if (deferred != 0) {
    drawnThisFrame = 1;
    return;
  }
  if (IsSorted() || IsFaded()) {
    const TW3DVector eye = TW3DCamera::Get().eye, p = Position();
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    // The squared distance orders objects just as the distance would and needs no square root: an
    // offset of (3, 4, 12) gives the key 169.
    TW3DRender::QueueSorted(TW3DRender::SortedQueue(), this, &SortedDraw, dx * dx + dy * dy + dz * dz, 0);
    return;
  }
  Draw();
}

// Draws nothing and reports false, but still clears the cursor flag as Render does.
bool TW3DComplexObject::RenderNear() {
  objectstate::Get().renderFlags.underCursor = 0;
  return false;
}

// Draws every primitive of every part, with no test of pass mask or detail level. The parts share
// one matrix array, and each part owns the next boneCount entries: bone counts of 3, 0 and 2 put
// the cursor at entries 0, 3 and 3. A null part owns no entries, so it is skipped without moving
// the cursor.
void TW3DComplexObject::DrawAllParts(void (*drawer)(TW3DPrimitive*)) {
  TW3DDrawState& s = TW3DDrawState::Get();
  const TW3DMatrix* saved = s.objectMatrix;
  const TW3DMatrix* cursor = partMatrices;
  for (int i = 0; mesh != nullptr && i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    TW3DMeshPart::Current() = part;
    s.boneCursor = cursor;
    for (int k = 0; k < part->primitiveCount; ++k) {
      drawer(part->primitives[k]);
      // A drawer may repoint the object matrix to pose its primitive; the saved pointer goes back
      // so that the next primitive starts from the same one.
      s.objectMatrix = saved;
    }
    if (cursor != nullptr) cursor += part->boneCount;
  }
}

// The order matters: the object's light and colour are set before the body is drawn, the glow goes
// over the finished body, and received shadows and the attachment come last. If
// DrawWithEnvironmentMap takes the object, none of this runs.
void TW3DComplexObject::Draw() {
  if (mesh == nullptr) return;
  ++TW3DRender::ObjectDrawCount();
  if (DrawWithEnvironmentMap()) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DMatrix::Invert(s.inverseObject, matrix);
  TW3DRender::SetObjectLight(matrix);
  // Changed only while glowing, and put back after DrawGlow so that the glow pass also runs with
  // the pairs switched off.
  const std::int32_t savedPairs = s.blendPairSwitch;
  if (glowAmount > 0.0f) {
    s.blendPairSwitch = 0;
    // Glow as a weight in eight bits. The mask drops higher bits, so an amount well above 1 wraps
    // round instead of saturating.
    const std::uint32_t h = static_cast<std::uint32_t>(TWFloatToInt(glowAmount * 255.0f + 0.5f)) & 0xFFu;
    std::uint32_t c = highlightColour & 0xFF000000u;
    // Blends each colour channel from white towards the highlight by h; the highlight's alpha is
    // taken over as it is. A channel of 100 gives 255 at h = 0, 177 at h = 128 and exactly 100 at
    // h = 255.
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t k = (highlightColour >> shift) & 0xFF;
      c |= (255 - ((255 - k) * h + 255) / 256) << shift;
    }
    TW3DRender::ObjectColour() = TW3DObject::ModulateColour(c, colour | 0xFF000000u);
  }
  // The dissolve path sets its own blend tables and does not look at the faded flag, so a
  // dissolving object is not drawn with its fade as well.
  if (dissolveAmount > 0.0f) {
    DrawDissolveOwn();
  } else {
    if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendFaded);
    DrawAllParts(&TW3DPrimitive::DrawLitSoft);
    if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendNormal);
  }
  if (glowAmount > 0.0f) {
    DrawGlow();
    s.blendPairSwitch = savedPairs;
  }
  const TW3DObjectWorld& world = objectstate::Get().world;
  // The shadow hook belongs to the game's world record and may be null, in which case received
  // shadows are left out.
  if (IsShadowed() && world.drawReceivedShadows != nullptr) world.drawReceivedShadows(this);
  DrawAttachment();
  // The cursor still points into this object's matrices; clearing it keeps later draws from posing
  // their primitives by them.
  s.boneCursor = nullptr;
}

void TW3DComplexObject::DrawAttachment() {
  // Hair and tails vanish with a glowing or dissolving body.
  if (attachment == nullptr || glowAmount >= 0.2f || dissolveAmount >= 0.2f) return;
  // Colour and specular are set again because the highlight and glow passes leave their own colour
  // in the shared state.
  TW3DRender::ObjectColour() = colour;
  TW3DDrawState::Get().objectSpecular = specular;
  attachment->Draw();
}

// Draws the body a second time with one material for all parts. Without a glow material it returns
// before touching any state, which leaves the material switch as the caller had it.
void TW3DComplexObject::DrawGlow() {
  if (glowMaterial == nullptr) return;
  if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(glowMaterial, 0);
  // With the switch off the primitives do not bring in their own materials over the glow material.
  // It has to go back to 1 at the end, or the objects after this one would be drawn without
  // theirs.
  TW3DRender::MaterialSwitch() = 0;
  const std::uint32_t h = static_cast<std::uint32_t>(TWFloatToInt(glowAmount * 255.0f + 0.5f)) & 0xFFu;
  BeginDraw(matrix, GetDetailLevel());
  // White with the glow weight as alpha, so the glow's strength travels in the alpha. The object's
  // own alpha is forced to 255 and does not weaken it.
  TW3DRender::ObjectColour() = TW3DObject::ModulateColour(h << 24 | 0xFFFFFFu, colour | 0xFF000000u);
  TW3DMatrix::Invert(TW3DDrawState::Get().inverseObject, matrix);
  if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendFaded);
  DrawAllParts(&TW3DPrimitive::DrawFacetReflectionSkinned);
  if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendNormal);
  TW3DRender::MaterialSwitch() = 1;
}

// Two passes over the same geometry. The first draws the dissolve material under an alpha
// reference that rises with the amount; the second draws the object's own materials where the
// depth is equal. An amount of 0.25 gives a = 64, so the reference is 64 and the second pass has
// alpha 191.
void TW3DComplexObject::DrawDissolveOwn() {
  const std::uint32_t a = static_cast<std::uint32_t>(TWFloatToInt(dissolveAmount * 255.0f + 0.5f)) & 0xFFu;
  // Fully dissolved: no pass is drawn, and returning here leaves the flags and render states
  // untouched.
  if (a == 255) return;
  // Both flags are off for the dissolve pass. Lighting returns for the second pass, the shadow
  // flag only after it, in time for Draw to test it for received shadows.
  const bool shadowed = IsShadowed(), lit = IsLit();
  SetBit(kShadowed, false);
  SetBit(kLit, false);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.secondPass = 1;
  TW3DRender::AlphaRefOverride() = 1;
  TW3DRender::AlphaRefOverrideValue() = static_cast<int>(a);
  const float t = static_cast<float>(TW3DRender::FrameTime()) * 0.001f;
  // The offsets are kept per object and move on with each call, so a second draw in one frame
  // scrolls the pattern twice. A frame time of 20 adds 0.002 to u and 0.004 to v; fmod keeps the
  // offsets from growing without bound.
  dissolveU = std::fmod(0.1f * t + dissolveU, 1.0f);
  dissolveV = std::fmod(0.2f * t + dissolveV, 1.0f);
  TW3DRender::SetTextureOffset(dissolveU != 0.0f || dissolveV != 0.0f ? 1 : 0, dissolveU, dissolveV);
  if (TW3DRender::MaterialSwitch() != 0 && dissolveMaterial != nullptr) TW3DMaterial::Apply(dissolveMaterial, 0);
  TW3DRender::MaterialSwitch() = 0;
  DrawAllParts(&TW3DPrimitive::DrawLitSoft);
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  TW3DRender::AlphaRefOverride() = 0;
  // Equal depth limits the second pass to pixels where this same geometry was the last to write
  // depth. This relies on both passes using the same matrices and vertices.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
  TW3DRender::MaterialSwitch() = 1;
  SetBit(kLit, lit);
  // Only the alpha is replaced for the second pass. The full colour is kept and put back, since
  // the shared state is read again afterwards.
  const std::uint32_t kept = TW3DRender::ObjectColour();
  TW3DRender::ObjectColour() = (kept & 0x00FFFFFFu) | (255 - a) << 24;
  TW3DRender::SetBlendTable(TW3DBlendFaded);
  DrawAllParts(&TW3DPrimitive::DrawLitSoft);
  TW3DRender::SetBlendTable(TW3DBlendNormal);
  TW3DRender::ObjectColour() = kept;
  s.secondPass = 0;
  // Objects drawn later need the usual depth test; left at equal, nearly all their pixels would
  // fail.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  SetBit(kShadowed, shadowed);
}

// The common body of the two environment-mapped draws, which differ only in the primitive drawer.
// It follows Draw's order of state, parts, shadows and attachment, but has no glow or dissolve.
void TW3DComplexObject::DrawEnvironmentParts(void (*drawer)(TW3DPrimitive*)) {
  if (mesh == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DMatrix::Invert(s.inverseObject, matrix);
  TW3DRender::SetObjectLight(matrix);
  if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendFaded);
  DrawAllParts(drawer);
  if (IsFaded()) TW3DRender::SetBlendTable(TW3DBlendNormal);
  const TW3DObjectWorld& world = objectstate::Get().world;
  if (IsShadowed() && world.drawReceivedShadows != nullptr) world.drawReceivedShadows(this);
  DrawAttachment();
  s.boneCursor = nullptr;
}

void TW3DComplexObject::DrawEnvironmentMapped() { DrawEnvironmentParts(&TW3DPrimitive::DrawLitSoftEnvMap); }
void TW3DComplexObject::DrawSphereMapped() { DrawEnvironmentParts(&TW3DPrimitive::DrawLitSoftEnvMapPlain); }

// Goes through WalkParts with the pass mask and detail level, unlike DrawAllParts, which takes
// every part.
void TW3DComplexObject::DrawReflected() {
  BeginDraw(matrix, GetDetailLevel());
  objectparts::Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.bones = partMatrices;
  objectparts::WalkParts(mesh, w, objectparts::Each(&TW3DPrimitive::DrawReflected));
  TW3DDrawState::Get().boneCursor = nullptr;
}

void TW3DComplexObject::DrawImagePass() {
  if (mesh == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DMatrix::Invert(s.inverseObject, matrix);
  TW3DImagePass::Begin();
  objectparts::Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.bones = partMatrices;
  // Each primitive is posed by its part's matrices, where the walk's bone
  // cursor stands; a part without bones stands where the object does.
  const TW3DMatrix* own = &matrix;
  // The part and bone cursor are read inside the callback because the walk moves both on between
  // primitives.
  objectparts::WalkParts(mesh, w, [&s, own](TW3DPrimitive* p) {
    const TW3DPart* part = TW3DMeshPart::Current();
    if (part == nullptr || part->boneCount == 0 || s.boneCursor == nullptr)
      TW3DImagePass::DrawPrimitive(p, own, 1);
    else
      TW3DImagePass::DrawPrimitive(p, s.boneCursor, part->boneCount);
    return false;
  });
  s.boneCursor = nullptr;
}

namespace {

// A pick walk over the part matrices at the alternative point; the draw
// state's pick point is put back afterwards.
bool PickAtAlternative(TW3DComplexObject* object, int (*test)(TW3DPrimitive*)) {
  // The pick tests read their point from the draw state, so it is overwritten for the walk. The
  // walk's result is held in a local so that the restoring lines run on a hit as well as on a
  // miss.
  TW3DDrawState& s = TW3DDrawState::Get();
  const std::int32_t x = s.pickX, y = s.pickY;
  s.pickX = objectstate::Get().altPointerX;
  s.pickY = objectstate::Get().altPointerY;
  objectparts::Walk w;
  w.passMask = object->GetPassMask();
  w.detail = object->GetDetailLevel();
  w.bones = object->partMatrices;
  const bool hit = objectparts::WalkParts(object->mesh, w, [test](TW3DPrimitive* p) { return test(p) != 0; });
  s.pickX = x, s.pickY = y;
  s.boneCursor = nullptr;
  return hit;
}

}  // namespace

// BeginDraw comes first so that the primitives are tested under the object's matrix and detail
// level, as they are drawn. HitTestAlt differs only in the primitive test it passes.
bool TW3DComplexObject::HitTest() {
  BeginDraw(matrix, GetDetailLevel());
  return PickAtAlternative(this, &TW3DPrimitive::PickTest);
}

bool TW3DComplexObject::HitTestAlt() {
  BeginDraw(matrix, GetDetailLevel());
  return PickAtAlternative(this, &TW3DPrimitive::PickTestMasked);
}

void TW3DComplexObject::DrawSnowParts() {
  if (mesh == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DDrawState& s = TW3DDrawState::Get();
  TW3DMatrix::Invert(s.inverseObject, matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  // Alternate-coloured parts first (the walk draws them in their colour),
  // then every part the pass mask admits, slope-mapped.
  objectparts::Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.alternate = alternateColour;
  w.bones = partMatrices;
  objectparts::WalkParts(mesh, w, [](TW3DPrimitive*) { return false; });
  // Cleared so that the second walk does not draw the alternate-coloured parts over again. With
  // the detail test off, that walk also reaches parts the first one left out for their detail
  // level.
  w.alternate = 0;
  w.detailTest = false;
  objectparts::WalkParts(mesh, w, objectparts::Each(&TW3DPrimitive::DrawSlopeMapped));
  if (faded) TW3DRender::SetBlendTable(TW3DBlendNormal);
  const TW3DObjectWorld& world = objectstate::Get().world;
  if (IsShadowed() && world.drawReceivedShadows != nullptr) world.drawReceivedShadows(this);
  s.boneCursor = nullptr;
}

// The given object stops receiving shadows, and its flag is not given back when another one
// replaces it. The caster holds a pointer of its own, which must change together with
// shadowObject. Null clears both.
void TW3DComplexObject::SetShadowObject(TW3DObject* object) {
  if (object != nullptr) object->SetShadowed(false);
  shadowObject = object;
  if (shadowCaster != nullptr) shadowCaster->object = object;
}

// ---- Ground ----

TW3DGroundObject::TW3DGroundObject() { ++objectstate::Get().staticCount; }

TW3DGroundObject::~TW3DGroundObject() {
  --objectstate::Get().staticCount;
  if (offsets != nullptr) TW3DMem::Free(offsets);
  offsets = nullptr;
}

void TW3DGroundObject::Release() { delete this; }

// The two further meshes are ignored. Offsets belong to one mesh's vertex layout, so the old array
// is freed even when the new mesh is null. For 24 vertices the new one holds 24 floats (96 bytes),
// or 72 floats with wide offsets.
void TW3DGroundObject::SetMesh(TW3DMesh* newMesh, TW3DMesh*, TW3DMesh*) {
  HoldMesh(newMesh);
  if (offsets != nullptr) TW3DMem::Free(offsets);
  offsets = nullptr;
  offsetCount = 0;
  if (mesh == nullptr) return;
  offsetCount = VertexTotal(mesh) * (WideOffsets() ? 3 : 1);
  if (offsetCount == 0) return;
  const auto bytes = static_cast<std::uint32_t>(offsetCount) * 4u;
  offsets = static_cast<float*>(TW3DMem::Alloc(bytes));
  // Zero offsets leave the mesh in its own shape until BakeGroundOffsets fills them. If the
  // allocation fails the count drops to 0, so count and pointer agree.
  if (offsets != nullptr)
    std::memset(offsets, 0, bytes);
  else
    offsetCount = 0;
}

// Stores for each vertex how far the ground under it lies above the ground under the object's
// origin. The division by scale undoes the object matrix's scaling: ground at 10 under the origin
// and 13 under the vertex, at scale 2, gives 1.5. The values depend on position, rotation and
// scale, so they must be baked again after any of these changes.
void TW3DGroundObject::BakeGroundOffsets() {
  if (offsets == nullptr || mesh == nullptr || WideOffsets()) return;
  const float g0 = GroundAt(matrix.m[9], matrix.m[11]);
  std::int32_t n = 0;
  for (int i = 0; i < mesh->partCount; ++i) {
    const TW3DPart* part = mesh->parts[i];
    for (int k = 0; part != nullptr && k < part->primitiveCount; ++k) {
      const TW3DPrimitive* p = part->primitives[k];
      // Vertices are taken in VertexTotal's order; the test on n keeps the writes inside the
      // array.
      for (int v = 0; v < p->vertexCount && n < offsetCount; ++v) {
        TW3DVector w{p->vertices[v].x, p->vertices[v].y, p->vertices[v].z};
        matrix.TransformPoint(w);
        offsets[n++] = -(g0 - GroundAt(w.x, w.z)) / scale;
      }
    }
  }
}

namespace {

// Every primitive of the parts admitted by pass mask and detail level with
// the offset cursor at its own vertices; true at the first answer of true.
template <class Step>
bool WalkWithOffsets(TW3DMesh* mesh, float* offsets, int passMask, int detail, Step step) {
  TW3DDrawState& s = TW3DDrawState::Get();
  const float* cursor = offsets;
  for (int i = 0; mesh != nullptr && i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr) continue;
    // A part is used if it shares a pass with the mask and the detail level reaches its threshold.
    const bool drawn = (objectparts::PartPasses(part) & passMask) != 0 && detail >= part->DetailThreshold();
    TW3DMeshPart::Current() = part;
    for (int k = 0; k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      s.vertexOffsets = cursor;
      // An early return leaves vertexOffsets pointing into the array; HitTest clears it after the
      // walk.
      if (drawn && step(p)) return true;
      // The cursor moves on for parts that are not drawn too; otherwise every later part would
      // read its predecessors' offsets.
      if (cursor != nullptr) cursor += p->vertexCount;
    }
  }
  return false;
}

}  // namespace

void TW3DGroundObject::Draw() {
  if (mesh == nullptr) return;
  ++TW3DRender::ObjectDrawCount();
  BeginDraw(matrix, GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  // Heavier snow needs clipping in both the lit and the snow pass, so the flag is saved here and
  // put back after the snow, even when there is no snow material.
  const bool clipWas = (flags & kClip) != 0;
  if (snowLevel > 4) SetClipping(true);
  TW3DRender::SetObjectLight(matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  TW3DDrawState& s = TW3DDrawState::Get();
  // The vertex offsets stay set through the snow and shadow passes, so these follow the same
  // ground-fitted shape. They are cleared at the very end, as other objects share the draw state.
  s.vertexOffsets = offsets;
  s.alternateColour = alternateColour;
  TW3DMesh::DrawLitParts(mesh);
  s.alternateColour = 0;
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    // The fade lasts for one draw only; a caller that wants it to go on must set the flag again
    // before the next one.
    SetFaded(false);
  }
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  if (snowLevel > 4) {
    TW3DRender::SetObjectLight(matrix);
    TW3DMaterial* snow = objectstate::Get().world.snowMaterial;
    if (snow != nullptr) DrawSnow(snow);
    SetClipping(clipWas);
  }
  const TW3DObjectWorld& world = objectstate::Get().world;
  if (IsShadowed() && world.drawReceivedShadows != nullptr) world.drawReceivedShadows(this);
  TW3DDrawState::Get().vertexOffsets = nullptr;
}

void TW3DGroundObject::DrawSnowParts() {
  BeginDraw(matrix, GetDetailLevel());
  TW3DDrawState& s = TW3DDrawState::Get();
  s.vertexOffsets = offsets;
  s.alternateColour = alternateColour;
  TW3DMesh::DrawOverlayParts(mesh);
  s.alternateColour = 0;
  s.vertexOffsets = nullptr;
}

// Tests the mesh with its ground offsets applied. A citadel still under construction needs a
// further check, since its full mesh is tested while only the lower part counts.
bool TW3DGroundObject::HitTest() {
  BeginDraw(matrix, GetDetailLevel());
  const bool hit = WalkWithOffsets(mesh, offsets, GetPassMask(), GetDetailLevel(),
                                   [](TW3DPrimitive* p) { return TW3DPrimitive::PickTestLifted(p) != 0; });
  TW3DDrawState::Get().vertexOffsets = nullptr;
  if (!hit) return false;
  if (!IsCitadel()) return true;
  const auto* citadel = static_cast<const TW3DCitadelObject*>(static_cast<const TW3DObject*>(this));
  if (citadel->progress >= 1.0f) return true;
  const TW3DDrawState& s = TW3DDrawState::Get();
  TW3DVector picked;
  const TW3DCamera& cam = TW3DCamera::Get();
  // Turns the stored pick depth back into a distance from the camera: a near distance of 1 and a
  // depth of 0.02 give 50. Zero is caught to avoid a division by zero.
  const float depth = s.pickDepth != 0.0f ? cam.nearDistance / s.pickDepth : 0.0f;
  TW3DCamera::ScreenToWorldRay(s.pickX, s.pickY, picked, depth);
  // The built height is the full box height times scale and progress. With the base at 100, a half
  // extent of 20, scale 1.5 and progress 0.5 the limit is 130, and a hit above that is a miss.
  return matrix.m[10] + 2.0f * mesh->boxHalfExtents.y * scale * citadel->progress >= picked.y;
}

// ---- Citadel ----

TW3DCitadelObject::TW3DCitadelObject() { ++objectstate::Get().staticCount; }
TW3DCitadelObject::~TW3DCitadelObject() { --objectstate::Get().staticCount; }

void TW3DCitadelObject::Release() { delete this; }
TW3DMesh* TW3DCitadelObject::GetCitadelDoorway() const { return objectstate::Get().world.citadelDoorway; }

void TW3DCitadelObject::SetCitadelValueA(float value) { valueA = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value); }
// Stops short of 1, unlike value A; GetCitadelLevel clamps its argument to the same range.
void TW3DCitadelObject::SetCitadelValueB(float value) {
  valueB = value < 0.0f ? 0.0f : (value > 0.9999f ? 0.9999f : value);
}
// The clamp holds the doubled value to 1.9998 at most, so the product itself never reaches 2.
int TW3DCitadelObject::GetCitadelLevel(float value) const {
  const float v = value < 0.0f ? 0.0f : (value > 0.9999f ? 0.9999f : value);
  return TWFloatToInt(2.0f * v);
}
