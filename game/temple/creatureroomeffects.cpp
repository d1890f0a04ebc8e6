#include "game/temple/creatureroomeffects.h"

#include <vector>

#include "platform/d3d/d3d.h"
#include "platform/win/file.h"
#include "tw3dlib/effects/smoke_plume.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/mist_object.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"

namespace {

// The frame time the mist banks age by while the room draws them.
int32_t gRoomFrameMs = 0;
int32_t RoomFrameMs() { return gRoomFrameMs; }

constexpr uint64_t kMaxWaterMeshBytes = 4u << 20;
// The engine's smoke among its effect materials.
constexpr int kSmokeMaterial = 2;
constexpr int kFlameBlend = 13;
constexpr int32_t kCullNone = 1;

// The spray's curtain over the pool: this wide across x, this deep
// across z, rising this high from the water.
constexpr float kSprayWidth = 5.0f, kSprayDepth = 1.0f, kSprayRise = 4.0f;
// How much of the pool's water covers the floor under it.
constexpr uint32_t kWaterAlpha = 0xD0;
// The mist lies within this height over the water.
constexpr float kMistRise = 2.0f;

uint32_t Tint(uint32_t colour, uint32_t light) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 24; shift += 8)
    out |= ((colour >> shift & 0xFFu) * (light >> shift & 0xFFu) / 256u) << shift;
  return out;
}

}  // namespace

int32_t CreatureRoomEffects::FlameFrame(int32_t k, uint32_t tickCount) {
  return 31 - static_cast<int32_t>((tickCount / 32u + 8u * static_cast<uint32_t>(k)) % 32u);
}

uint32_t CreatureRoomEffects::SprayColour(int32_t i) {
  // From pale blue (i 0) to nearly white (i 15), in wrapping 32-bit
  // arithmetic.
  const auto k = static_cast<uint32_t>(255 * i / 16);
  return ((k * 16u - 0x1100u) & 0xFF00u) | ((k * 47u * 256u - 0x300000u) & 0xFF0000u) | 0xFFu;
}

