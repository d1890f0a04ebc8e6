/*
 * Writes and reads particle effects as a graph of numbered references in which an object's body
 * follows the first mention of it. Saving an effect is one WriteThingRef call, and the objects'
 * own Save methods carry it further. Loading runs inside a PSysLoadSession that records the
 * particle objects built, checks the finished tree, and then either completes them all or deletes
 * them all. The stream's things table is shared state: reader and writer must add to it in the
 * same order, or the numbers stop matching.
 */
#include "game/particles/save.h"

#include <algorithm>
#include <set>

#include "game/core/kernel/gameworldstate.h"
#include "game/particles/collection.h"
#include "game/particles/effect_table.h"
#include "game/particles/interface.h"
#include "game/particles/manager.h"
#include "game/particles/render_particle.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/rule_data.h"
#include "game/particles/shield.h"
#include "game/particles/sound.h"

void WritePersistentRef(GameOSFile* file, const Persistent* object) {
  const PersistentRef ref = GetPersistentRef(object);
  file->Save4(ref.fileIndex);
  file->Save4(ref.position);
}

// Index 0 is a proper "none" and returns null with ok untouched. An index outside the effect
// table, or a position where nothing is found, also returns null but fails the stream. ok is only
// ever cleared here, so the caller must start it at true.
Persistent* ReadPersistentRef(GameOSFile* file, bool* ok) {
  int32_t index = 0, position = 0;
  file->Load4(&index);
  file->Load4(&position);
  if (GameOSFile::readOk == 0) {
    *ok = false;
    return nullptr;
  }
  if (index == 0) return nullptr;
  if (index < 0 || index >= kEffectTableSize) {
    *ok = false;
    GameOSFile::readOk = 0;
    return nullptr;
  }
  Persistent* p = FindPersistentByRef(index, position);
  if (p == nullptr) {
    *ok = false;
    GameOSFile::readOk = 0;
  }
  return p;
}

void ArchivePersistentRef(GameArchive& ar, Persistent*& slot) {
  if (ar.Reading()) {
    bool ok = true;
    slot = ReadPersistentRef(ar.File(), &ok);
    if (!ok) ar.Fail("a particle record names no effect-file object");
    return;
  }
  PersistentRef ref = GetPersistentRef(slot);
  ar.Field(ref.fileIndex);
  ar.Field(ref.position);
}

void ParticleCount(GameArchive& ar, int32_t& count, int32_t limit) {
  ar.Count(count, limit, "a particle list");
}

// ---------------------------------------------------------------------------
// Thing references

namespace {

// Fireballs are things of the world that only their atoms hold: they are
// written where their atoms' data names them.
bool IsParticleObject(GameThing* thing) {
  return dynamic_cast<PSysBase*>(thing) != nullptr || dynamic_cast<MagicFireBall*>(thing) != nullptr;
}

}  // namespace

// Writes 0 for none, the 1-based place in the table for a thing already there, or the next free
// number followed by the body. With two things in the table, a new particle object is written as 3
// and its body, and later mentions are just 3.
void WriteThingRef(GameOSFile* file, GameThing* thing) {
  if (thing == nullptr) {
    file->Save4(int32_t{0});
    return;
  }
  const auto found = std::find(file->things.begin(), file->things.end(), thing);
  if (found != file->things.end()) {
    file->Save4(static_cast<int32_t>(found - file->things.begin() + 1));
    return;
  }
  if (thing->GetSaveType() == 0) {
    // Not a thing this stream can write: it comes back as none.
    file->Save4(int32_t{0});
    return;
  }
  if (!IsParticleObject(thing)) {
    // A game thing first met here (a thing an effect carries, out of the
    // map and so on no list the save walks) has its body written here, as
    // the game's own references write it; a later reference names it.
    file->WriteThingRef(thing);
    return;
  }
  // Entered before its body is saved, so that a reference back to it from inside that body finds
  // the number instead of writing the body again. ReadThingRef enters objects before Load for the
  // same reason.
  file->things.push_back(thing);
  file->Save4(static_cast<int32_t>(file->things.size()));
  thing->Save(file);
}

