// The temple rooms' camera flights (".cam"), glow files (".glw") and main
// meshes (".t3d", for a room with a shell) of the default world, from
// "data/citadel/rooms.txt" (its lines: room, key, glow, shell, part,
// glowpart, parts, door, sign, ring, end; see the file's head), into
// "Data/Citadel/Engine/<room>.cam", "<room>.glw" and "<room>.t3d", and the
// saved-games room's empty frame (frames) into
// "Data/Textures/PictureTexture.raw" and the scrolls' parchment (parchment)
// into "Data/Textures/ChallengeScroll.raw", and the creature room's trophy
// icons (belt, medal) into "Data/Citadel/Icons/I_BELT_<name>_0<grade>.t3d"
// and "I_MEDAL_<name>0<grade>.t3d" with their colours' picture
// "Data/Textures/icons.raw", and the hub's map markers (marker) into
// "Data/Citadel/Icons/I_<kind>_on_map.t3d". A room
// with fewer than two keys or a line that does not read is an error naming
// the line.
//
// Contract: a build tool, one thread; deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

bool BuildTempleRoomFiles(const std::string& source, std::vector<std::pair<std::string, std::vector<uint8_t>>>* files,
                          std::string* error);
