// Lightning: UR_Lightning throws a forked, freshly randomised bolt every
// enabled step from its origin (the casting hand, or the collection origin)
// to a random part of the things and ground points a search found, hands
// each strike to the effect's spell (event 3; without a spell the general
// effect row 11 is applied at the struck point), stops at defensive shields
// (event 4) and joins two hand casts aimed at one area at a common glow
// point. UR_LightningStrike turns the weather's announced strikes into short
// atoms with a thunder sound.
//
// Contract: main thread, inside the game turn. GAME STATE: the searches walk
// the map in its fixed spiral order, every draw is the step's random source,
// the lightning data list and the strike queue are per game. The bolt's data
// is saved with its collection; its links to game things are weak (renewed
// each turn by RefreshLightningTargets, dropped when the thing goes).
#pragma once

#include <cstdint>
#include <vector>

#include "game/particles/modifier.h"
#include "game/particles/property.h"
#include "game/particles/sound.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class GameThing;

// A target's arc mark.
inline constexpr uint8_t kArcTaken = 1;
inline constexpr uint8_t kArcPending = 2;

struct LightningTarget {
  int32_t stamp = 0;
  GameThing* object = nullptr;
  TW3DVector position{0, 0, 0};
  uint8_t isObject = 0;
  uint8_t valid = 0;
  uint8_t arcMarked = 0;  // 0 not yet, kArcPending struck and waiting for its arcs, kArcTaken
  int32_t lightCountdown = 0;
  // An object's map position with its ground, height offset and display
  // height; otherwise the stored point.
  TW3DVector GetPosition() const;
};

class UR_Lightning : public AtomCreateRule {
 public:
  explicit UR_Lightning(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_Lightning"; }
  void DeclareProperties(PropertyMap& map) override;
  std::string Validate() const override;
  bool ApplyToCollection(AtomCollection* c) override;

  int32_t forkGroup = -1;
  int32_t commonGlowGroup = -1;
  int32_t maxLightningObjects = 50;
  int32_t maxLightningObjectsAtOnce = 10;
  int32_t minLightningObjects = 3;
  int32_t maxJointsPerFork = 10;
  FloatProvider* searchRadius = nullptr;
  float defaultSearchRadius = 20.0f;
  float splitAngle = 1.5707964f;
  float randomFrac = 0.1f;
  float forkScale = 1.0f;
  FloatProvider* fpForkScale = nullptr;
  ParticleCreator* creatorLightMapAtom = nullptr;
  int32_t lightMapGroup = -1;
  float averageLightmapLife = 0.5f;
  bool castingFromHand = true;
  bool renewTargetsOnMove = false;
  float renewTargetsOnMoveFrac = 0.5f;
  int32_t numTexturesToTile = -1;
  bool takeTargetsFromManager = false;
  float renewSearchEvery = 1.0f;
  SoundAction soundLightning;

  struct Fork {
    AtomCollection* collection = nullptr;
    uint8_t detached = 0;
  };

  class CollectionData : public BaseCollectionModifierData {
   public:
    // For the save stream's factory: in the lightning data list already.
    CollectionData();
    CollectionData(AtomCollectionModifier* rule, bool hand);
    // Releases its joins, deletes its detached forks and leaves the list.
    ~CollectionData() override;
    int32_t GetSaveType() override { return 216; }
    void Archive(GameArchive& ar) override;
    void ForgetLinks() override;
    // The forks taken off the head atom.
    int32_t HeldCollectionCount() const override { return static_cast<int32_t>(forks.size()); }
    const AtomCollection* HeldCollection(int32_t i) const override {
      const Fork& f = forks[static_cast<std::size_t>(i)];
      return f.detached != 0 ? f.collection : nullptr;
    }
    // The older cast's side of a join (none: the join ends).
    void SetGlowPartner(CollectionData* newer, int32_t group);

    CollectionData* partner = nullptr;
    CollectionData* joinedTo = nullptr;
    CollectionData* listPrev = nullptr;
    CollectionData* listNext = nullptr;
    TW3DVector origin{0, 0, 0};
    TW3DVector searchOrigin{0, 0, 0};
    TW3DVector targetCentre{0, 0, 0};
    float heading = 0.0f;
    uint8_t setupPending = 1;
    uint8_t fromHand = 0;
    uint8_t spare = 0;
    float sinceSearch = 0.0f;
    float targetDistance = 1.0f;
    int32_t searchLimit = 0;
    int32_t strikeLimit = 0;
    std::vector<LightningTarget> targets;
    std::vector<std::vector<int32_t>> branchLists;
    int32_t nextBranchList = 0;
    std::vector<Fork> forks;
    int32_t nextFork = 0;
    AtomCollection* randomFork = nullptr;
    AtomCollection* collection = nullptr;
    float forkScale = 1.0f;
    int32_t createdTurn = 0;
    TW3DVector glowPoint{0, 0, 0};
  };

 private:
  struct Bolt;
  float GetSearchRadius() const;
  void FindTargets(CollectionData* d) const;
  void FindTargetsInMap(CollectionData* d, float r, bool fromHand) const;
  void FindTargetsFromManager(CollectionData* d, float r) const;
  void FillWithGround(CollectionData* d, float r, float from, float spread) const;
  void BuildForks(AtomCollection* c, CollectionData* d) const;
  void LinkCommonGlow(CollectionData* d) const;
  void RenewTargetsIfDue(CollectionData* d) const;
  void ChooseStrikeTargets(AtomCollection* c, CollectionData* d) const;
  void GenerateFork(CollectionData* d, int32_t depth, int32_t fork, TW3DVector start, int32_t list,
                    float scale) const;
  void Strike(CollectionData* d, LightningTarget& t, const TW3DVector& centre) const;
  void CreateLightMapAtom(PSysManager* m, const TW3DVector& at) const;
  int32_t LifeUpdates() const;
};

class UR_LightningStrike : public AtomCreateRule {
 public:
  explicit UR_LightningStrike(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_LightningStrike"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  SoundAction soundLightning;

  // Not saved: a loaded strike atom gets a new one with life 0 (and goes).
  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* rule = nullptr);
    ~AtomData() override;
    int32_t GetSaveType() override { return 0; }
    TW3DVector position{0, 0, 0};
    float life = 0.0f;
  };
};

