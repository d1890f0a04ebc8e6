// The animated object: three detail meshes sharing one skeleton, two
// animations blended by a factor, posed into the shared bone buffer before
// every draw, with its ground and blob shadows and the invisible depth pass.
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/meshdraw/lighting.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_parts.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/screen_triangles.h"
#include "twlib/simd/float_to_int.h"

using objectparts::Each;
using objectparts::Walk;
namespace d3d = platform::d3d;

// Draws a skeleton-animated object: a typical entry calls BeginDraw, poses the bones into the
// shared buffer, then walks a mesh's parts with a primitive drawer that reads them. The root
// matrix given to Pose chooses the space, the camera's object transform for the ordinary drawers
// and the object's own matrix for the reflected, lit-clipped and mapped ones. The pose comes from
// `mesh`, while the walk may show one of the three detail meshes, so their skeletons must agree.
// Bones, colours, blend table and submission hook are engine-wide, so a pose lasts only until the
// next one.
TW3DAnimatedObject::TW3DAnimatedObject() { ++objectstate::Get().animatedCount; }

TW3DAnimatedObject::~TW3DAnimatedObject() {
  for (TW3DMesh*& m : detail) {
    if (m != nullptr) TW3DMesh::Release(m);
    m = nullptr;
  }
}

// The count drops here and not in the destructor, so objects must be made with new and ended
// through this call. The world's held-object slot is cleared if it points here, since it would
// otherwise dangle after the delete.
void TW3DAnimatedObject::Release() {
  objectstate::Module& m = objectstate::Get();
  --m.animatedCount;
  if (m.world.heldObject != nullptr && *m.world.heldObject == this) *m.world.heldObject = nullptr;
  delete this;
}

void TW3DAnimatedObject::SetMesh(TW3DMesh* main, TW3DMesh* second, TW3DMesh* third) {
  // The new references are taken before the old ones go.
  TW3DMesh* taken[3] = {main, second != nullptr ? second : main, third != nullptr ? third : main};
  // One reference per slot, even when slots share a mesh: SetMesh(a, null, null) takes three on a,
  // matching the three the destructor gives back.
  for (TW3DMesh* m : taken)
    if (m != nullptr) TW3DMesh::AddRef(m);
  for (int i = 0; i < 3; ++i) {
    if (detail[i] != nullptr) TW3DMesh::Release(detail[i]);
    detail[i] = taken[i];
  }
  HoldMesh(second != nullptr ? second : (main != nullptr ? main : third));
}

// Only the exact masks 1 and 2 choose the first two meshes; a combined mask such as 3 falls to the
// third.
TW3DMesh* TW3DAnimatedObject::DetailMesh(int passMask) const {
  switch (passMask) {
    case 1:
      return detail[0];
    case 2:
      return detail[1];
    default:
      return detail[2];
  }
}

// Fills the shared buffer with the bones carried through `root`. With no mesh, or a skeleton
// larger than the buffer, it returns without writing, so the buffer still holds the previous pose.
void TW3DAnimatedObject::Pose(const TW3DMatrix& root) {
  TW3DMatrix* bones = TW3DObject::BoneBuffer();
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  if (blend != 0.0f && animation != nullptr && secondAnimation != nullptr) {
    // The weights sum to 1: a blend of 0.25 gives the first animation 0.75 and the second 0.25.
    // Both samples go into the buffer before the skeleton is composed there in place.
    TW3DAnim::SampleWeighted(animation, bones, frame, 1.0f - blend, 1);
    TW3DAnim::SampleWeighted(secondAnimation, bones, secondFrame, blend, 0);
    TW3DMesh::ComposeBoneMatrices(bones, mesh, root);
  } else if (animation != nullptr) {
    TW3DAnim::GetFrameMatrices(animation, bones, mesh, frame, root);
  } else {
    // Also reached when only the second animation is set, since blending needs both.
    TW3DMesh::ComputeRestMatrices(bones, mesh, root);
  }
}

