/*
 * Moves living things between the teleport points of one player. A spell creates a point, which
 * goes to the front of its owner's list and posts a reaction there; PointsOf reads that list
 * whenever points are compared. A living thing must be remembered with its destination before it
 * is sent, because SendThrough refuses anyone without an entry. Sending picks the other active
 * point with the largest gain in distance and passes that gain on to the spell's power. Entries
 * stay until a purge finds that the living thing no longer reacts to the point.
 */
#include "game/world/magic/teleport.h"

#include <algorithm>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/creature/creature.h"
#include "game/world/things/living.h"
#include "game/world/things/particlecontainer.h"

namespace {

// A shortcut is taken only when it is this much shorter than the walk.
constexpr float kShortcutFactor = 1.2f;
// The threshold a dropped living's point clears whatever its gain.
constexpr float kAnyPointThreshold = -1000000.0f;
// The scale a new point grows by each turn of its spell.
constexpr float kGrowthPerTurn = 0.1f;

GameWorld& World() { return CurrentGame().World(); }

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector out{0, 0, 0};
  at.ToWorld(&out);
  return out;
}

// Map units become world units: a cell is 65536 units or 10 world units wide, so 131072 becomes
// 20.
float Octagonal(const MapCoords& a, const MapCoords& b) {
  return static_cast<float>(MapDistanceOctagonal(a, b)) * (10.0f / 65536.0f);
}

}  // namespace

// ---------------------------------------------------------------- the point

MagicTeleport::MagicTeleport(const MapCoords& at, GObjectInfo* record, Spell* maker)
    : MobileStatic(at, record, nullptr, 0.0f, 1.0f), spell(maker) {
  // Without a maker the point has no owner, and Create then neither lists it nor posts a reaction
  // for it.
  ownerPlayer = maker != nullptr ? maker->GetPlayer() : nullptr;
}

MagicTeleport* MagicTeleport::Create(const MapCoords& at, Spell* spell) {
  auto* point = new (__FILE__, __LINE__) MagicTeleport(at, &MobileStaticInfoTable()[kRecord], spell);
  if (point == nullptr) return nullptr;
  if (point->ownerPlayer != nullptr) {
    // The front insert keeps the newest point first, which settles ties: SendThrough replaces its
    // choice only for a strictly larger gain, so the newer of two equal points wins.
    if (std::vector<GameThing*>* list = World().PlayerTeleports(point->ownerPlayer))
      list->insert(list->begin(), point);
    point->reaction = CurrentGame().Reactions().CreateReaction(point, kReactionKind, point->ownerPlayer);
  }
  point->InitDisplay(at);
  // A point of scale 1 starts at 0.01 and gains 0.1 with each TickForSpell, so the tenth call
  // brings it to the cap of 1.
  point->SetScale(0.01f * point->GetScale());
  return point;
}

// Answers a copy, so a caller's loop is not disturbed when the owner's list changes meanwhile.
// List entries of another type are left out.
std::vector<MagicTeleport*> MagicTeleport::PointsOf(GPlayer* player) {
  std::vector<MagicTeleport*> points;
  std::vector<GameThing*>* list = player != nullptr ? World().PlayerTeleports(player) : nullptr;
  if (list == nullptr) return points;
  for (GameThing* thing : *list)
    if (auto* point = dynamic_cast<MagicTeleport*>(thing)) points.push_back(point);
  return points;
}

void MagicTeleport::Unlist() {
  std::vector<GameThing*>* list = ownerPlayer != nullptr ? World().PlayerTeleports(ownerPlayer) : nullptr;
  if (list != nullptr) list->erase(std::remove(list->begin(), list->end(), this), list->end());
}

