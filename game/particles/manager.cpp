#include "game/particles/manager.h"

#include <cmath>

#include "game/particles/collection.h"
#include "game/particles/effect_file.h"
#include "game/particles/game_link.h"
#include "game/particles/psys_maths.h"
#include "game/particles/save.h"

namespace {

float g_stepSeconds = 0.0f;
float g_stepInverse = 0.0f;

}  // namespace

float PSysStepSeconds() { return g_stepSeconds; }
float PSysStepInverse() { return g_stepInverse; }

PSysManager::PSysManager() { targets.Init(); }

PSysManager::PSysManager(PSysFileData* file) : effectFile(file) {
  targets.Init();
  Reset();
}

PSysManager::~PSysManager() {
  while (collections != nullptr) {
    AtomCollection* c = collections;
    collections = c->next;
    c->prev = c->next = nullptr;
    delete c;
  }
  collectionCount = 0;
  targets.Free();
}

void PSysManager::ForgetLinks() {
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
  if (firstUpdatePending != 0) {
    Step(p, milliseconds);
    firstUpdatePending = 0;
  }
  return Step(p, milliseconds);
}

int PSysManager::Step(const PSysUpdateParams& p, uint32_t milliseconds) {
  if (synchronisedRandom != 0) {
    PSysRandomSource::SelectSynchronised();
  } else {
    PSysRandomSource::SelectQuick();
  }
  params = p;
  params.emitDirection.y = 0.0f;
  const TW3DVector& d = params.emitDirection;
  if (d.x * d.x + d.y * d.y + d.z * d.z < 0.0001f) params.emitDirection.x = 1.0f;
  if (params.enabled != 0) {
    signal |= kSignalEnabled;
  } else {
    signal &= ~kSignalEnabled;
  }
  targets.Refresh();
  g_stepSeconds = static_cast<float>(milliseconds) * 0.001f;
  g_stepInverse = g_stepSeconds > 0.0f ? 1.0f / g_stepSeconds : 0.0f;
  if (effectFile != nullptr) {
    for (FloatProvider* fp : effectFile->floatProviders) fp->Update(this);
  }
  for (AtomCollection* c = collections; c != nullptr;) {
    AtomCollection* nextCollection = c->next;
    c->RunRules();
    c = nextCollection;
  }
  for (AtomCollection* c = collections; c != nullptr; c = c->next) c->UpdateAtoms(nullptr);
  previousCastPosition = params.castPosition;
  age += g_stepSeconds;
  const bool finished = IsFinished();
  PSysRandomSource::SelectNull();
  return finished ? kPSysFinished : kPSysRunning;
}

bool PSysManager::IsFinished() const {
  if (liveAtomCount == 0) {
    if (HasSignal(kSignalCloseDown) && !AnyRuleWithFlags(kRuleKeepsClosingAlive)) return true;
    if (!AnyRuleWithFlags(kRuleKeepsEmptyAlive | kRuleKeepsClosingAlive)) return true;
  }
  const float maxAge = effectFile != nullptr ? effectFile->maxSpellAge : -1.0f;
  return maxAge > 0.0f && maxAge < age;
}

void PSysManager::Signal(int32_t value) {
  if (value == kSignalCloseDown && !HasSignal(kSignalCloseDown)) {
    closeDownAge = age;
    if (spell != nullptr) PSysGame().SpellEffectClosing(spell);
  }
  signal |= value;
}

void PSysManager::MoveTo(const TW3DVector& p) {
  if (p.x != position.x || p.y != position.y || p.z != position.z) {
    const TW3DVector delta{p.x - position.x, p.y - position.y, p.z - position.z};
    for (AtomCollection* c = collections; c != nullptr; c = c->next) c->TranslateAtoms(delta);
  }
  position = p;
}

void PSysManager::SetTarget(const TW3DVector& t) {
  target = t;
  const float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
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
  if (parent == nullptr) PushCollection(c);
  return c;
}

AtomCollection* PSysManager::FindCollection(int32_t group) const {
  for (AtomCollection* c = collections; c != nullptr; c = c->next) {
    if (c->group == group) return c;
  }
  return nullptr;
}

AtomCore* PSysManager::CreateAtomInGroup(int32_t group, int32_t subGroup) {
  AtomCollection* c = FindCollection(group);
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
  if (spell != nullptr && !PSysGame().SpellHandPosition(spell, &p)) p.Set(0, 0, 0);
  return p;
}

// ---------------------------------------------------------------------------
// Saving

