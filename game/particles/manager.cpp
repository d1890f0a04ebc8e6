/*
 * Steps one effect's tree of collections and atoms, and saves and loads it. Start creates the
 * collections the effect file marks as initial. Step selects the random source, updates the float
 * providers, runs the collections' rules and then, in a second pass, their work after rules,
 * before it advances the age and decides whether the effect has ended. Top-level collections hang
 * on the list kept here, while sub-collections are reached through their parent atoms. The step
 * length is kept per game, not per manager, so it describes the last step run.
 */
#include "game/particles/manager.h"

#include <cmath>

#include "game/core/kernel/gameworldstate.h"
#include "game/particles/collection.h"
#include "game/particles/effect_file.h"
#include "game/particles/game_link.h"
#include "game/particles/psys_maths.h"
#include "game/particles/save.h"

namespace {

struct ParticleStepState {
  float stepSeconds = 0.0f;
  float stepInverse = 0.0f;
};
const PerGame<ParticleStepState> kPerGame;

}  // namespace

float PSysStepSeconds() { return kPerGame->stepSeconds; }
float PSysStepInverse() { return kPerGame->stepInverse; }

PSysManager::PSysManager() { targets.Init(); }

PSysManager::PSysManager(PSysFileData* file) : effectFile(file) {
  targets.Init();
  Reset();
}

PSysManager::~PSysManager() {
  while (collections != nullptr) {
    // Each collection is taken off the list before it is deleted, so the head never points at a
    // freed one.
    AtomCollection* c = collections;
    collections = c->next;
    c->prev = c->next = nullptr;
    delete c;
  }
  collectionCount = 0;
  targets.Free();
}

void PSysManager::ForgetLinks() {
  // Nothing is deleted here: the pointers are only dropped, so a destructor run afterwards finds
  // no collections to free.
  collections = nullptr;
  collectionCount = 0;
  player = nullptr;
  spell = nullptr;
  targets.objects.clear();
}

void PSysManager::Reset() {
  position.Set(0, 0, 0);
  target.Set(0, 0, 0);
  previousCastPosition.Set(0, 0, 0);
  targetDistance = 0.0f;
  alpha = 255;
  spell = nullptr;
  liveAtomCount = 0;
  age = 0.0f;
  signal = 0;
  closeDownAge = 0.0f;
  synchronisedRandom = 1;
  firstUpdatePending = 1;
}

void PSysManager::Start() {
  age = 0.0f;
  if (effectFile != nullptr) {
    // Each new collection goes to the head of the list, so groups 0 and 3 end up in the order 3,
    // 0.
    for (int32_t g = 0; g < kPSysGroups; ++g) {
      if (effectFile->groups[g].initiallyCreated) CreateCollection(g, nullptr);
    }
  }
  PSysSpellEvent event;
  event.kind = 1;
  event.position = position;
  event.value = 1.0f;
  SendSpellEvent(event);
}

int PSysManager::Process(const PSysUpdateParams& p, uint32_t milliseconds) {
  // On the first call a 50 ms update ages the effect by 100 ms. The first step's result is
  // dropped, and only the second one's is returned.
  if (firstUpdatePending != 0) {
    Step(p, milliseconds);
    firstUpdatePending = 0;
  }
  return Step(p, milliseconds);
}

int PSysManager::Step(const PSysUpdateParams& p, uint32_t milliseconds) {
  auto& own = *kPerGame;
  if (synchronisedRandom != 0) {
    PSysRandomSource::SelectSynchronised();
  } else {
    PSysRandomSource::SelectQuick();
  }
  params = p;
  // The direction is flattened before its length is tested, and d refers to the flattened vector,
  // so a vertical direction also gets the fallback: (0, 5, 0) becomes (1, 0, 0). The threshold is
  // a squared length, so it stands for a length of 0.01.
  params.emitDirection.y = 0.0f;
  const TW3DVector& d = params.emitDirection;
  if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f) params.emitDirection.x = 1.0f;
  if (params.enabled != 0) {
    signal |= kSignalEnabled;
  } else {
    signal &= ~kSignalEnabled;
  }
  targets.Refresh();
  own.stepSeconds = static_cast<float>(milliseconds) * 0.001f;
  // A step of 50 ms gives 0.05 and 20; a step of 0 ms gives 0 for both instead of a division by
  // zero.
  own.stepInverse = own.stepSeconds > 0.0f ? 1.0f / own.stepSeconds : 0.0f;
  if (effectFile != nullptr) {
    // Providers belong to the effect file and are shared by its running effects, so they are
    // updated for this manager before its rules run.
    for (FloatProvider* fp : effectFile->floatProviders) fp->Update(this);
  }
  for (AtomCollection* c = collections; c != nullptr;) {
    // The successor is taken before the rules run, so the walk does not depend on c afterwards. A
    // top-level collection created by a rule goes to the head, so its own rules wait for the next
    // step, but the second pass below does reach it.
    AtomCollection* nextCollection = c->next;
    c->RunRules();
    c = nextCollection;
  }
  for (AtomCollection* c = collections; c != nullptr; c = c->next) c->UpdateAtomsAfterRules();
  // Updated after the rules, so that while they run it still holds the cast position of the step
  // before. The age likewise advances only after them.
  previousCastPosition = params.castPosition;
  age += own.stepSeconds;
  const bool finished = IsFinished();
  // Deselects the random source, which is meant to be used only inside a step.
  PSysRandomSource::SelectNull();
  return finished ? kPSysFinished : kPSysRunning;
}

