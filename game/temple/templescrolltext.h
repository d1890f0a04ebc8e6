// The parchment scrolls of the temple rooms: a wide text with line tags
// ("<N>" ends a line, "<E>" the text), at most 7000 units, built once by a
// room and laid each frame onto the room's 256 x 256 16-bit scroll texture
// over the scrolling parchment. A line is wrapped where it would measure
// 230 pixels or more (the font's width at height 10, times 1.75); markers
// '$', '/' and '\' followed by 'g' or 'm' and a number end the line with a
// picture line (a gesture's or a bound action's, with the action's key
// names), any other marked word becomes filler (U+F8FE, a space to the
// wrapping).
//
// Contract: main thread; local-only. The font comes through
// TempleScrollFont; the key names of an action through a lookup (none:
// no names).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tw3dlib/maths/vector.h"

inline constexpr size_t kScrollTextLimit = 7000;
inline constexpr int32_t kScrollLineHeight = 10;
inline constexpr int32_t kScrollPageHeight = 240;
inline constexpr int32_t kScrollSize = 256;
inline constexpr char16_t kScrollFiller = 0xF8FE;
inline constexpr char16_t kScrollGesturePicture = 0xF8FF;
inline constexpr char16_t kScrollActionPicture = 0xF900;
inline constexpr uint16_t kScrollTextColour = 0xFFF0;
inline constexpr uint16_t kScrollShadowColour = 0xF000;
// The text drawn on a face close up: opaque yellow over an opaque black
// shadow, this far off the face towards the viewer.
inline constexpr uint32_t kScrollText3D = 0xFFFFFF00u, kScrollShadow3D = 0xFF000000u;
inline constexpr float kScrollFaceLift = 0.7f;

// A scroll's face in the world, for its text drawn on it close up: the
// page's across, up and towards-the-viewer unit axes, then its centre; and
// the world units of one page pixel across and down; and how far the face
// lies out from that centre.
struct TempleScrollFace {
  TW3DVector frame[4]{};
  float across = 0.0f, down = 0.0f;
  float depth = 0.0f;
};

class TempleScrollFont {
 public:
  virtual ~TempleScrollFont() = default;
  // The width of the text at height 10, in pixels (unscaled).
  virtual float Width(const std::u16string& text) = 0;
  // Draws the text into the 256 x 256 pixels at (x, y), height 10, widened
  // by `widthFactor`, in the 16-bit colour.
  virtual void Draw(uint16_t* pixels, int32_t x, int32_t y, const std::u16string& text, float widthFactor,
                    uint16_t colour) = 0;
  // Draws the text in the world along the frame's first two axes, its
  // baseline's start at x, y and z along the three axes from the origin,
  // `size` units tall, in the 32-bit colour (none: nothing drawn).
  virtual void Draw3D(const TW3DVector frame[4], float x, float y, float z, const std::u16string& text, float size,
                      float widthFactor, uint32_t colour) {
    (void)frame, (void)x, (void)y, (void)z, (void)text, (void)size, (void)widthFactor, (void)colour;
  }
};

// The parchment a page's text is laid over (RGB, 256 x 256; empty: not
// read), with a stamp that differs for every content it is given, so a page
// knows it must be laid again without comparing the bytes.
class TempleParchment {
 public:
  TempleParchment() = default;
  explicit TempleParchment(std::vector<uint8_t> rgb) { Set(std::move(rgb)); }
  void Set(std::vector<uint8_t> rgb);
  const std::vector<uint8_t>& Rgb() const { return rgb_; }
  bool Empty() const { return rgb_.empty(); }
  // 0 while nothing was given.
  uint32_t Stamp() const { return stamp_; }

 private:
  std::vector<uint8_t> rgb_;
  uint32_t stamp_ = 0;
};

using ScrollKeyNames = std::function<void(int32_t action, std::u16string* primary, std::u16string* secondary)>;

void BeginScrollText(std::u16string& text);
void AddScrollLineBreak(std::u16string& text);
void EndScrollText(std::u16string& text);
// Lays one line of wording out into the text (wrapped, markers read).
void AddScrollLine(std::u16string& text, const std::u16string& line, TempleScrollFont& font,
                   const ScrollKeyNames& keyNames = nullptr);
void AddScrollTextLine(std::u16string& text, const std::u16string& line, TempleScrollFont& font,
                       const ScrollKeyNames& keyNames = nullptr);
// The text's lines as laid out (a line of more than 63 units ends it).
std::vector<std::u16string> ScrollLines(const std::u16string& text);
// The parchment (RGB, 256 x 256) into the texture, scrolled by the offset.
void CopyScrollBackground(uint16_t* pixels, const uint8_t* background, int32_t offset);
// The visible part of the text onto the texture, or with a face its
// lines drawn in 3-D on that face over the parchment alone (the picture
// lines stay empty either way); the text's height.
int32_t RenderScrollText(uint16_t* pixels, const uint8_t* background, TempleScrollFont& font, const std::u16string& text,
                         int32_t offset, const TempleScrollFace* face = nullptr);
// RenderScrollText without the parchment: the visible lines onto the
// pixels, or with a face in 3-D on it (the pixels then untouched and may be
// null); the text's height.
int32_t DrawScrollLines(uint16_t* pixels, TempleScrollFont& font, const std::u16string& text, int32_t offset,
                        const TempleScrollFace* face);
int32_t ClampScrollOffset(int32_t height, int32_t offset);
