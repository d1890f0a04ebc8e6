#include "game/world/magic/spellshield.h"

#include <algorithm>
#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/balance/inforecords_world.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/magic/reaction.h"
#include "game/world/townsearch.h"

namespace {

constexpr uint32_t kTurnMilliseconds = 100;
constexpr float kTurnSeconds = static_cast<float>(kTurnMilliseconds) * 0.001f;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kProtectedTownReach = 500.0f;
constexpr int32_t kMagicShieldType = 19;
constexpr int32_t kPhysicalShieldType = 20;
constexpr int32_t kPlayerUnusedKind = 0;
constexpr int32_t kPlayerNeutralKind = 3;
// A thing a script has taken over (its map flags) is never stopped by a shield.
constexpr uint32_t kMapFlagScripted = 0x400;

struct ShieldLists {
  SpellShield* shields = nullptr;
  int32_t shieldCount = 0;
  MapShield* mapShields = nullptr;
  int32_t mapShieldCount = 0;
};
const PerGame<ShieldLists> kLists;

GameWorld& World() { return CurrentGame().World(); }

float RecordWord(const GMagicInfo* info, int32_t word) {
  if (const auto* shield = dynamic_cast<const GMagicShieldInfo*>(info)) {
    if (word < 3) return shield->GMagicRadiusSpellInfo::own.F32(word * 4);
    return shield->own.F32((word - 3) * 4);
  }
  if (const auto* radius = dynamic_cast<const GMagicRadiusSpellInfo*>(info); radius != nullptr && word < 3)
    return radius->GMagicRadiusSpellInfo::own.F32(word * 4);
  return 0.0f;
}

TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector out{0, 0, 0};
  at.ToWorld(&out);
  return out;
}

float Wrap(float angle) {
  while (angle >= kTwoPi) angle -= kTwoPi;
  while (angle < 0.0f) angle += kTwoPi;
  return angle;
}

// The smooth rise u (1 + u (1 - u)) over a span, 1 past it.
float Ease(float elapsed, float span) {
  if (elapsed >= span) return 1.0f;
  const float u = elapsed / span;
  return u * (1.0f + u * (1.0f - u));
}

GMapShieldInfo* MapShieldRow(int32_t row) { return &MapShieldInfoTable()[row]; }

}  // namespace

float ShieldSmallestRadius(const GMagicInfo* info) { return RecordWord(info, 0); }
float ShieldLargestRadius(const GMagicInfo* info) { return RecordWord(info, 1); }
float ShieldReferenceRadius(const GMagicInfo* info) { return RecordWord(info, 2); }
float ShieldThrowDrain(const GMagicInfo* info) { return RecordWord(info, 3); }
float ShieldBaseHeight(const GMagicInfo* info) { return RecordWord(info, 4); }
float ShieldHeightPerScale(const GMagicInfo* info) { return RecordWord(info, 5); }
float ShieldBobPerScale(const GMagicInfo* info) { return RecordWord(info, 6); }

// ---------------------------------------------------------------- the spell

SpellShield::SpellShield() { Link(); }

SpellShield::SpellShield(int32_t type, GameThing* spellCaster) : SpellWithObjects(type, spellCaster) { Link(); }

SpellShield::~SpellShield() { Unlink(); }

void SpellShield::Link() {
  if (listed_) return;
  next_ = kLists->shields;
  kLists->shields = this;
  ++kLists->shieldCount;
  listed_ = true;
}

void SpellShield::Unlink() {
  if (!listed_) return;
  for (SpellShield** at = &kLists->shields; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      --kLists->shieldCount;
      break;
    }
  }
  next_ = nullptr;
  listed_ = false;
}

SpellShield* SpellShield::First() { return kLists->shields; }
int32_t SpellShield::Count() { return kLists->shieldCount; }

