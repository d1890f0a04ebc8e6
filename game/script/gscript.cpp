/*
 * Hosts the script machine plug-in: loads it, steps its tasks once a turn, gives it script files
 * and saves its state beside the host's own fields. ProcessTurn runs the machine with inLookIn_
 * set; a reset or single-file load asked for during that step is noted and carried out by
 * RunDeferred once the step is over. The machine's call-backs are static, so those that need the
 * host find it through the per-game pointer set in the constructor. Until LoadScriptMachine has
 * succeeded, dll_ is null and requests to the machine do nothing.
 */
#include "game/script/gscript.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "game/core/kernel/floatmode.h"
#include "game/script/screentexts.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/scriptcamera.h"
#include "game/core/kernel/synccounters.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/helpscripts.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/script/highdetail.h"
#include "game/script/interaction.h"
#include "game/script/natives/natives.h"
#include "game/script/nativetable.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/things/object.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/file.h"

namespace {
struct ScriptHostState {
  GScript* host = nullptr;
};
const PerGame<ScriptHostState> kPerGame;

int32_t CurrentTurn() {
  GData* data = GetGameData();
  return data != nullptr ? data->gameTurn : 0;
}

// A list line names a file inside the quest folder: no absolute path, no
// drive, no step up out of the folder.
bool SafeScriptName(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
  if (name.size() > 1 && name[1] == ':') return false;
  size_t start = 0;
  // Checks the name piece by piece between slashes of either kind. "a\..\b" is refused for its
  // middle piece, while "a..b" passes because only a whole piece of two dots counts.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// The stop lists, cut at spaces, commas and tabs; a list is bounded to 255
// characters as the machine's copy is.
bool ListHas(const char* list, const char* word, bool anyCase) {
  if (list == nullptr || word == nullptr) return false;
  char copy[256];
  // strtok_r writes into the text it cuts, so it works on a copy and the caller's list stays
  // intact.
  std::snprintf(copy, sizeof copy, "%s", list);
  char* save = nullptr;
  for (char* token = strtok_r(copy, " ,\t", &save); token != nullptr; token = strtok_r(nullptr, " ,\t", &save)) {
    if (anyCase ? strcasecmp(token, word) == 0 : std::strcmp(token, word) == 0) return true;
  }
  return false;
}

// A script file named from outside the quest folder: nothing is compiled or
// loaded, and the machine keeps what it has.
int32_t RefuseScriptPath(const char* name) {
  DebugPrintf("Script file %s refused: it is outside the script folder\n", name);
  return TW_FAIL;
}
}  // namespace

GScript* TheScriptHost() { return kPerGame->host; }

void ScriptNoPosition(float* x, float* y, float* z) { *x = *y = *z = kScriptNoPosition; }

// Scripts count players from 1 and use 0 for index 7: script number 3 is index 2, and back again.
// The two functions must stay inverses, or a player handed to a script would return as another.
int32_t ScriptPlayerIndex(int32_t number) { return number != 0 ? number - 1 : 7; }
int32_t ScriptPlayerNumber(int32_t index) { return index == 7 ? 0 : index + 1; }

GScript::GScript(ScriptGameLink* game) : game_(game) {
  kPerGame->host = this;
  InitNativeFunctionTable();
  ResetNow(false);
}

GScript::~GScript() {
  auto& own = *kPerGame;
  // The machine is shut down while the host pointer is still set, so a call-back made during the
  // shutdown finds its host. The pointer is cleared only if it is still this one, which leaves a
  // newer host in place.
  UnloadScriptMachine();
  if (own.host == this) own.host = nullptr;
}

bool GScript::LoadScriptMachine(const char* plugIn) {
  // A machine already loaded is kept whatever plug-in is named. UnloadScriptMachine has to come
  // first to change it.
  if (dll_ != nullptr) return true;
  ScriptDLL* dll = ScriptDLL::Create(plugIn);
  if (dll == nullptr) {
    machineProblem_ = std::string("the script machine ") + plugIn + " could not be registered";
  } else if (dll->Load(false) != TW_OK || !dll->IsLoaded() || !dll->Bound()) {
    dll->Unload();
    machineProblem_ = std::string("the script machine plug-in ") + dll->Name() +
                      " is missing or does not offer every function the game needs";
  } else if (dll->Initialise(TheNativeFunctionTable(), &GScript::OnScriptMessage, &GScript::OnNativeCall, nullptr, 0,
                             &GScript::OnTaskStopped) != TW_OK) {
    dll->Unload();
    machineProblem_ = std::string("the script machine plug-in ") + dll->Name() + " refused to start";
  } else {
    dll_ = dll;
    machineProblem_.clear();
    SetTheScriptDLL(dll_);
    // The plug-in's start-up code runs on this thread and can change the floating-point mode, so
    // the game's own mode is set again before play goes on.
    SetGameFloatMode();
    return true;
  }
  // A library that failed leaves the registry (a later attempt starts afresh).
  TWDLL::Release(dll);
  DebugPrintf("Scripts are off: %s.\n", machineProblem_.c_str());
  return false;
}

void GScript::UnloadScriptMachine() {
  if (dll_ == nullptr) return;
  dll_->Reboot();
  ScriptManage::ClearAll();
  dll_->UnInitialise();
  // The shared pointer is dropped before the library is released, so ScriptStopScripts cannot
  // reach a machine that is gone.
  if (TheScriptDLL() == dll_) SetTheScriptDLL(nullptr);
  TWDLL::Release(dll_);
  dll_ = nullptr;
}

// ---- reset ----

void GScript::Reset(bool loadChallenges) {
  // Rebooting the machine inside its own step would remove the task that asked for it. The request
  // is kept as 1 for a plain reset or 2 for one that also loads the challenges, and a later
  // request replaces an earlier one.
  if (inLookIn_) {
    deferredReset_ = loadChallenges ? 2 : 1;
    return;
  }
  ResetNow(loadChallenges);
}

// Returns the host, the interface and the machine to their starting state. It must not run inside
// the machine's step; Reset is the entry that checks for this.
void GScript::ResetNow(bool loadChallenges) {
  // A cut-scene running at a reset gives the camera back with its tasks.
  if (cameraOwner != 0) EndCameraControl();
  HighDetail::ReleaseAll();
  // The land's scripts end here: so do the introduction's staged effects.
  EndZkSequence();
  ClearScriptEffects();
  CurrentGame().HelpScriptRecord().ClearScriptStates();
  CurrentGame().Help().StartAngleSound(0, false);
  ScriptManage::ControlFlag() = 0;
  hitObject_ = BaseInfo{};
  objectWhichHit_ = BaseInfo{};
  challengesLoaded = 0;
  countdownExists = 0;
  countdownTurns = 0;
  countdownShown = 0;
  ScriptManage::Cursor() = 1;
  leashDrawing = 1;
  highlightDrawing = 1;
  creatureSound = 1;
  cameraControl = 0;
  scriptMusic = 0;
  secondMusic = 0;
  templeSwitch = 1;
  fightExit = 0;
  creatureInTemple = 0;
  handDemoTrigger = 0;
  ResetScriptClicks();
  if (dll_ != nullptr) {
    // Tasks end before the references they hold are released, and the slots are cleared last, so
    // no running task is left with a handle to a cleared slot.
    dll_->Reboot();
    ScriptManage::ReleaseAll();
    RefreshReferences();
    ScriptManage::ClearAll();
  }
  std::memset(fadeColour, 0, sizeof fadeColour);
  // Nothing a finished script showed stays on screen after the next frame.
  ScreenTexts::ResetAll();
  handDemoValue = 0;
  gameSound = 0;
  alignmentMusic = 1;
  fadeRate = 0.0f;
  fadeLevel = 0.0f;
  // LoadCompiledScripts resets once more, but without asking for the challenges, so the two do not
  // call each other endlessly. It comes last because the reset above sets challengesLoaded to 0.
  if (loadChallenges) LoadCompiledScripts("Challenge.chl");
}

void GScript::RunDeferred() {
  // The reset goes before the load, since the other order would wipe the scripts just loaded. Each
  // request is cleared before it is carried out, so it runs once.
  if (deferredReset_ != 0) {
    const bool challenges = deferredReset_ == 2;
    deferredReset_ = 0;
    ResetNow(challenges);
  }
  if (!deferredLoad_.empty()) {
    const std::string request = deferredLoad_;
    deferredLoad_.clear();
    // The first character tells the kind of request, 'c' for compiling and 'l' for loading, and
    // the rest is the file name. Only the latest load asked for in a step is kept.
    const std::string name = request.substr(1);
    if (request[0] == 'c') CompileScript(name.c_str());
    else LoadCompiledScripts(name.c_str());
  }
}

// ---- the turn ----

void GScript::ProcessTurn() {
  ++turnsRun;
  if (dll_ == nullptr) return;
  // A hit object that is gone or inactive reads as null. Dropping the reference here means scripts
  // stepped below find no stale hit.
  if (GameThingWithPos* hit = HitObject(); hit == nullptr) hitObject_ = BaseInfo{};
  if (GameThingWithPos* hitter = ObjectWhichHit(); hitter == nullptr) objectWhichHit_ = BaseInfo{};
  CountDown();
  // With this game flag set the machine is not stepped, yet the countdown, the sweep, the fade and
  // any deferred work still go on.
  if (((game_ != nullptr ? game_->GameFlags() : 0u) & 0x8000u) == 0) {
    inLookIn_ = true;
    dll_->LookIn(kScriptMaskAll);
    inLookIn_ = false;
  }
  ScriptManage::Sweep();
  UpdateFade(false);
  // Has to follow the clearing of inLookIn_; otherwise the deferred load would only be put off
  // again.
  RunDeferred();
}

void GScript::RefreshReferences() {
  if (HitObject() == nullptr) hitObject_ = BaseInfo{};
  if (ObjectWhichHit() == nullptr) objectWhichHit_ = BaseInfo{};
  ScriptManage::Sweep();
}

// ---- starting and stopping ----

uint32_t GScript::StartScriptTask(const char* name) {
  if (dll_ == nullptr || name == nullptr) return 0;
  const bool multiplayer = game_ != nullptr && game_->IsMultiplayer();
  // A multiplayer game starts the task under its own mask; elsewhere the mask admits every type.
  return dll_->StartScript(name, multiplayer ? kScriptMaskMultiplayer : kScriptMaskAll);
}

bool GScript::IsScriptRunning(const char* name) {
  return dll_ != nullptr && name != nullptr && dll_->GetFirstRunningTaskId(name) != 0;
}

float GScript::GetGlobalValue(const char* name) {
  return dll_ != nullptr && name != nullptr ? dll_->GetGlobalVariableValue(name) : 0.0f;
}

float GScript::GetLocalValue(const char* script, const char* variable) {
  return dll_ != nullptr && script != nullptr && variable != nullptr ? dll_->GetLocalVariableValue(script, variable)
                                                                     : 0.0f;
}

namespace {
constexpr uint32_t kHelpScriptType = 2;
HelpScripts* TheHelp() { return &CurrentGame().HelpScriptRecord(); }
}  // namespace

int32_t GScript::StartHelpScript(const char* name) {
  if (dll_ == nullptr) return 0;
  if (HelpScripts* help = TheHelp(); help != nullptr) {
    // A help script already recorded is stopped to make room. The record is then read again: a
    // task of another type, or one still recorded after the stop, keeps the new script from
    // starting.
    if (help->RecordedScriptTask() != 0 && help->RecordedScriptType() == kHelpScriptType) StopHelpScripts();
    if (help->RecordedScriptTask() != 0) return 0;
  }
  return StartScriptTask(name) != 0 ? 1 : 0;
}

void GScript::StopHelpScriptIfRunning() {
  HelpScripts* help = TheHelp();
  // Leaves a recorded task of another type alone, so its states are not cleared by a request meant
  // for help scripts.
  if (help == nullptr || help->RecordedScriptTask() == 0 || help->RecordedScriptType() != kHelpScriptType) return;
  StopHelpScripts();
  help->ClearScriptStates();
}

void GScript::SetInterfaceInteraction(uint32_t level) {
  interactionLevel = level;
  ApplyInterfaceInteraction(level);
}

void GScript::ClearScriptEffects() {
  // The interface, camera, hand and keys lose every script restriction.
  SetInterfaceInteraction(0);
  gameSound = 0;
  alignmentMusic = 1;
}

void GScript::StopHelpScripts() { StopTasksOfType(kScriptMaskHelp); }

namespace {
// A machine's stack holds at most this many values (a push beyond is dropped).
constexpr int32_t kStackCapacity = 31;
}  // namespace

void GScript::ResetStackForHelp() {
  // During the step, pushes and pops would mix with the values of the task in progress, so the
  // three help calls all refuse then. Between turns, emptying the stack first means the values
  // from PushForHelp are the only ones there when StartScriptForHelp runs.
  if (dll_ == nullptr || inLookIn_) return;
  // A pop from an empty stack answers 0 and changes nothing else.
  for (int32_t i = 0; i < kStackCapacity; ++i) ScriptPop();
}

void GScript::PushForHelp(float value) {
  if (dll_ != nullptr && !inLookIn_) ScriptPushFloat(value);
}

bool GScript::StartScriptForHelp(const char* name) {
  return dll_ != nullptr && !inLookIn_ && name != nullptr && StartScript(name);
}

void GScript::StopTasksOfType(uint32_t mask) {
  if (dll_ != nullptr) dll_->StopTasksOfType(mask);
}

namespace {
// The machine's stop test takes a plain function with no room for extra data, so the lists reach
// it through these two pointers, set just before the call. Names must match in case, file names
// need not. A null list contains nothing, so the "not listed" tests then accept every script.
const char* g_stopNames = nullptr;
const char* g_stopFiles = nullptr;
uint8_t NameListed(const char* name, const char*) { return ListHas(g_stopNames, name, false) ? 1 : 0; }
uint8_t NameNotListed(const char* name, const char*) { return ListHas(g_stopNames, name, false) ? 0 : 1; }
uint8_t FileListed(const char*, const char* file) { return ListHas(g_stopFiles, file, true) ? 1 : 0; }
uint8_t FileNotListed(const char*, const char* file) { return ListHas(g_stopFiles, file, true) ? 0 : 1; }
uint8_t FileListedNameNot(const char* name, const char* file) {
  return ListHas(g_stopFiles, file, true) && !ListHas(g_stopNames, name, false) ? 1 : 0;
}
}  // namespace

int32_t GScript::StopScriptsByName(const char* names) {
  // Answers 1 with or without a machine, so the result does not tell whether a script was stopped.
  if (dll_ == nullptr) return 1;
  g_stopNames = names;
  dll_->StopScripts(&NameListed);
  return 1;
}

void ScriptStopScripts(int32_t kind, const char* names, const char* files) {
  ScriptDLL* dll = TheScriptDLL();
  if (dll == nullptr) return;
  g_stopNames = names;
  g_stopFiles = files;
  // Kinds 0 and 1 go by script name, 2 and 3 by file. Any other kind stops the scripts of the
  // listed files except those named, so one file can be cleared while a chosen script in it keeps
  // running.
  switch (kind) {
    case 0: dll->StopScripts(&NameListed); break;
    case 1: dll->StopScripts(&NameNotListed); break;
    case 2: dll->StopScripts(&FileListed); break;
    case 3: dll->StopScripts(&FileNotListed); break;
    default: dll->StopScripts(&FileListedNameNot); break;
  }
  // The lists belong to the caller and need not outlive this call, so no pointer to them is kept.
  g_stopNames = nullptr;
  g_stopFiles = nullptr;
}

// ---- compiling and loading ----

std::string GScript::QuestPath(const char* name) const { return questFolder_ + name; }

int32_t GScript::CompileScript(const char* fileName) {
  if (dll_ == nullptr || fileName == nullptr) return 0;
  if (game_ != nullptr && game_->IsMultiplayer()) return 0;
  // The name is checked before the request is put off, so a refused file is answered at once and
  // never enters the queue.
  if (!SafeScriptName(fileName)) return RefuseScriptPath(fileName);
  if (inLookIn_) {
    deferredLoad_ = std::string("c") + fileName;
    return 0;
  }
  // Earlier scripts are gone before the file is parsed. If parsing fails, none of them come back
  // and nothing is auto-started.
  ResetNow(false);
  const TW_RETURN r = dll_->ParseFile(QuestPath(fileName).c_str(), headerFolder_.c_str());
  if (r == TW_OK) dll_->AutoStart();
  return r;
}

int32_t GScript::LoadCompiledScripts(const char* fileName) {
  if (dll_ == nullptr || fileName == nullptr) return 0;
  // Unlike CompileScript there is no multiplayer test here: compiled scripts may be loaded in any
  // game.
  if (!SafeScriptName(fileName)) return RefuseScriptPath(fileName);
  if (inLookIn_) {
    deferredLoad_ = std::string("l") + fileName;
    return 0;
  }
  ResetNow(false);
  const TW_RETURN r = dll_->LoadBinary(QuestPath(fileName).c_str());
  // The flag and the auto-start wait for a good load, so after a failure challengesLoaded stays 0
  // from the reset.
  if (r != TW_OK) return r;
  challengesLoaded = 1;
  dll_->AutoStart();
  return TW_OK;
}

int32_t GScript::CompileScriptList(const char* listName) {
  if (dll_ == nullptr || listName == nullptr) return 0;
  if (game_ != nullptr && game_->IsMultiplayer()) return 0;
  std::vector<std::uint8_t> bytes;
  // A list that cannot be read within 1048576 bytes fails as a whole before any script is
  // compiled.
  if (!platform::FileReadAll(QuestPath(listName).c_str(), 1u << 20, &bytes)) return TW_FAIL;
  int32_t result = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::string line(reinterpret_cast<const char*>(bytes.data()) + pos, end - pos);
    pos = end + 1;
    if (line.size() > 259) line.resize(259);
    // The line end goes (a CR before it too: lists written on Windows).
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Skips blank lines and comments. A name of three characters or fewer is too short to count,
    // so "a.b" is passed over.
    if (line.size() <= 3 || line.compare(0, 2, "//") == 0) continue;
    if (!SafeScriptName(line)) {
      DebugPrintf("Compilation Skipped: Script %s (outside the script folder)\n", line.c_str());
      result = TW_FAIL;
      continue;
    }
    // Files are compiled one after another with no reset between them, so the list builds up a
    // single set of scripts. Result 3 abandons the list; other failures are reported and the next
    // line is tried. The value returned is that of the last line handled, not a sum of all.
    result = dll_->ParseFile((questFolder_ + "\\" + line).c_str(), headerFolder_.c_str());
    if (result == 3) return TW_FAIL;
    if (result != 0) DebugPrintf("Compilation Skipped: Script %s \n", line.c_str());
  }
  return result;
}

