// The controls of the toolkit's boxes: the common base (rectangle, id,
// font, text, tooltip, focus and hidden flags) and the static text, buttons,
// check box, tab, slider, lists and edit field. A control joins the live list
// of the box under construction when it is made and leaves its box when it
// is deleted.
//
// Contract: main thread. The box owns its controls (see SetupBox); a control
// reports to the box handler only through its box. LOCAL-only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/setuptoolkit.h"

class SetupBox;
class SetupList;

class SetupControl {
 public:
  SetupControl(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
  virtual ~SetupControl();
  SetupControl(const SetupControl&) = delete;
  SetupControl& operator=(const SetupControl&) = delete;

  virtual void SetTextId(int32_t id);
  virtual void SetText(const std::u16string& tip);
  virtual void SetHidden(bool flag) { hidden = flag; }
  virtual int32_t SetFocus(bool flag);
  virtual bool HitTest(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  virtual void Draw(bool /*hovered*/, bool /*focused*/) {}
  virtual void OnDrag(int32_t /*x*/, int32_t /*y*/) {}
  virtual void OnMouseDown(int32_t /*x*/, int32_t /*y*/, bool /*realPress*/) {}
  virtual void OnMouseUp(int32_t /*x*/, int32_t /*y*/, bool /*inside*/) {}
  virtual void OnClick(int32_t /*x*/, int32_t /*y*/) {}
  virtual void OnKeyDown(int32_t /*key*/, uint8_t /*modifiers*/) {}
  virtual void OnChar(char16_t /*c*/) {}

  // The font in use: its own, else the box's default, else 10.
  int32_t Font() const;
  // Sets the label, cut to 255 characters.
  void SetLabel(const std::u16string& label);
  int32_t Width() const { return x1 - x0; }
  int32_t Height() const { return y1 - y0; }

  int32_t imeFlag = 0;
  int32_t x0, y0, x1, y1;
  int32_t id;
  int32_t style = 0;
  int32_t font = 0;
  std::u16string text;
  std::u16string tooltip;
  bool focused = false, hidden = false, canFocus = true, onTop = false;
  int32_t pressedWith = 0;
  SetupControl* next = nullptr;
  SetupBox* box = nullptr;
};

class SetupStaticText : public SetupControl {
 public:
  SetupStaticText(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& label,
                  int32_t alignment);
  void Draw(bool hovered, bool focused) override;
  int32_t alignment;
  int32_t fitFont = 0;
};

class SetupStaticTextNoHit : public SetupStaticText {
 public:
  using SetupStaticText::SetupStaticText;
  bool HitTest(int32_t, int32_t) const override { return false; }
};

class SetupButton : public SetupControl {
 public:
  SetupButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& label, int32_t value);
  void Draw(bool hovered, bool focused) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void OnKeyDown(int32_t key, uint8_t modifiers) override;
  bool pressed = false;
  int32_t value;
};

class SetupBigButton : public SetupButton {
 public:
  // labelSide 0 right, 1 left, 2 below; icon: the circular button's kind.
  SetupBigButton(int32_t id, int32_t x, int32_t y, const std::u16string& label, int32_t size, int32_t labelSide,
                 int32_t icon);
  void Draw(bool hovered, bool focused) override;
  bool HitTest(int32_t x, int32_t y) const override;
  SetupRect label;
  int32_t labelSide;
  int32_t icon;
};

class SetupCheckBox : public SetupButton {
 public:
  SetupCheckBox(int32_t id, int32_t x, int32_t y, bool radio, bool checked, const std::u16string& label,
                int32_t size);
  void Draw(bool hovered, bool focused) override;
  bool HitTest(int32_t x, int32_t y) const override;
  void OnClick(int32_t x, int32_t y) override;
  bool checked;
  bool radio;
  int32_t labelSide = 2;
  SetupRect label;
};

class SetupTabButton : public SetupButton {
 public:
  SetupTabButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& label, bool selected,
                 bool insetLeft, bool insetRight);
  void Draw(bool hovered, bool focused) override;
  bool selected;
  bool insetLeft, insetRight;
  uint32_t panelColour = 0xFFFFFFFFu;
};