GameThing* ReadThingRef(GameOSFile* file) {
  int32_t k = 0;
  file->Load4(&k);
  if (GameOSFile::readOk == 0 || k == 0) return nullptr;
  const auto count = static_cast<int32_t>(file->things.size());
  if (k >= 1 && k <= count) return file->things[static_cast<std::size_t>(k - 1)];
  // Only the next free number may introduce a body. With two things in the table 3 is accepted,
  // while 4 or -1 fails the stream.
  if (k != count + 1) {
    GameOSFile::readOk = 0;
    return nullptr;
  }
  int32_t type = 0, instance = 0;
  file->Load4(&type);
  file->Load4(&instance);
  if (GameOSFile::readOk == 0) return nullptr;
  if (type == MagicFireBall::kSaveType) {
    auto* fireBall = new (__FILE__, __LINE__) MagicFireBall();
    if (fireBall == nullptr) {
      GameOSFile::readOk = 0;
      return nullptr;
    }
    file->things.push_back(fireBall);
    fireBall->Load(file);
    return fireBall;
  }
  PSysBase* object = MakeParticleObject(type);
  // A game thing's body (written where an effect first named it) is built
  // and read by the game's factory, which refuses a type it does not know.
  if (object == nullptr) return file->ReadObjectBody(type, instance);
  // Recorded before Load, so that an object whose body fails halfway is still among those
  // Finish(false) deletes.
  if (PSysLoadSession* session = PSysLoadSession::Current()) {
    session->Built(object);
  }
  file->things.push_back(object);
  object->Load(file);
  return object;
}

// ---------------------------------------------------------------------------
// The factory

PSysBase* MakeParticleObject(int32_t type) {
  // These numbers are in the save files, so each must stay with its class and match what that
  // class writes as its save type. Numbers not listed, such as 201 for the vortex atoms' data, go
  // on to MakeRuleData; a null from there sends ReadThingRef to the game's own factory.
  switch (type) {
    case 22: return PSYS_NEW PSysSound();
    case 162: return PSYS_NEW AtomCore();
    case 163: return PSYS_NEW AtomCollection();
    case 164: return PSYS_NEW PSysManager();
    case 165: return PSYS_NEW RZPSysInterface();
    case 166: return PSYS_NEW DrawOffsetLT();
    case 167: return PSYS_NEW DrawOffsetDecay();
    case 168: return PSYS_NEW Particle3DPnt();
    case 169: return PSYS_NEW Particle3DObj();
    case 170: return PSYS_NEW ParticleLightMap();
    case 171: return PSYS_NEW RenderParticleMist();
    case 172: return PSYS_NEW Particle3DAnim();
    case 173: return PSYS_NEW Particle3DAnimWithCamera();
    case 174: return PSYS_NEW Particle3DObjAnimTextured();
    case 175: return PSYS_NEW RenderParticleCreatureRef();
    case 176: return PSYS_NEW RenderParticleGameObjectRef();
    case 177: return PSYS_NEW RenderParticleGoldenShower();
    case 178: return PSYS_NEW RenderParticleGameObject();
    case 179: return PSYS_NEW ParticleChainJoint();
    case 180: return PSYS_NEW Particle3DSprite();
    case 181: return PSYS_NEW ParticlePlayerSymbol();
    case 182: return PSYS_NEW Chain();
    case 183: return PSYS_NEW DefensiveSphere();
    default: return MakeRuleData(type);
  }
}

// ---------------------------------------------------------------------------
// Load sessions

namespace {

struct ParticleLoadState {
  PSysLoadSession* session = nullptr;
};
const PerGame<ParticleLoadState> kPerGame;

}  // namespace

// Sessions nest: each keeps the one that was current and its destructor puts it back, so they must
// end in reverse order. The destructor does not call Finish; the owner has to.
PSysLoadSession::PSysLoadSession(GameOSFile* file) : file_(file), outer_(kPerGame->session) { kPerGame->session = this; }

PSysLoadSession::~PSysLoadSession() { kPerGame->session = outer_; }

PSysLoadSession* PSysLoadSession::Current() { return kPerGame->session; }

// AfterLoad waits until the whole graph is read, when the objects it may look at exist. On failure
// every object forgets its links before the first is deleted, so no destructor follows a pointer
// to one already gone. The list is emptied at the end, so a second call does nothing.
bool PSysLoadSession::Finish(bool ok) {
  if (ok) {
    for (PSysBase* object : built_) object->AfterLoad();
  } else {
    for (PSysBase* object : built_) object->ForgetLinks();
    for (PSysBase* object : built_) delete object;
    // The stream's table must not keep what is gone.
    std::set<GameThing*> gone(built_.begin(), built_.end());
    auto& things = file_->things;
    things.erase(std::remove_if(things.begin(), things.end(), [&](GameThing* t) { return gone.count(t) != 0; }),
                 things.end());
  }
  built_.clear();
  return ok;
}

