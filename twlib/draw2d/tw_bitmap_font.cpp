/*
 * Measures and draws text from a set of glyph pictures. Load or Adopt fills the set and then
 * Measure derives the spacing that the width functions, the wrapping and the drawing share.
 * DrawText cuts the text into lines, places each one inside the screen's text rectangle and hands
 * it to DrawLine, which sends one glyph at a time to the blitters. Those blitters obey the
 * screen's clip rectangle, so DrawText swaps it for the text rectangle while it works.
 */
#include "twlib/draw2d/tw_bitmap_font.h"

#include <algorithm>

#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_flic.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

// The old glyphs go before the new ones are read, so a failed load does not bring the previous
// font back. Colour is reset here but not in Adopt.
TW_RETURN TWBitmapFont::Load(const char* fileName, int depthFlag) {
  Free();
  TW_RETURN r = TWFlic::LoadImage(fileName, &Glyphs, nullptr, depthFlag, nullptr, nullptr);
  if (r != TW_OK) return r;
  Measure();
  Colour = 0;
  return TW_OK;
}

void TWBitmapFont::Adopt(TWSpriteSet* glyphs) {
  Free();
  // Ownership moves: the source is emptied right after the copy, so one set remains to release the
  // images.
  Glyphs = *glyphs;
  *glyphs = TWSpriteSet{};
  Measure();
}

// Glyph 0 is the space character, and its size stands for the whole font: its width is the advance
// of a space and its height the line step. A space 5 pixels wide makes a tab of 20. An empty set
// measures as zeros.
void TWBitmapFont::Measure() {
  WidestWidth = 0;
  for (int i = 0; i < Glyphs.Count; ++i) WidestWidth = std::max(WidestWidth, static_cast<int>(Glyphs.Images[i].Width));
  FirstWidth = Glyphs.Count > 0 ? Glyphs.Images[0].Width : 0;
  GlyphHeight = Glyphs.Count > 0 ? Glyphs.Images[0].Height : 0;
  TabWidth = 4 * FirstWidth;
  TabFactor = 4;
}

void TWBitmapFont::Free() {
  if (Glyphs.Count > 0) Glyphs.Free(false);
  // Resetting the set makes a second Free do nothing, which the destructor relies on after an
  // explicit call. The measured sizes are not touched.
  Glyphs = TWSpriteSet{};
}

// Must agree with DrawLine's advances, or wrapping and alignment would drift from what is drawn.
// 'A' is 65, so glyph 33; characters without a glyph take no width and are not drawn. The unsigned
// type keeps bytes above 127 from turning into negative indexes.
int TWBitmapFont::GlyphWidth(unsigned char c) const {
  if (c == ' ') return FirstWidth;
  if (c == '\t') return TabWidth;
  const int i = static_cast<int>(c) - 32;
  return i >= 0 && i < Glyphs.Count ? Glyphs.Images[i].Width : 0;
}

// Gives the widest line between explicit newlines, with no wrapping. With a null end the scan runs
// to the terminator; null text measures 0.
int TWBitmapFont::GetTextWidth(const char* text, const char* end) const {
  int widest = 0, line = 0;
  for (const char* p = text; p != nullptr && *p != 0 && p != end; ++p) {
    if (*p == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    line += GlyphWidth(static_cast<unsigned char>(*p));
  }
  return std::max(widest, line);
}

int TWBitmapFont::GetTextHeight(const char* text, const char* end) const {
  // Counting starts at one, so empty or null text still has the height of one line, and "a\n"
  // counts as two.
  int lines = 1;
  for (const char* p = text; p != nullptr && *p != 0 && p != end; ++p)
    if (*p == '\n') ++lines;
  return lines * GlyphHeight;
}

int TWBitmapFont::GetWordWidth(const char* text) const {
  int w = 0;
  for (const char* p = text; p != nullptr && *p != 0 && *p != ' ' && *p != '\t' && *p != '\n'; ++p)
    w += GlyphWidth(static_cast<unsigned char>(*p));
  return w;
}

void TWBitmapFont::DrawLine(int x, int y, const char* begin, const char* end, int extraPerSpace, int extraRemainder,
                            std::uint32_t flags) {
  const bool sixteen = TWWin::Screen().BitsPerPixel == 16;
  // Packed once per line, because the 16-bit tint blitter writes the colour as it is given.
  const std::uint32_t colour = sixteen ? TWPack24To16(Colour) : Colour;
  int pen = x;
  for (const char* p = begin; p < end; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == ' ') {
      pen += FirstWidth + extraPerSpace + (extraRemainder > 0 ? 1 : 0);
      if (extraRemainder > 0) --extraRemainder;
      continue;
    }
    if (c == '\t') {
      pen += TabWidth;
      continue;
    }
    const int i = static_cast<int>(c) - 32;
    if (i < 0 || i >= Glyphs.Count) continue;
    const TWImage* g = &Glyphs.Images[i];
    // A coloured glyph serves as a stencil: its non-transparent pixels are all written in the font
    // colour.
    if (flags & kColoured) {
      if (sixteen)
        TWBlitTinted16(g, pen, y, colour, 0);
      else
        TWBlitTinted24(g, pen, y, colour, 0);
    } else {
      const TWDrawTarget& t = TWDraw2DTarget();
      // The layout bits share their values with blends, mirror and flip;
      // they must not reach the blitter, or right-aligned text would come
      // out averaged and unwrapped text mirrored.
      const std::uint32_t blit = flags & 0xFF & ~(kRight | kJustify | kCentre | kNoWrap | kColoured);
      if (sixteen)
        TWBlitClipped16(g, pen, y, t.Address, t.PitchPixels, blit);
      else
        TWBlitClipped24(g, pen, y, t.Address, t.PitchPixels, blit);
    }
    pen += g->Width;
  }
}

