/*
 * Implements the toolkit's controls: texts, buttons, check boxes, tabs, sliders, lists and edit
 * fields. A control links itself into the box being built when it is constructed and unlinks
 * itself when destroyed. The box calls the mouse, key and focus methods and passes a flag that
 * tells a real press or release from the pointer merely leaving or returning; values kept at the
 * press let sliders and lists work from a fixed start. Drawing also leaves results behind, such as
 * fitted fonts and label rectangles, that later draws and hit tests use.
 */
#include "game/frontend/setupcontrol.h"

#include <algorithm>
#include <utility>

#include "game/frontend/setupbox.h"
#include "game/frontend/setupdraw.h"

namespace {

// Walks the links themselves, not the controls, so removing the head needs no special case. A
// control that isn't in the list changes nothing, which lets the destructor try both lists.
void Unlink(SetupControl** head, SetupControl* control) {
  for (SetupControl** p = head; *p != nullptr; p = &(*p)->next) {
    if (*p == control) {
      *p = control->next;
      control->next = nullptr;
      return;
    }
  }
}

// A label drawn with its shadow-coloured copy 2 units right and down.
void ShadowedText(int32_t x, int32_t y, int32_t maxWidth, int32_t align, const std::u16string& text, int32_t font,
                  uint32_t colour) {
  const uint32_t shadow = kSetupShadow;
  DrawSetupText(x + 2, y + 2, maxWidth, align, text, font, &shadow, 0);
  DrawSetupText(x, y, maxWidth, align, text, font, &colour, 0);
}

bool InRect(const SetupRect& r, int32_t x, int32_t y) { return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1; }

}  // namespace

// ---------------------------------------------------------------- base

SetupControl::SetupControl(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h)
    : x0(x), y0(y), x1(x + w), y1(y + h), id(controlId) {
  // The control goes to the head of the list, which keeps it newest first, the order that hit
  // tests and Tab build on. With no box being built it stays unowned.
  SetupBox* owner = TheSetupToolkit().building;
  box = owner;
  if (owner != nullptr) {
    next = owner->controls;
    owner->controls = this;
  }
}

SetupControl::~SetupControl() {
  if (box == nullptr) return;
  if (box->focus == this) box->SetFocus(nullptr);
  // SetFocus(none) calls our own SetFocus(false) while we are being deleted:
  // only the base part remains, which is all it touches.
  if (box->focus == this) box->focus = nullptr;
  if (box->lastHovered == this) box->lastHovered = nullptr;
  if (box->hover == this) box->hover = nullptr;
  if (box->messageText == static_cast<void*>(this)) box->messageText = nullptr;
  // While a message is open the panel's controls are in the stored list, so either list may hold
  // this one.
  Unlink(&box->controls, this);
  Unlink(&box->storedControls, this);
}

void SetupControl::SetTextId(int32_t number) { tooltip = SetupText(number); }

void SetupControl::SetText(const std::u16string& tip) { tooltip = tip; }

int32_t SetupControl::SetFocus(bool flag) {
  focused = flag;
  SetupToolkit& t = TheSetupToolkit();
  const bool wantsIme = flag && imeFlag != 0 && box != nullptr && box == t.current;
  // The platform's input method is always attached to the game window; the
  // toolkit keeps the flag that says a field is composing with it.
  if (wantsIme != t.imeActive) t.imeActive = wantsIme;
  return 1;
}

int32_t SetupControl::Font() const {
  if (font != 0) return font;
  return box != nullptr ? box->defaultFont : 10;
}

void SetupControl::SetLabel(const std::u16string& label) { text = label.substr(0, 255); }

// ---------------------------------------------------------------- static text

SetupStaticText::SetupStaticText(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::u16string& label, int32_t align)
    : SetupControl(controlId, x, y, w, h), alignment(align) {
  SetLabel(label);
  canFocus = false;
}