namespace {

// The cross-fade toward the blend target: entry j holds primitive j of the
// target's parts, later parts over earlier ones; the submission draws each
// primitive again in the entry at the pipeline's primitive counter.
constexpr int kCrossFadeEntries = 256;
// Borrowed pointers into the blend target's parts, refilled for each cross-faded draw; the target
// mesh must outlive that draw.
const TW3DPrimitive* gCrossFade[kCrossFadeEntries];
std::uint8_t gCrossFadeWeight = 0;

// Stands in for the normal triangle submission while a cross-faded body is drawn. The primitive
// counter picks the entry, so it has to match the order in which FillCrossFade stored them. The
// target is set on every call, to null when there is no entry, so one primitive's material never
// carries over to the next.
int CrossFadeSubmit(platform::d3d::TLVertex* vertices, std::uint32_t count, const std::uint16_t* indices,
                    std::uint32_t indexCount) {
  const std::int32_t j = TW3DDrawState::Get().primitiveCounter;
  const TW3DPrimitive* target = j >= 0 && j < kCrossFadeEntries ? gCrossFade[j] : nullptr;
  TW3DRender::SetCrossFadeTarget(target != nullptr ? &target->material : nullptr, gCrossFadeWeight);
  return TW3DRender::DrawEnvMappedTriangles(vertices, count, indices, indexCount);
}

// A null target just empties the table. With a first part of three primitives and a second of two,
// entries 0 and 1 come from the second part and entry 2 from the first.
void FillCrossFade(const TW3DMesh* target) {
  for (const TW3DPrimitive*& entry : gCrossFade) entry = nullptr;
  for (int i = 0; target != nullptr && i < target->partCount; ++i) {
    const TW3DPart* part = target->parts[i];
    for (int k = 0; part != nullptr && k < part->primitiveCount && k < kCrossFadeEntries; ++k)
      gCrossFade[k] = part->primitives[k];
  }
}

}  // namespace

// Draws the shadows and the depth-only pass that precede the body. A result of true means the
// cross-fade submission has been installed, and the caller must put DrawScreenTriangles back after
// drawing the body.
bool TW3DAnimatedObject::ExtraPasses(TW3DMesh* shown, bool depthPass) {
  if (HasExtraPasses() == 0) return false;
  objectstate::Module& m = objectstate::Get();
  const TW3DVector p = Position();
  if (GetShadowMode() != 0) {
    if (GetGroundShadow() && p.y > 0.2f && m.world.drawMeshShadow != nullptr) {
      TW3DVector normal{0, 1, 0};
      // World units become 16.16 fixed-point tenths: x = 25 gives 163840, which is 2.5 times
      // 65536.
      TW3DLandscape::GetNormal(TWFloatToInt(p.x * 65536.0f * 0.1f), TWFloatToInt(p.z * 65536.0f * 0.1f), &normal);
      m.world.drawMeshShadow(this, normal, nullptr);
    }
    // Raises the alpha to at least 150, so 0x40FFFFFF becomes 0x96FFFFFF. This writes the object's
    // own colour, so the raised alpha outlasts the draw.
    if ((colour >> 24) < 150) colour = (colour & 0x00FFFFFFu) | 150u << 24;
    TW3DRender::ObjectColour() = colour;
    if (GetBlobShadow() && m.world.drawRoundShadow != nullptr)
      m.world.drawRoundShadow(TW3DVector{p.x, p.y + scale, p.z}, scale);
  } else if (GetGroundShadow() && p.y > 0.2f && (mesh->flags & 0x200000u) != 0 && m.world.drawMeshShadow != nullptr) {
    TW3DVector normal{0, 1, 0};
    TW3DLandscape::GetNormal(TWFloatToInt(p.x * 65536.0f * 0.1f), TWFloatToInt(p.z * 65536.0f * 0.1f), &normal);
    m.world.drawMeshShadow(this, normal, TW3DMesh::GetShadowBlock(mesh));
  }
  if (depthPass && GetDepthPass()) {
    // Created on first need and kept in the module, so all animated objects share it.
    if (m.depthMaterial == nullptr) m.depthMaterial = TW3DMaterial::Create(0, nullptr);
    if (TW3DRender::MaterialSwitch() != 0 && m.depthMaterial != nullptr) TW3DMaterial::Apply(m.depthMaterial, 0);
    const std::uint32_t keptColour = TW3DRender::ObjectColour();
    TW3DRender::ObjectColour() = 0;
    TW3DDrawState::Get().objectSpecular = 0;
    const int states[4] = {d3d::RS_ALPHABLENDENABLE, d3d::RS_SRCBLEND, d3d::RS_DESTBLEND, d3d::RS_ALPHATESTENABLE};
    int saved[4];
    for (int i = 0; i < 4; ++i) saved[i] = TW3DRender::CachedRenderState(states[i]);
    SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
    // Zero times the source plus one times the destination leaves the picture as it was, so the
    // pass can change only depth.
    SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ZERO);
    SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ONE);
    // The pass draws with colour 0, alpha included, and an alpha test could reject those pixels
    // along with their depth.
    SetRenderStateCached(d3d::RS_ALPHATESTENABLE, 0);
    TW3DRender::MaterialSwitch() = 0;
    WalkPosed(shown, &TW3DPrimitive::Draw, true);
    TW3DRender::MaterialSwitch() = 1;
    // A cached value of -1 is not written back; that state keeps what this pass set.
    for (int i = 0; i < 4; ++i)
      if (saved[i] != -1) SetRenderStateCached(states[i], saved[i]);
    TW3DRender::ObjectColour() = keptColour;
    TW3DDrawState::Get().objectSpecular = specular;
  }
  if (!IsBlended()) return false;
  FillCrossFade(blendTarget);
  gCrossFadeWeight = blendWeight;
  // Installed after the depth pass, which therefore still goes through the submission that was in
  // place before.
  TW3DRender::SubmitTriangles() = &CrossFadeSubmit;
  return true;
}

