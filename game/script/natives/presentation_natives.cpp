// The presentation natives: the adviser texts of the "say" statements, the
// text box, the widescreen transition and the help switch, hand
// demonstrations and gesture drawings, the input devices, the view tests
// against the camera, the things' help numbers and the challenge snapshots
// the temple's challenge room lists.
//
// Contract: game thread, inside the machine's call of the calling task.
// LOCAL (this machine's view, which scripts ask for by name; a networked game
// must not split on them): the texts and the text box (the help system),
// TEXT_READ (the help gives one answer in a networked game), the widescreen
// transition and the help switch (the help's own), the hand demonstrations
// and their trigger, the gesture drawing, the hand state, the input devices,
// and the view tests, which in a networked game answer true without asking
// the camera. GAME STATE: the help numbers (balance records) and the
// snapshots (handed to the store the game state installs: the temple's
// records, which no game turn reads).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/core/balance/inforecords.h"
#include "game/core/balance/inforecords_magic.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/core/kernel/scriptcamera.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/magic/reward.h"
#include "game/world/things/abode.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

namespace {

// Text ids from here on count as text 0.
constexpr int32_t kTextRows = 6974;
// The "say" statement's interaction: none, with, without.
constexpr int32_t kLastInteraction = 2;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.14159265f;
// The most argument values a snapshot keeps, and the longest script name.
constexpr int32_t kSnapshotValues = 12;
constexpr size_t kSnapshotNameLength = 65;
constexpr int32_t kDefaultSnapshotKind = 1;

ScriptSnapshotStore g_snapshotStore = nullptr;

HelpSystem& Help() { return CurrentGame().Help(); }
LocalControl& Local() { return CurrentGame().Control(); }

bool Networked() {
  GScript* host = TheScriptHost();
  return host != nullptr && host->IsMultiplayer();
}

uint32_t CallingTask() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr ? dll->TaskNumber() : 0;
}

void PushBool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

