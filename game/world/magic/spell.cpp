#include "game/world/magic/spell.h"
#include "game/world/magic/spellcaster.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/particledisplay.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/towns.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/magic/spellshield.h"
#include "game/world/magic/reaction.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"

namespace {

// The game turn's length: 100 ms at normal speed.
constexpr uint32_t kTurnMilliseconds = 100;
// The neutral player's number and the kind of a player a person plays.
constexpr int32_t kNeutralPlayerNumber = 7;
constexpr int32_t kHumanPlayerKind = 1;

struct SpellListState {
  Spell* head = nullptr;
  int32_t count = 0;
};
const PerGame<SpellListState> kSpells;

GameWorld& World() { return CurrentGame().World(); }

bool IsHumanPlayer(GPlayer* player) { return player != nullptr && World().PlayerKind(player) == kHumanPlayerKind; }

bool IsNeutralPlayer(GPlayer* player) {
  return player != nullptr && World().PlayerNumber(player) == kNeutralPlayerNumber;
}

// A caster is alive while it is not removed; a thing of the map also while
// it has life.
bool CasterIsAlive(GameThing* caster) {
  if (caster == nullptr || caster->IsActive() == 0) return false;
  if (auto* thing = dynamic_cast<Object*>(caster)) return thing->GetLife() > 0.0f;
  return true;
}

// What a caster gives a spell asking for power: the neutral player the
// whole amount, every other player nothing, a SpellCaster (a creature) what
// it answers, other things the amount.
// Stand-in: a worship site's spell icon gives the whole amount (its own power store is not built). Replaced by:
// the worship site's icons.
float DrawPower(Spell* spell, GameThing* caster, float amount) {
  if (caster == nullptr) return 0.0f;
  if (GPlayer* player = caster->AsPlayer()) return IsNeutralPlayer(player) ? amount : 0.0f;
  if (auto* own = dynamic_cast<SpellCaster*>(caster)) return own->DrawSpellPower(spell, amount);
  return amount;
}

// The world point of a map position (its ground height plus its height).
TW3DVector WorldOf(const MapCoords& at) {
  TW3DVector out{0, 0, 0};
  at.ToWorld(&out);
  return out;
}

// A world point's map position: x and z truncated to map units, height 0.
MapCoords FlatMapOf(const TW3DVector& at) {
  return MapCoords(static_cast<int32_t>(at.x * 6553.6f), static_cast<int32_t>(at.z * 6553.6f), 0.0f);
}

}  // namespace

// ---------------------------------------------------------------- cast source

void CastSource::AimFromOrigin() {
  const float dx = aim.x - origin.x, dy = aim.y - origin.y, dz = aim.z - origin.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length > 0.0f) direction = TW3DVector{dx / length, dy / length, dz / length};
}

void CastSource::Archive(GameArchive& ar) {
  ar.Vector(aim);
  ar.Vector(origin);
  ar.Vector(direction);
  ar.Vector(motion);
  ar.Field(scale);
  ar.Field(spin);
  ar.Field(flag);
  ar.Constant(uint8_t{0});
  ar.Constant(uint8_t{0});
  ar.Constant(uint8_t{0});
}

// ---------------------------------------------------------------- the list

Spell::Spell() = default;

Spell::Spell(int32_t type, GameThing* spellCaster) {
  if (spellCaster == nullptr) return;
  caster = spellCaster;
  owner = spellCaster->GetPlayer();
  if (owner == nullptr) owner = World().NeutralPlayer();
  magicType = type;
  Link();
  creatureCast = spellCaster->AsCreature() != nullptr ? 1 : 0;
  GPlayer* player = spellCaster->AsPlayer();
  if (player == nullptr && spellCaster->AsSpellIcon() != nullptr) player = spellCaster->GetPlayer();
  handCast = IsHumanPlayer(player) ? 1 : 0;
}

Spell::~Spell() { Unlink(); }

