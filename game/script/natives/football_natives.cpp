// The football natives: a script finds a town's pitch, puts villagers into
// its teams or takes them out, names the referee, closes the pitch to all
// but its own players and ends the match. A side of 1 is the home team
// (team 0), 0 the away team (team 1). A reference that is no pitch, or no
// villager where one is asked, does nothing and answers 0.
#include <cstdint>

#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/features/football.h"
#include "game/world/people/town.h"
#include "game/world/people/villager.h"

namespace {

GameThingWithPos* PopThing() { return ScriptManage::GetThing(static_cast<int32_t>(ScriptPop())); }
Football* PopPitch() { return dynamic_cast<Football*>(PopThing()); }
Villager* PopVillager() { return dynamic_cast<Villager*>(PopThing()); }

// The villager now plays at the pitch: its footballer flag, and the pitch in
// its state's link, as a villager that came by itself has them.
void MarkPlaying(Villager* villager, Football* pitch) {
  villager->villagerFlags = static_cast<uint16_t>(villager->villagerFlags | kVillagerFootballer);
  villager->stateThing[4] = pitch;
}

}  // namespace

void Native_GET_FOOTBALL_PITCH() {
  auto* town = dynamic_cast<Town*>(PopThing());
  auto* pitch = town != nullptr ? dynamic_cast<Football*>(town->footballPitch) : nullptr;
  ScriptPush(static_cast<uint32_t>(pitch != nullptr ? ScriptManage::GetHandle(pitch, 0) : 0), VM_THING);
}

void Native_STOP_ALL_GAMES() {
  if (Football* pitch = PopPitch()) pitch->EndMatch();
}

void Native_ATTACH_TO_GAME() {
  const bool home = ScriptPop() != 0;
  Football* pitch = PopPitch();
  Villager* villager = PopVillager();
  if (pitch == nullptr || villager == nullptr) return;
  pitch->JoinTeam(villager, home);
  // Set also when the team was full: the script asked for this player.
  MarkPlaying(villager, pitch);
}

void Native_DETACH_FROM_GAME() {
  ScriptPop();  // the side: the villager leaves whichever team holds it
  Football* pitch = PopPitch();
  Villager* villager = PopVillager();
  if (pitch != nullptr && villager != nullptr) pitch->LeaveGame(villager);
}

void Native_DETACH_UNDEFINED_FROM_GAME() {
  const bool home = ScriptPop() != 0;
  if (Football* pitch = PopPitch()) pitch->DropTeamHead(home);
}

void Native_SET_ONLY_FOR_SCRIPTS() {
  Football* pitch = PopPitch();
  const bool on = ScriptPop() != 0;
  if (pitch != nullptr) pitch->open = on ? 0 : 1;
}

void Native_START_MATCH_WITH_REFEREE() {
  Villager* referee = PopVillager();
  Football* pitch = PopPitch();
  if (pitch == nullptr || referee == nullptr) return;
  pitch->SetReferee(referee);
  MarkPlaying(referee, pitch);
}

void Native_GAME_TEAM_SIZE() {
  const bool home = ScriptPop() != 0;
  Football* pitch = PopPitch();
  const size_t size = pitch != nullptr ? pitch->teams[home ? 0 : 1].size() : 0;
  ScriptPushFloat(static_cast<float>(size));
}
