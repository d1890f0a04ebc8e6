// The object module: open and close, the factory, the counters and lists of
// live objects, the shared effect materials and environment maps, the
// dissolve scroll, the screen test and the deferred complex objects.
#include <cmath>
#include <new>

#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/landscape/landscape.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/object/object_state.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/object/smoke_object.h"
#include "tw3dlib/object/temple_exterior.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace {

struct EffectEntry {
  const char* file;
  int mode;
  std::uint8_t flags;
  std::uint32_t textureFlags = TW3DTexture::kFile;
  // A picture without an alpha file is read in the opaque layout, so it must
  // go into an opaque texture: in an alpha one its colour words would fill
  // the alpha and colour bits wrongly.
  bool opaque = false;
};
constexpr std::uint32_t kOpaqueFormat = 1;
constexpr std::uint32_t kWithAlphaFile = TW3DTexture::kFile | TW3DTexture::kAlphaFile;
// p4t, p4, smoke 6, fire 13, smoke 13 (the smoke texture again), cool, misc0, burn.
static_assert(objectstate::kEffectCount == TW3DObject::kEffectMaterials);
constexpr EffectEntry kEffects[objectstate::kEffectCount] = {
    // The badge's caption is cut out by its alpha file ("p4ta.raw"), so its
    // shadow and its white letters show nothing round them.
    {".\\data\\Textures\\p4t.raw", 6, TW3DMaterial::kTwoSided, kWithAlphaFile},
    {".\\data\\Textures\\p4.raw", 6, TW3DMaterial::kTwoSided, TW3DTexture::kFile, true},
    // The smoke sheet's puffs are cut out by its alpha file ("smokea.raw").
    {".\\data\\Textures\\smoke.raw", 6, TW3DMaterial::kTwoSided, kWithAlphaFile},
    // The flames are cut out by their alpha file ("s_firea.raw").
    {".\\data\\Textures\\s_fire.raw", 13, 0, kWithAlphaFile},
    {nullptr, 13, TW3DMaterial::kTwoSided},
    {".\\data\\Textures\\cool_effect.raw", 18, TW3DMaterial::kTwoSided | TW3DMaterial::kWrap, TW3DTexture::kFile,
     true},
    // The footprints' and eyes' sheet is cut out by its alpha file ("misc0a.raw").
    {".\\data\\Textures\\misc0.raw", 6, TW3DMaterial::kTwoSided, kWithAlphaFile},
    {".\\data\\Textures\\burn.raw", 6, TW3DMaterial::kWrap, TW3DTexture::kFile, true},
};
// The environment pictures have no alpha files: opaque, as the effects'.
constexpr const char* kEnvironmentFiles[4] = {
    ".\\data\\textures\\envmap.raw", ".\\data\\textures\\envmap_glass_fx.raw",
    ".\\data\\textures\\envmap_glass_fx_inv.raw", ".\\data\\textures\\envmap_glass_fx2_inv.raw"};

objectstate::Module gModule;

void LoadEnvironmentMap(int index) {
  TW3DEnvironmentMap& e = gModule.environment[index];
  e = TW3DEnvironmentMap{};
  e.texture = TW3DTexture::Create(kEnvironmentFiles[index], TW3DTexture::kFile, 0, &kOpaqueFormat);
  e.material = TW3DMaterial::Create(13, e.texture);
}

void UnloadEnvironmentMap(int index) {
  TW3DEnvironmentMap& e = gModule.environment[index];
  TW3DMaterial::FreeWithTexture(e.material, e.texture);
  e = TW3DEnvironmentMap{};
}

void FreeEffect(int index) {
  if (gModule.effectMaterials[index] != nullptr) {
    gModule.effectMaterials[index]->texture = nullptr;
    TW3DMaterial::Free(gModule.effectMaterials[index]);
    gModule.effectMaterials[index] = nullptr;
  }
  if (gModule.effectTextures[index] != nullptr) {
    TW3DTexture::Release(gModule.effectTextures[index]);
    gModule.effectTextures[index] = nullptr;
  }
}

}  // namespace

namespace objectstate {
Module& Get() { return gModule; }
}  // namespace objectstate

int TW3DObject::Open() {
  if (gModule.open) {
    DebugPrintf("TW3DObject::Open allready open!\n");
    return 0;
  }
  gModule.open = true;
  gModule.staticCount = gModule.animatedCount = gModule.complexCount = 0;
  for (int i = 0; i < objectstate::kEffectCount; ++i) {
    const EffectEntry& e = kEffects[i];
    // The second smoke material shares the first one's texture.
    TW3DTexture* texture = e.file != nullptr
                               ? TW3DTexture::Create(e.file, e.textureFlags, 0, e.opaque ? &kOpaqueFormat : nullptr)
                               : gModule.effectTextures[2];
    if (e.file != nullptr) gModule.effectTextures[i] = texture;
    gModule.effectMaterials[i] = TW3DMaterial::Create(e.mode, texture);
    if (gModule.effectMaterials[i] != nullptr) gModule.effectMaterials[i]->flags = e.flags;
  }
  for (int i = 0; i < 4; ++i) LoadEnvironmentMap(i);
  return 1;
}

