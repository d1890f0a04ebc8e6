/*
 * Holds what rules and event conditions have in common: declaring and checking properties, gating
 * a run by its condition, and making or removing atoms. RunOnCollection asks a collection
 * condition once, then ApplyToCollection passes each admitted atom to ApplyToAtom, which derived
 * rules override. An atom condition is left to that walk, since its verdict can differ from atom
 * to atom.
 */
#include "game/particles/modifier.h"

#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/manager.h"
#include "game/particles/property.h"
#include "game/particles/save.h"

bool IsValidGroup(int32_t group) { return group >= -1 && group < kPSysGroups; }

// An empty result means valid; group 25 yields "Group 25 is outside -1..24" when the property is
// Group.
std::string CheckGroup(const char* property, int32_t group) {
  if (IsValidGroup(group)) return std::string();
  return std::string(property) + " " + std::to_string(group) + " is outside -1..24";
}

std::string CheckRange(const char* property, int32_t value, int32_t low, int32_t high) {
  if (value >= low && value <= high) return std::string();
  return std::string(property) + " " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
         std::to_string(high);
}

std::string CheckRange(const char* property, float value, float low, float high) {
  // Written as a test for being inside, so a NaN, which fails both comparisons, is reported as
  // outside.
  if (value >= low && value <= high) return std::string();
  return std::string(property) + " " + FormatEffectFloat(value) + " is outside " + FormatEffectFloat(low) + ".." +
         FormatEffectFloat(high);
}

// ---------------------------------------------------------------------------

void AtomCollectionModifier::DeclareProperties(PropertyMap& map) {
  Persistent::DeclareProperties(map);
  map.AddBoolProperty("RemoveOnCloseDown", &removeOnCloseDown);
  map.AddIntegerProperty("Group", &group, -1, 24);
  map.AddPointerProperty("Condition", &condition);
}

std::string AtomCollectionModifier::Validate() const { return CheckGroup("Group", group); }

void AtomCollectionModifier::Attach(AtomCollection*) { ++attachCount; }

void AtomCollectionModifier::Detach(AtomCollection*) { --attachCount; }

bool AtomCollectionModifier::ApplyToCollection(AtomCollection* collection) {
  return ApplyToAdmittedAtoms(collection, [this](AtomCore* atom) { ApplyToAtom(atom); });
}

void AtomCollectionModifier::ApplyToAtom(AtomCore*) {}

bool AtomCollectionModifier::RunOnCollection(AtomCollection* collection) {
  if (condition != nullptr && !condition->IsAtomCondition()) {
    // A verdict equal to invertResponse means not admitted: a false test skips the rule normally
    // but lets it run when inverted. Skipping returns true, so the rule stays on the collection
    // and is asked again; false would finish it there.
    if (condition->TestCollection(collection) == condition->invertResponse) return true;
  }
  return ApplyToCollection(collection);
}

bool AtomCollectionModifier::MayShareAtomWalk(AtomWalkTerms* terms) const {
  if (condition != nullptr && condition->IsAtomCondition()) return false;
  return SharesAtomWalk(terms);
}

// ---------------------------------------------------------------------------

void AtomCreateRule::DeclareProperties(PropertyMap& map) {
  AtomCollectionModifier::DeclareProperties(map);
  map.AddPointerProperty("PCreator", &creator);
  map.AddIntegerArrayProperty(
      "NextGroups", -1, 24, [this] { return static_cast<int32_t>(nextGroups.size()); },
      [this](int32_t n) { nextGroups.assign(static_cast<std::size_t>(n < 0 ? 0 : n), 0); },
      [this](int32_t i) { return nextGroups[static_cast<std::size_t>(i)]; },
      [this](int32_t i, int32_t v) {
        if (i >= 0 && static_cast<std::size_t>(i) < nextGroups.size()) nextGroups[static_cast<std::size_t>(i)] = v;
      });
}

std::string AtomCreateRule::Validate() const {
  // The base check comes first, and only the first fault found is returned.
  std::string fault = AtomCollectionModifier::Validate();
  if (!fault.empty()) return fault;
  if (nextGroups.size() > static_cast<std::size_t>(kPSysGroups)) {
    return "NextGroups has " + std::to_string(nextGroups.size()) + " groups; at most 25";
  }
  for (int32_t g : nextGroups) {
    fault = CheckGroup("NextGroups element", g);
    if (!fault.empty()) return fault;
  }
  return std::string();
}

AtomCore* AtomCreateRule::MakeAtom(AtomCollection* collection, bool particleFirst, ParticleCreator* maker) {
  // A maker passed in takes the place of the rule's own. With neither, the atom is still made and
  // added, without a render particle from here.
  if (maker == nullptr) maker = creator;
  if (!MayAddAtom(collection)) return nullptr;
  AtomCore* atom = AtomCore::NewAtom();
  if (atom == nullptr) return nullptr;
  // The order decides what each side sees: made first, the particle is already on the atom when
  // the collection takes it in; made after, the maker gets an atom that has been added with its
  // sub-collections.
  if (particleFirst && maker != nullptr) atom->renderParticle = maker->CreateRenderParticle(atom);
  collection->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
  if (!particleFirst && maker != nullptr) atom->renderParticle = maker->CreateRenderParticle(atom);
  return atom;
}

void RemoveRule::ApplyToAtom(AtomCore* atom) {
  AtomCollection* collection = atom->collection;
  // An atom without a collection is left alone. Since this may take the atom out during a walk,
  // the walk must have read its successor beforehand.
  if (collection != nullptr && ShouldRemove(collection, atom)) collection->RemoveAtom(atom);
}

// ---------------------------------------------------------------------------

void BaseAtomModifierData::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  // Only the rule is written here; the prev and next links are not, and ForgetLinks clears them.
  PersistentRefOf(ar, rule, true);
}

void BaseCollectionModifierData::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  PersistentRefOf(ar, rule, true);
}

// ---------------------------------------------------------------------------

void TEventCondition::DeclareProperties(PropertyMap& map) {
  Persistent::DeclareProperties(map);
  map.AddBoolProperty("InvertResponse", &invertResponse);
}

bool TEventCondition::Admits(AtomCore* atom) {
  // The inequality flips the test when invertResponse is set: a true test admits normally and
  // refuses when inverted.
  if (IsAtomCondition()) return TestAtom(atom) != invertResponse;
  // Without a collection there is nothing to test, so the atom is refused whatever invertResponse
  // says.
  if (atom->collection == nullptr) return false;
  return TestCollection(atom->collection) != invertResponse;
}
