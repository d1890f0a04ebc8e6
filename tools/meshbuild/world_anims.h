// The default world's animation pack "Data\AllAnims.anm": one animation for
// every number of the game's animation table, described in a text source
// (data/world/animations.txt). The game's steps wait for these animations
// (their frame counts and strides are game state), so the source gives each
// number its frames, its length and how far one play carries the body.
//
// Source lines ('#' starts a comment):
//   count <n>                                  the table holds numbers 0..n-1
//   default <frames> <length ms>               every number no anim line names
//   anim <n> <name> <frames> <length ms> <stride> [cyclic]
//                                              number n's own animation
// Frames are at least 2; a name is at most 31 characters; a number is named
// once. Every animation has one part of one bone (the world's meshes are not
// skinned): its frames say how long it lasts, not how it moves.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

struct WorldAnimEntry {
  std::string name;
  std::int32_t frames = 0;
  std::int32_t duration = 0;
  float stride = 0;
  bool cyclic = false;
};

// The table in number order. False with "line N: ..." on a malformed or
// unknown line, a number outside the count or named twice.
bool ParseWorldAnimSource(const std::string& text, std::vector<WorldAnimEntry>* table, std::string* error);
Anim WorldAnimation(const WorldAnimEntry& entry);
// Writes <worldDir>/Data/AllAnims.anm from <dataDir>/world/animations.txt.
bool WriteWorldAnimPack(const std::string& dataDir, const std::string& worldDir, std::string* error);

}  // namespace meshbuild
