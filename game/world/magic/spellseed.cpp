/*
 * Carries a miracle seed from its making, by a worship icon or free, through the hand that takes,
 * aims and casts it. Both use paths check the target and reach CastAtPosition or CastAtObject,
 * where PrepareCast fills the parameters and AfterCast ties the new spell to the seed.
 * TakeBackSpell goes the other way, saving the spell's power, age and count for the next cast.
 * Giving or throwing a seed adds its charge to the worship site's prayer reserve, which must
 * happen before Remove forgets the icon. A per-game list of seeds serves resets and the search for
 * held seeds.
 */
#include "game/world/magic/spellseed.h"

#include <algorithm>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/world/magic/magicinfo.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/temple.h"
#include "game/world/temple/worshipicon.h"
#include "game/world/temple/worshipsite.h"
#include "game/world/temple/worshiptotem.h"
#include "game/world/things/abode.h"
#include "game/world/things/physicsobject.h"

namespace {

constexpr float kTurnSeconds = 0.1f;


// The site a target stands for: a totem's, an icon's.
WorshipSite* SiteOfTarget(Object* target) {
  if (auto* totem = dynamic_cast<WorshipTotem*>(target)) return totem->site;
  if (auto* icon = dynamic_cast<WorshipSpellIcon*>(target)) return icon->site;
  return nullptr;
}

// The game's seeds, newest last: none is on the map, so a reset finds them here.
struct SeedListState {
  // Plain pointers, not ownership: both constructors add the seed, and Remove and the destructor
  // each take it out. Forgetting a seed that has already left the list changes nothing.
  std::vector<SpellSeed*> seeds;
};
const PerGame<SeedListState> kSeeds;

void Forget(SpellSeed* seed) {
  auto& list = kSeeds->seeds;
  list.erase(std::remove(list.begin(), list.end(), seed), list.end());
}

}  // namespace

// ---------------------------------------------------------------- SpellSeed

SpellSeed::SpellSeed() { kSeeds->seeds.push_back(this); }

SpellSeed::SpellSeed(const MapCoords& at, GSpellSeedInfo* seedRow) : Object(at, seedRow), row(seedRow) {
  kSeeds->seeds.push_back(this);
}

SpellSeed::~SpellSeed() { Forget(this); }

void SpellSeed::RemoveAll() {
  // Works on a copy, because Forget, Remove and the destructor all change the list during the
  // loop.
  const std::vector<SpellSeed*> all = kSeeds->seeds;
  for (SpellSeed* seed : all) {
    Forget(seed);
    if ((seed->flags & kThingRemoved) == 0) seed->Remove(true);
  }
}

SpellSeed* SpellSeed::CreateFromIcon(const MapCoords& at, WorshipSpellIcon* fromIcon, GameThing* seedHolder,
                                     int32_t newLevel, float newStrength) {
  if (fromIcon == nullptr || fromIcon->SeedInfo() == nullptr) return nullptr;
  auto* seed = new (__FILE__, __LINE__) SpellSeed(at, fromIcon->SeedInfo());
  if (seed == nullptr) return nullptr;
  seed->level = newLevel;
  seed->strength = newStrength;
  seed->icon = fromIcon;
  seed->holder = seedHolder;
  // The icon itself is the caster here, while a free seed casts as its holder's player thing.
  seed->caster = fromIcon;
  seed->seedFlags = static_cast<uint8_t>(seed->seedFlags | kInIconList);
  seed->scale = fromIcon->scale * seedinfo::Scale(*seed->row);
  seed->InitDisplay(at);
  return seed;
}

SpellSeed* SpellSeed::CreateFree(const MapCoords& at, GSpellSeedInfo* seedRow, GameThing* seedHolder,
                                 int32_t newLevel, float newStrength) {
  if (seedRow == nullptr) return nullptr;
  auto* seed = new (__FILE__, __LINE__) SpellSeed(at, seedRow);
  if (seed == nullptr) return nullptr;
  seed->level = newLevel;
  seed->strength = newStrength;
  seed->holder = seedHolder;
  // Without a holder the seed has no caster.
  seed->caster =
      seedHolder != nullptr ? CurrentGame().World().PlayerThing(CurrentGame().World().StatusPlayerNumber(seedHolder)) : nullptr;
  // -1 means no count was saved from an earlier spell; PrepareCast passes it on to the cast
  // parameters.
  seed->takenCount = -1;
  seed->scale = seedinfo::Scale(*seedRow);
  seed->InitDisplay(at);
  return seed;
}