void Spell::Link() {
  if (listed_) return;
  next_ = kSpells->head;
  kSpells->head = this;
  ++kSpells->count;
  listed_ = true;
}

void Spell::Unlink() {
  if (!listed_) return;
  for (Spell** at = &kSpells->head; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      --kSpells->count;
      break;
    }
  }
  next_ = nullptr;
  listed_ = false;
}

Spell* Spell::First() { return kSpells->head; }
int32_t Spell::Count() { return kSpells->count; }

void Spell::RemoveAll() {
  while (Spell* s = kSpells->head) {
    if ((s->flags & kThingRemoved) != 0) {
      s->Unlink();
      continue;
    }
    s->Remove(false);
  }
}

Spell* Spell::FindOfTypeNear(int32_t type, const MapCoords& at, float distance) {
  for (Spell* s = kSpells->head; s != nullptr; s = s->next_)
    if (s->IsActive() != 0 && s->magicType == type && MapDistance(s->GetMapPosition(), at) < distance) return s;
  return nullptr;
}

bool Spell::AnyFollowsInterface(GameThing* status) {
  for (Spell* s = kSpells->head; s != nullptr; s = s->next_)
    if (s->FollowsInterface(status)) return true;
  return false;
}

// Stand-in: no spell-seed graphic (the seeds are not built) takes a step before the spells; the players' temples
// take theirs in the game state's spell step, after this one, as the game ran them before. Replaced by: the
// spell seeds.
void Spell::UpdateAll() {
  MapShield::UpdateAll();
  for (Spell* s = kSpells->head; s != nullptr; s = s->next_)
    if (s->IsActive() != 0) s->FollowCaster();
  for (Spell* s = kSpells->head; s != nullptr;) {
    Spell* next = s->next_;
    if (s->IsActive() != 0 && (s->CheckSeed() == kSpellFinished || s->Process() == kSpellFinished)) s->Remove(false);
    s = next;
  }
  char line[48];
  std::snprintf(line, sizeof line, "Number Spells =%d\n", static_cast<int>(kSpells->count));
  CurrentGame().Display().DebugPage(7, line);
}

// Stand-in: no temple or fireball draws with the spells (those are drawn by their own steps or not built).
// Replaced by: the fireballs.
void Spell::DrawAll() {
  MapShield::DrawAll();
  for (Spell* s = kSpells->head; s != nullptr; s = s->next_) s->Draw();
}

void Spell::ArchiveList(GameArchive& ar) {
  std::vector<Spell*> list;
  for (Spell* s = kSpells->head; s != nullptr; s = s->next_) list.push_back(s);
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(4), "the spells");
  if (ar.Reading()) {
    RemoveAll();
    list.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, nullptr);
  }
  // A spell's record may come earlier, with a reaction or effect that names
  // it: the list names its spells, each once.
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    Spell*& slot = list[static_cast<size_t>(i)];
    ar.Thing(slot);
    if (!ar.Reading() || !ar.Ok()) continue;
    if (slot == nullptr) ar.Fail("a spell of the list is none");
    else if (std::find(list.begin(), list.begin() + i, slot) != list.begin() + i) ar.Fail("a spell is listed twice");
  }
  if (!ar.Reading() || !ar.Ok()) return;
  // Read spells join the list as a cast one does: relinked in the saved order.
  for (Spell* s : list) s->Unlink();
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Link();
}

// ---------------------------------------------------------------- queries

GMagicInfo* Spell::GetMagicInfo() const { return ::GetMagicInfo(magicType); }

GMagicEffectInfo* Spell::GetEffectInfo() const {
  return magicType >= 0 && magicType < kMagicEffectInfoCount ? &MagicEffectInfoTable()[magicType] : nullptr;
}

int32_t Spell::GetKindCode() {
  const GMagicInfo* info = GetMagicInfo();
  return info != nullptr ? info->KindCode() : GameThingWithPos::GetKindCode();
}

int32_t Spell::GetHelpTextId() {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->SpellHelpText() : 0;
}

