// The drawing of the scripts' screen texts and clipping window
// (game/script/screentexts.h), once a frame over the finished picture: the
// frame's fade, the window's four dark bands outside it, then each text in
// list order, a one-pixel shadow down and right and the text in its box.
// Contract: main thread, inside the renderer's frame. LOCAL ONLY.
#pragma once

#include <cstdint>

namespace ScreenTextDisplay {

void DrawAll(uint32_t frameMs);

}  // namespace ScreenTextDisplay
