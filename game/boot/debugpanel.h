// The developer overlays' flat panel widgets: a list of boxes, buttons,
// numbers, sliders and titles added while a frame is built, each placed by a
// layout cursor in 12 x 12 pixel cells, clicked through a hit test that calls
// the owning overlay's action, and drawn once a frame after the scene straight
// into the 16-bit back buffer with the three screen fonts; and the message box
// the dialogs show.
//
// Contract: main thread. Widgets are added while the frame's input is taken
// and drawn at the frame's end; texts and colours a widget names are the
// caller's and must live until the frame is drawn. Local-only: nothing here
// reaches game state.
#pragma once

#include <cstdint>

class Prss;

namespace DebugPanel {

inline constexpr int kCell = 12;
inline constexpr int kMaxWidgets = 1024;

enum Kind : int32_t {
  kPlainBox = 0,
  kPointHandle = 1,
  kTextBox = 2,
  kNumber = 3,             // "%d"
  kTitle = 4,              // second font, centred on the screen
  kNumberText = 5,         // "%d%s"
  kTextNumber = 6,         // "%s%d"
  kTenthsText = 7,         // "%.1f%s" of value x 0.1
  kTitleSwapped = 8,       // second font, colours swapped
  kTitleLarge = 9,         // third font
  kTitlePanel = 10,        // panel font
  kOutline = 11,
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
};

struct Widget {
  Rect rect;
  int32_t parameter = 0;  // passed to the action
  int32_t number = 0;     // the value of a number
  const char* text = nullptr;    // a button's or title's text, a number's prefix or suffix
  int32_t second = 0;     // a slider's value
  int32_t pressed = 0;    // drawn sunken
  int32_t kind = kPlainBox;
  const uint8_t* colour = nullptr;  // red, green, blue
  Prss* owner = nullptr;
  int32_t action = 0;     // 0: not clickable
};

// A new frame: the cursor at 0, 0, no widgets, the message box off.
void BeginFrame();

// The layout cursor.
void Home();
void AnchorBottomRight(int32_t columns, int32_t rows);
void AnchorTopRight(int32_t columns, int32_t rows);
void AnchorBottomLeft(int32_t rows);
void SetX(int32_t x);
void SetY(int32_t y);
void MoveX(int32_t dx);
void NewLine();
void PreviousLine();
int32_t CursorX();
int32_t CursorY();

// Appends a record; ignored once the frame holds kMaxWidgets.
void AddWidget(const Widget& widget);

// At the cursor, one row high and `cells` wide, moving the cursor past it:
// a box with the centred text (or a plain box without one).
void AddButton(Prss* owner, int32_t cells, int32_t parameter, bool pressed, const uint8_t* colour, const char* text,
               int32_t action);
// Given rectangles; the cursor stays.
void AddBox(Prss* owner, const Rect& rect, int32_t parameter, bool pressed, const uint8_t* colour, const char* text,
            int32_t action);
void AddFrame(Prss* owner, const Rect& rect, const uint8_t* colour);
// Numbers at the cursor, `cells` wide.
void AddNumber(Prss* owner, int32_t cells, int32_t parameter, int32_t number, const uint8_t* colour, int32_t action);
void AddNumberWithSuffix(Prss* owner, int32_t cells, int32_t parameter, int32_t number, const char* suffix,
                         const uint8_t* colour, int32_t action);
void AddNumberWithPrefix(Prss* owner, int32_t cells, int32_t parameter, const char* prefix, int32_t number,
                         const uint8_t* colour, int32_t action);
void AddTenthsWithSuffix(Prss* owner, int32_t cells, int32_t parameter, int32_t tenths, const char* suffix,
                         const uint8_t* colour, int32_t action);
// Titles 28 pixels high and `width` pixels wide, centred across the screen.
void AddTitle(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour);
void AddTitleSwapped(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour);
void AddTitleLarge(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour);
void AddTitlePanel(Prss* owner, int32_t width, int32_t top, const char* text, const uint8_t* colour);
// A 6 x 6 handle centred on the point.
void AddPoint(Prss* owner, int32_t x, int32_t y, int32_t parameter, bool pressed, const uint8_t* colour,
              int32_t action);
// A bar `cells` wide at the cursor and its knob (8 pixels wide, 2 to 10
// below the bar's top) centred min(width - 6, max(6, width x value / range))
// from the bar's left; a range of 0 or less puts the knob at the left end.
void AddSlider(Prss* owner, int32_t cells, int32_t parameter, const uint8_t* colour, int32_t value, int32_t range,
               const char* text, int32_t action);

// 1 when a widget of the owner holds the point (the last added wins), and
// then, when it is clickable, the owner's action gets (action, button, the
// widget's parameter); 0 when none holds it.
int HitTest(Prss* owner, int32_t x, int32_t y, int32_t button);

// The message box, on for this frame: `cells` wide at least (or the wider
// text + 16), 64 pixels high, centred; cursor -1 for none.
void ShowMessageBox(const char* title, const uint8_t* titleColour, const char* message, const uint8_t* messageColour,
                    int32_t cells, int32_t cursor);

// Draws the frame's message box and every widget lying wholly on the screen
// into the back buffer (nothing when there is nothing to draw or the buffer
// cannot be locked); the number of widgets drawn.
int Draw();

// What the frame holds (for the overlays and their checks).
int32_t WidgetCount();
const Widget& WidgetAt(int32_t index);
bool MessageBoxOn();
Rect MessageBoxRect();

}  // namespace DebugPanel
