// System-memory surfaces and their presentation through OpenGL.
#include "platform/ddraw/ddraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/win/window.h"

namespace platform::ddraw {

PixelFormat Format565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
PixelFormat Format555() { return {16, 0x7C00, 0x03E0, 0x001F, 0}; }
PixelFormat Format4444() { return {16, 0x0F00, 0x00F0, 0x000F, 0xF000}; }
PixelFormat Format1555() { return {16, 0x7C00, 0x03E0, 0x001F, 0x8000}; }
PixelFormat Format24() { return {24, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }
PixelFormat Format32() { return {32, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }

std::vector<DisplayInfo> EnumerateDisplays() { return {DisplayInfo{"Veldmark display", "opengl", true}}; }
std::uint32_t DesktopBitsPerPixel() { return 16; }
std::uint32_t AvailableVideoMemory() { return 64u << 20; }

Surface::Surface(int width, int height, const PixelFormat& format, bool primary)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), primary_(primary) {
  pitch_ = width_ * static_cast<int>(format_.bits / 8);
  pixels_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
}

Surface::~Surface() {
  if (observer_ != nullptr) observer_->Detached(*this);
}

void Surface::SetObserver(SurfaceObserver* observer) {
  if (observer == observer_) return;
  SurfaceObserver* previous = observer_;
  observer_ = observer;
  if (previous != nullptr) previous->Detached(*this);
}

void Surface::RemoveObserver(SurfaceObserver* observer) {
  if (observer != nullptr && observer == observer_) observer_ = nullptr;
}

int Surface::Lock(bool wait, void** address, int* pitchBytes, LockAccess access) {
  if (lost_) return DDERR_SURFACELOST;
  if (locked_) return DDERR_LOCKED;
  if (address == nullptr || pitchBytes == nullptr) return DDERR_INVALIDPARAMS;
  if (busy_ > 0 && !wait) {
    --busy_;
    return DDERR_WASSTILLDRAWING;
  }
  busy_ = 0;
  RefreshPixels();
  locked_ = true;
  lockedReadOnly_ = access == LockAccess::ReadOnly;
  *address = pixels_.data();
  *pitchBytes = pitch_;
  return DD_OK;
}

int Surface::Unlock() {
  if (!locked_) return DDERR_NOTLOCKED;
  locked_ = false;
  if (lockedReadOnly_) return DD_OK;
  PixelsWritten();
  if (primary_) Shown();
  return DD_OK;
}

namespace {
bool Cut(Rect* r, int w, int h) {
  r->left = std::max(r->left, 0);
  r->top = std::max(r->top, 0);
  r->right = std::min(r->right, w);
  r->bottom = std::min(r->bottom, h);
  return r->left < r->right && r->top < r->bottom;
}
}  // namespace

int Surface::ColourFill(const Rect* rect, std::uint32_t value) {
  if (lost_) return DDERR_SURFACELOST;
  Rect r = rect != nullptr ? *rect : Rect{0, 0, width_, height_};
  if (!Cut(&r, width_, height_)) return DD_OK;
  RefreshPixels();
  const int bpp = static_cast<int>(format_.bits / 8);
  for (int y = r.top; y < r.bottom; ++y) {
    std::uint8_t* row = pixels_.data() + static_cast<std::size_t>(y) * pitch_;
    // Little-endian: the low bytes of the value are the pixel.
    for (int x = r.left; x < r.right; ++x) std::memcpy(row + x * bpp, &value, static_cast<std::size_t>(bpp));
  }
  PixelsWritten();
  if (primary_) Shown();
  return DD_OK;
}

int Surface::Blt(int dx, int dy, const Surface& src, const Rect* srcRect, bool useKey) {
  if (lost_ || src.lost_) return DDERR_SURFACELOST;
  if (src.format_.bits != format_.bits) return DDERR_INVALIDPARAMS;
  Rect s = srcRect != nullptr ? *srcRect : Rect{0, 0, src.width_, src.height_};
  // Cut the source to itself, then to where it lands in the destination.
  const int ox = s.left, oy = s.top;
  if (!Cut(&s, src.width_, src.height_)) return DD_OK;
  dx += s.left - ox;
  dy += s.top - oy;
  if (dx < 0) {
    s.left -= dx;
    dx = 0;
  }
  if (dy < 0) {
    s.top -= dy;
    dy = 0;
  }
  s.right = std::min(s.right, s.left + (width_ - dx));
  s.bottom = std::min(s.bottom, s.top + (height_ - dy));
  if (s.left >= s.right || s.top >= s.bottom) return DD_OK;
  src.RefreshPixels();
  if (&src != this) RefreshPixels();
  const int bpp = static_cast<int>(format_.bits / 8);
  const bool keyed = useKey && src.hasKey_;
  for (int y = s.top; y < s.bottom; ++y) {
    const std::uint8_t* in = src.pixels_.data() + static_cast<std::size_t>(y) * src.pitch_ + s.left * bpp;
    std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(dy + y - s.top) * pitch_ + dx * bpp;
    const int n = s.right - s.left;
    if (!keyed) {
      std::memmove(out, in, static_cast<std::size_t>(n * bpp));
      continue;
    }
    for (int x = 0; x < n; ++x) {
      std::uint32_t v = 0;
      std::memcpy(&v, in + x * bpp, static_cast<std::size_t>(bpp));
      if (v != src.key_) std::memcpy(out + x * bpp, &v, static_cast<std::size_t>(bpp));
    }
  }
  PixelsWritten();
  if (primary_) Shown();
  return DD_OK;
}

int Surface::Restore() {
  lost_ = false;
  return DD_OK;
}

void Surface::Shown() { PresentSurface(*this); }

namespace {
bool gVSync = false;
std::vector<std::uint32_t>* gCapture = nullptr;
int* gCaptureW = nullptr;
int* gCaptureH = nullptr;
int gSwapInterval = -1;  // as last given to the window
}  // namespace

void SetPresentVSync(bool on) { gVSync = on; }

void SetPresentCapture(std::vector<std::uint32_t>* out, int* width, int* height) {
  gCapture = out;
  gCaptureW = width;
  gCaptureH = height;
}

bool PresentSurface(const Surface& surface) {
  surface.RefreshPixels();
  if (!WindowMakeGLCurrent()) return false;
  if (gSwapInterval != (gVSync ? 1 : 0)) {
    gSwapInterval = gVSync ? 1 : 0;
    WindowSetSwapInterval(gSwapInterval);
  }
  int cw = 0, ch = 0;
  WindowGetClientSize(&cw, &ch);
  static GLuint texture = 0;
  if (texture == 0) glGenTextures(1, &texture);
  // The picture keeps its shape: black bars where the window's differs.
  WindowSetPictureSize(surface.Width(), surface.Height());
  int px = 0, py = 0, pw = 0, ph = 0;
  WindowPictureRect(&px, &py, &pw, &ph);
  glViewport(0, 0, cw, ch);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glViewport(px, ch - py - ph, pw, ph);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const PixelFormat& f = surface.Format();
  if (f.bits == 16) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.PitchBytes() / 2);
    const GLenum type = f.greenMask == 0x07E0 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_SHORT_1_5_5_5_REV;
    const GLenum format = f.greenMask == 0x07E0 ? GL_RGB : GL_BGRA;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, surface.Width(), surface.Height(), 0, format, type, surface.Pixels());
  } else if (f.bits == 24) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.PitchBytes() / 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, surface.Width(), surface.Height(), 0, GL_BGR, GL_UNSIGNED_BYTE,
                 surface.Pixels());
  } else {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface.PitchBytes() / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, surface.Width(), surface.Height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 surface.Pixels());
  }
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  if (gCapture != nullptr && cw > 0 && ch > 0) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gCapture->assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(ch - 1 - y) * static_cast<std::size_t>(cw) + x) * 4];
        (*gCapture)[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) + x] =
            0xFF000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
      }
    *gCaptureW = cw;
    *gCaptureH = ch;
  }
  WindowSwapBuffers();
  return true;
}

}  // namespace platform::ddraw
