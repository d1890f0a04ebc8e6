// The gesture icon sheets: every gesture of the default world drawn as a
// small picture of its stroke, for the texts that show a gesture inline
// ("$g<n>"). Two 256 x 256 sheets ("Data/Textures/S_Gesture0.raw" and
// "S_Gesture1.raw", red, green, blue bytes, with their 8-bit alpha twins),
// each a 4 x 4 grid of 64-pixel cells: gesture n is cell n % 16 of sheet
// n / 16, cells read left to right, then down. Gesture 0 ("None") and
// numbers no gesture has stay empty.
// Contract: a build tool (any thread, no game state).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/worlddata/world_writer.h"

// The four files (each sheet, then its alpha), relative to the world folder.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildGestureIconSheets(
    const std::vector<GestureDef>& gestures);