void CreatureRoomEffects::Make(const TW3DVector& fire, uint32_t mistColour, TempleLocalRandom& random) {
  Release();
  fire_ = fire;
  // The pool: its mesh in room coordinates, shown at the origin.
  std::vector<uint8_t> bytes;
  if (platform::FileReadAll(kWaterMesh, kMaxWaterMeshBytes, &bytes) && !bytes.empty())
    waterMesh_ = TW3DMesh::CreateFromImage(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
  if (waterMesh_ != nullptr && (water_ = TW3DObject::Create(0)) != nullptr) {
    water_->SetMesh(waterMesh_);
    water_->SetPosAngleScale({0, 0, 0}, {0, 0, 0}, 1.0f);
    water_->SetPassMask(7);
    pool_ = waterMesh_->boxCentre;
    const TW3DPart* part = waterMesh_->partCount > 0 ? waterMesh_->parts[0] : nullptr;
    if (part != nullptr && part->primitiveCount > 0 && part->primitives[0] != nullptr)
      waterColour_ = part->primitives[0]->material.colour;
  }
  // The flames: four sprites about the fire's place, each larger than the
  // one before.
  if (TW3DTexture::IsOpen()) fireTexture_ = TW3DTexture::Create(kFireTexture, 65, -1, nullptr);
  if (fireTexture_ != nullptr) fireMaterial_ = TW3DMaterial::Create(kFlameBlend, fireTexture_);
  if (fireMaterial_ != nullptr) fireMaterial_->flags |= TW3DMaterial::kTwoSided;
  if (fireMaterial_ != nullptr && (flames_ = TW3DSprite::AllocArray(kFireSprites, 1)) != nullptr)
    for (int32_t n = 0; n < kFireSprites; ++n) {
      TW3DSprite& s = flames_[n];
      s.material = fireMaterial_;
      s.colour = kFireColour;
      s.position = {fire.x + RandomFloatRange(-1.0f, 1.0f), fire.y + RandomFloatRange(1.0f, 2.0f),
                    fire.z + RandomFloatRange(-1.0f, 1.0f)};
      float size = RandomFloatRange(0.8f, 1.2f) + static_cast<float>(n) * 0.5f + 2.0f;
      if (size < 0.0001f) size = 0.0001f;
      s.size = size;
    }
  // The fire's smoke: calm, rising straight up.
  for (TW3DSmokePlume*& p : firePlumes_) {
    const TW3DVector at{fire.x + RandomFloatRange(-1.0f, 1.0f), fire.y + RandomFloatRange(-1.0f, 1.0f) + 2.0f,
                        fire.z + RandomFloatRange(-1.0f, 1.0f)};
    if ((p = TW3DSmokePlume::Create(&at)) == nullptr) continue;
    p->colour = kFirePlumeColour;
    p->sizeFactor = 2.0f;
    p->calm = 1;
    p->fountain = 0;
    p->material = TW3DObject::EffectMaterial(kSmokeMaterial);
  }
  // The spray: thrown up from the water, each plume its own way and
  // colour (its place is drawn anew every frame).
  for (int32_t i = 0; i < kSprayPlumes; ++i) {
    const TW3DVector at = pool_;
    TW3DSmokePlume*& p = spray_[static_cast<size_t>(i)];
    if ((p = TW3DSmokePlume::Create(&at)) == nullptr) continue;
    p->sizeFactor = 4.0f;
    p->material = TW3DObject::EffectMaterial(kSmokeMaterial);
    p->calm = 1;
    p->fountain = 1;
    const float dz = random.Float(1.0f) - 0.5f, dy = random.Float(1.0f), dx = random.Float(1.0f) - 0.5f;
    p->drift = {dx, dy, dz};
    p->colour = SprayColour(i);
  }
  // The mist: four banks over the water, each a little wider.
  for (int32_t n = 0; n < kMists; ++n) {
    TW3DObject* o = TW3DObject::Create(7);
    if (o == nullptr) continue;
    auto* mist = static_cast<TW3DMistObject*>(o);
    const float x = random.Float(1.0f) - 0.5f, y = random.Float(kMistRise), z = random.Float(1.0f) - 0.5f;
    mist->SetPosAngleScale({pool_.x + x, pool_.y + y, pool_.z + z}, {0, 0, 0}, 1.0f);
    mist->spread = static_cast<float>(n + 10) * 0.5f;
    mist->colour = mistColour;
    mists_[static_cast<size_t>(n)] = o;
  }
}

void CreatureRoomEffects::Release() {
  if (water_ != nullptr) water_->Release();
  if (waterMesh_ != nullptr) TW3DMesh::Release(waterMesh_);
  water_ = nullptr;
  waterMesh_ = nullptr;
  if (flames_ != nullptr) TW3DSprite::FreeArray(flames_);
  flames_ = nullptr;
  if (fireMaterial_ != nullptr) TW3DMaterial::Free(fireMaterial_);
  fireMaterial_ = nullptr;
  if (fireTexture_ != nullptr) TW3DTexture::Release(fireTexture_);
  fireTexture_ = nullptr;
  for (TW3DSmokePlume*& p : firePlumes_) {
    if (p != nullptr) TW3DSmokePlume::Free(p);
    p = nullptr;
  }
  for (TW3DSmokePlume*& p : spray_) {
    if (p != nullptr) TW3DSmokePlume::Free(p);
    p = nullptr;
  }
  for (TW3DObject*& o : mists_) {
    if (o != nullptr) o->Release();
    o = nullptr;
  }
  waterPhase_ = 0.0f;
  fire_ = pool_ = {};
  waterColour_ = 0xFFFFFFFFu;
  drawn_ = {};
}

void CreatureRoomEffects::Draw(int32_t frameMs, uint32_t tickCount, uint32_t light, uint32_t ambient,
                               TempleLocalRandom& random) {
  drawn_ = {};
  frameMs_ = frameMs < 0 ? 0 : frameMs;
  if (water_ != nullptr) {
    // The ripples drift across the pool, the phase kept to its fraction.
    waterPhase_ += static_cast<float>(frameMs_) * 0.000021f;
    waterPhase_ -= static_cast<float>(static_cast<int32_t>(waterPhase_));
    water_->SetTextureOffsetFlag(true);
    water_->SetTextureOffset(waterPhase_ * -10.0f, 0.0f);
    // The water's own colour under the room's light, blended over the
    // floor (the object's colour is what the blended mode shows).
    water_->flags |= TW3DObject::kFaded | TW3DObject::kClip;
    water_->SetColours(Tint((waterColour_ & 0x00FFFFFFu) | kWaterAlpha << 24, light | 0xFF000000u), ambient);
    water_->Draw();
    drawn_.water = true;
  }
  for (TW3DSmokePlume* p : spray_) {
    if (p == nullptr) continue;
    const float x = random.Float(kSprayWidth), y = random.Float(kSprayRise), z = random.Float(kSprayDepth);
    p->source = {pool_.x - kSprayWidth * 0.5f + x, pool_.y + y, pool_.z - kSprayDepth * 0.5f + z};
    ++drawn_.spray;
  }
  for (const TW3DSmokePlume* p : firePlumes_) drawn_.firePlumes += p != nullptr ? 1 : 0;
  for (const TW3DObject* o : mists_) drawn_.mists += o != nullptr ? 1 : 0;
  if (flames_ != nullptr)
    for (int32_t k = 0; k < kFireSprites; ++k) {
      TW3DSprite& s = flames_[k];
      s.flags = (s.flags & ~TW3DSprite::kFrameMask) |
                (static_cast<uint32_t>(FlameFrame(k, tickCount)) & TW3DSprite::kFrameMask) | TW3DSprite::kApplyMaterial;
      ++drawn_.flames;
    }
  // Drawn now, over the room's meshes and the creature (a queue of the
  // frame would outlive a room closed before the frame ends).
  DrawBlended();
}

void CreatureRoomEffects::DrawBlended() {
  // The sprites face the camera whichever way their corners wind.
  const int32_t cull = TW3DRender::CachedRenderState(platform::d3d::RS_CULLMODE);
  SetRenderStateCached(platform::d3d::RS_CULLMODE, kCullNone);
  for (TW3DSmokePlume* p : spray_)
    if (p != nullptr) TW3DSmokePlume::Draw(p, frameMs_);
  for (TW3DSmokePlume* p : firePlumes_)
    if (p != nullptr) TW3DSmokePlume::Draw(p, frameMs_);
  // The mist's cells turn with the room's own frame time, as the spray's
  // puffs do; the engine's own step is given back once they are drawn.
  gRoomFrameMs = frameMs_;
  TW3DMistObject::SetFrameTimeSource(&RoomFrameMs);
  for (TW3DObject* o : mists_)
    if (o != nullptr) o->Draw();
  TW3DMistObject::SetFrameTimeSource(nullptr);
  if (flames_ != nullptr)
    for (int32_t k = 0; k < kFireSprites; ++k) TW3DSprite::Draw(&flames_[k]);
  SetRenderStateCached(platform::d3d::RS_CULLMODE, cull);
}
