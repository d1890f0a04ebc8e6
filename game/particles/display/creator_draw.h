// The drawing's resources of each particle creator: the meshes, textures,
// materials and frame textures its render particles are drawn with, made on
// first use from the creator's properties and kept in the creator's drawn
// record; the display objects and sprite records a drawn particle takes from
// them; and the recycled sprite records shared by every sprite user.
//
// Contract: main thread only. Local-only: resources shape what is drawn and
// are never read by the state (the state's answers about a creator's files
// come from shapes.h). A creator's record lives as long as the creator;
// display objects and sprites belong to the drawn record that takes them.
#pragma once

#include <cstdint>

#include "game/particles/drawn.h"

class ParticleAnimCreator;
class ParticleBaseMeshCreator;
class ParticleChainCreator;
class ParticleLightMapCreator;
class ParticleMistCreator;
class ParticleRZMeshCreator;
class ParticleSpriteCreator;
class ParticleVolBlendMeshCreator;
class PSysDisplayObject;
class RawFrameTexture;
struct TW3DMaterial;
struct TW3DMesh;
struct TW3DSprite;

// The mesh by pack index or by name, with the creator's blend options.
TW3DMesh* DrawnMeshOf(ParticleBaseMeshCreator& creator);
// A display object of the creator's mesh (the animated-texture creator's
// enables its texture offset and draws melted when asked).
PSysDisplayObject* MakeMeshObject(ParticleBaseMeshCreator& creator, bool animatedTexture);

// The animation creator's main mesh (its own when read from a file), its two
// blend meshes and the length of its animation as the engine has it.
struct AnimCreatorDrawn : PSysDrawn {
  ~AnimCreatorDrawn() override;
  TW3DMesh* mainMesh = nullptr;
  bool mainMeshPrivate = false;
  TW3DMesh* mesh1 = nullptr;
  TW3DMesh* mesh2 = nullptr;
  int32_t animationLength = 0;
};
const AnimCreatorDrawn& DrawnResourcesOf(ParticleAnimCreator& creator);
PSysDisplayObject* MakeAnimObject(ParticleAnimCreator& creator);

TW3DMesh* DrawnMeshOf(ParticleRZMeshCreator& creator);
// The blend meshes of a view-blended mesh creator (null when one is missing).
void DrawnMeshesOf(ParticleVolBlendMeshCreator& creator, TW3DMesh** first, TW3DMesh** second);

// The creator's frame texture; null when its file cannot be had (the mist's
// is null unless it loads its light map).
RawFrameTexture* DrawnFramesOf(ParticleLightMapCreator& creator);
RawFrameTexture* DrawnFramesOf(ParticleMistCreator& creator);
PSysDisplayObject* MakeMistObject(ParticleMistCreator& creator);

// A sprite record set up from the sprite creator (null when none can be had).
TW3DSprite* MakeCreatorSprite(ParticleSpriteCreator& creator);
TW3DMaterial* DrawnMaterialOf(ParticleChainCreator& creator);

// Sprite records shared by every sprite user: released records are kept (at
// most 2000) and handed out again.
TW3DSprite* AllocParticleSprite(bool applyMaterial);
void RecycleParticleSprite(TW3DSprite* sprite);
void FreeRecycledSprites();
int32_t RecycledSpriteCount();
