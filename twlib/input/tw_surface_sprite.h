// TWSurfaceSprite: an off-screen surface holding a cursor image, a saved
// background or one of the game's own images.
//
// Contract: main thread under the window lock. A sprite owns its surface;
// its source image belongs to the caller. Every sprite with a surface is in
// the list of all sprites, so lost surfaces can be restored together.
// Local-only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ddraw/ddraw.h"
#include "platform/twlog/tw_return.h"
#include "twlib/draw2d/tw_image.h"

class TWSurfaceSprite {
 public:
  TWSurfaceSprite() = default;
  ~TWSurfaceSprite();
  TWSurfaceSprite(const TWSurfaceSprite&) = delete;
  TWSurfaceSprite& operator=(const TWSurfaceSprite&) = delete;

  void InitSize(int width, int height, std::uint32_t flags);
  void InitFromImage(const TWImage* image, std::uint32_t flags);
  // A frame of sprites, drawn last to first at their offsets from the
  // frame's bounding rectangle.
  void InitFromSet(const TWSpriteFrame* frame, std::uint32_t flags);
  TW_RETURN Create();
  TW_RETURN Refill();
  TW_RETURN Lock();
  TW_RETURN Unlock();
  TW_RETURN Clear();
  void SetColourKey(std::uint16_t key);
  TW_RETURN ApplyColourKey();
  TW_RETURN Redraw();
  void SetDrawFlags(std::uint32_t flags);
  void SetImage(const TWImage* image);
  // direction 1: this sprite onto `other` at (dx, dy); else `other` into this.
  // srcLeft..srcBottom inclusive, or all of the source when srcRight < srcLeft.
  TW_RETURN Blit(int srcLeft, int srcTop, int srcRight, int srcBottom, int dx, int dy,
                 platform::ddraw::Surface* other, int direction, bool useKey);
  // From the primary (fromPrimary) or the back surface of the screen.
  TW_RETURN GrabFromScreen(int left, int top, int right, int bottom, int dx, int dy, bool fromPrimary);
  void Release();

  static TW_RETURN RestoreAll(bool recreate);
  static void MarkAllLost();
  static int RegisteredCount();

  platform::ddraw::Surface* Surface() { return Surf.get(); }
  const TWImage* Source() const { return Image; }

  std::uint16_t ColourKey[2] = {0, 0};
  int HasColourKey = 0;
  std::int32_t PitchPixels = 0, PitchBytes = 0;
  std::uint16_t Width = 0, Height = 0;
  void* Address = nullptr;
  std::uint32_t DrawFlags = 0;
  int Ready = 0;

 private:
  void Register();
  void Unregister();
  std::unique_ptr<platform::ddraw::Surface> Surf;
  const TWImage* Image = nullptr;
  const TWSpriteFrame* Frame = nullptr;
  TWSurfaceSprite* Next = nullptr;
  bool Registered = false;
};
