// Render particles: the visible part of one atom (a mesh, an animated mesh, a
// sprite, a mist cloud, a light map, a player symbol, a joint of a ribbon
// chain, or a borrowed game object), the chain a collection's joints fill,
// and the draw offsets that pull an atom's drawn position. Creators build
// most of them; some rules build special ones directly.
//
// Contract: main thread only; particle pool. These are the state of what an
// atom shows: what is saved, what the per-turn Update moves (game state for
// synchronised effects) and what the rules ask (a mesh particle's lowest
// point and surface, from the mesh's shape). What they are drawn with (the
// display object, sprite records, symbol sprites, editable meshes, the
// joints and offsets as drawn) is the drawing's record in `drawn`, made and
// filled by game/particles/display from this state; it is not saved and the
// state never reads it. A render particle belongs to its atom (a chain to
// its collection). Game objects and creatures are weak references checked
// every update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/atom.h"
#include "game/particles/caches.h"
#include "game/particles/drawn.h"
#include "game/particles/pool.h"
#include "tw3dlib/maths/matrix.h"

class ParticleCreator;
class ParticleBaseMeshCreator;
class ParticleAnimCreator;
class ParticleAnimWithCameraCreator;
class ParticleLightMapCreator;
class ParticleMistCreator;
class ParticleSpriteCreator;
class ParticleChainCreator;
class ParticleRZMeshCreator;
class ParticleVolBlendMeshCreator;
class RawFrameTexture;
struct SurfaceMesh;
class Object;

// What drawing does with a render particle (its class, for the drawing's
// dispatch: the state holds no drawing code).
enum class PSysDrawKind : uint8_t {
  kNothing,
  kMesh,
  kMeshAnimTextured,
  kAnim,
  kAnimWithCamera,
  kLightMap,
  kMist,
  kSprite,
  kPlayerSymbol,
  kGoldenShower,
  kChainJoint,
  kRZMesh,
  kRZMeshRotatingUV,
  kVolBlendMesh,
};

// A light map of the frame as the particle saves it (frame, position, alpha).
// The drawing fills a record of its own from the atom each frame and hands
// that to the frame's light-map list; `frames` is the drawing's.
struct LightMapRecord {
  uint16_t frameIndex = 0;
  TW3DVector position{0, 0, 0};
  float alpha = 1.0f;
  RawFrameTexture* frames = nullptr;
};

class RenderParticle : public PSysBase {
 public:
  RenderParticle() = default;
  void Archive(GameArchive& ar) override;

  virtual PSysDrawKind DrawKind() const { return PSysDrawKind::kNothing; }
  virtual RenderParticle* AsParticle3DAnim() { return nullptr; }
  virtual RenderParticle* AsParticle3DSprite() { return nullptr; }
  virtual void Update(AtomCore*) {}
  virtual float GetBottomHeight(const TW3DMatrix& m) { return m.m[10]; }
  virtual void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) { out->Set(m.m[9], m.m[10], m.m[11]); }
  virtual void PrepareBoneMatrices() {}
  virtual float GetRadius(float scale) { return scale; }
  virtual GameThing* GetGameObject() { return nullptr; }
  virtual void SetJitter(float) {}

  uint8_t marker = 1;
  // The drawing's record of this particle (none in a headless game).
  PSysDrawnSlot drawn;
};

class Particle3DPnt : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 168; }
};

class Particle3DObj : public RenderParticle {
 public:
  Particle3DObj() = default;
  int32_t GetSaveType() override { return 169; }
  void Archive(GameArchive& ar) override;
  // The creator's mesh shape, resolved again after a load.
  void AfterLoad() override;
  void ForgetLinks() override { creator = nullptr; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kMesh; }
  // From the shape of the creator's mesh (1000000 without one).
  float GetBottomHeight(const TW3DMatrix& m) override;
  void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) override;

  ParticleBaseMeshCreator* creator = nullptr;  // a mesh creator of either kind
  bool castsShadow = false;
  uint8_t particleFlags = 0;  // bit 0 global alpha, bit 1 landscape colour, bit 2 cut by plane
};

class Particle3DObjAnimTextured : public Particle3DObj {
 public:
  int32_t GetSaveType() override { return 174; }
  void Archive(GameArchive& ar) override;
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kMeshAnimTextured; }

  int32_t frameHeight = 64;
  int32_t frameWidth = 64;
  uint8_t slideU = 0;
  uint8_t slideV = 0;
  uint8_t third = 0;
  int32_t frameDivisor = 1;
};

