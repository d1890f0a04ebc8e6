// The natives through which scripts read and set a player's standing: its
// alignment, influence (rings round things and places, the influence at a
// point, the hand's virtual influence), its alliances and its resistance to
// the wind. Two numberings are used, each native keeping its own: a player
// index (0..7 used directly) or a player number (n names player n - 1, 0 the
// neutral player). A player out of range does nothing and answers 0.
#include <cstdint>
#include <cstring>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/player/influencering.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/script/natives/natives.h"
#include "game/script/scriptdll.h"
#include "game/script/scriptmanage.h"
#include "game/world/creature/creaturealignment.h"
#include "game/world/things/groupbehaviour.h"

namespace {

constexpr int32_t kNeutralPlayerIndex = 7;

GPlayer* PlayerAtIndex(int32_t index) {
  return index >= 0 && index <= kNeutralPlayerIndex ? CurrentGame().World().PlayerRecord(index) : nullptr;
}

GPlayer* PlayerOfNumber(int32_t number) {
  if (number == 0) return PlayerAtIndex(kNeutralPlayerIndex);
  return number >= 1 && number <= 8 ? PlayerAtIndex(number - 1) : nullptr;
}

void PushHandle(int32_t handle) { ScriptPush(static_cast<uint32_t>(handle), VM_THING); }

MapCoords PopCoord() {
  TW3DVector at{};
  at.z = ScriptPopFloat();
  at.y = ScriptPopFloat();
  at.x = ScriptPopFloat();
  return MapCoords::FromWorldWithHeight(at);
}

}  // namespace

GPlayer* ScriptPopPlayerNumber() { return PlayerOfNumber(ScriptPopWhole()); }

void ScriptPushPosition(const TW3DVector& at) {
  for (float v : {at.x, at.y, at.z}) {
    uint32_t w = 0;
    std::memcpy(&w, &v, sizeof w);
    ScriptPush(w, VM_COORD);
  }
}

void Native_GET_ALIGNMENT() {
  GPlayer* player = PlayerAtIndex(static_cast<int32_t>(ScriptPop()));
  ScriptPushFloat(player != nullptr ? player->GetAlignment() : 0.0f);
}

void Native_SET_ALIGNMENT() {
  GPlayer* player = PlayerAtIndex(static_cast<int32_t>(ScriptPop()));
  const float value = ScriptPopFloat();
  if (player == nullptr || !(value >= -1.0f && value <= 1.0f)) return;
  // A script's change applies at once, not through the pending change.
  GAlignment a;
  a.value = player->alignment;
  a.Update(value);
  player->alignment = a.value;
}

void Native_INFLUENCE_OBJECT() {
  const int32_t exclusion = static_cast<int32_t>(ScriptPop());
  GPlayer* player = PlayerAtIndex(static_cast<int32_t>(ScriptPop()));
  const float radius = ScriptPopFloat();
  GameThingWithPos* thing = ScriptManage::GetThing(static_cast<int32_t>(ScriptPop()));
  InfluenceRing* ring = nullptr;
  if (player != nullptr && thing != nullptr) {
    // A group's ring goes with the group; any other thing's stays where it stood.
    if (auto* group = dynamic_cast<GroupBehaviour*>(thing)) ring = InfluenceRing::CreateForGroup(group, player, radius, exclusion);
    else ring = InfluenceRing::Create(thing->position, player, radius, exclusion);
  }
  PushHandle(ring != nullptr ? ScriptManage::GetHandle(ring, 1) : 0);
}

void Native_INFLUENCE_POSITION() {
  const int32_t exclusion = static_cast<int32_t>(ScriptPop());
  GPlayer* player = PlayerAtIndex(static_cast<int32_t>(ScriptPop()));
  const float radius = ScriptPopFloat();
  const MapCoords at = PopCoord();
  InfluenceRing* ring = player != nullptr ? InfluenceRing::Create(at, player, radius, exclusion) : nullptr;
  PushHandle(ring != nullptr ? ScriptManage::GetHandle(ring, 1) : 0);
}

void Native_GET_INFLUENCE() {
  const MapCoords at = PopCoord();
  const bool directOnly = ScriptPop() != 0;
  GPlayer* player = PlayerOfNumber(ScriptPopWhole());
  float influence = 0.0f;
  if (player != nullptr) {
    // The player's own influence (temple, worship sites, rings); without it,
    // and unless only the direct one is asked, its strong allies'.
    influence = GetOwnInfluence(at, player, nullptr);
    if (!(influence > 0.0f) && !directOnly) influence = GetPlayerInfluence(at, player, nullptr, 0.0f, true);
  }
  ScriptPushFloat(influence);
}

void Native_SET_VIRTUAL_INFLUENCE() {
  GPlayer* player = PlayerOfNumber(ScriptPopWhole());
  const bool on = ScriptPop() != 0;
  if (player == nullptr) return;
  for (GInterfaceStatus* s = player->GetFirstInterfaceStatus(); s != nullptr; s = player->GetNextInterfaceStatus(s))
    s->VirtualInfluence().disabled = on ? 0 : 1;
}

void Native_SET_PLAYER_ALLY() {
  const float percentage = ScriptPopFloat();
  GPlayer* b = PlayerOfNumber(ScriptPopWhole());
  GPlayer* a = PlayerOfNumber(ScriptPopWhole());
  // B's regard for A only: an alliance need not be returned.
  if (a != nullptr && b != nullptr) b->relations[a->GetPlayerNumber() & 7] = percentage;
}

void Native_GET_PLAYER_ALLY() {
  GPlayer* b = PlayerOfNumber(ScriptPopWhole());
  GPlayer* a = PlayerOfNumber(ScriptPopWhole());
  ScriptPushFloat(a != nullptr && b != nullptr ? b->relations[a->GetPlayerNumber() & 7] : 0.0f);
}

void Native_SET_PLAYER_WIND_RESISTANCE() {
  GPlayer* player = PlayerOfNumber(ScriptPopWhole());
  const auto on = static_cast<int32_t>(ScriptPop());
  if (player != nullptr) player->windResistance = on;
}

void Native_GET_PLAYER_WIND_RESISTANCE() {
  GPlayer* player = PlayerOfNumber(ScriptPopWhole());
  ScriptPush(player != nullptr && player->windResistance != 0 ? 1u : 0u, VM_BOOL);
}
