// The fires on screen: each fire graphic, once updated for the frame, is
// copied into the frame's records and queued in the renderer's depth-sorted
// list at its squared distance from the eye; its draw call lays its flames
// (S_Fire), then its steam and smoke (S_SpriteSheet3) as camera-facing
// sprites, each layer with its texture's wrapping and culling.
// Contract: main thread, frame side, local-only. The records live until the
// next frame begins; the materials until Close.
#pragma once

#include <cstdint>
#include <vector>

class FireGraphic;

namespace FireDisplay {

// One sprite as it is drawn: world centre, half width, half height,
// ARGB colour and frame of its sheet.
struct DrawnSprite {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float halfWidth = 0.0f, halfHeight = 0.0f;
  uint32_t colour = 0;
  int32_t frame = 0;
};
// A graphic's frame: its layers in drawing order.
struct Record {
  std::vector<DrawnSprite> flames, steam, smoke;
};

// Installs the drawer in the fire graphics and starts every frame clean.
void Open();
// Takes the drawer out and frees the materials.
void Close();
// A new frame: the last frame's records go.
void BeginFrame();
// The frame's record of a graphic (what its draw call lays): flames sit on
// their point (lifted with the ground for ground-hugging fires), twice as
// tall as wide; puffs centred on their point.
Record RecordOf(const FireGraphic& graphic);
// The records queued this frame.
int32_t QueuedCount();

}  // namespace FireDisplay
