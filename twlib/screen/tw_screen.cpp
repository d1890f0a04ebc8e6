/*
 * Runs the display: picks a driver, creates the primary and back surfaces, derives the pixel
 * format, and shows the back surface in the window. SetMode does the one-time opening and brackets
 * ChangeMode with the renderer's Finish and Start; SetWindowed calls ChangeMode again for a mode
 * already set. Software drawing goes between Lock and Unlock, and Flip then adds the frame-rate
 * text and the mouse before Present shows the picture. The renderer is reached through a table of
 * hooks, and while it reports itself started it takes over clearing.
 */
#include "twlib/screen/tw_screen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_registry.h"
#include "platform/twlog/tw_sprintf.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_draw2d.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/input/tw_surface_sprite.h"
#include "twlib/screen/pixel_code.h"
#include "platform/twlog/tw_debug_printf.h"
#include "twlib/window/tw_win.h"

namespace dd = platform::ddraw;

int TWCardIs3dfx = 0;
int TWCardIsBanshee = 0;
int TWCardIsKyro = 0;
int TWDisplayIsSecondary = 0;
TWScreen::SuspendCallback TWScreen::SuspendResumeCallback = nullptr;
TWScreen::WindowedCallback TWScreen::WindowedChangedCallback = nullptr;
const std::uint8_t* TWScreen::PreferredDevice = nullptr;

namespace {

constexpr int kDisplaySlots = 5;
// The entries are null until SetRendererHooks fills them, so each call through this table tests
// its pointer first.
TWScreenRendererHooks gRenderer;

bool RendererStarted() { return gRenderer.IsStarted != nullptr && gRenderer.IsStarted(); }

// True if text contains either word, ignoring case. Null text counts as empty and a null word
// never matches.
bool Names(const char* text, const char* a, const char* b = nullptr) {
  std::string lower = text != nullptr ? text : "";
  // The unsigned char parameter matters: tolower is undefined for negative values, which plain
  // char can give for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto has = [&lower](const char* word) {
    if (word == nullptr) return false;
    std::string w = word;
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find(w) != std::string::npos;
  };
  return has(a) || has(b);
}

int CountBits(std::uint32_t m) { return __builtin_popcount(m); }

}  // namespace

void TWScreen::SetRendererHooks(const TWScreenRendererHooks& hooks) { gRenderer = hooks; }

TWScreen::TWScreen() : FrameTimer("Screen", 1.0f) {
  // The timer stays paused until MeasureFrameRate first runs, so time spent before the first
  // measured frame does not lower the rate.
  FrameTimer.Pause();
  Displays = new TWDisplayDriver[kDisplaySlots];
  SetFullScreen(false);
  std::uint32_t vsync = 0;
  // A missing setting and a nonzero one both give 1. A stored zero gives 8, the value Present
  // tests for to turn the vertical-blank wait off.
  if (RegistryRetrieveULong("Software\\Tarnwick Studios Ltd\\Veldmark\\ZVSetup", "VSync", &vsync) != TW_OK)
    FlipFlags = 1;
  else
    FlipFlags = vsync == 0 ? 8 : 1;
}

TWScreen::~TWScreen() {
  // Close lets the renderer finish while the surfaces still exist.
  Close();
  delete[] Displays;
}

TW_RETURN TWScreen::SelectDisplay() {
  DisplayCount = 0;
  for (const dd::DisplayInfo& info : dd::EnumerateDisplays()) {
    if (DisplayCount >= kDisplaySlots) break;  // the table's room
    DebugPrintf("   /------------------------------------------------------------\n");
    DebugPrintf("   | DD Driver : %s\n", info.description.c_str());
    DebugPrintf("   |             %s\n", info.driver.c_str());
    DebugPrintf("   | this is the primary display.\n");
    // DisplayCount is also the write position. It advances only for a display with 3-D support, so
    // the next display overwrites the slot of one without it.
    TWDisplayDriver& d = Displays[DisplayCount];
    d = TWDisplayDriver{};
    std::strncpy(d.Description, info.description.c_str(), sizeof d.Description - 1);
    d.Is3dfx = d.AddedDisplay | (Names(d.Description, "3dfx", "voodoo") ? 1 : 0);
    d.Banshee = Names(d.Description, "banshee") ? 1 : 0;
    if (info.has3D) {
      DebugPrintf("   | 3D hardware capabilities.\n");
      ++DisplayCount;
    } else {
      DebugPrintf("   | No 3D hardware capabilities.\n");
    }
    DebugPrintf("   \\------------------------------------------------------------\n");
  }
  // Fails when no display has 3-D support. SetMode passes the failure on with ModeSet still 0, so
  // its next call searches again.
  if (DisplayCount == 0) return TW_FAIL;
  // The first display kept is the default when no preference is set or none matches.
  int selected = 0;
  if (PreferredDevice != nullptr) {
    for (int i = 0; i < DisplayCount; ++i)
      if (std::memcmp(Displays[i].DeviceIdentifier, PreferredDevice, 16) == 0) {
        selected = i;
        TWDisplayIsSecondary = Displays[i].AddedDisplay;
        break;
      }
  }
  const TWDisplayDriver& d = Displays[selected];
  TWCardIs3dfx = d.Is3dfx;
  TWCardIsBanshee = d.Banshee;
  TWCardIsKyro = Names(d.Description, "kyro", "PowerVR") ? 1 : 0;
  if (!TWCardIsKyro) DebugPrintf("NOT A KYRO\n");
  if (TWDisplayIsSecondary) SetFullScreen(true);
  DebugPrintf("Display selected: %s.\n", d.Description);
  return TW_OK;
}

