// The logo screen's pictures: the 64 x 64 logo "Data/twlogo.raw" (three
// bytes a pixel, row by row) drawn from its cell art (data/world/logo.txt:
// "colour <letter> RRGGBB" lines, then rows of cells between '|' marks, 32
// rows of 32 cells, each cell 2 x 2 pixels), and the particle sheet
// "Data/Textures/gatheringtext.raw" with its alpha: the rounded corner the
// text panels are cut from in u, v 0..0.25 and a soft glow in cell 5 of the
// eight-column sprite sheet, the logo's particles.
//
// Contract: a build tool, one thread; deterministic (no clock, no random).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

inline constexpr int kLogoArtCells = 32;

// False with "line N: ..." on a malformed line, an unknown letter or a
// picture that is not 32 x 32 cells.
bool BuildLogoPicture(const std::string& art, std::vector<std::uint8_t>* picture, std::string* error);
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> BuildParticleSheet();
