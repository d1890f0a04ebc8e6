/*
 * Stands between the game's things and the particle system, passing calls both ways. The game's
 * steps create, move, step and release effects through it, while running effects ask it about
 * players, spells, shields and wind. Things cross as plain GameThing pointers, so most methods
 * first cast to the type they need and give a neutral answer when the cast fails. Install sets the
 * link and builds the particle tables; Uninstall lets the link go.
 */
#include "game/core/state/particlesteps.h"

#include "game/core/balance/inforecords_magic.h"
#include "game/core/state/gamestate.h"
#include "game/particles/hooks.h"
#include "game/particles/interface.h"
#include "game/particles/pool.h"
#include "game/particles/rules/beam_rules.h"
#include "game/particles/rules/fireball_rules.h"
#include "game/particles/rules/vortex_rules.h"
#include "game/particles/shield.h"
#include "game/world/magic/effectvalues.h"
#include "game/player/interfacestatus.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellcreature.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/magic/spellstorm.h"
#include "game/world/weather/climate.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/particlecontainer.h"

namespace {

// Gives null for a null pointer as well as for a thing of another type, so one test in the caller
// covers both.
RZPSysInterface* AsEffect(GameThing* thing) { return dynamic_cast<RZPSysInterface*>(thing); }
Spell* AsSpell(GameThing* thing) { return dynamic_cast<Spell*>(thing); }

// The seed a caught fireball becomes.
constexpr int32_t kFireBallSeedKind = 2;

}  // namespace

void StateParticles::Install(GameContext& context) {
  context.Install(static_cast<ParticleSteps*>(this));
  PSysSetGameLink(this);
  RegisterParticleEffectSaveClass();
  RegisterFireBallSaveClass();
  // The copy is taken before PSysInit and written back right after it, so the next synchronised
  // draw is the same as if the tables had not been built.
  const uint32_t seed = game_.data.syncSeed;
  PSysInit();
  game_.data.syncSeed = seed;
}

void StateParticles::Uninstall() {
  // Another object may have taken the link since Install; clearing it then would cut that one off.
  if (&PSysGame() == this) PSysSetGameLink(nullptr);
}

bool StateParticles::IsPaused() { return game_.IsPaused(); }
GPlayer* StateParticles::NeutralPlayer() { return game_.GetPlayer(game_.neutralPlayer); }
GPlayer* StateParticles::PlayerByNumber(int32_t number) { return game_.GetPlayer(number); }

// Finds the number by comparing addresses with the player array, without reading through the
// pointer, so null or a player from elsewhere gives -1.
int32_t StateParticles::PlayerNumber(GPlayer* player) {
  for (int32_t n = 0; n < kPlayerCount; ++n)
    if (player == &game_.players[n]) return n;
  return -1;
}

uint32_t StateParticles::PlayerColourValue(GPlayer* player) {
  // The number test also covers null, since null matches no slot; the colour is then all bits set.
  return PlayerNumber(player) >= 0 ? player->GetColourValue(game_.landNumber) : 0xFFFFFFFFu;
}

uint32_t StateParticles::PlayerColourOfNumber(int32_t number) {
  const GPlayer* player = game_.GetPlayer(number);
  return player != nullptr ? player->GetColourValue(game_.landNumber) : 0xFFFFFFFFu;
}

// Walks the players in use and compares pointers. If GetPlayer gives null for the number, the
// answer is false, because p is not null inside the loop.
bool StateParticles::GamePlayerInUse(int32_t number) {
  for (GPlayer* p = game_.GetNextGamePlayerInUse(nullptr); p != nullptr; p = game_.GetNextGamePlayerInUse(p))
    if (p == game_.GetPlayer(number)) return true;
  return false;
}

void StateParticles::BeginPlay() { PSysBeginPlay(); }
void StateParticles::PreTurn() { PSysUpdateTurnEarly(); }
void StateParticles::Turn() { PSysUpdateTurn(); }

