// Counts the headless land tests read off the game: the standing buildings
// of a class, and the lines of a kind in a written land's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/world/things/thinglists.h"

namespace testsupport {

// The multi-cell things of the class that stand (are not removed).
template <class T>
int32_t CountStanding() {
  int32_t n = 0;
  for (ThingListNode* at = MultiMapFixedList().head; at != nullptr; at = at->next)
    if (dynamic_cast<T*>(at->thing) != nullptr && (at->thing->flags & kThingRemoved) == 0) ++n;
  return n;
}

// How often `what` stands in the text.
inline int32_t CountOf(const std::string& text, const std::string& what) {
  int32_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace testsupport
