/*
 * Gives particle creators their drawing resources and builds display objects and sprites from
 * them. The first request for a creator makes a record in its drawn slot through RecordOf, and
 * later requests read meshes, material or frames from that record. Named meshes and textures
 * mostly come from the shared caches, so a record frees just what it made itself: a private mesh,
 * a material or raw frames. Sprites are taken from a stack of recycled ones while it lasts, and
 * RecycleParticleSprite puts them back.
 */
#include "game/particles/display/creator_draw.h"

#include <vector>

#include "game/core/kernel/gdata.h"
#include "game/particles/creator.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/display_object.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/engine/tw3d_mem.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/sprite/sprite.h"
#include "twfile/tw_os_file.h"

namespace {

// A holder's record of type T, made on first use. Each holder class keeps
// one record type.
template <typename T>
T& RecordOf(PSysDrawnSlot& slot) {
  // The cast is unchecked: a slot filled with one record type must be read with the same type ever
  // after.
  if (slot == nullptr) slot = std::make_unique<T>();
  return static_cast<T&>(*slot);
}

// Does not own its mesh, which belongs to the mesh cache or to the game's mesh table.
struct MeshCreatorDrawn : PSysDrawn {
  TW3DMesh* mesh = nullptr;
  bool resolved = false;
};

struct FramesDrawn : PSysDrawn {
  RawFrameTexture frames;
};

// The material is this record's own, since the creator's options are written into it; the texture
// stays with the texture cache.
struct MaterialDrawn : PSysDrawn {
  ~MaterialDrawn() override { TW3DMaterial::Free(material); }
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  bool made = false;
};

// The tried flag tells a mesh that was not found from one not yet asked for.
struct BlendMeshesDrawn : PSysDrawn {
  TW3DMesh* first = nullptr;
  TW3DMesh* second = nullptr;
  bool tried = false;
};

// Made once per record, even if creation fails. A file name or options changed after the first
// call have no effect.
TW3DMaterial* CreatorMaterial(PSysDrawnSlot& slot, const std::string& textureFileName, const MeshOptions& options,
                              uint8_t extraFlags) {
  MaterialDrawn& d = RecordOf<MaterialDrawn>(slot);
  if (!d.made) {
    d.made = true;
    d.texture = GetTextureByName(textureFileName.c_str());
    d.material = TW3DMaterial::Create(6, d.texture);
    ApplyMaterialBlendOptions(d.material, options);
    // Added after the options, which may clear the two-sided bit.
    if (d.material != nullptr) d.material->flags |= extraFlags;
  }
  return d.material;
}

}  // namespace

AnimCreatorDrawn::~AnimCreatorDrawn() {
  // Just the mesh read by LoadMeshFileWithOptions is marked private; a table mesh must not be
  // released here.
  if (mainMeshPrivate && mainMesh != nullptr) TW3DMesh::Release(mainMesh);
}

TW3DMesh* DrawnMeshOf(ParticleBaseMeshCreator& c) {
  MeshCreatorDrawn& d = RecordOf<MeshCreatorDrawn>(c.drawn);
  // A null mesh is asked for again at the next call. For a named file known to be missing, this
  // costs a cache lookup and no disk access.
  if (d.resolved && d.mesh != nullptr) return d.mesh;
  const MeshOptions options = c.Options();
  if (c.meshEnum == -1) {
    d.mesh = GetMeshByName(c.meshFileName.c_str(), options);
  } else {
    d.mesh = GetTableMesh(c.meshEnum);
    // The table entry is shared, so the new blend shows wherever that entry is drawn.
    if (d.mesh != nullptr && c.changeMaterialProps) ApplyMeshBlendOptions(d.mesh, options);
  }
  d.resolved = true;
  return d.mesh;
}

PSysDisplayObject* MakeMeshObject(ParticleBaseMeshCreator& c, bool animatedTexture) {
  // The dynamic_cast guards the static_cast: drawMelted is read only if the creator really is of
  // the class that has it.
  auto* object = new PSysDisplayObject(animatedTexture && dynamic_cast<ParticleMeshCreatorAnimTextured*>(&c) != nullptr &&
                                               static_cast<ParticleMeshCreatorAnimTextured&>(c).drawMelted
                                           ? 1
                                           : 0);
  if (animatedTexture) object->EnableTextureOffset(true);
  object->SetMesh(DrawnMeshOf(c));
  object->SetDynamicLighting(c.useDynamicLighting);
  object->SetClipping(!c.neverClip);
  return object;
}

