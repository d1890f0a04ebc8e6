// Spell: a cast miracle living in the world. It is made by its miracle
// record (magicinfo.h) and started at a position or an object; each turn it
// follows its caster (age, duration limit, cast source, upkeep), tops up its
// power store from the caster, steps its particle effect and ends when that
// effect has ended. The effect's events (ApplyEvent) become effect values
// that hurt, heal or move the things at the event's place, or a clash with
// another spell. SpellWithObjects keeps the things a spell made and lets
// them go with it.
//
// Contract: main (game) thread, inside the turn (UpdateAll, the events of
// the effects stepped there) or the frame (DrawAll, local drawing only).
// GAME STATE: spells live in the game heap and in the game's spell list
// (newest first), stepped in list order on every machine alike; the power
// accounting is plain float arithmetic in a fixed order. The game owns every
// spell through its list; a spell owns its particle effect; caster, owner,
// interface and seed are references only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "tw3dlib/maths/vector.h"

class GMagicInfo;
class GMagicEffectInfo;
class GameArchive;
class Object;
struct EffectValues;

// What a caster gives a spell at its start.
struct CastParameters {
  float size = 1.0f;       // the spell's radius (world units)
  float power = 0.0f;      // the initial power
  float duration = -1.0f;  // the duration limit in seconds; negative for none
  int32_t count = -1;      // the count limit of kinds that make things; -1 the kind's default

  void Init(float sourceSize, int32_t countLimit) {
    size = sourceSize;
    count = countLimit;
  }
};

// Where a spell is cast from; refreshed each turn from the caster.
struct CastSource {
  TW3DVector aim{0, 0, 0};        // the world point aimed at
  TW3DVector origin{0, 0, 0};     // the world point the spell comes from
  TW3DVector direction{0, 0, 0};  // unit vector from the origin to the aim point
  TW3DVector motion{0, 0, 0};     // the hand's motion
  float scale = 1.0f;
  float spin = 0.0f;
  uint8_t flag = 1;

  // The direction from the origin to the aim point (unchanged when the two
  // points coincide).
  void AimFromOrigin();
  // 60 bytes: the four vectors, scale, spin, the flag and three zero bytes.
  void Archive(GameArchive& ar);
};

// What particle effects and the kinds hand a spell (ApplyEvent).
inline constexpr int32_t kSpellEventNothing = 1;
inline constexpr int32_t kSpellEventAtPosition = 2;
inline constexpr int32_t kSpellEventClash = 4;
inline constexpr int32_t kSpellEventOnThing = 5;
inline constexpr int32_t kSpellEventHandOver = 7;
inline constexpr int32_t kSpellEventStarted = 11;
struct SpellEvent {
  int32_t kind = kSpellEventAtPosition;  // any kind but 1, 4, 5, 7, 11 acts as 2
  TW3DVector position{0, 0, 0};          // world position (x, height, z)
  TW3DVector velocity{0, 0, 0};          // of what caused the event
  float scale = 1.0f;                    // multiplies the effect values
  uint8_t shieldTest = 0;                // 1: test the position against the defensive shields
  GameThing* target = nullptr;           // kind 4 the defending spell; kinds 5, 7 the thing
};

// The answers of Process and CheckSeed.
inline constexpr int kSpellRunning = 1;
inline constexpr int kSpellFinished = 5;

// The record's saved markers.
inline constexpr uint32_t kSpellEffectMarker = 0x0012C859u;
inline constexpr uint32_t kSpellReactionMarker = 0x002A1C9Au;

class Spell : public GameThingWithPos {
 public:
  static constexpr int32_t kSaveType = 9;

  // For loading: an empty spell out of the list (loading links it).
  Spell();
  // A new spell of the type cast by the caster, pushed at the head of the
  // game's spell list. The owner is the caster's player, else the neutral
  // player.
  Spell(int32_t type, GameThing* spellCaster);
  ~Spell() override;

  // ---- what a spell answers as a thing ----
  GPlayer* GetPlayer() override { return owner; }
  float GetLife() override { return power; }
  MapCoords GetMapPosition() override { return sourcePosition; }
  int32_t GetKindCode() override;
  int32_t GetHelpTextId() override;
  int32_t GetHelpTextParameter() override;
  const char* GetDebugName() override { return "Spell:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // In this order: out of the spell list, the effect deleted, the reactions
  // ended, the seed removed and detached, Stop, then the thing's removal.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // Power non-zero and not removed.
  int IsAlive();
  // The spell's answer to the reaction weight query: its strength.
  float GetReactionScale() { return strength; }

  // ---- the operations the kinds override ----
  // The seed's own check while the spell has an active seed; 1.
  virtual int CheckSeed();
  // The effect file of the spell's visual (the record's; 0 none).
  virtual int32_t GetEffectNumber();
  virtual void DrawSeed();
  virtual void Draw();
  virtual bool FollowsInterface(GameThing* status);
  virtual bool CanResume() { return false; }
  virtual void OnAttackHeld(Spell* /*attacker*/) {}
  virtual void OnAttackBroken(Spell* /*attacker*/) {}
  virtual GameThing* GetTargetCreature() { return nullptr; }
  // ProcessPower, then 1 while the effect lasts, else 5 (finished).
  virtual int Process();
  // 1 when the event took effect, 0 when refused or blocked.
  virtual int ApplyEvent(const SpellEvent& event);
  virtual void Stop();
  virtual int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                              const CastSource& source);
  virtual int StartAtObject(GameThing* spellCaster, GameThingWithPos* object, const CastParameters& parameters,
                            const CastSource& source);
  // The power used each turn (the effect row's power-share rate).
  virtual float GetUpkeep();
  virtual void AdjustSeedDisplay() {}
  virtual Spell* AsSpellCreature() { return nullptr; }
  virtual Spell* AsStormAndTornado() { return nullptr; }
  virtual void SetCountLimit(int32_t /*count*/) {}
  virtual int32_t GetCountLeft() { return 0; }

