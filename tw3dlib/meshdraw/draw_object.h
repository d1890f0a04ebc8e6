// TW3DDrawObject: the few facts about the display object being drawn that the
// mesh drawers and the height sets read, until the object module supplies its
// own display objects: its mesh and world matrix, whether it asks to be left
// out of height sets, its blend's per-vertex height offsets, the width of its
// vertex offsets and its snow-faces switch. The object module will fill these
// from its own records (or replace this file).
//
// Contract: a plain record owned by the caller; the drawers only read it
// through the draw state while a draw runs. Local-only.
#pragma once

#include <cstdint>

#include "tw3dlib/maths/matrix.h"

struct TW3DMesh;

struct TW3DDrawObject {
  TW3DMesh* mesh = nullptr;
  TW3DMatrix world{{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}};
  // Set: height sets are not built for the object.
  bool skipHeightSet = false;
  // The blend's height offsets, one per vertex of every primitive of every
  // part in mesh order, added to y; null when the object is not blended.
  const float* blendHeights = nullptr;
  // The vertex-offset array holds (x, y, z) per vertex (else y only).
  bool wideOffsets = false;
  // The snow pass draws separate faces with slope-chosen texture positions.
  std::int32_t snowFaces = 0;
  // The vertex-offset array belongs to the object (the cut and pick
  // drawers read it then).
  bool hasVertexOffsets = false;
  // Skinned parts are posed in world space (complex objects).
  bool worldBones = false;
  // The cut drawer leaves out the band that closes the cut.
  bool noCutBand = false;
  // The citadel's shell casts with every triangle.
  bool citadel = false;
};