int32_t Spell::GetHelpTextParameter() {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->SpellHelpParam() : 0;
}

int Spell::IsAlive() { return power != 0.0f && IsActive() != 0 ? 1 : 0; }

bool Spell::IsNeutralCaster() const { return caster != nullptr && IsNeutralPlayer(caster->AsPlayer()); }

int32_t Spell::GetEffectNumber() {
  const GMagicInfo* info = GetMagicInfo();
  return info != nullptr ? info->SpellEffect() : 0;
}

float Spell::GetBoostFactor() {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->GetBoostFactor(owner) : 1.0f;
}

// Stand-in: the local cast flag is set by the caller, who knows whether the status is this machine's (the
// hand's seeds are not built). Replaced by: the spell seeds.
void Spell::SetInterface(GameThing* status, bool local) {
  interface = status;
  localCast = local ? 1 : 0;
}

// Stand-in: the seed is not told to forget the spell (the spell seeds are not built). Replaced by: the spell
// seeds.
void Spell::DetachSeed() { seed = nullptr; }

void Spell::FinishEffect() {
  if (effect != nullptr) CurrentGame().Particles().StopEffect(effect);
}

// Stand-in: no seed keeps a noticed flag (the spell seeds are not built), so none is set and none is noticed.
// Replaced by: the spell seeds.
void Spell::SetSeedNoticed(bool /*noticed*/) {}
bool Spell::IsSeedNoticed() const { return false; }

void Spell::AddEffectTarget(GameThing* thing) {
  if (effect != nullptr && thing != nullptr) CurrentGame().Particles().AttachEffect(effect, thing);
}

bool Spell::SeedFollowsHand() {
  auto* driving = dynamic_cast<SpellSeed*>(seed);
  return driving != nullptr && driving->row != nullptr && !seedinfo::KeepsSpellInPlace(*driving->row);
}

bool Spell::IsHandPositionValid() {
  if (caster == nullptr) return false;
  if (handCast == 0) return true;
  const GMagicInfo* info = GetMagicInfo();
  return info == nullptr || info->CanCastAt(sourcePosition, caster->GetPlayer());
}

bool Spell::FollowsInterface(GameThing* status) {
  return SeedFollowsHand() && stopped == 0 && handCast != 0 && status != nullptr && status->GetPlayer() == owner;
}

// ---------------------------------------------------------------- start

int Spell::StartAtPosition(GameThing* /*caster*/, const MapCoords& at, const CastParameters& parameters,
                           const CastSource& source) {
  BoostCreatureDesires(at);
  target = at;
  // Stand-in: the owner's statistics do not count the cast (not built). Replaced by: the game statistics.
  CurrentGame().World().NoteSpellCast(owner, magicType, at);
  power = initialPower = parameters.power;
  SetCountLimit(parameters.count);
  durationLimit = parameters.duration;
  const TW3DVector world = WorldOf(target);
  position = sourcePosition = target = at;
  castSource = source;
  motion = source.motion;
  radius = parameters.size;
  const int32_t file = GetEffectNumber();
  if (file != 0) effect = CurrentGame().Particles().CreateSpellEffect(this, file, world, motion, radius);
  if (effect != nullptr) {
    CurrentGame().Particles().SetEffectPlayer(effect, owner);
  } else if (file != 0) {
    return 0;
  } else {
    SpellEvent started;
    started.kind = kSpellEventStarted;
    started.position = world;
    started.velocity = TW3DVector{0, 0, 0};
    ApplyEvent(started);
  }
  PostReaction(true);
  // A miracle cast in a town impresses it by the effect row's impressiveness.
  if (const GMagicEffectInfo* row = GetEffectInfo(); row != nullptr && row->ComputerValue() > 0.0f) {
    const EffectValues shown(row, this, owner);
    CurrentGame().Towns().TownImpressedAt(at, shown, row->ComputerValue());
  }
  // Stand-in: the temple's world room shows no marker for the spell (a local view not built). Replaced by: the
  // temple rooms.
  return 1;
}

