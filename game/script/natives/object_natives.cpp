// Placing and removing things: a thing set down at a point by a script, and
// a thing deleted (plainly, fading or exploding). Groups given to the delete
// native are disbanded whatever the mode.
#include "game/core/kernel/mapcoords.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/script/scriptthings.h"
#include "game/world/creature/creature.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/whale.h"
#include "tw3dlib/maths/vector.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"

void Native_SET_POSITION() {
  TW3DVector p{};
  p.z = ScriptPopFloat();
  p.y = ScriptPopFloat();
  p.x = ScriptPopFloat();
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  if (thing == nullptr || (thing->mapFlags & (kMapFlagInFlight | kObjectKeptOut)) != 0) return;
  MapCoords at = MapCoords::FromWorldWithHeight(p);
  // Only a marker keeps its height above the ground.
  if (dynamic_cast<ScriptMarker*>(thing) == nullptr) at.height = 0.0f;
  auto* object = dynamic_cast<Object*>(thing);
  if (object == nullptr) {
    thing->SetPosition(at);
    return;
  }
  if (object->IsInMap() == 0) return;
  object->SetPositionInCell(at);
  if (object->display != nullptr) object->BuildDisplayMatrix(&object->display->matrix);
  // Set down, not moved: a whale's drawing does not glide from where it was.
  if (auto* whale = dynamic_cast<Whale*>(object)) whale->previous = whale->position;
  // A living the scripts hold stops where it was put.
  if (auto* living = dynamic_cast<Living*>(object); living != nullptr && (living->mapFlags & kMapFlagScriptHeld) != 0)
    SetLivingScriptState(living, kScriptStateReleased);
}

void Native_OBJECT_DELETE() {
  const auto mode = static_cast<int32_t>(ScriptPop());
  const auto handle = static_cast<int32_t>(ScriptPop());
  GameThingWithPos* thing = ScriptManage::GetThing(handle);
  if (thing == nullptr) return;
  ScriptManage::DisbandGroup(handle);
  // A puzzle goes with its pieces, whatever the mode.
  if (auto* puzzle = dynamic_cast<PuzzleGame*>(thing)) {
    puzzle->DeleteWithPieces();
    return;
  }
  auto* object = dynamic_cast<Object*>(thing);
  switch (mode) {
    case 0:
      thing->Remove(false);
      break;
    case 1:
      // Its display fades out where it stood (a thing without one stays);
      // the creature fades out over 2 s and stays.
      if (object == nullptr) break;
      if (Creature* creature = object->AsCreature()) {
        creature->SetFadeTarget(1.0f, 2.0f, 0);
        break;
      }
      CurrentGame().Display().AddFadingCopy(object);
      object->Remove(false);
      break;
    case 2:
      // The explosion of its display is the particle effects' to draw.
      if (object != nullptr) object->Remove(false);
      break;
    default:
      // Mode 3 blows up a temple's heart, which is not built; any other
      // mode removes nothing.
      break;
  }
}
