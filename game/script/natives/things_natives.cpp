// References, creation of timers, the countdown and timers.
#include <cstdio>
#include <cstring>

#include "game/core/kernel/gameunits.h"
#include "tw3dlib/maths/vector.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scripthighlight.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {
int32_t PopHandle() { return static_cast<int32_t>(ScriptPop()); }
void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }
// The cast gives null both for a dead handle and for a thing that is no timer, so the timer
// natives need only one null test.
ScriptTimer* PopTimer() { return dynamic_cast<ScriptTimer*>(ScriptManage::GetThing(PopHandle())); }
}  // namespace

// Reports the message to the log and to GScript, then stops the calling task. With no machine, or
// with task number 0, there is nothing to stop and only the reports go out.
void ScriptNativeStop(const char* message) {
  DebugPrintf("Script task %u (%s) stopped: %s\n", TheScriptDLL() != nullptr ? TheScriptDLL()->TaskNumber() : 0u,
              TheScriptDLL() != nullptr ? TheScriptDLL()->TaskName() : "", message);
  GScript::OnScriptMessage(2, message);
  if (ScriptDLL* dll = TheScriptDLL(); dll != nullptr) {
    if (const uint32_t task = dll->TaskNumber(); task != 0) dll->StopTask(task);
  }
}

void Native_ADD_REFERENCE() { ScriptManage::AddReference(PopHandle()); }
void Native_REMOVE_REFERENCE() { ScriptManage::ReleaseReference(PopHandle()); }

void Native_CREATE_TIMER() {
  const float seconds = ScriptPopFloat();
  PushHandle(ScriptManage::GetHandle(ScriptTimer::Create(seconds), 1));
}

void Native_START_COUNTDOWN_TIMER() {
  // Popped before the host is looked up, so the argument leaves the stack even when there is no
  // host.
  const float seconds = ScriptPopFloat();
  if (GScript* host = TheScriptHost(); host != nullptr) host->SetCountdown(seconds);
}

void Native_REMOVE_COUNTDOWN_TIMER() {
  if (GScript* host = TheScriptHost(); host != nullptr) host->countdownExists = 0;
}

void Native_GET_COUNTDOWN_TIMER() {
  GScript* host = TheScriptHost();
  ScriptPushFloat(host != nullptr ? host->GetCountdownSeconds() : 0.0f);
}

void Native_COUNTDOWN_TIMER_EXISTS() {
  GScript* host = TheScriptHost();
  ScriptPush(host != nullptr && host->countdownExists != 0 ? 1u : 0u, VM_BOOL);
}

void Native_HIDE_COUNTDOWN_TIMER() {
  // Only the shown flag changes: a hidden countdown still answers true to COUNTDOWN_TIMER_EXISTS.
  if (GScript* host = TheScriptHost(); host != nullptr) host->countdownShown = 0;
}

void Native_REVEAL_COUNTDOWN_TIMER() {
  if (GScript* host = TheScriptHost(); host != nullptr) host->countdownShown = 1;
}

void Native_SET_TIMER_TIME() {
  // Arguments come off last first: the seconds lie above the timer's handle, so this pop must
  // precede PopTimer.
  const float seconds = ScriptPopFloat();
  // Spell dispensers take the time too once magic exists.
  if (ScriptTimer* timer = PopTimer(); timer != nullptr) timer->SetSeconds(seconds);
}

void Native_GET_TIMER_TIME_REMAINING() {
  ScriptTimer* timer = PopTimer();
  ScriptPushFloat(timer != nullptr ? timer->SecondsRemaining() : 0.0f);
}

void Native_GET_TIMER_TIME_SINCE_SET() {
  ScriptTimer* timer = PopTimer();
  // Without a timer the answer is the largest float, as if it had been set endlessly long ago, so
  // a test for "more than 10 seconds since" passes.
  ScriptPushFloat(timer != nullptr ? timer->SecondsSinceSet() : 3.4028235e38f);
}

void Native_RELEASE_FROM_SCRIPT() {
  const int32_t handle = PopHandle();
  GameThingWithPos* thing = ScriptManage::GetThing(handle);
  // A thing without the scripted flag is left alone, so releasing one that no script controls does
  // nothing.
  if (thing != nullptr && (thing->mapFlags & kMapFlagScripted) != 0) ScriptManage::ReleaseControl(thing, handle, 1);
}

void Native_THING_VALID() {
  const int32_t handle = PopHandle();
  // Towns answer by their living villagers once they exist.
  ScriptPush(handle != 0 && ScriptManage::GetThing(handle) != nullptr ? 1u : 0u, VM_BOOL);
}

void Native_IS_ACTIVE() {
  GameThingWithPos* thing = ScriptManage::GetThing(PopHandle());
  // A highlight answers its own switch.
  if (auto* highlight = dynamic_cast<ScriptHighlight*>(thing)) {
    ScriptPush(highlight->active != 0 ? 1u : 0u, VM_BOOL);
    // Leaves at once so that a single result is pushed; falling through would push a second one.
    return;
  }
  ScriptPush(thing != nullptr && thing->IsActive() != 0 ? 1u : 0u, VM_BOOL);
}

void Native_GET_HIT_OBJECT() {
  GScript* host = TheScriptHost();
  PushHandle(host != nullptr ? ScriptManage::GetHandle(host->HitObject(), 0) : 0);
}

void Native_GET_OBJECT_WHICH_HIT() {
  GScript* host = TheScriptHost();
  PushHandle(host != nullptr ? ScriptManage::GetHandle(host->ObjectWhichHit(), 0) : 0);
}

void Native_CLEAR_HIT_OBJECT() {
  if (GScript* host = TheScriptHost(); host != nullptr) host->SetHitObjects(nullptr, nullptr);
}

void Native_GAME_THING_HIT() {
  GameThingWithPos* thing = ScriptManage::GetThing(PopHandle());
  GScript* host = TheScriptHost();
  // The null test on thing matters: without it a dead reference would equal a null HitObject and
  // read as hit.
  ScriptPush(thing != nullptr && host != nullptr && host->HitObject() == thing ? 1u : 0u, VM_BOOL);
}

void Native_GET_POSITION() {
  GameThingWithPos* thing = ScriptManage::GetThing(PopHandle());
  TW3DVector p{0.0f, 0.0f, 0.0f};
  if (thing != nullptr) thing->GetWorldPosition(&p);
  // Pushed x first, so z ends on top, the order in which position arguments are popped. A dead
  // reference still pushes three values, all 0.
  for (float v : {p.x, p.y, p.z}) {
    uint32_t w;
    // Copies the float's bits unconverted: 1.0 goes onto the stack as 0x3F800000, not as the
    // integer 1.
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_COORD);
  }
}
