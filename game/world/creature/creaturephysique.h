// The creature's physique: its age, strength, fatness, energy, exhaustion,
// dehydration, need to relieve itself, its feeling of temperature and its
// size; the thing in its hand and its turns lived; how each turn drains and
// restores them and grows the creature; what a finished action costs; and
// the physique file its owner keeps.
// Contract: main (game) thread; the creature embeds its physique. GAME
// STATE: saved with the creature; the two birth draws come from the
// synchronised generator, after the mind's.
#pragma once

#include <cstdint>
#include <string>

class Creature;
class CreatureInfo;
class GameArchive;
class GameThing;

// Stand-in: the creature kinds' physique values as fixed defaults (the balance records do not name them yet):
// an age period of 60 s, base strength and fatness 0.5, strength decay 0.999999 a turn, strength gain scale 1,
// fatness loss 0.0001, start energy 1, energy drain 0.00005, fast exhaustion below energy 0.2, exhaustion
// rate 0.0002, dehydration over 1800 s, preferred temperature 15, temperature feeling 0 at birth, growth
// period 3600 s, start size 1, effect levels 0, 1 and 0, and the morph's base strength 0.5. Replaced by: the
// creature balance record's (CreatureInfo) physique fields.
struct CreaturePhysiqueKind {
  float agePeriod = 60.0f;
  float baseStrength = 0.5f;
  float strengthDecay = 0.999999f;
  float strengthGainScale = 1.0f;
  float baseFatness = 0.5f;
  float fatnessLoss = 0.0001f;
  float startEnergy = 1.0f;
  float energyDrain = 0.00005f;
  float fastExhaustionEnergy = 0.2f;
  float exhaustionRate = 0.0002f;
  float dehydrationTime = 1800.0f;
  float preferredTemperature = 15.0f;
  float startTemperature = 0.0f;
  float growthPeriod = 3600.0f;
  float startSize = 1.0f;
  float effectLevels[3] = {0.0f, 1.0f, 0.0f};
  float morphBaseStrength = 0.5f;
};
CreaturePhysiqueKind CreaturePhysiqueKindOf(const CreatureInfo* kind);

// Stand-in: the action balance records name no physique costs: every action's strength change, energy cost
// and exhaustion cost is 0. Replaced by: the action's balance record (CreatureActionInfo) cost fields.
struct CreatureActionCosts {
  float strength = 0.0f;
  float energy = 0.0f;
  float exhaustion = 0.0f;
};
CreatureActionCosts CreatureActionCostsOf(int32_t action);

// The smallest growth of one growth step.
inline constexpr float kCreatureMinimumGrowth = 2.7e-7f;
// The size's bounds.
inline constexpr float kCreatureMaximumSize = 2.0f;
// The display scale inside the temple's pen.
inline constexpr float kCreaturePenScale = 0.22f;

class CreaturePhysique {
 public:
  // The start values of a creature of the kind made with the birth value
  // (no draws: DrawBirth takes them).
  void Init(const CreaturePhysiqueKind& kind, int32_t birth);
  // Strength and Fatness: the kind's base + a draw of 0.2 - 0.1 each,
  // strength first, in every case.
  void DrawBirth(const CreaturePhysiqueKind& kind);

  // The turn's step (run while the growth switch is on and the stage is at
  // least 1): age, strength from carrying, growth, strength decay, energy,
  // starvation, exhaustion, dehydration and the temperature feeling.
  void Update(Creature& c, const CreaturePhysiqueKind& kind);
  // What a finished action costs.
  void AfterAction(Creature& c, int32_t action);
  // One growth step for the creature's current action (at least
  // kCreatureMinimumGrowth, tripled while it sleeps).
  float GrowthStep(const CreaturePhysiqueKind& kind, int32_t action) const;

  // Set unclamped, or added and clamped to [0, 1]; both then set the body's
  // strength morph.
  void SetStrength(Creature& c, float v);
  void AddStrength(Creature& c, float d);
  // The body's strength morph for the strength: clamp((base x 0.2 +
  // strength x 0.8) x 2 - 1, -1, 1).
  float StrengthMorph(const CreaturePhysiqueKind& kind) const;
  // The cells of the square the creature's vision walks for a body height.
  static int32_t ViewSquareCells(float height);
  bool IsOverExhausted() const { return exhaustion >= 0.8f; }
  // The effect level the over-exhausted body shows (the kind's second), or
  // -1 when it is not over-exhausted.
  float ExhaustionEffectLevel(const CreaturePhysiqueKind& kind) const {
    return IsOverExhausted() ? kind.effectLevels[1] : -1.0f;
  }

  // Written and read as the mind file is (magic word, version, fields; a
  // temporary name renamed over the old file).
  bool SavePhysique(const std::string& path) const;
  bool LoadPhysique(const std::string& path);

  int32_t age = 0;
  float strength = 0.5f;
  float fatness = 0.5f;
  // The fatness the body shows, following fatness a little each turn.
  float displayedFatness = 0.5f;
  float energy = 1.0f;
  // The signed value that follows strength (-1 .. 1) and the one that
  // follows energy; only scripts set them so far.
  float strengthTrend = 0.0f;
  float energyTrend = 0.0f;
  // The body's hit value (0 .. 1), which the hit handling raises and lowers.
  float bodyHit = 0.0f;
  float poo = 0.0f;
  float exhaustion = 0.0f;
  float dehydration = 0.0f;
  int32_t avoidingObject = 0;
  GameThing* held = nullptr;
  // The turns lived (counted by the creature's turn): they drive the age.
  int32_t turnsUpdated = 0;
  // The size, 0..2, grown over life (the body's scale follows it).
  float scale = 1.0f;
  float defaultSpeed = 0.0f;
  float alternateSpeed = 0.0f;
  // The feeling of temperature, -1 cold .. 1 hot.
  float temperature = 0.0f;
  // The fifth value desire source 42 reads.
  float fifthValue = 0.0f;
  float startingFatness = 0.5f;
  int32_t birth = 0;
  float effectLevels[3] = {};
  float spare = 0.0f;
  // The body's time step is this times the turn's length.
  float animationSpeed = 1.0f;
  float strategyValue = 0.0f;
  int32_t highlight = 0;
};

// The physique's, the attitudes' and the exploration map's fields a saved
// creature keeps beside its older record.
void CreatureArchiveGrowth(Creature& c, GameArchive& ar);
