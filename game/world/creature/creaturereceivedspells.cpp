// The creature miracles acting on a creature: the sixteen rows of what each
// does on taking effect, while changing, on ending and each turn; receiving,
// renewing and queueing; the per-turn step; the underlying values; the saved
// record.
#include "game/world/creature/creaturereceivedspells.h"

#include <algorithm>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameutil.h"
#include "game/core/kernel/systems/leash.h"
#include "game/core/kernel/systems/particles.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactions.h"
#include "game/world/creature/creaturehelp.h"
#include "game/world/magic/spell.h"
#include "game/world/things/particlecontainer.h"

namespace {

using Slot = ReceivedSpellSlot;

// Every spell waits this long before it takes effect.
constexpr float kWaitSeconds = 2.0f;
// The only desire a spell presses lasts this long, kept.
constexpr float kOnlyDesireSeconds = 20000.0f;
// Handed to Suppress for the pressed desire as a mood, need or itch spell ends.
constexpr float kSuppressFactor = 1.3f;
// The help offered as a slot takes effect and as it ends.
constexpr int32_t kHelpSpellTakesEffect = 26;
constexpr int32_t kHelpSpellEnded = 27;
// A script has taken the creature over: no activity text.
constexpr uint32_t kScriptOwnedFlag = 0x400;
// The leash's modes the nice and angry spells give.
constexpr int32_t kLeashModeNice = 3;
constexpr int32_t kLeashModeAngry = 1;

using Handler = void (*)(Creature&, Slot&);

// What one creature spell does. A row's index in kRows is its slot number, so the order of the
// rows must not change. Update skips a null handler and a sound of 0. Only one slot of a group is
// meant to act at a time, since slots of one group may bend the same value and each keeps its own
// saved copy.
struct Row {
  int32_t group;
  int32_t sound;
  Handler start;
  Handler change;
  Handler end;
  Handler tick;
};

float Clamped(const Slot& s) { return std::clamp(s.GetProgress(), 0.0f, 1.0f); }

// Shared start of the mood, need and itch spells. A null text leaves the activity text alone, and
// so does the script-owned flag, but the desire is pressed in both cases.
void OnlyDesireStart(Creature& c, int32_t desire, const char* text) {
  c.mind.desires.SetActivated(desire, true);
  if (text != nullptr && (c.mapFlags & kScriptOwnedFlag) == 0) c.SetActivityText(text, 1, 1);
  c.FocusOnDesire(desire);
  c.SetOnlyDesire(desire, kOnlyDesireSeconds, 1);
}

// Does nothing for a creature without an owner or off the leash, so the later dereference of
// Owner() always has an object.
void SetLeashModeOfOwner(Creature& c, int32_t mode) {
  if (c.Owner() == nullptr || CurrentGame().Leash().LeashHolder(&c) == nullptr) return;
  CurrentGame().Leash().SetLeashMode(*c.Owner(), mode);
}

// 0 Freeze.
void FreezeStart(Creature& c, Slot&) {
  c.SetActivityText("frozen by spell", 1, 1);
  // Practising stays off until FreezeEnd turns it on again.
  c.mind.learning.canPractise = 0;
  // The walk under way ends; the pace the creature walks at stays its own,
  // so that it walks on at it once thawed.
  c.body.Reset(1, 0);
  c.receivedSpells.frozenLevel = 0.0f;
}
// Speed and frozen level are two sides of one progress: at 0.25 the creature animates at 0.75 and
// its level is 0.25. The clamp keeps the speed from falling below zero.
void FreezeChange(Creature& c, Slot& s) {
  const float p = Clamped(s);
  c.receivedSpells.animationSpeed = 1.0f - p;
  c.receivedSpells.frozenLevel = p;
}
void FreezeEnd(Creature& c, Slot&) {
  c.mind.learning.canPractise = 1;
  c.receivedSpells.animationSpeed = 1.0f;
  c.receivedSpells.frozenLevel = 0.0f;
}

// 1 Small, 2 Big: the physique's size.
void SizeStart(Creature& c, Slot& s) { s.saved = c.physique.scale; }
// Moves from the saved size towards the limit. With 1.0 saved, a limit of 0.4 and progress 0.5,
// the scale is 0.7. The min keeps a creature already below the limit at its own size instead of
// growing it.
void SmallChange(Creature& c, Slot& s) {
  c.physique.scale = s.saved + s.GetProgress() * (std::min(c.smallSpellLimit, s.saved) - s.saved);
}
// The mirror of SmallChange: with 1.0 saved, a limit of 2.0 and progress 0.25, the scale is 1.25,
// and the max keeps a creature already above the limit from shrinking.
void BigChange(Creature& c, Slot& s) {
  c.physique.scale = s.saved + s.GetProgress() * (std::max(c.bigSpellLimit, s.saved) - s.saved);
}
// Restores the saved value rather than the last computed one, so a size written by
// SetUnderlyingSize during the spell is what remains.
void SizeEnd(Creature& c, Slot& s) { c.physique.scale = s.saved; }

// 3 Weak, 4 Strong.
void StrengthStart(Creature& c, Slot& s) { s.saved = c.physique.strength; }
// Goes through SetStrength, not the bare field. The target is 0.1: with 0.5 saved and progress
// 0.5, the strength is 0.3.
void WeakChange(Creature& c, Slot& s) { c.physique.SetStrength(c, s.saved + s.GetProgress() * (0.1f - s.saved)); }
void StrongChange(Creature& c, Slot& s) { c.physique.SetStrength(c, s.saved + s.GetProgress() * (1.0f - s.saved)); }
void StrengthEnd(Creature& c, Slot& s) { c.physique.SetStrength(c, s.saved); }

// 5 Fat, 6 Thin.
void FatnessStart(Creature& c, Slot& s) { s.saved = c.physique.fatness; }
// The target is 0.95: with 0.55 saved and progress 0.5, the fatness is 0.75.
void FatChange(Creature& c, Slot& s) { c.physique.fatness = s.saved + s.GetProgress() * (0.95f - s.saved); }
void ThinChange(Creature& c, Slot& s) { c.physique.fatness = s.saved + s.GetProgress() * (0.1f - s.saved); }
void FatnessEnd(Creature& c, Slot& s) { c.physique.fatness = s.saved; }

// 7 Invisible.
void InvisibleStart(Creature& c, Slot&) {
  // The flag takes hold at once, while the fade builds up over the taking-effect turns.
  c.receivedSpells.invisible = 1;
  c.SetFadeTarget(0.0f, 0.0f, 0);
}
// The fade target stops at 0.75 even at full progress.
void InvisibleChange(Creature& c, Slot& s) { c.SetFadeTarget(0.75f * Clamped(s), 0.0f, 0); }
void InvisibleEnd(Creature& c, Slot&) {
  c.receivedSpells.invisible = 0;
  c.SetFadeTarget(0.0f, 0.0f, 0);
}

// 8 Nice, 9 Angry: one desire, a leash mode, the alignment bent.
void NiceStart(Creature& c, Slot& s) {
  OnlyDesireStart(c, 1, "nice spell started");
  s.saved = c.alignment.value;
  SetLeashModeOfOwner(c, kLeashModeNice);
}
void AngryStart(Creature& c, Slot& s) {
  OnlyDesireStart(c, 2, "nice spell started");
  s.saved = c.alignment.value;
  SetLeashModeOfOwner(c, kLeashModeAngry);
}
// Bends towards 1.0, as AngryChange does towards -1.0. From a saved 0.2 at progress 0.5, nice
// gives 0.6 and angry gives -0.4.
void NiceChange(Creature& c, Slot& s) { c.alignment.Set(s.saved + s.GetProgress() * (1.0f - s.saved)); }
void AngryChange(Creature& c, Slot& s) { c.alignment.Set(s.saved + s.GetProgress() * (-1.0f - s.saved)); }
// The only desire was set for 20000 seconds, so it has to be cleared here or it could outlast the
// spell.
void MoodEnd(Creature& c, Slot& s, int32_t desire) {
  c.mind.desires.Suppress(desire, kSuppressFactor);
  c.ClearOnlyDesire();
  c.alignment.Set(s.saved);
}
void NiceEnd(Creature& c, Slot& s) { MoodEnd(c, s, 1); }
void AngryEnd(Creature& c, Slot& s) { MoodEnd(c, s, 2); }

// 10..14: one need pressed; it stays the only desire until its own time ends.
template <int32_t kDesire>
void NeedStart(Creature& c, Slot&) {
  OnlyDesireStart(c, kDesire, nullptr);
}
template <int32_t kDesire>
void NeedEnd(Creature& c, Slot&) {
  c.mind.desires.Suppress(kDesire, kSuppressFactor);
}

// 15 Itchy: off the leash, scratching.
constexpr int32_t kItchDesire = 21;
void ItchyStart(Creature& c, Slot&) { OnlyDesireStart(c, kItchDesire, "made itchy"); }
void ItchyEnd(Creature& c, Slot&) {
  c.mind.desires.Suppress(kItchDesire, kSuppressFactor);
  c.ClearOnlyDesire();
}
// Runs on every turn that counts down, the waiting ones included, so the leash comes off even
// before ItchyStart. Repeating it each turn also undoes a new leash and renews the only desire.
void ItchyTick(Creature& c, Slot&) {
  if (c.Owner() != nullptr && CurrentGame().Leash().LeashHolder(&c) != nullptr)
    CurrentGame().Leash().ReleaseCreatureFromLeash(&c);
  c.SetOnlyDesire(kItchDesire, kOnlyDesireSeconds, 1);
}

// The sixteen rows, a constant of the program.
const Row kRows[kReceivedSpellSlots] = {
    {3, 118, FreezeStart, FreezeChange, FreezeEnd, nullptr},
    {0, 119, SizeStart, SmallChange, SizeEnd, nullptr},
    {0, 120, SizeStart, BigChange, SizeEnd, nullptr},
    {1, 121, StrengthStart, WeakChange, StrengthEnd, nullptr},
    {1, 122, StrengthStart, StrongChange, StrengthEnd, nullptr},
    {4, 0, FatnessStart, FatChange, FatnessEnd, nullptr},
    {4, 0, FatnessStart, ThinChange, FatnessEnd, nullptr},
    {3, 123, InvisibleStart, InvisibleChange, InvisibleEnd, nullptr},
    {2, 124, NiceStart, NiceChange, NiceEnd, nullptr},
    {2, 125, AngryStart, AngryChange, AngryEnd, nullptr},
    {4, 0, NeedStart<4>, nullptr, NeedEnd<4>, nullptr},
    {4, 0, NeedStart<5>, nullptr, NeedEnd<5>, nullptr},
    {4, 0, NeedStart<8>, nullptr, NeedEnd<8>, nullptr},
    {4, 0, NeedStart<25>, nullptr, NeedEnd<25>, nullptr},
    {4, 0, NeedStart<14>, nullptr, NeedEnd<14>, nullptr},
    {2, 126, ItchyStart, nullptr, ItchyEnd, ItchyTick},
};

// Guards every index into kRows and slots that comes from a caller or a saved game.
bool Valid(int32_t slot) { return slot >= 0 && slot < kReceivedSpellSlots; }

// Without a balance record the time is 0, and the state then passes at the next update.
float TakeEffectSeconds(int32_t slot) {
  const GMagicCreatureSpellInfo* info = GetCreatureSpellInfo(slot);
  return info != nullptr ? info->TakeEffectTime() : 0.0f;
}
float WearOffSeconds(int32_t slot) {
  const GMagicCreatureSpellInfo* info = GetCreatureSpellInfo(slot);
  return info != nullptr ? info->WearOffTime() : 0.0f;
}

// A null pointer or a thing that is no Spell fails the cast and is left alone.
void StopSpell(GameThing* spell) {
  if (auto* s = dynamic_cast<Spell*>(spell)) s->Stop();
}

bool Active(GameThing* thing) { return thing != nullptr && thing->IsActive() == 1; }

}  // namespace

