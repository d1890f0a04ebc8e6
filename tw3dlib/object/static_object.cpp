// The static object's draws: the main draw with its four primitive routines,
// the snow pass, swirl, reflection, clip-plane, dissolve, highlight and
// construction draws, picking and bending the mesh to the ground.
#include <cmath>
#include <utility>

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/meshdraw/shadow_raster.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/stick_shadow.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_parts.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_triangles.h"
#include "tw3dlib/render/second_stage.h"
#include "twlib/simd/float_to_int.h"

using objectparts::Each;
using objectparts::Walk;
namespace d3d = platform::d3d;

namespace {

// Landscape coordinates are 16.16 fixed point in tens of world units: x = 25 becomes 25 * 65536 *
// 0.1 = 163840, which is 2.5 in that format.
float GroundAt(float x, float z) {
  return TW3DLandscape::GetHeight(TWFloatToInt(x * 65536.0f * 0.1f), TWFloatToInt(z * 65536.0f * 0.1f));
}

// Returns the routine that DrawPartLoop runs on each primitive. The lit pair expects
// SetObjectLight to have run for the same object, so the caller must decide both from the same
// IsLit().
void (*ChooseDrawer(bool lit, bool clip))(TW3DPrimitive*) {
  if (lit) return clip ? &TW3DPrimitive::DrawLit : &TW3DPrimitive::DrawLitUnclipped;
  return clip ? &TW3DPrimitive::Draw : &TW3DPrimitive::DrawUnclipped;
}

// The four alpha states a pass saves and restores.
struct SavedBlendStates {
  int values[4];
  static constexpr int kStates[4] = {d3d::RS_ALPHABLENDENABLE, d3d::RS_SRCBLEND, d3d::RS_DESTBLEND,
                                     d3d::RS_ALPHATESTENABLE};
  SavedBlendStates() {
    for (int i = 0; i < 4; ++i) values[i] = TW3DRender::CachedRenderState(kStates[i]);
  }
  void Restore() const {
    // A cached value of -1 is no real setting to go back to, so that state is left as the pass set
    // it.
    for (int i = 0; i < 4; ++i)
      if (values[i] != -1) SetRenderStateCached(kStates[i], values[i]);
  }
};

// Every channel c of `highlight` made 255 - ceil((255 - c) h / 256), alpha
// kept, modulated with the object colour at alpha 255.
std::uint32_t HighlightColour(std::uint32_t highlight, std::uint32_t objectColour, float amount) {
  // With amount 0.5, h is 128. A channel of 55 is 200 short of white; (200 * 128 + 255) / 256
  // gives 100, so the result is 155. Adding 255 before the division is what rounds up.
  const std::uint32_t h = static_cast<std::uint32_t>(TWFloatToInt(amount * 255.0f + 0.5f)) & 0xFFu;
  std::uint32_t c = highlight & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t k = (highlight >> shift) & 0xFF;
    const std::uint32_t down = ((255 - k) * h + 255) / 256;
    c |= (255 - down) << shift;
  }
  return TW3DObject::ModulateColour(c, objectColour | 0xFF000000u);
}

}  // namespace

// The constructor and destructor keep staticCount equal to the number of live static objects, so
// neither may lose its half of the pair.
TW3DStaticObject::TW3DStaticObject() { ++objectstate::Get().staticCount; }
TW3DStaticObject::~TW3DStaticObject() { --objectstate::Get().staticCount; }
// The object deletes itself, so it must come from new, and the caller's pointer is dead after this
// call.
void TW3DStaticObject::Release() { delete this; }

// Draws the mesh with the state that the caller has set up: BeginDraw, wrap and texture offset
// must come first. The faded flag is used up here. It selects the faded blend table for this one
// draw and is then cleared, so a fade that lasts must be requested before every draw.
void TW3DStaticObject::DrawPartLoop() {
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  if (IsLit()) TW3DRender::SetObjectLight(matrix);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.alternate = alternateColour;
  objectparts::WalkParts(mesh, w, Each(ChooseDrawer(IsLit(), NeedsClipping())));
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
}

