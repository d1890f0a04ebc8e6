// The texts of the owner's lesson chooser for one remembered deed.
#include <cstdio>

#include "game/world/creature/creature.h"
#include "game/world/creature/creatureactiontable.h"
#include "game/world/creature/creatureattribute.h"
#include "game/world/creature/creaturelearning.h"

namespace {

std::string TypeName(const CreatureDeedObject& o) {
  return AttributeValueName(attributekind::kType, o.description.ObjectType());
}

std::string Format(const char* format, const char* a, const char* b, const char* c = "") {
  // snprintf cuts a longer text to 511 characters and still ends it properly.
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

}  // namespace

// Builds the button texts and the label for one deed. The desire and method buttons are there for
// each deed; the target and object buttons come between them when they apply, giving two to four
// in a fixed order.
CreatureLessonChoice CreatureLessonChoiceTexts(const Creature& c, const CreatureContext& deed, float feedback) {
  CreatureLessonChoice out;
  // A feedback of 0 counts as a reward, as it does in the learning tree's sign.
  const char* w = feedback >= 0.0f ? "Reward" : "Punish";
  const std::string desire = CreatureDesireName(deed.desire);
  const char* action = IsCreatureAction(deed.action) ? CreatureActionTableRow(deed.action).name : "";
  const bool target = deed.target.Present();
  // A deed whose object is the creature itself involved no choice of object, so it gets neither
  // that button nor the mention in the label.
  const bool object = deed.object.thing != &c;
  out.buttons.push_back(Format("%s %s", w, desire.c_str()));
  if (target) out.buttons.push_back(Format("%s %s on %s", w, desire.c_str(), TypeName(deed.target).c_str()));
  if (object)
    out.buttons.push_back(Format("%s choosing %s when having %s", w, TypeName(deed.object).c_str(), desire.c_str()));
  out.buttons.push_back(Format("%s %s as method of satisfying %s", w, action, desire.c_str()));
  out.label = "Feedback for Action: " + desire;
  if (target) out.label += " on " + TypeName(deed.target);
  out.label += std::string(": ") + action;
  if (object) out.label += " on " + TypeName(deed.object);
  if (deed.extra.Present()) out.label += " using " + TypeName(deed.extra);
  return out;
}
