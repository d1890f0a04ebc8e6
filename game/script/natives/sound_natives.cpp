// The natives through which scripts play sound effects and spoken lines,
// choose the music, attach music to things and switch the camera's turning
// sound. Everything goes to the game's sound (GameSound, the sound manager
// in a drawn game, silence headless) and changes no game state. The
// queries (a sample or line playing, wave output, the music reached, the
// music's range) answer this machine's sound, as the camera natives answer
// this machine's view; a script that waits on them must not steer shared
// state by the answer.
#include <cstdint>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/sound.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "tw3dlib/maths/vector.h"

namespace {

// The id words of spoken lines: a player's (or spirit's) and the game's;
// a stop of the game's line uses the ids below them.
constexpr uint32_t kSayIdByPlayer = 9997;
constexpr uint32_t kSayIdByGame = 9999;
constexpr uint32_t kSayStopIdAdviser = 9996;
constexpr uint32_t kSayStopIdGame = 9998;
// The text kind of the advisers' lines (stopped with the adviser's id).
constexpr int32_t kTextKindAdviser = 2;
// The say table's rows: a larger text id reads row 0.
constexpr int32_t kSayRows = 6974;
// The music types a thing may carry.
constexpr int32_t kFirstThingMusic = 1;
constexpr int32_t kLastThingMusic = 84;

GameSound& Sound() { return CurrentGame().Sound(); }
GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

TW3DVector PopPosition() {
  TW3DVector p;
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  return p;
}

int32_t SayRow(int32_t textId) { return textId < 0 || textId >= kSayRows ? 0 : textId; }

bool ThingMusicType(int32_t type) { return type >= kFirstThingMusic && type <= kLastThingMusic; }

void PushBool(bool v) { ScriptPush(v ? 1u : 0u, VM_BOOL); }

}  // namespace

void ScriptPlaySay(int32_t textId, bool placed, bool byPlayer, const TW3DVector* at) {
  const uint32_t id = byPlayer ? kSayIdByPlayer : kSayIdByGame;
  Sound().PlayScriptSay(SayRow(textId), id, placed ? at : nullptr, placed);
}

void Native_PLAY_SOUND_EFFECT() {
  const bool placed = ScriptPop() != 0;
  const TW3DVector at = PopPosition();
  const int32_t bank = ScriptPopWhole();
  const int32_t sound = ScriptPopWhole();
  Sound().PlayScriptSample(bank, sound, static_cast<uint32_t>(sound), &at, placed);
}

void Native_GAME_PLAY_SAY_SOUND_EFFECT() {
  const bool placed = ScriptPop() != 0;
  const TW3DVector at = PopPosition();
  const int32_t textId = ScriptPopWhole();
  const bool byPlayer = ScriptPop() != 0;
  ScriptPlaySay(textId, placed, byPlayer, &at);
}

void Native_STOP_SOUND_EFFECT() {
  const int32_t bank = ScriptPopWhole();
  const int32_t sound = ScriptPopWhole();
  const bool spoken = ScriptPop() != 0;
  if (!spoken) {
    Sound().StopScriptSample(bank, sound, static_cast<uint32_t>(sound));
    return;
  }
  const int32_t row = SayRow(sound);
  if (CurrentGame().Help().TextSpeakerKind(row) != kTextKindAdviser) {
    Sound().StopScriptSay(row, kSayStopIdGame);
    Sound().StopScriptSay(row, kSayIdByPlayer);
  } else {
    Sound().StopScriptSay(row, kSayStopIdAdviser);
  }
}

void Native_GAME_SOUND_PLAYING() {
  const int32_t bank = ScriptPopWhole();
  const int32_t sound = ScriptPopWhole();
  PushBool(Sound().ScriptSamplePlaying(bank, sound, static_cast<uint32_t>(sound)));
}

void Native_SAY_SOUND_EFFECT_PLAYING() {
  const int32_t textId = ScriptPopWhole();
  const bool byPlayer = ScriptPop() != 0;
  PushBool(Sound().ScriptSayPlaying(SayRow(textId), byPlayer ? kSayIdByPlayer : kSayIdByGame));
}

void Native_START_MUSIC() {
  // The statement's "at" value is taken and not used.
  (void)ScriptPop();
  const int32_t type = ScriptPopWhole();
  Sound().ClearMusicLine();
  Sound().SetScriptMusic(type);
}

void Native_STOP_MUSIC() { Sound().SetScriptMusic(0); }

void Native_MUSIC_PLAYED_OBJECT() {
  GameThingWithPos* thing = PopThing();
  PushBool(thing == nullptr || Sound().ThingMusicPlayed(thing));
}

// Without wave output a script that waits for music goes on once the
// player has read the current text.
void Native_MUSIC_PLAYED_TYPE() {
  const int32_t type = ScriptPopWhole();
  if (Sound().WaveInstalled()) {
    PushBool(type != Sound().CurrentMusic());
  } else {
    PushBool(CurrentGame().Help().IsTextRead());
  }
}

void Native_LAST_MUSIC_LINE() {
  const auto line = static_cast<int32_t>(ScriptPopFloat());
  if (Sound().WaveInstalled()) {
    PushBool(Sound().MusicLine() >= line);
  } else {
    PushBool(CurrentGame().Help().IsTextRead());
  }
}

void Native_ATTACH_MUSIC() {
  GameThingWithPos* thing = PopThing();
  const int32_t type = ScriptPopWhole();
  if (thing != nullptr && ThingMusicType(type)) Sound().AttachThingMusic(type, thing);
}

void Native_DETACH_MUSIC() {
  if (GameThingWithPos* thing = PopThing()) Sound().DetachThingMusic(thing);
}

void Native_MOVE_MUSIC() {
  GameThingWithPos* to = PopThing();
  GameThingWithPos* thing = PopThing();
  if (thing != nullptr && to != nullptr) Sound().MoveThingMusic(thing, to);
}

void Native_ENABLE_DISABLE_MUSIC() {
  GameThingWithPos* thing = PopThing();
  const int32_t on = ScriptPopWhole();
  if (thing != nullptr) Sound().EnableThingMusic(thing, on);
}

void Native_SET_MUSIC_PLAY_POSITION() {
  const TW3DVector at = PopPosition();
  GameThingWithPos* thing = PopThing();
  if (thing != nullptr) Sound().SetThingMusicPosition(thing, MapCoords::FromWorldWithHeight(at));
}

void Native_RESTART_MUSIC() {
  if (GameThingWithPos* thing = PopThing()) Sound().RestartThingMusic(thing);
}

void Native_GET_MUSIC_OBJ_DISTANCE() {
  GameThingWithPos* thing = PopThing();
  ScriptPushFloat(thing != nullptr ? Sound().ThingMusicDistance(thing) : 0.0f);
}

void Native_GET_MUSIC_ENUM_DISTANCE() {
  const int32_t type = ScriptPopWhole();
  ScriptPushFloat(ThingMusicType(type) ? Sound().MusicTypeDistance(type) : 0.0f);
}

void Native_SOUND_EXISTS() { PushBool(Sound().WaveInstalled()); }
