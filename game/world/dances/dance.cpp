#include "game/world/dances/dance.h"

#include <cstring>
#include <string>

#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/world/creature/creature.h"
#include "game/world/features/townartifact.h"
#include "game/world/people/villager.h"
#include "game/world/things/footpath.h"
#include "game/world/things/living.h"

namespace {

constexpr int32_t kTurnsPerSecond = 1000 / kDanceTurnMilliseconds;
constexpr int32_t kDancerWaitSeconds = 90;

// The artifact whose dance this is lets go of it (a dance may be deleted at
// once when the world is wiped).
void ForgetAtPlace(Dance* dance, GameThing* place) {
  auto* thing = dynamic_cast<Object*>(place);
  TownArtifact* artifact = thing != nullptr ? ArtifactOf(thing) : nullptr;
  if (artifact != nullptr && artifact->dance == dance) artifact->dance = nullptr;
}

bool IsDanceLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0 && thing->IsActive() != 0; }

}  // namespace

int32_t DanceCount() {
  int32_t n = 0;
  for (GroupBehaviour* b = GroupBehaviourListHead(); b != nullptr; b = b->nextBehaviour)
    if (dynamic_cast<Dance*>(b) != nullptr) ++n;
  return n;
}

Dance* Dance::Make(const MapCoords& at, int32_t kind, GameThing* place, int32_t duration, bool followPlace,
                   Town* /*town*/, bool choreographed) {
  // The kind indexes the 25 records: another number has no record.
  if (kind < 0 || kind >= kDanceKinds) return nullptr;
  auto* d = new (__FILE__, __LINE__) Dance();
  if (d == nullptr) return nullptr;
  d->danceKind = kind;
  d->waiting = 1;
  d->place = place;
  // One group, id 0, of this dance.
  auto* first = new (__FILE__, __LINE__) DanceGroup(d, 0);
  if (first != nullptr) d->groups.push_back(first);
  d->position = at;
  d->SetTempo(0.25f);
  d->JoinList();
  d->duration = duration;
  d->counting = 0;
  d->needed = 0;
  std::snprintf(d->phaseName, sizeof d->phaseName, "begin");
  d->spare = 0;
  // The record's choreography: its dance file, when it names one.
  if (GDanceInfo* info = d->GetInfo(); info != nullptr && choreographed) {
    const std::string file = info->Choreography();
    if (!file.empty()) d->LoadDanceFile(file.c_str());
  }
  // Without a choreography that seats anyone, the one group takes every
  // dancer (else nobody could ever join the dance).
  if (choreographed && d->fixedGroups.empty() && d->sharedGroups.empty() && first != nullptr) {
    uint8_t words[56] = {};
    const int32_t everyone = 100;
    std::memcpy(words + 4, &everyone, 4);
    d->ApplyAction(first, 6, words, 0);
  }
  d->followPlace = followPlace ? 1 : 0;
  // The footpath from the nearest town's centre to the dance comes with the
  // footpath planner's links to things (a stand-in: no footpath is laid,
  // the dance works without one).
  return d;
}

Dance* Dance::Create(const MapCoords& at) {
  Dance* d = Make(at, 0, nullptr, 0, false, nullptr, false);
  if (d != nullptr) d->Start();  // it runs from the start
  return d;
}

GDanceInfo* Dance::GetInfo() const {
  GDanceInfo* table = DanceInfoTable();
  return table != nullptr && danceKind >= 0 && danceKind < kDanceKinds ? &table[danceKind] : nullptr;
}

int32_t Dance::ChooseKindForSize(float radius) {
  const float d = 2.0f * radius;
  if (d < 7.0f) return 15;
  if (d < 10.0f) return 16;
  return 18;
}

void Dance::Start() {
  waiting = 0;
  startTime = DanceGameTurn();
}

void Dance::Reset(int32_t waitingValue) {
  waiting = waitingValue;
  FreeLights();
}

int32_t Dance::MemberCount() const {
  int32_t n = 0;
  for (const DanceGroup* g : groups) n += static_cast<int32_t>(g->members.size());
  return n;
}

bool Dance::HasEnoughDancers() {
  const int32_t members = MemberCount();
  if (members == 0) return false;
  if (counting == 0) {
    countStart = DanceGameTurn();
    counting = 1;
  }
  if (needed / 2 < members) return true;
  return (DanceGameTurn() - countStart) / kTurnsPerSecond >= kDancerWaitSeconds;
}

