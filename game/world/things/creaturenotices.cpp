/*
 * Forwards an object's notification, with the object itself put first, to whichever notice set is
 * installed; the fallback set lives beside the pointer, which therefore starts valid without any
 * set-up call.
 */
#include "game/world/things/creaturenotices.h"

#include "game/core/kernel/gameworldstate.h"
#include "game/world/things/object.h"

namespace {
struct CreatureNoticeState {
  CreatureNotices nullNotices;
  CreatureNotices* notices = &nullNotices;
};
const PerGame<CreatureNoticeState> kPerGame;
}  // namespace

CreatureNotices& TheCreatureNotices() { return *kPerGame->notices; }
void SetCreatureNotices(CreatureNotices* notices) { kPerGame->notices = notices != nullptr ? notices : &kPerGame->nullNotices; }

void Object::NotifyCreatureMind(Object* mind, Object* creature, int32_t a, int32_t b) {
  TheCreatureNotices().ObjectNotice(this, mind, creature, a, b);
}
