// The held people's eye meshes "Data\MISC\Eyes\*.t3d" from
// data/world/eyes.txt: per set an eyeball (a small round body textured with
// one iris cell) and four lids (arched plates over and under it).
// Contract: tool-side only (the default world), never game state.
#pragma once

#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

struct EyeSet {
  std::string suffix;  // "" for the men's and women's set
  float ballRadius = 0.0f;
  float lidWidth = 0.0f;
  float lidHeight = 0.0f;
};

// False with "line n: ..." for a faulty line or no set.
bool ParseEyeSource(const std::string& text, std::vector<EyeSet>* sets, std::string* error);
Mesh EyeballMesh(const EyeSet& set);
// The upper lid arches above the eyeball's centre, the lower one below.
Mesh EyeLidMesh(const EyeSet& set, bool upper);
// Writes every set's five meshes under <world>/Data/MISC/Eyes and lists them.
bool WriteEyeMeshes(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                    std::string* error);

}  // namespace meshbuild
