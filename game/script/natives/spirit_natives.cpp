// The spirit adviser and dialogue natives: which spirit a script means, its
// moves, pointing and looking, its animations, and the dialogue that one
// task at a time holds while the spirits speak. Everything goes to the game's
// help system (HelpSystem); headless there is none and the spirits' moves
// do nothing, while the dialogue is free to take.
//
// Contract: game thread, inside the machine's call of the calling task. The
// spirits' moves are LOCAL presentation (spirit types 3 and 4 read the local
// player's alignment, type 5 the quick generator, both only to pick which
// spirit shows). The dialogue owner is set only here and by the help's own
// scripts, the same on every machine.
#include <algorithm>
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creaturealignment.h"
#include "tw3dlib/maths/vector.h"

namespace {

constexpr uint32_t kOrdinaryScriptType = 1;
constexpr uint32_t kHelpScriptType = 2;
// The highest animation row a script may play.
constexpr int32_t kLastSpiritAnimation = 80;
// Text ids from here on count as text 0.
constexpr int32_t kTextRows = 6974;
constexpr int32_t kSpeakerGoodKind = 2, kSpeakerEvilKind = 3;

HelpSystem& Help() { return CurrentGame().Help(); }

uint32_t CallingTask() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr ? dll->TaskNumber() : 0;
}

uint32_t TaskType(uint32_t task) {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr && task != 0 ? dll->GetScriptType(task) : 0;
}

// The calling script's help flag: set for help scripts.
bool HelpFlag() {
  ScriptDLL* dll = TheScriptDLL();
  return dll != nullptr && dll->GetCurrentScriptType() == kHelpScriptType;
}

int32_t LocalAlignmentBand() {
  GameContext& game = CurrentGame();
  GPlayer* player = game.World().PlayerRecord(game.Control().LocalPlayerNumber());
  return player != nullptr ? GAlignment::ToBand(player->GetAlignment()) : 3;
}

// A script's spirit argument as spirit 1 (good) or 2 (evil).
int32_t PopSpirit() {
  const auto type = static_cast<int32_t>(ScriptPop());
  switch (type) {
    case 2: return 2;
    case 3: return LocalAlignmentBand() < 3 ? 2 : 1;
    case 4: return LocalAlignmentBand() >= 3 ? 2 : 1;
    case 5: return GameQuickRand(100) > 50 ? 2 : 1;
    default: return 1;
  }
}

TW3DVector PopPosition() {
  TW3DVector p{0.0f, 0.0f, 0.0f};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

// A screen fraction kept to the screen.
float Fraction(float v) { return v >= 0.0f && v <= 1.0f ? v : std::clamp(v == v ? v : 0.0f, 0.0f, 1.0f); }

void PushBool(bool b) { ScriptPush(b ? 1u : 0u, VM_BOOL); }

}  // namespace

void Native_SPIRIT_EJECT() {
  const int32_t spirit = PopSpirit();
  Help().SpiritEject(spirit, HelpFlag());
}

void Native_SPIRIT_APPEAR() {
  const int32_t spirit = PopSpirit();
  Help().SpiritEject(spirit, true);
}

void Native_SPIRIT_HOME() {
  const int32_t spirit = PopSpirit();
  Help().SpiritHome(spirit, HelpFlag());
}

void Native_SPIRIT_DISAPPEAR() {
  const int32_t spirit = PopSpirit();
  Help().SpiritHome(spirit, true);
}

void Native_SPIRIT_POINT_POS() {
  const auto flag = static_cast<int32_t>(ScriptPop());
  const TW3DVector at = PopPosition();
  const int32_t spirit = PopSpirit();
  Help().SpiritPointAtPosition(spirit, at, flag);
}

void Native_SPIRIT_POINT_GAME_THING() {
  const auto flag = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t spirit = PopSpirit();
  if (thing != nullptr) Help().SpiritPointAtThing(spirit, thing, flag);
}

