/*
 * Keeps the fires of a game in a list threaded through the fires themselves, runs their turn, and
 * shares a few sound slots among those near the camera. Fires enter by Link and leave by Unlink,
 * which does not touch the slots; those are given up through ReleaseSlot. ProcessAll refreshes
 * slot distances, lets the fires act, then plays the sounds of the slot holders. Archive saves the
 * list order and checks a loaded list before linking it. The remaining calls mostly pass on to
 * FireEffect.
 */
#include "game/world/fire/fires.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/fire/fireeffect.h"
#include "game/world/fire/firegraphic.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

Fires& CurrentFires() {
  auto* fires = dynamic_cast<Fires*>(&CurrentGame().Fire());
  if (fires == nullptr) [[unlikely]] {
    std::fprintf(stderr, "the bound game's fire provider keeps no fires\n");
    std::abort();
  }
  return *fires;
}

Fires* BoundFires() {
  GameContext* context = BoundGameContext();
  return context != nullptr ? dynamic_cast<Fires*>(context->InstalledFire()) : nullptr;
}

namespace {
// Unchecked cast: the caller must pass a thing that really is a fire. Null stays null.
FireEffect* AsFire(GameThing* thing) { return static_cast<FireEffect*>(thing); }
}  // namespace

// ---- the list ----

void Fires::Link(FireEffect* fire) {
  // The fire must not be listed already, since its one next link would be overwritten and the
  // chain broken.
  fire->nextFire = head_;
  head_ = fire;
  ++count_;
}

void Fires::Unlink(FireEffect* fire) {
  // Walks the links, not the fires, so the head needs no special case. A fire that is not listed
  // changes nothing, the count included.
  for (FireEffect** at = &head_; *at != nullptr; at = &(*at)->nextFire) {
    if (*at == fire) {
      // The fire keeps its own next link: a walk standing on it goes on.
      *at = fire->nextFire;
      --count_;
      return;
    }
  }
}

// Only forgets the fires: none is deleted, and their own next links keep their old values.
void Fires::Reset() {
  head_ = nullptr;
  count_ = 0;
  currentMarker = nextMarker = 0;
  for (SoundSlot& slot : slots_) slot = SoundSlot{};
  maxSoundDistance_ = 0.0f;
}

// Remove(true) has to take the fire off the list at once, because the loop reads the head again
// each time.
void Fires::RemoveAll() {
  while (head_ != nullptr) head_->Remove(true);
  Reset();
}

// ---- sound slots ----

bool Fires::CameraMapPosition(MapCoords* out) {
  TW3DVector at;
  if (!CurrentGame().Camera().CameraPosition(&at)) return false;
  out->SetFromWorld(at);
  return true;
}

void Fires::RecomputeMaxDistance() {
  // A result of 0 is read by ClaimSlot as no distance to beat, as when both slots are empty.
  maxSoundDistance_ = 0.0f;
  for (const SoundSlot& slot : slots_)
    if (slot.fire != nullptr && slot.distance > maxSoundDistance_) maxSoundDistance_ = slot.distance;
}

// Gives the fire a slot if it is nearer than the farthest holder. With holders at 10 and 30, a
// fire at 20 takes over the slot at 30 and the maximum drops to 20; a fire at 40 is turned away.
void Fires::ClaimSlot(FireEffect* fire, float distance) {
  if (!(distance < maxSoundDistance_ || maxSoundDistance_ == 0.0f)) {
    // Already holding a slot: its distance follows the fire.
    for (SoundSlot& slot : slots_)
      if (slot.fire == fire) slot.distance = distance;
    RecomputeMaxDistance();
    return;
  }
  // A holder is updated in place, so one fire cannot take both slots.
  for (SoundSlot& slot : slots_) {
    if (slot.fire == fire) {
      slot.distance = distance;
      RecomputeMaxDistance();
      return;
    }
  }
  // An empty slot first, else the farthest fire's: taking the farthest's
  // while a slot stood empty would leave one sound for three fires.
  SoundSlot* chosen = nullptr;
  for (SoundSlot& slot : slots_)
    if (chosen == nullptr && slot.fire == nullptr) chosen = &slot;
  // No slot lies beyond the maximum, so the one not below it is the farthest. This relies on the
  // maximum being recomputed after every change.
  for (SoundSlot& slot : slots_)
    if (chosen == nullptr && !(slot.distance < maxSoundDistance_)) chosen = &slot;
  if (chosen != nullptr) {
    // The old holder must fall silent before the slot forgets it.
    if (chosen->fire != nullptr) chosen->fire->StopSound();
    *chosen = SoundSlot{fire, distance};
  }
  RecomputeMaxDistance();
}

void Fires::ReleaseSlot(FireEffect* fire) {
  for (SoundSlot& slot : slots_) {
    if (slot.fire == fire) {
      fire->StopSound();
      slot = SoundSlot{};
      RecomputeMaxDistance();
    }
  }
}

// ---- the turn ----

void Fires::ProcessAll() {
  currentMarker = 0;
  MapCoords camera;
  const bool haveCamera = CameraMapPosition(&camera);
  // Fires and camera both move, so held distances are measured again before any fire claims a slot
  // this turn. Without a camera the old ones stay.
  for (SoundSlot& slot : slots_)
    if (slot.fire != nullptr && haveCamera && slot.fire->GetObject() != nullptr)
      slot.distance = MapDistance(slot.fire->GetObject()->position, camera);
  RecomputeMaxDistance();
  for (FireEffect* fire = head_; fire != nullptr;) {
    // Taken before Process, which may unlink the fire. Fires linked during the walk go in at the
    // head, behind it, and wait for the next turn.
    FireEffect* next = fire->nextFire;
    if ((fire->flags & kThingRemoved) == 0 && fire->PassMarker() == currentMarker) fire->Process();
    fire = next;
  }
  // Played after the walk, when the claims of this turn are settled.
  for (SoundSlot& slot : slots_)
    if (slot.fire != nullptr) slot.fire->PlaySound();
}