// Shadows are laid over pixels the object has already drawn. The EQUAL depth test accepts only
// those pixels, so this must follow the main draw and use the same transform. LESSEQUAL is put
// back because the other draws rely on it.
void TW3DStaticObject::ReceivedShadows() {
  const TW3DObjectWorld& world = objectstate::Get().world;
  if (!IsShadowed() || world.drawReceivedShadows == nullptr) return;
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
  world.drawReceivedShadows(this);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
}

// Picks one of three routes. A usable environment map replaces the whole draw, including snow and
// received shadows. Without snow, an object with no specular highlight may go to the device's own
// transform. Everything else takes the part loop, then snow, then shadows.
void TW3DStaticObject::Draw() {
  if (mesh == nullptr) return;
  ++TW3DRender::ObjectDrawCount();
  if (DrawWithEnvironmentMap()) return;
  const bool clipWas = (flags & kClip) != 0;
  // Snow levels up to 4 show nothing. Above that the object is clipped through both the main draw
  // and the snow pass, and it never takes the device route; the old clip flag returns after the
  // snow.
  if (snowLevel > 4) {
    SetClipping(true);
  } else if (TW3DRender::TnL() != 0 && TW3DRender::TnLSwitch() == 0 &&
             ((specular & 0x00FFFFFFu) == 0 || (specular & 0xFF000000u) == 0)) {
    // A device that transforms and lights takes objects without a specular
    // highlight (it has no second colour to add).
    DrawTransformed();
    return;
  }
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  DrawPartLoop();
  // Wrap and texture offset are global render settings rather than part of the object, so each
  // draw that sets them puts them back, or the next object would inherit them.
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  if (snowLevel > 4) {
    TW3DRender::SetObjectLight(matrix);
    TW3DMaterial* snow = objectstate::Get().world.snowMaterial;
    if (snow != nullptr) DrawSnow(snow);
    SetClipping(clipWas);
  }
  ReceivedShadows();
}

// The counterpart of the part loop for a device that does the transforming and lighting. Colours
// go to the device as material colours instead of through SetObjectLight, and the faded flag is
// used up in the same way as in DrawPartLoop.
void TW3DStaticObject::DrawTransformed() {
  if (mesh == nullptr) return;
  const TW3DMatrix world = WorldMatrix();
  BeginDraw(world, GetDetailLevel());
  // The device's view is the camera already: its world is the object's.
  if (d3d::Device* device = TW3DRender::Device()) {
    TW3DRender::Matrix4 m;
    TW3DRender::ToDeviceMatrix(m, world);
    device->SetTransform(d3d::TransformKind::World, m);
  }
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DRender::SetMaterialColours(IsLit() ? 1 : 0, colour, specular);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.alternate = alternateColour;
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawHardware));
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  // The material goes to unlit opaque white first, so that the object's own colour and lighting do
  // not carry over into the shadow pass.
  if (IsShadowed()) {
    TW3DRender::SetMaterialColours(0, 0xFFFFFFFFu, 0);
    ReceivedShadows();
  }
}

// Lays snow over an object that has just been drawn. The amount of cover is set by the alpha test:
// the reference is 255 - snowLevel, so level 55 gives 200 and level 255 gives 0. A level above 255
// is clamped in the object itself, which keeps the reference from going negative.
void TW3DMeshObject::DrawSnow(TW3DMaterial* material) {
  if (snowLevel < 1) return;
  if (snowLevel > 255) snowLevel = 255;
  const bool zWrite = TW3DRender::CachedRenderState(d3d::RS_ZWRITEENABLE) != 0;
  // With depth writes off the object has left no depth of its own to compare with, so the EQUAL
  // test below cannot be used. The pass is then marked as faded instead.
  if (!zWrite) SetFaded(true);
  TW3DRender::AlphaRefOverride() = 1;
  TW3DRender::AlphaRefOverrideValue() = 255 - snowLevel;
  if (TW3DRender::MaterialSwitch() != 0 && material != nullptr) TW3DMaterial::Apply(material, 0);
  const SavedBlendStates saved;
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
  SetRenderStateCached(d3d::RS_ALPHATESTENABLE, 1);
  // ONE and ZERO make each snow pixel that passes the alpha test replace what lies under it, with
  // no mixing.
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ONE);
  SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ZERO);
  if (zWrite) SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
  DrawSnowParts();
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  SetFaded(false);
  saved.Restore();
  TW3DRender::AlphaRefOverride() = 0;
}

