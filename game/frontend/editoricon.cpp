/*
 * Draws the text and filled rectangles of the editor widgets and reads the mouse for them. A text
 * drawn under the pointer is also kept in one shared slot, which DrawPendingHoverText empties
 * after the widgets are drawn, so the text ends up above them. Presses are bits in the shared
 * mouse state: a widget that takes one clears it, and widgets updated later no longer see it.
 * Update must come before Draw, because EditorIconShow picks its colours from the pointer flag
 * that Update stored.
 */
#include "game/frontend/editoricon.h"

#include <optional>

#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/polygons.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_win.h"

namespace {

// The text written to the screen at a point, in the colour (the editor font
// is the engine's first).
void WriteText(const std::string& text, float x, float y, uint32_t colour) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font == nullptr || text.empty()) return;
  // Each char becomes one 16-bit unit; multi-byte sequences are not decoded.
  const std::u16string wide(text.begin(), text.end());
  const TW3DCamera& cam = TW3DCamera::Get();
  TW3DFont::DrawText(font, wide.data(), static_cast<int>(wide.size()), x, y, 1.1f * cam.nearDistance,
                     kEditorLineHeight, &colour, 0, nullptr, 0.0f, static_cast<float>(cam.height));
}

struct HoverText {
  EditorRect rect;
  std::string text;
  uint32_t textColour = 0;
  uint32_t boxColour = 0;
};
// There is room for one text only: a later widget under the pointer replaces what an earlier one
// left.
std::optional<HoverText>& Pending() {
  static std::optional<HoverText> pending;
  return pending;
}

EditorRect TextBox(const EditorRect& rect, float width) {
  EditorRect box = rect;
  box.right = rect.left + static_cast<int32_t>(width);
  // Both edges are inside, so a 14-pixel line starting at 100 ends at 113.
  box.bottom = rect.top + static_cast<int32_t>(kEditorLineHeight) - 1;
  return box;
}

}  // namespace

EditorColours& EditorDefaultColours() {
  static EditorColours colours;
  return colours;
}

float EditorTextWidth(const std::string& text) {
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  if (font == nullptr || text.empty()) return 0.0f;
  const std::u16string wide(text.begin(), text.end());
  return TW3DFont::GetTextWidth(font, wide.data(), static_cast<int>(wide.size()), kEditorLineHeight);
}

void EditorDrawText(const EditorRect& rect, const std::string& text, bool clip, uint32_t textColour,
                    const uint32_t* boxColour) {
  if (text.empty()) return;
  std::string shown = text;
  const float width = EditorTextWidth(shown);
  if (rect.Contains(EditorPointer())) {
    // Without a box colour the red, green and blue bits are inverted and the alpha is kept: black
    // text 0xFF000000 gets a white box 0xFFFFFFFF.
    const uint32_t box = boxColour != nullptr ? *boxColour : (~textColour & 0x00FFFFFFu) | (textColour & 0xFF000000u);
    EditorFillRect(TextBox(rect, width), box, static_cast<uint8_t>(box >> 24), 0);
    Pending() = HoverText{rect, shown, textColour, box};
  } else if (clip) {
    // Counts both edges: left 10 and right 19 leave room for 10 pixels.
    const float room = static_cast<float>(rect.right - rect.left + 1);
    while (!shown.empty() && EditorTextWidth(shown) > room) shown.pop_back();
  }
  WriteText(shown, static_cast<float>(rect.left), static_cast<float>(rect.top), textColour);
}

