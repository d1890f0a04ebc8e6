// The default world's dance files: the dance figures ".\data\<name>.dan"
// (from data/world/danceshapes.txt: 256 points spread evenly along each
// figure's strokes, 16.16 on the unit scale), the five dance-light textures
// "Data/Textures/DanceLight<Colour>.raw" (6 x 6 pixels of 8-bit red, green,
// blue, a bright middle fading to the edge) and the ring dance every dance
// record names, "Data/Dances/Ring.dnc" (version 2: one group of up to
// twelve dancers walking the circle once in 30 seconds, 20 world units
// across).
//
// Contract: a build tool, one thread; deterministic (no clock, no random).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// False with `error` (file and line) for a malformed source.
bool BuildDanceFiles(const std::string& shapesSource, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* out,
                     std::string* error);
