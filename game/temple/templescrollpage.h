// A temple room's parchment page: the 256 x 256 16-bit texture its scroll
// sub-mesh shows (with its material), the pixels the scroll text is laid
// onto, the scroll offset and the laid text's height. A room makes the page
// with its scene and releases it with it; a rebuild of the text lays the
// visible part over the scrolling parchment and hands the pixels to the
// engine's texture when what the pixels show changed. TempleEngineScrollFont measures and draws with the
// engine's first font (none loaded: nothing drawn, every width 0).
//
// Contract: main thread; local-only. The page owns its texture and
// material; the font and the parchment are the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/temple/templescrolltext.h"

struct TW3DTexture;
struct TW3DMaterial;

class TempleEngineScrollFont final : public TempleScrollFont {
 public:
  float Width(const std::u16string& text) override;
  void Draw(uint16_t* pixels, int32_t x, int32_t y, const std::u16string& text, float widthFactor,
            uint16_t colour) override;
  void Draw3D(const TW3DVector frame[4], float x, float y, float z, const std::u16string& text, float size,
              float widthFactor, uint32_t colour) override;
};

class TempleScrollPage {
 public:
  TempleScrollPage();
  ~TempleScrollPage() { Release(); }
  TempleScrollPage(const TempleScrollPage&) = delete;
  TempleScrollPage& operator=(const TempleScrollPage&) = delete;

  // The texture and material made afresh; false (none kept) when the
  // engine gives none. The pixels are laid without them all the same.
  bool Create();
  void Release();
  // Lays the text at the current offset over the parchment (shorter than a
  // page: blank rows) and hands it to the texture, but only when the text,
  // the offset, the parchment or the face changed since the last lay (the
  // rooms ask for a close-up page every frame); the text's height. With a
  // face the text is drawn in 3-D on it every call (inside the frame's scene
  // drawing) and the page holds the parchment alone, which the text does
  // not change.
  int32_t Render(const TempleParchment& parchment, TempleScrollFont& font, const std::u16string& text,
                 const TempleScrollFace* face = nullptr);
  // Moves the offset by a drag of `delta` pixels, clamped to the laid
  // text; true when it moved.
  bool Drag(int32_t delta);
  // A frame's drag (0: none) moved as Drag does; true when it starts a
  // movement, which the rooms sound once: a still frame or a drag that
  // moves nothing (at an end) ends it.
  bool DragMovement(int32_t delta);

  const TW3DMaterial* Material() const { return material_; }
  const std::vector<uint16_t>& Pixels() const { return pixels_; }
  uint16_t PixelAt(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y * kScrollSize + x)]; }
  int32_t Offset() const { return offset_; }
  int32_t Height() const { return height_; }
  // The times the pixels were handed to the texture since it was made, and
  // the times they were laid since the page was made.
  int32_t Uploads() const { return uploads_; }
  int32_t Lays() const { return lays_; }

 private:
  void Upload();

  std::vector<uint16_t> pixels_;
  // What the pixels were last laid from (the text only when laid flat on
  // the page); the texture holds them unless it is stale.
  struct Laid {
    bool valid = false, faced = false;
    uint32_t parchment = 0;
    int32_t offset = 0;
    std::u16string text;
  } laid_;
  bool textureStale_ = true;
  int32_t offset_ = 0, height_ = 0, uploads_ = 0, lays_ = 0;
  bool moving_ = false;
  TW3DTexture* texture_ = nullptr;
  TW3DMaterial* material_ = nullptr;
};