// Runs inside the states set by DrawSnow. Parts are not filtered by detail here because detailTest
// is off, but the pass mask still applies.
void TW3DStaticObject::DrawSnowParts() {
  BeginDraw(matrix, GetDetailLevel());
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.detailTest = false;
  // Alternate-coloured parts go first in their colour, then take the snow
  // like every other part.
  w.alternate = alternateColour;
  if (w.alternate != 0) objectparts::WalkParts(mesh, w, [](TW3DPrimitive*) { return false; });
  w.alternate = 0;
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawSlopeMapped));
}

// DrawFadedSwirl receives nothing but the primitive, so colour and amount travel through the
// shared draw state and must be stored before the walk. The pass mask stays at 1 after the call.
void TW3DStaticObject::DrawSwirl(float amount, std::uint32_t swirlColour) {
  if (TW3DObject::IsOnScreen(this) == 0) return;
  SetPassMask(1);
  BeginDraw(matrix, 0);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.swirlColour = swirlColour;
  s.swirlAmount = amount;
  TW3DRender::GlobalWrap() = 1;
  Walk w;
  w.passMask = 1;
  w.detailTest = false;
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawFadedSwirl));
  TW3DRender::GlobalWrap() = 0;
}

void TW3DStaticObject::DrawReflected() {
  BeginDraw(matrix, GetDetailLevel());
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawReflected));
}

// Sets no plane of its own: the caller chooses the camera's clip plane beforehand. The light is
// set whatever IsLit() says, since the drawer used is a lit one.
void TW3DStaticObject::DrawLitClipPlane() {
  BeginDraw(matrix, GetDetailLevel());
  TW3DRender::SetObjectLight(matrix);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawLitClipped));
}

// Works in two passes. The first draws with the dissolve material and writes depth but no colour,
// leaving a pattern of the pixels that passed the alpha test. The second draws the object with its
// own materials where the depth is EQUAL, so it appears in that pattern alone. With alpha 0.25, a
// is 64: the first pass tests against 64 and the second draws at alpha 191. When a is 255 nothing
// is drawn.
void TW3DStaticObject::DrawDissolve(float alpha, TW3DMaterial* material) {
  const std::uint32_t a = static_cast<std::uint32_t>(TWFloatToInt(alpha * 255.0f + 0.5f)) & 0xFFu;
  if (a == 255) return;
  const bool shadowed = IsShadowed(), lit = IsLit();
  // Shadows stay off for both passes, because ReceivedShadows would set the depth test back to
  // LESSEQUAL. Lighting is off for the first pass only, as that pass shows no colour.
  SetBit(kShadowed, false);
  SetBit(kLit, false);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.secondPass = 1;
  TW3DRender::AlphaRefOverride() = 1;
  TW3DRender::AlphaRefOverrideValue() = static_cast<int>(a);
  float u, v;
  TW3DObject::DissolveScroll(&u, &v);
  TW3DRender::SetTextureOffset(u != 0.0f || v != 0.0f ? 1 : 0, u, v);
  if (TW3DRender::MaterialSwitch() != 0 && material != nullptr) TW3DMaterial::Apply(material, 0);
  const SavedBlendStates saved;
  SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
  // ZERO and ONE keep the picture as it is, so this pass affects the depth buffer alone.
  SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ZERO);
  SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ONE);
  SetRenderStateCached(d3d::RS_ALPHATESTENABLE, 1);
  // While the switch is 0 the parts do not apply their own materials, so the dissolve material
  // stays in use for the whole mesh.
  TW3DRender::MaterialSwitch() = 0;
  RenderNear();
  saved.Restore();
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  TW3DRender::AlphaRefOverride() = 0;
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_EQUAL);
  TW3DRender::MaterialSwitch() = 1;
  SetBit(kLit, lit);
  const std::uint32_t kept = colour;
  // The alpha is changed in the object because RenderNear reads the object's own colour; the saved
  // value must go back before returning, or the object would stay translucent.
  colour = (colour & 0x00FFFFFFu) | (255 - a) << 24;
  SetFaded(true);
  RenderNear();
  colour = kept;
  s.secondPass = 0;
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
  SetBit(kShadowed, shadowed);
}