void GScript::AutoStart() {
  if (dll_ != nullptr) dll_->AutoStart();
}

int32_t GScript::CompileGlobalChallenges() {
  // The flag is set before compiling and stays set if the list fails. Nothing is started here;
  // AutoStart is a separate call.
  challengesLoaded = 1;
  return CompileScriptList("GlobalChallenges.txt");
}

// ---- countdown ----

void GScript::SetCountdown(float seconds) {
  countdownExists = 1;
  countdownShown = 1;
  countdownTurns = ScriptSecondsToTurns(seconds);
}

void GScript::CountDown() {
  if (countdownExists == 0) return;
  // The first test keeps a count of 0 from being decremented below zero, so a countdown set to no
  // time ends on the next turn. One set to 3 ends on the third, and countdownShown is left as it
  // was.
  if (countdownTurns == 0 || --countdownTurns == 0) {
    countdownExists = 0;
    countdownTurns = 0;
  }
}

float GScript::GetCountdownSeconds() const {
  // Whole-number division drops the started second: one turn less than a second reads 0.
  return static_cast<float>(static_cast<uint32_t>(countdownTurns) / static_cast<uint32_t>(kScriptTurnsPerSecond));
}

// ---- fade ----

void GScript::StartFade(uint8_t red, uint8_t green, uint8_t blue, int8_t seconds) {
  // The bytes are stored blue first, the order FadeColourWord packs them in. The fourth byte is
  // the opacity.
  fadeColour[0] = blue;
  fadeColour[1] = green;
  fadeColour[2] = red;
  if (seconds > 0) {
    fadeLevel = 0.0f;
    // Spreads 255 over ten steps a second: 5 seconds give 255 / 50 = 5.1 a turn. Zero or negative
    // seconds skip the ramp and cover the screen at once.
    fadeRate = 255.0f / (static_cast<float>(seconds) * 10.0f);
  } else {
    fadeColour[3] = 255;
    fadeRate = 0.0f;
  }
}