// Expects Pose to have filled the bone buffer in the space `drawer` reads. The object's alternate
// colour reaches the walk only when `alternate` is set.
void TW3DAnimatedObject::WalkPosed(TW3DMesh* shown, void (*drawer)(TW3DPrimitive*), bool alternate) {
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  if (alternate) w.alternate = alternateColour;
  w.bones = TW3DObject::BoneBuffer();
  objectparts::WalkParts(shown, w, Each(drawer));
}

void TW3DAnimatedObject::ReceivedShadows() {
  const TW3DObjectWorld& world = objectstate::Get().world;
  if (IsShadowed() && world.drawReceivedShadows != nullptr) world.drawReceivedShadows(this);
}

void TW3DAnimatedObject::Draw() {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  ++TW3DRender::ObjectDrawCount();
  BeginDraw(matrix, GetDetailLevel());
  drawRecord.mesh = shown;
  TW3DCamera& cam = TW3DCamera::Get();
  Pose(cam.objectTransform);
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  const bool clipWas = (flags & kClip) != 0;
  if (snowLevel > 4) SetClipping(true);
  const bool crossFade = ExtraPasses(shown, true);
  if (IsSwirl()) {
    // Replaces the body rather than adding to it. DrawSwirl poses again with the same camera
    // transform, so the bones are still right for the snow drawn afterwards.
    DrawSwirl(1.0f, 0xFF203DE8u);
  } else {
    const bool faded = IsFaded();
    if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
    if (IsLit()) TW3DRender::SetObjectLight(matrix);
    WalkPosed(shown, IsLit() ? &TW3DPrimitive::DrawLit : &TW3DPrimitive::Draw, true);
    if (faded) {
      TW3DRender::SetBlendTable(TW3DBlendNormal);
      // The fade lasts for one draw: it has to be requested again before the next. The swirl
      // branch leaves the request standing.
      SetFaded(false);
    }
  }
  if (crossFade) TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  if (snowLevel > 4) {
    // Set again here because an unlit or swirling object has not set its light above.
    TW3DRender::SetObjectLight(matrix);
    TW3DMaterial* snow = objectstate::Get().world.snowMaterial;
    if (snow != nullptr) DrawSnow(snow);
    SetClipping(clipWas);
  }
  ReceivedShadows();
}