// ---- save and load ----

// Every listed fire burns a thing that names it, and its group is a chain
// of listed fires from a leader that leads itself, each member naming that
// leader, ending within the list's length (a damaged file could make a
// loop, or a fire left on a thing that has gone).
bool Fires::LoadedListIsSound(const std::vector<FireEffect*>& list) {
  const std::set<const FireEffect*> listed(list.begin(), list.end());
  for (FireEffect* f : list) {
    if (f->object == nullptr || f->object->fire != f) return false;
    FireEffect* leader = f->groupLeader != nullptr ? f->groupLeader : f;
    // Membership is tested before the leader's fields are read, so a pointer outside the list is
    // not followed.
    if (listed.count(leader) == 0) return false;
    if (leader->groupLeader != nullptr && leader->groupLeader != leader) return false;
    bool found = false;
    // A chain of different listed fires cannot be longer than the list, so one step more proves a
    // loop.
    size_t steps = 0;
    for (FireEffect* m = leader; m != nullptr; m = m->nextInGroup) {
      if (++steps > list.size() || listed.count(m) == 0) return false;
      if (m != leader && m->groupLeader != leader) return false;
      found = found || m == f;
    }
    // Naming a leader is not enough: the leader's chain must also reach this fire.
    if (!found) return false;
  }
  return true;
}

void Fires::Archive(GameArchive& ar) {
  std::vector<FireEffect*> list;
  int32_t count = count_;
  if (!ar.Reading())
    for (FireEffect* f = head_; f != nullptr; f = f->nextFire) list.push_back(f);
  // Checked before anything is written, so a mismatch fails the save instead of storing a wrong
  // count.
  if (!ar.Reading() && static_cast<int32_t>(list.size()) != count) {
    ar.Fail("the fire list disagrees with its count");
    return;
  }
  ar.Count(count, ar.EntryLimit(4), "the fires");
  if (!ar.Reading()) {
    for (FireEffect* f : list) ar.Thing(f);
  } else {
    // The loaded fires linked themselves as they were read: the saved
    // order replaces that.
    Reset();
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      FireEffect* f = nullptr;
      ar.Thing(f);
      if (f == nullptr) {
        ar.Fail("the fire list names no fire");
        return;
      }
      // A fire linked twice would turn the list into a loop.
      for (FireEffect* g : list)
        if (g == f) {
          ar.Fail("the fire list names a fire twice");
          return;
        }
      list.push_back(f);
    }
    if (!ar.Ok()) return;
    // Must pass before any linking: a load that fails here leaves the list empty.
    if (!LoadedListIsSound(list)) {
      ar.Fail("the fire list's fires and their things or groups disagree");
      return;
    }
    // Link adds at the head, so the walk goes backwards: for a saved order A, B, C it links C, B,
    // A and A ends up first.
    for (auto it = list.rbegin(); it != list.rend(); ++it) Link(*it);
  }
  // Read after Reset, which would otherwise clear the loaded markers.
  ar.Field(currentMarker);
  ar.Field(nextMarker);
}

// ---- FireSystem ----

void Fires::OfferToNearbyFires(Object* thing, const MapCoords& /*at*/) { FireEffect::SpreadFromNeighbours(thing); }

void Fires::RefreshFire(GameThing* fire) {
  // The fire reads its thing's place every turn; its drawing takes the
  // thing's new display.
  if (fire != nullptr) AsFire(fire)->RecreateGraphic();
}

GameThing* Fires::CreateFire(Object* thing, GPlayer* player) { return FireEffect::Create(thing, player, nullptr); }

float Fires::FireTemperature(GameThing* fire) { return AsFire(fire)->GetTemperature(); }

void Fires::SetFireTemperature(GameThing* fire, float temperature) { AsFire(fire)->temperature = temperature; }

float Fires::FireBaseTemperature(GameThing* fire) { return AsFire(fire)->GetTemperature(); }

// The reciprocal of the heat capacity, which must not be 0: a capacity of 4 gives 0.25.
float Fires::FireHeatFactor(GameThing* fire) { return 1.0f / AsFire(fire)->GetHeatCapacity(); }

float Fires::FireThreshold(GameThing* fire) { return AsFire(fire)->GetIgnitionLevel(); }

void Fires::ApplyHeat(Object* target, float heat, GPlayer* player, GameThing* source) {
  FireEffect::HeatFrom(target, heat, player, source);
}

void Fires::FireThingFlies(Object* thing) {
  if (thing != nullptr && thing->fire != nullptr) AsFire(thing->fire)->DetachForFlight(true);
}

void Fires::SetBurningFraction(Object* thing, float fraction) { FireEffect::SetBurningFraction(thing, fraction); }

void Fires::PassFire(Object* from, Object* to) { FireEffect::PassFire(from, to); }

void Fires::MoveFire(Object* from, Object* to) { FireEffect::MoveToObject(from, to); }

// A missing fire and a fire without a graphic are both passed over.
void Fires::AdvanceFireGraphic(GameThing* fire, float seconds) {
  if (fire == nullptr) return;
  if (FireGraphic* graphic = AsFire(fire)->Graphic()) graphic->Update(seconds);
}

uint32_t Fires::FireBurnTint(GameThing* fire) { return AsFire(fire)->GetCharColour(); }

uint32_t Fires::FireFlickerLight(GameThing* fire) { return AsFire(fire)->GetGlowColour(); }
