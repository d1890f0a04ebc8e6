// The player symbols the game ships: the choose-symbol sheet's sixteen
// built-in symbols ("Data/Textures/OriginalChooseSymbol.raw" with its alpha,
// 64 x 64 tiles in a 4 x 4 grid, white with the shape as alpha) and the
// rival gods' symbol files ("Data/Textures/<name>.cps", 64 x 64 bytes, and
// "<name>L.cps", 32 x 32), drawn from the shape words of
// data/world/symbols.txt ("symbol <shape>" sixteen times, "rival <name>
// <shape>").
//
// Contract: a build tool, one thread; deterministic.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// False with "line N: ..." on an unknown word or shape, or not sixteen symbols.
bool BuildSymbolFiles(const std::string& source, std::vector<std::pair<std::string, std::vector<std::uint8_t>>>* files,
                      std::string* error);
// The coverage 0..1 of a shape at (x, y) in -1..1 (y down); -1 for an unknown shape.
float SymbolShape(const std::string& shape, float x, float y);
