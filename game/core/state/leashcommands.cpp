#include "game/core/state/leashcommands.h"

#include "game/core/command/commandcodes.h"
#include "game/core/command/commanddispatch.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/leash.h"
#include "game/player/player.h"
#include "game/player/playerworld.h"
#include "game/world/temple/citadelheart.h"
#include "game/world/temple/temple.h"

namespace {

constexpr uint32_t kModeAt = 12;

void LeashModeRow(const CheckedCommand& c, void*) {
  const int32_t mode = c.record->Int16(kModeAt);
  if (PlayerWorld* world = ThePlayerWorld(); world != nullptr && c.sender >= 0 && c.sender < kPlayerRecords) {
    GPlayer* player = world->PlayerRecord(c.sender);
    if (player != nullptr && player->type != kPlayerUnused) CurrentGame().Leash().SetLeashMode(*player, mode);
  }
  Temples* temples = BoundTemples();
  Citadel* temple = temples != nullptr ? temples->Of(c.sender) : nullptr;
  if (temple != nullptr && temple->heart != nullptr) temple->heart->SetLeashMode(mode);
}

}  // namespace

void InstallLeashCommands(CommandDispatcher& dispatcher) { dispatcher.SetHandler(kCmdLeashMode, &LeashModeRow, nullptr); }
