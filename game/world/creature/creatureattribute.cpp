/*
 * Describes any game thing as a short list of numbered attributes that a creature's mind can
 * compare, print and save. MakeForType picks the kinds that suit an object type from fixed
 * templates, and Evaluate then fills each slot through ReadKind, which inspects the thing from one
 * player's point of view. The kKinds table supplies names, value limits and the dynamic mark,
 * which lets Evaluate refresh just the changeable slots. The feedback grade functions are separate
 * and map amounts from -1 to 1 onto named grades.
 */
#include "game/world/creature/creatureattribute.h"

#include <cstdio>

#include "game/core/balance/inforecords_creature.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/animals/animal.h"
#include "game/world/animals/flock.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturekind.h"
#include "game/world/creature/creatures.h"
#include "game/world/features/feature.h"
#include "game/world/forests/forest.h"
#include "game/world/magic/spell.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/rocks/rock.h"
#include "game/world/temple/citadel.h"
#include "game/world/things/abode.h"
#include "game/world/things/field.h"
#include "game/world/things/living.h"
#include "game/world/things/mobile.h"
#include "game/world/things/pot.h"
#include "game/world/trees/tree.h"

namespace {

namespace ak = attributekind;

// A kind's entry: name, label, value count, dynamic, value texts (null: the
// value number printed).
struct KindRow {
  const char* name;
  const char* label;
  // Evaluate caps readings at this count minus 1, and Archive refuses loaded values at or above
  // it. It may exceed the number of texts: sub-type allows 32 values but has 14 texts.
  int32_t values;
  bool dynamic;
  const char* const* texts;
  // Also tells the rows apart: above 0 for a text list, 0 for values printed as numbers, -1 for
  // names taken from the desire table.
  int32_t textCount;
};

// In each text list the position is the value, so inserting or reordering entries renames the
// values that ReadKind returns and that saved lists hold.
constexpr const char* kAllegianceTexts[] = {"Friendly", "Enemy", "Ally"};
constexpr const char* kOriginTexts[] = {"Natural", "Man-made", "Magic"};
constexpr const char* kAnimateTexts[] = {"False", "True"};
constexpr const char* kHarderTexts[] = {"false", "true"};
constexpr const char* kTypeTexts[] = {"Town",      "Forest",   "Citadel",    "Abode",       "CitadelPart", "Tree",
                                      "Villager",  "Animal",   "Creature",   "MagicLiving", "Spell",       "Field",
                                      "Rock",      "LumpOfPoo", "Food",      "Feature",     "Pot",         "SpellIcon",
                                      "SpellSeed", "MobileObject", "Context", "SmallObject", "Flock",      "Totem"};
constexpr const char* kLifeTexts[] = {"Low", "High"};
constexpr const char* kTribeTexts[] = {"Celtic",   "African", "Aztec", "Japanese", "Indian",
                                       "Egyptian", "Greek",   "Norse", "Tibetan"};
constexpr const char* kBeliefTexts[] = {"VeryLow", "Low", "Medium", "High"};
constexpr const char* kNeedTexts[] = {"Food",     "Wood",     "Shelter", "Protection", "Worship", "Children",
                                      "Health",   "Water",    "Rest",    "Happiness",  "Jobs",    "Storage",
                                      "Defence",  "Festival", "Mercy",   "Belief",     "Land"};
constexpr const char* kSizeTexts[] = {"Small", "Medium", "Large"};
constexpr const char* kHeightTexts[] = {"VerySmall", "Small", "Medium", "Big"};
constexpr const char* kCarryingTexts[] = {
    "Abode",   "Creature",  "Villager",   "Magic",    "Animal", "Lightning",  "ForestTree", "FirewallSection",
    "CitadelPart", "Terrain", "MagicLiving", "Wall",  "FakeWall", "SpellSeed", "Boundry",    "Ball",
    "Shot",    "ComputerPlayer", "Field", "Feature", "MobileObject", "Pot",   "Football",   "Ground",
    "Prayer",  "ShowNeed",  "Dummy"};
constexpr const char* kJobTexts[] = {"None",      "Fisherman", "Forester", "Farmer",    "Shepherd", "Leader",
                                     "Housewife", "Trader",    "Last",     "HOUSEWIFE", "FORESTER", "FISHERMAN",
                                     "FARMER",    "SHEPHERD",  "LEADER",   "TRADER",    "LAST"};
constexpr const char* kSexTexts[] = {"Male", "Female"};
constexpr const char* kMobileTexts[] = {"Barrel", "Cart",     "PotA",    "PotB",     "Food",     "Poo",    "WaterJug",
                                        "Arrow",  "Ball",     "Cart",    "FoodPot",  "WoodPot",  "FoodPile", "WoodPile"};
constexpr const char* kAbodeTexts[] = {"Invalid", "Living",  "Invalid", "Windmill",  "Totem",
                                       "Invalid", "Invalid", "Invalid", "StoragePit"};
// Here and in the fire texts 0 is the "yes" state, the reverse of the False/True lists above, and
// ReadKind returns 0 and 1 to match.
constexpr const char* kBeingBuiltTexts[] = {"IsBeingBuilt", "IsNotBeingBuilt"};
constexpr const char* kOnFireTexts[] = {"IsOnFire", "IsNotOnFire"};

// The array is taken by reference so that its length is deduced, which keeps textCount in step
// when a text is added.
template <std::size_t N>
constexpr KindRow Row(const char* name, const char* label, int32_t values, bool dynamic, const char* const (&t)[N]) {
  return {name, label, values, dynamic, t, static_cast<int32_t>(N)};
}
constexpr KindRow Numbered(const char* name, const char* label, int32_t values, bool dynamic) {
  return {name, label, values, dynamic, nullptr, 0};
}

// The desire kind's texts are the desire records' names (the first text of
// each desire table row).
constexpr KindRow kKinds[kAttributeKinds] = {
    Row("Allegiance", "Allegiance", 3, true, kAllegianceTexts),
    Row("Origin", "Origin", 3, false, kOriginTexts),
    Row("Animate", "Animate?", 2, false, kAnimateTexts),
    Numbered("PlayerNumber", "PlayerNumber", 8, false),
    Row("IsHarderThanMe", "HarderThanMe", 2, true, kHarderTexts),
    Numbered("CreatureType", "CreatureType", 17, true),
    Row("Type", "Type", 24, false, kTypeTexts),
    Row("Life", "Life", 2, true, kLifeTexts),
    Row("Tribe", "Tribe", 9, false, kTribeTexts),
    Row("Belief", "TownReligiousBelief", 4, true, kBeliefTexts),
    Row("NeedsMost", "TownNeedsMost", 17, true, kNeedTexts),
    Row("Size", "TownSize", 3, false, kSizeTexts),
    {"Desire", "CreatureDesire", 41, true, nullptr, -1},
    Row("Height", "Height", 4, true, kHeightTexts),
    Numbered("Spell", "CreatureSpellKnowledge", 43, true),
    Row("Carrying", "CreatureCarryingWhat", 45, true, kCarryingTexts),
    Row("Size", "ForestSize", 3, true, kSizeTexts),
    Row("Job", "Job", 17, false, kJobTexts),
    Row("Sex", "Sex", 2, false, kSexTexts),
    Row("Type", "SubType", 32, false, kMobileTexts),
    Row("AbodeType", "SubType", 32768, false, kAbodeTexts),
    Row("BeingBuilt", "AbodeBeingBuilt?", 2, true, kBeingBuiltTexts),
    Row("OnFire", "OnFire?", 2, true, kOnFireTexts),
};

// The templates: the seven general kinds, then the type's own.
constexpr int32_t kTownKinds[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 8};
// The numbers are positions in kKinds, so a row inserted there shifts the meaning of every
// template. Order matters too, because lists are compared slot by slot.
constexpr int32_t kForestKinds[] = {0, 1, 2, 3, 4, 5, 6, 16};
constexpr int32_t kAbodeKinds[] = {0, 1, 2, 3, 4, 5, 6, 20, 7, 22, 21};
constexpr int32_t kVillagerKinds[] = {0, 1, 2, 3, 4, 5, 6, 18, 17, 7, 22};
constexpr int32_t kCreatureKinds[] = {0, 1, 2, 3, 4, 5, 6, 12, 13, 14, 15};
constexpr int32_t kGeneralKinds[] = {0, 1, 2, 3, 4, 5, 6};

bool ValidKind(int32_t kind) { return kind >= 0 && kind < kAttributeKinds; }

Creature* CreatureOf(GameThing& thing) { return thing.AsCreature(); }

int32_t PlayerNumberOf(GameThing& thing) {
  GPlayer* p = thing.GetPlayer();
  const int32_t n = p != nullptr ? CurrentGame().World().PlayerNumber(p) : -1;
  // Numbers 0 to 6 are kept and everything else, including a thing with no player, shares 7, which
  // fits the eight values of the kind.
  return n >= 0 && n < 7 ? n : 7;
}

// The player's own creature (the first of the game's creatures it owns).
Creature* PlayersCreature(int32_t player) {
  const Creatures* list = BoundCreatures();
  // The list test sits in the loop condition, so with no creature list bound the loop never starts
  // and the result is null.
  for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
    if (list->At(i)->OwnerNumber() == player) return list->At(i);
  return nullptr;
}

// The object's origin code: towns and buildings are man-made.
int32_t OriginOf(GameThing& thing) {
  if (dynamic_cast<Town*>(&thing) != nullptr || thing.AsAbode() != nullptr) return 1;
  return 0;
}

// Each limit belongs to the band above it: belief 0.4 reads 2 (Medium), and from 0.6 upwards it
// reads 3 (High). Without a town or a player from 0 to 7 the answer is 0.
int32_t TownBeliefBand(Town* town, int32_t player) {
  if (town == nullptr || player < 0 || player >= 8) return 0;
  const float b = town->GetBeliefIn(player);
  if (b < 0.2f) return 0;
  if (b < 0.4f) return 1;
  if (b < 0.6f) return 2;
  return 3;
}

// With the town limits 20 and 40, 19 people read Small, 20 read Medium and 40 read Large.
int32_t SizeBand(int32_t n, int32_t mediumFrom, int32_t largeFrom) {
  if (n < mediumFrom) return 0;
  return n >= largeFrom ? 2 : 1;
}

// A creature at scale 1.0 falls in 0.75 to 1.25 and reads 2, Medium.
int32_t HeightBand(float s) {
  if (s < 0.25f) return 0;
  if (s < 0.75f) return 1;
  if (s < 1.25f) return 2;
  return 3;
}

int32_t KnownMagicCount(Creature& c) { return c.mind.learning.known.Count(1); }

// The player is the one looking, and matters for allegiance, belief and the harder-than-me test. A
// kind that does not apply to the thing mostly reads 0, but the building and fire kinds read 1
// because there 0 means "yes".
int32_t ReadKind(int32_t kind, GameThing& thing, int32_t player) {
  Creature* creature = CreatureOf(thing);
  auto* object = dynamic_cast<Object*>(&thing);
  auto* town = dynamic_cast<Town*>(&thing);
  switch (kind) {
    case ak::kAllegiance:
      // An unowned thing reads player 7, so for players 0 to 6 it counts as Enemy.
      return PlayerNumberOf(thing) == player ? 0 : 1;
    case ak::kOrigin:
      return OriginOf(thing);
    case ak::kAnimate:
      return dynamic_cast<Living*>(&thing) != nullptr ? 1 : 0;
    case ak::kPlayerNumber:
      return PlayerNumberOf(thing);
    case ak::kIsHarderThanMe: {
      if (creature == nullptr || player < 0 || player >= 8) return 0;
      Creature* mine = PlayersCreature(player);
      // Hardness is judged by display height alone. The comparison is strict, so the player's own
      // creature compared with itself, or an equally tall one, reads false.
      return mine != nullptr && creature->GetDisplayHeight() > mine->GetDisplayHeight() ? 1 : 0;
    }
    case ak::kCreatureType:
      return creature != nullptr ? CreatureKindIndex(creature->Kind()) : 0;
    case ak::kType:
      return AttributeObjectTypeOf(thing);
    case ak::kLife:
      // Exactly 0.2 life still reads Low, as does a thing that is no Object.
      return object != nullptr && object->GetLife() > 0.2f ? 1 : 0;
    case ak::kTribe:
      return town != nullptr ? town->tribe : 0;
    case ak::kTownBelief:
      return TownBeliefBand(town, player);
    case ak::kTownNeedsMost:
      // Stand-in: the town's 17 needs are not kept as one list of values, so no need is above 0 and the town
      // reads -1 (no value). Replaced by: the town's needs (the towns' desires).
      return -1;
    case ak::kTownSize:
      // Adults and children are added before the size is banded, so 15 adults and 10 children make
      // a Medium town.
      return town != nullptr ? SizeBand(static_cast<int32_t>(town->stats.adults + town->stats.children), 20, 40) : 0;
    case ak::kCreatureDesire:
      // The action indexes the table below, so a plan without a usable action has to leave here
      // with 0.
      if (creature == nullptr || creature->mind.plan.action < 0 || creature->mind.plan.action >= kCreatureActionInfoCount)
        return 0;
      // The desire is looked up from the planned action's row, not taken from the plan's own
      // desire.
      return CreatureActionInfoTable()[creature->mind.plan.action].own.I32(152);
    case ak::kCreatureHeight:
      return creature != nullptr ? HeightBand(creature->physique.scale) : 0;
    case ak::kCreatureSpellKnowledge:
      return creature != nullptr ? KnownMagicCount(*creature) : 0;
    case ak::kCreatureCarrying:
      // Stand-in: the object records carry no object class code, so a creature holding a thing reads class 0
      // and one holding nothing 29. Replaced by: the held thing's balance record's class code.
      return creature != nullptr && creature->physique.held != nullptr ? 0 : 29;
    case ak::kForestSize:
      if (auto* forest = dynamic_cast<Forest*>(&thing)) return SizeBand(forest->TreeCount(), 10, 20);
      return 0;
    case ak::kVillagerJob:
      if (auto* v = dynamic_cast<Villager*>(&thing)) return v->Kind() != nullptr ? v->Kind()->Job() : 0;
      return 0;
    case ak::kSex:
      if (auto* v = dynamic_cast<Villager*>(&thing)) return v->Kind() != nullptr ? v->Kind()->Sex() : 0;
      return 0;
    case ak::kMobileObjectType:
      if (auto* m = dynamic_cast<MobileObject*>(&thing)) return m->MobileKind();
      return 0;
    case ak::kAbodeType:
      if (Abode* a = thing.AsAbode()) return a->GetKindNumber();
      return 0;
    case ak::kAbodeBeingBuilt:
      if (Abode* a = thing.AsAbode()) return (a->stateFlags & kFixedUnderConstruction) != 0 ? 0 : 1;
      return 1;
    case ak::kOnFire:
      return object != nullptr && object->IsOnFire() != 0 ? 0 : 1;
    default:
      return 0;
  }
}

}  // namespace