int SpellShield::StartAtPosition(GameThing* spellCaster, const MapCoords& at, const CastParameters& parameters,
                                 const CastSource& source) {
  // The caller sees the size the shield took.
  auto& asked = const_cast<CastParameters&>(parameters);
  const GMagicInfo* info = GetMagicInfo();
  const float largest = ShieldLargestRadius(info), smallest = ShieldSmallestRadius(info);
  if (!(asked.size < largest)) asked.size = largest;
  if (!(asked.size > smallest)) asked.size = smallest;
  const int started = Spell::StartAtPosition(spellCaster, at, asked, source);
  // Stand-in: the shelter reaction keeps its kind's own radius (the reaction records take no radius of the
  // spell's: size + 30). Replaced by: the reactions.
  shelterReaction = CurrentGame().Reactions().CreateReaction(this, kReactToShield, owner);
  town = GetNearestTown(at, kProtectedTownReach);
  for (int32_t n = 0; n < 7; ++n) {
    GPlayer* player = World().PlayerRecord(n);
    const int32_t kind = player != nullptr ? World().PlayerKind(player) : kPlayerNeutralKind;
    if (kind == kPlayerNeutralKind) break;
    if (kind == kPlayerUnusedKind || player == owner) continue;
    if (GameThing* ring = World().CreateExclusionRing(at, player, radius)) rings.insert(rings.begin(), ring);
  }
  if (MapShield* object = CreateMapShield(at, this, radius)) AddObject(object);
  return started;
}

int SpellShield::Process() {
  if (struckReaction != nullptr && struckReaction->IsActive() != 1) struckReaction = nullptr;
  return SpellWithObjects::Process();
}

int SpellShield::ApplyEvent(const SpellEvent& event) {
  if (event.kind == kSpellEventClash && event.target == this) return 1;
  return SpellWithObjects::ApplyEvent(event);
}

// Stand-in: a held attack does not renew the struck reaction's first-taken-up turn (the reaction records keep
// theirs to themselves); it stays while it runs. Replaced by: the reactions.
void SpellShield::OnAttackHeld(Spell* /*attacker*/) {
  if (struckReaction == nullptr)
    struckReaction = CurrentGame().Reactions().CreateReaction(this, kReactToMagicShieldStruck, owner);
}

void SpellShield::OnAttackBroken(Spell* /*attacker*/) {
  Reaction::RemoveFor(this, kReactToShield);
  shelterReaction = nullptr;
  CurrentGame().Reactions().CreateReaction(this, kReactToMagicShieldDestroyed, owner);
}

float SpellShield::GetUpkeep() {
  const float reference = ShieldReferenceRadius(GetMagicInfo());
  const float ratio = reference != 0.0f ? radius / reference : 1.0f;
  return Spell::GetUpkeep() * ratio * ratio;
}

// Stand-in: no town keeps the player of the last deed it noticed (the towns' deed record is not built), so no
// villager passes over the shelter and struck reactions. Replaced by: the towns.
float SpellShield::ReactionWeightFor(GameThingWithPos* /*viewer*/, int32_t reactionKind) {
  const float weight = GetReactionScale();
  return reactionKind == kReactToMagicShieldDestroyed ? weight * 4.0f : weight;
}

bool SpellShield::Contains(const MapCoords& at, float margin) {
  return MapDistance(at, sourcePosition) < radius - margin;
}

// Stand-in: the reaction records keep their own participants (a living joins as it takes the reaction up), so
// a sheltering villager is already listed. Replaced by: the reactions.
void SpellShield::AddToShelterList(Living* /*villager*/) {}

SpellShield* SpellShield::FindAt(const MapCoords& at, int32_t mask) {
  for (SpellShield* s = kLists->shields; s != nullptr; s = s->next_) {
    if (s->IsActive() == 0) continue;
    const int32_t bit = s->magicType == kMagicShieldType ? kMaskMagic
                        : s->magicType == kPhysicalShieldType ? kMaskPhysical
                                                               : 0;
    if ((bit & mask) != 0 && s->radius > MapDistance(s->target, at)) return s;
  }
  return nullptr;
}

void SpellShield::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  CurrentGame().Reactions().RemoveReactionsAt(this);
  shelterReaction = nullptr;
  struckReaction = nullptr;
  // A removal at once deletes the spell: its rings are taken first.
  const std::vector<GameThing*> made = rings;
  rings.clear();
  SpellWithObjects::Remove(deleteNow);
  for (GameThing* ring : made)
    if ((ring->flags & kThingRemoved) == 0) ring->Remove(false);
}

void SpellShield::Archive(GameArchive& ar) {
  SpellWithObjects::Archive(ar);
  ar.ThingList(rings, "a shield's rings");
  ar.Thing(struckReaction);
  ar.Thing(shelterReaction);
  if (ar.Reading()) town = nullptr;
}

