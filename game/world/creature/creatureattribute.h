// The attributes a creature describes a thing by: a short list of discrete
// features (its allegiance, type, life, size...), one per attribute kind the
// thing's object type carries. A belief keeps one list for its thing; the
// decision trees split lessons by these values. Beside the list: the table
// of the 23 kinds (names, labels, value texts, whether a value can change
// while the thing lives), the per-type templates (which kinds a thing of
// each of the 24 object types carries) and the eleven feedback grades.
// Contract: main (game) thread; the belief owns its list; the tables are
// constant. GAME STATE: saved with the belief and with every lesson.
#pragma once

#include <cstdint>
#include <string>

class GameArchive;
class GameThing;

// The attribute kinds 0..22; 23 means no attribute.
inline constexpr int32_t kAttributeKinds = 23;
inline constexpr int32_t kAttributeNone = 23;

// The kinds the learning code names.
namespace attributekind {
inline constexpr int32_t kAllegiance = 0;
inline constexpr int32_t kOrigin = 1;
inline constexpr int32_t kAnimate = 2;
inline constexpr int32_t kPlayerNumber = 3;
inline constexpr int32_t kIsHarderThanMe = 4;
inline constexpr int32_t kCreatureType = 5;
inline constexpr int32_t kType = 6;
inline constexpr int32_t kLife = 7;
inline constexpr int32_t kTribe = 8;
inline constexpr int32_t kTownBelief = 9;
inline constexpr int32_t kTownNeedsMost = 10;
inline constexpr int32_t kTownSize = 11;
inline constexpr int32_t kCreatureDesire = 12;
inline constexpr int32_t kCreatureHeight = 13;
inline constexpr int32_t kCreatureSpellKnowledge = 14;
inline constexpr int32_t kCreatureCarrying = 15;
inline constexpr int32_t kForestSize = 16;
inline constexpr int32_t kVillagerJob = 17;
inline constexpr int32_t kSex = 18;
inline constexpr int32_t kMobileObjectType = 19;
inline constexpr int32_t kAbodeType = 20;
inline constexpr int32_t kAbodeBeingBuilt = 21;
inline constexpr int32_t kOnFire = 22;
}  // namespace attributekind

// The 24 object types (the values of the Type kind).
inline constexpr int32_t kObjectTypes = 24;
namespace objecttype {
inline constexpr int32_t kTown = 0;
inline constexpr int32_t kForest = 1;
inline constexpr int32_t kCitadel = 2;
inline constexpr int32_t kAbode = 3;
inline constexpr int32_t kCitadelPart = 4;
inline constexpr int32_t kTree = 5;
inline constexpr int32_t kVillager = 6;
inline constexpr int32_t kAnimal = 7;
inline constexpr int32_t kCreature = 8;
inline constexpr int32_t kSpell = 10;
inline constexpr int32_t kField = 11;
inline constexpr int32_t kRock = 12;
inline constexpr int32_t kFeature = 15;
inline constexpr int32_t kPot = 16;
inline constexpr int32_t kSpellIcon = 17;
inline constexpr int32_t kSpellSeed = 18;
inline constexpr int32_t kMobileObject = 19;
inline constexpr int32_t kContext = 20;
inline constexpr int32_t kSmallObject = 21;
inline constexpr int32_t kFlock = 22;
inline constexpr int32_t kTotem = 23;
}  // namespace objecttype

// ---- the attribute table (constant) ----
// The kind's short name ("NULL" for 23 and beyond), its label used in the
// descriptions of trees and lessons (empty for none), its number of values
// (0 for none), value i's text ("NULL" for none; "%d" kinds print the
// number), and whether the value can change while the thing lives.
const char* AttributeName(int32_t kind);
const char* AttributeLabel(int32_t kind);
int32_t AttributeValueCount(int32_t kind);
std::string AttributeValueName(int32_t kind, int32_t value);
bool AttributeIsDynamic(int32_t kind);

// ---- the type templates (constant) ----
// The kinds a thing of the object type carries, in template order (the
// seven general kinds first, none for a context); the count, 0 for a type
// outside 0..23.
int32_t AttributeTemplateKinds(int32_t objectType, const int32_t** kinds);

// The object type (0..23) the creature sees the thing as.
int32_t AttributeObjectTypeOf(GameThing& thing);

// ---- feedback grades ----
inline constexpr int32_t kFeedbackGrades = 11;
inline constexpr int32_t kFeedbackGradeOk = 5;
// Grade g's value, -1.0 + 0.2 g.
float FeedbackGradeValue(int32_t grade);
const char* FeedbackGradeName(int32_t grade);
// The first grade from 0 up whose value lies within 0.25 of x; -1 when none.
int32_t FeedbackGradeOf(float x);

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

  // Sets the kind's value when the list carries it (false when not).
  bool SetValueOf(int32_t kind, int32_t value);
  // The object type the list describes (its Type value; the context's 20
  // for an empty list).
  int32_t ObjectType() const;
  bool operator==(const CreatureAttributeList& other) const;

 private:
  int32_t count_ = 0;
  int32_t kinds_[kAttributeKinds] = {};
  int32_t values_[kAttributeKinds] = {};
};
