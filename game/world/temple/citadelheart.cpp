/*
 * Runs the central building of a temple from creation to removal and decides who pays for each hit
 * on it. A heart registers itself with its temple, gets its entrance and leash posts with its
 * display, and plans worship sites once it is fully built. A hit goes through the choice of
 * target: it is passed to a town building or villager, or the heart loses life itself. Power
 * bolts, shield bolts and damage sparks share one container and one last-bolt turn, so each of
 * them delays the others. The turn runs destruction first, then clears dead links, then throws
 * sparks, and that order matters.
 */
#include "game/world/temple/citadelheart.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/alignment.h"
#include "game/core/kernel/systems/sound.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/balance/inforecords_town.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gametrig.h"
#include "game/world/people/people.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"
#include "game/world/temple/leashobj.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/objectdisplay.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsobject.h"

namespace {

// Ten world units make 65536 map units. Products are cast to int32_t, which cuts the fraction
// toward zero.
constexpr float kMapUnitsPerWorldUnit = 6553.6f;
// The game's own sample bank, which holds the heart's bolt and spark sounds.
constexpr int32_t kHeartSampleBank = 1;
// The spot visual the heart's plasma bolts play in.
constexpr int32_t kPlasmaVisual = 21;

// A removed thing can still be pointed at for a while, so a pointer that is not null is not
// enough: the removed flag has to be checked too.
bool IsLive(GameThing* thing) { return thing != nullptr && (thing->flags & kThingRemoved) == 0; }

// A flying thing that can damage buildings: a rock, a fragment or another
// static thing, or a tree.
bool CanDamageBuildings(Object* flier) {
  return flier != nullptr && (dynamic_cast<MobileStatic*>(flier) != nullptr || flier->IsTreeLike() != 0);
}

// The height of a thing's drawn shape above its origin (0 without a display).
float DisplayHeight(Object* thing) {
  if (thing->display == nullptr) return 0.0f;
  const MeshBounds& m = thing->display->Mesh();
  // The bounds are in mesh space, so the top is centre plus half extent, then scaled: centre 2,
  // half extent 3 and scale 1.5 give 7.5.
  return (m.centre[1] + m.halfExtent[1]) * thing->display->scale;
}

TW3DVector WorldPoint(GameThingWithPos* thing) {
  TW3DVector out{0.0f, 0.0f, 0.0f};
  thing->GetWorldPosition(&out);
  return out;
}

}  // namespace

CitadelHeart::CitadelHeart(const MapCoords& at, GCitadelHeartInfo* record, Citadel* temple, float newAngle,
                           float newScale, float progress, int startAsSite)
    : CitadelPart(at, record, temple, newAngle, newScale, progress, startAsSite) {
  // Only the first heart of a temple registers and widens the influence. A further heart made for
  // the same temple leaves both the pointer and the radius alone.
  if (temple != nullptr && temple->heart == nullptr) {
    temple->heart = this;
    // Our lands give the heart one influence factor whatever the land.
    temple->influenceRadius = temple->GetInfluenceRadius() + newScale * influenceFactor;
  }
}

CitadelHeart* CitadelHeart::Create(const MapCoords& at, GCitadelHeartInfo* record, Citadel* temple, float newAngle,
                                   float newScale, float progress, int startAsSite) {
  auto* heart = new (__FILE__, __LINE__) CitadelHeart(at, record, temple, newAngle, newScale, progress, startAsSite);
  if (heart == nullptr) return nullptr;
  heart->InitDisplay(at);
  // Only a heart made complete plans its sites here. One that starts unfinished does so in
  // CompleteConstruction.
  if (heart->buildProgress >= 1.0f && temple != nullptr) heart->PlanWorshipSitesForTowns(0.0f);
  return heart;
}

int32_t CitadelHeart::OwnerNumber() const {
  if (citadel != nullptr) return citadel->player;
  return town != nullptr ? town->OwnerNumber() : kPeopleNeutralPlayer;
}

// The heart owns the leash record and frees it here. The posts are things of their own and go
// earlier, in Remove.
CitadelHeart::~CitadelHeart() { delete leash; }

