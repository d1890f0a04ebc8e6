// The temple's save-game pictures: 256 x 256 compressed images on disk,
// handed to the snapshot code as plain RGB buffers (3 bytes a pixel, red,
// green, blue, rows top first) through a 16-bit surface in the display's
// pixel format.
//
// Contract: game thread, with the renderer's device open (without one a load
// leaves the buffer as it was and a save writes nothing). The caller owns the
// buffer, which must hold kTemplePictureBytes. Local-only.
#pragma once

#include <cstdint>

constexpr int kTemplePictureSize = 256;
constexpr std::uint32_t kTemplePictureBytes = kTemplePictureSize * kTemplePictureSize * 3;

// A missing file, or an old raw picture of exactly kTemplePictureBytes,
// clears the buffer to zeros ("LoadTextureCitadel %s not present\n").
// True when the picture was read into the buffer; a file that is there but
// is no picture leaves the buffer as it was and answers false.
bool LoadTextureCitadel(const char* path, std::uint8_t* rgb);
// Writes the picture only when the image could be made from it.
void SaveTextureCitadel(const std::uint8_t* rgb, const char* path);