void SetupStaticText::Draw(bool, bool) {
  const int32_t own = Font();
  const bool wrapped = alignment >= 3;
  auto fits = [&](int32_t f) {
    if (wrapped) return SetupTextHeight(x0, x1, text, f) <= Height();
    return SetupTextWidth(text, f, 0, 1.0f) <= static_cast<float>(Width());
  };
  // fitFont remembers the size between draws. Starting below 10 with an own font of 20, the first
  // draw uses 20; if the text overflows, the end of Draw lowers it to 19, and that difference
  // makes the next draw measure from 20 downwards. Starting from the own font each time lets
  // shorter text grow back.
  if (fitFont < 10) fitFont = own;
  if (fitFont != own) {
    int32_t f = own;
    while (f > 10 && !fits(f)) --f;
    fitFont = f;
  }
  if (text.empty()) return;
  const int32_t f = fitFont;
  bool overflow = false;
  if (wrapped) {
    const uint32_t shadow = kSetupShadow, white = kSetupWhite;
    SetupDrawText(x0 + 2, y0 + 2, x1 + 2, y1 + 2, y0 + 2, alignment == 4, text, f, &shadow, style != 0);
    const int32_t h = SetupDrawText(x0, y0, x1, y1, y0, alignment == 4, text, f, &white, style != 0);
    overflow = h > Height();
  } else {
    const int32_t y = (y0 + y1) / 2 - f / 2;
    const int32_t x = alignment == 0 ? x0 : alignment == 2 ? x1 : (x0 + x1) / 2;
    overflow = SetupTextWidth(text, f, 0, 1.0f) > static_cast<float>(Width());
    // The width limit is the text's own, so that an overflow shows.
    ShadowedText(x, y, 1 << 20, alignment, text, f, kSetupWhite);
  }
  if (overflow && fitFont > 10) --fitFont;
}

// ---------------------------------------------------------------- buttons

SetupButton::SetupButton(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& label,
                         int32_t buttonValue)
    : SetupControl(controlId, x, y, w, h), value(buttonValue) {
  SetLabel(label);
}

void SetupButton::Draw(bool hovered, bool isFocused) {
  DrawSetupPanel(x0, y0, x1, y1, hovered ? 2 : 1, 16, -1, kSetupWhite);
  if (text.empty()) return;
  int32_t f = Font();
  while (f > 10 && SetupTextWidth(text, f, 0, 1.0f) > static_cast<float>(Width())) --f;
  const int32_t d = pressed ? 2 : 0;
  const uint32_t colour = hovered ? kSetupOrange : isFocused ? kSetupWhite : kSetupGrey;
  DrawSetupText((x0 + x1) / 2 + d, (y0 + y1) / 2 - f / 2 + d, Width(), 1, text, f, &colour, 0);
}

// Also called with false as the pointer leaves and returns during a press, so the button looks
// down only while a release would click it.
void SetupButton::OnMouseDown(int32_t, int32_t, bool) { pressed = true; }
void SetupButton::OnMouseUp(int32_t, int32_t, bool) { pressed = false; }

void SetupButton::OnKeyDown(int32_t key, uint8_t modifiers) {
  if (box != nullptr) box->OnButtonKey(key, modifiers);
}

SetupBigButton::SetupBigButton(int32_t controlId, int32_t x, int32_t y, const std::u16string& labelText, int32_t size,
                               int32_t side, int32_t iconKind)
    : SetupButton(controlId, x, y, size, size, labelText, 0), labelSide(side), icon(iconKind) {
  if (side == 2) font = SetupButtonFont();
}

namespace {

// Places and draws a label beside (or below) a round button; its rectangle.
SetupRect DrawSideLabel(const SetupControl& c, int32_t side, int32_t gap, bool lit) {
  if (c.text.empty()) return {};
  const int32_t f = c.Font();
  const uint32_t colour = lit ? kSetupOrange : kSetupWhite;
  const int32_t midY = (c.y0 + c.y1) / 2 - f / 2;
  if (side == 0) ShadowedText(c.x1 + gap, midY, 1 << 20, 0, c.text, f, colour);
  else if (side == 1) ShadowedText(c.x0 - gap, midY, 1 << 20, 2, c.text, f, colour);
  else ShadowedText((c.x0 + c.x1) / 2, c.y1 + 2, 1 << 20, 1, c.text, f, colour);
  return TheSetupToolkit().lastText;
}

}  // namespace

void SetupBigButton::Draw(bool hovered, bool isFocused) {
  const bool lit = hovered || (isFocused && text.empty());
  DrawCircleButton(x0, y0, pressed, lit, Width(), icon, true, kSetupNoClipTop, kSetupNoClipBottom);
  // HitTest uses this rectangle, so the label can be clicked where it was last drawn.
  label = DrawSideLabel(*this, labelSide, 0, lit);
}

bool SetupBigButton::HitTest(int32_t x, int32_t y) const {
  return SetupControl::HitTest(x, y) || InRect(label, x, y);
}

SetupCheckBox::SetupCheckBox(int32_t controlId, int32_t x, int32_t y, bool isRadio, bool isChecked,
                             const std::u16string& labelText, int32_t size)
    : SetupButton(controlId, x, y, size, size, labelText, 0), checked(isChecked), radio(isRadio) {
  font = SetupButtonFont();
}

void SetupCheckBox::Draw(bool hovered, bool) {
  DrawCircleButton(x0, y0, pressed, hovered, Width(), checked ? 1 : 0, true, kSetupNoClipTop, kSetupNoClipBottom);
  label = DrawSideLabel(*this, labelSide, labelSide == 2 ? 0 : 4, hovered);
}