// Draws the object in a tinted colour, then adds a glow pass when amount is above 0. The tint goes
// into the renderer's object colour, so the object's own colour field is unchanged. The pass mask
// is left at 1.
void TW3DStaticObject::DrawHighlighted(float amount, std::uint32_t highlight, TW3DMaterial* material) {
  if (mesh == nullptr) return;
  ++TW3DRender::ObjectDrawCount();
  SetPassMask(1);
  BeginDraw(matrix, GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DDrawState& s = TW3DDrawState::Get();
  const std::int32_t savedPairs = s.blendPairSwitch;
  if (amount > 0.0f) {
    s.blendPairSwitch = 0;
    TW3DRender::ObjectColour() = HighlightColour(highlight, colour, amount);
  }
  DrawPartLoop();
  if (amount > 0.0f) {
    // The glow pass over the highlighted object, in the given material.
    if (TW3DRender::MaterialSwitch() != 0 && material != nullptr) TW3DMaterial::Apply(material, 0);
    // Keeps the glow material bound while the parts are walked; otherwise each part would replace
    // it with its own.
    TW3DRender::MaterialSwitch() = 0;
    const std::uint32_t h = static_cast<std::uint32_t>(TWFloatToInt(amount * 255.0f + 0.5f)) & 0xFFu;
    // The strength of the glow sits in the alpha: amount 0.5 gives 0x80FFFFFF before the object's
    // colour is multiplied in.
    TW3DRender::ObjectColour() = TW3DObject::ModulateColour(h << 24 | 0xFFFFFFu, colour | 0xFF000000u);
    // The table is selected directly because DrawPartLoop has already gone back to the normal one
    // and cleared any faded flag.
    TW3DRender::SetBlendTable(TW3DBlendFaded);
    Walk w;
    w.passMask = GetPassMask();
    w.detail = GetDetailLevel();
    objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawFacetReflection));
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
    TW3DRender::MaterialSwitch() = 1;
    s.blendPairSwitch = savedPairs;
  }
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  ReceivedShadows();
}

// Shows a building going up. Parts with detail threshold 0 are the building, revealed from the
// ground by a rising clip plane. Parts at the highest threshold are the scaffold: it rises out of
// the ground until 0.2, stands whole until 0.8, then is cut away from the top. Parts with
// thresholds in between are not drawn. Progress is clamped to 0..1.
void TW3DStaticObject::DrawConstruction(float progress) {
  if (mesh == nullptr) return;
  if (progress < 0.0f) progress = 0.0f;
  if (progress > 1.0f) progress = 1.0f;
  if (TW3DObject::IsOnScreen(this) == 0) return;
  if (!ChooseDetail()) return;
  BeginDraw(matrix, 0);
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DRender::SetObjectLight(matrix);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.vertexOffsets = OffsetArray();
  const float halfHeight = mesh->boxHalfExtents.y;
  const float y = matrix.m[10];
  // The origin of the object counts as its foot. At y = 5, with half height 10, scale 1 and
  // progress 0.5, the cut lies at 5 + 2 * 10 * 0.5 = 15. The plane is -y + cut, positive below
  // that height.
  const float cut = y + 2.0f * halfHeight * scale * progress;
  const float plane[4] = {0.0f, -1.0f, 0.0f, cut};
  TW3DCamera::SetClipPlane(plane);
  int top = TW3DMesh::GetMaxDetailThreshold(mesh);
  if (top < 1) top = 1;
  const float* offsets = s.vertexOffsets;
  for (int i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr || (objectparts::PartPasses(part) & GetPassMask()) == 0) {
      // One offset array serves the whole mesh in part and primitive order, so skipped parts must
      // still move the pointer past their vertices, or later primitives would read offsets that
      // belong to others.
      if (part != nullptr && offsets != nullptr)
        for (int k = 0; k < part->primitiveCount; ++k) offsets += part->primitives[k]->vertexCount;
      continue;
    }
    TW3DMeshPart::Current() = part;
    const int threshold = part->DetailThreshold();
    for (int k = 0; k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      s.vertexOffsets = offsets;
      if (threshold == 0) {
        TW3DPrimitive::DrawSubmerged(p);
      } else if (threshold == top) {
        s.secondLayer = 0;
        if (progress < 0.2f) {
          // The scaffold is lowered along the object's own up axis. With half height 10 the drop
          // is 20 at progress 0, 10 at 0.1 and 0 at 0.2, where the next case takes over without a
          // jump.
          const float drop = (1.0f - 5.0f * progress) * 2.0f * halfHeight;
          TW3DMatrix lowered = matrix;
          lowered.m[9] -= drop * matrix.m[3];
          lowered.m[10] -= drop * matrix.m[4];
          lowered.m[11] -= drop * matrix.m[5];
          BeginDraw(lowered, 0);
          // Set again after BeginDraw, so that the displaced draw does not depend on what
          // BeginDraw leaves in the shared state.
          s.vertexOffsets = offsets;
          if (HasVertexOffsets())
            TW3DPrimitive::DrawLitDisplaced(p);
          else
            TW3DPrimitive::DrawLit(p);
          BeginDraw(matrix, 0);
        } else if (progress <= 0.8f) {
          if (HasVertexOffsets())
            TW3DPrimitive::DrawLitDisplaced(p);
          else
            TW3DPrimitive::DrawLit(p);
        } else {
          // The top of the scaffold comes down from full height at 0.8 to half at 0.9 and to the
          // foot at 1. The building's own plane is put back after each primitive because the
          // remaining parts are cut by it.
          const float scaffold[4] = {0.0f, -1.0f, 0.0f,
                                     y + (1.0f - 5.0f * (progress - 0.8f)) * 2.0f * halfHeight * scale};
          TW3DCamera::SetClipPlane(scaffold);
          TW3DPrimitive::DrawSubmerged(p);
          TW3DCamera::SetClipPlane(plane);
        }
        s.secondLayer = 1;
      }
      if (offsets != nullptr) offsets += p->vertexCount;
    }
  }
  // The clip plane belongs to the camera and is shared, so it goes back to the ground plane y = 0;
  // otherwise later clipped draws would be cut at this building's height.
  const float ground[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  TW3DCamera::SetClipPlane(ground);
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
}