TW3DVector PopPosition() {
  TW3DVector p;
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

// The parts of a "say" statement after the text: the narrator (taken and
// not used: the help's speaker comes from the text), then the interaction.
// False (the task stopped) for an interaction the statement cannot give.
bool PopNarratorAndInteraction(const char* native, int32_t* interaction) {
  (void)ScriptPop();
  *interaction = static_cast<int32_t>(ScriptPop());
  if (*interaction >= 0 && *interaction <= kLastInteraction) return true;
  char text[160];
  std::snprintf(text, sizeof text, "%s was given interaction %d; a text is shown with (1), without (2) or neither (0)",
                native, *interaction);
  ScriptNativeStop(text);
  return false;
}

int32_t TextId(uint32_t word) {
  const auto id = static_cast<int32_t>(word);
  return id >= 0 && id < kTextRows ? id : 0;
}

void RunText(const char* native, bool withNumber) {
  int32_t interaction = 0;
  if (!PopNarratorAndInteraction(native, &interaction)) return;
  const float number = withNumber ? ScriptPopFloat() : 0.0f;
  const int32_t id = TextId(ScriptPop());
  const bool singleLine = ScriptPop() != 0;
  Help().ScriptRunText(id, singleLine, interaction, withNumber, number);
}

void TempText(const char* native, bool withNumber) {
  int32_t interaction = 0;
  if (!PopNarratorAndInteraction(native, &interaction)) return;
  const float number = withNumber ? ScriptPopFloat() : 0.0f;
  const char* text = ScriptString(ScriptPop());
  const bool singleLine = ScriptPop() != 0;
  Help().ScriptTempText(text, singleLine, interaction, withNumber, number);
}

// A hand demonstration is named by a file name alone inside the
// demonstrations' folder: no folder parts, no step up, nothing empty.
bool SafeDemoName(const char* name) {
  if (name == nullptr || *name == 0 || std::strlen(name) > 64) return false;
  if (std::strstr(name, "..") != nullptr) return false;
  return std::strpbrk(name, "/\\:") == nullptr;
}

// A position in view, as the camera's point test answers.
bool PointInView(const TW3DVector& p) { return CurrentGame().Camera().ScriptCamera().PointInView(p); }

bool InTemple() { return CurrentGame().Camera().ScriptCamera().InTemple(); }

// The help-text number of a thing, as GET_HELP answers (`withReward`) and
// GET_FIRST_HELP / GET_LAST_HELP do.
float HelpNumber(GameThingWithPos* thing, bool withReward) {
  if (thing == nullptr) return 0.0f;
  if (withReward) {
    if (auto* reward = dynamic_cast<Reward*>(thing); reward != nullptr) {
      GRewardInfo* record = reward->Record();
      return record != nullptr ? static_cast<float>(record->HelpNumber()) : 0.0f;
    }
  }
  if (auto* dispenser = dynamic_cast<SpellDispenser*>(thing); dispenser != nullptr) {
    GMagicInfo* magic = dispenser->GetMagicInfo();
    GMagicEffectInfo* effect = magic != nullptr ? magic->GetEffectInfo() : nullptr;
    return effect != nullptr ? static_cast<float>(effect->SpellHelpText()) : 0.0f;
  }
  if (dynamic_cast<Object*>(thing) != nullptr) return static_cast<float>(ScriptSubtype(thing));
  return 0.0f;
}

// The parts the three snapshot statements share, popped after the parts
// each takes first.
struct SnapshotParts {
  int32_t id = 0;
  int32_t count = 0;
  int32_t values[kSnapshotValues] = {};
  int32_t types[kSnapshotValues] = {};
  std::string scriptName;
  int32_t detail = 0;
  float alignment = 0.0f;
  float success = 0.0f;
};

// The challenge id, the picture choice where the statement has one and,
// with `withScript`, the argument values and the script that replays the
// challenge; then the detail, alignment and success. False (the task stopped) when the
// script gives more values than an entry keeps or a name longer than it
// holds.
bool PopSnapshotHead(const char* native, bool withScript, SnapshotParts* s, bool* takePicture = nullptr) {
  s->id = static_cast<int32_t>(ScriptPop());
  if (takePicture != nullptr) *takePicture = ScriptPop() != 0;
  if (withScript) {
    const auto count = static_cast<int32_t>(ScriptPop());
    char text[200];
    if (count < 0 || count > kSnapshotValues) {
      std::snprintf(text, sizeof text, "%s of challenge %d gives %d argument values; a snapshot keeps 0 to %d", native,
                    s->id, count, kSnapshotValues);
      ScriptNativeStop(text);
      return false;
    }
    s->count = count;
    // Popped last first: stored in the order the script gave them.
    for (int32_t i = count - 1; i >= 0; --i) {
      uint32_t type = 0;
      s->values[i] = static_cast<int32_t>(ScriptPop(&type));
      s->types[i] = static_cast<int32_t>(type);
    }
    s->scriptName = ScriptString(ScriptPop());
    if (s->scriptName.size() > kSnapshotNameLength) {
      std::snprintf(text, sizeof text, "%s of challenge %d names a script of %zu characters; a snapshot keeps %zu",
                    native, s->id, s->scriptName.size(), kSnapshotNameLength);
      ScriptNativeStop(text);
      return false;
    }
  }
  s->detail = static_cast<int32_t>(ScriptPop());
  s->alignment = std::clamp(ScriptPopFloat(), -1.0f, 1.0f);
  s->success = std::clamp(ScriptPopFloat(), 0.0f, 1.0f);
  return true;
}

void StoreSnapshot(const SnapshotParts& s, const TW3DVector& position, const TW3DVector& focus, int32_t kind,
                   bool takePicture) {
  if (g_snapshotStore == nullptr) return;
  ScriptSnapshot snap;
  snap.id = s.id;
  snap.scriptName = s.scriptName.c_str();
  snap.count = s.count;
  snap.values = s.values;
  snap.types = s.types;
  snap.detail = s.detail;
  snap.alignment = s.alignment;
  snap.success = s.success;
  snap.position = &position;
  snap.focus = &focus;
  snap.kind = kind;
  snap.takePicture = takePicture;
  g_snapshotStore(snap);
}

}  // namespace

// ---- texts and the text box ----

void Native_RUN_TEXT() { RunText("RUN_TEXT", false); }
void Native_RUN_TEXT_WITH_NUMBER() { RunText("RUN_TEXT_WITH_NUMBER", true); }
void Native_TEMP_TEXT() { TempText("TEMP_TEXT", false); }
void Native_TEMP_TEXT_WITH_NUMBER() { TempText("TEMP_TEXT_WITH_NUMBER", true); }

void Native_TEXT_READ() {
  HelpSystem& help = Help();
  PushBool(!help.TextWaitsForInteraction() && help.IsTextRead());
}

void Native_GAME_CLEAR_DIALOGUE() { Help().ScriptClearText(); }
void Native_GAME_CLOSE_DIALOGUE() { Help().ScriptCloseText(); }
void Native_WIDESCREEN_TRANSISTION_FINISHED() { PushBool(Help().WidescreenTransitionFinished()); }
void Native_HELP_SYSTEM_ON() { PushBool(Help().HelpSystemOn()); }
void Native_SET_HELP_SYSTEM() { Help().SetHelpSystemSwitch(ScriptPop() != 0); }

// ---- hand demonstrations, gestures, the hand and the input devices ----

