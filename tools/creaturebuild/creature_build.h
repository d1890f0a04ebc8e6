// The creature species' body files from data/world/creature.txt (the body:
// bones, boxes, body targets, key bones and times) and
// data/world/ctrspec27.txt (the animation slots): the base and target meshes
// "Data\creaturemesh\<name>.T3D", the animation specification
// "Data\ctrspec27.txt" and one body file "Data\CTR\<body>.cbn" for every
// body name, each holding a procedural animation for every slot the
// specification asks for. A slot without its animation, or whose animation
// breaks its kind (cyclic, not cyclic, odd or even frame count), stops the
// build with the slot's name.
//
// Contract: a build tool, one thread; reads only what it is given.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/meshbuild/mesh_writer.h"
#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/anim/morph_spec.h"
#include "tw3dlib/creature/creature_body.h"

namespace creaturebuild {

struct BoneSource {
  std::string name;
  std::int32_t parent = -1;
  float offset[3] = {0, 0, 0};
};

struct BoxSource {
  std::int32_t bone = 0;
  float centre[3] = {0, 0, 0};
  float half[3] = {0, 0, 0};
};

struct TargetSource {
  std::int32_t form = 0;  // 2..7
  std::string mesh;
  float girth = 1, stretch = 1, tint = 1;
};

struct CreatureSource {
  std::string mesh;
  std::vector<BoneSource> bones;
  std::vector<BoxSource> boxes;
  std::vector<std::uint8_t> torso, limb;  // per bone
  std::vector<TargetSource> targets;
  std::map<std::string, std::int32_t> keyBones;
  std::map<std::string, std::int32_t> times;
  std::vector<std::string> bodies;
  std::int32_t Bone(const std::string& name) const;
};

// False with "line N: ..." on a faulty line, an unknown bone, a parent that
// comes later, or a missing key bone, key time or body name.
bool ParseCreatureSource(const std::string& text, CreatureSource* source, std::string* error);

// The mesh of a form: 1 the base, 2..7 a target (same topology).
meshbuild::Mesh BuildFormMesh(const CreatureSource& source, int form);
// Each bone's rest offset in a form.
std::vector<TW3DJointTriple> FormOffsets(const CreatureSource& source, int form);

// An animation for every slot of the specification that asks for one, by
// slot id; false with the slot's name when one cannot be made.
bool BuildAnimations(const CreatureSource& source, const MorphSpec& spec,
                     std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds>* anims, std::string* error);
// Every slot that asks for an animation has one that keeps its kind's
// condition, and no slot marked "-" has one; false with the slot's name.
bool CheckAnimations(const MorphSpec& spec, const std::array<std::unique_ptr<TW3DJointAnim>, kMorphAnimIds>& anims,
                     std::string* error);

// The whole body of `name` in memory, ready for TW3DCreature::SaveBody.
bool BuildBody(const CreatureSource& source, const MorphSpec& spec, const std::string& name, TW3DCreature* body,
               std::string* error);

// Writes every file above under <worldDir> and lists them in `written`.
bool WriteCreatureFiles(const std::string& dataDir, const std::string& worldDir, std::vector<std::string>* written,
                        std::string* error);

}  // namespace creaturebuild
