// The switches scripts throw on things: fixed in place, pickable, protected,
// fireproof and hurt by fire, burning and their temperature, poisoned, the
// fades of mists and of the creature, what a villager carries and its
// disciple role, and the targets of a spot visual. Groups pass the switches
// that name them on to every member.
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/script/scripthighlight.h"
#include "game/script/natives/natives.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/magic.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creature.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/abode.h"
#include "game/world/people/villager.h"
#include "game/world/things/living.h"
#include "game/world/things/mist.h"
#include "game/world/things/object.h"
#include "game/world/things/objecteffect.h"
#include "game/world/things/particlecontainer.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The creature's fade values: 1 invisible, 0 fully shown.
constexpr float kCreatureInvisible = 1.0f;
constexpr float kCreatureVisible = 0.0f;

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

void SetMapFlag(GameThingWithPos* thing, uint16_t bit, bool on) {
  thing->mapFlags = static_cast<uint16_t>(on ? thing->mapFlags | bit : thing->mapFlags & ~bit);
}

void SetThingFlag(GameThing* thing, uint8_t bit, bool on) {
  thing->flags = static_cast<uint8_t>(on ? thing->flags | bit : thing->flags & ~bit);
}

// The thing itself, or every member of a group.
std::vector<GameThingWithPos*> ThingOrMembers(GameThingWithPos* thing) {
  std::vector<Living*> members;
  if (!ScriptGroupMembers(thing, &members)) return {thing};
  return {members.begin(), members.end()};
}

void SetPoisoned(GameThingWithPos* thing, bool on) {
  // Only a living keeps a poisoned flag; other things have none to set.
  if (auto* living = dynamic_cast<Living*>(thing))
    living->livingFlags = static_cast<uint16_t>(on ? living->livingFlags | kLivingPoisoned
                                                   : living->livingFlags & ~kLivingPoisoned);
}

}  // namespace

void Native_SET_ID_MOVEABLE() {
  GameThingWithPos* thing = PopThing();
  const bool moveable = ScriptPop() != 0;
  if (thing != nullptr) SetMapFlag(thing, kMapFlagFixedInPlace, !moveable);
}

void Native_SET_ID_PICKUPABLE() {
  GameThingWithPos* thing = PopThing();
  const bool pickupable = ScriptPop() != 0;
  if (thing != nullptr) SetMapFlag(thing, kMapFlagMarked, !pickupable);
}

void Native_SET_INDESTRUCTABLE() {
  GameThingWithPos* thing = PopThing();
  const bool on = (ScriptPop() & 1u) != 0;
  if (thing == nullptr) return;
  for (GameThingWithPos* t : ThingOrMembers(thing)) SetMapFlag(t, kObjectProtected, on);
}

void Native_SET_SET_ON_FIRE() {
  GameThingWithPos* thing = PopThing();
  const bool on = ScriptPop() != 0;
  if (thing != nullptr) SetThingFlag(thing, kThingFireproof, !on);
}

void Native_SET_HURT_BY_FIRE() {
  GameThingWithPos* thing = PopThing();
  const bool on = ScriptPop() != 0;
  if (thing != nullptr) SetThingFlag(thing, kThingSparedDamage, !on);
}

void Native_SET_ON_FIRE() {
  const float strength = ScriptPopFloat();
  auto* object = dynamic_cast<Object*>(PopThing());
  const bool on = ScriptPop() != 0;
  if (object == nullptr) return;
  if (on) {
    // Lit: the strength is how far above its ignition point it burns.
    object->SetTemperature(object->GetIgnitionTemperature() + strength, nullptr);
    return;
  }
  // Put out: back to the ambient temperature (which lights nothing).
  object->SetTemperature(kAmbientTemperature, nullptr);
}

void Native_SET_TEMPERATURE() {
  const float temperature = ScriptPopFloat();
  if (auto* object = dynamic_cast<Object*>(PopThing())) object->SetTemperature(temperature, nullptr);
}