TW_RETURN TWScreen::Open() { return SelectDisplay(); }

void TWScreen::SetWindow(bool exists) {
  WindowExists = exists ? 1 : 0;
  UpdateWindowOrigin();
}

TW_RETURN TWScreen::SetMode(int width, int height, int bits) {
  // Done on the first call, and again after ReleaseMode has cleared ModeSet.
  if (!ModeSet) {
    if (TW_RETURN r = Open(); r != TW_OK) return r;
    SetWindow(platform::WindowExists());
    TWWin::Mouse().OpenDirectInput();
  }
  // The renderer is stopped before ChangeMode destroys the surfaces and started again only once
  // new ones exist. If the change fails, it stays stopped.
  if (gRenderer.Finish != nullptr) gRenderer.Finish();
  if (ChangeMode(width, height, bits) == TW_ERROR) return TW_ERROR;
  ModeSet = 1;
  if (gRenderer.Start != nullptr) gRenderer.Start();
  return TW_OK;
}

void TWScreen::ReleaseSurfaces() {
  Back.reset();
  Primary.reset();
  // Destroying the surfaces ends any lock on them, so the flag and the addresses into their memory
  // are reset too. A stale flag would make the next Lock return TW_FAIL.
  Locked = 0;
  BackAddress = nullptr;
  PrimaryAddress = nullptr;
}

// Rebuilds the surfaces for a size, depth and the current Windowed value. The order matters: the
// renderer's textures and device go before the surfaces they may depend on, the window changes
// shape before the new surfaces are made, and the device is reopened before the first Present.
TW_RETURN TWScreen::ChangeMode(int width, int height, int bits) {
  if (RendererStarted()) {
    if (gRenderer.ReleaseVideoTextures != nullptr) gRenderer.ReleaseVideoTextures();
    if (gRenderer.CloseDevice != nullptr) gRenderer.CloseDevice();
  }
  SetCooperativeNormal();
  ReleaseSurfaces();
  // The old surfaces are already gone here. After a refused size Lock returns TW_ERROR and Present
  // does nothing, until a later change succeeds.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return TW_ERROR;
  Width = static_cast<std::uint16_t>(width);
  Height = static_cast<std::uint16_t>(height);
  BitsPerPixel = static_cast<std::uint8_t>(bits);
  if (Windowed) {
    platform::WindowSetFullScreen(false);
    platform::WindowSetClientSize(width, height);
    SetCooperativeNormal();
    TWWin::ShowMenu();
  } else {
    SetCooperativeExclusive();
    platform::WindowSetFullScreen(true);
    TWWin::HideMenu();
  }
  // The desktop's depth does not matter. The mode has one of the two depths
  // the 3-D device draws, as a Direct3D 7 display's modes did: 16 bits (5-6-5)
  // for up to 16 asked for (15 included), else 32 (24 asked for gives 32, as
  // a display without 24-bit modes does). The depth read back below replaces
  // the one asked for, and the 24-bit drawing writes its blue, green and red
  // into the 32-bit pixels.
  const dd::PixelFormat format = bits <= 16 ? dd::Format565() : dd::Format32();
  Primary = std::make_unique<dd::Surface>(width, height, format, true);
  Back = std::make_unique<dd::Surface>(width, height, format, false);
  if (Back == nullptr) {
    TWWin::SetScreenDepthProblem(true);
    platform::MessageBox("In Screen Settings, please increase the number of colours to more than 256",
                         "Screen Depth Problem", platform::MB_OK | platform::MB_SYSTEMMODAL);
    return TW_ERROR;
  }
  void* address = nullptr;
  int pitch = 0;
  if (Primary->Lock(true, &address, &pitch) == dd::DD_OK) {
    PrimaryPitch = pitch;
    BitsPerPixel = static_cast<std::uint8_t>(format.bits);
    // Turns the byte pitch into pixels: 2560 bytes at 32 bits are 640 pixels, at 16 bits 1280.
    PrimaryPitchPixels = pitch * 8 / static_cast<int>(format.bits);
    PrimaryAddress = address;
    Primary->Unlock();
  }
  if (RendererStarted()) {
    if (gRenderer.OpenDevice != nullptr) gRenderer.OpenDevice();
    if (gRenderer.AllocateVideoTextures != nullptr) gRenderer.AllocateVideoTextures();
  }
  // Pixel format first: the clears below pack their colour with it.
  SetPixelFormat(format.redMask, format.greenMask, format.blueMask);
  // With no renderer running, the first call shows the new back surface and then blackens it, and
  // the second shows that black picture, so both surfaces end up black.
  Present(true);
  Present(true);
  if (Back->Lock(true, &address, &pitch) == dd::DD_OK) {
    BackPitch = pitch;
    BackAddress = address;
    BackPitchPixels = pitch * 8 / static_cast<int>(format.bits);
    Back->Unlock();
  }
  // Needs the address and byte pitch read just above, because the row table is built from the
  // pitch of this very surface.
  SelfModPixelCode::SetSurfaceBase(BackAddress);
  SelfModPixelCode::Setup(width, height, BackPitch);
  Clip = TWRect{0, 0, width - 2, height - 2};
  TextRect = TWRect{0, 0, width - 2, height - 2};
  UpdateWindowOrigin();
  return TW_OK;
}