// These four accept any number: a kind outside the table gets a placeholder name, an empty label,
// no values, and counts as not dynamic.
const char* AttributeName(int32_t kind) { return ValidKind(kind) ? kKinds[kind].name : "NULL"; }
const char* AttributeLabel(int32_t kind) { return ValidKind(kind) ? kKinds[kind].label : ""; }
int32_t AttributeValueCount(int32_t kind) { return ValidKind(kind) ? kKinds[kind].values : 0; }
bool AttributeIsDynamic(int32_t kind) { return ValidKind(kind) && kKinds[kind].dynamic; }

std::string AttributeValueName(int32_t kind, int32_t value) {
  if (!ValidKind(kind)) return "NULL";
  const KindRow& row = kKinds[kind];
  // This must come before the test for missing texts: the desire row has null texts as well and
  // would otherwise print its desires as numbers.
  if (row.textCount < 0) {
    if (value < 0 || value >= kCreatureInitialDesireInfoCount) return "";
    return CreatureInitialDesireInfoTable()[value].own.Text(0);
  }
  // Numbered kinds are printed without a range check, so -1 comes out as "-1".
  if (row.texts == nullptr) return std::to_string(value);
  // A value within the kind's count can still lack a text: carrying 29, the reading for empty
  // hands, gives an empty string.
  if (value < 0 || value >= row.textCount) return "";
  return row.texts[value];
}