int TW3DObject::Close() {
  // Every effect material and texture goes, whether open or not (the shared
  // smoke texture once, with the first smoke material).
  for (int i = 0; i < objectstate::kEffectCount; ++i) FreeEffect(i);
  if (gModule.blobSprite != nullptr) {
    TW3DSprite::FreeArray(gModule.blobSprite);
    gModule.blobSprite = nullptr;
  }
  if (gModule.depthMaterial != nullptr) {
    TW3DMaterial::Free(gModule.depthMaterial);
    gModule.depthMaterial = nullptr;
  }
  // The temples' shared doorway mesh goes before the meshes are closed.
  TW3DTempleExterior::ReleaseShared();
  if (!gModule.open) {
    DebugPrintf("# TW3DObject::Close not open!\n");
    return 0;
  }
  if (gModule.staticCount != 0) DebugPrintf("# TW3DObject: %d static objects not released.\n", gModule.staticCount);
  if (gModule.animatedCount != 0)
    DebugPrintf("# TW3DObject: %d animated objects not released.\n", gModule.animatedCount);
  if (gModule.complexCount != 0)
    DebugPrintf("# TW3DObject: %d complex objects not released.\n", gModule.complexCount);
  gModule.open = false;
  for (int i = 0; i < 4; ++i) UnloadEnvironmentMap(i);
  return 1;
}

bool TW3DObject::IsOpen() { return gModule.open; }

TW3DObject* TW3DObject::Create(int type) {
  TW3DObject* object = nullptr;
  switch (type) {
    case 0:
      object = new (std::nothrow) TW3DStaticObject();
      break;
    case 1:
      object = new (std::nothrow) TW3DGroundObject();
      break;
    case 2:
      object = new (std::nothrow) TW3DAnimatedObject();
      break;
    case 3:
      object = new (std::nothrow) TW3DComplexObject();
      break;
    case 8:
      object = new (std::nothrow) TW3DCitadelObject();
      break;
    case 4:
    case 5:
    case 6:
      object = new (std::nothrow) TW3DSmokeObject(type - 4);
      break;
    case 7:
      object = new (std::nothrow) TW3DMistObject();
      break;
    default:
      DebugPrintf("TW3DObject::Create Bad Type.\n");
      return nullptr;
  }
  return object;
}

void TW3DObject::SetEnvironmentMap(TW3DObject* object, int index) {
  if (object == nullptr) return;
  object->environmentMap = index;
  if (index >= 0 && index <= 3 && gModule.environment[index].material == nullptr) LoadEnvironmentMap(index);
}

const TW3DEnvironmentMap& TW3DObject::EnvironmentMap(int index) {
  static const TW3DEnvironmentMap kNone{};
  return index >= 0 && index <= 3 ? gModule.environment[index] : kNone;
}

std::uint32_t TW3DObject::ModulateColour(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) >> 8) << shift;
  return out;
}

void TW3DObject::UpdateLighting(TW3DObject* object, std::uint32_t multiplier, std::uint32_t addition,
                                std::uint32_t* groundLight) {
  if (object == nullptr) return;
  // Lit as the ground under it is drawn: the ground's light is the diffuse
  // colour (times the tint), the ground's dynamic colour (light pools and
  // other stamps, black elsewhere) plus the added light is the specular. The
  // other way round an untinted thing would draw as a flat silhouette of the
  // light, its own colours lost under a black diffuse.
  const TW3DVector p = object->Position();
  std::uint32_t light = 0, ground = 0;
  TW3DLandscape::GetColourAt(p, &light, &ground);
  if (groundLight != nullptr) *groundLight = light;
  object->colour = ModulateColour(light, multiplier);
  std::uint32_t sum = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t c = ((ground >> shift) & 0xFF) + ((addition >> shift) & 0xFF);
    sum |= (c > 255 ? 255u : c) << shift;
  }
  object->specular = TW3DProjectWithFog(p, sum, &object->colour);
}

void TW3DObject::AdvanceDissolveScroll() {
  const float t = static_cast<float>(TW3DRender::FrameTime()) * 0.001f;
  gModule.dissolveU = std::fmod(gModule.dissolveU + 0.1f * t, 1.0f);
  gModule.dissolveV = std::fmod(gModule.dissolveV + 0.2f * t, 1.0f);
}

