// The room-scene walk (TW3DMesh::DrawRoomScene): a room mesh whose parts
// carry lightmaps (drawn in a first pass) and per-part records (a bone slot
// with its pivot, two matrices and a box), changed part by part by the
// caller's override records, with the part under the pointer picked.
//
// Contract: game thread only, inside the frame. The caller sets the draw
// state's object, matrices, light and bone cursor (the first bone matrix)
// and its pick point (the pointer); the walk leaves the draw state's matrix,
// colours and second stage as it found them. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"
#include "tw3dlib/maths/vector.h"
#include "tw3dlib/meshdraw/draw_state.h"

struct TW3DMaterial;
struct TW3DMesh;

// One override, records sorted by ascending part index.
struct TW3DRoomOverride {
  static constexpr std::int32_t kHidden = 0, kNormal = 1, kTexturePage = 2;
  std::int32_t part = 0;
  std::int32_t mode = kNormal;
  std::uint32_t tint = 0xFFFFFFFFu;  // modulates the object colour
  std::uint32_t added = 0;           // added to the specular colour
  TW3DMatrix matrix{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  TW3DMaterial* material = nullptr;
  TW3DTexturePage page{0.0f, 0.0f, 1.0f, 1.0f};
};

namespace TW3DRoomScene {
// Set by the room code around a draw: parts without a bone slot are hidden.
std::uint8_t& BonedPartsOnly();
// The point under the pointer on the last picked part, in the frame of the
// part's box.
TW3DVector& PickedPoint();
}  // namespace TW3DRoomScene
