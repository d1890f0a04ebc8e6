// The editor widgets that edit a float in place: EditorIconNumber shows the
// variable through a printf label (a left click adds the step, a right
// click takes it away); EditorIconSlider is a bar, horizontal or vertical by
// its shape, with a thumb at the variable's place in its range: a press on
// the bar sets the variable from the pointer and drags while the left
// button is held. Values beyond the range are held at its ends, or wrap to
// the other end.
// Contract: main thread, the frame's input step (updates) and drawing. LOCAL:
// the widgets edit the owner's variable (which must outlive them) and never
// tell the owner; the owner reads it.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/editoricon.h"

template <class V, class S>
class EditorIconNumber;

template <>
class EditorIconNumber<float, float> : public EditorIconShow {
 public:
  EditorIconNumber(const EditorRect& rect, float* value, float minimum, float maximum, float step, const char* label,
                   uint32_t flags, bool wrap, const uint32_t* highlight = nullptr, const uint32_t* background = nullptr,
                   const uint32_t* text = nullptr);
  bool Update() override;
  // The label formatted with the value; empty without a label.
  std::string GetText() const override;
  virtual float GetValue() const { return *value_; }
  // Stores the value within the range (below the minimum, NaN included:
  // the minimum, or the maximum with wrap; above the maximum: the maximum,
  // or the minimum with wrap).
  virtual void SetValue(float x);

 protected:
  float* value_;
  float maximum_, minimum_, step_;
  bool wrap_;
};

template <class V>
class EditorIconSlider;

template <>
class EditorIconSlider<float> : public EditorIconNumber<float, float> {
 public:
  static constexpr uint32_t kThumbColour = 0x7F5D5E54u;
  EditorIconSlider(const EditorRect& rect, float* value, float minimum, float maximum, float step, const char* label,
                   uint32_t flags, bool wrap, const uint32_t* highlight = nullptr, const uint32_t* background = nullptr,
                   const uint32_t* text = nullptr);
  bool Update() override;
  void Draw(uint32_t argument) override;
  void SetValue(float x) override;
  // Taller than wide (a square bar is horizontal).
  bool IsVertical() const { return rect_.bottom - rect_.top > rect_.right - rect_.left; }
  float GetTrackStart() const { return static_cast<float>(IsVertical() ? rect_.top : rect_.left); }
  float GetTrackLength() const {
    return static_cast<float>(IsVertical() ? rect_.bottom - rect_.top + 1 : rect_.right - rect_.left + 1);
  }
  // The thumb centred on the value's place along the bar, at most 16 pixels
  // long along it, at least 5 wide, inside the bar whenever it fits.
  void LayoutThumb();
  const EditorRect& Thumb() const { return thumb_; }
  bool Dragging() const { return dragging_; }

 private:
  EditorRect thumb_;
  float span_;
  bool dragging_ = false;
};