// The coordinates count from the top left of the text rectangle, and x indents every line, wrapped
// ones included. Once the clip is replaced, each way out must put it back, or later drawing would
// stay confined to the text rectangle.
TW_RETURN TWBitmapFont::DrawText(int x, int y, const char* text, std::uint32_t flags) {
  if (text == nullptr) return TW_OK;
  TWScreen& screen = TWWin::Screen();
  const TWRect savedClip = screen.Clip;
  screen.Clip = screen.TextRect;
  const int left = screen.TextRect.Left, right = screen.TextRect.Right;
  // The rectangle's right edge is inclusive, hence the added one.
  const int width = right - left + 1;
  int penY = screen.TextRect.Top + y;
  const char* p = text;
  while (*p != 0) {
    // Find the end of this line.
    const char* lineStart = p;
    const char* lineEnd;
    const char* lastSpace = nullptr;
    int lineWidth = 0, widthAtSpace = 0;
    const int startX = x;
    while (*p != 0 && *p != '\n') {
      const auto c = static_cast<unsigned char>(*p);
      if (c == ' ' || c == '\t') {
        const int w = lineWidth + GlyphWidth(c);
        const int next = GetWordWidth(p + 1);
        // A break at a space is decided by looking ahead to the next word. With width 100, x 0, a
        // line of 80, a space of 5 and a next word of 20, the sum is 105, so the line ends before
        // the space with width 80.
        if (!(flags & kNoWrap) && startX + w + next > width && lineWidth > 0) {
          lastSpace = p;
          widthAtSpace = lineWidth;
          break;
        }
        lineWidth = w;
        ++p;
        continue;
      }
      const int gw = GlyphWidth(c);
      // A word wider than the line is cut between characters. The test for a non-zero width lets
      // each line take at least one character; without it a rectangle narrower than a glyph would
      // loop forever.
      if (!(flags & kNoWrap) && startX + lineWidth + gw > width && lineWidth > 0) break;
      lineWidth += gw;
      ++p;
    }
    lineEnd = p;
    // The space that caused the wrap is swallowed, so the next line does not start with it. A
    // newline is swallowed likewise, while a cut inside a word drops nothing.
    if (lastSpace != nullptr) {
      lineWidth = widthAtSpace;
      lineEnd = lastSpace;
      p = lastSpace + 1;
    } else if (*p == '\n') {
      ++p;
    }
    int drawX = left + x;
    int perSpace = 0, remainder = 0;
    if (flags & kRight) {
      // With right at 99 and a line of 30, drawing starts at 70 and ends on pixel 99. The indent x
      // plays no part.
      drawX = right + 1 - lineWidth;
    } else if (flags & kCentre) {
      // Justifying applies only to lines wrapped at a space, so a paragraph's last line keeps its
      // natural spacing. Tabs are not counted, since DrawLine widens spaces alone; 12 spare pixels
      // over 4 spaces add 3 to each.
      drawX = left + x + (width - x - lineWidth) / 2;
    } else if ((flags & kJustify) && lastSpace != nullptr) {
      int spaces = 0;
      for (const char* q = lineStart; q < lineEnd; ++q)
        if (*q == ' ') ++spaces;
      if (spaces > 0) perSpace = (width - x - lineWidth) / spaces;
    }
    DrawLine(drawX, penY, lineStart, lineEnd, perSpace, remainder, flags);
    penY += GlyphHeight;
  }
  screen.Clip = savedClip;
  return TW_OK;
}