// ---------------------------------------------------------------- the map objects

MapShield* CreateMapShield(const MapCoords& at, SpellShield* spell, float size) {
  if (spell == nullptr) return nullptr;
  if (spell->magicType == kMagicShieldType) {
    auto* shield = new (__FILE__, __LINE__) MagicShield(at, MapShieldRow(0), spell);
    shield->SetScale(size * 0.017f);
    // Stand-in: the display's flags 0x40, 0x1000 and 0x4000 are the display object's own (the map objects'
    // display set-up keeps them). Replaced by: the engine's display flags.
    shield->InitDisplay(at);
    return shield;
  }
  if (spell->magicType == kPhysicalShieldType) {
    auto* shield = new (__FILE__, __LINE__) PhysicalShield(at, MapShieldRow(1), spell, size);
    // Stand-in: the mesh's render kinds and the display flags stay as the display set-up gives them (the
    // engine's render kinds are not switched by the world). Replaced by: the engine's display flags.
    shield->InitDisplay(at);
    if ((shield->flags & kThingRemoved) == 0) PhysicsObject::StartForObject(shield);
    shield->Setup(size);
    return shield;
  }
  return nullptr;
}

MapShield::MapShield() { Link(); }

MapShield::MapShield(const MapCoords& at, GObjectInfo* row, SpellShield* owner)
    : SingleMapFixed(at, row, 0.0f, 1.0f), spell(owner) {
  if (owner != nullptr) magicRecord = dynamic_cast<GMagicShieldInfo*>(owner->GetMagicInfo());
  Link();
}

MapShield::~MapShield() { Unlink(); }

void MapShield::Link() {
  if (listed_) return;
  next_ = kLists->mapShields;
  kLists->mapShields = this;
  ++kLists->mapShieldCount;
  listed_ = true;
}

void MapShield::Unlink() {
  if (!listed_) return;
  for (MapShield** at = &kLists->mapShields; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      --kLists->mapShieldCount;
      break;
    }
  }
  next_ = nullptr;
  listed_ = false;
}

MapShield* MapShield::First() { return kLists->mapShields; }
int32_t MapShield::Count() { return kLists->mapShieldCount; }

GPlayer* MapShield::GetPlayer() { return spell != nullptr ? spell->GetPlayer() : SingleMapFixed::GetPlayer(); }

int MapShield::IsObstacleFor(Object* thing) {
  if (thing == nullptr || (thing->mapFlags & kMapFlagScripted) != 0) return 0;
  return thing->GetPlayer() != GetPlayer() ? 1 : 0;
}

void MapShield::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  SingleMapFixed::Remove(deleteNow);
}

void MapShield::Archive(GameArchive& ar) {
  Fixed::Archive(ar);
  ar.Thing(spell);
  ar.Info(magicRecord, "a map shield's miracle record");
}

void MapShield::UpdateAll() {
  for (MapShield* s = kLists->mapShields; s != nullptr;) {
    MapShield* next = s->next_;
    if (s->IsActive() != 0) s->TurnStep();
    s = next;
  }
}

void MapShield::DrawAll() {
  for (MapShield* s = kLists->mapShields; s != nullptr; s = s->next_)
    if (s->IsActive() != 0) s->FrameStep();
}

bool MagicShield::Contains(const MapCoords& at) {
  if (spell == nullptr) return false;
  const TW3DVector a = WorldOf(at), b = WorldOf(position);
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return spell->GetRadius() * spell->GetRadius() > dx * dx + dy * dy + dz * dz;
}