int Spell::StartAtObject(GameThing* spellCaster, GameThingWithPos* object, const CastParameters& parameters,
                         const CastSource& source) {
  if (object == nullptr) return 0;
  const int started = StartAtPosition(spellCaster, object->GetMapPosition(), parameters, source);
  if (started == 1) AddEffectTarget(object);
  return started;
}

// Stand-in: the effect row's creature opinion is not raised (the creature's opinions are not built); its two
// desires are. Replaced by: the creature's attitudes.
void Spell::BoostCreatureDesires(const MapCoords& at) {
  const GMagicEffectInfo* row = GetEffectInfo();
  if (row == nullptr || owner == nullptr) return;
  for (int which = 0; which < 2; ++which) {
    const int32_t desire = row->CreatureDesire(which);
    if (desire >= 0 && desire < 40) CurrentGame().Creatures().CreatureDesire(owner, desire, 1.0f, at);
  }
}

void Spell::PostReaction(bool onStart) {
  const GMagicEffectInfo* row = GetEffectInfo();
  if (row == nullptr || reaction != nullptr || row->ReactionKind() == -1) return;
  if ((onStart ? row->ReactsOnStart() : row->ReactsOnTarget()) == 0) return;
  // The start's reaction is stamped taken up at once; a target's waits for
  // its first living. The reaction reaches as far as the spell's strength,
  // and the strength kept is the last turn's: a spell only starting has had
  // none, so its start is told at the strength it starts with (else its
  // start would reach nobody). The kept value stays the turn's.
  const float kept = strength;
  if (onStart) strength = GetStrength();
  reaction = Reaction::Create(this, row->ReactionKind() & 0xFF, owner, onStart ? 1 : 0);
  strength = kept;
}

// ---------------------------------------------------------------- the turn

int Spell::FollowCaster() {
  // The spell's reaction may have ended by itself.
  if (reaction != nullptr) reaction = CurrentGame().Reactions().FindReaction(this);
  age += static_cast<float>(kTurnMilliseconds) * 0.001f;
  if (durationLimit >= 0.0f && age > durationLimit) Stop();
  if (caster != nullptr && CasterIsAlive(caster)) {
    casterAlive = 1;
    // A SpellCaster (a creature) refreshes the cast source itself.
    // Stand-in: the hand fills no cast source: it stays as the start gave it. Replaced by: the hand's casting.
    if (auto* own = dynamic_cast<SpellCaster*>(caster)) own->FillCastSource(this, &castSource);
    if (SeedFollowsHand()) {
      sourcePosition = MapCoords(static_cast<int32_t>(castSource.origin.x * 6553.6f),
                                 static_cast<int32_t>(castSource.origin.z * 6553.6f), 0.0f);
    }
    if (stopped != 0) {
      casterAlive = 0;
      strength = 0.0f;
    } else {
      const float before = GetStrength();
      PayUpkeep();
      strength = before;
    }
  } else {
    Stop();
    caster = nullptr;
  }
  return 1;
}

int Spell::CheckSeed() {
  // A seed that drives the spell checks its player's influence for it; any
  // other link is dropped.
  auto* driving = dynamic_cast<SpellSeed*>(seed);
  if (driving == nullptr || driving->IsActive() == 0) {
    seed = nullptr;
    return 1;
  }
  return driving->CheckCaster();
}

int Spell::Process() {
  ProcessPower();
  return effect != nullptr ? kSpellRunning : kSpellFinished;
}

float Spell::ProcessPower() {
  if (stopped == 0) {
    TopUp();
    if (!(strength > 0.0f)) Stop();
  }
  if (effect != nullptr) {
    const int answer = CurrentGame().Particles().UpdateSpellEffect(effect, castSource.aim, castSource.origin,
                                                                   castSource.direction, castSource.motion,
                                                                   castSource.scale);
    if (answer == kSpellFinished) {
      EndReactions();
      ReleaseEffect();
    }
  }
  return strength;
}

