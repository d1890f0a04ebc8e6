// The device keeps its back surface in step by itself: locks, fills, copies
// and presentation see what was drawn, and the processor's writes reach the
// next draws, with no read-back or write-back call from the caller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