// The result is written into this object's own mesh, so anything else that shows the same mesh
// changes with it. If either source has no mesh, the old shape stays.
void TW3DStaticObject::BlendFromObjects(TW3DObject* first, TW3DObject* second, float weight) {
  if (mesh == nullptr || first == nullptr || second == nullptr) return;
  TW3DMesh* a = first->GetMesh();
  TW3DMesh* b = second->GetMesh();
  if (a != nullptr && b != nullptr) TW3DMesh::Interpolate(mesh, a, b, weight, 0);
}

// The callback's result reports a hit, which is why the drawing walks in this file return false
// from theirs. Picking uses the same pass mask and detail level as drawing, so the parts tested
// match those shown.
bool TW3DStaticObject::PickParts(bool masked) {
  BeginDraw(matrix, GetDetailLevel());
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  auto test = masked ? &TW3DPrimitive::PickTestMasked : &TW3DPrimitive::PickTest;
  return objectparts::WalkParts(mesh, w, [test](TW3DPrimitive* p) { return test(p) != 0; });
}

bool TW3DStaticObject::HitTest() { return PickParts(false); }
bool TW3DStaticObject::HitTestAlt() { return PickParts(true); }

// Raises or lowers each vertex by the difference between the ground under it and the object's
// origin: with the origin at 10 and the ground at 12, the vertex goes up by 2. The stored vertices
// are changed, so a second call adds the difference again. Place the object before calling, as its
// matrix decides where the ground is sampled.
void TW3DStaticObject::ConformToGround() {
  if (mesh == nullptr) return;
  const float y = matrix.m[10];
  for (int i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    for (int k = 0; part != nullptr && k < part->primitiveCount; ++k) {
      TW3DPrimitive* p = part->primitives[k];
      for (int v = 0; v < p->vertexCount; ++v) {
        TW3DVector w{p->vertices[v].x, p->vertices[v].y, p->vertices[v].z};
        matrix.TransformPoint(w);
        p->vertices[v].y -= y - GroundAt(w.x, w.z);
      }
    }
  }
}

void TW3DStaticObject::WalkParts() {
  BeginDraw(matrix, GetDetailLevel());
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(mesh, w, [](TW3DPrimitive*) { return false; });
}

