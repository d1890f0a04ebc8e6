// Display surfaces standing in for DirectDraw: displays, modes, the primary
// surface (the window's picture), back and off-screen surfaces in 16-bit
// (565, 555, 4444, 1555), 24-bit and 32-bit formats, Lock/Unlock, colour fills,
// keyed copies, lost and restored surfaces, and presentation through OpenGL.
//
// Contract: main thread. Surfaces are system-memory pixels owned by their
// Surface object; a Lock hands out the address until Unlock. Writing to the
// primary surface shows it in the window (through platform/win/window.h).
// A surface whose pixels also live elsewhere (the 3-D device's colour buffer)
// carries one SurfaceObserver, which it tells before the processor reads or
// writes its pixels and after it wrote them; the surface does not own it.
// Local-only: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::ddraw {

// Result codes (the DirectDraw ones the engine tells apart).
enum Result : int {
  DD_OK = 0,
  DDERR_WASSTILLDRAWING = 1,
  DDERR_SURFACELOST = 2,
  DDERR_INVALIDPARAMS = 3,
  DDERR_NOTLOCKED = 4,
  DDERR_LOCKED = 5,
  DDERR_GENERIC = 6,
};

struct PixelFormat {
  std::uint32_t bits = 16;
  std::uint32_t redMask = 0xF800, greenMask = 0x07E0, blueMask = 0x001F, alphaMask = 0;
};
PixelFormat Format565();
PixelFormat Format555();
PixelFormat Format4444();
PixelFormat Format1555();
PixelFormat Format24();
PixelFormat Format32();

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct DisplayInfo {
  std::string description;
  std::string driver;
  bool has3D = true;
};
// The displays (one: the window's).
std::vector<DisplayInfo> EnumerateDisplays();
// The desktop depth the engine sees: always 16.
std::uint32_t DesktopBitsPerPixel();
// Free video memory answered to the engine (a fixed budget).
std::uint32_t AvailableVideoMemory();

class Surface;

// Keeps a surface's pixels and another copy of them in step. Called on the
// main thread from the surface's own operations.
class SurfaceObserver {
 public:
  // The processor is about to read or write the pixels: bring them up to date.
  virtual void BeforeCpuAccess(const Surface& surface) = 0;
  // The processor changed the pixels (a lock that was not read-only, a fill,
  // a copy into the surface).
  virtual void AfterCpuWrite(const Surface& surface) = 0;
  // The surface no longer reports to this observer: it is being destroyed or
  // another observer took its place.
  virtual void Detached(const Surface& surface) = 0;
  // Whether the observer's own copy is newer than the pixels and can be shown
  // as it is (then a presentation need not read it back first). The
  // presentation uses GL next: the observer finishes its pending work and
  // hands GL back first.
  virtual bool HoldsNewerPicture(const Surface& /*surface*/) { return false; }
  // Copies that newer picture into the OpenGL texture `texture` (already of
  // the surface's size and precision: RGB565 for 16 bits, RGB8 for 32, on
  // the window's current context), rows top first.
  virtual void CopyPictureInto(const Surface& /*surface*/, unsigned /*texture*/) {}

 protected:
  ~SurfaceObserver() = default;
};

enum class LockAccess { ReadWrite, ReadOnly };

class Surface {
 public:
  Surface(int width, int height, const PixelFormat& format, bool primary);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  const PixelFormat& Format() const { return format_; }
  int PitchBytes() const { return pitch_; }
  bool IsPrimary() const { return primary_; }
  bool IsLost() const { return lost_; }
  bool IsLocked() const { return locked_; }

  // wait=false answers DDERR_WASSTILLDRAWING while the surface is busy. The
  // unlock of a read-only lock does not count as a write.
  int Lock(bool wait, void** address, int* pitchBytes, LockAccess access = LockAccess::ReadWrite);
  int Unlock();
  // rect null: the whole surface.
  int ColourFill(const Rect* rect, std::uint32_t value);
  // Copies src (rect or whole) to (dx, dy); with useKey, source pixels equal
  // to the source's colour key are skipped. Formats must match.
  int Blt(int dx, int dy, const Surface& src, const Rect* srcRect, bool useKey);
  // The primary's flip: shows `back` (of the primary's size and format) as
  // its whole picture, as Blt(0, 0, back, nullptr, false) would. When back's
  // observer holds a newer picture, that picture goes to the window straight
  // from the observer's copy; the primary's pixels are then fetched from the
  // window's picture only when something reads or writes them.
  int Flip(const Surface& back);
  void SetColourKey(std::uint32_t key) {
    key_ = key;
    hasKey_ = true;
  }
  int Restore();
  void MarkLost() { lost_ = true; }
  // A number of later non-waiting locks answer "still drawing" (tests).
  void SetBusyForTesting(int locks) { busy_ = locks; }

  // One observer at a time; a new one replaces (and detaches) the old.
  void SetObserver(SurfaceObserver* observer);
  // Removes `observer` when it is the current one (it is not told).
  void RemoveObserver(SurfaceObserver* observer);

  // Direct pixel access for the layer's own copies and the presentation.
  // Whoever reads them this way calls RefreshPixels first, and whoever writes
  // them calls PixelsWritten after; Lock and Unlock do both.
  std::uint8_t* Pixels() { return pixels_.data(); }
  const std::uint8_t* Pixels() const { return pixels_.data(); }
  void RefreshPixels() const {
    if (pixelsInWindow_) FetchShownPixels();
    if (observer_ != nullptr) observer_->BeforeCpuAccess(*this);
  }
  void PixelsWritten() const {
    if (observer_ != nullptr) observer_->AfterCpuWrite(*this);
  }

 private:
  friend bool PresentSurface(const Surface& surface);
  // Shows `picture` in the window: from its pixels, or with `shownAs` set
  // from picture's observer's copy, which then stands for shownAs's pixels.
  static bool ShowPicture(const Surface& picture, Surface* shownAs);
  void Shown();
  // Brings the pixels from the window's picture, which is newer (a flip from
  // an observer's copy).
  void FetchShownPixels() const;
  int width_, height_;
  PixelFormat format_;
  bool primary_;
  int pitch_;
  // Mutable: fetching the window's newer picture is no change of the
  // surface's contents.
  mutable std::vector<std::uint8_t> pixels_;
  mutable bool pixelsInWindow_ = false;
  bool locked_ = false;
  bool lockedReadOnly_ = false;
  bool lost_ = false;
  int busy_ = 0;
  std::uint32_t key_ = 0;
  bool hasKey_ = false;
  SurfaceObserver* observer_ = nullptr;
};

// Shows a surface in the window (scaled to the client area) and swaps; an
// observed surface is refreshed first. False when the window has no GL
// context (the picture stays in memory).
bool PresentSurface(const Surface& surface);
// Whether presenting waits for the vertical blank (off at start).
void SetPresentVSync(bool on);
// Test hook: while set, each presentation copies the whole client area as
// shown (0xAARRGGBB, top row first) into `out` with its size.
void SetPresentCapture(std::vector<std::uint32_t>* out, int* width, int* height);

}  // namespace platform::ddraw
