/*
 * Turns what a player's hand does with spell seeds and worship icons into calls on the seed
 * classes, and answers the StateMagic queries about them. Three constant hand tables route
 * pick-up, use and click by object type once RegisterSeedHandOperations has stored their
 * addresses. A seed for the hand is created, charged, pushed, told it was picked up and then
 * marked ready or not, in that order. The answer to a later use goes through FinishSeedUse, which
 * makes the hand's result code and can put another icon's seed into the emptied hand.
 */
#include "game/core/state/statemagicseeds.h"

#include <cmath>

#include "game/core/balance/inforecords_magic.h"
#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/state/statemagic.h"
#include "game/player/gestureneighbours.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/core/kernel/systems/sound.h"
#include "game/world/magic/spellicon.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/spellseedinfo.h"
#include "game/world/temple/worshipicon.h"

namespace {

// The charge sound: this sample of the game's bank, pitched by the icon.
constexpr int32_t kChargeSample = 42;

// One world unit is 6553.6 map units, so 10.0 becomes 65536 and 2.5 becomes 16384. The cast drops
// the fraction towards zero; world must be finite and smaller in size than 327680 for the result
// to fit.
int32_t ToMap(float world) { return static_cast<int32_t>(world * 6553.6f); }

SpellSeed* AsSeed(Object* thing) { return dynamic_cast<SpellSeed*>(thing); }

// What the hand gives a seed's cast: its point, motion and the hand's scale.
CastSource HandSource(GInterfaceStatus* status) {
  // Without a status the source keeps its default values, so callers can pass its address either
  // way.
  CastSource s;
  if (status != nullptr) {
    s.origin = status->HandPoint();
    s.motion = status->SmoothedVelocity();
  }
  return s;
}

// Whose click an icon takes: its own player's hand alone.
bool IconClickAllowed(WorshipSpellIcon* icon, GInterfaceStatus* status) {
  // The removed flag is tested too, so a click on an icon already taken out of the world does
  // nothing.
  return icon != nullptr && status != nullptr && (icon->flags & kThingRemoved) == 0 &&
         icon->PlayerNumber() == status->PlayerNumber();
}

// A seed that has just cast its miracle names its kind as the hand's spell
// value: the player's gesture spell casts that kind again.
int32_t NoteSeedCast(SpellSeed* seed, GInterfaceStatus* status, const Spell* before, int32_t answer) {
  // A changed, non-null spell pointer is the sign of a new cast; a spell the seed already had does
  // not count. FinishSeedUse has already run by now, as it is an argument of the call, so the seed
  // must still be readable after its removal. The answer passes through unchanged.
  if (status != nullptr && seed->spell != nullptr && seed->spell != before)
    status->SetSpellValue(seed->GetKind(), CurrentGame().World().GameTurn());
  return answer;
}

// Built once by the lambda at program start. The registration hands out this object's address, so
// it has to live as long as the program.
const HandOperations kSeedOperations = [] {
  HandOperations o;
  o.canPickUp = [](Object* thing, GInterfaceStatus* status) {
    SpellSeed* seed = AsSeed(thing);
    return seed != nullptr && seed->CanBePickedUp(status) ? 1 : 0;
  };
  o.canApplyAt = [](Object* held, GInterfaceStatus* status, const MapCoords& point) {
    SpellSeed* seed = AsSeed(held);
    return seed != nullptr && seed->CanUseAtPosition(status, point) ? 1 : 0;
  };
  o.applyAt = [](Object* held, GInterfaceStatus* status, const MapCoords& point, const uint8_t*) -> int32_t {
    SpellSeed* seed = AsSeed(held);
    if (seed == nullptr) return 0;
    const CastSource source = HandSource(status);
    // Read before the use, because UseAtPosition may set a new spell and NoteSeedCast needs the
    // old pointer to compare with.
    const Spell* before = seed->spell;
    const int answer = seed->UseAtPosition(status, point, &source);
    return NoteSeedCast(seed, status, before, FinishSeedUse(seed, status, answer));
  };
  o.canApplyTo = [](Object* held, GInterfaceStatus* status, Object* target) {
    SpellSeed* seed = AsSeed(held);
    return seed != nullptr && seed->CanUseOnObject(status, target) ? 1 : 0;
  };
  o.applyTo = [](Object* held, GInterfaceStatus* status, Object* target, const uint8_t*) -> int32_t {
    SpellSeed* seed = AsSeed(held);
    if (seed == nullptr) return 0;
    const CastSource source = HandSource(status);
    // The same order as in applyAt: remember the spell, use the seed, settle the hand, then note
    // the cast.
    const Spell* before = seed->spell;
    const int answer = seed->UseOnObject(status, target, &source);
    return NoteSeedCast(seed, status, before, FinishSeedUse(seed, status, answer));
  };
  o.isSpellSeed = [](Object*) { return 1; };
  o.spellNeedsAiming = [](Object* thing) {
    SpellSeed* seed = AsSeed(thing);
    return seed != nullptr && seed->row != nullptr && seedinfo::AimsAtObjects(*seed->row) ? 1 : 0;
  };
  // Answers 0 only when UpdateHeld has left the seed flagged as removed; a thing that is no seed
  // answers 1.
  o.updateInHand = [](Object* thing, GInterfaceStatus*) {
    SpellSeed* seed = AsSeed(thing);
    if (seed == nullptr) return 1;
    seed->UpdateHeld();
    return (seed->flags & kThingRemoved) == 0 ? 1 : 0;
  };
  return o;
}();

// Any hand may click a one-off seed, as canInteract tests no owner; whether the hand can take it
// is decided in GiveOneOffSeedToHand.
const HandOperations kOneOffOperations = [] {
  HandOperations o;
  o.canInteract = [](Object*, GInterfaceStatus*) { return 1; };
  o.interact = [](Object* thing, GInterfaceStatus* status) {
    auto* oneOff = dynamic_cast<OneOffSpellSeed*>(thing);
    if (oneOff == nullptr || GiveOneOffSeedToHand(status, oneOff->kind, oneOff->level, oneOff->strength) == nullptr)
      return 0;
    // The hand now holds a separate SpellSeed made from this one's kind, level and strength.
    // Removing the clicked seed any earlier would lose it when the hand refuses.
    oneOff->Remove(false);
    return 3;
  };
  return o;
}();

const HandOperations kIconOperations = [] {
  HandOperations o;
  o.canInteract = [](Object* thing, GInterfaceStatus* status) {
    return IconClickAllowed(dynamic_cast<WorshipSpellIcon*>(thing), status) ? 1 : 0;
  };
  o.interact = [](Object* thing, GInterfaceStatus* status) {
    auto* icon = dynamic_cast<WorshipSpellIcon*>(thing);
    // Tested again here, so the act does not depend on canInteract having been asked first; it
    // also covers a null icon or status for the lines below.
    if (!IconClickAllowed(icon, status)) return 0;
    icon->Click(status);
    // The charge sound is only the clicking machine's (it changes nothing shared).
    PlayerWorld* world = ThePlayerWorld();
    if (world != nullptr && world->LocalPlayer() == status->PlayerNumber())
      CurrentGame().Sound().PlayGameSampleAtPitch(kChargeSample, ChargeSoundPitch(icon->GetSoundIndex()));
    return 1;
  };
  return o;
}();

// The row carries the world point as floats at 8, 12 and 16 and the seed kind at 20.
void CreateSpellSeedRow(const CheckedCommand& c, void*) {
  const TW3DVector v{c.record->Float(8), c.record->Float(12), c.record->Float(16)};
  // Stops NaN and infinity before the conversion to map coordinates; a finite point off the map is
  // dropped just after it.
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return;
  MapCoords at;
  at.SetFromWorld(v);
  if (at.IsOnMap() == 0) return;
  // Level -1 is the main miracle without a power-up.
  OneOffSpellSeed::Create(at, c.record->Int32(20), -1, 1.0f);
}

}  // namespace