// Rises while taking effect and falls while wearing off. With 40 turns in the whole state and 10
// left, taking effect gives 0.75 and wearing off gives 0.25.
float ReceivedSpellSlot::GetProgress() const {
  switch (state) {
    case kTakingEffect: {
      const float whole = static_cast<float>(kCreatureTurnsPerSecond) * TakeEffectSeconds(slot);
      // A zero length would divide by zero, so it counts as finished: 1 here, and 0 when wearing
      // off.
      return whole > 0.0f ? 1.0f - static_cast<float>(countdown) / whole : 1.0f;
    }
    case kFull:
      return 1.0f;
    case kWearingOff: {
      const float whole = static_cast<float>(kCreatureTurnsPerSecond) * WearOffSeconds(slot);
      return whole > 0.0f ? static_cast<float>(countdown) / whole : 0.0f;
    }
    default:
      return 0.0f;
  }
}

CreatureReceivedSpells::CreatureReceivedSpells() {
  // GetProgress and the group checks go by this number, and Archive does not store it, so it must
  // be set here.
  for (int32_t n = 0; n < kReceivedSpellSlots; ++n) slots[n].slot = n;
}

int32_t CreatureReceivedSpells::Turns(float seconds) {
  // The cast drops a part of a turn. A negative time of one turn or more stays negative and so
  // means endless.
  return static_cast<int32_t>(static_cast<float>(kCreatureTurnsPerSecond) * seconds);
}