void TW3DObject::DissolveScroll(float* u, float* v) {
  *u = gModule.dissolveU;
  *v = gModule.dissolveV;
}

int TW3DObject::IsOnScreen(TW3DObject* object) {
  if (TW3DUseSIMD != 0) return IsOnScreenSIMD(object);
  return IsOnScreenPlain(object);
}

int TW3DObject::IsOnScreenPlain(TW3DObject* object) {
  TW3DObjectFlags& flags = gModule.renderFlags;
  flags.onScreen = 0;
  flags.underPointer = 0;
  TW3DMesh* mesh = object->GetMesh();
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DVector centre = mesh != nullptr ? mesh->boxCentre : TW3DVector{0, 0, 0};
  object->matrix.TransformPoint(centre);
  TW3DVector p = centre;
  cam.cameraMatrix.TransformPoint(p);  // x and y carry the projection scales
  const float depth = p.z;
  const float r = (mesh != nullptr ? mesh->radius : 0.0f) * object->scale;
  gModule.screen.depth = depth;
  if (depth + r < cam.nearDistance) return 0;
  gModule.screen.radius = r;
  const float ex = cam.eye.x - object->matrix.m[9], ey = cam.eye.y - object->matrix.m[10],
              ez = cam.eye.z - object->matrix.m[11];
  if (r * r > ex * ex + ey * ey + ez * ez) {
    object->SetClipping(true);
    flags.onScreen = flags.underPointer = 1;
    return 1;
  }
  // A sphere across the near plane has no screen circle: it is drawn, clipped.
  if (depth < cam.nearDistance) {
    object->SetClipping(true);
    flags.onScreen = 1;
    return 1;
  }
  const float width = static_cast<float>(cam.width), height = static_cast<float>(cam.height);
  const float radius = r * cam.scaleX * cam.halfWidth / depth;
  const float x = (p.x / depth + 1.0f) * cam.halfWidth;
  if (x + radius < 0.0f || x - radius > width) return 0;
  const float y = (1.0f - p.y / depth) * cam.halfHeight;
  if (y + radius < 0.0f || y - radius > height) return 0;
  flags.onScreen = 1;
  const float dx = x - static_cast<float>(gModule.pointerX), dy = y - static_cast<float>(gModule.pointerY);
  if (radius * radius > dx * dx + dy * dy) flags.underPointer = 1;
  object->SetClipping(!(x - radius > 0.0f && x + radius < width && y - radius > 0.0f && y + radius < height));
  return 1;
}

void TW3DObject::SetPointer(std::int32_t x, std::int32_t y) {
  gModule.pointerX = x;
  gModule.pointerY = y;
}

void TW3DObject::GetPointer(std::int32_t* x, std::int32_t* y) {
  *x = gModule.pointerX;
  *y = gModule.pointerY;
}

void TW3DObject::SetAlternativePointer(std::int32_t x, std::int32_t y) {
  gModule.altPointerX = x;
  gModule.altPointerY = y;
}

const TW3DScreenTest& TW3DObject::ScreenTest() { return gModule.screen; }
TW3DObjectFlags& TW3DObject::RenderFlags() { return gModule.renderFlags; }
TW3DObjectWorld& TW3DObject::World() { return gModule.world; }
TW3DMatrix* TW3DObject::BoneBuffer() { return gModule.bones; }
int TW3DObject::StaticCount() { return gModule.staticCount; }
int TW3DObject::AnimatedCount() { return gModule.animatedCount; }
int TW3DObject::ComplexCount() { return gModule.complexCount; }
TW3DObject* TW3DObject::FirstObject() { return gModule.first; }
int TW3DObject::LiveCount() {
  int n = 0;
  for (TW3DObject* o = gModule.first; o != nullptr; o = o->next) ++n;
  return n;
}
TW3DMaterial* TW3DObject::EffectMaterial(int index) {
  return index >= 0 && index < objectstate::kEffectCount ? gModule.effectMaterials[index] : nullptr;
}
const char* TW3DObject::EffectFile(int index) {
  return index >= 0 && index < objectstate::kEffectCount ? kEffects[index].file : nullptr;
}
float TW3DObject::BlobShadowSize() { return gModule.blobSprite != nullptr ? gModule.blobSprite->size : 0.0f; }

void TW3DComplexObject::DrawDeferred() {
  for (TW3DComplexObject* c = gModule.firstComplex; c != nullptr; c = c->nextComplex) {
    if (c->deferred == 0 || c->drawnThisFrame == 0) continue;
    c->drawnThisFrame = 0;
    c->Draw();
  }
}

void TW3DDrawDeferredComplexObjects() { TW3DComplexObject::DrawDeferred(); }