// Derives from each mask the channel's largest value, the bits dropped from an 8-bit value, and
// the position of its lowest bit. Each mask has to be one unbroken run of at most 8 bits.
void TWScreen::SetPixelFormat(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  RedMask = red;
  GreenMask = green;
  BlueMask = blue;
  auto channel = [](std::uint32_t mask, std::uint8_t* max, std::uint8_t* loss, std::uint8_t* shift) {
    // Green mask 0x07E0 has 6 bits: maximum 63, loss 2, and shift 11 - 6 = 5. A zero mask takes
    // its own path for the shift because __builtin_clz(0) is undefined.
    const int bits = CountBits(mask);
    *max = static_cast<std::uint8_t>((1u << bits) - 1);
    *loss = static_cast<std::uint8_t>(8 - bits);
    *shift = static_cast<std::uint8_t>(mask == 0 ? 0 : (32 - __builtin_clz(mask)) - bits);
  };
  channel(red, &RedMax, &RedLoss, &RedShift);
  channel(green, &GreenMax, &GreenLoss, &GreenShift);
  channel(blue, &BlueMax, &BlueLoss, &BlueShift);
  // Clears the lowest bit of each channel; for 5-6-5 the three bits add up to 0x0821, giving
  // 0xFFFFF7DE.
  LowBitFreeMask = ~((1u << RedShift) + (1u << GreenShift) + (1u << BlueShift));
}

// Opens the back surface for software drawing. TW_FAIL means it is locked already or still busy,
// so a later try can succeed; TW_ERROR means there is no surface or the lock failed otherwise.
// Locks do not nest.
TW_RETURN TWScreen::Lock(int) {
  if (Locked) return TW_FAIL;
  if (Back == nullptr) return TW_ERROR;
  void* address = nullptr;
  int pitch = 0;
  const int r = Back->Lock(false, &address, &pitch);
  if (r == dd::DDERR_WASSTILLDRAWING) return TW_FAIL;
  if (r != dd::DD_OK) return TW_ERROR;
  Locked = 1;
  // The surface may come back at another address, so the copies kept here and in the pixel code
  // are refreshed.
  if (address != BackAddress) {
    BackAddress = address;
    BackPitch = pitch;
    BackPitchPixels = pitch * 8 / static_cast<int>(Back->Format().bits);
    SelfModPixelCode::SetSurfaceBase(address);
  }
  TWDraw2D::SetTarget(BackAddress, BackPitchPixels);
  return TW_OK;
}

TW_RETURN TWScreen::Unlock() {
  if (!Locked || Back == nullptr) return TW_FAIL;
  // A failed unlock leaves Locked set, so the caller can try again.
  if (Back->Unlock() != dd::DD_OK) return TW_FAIL;
  Locked = 0;
  return TW_OK;
}

