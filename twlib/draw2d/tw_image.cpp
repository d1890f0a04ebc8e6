/*
 * Manages the memory of picture sets and draws sprites from them. Set, frame and animation calls
 * check their index and pass down to a single TWSprite, whose draw forms all end in DrawWith. That
 * picks one blit by pixel format and zoom, and plain blits go to the shared target of
 * TWDraw2DTarget, which must be set beforehand.
 */
#include "twlib/draw2d/tw_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "twlib/draw2d/tw_blit.h"
#include "twlib/memory/twalloc.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

std::uint8_t* TWImageAllocPixels(std::size_t bytes) {
  // Asks for at least one byte, so a picture without pixels still gets a block and null keeps its
  // meaning of failure.
  return static_cast<std::uint8_t*>(TWAlloc(bytes == 0 ? 1 : bytes, __FILE__, __LINE__));
}

void TWImageFreePixels(std::uint8_t* pixels) { TWFree(pixels, __FILE__, __LINE__); }

// With keepPixels the pixel blocks stay allocated, and the caller must have copied their pointers
// first, as the array holding them goes away.
TW_RETURN TWSpriteSet::Free(bool keepPixels) {
  if (Images == nullptr || Count == 0) return TW_ERROR;
  if (!keepPixels)
    for (int i = 0; i < Count; ++i) TWImageFreePixels(Images[i].Pixels);
  TWFree(Images, __FILE__, __LINE__);
  Images = nullptr;
  Count = 0;
  return TW_OK;
}

TW_RETURN TWSpriteSet::RemoveImages(int first, int last) {
  if (first < 0 || last >= Count || first > last) return TW_ERROR;
  for (int i = first; i <= last; ++i) TWImageFreePixels(Images[i].Pixels);
  const int removed = last - first + 1;
  // Closes the gap: with Count 5, removing 1 to 2 moves the last two entries down and leaves 3.
  // Indexes and TWImage pointers beyond first then refer to other pictures or to none.
  std::memmove(Images + first, Images + last + 1, sizeof(TWImage) * static_cast<std::size_t>(Count - last - 1));
  Count -= removed;
  return TW_OK;
}

TW_RETURN TWSpriteSet::RemoveImage(int index) { return RemoveImages(index, index); }

