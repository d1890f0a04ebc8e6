// Render particles: the visible part of one atom (a mesh, an animated mesh, a
// sprite, a mist cloud, a light map, a player symbol, a joint of a ribbon
// chain, or a borrowed game object), the chain a collection's joints fill,
// and the draw offsets that pull an atom's drawn position. Creators build
// most of them; some rules build special ones directly.
//
// Contract: main thread only; particle pool. A render particle belongs to its
// atom (a chain to its collection) and owns its engine-side objects (display
// object, sprite record, symbol sprite), which are not saved and are rebuilt
// from the creator after a load. Game objects and creatures are weak
// references checked every update. The per-turn Update is game state for
// synchronised effects; Draw is local-only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/particles/atom.h"
#include "game/particles/pool.h"
#include "tw3dlib/maths/matrix.h"

class ParticleCreator;
class ParticleMeshCreator;
class ParticleMeshCreatorAnimTextured;
class ParticleAnimCreator;
class ParticleAnimWithCameraCreator;
class ParticleLightMapCreator;
class ParticleMistCreator;
class ParticleSpriteCreator;
class ParticleChainCreator;
class PSysDisplayObject;
class PlayerSymbolSprite;
class RawFrameTexture;
class GoldenShowerEffect;
struct TW3DSprite;
struct TW3DMesh;
struct TW3DPrimitive;
struct TW3DMaterial;
class Object;

// What RenderParticle::Draw receives.
struct DrawRecord {
  AtomCore* atom = nullptr;
  const AtomWorldState* state = nullptr;
  uint32_t colour = 0;
  uint32_t specular = 0;
  int32_t frame = 0;
  float fraction = 0.0f;
};

// A light map of the frame: what ParticleLightMap and RenderParticleMist hand
// to the frame's light-map list.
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

  virtual void Draw(const DrawRecord& record) = 0;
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
};

class Particle3DPnt : public RenderParticle {
 public:
  int32_t GetSaveType() override { return 168; }
  void Draw(const DrawRecord&) override {}
};

class Particle3DObj : public RenderParticle {
 public:
  Particle3DObj() = default;
  ~Particle3DObj() override;
  int32_t GetSaveType() override { return 169; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;
  void Draw(const DrawRecord& record) override;
  float GetBottomHeight(const TW3DMatrix& m) override;
  void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) override;

  // The mesh part of the draw shared by the textured variant.
  void DrawObject(const DrawRecord& record);

  ParticleCreator* creator = nullptr;  // a mesh creator of either kind
  PSysDisplayObject* object = nullptr;
  bool castsShadow = false;
  uint8_t particleFlags = 0;  // bit 0 global alpha, bit 1 landscape colour, bit 2 cut by plane
};

class Particle3DObjAnimTextured : public Particle3DObj {
 public:
  int32_t GetSaveType() override { return 174; }
  void Archive(GameArchive& ar) override;
  void Draw(const DrawRecord& record) override;

  int32_t frameHeight = 64;
  int32_t frameWidth = 64;
  uint8_t slideU = 0;
  uint8_t slideV = 0;
  uint8_t third = 0;
  int32_t frameDivisor = 1;
};

