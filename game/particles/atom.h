// AtomCore: one particle of a running effect: its position, velocity,
// orientation, scales, colours and animation frame, the world states of its
// last two steps (drawing interpolates between them), and what rules hang on
// it: their per-atom data, sub-collections, a draw offset and its visible
// part, the render particle.
//
// Contract: main thread only. An atom lives in the particle pool, belongs to
// the collection that holds it and owns its sub-collections, its rule data
// and its render particle; its draw offset is shared and counted. GAME STATE
// for synchronised effects: the fields are moved only inside a step.
#pragma once

#include <cstdint>

#include "game/particles/pool.h"
#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class BaseAtomModifierData;
class DrawOffset;
class RenderParticle;
class PSysManager;
class PSysSound;
struct SoundAction;

struct AtomWorldState {
  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  float scale = 1.0f;
  int32_t alpha = 255;
};

// Atom flag bits.
inline constexpr uint8_t kAtomDrawAfterFirstUpdate = 0x01;
inline constexpr uint8_t kAtomHistoryMask = 0x06;  // 0 new, 2 one update, 4 steady
inline constexpr uint8_t kAtomDeflected = 0x08;
inline constexpr uint8_t kAtomInUse = 0x10;

class AtomCore : public PSysBase {
 public:
  AtomCore();
  ~AtomCore() override;

  // From the pool, with its random byte drawn (the step's source); null when
  // the pool is out or the manager holds kMaxAtomsPerEffect atoms.
  static AtomCore* NewAtom();

  int32_t GetSaveType() override { return 162; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override;

  PSysManager* GetManager() const;
  float GetAge() const;
  void SetAge(float seconds);
  // position = m's translation; base scale = |Y row|; orientation = the rows
  // over that length, translation 0.
  void SetMatrix(const TW3DMatrix& m);
  void SetMatrixRaw(const TW3DMatrix& m);
  void SetEulerAngles(float a, float b, float c);
  void SetRotationY(float angle);
  void SetRotationZ(float angle);
  void SetRandomOrientation();
  TW3DMatrix GetLocalMatrix() const {
    TW3DMatrix m;
    const float s = scale * baseScale;
    const float sy = s * heightStretch;
    for (int i = 0; i < 3; ++i) {
      m.m[i] = orientation.m[i] * s;
      m.m[3 + i] = orientation.m[3 + i] * sy;
      m.m[6 + i] = orientation.m[6 + i] * s;
    }
    m.m[9] = position.x, m.m[10] = position.y, m.m[11] = position.z;
    return m;
  }
  TW3DMatrix GetWorldMatrix() const;
  // The collection frame multiplied into `m` (nothing without a collection).
  void GetCollectionFrame(TW3DMatrix& m) const;
  void GetCollectionFrameInverse(TW3DMatrix& m) const;
  TW3DVector GetWorldPosition() const;
  using PSysBase::GetWorldPosition;  // the game thing's form
  TW3DVector LocalToWorld(const TW3DVector& p) const;
  TW3DVector WorldToLocal(const TW3DVector& p) const;
  // Zero until the world history is steady.
  TW3DVector GetMotionDelta() const;
  bool GetRandomSurfacePoint(TW3DVector* out) const;
  float GetRadius() const;
  void SetFrame(float n) { frame = previousFrame = n; }
  void SetDrawOffset(DrawOffset* offset);
  void CreateSubCollections(const int32_t* groups, int32_t count);
  void CreateSubCollection(int32_t group);
  void MoveToCollection(int32_t group);
  // Leaves the present collection (its manager's live count unchanged) and
  // joins the front of `collection` (none: no collection).
  void SetCollection(AtomCollection* collection);
  int32_t GetIndexInCollection() const;
  // The translation the atom's new children start from.
  TW3DVector GetPlacementPosition() const { return position; }
  uint8_t Alpha() const { return static_cast<uint8_t>(colour >> 24); }
  void SetAlpha(int32_t alpha) {
    colour = (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
  }

  void AddAtomData(BaseAtomModifierData* data);
  BaseAtomModifierData* FindAtomData(const void* rule) const;

  // Sounds (game/particles/sound.h): a new one made and started from the
  // action (nothing without a sample), the first attached one of a sample,
  // whether one of a sample (or any) plays, and detaching (the sound plays
  // on, released, and deletes itself).
  void AddSound(const SoundAction& sound);
  PSysSound* FindSound(int32_t sample) const;
  bool IsSoundPlaying(int32_t sample) const;
  bool IsAnySoundPlaying() const;
  void DetachSound(PSysSound* sound);
  void DetachAllSounds();

  // Once per step: world states, alpha, sub-collections, history, animation
  // and the render particle.
  void UpdateWorld(const AtomWorldState* parent);

  // The fields are ordered by use, in memory lines of 64 bytes (the pool
  // starts an atom on a line): the links; what every rule pass of a step
  // reads (collection, render particle, sub-collections, motion, birth time,
  // colour); the scales and orientation the motion rules read with it; then
  // the animation, the lists and the world states, read by the world update
  // and drawing. A pass over many atoms reads only the lines it needs.
  AtomCore* prev = nullptr;
  AtomCore* next = nullptr;
  BaseAtomModifierData* atomData = nullptr;
  AtomCollection* collection = nullptr;
  RenderParticle* renderParticle = nullptr;
  AtomCollection* subCollections = nullptr;
  TW3DVector velocity{0, 0, 0};
  TW3DVector position{0, 0, 0};
  float birthTime = -1.0f;
  uint32_t colour = 0xFFFFFFFFu;
  float scale = 1.0f;
  float baseScale = 1.0f;
  float heightStretch = 1.0f;
  float gravityScale = 1.0f;
  TW3DMatrix orientation{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  uint8_t atomFlags = 0;
  uint8_t flagsSpare = 0;
  uint8_t playing = 0;
  uint8_t looping = 0;
  float previousFrame = 0.0f;
  float frame = 0.0f;
  float frameRate = 1.0f;
  int32_t frameCount = 1;
  int32_t subCollectionCount = 0;
  int32_t atomDataCount = 0;
  int32_t soundCount = 0;
  uint32_t specular = 0;
  uint8_t randomByte = 0;
  PSysSound* sounds = nullptr;
  DrawOffset* drawOffset = nullptr;
  AtomWorldState previousWorld;
  AtomWorldState world;
};

// Live atoms one effect may hold; creation beyond it makes no atom (an
// effect file cannot grow without bound).
inline constexpr int32_t kMaxAtomsPerEffect = 200000;
