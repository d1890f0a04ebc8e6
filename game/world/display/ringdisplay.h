// LOCAL: glowing rings on the ground (a worship site's prayer ring, a
// creature arena's fight ring): a light band on a chain of points, kept per
// owner from frame to frame and drawn in the frame's object pass.
// Contract: main thread, inside the frame; reads what its callers hand it
// and feeds nothing back. The bands are this module's; BeginFrame marks
// them, EndFrame frees those no owner drew this frame.
#pragma once

#include <cstdint>

struct TW3DMaterial;
struct TW3DRibbon;

namespace RingDisplay {

struct Band {
  const float (*points)[3] = nullptr;  // world positions
  int32_t count = 0;
  uint32_t colour = 0xFFFFFFu;  // RGB
  int32_t alpha = 255;
  float expansion = 1.1f;  // how far the band's top leans out
  float height = 10.0f;
  // 1: the band eases towards `fill` (in world units); 0: it ripples, the
  // height fed in at its first point running along it and raised to
  // `height` by the travelling wave.
  int32_t mode = 1;
  float fill = 1.0f;  // the height fed in (0..1)
  float scroll = 1.0f;
};

// The material the bands glow with (the light-sheet stars, which the
// particle display keeps); until a source is set they draw with none.
void SetMaterialSource(TW3DMaterial* (*source)());

void BeginFrame();
// Draws the owner's band (made on its first frame) and answers its ribbon,
// null when the band has fewer than two points.
TW3DRibbon* Draw(const void* owner, const Band& band, int32_t frameMs);
void EndFrame();
// Every band freed (the land goes).
void FreeAll();
// The bands kept (tests).
int32_t BandCount();
// The band kept for `owner`, null when it drew none last frame (tests).
const TW3DRibbon* Find(const void* owner);

}  // namespace RingDisplay
