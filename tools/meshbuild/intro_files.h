// The opening land's staged files: the giant hand's mesh
// "Data\MISC\hand_intro.t3d" and its two animations, and the boats'
// animations "Data\MISC\Boat1.anm" and "Boat2.anm", made from
// data/world/intro.txt (the hand's form from data/world/hand.txt).
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <string>
#include <vector>

#include "tools/meshbuild/hand_mesh.h"

namespace meshbuild {

struct IntroHandAnim {
  std::string name;
  std::int32_t duration = 1000, frames = 2;
  float riseFrom = 0, riseTo = 0, curlFrom = 0, curlTo = 0, thumbFrom = 0, thumbTo = 0;
};
struct IntroBoatAnim {
  std::string name;
  std::int32_t duration = 1000, frames = 2;
  float xFrom = 0, zFrom = 0, xTo = 0, zTo = 0, bob = 0;
};
struct IntroSource {
  float handScale = 1.0f;
  std::vector<IntroHandAnim> hands;
  std::vector<IntroBoatAnim> boats;
};

// False with "line N: ..." on a malformed or unknown line.
bool ParseIntroSource(const std::string& text, IntroSource* source, std::string* error);
// The hand's mesh enlarged by the scale (vertices and bone places).
Mesh IntroHandMesh(const HandSource& hand, float scale);
Anim IntroHandAnimation(const HandSource& hand, float scale, const IntroHandAnim& a);
Anim IntroBoatAnimation(const IntroBoatAnim& a);
// Writes the files under <worldDir>/Data/MISC; the names written are added
// to `written`.
bool WriteIntroFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                     std::string* error);

}  // namespace meshbuild