GPlayer* SpellSeed::GetPlayer() { return holder != nullptr ? holder->GetPlayer() : nullptr; }

void SpellSeed::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  seedFlags = static_cast<uint8_t>(seedFlags & ~kInIconList);
  // From here GetSite answers null, so a caller that owes the site the seed's charge must pay it
  // before calling Remove.
  icon = nullptr;
  ForgetSpell();
  Forget(this);
  Object::Remove(deleteNow);
}

// The order of the fields is the save layout, so reading and writing depend on it staying as it
// is.
void SpellSeed::Archive(GameArchive& ar) {
  Object::Archive(ar);
  ar.Field(level);
  ar.Field(seedFlags);
  ar.Info(row, "a spell seed's kind");
  ar.Thing(icon);
  ar.Thing(caster);
  ar.Thing(spell);
  ar.Thing(holder);
  ar.Field(hadSpell);
  ar.Field(spare);
  ar.Field(charge);
  ar.Field(chargeCopy);
  ar.Field(takenPower);
  ar.Field(takenAge);
  ar.Field(takenCount);
  ar.Field(strengthFactor);
  ar.Field(strength);
  ar.Field(ready);
  ar.Field(heldTurns);
  ar.Field(lastCastType);
  ar.Field(oneOff);
  // The checks below run only after a successful read; they reject values that would index outside
  // the tables or leave the seed without a kind.
  if (!ar.Reading() || !ar.Ok()) return;
  // A seed holds only the main level or a power-up, and a kind of the table.
  if (level < -1 || level > 2) ar.Fail("a spell seed's level " + std::to_string(level) + " is outside -1..2");
  else if (row == nullptr) ar.Fail("a spell seed without a kind");
  else if (lastCastType < 0 || lastCastType >= kMagicEffectInfoCount)
    ar.Fail("a spell seed's last miracle " + std::to_string(lastCastType) + " is past the table");
}

// ---- hand operations ----

bool SpellSeed::CanBePickedUp(GameThing* status) {
  if (status == nullptr) return false;
  // Ownership follows the holder, through GetPlayer, and not the caster.
  return status->GetPlayer() == GetPlayer() && IsActive() != 0;
}

int SpellSeed::OnPickedUp(GameThing* status) {
  // The holder changes first, so GetPlayer already answers for the new hand in the steps below.
  holder = status;
  SetLevel(level);
  // The help profile of the player who took it: a seed that drives a spell
  // or one that does not.
  if (status != nullptr) CurrentGame().Help().CountPlayerHelpEvent(status->GetPlayer(), spell != nullptr ? 13 : 12);
  // TakeBackSpell clears the spell pointer, so the help event above has to be counted before it. A
  // seed without a spell gets 1 and stays in the hand; one whose spell cannot resume is removed.
  if (TakeBackSpell() == 0 || (seedFlags & kDoNotKeep) != 0) {
    Remove(false);
    return kSeedGone;
  }
  seedFlags = static_cast<uint8_t>(seedFlags & ~kInIconList);
  // Back to 0, so the next cast takes its record from the seed's level again and not from the last
  // miracle cast.
  lastCastType = 0;
  hadSpell = 0;
  heldTurns = 0;
  ready = 1;
  return kSeedDone;
}

int SpellSeed::OnLeftHand(GameThing* status) {
  if (icon != nullptr) icon->StopCharging(status);
  return kSeedDone;
}

int SpellSeed::OnReleased(GameThing* /*status*/) {
  // This test comes before TakeBackSpell, so a kind that vanishes goes even if its spell could
  // have resumed.
  if (row != nullptr && seedinfo::VanishesWhenReleased(*row)) {
    Remove(false);
    return kSeedGone;
  }
  if (TakeBackSpell() != 0) return kSeedDone;
  Remove(false);
  return kSeedGone;
}

