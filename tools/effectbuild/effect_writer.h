// The default world's particle effects: every effect source of data/spells
// (the effect text format, giving only what differs from the defaults) is
// read by the game's own reader, refused with its file and line when it has
// any fault, and written back in the canonical form the game saves (every
// property, in name order) under "Data/Spells/ZSpellFiles/". Also the name
// headers the effect texts use, the sprite-sheet pictures they draw with and
// the engine's effect pictures drawn from "pictures.txt" (picture_script.h).
// Contract: a build tool, one thread. Each output is written whole or not at
// all; the world folder becomes the working folder while effects are read
// (the texts name their sounds through the world's headers).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace effectbuild {

struct Result {
  std::vector<std::string> errors;
  std::vector<std::string> written;  // relative to the world folder
  bool Ok() const { return errors.empty(); }
};

// The pictures alone: the sprite sheets, the flame and smoke sheets and
// those of "pictures.txt" (when the folder has one), into
// "<worldDir>/Data/Textures/".
Result WritePictures(const std::string& sourceDir, const std::string& worldDir);

// Writes the headers, the pictures (those of "pictures.txt" when the folder
// has one; a fault of it is an error with its file and line) and every
// "SF_*.txt" of `sourceDir`.
Result WriteEffects(const std::string& sourceDir, const std::string& worldDir);

// The sprite sheet: 256 x 256 RGB cells of soft dots (8 x 8 grid), and its
// 8-bit alpha twin.
std::vector<uint8_t> SpriteSheetPixels();
std::vector<uint8_t> SpriteSheetAlpha();
// The engine's smoke sheet: 256 x 256 RGB puffs (8 x 8 grid) on black.
std::vector<uint8_t> SmokeSheetPixels();

}  // namespace effectbuild
