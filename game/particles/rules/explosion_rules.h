// Explosions and breaking things apart. UR_Explosion waits, then marks the
// ground (or ripples the sea), throws rock debris, lights a beam and a smoke
// visual and, as its blast front spreads, asks its spell (event 7) about each
// thing the front reaches: accepted things are broken into fragments and
// destroyed, up to the rule's limits and one a step. Anyone may queue a mesh
// to break: UR_ExplodeObject cuts it into strips of neighbouring triangles,
// UR_ExplodeObject2 into pieces by repeated random plane cuts; each fragment
// becomes an atom flying out from the explosion's focus.
//
// Contract: main thread, inside the game turn. GAME STATE: the object search
// walks the map in its fixed spiral order; fragments are cut from the mesh
// shapes of the files (PSysMeshShape, the same headless and drawn) with the
// step's random source; the request queues are per game and are emptied by
// PSysReset. A fragment's geometry is not saved (a loaded fragment atom flies
// on without a picture); the blast's hit list holds weak references renewed
// every step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class GameThing;
struct PSysMeshShape;

// A triangle soup: three points a triangle.
using FragmentTriangles = std::vector<TW3DVector>;

// One mesh to break: its shape, its placement (rows then translation, the
// display matrix's layout), the focus it flies out from and its speed.
struct ExplosionRequest {
  const PSysMeshShape* mesh = nullptr;
  float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  TW3DVector focus{0, 0, 0};
  float speed = 0.0f;
  float spare = 0.0f;
};

// False when there is no mesh; else the request joins the plane-cut queue
// (`planeCut`) or the strip queue.
bool QueueMeshExplosion(const PSysMeshShape* mesh, const float matrix[12], const TW3DVector& focus, float speed,
                        float spare, bool planeCut);
// A game object broken at its display matrix: false when it has no mesh
// shape.
bool ExplodeObjectAt(GameThing* thing, const TW3DVector& focus, float speed, float spare, bool planeCut);
// The script's form: focus at the object, speed 15, the strip queue.
bool ExplodeObject(GameThing* thing);
int32_t QueuedExplosions(bool planeCut);
void ClearExplosionQueues();

// The pieces of the mesh (in mesh space) by strips of at most `maxPerFragment`
// + 1 neighbouring triangles, and by `depth` passes of random plane cuts.
std::vector<FragmentTriangles> StripFragments(const PSysMeshShape& mesh, int32_t maxPerFragment);
std::vector<FragmentTriangles> PlaneCutFragments(const PSysMeshShape& mesh, int32_t depth);
// The triangles on the positive side of n.v + w > 0 go to `above`, the rest
// to `below`; a crossing triangle is cut along the plane (its lone corner's
// side a triangle, the other side a quad of two triangles).
void SplitTrianglesByPlane(const FragmentTriangles& in, const TW3DVector& n, float w, FragmentTriangles* above,
                           FragmentTriangles* below);

class UR_Explosion : public AtomCreateRule {
 public:
  explicit UR_Explosion(PersistentOwner* owner) : AtomCreateRule(owner) { kindFlags &= ~kRuleKeepsClosingAlive; }
  const char* ClassName() const override { return "UR_Explosion"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  float initialDelay = 3.5f;
  float beamDelay = 0.0f;
  float smokeDelay = 3.0f;
  float blastSpeed = 10.0f;
  float spreadSpeed = 10.0f;
  float maxDistance = 100.0f;
  float timeToDoEventsFor = 5.0f;
  int32_t maxObjectsToDelete = 20;
  int32_t maxObjectsToExplode = 20;

  struct Hit {
    int32_t stamp = 0;
    GameThing* object = nullptr;
  };

  class CollectionData : public BaseCollectionModifierData {
   public:
    explicit CollectionData(AtomCollectionModifier* owningRule = nullptr) : BaseCollectionModifierData(owningRule) {}
    int32_t GetSaveType() override { return 207; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override;

    uint8_t blastPending = 1;
    uint8_t objectsPending = 0;
    TW3DVector centre{0, 0, 0};
    float frontRadius = 0.0f;
    std::vector<Hit> hits;
    int32_t objectsBroken = 0;
    int32_t objectsDestroyed = 0;
    uint8_t smokeStarted = 0;
    uint8_t beamStarted = 0;
    uint8_t finished = 0;
    GameThing* lightBeam = nullptr;
  };

  // Saved only: the rule never makes one.
  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* owningRule = nullptr) : BaseAtomModifierData(owningRule) {}
    int32_t GetSaveType() override { return 206; }
    void Archive(GameArchive& ar) override;
    uint8_t made = 1;
  };

 private:
  void Blast(AtomCollection* c, CollectionData* d) const;
  void UpdateHits(AtomCollection* c, CollectionData* d) const;
};

class UR_ExplodeObject : public AtomCreateRule {
 public:
  explicit UR_ExplodeObject(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_ExplodeObject"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  float randomFactor = 0.3f;
  int32_t maxTrigsPerFrag = 15;
};

class UR_ExplodeObject2 : public AtomCreateRule {
 public:
  explicit UR_ExplodeObject2(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_ExplodeObject2"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  float randomFactor = 0.3f;
  int32_t maxDepth = 4;
};
