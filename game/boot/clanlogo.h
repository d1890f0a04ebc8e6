// The clans' logos: a clan's BMP picture (outside input: the online
// service hands out what a clan's founder stored) reduced to 64 x 64 grey
// values, and the 256 x 256 atlas of 16-bit texels (alpha, red, green,
// blue at four bits each) whose 64 x 64 tiles hold the channel dialog's six
// logo slots (0 to 4 the teams' clans, 5 the clan selected on the clans
// page) as white texels with the grey as their alpha.
//
// Contract: any thread, no state. A BMP is read only within its bytes; one
// that lies about its size or is of a kind not read here is refused whole
// with a reason. LOCAL-only: nothing here feeds game state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kLobbyPictureSide = 256;
inline constexpr int32_t kClanLogoSide = 64;
inline constexpr int32_t kClanLogoSlots = 6;
inline constexpr int32_t kSelectedClanLogo = 5;
// The largest clan picture taken (a 64 x 64 picture of 32-bit pixels is
// 16 KB; a larger one is reduced).
inline constexpr size_t kMaxClanPictureBytes = 1u << 20;
inline constexpr int32_t kMaxClanPictureSide = 1024;
// 256 x 256 texels, row by row: alpha, red, green, blue at four bits each
// (the builders below make it that size).
using LobbyTexels = std::vector<uint16_t>;
inline constexpr size_t kLobbyTexels = size_t{kLobbyPictureSide} * kLobbyPictureSide;
using ClanLogo = std::array<uint8_t, kClanLogoSide * kClanLogoSide>;

// A clan's BMP picture as 64 x 64 grey values, row by row from the top:
// every logo pixel the mean grey of the picture's pixels it covers. Read
// are uncompressed pictures of 24 or 32 bits a pixel and of 8 bits with a
// palette, stored bottom-up or top-down. False with the reason for
// anything else: too short for its headers, not a BMP, a size, depth,
// compression or palette not read, or pixel rows past the file's end.
bool ReadClanLogo(const std::vector<uint8_t>& bmp, ClanLogo* logo, std::string* why);

// The slot's 64 x 64 tile of the logo atlas (tile column slot mod 4, row
// slot / 4) takes the logo: white texels with the grey's high four bits as
// their alpha. A null logo clears the tile (the slot shows nothing).
void PutClanLogo(LobbyTexels* atlas, int32_t slot, const ClanLogo* logo);
// The texture coordinates of a slot's tile: left, top, right, bottom.
std::array<float, 4> ClanLogoArea(int32_t slot);
// Where a logo is drawn in a rectangle: centred, a square of side the
// smaller of its width and height less 10.
std::array<int32_t, 4> ClanLogoPlace(int32_t x0, int32_t y0, int32_t x1, int32_t y1);