bool SetupCheckBox::HitTest(int32_t x, int32_t y) const {
  // Tests the circle inside the square, not the square. For a size of 32 at the origin the centre
  // is 16, 16 and the radius 16: the point 1, 1 gives 225 + 225 = 450, above 256, and misses.
  const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, r = Width() / 2;
  const int32_t dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= r * r || InRect(label, x, y);
}

// A radio button stays set when clicked again, while a check box flips. Nothing here clears the
// other radio buttons of a group.
void SetupCheckBox::OnClick(int32_t, int32_t) { checked = radio || !checked; }

SetupTabButton::SetupTabButton(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h,
                               const std::u16string& labelText, bool isSelected, bool left, bool right)
    : SetupButton(controlId, x, y, w, h, labelText, 0), selected(isSelected), insetLeft(left), insetRight(right) {
  // A tab changes the frame of the whole panel: style 2 makes SetupBox::Update draw it 40 units
  // lower at the bottom.
  if (box != nullptr) box->frameStyle = 2;
}

void SetupTabButton::Draw(bool hovered, bool isFocused) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  // Unselected tabs are drawn at two thirds of the alpha, 255 becoming 170. The shared value must
  // be put back at the end, or whatever is drawn next would fade too.
  if (!selected) t.uiAlpha = alpha * 2 / 3;
  DrawSetupTab(x0, y0, x1, y1, selected, insetLeft, insetRight, !text.empty(), panelColour, false);
  if (!text.empty()) {
    int32_t f = SetupButtonFont();
    while (f > SetupTextFont() / 2 && SetupTextHeight(x0 + 9, x1 - 7, text, f) >= Height() - 6) --f;
    const uint32_t shadow = kSetupShadow;
    const uint32_t colour = hovered || (isFocused && text.empty()) ? kSetupOrange : kSetupWhite;
    for (int i = 0; i < 2; ++i) SetupDrawText(x0 + 9, y0 + 8, x1 - 7, y1 + 2, y0 + 8, true, text, f, &shadow, false);
    SetupDrawText(x0 + 8, y0 + 7, x1 - 8, y1 + 1, y0 + 7, true, text, f, &colour, false);
  }
  t.uiAlpha = alpha;
}

// ---------------------------------------------------------------- slider

SetupSlider::SetupSlider(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h, float startValue,
                         const std::u16string& label)
    : SetupControl(controlId, x, y, w, h), value(startValue), knob(h) {
  SetLabel(label);
}

// The knob's left edge. Its travel is the width less the knob, so a value of 0.5 on a bar at 100,
// 220 wide with a knob of 20, gives 100 + 100 = 200.
int32_t SetupSlider::KnobX(float v) const { return x0 + static_cast<int32_t>(v * static_cast<float>(Width() - knob)); }

void SetupSlider::Draw(bool hovered, bool isFocused) {
  DrawSetupPanel(x0, y0, x1, y1, 1, 16, -1, kSetupWhite);
  const int32_t kx = KnobX(value);
  const uint32_t colour = isFocused ? kSetupWhite : kSetupGrey;
  if (style & kCompact) {
    DrawSetupPanel(kx, y0 + Height() / 2, kx + knob, y0 + Height() - 2, 1, 16, -1, kSetupWhite);
    DrawSetupText((x0 + x1) / 2, y0 + 2, Width(), 1, text, Height() / 2 + 2, &colour, 0);
  } else {
    DrawCircleButton(kx + 3, y0 + 3, false, hovered || isFocused, knob - 6, 0, false, kSetupNoClipTop,
                     kSetupNoClipBottom);
    const int32_t f = Font();
    DrawSetupText((x0 + x1) / 2, (y0 + y1) / 2 - f / 2, Width(), 1, text, f, &colour, 0);
  }
}

void SetupSlider::OnMouseDown(int32_t x, int32_t y, bool realPress) {
  if (!realPress) return;
  pressX = x;
  pressY = y;
  valueAtPress = value;
}

void SetupSlider::OnDrag(int32_t x, int32_t) {
  // Everything is worked out from the value at the press, so repeated calls don't add up. Beside
  // the knob that is one step of 0.1, however long the button is held; on the knob the value
  // follows the pointer: with 200 units of travel, 50 to the right from 0.5 gives 0.75.
  const int32_t knobAtPress = KnobX(valueAtPress);
  if (pressX < knobAtPress) value = valueAtPress - 0.1f;
  else if (pressX >= knobAtPress + knob) value = valueAtPress + 0.1f;
  else if (Width() > knob) value = valueAtPress + static_cast<float>(x - pressX) / static_cast<float>(Width() - knob);
  value = std::clamp(value, 0.0f, 1.0f);
}

