/*
 * Joins the eating, resting, casting and fighting tables, in that order, into one list that is
 * built on the first call and handed out unchanged afterwards.
 */
#include "game/world/creature/creatureactionsownbody.h"

#include <vector>

CreatureStartHandlerTable CreatureOwnBodyStartHandlers() {
  // The themes' tables joined once: a constant of the program.
  static const std::vector<CreatureStartHandlerEntry> entries = [] {
    std::vector<CreatureStartHandlerEntry> all;
    for (CreatureStartHandlerTable part :
         {OwnBodyEatingHandlers(), OwnBodyRestingHandlers(), OwnBodyCastingHandlers(), OwnBodyFightingHandlers()})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return entries;
}