void InstallSeedCommands(CommandDispatcher& dispatcher) {
  dispatcher.SetHandler(kCmdCreateSpellSeed, &CreateSpellSeedRow, nullptr);
}

void RegisterSeedHandOperations() {
  SetHandOperationsForType(kSpellSeedObjectType, &kSeedOperations);
  SetHandOperationsForType(kOneOffSeedObjectType, &kOneOffOperations);
  SetHandOperationsForType(WorshipSpellIcon::kObjectType, &kIconOperations);
}

int GiveIconSeed(WorshipSpellIcon* icon, GInterfaceStatus* status) {
  if (icon == nullptr || status == nullptr || !status->CanInteract()) return 0;
  SpellSeed* seed = SpellSeed::CreateFromIcon(status->GetHandPosition(), icon, status, icon->level, 1.0f);
  if (seed == nullptr) return 0;
  // The seed starts with what the icon has stored. The icon's own storedCharge is left alone here.
  seed->SetCharge(icon->storedCharge);
  if (!status->PushHeld(seed)) {
    // Emptied first, so that the seed holds no prayer when Remove runs.
    seed->SetCharge(0.0f);
    seed->Remove(false);
    return 0;
  }
  // The seed is already in the hand at this point, so a failure goes through FinishSeedUse, which
  // pops it, instead of a bare Remove.
  if (seed->OnPickedUp(status) != kSeedDone) {
    FinishSeedUse(seed, status, kSeedGone);
    return 0;
  }
  seed->SetReady(false);
  return 1;
}