void Native_PLAY_HAND_DEMO() {
  const bool keepHand = ScriptPop() != 0;
  const bool pauseOnTrigger = ScriptPop() != 0;
  const char* name = ScriptString(ScriptPop());
  if (!SafeDemoName(name)) {
    char text[160];
    std::snprintf(text, sizeof text, "PLAY HAND DEMO names \"%.64s\", which is no hand demonstration's file name",
                  name != nullptr ? name : "");
    ScriptNativeStop(text);
    return;
  }
  if (GScript* host = TheScriptHost(); host != nullptr) {
    host->handDemoValue = pauseOnTrigger ? 1u : 0u;
    host->handDemoTrigger = 0;
  }
  const std::string path = std::string(".\\Data\\HandDemo\\") + name + ".hnd";
  Local().PlayHandDemo(path.c_str(), CallingTask(), pauseOnTrigger, keepHand);
}

void Native_IS_PLAYING_HAND_DEMO() { PushBool(Local().HandDemoPlaying()); }

// True once a trigger point was reached; reading it clears it (and lets a
// paused demonstration go on).
void Native_HAND_DEMO_TRIGGER() {
  GScript* host = TheScriptHost();
  bool reached = Local().TakeHandDemoTrigger();
  if (host != nullptr) {
    reached = reached || host->handDemoTrigger != 0;
    host->handDemoTrigger = 0;
  }
  PushBool(reached);
}

void Native_PLAY_GESTURE() {
  const float radius = ScriptPopFloat();
  const TW3DVector at = PopPosition();
  const auto gesture = static_cast<int32_t>(ScriptPop());
  Local().DrawGesture(gesture, at, radius);
}

void Native_GET_HAND_STATE() { ScriptPush(static_cast<uint32_t>(Local().HandState()), VM_INTEGER); }
void Native_HAS_MOUSE_WHEEL() { PushBool(Local().MouseHasWheel()); }
void Native_NUM_MOUSE_BUTTONS() { ScriptPushFloat(static_cast<float>(Local().MouseButtonCount())); }
void Native_IMMERSION_EXISTS() { PushBool(Local().ForceFeedbackPresent()); }

// ---- the view tests ----

void Native_POS_FIELD_OF_VIEW() {
  const TW3DVector p = PopPosition();
  if (Networked()) {
    PushBool(true);
    return;
  }
  PushBool(!InTemple() && PointInView(p));
}

void Native_GAME_THING_FIELD_OF_VIEW() {
  GameThingWithPos* thing = PopThing();
  if (Networked()) {
    PushBool(true);
    return;
  }
  TW3DVector at;
  PushBool(thing != nullptr && !InTemple() && thing->GetWorldPosition(&at) != 0 && PointInView(at));
}

// Whether the camera lies within half the angle either side of the thing's
// heading, seen from the thing.
void Native_GAME_THING_CAN_VIEW_CAMERA() {
  const float degrees = ScriptPopFloat();
  auto* object = dynamic_cast<Object*>(PopThing());
  TW3DVector eye;
  if (object == nullptr || !CurrentGame().Camera().CameraPosition(&eye)) {
    PushBool(false);
    return;
  }
  const MapCoords from = object->GetMapPosition();
  const MapCoords to = MapCoords::FromWorldWithHeight(eye);
  float turn = MapAngleRadians(from, to) - object->GetAngle();
  while (turn > kPi) turn -= 2.0f * kPi;
  while (turn < -kPi) turn += 2.0f * kPi;
  PushBool(std::abs(turn) <= degrees * 0.5f * kDegreesToRadians);
}

// ---- the things' help numbers ----

void Native_GET_HELP() { ScriptPushFloat(HelpNumber(PopThing(), true)); }
void Native_GET_FIRST_HELP() { ScriptPushFloat(HelpNumber(PopThing(), false)); }
void Native_GET_LAST_HELP() { ScriptPushFloat(HelpNumber(PopThing(), false)); }

// ---- the challenge snapshots ----

void SetScriptSnapshotStore(ScriptSnapshotStore store) { g_snapshotStore = store; }

void Native_SNAPSHOT() {
  SnapshotParts s;
  if (!PopSnapshotHead("SNAPSHOT", true, &s)) return;
  const TW3DVector focus = PopPosition();
  const TW3DVector position = PopPosition();
  const int32_t kind = ScriptPop() != 0 ? 1 : 0;
  StoreSnapshot(s, position, focus, kind, true);
}

// An entry made here has no position or focus and the entry's own default kind.
void Native_UPDATE_SNAPSHOT() {
  SnapshotParts s;
  if (!PopSnapshotHead("UPDATE SNAPSHOT", true, &s)) return;
  StoreSnapshot(s, TW3DVector{}, TW3DVector{}, kDefaultSnapshotKind, false);
}

void Native_UPDATE_SNAPSHOT_PICTURE() {
  SnapshotParts s;
  bool takePicture = false;
  PopSnapshotHead("UPDATE SNAPSHOT_PICTURE", false, &s, &takePicture);
  const TW3DVector focus = PopPosition();
  const TW3DVector position = PopPosition();
  StoreSnapshot(s, position, focus, kDefaultSnapshotKind, takePicture);
}