// The tests run from the player's own things to casting: an own dispenser, then an own worship
// site, then any other object as a miracle's target. The first two answer at once and never fall
// through to casting.
bool SpellSeed::AcceptsTarget(Object* target, GameThing* by) {
  if (target == nullptr || row == nullptr || by == nullptr) return false;
  GPlayer* player = by->GetPlayer();
  const int32_t number = CurrentGame().World().StatusPlayerNumber(by);
  // An own dispenser takes only a seed that has cast nothing since it was picked up.
  if (auto* dispenser = dynamic_cast<SpellDispenser*>(target); dispenser != nullptr && dispenser->GetPlayer() == player)
    return lastCastType == 0;
  WorshipSite* site = SiteOfTarget(target);
  // An own site takes the seed only if it has an icon of the seed's kind, even when the target is
  // an icon of another kind.
  if (site != nullptr && site->PlayerNumber() == number) return site->FindSpellIconOfSeed(GetKind()) != nullptr;
  GMagicInfo* record = GetMagicInfo();
  if (record == nullptr || !seedinfo::AimsAtObjects(*row)) return false;
  if (!record->CanCastAt(target->GetMapPosition(), player)) return false;
  return IsValidTargetObject(*record, target, caster);
}

bool SpellSeed::CanUseOnObject(GameThing* status, Object* target) {
  if (ready == 0 || status == nullptr) return false;
  return AcceptsTarget(target, status);
}

bool SpellSeed::CanCastAt(const MapCoords& at) {
  GMagicInfo* record = GetMagicInfo();
  if (record == nullptr || !record->CanCastAt(at, GetPlayer())) return false;
  return IsValidTargetPosition(*record, at, caster);
}

bool SpellSeed::CanUseAtPosition(GameThing* /*status*/, const MapCoords& at) {
  return ready != 0 && CanCastAt(at);
}

int SpellSeed::UseOnObject(GameThing* status, Object* target, const CastSource* extra) {
  if (status == nullptr || !AcceptsTarget(target, status)) return kSeedRefused;
  if (auto* dispenser = dynamic_cast<SpellDispenser*>(target)) {
    // The one-off seed is made at full strength before this seed goes, since it copies the kind
    // and level from it.
    OneOffSpellSeed::Create(PointAbove(dispenser), GetKind(), level, 1.0f);
    SetCharge(0.0f);
    Remove(false);
    return kSeedGone;
  }
  if (WorshipSite* site = SiteOfTarget(target);
      site != nullptr && site->PlayerNumber() == CurrentGame().World().StatusPlayerNumber(status))
    return GiveToWorshipIcon(target) != 0 ? kSeedGone : kSeedRefused;
  Spell* made = nullptr;
  if (CastAtObject(target, &made, extra) == 0) return kSeedRefused;
  // A kind kept in the hand stays there once it has a spell; otherwise the answer tells the hand
  // to let go.
  if (made != nullptr && seedinfo::KeptInHand(*row)) return kSeedDone;
  return kSeedCastLetGo;
}

int SpellSeed::UseAtPosition(GameThing* /*status*/, const MapCoords& at, const CastSource* extra) {
  Spell* made = nullptr;
  if (!CanCastAt(at) || CastAtPosition(at, &made, extra) == 0) return kSeedRefused;
  if (made != nullptr && seedinfo::KeptInHand(*row)) return kSeedDone;
  return kSeedCastLetGo;
}

int SpellSeed::GiveToWorshipIcon(Object* target) {
  if (auto* totem = dynamic_cast<WorshipTotem*>(target)) {
    if (totem->site == nullptr) return 0;
    return GiveChargeToSite(totem->site);
  }
  auto* givenIcon = dynamic_cast<WorshipSpellIcon*>(target);
  if (givenIcon == nullptr) return 0;
  // Settled before the seed is removed; it decides below whether the hand is offered the given
  // icon's own seed.
  const bool otherKind = givenIcon->seedKind != GetKind();
  // The charge is added before SetCharge clears it, or it would be lost.
  if (givenIcon->site != nullptr) givenIcon->site->prayerReserve += charge;
  SetCharge(0.0f);
  // Removal without immediate deletion matters here, because the lines below still read the holder
  // and write nextIcon on this seed.
  Remove(false);
  // Another kind's icon of the seed's own player gives the hand its seed.
  if (otherKind && holder != nullptr &&
      givenIcon->PlayerNumber() == CurrentGame().World().StatusPlayerNumber(holder))
    nextIcon = givenIcon;
  return kSeedGone;
}

int SpellSeed::GiveChargeToSite(WorshipSite* site) {
  if (site != nullptr) site->prayerReserve += charge;
  SetCharge(0.0f);
  Remove(false);
  return kSeedGone;
}

int SpellSeed::DropOnWorshipSite(GameThing* /*status*/, const MapCoords& /*at*/) {
  // Stand-in: no worship site is found at a bare point (a drop on a site's
  // totem or icon goes through UseOnObject).
  return kSeedNotTaken;
}