bool IsShieldedFrom(GameThingWithPos* living, GameThingWithPos* subject) {
  if (living == nullptr || subject == nullptr) return false;
  for (MapShield* s = kLists->mapShields; s != nullptr; s = s->Next()) {
    if (s->GetRadius() > MapDistance(s->position, living->position) && !s->Contains(subject->position)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- the physical shield

void ShieldPose::Archive(GameArchive& ar) {
  for (float& v : rows) ar.Field(v);
  ar.Field(at.x);
  ar.Field(at.y);
  ar.Field(at.z);
  ar.Field(scale);
}

PhysicalShield::PhysicalShield(const MapCoords& at, GObjectInfo* row, SpellShield* owner, float size)
    : MapShield(at, row, owner) {
  created = static_cast<uint32_t>(World().GameTurn());
  SetScale(1.0f);
  position.height = ShieldHeightPerScale(magicRecord) * 1.0f + ShieldBaseHeight(magicRecord);
  spinStart = std::clamp(owner != nullptr ? owner->GetSpin() : 0.0f, -3.0f, 3.0f);
  spinEnd = spinStart < 0.0f ? -0.15f : 0.15f;
  startScale = size * 0.017f * 0.01f;
  SetFullScale(size * 0.017f);
}

void PhysicalShield::SetFullScale(float value) {
  fullScale = value;
  SetScale(value);
}

void PhysicalShield::Setup(float size) {
  current = ShieldPose{};
  current.scale = GetScale();
  previous = current;
  TurnStep();
  TurnStep();
  effect = CurrentGame().Particles().CreateEffect(kEffectFile, CrownOf(current), 1.0f);
  if (effect != nullptr && spell != nullptr) {
    CurrentGame().Particles().SetEffectPlayer(effect, GetPlayer());
    CurrentGame().Particles().AttachEffect(effect, this);
    // The size is the effect's value (its strength): its option would be its alpha.
    CurrentGame().Particles().SetEffectStrength(effect, size);
  }
}

int PhysicalShield::CanReceiveEffect(const EffectValues& values) {
  return values.values[kEffectHeat] != 0.0f ? 0 : 1;
}

void PhysicalShield::Dissolve() {
  fading = 1;
  spell = nullptr;
}

void PhysicalShield::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (effect != nullptr) {
    GameThing* gone = effect;
    effect = nullptr;
    CurrentGame().Particles().ReleaseEffect(gone);
  }
  MapShield::Remove(deleteNow);
}

// The pose's place is the cone's base centre; its motes spill from the apex
// (from the base centre, inside the cone, its surface would hide them). The
// apex is the cone's height at the pose's scale: the game's mesh list holds
// no bounds of the cone yet (every entry is the unit box), so its height in
// mesh units is the one the world's mesh builder gives the shield cone.
TW3DVector PhysicalShield::CrownOf(const ShieldPose& pose) {
  return TW3DVector{pose.at.x, pose.at.y + kConeHeight * pose.scale, pose.at.z};
}

float PhysicalShield::SecondsSinceCreation() const {
  return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(World().GameTurn()) - created)) * kTurnSeconds;
}

float PhysicalShield::Growth() const {
  const float a = SecondsSinceCreation();
  if (a < 0.5f) return 1.0f - a / 0.5f;
  return Ease(a - 0.5f, 1.5f);
}

void PhysicalShield::TurnStep() {
  const float t = kTurnSeconds;
  const float a = SecondsSinceCreation();
  float g = Growth();
  if (!(a < 0.5f)) {
    const float b = Ease(a - 0.5f, 6.0f);
    spinAngle = Wrap((spinStart + (spinEnd - spinStart) * b) * t + spinAngle);
  }
  if (fading != 0) {
    fadeTime += t;
    if (fadeTime > 2.25f) {
      Remove(false);
      return;
    }
    g *= 1.0f - std::clamp(fadeTime / 1.5f, 0.0f, 1.0f);
  }
  const float s = startScale + g * (fullScale - startScale);
  bobAngle = Wrap(bobAngle + 1.3f * t);
  previous = current;
  const float height = (GameSin(bobAngle) + 1.0f) * ShieldBobPerScale(magicRecord) * s * 0.5f +
                       (ShieldHeightPerScale(magicRecord) * fullScale + ShieldBaseHeight(magicRecord));
  position.height = height;
  TW3DVector ground{0, 0, 0};
  MapCoords(position.x, position.z, 0.0f).ToWorld(&ground);
  const TW3DVector at{static_cast<float>(position.x) * 10.0f / 65536.0f, ground.y + height,
                      static_cast<float>(position.z) * 10.0f / 65536.0f};
  current.scale = s;
  if (s != previous.scale && std::abs(s - GetScale()) > 0.3f) SetScale(s);
  const float c = GameCos(spinAngle), n = GameSin(spinAngle);
  // A turn about the vertical axis of the rows s (1,0,0), s (0,1,0), s (0,0,1).
  const float row0[3] = {s, 0, 0}, row2[3] = {0, 0, s};
  for (int i = 0; i < 3; ++i) {
    current.rows[i] = c * row0[i] + n * row2[i];
    current.rows[3 + i] = i == 1 ? s : 0.0f;
    current.rows[6 + i] = c * row2[i] - n * row0[i];
  }
  current.at = at;
  // Stand-in: the display object takes the pose in the frame step (the display objects are the map's own,
  // built from the position and scale). Replaced by: the engine's display objects.
  // The effect's opacity follows the spell's strength (never below 40 while it stands) and is gone once the
  // fade is a second and a half old; set in the turn, so every machine's effect holds the same.
  if (spell != nullptr) {
    const float strength = std::min(spell->GetStrength(), 1.0f);
    alpha = static_cast<uint8_t>(std::max(static_cast<int32_t>(strength * 255.0f), 40));
  }
  if (effect != nullptr) {
    const bool gone = fading != 0 && fadeTime / 1.5f > 1.0f;
    CurrentGame().Particles().SetEffectOption(effect, gone ? 0 : alpha);
    CurrentGame().Particles().MoveEffect(effect, CrownOf(current));
    // Its turn's step: without it the effect never makes an atom.
    CurrentGame().Particles().ProcessEffect(effect, 1.0f);
  }
}

