#include "tw3dlib/object/smoke_object.h"

#include "tw3dlib/render/frame.h"

namespace {
// The effect materials' order (TW3DObject::EffectMaterial).
constexpr int kSmokeMaterial = 2;
constexpr int kFireMaterial = 3;
}  // namespace

TW3DSmokeObject::TW3DSmokeObject(int kind) {
  flags = 1u | kClip;  // pass mask 1, clipped
  plume = TW3DSmokePlume::Create(nullptr);
  if (plume == nullptr) return;
  if (kind == 0) {
    plume->material = TW3DObject::EffectMaterial(kSmokeMaterial);
  } else {
    plume->material = TW3DObject::EffectMaterial(kFireMaterial);
    plume->drift = kind == 1 ? TW3DVector{0.0f, 0.35f, 0.0f} : TW3DVector{0.0f, 0.0f, 0.0f};
  }
}

TW3DSmokeObject::~TW3DSmokeObject() { TW3DSmokePlume::Free(plume); }

// Every other kind's Release destroys its object; a smoke object does too,
// so plumes never outlive the things that showed them.
void TW3DSmokeObject::Release() { delete this; }

void TW3DSmokeObject::SetPosAngleScale(const TW3DVector& position, const TW3DVector&, float) {
  if (plume != nullptr) plume->source = position;
}

void TW3DSmokeObject::SetPosition(float x, float y, float z) {
  if (plume != nullptr) plume->source = TW3DVector{x, y, z};
}

void TW3DSmokeObject::Render() { TW3DSmokePlume::QueueDraw(plume); }

void TW3DSmokeObject::Draw() {
  if (plume != nullptr) TW3DSmokePlume::Draw(plume, TW3DRender::FrameTime());
}