// Every reaction at the spell ends, its own and any other thing's made at it
// (none may outlive the spell it names).
void Spell::EndReactions() {
  CurrentGame().Reactions().RemoveReactionsAt(this);
  reaction = nullptr;
}

void Spell::ReleaseEffect() {
  if (effect == nullptr) return;
  GameThing* gone = effect;
  effect = nullptr;
  CurrentGame().Particles().ReleaseEffect(gone);
}

void Spell::Stop() {
  // Stand-in: a local cast's stop leaves the local hand's grain as it is (the hand's grain state is not built).
  // Replaced by: the hand.
  stopped = 1;
  if (effect != nullptr) CurrentGame().Particles().StopEffect(effect);
}

void Spell::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Unlink();
  ReleaseEffect();
  EndReactions();
  if (seed != nullptr) {
    seed->Remove(false);
    DetachSeed();
  }
  Stop();
  worldRoomMarker = nullptr;
  GameThingWithPos::Remove(deleteNow);
}

void Spell::Draw() {
  if (effect != nullptr) {
    ParticleDisplay& drawing = CurrentGame().ParticleDrawing();
    TW3DVector at{0, 0, 0};
    if (!drawing.DrawPosition(effect, &at)) at = WorldOf(position);
    drawing.DrawEffect(effect, at);
  }
  DrawSeed();
}

void Spell::DrawSeed() {}

// ---------------------------------------------------------------- power

float Spell::GetUpkeep() {
  const GMagicEffectInfo* row = GetEffectInfo();
  return row != nullptr ? row->PowerShareRate() : 0.0f;
}

float Spell::GetMaxPower() {
  const GMagicInfo* info = GetMagicInfo();
  if (info != nullptr && info->IsForestOrShield()) return initialPower;
  float most = GetUpkeep() * static_cast<float>(1000 / kTurnMilliseconds) * 5.0f;
  if (most > initialPower) most = initialPower;
  const GMagicEffectInfo* row = GetEffectInfo();
  const float perAction = row != nullptr ? row->PowerPerAction() : 0.0f;
  return most > perAction ? most : perAction;
}

void Spell::TopUp() {
  const GMagicInfo* info = GetMagicInfo();
  const float need = GetMaxPower() - power;
  if (need > 0.0f && info != nullptr && info->DrawsFromCaster() != 0) power += DrawPower(this, caster, need);
}

float Spell::UsePower(float amount, bool full) {
  if (caster == nullptr) return 0.0f;
  const GMagicEffectInfo* row = GetEffectInfo();
  if (row != nullptr && row->DividesByBoost() != 0) amount /= std::max(GetBoostFactor(), 1.0f);
  power -= amount;
  const float need = GetMaxPower() - power;
  const GMagicInfo* info = GetMagicInfo();
  if (need > 0.0f && info != nullptr && info->DrawsFromCaster() != 0)
    power += DrawPower(this, caster, full ? need : std::min(need, amount));
  return GetStrength();
}

void Spell::PayUpkeep() {
  const float upkeep = GetUpkeep();
  if (upkeep == 0.0f) return;
  FeedIconPowerFlow(upkeep, true);
  UsePower(upkeep, false);
}

float Spell::PayEffectCost() {
  if (caster == nullptr) return 0.0f;
  const GMagicEffectInfo* row = GetEffectInfo();
  const float cost = row != nullptr ? row->PowerPerAction() : 0.0f;
  UsePower(cost, false);
  FeedIconPowerFlow(cost, false);
  return GetStrength();
}

float Spell::GetStrength() {
  if (caster == nullptr) return 0.0f;
  const float most = GetMaxPower();
  float fraction = 0.0f;
  if (most > 0.0f) fraction = std::clamp(power / most, 0.0f, 1.0f);
  else fraction = power > 0.0f ? 1.0f : 0.0f;
  auto* driving = dynamic_cast<SpellSeed*>(seed);
  const float factor = driving != nullptr ? driving->strengthFactor : 1.0f;
  return fraction * GetBoostFactor() * factor * strengthMultiplier;
}

