// The game's four 3-D fonts ("Data/j0", "Data/f1", "Data/fneutral",
// "Data/f3", each a ".met" and a ".fnt"): the system's DejaVu Sans (bold for
// the second and fourth) rasterised into 80-pixel cells, the characters the
// font tool writes. Labels, panels and help texts in the world draw with them.
//
// Contract: a build tool, one thread; deterministic for one font file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The eight files by their world paths; false with a reason when a font
// cannot be read or encoded.
bool BuildTextFonts(std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files, std::string* error);