void GScript::EndFade(int8_t seconds) {
  if (seconds > 0) {
    // Starts from full cover whatever the level was, so ending a fade that is only half in jumps
    // to full first.
    fadeLevel = 255.0f;
    fadeRate = -255.0f / (static_cast<float>(seconds) * 10.0f);
  } else {
    fadeColour[3] = 0;
    fadeRate = 0.0f;
  }
}

void GScript::UpdateFade(bool skip) {
  if (fadeRate != 0.0f && !skip) {
    const float level = fadeLevel + fadeRate;
    // Only a step past the range ends the fade. A level of exactly 255 or 0 is stored, and the
    // next turn then stops it. A rate of 0 means no fade is running.
    if (level > 255.0f) {
      fadeColour[3] = 255;
      fadeRate = 0.0f;
    } else if (level < 0.0f) {
      fadeColour[3] = 0;
      fadeRate = 0.0f;
    } else {
      fadeLevel = level;
      fadeColour[3] = static_cast<uint8_t>(level);
    }
  }
  // The renderer reads FadeColourWord() when it draws the frame.
}

uint32_t GScript::FadeColourWord() const {
  // Gives alpha, red, green and blue from the top byte down: full red at full cover is 0xFFFF0000.
  return static_cast<uint32_t>(fadeColour[0]) | static_cast<uint32_t>(fadeColour[1]) << 8 |
         static_cast<uint32_t>(fadeColour[2]) << 16 | static_cast<uint32_t>(fadeColour[3]) << 24;
}

