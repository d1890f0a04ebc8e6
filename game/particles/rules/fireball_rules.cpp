/*
 * Gives atoms of an effect a body in the game world, a hot object that moves, burns and can be
 * caught or merged. The rule makes one ball at an atom's first step, then copies the atom's place
 * and size into it at every later step. Balls stand on a per-game linked list, which doubles as
 * the test of whether a stored pointer may still be followed. Removal can start from the ball or
 * from the atom's data, so each side cuts the link to the other before it removes anything;
 * otherwise the two would call each other in a circle.
 */
#include "game/particles/rules/fireball_rules.h"

#include <algorithm>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/savefactory.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/save.h"
#include "game/particles/sound.h"
#include "game/particles/rules/event_conditions.h"

namespace {

constexpr float kFlyByDistance2 = 40.0f * 40.0f;
constexpr float kFlyBySpeed2 = 20.0f * 20.0f;
constexpr int32_t kFlyByBank = 2;
constexpr int32_t kFlyBySample = 64;

// The list runs through the balls' own nextFireBall_ pointers, so linking allocates nothing. Link
// and Unlink must change head and count together.
struct FireBallList {
  MagicFireBall* head = nullptr;
  int32_t count = 0;
};
// The handle is const, but the list it leads to is not: Link and Unlink change it through this.
const PerGame<FireBallList> kFireBalls;

PSysManager* ManagerOf(const AtomCore* atom) { return atom != nullptr ? atom->GetManager() : nullptr; }

float EffectScale(const AtomCore* atom) {
  const PSysManager* m = ManagerOf(atom);
  return m != nullptr ? m->params.scale : 1.0f;
}

// Null when the ball has no row or a row of another type; each caller then falls back to a neutral
// number.
const GMagicFireBallInfo* RowOf(const MagicFireBall& f) { return dynamic_cast<const GMagicFireBallInfo*>(f.info); }

MapCoords MapOf(const TW3DVector& p) { return MapCoords(ConditionMapUnits(p.x), ConditionMapUnits(p.z), 0.0f); }

float Distance2(const TW3DVector& a, const TW3DVector& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

}  // namespace

// ---------------------------------------------------------------------------
// MagicFireBall

MagicFireBall::MagicFireBall() { Link(); }

MagicFireBall::MagicFireBall(const MapCoords& at, GMagicFireBallInfo* row) : Object(at, row) { Link(); }

void MagicFireBall::Link() {
  auto& list = *kFireBalls;
  nextFireBall_ = list.head;
  list.head = this;
  ++list.count;
  listed_ = true;
}

MagicFireBall::~MagicFireBall() { Unlink(); }

// Runs both on removal and again in the destructor; listed_ turns the second call into nothing, so
// count drops once per ball.
void MagicFireBall::Unlink() {
  if (!listed_) return;
  auto& list = *kFireBalls;
  // Walking the address of each link lets the head and a ball in the middle be cut out by the same
  // assignment.
  for (MagicFireBall** at = &list.head; *at != nullptr; at = &(*at)->nextFireBall_) {
    if (*at == this) {
      *at = nextFireBall_;
      --list.count;
      break;
    }
  }
  nextFireBall_ = nullptr;
  listed_ = false;
}

MagicFireBall* MagicFireBall::Create(const MapCoords& at, GMagicFireBallInfo* row, AtomCore* atom) {
  // The fireball is drawn as its atom: it has no display object and joins
  // no map cell.
  auto* fireBall = new (__FILE__, __LINE__) MagicFireBall(at, row);
  if (fireBall == nullptr) return nullptr;
  // GetPlayer and GetFireHeat both reach the effect through this pointer; without it they fall
  // back to the neutral player and a scale of 1.
  fireBall->atom = atom;
  PSysManager* m = ManagerOf(atom);
  GameThing* spell = m != nullptr ? m->GetSpell() : nullptr;
  // A neutral player's spell gives 0, which makes GetBurnRate 0. A ball without a manager gets 1
  // and burns.
  fireBall->fireFlag = m != nullptr && m->IsSpellOfNeutralPlayer() ? 0 : 1;
  // With an effect scale of 2 and a row factor of 300 the ball starts at 600; without a row it
  // starts at 0.
  const float temperature = EffectScale(atom) * (row != nullptr ? row->TemperatureFactor() : 0.0f);
  fireBall->SetTemperature(temperature, spell != nullptr ? PSysGame().SpellCaster(spell) : nullptr);
  return fireBall;
}

MagicFireBall* MagicFireBall::First() { return kFireBalls->head; }
int32_t MagicFireBall::Count() { return kFireBalls->count; }

// Compares addresses and never reads through the argument, so it can be asked about a thing that
// may be gone already.
bool MagicFireBall::IsListed(const GameThing* thing) {
  for (const MagicFireBall* f = kFireBalls->head; f != nullptr; f = f->nextFireBall_)
    if (f == thing) return true;
  return false;
}

void MagicFireBall::UpdateAll() {
  for (MagicFireBall* f = kFireBalls->head; f != nullptr; f = f->nextFireBall_) {
    if ((f->flags & kThingRemoved) != 0) continue;
    if (f->IsOnFire() != 0) f->UpdateFireGraphic();
  }
}

int MagicFireBall::MergeIntoSeed(GameThing* seed) {
  const GMagicFireBallInfo* row = RowOf(*this);
  // A merge bonus of 0.5 multiplies the seed's charge by 1.5; without a row the charge is
  // multiplied by 1.
  PSysGame().ScaleSeedCharge(seed, 1.0f + (row != nullptr ? row->MergeBonus() : 0.0f));
  Remove(false);
  return 1;
}

int MagicFireBall::MayInterfaceAct(GPlayer* player) { return player != nullptr && player == GetPlayer() ? 0 : 1; }

int MagicFireBall::TryTakeByHand(GameThing* status) {
  TakeByHand(status);
  return 0;
}

int MagicFireBall::TakeByHand(GameThing* status) {
  if ((flags & kThingRemoved) != 0 || status == nullptr) return 0;
  if (MayInterfaceAct(status->GetPlayer()) == 0) return 0;
  // A refused catch leaves the ball and its atom as they were; the ball goes only once the hand
  // has its seed.
  if (!PSysGame().CatchFireBall(status, position)) return 0;
  Remove(false);
  return 1;
}

void MagicFireBall::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  if (AtomCore* a = atom) {
    // Cleared before the atom goes, so that nothing run by RemoveAtom can reach the atom through
    // this ball.
    atom = nullptr;
    if (AtomCollection* c = a->collection) {
      for (AtomCollectionModifier* rule : c->rules) {
        if (dynamic_cast<AttatchFireBallToAtom*>(rule) == nullptr) continue;
        // The atom's data removes its ball when it is destroyed. Object::Remove has not run yet,
        // so the check at the top could not be relied on to stop that second removal; the link is
        // cut here first.
        if (auto* d = dynamic_cast<AttatchFireBallToAtom::AtomData*>(a->FindAtomData(rule))) d->fireBall = nullptr;
        break;
      }
      c->RemoveAtom(a);
    }
  }
  Unlink();
  Object::Remove(deleteNow);
}