GameThing* StateParticles::CreateEffect(int32_t kind, const TW3DVector& at, float scale) {
  return RZPSysInterface::Create(nullptr, kind, &at, nullptr, scale, 1);
}

// Asks the effect to close down and does not delete it here; ReleaseEffect is the call that
// deletes. The result is 1 for an effect and 0 for anything else.
int StateParticles::StopEffect(GameThing* effect) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr) return 0;
  e->CloseDown();
  return 1;
}

// The option of a spot visual's effect is its alpha (0..255).
void StateParticles::SetEffectOption(GameThing* effect, int32_t value) {
  // The value is clamped before it is narrowed: 300 becomes 255 and -5 becomes 0, where the bare
  // cast would turn 300 into 44.
  if (RZPSysInterface* e = AsEffect(effect)) e->SetAlpha(static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value));
}

void StateParticles::SetEffectStrength(GameThing* effect, float strength) {
  if (RZPSysInterface* e = AsEffect(effect)) e->SetStrength(strength);
}

int StateParticles::AttachEffect(GameThing* effect, GameThing* thing) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr || thing == nullptr) return 0;
  e->AddTargetObject(thing);
  return 1;
}

void StateParticles::AddEffectTarget(GameThing* effect, const TW3DVector& at) {
  if (RZPSysInterface* e = AsEffect(effect)) e->AddTargetPosition(at);
}

void StateParticles::AddEffectPlasma(GameThing* effect, const TW3DVector& from, const TW3DVector& to,
                                     const TW3DVector& fromDirection, const TW3DVector& toDirection, float seconds,
                                     float speed, uint8_t intensity) {
  RZPSysInterface* e = AsEffect(effect);
  // Leaving here, before the carrier is allocated, means none is made without an effect to hold
  // it.
  if (e == nullptr) return;
  // The carrier belongs to the effect's list until its plasma rule takes it.
  if (auto* carrier = PSYS_NEW UR_PlasmaInf(from, to, fromDirection, toDirection, seconds, speed, intensity))
    e->AddTargetObject(carrier);
}

void StateParticles::MoveEffect(GameThing* effect, const TW3DVector& at) {
  if (RZPSysInterface* e = AsEffect(effect)) e->MoveTo(at);
}

// Steps the effect by one turn with the strength passed as the scale. A thing that is no effect
// answers kPSysFinished, so a holder that steps until the finish does not wait on it for ever.
int StateParticles::ProcessEffect(GameThing* effect, float strength) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr) return kPSysFinished;
  PSysUpdateParams params;
  params.scale = strength;
  params.value = 0.0f;
  params.enabled = 1;
  return e->UpdateOneTurn(&params);
}

bool StateParticles::EffectPosition(GameThing* effect, TW3DVector* out) {
  RZPSysInterface* e = AsEffect(effect);
  const TW3DVector* at = e != nullptr ? e->GetPosition() : nullptr;
  // The output is left untouched on false, so the caller must test the result before using it.
  if (at == nullptr) return false;
  *out = *at;
  return true;
}

// Deletes only what really is an effect: for another type the cast gives null, and deleting null
// does nothing. The caller's pointer must not be used afterwards.
void StateParticles::ReleaseEffect(GameThing* effect) { delete AsEffect(effect); }

void StateParticles::SetEffectPlayer(GameThing* effect, GPlayer* player) {
  if (RZPSysInterface* e = AsEffect(effect)) e->SetPlayer(player);
}

// Unlike CreateEffect, this passes the owning spell and a target point to the new effect.
GameThing* StateParticles::CreateSpellEffect(GameThing* spell, int32_t kind, const TW3DVector& at,
                                             const TW3DVector& target, float radius) {
  return RZPSysInterface::Create(spell, kind, &at, &target, radius, 1);
}

