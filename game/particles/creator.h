// Particle creators: the effect-file objects that give an atom its visible
// part. A create rule asks its creator (the rule's "PCreator") to set the
// atom up (colour, specular, scale, animation settings) and to build the
// matching render particle. What the state decides from a creator's files
// (whether its mesh exists, the mesh's shape, an animation's length) comes
// from the files alone (shapes.h); the engine resources a creator's render
// particles are drawn with (meshes, textures, materials, frame textures,
// sprite records) are the drawing's, kept in the creator's drawn record.
//
// Contract: main thread only; creators belong to their effect file (general
// heap) and outlive every render particle made from them. Atom set-up is game
// state for synchronised effects (the random draws come from the step's
// source).
#pragma once

#include <cstdint>
#include <string>

#include "game/particles/caches.h"
#include "game/particles/drawn.h"
#include "game/particles/persistent.h"

class AtomCore;
class RenderParticle;
class Chain;
class ParticleChainJoint;
class ParticleChainCreator;
struct PSysMeshShape;

class ParticleCreator : public Persistent {
 public:
  explicit ParticleCreator(PersistentOwner* owner) : Persistent(owner) {}
  void DeclareProperties(PropertyMap& map) override;

  virtual RenderParticle* CreateRenderParticle(AtomCore* atom) = 0;
  virtual void Prepare() {}
  virtual ParticleChainCreator* AsChainCreator() { return nullptr; }

  // Colour, specular colour and scale of a new atom (nothing without one).
  void SetupAtom(AtomCore* atom);
  uint32_t SpecularColour() const;

  bool loopAnim = true;
  bool usePlayerColor = false;
  float usePlayerColorBlend = 1.0f;
  int32_t colorA = 255, colorR = 255, colorG = 255, colorB = 255;
  int32_t specColorR = 0, specColorG = 0, specColorB = 0;
  float initialScale = 1.0f;
  // The drawing's resources of this creator (none in a headless game).
  PSysDrawnSlot drawn;
};

class ParticlePointCreator : public ParticleCreator {
 public:
  using ParticleCreator::ParticleCreator;
  const char* ClassName() const override { return "ParticlePointCreator"; }
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
};

class ParticleBaseMeshCreator : public ParticleCreator {
 public:
  using ParticleCreator::ParticleCreator;
  void DeclareProperties(PropertyMap& map) override;
  // The mesh's shape by pack index or by name.
  void ResolveMesh();
  // The blend options from the properties (the drawing applies them to the
  // mesh it draws).
  MeshOptions Options() const;

  std::string meshFileName;
  int32_t meshEnum = -1;
  bool faceCamera = false;
  bool faceCameraSprite = false;
  float heightStretch = 1.0f;
  bool useScriptHighlightPulse = false;
  const PSysMeshShape* shape = nullptr;
  bool meshResolved = false;
  MeshOptions options;
  bool changeMaterialProps = true;
  bool useAdditiveAlpha = false;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  bool useGlobalAlpha = false;
  bool neverClip = false;
  bool useDynamicLighting = false;
  bool drawWithLandscapeColor = false;

 protected:
  void FillOptions();
};