GPlayer* MagicFireBall::GetPlayer() {
  PSysManager* m = ManagerOf(atom);
  return m != nullptr ? m->GetPlayer() : PSysGame().NeutralPlayer();
}

float MagicFireBall::GetFireHeat() {
  const GMagicFireBallInfo* row = RowOf(*this);
  const float r = GetRadius();
  // A radius of 4 gives 16 x 0.0625 = 1, so the heat is then just the row's factor times the
  // effect's scale. Twice the radius gives four times the heat.
  return r * r * 0.0625f * (row != nullptr ? row->EffectFactor(0) : 0.0f) * (atom != nullptr ? EffectScale(atom) : 1.0f);
}

// The atom's place in the record stays, written as none: a fireball may be
// reached first from the world's records (its fire names it), where an atom
// cannot be read back into its effect; the rule binds the ball to its atom
// again at its next step.
void MagicFireBall::Archive(GameArchive& ar) {
  Object::Archive(ar);
  AtomCore* none = nullptr;
  ParticleRef(ar, none);
  if (ar.Reading()) atom = nullptr;
  ar.Field(fireFlag);
}

void RegisterFireBallSaveClass() { VELDMARK_SAVE_CLASS(MagicFireBall::kSaveType, MagicFireBall); }

void MagicFireBall::RemoveAll() {
  // Unlink moves the head on, which is what ends this loop. The base class's Remove is called
  // directly, so atoms are left alone; their data later finds the ball unlisted and does not touch
  // it.
  while (MagicFireBall* f = kFireBalls->head) {
    f->atom = nullptr;
    f->Unlink();
    if ((f->flags & kThingRemoved) == 0) f->Object::Remove(false);
  }
}