// Draws just the special parts at detail threshold 0, unlit. The pass mask is not consulted.
void TW3DStaticObject::DrawSpecialParts() {
  BeginDraw(matrix, 0);
  for (int i = 0; mesh != nullptr && i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr || (part->flags & objectparts::kSpecialPart) == 0 || part->DetailThreshold() != 0) continue;
    TW3DMeshPart::Current() = part;
    for (int k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::Draw(part->primitives[k]);
  }
}

void TW3DStaticObject::AttachToBone(TW3DObject* source, int, int keep) {
  auto* animated = source != nullptr && source->IsAnimated() ? static_cast<TW3DAnimatedObject*>(source) : nullptr;
  if (animated == nullptr) return;
  // Pose fills the shared bone buffer, which the next animated object to be posed overwrites, so
  // the bone must be read straight away. A non-zero keep stops after posing and leaves this matrix
  // alone.
  animated->Pose(animated->matrix);
  if (keep != 0) return;
  const TW3DMatrix& bone = TW3DObject::BoneBuffer()[15];
  // All three axes are negated, and the second and third change places. The negation alone would
  // mirror the object; the exchange undoes that. An identity bone gives the rows (-1,0,0),
  // (0,0,-1), (0,-1,0), whose determinant is 1. The position is copied as it is.
  matrix.m[0] = -bone.m[0], matrix.m[1] = -bone.m[1], matrix.m[2] = -bone.m[2];
  matrix.m[3] = -bone.m[6], matrix.m[4] = -bone.m[7], matrix.m[5] = -bone.m[8];
  matrix.m[6] = -bone.m[3], matrix.m[7] = -bone.m[4], matrix.m[8] = -bone.m[5];
  matrix.m[9] = bone.m[9], matrix.m[10] = bone.m[10], matrix.m[11] = bone.m[11];
}

// ---- Environment maps, glass, chrome, inflation ----

namespace {

// Makes an environment-map entry the pipeline's current one.
void UseEnvironmentMap(const TW3DEnvironmentMap& e) {
  // The entry stays current in the shared draw state until another one is stored, so this must run
  // before each draw that uses a different map.
  TW3DDrawState& s = TW3DDrawState::Get();
  s.envMaterial = e.material;
  s.envOffsetU = static_cast<float>(e.word0);
  s.envOffsetV = static_cast<float>(e.word1);
  s.envScaleRectU = e.scaleU;
  s.envScaleRectV = e.scaleV;
}

// A drawer of the primitive with its triangles' winding reversed.
void DrawReversedPrimitive(TW3DPrimitive* p, void (*drawer)(TW3DPrimitive*)) {
  // The triangles lie in the mesh's own copied image, which is writable.
  auto* triangles = const_cast<TW3DTriangle*>(p->triangles);
  // Exchanging two corners turns (0,1,2) into (0,2,1), so culling keeps the faces it would
  // normally drop.
  for (std::int32_t t = 0; triangles != nullptr && t < p->triangleCount; ++t)
    std::swap(triangles[t].v[1], triangles[t].v[2]);
  drawer(p);
  // The same exchange again restores the order. The triangles belong to the mesh, so without this
  // the next normal draw would show its far side.
  for (std::int32_t t = 0; triangles != nullptr && t < p->triangleCount; ++t)
    std::swap(triangles[t].v[1], triangles[t].v[2]);
}

}  // namespace

// True means the object has been fully drawn and Draw must stop. False means that the index is
// outside 0..3 or the entry has no material, and nothing has been drawn.
bool TW3DStaticObject::DrawWithEnvironmentMap() {
  if (environmentMap < 0 || environmentMap > 3) return false;
  const TW3DEnvironmentMap& e = TW3DObject::EnvironmentMap(environmentMap);
  if (e.material == nullptr) return false;
  UseEnvironmentMap(e);
  if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(e.material, 1);
  DrawEnvironmentMapped();
  // The map was bound as the second material; it is removed so that later objects are not drawn
  // with it.
  TW3DRender::SetSecondMaterial(0, nullptr, 1);
  return true;
}

// Expects UseEnvironmentMap to have run and the map's material to be bound. Like DrawPartLoop it
// uses up the faded flag, which is how DrawGlass gets its blended reflection.
void TW3DStaticObject::DrawEnvironmentMapped() {
  if (mesh == nullptr) return;
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::SetObjectLight(matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.alternate = alternateColour;
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawLitEnvMap));
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
}