void MagicTeleport::Remove(bool deleteNow) {
  // A second call ends here, so the reactions and the effect are given up only once.
  if ((flags & kThingRemoved) != 0) return;
  CurrentGame().Reactions().RemoveReactionsAt(this);
  reaction = nullptr;
  if (effect != nullptr) {
    GameThing* gone = effect;
    // The member is cleared before the release, so nothing reached from there can find the old
    // effect through this point.
    effect = nullptr;
    CurrentGame().Particles().ReleaseEffect(gone);
  }
  Unlist();
  travellers.clear();
  MobileStatic::Remove(deleteNow);
}

void MagicTeleport::InitDisplay(const MapCoords& at) {
  MobileStatic::InitDisplay(at);
  // An effect that already exists is kept, so a repeated call does not make a second one.
  if ((flags & kThingRemoved) != 0 || effect != nullptr) return;
  TW3DVector point = WorldOf(MapCoords(at.x, at.z, 0.0f));
  point.y += position.height;
  effect = CurrentGame().Particles().CreateEffect(kEffectFile, point, 1.0f);
  if (effect != nullptr) CurrentGame().Particles().SetEffectPlayer(effect, ownerPlayer);
}

// Stand-in: a point whose spell a seed powers is not reported on screen (the spell seeds are not built).
// Replaced by: the spell seeds.
void MagicTeleport::UpdateDisplay() {
  MobileStatic::UpdateDisplay();
  if (effect == nullptr) return;
  CurrentGame().Particles().ProcessEffect(effect, 1.0f);
  CurrentGame().ParticleDrawing().DrawEffect(effect, WorldOf(position));
}

void MagicTeleport::TickForSpell(GameThing* /*spell*/) {
  if (GetScale() < 1.0f) SetScale(std::min(1.0f, GetScale() + kGrowthPerTurn));
}

bool MagicTeleport::CanTakeDropped(GameThing* status, Living* /*villager*/) {
  if (status == nullptr || ownerPlayer == nullptr || status->GetPlayer() != ownerPlayer) return false;
  // A lone point has nowhere to send anyone. Inactive points count here but are skipped by
  // SendThrough, so TakeDropped can still answer 23 after a yes.
  return PointsOf(ownerPlayer).size() > 1;
}

// Stand-in: the living is put at the point by moving it there (the interface's place-held operation is the
// hand's own and not reached from the world). Replaced by: the hand.
int MagicTeleport::TakeDropped(GameThing* /*status*/, Living* living) {
  if (living == nullptr) return kNothingTook;
  living->MoveInMap(position);
  // The move comes first because the gain is measured from the living's position, and the entry
  // must exist before SendThrough looks for it.
  RememberTraveller(living, living->GetTargetPoint());
  return SendThrough(living, true) == 1 ? 1 : kNothingTook;
}

bool MagicTeleport::IsShortcut(Living* living) {
  if (living == nullptr) return false;
  const MapCoords to = living->GetTargetPoint();
  const float walk = Octagonal(living->position, to);
  const float toHere = Octagonal(living->position, position);
  for (MagicTeleport* other : PointsOf(ownerPlayer)) {
    if (other == this || other->IsActive() == 0) continue;
    // For a walk of 100 with 20 to this point, a remaining 60 gives 1.2 * 80 = 96 and is a
    // shortcut; a remaining 64 gives 100.8 and is not.
    if (kShortcutFactor * (toHere + Octagonal(other->position, to)) < walk) return true;
  }
  return false;
}

// Keeps one entry per living: a repeated call changes the destination in place instead of adding
// another.
void MagicTeleport::RememberTraveller(Living* living, const MapCoords& destination) {
  for (Traveller& t : travellers) {
    if (t.living == living) {
      t.destination = destination;
      return;
    }
  }
  travellers.insert(travellers.begin(), Traveller{living, destination});
}