// Stand-in: the counters run, but the worship site shows no power flow (the sites' power-flow visual is not
// built). Replaced by: the worship sites' icons.
void Spell::FeedIconPowerFlow(float amount, bool upkeep) {
  if (caster == nullptr || caster->AsSpellIcon() == nullptr) return;
  float& counter = upkeep ? upkeepFlow : effectFlow;
  counter += amount;
  if (counter > 100.0f) counter = 0.0f;
}

// ---------------------------------------------------------------- events

int Spell::ApplyEvent(const SpellEvent& event) {
  if (event.kind == kSpellEventNothing || event.kind == kSpellEventStarted) return 1;
  return ApplyEffectEvent(event);
}

bool Spell::PrepareEffect(EffectValues* values) {
  GPlayer* credited = caster != nullptr ? caster->GetPlayer() : nullptr;
  values->SetFromRow(GetEffectInfo(), caster, credited != nullptr ? credited : owner);
  const float s = PayEffectCost();
  if (!(s > 0.0f)) return false;
  values->ScaleBy(s);
  return true;
}

// Stand-in: the owner's creature notices none of its player's spells (the mimicry's spell kinds are not built:
// every spell is of kind none). Replaced by: the creature's mimicry.
int Spell::ApplyEffectEvent(const SpellEvent& event) {
  EffectValues values;
  if (stopped != 0) return 0;
  position = FlatMapOf(event.position);
  if (!PrepareEffect(&values)) return 0;
  values.ScaleBy(GetBoostFactor() * event.scale);
  if (event.kind == kSpellEventClash) {
    if (event.target != nullptr) {
      auto* defender = dynamic_cast<Spell*>(event.target);
      if (defender != nullptr && Clash(values, defender) == 0) return 0;
    }
  } else if (event.shieldTest != 0 && StoppedByShield(event.position, values.radius)) {
    return 0;
  } else if (event.kind == kSpellEventHandOver && event.target != nullptr) {
    auto* thing = dynamic_cast<Object*>(event.target);
    return thing != nullptr && thing->AcceptsSpell(this) == 1 ? 1 : 0;
  } else if (event.kind != kSpellEventHandOver) {
    auto* thing = event.kind == kSpellEventOnThing ? dynamic_cast<Object*>(event.target) : nullptr;
    if (thing != nullptr) {
      if (thing->CanReceiveEffect(values) != 0) {
        thing->ApplyEffect(values);
        if (magicType == 10 || magicType == 11) {
          if (auto* living = dynamic_cast<Living*>(thing)) living->livingFlags &= static_cast<uint16_t>(~kLivingPoisoned);
        }
      }
    } else {
      values.ApplyToArea(position);
    }
  }
  PostReaction(false);
  velocity = event.velocity;
  return 1;
}

// A defensive shield holding the point: this spell clashes with the shield's
// spell; a held clash stops what was at the point, a broken one lets it on,
// and the shield records the hit either way.
bool Spell::StoppedByShield(const TW3DVector& at, float margin) {
  GameThing* defender = nullptr;
  if (!CurrentGame().Particles().ShieldAt(at, margin, &defender)) return false;
  SpellEvent clash;
  clash.kind = kSpellEventClash;
  clash.position = at;
  clash.target = defender;
  if (ApplyEvent(clash) == 0) return true;
  CurrentGame().Particles().ShieldHitAt(at, margin);
  return false;
}

int Spell::Clash(const EffectValues& /*values*/, Spell* defender) {
  const GMagicEffectInfo* row = GetEffectInfo();
  const float attack = GetStrength() * (row != nullptr ? row->DrainFactor() : 0.0f);
  if (defender->GetStrength() == 0.0f) return 1;
  defender->UsePower(attack, true);
  PayEffectCost();
  if (defender->GetStrength() > 0.0f || !(GetStrength() > 0.0f)) {
    defender->OnAttackHeld(this);
    return 0;
  }
  defender->OnAttackBroken(this);
  return 1;
}

