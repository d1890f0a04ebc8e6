// TW3DShadow's resources for the stick shadows of moving people: the 32 x 32
// alpha blob texture loaded from ".\Data\Textures\human_shadow.raw", its
// two-sided material and the sun direction the sticks are laid away from.
// Made by the renderer's start and released by its finish; the drawing comes
// with the shadow module.
//
// Contract: game thread only. The module owns the texture and material
// between Setup and Release. Local-only.
#pragma once

#include "tw3dlib/maths/vector.h"

struct TW3DMaterial;
struct TW3DTexture;

struct TW3DShadow {
  // Builds the texture and material (a missing file gives a blank blob).
  // Runs again after a Release, so a renderer restart has its material.
  static void Setup();
  static void Release();

  static TW3DTexture* Texture();
  static TW3DMaterial* Material();
  static const TW3DVector& SunDirection();
};