void TW3DStaticObject::DrawSphereMapped() {
  if (mesh == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  // The object's inverse matrix and light for the eye vector and shading.
  TW3DRender::SetObjectLight(matrix);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawLitSphereMap));
}

void TW3DStaticObject::DrawChrome() {
  if (mesh == nullptr) return;
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DRender::SetObjectLight(matrix);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(mesh, w, Each(&TW3DPrimitive::DrawLitChrome));
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
}

void TW3DStaticObject::DrawInflated(float value) {
  if (mesh == nullptr) return;
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  // A lambda is needed because this drawer takes a value besides the primitive.
  objectparts::WalkParts(mesh, w, [value](TW3DPrimitive* p) {
    TW3DPrimitive::DrawInflated(p, value);
    return false;
  });
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
}

// Shows the inside of the mesh by reversing each primitive just for its own draw. Both drawers
// here are the clipped kind, whatever NeedsClipping() says.
void TW3DStaticObject::DrawReversed() {
  if (mesh == nullptr) return;
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  if (IsLit()) TW3DRender::SetObjectLight(matrix);
  void (*drawer)(TW3DPrimitive*) = IsLit() ? &TW3DPrimitive::DrawLit : &TW3DPrimitive::Draw;
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.alternate = alternateColour;
  objectparts::WalkParts(mesh, w, [drawer](TW3DPrimitive* p) {
    DrawReversedPrimitive(p, drawer);
    return false;
  });
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
}

// Builds glass from back to front, since each layer blends over the one before: the far side, the
// reflection through map 2, then the near side in chrome through map 1. The overrides in the
// shared draw state are undone along the way, and the scales end at 1.
void TW3DStaticObject::DrawGlass(float intensity, float alpha) {
  if (mesh == nullptr) return;
  const std::uint32_t a = static_cast<std::uint32_t>(TWFloatToInt(alpha * 255.0f + 0.5f)) & 0xFFu;
  // The far side of the glass first.
  DrawReversed();
  // The reflection over it, in map 2 through the additive mode.
  TW3DDrawState& s = TW3DDrawState::Get();
  s.envScaleU = s.envScaleV = intensity;
  s.envAlphaOnly = 1;
  SetFaded(true);
  s.secondModeOverride = 2;
  // SetEnvironmentMap changes the object's own index, so it is kept here and put back after the
  // reflection; otherwise Draw would go on using map 2.
  const std::int32_t ownMap = environmentMap;
  TW3DObject::SetEnvironmentMap(this, 2);
  const TW3DEnvironmentMap& e2 = TW3DObject::EnvironmentMap(2);
  if (e2.material != nullptr) {
    UseEnvironmentMap(e2);
    if (TW3DRender::MaterialSwitch() != 0) TW3DMaterial::Apply(e2.material, 1);
    DrawEnvironmentMapped();
    TW3DRender::SetSecondMaterial(0, nullptr, 1);
  }
  // DrawEnvironmentMapped clears the flag when it runs, but it is skipped if map 2 has no
  // material, so the flag is cleared here for that case too.
  SetFaded(false);
  s.secondModeOverride = 0;
  environmentMap = ownMap;
  // The near side in chrome through map 1, at the glass's alpha.
  s.envAlphaOnly = 0;
  const TW3DEnvironmentMap& e1 = TW3DObject::EnvironmentMap(1);
  if (TW3DRender::MaterialSwitch() != 0 && e1.material != nullptr) TW3DMaterial::Apply(e1.material, 0);
  // Holds map 1's material in place while DrawChrome walks the parts. The glass alpha is passed
  // through the object's colour, which is restored afterwards.
  TW3DRender::MaterialSwitch() = 0;
  const std::uint32_t kept = colour;
  colour = (colour & 0x00FFFFFFu) | a << 24;
  DrawChrome();
  colour = kept;
  TW3DRender::MaterialSwitch() = 1;
  s.envScaleU = s.envScaleV = 1.0f;
}

