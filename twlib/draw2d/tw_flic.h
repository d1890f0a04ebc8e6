// TWFlic: BMP pictures, sprite sheets and FLC animations into TWImage
// pictures (24-bit, or the screen's 16-bit format with load mode bit 2).
//
// Contract: main thread. Pictures are appended to the caller's TWSpriteSet,
// which owns them. Every size, count and offset read from a file is checked
// against the file's real length; bad files give an error and leave the set
// as it was. Local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/twlog/tw_return.h"
#include "twlib/draw2d/tw_image.h"

inline constexpr int TW_LOAD_MARKER_TRANSPARENT = 1;
inline constexpr int TW_LOAD_16BIT = 2;

class TWFlic {
 public:
  // A path of the game (as the data name it); the CD folder is tried second.
  static TW_RETURN LoadBmp(const char* path, TWImage* out);
  static TW_RETURN LoadBmpForScreen(const char* path, TWImage* out);
  // marker: a 24-bit colour 0x00RRGGBB or null (the sheet's top-left pixel).
  static TW_RETURN LoadImage(const char* path, TWSpriteSet* set, const std::uint32_t* marker, int mode, int* count,
                             TWFlic* reader);
  TW_RETURN ReadFlc(const char* path, TWSpriteSet* set, int mode, int* count = nullptr);
  TW_RETURN ReadFlcHeader(const char* path);
  // Decoding from memory (the file paths above end here).
  static TW_RETURN LoadSheet(const std::uint8_t* data, std::size_t size, TWSpriteSet* set,
                             const std::uint32_t* marker, int mode, int* count);
  TW_RETURN DecodeFlc(const std::uint8_t* data, std::size_t size, TWSpriteSet* set, int mode, int* count);

  std::uint16_t Frames = 0;
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  std::uint32_t FirstFrameOffset = 0;
  std::uint8_t Palette[256][3] = {};
  std::uint8_t KeyColour[3] = {};
  bool KeySet = false;
  struct Offset {
    std::int16_t X, Y;
  };
  std::vector<Offset> Offsets;
};

// Reads a whole file named as the game names it (the CD folder second).
bool TWReadWholeFile(const char* path, std::vector<std::uint8_t>* out);
