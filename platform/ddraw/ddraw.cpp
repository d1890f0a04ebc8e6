// System-memory surfaces and their presentation through OpenGL.
#include "platform/ddraw/ddraw.h"

#ifndef GL_GLEXT_PROTOTYPES
// Must precede both GL headers: gl.h may itself pull in glext.h, which declares its functions only
// when this is defined.
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

#include "platform/win/window.h"

namespace platform::ddraw {

// Fields are bits, then the red, green, blue and alpha masks. A green mask of 0x07E0 is how Flip
// and PixelTransfer recognise 565.
PixelFormat Format565() { return {16, 0xF800, 0x07E0, 0x001F, 0}; }
PixelFormat Format555() { return {16, 0x7C00, 0x03E0, 0x001F, 0}; }
PixelFormat Format4444() { return {16, 0x0F00, 0x00F0, 0x000F, 0xF000}; }
PixelFormat Format1555() { return {16, 0x7C00, 0x03E0, 0x001F, 0x8000}; }
PixelFormat Format24() { return {24, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }
PixelFormat Format32() { return {32, 0xFF0000, 0x00FF00, 0x0000FF, 0}; }

std::vector<DisplayInfo> EnumerateDisplays() { return {DisplayInfo{"Veldmark display", "opengl", true}}; }
std::uint32_t DesktopBitsPerPixel() { return 16; }
std::uint32_t AvailableVideoMemory() { return 64u << 20; }

// Sizes below 1 are raised to 1, so the pixel buffer is never empty.
Surface::Surface(int width, int height, const PixelFormat& format, bool primary)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), primary_(primary) {
  // Rows carry no padding: 640 pixels take 1280 bytes at 16 bits and 1920 at 24.
  pitch_ = width_ * static_cast<int>(format_.bits / 8);
  pixels_.assign(static_cast<std::size_t>(pitch_) * static_cast<std::size_t>(height_), 0);
}

namespace {
// The surface whose newest picture is only in the window's texture (a flip
// from an observer's copy); its pixels are fetched before the texture changes.
const Surface* gPictureHolder = nullptr;
}  // namespace

Surface::~Surface() {
  // Otherwise the next ShowPicture would fetch pixels into a destroyed surface.
  if (gPictureHolder == this) gPictureHolder = nullptr;
  if (observer_ != nullptr) observer_->Detached(*this);
}

void Surface::SetObserver(SurfaceObserver* observer) {
  if (observer == observer_) return;
  SurfaceObserver* previous = observer_;
  // The new observer is in place before the old one is told, so a Detached that calls
  // RemoveObserver on this surface no longer matches and leaves the new one alone.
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
  // Each refused lock uses up one busy count: with busy_ at 2, two non-waiting locks are refused
  // and the third succeeds. A waiting lock clears the count at once.
  if (busy_ > 0 && !wait) {
    --busy_;
    return DDERR_WASSTILLDRAWING;
  }
  busy_ = 0;
  // Needed for writers too: they may change only some pixels, and the rest must already be
  // current.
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
  // The observer hears of the write before Shown, because presenting calls RefreshPixels, which
  // asks that same observer to bring the pixels up to date.
  PixelsWritten();
  if (primary_) Shown();
  return DD_OK;
}

namespace {
// Clips r in place to a w by h area and answers false when nothing is left: {-5, 0, 10, 10} in 8
// by 8 becomes {0, 0, 8, 8}.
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
  // A fill wholly outside the surface succeeds without telling the observer or presenting.
  if (!Cut(&r, width_, height_)) return DD_OK;
  // A partial fill leaves the pixels around it, so those must be current first.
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
  // The destination moves by as much as the cut moved the source's corner: with source left -3 and
  // dx 10, the copy starts at source 0 and lands at 13.
  dx += s.left - ox;
  dy += s.top - oy;
  // Columns left of the destination are skipped in the source instead: dx of -4 moves s.left on by
  // 4 and lands at 0.
  if (dx < 0) {
    s.left -= dx;
    dx = 0;
  }
  if (dy < 0) {
    s.top -= dy;
    dy = 0;
  }
  // Trims what would run past the right edge: at dx 600 on a 640-wide surface, a source of 0 to
  // 100 shrinks to 0 to 40.
  s.right = std::min(s.right, s.left + (width_ - dx));
  s.bottom = std::min(s.bottom, s.top + (height_ - dy));
  if (s.left >= s.right || s.top >= s.bottom) return DD_OK;
  // Asking for a key that the source never had set gives a plain copy.
  const bool keyed = useKey && src.hasKey_;
  // A copy over the whole surface replaces a picture only the window holds.
  if (pixelsInWindow_ && !keyed && dx == 0 && dy == 0 && s.right - s.left == width_ && s.bottom - s.top == height_ &&
      &src != this) {
    // Dropping the claim spares RefreshPixels a read-back of pixels about to be overwritten. A
    // keyed copy is excluded because skipped pixels must keep the old picture.
    pixelsInWindow_ = false;
    if (gPictureHolder == this) gPictureHolder = nullptr;
  }
  src.RefreshPixels();
  if (&src != this) RefreshPixels();
  const int bpp = static_cast<int>(format_.bits / 8);
  for (int y = s.top; y < s.bottom; ++y) {
    const std::uint8_t* in = src.pixels_.data() + static_cast<std::size_t>(y) * src.pitch_ + s.left * bpp;
    std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(dy + y - s.top) * pitch_ + dx * bpp;
    const int n = s.right - s.left;
    if (!keyed) {
      std::memmove(out, in, static_cast<std::size_t>(n * bpp));
      continue;
    }
    for (int x = 0; x < n; ++x) {
      // Starts at zero because 16-bit and 24-bit pixels fill only the low bytes, while the
      // comparison with the key covers all 32 bits.
      std::uint32_t v = 0;
      std::memcpy(&v, in + x * bpp, static_cast<std::size_t>(bpp));
      if (v != src.key_) std::memcpy(out + x * bpp, &v, static_cast<std::size_t>(bpp));
    }
  }
  PixelsWritten();
  if (primary_) Shown();
  return DD_OK;
}

// The observer is asked last, only when every other condition for the direct path holds, since
// answering may make it finish pending work. When the direct path is ruled out or there is no GL
// context, Blt copies the pixels and presents them if this is the primary.
int Surface::Flip(const Surface& back) {
  if (lost_ || back.lost_) return DDERR_SURFACELOST;
  // The window's picture reads back exactly as 565 or as 32-bit pixels.
  const bool direct = primary_ && !locked_ && &back != this && back.width_ == width_ &&
                      back.height_ == height_ && back.format_.bits == format_.bits &&
                      back.format_.greenMask == format_.greenMask &&
                      (format_.bits == 32 || (format_.bits == 16 && format_.greenMask == 0x07E0)) &&
                      back.observer_ != nullptr && back.observer_->HoldsNewerPicture(back);
  if (!direct || !ShowPicture(back, this)) return Blt(0, 0, back, nullptr, false);
  return DD_OK;
}

int Surface::Restore() {
  // Only the flag changes; the pixels keep what they held when the surface was lost.
  lost_ = false;
  return DD_OK;
}

// The result is dropped on purpose: without a GL context the write still stands in memory, and the
// calling operation still answers DD_OK.
void Surface::Shown() { PresentSurface(*this); }

namespace {
bool gVSync = false;
std::vector<std::uint32_t>* gCapture = nullptr;
int* gCaptureW = nullptr;
int* gCaptureH = nullptr;
// Starting at -1, it differs from both 0 and 1, so the first presentation sets the interval.
int gSwapInterval = -1;  // as last given to the window
}  // namespace

void SetPresentVSync(bool on) { gVSync = on; }

// The pointers are kept, not copied, so the targets must outlive the capture. Passing a null out
// ends it; otherwise width and height must be valid too.
void SetPresentCapture(std::vector<std::uint32_t>* out, int* width, int* height) {
  gCapture = out;
  gCaptureW = width;
  gCaptureH = height;
}

namespace {
// One texture serves every presentation, so at most one surface at a time can have its newest
// picture only here. Zero means not created yet.
GLuint gTexture = 0;
int gTextureWidth = 0, gTextureHeight = 0;  // the texture's storage
GLint gTextureInternal = 0;

// Serves both the upload in ShowPicture and the read-back in FetchShownPixels, so the two agree on
// the layout. The 24-bit and 32-bit formats start with blue because their blue mask is the lowest
// byte.
void PixelTransfer(const PixelFormat& f, GLenum* format, GLenum* type) {
  if (f.bits == 16) {
    *type = f.greenMask == 0x07E0 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_SHORT_1_5_5_5_REV;
    *format = f.greenMask == 0x07E0 ? GL_RGB : GL_BGRA;
  } else if (f.bits == 24) {
    *format = GL_BGR;
    *type = GL_UNSIGNED_BYTE;
  } else {
    *format = GL_BGRA;
    *type = GL_UNSIGNED_BYTE;
  }
}
}  // namespace

void Surface::FetchShownPixels() const {
  // Cleared before anything can fail, so the fetch is tried once; if it cannot be done, the
  // surface goes on with the pixels it had.
  pixelsInWindow_ = false;
  if (gPictureHolder == this) gPictureHolder = nullptr;
  if (gTexture == 0 || gTextureWidth != width_ || gTextureHeight != height_ || !WindowMakeGLCurrent()) return;
  GLenum format = 0, type = 0;
  PixelTransfer(format_, &format, &type);
  glBindTexture(GL_TEXTURE_2D, gTexture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // OpenGL counts row length in pixels, not bytes: a 1280-byte pitch at 2 bytes a pixel gives 640.
  glPixelStorei(GL_PACK_ROW_LENGTH, pitch_ / static_cast<int>(format_.bits / 8));
  glGetTexImage(GL_TEXTURE_2D, 0, format, type, pixels_.data());
  // Back to the default, which the glReadPixels of the capture relies on for tightly packed rows.
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

bool PresentSurface(const Surface& surface) { return Surface::ShowPicture(surface, nullptr); }

// With shownAs null the picture comes from its pixels, or from the texture if it is already there;
// otherwise the observer fills the texture. Without a GL context it returns before changing the
// texture, so Flip can fall back to Blt. A holder that is about to be shown over is not fetched,
// as its picture is replaced whole.
bool Surface::ShowPicture(const Surface& picture, Surface* shownAs) {
  // The texture already holds the picture of a surface flipped earlier.
  const bool alreadyShown = shownAs == nullptr && picture.pixelsInWindow_;
  // Refreshing a picture already in the texture would read it back only to upload it again.
  if (shownAs == nullptr && !alreadyShown) picture.RefreshPixels();
  if (!WindowMakeGLCurrent()) return false;
  // Whoever's pixels live only in the texture takes them before it changes.
  if (gPictureHolder != nullptr && gPictureHolder != &picture && gPictureHolder != shownAs)
    gPictureHolder->FetchShownPixels();
  if (gSwapInterval != (gVSync ? 1 : 0)) {
    gSwapInterval = gVSync ? 1 : 0;
    WindowSetSwapInterval(gSwapInterval);
  }
  int cw = 0, ch = 0;
  WindowGetClientSize(&cw, &ch);
  if (gTexture == 0) glGenTextures(1, &gTexture);
  // The picture keeps its shape: black bars where the window's differs.
  WindowSetPictureSize(picture.Width(), picture.Height());
  int px = 0, py = 0, pw = 0, ph = 0;
  WindowPictureRect(&px, &py, &pw, &ph);
  glDisable(GL_SCISSOR_TEST);
  // The bars only: a picture filling the window covers every pixel itself.
  if (px != 0 || py != 0 || pw != cw || ph != ch) {
    glViewport(0, 0, cw, ch);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // OpenGL counts y from the bottom, the picture rectangle from the top: with ch 600, py 50 and ph
  // 480 the viewport starts at 70.
  glViewport(px, ch - py - ph, pw, ph);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, gTexture);
  // The default minifying filter needs mipmaps, which this texture lacks; without this it would
  // not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (shownAs != nullptr) {
    // Storage of the picture's own precision, so the copy is a plain one.
    const GLint internal = picture.Format().bits == 16 ? GL_RGB565 : GL_RGB8;
    if (gTextureWidth != picture.Width() || gTextureHeight != picture.Height() || gTextureInternal != internal) {
      // Null data only reserves storage, which later flips of the same size and precision reuse.
      glTexImage2D(GL_TEXTURE_2D, 0, internal, picture.Width(), picture.Height(), 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
      gTextureWidth = picture.Width();
      gTextureHeight = picture.Height();
      gTextureInternal = internal;
    }
    picture.observer_->CopyPictureInto(picture, gTexture);
    // The observer may have left another texture unit or texture selected; the quad below must
    // sample this one.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gTexture);
    // From here shownAs's own pixels are out of date, and RefreshPixels fetches the texture before
    // they are used.
    shownAs->pixelsInWindow_ = true;
    gPictureHolder = shownAs;
  } else if (!alreadyShown) {
    GLenum format = 0, type = 0;
    PixelTransfer(picture.Format(), &format, &type);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.PitchBytes() / static_cast<int>(picture.Format().bits / 8));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, picture.Width(), picture.Height(), 0, format, type, picture.Pixels());
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gTextureWidth = picture.Width();
    gTextureHeight = picture.Height();
    // Differs from the sized formats a flip asks for, so the next direct flip allocates its
    // storage anew.
    gTextureInternal = GL_RGB;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // White, because the default texture mode multiplies the texture by the current colour.
  glColor4f(1, 1, 1, 1);
  glBegin(GL_QUADS);
  // Rows are stored top first, so texture row 1 is the picture's bottom and goes to the quad's
  // lower edge.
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
  // Read before the swap, after which the back buffer's contents are undefined. An empty client
  // area leaves the caller's earlier capture as it was.
  if (gCapture != nullptr && cw > 0 && ch > 0) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, cw, ch, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gCapture->assign(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch), 0);
    for (int y = 0; y < ch; ++y)
      for (int x = 0; x < cw; ++x) {
        // glReadPixels gives the bottom row first: with ch 480, output row 0 comes from row 479.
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
