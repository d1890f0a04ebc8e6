// Stopping scripts, numbers, game speed and the real date.
#include <cmath>
#include <cstring>

#include "game/core/kernel/fixedtables.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/help.h"
#include "game/script/gscript.h"
#include "game/script/highdetail.h"
#include "game/world/things/object.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"

namespace {

const char* PopText() { return ScriptString(ScriptPop()); }

void PushCoord(float v) {
  uint32_t w;
  std::memcpy(&w, &v, sizeof w);
  ScriptPush(w, VM_COORD);
}

uint32_t CallingTask() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr ? dll->TaskNumber() : 0;
}

// Sine and cosine of an angle in degrees from the game's 2048-step table.
void SinCosDegrees(float degrees, float* s, float* c) {
  const float steps = degrees * (2048.0f / 360.0f);
  const int32_t a = static_cast<int32_t>(steps) & 2047;
  *s = static_cast<float>(SineTable[a]) * (1.0f / 65536.0f);
  *c = static_cast<float>(SineTable[a + 512]) * (1.0f / 65536.0f);
}

}  // namespace

// ---- stopping scripts ----

void Native_STOP_SCRIPT() {
  const char* names = PopText();
  if (GScript* host = TheScriptHost(); host != nullptr) host->StopScriptsByName(names);
}

void Native_STOP_ALL_SCRIPTS_EXCLUDING() { ScriptStopScripts(1, PopText(), nullptr); }
void Native_STOP_SCRIPTS_IN_FILES() { ScriptStopScripts(2, nullptr, PopText()); }
void Native_STOP_ALL_SCRIPTS_IN_FILES_EXCLUDING() { ScriptStopScripts(3, nullptr, PopText()); }

void Native_STOP_SCRIPTS_IN_FILES_EXCLUDING() {
  const char* names = PopText();
  const char* files = PopText();
  ScriptStopScripts(4, names, files);
}

// ---- numbers ----

void Native_GET_DISTANCE() {
  const float z2 = ScriptPopFloat();
  (void)ScriptPopFloat();
  const float x2 = ScriptPopFloat();
  const float z1 = ScriptPopFloat();
  (void)ScriptPopFloat();
  const float x1 = ScriptPopFloat();
  const float dx = x2 - x1;
  const float dz = z2 - z1;
  float d = 0.0f;
  if (std::fabs(dx) > 0.0001f || std::fabs(dz) > 0.0001f) d = std::sqrt(dx * dx + dz * dz);
  ScriptPushFloat(d < 0.5f ? 0.0f : d);
}

void Native_GET_TARGET_RELATIVE_POS() {
  const float angle = ScriptPopFloat();
  const float distance = ScriptPopFloat();
  const float z2 = ScriptPopFloat();
  const float y2 = ScriptPopFloat();
  const float x2 = ScriptPopFloat();
  const float z1 = ScriptPopFloat();
  const float y1 = ScriptPopFloat();
  const float x1 = ScriptPopFloat();
  float dx = x2 - x1;
  float dy = y2 - y1;
  float dz = z2 - z1;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length > 0.0f) {
    dx /= length;
    dy /= length;
    dz /= length;
  }
  float s = 0.0f;
  float c = 1.0f;
  SinCosDegrees(angle, &s, &c);
  const float rx = dx * c - dz * s;
  const float rz = dz * c + dx * s;
  PushCoord(x2 + rx * distance);
  PushCoord(y2 + dy * distance);
  PushCoord(z2 + rz * distance);
}

void Native_RANDOM() {
  const float high = ScriptPopFloat();
  const float low = ScriptPopFloat();
  // A range below one number answers the low end without a draw.
  const float range = high - low + 1.0f;
  float r = low;
  if (range > 1.0f) r = std::trunc(low + GameFloatRand(range, __FILE__, __LINE__));
  if (r > high) r = high;
  ScriptPushFloat(r);
}

void Native_RANDOM_ULONG() {
  const uint32_t high = ScriptPop();
  const uint32_t low = ScriptPop();
  const uint32_t range = high - low + 1u;
  // Guarded: an empty or wrapped range (0) draws nothing.
  ScriptPush(high >= low && range != 0 ? low + GameRand(range, __FILE__, __LINE__) : low, VM_INTEGER);
}