// The order turns round here: the first thing is the one that hit, while SetHitObjects takes the
// thing that was hit first.
void GScript::NoteHit(Object* thing, Object* hit) { SetHitObjects(hit, thing); }

void GScript::ClearFade() {
  fadeRate = 0.0f;
  fadeLevel = 0.0f;
  fadeColour[3] = 0;
}

// ---- hit objects ----

void GScript::SetHitObjects(GameThingWithPos* hit, GameThingWithPos* hitter) {
  // The pointer goes through GameThing before becoming void, because ActiveThing casts it back to
  // exactly that type. Storing the derived pointer directly could give a wrong address if the base
  // lies at an offset.
  hitObject_.Set(hit != nullptr ? static_cast<const void*>(static_cast<GameThing*>(hit)) : nullptr);
  objectWhichHit_.Set(hitter != nullptr ? static_cast<const void*>(static_cast<GameThing*>(hitter)) : nullptr);
}

namespace {
GameThingWithPos* ActiveThing(const BaseInfo& ref) {
  if (!ref.IsValid()) return nullptr;
  auto* thing = dynamic_cast<GameThingWithPos*>(static_cast<GameThing*>(ref.Get()));
  return thing != nullptr && thing->IsActive() != 0 ? thing : nullptr;
}
}  // namespace

