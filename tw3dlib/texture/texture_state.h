// The texture module's private state, shared by its source files only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/d3d/d3d.h"

struct TW3DTexture;

namespace tw3dtexture {

struct ModuleState {
  bool open = false;
  int live = 0;
  TW3DTexture* head = nullptr;
  TW3DTexture** pack = nullptr;  // TW3DMem array of packCount records
  int packCount = 0;
  std::uint32_t uploads = 0;
  platform::d3d::Texture* staging[5] = {};
  int mode565 = 0;
  int lowResolution = 0;
  int meshSource555 = 0;
  int compressedBlitQuirk = 0;
  int prepareOnly = 0;
  std::uint32_t (*clock)() = nullptr;
  // The held use stamp and how many holders are inside (0: none held).
  std::uint32_t heldStamp = 0;
  int stampHolders = 0;
  std::uint8_t* rawBuffer = nullptr;  // the raw-file reader's buffer, freed at close
  // Picture files found missing and reported (each name once a program).
  std::set<std::string> missingReported;
};

ModuleState& State();
// The engine clock in milliseconds.
std::uint32_t Now();
// Reports a picture file that is not there (once per name), so that a
// missing file shows in the log instead of only as a blank on the screen;
// true when the file is missing.
bool CheckPictureFile(const char* name);
// 555 -> 565: red and green up one bit.
inline std::uint16_t To565(std::uint16_t p) { return static_cast<std::uint16_t>((p & 0xFFE0) << 1 | (p & 0x1F)); }

}  // namespace tw3dtexture