  // ---- the turn and the frame (the game's spell list) ----
  // The map shields, seed graphics and temples' steps, FollowCaster for
  // every active spell, then each spell's seed check and Process in list
  // order; a spell that answers 5 is removed in this turn.
  static void UpdateAll();
  // Every spell draws (its effect, then its seed). LOCAL.
  static void DrawAll();
  static Spell* First();
  Spell* Next() const { return next_; }
  static int32_t Count();
  // The first active spell of the type closer than the distance; null.
  static Spell* FindOfTypeNear(int32_t type, const MapCoords& at, float distance);
  static bool AnyFollowsInterface(GameThing* status);
  // Every spell of the list removed (a new land, a load).
  static void RemoveAll();
  // The list in its order, each spell's record following its reference;
  // a load relinks them in the saved order.
  static void ArchiveList(GameArchive& ar);

  // ---- power ----
  // The caster's age step, duration limit, cast source, upkeep and strength; 1.
  int FollowCaster();
  // Top-up, stop when the strength is gone, the effect's step; the strength.
  float ProcessPower();
  float GetMaxPower();
  void TopUp();
  // Takes the amount from the store and refills from the caster (asking for
  // everything missing when full, else for no more than the amount used);
  // the strength afterwards. 0 without a caster.
  float UsePower(float amount, bool full);
  void PayUpkeep();
  float PayEffectCost();
  // 0 without a caster: the stored share of the most power, times the boost
  // product, the seed's strength factor and the strength multiplier.
  float GetStrength();
  void SetPower(float amount) { power = initialPower = amount; }
  void SetAge(float seconds) { age = seconds; }
  float GetBoostFactor();

  // ---- links and queries ----
  GMagicInfo* GetMagicInfo() const;
  GMagicEffectInfo* GetEffectInfo() const;
  void SetInterface(GameThing* status, bool local);
  GameThing* GetInterface() const { return interface; }
  void DetachSeed();
  void FinishEffect();
  bool IsLocalCast() const { return localCast != 0; }
  bool IsHandCast() const { return handCast != 0; }
  bool IsCreatureCast() const { return creatureCast != 0; }
  bool IsNeutralCaster() const;
  bool IsStopped() const { return stopped != 0; }
  float GetRadius() const { return radius; }
  float GetSpin() const { return castSource.spin; }
  void SetRadius(float r) { radius = r; }
  void AddEffectTarget(GameThing* thing);
  // The seed's noticed flag, for a creature reacting to the spell (0 without a seed).
  void SetSeedNoticed(bool noticed);
  bool IsSeedNoticed() const;
  // Follows the hand: a seed whose kind does not keep its spell in place.
  bool SeedFollowsHand();
  bool IsHandPositionValid();
  // The clash of this spell's attack with the defender; 1 when it broke
  // through (the defender's strength was gone or is gone now).
  int Clash(const EffectValues& effect, Spell* defender);
  // True when a defensive shield holding the point (within the margin) held
  // against this spell's clash; a shield that gave way records the hit.
  bool StoppedByShield(const TW3DVector& at, float margin);

  GameThing* reaction = nullptr;
  TW3DVector velocity{1, 0, 0};
  float power = 0.0f;
  float initialPower = 0.0f;
  uint32_t stopped = 0;
  uint32_t localCast = 0;  // LOCAL: drives this machine's hand only
  uint32_t creatureCast = 0;
  uint32_t handCast = 0;
  float durationLimit = -1.0f;
  float upkeepFlow = 0.0f;
  float effectFlow = 0.0f;
  uint8_t reserved[2] = {0, 0};
  GameThing* worldRoomMarker = nullptr;
  CastSource castSource;
  float strength = 0.0f;
  uint8_t casterAlive = 0;
  GameThing* caster = nullptr;
  GPlayer* owner = nullptr;
  GameThing* interface = nullptr;
  GameThing* seed = nullptr;
  GameThing* effect = nullptr;
  int32_t magicType = 0;
  float age = 0.0f;
  float radius = 1.0f;
  MapCoords target;
  MapCoords sourcePosition;
  TW3DVector motion{0, 0, 0};
  float strengthMultiplier = 1.0f;

 protected:
  // The effect row's values, scaled by the strength after one effect's
  // cost; false when the strength is gone.
  bool PrepareEffect(EffectValues* effect);
  int ApplyEffectEvent(const SpellEvent& event);
  void FeedIconPowerFlow(float amount, bool upkeep);
  void BoostCreatureDesires(const MapCoords& at);
  void PostReaction(bool onStart);
  void ReleaseEffect();
  void EndReactions();

 private:
  void Link();
  void Unlink();
  Spell* next_ = nullptr;
  bool listed_ = false;
};

// A spell that made things of its own (flocks, teleports, shields): it ends
// only when its effect is gone and none of its things is active, and its
// stop lets them go.
class SpellWithObjects : public Spell {
 public:
  static constexpr int32_t kSaveType = 20;
  SpellWithObjects() = default;
  SpellWithObjects(int32_t type, GameThing* spellCaster) : Spell(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellWithObjects:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  int Process() override;
  void Stop() override;
  void Archive(GameArchive& ar) override;
  virtual bool KillsObjectsOnStop() { return true; }

  // Newest first; a thing already listed is listed again.
  void AddObject(Object* thing);
  int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
  Object* ObjectAt(int32_t index) const;
  // Each active thing's step for the spell; a thing no longer active leaves
  // the list. True when an active thing was seen.
  bool UpdateObjects();

 private:
  // Newest first.
  std::vector<Object*> objects_;
};