void SetupSlider::OnMouseUp(int32_t x, int32_t y, bool) {
  // Sent from here so that the handler also hears of a press that ends off the bar, which
  // SetupBox::Update doesn't report as a click.
  if (box != nullptr) box->Send(kSetupClick, this, x, y);
  OnClick(x, y);
}

void SetupSlider::OnKeyDown(int32_t key, uint8_t) {
  switch (key) {
    case kSetupKeyHome: value = 0.0f; break;
    case kSetupKeyLeft: value -= 0.1f; break;
    case kSetupKeyRight: value += 0.1f; break;
    case kSetupKeyEnd: value = 1.0f; break;
    default: return;
  }
  value = std::clamp(value, 0.0f, 1.0f);
  // Keeps the base for dragging level with the key's result. The handler gets the same event as
  // for a held mouse button, so one case can serve both.
  valueAtPress = value;
  if (box != nullptr) box->Send(kSetupHeld, this, 0, 0);
}

// ---------------------------------------------------------------- list

SetupList::SetupList(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h)
    : SetupControl(controlId, x, y, w, h) {}

void SetupList::InsertItem(int32_t index, const std::u16string& itemText) {
  if (index < 0 || index > Count()) return;
  Item item;
  item.text = itemText.substr(0, 255);
  items.insert(items.begin() + index, std::move(item));
  UpdateHeights();
}

void SetupList::DeleteItem(int32_t index) {
  if (index < 0 || index >= Count()) return;
  items.erase(items.begin() + index);
  if (selection >= Count()) selection = -1;
  UpdateHeights();
}

void SetupList::SetItemText(int32_t index, const std::u16string& itemText) {
  if (index < 0 || index >= Count()) return;
  items[static_cast<size_t>(index)].text = itemText.substr(0, 255);
  UpdateHeights();
}

void SetupList::SetItemData(int32_t index, void* data) {
  if (index < 0 || index >= Count()) return;
  items[static_cast<size_t>(index)].data = data;
}

void SetupList::Resize(int32_t n) {
  n = std::max(n, 0);
  items.resize(static_cast<size_t>(n));
  if (selection >= n) selection = -1;
  UpdateHeights();
}

void SetupList::UpdateHeights() {
  const float size = static_cast<float>(Font());
  // The right edge given here must leave the same text width as Draw uses, or lines would wrap to
  // a height other than the one measured. Draw takes 4 off textRight, which gives x1 - 4 without a
  // scroll bar and x1 - scrollBarWidth - 6 with one.
  auto measure = [&](int32_t right) {
    int32_t total = 0;
    for (Item& item : items) {
      item.height =
          static_cast<int32_t>(SetupMeasureWrapped(item.text, static_cast<float>(right - (x0 + 4 + item.indent)), size, 5.0f));
      total += item.height;
    }
    return total;
  };
  totalHeight = measure(x1 - 4);
  hasScrollBar = totalHeight > Height() - 8;
  // The bar narrows the text, which can wrap it into more lines, so everything is measured again.
  // The 8 units are the margin in the test above: a total of 300 in a height of 100 scrolls up to
  // 208.
  if (hasScrollBar) {
    totalHeight = measure(x1 - scrollBarWidth - 6);
    maxScroll = totalHeight - Height() + 8;
  } else {
    maxScroll = 0;
  }
  scroll = std::clamp(scroll, 0, std::max(maxScroll, 0));
}

int32_t SetupList::ItemTop(int32_t index) const {
  int32_t top = 0;
  for (int32_t i = 0; i < index && i < Count(); ++i) top += items[static_cast<size_t>(i)].height;
  return top;
}

int32_t SetupList::ItemAt(int32_t y) const {
  // Starts at the scrolled position of the first item. With y0 at 100, a scroll of 30 and items 20
  // high, the items begin at 70, 90 and 110, so y = 105 falls in item 1. Below the last item the
  // result is -1.
  int32_t top = y0 - scroll;
  for (int32_t i = 0; i < Count(); ++i) {
    const int32_t h = items[static_cast<size_t>(i)].height;
    if (y >= top && y < top + h) return i;
    top += h;
  }
  return -1;
}

void SetupList::ScrollToSelection(bool toEnd) {
  if (toEnd || selection < 0 || selection >= Count()) {
    scroll = std::max(maxScroll, 0);
    return;
  }
  const int32_t top = ItemTop(selection);
  // Moves no further than needed. In a height of 100, an item 20 high at 150 with no scroll leaves
  // room for 80; 150 is beyond that, so the scroll becomes 70 and the item's end meets the list's
  // lower edge.
  const int32_t room = Height() - items[static_cast<size_t>(selection)].height;
  if (top < scroll) scroll = top;
  else if (top > scroll + room) scroll = top - room;
  scroll = std::clamp(scroll, 0, std::max(maxScroll, 0));
}