const AnimCreatorDrawn& DrawnResourcesOf(ParticleAnimCreator& c) {
  // Has to be read before RecordOf fills the slot, or the loading below would never run.
  const bool first = c.drawn == nullptr;
  AnimCreatorDrawn& d = RecordOf<AnimCreatorDrawn>(c.drawn);
  if (!first) return d;
  // The animation's length as the engine has it.
  if (c.animEnum == -1) {
    if (!c.animFileName.empty() && TWOSFile::Exists(c.animFileName.c_str()) == TW_OK) {
      // Loaded just to read its duration and freed at once.
      if (TW3DAnim* anim = TW3DAnim::Load(c.animFileName.c_str())) {
        d.animationLength = anim->duration;
        TW3DMem::Free(anim);
      }
    }
  } else if (TW3DAnim::PackCount() > 0) {
    // A number past the pack falls back to entry 0: with 40 animations, 45 gives 0.
    const int32_t index = c.animEnum < TW3DAnim::PackCount() ? c.animEnum : 0;
    if (const TW3DAnim* anim = TW3DAnim::PackAnim(index)) d.animationLength = anim->duration;
  }
  const MeshOptions options = c.Options();
  if (c.meshEnum == -1) {
    if (!c.meshFileName.empty()) {
      d.mainMesh = LoadMeshFileWithOptions(c.meshFileName.c_str(), options);
      d.mainMeshPrivate = d.mainMesh != nullptr;
    }
  } else {
    d.mainMesh = GetTableMesh(c.meshEnum);
    // Applied without asking changeMaterialProps, unlike in DrawnMeshOf.
    ApplyMeshBlendOptions(d.mainMesh, options);
  }
  // These two come from the shared cache, so the record's destructor leaves them alone.
  if (!c.meshFileName1.empty()) d.mesh1 = GetMeshByName(c.meshFileName1.c_str(), options);
  if (!c.meshFileName2.empty()) d.mesh2 = GetMeshByName(c.meshFileName2.c_str(), options);
  return d;
}

PSysDisplayObject* MakeAnimObject(ParticleAnimCreator& c) {
  const AnimCreatorDrawn& d = DrawnResourcesOf(c);
  auto* object = new PSysDisplayObject(2);
  object->SetMesh(d.mainMesh);
  object->SetAnimationLength(d.animationLength);
  object->SetDynamicLighting(c.useDynamicLighting);
  object->SetClipping(!c.neverClip);
  object->SetSuperSortedPolys(c.useSuperSortedPolys);
  return object;
}

TW3DMesh* DrawnMeshOf(ParticleRZMeshCreator& c) {
  MeshCreatorDrawn& d = RecordOf<MeshCreatorDrawn>(c.drawn);
  // Needs no resolved flag: while the mesh is null the cache is asked again.
  if (d.mesh == nullptr) d.mesh = GetMeshByName(c.meshFileName.c_str(), c.Options());
  return d.mesh;
}

void DrawnMeshesOf(ParticleVolBlendMeshCreator& c, TW3DMesh** first, TW3DMesh** second) {
  BlendMeshesDrawn& d = RecordOf<BlendMeshesDrawn>(c.drawn);
  // Both meshes are asked for once, and a null from either stays for the life of the record.
  if (!d.tried) {
    d.tried = true;
    d.first = GetMeshByName(c.meshFileName1.c_str(), c.Options());
    d.second = GetMeshByName(c.meshFileName2.c_str(), c.Options());
  }
  *first = d.first;
  *second = d.second;
}

RawFrameTexture* DrawnFramesOf(ParticleLightMapCreator& c) {
  RawFrameTexture& frames = RecordOf<FramesDrawn>(c.drawn).frames;
  // A failed load leaves no frames, so the file is tried again at each call until it succeeds.
  if (!frames.HasFrames() &&
      !frames.Load(c.textureFileName.c_str(), c.pitch, 3, c.numFramesInFile, c.numFramesInUse)) {
    return nullptr;
  }
  return &frames;
}

