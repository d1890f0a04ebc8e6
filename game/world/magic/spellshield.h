// The shield miracles: SpellShield (the magic shield, type 19, and the
// physical shield, type 20), the map object each places at its target
// (MapShield, with MagicShield, a sphere that keeps everything out, and
// PhysicalShield, a solid cone that thrown things strike), the game-wide
// lists of shield spells and map shields, and the questions the rest of the
// world asks of them: is a thing kept out (IsObstacleFor), does a living
// thing stand in shelter from a subject (IsShieldedFrom), which shield
// holds a position (SpellShield::FindAt).
// Contract: main (game) thread, inside the turn (the spells' and the map
// shields' steps, the events and hits) or the frame (MapShield::DrawAll,
// which only moves the physical shield's display between two turns).
// GAME STATE: both lists are per game (newest first) and walked in list
// order; the physical shield's swell, spin and bob are plain float
// arithmetic over the turn count with the game's own sine and cosine. A
// shield spell owns its exclusion rings; its map object belongs to the
// map and names its spell only while the spell stands.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/magic/spell.h"
#include "game/world/things/fixed.h"

class GMagicShieldInfo;
class Living;
class MapShield;

// The record words of a shield (and of every radius spell's first three).
float ShieldSmallestRadius(const GMagicInfo* info);
float ShieldLargestRadius(const GMagicInfo* info);
float ShieldReferenceRadius(const GMagicInfo* info);
float ShieldThrowDrain(const GMagicInfo* info);
float ShieldBaseHeight(const GMagicInfo* info);
float ShieldHeightPerScale(const GMagicInfo* info);
float ShieldBobPerScale(const GMagicInfo* info);

// The reaction kinds a shield posts.
inline constexpr int32_t kReactToShield = 13;
inline constexpr int32_t kReactToMagicShieldStruck = 35;
inline constexpr int32_t kReactToMagicShieldDestroyed = 36;

class SpellShield : public SpellWithObjects {
 public:
  static constexpr int32_t kSaveType = 17;
  static constexpr int32_t kMaskPhysical = 1;
  static constexpr int32_t kMaskMagic = 2;

  // For loading: empty, but in the shield list already.
  SpellShield();
  SpellShield(int32_t type, GameThing* spellCaster);
  ~SpellShield() override;

  const char* GetDebugName() override { return "SpellShield:"; }
  int32_t GetSaveType() override { return kSaveType; }
  // Out of the shield list, its reactions ended, the spell's removal (which
  // dissolves its map object), then its exclusion rings removed.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // The size clamped into the record's radius range (written back into the
  // caller's parameters), the spell's start, the shelter reaction, the town
  // it protects, an exclusion ring for every other player in use and the
  // map object.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  int Process() override;
  // A clash with itself (its own effect's things meeting its own sphere)
  // lets them pass and costs nothing; every other event as a spell's.
  int ApplyEvent(const SpellEvent& event) override;
  void OnAttackHeld(Spell* attacker) override;
  void OnAttackBroken(Spell* attacker) override;
  // The spell's upkeep times (radius / reference radius) squared.
  float GetUpkeep() override;

  // The weight of the shield's reaction for a viewer: none for a villager
  // whose town last noticed a deed of the shield's owner (shelter and
  // struck), four times the spell's for the destroyed reaction.
  float ReactionWeightFor(GameThingWithPos* viewer, int32_t reactionKind);
  // The distance from the position to the source position is below the
  // radius less the margin.
  bool Contains(const MapCoords& at, float margin);
  // A villager starting to shelter joins the shelter reaction's list.
  void AddToShelterList(Living* villager);

  // The first active shield of the list whose type is in the mask and whose
  // radius is greater than the distance to the position; null when none.
  static SpellShield* FindAt(const MapCoords& at, int32_t mask);
  static SpellShield* First();
  SpellShield* Next() const { return next_; }
  static int32_t Count();

  GameThing* struckReaction = nullptr;
  GameThing* shelterReaction = nullptr;
  GameThingWithPos* town = nullptr;  // not saved
  std::vector<GameThing*> rings;     // newest first

