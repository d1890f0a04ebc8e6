// TWScreen: the engine's display. Modes, the primary and back surfaces, the
// back surface's address, pitch and pixel format for the software drawing,
// presentation, minimise/restore handling and the 3-D renderer's stops and
// starts around mode changes.
//
// Contract: main thread. One TWScreen lives in the window layer's state
// (TWWin::Screen()); other modules read its public fields. The screen owns its
// surfaces. Local-only: presentation never feeds game state.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw/ddraw.h"
#include "platform/twlog/tw_return.h"
#include "twlib/screen/rate_timer.h"

struct TWDisplayDriver {
  char Description[200] = {};
  const std::uint8_t* Guid = nullptr;  // null for the primary display
  std::uint8_t DisplayGuid[16] = {};
  std::uint8_t DeviceIdentifier[16] = {};
  int AddedDisplay = 0;
  int Banshee = 0;
  int Is3dfx = 0;
};

extern int TWCardIs3dfx;
extern int TWCardIsBanshee;
extern int TWCardIsKyro;
extern int TWDisplayIsSecondary;

// What the screen calls of the 3-D renderer; unset entries mean no renderer.
struct TWScreenRendererHooks {
  void (*Finish)() = nullptr;
  int (*Start)() = nullptr;
  bool (*IsStarted)() = nullptr;
  void (*CloseDevice)() = nullptr;
  void (*OpenDevice)() = nullptr;
  void (*Clear)() = nullptr;
  void (*ReleaseVideoTextures)() = nullptr;
  void (*AllocateVideoTextures)() = nullptr;
  void (*RestoreDepthSurface)() = nullptr;
};

struct TWRect {
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // inclusive
};

class TWScreen {
 public:
  using SuspendCallback = void (*)(int resumed);
  using WindowedCallback = void (*)(int windowed);

  TWScreen();
  ~TWScreen();
  TWScreen(const TWScreen&) = delete;
  TWScreen& operator=(const TWScreen&) = delete;

  TW_RETURN SetMode(int width, int height, int bits);
  TW_RETURN ChangeMode(int width, int height, int bits);
  TW_RETURN Lock(int ignored = 0);
  TW_RETURN Unlock();
  TW_RETURN Flip(bool clear);
  TW_RETURN Present(bool clear);
  // colour: three bytes blue, green, red (null: black); rect inclusive (null: all).
  TW_RETURN Clear(const std::uint8_t* colour, const TWRect* rect);
  TW_RETURN SetWindowed(bool windowed);
  void SetFullScreen(bool on);
  void Suspend();
  void Resume();
  TW_RETURN UpdateWindowOrigin();
  void SetWindow(bool exists);
  TW_RETURN SetWindowTitle(const char* text);
  void ResetDisplaySettings() {}
  std::uint32_t GetFreeVideoMemory() const { return platform::ddraw::AvailableVideoMemory(); }
  void SetCooperativeNormal();
  void SetCooperativeExclusive();
  void SetD3DSetup(int) {}
  std::uint8_t GetDepth() const { return BitsPerPixel; }
  std::uint8_t GetMaxDepth() const { return 32; }
  std::uint8_t GetRedShift() const { return RedShift; }
  std::uint8_t GetGreenShift() const { return GreenShift; }
  std::uint8_t GetBlueShift() const { return BlueShift; }
  std::uint8_t GetRedLoss() const { return RedLoss; }
  std::uint8_t GetGreenLoss() const { return GreenLoss; }
  std::uint8_t GetBlueLoss() const { return BlueLoss; }
  TW_RETURN ReleaseMode();
  TW_RETURN PresentRect(const TWRect& rect, int destX, int destY, bool clear);
  TW_RETURN WaitForVerticalBlank() { return TW_OK; }
  void Close();

  // Text through the system font into the back surface (tw_gdi_text.cpp) and
  // numbered screenshots of the back surface (tw_screenshot.cpp).
  TW_RETURN DrawGdiText(int x, int y, const char* text, const std::uint8_t* colour, int opaque);
  int SaveScreenshot();

  void SetPixelFormat(std::uint32_t red, std::uint32_t green, std::uint32_t blue);

  static void SetRendererHooks(const TWScreenRendererHooks& hooks);
  static SuspendCallback SuspendResumeCallback;
  static WindowedCallback WindowedChangedCallback;
  // Preferred display identifier (16 bytes) or null; set by the game.
  static const std::uint8_t* PreferredDevice;

  platform::ddraw::Surface* PrimarySurface() { return Primary.get(); }
  platform::ddraw::Surface* BackSurface() { return Back.get(); }

  // Fields other modules read.
  TWDisplayDriver* Displays = nullptr;
  int DisplayCount = 0;
  int ModeSet = 0;
  std::uint16_t Width = 0, Height = 0;
  std::int32_t PrimaryPitch = 0, PrimaryPitchPixels = 0;
  std::uint8_t BitsPerPixel = 16;
  int Locked = 0;
  void* PrimaryAddress = nullptr;
  void* WindowAddress = nullptr;
  void* BackAddress = nullptr;
  int WindowExists = 0;
  TWRect Clip;
  TWRect TextRect;
  std::int32_t WindowX = 0, WindowY = 0;
  int Windowed = 1;
  std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
  std::uint32_t LowBitFreeMask = 0;
  std::uint8_t RedMax = 0, GreenMax = 0, BlueMax = 0;
  std::uint8_t RedLoss = 0, GreenLoss = 0, BlueLoss = 0;
  std::uint8_t RedShift = 0, GreenShift = 0, BlueShift = 0;
  std::uint32_t FlipFlags = 1;
  std::int32_t BackPitch = 0, BackPitchPixels = 0;
  std::uint32_t FrameCounter = 0;
  std::uint16_t FramesSinceMeasure = 0;
  RateTimer FrameTimer;
  float FrameRate = 0.0f;
  int ShowFrameRate = 0;
  float Load = 0.0f;
  int CooperativeLevel = 8;

 private:
  TW_RETURN Open();
  TW_RETURN SelectDisplay();
  void ReleaseSurfaces();
  bool MeasureFrameRate();
  std::unique_ptr<platform::ddraw::Surface> Primary;
  std::unique_ptr<platform::ddraw::Surface> Back;
  bool SwitchingWindowed = false;
};

// (red, green, blue; 8 bits each) -> the pixel in the screen's 16-bit format.
std::uint16_t MakeScreenPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
