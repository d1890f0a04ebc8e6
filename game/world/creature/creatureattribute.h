// The attributes a creature describes a thing by: a short list of discrete
// features (its allegiance, type, life, size...), one per attribute kind the
// thing's object type carries. A belief keeps one list for its thing; the
// decision trees split lessons by these values.
// Contract: main (game) thread; the belief owns its list. GAME STATE: saved
// with the belief.
#pragma once

#include <cstdint>

class GameArchive;
class GameThing;

// The attribute kinds 0..22; 23 means no attribute.
inline constexpr int32_t kAttributeKinds = 23;
inline constexpr int32_t kAttributeNone = 23;

class CreatureAttributeList {
 public:
  // The kinds the object type's template carries, in template order, each
  // value 0 until read.
  void MakeForType(int32_t objectType);
  // Reads every value from the thing as seen by the player (the owner of
  // the creature holding the belief); only the dynamic kinds when asked.
  void Evaluate(const GameThing& thing, int32_t player, bool dynamicOnly);
  int32_t Count() const { return count_; }
  int32_t KindAt(int32_t i) const { return kinds_[i]; }
  int32_t ValueAt(int32_t i) const { return values_[i]; }
  // The value of a kind the list carries; -1 when it carries none.
  int32_t ValueOf(int32_t kind) const;
  void SetValueAt(int32_t i, int32_t value) { values_[i] = value; }
  void Archive(GameArchive& ar);

 private:
  int32_t count_ = 0;
  int32_t kinds_[kAttributeKinds] = {};
  int32_t values_[kAttributeKinds] = {};
};