// ---------------------------------------------------------------- saving

void Spell::Archive(GameArchive& ar) {
  GameThingWithPos::Archive(ar);
  const auto marker = [&](uint32_t expected, const char* what) {
    uint32_t m = expected;
    ar.Field(m);
    if (ar.Reading() && ar.Ok() && m != expected) ar.Fail(what);
  };
  marker(kSpellEffectMarker, "a spell's effect marker is wrong");
  ar.OwnedThing(effect);
  marker(kSpellReactionMarker, "a spell's reaction marker is wrong");
  ar.Thing(reaction);
  ar.Vector12(velocity);
  ar.Coords12(sourcePosition);
  ar.Vector12(motion);
  ar.Field(power);
  ar.Field(initialPower);
  ar.Field(stopped);
  if (!ar.Hashing()) ar.Field(localCast);  // this machine's own: never hashed
  ar.Field(creatureCast);
  ar.Field(handCast);
  castSource.Archive(ar);
  ar.Field(durationLimit);
  ar.Field(reserved[0]);
  ar.Field(reserved[1]);
  ar.Thing(caster);
  // The owner is a player record, named as the game's players are.
  GameThing* ownerThing = nullptr;
  if (!ar.Reading() && owner != nullptr) ownerThing = World().PlayerThing(World().PlayerNumber(owner));
  ar.Thing(ownerThing);
  if (ar.Reading()) owner = ownerThing != nullptr ? ownerThing->AsPlayer() : nullptr;
  ar.Thing(interface);
  ar.Thing(seed);
  ar.Field(magicType);
  if (ar.Reading() && ar.Ok() && (magicType < 0 || magicType >= kMagicTypeCount)) ar.Fail("a spell's magic type is out of range");
  ar.Field(age);
  ar.Field(radius);
  ar.Field(strengthMultiplier);
  ar.Coords12(target);
  ar.Field(upkeepFlow);
  ar.Field(effectFlow);
}

// ---------------------------------------------------------------- with objects

void SpellWithObjects::AddObject(Object* thing) {
  if (thing != nullptr) objects_.insert(objects_.begin(), thing);
}

Object* SpellWithObjects::ObjectAt(int32_t index) const {
  return index >= 0 && index < ObjectCount() ? objects_[static_cast<size_t>(index)] : nullptr;
}

bool SpellWithObjects::UpdateObjects() {
  bool seen = false;
  // A thing's step may end it: the list is walked by index.
  for (size_t i = 0; i < objects_.size(); ++i) {
    Object* thing = objects_[i];
    if (thing->IsActive() == 0) continue;
    thing->TickForSpell(this);
    seen = true;
  }
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](Object* o) { return o->IsActive() == 0; }),
                 objects_.end());
  return seen;
}

int SpellWithObjects::Process() {
  ProcessPower();
  return UpdateObjects() || effect != nullptr ? kSpellRunning : kSpellFinished;
}

void SpellWithObjects::Stop() {
  Spell::Stop();
  if (!KillsObjectsOnStop()) return;
  const std::vector<Object*> things = objects_;
  for (Object* thing : things)
    if ((thing->flags & kThingRemoved) == 0) thing->Dissolve();
}

void SpellWithObjects::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  Stop();
  objects_.clear();
  Spell::Remove(deleteNow);
}

void SpellWithObjects::Archive(GameArchive& ar) {
  Spell::Archive(ar);
  int32_t count = ObjectCount();
  ar.Count(count, ar.EntryLimit(4), "a spell's things");
  if (ar.Reading()) {
    objects_.clear();
    for (int32_t i = 0; i < count && ar.Ok(); ++i) {
      Object* thing = nullptr;
      ar.Thing(thing);
      if (ar.Ok() && thing != nullptr) objects_.push_back(thing);
    }
    return;
  }
  for (Object* thing : objects_) ar.Thing(thing);
}
