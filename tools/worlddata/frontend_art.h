// The front end's button atlas: "Data/Textures/Front_end_buttons.raw", 256 x
// 256 texels of red, green, blue in a 16 x 16 grid of cells, our own flat
// art in the cells the control toolkit cuts (panel styles, the frame's
// nine-slice square, the round buttons and their shadows, the arrows, the
// tab corners).
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kFrontEndAtlasSize = 256;

std::vector<std::uint8_t> BuildFrontEndButtons();
