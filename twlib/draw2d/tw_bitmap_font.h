// TWBitmapFont: a font whose glyphs are pictures (glyph i draws character
// 32 + i), drawn by the sprite blitters inside the screen's text rectangle.
//
// Contract: main thread; drawing between TWScreen::Lock and Unlock. The font
// owns its glyph set. Local-only.
#pragma once

#include <cstdint>

#include "platform/twlog/tw_return.h"
#include "twlib/draw2d/tw_image.h"

class TWBitmapFont {
 public:
  // Draw flags of DrawText.
  static constexpr std::uint32_t kRight = 0x02;
  static constexpr std::uint32_t kJustify = 0x04;
  static constexpr std::uint32_t kCentre = 0x08;
  static constexpr std::uint32_t kNoWrap = 0x20;
  static constexpr std::uint32_t kColoured = 0x40;

  TWBitmapFont() = default;
  ~TWBitmapFont() { Free(); }
  TWBitmapFont(const TWBitmapFont&) = delete;
  TWBitmapFont& operator=(const TWBitmapFont&) = delete;

  // depthFlag: the image loader's mode (3 for a 16-bit screen, 1 for 24-bit).
  TW_RETURN Load(const char* fileName, int depthFlag);
  // Takes the glyphs of a set made elsewhere (the set is emptied).
  void Adopt(TWSpriteSet* glyphs);
  void Free();
  int GetTextWidth(const char* text, const char* end = nullptr) const;
  int GetTextHeight(const char* text, const char* end = nullptr) const;
  int GetWordWidth(const char* text) const;
  TW_RETURN DrawText(int x, int y, const char* text, std::uint32_t flags);

  TWSpriteSet Glyphs;
  // Font colour for coloured glyphs (0x00RRGGBB).
  std::uint32_t Colour = 0;
  int FirstWidth = 0;
  int WidestWidth = 0;
  int GlyphHeight = 0;
  int TabWidth = 0;
  int TabFactor = 4;
  std::uint32_t Flags = 0;

 private:
  void Measure();
  int GlyphWidth(unsigned char c) const;
  void DrawLine(int x, int y, const char* begin, const char* end, int extraPerSpace, int extraRemainder,
                std::uint32_t flags);
};