void CitadelHeart::Remove(bool deleteNow) {
  // A second call ends here, which matters because removing the heart also removes the temple, and
  // that may lead back to this heart.
  if ((flags & kThingRemoved) != 0) return;
  if (entrance != nullptr) {
    // The entrance's link back is cut first, so that its own removal finds no heart to act on.
    entrance->heart = nullptr;
    if ((entrance->flags & kThingRemoved) == 0) entrance->Remove(false);
    entrance = nullptr;
  }
  if (leash != nullptr)
    for (LeashObj*& post : leash->posts) {
      if (post != nullptr && (post->flags & kThingRemoved) == 0) post->Remove(false);
      post = nullptr;
    }
  // The plasma visual has no time limit: it would wait for arcs for ever.
  // Stopped, it lets the arcs in flight fade and then goes.
  if (IsLive(plasmaContainer)) plasmaContainer->StopEffect();
  plasmaContainer = nullptr;
  // The temple is kept in a local because no member is read after the base removal, which may
  // delete this heart. The temple's pointer to the heart is cleared before the temple is removed
  // in turn, so it does not find a heart already gone.
  Citadel* temple = citadel;
  if (temple != nullptr && temple->heart == this) temple->heart = nullptr;
  CitadelPart::Remove(deleteNow);
  if (temple != nullptr && (temple->flags & kThingRemoved) == 0) temple->Remove(false);
}

void CitadelHeart::Archive(GameArchive& ar) {
  CitadelPart::Archive(ar);
  // The order of these calls is the layout of a saved heart, so a field moved or dropped here
  // breaks existing saves. The unused entry holds its place for the same reason. The bolt count,
  // last bolt and wanted animals are not written.
  ar.Field(lastHitTurn);
  ar.Thing(town);
  ar.UnusedThing();  // the animal flock (not built)
  ar.Field(glowColour);
  ar.Field(displayColour);
  ar.Field(destroying);
  ar.Field(destructionTime);
  ar.Thing(boltContainer);
  ar.Thing(burstContainer);
  ar.Field(nextBoltTime);
  ar.Thing(plasmaContainer);
  ar.Thing(plasmaTarget);
  ar.Field(lastPlasmaTurn);
  ar.OwnedThing(entrance);
}

void CitadelHeart::InitDisplay(const MapCoords& at) {
  CitadelPart::InitDisplay(at);
  // Made only when missing, so a repeated set-up or a loaded heart does not get a second entrance.
  if (entrance == nullptr) entrance = new (__FILE__, __LINE__) CitadelEntrance(position, info);
  if (entrance != nullptr) {
    // A loaded entrance takes its record and heart again.
    entrance->info = info;
    entrance->heart = this;
  }
  CreateLeash();
}

// ---- the leash posts ----

namespace {

// The posts beside the entrance (heart frame: x right, z forward; world
// units), the first nearest the door.
constexpr float kPostPoints[kLeashPosts][2] = {{-19.5f, -25.5f}, {-24.0f, -21.0f}, {-27.5f, -15.5f}};

}  // namespace

MapCoords CitadelHeart::LeashPostPoint(int32_t n) const {
  // An index out of range is pulled to the nearest post: -1 gives post 0 and 3 gives post 2.
  const int32_t i = n < 0 ? 0 : n >= kLeashPosts ? kLeashPosts - 1 : n;
  const float c = GameCos(angle), s = GameSin(angle);
  const float x = kPostPoints[i][0], z = kPostPoints[i][1];
  MapCoords p = position;
  // The offset is turned by the heart's angle. Post 0 lies at (-19.5, -25.5) at angle 0 and at
  // (25.5, -19.5) after a quarter turn, in world units before the conversion.
  p.x += static_cast<int32_t>((x * c - z * s) * kMapUnitsPerWorldUnit);
  p.z += static_cast<int32_t>((x * s + z * c) * kMapUnitsPerWorldUnit);
  p.height = 0.0f;
  return p;
}

void CitadelHeart::CreateLeash() {
  // A leash that exists is kept, so repeated display set-ups do not double the posts.
  if (leash != nullptr) return;
  leash = new (std::nothrow) CitadelLeash();
  if (leash == nullptr) return;
  GObjectInfo* record = LeashSelectorInfoTable();
  const int32_t player = OwnerNumber();
  for (int32_t i = 0; i < kLeashPosts; ++i) {
    auto* post = new (__FILE__, __LINE__) LeashObj(LeashPostPoint(i), record, leash, i, player);
    if (post == nullptr) continue;
    post->InitDisplay(post->position);
    leash->posts[i] = post;
  }
  // -1 means that no post is chosen, and GetLeashMode then reports -1.
  leash->selected = -1;
}

