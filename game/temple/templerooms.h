// The temple's seven rooms as the game builds them. Until a room's own
// class exists its place holds a TempleSceneRoom: the room's scene from its
// own files, its camera flight and free look, no controls.
//
// Contract: main thread; local-only. The rooms point to `shared`, which
// must outlive the temple.
#pragma once

#include "game/temple/hubroom.h"
#include "game/temple/templemanager.h"
#include "game/temple/templeroombase.h"

struct TempleRoomPlace {
  const char* name;
  const char* fileBase;
  TW3DVector centre;
  float radius;
};

// Room index to its name, files and place (data/citadel/rooms.txt lays the
// rooms' meshes out at these centres).
const TempleRoomPlace& TempleRoomPlaceOf(int32_t room);

// The hub asks the game through `hub`.
void InstallTempleRooms(Temple& temple, TempleRoomShared& shared, TempleHubServices hub = {});
