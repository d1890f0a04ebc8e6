// An alignment: a value from -1 (evil) to +1 (good) and the change its
// owner's deeds gathered since its owner last applied it. A deed adds its
// weighted amount to the pending change (amplified when it pulls against
// the value's side, damped when it pushes further); once a turn the owner
// applies the pending change, clamped to [-1, 1] and scaled by the owner's
// alignment scale. Read raw or as one of seven bands.
// Contract: main (game) thread; the owner (a creature, a player's record)
// embeds it. GAME STATE: saved by its owner.
#pragma once

#include <cstdint>

class Creature;
class GameThing;
struct EffectValues;

// The kinds of thing the alignment rows weigh deeds by.
inline constexpr int32_t kAlignmentKinds = 14;
inline constexpr int32_t kAlignmentKindCreature = 2;
inline constexpr int32_t kAlignmentKindUnimportant = 13;
// The alignment scale of an ordinary thing.
inline constexpr float kThingAlignmentScale = 1.0f / 36000.0f;

class GAlignment {
 public:
  // Clamped to [-1, 1].
  void Set(float v);
  // value += change, clamped.
  void Update(float change);
  // 0 (-1) .. 3 (0) .. 6 (+1).
  static int32_t ToBand(float value);
  int32_t Band() const { return ToBand(value); }
  // The change as it counts against the value now.
  float Weight(float change) const;
  // The weighted change added to the pending change.
  void AddWeighted(float change) { pending += Weight(change); }
  // The turn's step: the pending change clamped to [-1, 1], times the
  // owner's scale, onto the value; pending back to 0.
  void ApplyPending(float ownerScale);
  // The scaled change ApplyPending will make (what guidance is told).
  float ScaledPending(float ownerScale) const;

  // ---- deeds ----
  // A town's change from its met desires, a reaction's amount, a villager's
  // change at home: weighted.
  void AddTownChange(float amount) { AddWeighted(amount); }
  void AddReactionChange(float amount) { AddWeighted(amount); }
  void AddVillagerChange(float amount) { AddWeighted(amount); }
  // An effect on a thing of the kind that lost `lost` life: nothing when
  // none was lost; else each of crush, hit, heal and fly-away, then burn (the
  // burn amount for the thing), times its row's weight for the kind times
  // (|lost| + the effect base), weighted and added one by one.
  void AddEffectChange(const EffectValues& effect, int32_t kind, float lost, float burnAmount, float effectBase);
  // A script's change: amount x the script factor, applied at once.
  void AddScriptChange(float amount, float scriptFactor) { Update(amount * scriptFactor); }
  // A storage pit's: factor x the giving value (amount above 0) or the
  // taking value.
  void AddStoragePitChange(float amount, float factor, float giving, float taking) {
    AddWeighted(factor * (amount > 0.0f ? giving : taking));
  }
  // A tree planted (+ the tree amount) or uprooted (-).
  void AddTreeChange(bool planted, float treeAmount) { AddWeighted(planted ? treeAmount : -treeAmount); }
  // A death: the reason's amount, doubled for a special villager, halved
  // for an animal; added unweighted.
  void AddDeathChange(float amount, bool specialVillager, bool animal) {
    pending += amount * (specialVillager ? 2.0f : 1.0f) * (animal ? 0.5f : 1.0f);
  }

  float value = 0.0f;
  float pending = 0.0f;
};

// The kind of thing the alignment rows weigh a deed on it by (0..13).
int32_t AlignmentKindOf(GameThing* thing);
// The row's weight of an effect value (0 burn .. 4 fly-away) for the kind.
float AlignmentRowWeight(int32_t value, int32_t kind);

// The creature's deed of the turn: with a valid plan, its desire's
// alignment factor x the kind's (for desire 4 at a thing that can die, the
// burn row's weight for the thing's kind instead), weighted and added.
void CreatureAddActionChange(Creature& c);
