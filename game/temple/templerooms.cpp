/*
 * Builds the temple's rooms from one fixed table of names, file bases, centres and radii.
 * Installing first wires the shared block to the temple's doors and fade and hands it over, then
 * fills the room slots, with the hub in slot 0 and a plain scene room in the others.
 */
#include "game/temple/templerooms.h"

#include "game/temple/hubroom.h"

#include <array>
#include <memory>
#include <utility>

namespace {

constexpr float kHubRadius = 45.0f;
constexpr float kRoomRadius = 37.0f;

const std::array<TempleRoomPlace, kTempleRoomCount> kPlaces{{
    {"World Room", "main", {0, 0, 0}, kHubRadius},
    {"Creature Room", "creature", {120, 0, -120}, kHubRadius},
    {"Challenge Room", "challenge", {87, 0, -87}, kRoomRadius},
    {"Universe Room", "multi", {-87, 0, 87}, kRoomRadius},
    {"Options Room", "options", {87, 0, 87}, kRoomRadius},
    {"Save Game Room", "savegame", {-87, 0, -87}, kRoomRadius},
    {"Credits Room", "credits", {-123, 0, 0}, kRoomRadius},
}};

}  // namespace

const TempleRoomPlace& TempleRoomPlaceOf(int32_t room) {
  // An index out of range falls back to entry 0, so -1 gives the World Room.
  return kPlaces[static_cast<size_t>(room >= 0 && room < kTempleRoomCount ? room : 0)];
}

void InstallTempleRooms(Temple& temple, TempleRoomShared& shared, TempleHubServices hub) {
  shared.doors = &temple.Doors();
  shared.cameraServices.fade = &temple.Fade();
  shared.cameraServices.doors = &temple.Doors();
  temple.SetShared(&shared);
  for (int32_t i = 0; i < kTempleRoomCount; ++i) {
    const TempleRoomPlace& p = kPlaces[static_cast<size_t>(i)];
    // Only slot 0 takes `hub`, so the move inside the loop happens once.
    if (i == 0)
      temple.SetRoom(i, std::make_unique<TempleHubRoom>(p.name, p.fileBase, shared, p.centre, p.radius, std::move(hub)));
    else
      temple.SetRoom(i, std::make_unique<TempleSceneRoom>(p.name, p.fileBase, shared, p.centre, p.radius));
  }
}