void Native_LOOK_GAME_THING() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  const int32_t spirit = PopSpirit();
  if (thing != nullptr) Help().SpiritLookAtThing(spirit, thing);
}

void Native_LOOK_AT_POSITION() {
  const TW3DVector at = PopPosition();
  const int32_t spirit = PopSpirit();
  Help().SpiritLookAtPosition(spirit, at);
}

void Native_STOP_POINTING() { Help().SpiritStopPointing(PopSpirit()); }
void Native_STOP_LOOKING() { Help().SpiritStopLooking(PopSpirit()); }

void Native_PLAY_SPIRIT_ANIM() {
  const float speed = ScriptPopFloat();
  const auto animation = static_cast<int32_t>(ScriptPop());
  const float y = ScriptPopFloat();
  const float x = ScriptPopFloat();
  const int32_t spirit = PopSpirit();
  // A row the advisers do not have plays nothing.
  if (animation < 0 || animation > kLastSpiritAnimation) return;
  Help().SpiritPlayAnimation(spirit, Fraction(x), Fraction(y), animation, speed);
}

void Native_SPIRIT_PLAYED() { PushBool(!Help().SpiritAnimationPlaying(PopSpirit())); }

void Native_CLING_SPIRIT() {
  const float y = ScriptPopFloat();
  const float x = ScriptPopFloat();
  Help().SpiritCling(PopSpirit(), Fraction(x), Fraction(y));
}

void Native_FLY_SPIRIT() {
  const float y = ScriptPopFloat();
  const float x = ScriptPopFloat();
  Help().SpiritFly(PopSpirit(), Fraction(x), Fraction(y));
}

void Native_SPIRIT_SCREEN_POINT() {
  const float y = ScriptPopFloat();
  const float x = ScriptPopFloat();
  Help().SpiritPointAtScreen(PopSpirit(), Fraction(x), Fraction(y));
}

void Native_SPIRIT_SPEAKS() {
  auto text = static_cast<int32_t>(ScriptPop());
  const int32_t spirit = PopSpirit();
  if (text >= kTextRows || text < 0) text = 0;
  const int32_t kind = Help().TextSpeakerKind(text);
  const int32_t speaker = kind == kSpeakerGoodKind ? 1 : kind == kSpeakerEvilKind ? 2 : 0;
  PushBool(speaker != 0 && speaker == spirit);
}

void Native_IS_SPIRIT_READY() { PushBool(!Help().IsSpiritBusy()); }

void Native_START_DIALOGUE() {
  HelpSystem& help = Help();
  const uint32_t task = CallingTask();
  uint32_t owner = help.DialogueOwner();
  if (owner == 0) {
    help.SpiritHome(1, false);
    help.SpiritHome(2, false);
    PushBool(help.TakeDialogue(task));
    return;
  }
  if (owner == task) {
    PushBool(true);
    return;
  }
  // An ordinary script takes the dialogue from a help script.
  if (TaskType(owner) == kHelpScriptType && TaskType(task) == kOrdinaryScriptType) {
    if (GScript* host = TheScriptHost()) host->StopHelpScripts();
    owner = help.DialogueOwner();
  }
  PushBool(owner == 0 && help.TakeDialogue(task));
}

void Native_END_DIALOGUE() {
  HelpSystem& help = Help();
  const uint32_t task = CallingTask();
  if (help.DialogueOwner() != task) return;
  const bool quick = HelpFlag();
  help.SpiritHome(1, quick);
  help.SpiritHome(2, quick);
  help.EndDialogue(task);
  if (GScript* host = TheScriptHost()) {
    host->creatureSound = 1;
    host->secondMusic = 0;
  }
}

// The advisers' comments on the camera's turning (first form) and tilting
// (second form) speed: LOCAL sound.
void Native_START_ANGLE_SOUND_TURN() { Help().StartAngleSound(0, ScriptPop() != 0); }
void Native_START_ANGLE_SOUND_TILT() { Help().StartAngleSound(1, ScriptPop() != 0); }