class Particle3DAnim : public RenderParticle {
 public:
  ~Particle3DAnim() override;
  int32_t GetSaveType() override { return 172; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;
  void Draw(const DrawRecord& record) override;
  RenderParticle* AsParticle3DAnim() override { return this; }

  ParticleAnimCreator* creator = nullptr;
  float blendStart = 0.0f;
  float blendEnd = 1000.0f;
  uint8_t useGlobalAlpha = 0;
  int32_t animationTime = 0;
  PSysDisplayObject* object = nullptr;
};

class Particle3DAnimWithCamera : public Particle3DAnim {
 public:
  ~Particle3DAnimWithCamera() override;
  int32_t GetSaveType() override { return 173; }
  void Archive(GameArchive& ar) override;
  void Update(AtomCore* atom) override;
  void Draw(const DrawRecord& record) override;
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
  ~ParticleLightMap() override;
  int32_t GetSaveType() override { return 170; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override { creator = nullptr; }
  void Draw(const DrawRecord& record) override;

  ParticleLightMapCreator* creator = nullptr;
  float jitter = 5.0f;
  int32_t jitterOn = 1;
  float shiftX = 0.0f;
  float shiftZ = 0.0f;
  LightMapRecord record;
};

class RenderParticleMist : public RenderParticle {
 public:
  ~RenderParticleMist() override;
  int32_t GetSaveType() override { return 171; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;
  void Draw(const DrawRecord& record) override;

  ParticleMistCreator* creator = nullptr;
  float baseScale = 1.0f;
  uint8_t takeRatio = 0;
  LightMapRecord record;
  PSysDisplayObject* mist = nullptr;
};

class Particle3DSprite : public RenderParticle {
 public:
  ~Particle3DSprite() override;
  int32_t GetSaveType() override { return 180; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override;
  void Update(AtomCore* atom) override;
  void Draw(const DrawRecord& record) override;
  RenderParticle* AsParticle3DSprite() override { return this; }

  uint8_t alphaScale = 255;
  ParticleSpriteCreator* creator = nullptr;
  TW3DSprite* sprite = nullptr;
  uint8_t frameOffset = 0;
  uint8_t spriteFlags = 0;  // bit 0 centre at base, 1 stretch, 2 ignore rotation, 3 landscape colour
  float previousStretch = 1.0f;
  float stretch = 1.0f;
};

class ParticlePlayerSymbol : public RenderParticle {
 public:
  ParticlePlayerSymbol() = default;
  explicit ParticlePlayerSymbol(int32_t player);
  ~ParticlePlayerSymbol() override;
  int32_t GetSaveType() override { return 181; }
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void ForgetLinks() override { symbol = nullptr; }
  void Draw(const DrawRecord& record) override;

  PlayerSymbolSprite* symbol = nullptr;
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
  void Draw(const DrawRecord&) override {}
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
  void Draw(const DrawRecord&) override {}
  void GetRandomSurfacePoint(const TW3DMatrix& m, TW3DVector* out) override;
  GameThing* GetGameObject() override { return Check() ? object : nullptr; }
  bool Check();

  int32_t checkTurn = 0;
  GameThing* object = nullptr;
};

class RenderParticleGoldenShower : public RenderParticleGameObjectRef {
 public:
  RenderParticleGoldenShower() = default;
  explicit RenderParticleGoldenShower(GameThing* target) : RenderParticleGameObjectRef(target) {}
  ~RenderParticleGoldenShower() override;
  int32_t GetSaveType() override { return 177; }
  void Draw(const DrawRecord& record) override;

  GoldenShowerEffect* effect = nullptr;
};

class RenderParticleGameObject : public RenderParticle {
 public:
  RenderParticleGameObject() = default;
  ~RenderParticleGameObject() override;
  int32_t GetSaveType() override { return 178; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override { object = nullptr; }
  void Update(AtomCore* atom) override;
  void Draw(const DrawRecord& record) override;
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
  void Draw(const DrawRecord& record) override;
  void SetJitter(float amplitude) override { jitter = amplitude; }

  Chain* chain = nullptr;
  int32_t index = 0;
  float jitter = 5.0f;
  int32_t jitterOn = 0;
};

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
  // Draws the ribbon the joints filled this frame.
  void DrawNow();
  void QueueDraw();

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
};

// RZMeshGeometry: an editable copy of a mesh (rules deform it).
struct RZMeshGeometry {
  struct Primitive {
    const TW3DPrimitive* source = nullptr;
    int32_t value = 0;
    std::vector<TW3DVector> positions;
    std::vector<uint32_t> colours;
    std::vector<float> uvs;
    std::vector<float> uvs2;
    std::vector<int32_t> triangles;
    std::vector<TW3DVector> normals;
  };
  std::vector<std::vector<Primitive>> parts;

