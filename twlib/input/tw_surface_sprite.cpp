/*
 * Keeps small pictures and saved backgrounds in off-screen surfaces and copies them to and from
 * the screen. An Init method sets size and source, then Create makes the surface, and Refill reads
 * its pitch, applies the colour key and draws the source. Ready guards the drawing calls: it is 1
 * only after a successful Refill. Created sprites join a global linked list, through which
 * RestoreAll and MarkAllLost reach them together.
 */
#include "twlib/input/tw_surface_sprite.h"

#include "twlib/draw2d/tw_blit.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace dd = platform::ddraw;

namespace {
TWSurfaceSprite* gFirst = nullptr;
int gCount = 0;

// Read from the screen at each call, so a surface recreated after a change of depth gets the new
// format.
dd::PixelFormat ScreenFormat() {
  return TWWin::Screen().BitsPerPixel == 16 ? dd::Format565() : dd::Format32();
}
}  // namespace

TWSurfaceSprite::~TWSurfaceSprite() { Release(); }

void TWSurfaceSprite::Register() {
  // A sprite already linked must not pass: clearing its Next would cut off those behind it.
  if (Registered) return;
  Next = nullptr;
  TWSurfaceSprite** link = &gFirst;
  while (*link != nullptr) link = &(*link)->Next;
  *link = this;
  Registered = true;
  ++gCount;
}

// Walks the links themselves, not the sprites, so removing the first entry needs no special case.
void TWSurfaceSprite::Unregister() {
  if (!Registered) return;
  for (TWSurfaceSprite** link = &gFirst; *link != nullptr; link = &(*link)->Next)
    if (*link == this) {
      *link = Next;
      break;
    }
  Registered = false;
  --gCount;
}

int TWSurfaceSprite::RegisteredCount() { return gCount; }

void TWSurfaceSprite::InitSize(int width, int height, std::uint32_t flags) {
  Width = static_cast<std::uint16_t>(width);
  Height = static_cast<std::uint16_t>(height);
  Image = nullptr;
  DrawFlags = flags;
}

void TWSurfaceSprite::InitFromSet(const TWSpriteFrame* frame, std::uint32_t flags) {
  Image = nullptr;
  Frame = frame;
  DrawFlags = flags;
  Width = Height = 0;
  if (frame == nullptr || frame->Count == 0) return;
  const TWSprite::Rect r = frame->GetRect(0, 0);
  // The bounds are inclusive, hence the 1: Left -3 and Right 28 give a width of 32.
  Width = static_cast<std::uint16_t>(r.Right - r.Left + 1);
  Height = static_cast<std::uint16_t>(r.Bottom - r.Top + 1);
}

void TWSurfaceSprite::InitFromImage(const TWImage* image, std::uint32_t flags) {
  Frame = nullptr;
  Image = image;
  Width = image != nullptr ? image->Width : 0;
  Height = image != nullptr ? image->Height : 0;
  DrawFlags = flags;
}

TW_RETURN TWSurfaceSprite::Create() {
  if (Width == 0 || Height == 0) return TW_FAIL;
  Surf = std::make_unique<dd::Surface>(Width, Height, ScreenFormat(), false);
  const TW_RETURN r = Refill();
  if (r == TW_OK) Register();
  return r;
}

TW_RETURN TWSurfaceSprite::Refill() {
  Ready = 0;
  if (Surf == nullptr) return TW_FAIL;
  void* address = nullptr;
  int pitch = 0;
  // Locked only to learn the address and pitch. A pitch of 128 bytes at 16 bits a pixel is 64
  // pixels.
  if (Surf->Lock(true, &address, &pitch) != dd::DD_OK) return TW_FAIL;
  PitchBytes = pitch;
  PitchPixels = pitch * 8 / static_cast<int>(Surf->Format().bits);
  Address = address;
  if (Surf->Unlock() != dd::DD_OK) return TW_FAIL;
  // Set before the next two calls, since both refuse to work on a sprite that is not ready.
  Ready = 1;
  ApplyColourKey();
  if (Image != nullptr || Frame != nullptr) Redraw();
  return TW_OK;
}

TW_RETURN TWSurfaceSprite::Lock() {
  void* address = nullptr;
  int pitch = 0;
  if (Surf == nullptr || Surf->Lock(true, &address, &pitch) != dd::DD_OK) return TW_FAIL;
  Address = address;
  PitchBytes = pitch;
  return TW_OK;
}

TW_RETURN TWSurfaceSprite::Unlock() {
  return Surf != nullptr && Surf->Unlock() == dd::DD_OK ? TW_OK : TW_FAIL;
}

TW_RETURN TWSurfaceSprite::Clear() {
  if (!Ready) return TW_FAIL;
  return Surf->ColourFill(nullptr, 0) == dd::DD_OK ? TW_OK : TW_FAIL;
}

void TWSurfaceSprite::SetColourKey(std::uint16_t key) {
  ColourKey[0] = ColourKey[1] = key;
  HasColourKey = 1;
  ApplyColourKey();
}