int MagicTeleport::SendThrough(Living* living, bool anyPoint) {
  if (ownerPlayer == nullptr || living == nullptr) return 0;
  const auto entry = std::find_if(travellers.begin(), travellers.end(),
                                  [&](const Traveller& t) { return t.living == living; });
  if (entry == travellers.end()) return 0;
  MagicTeleport* chosen = nullptr;
  // Without the flag a point must bring the living nearer. With 50 still to go, a point 70 from
  // the destination has gain -20 and is taken only when the flag lowers the threshold.
  float best = anyPoint ? kAnyPointThreshold : 0.0f;
  for (MagicTeleport* other : PointsOf(ownerPlayer)) {
    if (other == this || other->IsActive() == 0) continue;
    const float gain = MapDistance(entry->destination, living->position) - MapDistance(entry->destination, other->position);
    if (gain > best) {
      best = gain;
      chosen = other;
    }
  }
  if (chosen == nullptr) return 0;
  // Without an active spell the journey still takes place; only the event and the use of power are
  // left out.
  if (spell != nullptr && spell->IsActive() != 0) {
    SpellEvent event;
    event.kind = kSpellEventAtPosition;
    event.position = WorldOf(chosen->position);
    event.velocity = TW3DVector{0, 0, 0};
    event.target = chosen;
    spell->ApplyEvent(event);
    auto* teleport = dynamic_cast<SpellTeleport*>(spell);
    const float factor = teleport != nullptr ? teleport->CostFactor() : 0.0f;
    // A gain of 200 with a cost factor of 5 passes -1 here.
    spell->UsePower(-best * factor * 0.001f, false);
  }
  // Both visuals are made before the move, while the living's position is still the place it
  // leaves.
  GParticleContainer::CreateSpotVisual(living->position, kSpotVisual, 1.0f, nullptr);
  GParticleContainer::CreateSpotVisual(chosen->position, kSpotVisual, 1.0f, nullptr);
  if (auto* creature = dynamic_cast<Creature*>(living)) creature->TeleportTo(chosen->position);
  else living->MoveInMap(chosen->position);
  return 1;
}

// A point without a reaction loses all its entries, since nobody can be reacting to it.
void MagicTeleport::PurgeTravellers() {
  travellers.erase(std::remove_if(travellers.begin(), travellers.end(),
                                  [&](const Traveller& t) {
                                    return t.living->IsActive() == 0 || reaction == nullptr ||
                                           t.living->currentReaction != reaction;
                                  }),
                   travellers.end());
}

void MagicTeleport::PurgePlayerTravellers(GPlayer* player) {
  for (MagicTeleport* point : PointsOf(player))
    if (point->IsActive() != 0) point->PurgeTravellers();
}

void MagicTeleport::Archive(GameArchive& ar) {
  MobileStatic::Archive(ar);
  ar.Thing(reaction);
  ar.Thing(spell);
  // The owner is a player record, named as the game's players are.
  GameThing* ownerThing = nullptr;
  // The owner is turned into its player thing only when writing; reading fills ownerThing and
  // turns it back below. Both directions share the same order of Thing calls, which the saved data
  // depends on.
  if (!ar.Reading() && ownerPlayer != nullptr) ownerThing = World().PlayerThing(World().PlayerNumber(ownerPlayer));
  ar.Thing(ownerThing);
  if (ar.Reading()) {
    ownerPlayer = ownerThing != nullptr ? ownerThing->AsPlayer() : nullptr;
    travellers.clear();
  }
}

// ---------------------------------------------------------------- the spell

float SpellTeleport::CostFactor() {
  // A record of another type gives a factor of 0, and the power passed by SendThrough is then 0
  // too.
  const auto* record = dynamic_cast<const GMagicTeleportInfo*>(GetMagicInfo());
  return record != nullptr ? record->own.F32(0) : 0.0f;
}

int SpellTeleport::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                                   const CastSource& source) {
  // The point joins the spell's objects before the spell starts. If none could be made, the spell
  // starts without it.
  if (MagicTeleport* point = MagicTeleport::Create(at, this)) AddObject(point);
  return Spell::StartAtPosition(spellCaster, at, parameters, source);
}