// The pointer handed out refers to a static array that the caller must not free. The counts are
// written by hand and must match the array lengths, or MakeForType would read past the end or miss
// kinds.
int32_t AttributeTemplateKinds(int32_t objectType, const int32_t** kinds) {
  auto give = [kinds](const int32_t* k, int32_t n) {
    *kinds = k;
    return n;
  };
  switch (objectType) {
    case objecttype::kTown: return give(kTownKinds, 11);
    case objecttype::kForest: return give(kForestKinds, 8);
    case objecttype::kAbode: return give(kAbodeKinds, 11);
    case objecttype::kVillager: return give(kVillagerKinds, 11);
    case objecttype::kCreature: return give(kCreatureKinds, 11);
    // A context has no attributes: the pointer is still set, but the count of 0 means nothing is
    // read through it.
    case objecttype::kContext: return give(kGeneralKinds, 0);
    default:
      if (objectType < 0 || objectType >= kObjectTypes) return give(kGeneralKinds, 0);
      // The remaining types in range get just the seven general kinds.
      return give(kGeneralKinds, 7);
  }
}

int32_t AttributeObjectTypeOf(GameThing& thing) {
  namespace ot = objecttype;
  // The first match wins, so for a thing that passes several tests the order decides. Put a new
  // derived type above the broader test it would also pass; whatever matches nothing is a small
  // object.
  if (thing.AsCreature() != nullptr) return ot::kCreature;
  if (dynamic_cast<Town*>(&thing) != nullptr) return ot::kTown;
  if (dynamic_cast<Forest*>(&thing) != nullptr) return ot::kForest;
  if (dynamic_cast<Citadel*>(&thing) != nullptr) return ot::kCitadel;
  if (dynamic_cast<CitadelPart*>(&thing) != nullptr) return ot::kCitadelPart;
  if (dynamic_cast<Totem*>(&thing) != nullptr) return ot::kTotem;
  if (dynamic_cast<Field*>(&thing) != nullptr) return ot::kField;
  if (thing.AsAbode() != nullptr) return ot::kAbode;
  if (thing.AsTree() != nullptr) return ot::kTree;
  if (dynamic_cast<Villager*>(&thing) != nullptr) return ot::kVillager;
  if (dynamic_cast<Animal*>(&thing) != nullptr) return ot::kAnimal;
  if (dynamic_cast<Spell*>(&thing) != nullptr) return ot::kSpell;
  if (dynamic_cast<Rock*>(&thing) != nullptr) return ot::kRock;
  if (dynamic_cast<Feature*>(&thing) != nullptr) return ot::kFeature;
  if (dynamic_cast<Pot*>(&thing) != nullptr) return ot::kPot;
  if (thing.AsSpellIcon() != nullptr) return ot::kSpellIcon;
  if (thing.AsOneOffSpellSeed() != nullptr) return ot::kSpellSeed;
  if (dynamic_cast<MobileObject*>(&thing) != nullptr) return ot::kMobileObject;
  if (dynamic_cast<Flock*>(&thing) != nullptr) return ot::kFlock;
  return ot::kSmallObject;
}

