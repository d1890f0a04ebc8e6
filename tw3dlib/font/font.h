// TW3DFont: the engine's bitmap fonts for player-visible text. Four font
// slots, each loaded from a ".met" metrics file (glyph records) and a ".fnt"
// file of coded glyph bitmaps that stays open while the font is loaded;
// glyphs reach the screen through the glyph cache (glyph_cache.h). Callers
// hold a font handle; handle k draws with slot k, and a missing font has a
// null handle with which nothing is drawn. Text is UTF-16; a count limits
// the characters used and is cut to the string's length. Sizes are text
// heights in screen units (size 80 draws the 80-pixel bitmaps 1:1).
//
// Contract: game thread only (the renderer's thread); the drawing calls run
// between BeginFrame and EndFrame. The module owns the slots' glyph tables
// and ".fnt" files and the handles (TW3DMem blocks); callers never free a
// handle. The ".met" and ".fnt" files are outside input: a truncated or
// inconsistent font is refused with a debugger line and its slot left empty.
// Local-only: fonts and text drawing never feed game state.
#pragma once

#include <cstdint>

#include "tw3dlib/render/draw_arrays.h"
#include "tw3dlib/font/font_format.h"
#include "tw3dlib/maths/vector.h"

class TWReleasedOSFile;

// A caller's handle on a font slot.
struct TW3DFontHandle {
  std::int32_t slot;
};

struct TW3DFont {
  static constexpr int kSlots = 4;
  static constexpr char16_t kBreak = 0xF8FE;  // draws nothing, a line-break opportunity
  // Text smaller than this uses the quarter-size glyph renditions.
  static constexpr float kSmallTextSize = 26.0F;

  std::uint32_t height;
  std::uint8_t table[256];
  std::uint32_t count;
  TW3DGlyphRecord* glyphs;  // count records sorted by code (an engine block)
  TWReleasedOSFile* file;   // the ".fnt", open read-only
  std::uint32_t fileSize;
  float spaceA, spaceB, spaceC;  // the space glyph's bearings (0 without one)

  // ---- Slots, handles and widths (font.cpp) ----
  // The glyph cache opened afresh and the fonts "data\j0", "data\f1",
  // "data\fneutral", "data\f3" loaded into slots 0..3 (a missing or refused
  // font leaves a null handle); also the panel's material and texture.
  static void LoadAll();
  static void UnloadAll();
  // 1 when both files were read and accepted; 0 with the slot left empty.
  static int LoadMetrics(int slot, const char* name);
  static void Close(int slot);
  static TW3DFont& Slot(int slot);
  static TW3DFontHandle* Handle(int slot);
  static int HandleCount();
  // The record of `code` in the slot (bisection), or null.
  static const TW3DGlyphRecord* FindGlyph(int slot, std::uint16_t code, int* index = nullptr);
  // The width in screen units of the first `count` characters at `size`.
  static float GetTextWidth(const TW3DFontHandle* handle, const char16_t* text, int count, float size);

  // ---- Drawing (text_draw.cpp) ----
  // One line on the screen with its top-left at (x, y) and the view depth
  // `depth`; top and bottom colours make a vertical gradient (bottom null:
  // the top one); the glyphs are cut to clipTop..clipBottom.
  static void DrawText(const TW3DFontHandle* handle, const char16_t* text, int count, float x, float y, float depth,
                       float size, const std::uint32_t* topColour, int depthTest, const std::uint32_t* bottomColour,
                       float clipTop, float clipBottom);
  // Word-wrapped text in a box whose top and bottom bands fade; answers the
  // height used (with draw 0: the height the text needs, nothing drawn).
  static float DrawTextInBox(const TW3DFontHandle* handle, const char16_t* text, float left, float top,
                             float fadeInEnd, float right, float fadeOutStart, float bottom, float startY,
                             float depth, float size, const std::uint32_t* colour, int centre, int draw,
                             int depthTest);
  // Text laid in the world along two axes of `frame` (three axes, then an
  // origin): axisX and axisY name two different axes 0..2; the glyph tops
  // lie `size` along the y axis from the baseline. Only glyphs already in
  // the cache are drawn.
  static void DrawTextAt3D(const TW3DFontHandle* handle, const TW3DVector frame[4], int axisX, int axisY,
                           const char16_t* text, int count, float offsetX, float offsetY, float offsetZ, float size,
                           float widthFactor, const std::uint32_t* topColour, int depthTest,
                           const std::uint32_t* bottomColour);
  // Text blended into a 256 x 256 window of a 4444 pixel buffer (`pitch` in
  // pixels) in `colour`.
  static void DrawTextToBuffer(const TW3DFontHandle* handle, std::uint16_t* buffer, int pitch, const char16_t* text,
                               int count, float x, float y, float size, float widthFactor, std::uint16_t colour);
};

// The shared drawing arrays' capacity: a text whose count x 4 vertices
// or count x 6 indices would not fit is not drawn at all.
constexpr int kTW3DTextVertices = TW3DDrawArrays::kVertices;
constexpr int kTW3DTextIndices = TW3DDrawArrays::kIndices;
