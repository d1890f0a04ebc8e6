// The developer panels' three bitmap fonts ("Data/SmlFont.fff",
// "Data/MedFont.fff", "Data/LrgFont.fff"): the printable ASCII characters of
// the system's DejaVu Sans rasterised at three cell heights, ink 255 on 0.
//
// Contract: a build tool, one thread; deterministic for one font file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The three files by their world paths; false with a reason when the font
// cannot be read.
bool BuildScreenFonts(std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files, std::string* error);
