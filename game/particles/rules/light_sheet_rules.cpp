/*
 * Runs two rules that light up places and objects, and keeps a list of the live data of each for
 * the drawing to walk. Data objects enter their list when constructed and leave it when destroyed,
 * so the lists need no other upkeep. The light sheet rule makes its atoms on the first step, then
 * fixes each wall's place once and refreshes its colour every step. The volume rule drains the
 * manager's target objects into new atoms, then updates or removes its atoms according to whether
 * their object is still active.
 */
#include "game/particles/rules/light_sheet_rules.h"

#include <algorithm>

#include "game/core/kernel/gamearchive.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"
#include "game/world/things/object.h"

namespace {

// A function-local static, so the list exists by the time the first AtomData is constructed,
// whatever the order in which other statics are set up.
std::vector<UR_LightSheetOnObject::AtomData*>& Sheets() {
  static std::vector<UR_LightSheetOnObject::AtomData*> sheets;
  return sheets;
}

std::vector<UR_VolFXOnObject::AtomData*>& Volumes() {
  static std::vector<UR_VolFXOnObject::AtomData*> volumes;
  return volumes;
}

// Erases by value and keeps the order of the rest. An item that is not listed changes nothing.
template <typename T>
void Unlist(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

constexpr uint32_t kNoPlayerGrey = 0xFF777777u;

}  // namespace

const std::vector<UR_LightSheetOnObject::AtomData*>& LightSheetData() { return Sheets(); }
const std::vector<UR_VolFXOnObject::AtomData*>& VolumeEffectData() { return Volumes(); }

// ---------------------------------------------------------------------------
// Light sheets

UR_LightSheetOnObject::UR_LightSheetOnObject(PersistentOwner* owner) : AtomCreateRule(owner) {
  // An empty effect stays alive, but not once it closes down.
  kindFlags &= ~kRuleKeepsClosingAlive;
}

void UR_LightSheetOnObject::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddFloatProperty("DefaultRadius", &defaultRadius, 0, 100);
  map.AddPointerProperty("RadiusFP", &radiusProvider);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 1, 10);
}

void UR_LightSheetOnObject::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  // Saved so that a loaded effect which has already made its atoms does not make them a second
  // time.
  ar.Field(firstStep);
}

UR_LightSheetOnObject::AtomData::AtomData(AtomCollectionModifier* owningRule) : BaseAtomModifierData(owningRule) {
  Sheets().push_back(this);
}

UR_LightSheetOnObject::AtomData::~AtomData() { Unlist(Sheets(), this); }

void UR_LightSheetOnObject::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  // The undimmed colour has to be saved: it is worked out on the first step alone, while
  // ringColour is derived from it again at each step.
  ar.Field(colour);
}

uint32_t UR_LightSheetOnObject::FadedColour(uint32_t colour, uint8_t alpha) {
  uint32_t out = 0;
  // Works a byte at a time, so a channel cannot spill into its neighbour. Because the divisor is
  // 256, full alpha still darkens slightly: 0xFF777777 with alpha 255 gives 0xFE767676, and with
  // alpha 128 it gives 0x7F3B3B3B.
  for (int shift = 0; shift < 32; shift += 8) out |= ((colour >> shift & 0xFFu) * alpha / 256u) << shift;
  return out;
}

