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
using objectparts::WalkParts;
namespace d3d = platform::d3d;

TW3DAnimatedObject::TW3DAnimatedObject() { ++objectstate::Get().animatedCount; }

TW3DAnimatedObject::~TW3DAnimatedObject() {
  for (TW3DMesh*& m : detail) {
    if (m != nullptr) TW3DMesh::Release(m);
    m = nullptr;
  }
}

void TW3DAnimatedObject::Release() {
  objectstate::Module& m = objectstate::Get();
  --m.animatedCount;
  if (m.world.heldObject != nullptr && *m.world.heldObject == this) *m.world.heldObject = nullptr;
  delete this;
}

void TW3DAnimatedObject::SetMesh(TW3DMesh* main, TW3DMesh* second, TW3DMesh* third) {
  // The new references are taken before the old ones go.
  TW3DMesh* taken[3] = {main, second != nullptr ? second : main, third != nullptr ? third : main};
  for (TW3DMesh* m : taken)
    if (m != nullptr) TW3DMesh::AddRef(m);
  for (int i = 0; i < 3; ++i) {
    if (detail[i] != nullptr) TW3DMesh::Release(detail[i]);
    detail[i] = taken[i];
  }
  HoldMesh(second != nullptr ? second : (main != nullptr ? main : third));
}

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

