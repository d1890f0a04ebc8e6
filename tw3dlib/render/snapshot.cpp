/*
 * Samples the locked back buffer on a coarse grid and stores the result in two temple picture
 * files or in the caller's RGB buffer. A request lives in one static record: RequestSnapshot fills
 * it and calls TakeSnapshot, which clears the pending mark and runs CaptureFiles or CaptureDirect.
 * Both hold their BackBuffer in an inner scope, so the surface is unlocked as soon as sampling
 * ends. Only a direct capture raises the done flag.
 */
#include "tw3dlib/render/snapshot.h"

#include <cstring>
#include <vector>

#include "platform/ddraw/ddraw.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/engine/temple_picture.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace TW3DRender {
namespace {

struct SnapshotState {
  TW3DSnapshotRequest request;
  std::int32_t pending = 0;
  std::int32_t mode = 0;
  std::int32_t done = 0;
};

SnapshotState& S() {
  static SnapshotState state;
  return state;
}

// The back buffer locked for reading, and the smoothed sampling of it.
class BackBuffer {
 public:
  // Without a surface base_ stays null and locked_ false, so HasPixels turns the capture away and
  // the destructor has nothing to unlock.
  BackBuffer() {
    TWScreen& screen = TWWin::Screen();
    surface_ = screen.BackSurface();
    width_ = screen.Width;
    height_ = screen.Height;
    if (surface_ == nullptr) return;
    void* address = nullptr;
    locked_ = surface_->Lock(true, &address, &pitch_, platform::ddraw::LockAccess::ReadOnly) == 0;
    base_ = static_cast<const std::uint8_t*>(address);
    bits_ = static_cast<int>(surface_->Format().bits);
    is565_ = surface_->Format().greenMask == 0x7E0;
  }
  ~BackBuffer() {
    if (locked_) surface_->Unlock();
  }
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  bool HasPixels() const { return base_ != nullptr && width_ > 0 && height_ > 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }

  // One output row of `count` samples at screen columns xs[0..count) of
  // screen row y, each the average of its sample and the one before it (the
  // first against the row's first screen pixel), as RGB.
  void SampleRow(int y, const int* xs, int count, std::uint8_t* out) const {
    int previous[3];
    Read(0, y, previous);
    for (int i = 0; i < count; ++i) {
      int current[3];
      Read(xs[i], y, current);
      // Two 4-bit values sum to at most 30, so the shift by 3 averages and widens at once: 15 + 15
      // gives 240, the brightest result of a 16-bit screen. 8-bit sums are halved.
      for (int c = 0; c < 3; ++c)
        out[3 * i + c] = static_cast<std::uint8_t>(bits_ == 16 ? (previous[c] + current[c]) << 3 : (previous[c] + current[c]) >> 1);
      std::memcpy(previous, current, sizeof previous);
    }
  }

 private:
  // Red, green, blue: the three low bytes of a 32-bit pixel; the top four
  // bits of each channel of a 16-bit one.
  void Read(int x, int y, int rgb[3]) const {
    const std::uint8_t* row = base_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch_);
    if (bits_ == 32) {
      const std::uint8_t* p = row + 4 * x;
      rgb[0] = p[2], rgb[1] = p[1], rgb[2] = p[0];
      return;
    }
    const std::uint16_t v = static_cast<std::uint16_t>(row[2 * x] | row[2 * x + 1] << 8);
    if (is565_) {
      rgb[0] = v >> 12 & 15, rgb[1] = v >> 7 & 15, rgb[2] = v >> 1 & 15;
    } else {
      rgb[0] = v >> 11 & 15, rgb[1] = v >> 6 & 15, rgb[2] = v >> 1 & 15;
    }
  }

  platform::ddraw::Surface* surface_ = nullptr;
  const std::uint8_t* base_ = nullptr;
  int pitch_ = 0, width_ = 0, height_ = 0, bits_ = 16;
  bool is565_ = true;
  bool locked_ = false;
};

// Samples `rows` x `columns` of the view into `out` (rows of `stride` bytes)
// at steps of `columnStep` x W and `rowStep` x H.
void SampleView(const BackBuffer& back, int columns, int rows, float columnStep, float rowStep, std::uint8_t* out,
                std::size_t stride) {
  std::vector<int> xs(static_cast<std::size_t>(columns));
  // Columns are cut to whole pixels and stay on the screen because count times step is about 1: at
  // width 800 the last of 256 columns is 255 x 800 / 256 = 796.
  for (int c = 0; c < columns; ++c)
    xs[static_cast<std::size_t>(c)] = static_cast<int>(static_cast<float>(c) * columnStep * static_cast<float>(back.Width()));
  for (int r = 0; r < rows; ++r) {
    const int y = static_cast<int>(static_cast<float>(r) * rowStep * static_cast<float>(back.Height()));
    back.SampleRow(y, xs.data(), columns, out + static_cast<std::size_t>(r) * stride);
  }
}