SpellSeed* GiveOneOffSeedToHand(GInterfaceStatus* status, int32_t kind, int32_t level, float strength) {
  GSpellSeedInfo* row = seedinfo::Row(kind);
  if (status == nullptr || row == nullptr || !status->CanInteract()) return nullptr;
  const TW3DVector& hand = status->HandPoint();
  const MapCoords at(ToMap(hand.x), ToMap(hand.z), 0.0f);
  // When the player has an icon of this kind the seed is tied to it; otherwise a free seed is made
  // from the kind's row.
  WorshipSpellIcon* icon = FindPlayerSpellIcon(status->PlayerNumber(), kind);
  SpellSeed* seed = icon != nullptr ? SpellSeed::CreateFromIcon(at, icon, status, level, strength)
                                    : SpellSeed::CreateFree(at, row, status, level, strength);
  if (seed == nullptr) return nullptr;
  seed->oneOff = 1;
  // Adds only what is still lacking for the level, so the seed ends up with exactly that level's
  // cost.
  seed->AddCharge(seed->GetChargeLeft(seed->level));
  if (!status->PushHeld(seed)) {
    seed->SetCharge(0.0f);
    seed->Remove(false);
    return nullptr;
  }
  if (seed->OnPickedUp(status) != kSeedDone) {
    FinishSeedUse(seed, status, kSeedGone);
    return nullptr;
  }
  // Usable at once, unlike the seed from GiveIconSeed, which starts as not ready.
  seed->SetReady(true);
  return seed;
}

// Needs a seed that is not null, while status may be null. A refusal gives 0 and touches nothing;
// kSeedCastLetGo leaves the pop to the caller through the result code.
int32_t FinishSeedUse(SpellSeed* seed, GInterfaceStatus* status, int answer) {
  if (answer == kSeedRefused) return 0;
  if (answer == kSeedCastLetGo) return kHandResultPop;
  // A use can remove the seed whatever its answer says, so the flag counts as well as kSeedGone.
  if (answer == kSeedGone || (seed->flags & kThingRemoved) != 0) {
    // Pops only if this seed is still the one held, or some other object would be dropped.
    if (status != nullptr && status->GetHeldObject() == seed) status->PopHeld();
    WorshipSpellIcon* next = seed->nextIcon;
    // Cleared before GiveIconSeed, which can itself come back to this function, so the link is
    // followed once.
    seed->nextIcon = nullptr;
    if (next != nullptr && status != nullptr &&
        CurrentGame().World().PlayerMayUseSpell(status->PlayerNumber(), next->SpellOfLevel(-1)))
      GiveIconSeed(next, status);
  }
  // Also the answer after a pop above: the hand may hold the next icon's seed by now, and a second
  // pop would drop it.
  return kHandResultKeep;
}

// ---- StateMagic's seeds ----

bool StateMagic::StatusCanCastIconSpell(GInterfaceStatus& status, int32_t seedKind) {
  WorshipSpellIcon* icon = FindPlayerSpellIcon(status.PlayerNumber(), seedKind);
  return icon != nullptr && IconClickAllowed(icon, &status) && icon->IsReadyToCollect(&status);
}

void StateMagic::CastIconSpell(GInterfaceStatus& status, int32_t seedKind) {
  // This check also guarantees that the lookup on the next line finds an icon.
  if (!StatusCanCastIconSpell(status, seedKind)) return;
  FindPlayerSpellIcon(status.PlayerNumber(), seedKind)->GiveSeedToHand(&status);
}

// Looks at the icon's remaining cost alone; no hand is involved, so it can hold while
// StatusCanCastIconSpell refuses.
bool StateMagic::PlayerCanCastIconSpell(int32_t player, int32_t seedKind) {
  WorshipSpellIcon* icon = FindPlayerSpellIcon(player, seedKind);
  return icon != nullptr && icon->GetCostRemaining() <= 0.0f;
}

// The spell value is the kind that NoteSeedCast stored at the last cast.
bool StateMagic::StatusCanCastGestureSpell(GInterfaceStatus& status) {
  return StatusCanCastIconSpell(status, status.SpellValue());
}

