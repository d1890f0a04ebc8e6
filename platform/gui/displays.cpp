/*
 * Starts SDL's video subsystem, turns each display's modes into a list without duplicates and
 * stops the subsystem again. Names are copied into strings before the stop, so the result outlives
 * it.
 */
#include "platform/gui/displays.h"

#include <SDL.h>

#include <algorithm>

namespace platform::gui {

std::vector<DisplayDescription> EnumerateDisplayModes() {
  std::vector<DisplayDescription> out;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return out;
  const char* driver = SDL_GetCurrentVideoDriver();
  int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays; ++d) {
    DisplayDescription desc;
    const char* name = SDL_GetDisplayName(d);
    desc.description = name != nullptr && *name != '\0' ? name : "Display " + std::to_string(d + 1);
    desc.driver = driver != nullptr ? driver : "";
    desc.primary = d == 0;
    int modes = SDL_GetNumDisplayModes(d);
    for (int m = 0; m < modes; ++m) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(d, m, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
      // A format with 24 colour bits stored in 4 bytes counts as 32.
      std::uint32_t own = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
      for (std::uint32_t bits : {own, 16u, 32u}) {
        DisplayMode dm{static_cast<std::uint32_t>(mode.w), static_cast<std::uint32_t>(mode.h), bits};
        // Modes differing only in refresh rate collapse here, as do repeated depths: a 32-bit mode
        // yields 32 and 16, and the second 32 is dropped.
        bool known = std::any_of(desc.modes.begin(), desc.modes.end(), [&](const DisplayMode& x) {
          return x.width == dm.width && x.height == dm.height && x.bitsPerPixel == dm.bitsPerPixel;
        });
        if (!known) desc.modes.push_back(dm);
      }
    }
    out.push_back(std::move(desc));
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return out;
}

}  // namespace platform::gui