// ---------------------------------------------------------------------------
// A whole effect

bool SaveParticleEffect(GameOSFile* file, RZPSysInterface* effect) {
  WriteThingRef(file, effect);
  return GameOSFile::writeOk != 0;
}

namespace {

// Every object of a loaded effect must hang in its tree exactly once, with
// its back links agreeing; and the live count is the atoms found.
struct TreeCheck {
  std::set<const PSysBase*> seen;
  bool ok = true;
  int32_t atoms = 0;

  bool Visit(const PSysBase* p) {
    // A second visit means an object hangs in two places or in a loop; clearing ok also stops the
    // walk, which could otherwise go round for ever.
    if (!seen.insert(p).second) ok = false;
    return ok;
  }

  // parent is the atom whose subCollections list holds c, and null for the manager's own
  // collections and for those held by collection data.
  void Collection(const AtomCollection* c, const PSysManager* m, const AtomCore* parent) {
    if (!Visit(c) || c->manager != m || c->parentAtom != parent) {
      ok = false;
      return;
    }
    for (const BaseCollectionModifierData* d = c->collectionData; d != nullptr && ok; d = d->next) {
      Visit(d);
      for (int32_t i = 0; i < d->HeldCollectionCount() && ok; ++i) {
        if (const AtomCollection* held = d->HeldCollection(i)) Collection(held, m, nullptr);
      }
    }
    if (c->chain != nullptr) Visit(c->chain);
    for (const AtomCore* a = c->atoms; a != nullptr && ok; a = a->next) {
      if (!Visit(a) || a->collection != c) {
        ok = false;
        return;
      }
      ++atoms;
      for (const BaseAtomModifierData* d = a->atomData; d != nullptr && ok; d = d->next) Visit(d);
      if (a->renderParticle != nullptr) Visit(a->renderParticle);
      for (const PSysSound* s = a->sounds; s != nullptr && ok; s = s->next) {
        if (!Visit(s) || s->atom != a) ok = false;
      }
      for (const AtomCollection* s = a->subCollections; s != nullptr && ok; s = s->next) Collection(s, m, a);
    }
  }
};

}  // namespace

RZPSysInterface* LoadParticleEffect(GameOSFile* file) {
  // Must stand before the read, since ReadThingRef records objects only in the current session.
  PSysLoadSession session(file);
  RZPSysInterface* effect = ReadThingRefAs<RZPSysInterface>(file);
  bool ok = GameOSFile::readOk != 0 && effect != nullptr && effect->manager != nullptr;
  if (ok) {
    TreeCheck check;
    check.Visit(effect);
    check.Visit(effect->manager);
    for (const AtomCollection* c = effect->manager->collections; c != nullptr && check.ok; c = c->next) {
      check.Collection(c, effect->manager, nullptr);
    }
    // Draw offsets are shared: their counts are the atoms holding them.
    std::vector<DrawOffset*> offsets;
    auto countOffsets = [&](auto& self, const AtomCollection* c) -> void {
      for (; c != nullptr; c = c->next) {
        for (AtomCore* a = c->atoms; a != nullptr; a = a->next) {
          if (a->drawOffset != nullptr) offsets.push_back(a->drawOffset);
          self(self, a->subCollections);
        }
      }
    };
    // Run only on a tree that passed, because this walk has no guard of its own against loops.
    if (check.ok) countOffsets(countOffsets, effect->manager->collections);
    std::set<DrawOffset*> distinct(offsets.begin(), offsets.end());
    for (DrawOffset* d : distinct) {
      // Counted afresh from the atoms: three atoms sharing one offset give it a count of 3.
      // Visiting it once marks it as reached for the sweep below.
      d->refCount = static_cast<uint16_t>(std::count(offsets.begin(), offsets.end(), d));
      check.Visit(d);
    }
    // An object that was built but never reached has no owner in the tree, so it fails the load.
    for (const PSysBase* object : session.BuiltObjects()) {
      if (check.seen.count(object) == 0) check.ok = false;
    }
    ok = check.ok;
    if (ok) effect->manager->liveAtomCount = check.atoms;
  }
  if (!ok) {
    GameOSFile::readOk = 0;
    session.Finish(false);
    return nullptr;
  }
  // Comes after the reference counts and liveAtomCount are set, so AfterLoad sees them in their
  // final state.
  session.Finish(true);
  return effect;
}