void TW3DAnimatedObject::Pose(const TW3DMatrix& root) {
  TW3DMatrix* bones = TW3DObject::BoneBuffer();
  if (mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  if (blend != 0.0f && animation != nullptr && secondAnimation != nullptr) {
    TW3DAnim::SampleWeighted(animation, bones, frame, 1.0f - blend, 1);
    TW3DAnim::SampleWeighted(secondAnimation, bones, secondFrame, blend, 0);
    TW3DMesh::ComposeBoneMatrices(bones, mesh, root);
  } else if (animation != nullptr) {
    TW3DAnim::GetFrameMatrices(animation, bones, mesh, frame, root);
  } else {
    TW3DMesh::ComputeRestMatrices(bones, mesh, root);
  }
}

void TW3DAnimatedObject::Draw() {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || mesh == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  ++TW3DRender::ObjectDrawCount();
  objectstate::Module& m = objectstate::Get();
  BeginDraw(matrix, GetDetailLevel());
  drawRecord.mesh = shown;
  TW3DCamera& cam = TW3DCamera::Get();
  Pose(cam.objectTransform);
  TW3DRender::GlobalWrap() = GetWrap() ? 1 : 0;
  TW3DRender::SetTextureOffset(GetTextureOffsetFlag() ? 1 : 0, textureU, textureV);
  const bool clipWas = (flags & kClip) != 0;
  if (snowLevel > 4) SetClipping(true);
  const TW3DVector p = Position();
  if (HasExtraPasses() != 0) {
    if (GetShadowMode() != 0) {
      if (GetGroundShadow() && p.y > 0.2f && m.world.drawMeshShadow != nullptr) {
        TW3DVector normal{0, 1, 0};
        TW3DLandscape::GetNormal(TWFloatToInt(p.x * 65536.0f * 0.1f), TWFloatToInt(p.z * 65536.0f * 0.1f), &normal);
        m.world.drawMeshShadow(this, normal, nullptr);
      }
      if ((colour >> 24) < 150) colour = (colour & 0x00FFFFFFu) | 150u << 24;
      TW3DRender::ObjectColour() = colour;
      if (GetBlobShadow() && m.world.drawRoundShadow != nullptr)
        m.world.drawRoundShadow(TW3DVector{p.x, p.y + scale, p.z}, scale);
    } else if (GetGroundShadow() && p.y > 0.2f && (mesh->flags & 0x200000u) != 0 &&
               m.world.drawMeshShadow != nullptr) {
      TW3DVector normal{0, 1, 0};
      TW3DLandscape::GetNormal(TWFloatToInt(p.x * 65536.0f * 0.1f), TWFloatToInt(p.z * 65536.0f * 0.1f), &normal);
      m.world.drawMeshShadow(this, normal, TW3DMesh::GetShadowBlock(mesh));
    }
    if (GetDepthPass()) {
      if (m.depthMaterial == nullptr) m.depthMaterial = TW3DMaterial::Create(0, nullptr);
      if (TW3DRender::MaterialSwitch() != 0 && m.depthMaterial != nullptr) TW3DMaterial::Apply(m.depthMaterial, 0);
      const std::uint32_t keptColour = TW3DRender::ObjectColour();
      TW3DRender::ObjectColour() = 0;
      TW3DDrawState::Get().objectSpecular = 0;
      const int states[4] = {d3d::RS_ALPHABLENDENABLE, d3d::RS_SRCBLEND, d3d::RS_DESTBLEND, d3d::RS_ALPHATESTENABLE};
      int saved[4];
      for (int i = 0; i < 4; ++i) saved[i] = TW3DRender::CachedRenderState(states[i]);
      SetRenderStateCached(d3d::RS_ALPHABLENDENABLE, 1);
      SetRenderStateCached(d3d::RS_SRCBLEND, d3d::BLEND_ZERO);
      SetRenderStateCached(d3d::RS_DESTBLEND, d3d::BLEND_ONE);
      SetRenderStateCached(d3d::RS_ALPHATESTENABLE, 0);
      TW3DRender::MaterialSwitch() = 0;
      Walk w;
      w.passMask = GetPassMask();
      w.detail = GetDetailLevel();
      w.alternate = alternateColour;
      w.bones = TW3DObject::BoneBuffer();
      WalkParts(shown, w, Each(&TW3DPrimitive::Draw));
      TW3DRender::MaterialSwitch() = 1;
      for (int i = 0; i < 4; ++i)
        if (saved[i] != -1) SetRenderStateCached(states[i], saved[i]);
      TW3DRender::ObjectColour() = keptColour;
      TW3DDrawState::Get().objectSpecular = specular;
    }
  }
  if (IsSwirl()) {
    DrawSwirl(1.0f, 0xFF203DE8u);
  } else {
    const bool faded = IsFaded();
    if (faded) TW3DRender::SetBlendTable(TW3DBlendFaded);
    if (IsLit()) TW3DRender::SetObjectLight(matrix);
    Walk w;
    w.passMask = GetPassMask();
    w.detail = GetDetailLevel();
    w.alternate = alternateColour;
    w.bones = TW3DObject::BoneBuffer();
    WalkParts(shown, w, Each(IsLit() ? &TW3DPrimitive::DrawLit : &TW3DPrimitive::Draw));
    if (faded) {
      TW3DRender::SetBlendTable(TW3DBlendNormal);
      SetFaded(false);
    }
  }
  TW3DRender::GlobalWrap() = 0;
  TW3DRender::SetTextureOffset(0, 0.0f, 0.0f);
  if (snowLevel > 4) {
    TW3DRender::SetObjectLight(matrix);
    // The snow pass of skinned bodies comes with the snow drawers' skinned
    // form; the clip switch is restored all the same.
    SetClipping(clipWas);
  }
  if (IsShadowed() && m.world.drawReceivedShadows != nullptr) m.world.drawReceivedShadows(this);
}

void TW3DAnimatedObject::DrawSwirl(float, std::uint32_t swirlColour) {
  TW3DMesh* shown = DetailMesh(GetPassMask());
  if (shown == nullptr || TW3DObject::IsOnScreen(this) == 0) return;
  BeginDraw(matrix, 0);
  Pose(TW3DCamera::Get().objectTransform);
  TW3DDrawState::Get().swirlColour = swirlColour;
  TW3DRender::GlobalWrap() = 1;
  Walk w;
  w.passMask = GetPassMask();
  w.detailTest = false;
  w.bones = TW3DObject::BoneBuffer();
  WalkParts(shown, w, Each(&TW3DPrimitive::DrawFadedSwirl));
  TW3DRender::GlobalWrap() = 0;
}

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
  return WalkParts(shown, w, [](TW3DPrimitive* p) { return TW3DPrimitive::PickTest(p) != 0; });
}

void TW3DAnimatedObject::DrawWithMaterial(std::uint32_t c, std::uint32_t s, TW3DMaterial* material) {
  // The shells follow the first animation at its frame only.
  if (mesh == nullptr || animation == nullptr || mesh->boneCount > TW3DObject::kBoneBufferSize) return;
  BeginDraw(matrix, GetDetailLevel());
  TW3DAnim::GetFrameMatrices(animation, TW3DObject::BoneBuffer(), mesh, frame, TW3DCamera::Get().objectTransform);
  TW3DDrawState::Get().boneCursor = TW3DObject::BoneBuffer();
  DrawShells(mesh, c, s, material);
  TW3DDrawState::Get().boneCursor = nullptr;
}
