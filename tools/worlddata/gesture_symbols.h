// The gestures' ideal outlines the game's effects lay on the land: one file
// a gesture that has a drawn line ("Data/Symbols/PathSymbol<n>.cam"), its
// line's corners kept and each stretch cut by its share of the length into
// about 64 points in all. Each file, little-endian:
// its size in bytes, a zero word, the point count, then per point six
// floats: x, y, z and three zeros, the line's 0..1 square (y down) laid on
// -100..100 with z growing upwards.
//
// Contract: a build tool (any thread, no game state); deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/worlddata/world_writer.h"

inline constexpr int32_t kPathSymbolPoints = 64;

// The files relative to the world folder, by gesture number; gestures
// without a line (or numbered past 23) have none.
std::vector<std::pair<std::string, std::vector<uint8_t>>> BuildPathSymbolFiles(const std::vector<GestureDef>& gestures);
// The block of one line.
std::vector<uint8_t> BuildPathSymbolBlock(const std::vector<std::pair<float, float>>& line);