// Eleven even steps: grade 0 is -1, grade 5 is 0 and grade 10 is +1. The grade itself is not
// range-checked.
float FeedbackGradeValue(int32_t grade) { return -1.0f + 0.2f * static_cast<float>(grade); }

const char* FeedbackGradeName(int32_t grade) {
  static constexpr const char* kNames[kFeedbackGrades] = {"Totally Bad",   "Very Bad",   "Bad",        "Quite Bad",
                                                          "Slightly Bad",  "OK",         "Slightly Good",
                                                          "Quite Good",    "Good",       "Very Good",  "Totally Good"};
  return grade >= 0 && grade < kFeedbackGrades ? kNames[grade] : "";
}

int32_t FeedbackGradeOf(float x) {
  for (int32_t g = 0; g < kFeedbackGrades; ++g) {
    const float d = x - FeedbackGradeValue(g);
    // Neighbouring grades are 0.2 apart, so the 0.25 reach overlaps and the lower grade is taken
    // when two fit: 0.1 is 0.3 from grade 4 and gives 5. An amount beyond every grade's reach,
    // such as 1.3, gives -1.
    if ((d < 0.0f ? -d : d) <= 0.25f) return g;
  }
  return -1;
}

void CreatureAttributeList::MakeForType(int32_t objectType) {
  const int32_t* kinds = nullptr;
  // Slots past the count are cleared below, so nothing remains of a longer list made earlier. The
  // values are only zeros until Evaluate runs.
  count_ = AttributeTemplateKinds(objectType, &kinds);
  for (int32_t i = 0; i < kAttributeKinds; ++i) {
    kinds_[i] = i < count_ ? kinds[i] : kAttributeNone;
    values_[i] = 0;
  }
}

