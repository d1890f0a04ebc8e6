// The queries scripts ask of a thing's state and whether it has played:
// the puzzle games answer their solved test and status, the living their
// state byte.
#include <cstdint>

#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/living.h"

void Native_PLAYED() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  bool played = true;
  if (auto* puzzle = dynamic_cast<PuzzleGame*>(thing)) {
    played = puzzle->CheckSolved() != 0;
  } else if (auto* living = dynamic_cast<Living*>(thing); living != nullptr && living->AsCreature() == nullptr) {
    // Stand-in for a villager's own has-played answer: the rule of every
    // other living (its state byte is 4).
    played = living->stateRecord[0] == 4;
  }
  // Stand-in: the creature's agenda test and a weather thing's active
  // field are not asked yet; they answer played.
  ScriptPush(played ? 1u : 0u, VM_BOOL);
}

void Native_GET_OBJECT_STATE() {
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  int32_t state = 0;
  if (auto* puzzle = dynamic_cast<PuzzleGame*>(thing)) state = puzzle->GetStatus();
  else if (auto* living = dynamic_cast<Living*>(thing)) state = living->stateRecord[0];
  ScriptPush(static_cast<uint32_t>(state), VM_INTEGER);
}