class ParticleMeshCreator : public ParticleBaseMeshCreator {
 public:
  using ParticleBaseMeshCreator::ParticleBaseMeshCreator;
  const char* ClassName() const override { return "ParticleMeshCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  void Prepare() override { ResolveMesh(); }
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  bool castHumanShadow = false;
  bool drawCutByPlane = false;
};

class ParticleMeshCreatorAnimTextured : public ParticleBaseMeshCreator {
 public:
  using ParticleBaseMeshCreator::ParticleBaseMeshCreator;
  const char* ClassName() const override { return "ParticleMeshCreatorAnimTextured"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void Prepare() override { ResolveMesh(); }
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  int32_t textureHeight = 64;
  int32_t textureWidth = 64;
  bool slideU = false;
  bool slideV = false;
  bool drawMelted = false;
  bool randomiseInitFrame = false;
  bool randomiseFrameRate = false;
  float frameRateMax = 10.0f;
  int32_t numFrames = 1;
  float frameRate = 1.0f;
  bool playAnim = false;
  float initialOffsetFrac = 0.0f;
  float stretchY = 1.0f;
};

class ParticleRZMeshCreator : public ParticleCreator {
 public:
  explicit ParticleRZMeshCreator(PersistentOwner* owner);
  const char* ClassName() const override { return "ParticleRZMeshCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
  MeshOptions Options() const;

  std::string meshFileName;
  bool useAdditiveAlpha = false;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
};

class ParticleAnimCreator : public ParticleCreator {
 public:
  using ParticleCreator::ParticleCreator;
  const char* ClassName() const override { return "ParticleAnimCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  // The animation's length (from the file alone).
  void Prepare() override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
  // Sets up an animation particle (shared with the camera variant).
  void SetUpAnimParticle(class Particle3DAnim* particle, AtomCore* atom);

  float speedUpFactor = 1.0f;
  int32_t meshEnum = -1;
  std::string meshFileName, meshFileName1, meshFileName2, animFileName;
  int32_t animEnum = -1;
  bool useAdditiveAlpha = false;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  bool playAnim = false;
  bool randomiseInitFrame = false;
  bool neverClip = false;
  bool useDynamicLighting = true;
  bool useGlobalAlpha = true;
  bool useSuperSortedPolys = false;
  float frameToStartBlend = 0.0f;
  float frameToEndBlend = 1000.0f;

  // The animation's length in milliseconds (0: no animation).
  int32_t animationLength = 0;
  bool loaded = false;

  MeshOptions Options() const;
};

class ParticleAnimWithCameraCreator : public ParticleAnimCreator {
 public:
  using ParticleAnimCreator::ParticleAnimCreator;
  const char* ClassName() const override { return "ParticleAnimWithCameraCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  void Prepare() override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  float pauseBeforePlay = 4.0f;
  std::string cameraFileName;
  std::string cameraTrack;  // the camera file's bytes
};

class ParticleLightMapCreator : public ParticleCreator {
 public:
  explicit ParticleLightMapCreator(PersistentOwner* owner) : ParticleCreator(owner) {}
  const char* ClassName() const override { return "ParticleLightMapCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  std::string textureFileName;
  int32_t pitch = 12;
  int32_t numFramesInUse = 1;
  int32_t numFramesInFile = 1;
  float randJitter = 0.0f;
  bool useRandJitter = true;
  float frameRate = 1.0f;
  bool playAnim = false;
  float shiftX = 0.0f;
  float shiftZ = 0.0f;
};

class ParticleSpriteCreator : public ParticleCreator {
 public:
  explicit ParticleSpriteCreator(PersistentOwner* owner);
  const char* ClassName() const override { return "ParticleSpriteCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void Prepare() override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
  // The blend options from the properties (the drawing's material takes them).
  MeshOptions Options() const;

  bool prepared = false;
  MeshOptions options;
  bool useLandscapeColor = false;
  float frameRate = 1.0f;
  bool playAnim = false;
  bool useAdditiveAlpha = true;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  int32_t numFrames = 1;
  int32_t initFrame = 0;
  int32_t fileOffset = 0;
  std::string textureFileName;
  bool randomiseScale = false;
  bool randomiseInitFrame = false;
  bool setHorizontal = false;
  bool setVertical = false;
  bool centreAtBase = false;
  bool randomiseFrameDirection = false;
  bool ignoreRotation = false;
  float stretchVertically = 1.0f;
  float spriteOriginX = 0.0f;
  float spriteOriginY = 0.0f;
  int32_t numSpritesPerRow = 8;
  int32_t scaleAlpha = 255;
};

class ParticleSymbolSpriteCreator : public ParticleCreator {
 public:
  using ParticleCreator::ParticleCreator;
  const char* ClassName() const override { return "ParticleSymbolSpriteCreator"; }
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
};

class ParticleMistCreator : public ParticleCreator {
 public:
  explicit ParticleMistCreator(PersistentOwner* owner) : ParticleCreator(owner) {}
  const char* ClassName() const override { return "ParticleMistCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  bool randomiseScale = false;
  bool isShadowMap = true;
  bool loadLightMap = true;
  bool takeRatioFromMatrix = false;
  std::string textureFileName;
  int32_t pitch = 12;
  int32_t numFramesInUse = 1;
  int32_t numFramesInFile = 1;
  float initialScaleMin = 1.0f;
  float ratio = 0.0f;
};

class ParticleBaseChainCreator {
 public:
  virtual ~ParticleBaseChainCreator() = default;
};

class ParticleChainCreator : public ParticleCreator, public ParticleBaseChainCreator {
 public:
  explicit ParticleChainCreator(PersistentOwner* owner);
  const char* ClassName() const override { return "ParticleChainCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  void Prepare() override;
  RenderParticle* CreateRenderParticle(AtomCore*) override { return nullptr; }
  ParticleChainCreator* AsChainCreator() override { return this; }
  Chain* CreateChain(int32_t joints);
  ParticleChainJoint* CreateChainJoint(AtomCore* atom, Chain* chain, int32_t index);
  MeshOptions Options() const;

  bool prepared = false;
  std::string textureFileName;
  MeshOptions options;
  int32_t numTexturesForWholeChain = -1;
  int32_t frameOfHead = 0;
  int32_t frameOfTail = 0;
  int32_t fileOffset = 0;
  bool useAdditiveAlpha = true;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  bool useDynamicLighting = false;
  int32_t frameHeight = 64;
  int32_t frameWidth = 32;
};

class ParticleGoodEvilCreator : public ParticleCreator {
 public:
  using ParticleCreator::ParticleCreator;
  const char* ClassName() const override { return "ParticleGoodEvilCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;

  float alignmentSwitch = -0.5f;
  ParticleCreator* creatorEvil = nullptr;
  ParticleCreator* creatorGood = nullptr;
};

class ParticleVolBlendMeshCreator : public ParticleCreator {
 public:
  explicit ParticleVolBlendMeshCreator(PersistentOwner* owner);
  const char* ClassName() const override { return "ParticleVolBlendMeshCreator"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  RenderParticle* CreateRenderParticle(AtomCore* atom) override;
  MeshOptions Options() const;

  // Whether both meshes' files give shapes (looked at once).
  bool meshesFound = false;
  bool meshesTried = false;
  std::string meshFileName1, meshFileName2;
  MeshOptions options;
  bool changeMaterialProps = true;
  bool useAdditiveAlpha = false;
  bool materialUpdateZBuffer = false;
  bool materialSetDoubleSided = true;
  int32_t numFrames = 1;
  float frameRate = 1.0f;
  bool playAnim = false;
};