// The bare body: no shadows, depth pass, cross-fade or snow, and with the walk's detail test
// switched off.
void TW3DAnimatedObject::DrawPlain() {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  ++TW3DRender::ObjectDrawCount();
  BeginDraw(matrix, 0);
  drawRecord.mesh = shown;
  Pose(TW3DCamera::Get().objectTransform);
  Walk w;
  w.passMask = GetPassMask();
  w.detailTest = false;
  w.bones = TW3DObject::BoneBuffer();
  objectparts::WalkParts(shown, w, Each(&TW3DPrimitive::Draw));
}

void TW3DAnimatedObject::DrawSnowParts() {
  // The last pose's bones (camera space), as Draw left them.
  TW3DMesh* shown = mesh;
  if (shown == nullptr) return;
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.detailTest = false;
  w.alternate = alternateColour;
  w.bones = TW3DObject::BoneBuffer();
  objectparts::WalkParts(shown, w, Each(&TW3DPrimitive::DrawSlopeMapped));
}

// Walks the parts with a callback that draws nothing, and without posing or supplying bones.
void TW3DAnimatedObject::WalkParts() {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr) return;
  BeginDraw(matrix, GetDetailLevel());
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  objectparts::WalkParts(shown, w, [](TW3DPrimitive*) { return false; });
}

// Poses in world space and walks the held mesh instead of the pass's detail mesh. Unlike Draw, it
// leaves the fade request set, so a later Draw of the object can still use it.
void TW3DAnimatedObject::DrawReflected() {
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  Pose(matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  WalkPosed(mesh, &TW3DPrimitive::DrawReflected, false);
  if (faded) TW3DRender::SetBlendTable(TW3DBlendNormal);
}

void TW3DAnimatedObject::DrawLitClipPlane() {
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  Pose(matrix);
  TW3DRender::SetObjectLight(matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  WalkPosed(mesh, &TW3DPrimitive::DrawLitClipped, false);
  if (faded) TW3DRender::SetBlendTable(TW3DBlendNormal);
}

// The reflective drawers carry skinned parts by world-space bones: the
// skeleton is posed in the world for them.
void TW3DAnimatedObject::DrawEnvironmentMapped() {
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  Pose(matrix);
  TW3DRender::SetObjectLight(matrix);
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  WalkPosed(mesh, &TW3DPrimitive::DrawLitEnvMap, true);
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
}

void TW3DAnimatedObject::DrawSphereMapped() {
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  Pose(matrix);
  TW3DRender::SetObjectLight(matrix);
  WalkPosed(mesh, &TW3DPrimitive::DrawLitSphereMap, false);
}

// Returns the mesh's part count, not the number of parts drawn, or 0 when the object cannot be
// posed.
int TW3DAnimatedObject::DrawPosedBlended() {
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return 0;
  BeginDraw(matrix, GetDetailLevel());
  // The blended drawer places skin runs by their bones as given, so the
  // bones go all the way to the camera (posed in the world alone, the body
  // would be drawn without the camera).
  Pose(TW3DCamera::Get().objectTransform);
  TW3DMatrix::Invert(TW3DDrawState::Get().inverseObject, matrix);
  WalkPosed(mesh, &TW3DPrimitive::DrawBlended, false);
  return mesh->partCount;
}

void TW3DAnimatedObject::DrawHighlighted(float amount, std::uint32_t highlight, TW3DMaterial* material) {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  ++TW3DRender::ObjectDrawCount();
  BeginDraw(matrix, GetDetailLevel());
  drawRecord.mesh = shown;
  Pose(TW3DCamera::Get().objectTransform);
  TW3DDrawState& s = TW3DDrawState::Get();
  const std::int32_t savedPairs = s.blendPairSwitch;
  const bool crossFade = ExtraPasses(shown, false);
  // An amount of 0.5 gives 128 and 1.0 gives 255. The mask wraps rather than clamps, so amounts
  // must stay within 0 to 1: 1.01 would give 2.
  const std::uint32_t h = static_cast<std::uint32_t>(TWFloatToInt(amount * 255.0f + 0.5f)) & 0xFFu;
  if (amount > 0.0f) {
    s.blendPairSwitch = 0;
    std::uint32_t c = highlight & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
      const std::uint32_t k = (highlight >> shift) & 0xFF;
      // Moves each channel from white toward the highlight as h grows. For k = 0, h = 0 gives 255,
      // h = 128 gives 127 and h = 255 gives 0, exactly k.
      c |= (255 - ((255 - k) * h + 255) / 256) << shift;
    }
    TW3DRender::ObjectColour() = TW3DObject::ModulateColour(c, colour | 0xFF000000u);
  }
  const bool faded = IsFaded();
  if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
  if (IsLit()) TW3DRender::SetObjectLight(matrix);
  WalkPosed(shown, IsLit() ? &TW3DPrimitive::DrawLit : &TW3DPrimitive::Draw, true);
  if (faded) {
    TW3DRender::SetBlendTable(TW3DBlendNormal);
    SetFaded(false);
  }
  if (amount > 0.0f) {
    if (TW3DRender::MaterialSwitch() != 0 && material != nullptr) TW3DMaterial::Apply(material, 0);
    TW3DRender::MaterialSwitch() = 0;
    // The second layer is white with h as its alpha, tinted by the object's colour, and is drawn
    // over the body just finished with the highlight material in place of the primitives' own.
    TW3DRender::ObjectColour() = TW3DObject::ModulateColour(h << 24 | 0xFFFFFFu, colour | 0xFF000000u);
    if (s.facetReflectionMode != 0) {
      // The faceted reflection reads world-space bones.
      Pose(matrix);
      WalkPosed(shown, &TW3DPrimitive::DrawFacetReflection, false);
    } else {
      WalkPosed(shown, &TW3DPrimitive::Draw, true);
    }
    TW3DRender::MaterialSwitch() = 1;
  }
  s.blendPairSwitch = savedPairs;
  if (crossFade) TW3DRender::SubmitTriangles() = &TW3DRender::DrawScreenTriangles;
  ReceivedShadows();
}

// Skips objects off the screen and poses for itself, so it can be called alone or from Draw.
// Global wrap ends at 0, whatever it was before.
void TW3DAnimatedObject::DrawSwirl(float amount, std::uint32_t swirlColour) {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || TW3DObject::IsOnScreen(this) == 0) return;
  BeginDraw(matrix, 0);
  Pose(TW3DCamera::Get().objectTransform);
  TW3DDrawState::Get().swirlColour = swirlColour;
  TW3DDrawState::Get().swirlAmount = amount;
  TW3DRender::GlobalWrap() = 1;
  Walk w;
  w.passMask = GetPassMask();
  w.detailTest = false;
  w.bones = TW3DObject::BoneBuffer();
  objectparts::WalkParts(shown, w, Each(&TW3DPrimitive::DrawFadedSwirl));
  TW3DRender::GlobalWrap() = 0;
}

