// The device keeps its back surface in step by itself: locks, fills, copies
// and presentation see what was drawn, and the processor's writes reach the
// next draws, with no read-back or write-back call from the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform_d3d/d3d_fixture.h"

namespace d3dtest {
namespace {

namespace dd = platform::ddraw;

class LockObserverTest : public DeviceTest {
 protected:
  // The back surface through a lock, as the engine's 2-D code sees it.
  struct Locked {
    Locked(dd::Surface& s, dd::LockAccess access) : surface(s) {
      void* address = nullptr;
      int pitch = 0;
      EXPECT_EQ(s.Lock(true, &address, &pitch, access), dd::DD_OK);
      EXPECT_EQ(pitch, kSize * 2);
      pixels = static_cast<std::uint16_t*>(address);
    }
    ~Locked() { EXPECT_EQ(surface.Unlock(), dd::DD_OK); }
    std::uint16_t& At(int x, int y) { return pixels[y * kSize + x]; }
    dd::Surface& surface;
    std::uint16_t* pixels = nullptr;
  };
  std::uint16_t LockedPixel(int x, int y) { return Locked(*target_, dd::LockAccess::ReadOnly).At(x, y); }
};

TEST_F(LockObserverTest, ALockSeesTheTriangleJustDrawn) {
  const TLVertex v[3] = {{4, 4, 0.5F, 1, 0xFFFF0000u, 0, 0, 0},
                         {60, 4, 0.5F, 1, 0xFFFF0000u, 0, 0, 0},
                         {4, 60, 0.5F, 1, 0xFFFF0000u, 0, 0, 0}};
  const std::uint16_t indices[3] = {0, 1, 2};
  ASSERT_EQ(device_->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v, 3, indices, 3), D3D_OK);
  // Still inside the scene: the engine locks the back surface mid-frame.
  Locked back(*target_, dd::LockAccess::ReadWrite);
  EXPECT_EQ(back.At(10, 10), 0xF800);
  EXPECT_EQ(back.At(50, 50), 0) << "outside the triangle";
}

// CPU pixels written through a lock survive later draws where nothing covers
// them, draws cover them where they come nearer, and the depth buffer drawn
// before the lock still hides what lies behind.
TEST_F(LockObserverTest, WritesThroughALockReachTheNextDrawsAndTheDepthTestStillHolds) {
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.3F, 0xFFFF0000u)), D3D_OK);  // near, red
  {
    Locked back(*target_, dd::LockAccess::ReadWrite);
    ASSERT_EQ(back.At(5, 5), 0xF800);
    for (int y = 40; y < 60; ++y)
      for (int x = 40; x < 60; ++x) back.At(x, y) = 0x001F;  // blue, depth stays cleared (far)
  }
  // Green at middle depth over everything from (16, 16) to (50, 50).
  ASSERT_EQ(DrawQuad(Quad(16, 16, 50, 50, 0.6F, 0xFF00FF00u)), D3D_OK);
  Locked back(*target_, dd::LockAccess::ReadOnly);
  EXPECT_EQ(back.At(20, 20), 0xF800) << "the nearer red quad hides the green one";
  EXPECT_EQ(back.At(45, 45), 0x07E0) << "green drawn over the written pixels";
  EXPECT_EQ(back.At(55, 55), 0x001F) << "written pixels outside the green quad stay";
  EXPECT_EQ(back.At(40, 20), 0x07E0);
}

TEST_F(LockObserverTest, AReadOnlyLockDoesNotWriteBack) {
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.5F, 0xFFFF0000u)), D3D_OK);
  {
    Locked back(*target_, dd::LockAccess::ReadOnly);
    ASSERT_EQ(back.At(5, 5), 0xF800);
    back.At(5, 5) = 0x001F;  // breaks the promise: must not reach the picture
    back.At(50, 50) = 0x001F;
  }
  ASSERT_EQ(DrawQuad(Quad(40, 0, 48, 8, 0.5F, 0xFF00FF00u)), D3D_OK);
  EXPECT_EQ(LockedPixel(5, 5), 0xF800);
  EXPECT_EQ(LockedPixel(50, 50), 0);
  EXPECT_EQ(LockedPixel(44, 4), 0x07E0);
}

// Fills and copies count as processor reads and writes; presentation (a copy
// of the back surface into the primary) shows the drawn pixels.
TEST_F(LockObserverTest, FillsCopiesAndPresentationSeeTheDrawnPixels) {
  ASSERT_EQ(DrawQuad(Quad(0, 0, 32, 32, 0.5F, 0xFFFF0000u)), D3D_OK);
  dd::Surface primary(kSize, kSize, dd::Format565(), false);
  ASSERT_EQ(primary.Blt(0, 0, *target_, nullptr, false), dd::DD_OK);
  EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(primary.Pixels())[5 * kSize + 5], 0xF800);

  const dd::Rect fill{40, 40, 48, 48};
  ASSERT_EQ(target_->ColourFill(&fill, 0x001F), dd::DD_OK);
  ASSERT_EQ(DrawQuad(Quad(44, 44, 64, 64, 0.5F, 0xFF00FF00u)), D3D_OK);
  EXPECT_EQ(LockedPixel(41, 41), 0x001F);
  EXPECT_EQ(LockedPixel(46, 46), 0x07E0);
  EXPECT_EQ(LockedPixel(5, 5), 0xF800) << "the fill kept the drawn pixels beside it";
}

