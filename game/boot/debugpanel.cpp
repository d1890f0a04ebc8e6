/*
 * Collects a frame's widgets in one fixed list, answers clicks from it and paints it into the
 * locked back buffer. A frame runs from BeginFrame through the Add calls, placed by the shared
 * cursor or by given rectangles, to HitTest and Draw, which both read the same list. The list's
 * order matters twice: later widgets are painted over earlier ones, and HitTest asks the later
 * ones first. The message box is kept apart from the list and takes no clicks.
 */
#include "game/boot/debugpanel.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "game/boot/prss.h"
#include "platform/ddraw/ddraw.h"
#include "tw3dlib/render/screen_fill.h"
#include "tw3dlib/render/screen_font.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"

namespace DebugPanel {

namespace {

constexpr int kTitleHeight = 28;
constexpr int kMessageBoxHeight = 64;
constexpr uint8_t kRed[3] = {255, 0, 0};
// The panels' text and the message box's own colours.
constexpr uint8_t kPanelText[3] = {255, 255, 255};
constexpr uint8_t kMessageBoxColour[3] = {64, 64, 96};

// The texts and colours are borrowed pointers. ShowMessageBox replaces null ones with defaults, so
// the drawing needs no checks of its own.
struct MessageBox {
  bool on = false;
  const char* title = "";
  const uint8_t* titleColour = kPanelText;
  const char* message = "";
  const uint8_t* messageColour = kPanelText;
  int32_t width = 0;  // pixels
  int32_t cursor = -1;
};

// Only the first count widgets belong to the frame; the slots after them may still hold an earlier
// frame's records.
struct Panel {
  std::array<Widget, kMaxWidgets> widgets{};
  int32_t count = 0;
  int32_t x = 0, y = 0;
  MessageBox box;
};

Panel& P() {
  static Panel panel;
  return panel;
}

int ScreenW() { return ScreenColour::ScreenWidth(); }
int ScreenH() { return ScreenColour::ScreenHeight(); }

const uint8_t* Or(const uint8_t* colour, const uint8_t* fallback) { return colour != nullptr ? colour : fallback; }

// Places a widget one row high and `cells` wide at the cursor and moves past it.
Rect AtCursor(int32_t cells) {
  // With the cursor at x 24, five cells give a rectangle from 24 to 84 and leave the cursor at 84.
  // The row is left alone; only the line and anchor calls or SetY change it.
  Panel& p = P();
  const Rect r{p.x, p.y, p.x + cells * kCell, p.y + kCell};
  p.x = r.right;
  return r;
}

// The Add calls end here. When the list is full the widget is dropped, but a cursor already moved
// by AtCursor stays moved, so the layout does not shift.
void AddAt(Prss* owner, const Rect& rect, int32_t parameter, int32_t number, const char* text, int32_t second,
           bool pressed, int32_t kind, const uint8_t* colour, int32_t action) {
  Widget w;
  w.rect = rect;
  w.parameter = parameter;
  w.number = number;
  w.text = text;
  w.second = second;
  w.pressed = pressed ? 1 : 0;
  w.kind = kind;
  w.colour = colour;
  w.owner = owner;
  w.action = action;
  AddWidget(w);
}

// Titles ignore the cursor. On a screen 800 wide, a title 300 wide runs from 250 to 550.
Rect TitleRect(int32_t width, int32_t top) {
  const int32_t left = (ScreenW() - width) / 2;
  return Rect{left, top, left + width, top + kTitleHeight};
}

uint16_t Packed(const uint8_t c[3]) { return ScreenColour::Pack(c[0], c[1], c[2]); }

// Averages each channel with add, so the result stays within a byte. The default grey of 160 gives
// 207 for the light edge (add 255) and 130 for the other (add 100).
void Mix(const uint8_t c[3], int add, int* out) {
  for (int i = 0; i < 3; ++i) out[i] = (c[i] + add) / 2;
}

// The raised or sunken edge and the inside of a box.
void DrawBox(const Rect& r, const uint8_t c[3], bool pressed, bool frame, bool fill, const uint8_t* insideColour) {
  if (frame) {
    int light[3], mid[3];
    Mix(c, 255, light);
    Mix(c, 100, mid);
    const uint16_t l = ScreenColour::Pack(static_cast<uint8_t>(light[0]), static_cast<uint8_t>(light[1]),
                                          static_cast<uint8_t>(light[2]));
    const uint16_t m = ScreenColour::Pack(static_cast<uint8_t>(mid[0]), static_cast<uint8_t>(mid[1]),
                                          static_cast<uint8_t>(mid[2]));
    // Light on the top and left looks raised; swapping the two colours looks sunken.
    const uint16_t topLeft = pressed ? m : l, bottomRight = pressed ? l : m;
    FillRect16(r.left, r.top, r.right, r.top + 1, topLeft);
    FillRect16(r.left, r.top, r.left + 1, r.bottom, topLeft);
    // Drawn after the top and left edges, the bottom and right ones take the two corners they
    // share with them.
    FillRect16(r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    FillRect16(r.right - 1, r.top, r.right, r.bottom, bottomRight);
  }
  // The fill stays one pixel inside the rectangle even when no edge is drawn, so a frameless title
  // leaves that border of the scene untouched.
  if (fill) FillRect16(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, Packed(insideColour));
}

// A text 40 wide in a box 60 wide starts 10 pixels in. A text wider than the box sticks out on
// both sides, as nothing here shortens it.
void TextInBox(const ScreenFont& font, const char* text, const Rect& r, int dy, const uint8_t* fg, const uint8_t* bg) {
  const int x = r.left + (r.right - r.left - font.GetTextWidth(text)) / 2;
  font.Print(text, x, r.top + dy, fg, bg, -1);
}

void DrawWidget(const Widget& w) {
  static constexpr uint8_t kGrey[3] = {160, 160, 160};
  const uint8_t* c = Or(w.colour, kGrey);
  // This relies on the three kinds having neighbouring values, 8 to 10. kTitle is 4, so it falls
  // outside and keeps its edge.
  const bool titleOnly = w.kind >= kTitleSwapped && w.kind <= kTitlePanel;
  // A pressed handle turns red inside only; its edge is still mixed from its own colour.
  const uint8_t* inside = w.kind == kPointHandle && w.pressed != 0 ? kRed : c;
  DrawBox(w.rect, c, w.pressed != 0, !titleOnly, w.kind != kOutline, inside);
  char buffer[160];
  const char* text = w.text != nullptr ? w.text : "";
  const ScreenFont& panel = ScreenFont::Get(ScreenFont::kSmall);
  switch (w.kind) {
    case kTextBox:
      TextInBox(panel, text, w.rect, 2, kPanelText, c);
      break;
    case kNumber:
      // snprintf cuts what does not fit, so a long prefix or suffix ends at 159 characters.
      std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(w.number));
      TextInBox(panel, buffer, w.rect, 2, kPanelText, c);
      break;
    case kNumberText:
      std::snprintf(buffer, sizeof buffer, "%d%s", static_cast<int>(w.number), text);
      TextInBox(panel, buffer, w.rect, 2, kPanelText, c);
      break;
    case kTextNumber:
      std::snprintf(buffer, sizeof buffer, "%s%d", text, static_cast<int>(w.number));
      TextInBox(panel, buffer, w.rect, 2, kPanelText, c);
      break;
    case kTenthsText:
      // A number of 25 shows as 2.5, and -3 as -0.3.
      std::snprintf(buffer, sizeof buffer, "%.1f%s", static_cast<double>(w.number) * 0.1, text);
      TextInBox(panel, buffer, w.rect, 2, kPanelText, c);
      break;
    case kTitle:
      ScreenFont::Get(ScreenFont::kMedium).PrintCentred(text, w.rect.top + 4, kPanelText, c, -1);
      break;
    case kTitleSwapped:
      // Only the text's colours are swapped; the box behind has already been filled with the
      // widget's colour.
      ScreenFont::Get(ScreenFont::kMedium).PrintCentred(text, w.rect.top + 4, c, kPanelText, -1);
      break;
    case kTitleLarge:
      ScreenFont::Get(ScreenFont::kLarge).PrintCentred(text, w.rect.top + 4, kPanelText, c, -1);
      break;
    case kTitlePanel:
      panel.PrintCentred(text, w.rect.top + 2, kPanelText, c, -1);
      break;
    default:
      break;
  }
}

// Right and bottom are exclusive, so a widget ending exactly at the screen's width or height still
// counts. One that sticks out by a pixel is left out whole, not clipped.
bool OnScreen(const Rect& r) { return r.left >= 0 && r.top >= 0 && r.right <= ScreenW() && r.bottom <= ScreenH(); }

}  // namespace

// Resetting the count is enough to empty the list. Without this call the last frame's widgets
// would stay and the new ones pile up behind them.
void BeginFrame() {
  Panel& p = P();
  p.x = p.y = 0;
  p.count = 0;
  p.box.on = false;
}

void Home() { P().x = P().y = 0; }
// On an 800 x 600 screen, 10 columns and 3 rows put the cursor at 680, 564.
void AnchorBottomRight(int32_t columns, int32_t rows) {
  P().x = ScreenW() - kCell * columns;
  P().y = ScreenH() - kCell * rows;
}
// Here the rows count down from the top: 2 rows give y 24.
void AnchorTopRight(int32_t columns, int32_t rows) {
  P().x = ScreenW() - kCell * columns;
  P().y = kCell * rows;
}
void AnchorBottomLeft(int32_t rows) {
  P().x = 0;
  P().y = ScreenH() - kCell * rows;
}
void SetX(int32_t x) { P().x = x; }
void SetY(int32_t y) { P().y = y; }
void MoveX(int32_t dx) { P().x += dx; }
// The cursor returns to the screen's left edge, not to an anchor's column; a block anchored at the
// right needs its x set again for each row.
void NewLine() {
  P().x = 0;
  P().y += kCell;
}
void PreviousLine() {
  P().x = 0;
  P().y -= kCell;
}
int32_t CursorX() { return P().x; }
int32_t CursorY() { return P().y; }

// The limit also keeps HitTest and Draw inside the array, since both trust the count.
void AddWidget(const Widget& widget) {
  Panel& p = P();
  if (p.count >= kMaxWidgets) return;
  p.widgets[static_cast<size_t>(p.count++)] = widget;
}

// Only a null text makes a plain box; an empty string still makes a text box.
void AddButton(Prss* owner, int32_t cells, int32_t parameter, bool pressed, const uint8_t* colour, const char* text,
               int32_t action) {
  AddAt(owner, AtCursor(cells), parameter, 0, text, 0, pressed, text != nullptr ? kTextBox : kPlainBox, colour, action);
}

void AddBox(Prss* owner, const Rect& rect, int32_t parameter, bool pressed, const uint8_t* colour, const char* text,
            int32_t action) {
  AddAt(owner, rect, parameter, 0, text, 0, pressed, text != nullptr ? kTextBox : kPlainBox, colour, action);
}

// Add a frame before the widgets it surrounds. It has no action, yet HitTest counts its whole
// inside as held, so a frame added later would swallow the clicks meant for the same owner's
// widgets.
void AddFrame(Prss* owner, const Rect& rect, const uint8_t* colour) {
  AddAt(owner, rect, 0, 0, nullptr, 0, false, kOutline, colour, 0);
}

void AddNumber(Prss* owner, int32_t cells, int32_t parameter, int32_t number, const uint8_t* colour, int32_t action) {
  AddAt(owner, AtCursor(cells), parameter, number, nullptr, 0, false, kNumber, colour, action);
}

void AddNumberWithSuffix(Prss* owner, int32_t cells, int32_t parameter, int32_t number, const char* suffix,
                         const uint8_t* colour, int32_t action) {
  AddAt(owner, AtCursor(cells), parameter, number, suffix, 0, false, kNumberText, colour, action);
}

void AddNumberWithPrefix(Prss* owner, int32_t cells, int32_t parameter, const char* prefix, int32_t number,
                         const uint8_t* colour, int32_t action) {
  AddAt(owner, AtCursor(cells), parameter, number, prefix, 0, false, kTextNumber, colour, action);
}

void AddTenthsWithSuffix(Prss* owner, int32_t cells, int32_t parameter, int32_t tenths, const char* suffix,
                         const uint8_t* colour, int32_t action) {
  AddAt(owner, AtCursor(cells), parameter, tenths, suffix, 0, false, kTenthsText, colour, action);
}

void AddTitle(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour) {
  AddAt(owner, TitleRect(width, top), 0, 0, text, 0, false, kTitle, colour, 0);
}
void AddTitleSwapped(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour) {
  AddAt(owner, TitleRect(width, top), 0, 0, text, 0, false, kTitleSwapped, colour, 0);
}
void AddTitleLarge(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour) {
  AddAt(owner, TitleRect(width, top), 0, 0, text, 0, false, kTitleLarge, colour, 0);
}
void AddTitlePanel(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour) {
  AddAt(owner, TitleRect(width, top), 0, 0, text, 0, false, kTitlePanel, colour, 0);
}

void AddPoint(Prss* owner, int32_t x, int32_t y, int32_t parameter, bool pressed, const uint8_t* colour,
              int32_t action) {
  // A point at x 100 covers the pixels 97 to 102.
  AddAt(owner, Rect{x - 3, y - 3, x + 3, y + 3}, parameter, 0, nullptr, 0, pressed, kPointHandle, colour, action);
}

// Makes two widgets, the bar and then the knob over it, with the same parameter and action, so a
// click on either does the same.
void AddSlider(Prss* owner, int32_t cells, int32_t parameter, const uint8_t* colour, int32_t value, int32_t range,
               const char* text, int32_t action) {
  const Rect bar = AtCursor(cells);
  const int32_t width = bar.right - bar.left;
  // A range of nothing has no place along the bar: the knob rests at its start.
  const int64_t along = range > 0 ? static_cast<int64_t>(width) * value / range : 0;
  // The limits keep the knob 2 pixels clear of the bar's ends. For 10 cells (120 pixels), a value
  // of 25 in a range of 100 centres it at 30, so it spans 26 to 34; a value of 0 centres it at 6.
  // The product is taken in 64 bits because width x value can pass 32.
  const int32_t centre = static_cast<int32_t>(std::min<int64_t>(width - 6, std::max<int64_t>(6, along)));
  AddAt(owner, bar, parameter, 0, text, value, false, text != nullptr ? kTextBox : kPlainBox, colour, action);
  const Rect knob{bar.left + centre - 4, bar.top + 2, bar.left + centre + 4, bar.top + 10};
  AddAt(owner, knob, parameter, 0, nullptr, value, false, kPlainBox, colour, action);
}

// Other owners' widgets are passed over even where they are painted on top. The search stops at
// the first widget that holds the point, so an unclickable one still hides those beneath it and
// returns 1.
int HitTest(Prss* owner, int32_t x, int32_t y, int32_t button) {
  const Panel& p = P();
  for (int32_t i = p.count - 1; i >= 0; --i) {
    const Widget& w = p.widgets[static_cast<size_t>(i)];
    if (w.owner != owner || x < w.rect.left || x >= w.rect.right || y < w.rect.top || y >= w.rect.bottom) continue;
    if (w.action != 0 && owner != nullptr) owner->Action(w.action, button, w.parameter);
    return 1;
  }
  return 0;
}

// There is one box a frame: a second call replaces the first.
void ShowMessageBox(const char* title, const uint8_t* titleColour, const char* message, const uint8_t* messageColour,
                    int32_t cells, int32_t cursor) {
  MessageBox& b = P().box;
  b.on = true;
  b.title = title != nullptr ? title : "";
  b.titleColour = Or(titleColour, kPanelText);
  b.message = message != nullptr ? message : "";
  b.messageColour = Or(messageColour, kPanelText);
  b.width = cells * kCell;
  b.cursor = cursor;
}

Rect MessageBoxRect() {
  const MessageBox& b = P().box;
  const ScreenFont& font = ScreenFont::Get(ScreenFont::kSmall);
  const int32_t wider = std::max(font.GetTextWidth(b.title), font.GetTextWidth(b.message));
  // Twenty cells ask for 240 pixels; a text 300 wide raises that to 316, which leaves 8 on each
  // side.
  const int32_t width = std::max(b.width, wider + 16);
  const int32_t left = (ScreenW() - width) / 2, top = (ScreenH() - kMessageBoxHeight) / 2;
  return Rect{left, top, left + width, top + kMessageBoxHeight};
}

// The message box goes first, so widgets cover it where they overlap. It is not counted: a frame
// with only the box returns 0.
int Draw() {
  Panel& p = P();
  if (!p.box.on && p.count == 0) return 0;
  // The lock must come before any painting, and no path between here and the Unlock below returns
  // early, which would leave the buffer locked.
  if (ScreenBackBuffer::Lock(TWWin::Screen().BackSurface()) != platform::ddraw::DD_OK) return 0;
  if (p.box.on) {
    const Rect r = MessageBoxRect();
    DrawBox(r, kMessageBoxColour, false, true, true, kMessageBoxColour);
    const ScreenFont& font = ScreenFont::Get(ScreenFont::kSmall);
    // The box reaches 32 pixels above and below the centre, so the title starts 4 below its top
    // and the message 26 below.
    const int centre = ScreenH() / 2;
    font.PrintCentred(p.box.title, centre - 28, p.box.titleColour, kMessageBoxColour, -1);
    font.PrintCentred(p.box.message, centre - 6, p.box.messageColour, kMessageBoxColour, p.box.cursor);
  }
  int drawn = 0;
  for (int32_t i = 0; i < p.count; ++i) {
    const Widget& w = p.widgets[static_cast<size_t>(i)];
    if (!OnScreen(w.rect)) continue;
    DrawWidget(w);
    ++drawn;
  }
  ScreenBackBuffer::Unlock();
  return drawn;
}

int32_t WidgetCount() { return P().count; }
// The index is held to the array, not to the count; from WidgetCount on it yields a blank or
// leftover record.
const Widget& WidgetAt(int32_t index) { return P().widgets[static_cast<size_t>(std::clamp(index, 0, kMaxWidgets - 1))]; }
bool MessageBoxOn() { return P().box.on; }

}  // namespace DebugPanel
