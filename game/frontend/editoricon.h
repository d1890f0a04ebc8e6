// The editor widgets: small screen controls a panel makes with a rectangle
// in screen pixels (both edges inside) and then updates and draws once a
// frame. EditorIconBase is their root with the shared default colours and
// the editor's line height; EditorIconShow shows a text (a label, or what a
// subclass formats) over a filled background; EditorIconButton<T> calls a
// member of its owner with its number when clicked. The text and fill
// helpers draw straight to the screen; a text under the pointer gets a box
// behind it and is kept as the pending on-top text, drawn again over
// everything by DrawPendingHoverText at the end of the frame.
// Contract: main thread, inside the drawn frame (drawing) and the frame's
// input step (updates, which read this machine's mouse and take presses by
// clearing their pending bits). LOCAL: nothing here feeds game state; a
// widget does not own what it edits or calls.
#pragma once

#include <cstdint>
#include <string>


// A widget's rectangle in screen pixels, both edges inside, and a point.
struct EditorPoint {
  int32_t x = 0;
  int32_t y = 0;
};
struct EditorRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  // Edges included.
  bool Contains(const EditorPoint& p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// Colours: alpha in the top byte, then red, green, blue.
struct EditorColours {
  uint32_t text = 0xFF000000u;
  uint32_t highlight = 0xFFC6C8B3u;
  uint32_t background = 0xFFFFFFFFu;
  uint32_t grey = 0xFF646464u;
};
// The shared defaults (set at start-up; a widget given no colour takes them).
EditorColours& EditorDefaultColours();

inline constexpr float kEditorLineHeight = 14.0f;

// The width of a text in the editor font at the line height (0 without a font).
float EditorTextWidth(const std::string& text);
// Writes the text from the rectangle's top-left corner in `textColour`.
// While the pointer lies in the rectangle a box of the text's width is
// filled behind it (in `boxColour`, or the text colour inverted when null)
// and the text becomes the pending on-top text; otherwise, with `clip`, the
// text is shortened from its end until it fits. Nothing for an empty text.
void EditorDrawText(const EditorRect& rect, const std::string& text, bool clip, uint32_t textColour,
                    const uint32_t* boxColour);
// Fills the rectangle with the colour whose alpha is replaced by `alpha`.
void EditorFillRect(const EditorRect& rect, uint32_t colour, uint8_t alpha, int keepDepthWrites);
// The pending on-top text drawn again over everything with its box and a
// frame, then let go.
void DrawPendingHoverText();
bool EditorHoverTextPending();
void EditorDiscardHoverText();

// The pointer (this machine's mouse) and its pending presses.
EditorPoint EditorPointer();
bool EditorLeftPressPending();
bool EditorRightPressPending();
bool EditorLeftHeld();
void EditorTakeLeftPress();
void EditorTakeRightPress();

class EditorIconBase {
 public:
  virtual ~EditorIconBase() = default;
  virtual EditorRect GetRect() const = 0;
  // True when the pointer is over the widget.
  virtual bool Update() = 0;
  virtual void Draw(uint32_t argument) = 0;
  virtual bool IsMouseOver() const = 0;
  // The widget's text in the rectangle, the box behind it in `colour` while
  // the pointer is over it; true when the text had a width.
  virtual bool DrawText(uint32_t colour, const EditorRect& rect);
  virtual EditorRect GetPlacementRect() const { return GetRect(); }
  virtual EditorRect GetContentRect() const { return GetRect(); }
  virtual float GetLineHeight() const { return kEditorLineHeight; }
  virtual uint32_t GetTextColour() const { return EditorDefaultColours().text; }
  virtual uint32_t GetHighlightColour() const { return EditorDefaultColours().highlight; }
  virtual uint32_t GetBackgroundColour() const { return EditorDefaultColours().background; }
  virtual uint32_t GetGreyColour() const { return EditorDefaultColours().grey; }
  // The text shown; empty for none.
  virtual std::string GetText() const { return {}; }
  virtual bool HasScrollBar() const { return false; }
  // The rectangle filled with the highlight colour while the pointer is over
  // the widget, else the background colour, opaque.
  virtual void DrawBackground(int keepDepthWrites);
};

class EditorIconShow : public EditorIconBase {
 public:
  // Null colours take the shared defaults. A label that is not empty fits
  // the rectangle's right edge to left + the label's width + 3.
  EditorIconShow(const EditorRect& rect, const char* label, uint32_t flags, const uint32_t* highlight = nullptr,
                 const uint32_t* background = nullptr, const uint32_t* text = nullptr);
  EditorRect GetRect() const override { return rect_; }
  bool Update() override;
  void Draw(uint32_t argument) override;
  bool IsMouseOver() const override { return mouseOver_; }
  uint32_t GetTextColour() const override { return textColour_; }
  uint32_t GetHighlightColour() const override { return highlight_; }
  uint32_t GetBackgroundColour() const override { return background_; }
  std::string GetText() const override { return label_; }
  // Sets and gives the pointer-over flag: the pointer in the rectangle,
  // edges included.
  virtual bool UpdateMouseOver();
  bool Clicked() const { return clicked_; }
  bool RightClicked() const { return rightClicked_; }
  const std::string& Label() const { return label_; }

 protected:
  EditorRect rect_;
  uint32_t flags_ = 0;
  uint32_t highlight_, background_, textColour_;
  std::string label_;
  bool mouseOver_ = false;
  bool clicked_ = false;
  bool rightClicked_ = false;
  bool updated_ = false;
};

// A text button that calls `(owner->*action)(number)` when a left press
// falls on it (the press is taken).
template <class T>
class EditorIconButton : public EditorIconShow {
 public:
  using Action = void (T::*)(int32_t);
  EditorIconButton(const EditorRect& rect, const char* label, T* owner, Action action, int32_t number)
      : EditorIconShow(rect, label, 2), owner_(owner), action_(action), number_(number) {}
  bool Update() override {
    clicked_ = rightClicked_ = false;
    updated_ = true;
    if (!UpdateMouseOver()) return false;
    if (EditorLeftPressPending()) {
      EditorTakeLeftPress();
      clicked_ = true;
      if (owner_ != nullptr && action_ != nullptr) (owner_->*action_)(number_);
    }
    return true;
  }
  int32_t Number() const { return number_; }

 private:
  T* owner_;
  Action action_;
  int32_t number_;
};