bool PSysManager::IsFinished() const {
  // Without atoms, a closing effect stays alive only through a kRuleKeepsClosingAlive rule, while
  // one not closing may also be kept by kRuleKeepsEmptyAlive. AtomCreateRule sets both flags, so
  // an empty effect that still has such a rule on a top-level collection goes on in either state.
  if (liveAtomCount == 0) {
    if (HasSignal(kSignalCloseDown) && !AnyRuleWithFlags(kRuleKeepsClosingAlive)) return true;
    if (!AnyRuleWithFlags(kRuleKeepsEmptyAlive | kRuleKeepsClosingAlive)) return true;
  }
  const float maxAge = effectFile != nullptr ? effectFile->maxSpellAge : -1.0f;
  // The age limit ends the effect even with atoms alive. A limit of 0 or less, or no effect file,
  // means no limit.
  return maxAge > 0.0f && maxAge < age;
}

void PSysManager::Signal(int32_t value) {
  // Only the first close-down records the age and tells the spell; repeats change nothing. The bit
  // is set after the call to the spell, so HasSignal still answers false during it.
  if (value == kSignalCloseDown && !HasSignal(kSignalCloseDown)) {
    closeDownAge = age;
    if (spell != nullptr) PSysGame().SpellEffectClosing(spell);
  }
  signal |= value;
}

void PSysManager::MoveTo(const TW3DVector& p) {
  if (p.x != position.x || p.y != position.y || p.z != position.z) {
    // Atoms move by the difference, keeping their layout around the effect: going from (1, 0, 0)
    // to (4, 0, 0) shifts them by (3, 0, 0).
    const TW3DVector delta{p.x - position.x, p.y - position.y, p.z - position.z};
    for (AtomCollection* c = collections; c != nullptr; c = c->next) c->TranslateAtoms(delta);
  }
  position = p;
}

void PSysManager::SetTarget(const TW3DVector& t) {
  target = t;
  const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
  // A vector this short has no usable direction, so +x stands in and the distance is 0. Otherwise
  // (3, 0, 4) gives a distance of 5 and the direction (0.6, 0, 0.8).
  if (length <= 0.0001f) {
    targetDirection.Set(1, 0, 0);
    targetDistance = 0.0f;
  } else {
    targetDirection.Set(t.x / length, t.y / length, t.z / length);
    targetDistance = length;
  }
}

void PSysManager::PushCollection(AtomCollection* c) {
  c->prev = nullptr;
  c->next = collections;
  if (collections != nullptr) collections->prev = c;
  collections = c;
  ++collectionCount;
}

AtomCollection* PSysManager::CreateCollection(int32_t group, AtomCore* parent) {
  if (group < 0 || group >= kPSysGroups) return nullptr;
  AtomCollection* c = PSYS_NEW AtomCollection(parent, this, group);
  if (c == nullptr) return nullptr;
  // Only a collection without a parent atom joins the top-level list and its count.
  if (parent == nullptr) PushCollection(c);
  return c;
}

// Searches the top level from the head, so of several collections with the same group the newest
// is found.
AtomCollection* PSysManager::FindCollection(int32_t group) const {
  for (AtomCollection* c = collections; c != nullptr; c = c->next) {
    if (c->group == group) return c;
  }
  return nullptr;
}

AtomCore* PSysManager::CreateAtomInGroup(int32_t group, int32_t subGroup) {
  AtomCollection* c = FindCollection(group);
  // The limit is asked before an atom is allocated. Callers must expect null for a group with no
  // top-level collection, a refused atom or a failed allocation.
  if (c == nullptr || !MayAddAtom(c)) return nullptr;
  AtomCore* atom = AtomCore::NewAtom();
  if (atom != nullptr) c->AddAtomWithSubCollection(atom, subGroup);
  return atom;
}

AtomCore* PSysManager::CreateAtomInGroupWithSubCollections(int32_t group, const int32_t* groups, int32_t count) {
  AtomCollection* c = FindCollection(group);
  if (c == nullptr || !MayAddAtom(c)) return nullptr;
  AtomCore* atom = AtomCore::NewAtom();
  if (atom != nullptr) c->AddAtomWithSubCollections(atom, groups, count);
  return atom;
}

