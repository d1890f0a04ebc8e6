/*
 * Carries out the engine commands that a script issues. Installation hands three functions to the
 * script engine: Command dispatches on the command id and turns script numbers and text into
 * engine calls, LoadImage creates the pictures for resource slots, and ScreenDepth reports the
 * current depth. Failures travel back as return codes, and an unknown command id yields TW_ERROR.
 */
#include "tw3dlib/options/script_commands.h"

#include <cstdint>

#include "tw3dlib/options/settings.h"
#include "twlib/draw2d/tw_bitmap_font.h"
#include "twlib/draw2d/tw_blit.h"
#include "twlib/draw2d/tw_flic.h"
#include "twlib/draw2d/tw_image.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/script/twscript.h"
#include "twlib/window/tw_win.h"

namespace {

constexpr std::int32_t kMegabyte = 1048576;

TW_RETURN Command(std::int32_t id, const TWScriptArgsT<char>& a) {
  const std::int32_t n0 = a.Number[0];
  switch (id) {
    case kTWOpenScreen: {
      TWScreen& screen = TWWin::Screen();
      // Any value but 1 leaves the full-screen setting alone; the setting is made before SetMode
      // runs.
      if (a.Number[3] == 1) screen.SetFullScreen(true);
      return screen.SetMode(static_cast<std::uint16_t>(n0), static_cast<std::uint16_t>(a.Number[1]),
                            static_cast<std::uint8_t>(a.Number[2]));
    }
    case kTWBuildAllMntTexture: TW3DBuildAllMountainTextures(n0); return TW_OK;
    case kTWD3DSetup:
      TWWin::Screen().SetD3DSetup(n0);
      TW3DSetD3DSetup(1);  // whatever the script asks
      return TW_OK;
    case kTWSwapTextureAgpVsLocal: TW3DSetSwapTextureAgpVsLocal(n0); return TW_OK;
    case kTWMntName: TW3DSetMountainName(a.Text[0].c_str()); return TW_OK;
    case kTWUseLowTexture: TW3DSetUseLowTexture(n0); return TW_OK;
    case kTWShowDebugInfo: TW3DSetShowDebugInfo(n0); return TW_OK;
    // Megabytes in the script; a budget that does not fit 32 bits is the most it can hold.
    case kTWSetAgpMem:
      // The largest count that fits is 2047, giving 2146435072 bytes; 2048 would overflow, so it
      // becomes INT32_MAX.
      TW3DSetAgpMemory(n0 > INT32_MAX / kMegabyte ? INT32_MAX : n0 * kMegabyte);
      return TW_OK;
    case kTWSetVramMem:
      TW3DSetVramMemory(n0 > INT32_MAX / kMegabyte ? INT32_MAX : n0 * kMegabyte);
      return TW_OK;
    case kTWUseSmallBump: TW3DSetUseSmallBump(n0); return TW_OK;
    case kTWUseWireframe: TW3DSetWireframe(n0); return TW_OK;
    case kTWSetVanishObjectDist: {
      // Converted before squaring: 50000 squared is 2.5 billion, too large for a 32-bit integer.
      const float d = static_cast<float>(n0);
      TW3DSetVanishDistSquared(d * d);
      return TW_OK;
    }
    case kTWAllocMouseSurface: TW3DSetAllocMouseSurface(n0); return TW_OK;
    case kTWLoadFontDepth: return TWWin::Font().Load(a.Text[0].c_str(), a.Number[1] == 16 ? 3 : 1);
    // Takes the depth at the moment of loading, so a script must open its screen before this
    // command; the variant above names the depth itself.
    case kTWLoadFont: return TWWin::Font().Load(a.Text[0].c_str(), TWWin::Screen().GetDepth() == 16 ? 3 : 1);
    case kTWSetTransparency: {
      const auto r = static_cast<std::uint8_t>(n0), g = static_cast<std::uint8_t>(a.Number[1]),
                 b = static_cast<std::uint8_t>(a.Number[2]);
      TWTransparentColour16 = MakeScreenPixel(r, g, b);
      TWColour24 c;
      c.Set(r, g, b);
      // The 24-bit form is stored blue first, and both forms are set together so that they
      // describe one colour.
      TWTransparentColour24[0] = c.Blue;
      TWTransparentColour24[1] = c.Green;
      TWTransparentColour24[2] = c.Red;
      return TW_OK;
    }
    default: return TW_ERROR;
  }
}

// A bitmap (17) or sprite set (18, 19) for a resource slot; null with the
// loader's code when it cannot be read.
void* LoadImage(std::int32_t id, const char* file, std::int32_t mode, TW_RETURN* code) {
  // The result is untyped: the caller must go by the id to know whether it holds a TWImage or a
  // TWSpriteSet. On success it also takes ownership; on failure the object is destroyed here.
  if (id == kTWLoadBmp) {
    auto* image = new TWImage();
    *code = TWFlic::LoadBmp(file, image);
    if (*code == TW_OK) return image;
    delete image;
    return nullptr;
  }
  auto* set = new TWSpriteSet();
  *code = TWFlic::LoadImage(file, set, nullptr, mode, nullptr, nullptr);
  if (*code == TW_OK) return set;
  set->Free();
  delete set;
  return nullptr;
}

std::int32_t ScreenDepth() { return TWWin::Screen().GetDepth(); }

}  // namespace

void TW3DInstallScriptCommands() {
  TWScriptEngineHooks hooks;
  hooks.command = &Command;
  hooks.loadImage = &LoadImage;
  hooks.screenDepth = &ScreenDepth;
  TWScriptSetEngineHooks(hooks);
}