 private:
  void Link();
  void Unlink();
  SpellShield* next_ = nullptr;
  bool listed_ = false;
};

// The shield's map object for the spell's type (19 or 20); null otherwise.
MapShield* CreateMapShield(const MapCoords& at, SpellShield* spell, float size);

// Some map shield's reach covers the living thing while its area does not
// hold the subject's position.
bool IsShieldedFrom(GameThingWithPos* living, GameThingWithPos* subject);

class MapShield : public SingleMapFixed {
 public:
  // For loading: empty, in the map-shield list already.
  MapShield();
  MapShield(const MapCoords& at, GObjectInfo* row, SpellShield* owner);
  ~MapShield() override;

  const char* GetDebugName() override { return "MapShield"; }
  int32_t GetSaveType() override { return 0; }
  GPlayer* GetPlayer() override;
  // False without a thing or for one flagged 0x400; otherwise true exactly
  // for things of another player: the owner's pass.
  int IsObstacleFor(Object* thing) override;
  int CanBePickedUp(HandThrowRecord* /*hand*/) override { return 0; }
  int CanBeThrown() override { return 0; }
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 0; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  virtual void TurnStep() {}
  virtual void FrameStep() {}
  virtual bool Contains(const MapCoords& at) = 0;

  static void UpdateAll();
  static void DrawAll();
  static MapShield* First();
  MapShield* Next() const { return next_; }
  static int32_t Count();

  SpellShield* spell = nullptr;
  GMagicShieldInfo* magicRecord = nullptr;

 protected:
  void Link();
  void Unlink();

 private:
  MapShield* next_ = nullptr;
  bool listed_ = false;
};

class MagicShield final : public MapShield {
 public:
  static constexpr int32_t kSaveType = 24;
  MagicShield() = default;
  using MapShield::MapShield;
  const char* GetDebugName() override { return "MagicShield:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int CanReceiveEffect(const EffectValues& /*effect*/) override { return 0; }
  void Dissolve() override { Remove(false); }
  // Inside the sphere of the spell's radius (world points, all three axes).
  bool Contains(const MapCoords& at) override;
};

// An orientation (three rows), a position and a scale.
struct ShieldPose {
  float rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  TW3DVector at{0, 0, 0};
  float scale = 1.0f;
  void Archive(GameArchive& ar);
};

class PhysicalShield final : public MapShield {
 public:
  static constexpr int32_t kSaveType = 23;
  static constexpr int32_t kEffectFile = 67;
  static constexpr int32_t kMaterialRow = 10;
  // The cone's height in mesh units (scaled by the pose).
  static constexpr float kConeHeight = 30.0f;
  PhysicalShield() = default;
  PhysicalShield(const MapCoords& at, GObjectInfo* row, SpellShield* owner, float size);

  const char* GetDebugName() override { return "PhysicalShield:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int CanReceiveEffect(const EffectValues& effect) override;
  // Starts fading and forgets its spell.
  void Dissolve() override;
  // Its effect goes first.
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  // A heavy thrown thing (a rock, a tree) drains the spell by its impact.
  void HitBy(PhysicsObject* record, int how) override;
  // The cone of the display height over the disc of the object's radius.
  bool Contains(const MapCoords& at) override;
  void TurnStep() override;
  void FrameStep() override;

  // The poses from the display's, two turn steps, then the effect.
  void Setup(float size);
  void SetFullScale(float value);
  // The swell of the shield this turn before any fade (0..1).
  float Growth() const;
  float SecondsSinceCreation() const;
  // Where its effect stands: the apex of the cone in the pose.
  static TW3DVector CrownOf(const ShieldPose& pose);

  float reserved = 1.0f;
  uint32_t created = 0;
  uint8_t alpha = 255;
  ShieldPose current;
  ShieldPose previous;
  float startScale = 0.0f;
  float fullScale = 1.0f;
  float spinStart = 0.0f;
  float spinEnd = 0.15f;
  float spinAngle = 0.0f;
  float bobAngle = 0.0f;
  GameThing* effect = nullptr;
  uint8_t fading = 0;
  float fadeTime = 0.0f;
  bool drawn = false;  // LOCAL: submitted for drawing in the last frame
};