int StateParticles::UpdateSpellEffect(GameThing* effect, const TW3DVector& aim, const TW3DVector& origin,
                                      const TW3DVector& direction, const TW3DVector& motion, float scale) {
  RZPSysInterface* e = AsEffect(effect);
  if (e == nullptr) return kPSysFinished;
  PSysUpdateParams params;
  params.firstPosition = aim;
  params.castPosition = origin;
  params.emitDirection = direction;
  params.fourthVector = motion;
  params.scale = scale;
  params.enabled = 1;
  return e->UpdateOneTurn(&params);
}

// Copies the particle system's event into the spell's own event type, where direction becomes
// velocity, value the scale, flag the shield test and extra the target. The leading :: is needed
// because this method's name hides the type's. Without a spell the answer is 1.
int StateParticles::SpellEvent(GameThing* spell, const PSysSpellEvent& event) {
  Spell* s = AsSpell(spell);
  if (s == nullptr) return 1;
  ::SpellEvent e;
  e.kind = event.kind;
  e.position = event.position;
  e.velocity = event.direction;
  e.scale = event.value;
  e.shieldTest = event.flag;
  e.target = event.extra;
  return s->ApplyEvent(e);
}

GPlayer* StateParticles::SpellPlayer(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr ? s->GetPlayer() : nullptr;
}

bool StateParticles::SpellCasterIsCreature(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr && s->IsCreatureCast();
}

bool StateParticles::SpellFromPlayer(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr && s->IsHandCast();
}

bool StateParticles::SpellOfNeutralPlayer(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr && s->IsNeutralCaster();
}

// The kind value of the spell's miracle record, not its type number: the
// storm clouds grow a tornado's funnel for kind 1 and the fireballs take
// their second row for kind 0 (a record without a kind answers 27).
int32_t StateParticles::SpellMagicKind(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr ? s->GetKindCode() : -1;
}

// The record's kind code and its aim cone, the angle a creature may turn
// from its caster before the spell ends.
bool StateParticles::CreatureSpellRecord(GameThing* spell, int32_t* kind, float* angleLimit) {
  Spell* s = AsSpell(spell);
  // The second cast runs only when there is a spell. Both outputs are written only on true, so a
  // spell of another sort leaves them as they were.
  auto* creatureSpell = s != nullptr ? dynamic_cast<SpellCreature*>(s->AsSpellCreature()) : nullptr;
  if (creatureSpell == nullptr) return false;
  *kind = creatureSpell->GetKindCode();
  *angleLimit = creatureSpell->GetAimAngle();
  return true;
}

void StateParticles::EndSpell(GameThing* spell) {
  if (Spell* s = AsSpell(spell)) s->Stop();
}

bool StateParticles::IsSpellSeed(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  return object != nullptr && CurrentGame().Magic().IsSpellSeed(object);
}

void StateParticles::ApplyEffectRow(int32_t row, const TW3DVector& at) {
  const EffectValues values(row, nullptr, nullptr);
  values.ApplyToArea(at);
}

// True means a shield was found, not that it has a spell: a shield without a manager gives true
// and a null spell. Callers must test both. ShieldEntered follows the same rule.
bool StateParticles::ShieldAt(const TW3DVector& at, float margin, GameThing** spell) {
  DefensiveShield* shield = FindShieldContaining(at, margin);
  if (shield == nullptr) return false;
  *spell = shield->manager != nullptr ? shield->GetSpell() : nullptr;
  return true;
}

bool StateParticles::ShieldEntered(const TW3DVector& from, const TW3DVector& to, float margin, GameThing** spell) {
  DefensiveShield* shield = FindShieldEntered(from, to, margin);
  if (shield == nullptr) return false;
  *spell = shield->manager != nullptr ? shield->GetSpell() : nullptr;
  return true;
}

void StateParticles::ShieldHitAt(const TW3DVector& at, float margin) {
  DefensiveShield* shield = FindShieldContaining(at, margin);
  // A shield without a manager takes no hit point.
  if (shield != nullptr && shield->manager != nullptr) shield->AddHitPoint(at);
}

