// The channel dialog's pictures: the map picture (a map's thumbnail as
// 16-bit texels with its temples and towns marked as discs in their
// players' colours) and the six clan logos (a clan's BMP picture reduced to
// 64 x 64 grey values, kept as white texels with the grey as their alpha;
// slots 0 to 4 the teams' clans, 5 the clan selected on the clans page).
// Both live in 256 x 256 textures of the 4444 format and are drawn as
// quads by the dialog.
//
// Contract: main thread; the textures need the renderer's open textures
// (without them nothing is made or drawn, and the texels are still built).
// The logos are read by clanlogo.h. LOCAL-only: nothing here feeds game
// state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/boot/clanlogo.h"

class ServerLandscapeMap;
struct TW3DMaterial;
struct TW3DTexture;

// A thumbnail cell's texel: 0 for a black cell (nothing there), else full
// alpha with the high four bits of each component.
uint16_t MapPictureTexel(uint8_t red, uint8_t green, uint8_t blue);

// The map picture: the texels cleared, the thumbnail's cells laid row by
// row from the top left, then a disc of radius 1 at each temple and of
// radius 2 at each town (only those inside the picture; a disc's points
// outside it are left out) in its player's colour (`playerColours`, 8
// ARGB values by player; `neutral` for a marker with no player) at four
// bits a component with full alpha. The side in cells, 0 (nothing laid)
// when the map has no thumbnail loaded.
uint32_t BuildMapPicture(const ServerLandscapeMap& map, const uint32_t playerColours[8], uint32_t neutral,
                         LobbyTexels* texels);

// What the information list says of a pictured map: language text 4209,
// 4217 and 4218 for maps 1 to 3, else the map's name.
std::u16string MapPictureDescription(uint32_t mapId, const std::u16string& name);

// A 256 x 256 texture of 4444 texels with its material, uploaded whole
// when its texels change.
class LobbyPictureTexture {
 public:
  LobbyPictureTexture() = default;
  ~LobbyPictureTexture() { Release(); }
  LobbyPictureTexture(const LobbyPictureTexture&) = delete;
  LobbyPictureTexture& operator=(const LobbyPictureTexture&) = delete;

  // Makes the texture when it is not made yet; false without a device.
  bool Create();
  void Release();
  // Copies the texels into the texture (made first when needed); texels
  // of another size are not taken.
  void Upload(const LobbyTexels& texels);
  // A quad in layout units with the texture area (0..1) in the colour
  // (its alpha multiplied by the toolkit's); nothing without a texture.
  void Draw(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const std::array<float, 4>& area, uint32_t colour) const;
  bool Made() const { return material_ != nullptr; }

 private:
  TW3DTexture* texture_ = nullptr;
  TW3DMaterial* material_ = nullptr;
};