void CitadelHeart::SetLeashMode(int32_t mode) {
  if (leash == nullptr || mode < 1 || mode > kLeashPosts) return;
  // Modes count from 1 and posts from 0: mode 2 stores 1, and GetLeashMode gives 2 back.
  leash->selected = mode - 1;
  leash->shownDeselected = -1;
}

int32_t CitadelHeart::GetLeashMode() const {
  if (leash == nullptr || leash->selected < 0) return -1;
  return leash->selected + 1;
}

int CitadelHeart::ProcessTurn() {
  UpdateDestruction();
  // The destruction step may have removed the heart, and then nothing below may touch its visuals.
  if ((flags & kThingRemoved) != 0) return 1;
  // Must come before the sparks, or a new bolt could be handed to a container that has already
  // ended.
  DropDeadPlasmaLinks();
  UpdateDamageSparks();
  return 1;
}

int CitadelHeart::CompleteConstruction() {
  MultiMapFixed::CompleteConstruction();
  SetLife(1.0f);
  // A heart without a temple is still completed, but it plans no sites and plays no sound.
  if (citadel == nullptr) return 1;
  PlanWorshipSitesForTowns(0.0f);
  CurrentGame().Sound().TempleHeartCompleted(OwnerNumber());
  return 1;
}

int CitadelHeart::GetMeshPoint(int32_t point, float atAngle, MapCoords* out) {
  MapCoords p = position;
  // The display gives the point at the heart's present angle, so only the difference to the wanted
  // angle is applied. Asking for the heart's own angle leaves the point where it is.
  if (display != nullptr && GetPartMapCoords(display, point, &p) != 0) {
    // Turned about the heart's centre by the difference of the angles.
    const float turn = atAngle - angle;
    const float dx = static_cast<float>(p.x - position.x), dz = static_cast<float>(p.z - position.z);
    const float c = GameCos(turn), s = GameSin(turn);
    out->x = position.x + static_cast<int32_t>(dx * c - dz * s);
    out->z = position.z + static_cast<int32_t>(dx * s + dz * c);
    out->height = 0.0f;
    return 1;
  }
  *out = position;
  out->height = 0.0f;
  // Without a mesh point, point 9 is put 24 world units out along the angle: at angle 0 that adds
  // 157286 to x. Other points fall back to the heart's position. The output is filled even though
  // 0 is returned.
  if (point == kHeartSlotPoint) {
    out->x += static_cast<int32_t>(kHeartSlotDistance * GameCos(atAngle) * kMapUnitsPerWorldUnit);
    out->z += static_cast<int32_t>(kHeartSlotDistance * GameSin(atAngle) * kMapUnitsPerWorldUnit);
  }
  return 0;
}

// ---- who suffers a hit ----

Object* CitadelHeart::ChooseDamageTarget(int32_t, bool draw) {
  People* people = BoundPeople();
  // Without a people record the list is empty, and the choice falls through to the heart itself.
  const std::vector<Town*> towns = people != nullptr ? people->TownsOf(OwnerNumber()) : std::vector<Town*>{};
  MultiMapFixed* remembered = nullptr;
  for (Town* t : towns) {
    for (MultiMapFixed* b : t->buildings) {
      if (!IsLive(b) || b->life <= 0.0f || b->buildProgress <= 0.0f) continue;
      // The first building above a quarter of its life is taken at once; weaker ones wait as a
      // fallback. Lives of 0.2, 0.25 and 0.6 choose the third; without it the 0.2 is chosen, being
      // the first met and not the strongest.
      if (b->life > 0.25f) {
        DrawPowerFrom(b, draw);
        return b;
      }
      if (remembered == nullptr) remembered = b;
    }
  }
  if (remembered != nullptr) {
    DrawPowerFrom(remembered, draw);
    return remembered;
  }
  // Reached only when no town has a building with life left and some building progress.
  for (Town* t : towns) {
    for (Villager* v = t->GetHomelessHead(); v != nullptr; v = v->nextInList) {
      if (!IsLive(v)) continue;
      DrawPowerFrom(v, draw);
      return v;
    }
  }
  ShieldSelf(draw);
  return this;
}

