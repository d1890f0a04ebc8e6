#include "game/world/things/creaturenotices.h"

#include "game/world/things/object.h"

namespace {
CreatureNotices g_nullNotices;
CreatureNotices* g_notices = &g_nullNotices;
}  // namespace

CreatureNotices& TheCreatureNotices() { return *g_notices; }
void SetCreatureNotices(CreatureNotices* notices) { g_notices = notices != nullptr ? notices : &g_nullNotices; }

void Object::NotifyCreatureMind(Object* mind, Object* creature, int32_t a, int32_t b) {
  TheCreatureNotices().ObjectNotice(this, mind, creature, a, b);
}
