// The turn side's reading of a creature body file ("data\ctr\<name>.cbn",
// the layout tw3dlib/creature/creature_body.h describes): the skeleton of
// the base mesh (from its T3D image, no device), the base form's stored
// animations with their events, the key bones and times, the dance
// multipliers and the mirror table. Everything the drawn body keeps for its
// meshes and skin (the other forms' meshes, hair patches, skin, eye and
// marking points) is checked for size and skipped.
//
// The checks are the drawn loader's: only creature version 21, data version
// 27 and morph version 6 are read; every count, offset and bone number is
// checked before it is kept, and a refused file gives its reason.
//
// Contract: game thread. Device free and GAME STATE: the game's creature
// body poses from what this reads, headless or drawn alike; the record owns
// its animations, and a body bound to it keeps pointers into it (the record
// must outlive the body's use).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tw3dlib/anim/joint_anim.h"
#include "tw3dlib/anim/skeleton.h"
#include "tw3dlib/creature/body_core.h"

struct MorphSpec;


struct TW3DBodyFile {
  std::string name;
  std::vector<TW3DBone> bones;
  float restSize = 1.0F;
  TW3DBodyKeys keys;
  std::vector<std::int32_t> mirror;
  std::array<std::unique_ptr<TW3DJointAnim>, kBodyAnimIds> anims;
  // Each animation's events in file order.
  std::array<std::vector<TW3DBodyEvent>, kBodyAnimIds> events;

  // Hands the file to a body: keys, skeleton, mirror table, animations and
  // events, then the load's own set-up (pose radius, half length, limb
  // spheres at the body's size).
  void Bind(TW3DBodyCore* core) const;
};

// The mesh image of a mesh name ("data\creaturemesh\<name>.T3D"), or false.
using TW3DBodyMeshLoader = bool (*)(const char* name, std::vector<std::uint8_t>* image);

// The "Creature" segment's bytes read against the animation specification;
// false with the reason in *why.
bool TW3DParseBodySegment(const std::uint8_t* data, std::uint32_t size, const MorphSpec& spec,
                          TW3DBodyMeshLoader loadMesh, TW3DBodyFile* out, std::string* why);
// The body file of a body name (a plain name below 32 characters) with the
// installation's specification and meshes; false with the reason.
bool TW3DReadBodyFile(const char* name, TW3DBodyFile* out, std::string* why);