void SetupList::Draw(bool hovered, bool isFocused) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t textRight = hasScrollBar ? x1 - 2 - scrollBarWidth : x1;
  const bool imeList = imeFlag != 0 && t.imeActive;
  const uint32_t back = background == -1 ? kSetupWhite : static_cast<uint32_t>(background);
  DrawSetupPanel(x0, y0, x1, y1, (flat ? 0 : 1) + (imeList ? 16 : 0), 16, -1, back);
  int32_t top = y0 - scroll;
  const int32_t f = Font();
  for (int32_t i = 0; i < Count(); ++i) {
    Item& item = items[static_cast<size_t>(i)];
    const int32_t bottom = top + item.height;
    bool drawText = true;
    // Called for items out of view as well. It may draw the item itself and return false to keep
    // the text from being drawn; in the later call the result is ignored.
    if (!callbacksAfter && item.callback != nullptr) drawText = item.callback(this, i, x0, y0, textRight, y1, top, bottom);
    const bool visible = bottom > y0 && top < y1;
    if (visible && drawText) {
      if (selectable && i == selection) {
        const uint32_t band = selectionColour == -1 ? 0xFFC08020u : static_cast<uint32_t>(selectionColour);
        const int32_t bt = std::max(top, y0 + 2), bb = std::min(bottom, y1 - 2);
        DrawSetupPanel(x0 + 2, bt, textRight - 2, bb, 16, 16, -1, band);
        selectionBand = {x0 + 2, bt, textRight - 2, bb};
        const uint32_t white = kSetupWhite;
        SetupDrawText(x0 + 4 + item.indent, y0, textRight - 4, y1, top + 2, itemAlignment == 1, item.text, f, &white, false);
      } else if ((item.colour >> 24) != 0) {
        // The colour's top byte picks its use: non-zero fills a band behind shadow-coloured text,
        // zero tints the text itself, and a colour of 0 altogether means the usual one.
        DrawSetupPanel(x0 + 2, std::max(top, y0 + 2), textRight - 2, std::min(bottom, y1 - 2), 16, 16, -1, item.colour);
        const uint32_t shadow = kSetupShadow;
        SetupDrawText(x0 + 4 + item.indent, y0, textRight - 4, y1, top + 2, itemAlignment == 1, item.text, f, &shadow, false);
      } else {
        uint32_t colour = isFocused ? kSetupWhite : kSetupGrey;
        if (item.colour != 0) colour = item.colour | 0xFF000000u;
        if (hovered && t.pointerY >= top && t.pointerY < bottom) colour = kSetupOrange;
        SetupDrawText(x0 + 4 + item.indent, y0, textRight - 4, y1, top + 2, itemAlignment == 1, item.text, f, &colour, false);
      }
    }
    if (callbacksAfter && item.callback != nullptr) item.callback(this, i, x0, y0, textRight, y1, top, bottom);
    top = bottom;
  }
  if (hasScrollBar && totalHeight > 0) {
    const int32_t h = Height();
    DrawSetupPanel(textRight + 2, y0, textRight + 2 + scrollBarWidth, y1, 1, 16, -1, kSetupWhite);
    // The thumb covers the share of the content in view. At the furthest scroll, total - h + 8,
    // the bottom term is h + scroll - 8 = total, so the thumb finishes at the end of its track.
    const int32_t thumbTop = y0 + 3 + static_cast<int32_t>(static_cast<float>(scroll) / static_cast<float>(totalHeight) *
                                                           static_cast<float>(h - 6));
    const int32_t thumbBottom =
        y0 + 3 + static_cast<int32_t>(static_cast<float>(h + scroll - 8) / static_cast<float>(totalHeight) *
                                      static_cast<float>(h - 6));
    DrawSetupPanel(textRight + 5, thumbTop, textRight - 1 + scrollBarWidth, thumbBottom, 2, 16, -1, kSetupWhite);
  }
}

void SetupList::OnMouseDown(int32_t x, int32_t y, bool realPress) {
  if (!realPress || imeFlag != 0) return;
  // Remembered for OnMouseUp, which can put the selection back, and for OnDrag, which scrolls from
  // a fixed start.
  selectionAtPress = selection;
  scrollAtPress = scroll;
  pressX = x;
  pressY = y;
  if (hasScrollBar && x >= x1 - scrollBarWidth) {
    draggingBar = true;
    selection = -1;
  }
  OnDrag(x, y);
}

