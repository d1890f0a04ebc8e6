/*
 * Edits a float held elsewhere through a pointer, either by clicks that step it up or down or by
 * dragging a thumb along a bar. New values go through SetValue, which keeps them between minimum
 * and maximum; the slider's form then places the thumb again. The slider also places it on each
 * update without a drag, so a value changed from outside shows up.
 */
#include "game/frontend/editorslider.h"

#include <cmath>
#include <cstdio>

// ---- EditorIconNumber<float, float> ----

EditorIconNumber<float, float>::EditorIconNumber(const EditorRect& rect, float* value, float minimum, float maximum,
                                                 float step, const char* label, uint32_t flags, bool wrap,
                                                 const uint32_t* highlight, const uint32_t* background,
                                                 const uint32_t* text)
    : EditorIconShow(rect, label, flags, highlight, background, text),
      value_(value),
      maximum_(maximum),
      minimum_(minimum),
      step_(step),
      wrap_(wrap) {}

std::string EditorIconNumber<float, float>::GetText() const {
  // The label doubles as the printf format and is given one double, so its conversion must suit
  // that: "%.2f" with 1.5 gives "1.50".
  if (label_.empty()) return {};
  char text[256];
  std::snprintf(text, sizeof text, label_.c_str(), static_cast<double>(GetValue()));
  return text;
}

void EditorIconNumber<float, float>::SetValue(float x) {
  // Written as a negated test so that NaN, which fails every comparison, lands here and never
  // reaches the value. Wrapping jumps to the opposite end and drops the overshoot: in 0 to 10,
  // stepping from 10 to 11 gives 0.
  if (!(x >= minimum_))
    *value_ = wrap_ ? maximum_ : minimum_;
  else if (x > maximum_)
    *value_ = wrap_ ? minimum_ : maximum_;
  else
    *value_ = x;
}

bool EditorIconNumber<float, float>::Update() {
  clicked_ = rightClicked_ = false;
  updated_ = true;
  if (!UpdateMouseOver()) return false;
  if (EditorLeftPressPending()) {
    clicked_ = true;
    EditorTakeLeftPress();
    SetValue(GetValue() + step_);
  }
  if (EditorRightPressPending()) {
    rightClicked_ = true;
    EditorTakeRightPress();
    SetValue(GetValue() - step_);
  }
  return true;
}

// ---- EditorIconSlider<float> ----

EditorIconSlider<float>::EditorIconSlider(const EditorRect& rect, float* value, float minimum, float maximum, float step,
                                          const char* label, uint32_t flags, bool wrap, const uint32_t* highlight,
                                          const uint32_t* background, const uint32_t* text)
    : EditorIconNumber<float, float>(rect, value, minimum, maximum, step, label, flags, wrap, highlight, background,
                                     text),
      span_(step) {
  // The bar keeps its full size whatever its label.
  rect_ = rect;
  // Has to follow the restored rectangle, since the thumb is placed and clamped by its edges.
  LayoutThumb();
}

void EditorIconSlider<float>::SetValue(float x) {
  EditorIconNumber<float, float>::SetValue(x);
  LayoutThumb();
}

void EditorIconSlider<float>::LayoutThumb() {
  const float length = GetTrackLength();
  const float range = maximum_ - minimum_;
  const float f = (GetValue() - minimum_) / range;
  const float left = static_cast<float>(rect_.left), top = static_cast<float>(rect_.top);
  const float right = static_cast<float>(rect_.right), bottom = static_cast<float>(rect_.bottom);
  float x = left, y = top, w = 0.0f, h = 0.0f;
  if (IsVertical()) {
    y += f * length;
    w = right - left + 1.0f;
    h = std::fmin(span_ / range * length, 16.0f);
    y -= h * 0.5f;
  } else {
    // With left 0, length 100, range 0 to 10, step 1 and value 5, the centre is 50 and the width
    // 10, so the thumb covers 45 to 54.
    x += f * length;
    w = std::fmin(span_ / range * length, 16.0f);
    h = bottom - top + 1.0f;
    x -= w * 0.5f;
  }
  // Widening comes before the clamping, so a thumb grown to 5 pixels is still pulled back inside
  // the bar.
  if (w < 5.0f) w = 5.0f;
  if (x < left) x = left;
  if (x + w - 1.0f > right) x = right - w + 1.0f;
  if (y < top) y = top;
  if (y + h - 1.0f > bottom) y = bottom - h + 1.0f;
  thumb_.left = static_cast<int32_t>(x);
  thumb_.top = static_cast<int32_t>(y);
  thumb_.right = thumb_.left + static_cast<int32_t>(w) - 1;
  thumb_.bottom = thumb_.top + static_cast<int32_t>(h) - 1;
}

bool EditorIconSlider<float>::Update() {
  clicked_ = rightClicked_ = false;
  updated_ = true;
  const bool over = UpdateMouseOver();
  if (over && EditorLeftPressPending()) {
    clicked_ = true;
    dragging_ = true;
    // A press on the thumb is taken; one elsewhere on the bar stays pending.
    if (thumb_.Contains(EditorPointer())) EditorTakeLeftPress();
  }
  // The update that sees the press already moves the value. The pointer may then leave the bar: t
  // is held to 0..1 and the drag goes on until the button is up. The release is tested last, so
  // the final position still counts.
  if (dragging_) {
    clicked_ = true;
    const EditorPoint p = EditorPointer();
    float t = (static_cast<float>(IsVertical() ? p.y : p.x) - GetTrackStart()) / GetTrackLength();
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    SetValue(minimum_ + t * (maximum_ - minimum_));
    dragging_ = EditorLeftHeld();
    return true;
  }
  LayoutThumb();
  return over;
}

void EditorIconSlider<float>::Draw(uint32_t argument) {
  // Noted beforehand so that the slider discards only a text that became pending during its own
  // draw.
  const bool pendingBefore = EditorHoverTextPending();
  EditorIconShow::Draw(argument);
  // A slider's text is never drawn again on top.
  if (!pendingBefore && EditorHoverTextPending()) EditorDiscardHoverText();
  // Comes last, or the background would cover the thumb.
  EditorFillRect(thumb_, kThumbColour, static_cast<uint8_t>(kThumbColour >> 24), 0);
}
