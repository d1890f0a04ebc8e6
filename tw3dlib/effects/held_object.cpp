/*
 * Keeps two linked lists, one of held-object records and one of their shadows, and draws each
 * record by changing the display object's own fields for the occasion. Create saves the three
 * detail meshes, swaps in a replacement and may attach eyes; Release gives the meshes back and
 * deletes the record. In between, DrawAll runs the frame under a separate light, and Draw lends
 * the object a turned matrix and a fading animation. The display object is not owned, yet Release
 * writes to it, so it must still exist then.
 */
#include "tw3dlib/effects/held_object.h"

#include <cstring>

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/shadow/dynamic_texture.h"

namespace {

TW3DObjectInHand* g_first = nullptr;
TW3DHeldShadow* g_shadows = nullptr;
TW3DVector g_heldLight{-500000.0f, 500000.0f, -500000.0f};

struct SceneModel {
  int32_t packMesh;
  const char* file;
  int32_t eyeKind;
};
constexpr SceneModel kModels[4] = {
    {501, "Data\\MISC\\Intro\\nors_man.t3d", 0},
    {498, "Data\\MISC\\Intro\\nors_woman.t3d", 1},
    {439, "Data\\MISC\\Intro\\nors_boy.t3d", 2},
    {420, "Data\\MISC\\sable.t3d", 1},
};

// Every rotation row turned about the vertical by `angle` (the
// translation kept).
void TurnRows(TW3DMatrix& m, float angle) {
  TW3DMatrix turn;
  turn.SetIdentity();
  turn.SetEulerAngles(angle, 0.0f, 0.0f);
  m.MultiplyRotation(turn);
}

bool IsSwim(const TW3DAnim* anim) {
  return anim != nullptr && std::strncmp(anim->name, kHeldSwimAnimation, sizeof anim->name) == 0;
}

}  // namespace

// ---- the shadow ----

TW3DHeldShadow* TW3DHeldShadow::Create(TW3DObject* object) {
  auto* shadow = new TW3DHeldShadow;
  shadow->object = object;
  // Both flags are read before they are cleared, since Remove restores these values.
  shadow->savedGroundShadow = object->GetGroundShadow();
  shadow->savedFades = object->Fades();
  object->SetGroundShadow(false);
  object->SetFades(false);
  shadow->texture = TW3DDynamicTexture::Create();
  shadow->next = g_shadows;
  g_shadows = shadow;
  return shadow;
}

void TW3DHeldShadow::Remove(TW3DHeldShadow* shadow) {
  if (shadow == nullptr) return;
  for (TW3DHeldShadow** at = &g_shadows; *at != nullptr; at = &(*at)->next) {
    if (*at == shadow) {
      *at = shadow->next;
      break;
    }
  }
  if (shadow->object != nullptr) {
    shadow->object->SetGroundShadow(shadow->savedGroundShadow);
    shadow->object->SetFades(shadow->savedFades);
  }
  if (shadow->texture != nullptr) TW3DDynamicTexture::Free(shadow->texture);
  delete shadow;
}

void TW3DHeldShadow::UpdateAll() {
  for (TW3DHeldShadow* s = g_shadows; s != nullptr; s = s->next)
    if (s->drawFlag != 0 && s->texture != nullptr) TW3DDynamicTexture::Update(s->texture, s->object);
}

TW3DHeldShadow* TW3DHeldShadow::First() { return g_shadows; }

// ---- the record ----

float TW3DObjectInHand::YawOf(const TW3DMatrix& m) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  m.GetEulerAngles(a, b, c);
  return a;
}

TW3DObjectInHand* TW3DObjectInHand::Find(const TW3DObject* object) {
  for (TW3DObjectInHand* r = g_first; r != nullptr; r = r->next_)
    if (r->object_ == object) return r;
  return nullptr;
}

TW3DObjectInHand* TW3DObjectInHand::First() { return g_first; }

TW3DObjectInHand* TW3DObjectInHand::Create(TW3DAnimatedObject* object, int32_t eyeKind, TW3DMesh* replacement) {
  // A second record would save the replacement mesh as if it were the object's own, so a duplicate
  // is refused. On null the caller still owns the replacement.
  if (object == nullptr || Find(object) != nullptr) return nullptr;
  auto* record = new TW3DObjectInHand(object, YawOf(object->matrix));
  record->shadow_ = TW3DHeldShadow::Create(object);
  // The object's own meshes, kept with a reference each until release.
  for (int i = 0; i < 3; ++i) {
    record->saved_[i] = object->detail[i];
    if (record->saved_[i] != nullptr) TW3DMesh::AddRef(record->saved_[i]);
  }
  if (replacement != nullptr) {
    record->replacement_ = replacement;
    object->SetMesh(replacement);
  }
  // Read after the swap, so the eye block is looked for in the replacement when there is one.
  const TW3DMesh* shown = object->GetMesh();
  if (eyeKind != -1 && shown != nullptr && (shown->flags & kHeldEyeBlockFlag) != 0) {
    auto* eyes = new TW3DEyes;
    if (eyes->Create(TW3DMesh::GetShadowBlock(shown), object, eyeKind)) {
      record->eyes_ = eyes;
    } else {
      delete eyes;
    }
  }
  record->drawn_ = object->matrix;
  record->next_ = g_first;
  g_first = record;
  return record;
}

