// The world family's start handlers gathered into one table, and the queue
// builder its rows share.
#include "game/world/creature/creatureactionsworld.h"

#include <vector>

#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/things/object.h"

// Wraps a creature's agenda so that handlers can queue steps, faces and targets in short form. The
// queue keeps no steps of its own: Add and Final pass straight to the agenda, and the other
// queries read the creature's current plan, body or home. The last function joins the three part
// tables into one.
WorldQueue::WorldQueue(CreatureAgenda& agenda) : agenda_(agenda), creature_(agenda.GetCreature()) {}

void WorldQueue::Add(int32_t subAction, const SubArgument& argument, int32_t look, WorldFace face) {
  agenda_.Add(subAction, argument, look, face.expression, face.milliseconds);
}

void WorldQueue::Final(int32_t subAction, const SubArgument& argument, int32_t look, WorldFace face) {
  agenda_.AddFinal(subAction, argument, look, face.expression, face.milliseconds);
}

// Returns 1, the failed result, so that a handler can set the text and leave in one statement.
int32_t WorldQueue::Fail(const char* text) {
  creature_->SetActivityText(text, 1, 1);
  return 1;
}

GameThing* WorldQueue::Target() const { return creature_->mind.plan.target; }
GameThing* WorldQueue::Second() const { return creature_->mind.plan.extra; }
Object* WorldQueue::Held() const { return creature_->body.heldObject; }
float WorldQueue::Size() const { return creature_->GetDisplayHeight(); }

TW3DVector WorldQueue::Home() const {
  TW3DVector home;
  creature_->homePoint.ToWorld(&home);
  return home;
}

TW3DVector WorldQueue::PointOf(GameThing* thing) { return ThingWorldPoint(thing); }

float WorldQueue::ApproachDistance(GameThing* thing) const {
  // A null thing or one that is no Object counts as radius 0. With a creature radius of 10, an
  // object of radius 5 gives 1.2 x 15 = 18, and a thing without a radius gives 12.
  auto* object = dynamic_cast<Object*>(thing);
  const float radius = object != nullptr ? object->GetRadius() : 0.0f;
  return 1.2f * (radius + creature_->GetRadius());
}

CreatureStartHandlerTable CreatureWorldStartHandlers() {
  // Built once from the parts' tables; a constant of the program after.
  static const std::vector<CreatureStartHandlerEntry> all = [] {
    std::vector<CreatureStartHandlerEntry> entries;
    for (CreatureStartHandlerTable part : {CreatureWorldFetchStartHandlers(), CreatureWorldPlayStartHandlers(),
                                           CreatureWorldAttentionStartHandlers()})
      entries.insert(entries.end(), part.begin(), part.end());
    return entries;
  }();
  return all;
}