void Native_SQUARE_ROOT() {
  const float x = ScriptPopFloat();
  ScriptPushFloat(x > 0.0f ? std::sqrt(x) : 0.0f);
}

void Native_GET_ACTION_TEXT_FOR_OBJECT() { ScriptPush(828, VM_INTEGER); }

// ---- game speed ----

void Native_START_GAME_SPEED() {
  GScript* host = TheScriptHost();
  if (host == nullptr) return;
  const uint32_t task = CallingTask();
  if (host->gameSpeedOwner != 0 && host->gameSpeedOwner != task) return;
  // The camera's game-speed switch joins this once the camera exists.
  host->gameSpeedOwner = task;
}

void Native_SET_GAMESPEED() {
  float speed = ScriptPopFloat();
  GScript* host = TheScriptHost();
  if (host == nullptr || host->gameSpeedOwner == 0 || host->gameSpeedOwner != CallingTask()) return;
  // A speed of 0, a negative one or nonsense would stop or reverse the
  // clock (and divide by zero in a networked game): kept in 0.1 .. 10.
  if (!(speed >= 0.1f)) speed = 0.1f;
  if (speed > 10.0f) speed = 10.0f;
  host->SetGameSpeed(speed);
}

void Native_END_GAME_SPEED() {
  GScript* host = TheScriptHost();
  if (host == nullptr) return;
  if (host->gameSpeedOwner == 0 || host->gameSpeedOwner == CallingTask()) host->EndGameSpeedControl();
}

// ---- the real date ----

ScriptCivilDate ScriptCivilDateOf(long long seconds) {
  ScriptCivilDate d{};
  long long days = seconds / 86400;
  long long rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  d.hour = static_cast<int>(rest / 3600);
  d.minute = static_cast<int>(rest / 60 % 60);
  d.second = static_cast<int>(rest % 60);
  // 1970-01-01 was a Thursday (5 counting Sunday as 1).
  d.weekday = static_cast<int>(((days % 7) + 7 + 4) % 7) + 1;
  // Days to civil date (the era algorithm).
  const long long z = days + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  return d;
}

namespace {
ScriptCivilDate Now() {
  GScript* host = TheScriptHost();
  return ScriptCivilDateOf(host != nullptr ? host->RealDateNow() : 0);
}
}  // namespace

void Native_GET_REAL_TIME() {
  const ScriptCivilDate d = Now();
  ScriptPushFloat(static_cast<float>(d.minute * 60 + d.second) * 0.00027777778f + static_cast<float>(d.hour));
}
void Native_GET_REAL_DAY() { ScriptPushFloat(static_cast<float>(Now().day)); }
void Native_GET_REAL_WEEKDAY() { ScriptPushFloat(static_cast<float>(Now().weekday)); }
void Native_GET_REAL_MONTH() { ScriptPushFloat(static_cast<float>(Now().month)); }
void Native_GET_REAL_YEAR() { ScriptPushFloat(static_cast<float>(Now().year)); }

// ---- the leave sequence ----

// LOCAL presentation: the letterbox of this machine's help, held by the
// calling task while it is on.
void Native_SET_WIDESCREEN() {
  const bool on = ScriptPop() != 0;
  if (GameContext* game = BoundGameContext()) game->Help().ScriptSetWidescreen(on, CallingTask());
}