void TW3DStaticObject::DrawWithMaterial(std::uint32_t c, std::uint32_t s, TW3DMaterial* material) {
  if (mesh == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  // A static mesh has no bones, so a cursor left by another draw must not be followed.
  TW3DDrawState::Get().boneCursor = nullptr;
  DrawShells(mesh, c, s, material);
}

void TW3DStaticObject::DrawProgressive(const TW3DProgressiveMesh* data, std::int32_t vertexCount) {
  if (mesh == nullptr) return;
  BeginDraw(WorldMatrix(), GetDetailLevel());
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DRender::SetObjectLight(matrix);
  TW3DMesh::DrawProgressiveForward(mesh, data, vertexCount);
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
}

// Draws the room and picks in the same call, so the pointer position must be in the draw state
// first. Returns -1 without a mesh, otherwise the mesh draw's own result. The bone cursor is
// cleared at the end so that later draws do not use it. The faded flag is left for the caller.
int TW3DStaticObject::DrawRoomScene(const TW3DRoomOverride* overrides, std::int32_t overrideCount,
                                    std::int32_t lightmapMode, std::int32_t handedOn, std::uint8_t pick) {
  if (mesh == nullptr) return -1;
  BeginDraw(matrix, GetDetailLevel());
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  TW3DRender::SetObjectLight(matrix);
  TW3DDrawState& s = TW3DDrawState::Get();
  s.boneCursor = TW3DObject::BoneBuffer();
  s.pickX = objectstate::Get().pointerX;
  s.pickY = objectstate::Get().pointerY;
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  const int picked = TW3DMesh::DrawRoomScene(mesh, overrides, overrideCount, lightmapMode, handedOn, pick);
  if (faded) TW3DRender::SetBlendTable(TW3DBlendNormal);
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  TW3DRender::SetSecondMaterial(0, nullptr, 1);
  s.boneCursor = nullptr;
  return picked;
}

void TW3DStaticObject::DrawShadowIntoBlock(std::int32_t bx, std::int32_t bz) {
  if (mesh == nullptr) return;
  // The object in the block's frame (a block is 160 units), standing on 0.
  TW3DMatrix placed = matrix;
  // For example, x = 350 in block 2 becomes 350 - 320 = 30.
  placed.m[9] -= 160.0f * static_cast<float>(bx);
  placed.m[10] = 0.0f;
  placed.m[11] -= 160.0f * static_cast<float>(bz);
  BeginDraw(placed, GetDetailLevel());
  // The light stands high over the object, leaning against the sun when
  // object shadows are on (straight above otherwise).
  constexpr float kLightHeight = 10000.0f;
  // A sun direction of (1, -2, 0) gives rx = 0.5, so the light stands 5000 units back along x at
  // height 10000, and the line from it to the object runs parallel to the sun. A direction with y
  // = 0 would divide by zero, so the light then stays straight above.
  float rx = 0.0f, rz = 0.0f;
  const TW3DVector& sun = TW3DShadow::SunDirection();
  if (TW3DOptions().shadowsOnObjects != 0 && sun.y != 0.0f) rx = -(sun.x / sun.y), rz = -(sun.z / sun.y);
  TW3DRender::SilhouetteLight() = {placed.m[9] - rx * kLightHeight, kLightHeight, placed.m[11] - rz * kLightHeight};
  for (int i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    // Special parts cast no shadow here. There is no test on the detail threshold, so parts of
    // every level add to the silhouette.
    if (part == nullptr || (objectparts::PartPasses(part) & GetPassMask()) == 0 ||
        (part->flags & objectparts::kSpecialPart) != 0)
      continue;
    TW3DMeshPart::Current() = part;
    for (int k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::RasteriseSilhouette(part->primitives[k]);
  }
}

// Covers the parts of pass 1, special ones included, at every detail threshold. The mask stays at
// 1 after the call. All primitives are given the same target and record, so together they form one
// footprint.
void TW3DStaticObject::DrawFootprint(TW3DFootprintTarget* target, TW3DRasterProjector* record) {
  if (mesh == nullptr) return;
  SetPassMask(1);
  BeginDraw(matrix, GetDetailLevel());
  for (int i = 0; i < mesh->partCount; ++i) {
    TW3DPart* part = mesh->parts[i];
    if (part == nullptr || (objectparts::PartPasses(part) & 1) == 0) continue;
    TW3DMeshPart::Current() = part;
    for (int k = 0; k < part->primitiveCount; ++k) TW3DPrimitive::RasteriseFootprint(part->primitives[k], target, record);
  }
}
