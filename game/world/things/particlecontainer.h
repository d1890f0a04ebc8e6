// GParticleContainer: a spot visual, a particle effect placed in the world
// for a while (smoke over a hut, sparkles round a miracle, a marker at a
// target). A positioned thing of its own, never in the map cells: it owns
// one running effect, may follow the thing it belongs to, may raise a
// reaction, counts its lifetime down each turn and is saved with the game.
// Visuals are made by kind from the 50 rows of the spot-visual table.
//
// Contract: main (game) thread. GAME STATE: containers live in the game heap
// on global list 5 (newest first); the turn's step 16 runs them
// (ProcessAllSpotVisuals) and removes the finished ones. The effect is made,
// stepped and released through the game context's particle steps
// (ParticleSteps), which the game state installs headless and drawn alike;
// without it no effect is made and so no container. Drawing
// (DrawAllSpotVisuals, through ParticleDisplay) is local and changes nothing.
// Reactions go through the context's ReactionSystem (a stand-in until
// reactions exist).
#pragma once

#include <cstdint>

#include "game/core/kernel/gamething.h"

class GSpotVisualInfo;
class Object;

inline constexpr int32_t kParticleContainerSaveType = 110;
inline constexpr int32_t kGlobalListParticleContainer = 5;
inline constexpr int32_t kSpotVisualKinds = 50;
// The reaction kind of a row that raises none.
inline constexpr int32_t kSpotVisualNoReaction = 41;
// ProcessTurn's answer for a container whose effect has finished (or that
// has none).
inline constexpr int kSpotVisualFinished = 5;

// The columns of a spot-visual row this class reads (after the 32-byte name).
struct SpotVisualRow {
  int32_t effectKind = 0;    // effect file number; 0 shows nothing
  int32_t lifetime = 0;      // default turns (-1: no limit)
  int32_t reactionKind = kSpotVisualNoReaction;
  int32_t follow = 0;        // 1: drawn at the effect's own interpolated place
  int32_t attach = 0;        // non-zero: the effect is attached to the given thing
  static SpotVisualRow Of(const GSpotVisualInfo& info);
};

class GParticleContainer : public GameThingWithPos {
 public:
  // The factory's load form: joins no list.
  GParticleContainer() = default;
  ~GParticleContainer() override;

  // A visual of a kind (< 50) with the row's default lifetime; null for
  // larger kinds, a kind that shows nothing or an effect that cannot be made.
  static GParticleContainer* CreateSpotVisual(const MapCoords& at, int32_t kind, float scale, Object* thing);
  static GParticleContainer* CreateSpotVisualFor(const MapCoords& at, int32_t kind, float scale, int32_t lifetime,
                                                 Object* thing);
  static GParticleContainer* Create(const MapCoords& at, Object* thing, const SpotVisualRow& row, float scale,
                                    int32_t lifetime);

  int StopEffect();
  void SetEffectOption(int32_t value);
  // The owner: the running effect takes the player.
  void SetPlayer(GPlayer* player);
  int AttachToObject(Object* thing);
  // The running effect aims at the point too (nothing without an effect).
  void AddTargetPosition(const TW3DVector& at);
  // One plasma arc for the running effect (ParticleSteps::AddEffectPlasma;
  // nothing without an effect).
  void AddPlasma(const TW3DVector& from, const TW3DVector& to, const TW3DVector& fromDirection,
                 const TW3DVector& toDirection, float seconds, float speed, uint8_t intensity);
  float SetStrength(float value) { return strength = value; }
  // The turn's step: 5 when finished (or without an effect), else the
  // effect's answer.
  int ProcessTurn();
  // Where the effect is drawn this frame (LOCAL: a following effect at its
  // drawn place); `out` unchanged without an effect.
  void GetDrawPosition(TW3DVector* out);

  void Remove(bool deleteNow) override;
  const char* GetDebugName() override { return "ParticleContainer:"; }
  const char* GetKindName() override { return "Particle Container"; }
  int32_t GetSaveType() override { return kParticleContainerSaveType; }
  void Archive(GameArchive& ar) override;

  // A thing deleted without passing through a turn is forgotten by every
  // container that follows it.
  static void OnObjectDeleted(Object* thing);

  Object* attached = nullptr;
  GameThing* effect = nullptr;  // owned
  int32_t lifetime = -1;
  float strength = 1.0f;
  uint8_t follow = 0;
};

// Turn step 16: every container's turn, in list order; the finished ones
// are removed.
void ProcessAllSpotVisuals();
// LOCAL, once per drawn frame: every container's effect drawn at its place.
void DrawAllSpotVisuals();
int32_t SpotVisualCount();