int32_t SpellSeed::ApplyThrowImpact(HandThrowRecord* /*hand*/, int throwFlag) {
  // Without the throw flag the seed and its charge stay untouched.
  if (throwFlag == 0) return 1;
  // The site is reached through the icon, so this has to precede Remove. A seed without a site
  // just loses its charge.
  if (WorshipSite* site = GetSite()) site->prayerReserve += charge;
  SetCharge(0.0f);
  Remove(false);
  return kSeedGone;
}

void SpellSeed::UpdateHeld() {
  ++heldTurns;
  // The delay must be exceeded, not just reached: with a delay of 0.25 seconds, two turns (0.2)
  // are too few and the third (0.3) makes the seed ready.
  if (ready == 0 && static_cast<float>(heldTurns) * kTurnSeconds > seedinfo::ReadyDelay()) ready = 1;
  if (spell != nullptr && spell->IsStopped()) Remove(false);
}

// ---- charge and level ----

void SpellSeed::SetLevel(int32_t newLevel) {
  // Any level outside -1..2 becomes -1, which keeps the range Archive checks on loading.
  level = newLevel < -1 || newLevel > 2 ? -1 : newLevel;
  const float excess = charge - GetCost(level);
  WorshipSite* site = GetSite();
  // Charge above the level's cost goes back to the site: with charge 500 and cost 300, the reserve
  // gains 200 and the seed keeps 300. A seed without a site keeps the excess.
  if (excess > 0.0f && site != nullptr) {
    site->prayerReserve += excess;
    charge = GetCost(level);
  }
}

float SpellSeed::GetCost(int32_t atLevel) const {
  if (row == nullptr) return 0.0f;
  const GMagicInfo* record = seedinfo::GetMagicInfoAtLevel(*row, atLevel);
  return record != nullptr ? record->GetCost() : 0.0f;
}

float SpellSeed::GetChargeFraction() const {
  const float cost = GetCost(level);
  // No cost, or no record, counts as fully charged and avoids dividing by zero.
  if (cost <= 0.0f) return 1.0f;
  const float f = charge / cost;
  return f < 1.0f ? f : 1.0f;
}

void SpellSeed::SetReady(bool isReady) {
  ready = isReady ? 1 : 0;
  // The held turns start again, so UpdateHeld waits the whole delay before the seed is ready once
  // more.
  if (!isReady) heldTurns = 0;
}

// ---- casting ----

void SpellSeed::PrepareCast(const GMagicInfo& record, CastParameters* parameters, CastSource* source,
                            const CastSource* extra, const MapCoords& aim) {
  seedFlags = static_cast<uint8_t>(seedFlags & ~kInIconList);
  // A seed whose kind keeps its spell in place can arrive here with one still running; it is let
  // go before the new one is cast.
  ForgetSpell();
  *parameters = CastParameters{};
  parameters->size = 0.0f;
  parameters->duration = 0.0f;
  parameters->Init(extra != nullptr ? extra->scale : 1.0f, takenCount);
  // The holder's hand fills the origin, motion and spin (the extra record).
  if (extra != nullptr) *source = *extra;
  // Written after the extra record is copied, so the aim asked for replaces the one in that
  // record.
  aim.ToWorld(&source->aim);
  source->AimFromOrigin();
  // Strength scales duration and initial power alike: at 0.5 both are halved.
  parameters->duration = record.GetSeedDuration() * strength;
  const GMagicEffectInfo* effect = record.GetEffectInfo();
  parameters->power = (effect != nullptr ? effect->InitialPower() : 0.0f) * strength;
  if (record.SpellSeedIndex() == 2) parameters->size = 1.0f;
}

int SpellSeed::CastAtPosition(const MapCoords& at, Spell** out, const CastSource* extra) {
  *out = nullptr;
  GMagicInfo* record = lastCastType != 0 ? ::GetMagicInfo(lastCastType) : GetMagicInfo();
  if (record == nullptr || row == nullptr) return 0;
  // A seed that had a spell and lost it refuses to cast until a pick-up clears hadSpell.
  if (spell == nullptr && hadSpell != 0) return 0;
  // With a spell already running, this kind of seed hands back that spell as a success; nothing
  // new is cast and AfterCast does not run.
  if (spell != nullptr && !seedinfo::KeepsSpellInPlace(*row)) {
    *out = spell;
    return 1;
  }
  CastParameters parameters;
  CastSource source;
  PrepareCast(*record, &parameters, &source, extra, at);
  const int r = ::CastAtPosition(*record, at, caster, parameters, out, source);
  if (r == 1) AfterCast(at, *out);
  return r == 1 ? 1 : 0;
}

