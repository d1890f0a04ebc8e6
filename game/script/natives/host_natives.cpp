// The natives that set and read the script host's own switches: the screen
// fade, the leash, highlight and creature-sound switches, the alignment
// music, the bookmark statement (which changes nothing) and the save a script
// asks for (the game saves at the turn's end).
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/sound.h"
#include "game/script/gscript.h"
#include "game/script/scriptmanage.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {
// The save slots a script may name (the continue slot is the last).
constexpr int32_t kLastScriptSaveSlot = 20;

// The drawn game's start and stop of the creature's falling sequence (none:
// headless).
bool (*g_fallingStart)() = nullptr;
void (*g_fallingStop)() = nullptr;

// A whole number kept in a byte, as the fade's colour and time are.
uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(static_cast<uint32_t>(v) & 0xFFu); }
}  // namespace

void Native_SET_FADE() {
  // A time of 200 is -56 in its signed byte: the screen is covered at once.
  const auto seconds = static_cast<int8_t>(LowByte(ScriptPopWhole()));
  const uint8_t blue = LowByte(ScriptPopWhole());
  const uint8_t green = LowByte(ScriptPopWhole());
  const uint8_t red = LowByte(ScriptPopWhole());
  if (GScript* host = TheScriptHost(); host != nullptr) host->StartFade(red, green, blue, seconds);
}

void Native_SET_FADE_IN() {
  const auto seconds = static_cast<int8_t>(LowByte(ScriptPopWhole()));
  if (GScript* host = TheScriptHost(); host != nullptr) host->EndFade(seconds);
}

// Sequence 2 is the creature's falling sequence (switched on, the fade is
// cleared at once); 1 the in-game introduction video.
// Stand-in: the game state plays no in-game video for scripts: sequence 1 only clears the fade. Replaced by:
// the drawn game's in-game video of "data\intro.bik" and its frame timing.
void Native_SET_AVI_SEQUENCE() {
  const int32_t sequence = ScriptPopWhole();
  const int32_t on = ScriptPopWhole();
  if (sequence != 1 && sequence != 2) return;
  if (on == 0) {
    if (sequence == 2 && g_fallingStop != nullptr) g_fallingStop();
    return;
  }
  if (sequence == 2 && g_fallingStart != nullptr) g_fallingStart();
  if (GScript* host = TheScriptHost(); host != nullptr) host->EndFade(0);
}

void SetFallingSequenceSwitch(bool (*start)(), void (*stop)()) {
  g_fallingStart = start;
  g_fallingStop = stop;
}

void Native_FADE_FINISHED() {
  GScript* host = TheScriptHost();
  ScriptPush(host == nullptr || host->IsFadeFinished() ? 1u : 0u, VM_BOOL);
}

void Native_SET_INTERFACE_INTERACTION() {
  const int32_t level = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->SetInterfaceInteraction(static_cast<uint32_t>(level));
}

void Native_SET_INTERFACE_CITADEL() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->templeSwitch = static_cast<uint32_t>(on);
}

void Native_SET_DRAW_LEASH() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->leashDrawing = static_cast<uint32_t>(on);
}

void Native_SET_DRAW_HIGHLIGHT() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->highlightDrawing = static_cast<uint32_t>(on);
}

void Native_SET_CREATURE_SOUND() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->creatureSound = static_cast<uint32_t>(on);
}

// The game sound switched off stops every sample at once; lines of the
// advisers and villagers still play while it is off.
void Native_SET_GAME_SOUND() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->gameSound = on == 0 ? 1u : 0u;
  if (on == 0) CurrentGame().Sound().StopAllSamples();
}

void Native_ATTACH_SOUND_TAG() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t bank = ScriptPopWhole();
  const int32_t sample = ScriptPopWhole();
  const int32_t mode = ScriptPopWhole();
  if (thing != nullptr) CurrentGame().Sound().AttachSoundTag(thing, sample, bank, mode);
}

void Native_DETACH_SOUND_TAG() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t bank = ScriptPopWhole();
  const int32_t sample = ScriptPopWhole();
  if (thing != nullptr) CurrentGame().Sound().DetachSoundTag(thing, sample, bank);
}

void Native_ENABLE_DISABLE_ALIGNMENT_MUSIC() {
  const int32_t on = ScriptPopWhole();
  if (GScript* host = TheScriptHost(); host != nullptr) host->alignmentMusic = static_cast<uint32_t>(on);
}

void Native_SET_BOOKMARK_POSITION() {
  for (int i = 0; i < 4; ++i) (void)ScriptPop();
}

void Native_SAVE_GAME_IN_SLOT() {
  const int32_t slot = ScriptPopWhole();
  GScript* host = TheScriptHost();
  if (host == nullptr) return;
  // The slot names a folder of the save folder: one outside the game's
  // slots saves nothing.
  if (slot < 0 || slot > kLastScriptSaveSlot) {
    DebugPrintf("A script asked to save in slot %d, which is no save slot: nothing is saved\n", slot);
    return;
  }
  host->RequestSaveInSlot(slot);
}
