/*
 * Applies the leash commands to the player who sent them. Each row finds the sender's player or
 * interface status again from the command, and a row that misses what it needs returns without
 * reporting anything. The rows keep no state of their own: results land in the leash system, the
 * sender's leash status, the creature or the temple heart.
 */
#include "game/core/state/leashcommands.h"

#include <cmath>

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"
#include "game/player/interfacestatus.h"
#include "game/player/leashstatus.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/creature/creature.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"

namespace {

constexpr uint32_t kModeAt = 12;
constexpr uint32_t kLengthAt = 16;

// The sender's number is range-checked before it picks a record, so -1 or kPlayerRecords itself
// gives null, as does an unused player.
GPlayer* Sender(const CheckedCommand& c) {
  PlayerWorld* world = ThePlayerWorld();
  if (world == nullptr || c.sender < 0 || c.sender >= kPlayerRecords) return nullptr;
  GPlayer* player = world->PlayerRecord(c.sender);
  return player != nullptr && player->type != kPlayerUnused ? player : nullptr;
}

GInterfaceStatus* SenderStatus(const CheckedCommand& c) {
  GPlayer* player = Sender(c);
  return player != nullptr ? player->GetActiveInterfaceStatus() : nullptr;
}

// Leash and heart are set independently: a sender with no temple or heart still gets the leash
// mode.
void LeashModeRow(const CheckedCommand& c, void*) {
  const int32_t mode = c.record->Int16(kModeAt);
  if (GPlayer* player = Sender(c)) CurrentGame().Leash().SetLeashMode(*player, mode);
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(c.sender) : nullptr;
  if (temple != nullptr && temple->heart != nullptr) temple->heart->SetLeashMode(mode);
}

// 91: the sender's leash lets the creature go when it holds it.
void LetGoRow(const CheckedCommand& c, void*) {
  GPlayer* player = Sender(c);
  GInterfaceStatus* status = SenderStatus(c);
  if (player == nullptr || status == nullptr || player->creature == nullptr) return;
  // Only the status that holds the creature may release it; a leash held by another status stays
  // as it is.
  if (CurrentGame().Leash().LeashHolder(player->creature) != status) return;
  status->Leash().AttachCreature(player->creature, false);
}

// 92: a thing: the creature is led to it; none: a creature on the leash is
// let go.
void ToObjectRow(const CheckedCommand& c, void*) {
  GPlayer* player = Sender(c);
  GInterfaceStatus* status = SenderStatus(c);
  Creature* creature = player != nullptr ? player->creature : nullptr;
  if (status == nullptr || creature == nullptr) return;
  GLeashStatus& leash = status->Leash();
  // The cast also gives null for a thing that is not an Object, so that too takes the let-go path.
  auto* thing = dynamic_cast<Object*>(c.thing);
  if (thing == nullptr || thing == creature) {
    if (CurrentGame().Leash().LeashHolder(creature) != nullptr) leash.AttachCreature(creature, false);
    return;
  }
  // Tested after the let-go path, so a disabled leash can still release but not tie.
  if (!leash.enabled) return;
  leash.TieTo(creature, thing);
  // TieTo returns nothing here, so the attached flag decides whether the creature starts
  // following.
  if (!leash.attached) return;
  creature->SetActivityText("pulled by leash", 1, 1);
  creature->FollowLeash();
}

// 62: the sender's leash's length (and half of it its slack).
void LengthRow(const CheckedCommand& c, void*) {
  GInterfaceStatus* status = SenderStatus(c);
  const float length = c.record->Float(kLengthAt);
  // NaN, infinity and negatives such as -1 leave the old length in place; 0 is accepted.
  if (status != nullptr && std::isfinite(length) && length >= 0.0f) status->Leash().SetLength(length);
}

}  // namespace

void InstallLeashCommands(CommandDispatcher& dispatcher) {
  dispatcher.SetHandler(kCmdLeashMode, &LeashModeRow, nullptr);
  dispatcher.SetHandler(kCmdLeashLetGo, &LetGoRow, nullptr);
  dispatcher.SetHandler(kCmdLeashToObject, &ToObjectRow, nullptr);
  dispatcher.SetHandler(kCmdLeashLength, &LengthRow, nullptr);
}