void CitadelHeart::TakeHit(PhysicsObject* record, int) {
  if (record == nullptr) return;
  Object* flier = record->object;
  GPlayer* thrower = PhysicsObject::GetThrowerPlayer(record);
  // Worked out before the choice, because only a flier that can do damage makes the choice draw
  // bolts.
  const bool damaging = CanDamageBuildings(flier);
  Object* target = ChooseDamageTarget(-1, damaging);
  if (target != this) {
    // The hit is passed on whatever the flier is; the damage test below guards only the heart's
    // own life.
    if (target != nullptr) target->HitBy(record, 1);
    return;
  }
  if (flier == nullptr || !IsLive(flier) || !damaging) return;
  lastHitTurn = PeopleTurn();
  const TW3DVector v = flier->GetVelocity();
  const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Damage grows with speed times mass, and one hit costs at most a fifth of full life: speed 20
  // and mass 1000 give 0.1, while speed 100 would give 0.5 and is cut to 0.2.
  const float damage = std::min(speed * flier->GetMass() * 0.000005f, 0.2f);
  ApplyEffectValue(2, damage, thrower);
}

// The comparison is strict: with a wait of 20 and a last bolt on turn 100, the next is due on turn
// 121.
bool CitadelHeart::PlasmaDue(int32_t turns) const { return PeopleTurn() > lastPlasmaTurn + turns; }

TW3DVector CitadelHeart::TopPoint() {
  TW3DVector top = WorldPoint(this);
  top.y += DisplayHeight(this);
  return top;
}

void CitadelHeart::AddBolt(const PlasmaBolt& bolt, GParticleContainer* container) {
  // Recorded before the container is looked at, so the count and last bolt hold even when there is
  // no visual to draw in.
  lastBolt = bolt;
  ++boltCount;
  if (container != nullptr)
    container->AddPlasma(bolt.start, bolt.end, bolt.startDirection, bolt.endDirection, bolt.width, bolt.spread,
                         bolt.intensity);
}

GParticleContainer* CitadelHeart::PlasmaContainer() {
  if (plasmaContainer == nullptr) plasmaContainer = MakeVisual(kPlasmaVisual, -1);
  return plasmaContainer;
}

void CitadelHeart::DrawPowerFrom(Object* target, bool draw) {
  if (!draw) return;
  // A new victim resets the rhythm, so its first bolt need not wait out the previous victim's two
  // seconds.
  if (target != plasmaTarget) {
    plasmaTarget = target;
    lastPlasmaTurn = 0;
  }
  if (!PlasmaDue(2 * kTurnsPerSecond)) return;
  lastPlasmaTurn = PeopleTurn();
  Temples* temples = BoundTemples();
  // The counter lives in the Temples record, so all hearts step through samples 206 to 210
  // together. Without that record it is 206 each time.
  const uint32_t k = temples != nullptr ? temples->boltSample++ % 5u : 0u;
  CurrentGame().Sound().PlaySampleAtThing(kHeartSampleBank, 206 + static_cast<int32_t>(k), this);
  PlasmaBolt bolt;
  bolt.start = TopPoint();
  bolt.end = WorldPoint(target);
  bolt.end.y += DisplayHeight(target);
  bolt.startDirection = {0.0f, 1.0f, 0.0f};
  bolt.endDirection = {0.0f, -1.0f, 0.0f};
  bolt.width = 2.0f;
  bolt.spread = 1.5f;
  bolt.intensity = 70;
  AddBolt(bolt, PlasmaContainer());
}

// The heart's surface points come from its display mesh (not built): the
// bolts of a shield and of the sparks run over its top.
void CitadelHeart::ShieldSelf(bool draw) {
  if (!draw) return;
  // No target stands for the heart shielding itself. Changing over from a victim resets the
  // rhythm, as a new victim does.
  if (plasmaTarget != nullptr) {
    plasmaTarget = nullptr;
    lastPlasmaTurn = 0;
  }
  if (!PlasmaDue(2 * kTurnsPerSecond)) return;
  lastPlasmaTurn = PeopleTurn();
  PlasmaBolt bolt;
  bolt.start = TopPoint();
  bolt.end = WorldPoint(this);
  bolt.startDirection = {0.0f, 1.0f, 0.0f};
  bolt.endDirection = {0.0f, -1.0f, 0.0f};
  bolt.width = 2.0f;
  bolt.spread = 1.5f;
  bolt.intensity = 70;
  AddBolt(bolt, PlasmaContainer());
}