// Small arcs crawling over the things a bolt struck: each candidate the
// bolt hands over becomes an atom whose arc joins two points of the thing's
// mesh surface (held for a random number of steps, its tangents along their
// normals redrawn every step), while the thing stays active.
class UR_ObjectArcer : public AtomCreateRule {
 public:
  explicit UR_ObjectArcer(PersistentOwner* owner) : AtomCreateRule(owner) {}
  const char* ClassName() const override { return "UR_ObjectArcer"; }
  void DeclareProperties(PropertyMap& map) override;
  bool ApplyToCollection(AtomCollection* c) override;

  // Arcs alive at once, past which struck things are not handed over.
  static constexpr int32_t kMostArcs = 100;
  // Surface points sampled per thing.
  static constexpr int32_t kSurfacePoints = 5;

  float randomFrac = 0.1f;
  float scaleTangents = 1.0f;
  float randomTangents = 0.2f;
  int32_t jointsPerArc = 19;
  int32_t averageTicksPerUpdate = 10;
  ParticleCreator* chainCreator = nullptr;

  // Not saved: a loaded arc atom gets a new one without a thing (and goes).
  class AtomData : public BaseAtomModifierData {
   public:
    explicit AtomData(AtomCollectionModifier* rule = nullptr);
    ~AtomData() override;
    int32_t GetSaveType() override { return 0; }
    void ForgetLinks() override {
      BaseAtomModifierData::ForgetLinks();
      object = nullptr;
    }
    int32_t stamp = 0;
    GameThing* object = nullptr;
    std::vector<TW3DVector> points;
    std::vector<TW3DVector> normals;
    int32_t hold = 0;
    TW3DVector endA{0, 0, 0};
    TW3DVector endB{0, 0, 0};
    TW3DVector tangentA{0, 0, 0};
    TW3DVector tangentB{0, 0, 0};
  };

  // The thing's mesh surface: kSurfacePoints points of one random piece of
  // one random part, in the world, with their normals (the normalised sum of
  // the normals of the piece's triangles at the vertex; none gives zero).
  // False (nothing sampled) without a mesh with a vertex.
  static bool SampleSurface(GameThing* thing, AtomData* d);

 private:
  void PlaceArc(AtomCollection* s, AtomData* d) const;
};

// A struck thing handed to the arcs (stamped with the current turn), unless
// kMostArcs arcs are alive.
void AddObjectArcCandidate(GameThing* thing);
int32_t ObjectArcCandidateCount();
int32_t LiveObjectArcCount();

// The weather's lightning call-back: one strike for UR_LightningStrike.
void QueueLightningStrike(const TW3DVector& position, int32_t value);
int32_t QueuedLightningStrikes();
// Once a game turn before the effects run: every object target still
// active is stamped, every one gone is dropped.
void RefreshLightningTargets();
// The game's end and a load: the strike queue and the arc candidates are
// emptied.
void ResetLightningQueues();
// The live lightning data, newest first (the join search's list).
int32_t LightningDataCount();