void Dance::SetTempo(float t) {
  const auto k = static_cast<int32_t>(t * 10.0f);
  const float speed = static_cast<float>(k) * 0.1f * 4.0f;
  if (waiting == 0 && speed != stepSpeed) {
    stepSpeed = speed;
    time = 0.0f;
  } else if (waiting != 0) {
    stepSpeed = speed;
  }
  tempo = t;
}

void Dance::SetMembersState(int32_t memberState) {
  for (DanceGroup* g : groups)
    for (Living* l : std::vector<Living*>(g->members))
      if (dynamic_cast<Villager*>(l) != nullptr) l->SetState(memberState);
}

int Dance::EnsureFootpathLink(GFootpath* footpath) {
  if (footpathLink == nullptr) footpathLink = new (__FILE__, __LINE__) GFootpathLink();
  if (footpathLink != nullptr && footpath != nullptr) footpathLink->AddFootpath(footpath);
  return footpathLink != nullptr ? 1 : 0;
}

void Dance::ReleaseFootpath(GFootpath* footpath) {
  if (footpathLink != nullptr) footpathLink->RemoveFootpath(footpath);
}

void Dance::SendMembersAway() {
  for (DanceGroup* g : groups) {
    for (Living* l : std::vector<Living*>(g->members)) {
      if (dynamic_cast<Villager*>(l) == nullptr) continue;
      LeaveGroup(l);
      l->SetState(kVillagerStateIdle);
    }
  }
}

Living* Dance::FindMember(bool (*test)(Living*, int32_t, void*), int32_t wanted, void* user) const {
  for (const DanceGroup* g : groups)
    for (Living* l : g->members)
      if (test(l, wanted, user)) return l;
  return nullptr;
}

int32_t Dance::GetElapsed() const { return DanceGameTurn() - startTime; }

void Dance::ProcessTurn() {
  if (place != nullptr && !IsDanceLive(place)) {
    if ((flags & kThingRemoved) == 0) {
      // A creature that went no longer dances.
      if (auto* creature = dynamic_cast<Creature*>(place); creature != nullptr && creature->danceGroup == this)
        creature->ForgetGroupBehaviour();
      ForgetAtPlace(this, place);
      place = nullptr;
      Remove(false);
    }
    return;
  }
  if (followPlace != 0 && place != nullptr)
    if (auto* at = dynamic_cast<GameThingWithPos*>(place); at != nullptr) position = at->position;
  if (waiting != 0) {
    GDanceInfo* info = GetInfo();
    if (info != nullptr && info->WaitsForDancers() != 0 && HasEnoughDancers()) Start();
  } else if (duration != 0 && DanceGameTurn() - startTime > duration) {
    waiting = 1;
  }
  if (waiting != 0 || MemberCount() == 0) return;
  // Whether the local player watched the dance is the local interface's
  // business: the turn reads no camera.
  GroupBehaviour::Update();
}

Dance::~Dance() {
  if (!GameOSFile::Discarding()) ForgetAtPlace(this, place);
}

void Dance::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  ForgetAtPlace(this, place);
  for (DanceGroup* g : std::vector<DanceGroup*>(groups))
    for (Living* l : std::vector<Living*>(g->members)) LeaveGroup(l);
  place = nullptr;
  GroupBehaviour::Remove(deleteNow);
}

void Dance::Archive(GameArchive& ar) {
  GroupBehaviour::Archive(ar);
  if (!ar.Since(kSaveFormatDances)) {
    // A dance of the games before kept no fields of its own: it ran.
    if (ar.Reading()) waiting = 0;
    return;
  }
  ar.Field(danceKind);
  ar.Field(spare);
  ar.Field(tempo);
  ar.Thing(place);
  ar.Field(waiting);
  ar.Field(duration);
  ar.Field(startTime);
  ar.Field(counting);
  ar.Field(countStart);
  ar.Field(needed);
  ar.Bytes(phaseName, sizeof phaseName);
  if (ar.Reading()) phaseName[sizeof phaseName - 1] = 0;
  ar.Field(followPlace);
  ar.Thing(footpathLink);
  ar.Field(stepSpeed);
  ar.Field(watched);
  if (ar.Reading() && (danceKind < 0 || danceKind >= kDanceKinds)) ar.Fail("a dance of a kind with no record");
}
