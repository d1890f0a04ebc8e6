/*
 * Passes the hand's record through one field sequence for both writing and reading, so the order
 * here is the saved layout.
 */
#include "game/player/handrecord.h"

#include "game/core/kernel/gamearchive.h"
#include "game/world/things/object.h"

namespace {
constexpr int32_t kHandStates = 11;
}

bool HandSaveRecord::Archive(GameArchive& ar) {
  ar.Field(state);
  if (ar.Reading() && ar.Ok() && (state < 0 || state >= kHandStates)) {
    ar.Fail("a hand state outside 0..10");
    return false;
  }
  ar.Thing(held);
  // Checked only on reading. A null reference, meaning an empty hand, passes; the failure shows in
  // the final Ok().
  if (ar.Reading() && held != nullptr && dynamic_cast<Object*>(held) == nullptr)
    ar.Fail("the hand holds a thing that is no object");
  ar.Field(holdKind);
  ar.Fields(displaySettings);
  ar.Field(heldRadius);
  ar.Fields(position);
  ar.Thing(effect);
  ar.Thing(effectOwner);
  ar.Field(onBone);
  return ar.Ok();
}