// Nothing is read back until someone looks: pixels put straight into the
// surface (past the observer) stay as they are while the device draws.
TEST_F(LockObserverTest, DrawingAloneCopiesNothingBack) {
  auto* raw = reinterpret_cast<std::uint16_t*>(target_->Pixels());
  raw[0] = 0x1234;
  ASSERT_EQ(DrawQuad(Quad(0, 0, 64, 64, 0.5F, 0xFFFF0000u)), D3D_OK);
  ASSERT_EQ(device_->EndScene(), D3D_OK);
  EXPECT_EQ(raw[0], 0x1234);
  EXPECT_EQ(LockedPixel(0, 0), 0xF800);
}

// A newer device on the same surface takes it over; the surface may die
// before its device (the sanitizers watch the device's clean-up).
TEST_F(LockObserverTest, ANewerDeviceTakesOverAndADeadSurfaceDetaches) {
  int result = -1;
  std::unique_ptr<Device> second = Device::Create(target_.get(), &result);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->Clear(kClearTarget, 0xFF0000FFu, 1.0F, 0), D3D_OK);
  EXPECT_EQ(LockedPixel(1, 1), 0x001F);
  EXPECT_EQ(device_->ReadBackTarget(), D3DERR_INVALIDCALL) << "the first device was detached";
  device_.reset();  // must not unhook the second device
  ASSERT_EQ(second->Clear(kClearTarget, 0xFF00FF00u, 1.0F, 0), D3D_OK);
  EXPECT_EQ(LockedPixel(1, 1), 0x07E0);

  target_.reset();
  EXPECT_EQ(second->ReadBackTarget(), D3DERR_INVALIDCALL);
  EXPECT_EQ(second->Clear(kClearTarget, 0xFF000000u, 1.0F, 0), D3D_OK);
  second.reset();
}

// The primary's flip shows what the device drew straight from its colour
// buffer: the back surface is read back only when it is locked, the
// primary's pixels come from the window's picture when they are read, and
// the processor's writes since the last draw are shown, at both depths.
TEST(FlipTest, AFlipShowsTheColourBufferAndReadsBackOnlyWhatIsLocked) {
  if (!platform::WindowExists()) {
    ASSERT_TRUE(platform::WindowCreate("d3d test", 0, 0, kSize, kSize, false)) << platform::WindowLastError();
  }
  struct Depth {
    dd::PixelFormat format;
    std::uint32_t red, blue, green;  // as pixels of that format
  } depths[] = {{dd::Format565(), 0xF800, 0x001F, 0x07E0}, {dd::Format32(), 0xFFFF0000u, 0xFF0000FFu, 0xFF00FF00u}};
  for (const Depth& depth : depths) {
    SCOPED_TRACE(depth.format.bits);
    const int bytes = static_cast<int>(depth.format.bits / 8);
    dd::Surface back(kSize, kSize, depth.format, false);
    dd::Surface primary(kSize, kSize, depth.format, true);
    int result = -1;
    std::unique_ptr<Device> device = Device::Create(&back, &result);
    ASSERT_NE(device, nullptr);
    const auto pixel = [&](const std::uint8_t* pixels, int x, int y) {
      std::uint32_t v = 0;
      std::memcpy(&v, pixels + (y * kSize + x) * bytes, static_cast<std::size_t>(bytes));
      return v;
    };
    const auto locked = [&](dd::Surface& s, int x, int y) {
      void* address = nullptr;
      int pitch = 0;
      EXPECT_EQ(s.Lock(true, &address, &pitch, dd::LockAccess::ReadOnly), dd::DD_OK);
      const std::uint32_t v = pixel(static_cast<const std::uint8_t*>(address), x, y);
      s.Unlock();
      return v;
    };
    std::vector<std::uint32_t> shown;
    int w = 0, h = 0;
    const auto flip = [&] {
      dd::SetPresentCapture(&shown, &w, &h);
      EXPECT_EQ(primary.Flip(back), dd::DD_OK);
      dd::SetPresentCapture(nullptr, nullptr, nullptr);
      return w == kSize && h == kSize;
    };
    const auto shownAt = [&](int x, int y) { return shown[static_cast<std::size_t>(y * w + x)] & 0xFFFFFFu; };

    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    const auto quad = [&](float x0, float x1, std::uint32_t colour) {
      const TLVertex v[4] = {{x0, 0, 0.5F, 1, colour, 0, 0, 0},
                             {x1, 0, 0.5F, 1, colour, 0, 0, 0},
                             {x1, 32, 0.5F, 1, colour, 0, 0, 0},
                             {x0, 32, 0.5F, 1, colour, 0, 0, 0}};
      ASSERT_EQ(device->BeginScene(), D3D_OK);
      ASSERT_EQ(device->DrawIndexedPrimitive(kTriangleList, kFvfTLVertex, v, 4, indices, 6), D3D_OK);
      ASSERT_EQ(device->EndScene(), D3D_OK);
    };
    ASSERT_EQ(device->Clear(kClearTarget | kClearZBuffer, 0xFF000000u, 1.0F, 0), D3D_OK);
    quad(0, 32, 0xFFFF0000u);
    ASSERT_TRUE(flip());
    EXPECT_EQ(shownAt(10, 10), 0xFF0000u);
    EXPECT_EQ(shownAt(50, 50), 0u);
    EXPECT_EQ(pixel(back.Pixels(), 10, 10), 0u) << "the flip read the colour buffer back";
    EXPECT_EQ(locked(primary, 10, 10), depth.red) << "the primary's pixels are the picture shown";
    EXPECT_EQ(locked(back, 10, 10), depth.red) << "a lock reads back";

    // The processor's write is newer than the colour buffer: shown as written.
    {
      void* address = nullptr;
      int pitch = 0;
      ASSERT_EQ(back.Lock(true, &address, &pitch), dd::DD_OK);
      std::memcpy(static_cast<std::uint8_t*>(address) + (50 * kSize + 50) * bytes, &depth.blue,
                  static_cast<std::size_t>(bytes));
      back.Unlock();
    }
    ASSERT_TRUE(flip());
    EXPECT_EQ(shownAt(50, 50), 0x0000FFu);
    EXPECT_EQ(shownAt(10, 10), 0xFF0000u);

    // Drawn again: the write went into the colour buffer, and the new draw shows.
    quad(32, 64, 0xFF00FF00u);
    ASSERT_TRUE(flip());
    EXPECT_EQ(shownAt(10, 10), 0xFF0000u);
    EXPECT_EQ(shownAt(40, 10), 0x00FF00u);
    EXPECT_EQ(shownAt(50, 50), 0x0000FFu);
    EXPECT_EQ(locked(primary, 40, 10), depth.green);
    EXPECT_EQ(locked(primary, 50, 50), depth.blue);
    // Another surface presented in between keeps the primary's picture.
    ASSERT_TRUE(flip());
    dd::Surface other(kSize, kSize, depth.format, false);
    EXPECT_TRUE(dd::PresentSurface(other));
    EXPECT_EQ(locked(primary, 40, 10), depth.green);
  }
}