int SpellSeed::CastAtObject(Object* target, Spell** out, const CastSource* extra) {
  *out = nullptr;
  GMagicInfo* record = lastCastType != 0 ? ::GetMagicInfo(lastCastType) : GetMagicInfo();
  if (record == nullptr || row == nullptr || target == nullptr) return 0;
  if (spell == nullptr && hadSpell != 0) return 0;
  if (spell != nullptr && !seedinfo::KeepsSpellInPlace(*row)) {
    *out = spell;
    return 1;
  }
  CastParameters parameters;
  CastSource source;
  // The target's place is read once, so the aim and AfterCast get the same point.
  const MapCoords at = target->GetMapPosition();
  PrepareCast(*record, &parameters, &source, extra, at);
  const int r = ::CastAtObject(*record, target, caster, parameters, out, source);
  if (r == 1) AfterCast(at, *out);
  return r == 1 ? 1 : 0;
}

// Saved power and age go onto the new spell, so a miracle picked up and cast again goes on from
// where it was. The seed's charge is then cleared, as the spell now carries the power.
void SpellSeed::AfterCast(const MapCoords& /*at*/, Spell* made) {
  if (icon != nullptr) icon->StopCharging(holder);
  if (made == nullptr) return;
  made->SetInterface(holder, false);
  lastCastType = made->magicType;
  // TakeBackSpell leaves -1 here when there was no spell, so a fresh cast keeps its own power and
  // age.
  if (takenPower > 0.0f) {
    made->SetPower(takenPower);
    made->SetAge(takenAge);
  }
  SetCharge(0.0f);
  // The caster's help profile: a creature's miracle or any other.
  if (holder != nullptr)
    CurrentGame().Help().CountPlayerHelpEvent(
        holder->GetPlayer(), dynamic_cast<GMagicCreatureSpellInfo*>(made->GetMagicInfo()) != nullptr ? 10 : 9);
  // The seed stays where its spell was cast from; CheckCaster later tests the player's influence
  // at this position.
  if (row != nullptr && seedinfo::KeepsSpellInPlace(*row)) position = made->sourcePosition;
  // A spell that already has a seed keeps it, and ForgetSpell then treats it as not this seed's
  // own.
  if (made->seed == nullptr) made->seed = this;
  SetSpell(made);
}

void SpellSeed::SetSpell(Spell* newSpell) {
  spell = newSpell;
  if (newSpell != nullptr) hadSpell = 1;
}

void SpellSeed::ForgetSpell() {
  Spell* s = spell;
  if (s == nullptr) return;
  // Cleared before the calls below, so anything they reach finds this seed without a spell.
  spell = nullptr;
  if (s->seed == this) {
    // Its own spell is detached before it is stopped; a spell tied to another seed only has its
    // effect finished.
    s->DetachSeed();
    s->Stop();
  } else {
    s->FinishEffect();
  }
}

int SpellSeed::TakeBackSpell() {
  Spell* s = spell;
  if (s == nullptr) {
    takenPower = -1.0f;
    takenAge = 0.0f;
    takenCount = -1;
    return 1;
  }
  // Power, age, count and the answer to CanResume are all read before ForgetSpell, which may stop
  // the spell.
  charge = s->power;
  takenPower = s->power;
  takenAge = s->age;
  takenCount = s->GetCountLeft();
  const int resumes = s->CanResume() ? 1 : 0;
  ForgetSpell();
  hadSpell = 0;
  return resumes;
}

int SpellSeed::CheckCaster() {
  if (IsInMap() != 0 || row == nullptr || icon == nullptr) return 1;
  // Only kinds that keep the spell in place, need influence and are not kept in the hand go on to
  // the influence test.
  if (!seedinfo::KeepsSpellInPlace(*row) || !seedinfo::NeedsInfluence(*row) || seedinfo::KeptInHand(*row)) return 1;
  if (spell != nullptr && spell->IsStopped()) return 1;
  GPlayer* player = GetPlayer();
  if (player != nullptr && spell != nullptr && CurrentGame().World().HasInfluenceAt(player, position) == 0) spell->Stop();
  return 1;
}

// ---- queries ----

GMagicInfo* SpellSeed::GetMagicInfo() const {
  return row != nullptr ? seedinfo::GetMagicInfoAtLevel(*row, level) : nullptr;
}

int32_t SpellSeed::GetKind() const { return seedinfo::IndexOf(row); }