// Poses exactly as the camera sees the object and tests the pass's detail mesh, so picking follows
// the animated shape, not the rest pose.
bool TW3DAnimatedObject::HitTest() {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr) return false;
  BeginDraw(matrix, GetDetailLevel());
  drawRecord.mesh = shown;
  Pose(TW3DCamera::Get().objectTransform);
  Walk w;
  w.passMask = GetPassMask();
  w.detail = GetDetailLevel();
  w.bones = TW3DObject::BoneBuffer();
  return objectparts::WalkParts(shown, w, [](TW3DPrimitive* p) { return TW3DPrimitive::PickTest(p) != 0; });
}

void TW3DAnimatedObject::DrawWithMaterial(std::uint32_t c, std::uint32_t s, TW3DMaterial* material) {
  // The shells follow the first animation at its frame only.
  if (mesh == nullptr || animation == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DAnim::GetFrameMatrices(animation, TW3DObject::BoneBuffer(), mesh, frame, TW3DCamera::Get().objectTransform);
  // DrawShells gets no bone argument, so the bones are handed over through the draw state; the
  // cursor is cleared afterwards so that later drawing does not pick up this skeleton.
  TW3DDrawState::Get().boneCursor = TW3DObject::BoneBuffer();
  DrawShells(mesh, c, s, material);
  TW3DDrawState::Get().boneCursor = nullptr;
}