TW_RETURN TWSurfaceSprite::ApplyColourKey() {
  if (!Ready) return TW_FAIL;
  if (HasColourKey) Surf->SetColourKey(ColourKey[0]);
  return TW_OK;
}

TW_RETURN TWSurfaceSprite::Redraw() {
  if (!Ready) return TW_FAIL;
  Clear();
  // A failed lock leaves before the screen's clip is changed, so there is nothing to put back.
  if (Lock() != TW_OK) return TW_FAIL;
  // Drawn inside the sprite's own bounds, whatever the screen's clip.
  TWScreen& screen = TWWin::Screen();
  const TWRect saved = screen.Clip;
  screen.Clip = TWRect{0, 0, Width - 1, Height - 1};
  auto draw = [&](const TWImage* image, int x, int y) {
    if (Surf->Format().bits == 16)
      TWBlitClipped16(image, x, y, Address, PitchPixels, DrawFlags & 0x60);
    else
      TWBlitClipped24(image, x, y, Address, PitchPixels, DrawFlags & 0x60);
  };
  if (Image != nullptr) {
    draw(Image, 0, 0);
  } else if (Frame != nullptr && Frame->Count > 0) {
    const TWSprite::Rect r = Frame->GetRect(0, 0);
    // Going backwards leaves sprite 0 on top. Subtracting the frame's corner moves the leftmost
    // and topmost pixels to 0, so a sprite at OffsetX -3 in a frame with Left -3 starts at column
    // 0.
    for (int i = Frame->Count - 1; i >= 0; --i) {
      const TWSprite& s = Frame->Sprites[i];
      if (s.Image != nullptr) draw(s.Image, s.OffsetX - r.Left, s.OffsetY - r.Top);
    }
  }
  screen.Clip = saved;
  return Unlock();
}

void TWSurfaceSprite::SetDrawFlags(std::uint32_t flags) {
  if (flags == DrawFlags) return;
  DrawFlags = flags;
  Redraw();
}

// The surface keeps its size, so a larger picture is cut off at the edges. TWMouse::SetCursorMode
// therefore rebuilds the sprite when the size differs.
void TWSurfaceSprite::SetImage(const TWImage* image) {
  Frame = nullptr;
  Image = image;
  Redraw();
}

TW_RETURN TWSurfaceSprite::Blit(int l, int t, int r, int b, int dx, int dy, dd::Surface* other, int direction,
                                bool useKey) {
  if (!Ready || other == nullptr) return TW_FAIL;
  // The surface call wants exclusive right and bottom edges: 0..31 becomes 0..32.
  dd::Rect rect{l, t, r + 1, b + 1};
  const dd::Rect* use = r < l ? nullptr : &rect;
  const int result = direction == 1 ? other->Blt(dx, dy, *Surf, use, useKey) : Surf->Blt(dx, dy, *other, use, useKey);
  return result == dd::DD_OK ? TW_OK : TW_FAIL;
}

TW_RETURN TWSurfaceSprite::GrabFromScreen(int l, int t, int r, int b, int dx, int dy, bool fromPrimary) {
  TWScreen& screen = TWWin::Screen();
  dd::Surface* from = fromPrimary ? screen.PrimarySurface() : screen.BackSurface();
  // Window coordinates become primary surface coordinates: with WindowX 200, column 10 is read at
  // 210. The destination is inside the sprite and does not shift.
  if (fromPrimary) {
    l += screen.WindowX;
    r += screen.WindowX;
    t += screen.WindowY;
    b += screen.WindowY;
  }
  return Blit(l, t, r, b, dx, dy, from, 0, false);
}

void TWSurfaceSprite::Release() {
  // Leaving the list comes first; the destructor runs through here too, so the list keeps no
  // pointer to a dead sprite.
  Unregister();
  Surf.reset();
  Ready = 0;
}

// Recreates the surfaces, or restores the existing ones, and then refills them. Refill redraws a
// sprite from its source; one set up by size alone, such as a saved background, does not get its
// old pixels back.
TW_RETURN TWSurfaceSprite::RestoreAll(bool recreate) {
  TW_RETURN result = TW_OK;
  for (TWSurfaceSprite* s = gFirst; s != nullptr; s = s->Next) {
    if (recreate || s->Surf == nullptr) {
      s->Surf = std::make_unique<dd::Surface>(s->Width, s->Height, ScreenFormat(), false);
    } else if (s->Surf->Restore() != dd::DD_OK) {
      result = TW_FAIL;
    }
    s->Refill();
  }
  return result;
}

// Surfaces stay allocated, but blits, clears and redraws fail until Refill succeeds, and
// TWMouse::Refresh skips a cursor sprite in this state.
void TWSurfaceSprite::MarkAllLost() {
  for (TWSurfaceSprite* s = gFirst; s != nullptr; s = s->Next) s->Ready = 0;
}