WorshipSite* SpellSeed::GetSite() const { return icon != nullptr ? icon->site : nullptr; }

int32_t SpellSeed::GetBoostCategory() {
  GMagicInfo* record = GetMagicInfo();
  const GMagicEffectInfo* effect = record != nullptr ? record->GetEffectInfo() : nullptr;
  return effect != nullptr ? effect->GetBoostCategory(GetPlayer()) : -1;
}

// ---------------------------------------------------------- OneOffSpellSeed

OneOffSpellSeed::OneOffSpellSeed(const MapCoords& at, GSpellSeedInfo* seedRow)
    : MobileObject(at, seedRow, nullptr, 0.0f, 1.0f) {}

OneOffSpellSeed* OneOffSpellSeed::Create(const MapCoords& at, int32_t newKind, int32_t newLevel, float newStrength) {
  GSpellSeedInfo* seedRow = seedinfo::Row(newKind);
  if (seedRow == nullptr) return nullptr;
  auto* seed = new (__FILE__, __LINE__) OneOffSpellSeed(at, seedRow);
  if (seed == nullptr) return nullptr;
  seed->kind = newKind;
  // The same clamp as SpellSeed::SetLevel, so a seed made here passes the level check in Archive.
  seed->level = newLevel < -1 || newLevel > 2 ? -1 : newLevel;
  seed->strength = newStrength;
  seed->InitDisplay(at);
  return seed;
}

GSpellSeedInfo* OneOffSpellSeed::GetSeedInfo() const { return seedinfo::Row(kind); }

GMagicInfo* OneOffSpellSeed::GetMagicInfo() const {
  GSpellSeedInfo* seedRow = GetSeedInfo();
  return seedRow != nullptr ? seedinfo::GetMagicInfoAtLevel(*seedRow, level) : nullptr;
}

void OneOffSpellSeed::Archive(GameArchive& ar) {
  MobileObject::Archive(ar);
  ar.Field(level);
  ar.Field(kind);
  ar.Field(strength);
  if (!ar.Reading() || !ar.Ok()) return;
  if (kind < 0 || kind >= kSpellSeedInfoCount) ar.Fail("a one-off seed's kind " + std::to_string(kind) + " is past the table");
  else if (level < -1 || level > 2) ar.Fail("a one-off seed's level " + std::to_string(level) + " is outside -1..2");
}

float AdvanceOneOffSeedPhase(float phase, float frameMs) {
  // The phase moves 18 steps a second and wraps at 16: from 15.5, a frame of 100 ms gives 17.3,
  // which becomes 1.3.
  float p = phase + frameMs * 18.0f * 0.001f;
  while (p >= 16.0f) p -= 16.0f;
  if (p < 0.0f) p = 0.0f;
  return p;
}

void OneOffSeedSheetOffset(float phase, float* u, float* v) {
  // The whole part of the phase picks a cell of a 4 by 4 sheet, row by row: 6.7 gives cell 6, so u
  // is 0.5 and v 0.25. The phase must be at least 0 and below 16.
  const int32_t n = static_cast<int32_t>(phase);
  *u = static_cast<float>(n % 4) * 0.25f;
  *v = static_cast<float>(n / 4) * 0.25f;
}

MapCoords PointAbove(Object* thing) {
  MapCoords at = thing->GetMapPosition();
  // The extra fifth leaves a gap over the top: a thing 5 high puts the point 6 above its position.
  at.height += 1.2f * thing->GetDisplayHeight();
  return at;
}

WorshipSpellIcon* FindPlayerSpellIcon(int32_t player, int32_t seedKind) {
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(player) : nullptr;
  if (temple == nullptr || (temple->flags & kThingRemoved) != 0) return nullptr;
  for (WorshipSite* site : temple->worshipSites) {
    if (site == nullptr || (site->flags & kThingRemoved) != 0) continue;
    // The first site in the temple's order that has a matching icon wins.
    if (WorshipSpellIcon* icon = site->FindSpellIconOfSeed(seedKind)) return icon;
  }
  return nullptr;
}


bool IconSeedIsHeld(const WorshipSpellIcon* icon) {
  if (icon == nullptr) return false;
  // Remove clears a seed's icon and takes it off the list, so a used seed no longer counts as
  // held.
  for (const SpellSeed* seed : kSeeds->seeds)
    if (seed->icon == icon && seed->holder != nullptr && (seed->flags & kThingRemoved) == 0) return true;
  return false;
}