class SetupSlider : public SetupControl {
 public:
  static constexpr int32_t kCompact = 0x40000000;
  SetupSlider(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, float value, const std::u16string& label);
  void Draw(bool hovered, bool focused) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnDrag(int32_t x, int32_t y) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void OnKeyDown(int32_t key, uint8_t modifiers) override;
  int32_t KnobX(float v) const;
  float value;
  float valueAtPress = 0.0f;
  int32_t pressX = 0, pressY = 0;
  int32_t knob;
};

// A per-item draw hook: (list, index, x0, y0, right, y1, itemTop, itemBottom)
// -> whether to draw the item's text.
using SetupListCallback = bool (*)(SetupList*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t);

class SetupList : public SetupControl {
 public:
  SetupList(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
  void Draw(bool hovered, bool focused) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnDrag(int32_t x, int32_t y) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void OnKeyDown(int32_t key, uint8_t modifiers) override;
  virtual bool IsSelected(int32_t index) const { return index == selection; }

  void InsertItem(int32_t index, const std::u16string& itemText);
  void AddItem(const std::u16string& itemText) { InsertItem(Count(), itemText); }
  void DeleteItem(int32_t index);
  void SetItemText(int32_t index, const std::u16string& itemText);
  void SetItemData(int32_t index, void* data);
  void Resize(int32_t n);
  void UpdateHeights();
  void ScrollToSelection(bool toEnd);
  int32_t Count() const { return static_cast<int32_t>(items.size()); }
  // The item whose band holds y (-1 below the last).
  int32_t ItemAt(int32_t y) const;
  int32_t ItemTop(int32_t index) const;

  struct Item {
    std::u16string text;
    int32_t height = 0;
    void* data = nullptr;
    int32_t spare = 0;
    uint32_t colour = 0;
    SetupListCallback callback = nullptr;
    // The text starts this much further in, leaving room for what the
    // callback draws at the row's left.
    int32_t indent = 0;
  };
  std::vector<Item> items;
  bool callbacksAfter = false;
  int32_t scrollBarWidth = 24;
  int32_t itemAlignment = 0;
  int32_t selection = -1;
  int32_t selectionAtPress = -1;
  int32_t totalHeight = 0;
  bool hasScrollBar = false;
  int32_t maxScroll = 0;
  int32_t scroll = 0;
  int32_t scrollAtPress = 0;
  bool ignoreKeys = false;
  bool draggingBar = false;
  int32_t pressX = 0, pressY = 0;
  bool flat = false;
  bool selectable = true;
  int32_t background = -1;
  int32_t selectionColour = -1;
  SetupRect selectionBand;
};

class SetupMultiList : public SetupList {
 public:
  SetupMultiList(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t maximum);
  bool IsSelected(int32_t index) const override;
  void OnClick(int32_t x, int32_t y) override;
  std::vector<uint8_t> checked;
  int32_t checkedCount = 0;
};

class SetupEdit : public SetupControl {
 public:
  static constexpr int32_t kMaxLength = 254;
  SetupEdit(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& initial, bool editable);
  void Draw(bool hovered, bool focused) override;
  int32_t SetFocus(bool flag) override;
  void OnMouseDown(int32_t x, int32_t y, bool realPress) override;
  void OnDrag(int32_t x, int32_t y) override;
  void OnMouseUp(int32_t x, int32_t y, bool inside) override;
  void OnKeyDown(int32_t key, uint8_t modifiers) override;
  void OnChar(char16_t c) override;
  int32_t CharIndexAt(int32_t x) const;
  void RebuildDisplay();

  SetupList* candidates = nullptr;
  int32_t maxLength = kMaxLength;
  int32_t compositionStart = 0, compositionEnd = 0;
  int32_t caret = 0;
  int32_t selectionStart = 0, selectionEnd = 0;
  int32_t scrollChar = 0;
  bool editable;
  bool password = false;
  std::u16string display;
  bool justFocused = false;

 private:
  void Clamp();
  void DeleteSelection();
};
