// The pictures the camera and its help draw with, made from nothing but
// shapes: the interface sheet (bubble frame pieces, pointer arrows, a key
// cap), the mouse sheet (4 x 4 cells: the mouse with no, the grab, the
// action or both buttons lit, with a wheel, and four steps of a turning
// wheel) and the force-field wall's texture. Each is a 256 x 256 picture of
// red, green, blue bytes with an 8-bit alpha twin ("<name>a.raw").
// Contract: a build tool (any thread, no game state).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Paths relative to the world folder ("Data/Textures/...") and their bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildCameraPictures();