namespace {
void (*g_zkHandler)(int32_t) = nullptr;
void (*g_zkEnd)() = nullptr;
constexpr float kZkQuarterTurn = 1.5707964f;

struct ControlNativeState {
  bool zkSwitch = false;
};
const PerGame<ControlNativeState> kPerGame;
constexpr int32_t kZkSequence = 13;
constexpr int32_t kZkHideModel = 19;
// The gesture's length in turns (its animation: 4,000 ms at 100 ms a turn),
// and what is left of it after the second special 5 jumps it on to 2,379 ms.
constexpr int32_t kZkGestureTurns = 40;
constexpr int32_t kZkGestureAfterJumpTurns = 16;

int32_t ZkTurn() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// The turns' record of the introduction's sequence for special `kind`,
// stepped as the drawn effects step theirs.
void RecordZkSpecial(int32_t kind) {
  GData* data = GetGameData();
  if (data == nullptr) return;
  GData::ZkSequence& z = data->zkSequence;
  const int32_t turn = data->gameTurn;
  if (kind == 0) {
    z = GData::ZkSequence{turn, -1, false, false, 0};
  } else if (kind == 4) {
    if (z.startTurn < 0) z.startTurn = turn;
    z.turns = -1;
    z.gesture = true;
    z.gestureRunning = false;
    z.gestureTurns = kZkGestureTurns;
  } else if (kind == 5 && z.gesture && z.startTurn >= 0) {
    if (z.gestureRunning) {
      z.gestureRunning = false;
      z.turns = -1;
      z.gestureTurns = kZkGestureAfterJumpTurns;
    } else {
      z.gestureRunning = true;
      z.startTurn = turn;
      z.turns = z.gestureTurns;
    }
  }
}
}  // namespace

void SetZkSpecialHandler(void (*handler)(int32_t kind)) { g_zkHandler = handler; }
void SetZkSequenceEnd(void (*end)()) { g_zkEnd = end; }
void EndZkSequence() {
  if (GData* data = GetGameData()) data->zkSequence = GData::ZkSequence{};
  if (g_zkEnd != nullptr) g_zkEnd();
}

void Native_IS_PLAYING_ZK_SPECIAL() {
  const int32_t special = ScriptPopWhole();
  // Only the introduction's sequence (13) is asked about; every other
  // special counts as played. The turns' record answers, not the drawn
  // effects: every machine, drawn or headless, holds the same.
  bool playing = special != kZkSequence;
  if (!playing) {
    const GData* data = GetGameData();
    const GData::ZkSequence z = data != nullptr ? data->zkSequence : GData::ZkSequence{};
    playing = z.startTurn >= 0 && (z.turns < 0 || ZkTurn() < z.startTurn + z.turns);
  }
  ScriptPush(playing ? 1u : 0u, VM_BOOL);
}

void Native_THING_ZK_SPECIAL() {
  (void)ScriptPop();  // the statement's number, which no command reads
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t command = ScriptPopWhole();
  const int32_t enable = ScriptPopWhole();
  if (thing == nullptr) return;
  if (command == kZkHideModel) {
    HighDetail::HideModel(thing);
    return;
  }
  // Every other command acts on the thing's high-detail instance.
  int32_t* flags = HighDetail::FlagsOf(thing);
  if (flags == nullptr) return;
  auto* object = dynamic_cast<Object*>(thing);
  switch (command) {
    case 7:
      *flags |= 1;
      break;
    case 8:
      *flags = enable != 0 ? *flags & ~2 : *flags | 2;
      break;
    case 9:
    case 16:
    case 17:
      if (object != nullptr) {
        const float a = object->GetAngle();
        object->SetAngle(command == 9 ? -a : (command == 16 ? a + kZkQuarterTurn : a - kZkQuarterTurn));
      }
      *flags |= 2;
      break;
    case 18:
      EndZkSequence();
      break;
    default:
      return;
  }
  HighDetail::FlagsChanged(thing);
}

void Native_SET_HIGH_GRAPHICS_DETAIL() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t on = ScriptPopWhole();
  if (thing == nullptr) return;
  // The display chooses the scene model by the thing's mesh; the list here
  // is what the other natives read.
  if (on != 0) {
    HighDetail::SwitchOn(thing);
  } else {
    HighDetail::SwitchOff(thing);
  }
}
bool ZkSpecialSwitch() { return kPerGame->zkSwitch; }

void Native_PLAY_ZK_SPECIAL() {
  auto& own = *kPerGame;
  // A script constant: one integer.
  const auto kind = static_cast<int32_t>(ScriptPop());
  if (kind == 14) {
    own.zkSwitch = true;
  } else if (kind == 15) {
    own.zkSwitch = false;
  } else if (kind >= 0 && kind <= 6) {
    RecordZkSpecial(kind);
    if (g_zkHandler != nullptr) g_zkHandler(kind);
  }
}