bool UR_LightSheetOnObject::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  auto* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return true;
  if (d->firstStep != 0) {
    // Cleared before the atoms are made, so the batch is tried once. If the atom limit cuts it
    // short, the remaining atoms are not made on a later step.
    d->firstStep = 0;
    GPlayer* player = c->manager != nullptr ? c->manager->player : nullptr;
    const uint32_t colour = player != nullptr ? PSysGame().PlayerColourValue(player) | 0xFF000000u : kNoPlayerGrey;
    for (int32_t n = 0; n < numAtoms; ++n) {
      AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
      if (atom == nullptr) break;
      atom->renderParticle = creator->CreateRenderParticle(atom);
      c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      if (AtomData* e = FindOrMakeAtomData<AtomData>(atom, this)) e->colour = colour;
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    if (AtomData* e = FindOrMakeAtomData<AtomData>(a, this)) {
      // Place and radius are latched on the first pass: a later move of the atom, or a change in
      // the radius provider, does not alter a wall already raised. The colour below stays outside
      // the test so that it follows the atom's alpha.
      if (!e->hasRing) {
        // The wall stands where the atom is when it is raised.
        e->hasRing = true;
        e->ringCentre = a->GetWorldPosition();
        e->ringRadius = radiusProvider != nullptr ? radiusProvider->value : defaultRadius;
      }
      e->ringColour = FadedColour(e->colour, a->Alpha());
    }
    a = following;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Volume effects

UR_VolFXOnObject::UR_VolFXOnObject(PersistentOwner* owner) : AtomCreateRule(owner) {
  kindFlags &= ~kRuleKeepsClosingAlive;
}

void UR_VolFXOnObject::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("MatInd", &matInd, 0, 6);
  map.AddFloatProperty("AnimSpeedU", &animSpeedU, -2, 2);
  map.AddFloatProperty("AnimSpeedV", &animSpeedV, -2, 2);
  map.AddFloatProperty("ZoomProportionMin", &zoomProportionMin, 0, 10);
  map.AddFloatProperty("ZoomProportionMax", &zoomProportionMax, 0, 10);
  map.AddFloatProperty("TextFracU", &textFracU, 0.01f, 1);
  map.AddFloatProperty("TextFracV", &textFracV, 0.01f, 1);
  map.AddIntegerProperty("Alpha", &alpha, 0, 255);
  map.AddBoolProperty("UsePlayerColor", &usePlayerColor);
  map.AddBoolProperty("SetAlphaFromStrength", &setAlphaFromStrength);
}

UR_VolFXOnObject::AtomData::AtomData(AtomCollectionModifier* owningRule) : BaseAtomModifierData(owningRule) {
  Volumes().push_back(this);
}

UR_VolFXOnObject::AtomData::~AtomData() { Unlist(Volumes(), this); }

void UR_VolFXOnObject::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(stamp);
  ParticleRef(ar, object);
}

void UR_VolFXOnObject::Show(AtomCollection* c, AtomCore* atom, AtomData& d) const {
  PSysManager* m = c->manager;
  float s = m != nullptr ? m->params.scale : 0.0f;
  // Clamps the strength to 0 to 1. Written this way round, a NaN also ends up as 0.
  s = s > 0.0f ? (s < 1.0f ? s : 1.0f) : 0.0f;
  int32_t a = alpha;
  if (setAlphaFromStrength) {
    a = static_cast<int32_t>(static_cast<float>(alpha) * s);
  } else {
    // Interpolates between the two proportions: with 0.1 and 1.0, a strength of 0.5 gives 0.55,
    // times the atom's base scale. In the other mode the strength goes to the alpha instead, so
    // 207 at strength 0.5 becomes 103.
    d.zoom = (zoomProportionMin + s * (zoomProportionMax - zoomProportionMin)) * atom->baseScale;
  }
  // Scales the rule's alpha by the collection's, in whole numbers: a collection alpha of 128 with
  // 207 gives 103. The result becomes the top byte of the colour.
  const uint32_t alphaByte = static_cast<uint32_t>(c->alpha) * static_cast<uint32_t>(a) / 255u;
  uint32_t rgb = 0x00FFFFFFu;
  GPlayer* player = m != nullptr ? m->player : nullptr;
  if (usePlayerColor && player != nullptr) rgb = PSysGame().PlayerColourValue(player) & 0x00FFFFFFu;
  d.colour = rgb | alphaByte << 24;
  d.specular = atom->specular;
  d.shown = true;
}

bool UR_VolFXOnObject::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  // Popping takes the target off the manager's list, so each one gets a single chance. One without
  // a display object, or one for which no atom may be made, is skipped and not tried again.
  while (m != nullptr && m->targets.ObjectCount() > 0) {
    auto* object = dynamic_cast<Object*>(m->targets.PopObjectWithPosition());
    if (object == nullptr || creator == nullptr) return false;
    // The world's display record stands for the engine object it is drawn by.
    if (object->GetDisplayObject() == nullptr) continue;
    AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
    if (atom == nullptr) continue;
    atom->renderParticle = creator->CreateRenderParticle(atom);
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    if (AtomData* e = FindOrMakeAtomData<AtomData>(atom, this)) {
      e->object = object;
      e->stamp = PSysGame().GameTurn();
      e->zoom = zoomProportionMin;
    }
  }
  for (AtomCore* a = c->atoms; a != nullptr;) {
    AtomCore* following = a->next;
    AtomData* e = FindOrMakeAtomData<AtomData>(a, this);
    if (e != nullptr) {
      if (e->object == nullptr) {
        c->RemoveAtom(a);
      } else if (e->object->IsActive() != 1) {
        // The pointer is dropped before the atom goes, so nothing reached during the removal can
        // follow it to an inactive object.
        e->object = nullptr;
        c->RemoveAtom(a);
      } else {
        e->stamp = PSysGame().GameTurn();
        Show(c, a, *e);
      }
    }
    a = following;
  }
  return true;
}