int32_t CreatureReceivedSpells::GroupOf(int32_t slot) { return Valid(slot) ? kRows[slot].group : -1; }
int32_t CreatureReceivedSpells::SoundOf(int32_t slot) { return Valid(slot) ? kRows[slot].sound : 0; }

// Every state but idle counts, including the waiting turns before the start handler has run.
bool CreatureReceivedSpells::IsAffectedBy(int32_t slot) const { return Valid(slot) && slots[slot].state != Slot::kIdle; }

bool CreatureReceivedSpells::IsAffectedByAny() const {
  for (const Slot& s : slots)
    if (s.state != Slot::kIdle) return true;
  return false;
}

// A slot that still waits or wears off holds its group too, so a rival cannot start before it is
// idle.
bool CreatureReceivedSpells::IsGroupActive(int32_t group) const {
  for (const Slot& s : slots)
    if (s.state != Slot::kIdle && kRows[s.slot].group == group) return true;
  return false;
}

// Does not make the slot idle. A slot still waiting or taking effect runs on, finds a full length
// of 0 and then wears off; one already wearing off is undisturbed. The end handler thus runs
// later, from Update, and the value returns gradually.
void CreatureReceivedSpells::EndSlot(int32_t slot) {
  if (!Valid(slot)) return;
  Slot& s = slots[slot];
  s.fullLength = 0;
  if (s.state == Slot::kFull) s.countdown = 0;
}

