// The natives through which scripts cast miracles without a hand, place
// special effects, give and take the players' miracles and ask about the
// spells that are cast. Magic types are 1..41 (0 is no magic); a player is
// named by number (n names player n - 1, 0 the neutral player). A missing
// or wrong thing does nothing and answers none or false.
#include <cstdint>
#include <cstring>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/systems/magic.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/magic/scriptcast.h"
#include "game/world/magic/spell.h"
#include "game/world/magic/spellshield.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"
#include "game/world/things/particlecontainer.h"

namespace {

// IsMagicType tests against this inclusive upper bound, so 41 passes and 42 is refused.
constexpr int32_t kLastMagicType = 41;
// SPELL_AT_POINT looks these two types up in the shield list; other types go through
// Spell::FindOfTypeNear.
constexpr int32_t kShieldTypes[] = {19, 20};
// The largest finite float, answered as the time since a cast when there is no player, so a "long
// enough ago" test passes.
constexpr float kLargestReal = 3.4028235e38f;

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

// Arguments come off the stack last first, so z is read before y and x: for a script position 10,
// 2, 30 the first pop gives z = 30.
MapCoords PopPosition() {
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  return MapCoords::FromWorldWithHeight(at);
}

// A null thing still pushes 0, so the script gets exactly one result whether or not anything was
// made.
void PushCreated(GameThingWithPos* thing) {
  ScriptPush(thing != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(thing, 1)) : 0u, VM_THING);
}

bool IsMagicType(int32_t type) { return type >= 1 && type <= kLastMagicType; }

// The script's cast arguments after the target: from, radius, time, curl and
// the with-reaction switch the compiler adds (spells always post theirs).
ScriptCastRequest PopCastTail() {
  ScriptCastRequest r;
  // The value is unused but must come off first; left on the stack, it would be read as the curl
  // and shift every later argument.
  ScriptPop();  // with reaction
  r.curl = ScriptPopFloat();
  r.time = ScriptPopFloat();
  r.radius = ScriptPopFloat();
  r.from = PopPosition();
  return r;
}

}  // namespace

void Native_SPELL_AT_THING() {
  ScriptCastRequest r = PopCastTail();
  // All arguments are popped before any test, so a refused cast leaves the stack as balanced as a
  // successful one.
  GameThingWithPos* target = PopThing();
  r.magicType = ScriptPopWhole();
  Spell* made = nullptr;
  if (target != nullptr && IsMagicType(r.magicType)) {
    // An Object is handed over as the target itself. Any other thing with a position gives only
    // the place where it stands now.
    if (auto* object = dynamic_cast<Object*>(target)) {
      r.target = object;
      made = ScriptCastSpellAtThing(r);
    } else {
      r.at = target->GetMapPosition();
      made = ScriptCastSpellAtPosition(r);
    }
  }
  PushCreated(made);
}

void Native_SPELL_AT_POS() {
  ScriptCastRequest r = PopCastTail();
  r.at = PopPosition();
  r.magicType = ScriptPopWhole();
  PushCreated(IsMagicType(r.magicType) ? ScriptCastSpellAtPosition(r) : nullptr);
}

void Native_SPELL_AT_POINT() {
  const float radius = ScriptPopFloat();
  const MapCoords at = PopPosition();
  const int32_t type = ScriptPopWhole();
  GameThingWithPos* found = nullptr;
  // For shields the script's radius plays no part: the shield's own radius must exceed the
  // distance to the point. A shield of radius 20 is found from 15 away even if the script passed
  // 5, but not from exactly 20. The first match in list order wins, not the nearest.
  if (type == kShieldTypes[0] || type == kShieldTypes[1]) {
    for (SpellShield* s = SpellShield::First(); s != nullptr && found == nullptr; s = s->Next())
      if (s->IsAlive() != 0 && s->GetRadius() > MapDistance(s->GetMapPosition(), at)) found = s;
  } else {
    found = Spell::FindOfTypeNear(type, at, radius);
  }
  // Passes 0 to GetHandle where PushCreated passes 1: this thing was found, not made here.
  ScriptPush(found != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(found, 0)) : 0u, VM_THING);
}

void Native_SPECIAL_EFFECT_POSITION() {
  const float seconds = ScriptPopFloat();
  const MapCoords at = PopPosition();
  const int32_t effect = ScriptPopWhole();
  // The visual is game state: it takes no machine's own player.
  PushCreated(GParticleContainer::CreateSpotVisualFor(at, effect, 1.0f, ScriptSecondsToTurns(seconds), nullptr));
}

void Native_SPECIAL_EFFECT_OBJECT() {
  const float seconds = ScriptPopFloat();
  // The cast may give null, yet the effect number below it must still be popped before the result
  // is pushed.
  auto* object = dynamic_cast<Object*>(PopThing());
  const int32_t effect = ScriptPopWhole();
  PushCreated(object != nullptr ? GParticleContainer::CreateSpotVisualFor(object->GetMapPosition(), effect, 1.0f,
                                                                          ScriptSecondsToTurns(seconds), object)
                                : nullptr);
}