void CitadelHeart::UpdateDamageSparks() {
  if (life >= 1.0f) return;
  const float d = std::clamp(life, 0.0f, 1.0f);
  // Asked without drawing, so the question makes no bolts. Sparks show only once the towns have
  // nothing left to suffer in the heart's place.
  if (ChooseDamageTarget(-1, false) != this) return;
  // The lower the life, the shorter the wait: life 0.75 waits 23 turns, life 0.25 waits 10. The
  // same life sets the bolt below, with width 2.35 and intensity 40 against 1.05 and 80.
  if (!PlasmaDue(static_cast<int32_t>((0.4f + 2.6f * d) * static_cast<float>(kTurnsPerSecond)))) return;
  lastPlasmaTurn = PeopleTurn();
  if (d <= 0.6f) {
    Temples* temples = BoundTemples();
    const uint32_t k = temples != nullptr ? temples->sparkSample++ % 5u : 0u;
    CurrentGame().Sound().PlaySampleAtThing(kHeartSampleBank, 206 + static_cast<int32_t>(k), this);
  }
  PlasmaBolt bolt;
  bolt.start = WorldPoint(this);
  bolt.end = TopPoint();
  bolt.startDirection = {0.0f, 1.0f, 0.0f};
  bolt.endDirection = {0.0f, -1.0f, 0.0f};
  bolt.width = 0.4f + 2.6f * d;
  bolt.spread = 1.5f;
  bolt.intensity = static_cast<uint8_t>(static_cast<int32_t>(100.0f - 80.0f * d));
  AddBolt(bolt, PlasmaContainer());
}

void CitadelHeart::DropDeadPlasmaLinks() {
  // Only the pointer is let go; PlasmaContainer makes a new visual for the next bolt.
  if (plasmaContainer != nullptr && (!IsLive(plasmaContainer) || plasmaContainer->IsActive() != 1))
    plasmaContainer = nullptr;
  if (plasmaTarget != nullptr && !IsLive(plasmaTarget)) {
    plasmaTarget = nullptr;
    lastPlasmaTurn = 0;
  }
}

// The flock and its animals are not built: the heart keeps the count it
// would keep (every 100 turns, 0 while it is unfinished).
void CitadelHeart::UpdateAnimalFlock(float alignment, bool) {
  // Between multiples of 100 turns the last count stands.
  if (PeopleTurn() % 100 != 0) return;
  auto* record = dynamic_cast<GCitadelHeartInfo*>(info);
  const int32_t count = record != nullptr ? record->AnimalCount() : 0;
  // The sign of the alignment does not matter and fractions are cut: a count of 9 at alignment
  // -0.5 gives 4.
  wantedAnimals = buildProgress < 1.0f ? 0 : static_cast<int32_t>(static_cast<float>(count) * std::fabs(alignment));
}

void CitadelHeart::TempleStep() {
  if (display == nullptr) return;
  UpdateAnimalFlock(CurrentGame().Alignment().PlayerAlignment(CurrentGame().World().PlayerRecord(OwnerNumber())), false);
}

void CitadelHeart::PlanWorshipSitesForTowns(float) {
  People* people = BoundPeople();
  if (people == nullptr || citadel == nullptr) return;
  for (Town* t : people->TownsOf(OwnerNumber())) {
    // Finds before it creates and links only when unlinked, so the planning can be repeated for
    // the same towns.
    WorshipSite* site = citadel->FindOrCreateWorshipSiteForTown(t);
    if (site != nullptr && !site->IsLinked(t)) site->LinkTown(t);
  }
}

// The towns' building sites are not built: the site is completed at once
// (what the town's building site for it would have been given).
WorshipSite* CitadelHeart::CreateWorshipSiteForTribe(int32_t tribe) {
  if (citadel == nullptr) return nullptr;
  WorshipSite* site = citadel->FindOrCreateWorshipSite(tribe);
  if (site == nullptr) return nullptr;
  if (site->buildProgress < 1.0f) site->AddBuildWork(1.0f);
  if (People* people = BoundPeople()) {
    for (Town* t : people->TownsOf(OwnerNumber())) {
      if (t->tribe != tribe) continue;
      if (!site->IsLinked(t)) site->LinkTown(t);
      return site;
    }
  }
  // Null here means that no town of the player has the tribe. The site has still been made and
  // given its building work.
  return nullptr;
}