// The object gets its meshes back before the record drops its references, so they cannot vanish in
// between. The record deletes itself at the end, and no pointer to it may be used afterwards.
void TW3DObjectInHand::Release() {
  object_->SetMesh(saved_[0], saved_[1], saved_[2]);
  for (TW3DMesh*& m : saved_) {
    if (m != nullptr) TW3DMesh::Release(m);
    m = nullptr;
  }
  if (replacement_ != nullptr) TW3DMesh::Release(replacement_);
  replacement_ = nullptr;
  TW3DHeldShadow::Remove(shadow_);
  shadow_ = nullptr;
  object_->SetHeld(false);
  // The cross-fade fields the record drove.
  object_->secondAnimation = nullptr;
  object_->secondFrame = 0;
  object_->blend = 0.0f;
  for (TW3DObjectInHand** at = &g_first; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      break;
    }
  }
  if (eyes_ != nullptr) {
    eyes_->Release();
    delete eyes_;
  }
  delete this;
}

void TW3DObjectInHand::ReleaseFor(TW3DObject* object) {
  if (TW3DObjectInHand* r = Find(object); r != nullptr) r->Release();
}

void TW3DObjectInHand::ReleaseAll() {
  while (g_first != nullptr) g_first->Release();
}

const char* TW3DObjectInHand::ModelFor(const TW3DMesh* current, int32_t* eyeKind) {
  *eyeKind = -1;
  if (current == nullptr) return nullptr;
  const int count = TW3DMesh::PackCount();
  for (const SceneModel& model : kModels) {
    // A number beyond the pack stands for its first mesh.
    const TW3DMesh* entry = TW3DMesh::PackMesh(model.packMesh < count ? model.packMesh : 0);
    if (entry != nullptr && entry == current) {
      *eyeKind = model.eyeKind;
      return model.file;
    }
  }
  return nullptr;
}

TW3DObjectInHand* TW3DObjectInHand::HoldForScene(TW3DAnimatedObject* object, void* heldThing) {
  if (object == nullptr || Find(object) != nullptr) return nullptr;
  int32_t eyeKind = -1;
  const char* file = ModelFor(object->GetMesh(), &eyeKind);
  TW3DMesh* model = file != nullptr ? TW3DMesh::Load(file, 0) : nullptr;
  // Without a loaded model the record is still made, but with kind -1, so the object keeps its
  // mesh and gets no eyes.
  TW3DObjectInHand* record = Create(object, model != nullptr ? eyeKind : -1, model);
  if (record == nullptr) {
    if (model != nullptr) TW3DMesh::Release(model);
    return nullptr;
  }
  record->thing = heldThing;
  object->SetHeld(true);
  if (record->shadow_ != nullptr) record->shadow_->drawFlag = 0;
  return record;
}

void TW3DObjectInHand::SetLightPosition(const TW3DVector& position) { g_heldLight = position; }

void TW3DObjectInHand::DrawAll(int32_t frameMs) {
  if (g_first == nullptr) return;
  const TW3DVector kept = TW3DCamera::Get().lightPosition;
  TW3DVector out{};
  TW3DRender::SetLightPosition(out, g_heldLight);
  for (TW3DObjectInHand* r = g_first; r != nullptr; r = r->next_) {
    // A record off screen is skipped whole: its yaw and cross-fade stand still and go on from
    // there when it is next drawn.
    if (TW3DObject::IsOnScreen(r->object_) == 0) continue;
    TW3DObject::RenderFlags().visible = 1;  // seen this frame
    r->Draw(frameMs);
  }
  TW3DRender::SetLightPosition(out, kept);
}

void TW3DObjectInHand::Draw(int32_t frameMs) {
  TW3DAnimatedObject* o = object_;
  // Lit by the land under it.
  o->SetPassMask(1);
  const TW3DVector at = o->Position();
  uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(at, &light, &ground);
  o->colour = light;
  o->specular = ground;

  // Turning: the shown yaw follows the object's at 225 degrees a second;
  // only the copy drawn is turned.
  const float yaw = YawOf(o->matrix);
  pose_.SetKeepYaw((flags & 2) != 0);
  const float shown = pose_.Turn(yaw, frameMs);
  TW3DMatrix turned = o->matrix;
  // The copy already carries the object's yaw, so only the difference is added: with the object at
  // 1.0 and the shown yaw at 0.8, the rows turn by -0.2.
  if ((flags & 2) == 0) TurnRows(turned, shown - yaw);

  // The cross-fade from the animation shown last frame.
  pose_.Animate(o->animation, o->frame, frameMs);
  // A fade begins with the weight at 1 and the timer at 300 ms; at 40 ms a frame the next weight
  // is 260 / 300, about 0.87. Flag 2 suppresses the fade along with the turning.
  const bool fading = pose_.BlendTimer() != 0 && (flags & 2) == 0;
  o->secondAnimation = fading ? pose_.FadingAnimation() : nullptr;
  o->secondFrame = pose_.FadingTime();
  o->blend = fading ? pose_.BlendWeight() : 0.0f;

  // The swimming animation is posed with the object's own matrix.
  const bool swim = !fading && IsSwim(o->animation);
  const TW3DMatrix own = o->matrix;
  drawn_ = swim ? own : turned;
  // The object wears the drawn matrix only until the end of this method. If it stayed, the next
  // frame could take the shown yaw for the target and the turn would stop short.
  o->matrix = drawn_;
  o->SetDetailLevel(0);
  if (swim) {
    o->DrawPlain();
  } else {
    o->Draw();
  }
  // The bone buffer has a fixed size, so a mesh with more bones than it holds is drawn without
  // eyes.
  if (eyes_ != nullptr && o->mesh != nullptr && o->mesh->boneCount <= TW3DObject::kBoneBufferSize) {
    // The eyes sit on the world-space bones of the pose just drawn.
    o->Pose(drawn_);
    eyes_->Draw(frameMs, TW3DObject::BoneBuffer(), o->mesh->boneCount);
  }
  o->matrix = own;
}
