// PSysManager: one running particle effect, the live instance of one loaded
// effect file. It owns the tree of collections and atoms, runs every rule of
// the file over it once per step, keeps the effect's position, target, age,
// close-down state and target list, and decides when the effect has ended.
//
// Contract: main thread only; owned by its RZPSysInterface. GAME STATE when
// created synchronised: its steps draw from the game's synchronised random
// generator and must run once per game turn, with the turn's length, on every
// machine; an unsynchronised effect draws from the quick local generator and
// must not touch game state. The step length and its reciprocal and the
// random source are process-wide and valid only inside one step.
#pragma once

#include <cstdint>

#include "game/particles/pool.h"
#include "game/particles/target_list.h"
#include "tw3dlib/maths/vector.h"

class AtomCollection;
class AtomCore;
class AtomCollectionModifier;
class PSysFileData;
class GPlayer;

struct PSysUpdateParams {
  TW3DVector firstPosition{0, 0, 0};
  TW3DVector castPosition{0, 0, 0};
  TW3DVector emitDirection{0, 0, 0};
  TW3DVector fourthVector{0, 0, 0};
  float scale = 1.0f;
  float value = 0.0f;
  uint8_t enabled = 1;
  uint8_t spare[3] = {0, 0, 0};
};

struct PSysSpellEvent {
  int32_t kind = 0;
  TW3DVector position{0, 0, 0};
  TW3DVector direction{0, 0, 0};
  float value = 0.0f;
  uint8_t flag = 0;
  // A thing the event is about (a shield's spell, a healed or exploded
  // object); none for the events of this subsystem.
  GameThing* extra = nullptr;
};

// Signal bits.
inline constexpr int32_t kSignalCloseDown = 0x01;
inline constexpr int32_t kSignalEnabled = 0x02;

// The step being run: seconds and their reciprocal (0 for a step of 0 ms).
float PSysStepSeconds();
float PSysStepInverse();

// The results of Process and Step.
inline constexpr int kPSysRunning = 1;
inline constexpr int kPSysFinished = 5;

class PSysManager : public PSysBase {
 public:
  // For the save-game factory.
  PSysManager();
  explicit PSysManager(PSysFileData* file);
  ~PSysManager() override;

  int32_t GetSaveType() override { return 164; }
  void Archive(GameArchive& ar) override;
  void ForgetLinks() override;
  GPlayer* GetPlayer() override { return player; }

  void Reset();
  void Start();
  // The first call runs two steps of the same length.
  int Process(const PSysUpdateParams& params, uint32_t milliseconds);
  int Step(const PSysUpdateParams& params, uint32_t milliseconds);
  bool IsFinished() const;
  void Signal(int32_t value);
  bool HasSignal(int32_t mask) const { return (signal & mask) != 0; }
  void SetPosition(const TW3DVector& p) { position = p; }
  void MoveTo(const TW3DVector& p);
  void SetTarget(const TW3DVector& target);

  AtomCollection* CreateCollection(int32_t group, AtomCore* parent);
  AtomCollection* FindCollection(int32_t group) const;
  AtomCore* CreateAtomInGroup(int32_t group, int32_t subGroup);
  AtomCore* CreateAtomInGroupWithSubCollections(int32_t group, const int32_t* groups, int32_t count);
  void AddRuleToGroup(int32_t group, AtomCollectionModifier* rule);
  void RemoveRulesFromGroup(int32_t group, int32_t mask);
  bool AnyRuleWithFlags(int32_t mask) const;

  int SendSpellEvent(const PSysSpellEvent& event);
  GameThing* GetSpell() const { return spell; }
  // No spell counts as held (an effect of no spell follows no hand).
  bool IsSpellHeld() const;
  bool IsSpellCasterFlagSet() const;
  bool IsSpellFromPlayer() const;
  bool IsSpellOfNeutralPlayer() const;
  int32_t GetSpellMagicKind() const;
  const TW3DVector& GetCastPosition() const { return params.castPosition; }
  TW3DVector GetEmitDirection() const { return params.emitDirection; }
  float GetEmitAngle() const;
  float GetParamValue() const { return params.value; }
  // The spell's hand (0, 0, 0 without one).
  TW3DVector GetHandPosition() const;

  // Top-level collections, head first.
  AtomCollection* FirstCollection() const { return collections; }

  int32_t liveAtomCount = 0;
  GPlayer* player = nullptr;
  AtomCollection* collections = nullptr;  // linked by next; prev unused at top level
  int32_t collectionCount = 0;
  PSysUpdateParams params;
  TW3DVector position{0, 0, 0};
  uint8_t alpha = 255;
  float age = 0.0f;
  int32_t signal = 0;
  TW3DVector previousCastPosition{0, 0, 0};
  TW3DVector target{0, 0, 0};
  TW3DVector targetDirection{1, 0, 0};
  float targetDistance = 0.0f;
  float strength = 1.0f;
  float closeDownAge = 0.0f;
  GameThing* spell = nullptr;
  uint8_t synchronisedRandom = 1;
  uint8_t firstUpdatePending = 1;
  PSysFileData* effectFile = nullptr;
  PSysTargetList targets;

 private:
  void PushCollection(AtomCollection* c);
};
