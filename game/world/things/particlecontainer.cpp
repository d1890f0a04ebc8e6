#include "game/world/things/particlecontainer.h"
#include "game/world/magic/reaction.h"

#include <vector>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/world/things/globallists.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/particledisplay.h"

namespace {

ThingList& Containers() { return TheGlobalLists().nodes[kGlobalListParticleContainer]; }

ParticleSteps& Effects() { return CurrentGame().Particles(); }
ParticleDisplay& Drawing() { return CurrentGame().ParticleDrawing(); }

TW3DVector WorldPointOf(GParticleContainer* container) {
  TW3DVector at{0.0f, 0.0f, 0.0f};
  container->GetWorldPosition(&at);  // ground height + height offset
  return at;
}

}  // namespace

// The row after its 32-byte name: effect kind, lifetime, reaction kind,
// follow value, attach flag.
SpotVisualRow SpotVisualRow::Of(const GSpotVisualInfo& info) {
  SpotVisualRow row;
  row.effectKind = info.own.I32(32);
  row.lifetime = info.own.I32(36);
  row.reactionKind = info.own.I32(40);
  row.follow = info.own.I32(44);
  row.attach = info.own.I32(48);
  return row;
}

GParticleContainer::~GParticleContainer() {
  // A refused load deletes what it built and leaves the records they name alone.
  if (effect != nullptr && !GameOSFile::Discarding()) Effects().ReleaseEffect(effect);
  effect = nullptr;
  Containers().RemoveAll(this);
}

GParticleContainer* GParticleContainer::CreateSpotVisual(const MapCoords& at, int32_t kind, float scale,
                                                         Object* thing) {
  if (kind < 0 || kind >= kSpotVisualKinds) return nullptr;
  const SpotVisualRow row = SpotVisualRow::Of(SpotVisualInfoTable()[kind]);
  return Create(at, thing, row, scale, row.lifetime);
}

GParticleContainer* GParticleContainer::CreateSpotVisualFor(const MapCoords& at, int32_t kind, float scale,
                                                            int32_t lifetime, Object* thing) {
  if (kind < 0 || kind >= kSpotVisualKinds) return nullptr;
  return Create(at, thing, SpotVisualRow::Of(SpotVisualInfoTable()[kind]), scale, lifetime);
}

GParticleContainer* GParticleContainer::Create(const MapCoords& at, Object* thing, const SpotVisualRow& row,
                                               float scale, int32_t lifetime) {
  if (row.effectKind == 0) return nullptr;
  auto* container = new (__FILE__, __LINE__) GParticleContainer();
  if (container == nullptr) return nullptr;
  container->position = at;
  container->attached = thing;
  if (!Containers().PushFront(container)) {
    container->Remove(true);
    return nullptr;
  }
  if (row.reactionKind != kSpotVisualNoReaction) {
    CurrentGame().Reactions().CreateReaction(container, row.reactionKind,
                                             thing != nullptr ? thing->GetPlayer() : nullptr);
  }
  if (row.follow == 1) container->follow = 1;
  container->lifetime = lifetime;
  container->effect = Effects().CreateEffect(row.effectKind, WorldPointOf(container), scale);
  if (container->effect == nullptr) {
    container->Remove(true);
    return nullptr;
  }
  if (thing != nullptr && row.attach != 0) container->AttachToObject(thing);
  return container;
}

int GParticleContainer::StopEffect() { return effect != nullptr ? Effects().StopEffect(effect) : 0; }

void GParticleContainer::SetEffectOption(int32_t value) {
  if (effect != nullptr) Effects().SetEffectOption(effect, value);
}

void GParticleContainer::SetPlayer(GPlayer* player) {
  if (effect != nullptr) CurrentGame().Particles().SetEffectPlayer(effect, player);
}

void GParticleContainer::AddTargetPosition(const TW3DVector& at) {
  if (effect != nullptr) Effects().AddEffectTarget(effect, at);
}

void GParticleContainer::AddPlasma(const TW3DVector& from, const TW3DVector& to, const TW3DVector& fromDirection,
                                   const TW3DVector& toDirection, float seconds, float speed, uint8_t intensity) {
  if (effect != nullptr)
    Effects().AddEffectPlasma(effect, from, to, fromDirection, toDirection, seconds, speed, intensity);
}

int GParticleContainer::AttachToObject(Object* thing) {
  return effect != nullptr ? Effects().AttachEffect(effect, thing) : 0;
}

int GParticleContainer::ProcessTurn() {
  if (attached != nullptr && attached->IsActive() != 1) {
    attached = nullptr;
    StopEffect();
  }
  if (lifetime >= 0) {
    const int32_t before = lifetime--;
    if (before <= 1) StopEffect();
  }
  if (effect == nullptr) return kSpotVisualFinished;
  Effects().MoveEffect(effect, WorldPointOf(this));
  return Effects().ProcessEffect(effect, strength);
}

void GParticleContainer::GetDrawPosition(TW3DVector* out) {
  if (effect == nullptr) return;
  TW3DVector at{};
  if (follow != 0 ? Drawing().DrawPosition(effect, &at) : Effects().EffectPosition(effect, &at)) *out = at;
}

void GParticleContainer::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Containers().RemoveAll(this);
  CurrentGame().Reactions().RemoveReactionsAt(this);
  GameThing* owned = effect;
  effect = nullptr;
  if (owned != nullptr) Effects().ReleaseEffect(owned);
  GameThingWithPos::Remove(deleteNow);
}

void GParticleContainer::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  ar.Field(follow);
  ar.Thing(attached);
  ar.Thing(effect);
  ar.Field(lifetime);
  ar.Field(strength);
}

void GParticleContainer::OnObjectDeleted(Object* thing) {
  for (ThingListNode* node = Containers().head; node != nullptr; node = node->next) {
    auto* container = static_cast<GParticleContainer*>(node->thing);
    if (container->attached == thing) container->attached = nullptr;
  }
}

void ProcessAllSpotVisuals() {
  // Each container's successor is taken before it may go.
  std::vector<GParticleContainer*> finished;
  for (ThingListNode* node = Containers().head; node != nullptr; node = node->next) {
    auto* container = static_cast<GParticleContainer*>(node->thing);
    if (container->IsActive() != 1) continue;
    container->state = container->ProcessTurn();
    if (container->state == kSpotVisualFinished) finished.push_back(container);
  }
  for (GParticleContainer* container : finished) container->Remove(false);
}

void DrawAllSpotVisuals() {
  for (ThingListNode* node = Containers().head; node != nullptr; node = node->next) {
    auto* container = static_cast<GParticleContainer*>(node->thing);
    if (container->effect == nullptr || container->IsActive() != 1) continue;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    container->GetWorldPosition(&at);
    container->GetDrawPosition(&at);
    Drawing().DrawEffect(container->effect, at);
  }
}

int32_t SpotVisualCount() { return Containers().count; }