// Returns true only when a new rate has been worked out, which takes more than 2000 ms of counted
// frames.
bool TWScreen::MeasureFrameRate() {
  if (FrameTimer.IsPaused()) FrameTimer.Restart();
  ++FramesSinceMeasure;
  const std::int32_t time = FrameTimer.GetTime();
  if (time <= 2000) return false;
  // 150 frames in 2500 ms give 60. The average covers the whole period, not the last frame.
  FrameRate = static_cast<float>(FramesSinceMeasure * 1000.0 / time);
  FramesSinceMeasure = 0;
  FrameTimer.Restart();
  return true;
}

TW_RETURN TWScreen::Flip(bool clear) {
  ++FrameCounter;
  if (ShowFrameRate) {
    // Static so that the last text stays on screen in the frames between two measurements.
    static TWSPrintf text;
    if (MeasureFrameRate()) {
      if (Load != 0.0f)
        text.SetString("%5.1f<%d%%> fps", static_cast<double>(FrameRate), static_cast<int>(Load));
      else
        text.SetString("%5.1f fps", static_cast<double>(FrameRate));
    }
    const std::uint8_t white[3] = {255, 255, 255};
    // Allows 7 pixels for each character to end near the right edge: 9 characters on a 640-wide
    // screen start at 577.
    DrawGdiText(Width - 7 * static_cast<int>(std::strlen(text.Get())), 0, text.Get(), white, 0);
  }
  TW_RETURN result;
  {
    TWMouse& mouse = TWWin::Mouse();
    // Held across both the refresh and the present, so another holder of the mouse's lock cannot
    // come between them. It is released before messages are pumped.
    platform::CriticalSectionLock lock(mouse.Lock());
    mouse.BackgroundRestored = 1;
    mouse.Refresh(0, 0x01);
    result = Present(clear);
  }
  if (TWWin::HasMessage()) TWWin::PumpMessages();
  return result;
}

TW_RETURN TWScreen::Present(bool clear) {
  // Having no surfaces is not an error here, so frames may go on being flipped after the mode is
  // released.
  if (Primary == nullptr || Back == nullptr) return TW_OK;
  // Windowed: the back surface into the window; full screen: the same, with
  // the chosen vertical-blank wait. The client area's origin is the
  // primary's, so the whole back surface is the primary's picture: shown
  // straight from the 3-D device's colour buffer when that is newer.
  dd::SetPresentVSync(!Windowed && FlipFlags != 8);
  if (WindowX == 0 && WindowY == 0)
    Primary->Flip(*Back);
  else
    Primary->Blt(WindowX, WindowY, *Back, nullptr, false);
  // Follows the showing, since it wipes the back surface for the next frame.
  if (clear) Clear(nullptr, nullptr);
  return TW_OK;
}

TW_RETURN TWScreen::PresentRect(const TWRect& rect, int destX, int destY, bool clear) {
  if (Primary == nullptr || Back == nullptr) return TW_OK;
  // The +1 turns inclusive edges into the exclusive ones of dd::Rect: Left 10 and Right 19 become
  // 10 to 20, ten pixels wide.
  dd::Rect r{rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1};
  Primary->Blt(WindowX + destX, WindowY + destY, *Back, &r, false);
  if (clear) Clear(nullptr, &rect);
  return TW_OK;
}

TW_RETURN TWScreen::Clear(const std::uint8_t* colour, const TWRect* rect) {
  // While the renderer runs, its hook gets neither the colour nor the rectangle.
  if (RendererStarted()) {
    if (gRenderer.Clear != nullptr) gRenderer.Clear();
    return TW_OK;
  }
  if (Back == nullptr) return TW_OK;
  static const std::uint8_t kDefault[3] = {0, 0, 0};
  const std::uint8_t* c = colour != nullptr ? colour : kDefault;
  const std::uint32_t blue = c[0], green = c[1], red = c[2];
  std::uint32_t value;
  // Blue 0, green 128, red 255 packs to 0xFC00 in 5-6-5, and to 0xFF8000 in the 32-bit layout.
  if (BitsPerPixel == 16)
    value = (red >> RedLoss << RedShift) | (green >> GreenLoss << GreenShift) | (blue >> BlueLoss << BlueShift);
  else
    value = red << 16 | green << 8 | blue;
  if (rect != nullptr) {
    dd::Rect r{rect->Left, rect->Top, rect->Right + 1, rect->Bottom + 1};
    Back->ColourFill(&r, value);
  } else {
    Back->ColourFill(nullptr, value);
  }
  return TW_OK;
}