namespace {

constexpr int32_t kListLimit = 1 << 20;

void SaveParams(GameOSFile* file, const PSysUpdateParams& p) {
  SaveVector(file, &p.firstPosition.x, 3);
  SaveVector(file, &p.castPosition.x, 3);
  SaveVector(file, &p.emitDirection.x, 3);
  SaveVector(file, &p.fourthVector.x, 3);
  file->SaveFloat(p.scale);
  file->SaveFloat(p.value);
  file->Save1(p.enabled);
  for (uint8_t b : p.spare) file->Save1(b);
}

void LoadParams(GameOSFile* file, PSysUpdateParams& p) {
  LoadVector(file, &p.firstPosition.x, 3);
  LoadVector(file, &p.castPosition.x, 3);
  LoadVector(file, &p.emitDirection.x, 3);
  LoadVector(file, &p.fourthVector.x, 3);
  file->LoadFloat(&p.scale);
  file->LoadFloat(&p.value);
  file->Load1(&p.enabled);
  for (uint8_t& b : p.spare) file->Load1(&b);
}

}  // namespace

int PSysManager::Save(GameOSFile* file) {
  if (PSysBase::Save(file) == 0) return 0;
  file->Save4(liveAtomCount);
  // The owning player as its number (-1 none): player records are not yet
  // things of the save stream.
  file->Save4(player != nullptr ? PSysGame().PlayerNumber(player) : -1);
  file->Save4(collectionCount);
  for (AtomCollection* c = collections; c != nullptr; c = c->next) WriteThingRef(file, c);
  SaveParams(file, params);
  SaveVector(file, &position.x, 3);
  file->Save1(alpha);
  file->SaveFloat(age);
  file->Save4(signal);
  SaveVector(file, &previousCastPosition.x, 3);
  SaveVector(file, &target.x, 3);
  SaveVector(file, &targetDirection.x, 3);
  file->SaveFloat(targetDistance);
  file->SaveFloat(strength);
  file->SaveFloat(closeDownAge);
  WriteThingRef(file, spell);
  file->Save1(synchronisedRandom);
  file->Save1(firstUpdatePending);
  WritePersistentRef(file, effectFile);
  file->Save4(targets.ObjectCount());
  for (const PSysTargetList::Entry& e : targets.objects) {
    file->Save4(e.stamp);
    WriteThingRef(file, e.object);
  }
  file->Save4(targets.PositionCount());
  for (const TW3DVector& p : targets.positions) SaveVector(file, &p.x, 3);
  file->Save4(targets.cursor);
  return GameOSFile::writeOk;
}

int PSysManager::Load(GameOSFile* file) {
  PSysBase::Load(file);
  file->Load4(&liveAtomCount);
  int32_t playerNumber = -1;
  file->Load4(&playerNumber);
  player = playerNumber >= 0 ? PSysGame().PlayerByNumber(playerNumber) : nullptr;
  int32_t count = 0;
  if (ReadCount(file, &count, kListLimit)) {
    AtomCollection* tail = nullptr;
    for (int32_t i = 0; i < count && GameOSFile::readOk != 0; ++i) {
      auto* c = ReadThingRefAs<AtomCollection>(file);
      if (c == nullptr) continue;
      c->prev = tail;
      c->next = nullptr;
      (tail != nullptr ? tail->next : collections) = c;
      tail = c;
      ++collectionCount;
    }
  }
  LoadParams(file, params);
  LoadVector(file, &position.x, 3);
  file->Load1(&alpha);
  file->LoadFloat(&age);
  file->Load4(&signal);
  LoadVector(file, &previousCastPosition.x, 3);
  LoadVector(file, &target.x, 3);
  LoadVector(file, &targetDirection.x, 3);
  file->LoadFloat(&targetDistance);
  file->LoadFloat(&strength);
  file->LoadFloat(&closeDownAge);
  spell = ReadThingRef(file);
  file->Load1(&synchronisedRandom);
  file->Load1(&firstUpdatePending);
  bool ok = true;
  effectFile = dynamic_cast<PSysFileData*>(ReadPersistentRef(file, &ok));
  if (!ok || effectFile == nullptr) GameOSFile::readOk = 0;
  if (ReadCount(file, &count, kListLimit)) {
    for (int32_t i = 0; i < count && GameOSFile::readOk != 0; ++i) {
      PSysTargetList::Entry e;
      file->Load4(&e.stamp);
      e.object = ReadThingRef(file);
      targets.objects.push_back(e);
    }
  }
  if (ReadCount(file, &count, kListLimit)) {
    for (int32_t i = 0; i < count && GameOSFile::readOk != 0; ++i) {
      TW3DVector p{0, 0, 0};
      LoadVector(file, &p.x, 3);
      targets.positions.push_back(p);
    }
  }
  file->Load4(&targets.cursor);
  return GameOSFile::readOk;
}