GameThingWithPos* GScript::HitObject() const { return ActiveThing(hitObject_); }
GameThingWithPos* GScript::ObjectWhichHit() const { return ActiveThing(objectWhichHit_); }

// ---- game speed ----

void GScript::SetGameSpeed(float speed) {
  // The speed is remembered even when no game is linked to receive it.
  gameSpeed = speed;
  if (game_ != nullptr) game_->SetGameSpeed(speed);
}

void GScript::EndGameSpeedControl() {
  SetGameSpeed(1.0f);
  gameSpeedOwner = 0;
}

void GScript::OnGameSpeedTaskStopped(uint32_t taskId) {
  // Owner 0 means that no task holds the speed, so a task id of 0 must not match it. Only the task
  // that took control gives it back; the camera follows the same rule.
  if (taskId != 0 && taskId == gameSpeedOwner) EndGameSpeedControl();
}

int64_t GScript::RealDateNow() const {
  // The date moves with the turns played, not with the machine's clock, and gains a second only
  // when a whole one has passed.
  return sessionDate + static_cast<int64_t>(CurrentTurn()) / kScriptTurnsPerSecond;
}

// ---- call-backs ----

int32_t GScript::OnScriptMessage(int32_t level, const char* text) {
  GScript* host = kPerGame->host;
  if (host == nullptr) return level;
  const int32_t turn = CurrentTurn();
  // Errors are counted per turn, so the first message of a new turn starts the count again.
  if (turn != host->messageTurn_) {
    host->messageCount_ = 0;
    host->messageTurn_ = turn;
  }
  host->lastMessage_ = text != nullptr ? text : "";
  // Levels below 2 are kept as the last message but not printed.
  if (level < 2) return level;
  // Machine errors and compile errors reach the debug output (the game
  // shows them nowhere else).
  const bool ended = !host->lastMessage_.empty() && host->lastMessage_.back() == '\n';
  DebugPrintf("Script: %s%s", host->lastMessage_.c_str(), ended ? "" : "\n");
  // Only the two error levels are counted; any other level answers itself.
  if (level > 3) return level;
  // Answers 1, 2 and 3 for the first three errors of a turn and stays at 3 for all that follow.
  if (host->messageCount_ < 3) ++host->messageCount_;
  return host->messageCount_;
}

