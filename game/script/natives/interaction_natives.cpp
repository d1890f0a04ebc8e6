// The interaction and event natives: what the player clicked, where the
// hand is, whether a thing is locked to the hand, the camera's rotation, the
// keys, the help profile's event counters and the force-feedback effects.
//
// Contract: game thread, inside the machine's call of the calling task.
// GAME STATE: the clicks come from the click command's record
// (game/script/interaction.h), which every machine sets in the same turn
// from the packet, never from this machine's mouse; in a networked game
// GAME_THING_CLICKED and POSITION_CLICKED answer true. The hand position is
// the story player's interface status as its hand commands set it on every
// machine; the locked-interaction flag is the thing's own. LOCAL (this
// machine's view, which scripts ask for by name; a networked game must not
// split on them): WITHIN_ROTATION (the camera), KEY_DOWN (the keyboard), the
// event counters (this machine's help profile, counted in real time) and
// the force-feedback effects, which change nothing shared.
#include <cstdint>
#include <cstdio>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/scriptcamera.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/player/handops.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/interaction.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The player whose hand the scripts watch: the story's player, the same on
// every machine (the local player is not game state).
constexpr int32_t kStoryPlayer = 0;
// The help profile's interface events, the keys of the key-down table and
// the force-feedback effects.
constexpr int32_t kFirstEvent = 1, kLastEvent = 48;
constexpr int32_t kKeys = 256;
constexpr int32_t kForceEffects = 48;

bool Networked() {
  GScript* host = TheScriptHost();
  return host != nullptr && host->IsMultiplayer();
}

void PushBool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

// An index a script gives, in 0..count-1; otherwise the task stops with a
// message naming the native and the range.
bool InRange(const char* native, const char* what, int32_t value, int32_t first, int32_t last) {
  if (value >= first && value <= last) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%s was given %s %d, outside %d to %d", native, what, value, first, last);
  ScriptNativeStop(text);
  return false;
}

// The help counters: events outside 1 to 48 answer 0.
float EventValue(float (HelpSystem::*read)(int32_t)) {
  const auto event = static_cast<int32_t>(ScriptPop());
  if (event < kFirstEvent || event > kLastEvent) return 0.0f;
  return (CurrentGame().Help().*read)(event);
}

}  // namespace

// ---- the clicks ----

// The save slot a clicked progress highlight saves into.
constexpr int32_t kHighlightSaveSlot = 14;

void Native_GAME_THING_CLICKED() {
  GameThingWithPos* thing = PopThing();
  if (Networked()) {
    PushBool(true);
    return;
  }
  Object* clicked = ScriptClickedThing();
  const bool hit = thing != nullptr && clicked != nullptr && static_cast<GameThingWithPos*>(clicked) == thing;
  // A clicked highlight that keeps the player's progress saves the game into
  // slot 14 (after the turn: never from inside a script's call) and stays the
  // clicked thing, stamped anew.
  if (auto* highlight = dynamic_cast<ScriptHighlight*>(thing);
      hit && highlight != nullptr && !highlight->IsSelfActivating() && highlight->HasSaveId()) {
    ClearScriptClickedThing();
    if (GScript* host = TheScriptHost()) host->RequestSaveInSlot(kHighlightSaveSlot);
    NoteScriptClickedThing(clicked);
  }
  PushBool(hit);
}

void Native_GET_OBJECT_CLICKED() {
  Object* clicked = ScriptClickedThing();
  ScriptPush(static_cast<uint32_t>(clicked != nullptr ? ScriptManage::GetHandle(clicked, 0) : 0), VM_THING);
}

void Native_CLEAR_CLICKED_OBJECT() { ClearScriptClickedThing(); }
void Native_CLEAR_CLICKED_POSITION() { ClearScriptClickedPoint(); }

// The radius is in world units; a click exactly at the radius counts.
void Native_POSITION_CLICKED() {
  const float radius = ScriptPopFloat();
  TW3DVector p;
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  if (Networked()) {
    PushBool(true);
    return;
  }
  MapCoords clicked;
  PushBool(ScriptClickedPoint(&clicked) && MapDistance(clicked, MapCoords::FromWorldWithHeight(p)) <= radius);
}

// ---- the hand ----

void Native_GET_HAND_POSITION() {
  GPlayer* player = CurrentGame().World().PlayerRecord(kStoryPlayer);
  GInterfaceStatus* status = player != nullptr ? player->GetActiveInterfaceStatus() : nullptr;
  ScriptPushPosition(status != nullptr ? status->HandPosition() : TW3DVector{});
}

void Native_IS_LOCKED_INTERACTION() {
  GameThingWithPos* thing = PopThing();
  PushBool(thing != nullptr && (thing->mapFlags & kHandFlagLocked) != 0);
}

// ---- the camera and the keys (LOCAL) ----

void Native_WITHIN_ROTATION() { PushBool(CurrentGame().Camera().ScriptCamera().WithinRotation()); }

void Native_KEY_DOWN() {
  const auto key = static_cast<int32_t>(ScriptPop());
  if (!InRange("KEY_DOWN", "key", key, 0, kKeys - 1)) return;
  PushBool(CurrentGame().Control().KeyDown(key));
}

// ---- the help profile's event counters (LOCAL) ----

void Native_GET_EVENTS_PER_SECOND() { ScriptPushFloat(EventValue(&HelpSystem::EventsPerSecond)); }
void Native_GET_TIME_SINCE() { ScriptPushFloat(EventValue(&HelpSystem::SecondsSinceEvent)); }
void Native_GET_TOTAL_EVENTS() { ScriptPushFloat(EventValue(&HelpSystem::TotalEvents)); }

// ---- force feedback (LOCAL; nothing shared changes) ----

void Native_START_IMMERSION() {
  const auto effect = static_cast<int32_t>(ScriptPop());
  if (!InRange("START_IMMERSION", "effect", effect, 0, kForceEffects - 1)) return;
  // Played until a script stops it.
  CurrentGame().Control().PlayForceEffect(effect, true);
}

void Native_STOP_IMMERSION() {
  const auto effect = static_cast<int32_t>(ScriptPop());
  if (!InRange("STOP_IMMERSION", "effect", effect, 0, kForceEffects - 1)) return;
  CurrentGame().Control().StopForceEffect(effect);
}

void Native_STOP_ALL_IMMERSION() {
  LocalControl& local = CurrentGame().Control();
  for (int32_t effect = 0; effect < kForceEffects; ++effect) local.StopForceEffect(effect);
}
