/*
 * Keeps one creature panel for the program, made and torn down by the free functions at the end
 * and painted from its own copy of the details last handed in. Box events arrive through the
 * handler given to Create: the draw event paints the panel and its bar, and a click on the close
 * button pops the box. The name is held both in the copied details and in the title control, so
 * SetCreature sets the two together.
 */
#include "game/boot/creaturedetailsbox.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"

namespace {

std::unique_ptr<CreatureDetailsBox>& Instance() {
  static std::unique_ptr<CreatureDetailsBox> box;
  return box;
}

}  // namespace

void CreatureDetailsBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->frameStyle = 0;
  title = new SetupStaticText(2, kLeft + 10, kTop + 20, kRight - kLeft - 20, 60, std::u16string(), 4);
  title->font = SetupLargestFont();
  close = new SetupButton(kCloseId, kLeft + 60, kBottom - 60, kRight - kLeft - 120, 40, GameText(2595), 0);
  close->font = SetupButtonFont();
}

// The cleared pointers make a later SetCreature pass over the title instead of writing through a
// stale pointer.
void CreatureDetailsBox::Destroy() {
  DialogBoxBase::Destroy();
  title = nullptr;
  close = nullptr;
}

// Null resets the details to their defaults, which also empties the title.
void CreatureDetailsBox::SetCreature(const CreatureDetails* details) {
  hasCreature_ = details != nullptr;
  details_ = details != nullptr ? *details : CreatureDetails{};
  if (title != nullptr) title->SetLabel(details_.name);
}

float CreatureDetailsBox::MarkX(float alignment) {
  // NaN and the infinities land in the middle, not at an end. An alignment of 0.5 gives 580 + 1.5
  // x 0.5 x 180 = 715.
  const float a = std::isfinite(alignment) ? std::clamp(alignment, -1.0f, 1.0f) : 0.0f;
  return static_cast<float>(kBarLeft) + (a + 1.0f) * 0.5f * static_cast<float>(kBarRight - kBarLeft);
}

void CreatureDetailsBox::DrawPanel() {
  const auto l = static_cast<float>(kLeft), t = static_cast<float>(kTop);
  const auto r = static_cast<float>(kRight), b = static_cast<float>(kBottom);
  DrawGradientRect(l, t, r, b, kPanelColour, kPanelColour, kPanelColour, kPanelColour, false, true);
  if (!hasCreature_) return;
  const auto bl = static_cast<float>(kBarLeft), bt = static_cast<float>(kBarTop);
  const auto br = static_cast<float>(kBarRight), bb = static_cast<float>(kBarBottom);
  DrawGradientRect(bl, bt, br, bb, kEvilColour, kGoodColour, kGoodColour, kEvilColour, false, true);
  const float x = MarkX(details_.alignment);
  DrawGradientRect(x - 2.0f, bt - 6.0f, x + 2.0f, bb + 6.0f, kMarkColour, kMarkColour, kMarkColour, kMarkColour, false,
                   true);
}

void CreatureDetailsBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t, int32_t) {
  switch (event) {
    case kSetupDrawBefore: DrawPanel(); return;
    case kSetupClick:
      // PopSetupBox names no box, so the check keeps a click from popping another one.
      if (control == close && IsCurrent()) PopSetupBox();
      return;
    default: return;
  }
}

CreatureDetailsBox* TheCreatureDetailsBox() { return Instance().get(); }

void CreateCreatureDetailsBox() {
  auto& d = Instance();
  d = std::make_unique<CreatureDetailsBox>();
  CreatureDetailsBox* p = d.get();
  // The handler holds a bare pointer, so it must not be called once the instance is gone.
  p->Create(800, 600, [p](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t v) { p->HandleEvent(e, x, c, a, v); });
}

void DestroyCreatureDetailsBox() {
  auto& d = Instance();
  if (d != nullptr) d->Destroy();
  d.reset();
}