void GScript::EndCameraControl() {
  // The camera is local: it is handed back, but nothing here reads it.
  CurrentGame().Camera().ScriptCamera().EndControl();
  // The scene's close-up models go with the camera.
  HighDetail::ReleaseAll();
  cameraOwner = 0;
  creatureSound = 1;
  highlightDrawing = 1;
  leashDrawing = 1;
  cameraControl = 0;
}

void GScript::OnCameraTaskStopped(uint32_t taskId) {
  if (taskId != 0 && cameraOwner == taskId) EndCameraControl();
}

void GScript::OnNativeCall(uint32_t native) {
  CountSync(kSyncNatives);
  ScriptManage::ControlFlag() = SetCallingNative(native);
}

void GScript::OnTaskStopped(uint32_t taskId) {
  GScript* host = kPerGame->host;
  if (host == nullptr) return;
  // The help system is told twice, as its texts and its states each follow the tasks.
  if (HelpScripts* help = TheHelp(); help != nullptr) {
    help->ScriptTaskEnded(taskId);
    help->ScriptTaskEnded(taskId);
  }
  // Each of these compares the id with its own owner, so a task that held neither the camera nor
  // the speed changes nothing.
  host->OnCameraTaskStopped(taskId);
  host->OnGameSpeedTaskStopped(taskId);
  if (GameContext* game = BoundGameContext(); game != nullptr) game->Help().ReleaseWidescreen(taskId);
  // A hand demonstration ends with the task that started it.
  if (GameContext* game = BoundGameContext(); game != nullptr) game->Control().StopHandDemo(taskId);
}

