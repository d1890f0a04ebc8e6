// The natives through which challenge and skirmish scripts steer the rival
// gods the computer plays: switching them on and off, holding their own
// choices while the script moves their hand, tuning their desires by name,
// asking for named actions, their attitude to other players, and their
// personalities kept in files. Every native names the player by number (n
// names player n - 1, 0 the neutral player) and acts on that player's
// computer player; a player without one does nothing and answers none.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/computer/computerplayer.h"
#include "game/player/computer/computerplayers.h"
#include "game/player/player.h"
#include "game/script/gscript.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// Personality files live in a folder of their own, named by a plain file name.
constexpr const char* kPersonalityFolder = "Scripts\\Personalities";
constexpr size_t kPersonalityNameMax = 64;

GComputerPlayer* ComputerPlayerOf(const GPlayer* player) {
  if (player == nullptr) return nullptr;
  auto* players = dynamic_cast<ComputerPlayers*>(&CurrentGame().ComputerPlayers());
  return players != nullptr ? players->Of(*player) : nullptr;
}

GComputerPlayer* PopComputerPlayer() { return ComputerPlayerOf(ScriptPopPlayerNumber()); }

TW3DVector PopPosition() {
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  return at;
}

GameThing* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }

// The script's file name is outside input: only a plain name (no folder, no
// "..", nothing unprintable) is taken, and always inside the personalities'
// folder, so a script can neither read nor overwrite any other file.
bool PersonalityPath(const char* name, bool forWriting, std::string* hostPath) {
  const std::string_view n = name != nullptr ? name : "";
  if (n.empty() || n.size() > kPersonalityNameMax || n == "." || n == "..") return false;
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7F || c == '\\' || c == '/' || c == ':') return false;
  platform::HostPath folder;
  if (!platform::ResolvePath(kPersonalityFolder, &folder) || folder.onCD) return false;
  if (forWriting) platform::DirectoryCreate(folder.path.c_str());
  platform::HostPath file;
  if (!platform::ResolvePath(std::string(kPersonalityFolder) + "\\" + std::string(n), &file) || file.onCD)
    return false;
  *hostPath = file.path;
  return true;
}

// A script takes the computer player: its own choices stop and it is
// switched off until a script gives it back.
void TakeComputerPlayer(GComputerPlayer& cp) {
  cp.SetPaused(true);
  if (cp.IsEnabled()) cp.SetEnabled(false);
}

}  // namespace

void Native_CALL_COMPUTER_PLAYER() {
  GComputerPlayer* cp = PopComputerPlayer();
  ScriptPush(cp != nullptr ? static_cast<uint32_t>(ScriptManage::GetHandle(cp, 0)) : 0u, VM_THING);
}

void Native_ENABLE_DISABLE_COMPUTER_PLAYER() {
  GComputerPlayer* cp = PopComputerPlayer();
  const bool on = ScriptPopWhole() != 0;
  if (cp == nullptr) return;
  cp->SetEnabled(on);
  cp->SetHandSpeed(cp->HandSpeed());
}

void Native_PAUSE_UNPAUSE_COMPUTER_PLAYER() {
  GComputerPlayer* cp = PopComputerPlayer();
  const bool on = ScriptPopWhole() != 0;
  if (cp != nullptr) cp->SetPaused(on);
}

void Native_RELEASE_COMPUTER_PLAYER() {
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->SetEnabled(false);
}

void Native_COMPUTER_PLAYER_READY() {
  GComputerPlayer* cp = PopComputerPlayer();
  const bool ready = cp != nullptr && cp->ActionState() != nullptr && !cp->ActionState()->HasCurrentAction();
  ScriptPush(ready ? 1u : 0u, VM_BOOL);
}

void Native_MOVE_COMPUTER_PLAYER_POSITION() {
  const bool fixedHeight = ScriptPop() != 0;
  const float speed = ScriptPopFloat();
  const TW3DVector at = PopPosition();
  GComputerPlayer* cp = PopComputerPlayer();
  if (cp == nullptr) return;
  TakeComputerPlayer(*cp);
  if (fixedHeight)
    cp->MoveHandToPos(at, speed);
  else
    cp->MoveHandToPosDirectY(at, speed);
}

void Native_SET_COMPUTER_PLAYER_POSITION() {
  const bool fixedHeight = ScriptPop() != 0;
  const TW3DVector at = PopPosition();
  GComputerPlayer* cp = PopComputerPlayer();
  if (cp == nullptr) return;
  if (fixedHeight)
    cp->SetHandToPos(at);
  else
    cp->SetHandToPosDirectY(at);
}

void Native_GET_COMPUTER_PLAYER_POSITION() {
  GComputerPlayer* cp = PopComputerPlayer();
  // The hand's point in world units: its height is the ground's there plus
  // the hand's own above it, as the action state keeps it.
  ScriptPushPosition(cp != nullptr ? cp->GetHandPosition() : TW3DVector{});
}

void Native_SET_COMPUTER_PLAYER_PERSONALITY() {
  const float value = ScriptPopFloat();
  const char* name = ScriptString(ScriptPop());
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->SetDesireWeight(name, value);
}

void Native_SET_COMPUTER_PLAYER_SUPPRESSION() {
  const float value = ScriptPopFloat();
  const char* name = ScriptString(ScriptPop());
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->SetDesireMultiplier(name, value);
}

void Native_FORCE_COMPUTER_PLAYER_ACTION() {
  GameThing* second = PopThing();
  GameThing* first = PopThing();
  const char* name = ScriptString(ScriptPop());
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->PerformNamedDesire(name, first, second, 1.0f);
}

void Native_QUEUE_COMPUTER_PLAYER_ACTION() {
  GameThing* second = PopThing();
  GameThing* first = PopThing();
  const char* name = ScriptString(ScriptPop());
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->QueueNamedDesire(name, first, second);
}

void Native_GAME_CLEAR_COMPUTER_PLAYER_ACTIONS() {
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->ClearQueue();
}

void Native_SET_COMPUTER_PLAYER_SPEED() {
  const float speed = ScriptPopFloat();
  if (GComputerPlayer* cp = PopComputerPlayer()) cp->SetHandSpeed(speed);
}

void Native_SET_COMPUTER_PLAYER_ATTITUDE() {
  const float attitude = ScriptPopFloat();
  GPlayer* other = ScriptPopPlayerNumber();
  GComputerPlayer* cp = PopComputerPlayer();
  // Scripts speak of half the stored attitude.
  if (cp != nullptr && other != nullptr) cp->SetAttitude(*other, attitude * 2.0f);
}

void Native_GET_COMPUTER_PLAYER_ATTITUDE() {
  GPlayer* other = ScriptPopPlayerNumber();
  GComputerPlayer* cp = PopComputerPlayer();
  ScriptPushFloat(cp != nullptr && other != nullptr ? cp->GetAttitude(*other) * 0.5f : 0.0f);
}

void Native_LOAD_COMPUTER_PLAYER_PERSONALITY() {
  const char* name = ScriptString(ScriptPop());
  GComputerPlayer* cp = PopComputerPlayer();
  std::string path;
  if (cp != nullptr && PersonalityPath(name, false, &path)) cp->LoadDesireWeights(path.c_str());
}

void Native_SAVE_COMPUTER_PLAYER_PERSONALITY() {
  const char* name = ScriptString(ScriptPop());
  GComputerPlayer* cp = PopComputerPlayer();
  std::string path;
  if (cp != nullptr && PersonalityPath(name, true, &path)) cp->SaveDesireWeights(path.c_str());
}