namespace {

// Zoom keeps the picture's horizontal centre and its bottom edge.
bool ZoomPlace(const TWImage* image, int* x, int* y, int zoom, int* w, int* h) {
  *w = image->Width;
  *h = image->Height;
  // False means x and y are untouched and a plain blit will do. Otherwise, a 40 x 60 picture at
  // (100, 100) with zoom 50 moves to (110, 130) at 20 x 30; its bottom stays at 160.
  if (zoom == 100) return false;
  *x += image->Width * (100 - zoom) / 200;
  *y += image->Height * (100 - zoom) / 100;
  *w = image->Width * zoom / 100;
  *h = image->Height * zoom / 100;
  return true;
}

enum class Pair { P16, P24, P24To16 };

TW_RETURN DrawWith(Pair pair, const TWSprite& s, int x, int y, int zoom, std::uint32_t flags) {
  if (s.Image == nullptr) return TW_FAIL;
  // Offsets are added at full size; zoom does not scale them.
  x += s.OffsetX;
  y += s.OffsetY;
  int w, h;
  const TWDrawTarget& t = TWDraw2DTarget();
  if (ZoomPlace(s.Image, &x, &y, zoom, &w, &h)) {
    switch (pair) {
      case Pair::P16: return TWBlitZoomed16(s.Image, x, y, w, h, flags);
      case Pair::P24: return TWBlitZoomed24(s.Image, x, y, w, h, flags);
      case Pair::P24To16: return TWBlitZoomed24To16(s.Image, x, y, w, h, flags);
    }
  }
  switch (pair) {
    case Pair::P16: return TWBlitClipped16(s.Image, x, y, t.Address, t.PitchPixels, flags);
    case Pair::P24: return TWBlitClipped24(s.Image, x, y, t.Address, t.PitchPixels, flags);
    case Pair::P24To16: return TWBlitClipped24To16(s.Image, x, y, t.Address, t.PitchPixels, flags);
  }
  return TW_FAIL;
}

// Asked anew for each draw, so a change of screen depth takes effect at once.
bool Screen16() { return TWWin::Screen().BitsPerPixel == 16; }

TWSprite::Rect Union(TWSprite::Rect a, TWSprite::Rect b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

}  // namespace

// Expects pixels already in the screen's own format. For 24-bit pictures on either kind of screen
// use DrawAny, which converts on a 16-bit one.
TW_RETURN TWSprite::Draw(int x, int y, int zoom, std::uint32_t flags) const {
  return DrawWith(Screen16() ? Pair::P16 : Pair::P24, *this, x, y, zoom, flags);
}
TW_RETURN TWSprite::Draw16(int x, int y, int zoom, std::uint32_t flags) const {
  return DrawWith(Pair::P16, *this, x, y, zoom, flags);
}
TW_RETURN TWSprite::Draw24(int x, int y, int zoom, std::uint32_t flags) const {
  return DrawWith(Pair::P24, *this, x, y, zoom, flags);
}
TW_RETURN TWSprite::Draw24To16(int x, int y, int zoom, std::uint32_t flags) const {
  return DrawWith(Pair::P24To16, *this, x, y, zoom, flags);
}
TW_RETURN TWSprite::DrawAny(int x, int y, int zoom, std::uint32_t flags) const {
  return DrawWith(Screen16() ? Pair::P24To16 : Pair::P24, *this, x, y, zoom, flags);
}

TWSprite::Rect TWSprite::GetRect(int x, int y) const {
  const int w = Image != nullptr ? Image->Width : 0, h = Image != nullptr ? Image->Height : 0;
  // Right and bottom are inclusive: x = 10, offset 2 and width 5 give 12 to 16. Without an image
  // right is left - 1, an empty rectangle. Zoom is not considered.
  return {x + OffsetX, y + OffsetY, x + OffsetX + w - 1, y + OffsetY + h - 1};
}

TW_RETURN TWSpriteFrame::Draw(int x, int y, int zoom) const {
  TW_RETURN r = TW_OK;
  // Later sprites cover earlier ones. The result is that of the last sprite, and an empty frame
  // gives TW_OK.
  for (int i = 0; i < Count; ++i) r = Sprites[i].Draw(x, y, zoom);
  return r;
}

TW_RETURN TWSpriteFrame::DrawAny(int x, int y, int zoom) const {
  TW_RETURN r = TW_OK;
  for (int i = 0; i < Count; ++i) r = Sprites[i].DrawAny(x, y, zoom);
  return r;
}

TWSprite::Rect TWSpriteFrame::GetRect(int x, int y) const {
  if (Count == 0) return {x, y, x - 1, y - 1};
  // Starts from a real sprite; starting from an empty rectangle at (x, y) would stretch the union
  // to that point.
  TWSprite::Rect r = Sprites[0].GetRect(x, y);
  for (int i = 1; i < Count; ++i) r = Union(r, Sprites[i].GetRect(x, y));
  return r;
}

// Measured from each sprite's own origin; offsets are not counted.
int TWSpriteFrame::HitTest(int px, int py) const {
  int hit = -1;
  // Runs to the end so that the last match wins, which is the sprite drawn on top. Only the
  // picture's box counts, transparent pixels included.
  for (int i = 0; i < Count; ++i) {
    const TWImage* im = Sprites[i].Image;
    if (im != nullptr && im->Width > px && im->Height > py) hit = i;
  }
  return hit;
}

TW_RETURN TWSpriteAnimation::Draw(int frame, int x, int y, int zoom) const {
  if (frame < 0 || frame >= Count) return TW_FAIL;
  return Frames[frame].Draw(x, y, zoom);
}
TWSprite::Rect TWSpriteAnimation::GetRect(int frame, int x, int y) const {
  // A bad index gives the same empty rectangle as a frame without sprites, with right one less
  // than left.
  if (frame < 0 || frame >= Count) return {x, y, x - 1, y - 1};
  return Frames[frame].GetRect(x, y);
}
int TWSpriteAnimation::HitTest(int frame, int px, int py) const {
  if (frame < 0 || frame >= Count) return -1;
  return Frames[frame].HitTest(px, py);
}
TW_RETURN TWSpriteAnimationSet::Draw(int animation, int frame, int x, int y, int zoom) const {
  // Only the animation index is checked here; the animation checks the frame itself.
  if (animation < 0 || animation >= Count) return TW_FAIL;
  return Animations[animation].Draw(frame, x, y, zoom);
}
TWSprite::Rect TWSpriteAnimationSet::GetRect(int animation, int frame, int x, int y) const {
  if (animation < 0 || animation >= Count) return {x, y, x - 1, y - 1};
  return Animations[animation].GetRect(frame, x, y);
}
