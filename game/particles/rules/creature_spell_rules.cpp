#include "game/particles/rules/creature_spell_rules.h"

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/save.h"
#include "game/particles/target_list.h"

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