// The frame draws the shield's effect at its blended place; its cone is placed between the two poses, lit and
// drawn by the world's object pass (game/world/display/shielddisplay), which reads the poses and the clock.
void PhysicalShield::FrameStep() {
  drawn = SecondsSinceCreation() > 0.5f;
  if (effect == nullptr) return;
  if (fading != 0 && fadeTime / 1.5f > 1.0f) return;  // alpha 0: nothing shows
  const float f = CurrentGame().Display().TurnFraction();
  const TW3DVector from = CrownOf(previous), to = CrownOf(current);
  const TW3DVector at{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
  CurrentGame().ParticleDrawing().DrawEffect(effect, at);
}

bool PhysicalShield::Contains(const MapCoords& at) {
  const TW3DVector a = WorldOf(at), b = WorldOf(position);
  const float dx = a.x - b.x, dz = a.z - b.z;
  const float d2 = dx * dx + dz * dz;
  const float r = GetRadius();
  if (d2 >= r * r) return false;
  return GetDisplayHeight() * (1.0f - std::sqrt(d2) / r) > at.height;
}

void PhysicalShield::HitBy(PhysicsObject* record, int how) {
  // The record is the flying thing's, or this shield's own with the thing it met.
  PhysicsObject* flying = record;
  if (record != nullptr && record->object == this) flying = record->collided;
  Object* thing = flying != nullptr ? flying->object : nullptr;
  auto* rock = dynamic_cast<MobileStatic*>(thing);
  const bool heavy = rock != nullptr && (rock->GetPhysicsMaterial() == 3 || rock->GetPhysicsMaterial() == 20);
  if (heavy && thing->IsActive() != 0 && spell != nullptr && spell->GetStrength() > 0.0f) {
    SpellEvent event;
    event.kind = kSpellEventOnThing;
    event.position = TW3DVector{static_cast<float>(thing->position.x) * 10.0f / 65536.0f, thing->position.height,
                                static_cast<float>(thing->position.z) * 10.0f / 65536.0f};
    spell->ApplyEvent(event);
    const TW3DVector& v = flying->body.velocity;
    const float impact = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) * thing->GetWeight();
    SpellShield* held = spell;
    held->UsePower(impact * ShieldThrowDrain(magicRecord) * 0.0001f, true);
    // Stand-in: the protected town notices no deed of the thrower (the towns' deed record is not built).
    // Replaced by: the towns.
    if (held->GetStrength() > 0.0f) held->OnAttackHeld(nullptr);
    else held->OnAttackBroken(nullptr);
  }
  SingleMapFixed::HitBy(record, how);
}

void PhysicalShield::Archive(GameArchive& ar) {
  MapShield::Archive(ar);
  ar.Field(reserved);
  ar.Field(created);
  current.Archive(ar);
  previous.Archive(ar);
  ar.Field(startScale);
  ar.Field(fullScale);
  ar.Field(spinStart);
  ar.Field(spinEnd);
  ar.Field(spinAngle);
  ar.Field(bobAngle);
  ar.Field(fading);
  ar.Field(alpha);
  ar.Field(fadeTime);
  ar.OwnedThing(effect);
}