class Particle3DAnim : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 172; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creator = nullptr; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kAnim; }
  RenderParticle* AsParticle3DAnim() override { return this; }

  ParticleAnimCreator* creator = nullptr;
  float blendStart = 0.0f;
  float blendEnd = 1000.0f;
  uint8_t useGlobalAlpha = 0;
  // Saved as made; the time drawn each frame is the drawing's.
  int32_t animationTime = 0;
};

class Particle3DAnimWithCamera : public Particle3DAnim {
 public:
  ~Particle3DAnimWithCamera() override;
  int32_t GetSaveType() override { return 173; }
  void Archive(GameArchive& ar) override;
  // The flight runs while the spell is held and ends with the animation's
  // last frame.
  void Update(AtomCore* atom) override;
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kAnimWithCamera; }
  void StopFlight();

  ParticleAnimWithCameraCreator* cameraCreator = nullptr;
  uint8_t active = 1;
  uint8_t started = 0;
  uint8_t initialMove = 0;
  float pause = 4.0f;
  uint8_t pauseOver = 0;
};

class ParticleLightMap : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 170; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creator = nullptr; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kLightMap; }

  ParticleLightMapCreator* creator = nullptr;
  float jitter = 5.0f;
  int32_t jitterOn = 1;
  float shiftX = 0.0f;
  float shiftZ = 0.0f;
  LightMapRecord record;
};

class RenderParticleMist : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 171; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creator = nullptr; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kMist; }

  ParticleMistCreator* creator = nullptr;
  float baseScale = 1.0f;
  uint8_t takeRatio = 0;
  LightMapRecord record;
};

class Particle3DSprite : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 180; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creator = nullptr; }
  void Update(AtomCore* atom) override;
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kSprite; }
  RenderParticle* AsParticle3DSprite() override { return this; }

  uint8_t alphaScale = 255;
  ParticleSpriteCreator* creator = nullptr;
  uint8_t frameOffset = 0;
  uint8_t spriteFlags = 0;  // bit 0 centre at base, 1 stretch, 2 ignore rotation, 3 landscape colour
  float previousStretch = 1.0f;
  float stretch = 1.0f;
};

class ParticlePlayerSymbol : public RenderParticle {
 public:
  ParticlePlayerSymbol() = default;
  explicit ParticlePlayerSymbol(int32_t player) : playerNumber(player) {}
  int32_t GetSaveType() override { return 181; }
  void Archive(GameArchive& ar) override;
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kPlayerSymbol; }

  int32_t playerNumber = 0;
};

class RenderParticleCreatureRef : public RenderParticle {
 public:
  RenderParticleCreatureRef() = default;
  explicit RenderParticleCreatureRef(GameThing* creature);
  int32_t GetSaveType() override { return 175; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creature = nullptr; }
  void Update(AtomCore* atom) override;
  void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) override;
  bool Check();

  int32_t checkTurn = 0;
  GameThing* creature = nullptr;
};

class RenderParticleGameObjectRef : public RenderParticle {
 public:
  RenderParticleGameObjectRef() = default;
  explicit RenderParticleGameObjectRef(GameThing* object);
  int32_t GetSaveType() override { return 176; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { object = nullptr; }
  void Update(AtomCore*) override { Check(); }
  void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) override;
  GameThing* GetGameObject() override { return Check() ? object : nullptr; }
  bool Check();

  int32_t checkTurn = 0;
  GameThing* object = nullptr;
};

// The golden shower: its sparks are the drawing's.
class RenderParticleGoldenShower : public RenderParticleGameObjectRef {
 public:
  RenderParticleGoldenShower() = default;
  explicit RenderParticleGoldenShower(GameThing* target) : RenderParticleGameObjectRef(target) {}
  int32_t GetSaveType() override { return 177; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kGoldenShower; }
};

// A borrowed game object: its own display object is drawn by the
// world-object layer; its position follows the atom in Update.
class RenderParticleGameObject : public RenderParticle {
 public:
  RenderParticleGameObject() = default;
  ~RenderParticleGameObject() override;
  int32_t GetSaveType() override { return 178; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { object = nullptr; }
  void Update(AtomCore* atom) override;
  void Attach(AtomCore* atom, GameThing* object);
  bool Check();

  int32_t checkTurn = 0;
  GameThing* object = nullptr;
  int32_t playerNumber = -1;
  TW3DMatrix carried{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  uint8_t giveBack = 1;
};

class Chain;

class ParticleChainJoint : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 179; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { chain = nullptr; }
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kChainJoint; }
  void SetJitter(float amplitude) override { jitter = amplitude; }