// ---- the creature curse ----

void GScript::RecordCreatureValues(float* values) {
  // The array needs room for three values. Failure leaves zeros, which RestoreCreatureValues will
  // not write back because it asks for a first value above 0.
  if (game_ == nullptr || !game_->GetCreatureValues(values)) values[0] = values[1] = values[2] = 0.0f;
}

void GScript::RestoreCreatureValues(const float* values) {
  float current[3] = {};
  if (game_ == nullptr || !game_->GetCreatureValues(current)) return;
  // The values return only while the curse script is still running; otherwise the creature keeps
  // its present ones.
  if (!IsScriptRunning("CreatureCurse") || !(values[0] > 0.0f)) return;
  game_->SetCreatureValues(values);
}

// ---- saved games ----

std::string GScript::ScriptStatePath(const char* gamePath) {
  const std::string path = gamePath != nullptr ? gamePath : "";
  // Keeps the state file in the save's own folder: "Games\Save1.sav" splits after the slash and
  // becomes "Games\Script_Save1".
  const size_t cut = path.find_last_of("\\/");
  const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
  std::string name = folder + "Script_" + file;
  // "Save1.sav" keeps its state in "Script_Save1"; a name of another kind is
  // kept whole, so two different saves never share one state file.
  constexpr std::string_view kSaveExtension = ".sav";
  // The extension is compared in exact case, so "Save1.SAV" becomes "Script_Save1.SAV". The length
  // test keeps the subtraction from wrapping for short names.
  if (file.size() >= kSaveExtension.size() &&
      std::string_view(file).substr(file.size() - kSaveExtension.size()) == kSaveExtension)
    name.resize(name.size() - kSaveExtension.size());
  return name;
}