void SetupList::OnDrag(int32_t x, int32_t y) {
  if (imeFlag != 0) return;
  if (draggingBar) {
    // The thumb moves in the bar's scale and the scroll in the content's: with a total of 400 in a
    // height of 100, dragging by 10 scrolls by 40. Beside the thumb the scroll moves one page from
    // where it was at the press, so holding doesn't repeat it.
    const float total = static_cast<float>(std::max(totalHeight, 1));
    const float h = static_cast<float>(Height());
    const int32_t thumbTop = static_cast<int32_t>(static_cast<float>(y0) + static_cast<float>(scrollAtPress) / total * h);
    const int32_t thumbBottom =
        static_cast<int32_t>(static_cast<float>(y0) + (h + static_cast<float>(scrollAtPress) - 8.0f) / total * h);
    const int32_t page = std::max(Width() - 20, 0);
    if (pressY >= thumbTop && pressY < thumbBottom)
      scroll = static_cast<int32_t>(static_cast<float>(y - pressY) * total / h + static_cast<float>(scrollAtPress));
    else if (pressY < thumbTop) scroll = scrollAtPress - page;
    else scroll = scrollAtPress + page;
    scroll = std::clamp(scroll, 0, std::max(maxScroll, 0));
    return;
  }
  if (!HitTest(x, y)) return;
  selection = ItemAt(y);
}

void SetupList::OnMouseUp(int32_t, int32_t, bool inside) {
  if (imeFlag != 0) return;
  if (draggingBar) {
    draggingBar = false;
    if (inside) selection = selectionAtPress;
    return;
  }
  // Staying on the list makes the new choice the one to fall back on; leaving it during the press
  // brings the old one back.
  if (inside) {
    selectionAtPress = selection;
    scrollAtPress = scroll;
  } else {
    selection = selectionAtPress;
  }
}

void SetupList::OnKeyDown(int32_t key, uint8_t) {
  if (ignoreKeys || !selectable) return;
  const int32_t n = Count();
  bool moved = true;
  switch (key) {
    case kSetupKeyHome: selection = n > 0 ? 0 : -1; break;
    // Up and Down wrap round: up from the first item, or from none, goes to the last. In an empty
    // list the result is -1 either way.
    case kSetupKeyUp: selection = selection <= 0 ? n - 1 : selection - 1; break;
    case kSetupKeyEnd: selection = n - 1; break;
    case kSetupKeyDown: selection = selection >= n - 1 ? (n > 0 ? 0 : -1) : selection + 1; break;
    default: moved = false; break;
  }
  if (moved) ScrollToSelection(false);
  selectionAtPress = selection;
  scrollAtPress = scroll;
}

SetupMultiList::SetupMultiList(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h, int32_t maximum)
    : SetupList(controlId, x, y, w, h), checked(static_cast<size_t>(std::max(maximum, 0)), 0) {}

bool SetupMultiList::IsSelected(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(checked.size()) && checked[static_cast<size_t>(index)] != 0;
}

void SetupMultiList::OnClick(int32_t x, int32_t y) {
  // A press that began on the scroll bar moved the bar, not the choice.
  if (hasScrollBar && pressX >= x1 - scrollBarWidth) return;
  (void)x;
  const int32_t i = ItemAt(y);
  if (i < 0 || i >= static_cast<int32_t>(checked.size())) return;
  uint8_t& c = checked[static_cast<size_t>(i)];
  c = c != 0 ? 0 : 1;
  checkedCount += c != 0 ? 1 : -1;
}

// ---------------------------------------------------------------- edit

SetupEdit::SetupEdit(int32_t controlId, int32_t x, int32_t y, int32_t w, int32_t h, const std::u16string& initial,
                     bool isEditable)
    : SetupControl(controlId, x, y, w, h), editable(isEditable) {
  SetLabel(initial);
  imeFlag = 1;
  if (box != nullptr) {
    // A box has one candidate list, shared by its edit fields. The first field creates it; the
    // cast holds only as long as this id is used for a SetupList.
    if (SetupControl* found = box->FindControl(kSetupImeListId)) {
      candidates = static_cast<SetupList*>(found);
      candidates->Resize(0);
      candidates->SetHidden(true);
    } else {
      candidates = new SetupList(kSetupImeListId, 0, 0, 50, 50);
      candidates->SetHidden(true);
      candidates->imeFlag = 1;
      candidates->ignoreKeys = true;
    }
  }
  RebuildDisplay();
}

