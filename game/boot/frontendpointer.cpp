/*
 * Draws the front end's animated pointer and eases the hovered control's tooltip in and out beside
 * it. One static state holds the on flag, the texture and the tooltip. Each frame
 * FeedFrontEndTooltip should run before DrawFrontEndPointer: the first starts the ease for the
 * hovered control, and the second cancels it if the mouse moved, so a tooltip grows only while the
 * mouse rests.
 */
#include "game/boot/frontendpointer.h"

#include <algorithm>

#include "game/core/kernel/smoothfloat.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/frontend/setuptoolkit.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/texture/texture.h"

namespace {

struct PointerState {
  bool on = true;
  TW3DTexture* texture = nullptr;
  TW3DMaterial* material = nullptr;
  // Records that loading was tried, not that it worked.
  bool loaded = false;
  std::u16string tooltip;
  // Only compared with the hovered control, never followed, so it may outlast the control.
  const SetupControl* owner = nullptr;
  SmoothFloat opacity;
  int32_t lastX = -1, lastY = -1;
};

PointerState& State() {
  static PointerState s;
  return s;
}

}  // namespace

// The window's own cursor is never shown over the game's drawing, so the
// flag alone says which pointer is drawn.
void FrontEndPointerOn() { State().on = true; }

void FrontEndPointerOff() { State().on = false; }

bool FrontEndPointerIsOn() { return State().on; }

// Each frame lasts 32 ms and the cycle 256 ms: tick 100 gives index 3, which is cell 12.
int32_t FrontEndPointerFrame(uint32_t tick) { return kFrontEndPointerFrames[(tick / 32) % 8]; }

void SetFrontEndTooltip(const std::u16string* text, const SetupControl* control) {
  PointerState& s = State();
  if (text != nullptr && control != nullptr) {
    s.tooltip = text->substr(0, kFrontEndTooltipMax);
    s.owner = control;
    s.opacity.SetTarget(1.0f, 0.0f, 1.0f);
  } else {
    // The text is kept, since it is still drawn while it fades.
    s.opacity.SetTarget(0.0f, 0.0f, 0.1f);
  }
}

void FreeFrontEndPointer() {
  PointerState& s = State();
  TW3DMaterial::FreeWithTexture(s.material, s.texture);
  s.texture = nullptr;
  s.loaded = false;
}

const std::u16string& FrontEndTooltipText() { return State().tooltip; }
float FrontEndTooltipOpacity() { return State().opacity.value; }

void FeedFrontEndTooltip() {
  const SetupBox* box = GetCurrentSetupBox();
  const SetupControl* hovered = box != nullptr ? box->hover : nullptr;
  if (hovered != nullptr && !hovered->tooltip.empty() && !hovered->hidden) {
    // A tooltip already shown by this control goes on easing, not again.
    const PointerState& s = State();
    if (s.owner != hovered || s.opacity.target < 1.0f) SetFrontEndTooltip(&hovered->tooltip, hovered);
  } else if (State().opacity.target > 0.0f) {
    // Reached only while the target is above 0, so the fade out is started once and not again each
    // frame.
    SetFrontEndTooltip(nullptr, nullptr);
    State().owner = nullptr;
  }
}

void DrawFrontEndPointer(int32_t mouseX, int32_t mouseY, int32_t frameMs, uint32_t tick) {
  PointerState& s = State();
  TheSetupToolkit().uiAlpha = 255;
  if (!s.loaded && TW3DRender::Device() != nullptr) {
    // Set before the load, so a missing texture is not tried again each frame.
    s.loaded = true;
    s.texture = TW3DTexture::Create("data\\textures\\Front_end_pointer.raw", 65, -1, nullptr);
    if (s.texture != nullptr) s.material = TW3DMaterial::Create(6, s.texture);
  }
  if (TW3DMaterial* icons = s.material) {
    const int32_t frame = FrontEndPointerFrame(tick);
    // Cell 41 is column 1, row 5: u = 0.125, v = 0.625. The small insets in the call below keep
    // sampling off the neighbouring cells.
    const float u = static_cast<float>(frame % 8) / 8.0f, v = static_cast<float>(frame / 8) / 8.0f;
    const uint32_t white = 0xFFFFFFFFu;
    DrawTexturedRect2D(static_cast<float>(mouseX - 2), static_cast<float>(mouseY), static_cast<float>(mouseX + 30),
                       static_cast<float>(mouseY + 32), u + 1.0f / 512.0f, v + 1.0f / 512.0f, u + 31.0f / 256.0f,
                       v + 31.0f / 256.0f, icons, &white, false, kSetupNoClipTop, kSetupNoClipBottom, false, 100.0f);
  }
  if (mouseX != s.lastX || mouseY != s.lastY) {
    SetFrontEndTooltip(nullptr, nullptr);
    s.owner = nullptr;
  }
  s.lastX = mouseX, s.lastY = mouseY;
  s.opacity.Update(static_cast<float>(frameMs) * 0.001f);
  // Rounded to the nearest step: an opacity of 0.5 gives 128. Below 5 the text is not drawn.
  const int32_t alpha = std::min(static_cast<int32_t>(s.opacity.value * 255.0f + 0.5f), 255);
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (alpha < 5 || s.tooltip.empty() || font == nullptr || TW3DRender::Device() == nullptr) return;
  const uint32_t a = static_cast<uint32_t>(alpha) << 24;
  const uint32_t shadow = a, yellow = a | 0xFFFF00u;
  const float depth = 1.1f * TW3DCamera::Get().nearDistance;
  const int n = static_cast<int>(s.tooltip.size());
  // The shadow goes first, two pixels right and down, so the yellow text covers it.
  TW3DFont::DrawText(font, s.tooltip.data(), n, static_cast<float>(mouseX + 32), static_cast<float>(mouseY + 6), depth,
                     10.0f, &shadow, 0, nullptr, kSetupNoClipTop, kSetupNoClipBottom);
  TW3DFont::DrawText(font, s.tooltip.data(), n, static_cast<float>(mouseX + 30), static_cast<float>(mouseY + 4), depth,
                     10.0f, &yellow, 0, nullptr, kSetupNoClipTop, kSetupNoClipBottom);
}