// Saves or loads with one sequence of fields, so their order is the file format. A field moved or
// added without a format test would shift all that follow when an older save is read.
int32_t GScript::ArchiveGameScripts(GameArchive& ar, const char* statePath) {
  // A save asked for inside the step would record the calling task on its
  // native call with the arguments already taken: the game saves between turns.
  if (dll_ == nullptr || inLookIn_) return 0;
  // The machine's state is written first, so a failure here leaves the archive without any of
  // these fields.
  if (ar.Writing() && dll_->SaveState(statePath != nullptr ? statePath : "") != TW_OK) return 0;
  if (ar.Reading()) {
    // Running tasks are ended before the slots are read, since the handles they hold would
    // otherwise come to mean things from the file.
    dll_->Reboot();
    RefreshReferences();
    // Markers of the game that ran (those no slot held) give way to the file's.
    RemoveAllScriptMarkers();
  }
  ScriptManage::ArchiveSlots(ar);
  int32_t cursor = ar.Reading() ? 1 : ScriptManage::Cursor();
  ar.Field(cursor);
  if (ar.Reading()) ScriptManage::Cursor() = cursor;
  ar.Field(challengesLoaded);
  ar.Field(countdownExists);
  ar.Field(countdownTurns);
  ar.Field(countdownShown);
  ar.Fields(storedCameraPosition);
  ar.Fields(storedCameraFocus);
  ar.Field(leashDrawing);
  ar.Field(cameraControl);
  ar.Field(highlightDrawing);
  ar.Field(creatureSound);
  ar.Field(ScriptManage::ControlFlag());
  ar.Field(ScriptManage::Total());
  ar.Field(cameraOwner);
  ar.Field(gameSpeedOwner);
  // Read as things, not as plain fields: on loading both start as null, are filled by the archive,
  // and only then become references.
  GameThingWithPos* hit = ar.Reading() ? nullptr : HitObject();
  GameThingWithPos* hitter = ar.Reading() ? nullptr : ObjectWhichHit();
  ar.Thing(hit);
  ar.Thing(hitter);
  if (ar.Reading()) SetHitObjects(hit, hitter);
  ar.Field(scriptMusic);
  ar.Field(secondMusic);
  ar.Field(templeSwitch);
  ar.Field(handDemoValue);
  ar.Field(interactionLevel);
  ar.Field(gameSound);
  ar.Field(alignmentMusic);
  // Older saves do not contain this field, so it is read only from a format that does.
  if (ar.Since(kSaveFormatCreatureScriptWords)) ar.Field(fightExit);
  if (ar.Since(kSaveFormatScriptWorldSwitches))
    ar.Field(creatureInTemple);
  else if (ar.Reading())
    creatureInTemple = 0;
  // The markers stand in the game's marker list, which this host keeps.
  ArchiveScriptMarkerList(ar);
  if (!ar.Reading()) return ar.Ok() ? 1 : 0;
  // A damaged archive stops here, before the interface is restricted or the machine restored from
  // its state file.
  if (!ar.Ok()) return 0;
  // The saved level restricts this machine's player again.
  ApplyInterfaceInteraction(interactionLevel);
  // The machine comes last, when the slots and references its tasks use have been read. If this
  // fails, the host's fields keep their loaded values but no script runs.
  if (statePath == nullptr || dll_->RestoreState(statePath) != TW_OK) {
    DebugPrintf("Script state %s could not be restored: the scripts start empty.\n",
                statePath != nullptr ? statePath : "(none)");
    return 0;
  }
  return 1;
}

int32_t GScript::SaveGameScripts(GameOSFile* file, const char* statePath) {
  if (file == nullptr) return 0;
  // Saving and loading differ only in the archive's mode; the shared routine does the rest. A null
  // file answers 0.
  GameArchive ar(file, GameArchive::Mode::kWrite);
  return ArchiveGameScripts(ar, statePath);
}

int32_t GScript::LoadGameScripts(GameOSFile* file, const char* statePath) {
  if (file == nullptr) return 0;
  GameArchive ar(file, GameArchive::Mode::kRead);
  return ArchiveGameScripts(ar, statePath);
}