void CreatureAttributeList::Evaluate(const GameThing& thing, int32_t player, bool dynamicOnly) {
  // The object operations the kinds read are the thing's own (not const).
  auto& t = const_cast<GameThing&>(thing);
  for (int32_t i = 0; i < count_; ++i) {
    const int32_t kind = kinds_[i];
    // Fixed kinds keep their earlier value here, so the first call after MakeForType must not be
    // dynamic-only, or slots such as type and origin would stay 0.
    if (dynamicOnly && !AttributeIsDynamic(kind)) continue;
    int32_t v = ReadKind(kind, t, player);
    const int32_t top = AttributeValueCount(kind) - 1;
    // Only the top is capped: a count of 50 in a kind with 43 values is stored as 42, while -1,
    // meaning no value, passes through.
    if (v > top) v = top;
    values_[i] = v;
  }
}

int32_t CreatureAttributeList::ValueOf(int32_t kind) const {
  for (int32_t i = 0; i < count_; ++i)
    if (kinds_[i] == kind) return values_[i];
  // The same -1 is returned for a kind the list lacks and for one whose stored value is -1, so the
  // result alone cannot tell them apart.
  return -1;
}

bool CreatureAttributeList::SetValueOf(int32_t kind, int32_t value) {
  for (int32_t i = 0; i < count_; ++i)
    if (kinds_[i] == kind) {
      // Stored as given, without the cap Evaluate applies; a value outside the kind's range would
      // be refused when a saved list is read back.
      values_[i] = value;
      return true;
    }
  return false;
}