void StateMagic::CastGestureSpell(GInterfaceStatus& status) { CastIconSpell(status, status.SpellValue()); }

// Speaks for the player's first interface status only.
bool StateMagic::PlayerCanCastGestureSpell(int32_t player) {
  GPlayer* record = CurrentGame().World().PlayerRecord(player);
  GInterfaceStatus* status = record != nullptr ? record->GetFirstInterfaceStatus() : nullptr;
  return status != nullptr && PlayerCanCastIconSpell(player, status->SpellValue());
}

bool StateMagic::CanReleaseByGesture(int32_t player) {
  GPlayer* record = CurrentGame().World().PlayerRecord(player);
  GInterfaceStatus* status = record != nullptr ? record->GetFirstInterfaceStatus() : nullptr;
  return status != nullptr && record->CanReleaseByGesture(status);
}

GestureMeanings StateMagic::GestureMeaningsOf() { return GestureMeaningsOfRecord(SpellSystemInfoTable()[0]); }

GestureMeanings GestureMeaningsOfRecord(const GSpellSystemInfo& record) {
  GestureMeanings m;
  for (int i = 0; i < 2; ++i) m.iconGestures[i] = record.IconGesture(i);
  m.playerSpellGesture = record.PlayerSpellGesture();
  m.creatureCommandGesture = record.CreatureCommandGesture();
  m.creatureFightGesture = record.CreatureFightGesture();
  // Modes count from 1 and the array from 0, so mode 3 lands in leashGestures[2].
  for (int mode = 1; mode <= 3; ++mode) m.leashGestures[mode - 1] = record.LeashGesture(mode);
  m.iconTimeLimit = record.IconTimeLimit();
  m.commandTimeLimit = record.CommandTimeLimit();
  return m;
}

// An icon or charger of another type casts to null, which GiveIconSeed answers with 0.
int StateMagic::GiveIconSeedToHand(Object* icon, GameThing* charger) {
  return GiveIconSeed(dynamic_cast<WorshipSpellIcon*>(icon), dynamic_cast<GInterfaceStatus*>(charger));
}

Object* StateMagic::CreateOneOffSpellSeed(int32_t seedKind, int32_t powerUp, const MapCoords& at, float scale) {
  MagicStandIn::CreateOneOffSpellSeed(seedKind, powerUp, at, scale);  // the count of seeds asked
  return OneOffSpellSeed::Create(at, seedKind, powerUp, 1.0f);
}

bool StateMagic::IsOneOffSeed(Object* thing) { return dynamic_cast<OneOffSpellSeed*>(thing) != nullptr; }

bool StateMagic::IsSpellSeed(Object* thing) { return AsSeed(thing) != nullptr; }

int32_t StateMagic::SeedRow(Object* held) {
  SpellSeed* seed = AsSeed(held);
  return seed != nullptr ? seed->GetKind() : -1;
}

int32_t StateMagic::SeedSpellKind(Object* held, int32_t /*chosenGesture*/) {
  SpellSeed* seed = AsSeed(held);
  GMagicInfo* record = seed != nullptr ? seed->GetMagicInfo() : nullptr;
  return record != nullptr ? record->MagicType() : -1;
}

int32_t StateMagic::SeedHandEffect(Object* held) {
  SpellSeed* seed = AsSeed(held);
  GMagicInfo* record = seed != nullptr ? seed->GetMagicInfo() : nullptr;
  return record != nullptr ? record->HandEffect() : 0;
}

bool StateMagic::SeedEffectOnBone(Object* held) { return AsSeed(held) != nullptr; }

// Level -1 gives 1.0, level 0 gives 1.25 and level 2 gives 1.75; a thing that is no seed keeps the
// plain size.
float StateMagic::SeedEffectScale(Object* held) {
  SpellSeed* seed = AsSeed(held);
  if (seed == nullptr) return 1.0f;
  // A quarter larger for each power level above the main miracle's (the
  // charge it holds is only the prayer to give back: a dispensed seed holds
  // none and casts whole).
  return 1.0f + 0.25f * static_cast<float>(seed->level + 1);
}

// Only a seed that is not ready answers false; other things count as ready.
bool StateMagic::SeedReadyToShow(Object* held) {
  SpellSeed* seed = AsSeed(held);
  return seed == nullptr || seed->ready != 0;
}

int32_t StateMagic::SeedGesture(int32_t seed, bool second) {
  GSpellSeedInfo* row = seedinfo::Row(seed);
  return row != nullptr ? row->Gesture(second) : 0;
}
