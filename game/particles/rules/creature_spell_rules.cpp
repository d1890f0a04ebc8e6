#include "game/particles/rules/creature_spell_rules.h"

#include <cmath>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/creator.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/psys_maths.h"
#include "game/particles/target_list.h"
#include "game/world/creature/creature.h"

UR_CreatureSpell::UR_CreatureSpell(PersistentOwner* owner) : AtomCreateRule(owner) {
  kindFlags &= ~kRuleKeepsClosingAlive;
  soundCreatureSpell.sample = 78;
  soundCreatureSpell.flags = SoundAction::kLooping | SoundAction::kSoftRelease;
}

void UR_CreatureSpell::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddSoundActionProperty("SoundCreatureSpell", &soundCreatureSpell);
  map.AddSoundActionProperty("SoundCreatureSpellCast", &soundCreatureSpellCast);
}

void UR_CreatureSpell::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
  ar.Field(creatureStamp);
  ParticleRef(ar, creature);
}

bool UR_CreatureSpell::ApplyToCollection(AtomCollection* c) {
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  PSysManager* m = c->manager;
  if (d->firstStep != 0) {
    d->firstStep = 0;
    GameThing* target = m != nullptr && m->targets.ObjectCount() > 0 ? m->targets.PopObject() : nullptr;
    if (target != nullptr && target->AsCreature() != nullptr) {
      d->creature = target;
      d->creatureStamp = PSysGame().GameTurn();
    }
    if (d->creature == nullptr) return false;
    AtomCore* atom = AtomCore::NewAtom();
    if (atom == nullptr) return false;
    c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
    atom->renderParticle = PSYS_NEW RenderParticleCreatureRef(d->creature);
    TW3DVector at{0, 0, 0};
    if (d->creature->GetWorldPosition(&at) != 0) atom->position = at;
    atom->AddSound(soundCreatureSpell);
    if (m != nullptr && !m->IsSpellOfNeutralPlayer()) {
      SoundAction cast = soundCreatureSpellCast;
      if (m->IsSpellCasterFlagSet()) cast.sample = kCreatureCastSample;
      atom->AddSound(cast);
    }
  }
  if (d->creature != nullptr) {
    if (d->creature->IsActive() == 1) {
      d->creatureStamp = PSysGame().GameTurn();
    } else {
      d->creature = nullptr;
    }
  }
  if (m != nullptr && m->HasSignal(kSignalCloseDown)) {
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) a->DetachAllSounds();
  }
  return true;
}

CreatureBody* FindCreatureSpellBody(AtomCollection* c) {
  AtomCore* parent = c->parentAtom;
  AtomCollection* holder = parent != nullptr ? parent->collection : nullptr;
  if (holder == nullptr) return nullptr;
  for (AtomCollectionModifier* rule : holder->rules) {
    if (auto* base = dynamic_cast<UR_CreatureSpell*>(rule)) {
      auto* d = FindOrMakeCollectionData<UR_CreatureSpell::CollectionData>(holder, base);
      Creature* creature = d != nullptr && d->creature != nullptr ? d->creature->AsCreature() : nullptr;
      return creature != nullptr ? creature->Get3DCreature() : nullptr;
    }
  }
  return nullptr;
}

void UR_CreatureSpellItch::DeclareProperties(PropertyMap& map) {
  AtomCreateRule::DeclareProperties(map);
  map.AddIntegerProperty("NumAtoms", &numAtoms, 0, 40);
  map.AddFloatProperty("PauseBeforeGotoCreature", &pauseBeforeGotoCreature, 0, 10);
  map.AddFloatProperty("OrbitSpeed", &orbitSpeed, 0, 5);
}

void UR_CreatureSpellItch::CollectionData::Archive(GameArchive& ar) {
  BaseCollectionModifierData::Archive(ar);
  ar.Field(firstStep);
}

bool UR_CreatureSpellItch::ApplyToCollection(AtomCollection* c) {
  if (creator == nullptr) return false;
  CollectionData* d = FindOrMakeCollectionData<CollectionData>(c, this);
  if (d == nullptr) return false;
  if (d->firstStep != 0) {
    for (int32_t i = 0; i < numAtoms; ++i) {
      AtomCore* atom = MayAddAtom(c) ? AtomCore::NewAtom() : nullptr;
      if (atom == nullptr) break;
      c->AddAtomWithSubCollections(atom, nextGroups.data(), static_cast<int32_t>(nextGroups.size()));
      atom->renderParticle = creator->CreateRenderParticle(atom);
    }
    d->firstStep = 0;
  }
  const CreatureBody* body = FindCreatureSpellBody(c);
  if (body == nullptr) return false;
  const int32_t n = body->keys.itchBone;
  const TW3DVector a = body->GetBonePosition(n);
  const TW3DVector b = body->GetBonePosition(body->GetMirrorBone(n));
  const TW3DVector mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
  const TW3DVector r{1.5f * (a.x - mid.x), 1.5f * (a.y - mid.y), 1.5f * (a.z - mid.z)};
  TW3DVector q{r.z, 0.0f, -r.x};
  // The orbit's second axis is as long as its first.
  const float rLength = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  const float qLength = std::sqrt(q.x * q.x + q.z * q.z);
  if (qLength > 0.0f) q = {q.x * rLength / qLength, 0.0f, q.z * rLength / qLength};
  const float age = c->GetAge();
  TW3DVector at = c->manager != nullptr ? c->manager->GetCastPosition() : TW3DVector{0, 0, 0};
  if (age > pauseBeforeGotoCreature) {
    const float w = std::fmod(age * orbitSpeed, 6.2831854820251465f);
    const float cw = PSysCos(w);
    const float sw = PSysSin(w);
    at = {mid.x + r.x * cw + q.x * sw, mid.y + r.y * cw + q.y * sw, mid.z + r.z * cw + q.z * sw};
  }
  for (AtomCore* atom = c->atoms; atom != nullptr; atom = atom->next) atom->position = at;
  return true;
}