void SetupEdit::RebuildDisplay() {
  // One sign for each unit of the text, so that an index into display is also an index into text;
  // the caret, the selection and CharIndexAt count on that.
  display = password ? std::u16string(text.size(), u'#') : text;
  // No composition string comes from the platform's input method: the
  // composition is empty and sits at the caret.
  compositionStart = compositionEnd = caret;
}

void SetupEdit::Clamp() {
  if (static_cast<int32_t>(text.size()) > maxLength) text.resize(static_cast<size_t>(maxLength));
  const int32_t n = static_cast<int32_t>(text.size());
  caret = std::clamp(caret, 0, n);
  selectionStart = std::clamp(selectionStart, 0, n);
  selectionEnd = std::clamp(selectionEnd, 0, n);
  scrollChar = std::clamp(scrollChar, 0, n);
  if (selectionStart > selectionEnd) std::swap(selectionStart, selectionEnd);
  if (scrollChar > compositionEnd) scrollChar = compositionEnd;
}

void SetupEdit::DeleteSelection() {
  if (selectionStart == selectionEnd) return;
  // A drag moves only selectionStart, which can lie past selectionEnd until the button is
  // released.
  const int32_t a = std::min(selectionStart, selectionEnd), b = std::max(selectionStart, selectionEnd);
  text.erase(static_cast<size_t>(a), static_cast<size_t>(b - a));
  caret = selectionStart = selectionEnd = a;
}

void SetupEdit::OnChar(char16_t c) {
  if (!editable) return;
  if (c == 8) {
    if (selectionStart != selectionEnd) {
      DeleteSelection();
    } else if (caret > 0) {
      text.erase(static_cast<size_t>(caret - 1), 1);
      --caret;
    }
    selectionStart = selectionEnd = caret;
  } else if (c == 13) {
    if (box != nullptr && box->handler) {
      box->Send(kSetupClick, this, 0, 0);
      box->FocusNextControl();
    }
  } else if (c >= 32) {
    // Typing replaces the selection: in abcd with 1 to 3 selected, an x gives axd with the caret
    // at 2.
    DeleteSelection();
    if (static_cast<int32_t>(text.size()) < maxLength) text.insert(text.begin() + caret, c);
    ++caret;
    selectionStart = selectionEnd = caret;
    Clamp();
    compositionEnd = caret;
  }
  RebuildDisplay();
}

void SetupEdit::OnKeyDown(int32_t key, uint8_t modifiers) {
  if (!editable) return;
  const bool shift = (modifiers & kSetupShiftFlag) != 0;
  const int32_t n = static_cast<int32_t>(text.size());
  switch (key) {
    case kSetupKeyTab:
      if (box != nullptr) {
        box->Send(kSetupClick, this, 0, 0);
        if (shift) box->FocusPreviousControl();
        else box->FocusNextControl();
      }
      return;
    case kSetupKeyHome:
      caret = 0;
      selectionStart = 0;
      if (!shift) selectionEnd = 0;
      break;
    case kSetupKeyLeft:
    case kSetupKeyRight: {
      // With Shift the end of the selection that was at the caret moves and the other stays. From
      // 3, Shift+Left leaves start 3 and end 2, which Clamp swaps to 2 and 3; the next one finds
      // start at the caret and moves it to 1.
      const int32_t old = caret;
      caret = std::clamp(caret + (key == kSetupKeyLeft ? -1 : 1), 0, n);
      if (!shift) {
        selectionStart = selectionEnd = caret;
      } else if (selectionEnd == old) {
        selectionEnd = caret;
      } else if (selectionStart == old) {
        selectionStart = caret;
      }
      break;
    }
    case kSetupKeyEnd:
      caret = selectionEnd = n;
      if (!shift) selectionStart = n;
      break;
    case kSetupKeyDelete:
      if (selectionStart != selectionEnd) DeleteSelection();
      else if (caret < n) text.erase(static_cast<size_t>(caret), 1);
      selectionStart = selectionEnd = caret;
      break;
    default: break;
  }
  // Set before Clamp, which holds scrollChar to compositionEnd and would otherwise use the old
  // caret.
  compositionEnd = caret;
  Clamp();
  RebuildDisplay();
}

int32_t SetupEdit::SetFocus(bool flag) {
  if (flag) justFocused = true;
  const int32_t result = SetupControl::SetFocus(flag);
  // Gaining focus selects everything with the caret at the end; losing it leaves no selection.
  caret = selectionStart = selectionEnd = static_cast<int32_t>(text.size());
  scrollChar = 0;
  if (flag) selectionStart = 0;
  RebuildDisplay();
  return result;
}

