// Surfaces of revolution as an effect's atom. ZR_SurfRevol gives each
// collection, at its first update, one atom showing a generated surface (a
// disc, a funnel, a spout or a parabolic funnel turned about the vertical)
// whose rings twist back and forth and whose texture slides with the
// collection's age, and whose texture scrolls; or, draped over the land
// once, a surface that keeps its shape from then on and only scrolls.
//
// Contract: main thread. The atom, its colours and scale are the effect's
// state, worked out in the step; the surface itself is geometry the rule
// and the atom's render particle share (the drawing reads it, nothing in
// the game does). Nothing of it is saved: a loaded collection builds a new
// surface atom at its first update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/caches.h"
#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "game/particles/surface_mesh.h"

class RenderParticleRZMeshRotatingUV;

class ZR_SurfRevol : public AtomCreateRule {
 public:
  explicit ZR_SurfRevol(PersistentOwner* owner);
  const char* ClassName() const override { return "ZR_SurfRevol"; }
  void DeclareProperties(PropertyMap& map) override;
  // A grid needs two rings of two vertices at least.
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  static constexpr float kWobbleFrequency = 1.0f;  // radians a second

  int32_t functionIndex = 0;
  std::string textureFileName;
  bool useAdditiveAlpha = false;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  bool materialUseTextureAlpha = true;
  int32_t textureHeight = 256;
  int32_t textureWidth = 256;
  float speedU = 0.1f, speedV = 0.1f;
  int32_t numU = 10, numV = 10;
  bool useSphere = true;  // kept in the file only
  bool fadeAlphas = false;
  bool changeSpecColor = true;
  bool useLighting = true;
  float maxUVChange = 1.0f;
  float maxVertexChange = 1.0f;
  bool clampToLandscape = false;
  float heightAboveLandscape = 0.0f;  // kept in the file only
  bool doRaiseAboveLandscape = false;
  float raiseAboveLandscapeRadius = 0.0f;  // kept in the file only
  float alphaFadeIn = 0.4f, alphaFadeOut = 0.4f;
  float scale = 1.0f;
  int32_t colorA = 255, colorR = 255, colorG = 255, colorB = 255;
  int32_t specColorR = 0, specColorG = 0, specColorB = 0;

  class CollectionData : public BaseCollectionModifierData {
   public:
    using BaseCollectionModifierData::BaseCollectionModifierData;
    bool firstUpdate = true;
    std::shared_ptr<SurfaceMesh> mesh;
    std::vector<float> baseUVs;
    std::vector<TW3DVector> basePositions;
    int32_t numU = 0, numV = 0;
  };

  // The five material option bytes: additive, depth writes, two-sided, 1,
  // texture alpha.
  MeshOptions MaterialOptions() const;

 private:
  RenderParticleRZMeshRotatingUV* SurfaceParticle(AtomCollection* c, const CollectionData& d) const;
  void Build(AtomCollection* c, CollectionData& d);
};