void Native_SET_POISONED() {
  GameThingWithPos* thing = PopThing();
  const bool on = ScriptPop() != 0;
  if (thing == nullptr) return;
  for (GameThingWithPos* t : ThingOrMembers(thing)) SetPoisoned(t, on);
}

// A living (or every member of a group) shown as its skeleton; other things have no such look.
void Native_SET_SKELETON() {
  GameThingWithPos* thing = PopThing();
  const bool on = ScriptPop() != 0;
  if (thing == nullptr) return;
  for (GameThingWithPos* t : ThingOrMembers(thing))
    if (auto* living = dynamic_cast<Living*>(t)) living->SetSkeleton(on);
}

// A script highlight or a spell dispenser is switched on or off.
// Stand-in: a scaffold is not taken down by the switch (the scaffold keeps
// no take-down operation yet). Replaced by: the scaffold's take-down.
void Native_SET_ACTIVE() {
  GameThingWithPos* thing = PopThing();
  const bool on = ScriptPop() != 0;
  if (auto* highlight = dynamic_cast<ScriptHighlight*>(thing)) {
    highlight->SetActive(on);
  } else if (auto* dispenser = dynamic_cast<SpellDispenser*>(thing)) {
    dispenser->SetOn(on ? 1u : 0u);
  }
}

// The creature is made invisible at once and then fades in over the time.
void Native_SET_OBJECT_FADE_IN() {
  const float seconds = ScriptPopFloat();
  GameThingWithPos* thing = PopThing();
  Creature* creature = thing != nullptr ? thing->AsCreature() : nullptr;
  if (creature == nullptr) return;
  creature->SetFadeTarget(kCreatureInvisible, 0.0f, 0);
  creature->SetFadeTarget(kCreatureVisible, std::isfinite(seconds) ? seconds : 0.0f, 0);
}

void Native_SET_MIST_FADE() {
  const float time = ScriptPopFloat();
  const float endAlpha = ScriptPopFloat();
  const float startAlpha = ScriptPopFloat();
  const float endScale = ScriptPopFloat();
  const float startScale = ScriptPopFloat();
  GameThingWithPos* thing = PopThing();
  if (thing == nullptr) {
    DebugPrintf("Thing deleted\n");
    return;
  }
  if (auto* mist = dynamic_cast<Mist*>(thing)) mist->StartFade(startScale, endScale, startAlpha, endAlpha, time);
}

// The vortex closes: it fades over 7 seconds and then removes itself.
void Native_VORTEX_FADE_OUT() { CurrentGame().Magic().FadeOutVortex(PopThing()); }

void Native_RESTART_OBJECT() {
  if (auto* puzzle = dynamic_cast<PuzzleGame*>(PopThing())) puzzle->Restart();
}

void Native_SET_OBJECT_CARRYING() {
  const auto item = static_cast<int32_t>(ScriptPop());
  if (auto* villager = dynamic_cast<Villager*>(PopThing())) villager->carryLook = static_cast<uint8_t>(item);
}

void Native_SET_DISCIPLE() {
  const int32_t withSound = ScriptPop() != 0 ? 1 : 0;
  const auto kind = static_cast<int32_t>(ScriptPop());
  if (auto* villager = dynamic_cast<Villager*>(PopThing())) villager->SetDisciple(kind, withSound);
}

void Native_ADD_SPOT_VISUAL_TARGET_POS() {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  if (auto* visual = dynamic_cast<GParticleContainer*>(PopThing())) visual->AddTargetPosition(p);
}

void Native_ADD_SPOT_VISUAL_TARGET_OBJECT() {
  auto* target = dynamic_cast<Object*>(PopThing());
  auto* visual = dynamic_cast<GParticleContainer*>(PopThing());
  if (visual != nullptr && target != nullptr) visual->AttachToObject(target);
}