void Native_SET_MAGIC_RADIUS() {
  const float radius = ScriptPopFloat();
  if (auto* spell = dynamic_cast<Spell*>(PopThing())) spell->SetRadius(radius);
}

void Native_SET_MAGIC_PROPERTIES() {
  const float seconds = ScriptPopFloat();
  const int32_t type = ScriptPopWhole();
  auto* dispenser = dynamic_cast<SpellDispenser*>(PopThing());
  // Leaving is possible only here, after all three arguments are off the stack.
  if (dispenser == nullptr) return;
  dispenser->magicType = type;
  dispenser->SetIntervalSeconds(seconds);
}

void Native_SET_PLAYER_MAGIC() {
  // The player is the script's last argument here, so it is popped first; the script's order is
  // add, type, player.
  GPlayer* player = ScriptPopPlayerNumber();
  const int32_t type = ScriptPopWhole();
  const bool add = ScriptPopWhole() != 0;
  if (player != nullptr && IsMagicType(type)) player->ChangeSpellCount(type, add);
}

void Native_HAS_PLAYER_MAGIC() {
  GPlayer* player = ScriptPopPlayerNumber();
  const int32_t type = ScriptPopWhole();
  // The order of the tests matters: the player and the range are checked before type indexes
  // spellSources.
  ScriptPush(player != nullptr && IsMagicType(type) && player->spellSources[type] != 0 ? 1u : 0u, VM_BOOL);
}

void Native_OBJECT_CAST_BY_OBJECT() {
  GameThingWithPos* caster = PopThing();
  auto* spell = dynamic_cast<Spell*>(PopThing());
  // Without the caster test, a missing thing would match a spell whose caster is null.
  ScriptPush(spell != nullptr && caster != nullptr && spell->caster == caster ? 1u : 0u, VM_BOOL);
}

void Native_PLAYER_SPELL_CAST_TIME() {
  GPlayer* player = ScriptPopPlayerNumber();
  if (player == nullptr) {
    ScriptPushFloat(kLargestReal);
    return;
  }
  // Unsigned subtraction gives the right count even across a wrap of the turn counter: last cast
  // at turn 100 and now 160 gives 60 turns, which are then turned into seconds.
  const uint32_t turns = static_cast<uint32_t>(CurrentGame().World().GameTurn()) - player->lastCastTurn;
  ScriptPushFloat(ScriptTurnsToSeconds(static_cast<int32_t>(turns)));
}

void Native_PLAYER_SPELL_LAST_CAST() {
  GPlayer* player = ScriptPopPlayerNumber();
  // A missing player answers 0, the number for no magic.
  ScriptPush(static_cast<uint32_t>(player != nullptr ? player->lastCastType : 0), VM_INTEGER);
}

void Native_GET_LAST_SPELL_CAST_POS() {
  GPlayer* player = ScriptPopPlayerNumber();
  TW3DVector at{};
  // Only x and z of the recorded place are used, with 0 as the third MapCoords value. Without a
  // player the zeroed vector is pushed, so the script still receives its three coordinates.
  if (player != nullptr) MapCoords(player->lastCastAt.x, player->lastCastAt.z, 0.0f).ToWorld(&at);
  ScriptPushPosition(at);
}

void Native_IS_SPELL_CHARGING() {
  GPlayer* player = ScriptPopPlayerNumber();
  ScriptPush(player != nullptr && player->IsAnySpellCharging() ? 1u : 0u, VM_BOOL);
}

void Native_IS_THAT_SPELL_CHARGING() {
  // Here the type is the last argument and comes off before the player, the reverse of
  // HAS_PLAYER_MAGIC.
  const int32_t type = ScriptPopWhole();
  GPlayer* player = ScriptPopPlayerNumber();
  ScriptPush(player != nullptr && player->IsSpellCharging(type) ? 1u : 0u, VM_BOOL);
}

void Native_CLEAR_PLAYER_SPELL_CHARGING() {
  // The player's own hand lets go of its charging, on every machine alike
  // (not the local machine's hand, which differs between machines).
  if (GPlayer* player = ScriptPopPlayerNumber()) player->ReleaseStatus(player->GetFirstInterfaceStatus());
}

void Native_GET_MANA_FOR_SPELL() {
  const GMagicInfo* record = GetMagicInfo(ScriptPopWhole());
  // A type without a record costs 0, which a script cannot tell from a miracle that is free.
  ScriptPushFloat(record != nullptr ? record->GetCost() : 0.0f);
}

void Native_IS_WIND_MAGIC_AT_POS() {
  const float radius = ScriptPopFloat();
  const MapCoords at = PopPosition();
  // The magic system answers for wind near the point; no player is asked about, so whose wind it
  // is makes no difference here.
  ScriptPush(CurrentGame().Magic().WindNear(at, radius) ? 1u : 0u, VM_BOOL);
}