constexpr int kPicture = kTemplePictureSize;  // 256
constexpr std::size_t kRowBytes = kPicture * 3;

// BlendPixel writes four bytes, and the fourth would be the next pixel's red, so the blend runs on
// padded copies. Weight 128 is nearly an even mix: target 200 and source 100 give 150.
void BlendRgb(std::uint8_t* target, const std::uint8_t* source) {
  std::uint8_t t[4] = {target[0], target[1], target[2], 255}, s[4] = {source[0], source[1], source[2], 255};
  BlendPixel(t, s, 128);
  std::memcpy(target, t, 3);
}

void CaptureFiles() {
  SnapshotState& st = S();
  // The old picture is read first because only one half is replaced and the other must go back to
  // the file with it.
  std::vector<std::uint8_t> picture(kTemplePictureBytes);
  LoadTextureCitadel(st.request.picture.c_str(), picture.data());
  std::uint8_t* half = picture.data() + static_cast<std::size_t>(st.request.half) * 128 * kRowBytes;
  {
    BackBuffer back;
    if (!back.HasPixels()) return;
    SampleView(back, kPicture, 128, 0.00390625f, 0.0078125f, half, kRowBytes);
  }
  // A 2 x 2 box over the half, walked in memory order (on across row ends).
  for (int k = 0; k < 127 * 255; ++k) {
    // Works in place because the three other pixels it needs lie later in memory and are still raw
    // samples. The last step reads up to pixel 32384 + 257 = 32641, inside the half's 32768.
    std::uint8_t* p = half + static_cast<std::size_t>(k) * 3;
    std::uint8_t upper[3] = {p[0], p[1], p[2]}, lower[3] = {p[kRowBytes], p[kRowBytes + 1], p[kRowBytes + 2]};
    BlendRgb(upper, p + 3);
    BlendRgb(lower, p + kRowBytes + 3);
    BlendRgb(upper, lower);
    std::memcpy(p, upper, 3);
  }
  SaveTextureCitadel(picture.data(), st.request.picture.c_str());
  std::vector<std::uint8_t> sheet(kTemplePictureBytes);
  LoadTextureCitadel(st.request.sheet.c_str(), sheet.data());
  // Slots fill two columns and four rows: slot 5 starts at left 128, top 128.
  const int left = (st.request.slot & 1) * 128, top = (st.request.slot / 2) * 64;
  for (int r = 0; r < 64; ++r)
    for (int x = 0; x < 128; ++x) {
      // Thumbnail pixel (x, r) averages columns 2x and 2x + 1 of row 2r in the new half; odd rows
      // are skipped.
      const std::uint8_t* a = half + static_cast<std::size_t>(2 * r) * kRowBytes + static_cast<std::size_t>(2 * x) * 3;
      std::uint8_t* d = sheet.data() + static_cast<std::size_t>(top + r) * kRowBytes + static_cast<std::size_t>(left + x) * 3;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((a[c] + a[3 + c]) >> 1);
    }
  SaveTextureCitadel(sheet.data(), st.request.sheet.c_str());
}

}  // namespace

void RequestSnapshot(TW3DSnapshotRequest& request, std::int32_t mode) {
  SnapshotState& st = S();
  st.pending = 1;
  st.mode = mode;
  st.done = 0;
  // Corrected before the copy, since both values become buffer offsets and a stray one would write
  // outside the picture or sheet.
  if (request.half != 0 && request.half != 1) request.half = 0;
  if (request.slot < 0 || request.slot > 7) request.slot = 0;
  st.request = request;
  TakeSnapshot();
}

void TakeSnapshot() {
  SnapshotState& st = S();
  if (st.pending == 0) return;
  // Cleared before the capture, so a failed one is dropped and not tried again on the next frame.
  st.pending = 0;
  DebugPrintf("Request Snapshot.\n");
  if (st.mode != 0)
    CaptureDirect();
  else
    CaptureFiles();
}

void CaptureDirect() {
  SnapshotState& st = S();
  {
    BackBuffer back;
    // On either failure the done flag keeps the 0 set by the request, which tells the caller the
    // image was not filled.
    if (!back.HasPixels() || st.request.image == nullptr) return;
    SampleView(back, kSnapshotImageWidth, kSnapshotImageHeight, 0.0025f, 0.0033333334f, st.request.image,
               static_cast<std::size_t>(kSnapshotImageWidth) * 3);
  }
  st.done = 1;
  st.mode = 0;
}

std::int32_t SnapshotDone() { return S().done; }

}  // namespace TW3DRender

// The weight belongs to the target: 255 keeps it and 0 replaces it with the source.
void BlendPixel(std::uint8_t* target, const std::uint8_t* source, std::int32_t weight) {
  for (int i = 0; i < 4; ++i)
    target[i] = static_cast<std::uint8_t>((source[i] * (255 - weight) + target[i] * weight) / 255);
}