RawFrameTexture* DrawnFramesOf(ParticleMistCreator& c) {
  RawFrameTexture& frames = RecordOf<FramesDrawn>(c.drawn).frames;
  // Unlike the light map version, this returns the record even when nothing was loaded, so callers
  // have to check HasFrames. Shadow maps have one byte per pixel, which SetTint leaves uncoloured.
  if (!frames.HasFrames() && c.loadLightMap) {
    frames.Load(c.textureFileName.c_str(), c.pitch, c.isShadowMap ? 1 : 3, c.numFramesInFile, c.numFramesInUse);
  }
  return &frames;
}

// A creator ratio of 0 stands for none given; the object then gets 2.5 plus a random part.
PSysDisplayObject* MakeMistObject(ParticleMistCreator& c) {
  auto* mist = new PSysDisplayObject(7);
  mist->SetColour(0xFFFFFFFFu, 0);
  // The quick local generator: the mist's look is this machine's own.
  mist->ratio = c.ratio != 0.0f ? c.ratio : 2.5f + GameQuickFloatRand(2.5f);
  mist->mistFlags |= 2;
  mist->SetDynamicLighting(true);
  return mist;
}

TW3DSprite* MakeCreatorSprite(ParticleSpriteCreator& c) {
  TW3DMaterial* material = CreatorMaterial(c.drawn, c.textureFileName, c.Options(), 0);
  TW3DSprite* sprite = AllocParticleSprite(true);
  if (sprite == nullptr) return nullptr;
  // The creator's sprites all point at the one material in its record, which frees it.
  sprite->material = material;
  sprite->columns = static_cast<uint8_t>(c.numSpritesPerRow);
  // Horizontal wins if both are set; with neither, the sprite keeps the orientation it came with.
  if (c.setHorizontal) {
    sprite->flags |= TW3DSprite::kFlat;
  } else if (c.setVertical) {
    sprite->flags &= ~TW3DSprite::kFlat;
  }
  // Origins are fractions of the sprite's size at this moment: origin 0.5, size 2 and aspect 1.5
  // give a vertical offset of 1.5.
  sprite->offsetX = c.spriteOriginX * sprite->size;
  sprite->offsetY = c.spriteOriginY * sprite->size * sprite->aspect;
  return sprite;
}

TW3DMaterial* DrawnMaterialOf(ParticleChainCreator& c) {
  // 0x10 is the bit caches.cpp calls kMaterialNoOffset.
  return CreatorMaterial(c.drawn, c.textureFileName, c.Options(), 0x10);
}

// ---------------------------------------------------------------------------
// Recycled sprite records

namespace {

std::vector<TW3DSprite*>& Recycled() {
  static std::vector<TW3DSprite*> stack;
  return stack;
}

constexpr std::size_t kMaxRecycled = 2000;

}  // namespace

TW3DSprite* AllocParticleSprite(bool applyMaterial) {
  auto& stack = Recycled();
  if (!stack.empty()) {
    TW3DSprite* s = stack.back();
    stack.pop_back();
    // Resets what the last user left in the record, so it must come before the flag is set.
    s->Init();
    if (applyMaterial) s->flags |= TW3DSprite::kApplyMaterial;
    return s;
  }
  return TW3DSprite::AllocArray(1, applyMaterial ? 1 : 0);
}

// The sprite must not be used or recycled again afterwards, or the stack would hand one record to
// two owners. Beyond the limit it is freed instead of kept.
void RecycleParticleSprite(TW3DSprite* sprite) {
  if (sprite == nullptr) return;
  auto& stack = Recycled();
  if (stack.size() >= kMaxRecycled) {
    TW3DSprite::FreeArray(sprite);
    return;
  }
  if (stack.size() == stack.capacity()) stack.reserve(stack.capacity() + 10);
  stack.push_back(sprite);
}

// Frees the sprites waiting in the stack; those in use are not touched.
void FreeRecycledSprites() {
  auto& stack = Recycled();
  for (TW3DSprite* s : stack) TW3DSprite::FreeArray(s);
  stack.clear();
  stack.shrink_to_fit();
}

int32_t RecycledSpriteCount() { return static_cast<int32_t>(Recycled().size()); }
