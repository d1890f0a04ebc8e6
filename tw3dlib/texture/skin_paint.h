// TW3DSkin: paint, dirt and wounds on a creature's skin. Paint blends a
// colour into one texel; a damage stamp blends a 32 x 32 cell of the damage
// atlases over the texels around a location, fading from the fresh atlas
// (age 0) to the healed one (age 1); the colour under a surface point is read
// back. The skin textures are 16-bit (4 bits each of alpha, red, green,
// blue), 256 or 128 texels wide; a location (TW3DTexel, from
// TW3DMeshSurface::GetTexel) is halved for a 128 texture. Textures of other
// widths and textures that give no pixels are left alone.
//
// Contract: game thread only; each call locks and unlocks the texture
// itself and marks raw and painted textures for refill so the video copy
// follows. The atlases are read once, on the first stamp, from
// "data\damage_new256.raw" and "data\damage_old256.raw" (3 bytes a pixel:
// red, green, blue) with "data\damage_new256A.raw" and
// "data\damage_old256A.raw" (1 alpha byte a pixel); a missing or short file
// leaves its atlas empty, which stamps nothing. Local-only: the skin is
// drawn, nothing here feeds game state.
#pragma once

#include <cstdint>

#include "tw3dlib/mesh/surface_points.h"

struct TW3DMesh;
struct TW3DTexture;
struct TW3DTextureLock;

struct TW3DSkin {
  static constexpr int kAtlasSize = 256;
  static constexpr int kCellSize = 32;

  // 0xFFRRGGBB of the texel under the point (its group's texture, part 0),
  // each 4-bit value times 16; *colour unchanged for other widths.
  static void GetColour(const TW3DSurfacePoint& point, const TW3DMesh& mesh, std::uint32_t* colour);
  // new = round((1 - amount) x old x 16 + amount x colour) per channel, kept
  // to its top 4 bits; alpha 15. colour is blue, green, red.
  static void Paint(const TW3DMesh& mesh, const TW3DTexel& location, const std::uint8_t colour[3], float amount);
  // The location's atlas cell (row: bits 0-2 of the cell byte, column: bits
  // 3-5) centred on the location; texels outside the texture are skipped.
  static void StampDamage(const TW3DTexel& location, const TW3DMesh& mesh, float age);

  // Reads the atlases (once: a second call does nothing, even after a
  // failure).
  static void LoadDamageAtlases();
  // The atlases as 0xAARRGGBB, 256 x 256 each, row by row.
  static const std::uint32_t* NewAtlas();
  static const std::uint32_t* OldAtlas();
  // Forgets the atlases (all zero) and the loaded flag.
  static void ResetDamageAtlases();

  // The pixel operations on a locked image (256 or 128 wide), for the
  // calls above.
  static void PaintTexel(TW3DTextureLock& lock, int u, int v, const std::uint8_t colour[3], float amount);
  static void StampCell(TW3DTextureLock& lock, int u, int v, int cell, float age);
};