GameThing* StateParticles::CreateSpotVisual(const TW3DVector& at, int32_t kind, float strength, int32_t turns) {
  return GParticleContainer::CreateSpotVisualFor(MapCoords::FromWorldWithHeight(at), kind, strength, turns, nullptr);
}

void StateParticles::CloseSpotVisual(GameThing* visual) {
  if (auto* container = dynamic_cast<GParticleContainer*>(visual)) container->StopEffect();
}

void StateParticles::DestroyObject(GameThing* thing) {
  auto* object = dynamic_cast<Object*>(thing);
  // A thing whose IsActive is not exactly 1 is left alone.
  if (object == nullptr || object->IsActive() != 1) return;
  // Living things are picked out first, because they must end through Kill and not through the
  // plain Remove.
  if (auto* living = dynamic_cast<Living*>(object)) {
    living->Kill();
  } else {
    object->Remove(false);
  }
}

float StateParticles::SpellShieldMargin(GameThing* spell) {
  Spell* s = AsSpell(spell);
  // Without a spell or an effect row there is no radius to read, so a fixed margin of 5 stands in.
  if (s == nullptr || s->GetEffectInfo() == nullptr) return 5.0f;
  EffectValues values;
  values.SetFromRow(s->GetEffectInfo(), nullptr, nullptr);
  return values.radius;
}

GameThing* StateParticles::SpellCaster(GameThing* spell) {
  Spell* s = AsSpell(spell);
  return s != nullptr ? s->caster : nullptr;
}

void StateParticles::ScaleSeedCharge(GameThing* seed, float factor) {
  // The factor multiplies the present charge, so calls compound: a charge of 40 doubled twice ends
  // at 160, if SetCharge keeps the value as given.
  if (auto* s = dynamic_cast<SpellSeed*>(seed)) s->SetCharge(s->charge * factor);
}

bool StateParticles::CatchFireBall(GameThing* status, const MapCoords& at) {
  auto* hand = dynamic_cast<GInterfaceStatus*>(status);
  // The hand is tested before the seed is created, so a refused catch leaves no loose seed in the
  // world.
  if (hand == nullptr || !hand->CanInteract()) return false;
  SpellSeed* seed = SpellSeed::CreateFree(at, seedinfo::Row(kFireBallSeedKind), hand, 0, 1.0f);
  if (seed == nullptr) return false;
  // The order matters: the charge is -1 while PickUp runs, and only then is it set to the cost for
  // the seed's level.
  seed->SetCharge(-1.0f);
  hand->PickUp(seed);
  seed->SetCharge(seed->GetCost(seed->level));
  return true;
}

bool StateParticles::AddVortexCapture(GameThing* effect, const VortexCapture& capture) {
  // The :: reaches the free function; without it the method would call itself without end.
  return ::AddVortexCapture(effect, capture);
}

TW3DVector StateParticles::WindAt(const TW3DVector& at) {
  TW3DVector wind{0, 0, 0};
  GClimate::GetWindVectorAt(&wind, at, 1);
  // Only the level part of the wind is given; any upward or downward part is dropped.
  wind.y = 0.0f;
  return wind;
}

void StateParticles::SetSpellMapPosition(GameThing* spell, const TW3DVector& at) {
  if (Spell* s = AsSpell(spell)) s->position.SetFromWorld(at);
}

// Both the spell and its magic record must be of the storm type, each checked by its own cast. The
// output is written only on true.
bool StateParticles::StormWeatherValue(GameThing* spell, float* value) {
  Spell* s = AsSpell(spell);
  if (s == nullptr || dynamic_cast<SpellStormAndTornado*>(s->AsStormAndTornado()) == nullptr) return false;
  const auto* record = dynamic_cast<const GMagicStormAndTornadoInfo*>(s->GetMagicInfo());
  if (record == nullptr) return false;
  *value = record->WeatherValue();
  return true;
}

void StateParticles::SetHighlightColour(GameThing* thing, uint32_t colour) {
  if (auto* object = dynamic_cast<Object*>(thing)) object->SetHighlightColour(colour);
}