void CreatureReceivedSpells::EndGroup(int32_t group) {
  for (int32_t n = 0; n < kReceivedSpellSlots; ++n)
    if (kRows[n].group == group) EndSlot(n);
}

// Active slots need further updates to wear off, so the first call usually returns 0 and the
// answer becomes 1 once they are idle. The waiting list is kept.
int32_t CreatureReceivedSpells::EndAll() {
  for (int32_t n = 0; n < kReceivedSpellSlots; ++n) EndSlot(n);
  return IsAffectedByAny() ? 0 : 1;
}

// The caller must have checked that the slot is valid and its group free. The saved value is not
// taken here but by the row's start handler, when the waiting ends.
void CreatureReceivedSpells::Start(int32_t slot, GameThing* spell, float seconds) {
  Slot& s = slots[slot];
  s.fullLength = Turns(seconds);
  s.state = Slot::kWaiting;
  s.countdown = Turns(kWaitSeconds);
  s.spell = spell;
}

void CreatureReceivedSpells::Receive(Creature& /*c*/, int32_t slot, GameThing* spell, float seconds) {
  if (!Valid(slot)) return;
  Slot& s = slots[slot];
  const int32_t group = kRows[slot].group;
  if (s.state != Slot::kIdle) {
    // Renewed: more time where the slot is, the new spell in the old one's place.
    if (s.state == Slot::kWearingOff) {
      // The way back is already under way, so the spell queues and starts afresh once this slot is
      // idle.
      waiting.push_back({slot, seconds, spell});
      return;
    }
    // A full slot is extended by its running countdown; before that, the full length still to come
    // is extended. With 40 turns left and 100 added, 140 remain. If either the old or the new time
    // is endless, the result is endless.
    int32_t& time = s.state == Slot::kFull ? s.countdown : s.fullLength;
    if (seconds < 0.0f || time < 0)
      time = -1;
    else
      time += Turns(seconds);
    GameThing* old = s.spell;
    s.spell = spell;
    // The slot already names the new spell when the old one is stopped, and the same spell
    // received again is not stopped.
    if (old != nullptr && old != spell) StopSpell(old);
    return;
  }
  // This slot is idle, so another of its group is acting. If Big arrives while Small is full, both
  // in group 0, Small is told to end and Big waits until it has worn off.
  if (IsGroupActive(group)) {
    EndGroup(group);
    waiting.push_back({slot, seconds, spell});
    return;
  }
  Start(slot, spell, seconds);
}

