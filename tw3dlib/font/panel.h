// The rounded, gradient panel drawn behind text in the world's screen space
// (a 4 x 4 grid over the corner picture of "data/textures/gatheringtext.raw",
// with an optional speech tail below it), and the linear ramp the text fades
// use.
//
// Contract: game thread, between BeginFrame and EndFrame. The panel's
// texture and material belong to this module: TW3DFont::LoadAll makes them,
// TW3DFont::UnloadAll releases them. Local-only.
#pragma once

#include <cstdint>

struct TW3DMaterial;
struct TW3DTexture;

// 0 when x <= lo, 1 when x >= hi, else (x - lo) / (hi - lo).
float TWLinearRamp(float x, float lo, float hi);

// The panel from (x0, y0) to (x1, y1) in screen pixels at the view depth
// `depth`; alpha levels 0..255 from the top edge to the bottom edge.
void TW3DDrawPanel(float x0, float y0, float x1, float y1, float depth, float cornerRadius, float tailX,
                   int tailFlipped, std::uint32_t colour, int withTail, float topAlphaLevel, float bottomAlphaLevel);

namespace TW3DPanel {
// Makes whichever of the texture and the material is missing.
void CreateResources();
void ReleaseResources();
TW3DMaterial* Material();
TW3DTexture* Texture();
}  // namespace TW3DPanel