// ---------------------------------------------------------------------------
// AttatchFireBallToAtom

AttatchFireBallToAtom::AtomData::~AtomData() {
  MagicFireBall* f = fireBall;
  fireBall = nullptr;
  // A fireball the world has already let go of is not touched again.
  if (f == nullptr || !MagicFireBall::IsListed(f)) return;
  // Without this, Remove would take the atom out of its collection while that atom's data is being
  // destroyed.
  f->atom = nullptr;
  f->Remove(false);
}

void AttatchFireBallToAtom::AtomData::Archive(GameArchive& ar) {
  BaseAtomModifierData::Archive(ar);
  ar.Field(firstStep);
  ar.Field(stamp);
  ParticleRef(ar, fireBall);
}

void AttatchFireBallToAtom::AtomData::ForgetLinks() {
  BaseAtomModifierData::ForgetLinks();
  fireBall = nullptr;
}

bool AttatchFireBallToAtom::ApplyToCollection(AtomCollection* c) {
  PSysManager* m = c->manager;
  const int32_t turn = PSysGame().GameTurn();
  for (AtomCore* a = c->atoms; a != nullptr;) {
    // Read before any work on the atom, so the walk does not depend on the atom's links
    // afterwards.
    AtomCore* following = a->next;
    AtomData* d = FindOrMakeAtomData<AtomData>(a, this);
    if (d == nullptr) {
      a = following;
      continue;
    }
    const TW3DVector p = a->GetWorldPosition();
    // Cleared for good after one step, so an atom whose ball was caught or removed does not get
    // another.
    if (d->firstStep != 0) {
      d->firstStep = 0;
      GMagicFireBallInfo* rows = MagicFireBallInfoTable();
      const int32_t kind = m != nullptr ? m->GetSpellMagicKind() : -1;
      // Magic kind 0 takes the second row; every other kind, and an effect without a manager (-1),
      // takes the first.
      d->fireBall = MagicFireBall::Create(MapOf(p), kind == 0 ? &rows[1] : &rows[0], a);
      d->stamp = turn;
    }
    if (d->fireBall != nullptr) {
      if (d->fireBall->IsActive() == 1) d->stamp = turn;
      else d->fireBall = nullptr;
    }
    if (MagicFireBall* f = d->fireBall) {
      f->atom = a;
      MapCoords at = MapOf(p);
      // The thing's height counts from the land, while the atom's y is absolute. An atom at y 12
      // over land at 9 gives 3.
      at.height = p.y - LandscapeHeightAt(at.x, at.z);
      f->position = at;
      f->SetScale(a->baseScale * a->scale);
      const GMagicFireBallInfo* row = RowOf(*f);
      if (row != nullptr && f->GetTemperature() < row->ColdTemperature()) a->atomFlags |= kAtomDeflected;
      // The fly-by sound is this machine's: its listener, nothing of the state.
      TW3DVector listener;
      if (PSysAudio().ListenerPosition(&listener)) {
        const TW3DVector delta = a->GetMotionDelta();
        const TW3DVector before{p.x - delta.x, p.y - delta.y, p.z - delta.z};
        const float v2 = a->velocity.x * a->velocity.x + a->velocity.y * a->velocity.y + a->velocity.z * a->velocity.z;
        // Plays on the step in which the ball crosses into the 40 unit sphere, not while it stays
        // inside. From 45 to 38 units away the squares are 2025 and 1444 against 1600, so it
        // sounds if the speed is above 20. The turn picks one of five samples: turn 12 plays 64 +
        // 2 = 66.
        if (Distance2(p, listener) < kFlyByDistance2 && Distance2(before, listener) > kFlyByDistance2 &&
            v2 > kFlyBySpeed2)
          PSysAudio().PlayBankSample(kFlyByBank, kFlyBySample + turn % 5, nullptr, nullptr, 0);
      }
    }
    a = following;
  }
  return true;
}
