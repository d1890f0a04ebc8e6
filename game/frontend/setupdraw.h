// The 2-D layer under the control toolkit: textured and coloured screen
// quads, lines, text in layout rectangles and the panel, frame, tab and
// circular-button pictures cut from the front end's button atlas
// ("data\textures\Front_end_buttons.raw", a 16 x 16 grid of cells). Every
// primitive takes 800 x 600 layout units unless told otherwise and puts the
// toolkit's UI alpha into its colours.
//
// Contract: main thread, inside the renderer's frame; without a device the
// primitives draw nothing. The toolkit owns the UI texture and material from
// OpenSetupToolkit to CloseSetupToolkit. LOCAL-only.
#pragma once

#include <cstdint>
#include <string>

struct TW3DMaterial;

inline constexpr float kSetupNoClipTop = -40960.0f;
inline constexpr float kSetupNoClipBottom = 40960.0f;

// Loads the UI texture and makes its material; the toolkit is ready.
void OpenSetupToolkit();
void CloseSetupToolkit();
// The UI material (none before OpenSetupToolkit or when the texture is
// missing: panels are then drawn in their tint alone). Tests may set one.
TW3DMaterial*& SetupMaterial();
// The icon material of circular-button kinds 11 to 20 (none: not drawn).
TW3DMaterial*& SetupIconMaterial();

void DrawTexturedRect2D(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                        TW3DMaterial* material, const uint32_t* colour, bool layout, float clipTop, float clipBottom,
                        bool depthTest, float depth);
// Corners in order (x, y) x 4 with one colour each; replaceAlpha puts the UI
// alpha in place of each colour's own, else multiplies it in.
void DrawQuad2D(const float corners[8], const uint32_t colours[4], bool replaceAlpha, bool layout);
void DrawGradientRect(float x0, float y0, float x1, float y1, uint32_t topLeft, uint32_t topRight,
                      uint32_t bottomRight, uint32_t bottomLeft, bool replaceAlpha, bool layout);
void DrawLine2D(float x0, float y0, float x1, float y1, uint32_t colour, bool layout);

// Word-wrapped text in a layout rectangle from line `top`; the height drawn.
int32_t SetupDrawText(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t top, bool centreLines,
                      const std::u16string& text, int32_t font, const uint32_t* colour, bool centreBlock);
// One line at a layout point, shortened from its end to maxWidth; align 0
// left, 1 centre, 2 right. The font size (0 for an empty text).
int32_t DrawSetupText(int32_t x, int32_t y, int32_t maxWidth, int32_t align, const std::u16string& text,
                      int32_t font, const uint32_t* colour, int32_t length);
float SetupTextWidth(const std::u16string& text, int32_t font, int32_t length, float scale);
int32_t SetupTextHeight(int32_t x0, int32_t x1, const std::u16string& text, int32_t font);

void DrawSetupPanel(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t style, int32_t cellDiv, int32_t edges,
                    uint32_t colour);
void DrawSetupFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour, bool solid, bool topEdge);
void DrawSetupTab(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool selected, bool insetLeft, bool insetRight,
                  bool hasText, uint32_t colour, bool solid);
void DrawCircleButton(int32_t x, int32_t y, bool pressed, bool lit, int32_t size, int32_t kind, bool shadow,
                      float clipTop, float clipBottom);

// Line spacing of wrapped text in layout units at a font.
float SetupLineSpacing(int32_t font);
