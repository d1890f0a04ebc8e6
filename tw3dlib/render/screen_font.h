// The three bitmap fonts of the back-buffer drawing ("DATA\SmlFont.fff",
// "DATA\MedFont.fff", "DATA\LrgFont.fff"): glyphs of intensities between a
// background (0) and a foreground colour (255), drawn opaque into the locked
// back buffer with an optional blinking cursor, and the ".fff" file read and
// written field by field.
//
// Contract: main thread; drawing while ScreenBackBuffer is locked. A font owns
// its pixel store (an engine block). A load that fails leaves the font as it
// was. Local-only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/twlog/tw_return.h"

struct ScreenFont {
  static constexpr int kFirst = 32;
  static constexpr int kGlyphs = 95;  // characters 32..126
  static constexpr std::uint32_t kHeaderBytes = 8 + kGlyphs * 8;
  enum Size { kSmall = 0, kMedium = 1, kLarge = 2 };

  std::uint32_t width = 0;   // W: the sum of the glyph widths
  std::uint32_t height = 0;  // H: rows of every glyph
  std::uint32_t spare[kGlyphs] = {};
  std::uint32_t glyphWidth[kGlyphs] = {};
  std::uint8_t* pixels = nullptr;  // W x H bytes, glyph after glyph
  const std::uint8_t* glyph[kGlyphs] = {};

  ScreenFont() = default;
  ~ScreenFont() { Free(); }
  ScreenFont(const ScreenFont&) = delete;
  ScreenFont& operator=(const ScreenFont&) = delete;

  // TW_OK; TW_FAIL when the file is missing; TW_ERROR (with a debugger line)
  // when it is not a whole font file.
  TW_RETURN Load(const char* path);
  // Reads a font from memory with the same checks.
  TW_RETURN Parse(const std::uint8_t* data, std::uint32_t size, const char* name);
  void Free();

  // Writes a font file: each glyph's width and its width x height bytes, row
  // by row, glyph after glyph in character order (spare words may be null).
  static TW_RETURN Write(const char* path, std::uint32_t height, const std::uint32_t widths[kGlyphs],
                         const std::uint8_t* glyphPixels, const std::uint32_t* spare = nullptr);
  // The same file's bytes (empty when the glyphs are too large for one).
  static std::vector<std::uint8_t> Encode(std::uint32_t height, const std::uint32_t widths[kGlyphs],
                                          const std::uint8_t* glyphPixels, const std::uint32_t* spare = nullptr);

  // Draws the text with its top-left corner at (x, y); colours are red,
  // green, blue bytes; cursor -1 draws no cursor.
  void Print(const char* text, int x, int y, const std::uint8_t foreground[3], const std::uint8_t background[3],
             int cursor) const;
  void PrintCentred(const char* text, int y, const std::uint8_t foreground[3], const std::uint8_t background[3],
                    int cursor) const;
  // Pixels: width + 1 for each character 32..126, 4 x the width of 'm' for
  // a tab, nothing for any other byte.
  int GetTextWidth(const char* text) const;

  // The fixed table of the three fonts, loaded at start-up and freed at shutdown.
  static TW_RETURN LoadAll();
  static void FreeAll();
  static ScreenFont& Get(Size size);

  // The display's frame time in milliseconds, which advances the cursor
  // blink clock each time a cursor is printed (set by the frame loop).
  static int& FrameTime();
  static int& BlinkClock();
};
