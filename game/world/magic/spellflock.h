// The flock miracles: a stream of spell animals born along the caster's
// path, a fixed number a second up to a most, that join one flock whose
// leader heads for a point in front of the stream. SpellFlockFlying makes
// doves for a caster of good alignment and bats otherwise; SpellFlockGround
// makes wolves that run from the birth point to the formation.
// Contract: main (game) thread, inside the turn (the spells' step).
// GAME STATE: births are counted from the turn length alone, jittered by
// the synchronised generator in birth order; the animals belong to the map
// and the flock to the game's animals, the spell keeps only references to
// them. The flying flock's birth effect is local-only and not saved.
#pragma once

#include <cstdint>
#include <vector>

#include "game/world/magic/spell.h"

class Flock;
class GAnimalInfo;
class Living;

class SpellFlock : public SpellWithObjects {
 public:
  SpellFlock() = default;
  SpellFlock(int32_t type, GameThing* spellCaster) : SpellWithObjects(type, spellCaster) {}

  void Archive(GameArchive& ar) override;
  // The hand's origin remembered, the flock made at the target (its two
  // sizes 80), then the spell's start.
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  // The animals' share of the power per action plus the row's upkeep.
  float GetUpkeep() override;
  // While it grows, a hand-cast flock follows its owner's hand.
  bool FollowsInterface(GameThing* status) override;

  virtual float GetBirthRate() { return 12.0f; }
  // The record's animal count times the boost factor, to the nearest.
  virtual int32_t GetMaxAnimals();
  virtual float GetSpacing();
  virtual float GetFanAngle() { return 2.0f; }

  // The point the animal born at the origin heads for, on the map when the
  // answer is true (the spacing halved until it fits or is 10 or less).
  bool GetFormationPoint(const MapCoords& birthOrigin, MapCoords* out);
  // The record words.
  int32_t AnimalCount();
  float WordFloat(int32_t offset);

  Flock* flock = nullptr;
  int32_t made = 0;
  float due = 0.0f;
  MapCoords origin;  // map x and z of the hand's origin at the last turn
  float originHeight = 0.0f;
  uint32_t reserved = 0;
  // Where each animal of the list was at the last turn's shield test (its
  // move since then is what may cross a shield); saved with the spell.
  struct SeenAt {
    Object* animal = nullptr;
    TW3DVector at{0, 0, 0};
  };
  std::vector<SeenAt> lastSeen;

 protected:
  // The births of one turn; the species, height and how each newcomer
  // sets off are the kind's.
  struct Births {
    GAnimalInfo* species = nullptr;
    bool onGround = false;
  };
  void Birth(const Births& kind, float oldDue);
  // What the kind does with a newborn animal (before it sets off) and how
  // it sets off (the leader to the formation point, the rest after it).
  virtual void Newborn(Living* animal, const MapCoords& at, const MapCoords& formation) = 0;
  virtual void SetOff(Living* animal, const MapCoords& from, const MapCoords& to, bool leader) = 0;
  // The shields crossed, then the things' step; the flock follows its leader.
  int FlockTurn();
  void DropGoneFlock();
  void TakeOrigin(MapCoords* at, float* height);
};

class SpellFlockFlying final : public SpellFlock {
 public:
  static constexpr int32_t kSaveType = 13;
  static constexpr int32_t kDove = 20;
  static constexpr int32_t kBat = 21;
  SpellFlockFlying() = default;
  SpellFlockFlying(int32_t type, GameThing* spellCaster) : SpellFlock(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellFlockFlying:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Archive(GameArchive& ar) override;
  void Remove(bool deleteNow) override;
  int StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                      const CastSource& source) override;
  int Process() override;
  void Draw() override;
  // 124 for doves, 125 for bats.
  int32_t GetEffectNumber() override;
  // The owner's alignment is at least the record's threshold.
  bool IsGood();

  GameThing* birthEffect = nullptr;  // LOCAL: not saved
  uint32_t reservedWords[2] = {0, 0};
  uint8_t reservedByte = 0;

 protected:
  void Newborn(Living* animal, const MapCoords& at, const MapCoords& formation) override;
  void SetOff(Living* animal, const MapCoords& from, const MapCoords& to, bool leader) override;
};

class SpellFlockGround final : public SpellFlock {
 public:
  static constexpr int32_t kSaveType = 14;
  static constexpr int32_t kWolf = 22;
  SpellFlockGround() = default;
  SpellFlockGround(int32_t type, GameThing* spellCaster) : SpellFlock(type, spellCaster) {}

  const char* GetDebugName() override { return "SpellFlockGround:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int Process() override;
  int32_t GetEffectNumber() override { return 126; }

 protected:
  void Newborn(Living* animal, const MapCoords& at, const MapCoords& formation) override;
  void SetOff(Living* animal, const MapCoords& from, const MapCoords& to, bool leader) override;
};

// The seed graphic of the flying flock for an alignment value: 11 for doves,
// else 1.
int32_t FlockFlyingSeedGraphicKind(const GMagicInfo* info, float alignment);
