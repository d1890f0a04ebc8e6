// Pictures and sprite containers of the software 2-D drawing.
//
// Contract: main thread. A TWImage owns nothing; its pixels live in the
// TWSpriteSet that loaded them (or with the caller). Local-only.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"

struct TWImage {
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  // Width x Height pixels, rows top first: 2 bytes a pixel (screen format)
  // or 3 bytes (blue, green, red).
  std::uint8_t* Pixels = nullptr;
};

struct TWSpriteSet {
  std::int32_t Kind = 1;
  TWImage* Images = nullptr;
  std::int32_t Count = 0;

  // Frees every picture's pixels (unless kept) and the array; TW_ERROR when empty.
  TW_RETURN Free(bool keepPixels = false);
  TW_RETURN RemoveImage(int index);
  TW_RETURN RemoveImages(int first, int last);
};

// Allocation of picture pixels (the engine allocator); null on failure.
std::uint8_t* TWImageAllocPixels(std::size_t bytes);
void TWImageFreePixels(std::uint8_t* pixels);

struct TWSprite {
  std::uint32_t Flags = 0;
  std::int16_t OffsetX = 0;
  std::int16_t OffsetY = 0;
  TWImage* Image = nullptr;

  struct Rect {
    int Left, Top, Right, Bottom;
  };
  TW_RETURN Draw(int x, int y, int zoom) const { return Draw(x, y, zoom, Flags); }
  TW_RETURN Draw(int x, int y, int zoom, std::uint32_t flags) const;
  TW_RETURN Draw16(int x, int y, int zoom) const { return Draw16(x, y, zoom, Flags); }
  TW_RETURN Draw16(int x, int y, int zoom, std::uint32_t flags) const;
  TW_RETURN Draw24(int x, int y, int zoom) const { return Draw24(x, y, zoom, Flags); }
  TW_RETURN Draw24(int x, int y, int zoom, std::uint32_t flags) const;
  TW_RETURN Draw24To16(int x, int y, int zoom) const { return Draw24To16(x, y, zoom, Flags); }
  TW_RETURN Draw24To16(int x, int y, int zoom, std::uint32_t flags) const;
  TW_RETURN DrawAny(int x, int y, int zoom) const { return DrawAny(x, y, zoom, Flags); }
  TW_RETURN DrawAny(int x, int y, int zoom, std::uint32_t flags) const;
  Rect GetRect(int x, int y) const;
};

struct TWSpriteFrame {
  TWSprite* Sprites = nullptr;
  std::int32_t Count = 0;
  TW_RETURN Draw(int x, int y, int zoom) const;
  TW_RETURN DrawAny(int x, int y, int zoom) const;
  TWSprite::Rect GetRect(int x, int y) const;
  int HitTest(int px, int py) const;
};

struct TWSpriteAnimation {
  TWSpriteFrame* Frames = nullptr;
  std::int32_t Count = 0;
  TW_RETURN Draw(int frame, int x, int y, int zoom) const;
  TWSprite::Rect GetRect(int frame, int x, int y) const;
  int HitTest(int frame, int px, int py) const;
};

struct TWSpriteAnimationSet {
  TWSpriteAnimation* Animations = nullptr;
  std::int32_t Count = 0;
  TW_RETURN Draw(int animation, int frame, int x, int y, int zoom) const;
  TWSprite::Rect GetRect(int animation, int frame, int x, int y) const;
};