  Chain* chain = nullptr;
  int32_t index = 0;
  float jitter = 5.0f;
  int32_t jitterOn = 0;
};

// The ribbon of a collection's joints. The joints the drawing fills each
// frame, its scroll and its "drawn this frame" byte are the drawing's (in
// `drawn`); the fields here are saved as made.
class Chain : public PSysBase {
 public:
  struct Joint {
    float x = 0, y = 0, z = 0;
    float width = 0;
    uint32_t colour = 0;
    uint32_t specular = 0;
    uint8_t set = 0;
  };

  Chain() = default;
  explicit Chain(int32_t joints);
  int32_t GetSaveType() override { return 182; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { creator = nullptr; }

  ParticleChainCreator* creator = nullptr;
  int32_t reserved1 = 0;
  int32_t frameHeight = 64;
  int32_t frameWidth = 32;
  int32_t headFrame = 0;
  int32_t tailFrame = 0;
  int32_t reserved2 = 4;
  int32_t texturePieces = 1;
  int32_t frameOffset = 0;
  uint8_t dynamicLighting = 0;
  float scroll = 0.0f;
  uint8_t updated = 0;
  std::vector<Joint> joints;
  float scrollSpeed = 0.0f;
  // The drawing's record of this chain (none in a headless game).
  PSysDrawnSlot drawn;
};

// An editable copy of the creator's mesh, drawn with the atom's colour (the
// copy itself is the drawing's).
class RenderParticleRZMesh : public RenderParticle {
 public:
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kRZMesh; }

  ParticleRZMeshCreator* creator = nullptr;
  uint8_t tint = 1;
  uint8_t landscapeColour = 0;
  uint8_t followLandscape = 0;
  // A broken thing's piece (three points a triangle, around the atom) in
  // place of the creator's mesh; not saved.
  std::vector<TW3DVector> fragment;
};

class RenderParticleRZMeshRotatingUV : public RenderParticleRZMesh {
 public:
  void Update(AtomCore* atom) override;
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kRZMeshRotatingUV; }

  float previousU = 0, previousV = 0, currentU = 0, currentV = 0, targetU = 0, targetV = 0;
  float periodU = 1.0f, periodV = 1.0f;
  // A generated surface in place of the creator's mesh (shared with the
  // rule that animates it), with the texture and blend options its
  // material is made from; not saved.
  std::shared_ptr<const SurfaceMesh> surface;
  std::string surfaceTexture;
  MeshOptions surfaceMaterial;
};

// A mesh blended between the creator's two meshes by the view direction (the
// blend and its meshes are the drawing's).
class RenderParticleVolBlendMesh : public RenderParticle {
 public:
  PSysDrawKind DrawKind() const override { return PSysDrawKind::kVolBlendMesh; }

  ParticleVolBlendMeshCreator* creator = nullptr;  // none when a mesh is missing
  int32_t frameCount = 1;
  int32_t frameWidth = 64;
  int32_t frameHeight = 64;
};

// A pull on an atom's drawn position, shared by the atoms that name it. The
// pull itself is worked out by the drawing (from the local hand, or decaying
// by the frames' time) and never moves the atom.
class DrawOffset : public PSysBase {
 public:
  void Archive(GameArchive& ar) override;
  virtual void Set(const TW3DVector& point, float fraction) = 0;
  void AddRef() { ++refCount; }
  // The release that brings the count to 0 deletes the offset.
  void Release();

  uint16_t refCount = 0;
  // The drawing's record of this offset (none in a headless game).
  PSysDrawnSlot drawn;
};

// Towards the local hand by a fraction of the way from a point.
class DrawOffsetLT : public DrawOffset {
 public:
  int32_t GetSaveType() override { return 166; }
  void Archive(GameArchive& ar) override;
  void Set(const TW3DVector& point, float fraction) override;

  float fraction = 0.0f;
  TW3DVector point{0, 0, 0};
};

// An offset that fades to none at `rate` per second of drawn frames.
class DrawOffsetDecay : public DrawOffset {
 public:
  DrawOffsetDecay() = default;
  explicit DrawOffsetDecay(const TW3DVector& offset) : initial(offset), current(offset) {}
  int32_t GetSaveType() override { return 167; }
  void Archive(GameArchive& ar) override;
  void Set(const TW3DVector& point, float) override { initial = current = point; }

  TW3DVector initial{0, 0, 0};
  TW3DVector current{0, 0, 0};  // saved as made; the decayed offset is the drawing's
  float elapsed = 0.0f;
  float rate = 0.5f;
};
