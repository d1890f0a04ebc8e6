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

// The front end's background picture "Data/Textures/pin.raw" (256 x 256 red,
// green, blue, seamless when wrapped): soft bands of the night and slate
// colours with gold threads, for the flowing background behind the boxes.
std::vector<std::uint8_t> BuildFrontEndBackground();
// The 2-D pointer's atlas "Data/Textures/Front_end_pointer.raw" and its alpha
// "Front_end_pointera.raw" (256 x 256, cells of 32 in an 8 x 8 grid): the
// eight frames of the pointer (cells 9, 10, 11, 12, 41, 49, 57, 23), an arrow
// whose glow turns round it; elsewhere clear.
std::vector<std::uint8_t> BuildFrontEndPointer();
std::vector<std::uint8_t> BuildFrontEndPointerAlpha();