int32_t CreatureAttributeList::ObjectType() const {
  const int32_t t = ValueOf(attributekind::kType);
  // A list without the type kind, such as an empty one, is taken to be a context.
  return t < 0 ? objecttype::kContext : t;
}

bool CreatureAttributeList::operator==(const CreatureAttributeList& other) const {
  if (count_ != other.count_) return false;
  // Only the used slots count, and they must agree in order as well as content.
  for (int32_t i = 0; i < count_; ++i)
    if (kinds_[i] != other.kinds_[i] || values_[i] != other.values_[i]) return false;
  return true;
}

void CreatureAttributeList::Archive(GameArchive& ar) {
  ar.Field(count_);
  // Checked before the loop because the count bounds the indexing of both fixed arrays.
  if (count_ < 0 || count_ > kAttributeKinds) {
    ar.Fail("attribute list count out of range");
    count_ = 0;
    return;
  }
  for (int32_t i = 0; i < count_; ++i) {
    ar.Field(kinds_[i]);
    ar.Field(values_[i]);
    // -1 is accepted because Evaluate can store it. On a bad entry the count goes to 0, leaving an
    // empty list instead of a partly loaded one.
    if (ar.Reading() && (!ValidKind(kinds_[i]) || values_[i] < -1 || values_[i] >= AttributeValueCount(kinds_[i]))) {
      ar.Fail("attribute kind or value out of range");
      count_ = 0;
      return;
    }
  }
}
