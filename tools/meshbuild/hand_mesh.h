// The hand file "Data\CTR\hh.hbn": a segmented file whose segment "Hand"
// holds the hand version (0), the data version (5) and the hand's body: its
// skinned mesh and its poses, made from a text source of bones, boxes and
// pose curls (data/world/hand.txt describes the form).
//
// The body, little-endian: u32 mesh size, the T3D mesh image (padded to 4
// bytes), i32 pose count, then per pose i32 number, i32 frame count, i32
// bone count and frames x bones parent-relative matrices of twelve floats.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"

namespace meshbuild {

struct HandPose {
  std::int32_t number = 0;
  std::int32_t frames = 1;
  float curlFrom = 0, curlTo = 0, thumbFrom = 0, thumbTo = 0;
};

struct HandSource {
  Mesh mesh;  // one skinned part
  std::vector<std::string> boneNames;
  std::vector<HandPose> poses;
};

// False with "line N: ..." on a malformed line, an unknown or repeated bone,
// a bone whose parent comes later, or no bones.
bool ParseHandSource(const std::string& text, HandSource* source, std::string* error);
// The body bytes that follow the two version words.
std::vector<std::uint8_t> WriteHandBody(const HandSource& source);
// Writes <worldDir>/Data/CTR/hh.hbn from <dataDir>/world/hand.txt and the
// hand's body specification <worldDir>/Data/hndspec5.txt from
// <dataDir>/world/hndspec5.txt.
bool WriteHandFile(const std::string& dataDir, const std::string& worldDir, std::string* error);

}  // namespace meshbuild