  void Build(const TW3DMesh* mesh, bool withNormals, bool withColours);
  void ComputeVertexNormals();
  int32_t GetVertexCount() const;
  void GetBounds(TW3DVector* centre, TW3DVector* halfExtents) const;
  void Transform(const TW3DMatrix& m);
  void CopyFrom(const RZMeshGeometry& other) { parts = other.parts; }
};

class RenderParticleRZMesh : public RenderParticle {
 public:
  void Draw(const DrawRecord& record) override;
  void DrawGeometry(const DrawRecord& record);

  RZMeshGeometry geometry;
  uint8_t tint = 1;
  uint8_t landscapeColour = 0;
  uint8_t followLandscape = 0;
};

class RenderParticleRZMeshRotatingUV : public RenderParticleRZMesh {
 public:
  void Update(AtomCore* atom) override;
  void Draw(const DrawRecord& record) override;

  float previousU = 0, previousV = 0, currentU = 0, currentV = 0, targetU = 0, targetV = 0;
  float periodU = 1.0f, periodV = 1.0f;
};

class RenderParticleVolBlendMesh : public RenderParticle {
 public:
  ~RenderParticleVolBlendMesh() override;
  void Draw(const DrawRecord& record) override;

  float lastWeight = -1.0f;
  TW3DMesh* meshA = nullptr;
  TW3DMesh* meshB = nullptr;
  TW3DMesh* blend = nullptr;
  PSysDisplayObject* object = nullptr;
  int32_t frameCount = 1;
  int32_t frameWidth = 64;
  int32_t frameHeight = 64;
};

class DrawOffset : public PSysBase {
 public:
  void Archive(GameArchive& ar) override;
  virtual void GetOffset(TW3DVector* out) = 0;
  virtual void Set(const TW3DVector& point, float fraction) = 0;
  void AddRef() { ++refCount; }
  // The release that brings the count to 0 deletes the offset.
  void Release();

  uint16_t refCount = 0;
};

class DrawOffsetLT : public DrawOffset {
 public:
  int32_t GetSaveType() override { return 166; }
  void Archive(GameArchive& ar) override;
  void GetOffset(TW3DVector* out) override;
  void Set(const TW3DVector& point, float fraction) override;

  float fraction = 0.0f;
  TW3DVector point{0, 0, 0};
};

class DrawOffsetDecay : public DrawOffset {
 public:
  DrawOffsetDecay();
  explicit DrawOffsetDecay(const TW3DVector& offset);
  ~DrawOffsetDecay() override;
  int32_t GetSaveType() override { return 167; }
  void Archive(GameArchive& ar) override;
  void GetOffset(TW3DVector* out) override { *out = current; }
  void Set(const TW3DVector& point, float) override { initial = current = point; }
  void Advance(int32_t frameMilliseconds);

  DrawOffsetDecay* listPrev = nullptr;
  DrawOffsetDecay* listNext = nullptr;
  TW3DVector initial{0, 0, 0};
  TW3DVector current{0, 0, 0};
  float elapsed = 0.0f;
  float rate = 0.5f;
};

// Advances every live DrawOffsetDecay by the frame's milliseconds.
void UpdateDrawOffsetDecays(int32_t frameMilliseconds);
int32_t DrawOffsetDecayCount();

// The golden-shower effect: 20 sparks rising and fading over 8 seconds.
class GoldenShowerEffect {
 public:
  static GoldenShowerEffect* Create();
  static void Free(GoldenShowerEffect* effect);
  void SetPosition(const TW3DVector& p) { position = p; }
  void Draw();
  void QueueDraw();
  // The colour of spark `i` at its present age (for checks).
  static uint32_t SparkColour(int32_t ageMs, uint8_t alpha);

  struct Spark {
    int32_t age;
    float angle;
  };
  Spark sparks[20];
  uint8_t column = 0;
  uint8_t alpha = 255;
  TW3DVector position{0, 0, 0};
  uint8_t rebuild = 0;
};