// Switches between window and full screen, rebuilding the surfaces if a mode is set. Sprites are
// marked lost before the old surfaces go and restored once the new ones exist, and the callback
// runs after that. The callback and the restore also run when ChangeMode fails; its result is
// still returned.
TW_RETURN TWScreen::SetWindowed(bool windowed) {
  if (TWDisplayIsSecondary) return TW_OK;
  if (SwitchingWindowed) return TW_OK;
  // Makes a nested call, for instance from the callback, return at once. Each exit below has to
  // clear it, or later switches would be ignored.
  SwitchingWindowed = true;
  { platform::CriticalSectionLock wait(TWWin::Mouse().Lock()); }
  if ((Windowed != 0) == windowed) {
    SwitchingWindowed = false;
    return TW_OK;
  }
  TWSurfaceSprite::MarkAllLost();
  // Set before ChangeMode, which reads it to choose the window's form.
  Windowed = windowed ? 1 : 0;
  TW_RETURN result = TW_OK;
  if (ModeSet) result = ChangeMode(Width, Height, BitsPerPixel);
  {
    platform::CriticalSectionLock lock(TWWin::Mouse().Lock());
    TWSurfaceSprite::RestoreAll(true);
  }
  UpdateWindowOrigin();
  if (WindowedChangedCallback != nullptr) WindowedChangedCallback(windowed ? 1 : 0);
  SwitchingWindowed = false;
  return result;
}

// Records the choice without rebuilding anything; the surfaces follow at the next ChangeMode.
// Turning it on also makes asserts be ignored, and turning it off does not undo that.
void TWScreen::SetFullScreen(bool on) {
  if (on) {
    TWAssertIgnoreAllAsserts = 1;
    Windowed = 0;
    TWWin::HideMenu();
  } else {
    Windowed = 1;
  }
}

void TWScreen::Suspend() {
  // The callback hears of the suspension while the surfaces are still usable. Resume mirrors this
  // by calling it after everything is restored.
  if (SuspendResumeCallback != nullptr) SuspendResumeCallback(0);
  if (gRenderer.ReleaseVideoTextures != nullptr) gRenderer.ReleaseVideoTextures();
  if (Primary != nullptr) Primary->MarkLost();
  if (Back != nullptr) Back->MarkLost();
  TWWin::SetSuspended(true);
}

void TWScreen::Resume() {
  // Surfaces come back first, then the depth surface, then the textures.
  if (Primary != nullptr) Primary->Restore();
  if (Back != nullptr) Back->Restore();
  if (gRenderer.RestoreDepthSurface != nullptr) gRenderer.RestoreDepthSurface();
  if (gRenderer.AllocateVideoTextures != nullptr) gRenderer.AllocateVideoTextures();
  if (SuspendResumeCallback != nullptr) SuspendResumeCallback(1);
  TWWin::SetSuspended(false);
}

// The primary surface is the window's own picture, so the client area's
// origin in it is (0, 0) in both presentation forms.
TW_RETURN TWScreen::UpdateWindowOrigin() {
  WindowX = 0;
  WindowY = 0;
  // Copies the current primary address, so this has to run again after each change of surfaces.
  WindowAddress = PrimaryAddress;
  return TW_OK;
}

TW_RETURN TWScreen::SetWindowTitle(const char* text) {
  if (!platform::WindowExists()) return TW_FAIL;
  platform::WindowSetTitle(text);
  return TW_OK;
}

void TWScreen::SetCooperativeNormal() {
  // Without a window there is nothing to send to, and the request is dropped.
  if (platform::WindowExists()) platform::WindowSendMessage(TW_MSG_SET_COOPERATIVE, 0, 8);
}

void TWScreen::SetCooperativeExclusive() {
  if (platform::WindowExists()) platform::WindowSendMessage(TW_MSG_SET_COOPERATIVE, 0, 19);
}

TW_RETURN TWScreen::ReleaseMode() {
  if (ModeSet) {
    SetCooperativeNormal();
    ReleaseSurfaces();
    // Makes the next SetMode choose the display and open the mouse input anew.
    ModeSet = 0;
  }
  return TW_OK;
}

void TWScreen::Close() {
  if (gRenderer.Finish != nullptr) gRenderer.Finish();
  ReleaseSurfaces();
}

// Packs with the screen's current loss and shift: red 255, green 128, blue 0 gives 0xFC00 in
// 5-6-5. It suits 16-bit modes only, since in a 32-bit one red sits at bit 16 and the cast drops
// it.
std::uint16_t MakeScreenPixel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  const TWScreen& s = TWWin::Screen();
  return static_cast<std::uint16_t>((red >> s.RedLoss << s.RedShift) | (green >> s.GreenLoss << s.GreenShift) |
                                    (blue >> s.BlueLoss << s.BlueShift));
}