namespace {

// Depth first: fn sees a collection before those under its atoms. The links are read after fn
// returns, so fn must not free the collection it is given.
template <typename Fn>
void WalkCollections(AtomCollection* c, Fn& fn) {
  for (; c != nullptr; c = c->next) {
    fn(c);
    for (AtomCore* a = c->atoms; a != nullptr; a = a->next) WalkCollections(a->subCollections, fn);
  }
}

}  // namespace

void PSysManager::AddRuleToGroup(int32_t group, AtomCollectionModifier* rule) {
  if (group == -1) return;
  auto fn = [&](AtomCollection* c) {
    if (c->group == group) c->AddRule(rule);
  };
  WalkCollections(collections, fn);
}

void PSysManager::RemoveRulesFromGroup(int32_t group, int32_t mask) {
  auto fn = [&](AtomCollection* c) {
    if (c->group == group) c->DetachRules(mask);
  };
  WalkCollections(collections, fn);
}

bool PSysManager::AnyRuleWithFlags(int32_t mask) const {
  for (const AtomCollection* c = collections; c != nullptr; c = c->next) {
    if (c->HasRuleWithFlags(mask)) return true;
  }
  return false;
}

int PSysManager::SendSpellEvent(const PSysSpellEvent& event) {
  // Without a spell nobody receives the event and the answer is 1.
  if (spell == nullptr) return 1;
  return PSysGame().SpellEvent(spell, event);
}

bool PSysManager::IsSpellHeld() const { return spell == nullptr || PSysGame().SpellHeld(spell); }
bool PSysManager::IsSpellCasterFlagSet() const { return spell != nullptr && PSysGame().SpellCasterIsCreature(spell); }
bool PSysManager::IsSpellFromPlayer() const { return spell != nullptr && PSysGame().SpellFromPlayer(spell); }
bool PSysManager::IsSpellOfNeutralPlayer() const {
  return spell != nullptr && PSysGame().SpellOfNeutralPlayer(spell);
}
int32_t PSysManager::GetSpellMagicKind() const { return spell != nullptr ? PSysGame().SpellMagicKind(spell) : -1; }

float PSysManager::GetEmitAngle() const { return PSysAtan2(params.emitDirection.z, params.emitDirection.x); }

TW3DVector PSysManager::GetHandPosition() const {
  TW3DVector p{0, 0, 0};
  // The vector is zeroed again on failure, so nothing the call may have written to it gets out.
  if (spell != nullptr && !PSysGame().SpellHandPosition(spell, &p)) p.Set(0, 0, 0);
  return p;
}

// ---------------------------------------------------------------------------
// Saving

namespace {

void ArchiveParams(GameArchive& ar, PSysUpdateParams& p) {
  ar.Vector(p.firstPosition);
  ar.Vector(p.castPosition);
  ar.Vector(p.emitDirection);
  ar.Vector(p.fourthVector);
  ar.Field(p.scale);
  ar.Field(p.value);
  ar.Field(p.enabled);
  ar.Fields(p.spare);
}

}  // namespace

// The same calls serve reading and writing, so their order is the saved layout; moving one changes
// the format.
void PSysManager::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  ar.Field(liveAtomCount);
  // The owning player as its number (-1 none): player records are not yet
  // things of the save stream.
  int32_t playerNumber = player != nullptr ? PSysGame().PlayerNumber(player) : -1;
  ar.Field(playerNumber);
  if (ar.Reading()) player = playerNumber >= 0 ? PSysGame().PlayerByNumber(playerNumber) : nullptr;
  ParticleList(ar, collections, collectionCount);
  ArchiveParams(ar, params);
  ar.Vector(position);
  ar.Field(alpha);
  ar.Field(age);
  ar.Field(signal);
  ar.Vector(previousCastPosition);
  ar.Vector(target);
  ar.Vector(targetDirection);
  ar.Field(targetDistance);
  ar.Field(strength);
  ar.Field(closeDownAge);
  ParticleRef(ar, spell);
  ar.Field(synchronisedRandom);
  ar.Field(firstUpdatePending);
  PersistentRefOf(ar, effectFile, true);
  int32_t count = targets.ObjectCount();
  ParticleCount(ar, count, kParticleListLimit);
  if (!ar.Reading()) {
    for (PSysTargetList::Entry& e : targets.objects) {
      ar.Field(e.stamp);
      ParticleRef(ar, e.object);
    }
  } else {
    // Stops at the first failure, so a broken stream does not keep adding entries.
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      PSysTargetList::Entry e;
      ar.Field(e.stamp);
      ParticleRef(ar, e.object);
      targets.objects.push_back(e);
    }
  }
  count = targets.PositionCount();
  ParticleCount(ar, count, kParticleListLimit);
  if (ar.Reading()) targets.positions.clear();
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    // When loading, a slot is added first for the next line to read into; when saving, the element
    // already exists.
    if (ar.Reading()) targets.positions.push_back(TW3DVector{0, 0, 0});
    ar.Vector(targets.positions[static_cast<size_t>(i)]);
  }
  ar.Field(targets.cursor);
}