// The surface's side of the protocol, with a recording observer: which
// operations count as reads and writes, and when an observer is let go.
class Recorder final : public dd::SurfaceObserver {
 public:
  void BeforeCpuAccess(const dd::Surface&) override { log += 'r'; }
  void AfterCpuWrite(const dd::Surface&) override { log += 'w'; }
  void Detached(const dd::Surface&) override { log += 'x'; }
  std::string log;
};

TEST(SurfaceObserverTest, OperationsReportReadsAndWritesAndObserversAreLetGo) {
  Recorder first, second;
  auto back = std::make_unique<dd::Surface>(8, 8, dd::Format565(), false);
  dd::Surface other(8, 8, dd::Format565(), false);
  dd::Surface primary(8, 8, dd::Format565(), true);
  back->SetObserver(&first);
  void* address = nullptr;
  int pitch = 0;
  struct Step {
    const char* what;
    std::function<void()> run;
    const char* log;
  } steps[] = {
      {"lock + unlock", [&] { back->Lock(true, &address, &pitch); back->Unlock(); }, "rw"},
      {"read-only lock + unlock",
       [&] { back->Lock(true, &address, &pitch, dd::LockAccess::ReadOnly); back->Unlock(); }, "r"},
      {"busy lock", [&] { back->SetBusyForTesting(1); back->Lock(false, &address, &pitch); }, ""},
      {"fill", [&] { back->ColourFill(nullptr, 1); }, "rw"},
      {"fill outside", [&] { const dd::Rect r{20, 20, 30, 30}; back->ColourFill(&r, 1); }, ""},
      {"copy out", [&] { other.Blt(0, 0, *back, nullptr, false); }, "r"},
      {"copy in", [&] { back->Blt(0, 0, other, nullptr, false); }, "rw"},
      {"copy onto itself", [&] { back->Blt(1, 1, *back, nullptr, false); }, "rw"},
      {"present", [&] { dd::PresentSurface(*back); }, "r"},
      {"flip with nothing newer to show", [&] { primary.Flip(*back); }, "r"},
      {"remove another", [&] { back->RemoveObserver(&second); }, ""},
      {"replace", [&] { back->SetObserver(&second); }, "x"},
  };
  for (const Step& step : steps) {
    first.log.clear();
    step.run();
    EXPECT_EQ(first.log, step.log) << step.what;
  }
  back->RemoveObserver(&first);  // no longer the observer: nothing changes
  second.log.clear();
  back->Lock(true, &address, &pitch);
  back->Unlock();
  back.reset();
  EXPECT_EQ(second.log, "rwx") << "the surface's end detaches its observer";
  EXPECT_EQ(first.log, "x");
}

}  // namespace
}  // namespace d3dtest