void EditorFillRect(const EditorRect& rect, uint32_t colour, uint8_t alpha, int keepDepthWrites) {
  // The screen rectangle takes the right and bottom one past the last pixel.
  const int32_t r[4] = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  // The colour's own alpha byte is masked off before the new one goes in: 0xFF646464 with alpha
  // 128 becomes 0x80646464.
  TW3DRender::DrawScreenRect(r, (colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24, keepDepthWrites);
}

void DrawPendingHoverText() {
  std::optional<HoverText>& pending = Pending();
  if (!pending) return;
  // Must be a copy, because the reset on the next line destroys the stored text that the drawing
  // below still needs.
  const HoverText h = *pending;
  pending.reset();
  const EditorRect box = TextBox(h.rect, EditorTextWidth(h.text));
  EditorFillRect(box, h.boxColour, static_cast<uint8_t>(h.boxColour >> 24), 0);
  WriteText(h.text, static_cast<float>(h.rect.left), static_cast<float>(h.rect.top), h.textColour);
  // The frame on its four sides in the box's colour.
  EditorFillRect({box.left - 1, box.top - 1, box.right + 1, box.top - 1}, h.boxColour, 255, 0);
  EditorFillRect({box.left - 1, box.bottom + 1, box.right + 1, box.bottom + 1}, h.boxColour, 255, 0);
  // The top and bottom strips already cover the corners, so the side strips span only the box's
  // own rows.
  EditorFillRect({box.left - 1, box.top, box.left - 1, box.bottom}, h.boxColour, 255, 0);
  EditorFillRect({box.right + 1, box.top, box.right + 1, box.bottom}, h.boxColour, 255, 0);
}

bool EditorHoverTextPending() { return Pending().has_value(); }
void EditorDiscardHoverText() { Pending().reset(); }

EditorPoint EditorPointer() {
  const TWMouse& m = TWWin::Mouse();
  return EditorPoint{m.X, m.Y};
}
bool EditorLeftPressPending() { return (TWWin::Mouse().Events & TWMouseLeftDown) != 0; }
bool EditorRightPressPending() { return (TWWin::Mouse().Events & TWMouseRightDown) != 0; }
bool EditorLeftHeld() { return (TWWin::Mouse().Buttons & 1u) != 0; }
// Clears the left-press bit alone, so a right press that is pending too survives for its own
// reader.
void EditorTakeLeftPress() { TWWin::Mouse().Events = static_cast<uint8_t>(TWWin::Mouse().Events & ~TWMouseLeftDown); }
void EditorTakeRightPress() {
  TWWin::Mouse().Events = static_cast<uint8_t>(TWWin::Mouse().Events & ~TWMouseRightDown);
}

// ---- EditorIconBase ----

bool EditorIconBase::DrawText(uint32_t colour, const EditorRect& rect) {
  const std::string text = GetText();
  EditorDrawText(rect, text, false, GetTextColour(), &colour);
  // An empty text or a missing font measures 0 and gives false.
  return EditorTextWidth(text) > 0.0f;
}

void EditorIconBase::DrawBackground(int keepDepthWrites) {
  EditorFillRect(GetRect(), IsMouseOver() ? GetHighlightColour() : GetBackgroundColour(), 255, keepDepthWrites);
}

// ---- EditorIconShow ----

EditorIconShow::EditorIconShow(const EditorRect& rect, const char* label, uint32_t flags, const uint32_t* highlight,
                               const uint32_t* background, const uint32_t* text)
    : rect_(rect),
      flags_(flags),
      highlight_(highlight != nullptr ? *highlight : EditorDefaultColours().highlight),
      background_(background != nullptr ? *background : EditorDefaultColours().background),
      textColour_(text != nullptr ? *text : EditorDefaultColours().text),
      label_(label != nullptr ? label : "") {
  // The width is cut to whole pixels: left 10 and a width of 40.7 give right 53. Without a font
  // the width is 0 and the right edge falls to left + 3, so the font must exist before labelled
  // widgets are made. An empty label keeps the given rectangle.
  if (!label_.empty()) rect_.right = rect_.left + static_cast<int32_t>(EditorTextWidth(label_)) + 3;
}

bool EditorIconShow::UpdateMouseOver() {
  mouseOver_ = rect_.Contains(EditorPointer());
  return mouseOver_;
}

bool EditorIconShow::Update() {
  // Clicks last for one update. This form leaves pending presses alone, so a plain label does not
  // swallow a click meant for another widget.
  clicked_ = rightClicked_ = false;
  updated_ = true;
  return UpdateMouseOver();
}

void EditorIconShow::Draw(uint32_t /*argument*/) {
  DrawBackground(0);
  // The qualified call bypasses any DrawText override in a subclass, yet the text still comes from
  // the virtual GetText.
  EditorIconBase::DrawText(mouseOver_ ? highlight_ : background_, rect_);
}