int32_t SetupEdit::CharIndexAt(int32_t x) const {
  const int32_t rest = static_cast<int32_t>(display.size()) - scrollChar;
  const float size = static_cast<float>(Font());
  // Finds the shortest run from the first character shown that reaches past x, and returns the
  // place before its last character. With characters 10 wide and x 27 to the right of x0, the
  // limits are 4, 14, 24 and 34, so three characters do and the index is scrollChar + 2. Left of
  // the text it gives one before the first shown, which lets a drag scroll back.
  for (int32_t i = 0; i <= rest; ++i) {
    const float w = SetupTextWidthRaw(display.data() + scrollChar, i, size);
    if (static_cast<float>(x) < static_cast<float>(x0) + w + 4.0f) return std::max(scrollChar + i - 1, 0);
  }
  return scrollChar + std::max(rest, 0);
}

void SetupEdit::OnMouseDown(int32_t x, int32_t, bool realPress) {
  if (!realPress) return;
  caret = selectionStart = selectionEnd = CharIndexAt(x);
}

void SetupEdit::OnDrag(int32_t x, int32_t) { caret = selectionStart = CharIndexAt(x); }

void SetupEdit::OnMouseUp(int32_t x, int32_t, bool) {
  caret = selectionStart = CharIndexAt(x);
  if (selectionStart > selectionEnd) std::swap(selectionStart, selectionEnd);
  // Only a plain click selects everything; a drag that marked a part keeps it, even right after
  // gaining focus.
  if (selectionStart == selectionEnd && justFocused) {
    selectionStart = 0;
    selectionEnd = static_cast<int32_t>(text.size());
  }
  justFocused = false;
}

void SetupEdit::Draw(bool, bool isFocused) {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t alpha = t.uiAlpha;
  if (!editable) t.uiAlpha = alpha / 2;
  DrawSetupPanel(x0, y0, x1, y1, 1, 16, -1, kSetupWhite);
  t.uiAlpha = alpha;
  RebuildDisplay();
  const int32_t f = Font();
  const float size = static_cast<float>(f);
  const float room = static_cast<float>(Width() - 9);
  const int32_t n = static_cast<int32_t>(display.size());
  // The first character shown: the rest of the text fits, and the caret
  // (composition end) stays in view.
  int32_t least = 0;
  while (least < n && SetupTextWidthRaw(display.data() + least, n - least, size) >= room) ++least;
  // least is the first start from which the rest fits. With 20 characters of 10 units in a room of
  // 100 it is 11: a caret at 20 shows the text from 11 on, a caret at 5 pulls the start back to 5.
  // The loop after it moves the start on again if the caret would be out of sight.
  scrollChar = std::min(std::max(scrollChar, least), compositionEnd);
  while (scrollChar < compositionEnd &&
         SetupTextWidthRaw(display.data() + scrollChar, compositionEnd - scrollChar, size) >= room)
    ++scrollChar;
  const std::u16string shown = display.substr(static_cast<size_t>(std::min(scrollChar, n)));
  const int32_t ty = (y0 + y1) / 2 - f / 2;
  const uint32_t white = kSetupWhite;
  DrawSetupText(x0 + 4, ty, Width() - 8, 0, shown, f, &white, 0);
  if (!isFocused) return;
  auto at = [&](int32_t index) {
    return static_cast<int32_t>(SetupTextWidthRaw(display.data() + scrollChar, std::max(index - scrollChar, 0), size));
  };
  const uint32_t ticks = t.ticks ? t.ticks() : 0;
  // The caret blinks, shown during odd spans of 200 ticks; without a tick source it stays hidden.
  if (editable && ((ticks / 200) & 1) != 0) {
    const int32_t cx = at(caret);
    if (cx < Width() - 8) DrawGradientRect(static_cast<float>(x0 + 5 + cx), static_cast<float>(y0 + 2),
                                           static_cast<float>(x0 + 7 + cx), static_cast<float>(y1 - 2), 0x80FFFFFFu,
                                           0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, false, true);
  }
  if (selectionStart != selectionEnd) {
    const int32_t sx = at(selectionStart), ex = std::min(at(selectionEnd), Width() - 8);
    DrawGradientRect(static_cast<float>(x0 + 4 + sx), static_cast<float>(y0 + 2), static_cast<float>(x0 + 5 + ex),
                     static_cast<float>(y1 - 2), 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, 0x80FFFFFFu, false, true);
    const uint32_t shadow = kSetupShadow;
    // The selected text is drawn again over its highlight, starting at the first character in
    // view.
    const int32_t a = std::max(selectionStart, scrollChar);
    if (selectionEnd > a)
      DrawSetupText(x0 + 4 + at(a), ty, Width() - 8 - at(a), 0,
                    display.substr(static_cast<size_t>(a), static_cast<size_t>(selectionEnd - a)), f, &shadow, 0);
  }
}