// A slot whose spell has gone is ended, while a slot received without a spell runs by time alone.
// A queued entry only loses its pointer: it keeps its place and its seconds.
void CreatureReceivedSpells::DropInactiveSpells() {
  for (Slot& s : slots) {
    if (s.spell == nullptr || Active(s.spell)) continue;
    s.spell = nullptr;
    EndSlot(s.slot);
  }
  for (ReceivedSpellWaiting& w : waiting)
    if (w.spell != nullptr && !Active(w.spell)) w.spell = nullptr;
}

// Goes through the queue in order of arrival. Starting an entry makes its group active, so later
// entries of that group stay queued. After an erase the next entry sits at the same index, so the
// index does not advance.
void CreatureReceivedSpells::StartWaiting() {
  for (size_t i = 0; i < waiting.size();) {
    const ReceivedSpellWaiting w = waiting[i];
    if (Valid(w.slot) && !IsGroupActive(kRows[w.slot].group)) {
      Start(w.slot, w.spell, w.seconds);
      waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

// Losing the spot visual leaves the marked point valid. Losing the object ends the marker, because
// DirectedPoint would read the object's position.
void CreatureReceivedSpells::CheckDirectedMarker() {
  if (directedVisual != nullptr && directedVisual->IsActive() != 1) directedVisual = nullptr;
  if (directedObject != nullptr && directedObject->IsActive() != 1) {
    directedObject = nullptr;
    directedFlag = 0;
  }
}

// Gone things are dropped first, so that no handler works with them. A slot then either counts one
// turn or, at zero, changes state, so a state of 20 turns takes 21 updates.
void CreatureReceivedSpells::Update(Creature& c) {
  CheckDirectedMarker();
  DropInactiveSpells();
  for (int32_t n = 0; n < kReceivedSpellSlots; ++n) {
    Slot& s = slots[n];
    const Row& row = kRows[n];
    if (s.state == Slot::kIdle) continue;
    // Tests for not zero rather than above zero: an endless count goes from -1 to -2 and onwards
    // without changing state.
    if (s.countdown != 0) {
      --s.countdown;
      // Runs after the decrement, so the last counted turn has countdown 0 and reaches exactly 1
      // or 0. A 20-turn rise begins at about 0.05. The full state needs no change call, as the
      // values stay where the rise left them.
      if ((s.state == Slot::kTakingEffect || s.state == Slot::kWearingOff) && row.change != nullptr) row.change(c, s);
      if (row.tick != nullptr) row.tick(c, s);
      continue;
    }
    switch (s.state) {
      case Slot::kWaiting:
        s.state = Slot::kTakingEffect;
        // Saving the old value now, not at receipt, takes in whatever changed during the waiting
        // turns.
        if (row.start != nullptr) row.start(c, s);
        if (row.sound != 0) CurrentGame().Sound().PlaySampleAtThing(0, row.sound, &c);
        s.countdown = Turns(TakeEffectSeconds(n));
        creaturehelp::GiveHelp(c, kHelpSpellTakesEffect, n, nullptr, nullptr, false);
        break;
      case Slot::kTakingEffect:
        s.state = Slot::kFull;
        s.countdown = s.fullLength;
        break;
      case Slot::kFull:
        s.state = Slot::kWearingOff;
        s.countdown = Turns(WearOffSeconds(n));
        break;
      // Only wearing off comes here, since idle slots were skipped above.
      default: {
        if (row.end != nullptr) row.end(c, s);
        s.state = Slot::kIdle;
        creaturehelp::GiveHelp(c, kHelpSpellEnded, n, nullptr, nullptr, false);
        GameThing* spell = s.spell;
        s.spell = nullptr;
        if (spell != nullptr) StopSpell(spell);
        // Must follow the change to idle, or the group would still count as active. A spell
        // started in a higher slot is reached later in this same loop and counts its first turn at
        // once.
        StartWaiting();
        break;
      }
    }
  }
}

float CreatureReceivedSpells::GetUnderlyingSize(const Creature& c) const {
  if (IsGroupActive(0)) return IsAffectedBy(2) ? slots[2].saved : slots[1].saved;
  return c.physique.scale;
}

// While a spell is full the visible size does not move; the new value shows as the spell wears off
// towards it and is what SizeEnd restores.
void CreatureReceivedSpells::SetUnderlyingSize(Creature& c, float v) {
  if (IsGroupActive(0))
    (IsAffectedBy(2) ? slots[2].saved : slots[1].saved) = v;
  else
    c.physique.scale = v;
}

float CreatureReceivedSpells::GetUnderlyingStrength(const Creature& c) const {
  if (IsGroupActive(1)) return IsAffectedBy(4) ? slots[4].saved : slots[3].saved;
  return c.physique.strength;
}

void CreatureReceivedSpells::SetUnderlyingStrength(Creature& c, float v) {
  if (IsGroupActive(1))
    (IsAffectedBy(4) ? slots[4].saved : slots[3].saved) = v;
  else
    c.physique.SetStrength(c, v);
}

// Asks for the two slots and not for group 2, because that group also holds Itchy, which saves no
// alignment.
float CreatureReceivedSpells::GetUnderlyingAlignment(const Creature& c) const {
  if (IsAffectedBy(8)) return slots[8].saved;
  if (IsAffectedBy(9)) return slots[9].saved;
  return c.alignment.value;
}

void CreatureReceivedSpells::SetUnderlyingAlignment(Creature& c, float v) {
  if (IsAffectedBy(8))
    slots[8].saved = v;
  else if (IsAffectedBy(9))
    slots[9].saved = v;
  else
    c.alignment.Set(v);
}

// The order of the fields is the saved format. The gesture trail and the directed marker are not
// part of it.
void CreatureReceivedSpells::Archive(GameArchive& ar) {
  for (Slot& s : slots) {
    ar.Field(s.state);
    ar.Field(s.countdown);
    ar.Field(s.saved);
    ar.Field(s.fullLength);
    ar.Thing(s.spell);
    // Reading stops at a state outside the enum, which Update would otherwise treat as wearing
    // off.
    if (ar.Reading() && ar.Ok() && (s.state < Slot::kIdle || s.state > Slot::kWearingOff)) {
      ar.Fail("received spell " + std::to_string(s.slot) + " is in state " + std::to_string(s.state) + ", not 0..4");
      return;
    }
  }
  int32_t count = static_cast<int32_t>(waiting.size());
  ar.Count(count, kMostStored, "received spells waiting");
  // A failed read leaves the list empty; otherwise blank entries are made for the loop below to
  // fill.
  if (ar.Reading()) waiting.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, ReceivedSpellWaiting{});
  for (ReceivedSpellWaiting& w : waiting) {
    ar.Field(w.slot);
    ar.Field(w.seconds);
    ar.Thing(w.spell);
    if (ar.Reading() && ar.Ok() && !Valid(w.slot)) {
      ar.Fail("a waiting received spell's slot " + std::to_string(w.slot) + " is not 0..15");
      return;
    }
  }
  // These are saved as well because the start handlers that set them do not run again for a slot
  // loaded in mid-spell.
  ar.Field(frozenLevel);
  ar.Field(invisible);
  ar.Field(animationSpeed);
}

// ---- the gesture trail ----

constexpr int32_t kGestureTrailEffect = 31;
constexpr int kEffectFinished = 5;

void CreatureReceivedSpells::StartGestureTrail(Creature& c, const TW3DVector& point, float size) {
  // Releases the old effect before its pointer is overwritten.
  DestroyGestureTrail();
  ParticleSteps& particles = CurrentGame().Particles();
  gestureTrail = particles.CreateEffect(kGestureTrailEffect, point, size);
  if (gestureTrail != nullptr) particles.AttachEffect(gestureTrail, &c);
  trailFlag = 0;
}

// Keeps the pointer, so UpdateGestureTrail can carry the effect on to its end and release it
// there.
void CreatureReceivedSpells::StopGestureTrail() {
  if (gestureTrail != nullptr) CurrentGame().Particles().StopEffect(gestureTrail);
  trailFlag = 0;
}

void CreatureReceivedSpells::UpdateGestureTrail() {
  if (gestureTrail == nullptr) return;
  if (CurrentGame().Particles().ProcessEffect(gestureTrail, 1.0f) == kEffectFinished) DestroyGestureTrail();
}

void CreatureReceivedSpells::DestroyGestureTrail() {
  if (gestureTrail == nullptr) return;
  CurrentGame().Particles().ReleaseEffect(gestureTrail);
  gestureTrail = nullptr;
}

// ---- the directed marker ----

constexpr int32_t kDirectedSpotVisual = 12;
constexpr int32_t kDirectedSpotTurns = 20;
constexpr float kDirectedRise = 2.0f;

// A null object just clears the marker.
void CreatureReceivedSpells::MarkDirectedObject(Creature& c, Object* object) {
  ClearDirectedMarker();
  if (object == nullptr) return;
  directedVisual =
      GParticleContainer::CreateSpotVisualFor(object->position, kDirectedSpotVisual, 1.0f, kDirectedSpotTurns, &c);
  directedObject = object;
  object->GetWorldPosition(&directedPoint);
  directedPoint.y += kDirectedRise + object->GetDisplayHeight();
  directedFlag = 1;
}

// The marked object stays null after the clearing, which makes DirectedPoint answer with this
// fixed point.
void CreatureReceivedSpells::MarkDirectedPosition(Creature& c, const MapCoords& at) {
  ClearDirectedMarker();
  directedVisual = GParticleContainer::CreateSpotVisualFor(at, kDirectedSpotVisual, 1.0f, kDirectedSpotTurns, &c);
  at.ToWorld(&directedPoint);
  directedPoint.y += kDirectedRise;
  directedFlag = 1;
}

void CreatureReceivedSpells::ClearDirectedMarker() {
  if (directedVisual != nullptr) directedVisual->Remove(false);
  directedVisual = nullptr;
  directedObject = nullptr;
  directedFlag = 0;
}

// Leaves the output untouched when it returns false. A marked object is measured afresh on each
// call, so the point follows it: at height 10 with a display height of 3, the point is at 15.
bool CreatureReceivedSpells::DirectedPoint(TW3DVector* out) const {
  if (directedFlag == 0) return false;
  if (directedObject != nullptr) {
    directedObject->GetWorldPosition(out);
    out->y += kDirectedRise + directedObject->GetDisplayHeight();
  } else {
    *out = directedPoint;
  }
  return true;
}
