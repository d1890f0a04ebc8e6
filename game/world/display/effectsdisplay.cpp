/*
 * Gives the world effects a way to put meshes on screen. Open installs two adapters in
 * WorldEffects, which pass each request to DrawMesh or DrawAnimated; these create their display
 * object on first use and hand it to Show. Show finds the mesh, then places, colours and fades the
 * object and renders it if it is on screen. Plain and animated meshes have separate objects, each
 * reused from effect to effect.
 */
#include "game/world/display/effectsdisplay.h"

#include "tw3dlib/anim/anim.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace EffectsDisplay {
namespace {

TW3DObject* g_object = nullptr;
TW3DObject* g_animatedObject = nullptr;
uint32_t g_lastColour = 0;
// The captions' shared mesh: loaded on the first caption drawn, kept until
// Close; a missing file is not asked for again.
TW3DMesh* g_captionMesh = nullptr;
bool g_captionTried = false;
int32_t g_lastAnimation = -1, g_lastFrame = 0;

void Drawer(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit) {
  DrawMesh(mesh, position, yaw, scale, alpha, lit);
}

void Animated(int32_t mesh, int32_t animation, int32_t timeMs, const TW3DVector& position, float yaw, float scale,
              int alpha) {
  DrawAnimated(mesh, animation, timeMs, position, yaw, scale, alpha);
}

TW3DMesh* MeshOf(int32_t mesh) {
  // Tested before the range check, which would turn a number outside the pack into mesh 0.
  if (mesh == WorldEffects::RisingCaption::kSharedMesh) {
    if (!g_captionTried) g_captionMesh = TW3DMesh::Load("Data\\MISC\\caption.t3d", 0);
    g_captionTried = true;
    return g_captionMesh;
  }
  // In a pack of 100 meshes, both -1 and 100 end up as mesh 0.
  if (mesh < 0 || mesh >= TW3DMesh::PackCount()) mesh = 0;
  return TW3DMesh::PackMesh(mesh);
}

// Places, lights and draws one object with a pack mesh (or the captions').
bool Show(TW3DObject* object, int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit) {
  TW3DMesh* m = MeshOf(mesh);
  if (m == nullptr || object == nullptr) return false;
  if (object->GetMesh() != m) object->SetMesh(m);
  object->SetPosAngleScale(position, TW3DVector{yaw, 0.0f, 0.0f}, scale);
  // Colour is set on every call in both branches, since the object still carries what the last
  // effect left on it.
  if (lit) {
    TW3DObject::UpdateLighting(object, 0xFFFFFFFFu, 0);
  } else {
    object->colour = 0xFFFFFFFFu;
    object->specular = 0;
  }
  // Applied after the lighting because it replaces only the top byte: an unlit mesh at alpha 128
  // becomes 0x80FFFFFF and is drawn faded, while 300 is held to 255 and is not.
  const uint32_t a = static_cast<uint32_t>(alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha));
  object->colour = (object->colour & 0x00FFFFFFu) | a << 24;
  object->SetFaded(a < 255);
  // Kept before the on-screen test, so LastColour also reports a mesh that was then not rendered.
  g_lastColour = object->colour;
  if (TW3DObject::IsOnScreen(object) == 0) return false;
  object->Render();
  return true;
}

}  // namespace

void Open() {
  WorldEffects::OpenTextures();
  WorldEffects::SetMeshDrawer(Drawer);
  WorldEffects::SetAnimatedDrawer(Animated);
}

void Close() {
  // The drawers come out before the objects are released, so no effect can draw through them
  // during the rest of Close.
  WorldEffects::SetMeshDrawer(nullptr);
  WorldEffects::SetAnimatedDrawer(nullptr);
  WorldEffects::CloseTextures();
  for (TW3DObject** o : {&g_object, &g_animatedObject}) {
    if (*o != nullptr) (*o)->Release();
    *o = nullptr;
  }
  if (g_captionMesh != nullptr) TW3DMesh::Release(g_captionMesh);
  g_captionMesh = nullptr;
  g_captionTried = false;
}

bool HasCaptionMesh() { return g_captionMesh != nullptr; }

bool DrawMesh(int32_t mesh, const TW3DVector& position, float yaw, float scale, int alpha, bool lit) {
  if (g_object == nullptr) g_object = TW3DObject::Create(0);
  return Show(g_object, mesh, position, yaw, scale, alpha, lit);
}

bool DrawAnimated(int32_t mesh, int32_t animation, int32_t timeMs, const TW3DVector& position, float yaw, float scale,
                  int alpha) {
  if (g_animatedObject == nullptr) g_animatedObject = TW3DObject::Create(2);
  if (g_animatedObject == nullptr) return false;
  // An index outside the pack gives null, which is still set below so that the object does not go
  // on playing the previous effect's animation.
  TW3DAnim* anim = animation >= 0 && animation < TW3DAnim::PackCount() ? TW3DAnim::PackAnim(animation) : nullptr;
  if (g_animatedObject->GetAnimation() != anim) g_animatedObject->SetAnimation(anim);
  g_animatedObject->SetFrame(timeMs);
  g_lastAnimation = anim != nullptr ? animation : -1;
  g_lastFrame = timeMs;
  return Show(g_animatedObject, mesh, position, yaw, scale, alpha, false);
}

int32_t LastAnimation() { return g_lastAnimation; }
int32_t LastFrame() { return g_lastFrame; }

uint32_t LastColour() { return g_lastColour; }

}  // namespace EffectsDisplay
