/*
 * Answers questions and orders about leashes by first finding the right GLeashStatus, then reading
 * it or passing the order on. Callers with a player number go through PlayerLeash to that player's
 * active status, while callers with a creature go through LeashHolder, which searches the statuses
 * of the creature's owner. No leash state is kept here. When no status or leash is found, orders
 * do nothing and questions get null, false, zero or the default mode.
 */
#include "game/core/state/stateleash.h"

#include "game/core/state/gamestate.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"

namespace {
Creature* AsCreatureThing(GameThing* thing) { return thing != nullptr ? thing->AsCreature() : nullptr; }
}  // namespace

// The range check must come before the indexing: -1 or kPlayerCount gives null instead of reading
// outside the players array.
GLeashStatus* StateLeash::PlayerLeash(int32_t player) {
  if (player < 0 || player >= kPlayerCount) return nullptr;
  GInterfaceStatus* s = game_.players[player].GetActiveInterfaceStatus();
  return s != nullptr ? &s->Leash() : nullptr;
}

void StateLeash::SetLeashOff(GInterfaceStatus* status, bool off) {
  if (status != nullptr) status->Leash().enabled = !off;
}

void StateLeash::ClearLeashAttached(GInterfaceStatus* status) {
  if (status != nullptr) status->Leash().attached = false;
}

// Acts on a leash that is attached but has no thing on it; one that is loose or tied to something
// is left as it is. A player without a creature passes null on to AttachCreature.
void StateLeash::ReleaseEmptyLeash(GInterfaceStatus* status) {
  if (status == nullptr) return;
  GLeashStatus& leash = status->Leash();
  if (!leash.attached || leash.leashedThing != nullptr) return;
  GPlayer* player = status->GetPlayer();
  leash.AttachCreature(player != nullptr ? player->creature : nullptr, false);
}

// The pointer is handed out only while LeashedThingLive agrees, so callers get null for a thing
// that is no longer live.
Object* StateLeash::LeashedThing(GInterfaceStatus* status) {
  return status != nullptr && status->Leash().LeashedThingLive() ? status->Leash().leashedThing : nullptr;
}

bool StateLeash::LeashAttached(GInterfaceStatus* status) { return status != nullptr && status->Leash().attached; }

float StateLeash::LeashSlack(GInterfaceStatus* status) { return status != nullptr ? status->Leash().slackLength : 0.0f; }

void StateLeash::SetLeashMode(GPlayer& player, int32_t mode) {
  if (GLeashStatus* leash = PlayerLeash(player.GetPlayerNumber())) leash->SetLeashMode(mode, &player);
}

void StateLeash::FreeLeash(GPlayer& player, GameThing* creature) {
  if (GLeashStatus* leash = PlayerLeash(player.GetPlayerNumber())) leash->ReleaseThing(AsCreatureThing(creature));
}

// Both arguments are narrowed first, so a thing of the wrong kind reaches TieTo as null.
void StateLeash::TieLeash(GPlayer& player, GameThing* creature, GameThing* object) {
  GLeashStatus* leash = PlayerLeash(player.GetPlayerNumber());
  if (leash != nullptr) leash->TieTo(AsCreatureThing(creature), dynamic_cast<Object*>(object));
}

// The attached flag alone decides, and the first attached status in the owner's order wins. A
// thing that is no creature, or a creature without an owner, has no holder.
GInterfaceStatus* StateLeash::LeashHolder(Object* creature) {
  Creature* c = AsCreatureThing(creature);
  if (c == nullptr || c->Owner() == nullptr) return nullptr;
  const GPlayer& owner = *c->Owner();
  for (GInterfaceStatus* s = owner.GetNextInterfaceStatus(nullptr); s != nullptr; s = owner.GetNextInterfaceStatus(s))
    if (s->Leash().attached) return s;
  return nullptr;
}

void StateLeash::DetachCreature(Object* creature) {
  GInterfaceStatus* holder = LeashHolder(creature);
  if (holder != nullptr) holder->Leash().DetachCreature(AsCreatureThing(creature));
}

void StateLeash::ReleaseCreatureFromLeash(Object* creature) {
  GInterfaceStatus* holder = LeashHolder(creature);
  if (holder != nullptr) holder->Leash().AttachCreature(AsCreatureThing(creature), false);
}

int32_t StateLeash::LeashMode(int32_t player) {
  GLeashStatus* leash = PlayerLeash(player);
  return leash != nullptr ? leash->mode : kLeashModeDefault;
}

// Modes 1 to 3 pass, so 0 and 4 are refused. The player tests stand before the array access
// because the && chain stops at the first failure.
bool StateLeash::CreatureAllowsLeashMode(int32_t player, int32_t mode) {
  return mode >= 1 && mode <= 3 && player >= 0 && player < kPlayerCount && game_.players[player].creature != nullptr;
}

bool StateLeash::LeashAttachedEmpty(int32_t player) {
  GLeashStatus* leash = PlayerLeash(player);
  return leash != nullptr && leash->attached && leash->leashedThing == nullptr;
}
