/*
 * Draws and runs the front end's pictorial controls: a picture button that can open into rings of
 * choices or be dragged, a slider for colours, and three graphs. The toolkit's frame time drives
 * the animations, and its pointer position decides what is lit or read out. Drawing is part of the
 * logic here: the picture's Draw finds the ring cell under the pointer, and OnMouseUp later
 * commits it. The graphs map values through top and bottom, so SetScale with an automatic top
 * belongs after the data is filled in, and again after it changes.
 */
#include "game/frontend/setuppicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/frontend/setupbox.h"
#include "game/frontend/setupdraw.h"

namespace {

constexpr float kTwoPi = 6.28318530718f;

// The cast through unsigned char stops bytes of 128 and up from being sign-extended where char is
// signed: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string Ascii(const char* s) {
  std::u16string out;
  for (; *s != 0; ++s) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*s)));
  return out;
}

float FrameSeconds() { return static_cast<float>(TheSetupToolkit().frameMs) * 0.001f; }

void Ease(SmoothFloat* f, float target, float seconds) { f->SetTarget(target, 0.0f, seconds); }

// The grid step of a range drawn over `units`: 0.25 doubled until the range
// holds at most a quarter of the units' worth of steps.
float GridStep(float range, float units) {
  // For example, range 100 over 200 units allows 50 steps, so the step doubles from 0.25 through
  // 0.5 and 1 to 2, where 100 / 2 = 50 fits. The 1e30 bound ends the loop when units is zero or
  // range is infinite.
  float step = 0.25f;
  while (range / step > units / 4.0f && step < 1e30f) step *= 2.0f;
  return step;
}

// The caption hangs centred 4 units below the control, outside its rectangle, so a layout must
// leave room there. The shadow goes first so that the text covers it.
void Caption(const SetupControl& c, bool lit) {
  if (c.text.empty()) return;
  const int32_t f = SetupTextFont();
  const uint32_t shadow = kSetupShadow, colour = lit ? kSetupOrange : kSetupWhite;
  const int32_t mid = (c.x0 + c.x1) / 2;
  DrawSetupText(mid + 2, c.y1 + 4 + 2, c.Width(), 1, c.text, f, &shadow, 0);
  DrawSetupText(mid, c.y1 + 4, c.Width(), 1, c.text, f, &colour, 0);
}

// The y given is the middle of the line: half the font size is taken off to get the top. Callers
// pass align 2 with an x just left of the graph, so the text ends there instead of covering the
// curve.
void HoverValue(int32_t x, int32_t y, int32_t align, const std::u16string& text) {
  const int32_t f = SetupTextFont();
  const uint32_t shadow = kSetupShadow, white = kSetupWhite;
  DrawSetupText(x + 2, y - f / 2 + 2, 200, align, text, f, &shadow, 0);
  DrawSetupText(x, y - f / 2, 200, align, text, f, &white, 0);
}

// The format must take exactly one double, and the one given to FormattedInt exactly one int,
// because variadic arguments are not converted to match it. Output longer than 63 characters is
// cut.
std::u16string Formatted(const char* format, double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return Ascii(buffer);
}
std::u16string FormattedInt(const char* format, int v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, v);
  return Ascii(buffer);
}

// Clears just the alpha byte. Keeping the colour bits lets a gradient fade out in its own hue
// instead of darkening towards black.
uint32_t Transparent(uint32_t colour) { return colour & 0x00FFFFFFu; }

}  // namespace

// ---- SetupPicture ----

SetupPicture::SetupPicture(int32_t pictureId, int32_t x, int32_t y, TW3DMaterial* pictureMaterial, int32_t cell,
                           int32_t gridSize, bool expandsOption, int32_t size, bool notifyOption)
    : SetupButton(pictureId, x, y, size, size, std::u16string(), 0),
      material(pictureMaterial),
      selected(cell),
      grid(std::max(gridSize, 1)),
      cells(grid * grid),
      expands(expandsOption),
      notify(notifyOption) {}

// The selection is wrapped into the new grid, negative numbers included, so that it names a real
// cell. With n = 3, cell 10 becomes 1 and cell -1 becomes 8.
void SetupPicture::SetGrid(int32_t n) {
  grid = std::max(n, 1);
  cells = grid * grid;
  selected = ((selected % cells) + cells) % cells;
}

// Cells count along rows from the top left. The rectangle is drawn in by 1/512 on each side so
// that filtering does not pick up the neighbouring cells. In a grid of 4, cell 6 is column 2, row
// 1: u runs from 0.5 + 1/512 to 0.75 - 1/512.
void SetupPicture::CellTexture(int32_t cell, float* u, float* v, float* size) const {
  const float n = static_cast<float>(grid);
  *u = static_cast<float>(cell % grid) / n + 1.0f / 512.0f;
  *v = static_cast<float>(cell / grid) / n + 1.0f / 512.0f;
  *size = 1.0f / n - 1.0f / 256.0f;
}

// Forgetting the hovered cell matters because OnMouseUp leaves it set; otherwise a quick second
// click could commit the previous choice again. A press that is not real just shows the button as
// pressed, with no drag and no rings.
void SetupPicture::OnMouseDown(int32_t, int32_t, bool realPress) {
  hoveredCell = -1;
  pressed = true;
  if (!realPress) return;
  if (notify) dragging = true;
  if (expands) open.SetTarget(1.0f, 0.0f, 0.5f);
}

// A release outside leaves the selection, the drag and the rings as they are.
void SetupPicture::OnMouseUp(int32_t x, int32_t y, bool inside) {
  pressed = false;
  if (!inside) return;
  if (notify && dragging) {
    dragging = false;
    // The members are still read after Send returns, so a receiver must not destroy this picture
    // while handling the message.
    if (box != nullptr) box->Send(kSetupPictureDropped, this, x, y);
  }
  if (expands) {
    // hoveredCell comes from the last DrawRings. If the button is released before the rings are
    // fully open, it is still -1 and the old selection stays.
    if (hoveredCell >= 0) selected = hoveredCell % cells;
    Ease(&open, 0.0f, 1.0f);
  }
}

// Losing the focus drops the pending choice and snaps the rings shut at once, unlike the
// one-second close after a release.
int32_t SetupPicture::SetFocus(bool flag) {
  const int32_t r = SetupButton::SetFocus(flag);
  if (!flag) {
    hoveredCell = -1;
    open.Reset(0.0f);
  }
  return r;
}

// Angle 0 points straight up and grows clockwise on the screen. phi falls from a quarter turn at a
// = 0 (255 * 0.006159986 = 1.5708) to zero at a = 255, so the two rings swing in from opposite
// directions while opening. With a height of 64, r is 32 and s is 24: the inner ring's centres lie
// at radius 56 and the outer ring's at 104.
void SetupPicture::RingPoint(int32_t cell, int32_t a, float* x, float* y) const {
  const float r = static_cast<float>(Height()) / 2.0f;
  const float s = static_cast<float>(static_cast<int32_t>(0.75f * r));
  const float cx = static_cast<float>(x0 + x1) / 2.0f, cy = static_cast<float>(y0 + y1) / 2.0f;
  const float phi = static_cast<float>(255 - a) * 0.006159986f;
  const int32_t inner = InnerCount();
  float angle, radius;
  if (cell < inner) {
    angle = static_cast<float>(cell) * kTwoPi / static_cast<float>(inner) + phi;
    radius = r + s;
  } else {
    const int32_t outer = std::max(cells - inner, 1);
    angle = static_cast<float>(cell - inner) * kTwoPi / static_cast<float>(outer) - phi;
    radius = r + 3.0f * s;
  }
  *x = cx + radius * std::sin(angle);
  *y = cy - radius * std::cos(angle);
}

// The parameter a is the opening state from 0 to 255. It sets the band's opacity, the size and
// opacity of the cells and, through RingPoint, their rotation. The method also updates
// hoveredCell.
void SetupPicture::DrawRings(int32_t a) {
  SetupToolkit& t = TheSetupToolkit();
  const float r = static_cast<float>(Height()) / 2.0f;
  const float s = static_cast<float>(static_cast<int32_t>(0.75f * r));
  const float cx = static_cast<float>(x0 + x1) / 2.0f, cy = static_cast<float>(y0 + y1) / 2.0f;
  // The dark band behind the rings, its edges fading out over 3 units.
  const uint32_t dark = static_cast<uint32_t>(a / 2) << 24;
  // With r = 32 and s = 24 the band covers radius 32 to 128, which just holds two rings of cells
  // that reach 24 to either side of radius 56 and 104.
  const float rIn = r, rOut = r + 4.0f * s;
  auto point = [&](float radius, float angle, float* px, float* py) {
    *px = cx + radius * std::sin(angle);
    *py = cy - radius * std::cos(angle);
  };
  // The circle is approximated by 32 segments, each with an inner fade, a solid part and an outer
  // fade.
  for (int32_t i = 0; i < 32; ++i) {
    const float a0 = static_cast<float>(i) * kTwoPi / 32.0f, a1 = static_cast<float>(i + 1) * kTwoPi / 32.0f;
    const float bands[3][2] = {{rIn - 3.0f, rIn}, {rIn, rOut}, {rOut, rOut + 3.0f}};
    for (int b = 0; b < 3; ++b) {
      float q[8];
      // The corners go round the quad, inner edge first and then back along the outer edge; the
      // colours below follow the same order.
      point(bands[b][0], a0, &q[0], &q[1]);
      point(bands[b][0], a1, &q[2], &q[3]);
      point(bands[b][1], a1, &q[4], &q[5]);
      point(bands[b][1], a0, &q[6], &q[7]);
      const uint32_t innerColour = b == 0 ? 0u : dark, outerColour = b == 2 ? 0u : dark;
      const uint32_t colours[4] = {innerColour, innerColour, outerColour, outerColour};
      DrawQuad2D(q, colours, false, true);
    }
  }
  const float px = static_cast<float>(t.pointerX), py = static_cast<float>(t.pointerY);
  // Away from the band the choice is dropped, so a release there keeps the old selection. Between
  // cells inside it, the last cell touched stays chosen.
  if (std::hypot(px - cx, py - cy) > rOut + 3.0f) hoveredCell = -1;
  const int32_t alpha = t.uiAlpha;
  // The primitives multiply or insert the UI alpha themselves, so lowering it for a while fades
  // the cells with the opening. The band is drawn earlier because its colour already carries a /
  // 2. Any new exit from the loop must still reach the line that restores the value.
  t.uiAlpha = alpha * a / 256;
  const float half = s * static_cast<float>(a) / 256.0f;
  for (int32_t cell = 0; cell < cells; ++cell) {
    float x, y;
    RingPoint(cell, a, &x, &y);
    float u, v, size;
    CellTexture(cell, &u, &v, &size);
    const bool near = std::fabs(px - x) < half && std::fabs(py - y) < half;
    const uint32_t shadow = kSetupShadow, colour = near ? kSetupOrange : kSetupWhite;
    DrawTexturedRect2D(x - half + 2, y - half + 2, x + half + 2, y + half + 2, u, v, u + size, v + size, material,
                       &shadow, true, kSetupNoClipTop, kSetupNoClipBottom, false, 0.0f);
    DrawTexturedRect2D(x - half, y - half, x + half, y + half, u, v, u + size, v + size, material, &colour, true,
                       kSetupNoClipTop, kSetupNoClipBottom, false, 0.0f);
    // A cell can be chosen only when the rings have practically stopped moving. While they close
    // again, the cell already found is kept.
    if (near && a >= 254) hoveredCell = cell;
  }
  t.uiAlpha = alpha;
}

// The copy follows the pointer with a fixed offset of 32 units, which centres a 64-unit picture on
// it. A picture with its own colour gets no shadow.
void SetupPicture::DrawDragged() {
  SetupToolkit& t = TheSetupToolkit();
  const int32_t shown = hoveredCell >= 0 ? hoveredCell : selected;
  float u, v, size;
  CellTexture(shown % cells, &u, &v, &size);
  const float x = static_cast<float>(t.pointerX - 32), y = static_cast<float>(t.pointerY - 32);
  const float w = static_cast<float>(Width()), h = static_cast<float>(Height());
  if (ownColour == 0) {
    const uint32_t shadow = kSetupShadow;
    DrawTexturedRect2D(x - 2, y + 2, x - 2 + w, y + 2 + h, u, v, u + size, v + size, material, &shadow, true,
                       kSetupNoClipTop, kSetupNoClipBottom, false, 0.0f);
  }
  uint32_t colour = ownColour != 0 ? ownColour : kSetupWhite;
  const uint32_t ticks = t.ticks ? t.ticks() : 0;
  // With a style of 0 or more the colour alternates with its inverse every 400 ticks. The XOR
  // leaves the alpha byte alone.
  if (style >= 0 && (ticks / 400) % 2 == 1) colour ^= 0x00FFFFFFu;
  DrawTexturedRect2D(x, y, x + w, y + h, u, v, u + size, v + size, material, &colour, true, kSetupNoClipTop,
                     kSetupNoClipBottom, false, 0.0f);
  // A dragged picture takes the focus back if something else got it. The test avoids setting the
  // focus again in each frame.
  if (box != nullptr && box->focus != this) box->SetFocus(this);
}

void SetupPicture::Draw(bool hovered, bool isFocused) {
  // The animation advances even when there is no material and nothing is drawn.
  open.Update(FrameSeconds());
  if (material == nullptr) return;
  const int32_t shown = (hoveredCell >= 0 ? hoveredCell : selected) % cells;
  float u, v, size;
  CellTexture(shown, &u, &v, &size);
  if (ownColour == 0) {
    const uint32_t shadow = kSetupShadow;
    DrawTexturedRect2D(static_cast<float>(x0 + 2), static_cast<float>(y0 + 2), static_cast<float>(x1 + 2),
                       static_cast<float>(y1 + 2), u, v, u + size, v + size, material, &shadow, true, kSetupNoClipTop,
                       kSetupNoClipBottom, false, 0.0f);
  }
  // Hovering wins over the picture's own colour, which in turn wins over the focus tint.
  const uint32_t colour = hovered ? kSetupOrange : ownColour != 0 ? ownColour : isFocused ? kSetupWhite : kSetupGrey;
  DrawTexturedRect2D(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                     static_cast<float>(y1), u, v, u + size, v + size, material, &colour, true, kSetupNoClipTop,
                     kSetupNoClipBottom, false, 0.0f);
  // The clamp keeps the opening within the 0 to 255 that DrawRings expects. Rings at 5 or less are
  // skipped as too faint to matter.
  const int32_t a = std::clamp(static_cast<int32_t>(open.value * 255.0f), 0, 255);
  if (a > 5) DrawRings(a);
  if (dragging) DrawDragged();
}

// ---- SetupColourPicker ----

SetupColourPicker::SetupColourPicker(int32_t pickerId, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int32_t pickerMode, TW3DMaterial* pickerMaterial)
    : SetupButton(pickerId, x, y, w, h, std::u16string(), 0), material(pickerMaterial), mode(pickerMode) {}

void SetupColourPicker::OnMouseDown(int32_t, int32_t, bool) { pressed = true; }
void SetupColourPicker::OnMouseUp(int32_t, int32_t, bool) { pressed = false; }

// Maps the pointer to 0 at the top edge and 1 at the bottom, holding the ends when it goes past
// them. For edges 100 and 300, y = 150 gives 0.25, and KnobY turns that back into 150. A picker
// without height returns early because the division would be by zero.
void SetupColourPicker::OnDrag(int32_t, int32_t y) {
  if (y1 == y0) return;
  position = std::clamp(static_cast<float>(y - y0) / static_cast<float>(y1 - y0), 0.0f, 1.0f);
}

int32_t SetupColourPicker::KnobY() const {
  const float p = std::clamp(position, 0.0f, 1.0f);
  return y0 + static_cast<int32_t>(p * static_cast<float>(y1 - y0));
}

void SetupColourPicker::Draw(bool hovered, bool) {
  // The panel is 14 units narrower on each side, leaving strips for the knob: at the right edge
  // when mode is non-zero, at the left when it is 0.
  DrawSetupPanel(x0 + 14, y0 - 2, x1 - 14, y1 + 2, hovered ? 2 : 1, 16, -1, kSetupWhite);
  position = std::clamp(position, 0.0f, 1.0f);
  const int32_t knob = KnobY();
  const int32_t px = TheSetupToolkit().pointerX;
  const float left = static_cast<float>(x0 + 16), right = static_cast<float>(x1 - 16);
  if (mode != 0) {
    const float mid = static_cast<float>(y0 + y1) / 2.0f;
    const uint32_t base = 0xFF000000u | (baseColour & 0x00FFFFFFu);
    DrawGradientRect(left, static_cast<float>(y0), right, mid, Transparent(base), Transparent(base), base, base, true,
                     true);
    DrawGradientRect(left, mid, right, static_cast<float>(y1), base, base, kSetupWhite, kSetupWhite, true, true);
    // Subtracting 8 centres the 16-unit knob on its line. It lights when the pointer is over its
    // own strip, not over the whole picker.
    DrawCircleButton(x1 - 16, knob - 8, true, hovered && px > x1 - 16, 16, 2, false, kSetupNoClipTop,
                     kSetupNoClipBottom);
  } else {
    if (material != nullptr) {
      const uint32_t white = kSetupWhite;
      // The strip is the texture's left eighth, from one eighth down to the bottom, with each edge
      // drawn in by 1/512.
      DrawTexturedRect2D(left, static_cast<float>(y0), right, static_cast<float>(y1), 1.0f / 512.0f, 65.0f / 512.0f,
                         63.0f / 512.0f, 511.0f / 512.0f, material, &white, true, kSetupNoClipTop, kSetupNoClipBottom,
                         false, 0.0f);
    }
    DrawCircleButton(x0, knob - 8, true, hovered && px < x0 + 16, 16, 3, false, kSetupNoClipTop, kSetupNoClipBottom);
  }
}

// ---- SetupHLineGraph ----

SetupHLineGraph::SetupHLineGraph(int32_t graphId, int32_t x, int32_t y, int32_t w, int32_t h,
                                 const std::u16string& caption, bool stackedOption)
    : SetupButton(graphId, x, y, w, h, caption, 0), stacked(stackedOption) {}

void SetupHLineGraph::OnMouseUp(int32_t, int32_t, bool inside) {
  pressed = false;
  // Every release of a press on the graph toggles the view (the release
  // proper and the pointer leaving while held report alike).
  if (inside) stacked = !stacked;
}

void SetupHLineGraph::Clear() { series.clear(); }

void SetupHLineGraph::AddSeries(const GraphSeries& s) { series.push_back(s); }

// Replaces an existing entry and never appends: a bad index is ignored. GetSeries reports one with
// false and leaves the output untouched.
void SetupHLineGraph::SetSeries(int32_t index, const GraphSeries& s) {
  if (index < 0 || static_cast<size_t>(index) >= series.size()) return;
  series[static_cast<size_t>(index)] = s;
}

bool SetupHLineGraph::GetSeries(int32_t index, GraphSeries* out) const {
  if (out == nullptr || index < 0 || static_cast<size_t>(index) >= series.size()) return false;
  *out = series[static_cast<size_t>(index)];
  return true;
}

// A topValue of zero or less takes both limits from the data. The result has top above bottom,
// which Draw relies on when it divides by the range. If all values are 5, t equals b, so the scale
// becomes 0 to 5; with no values it becomes 0 to 1.
void SetupHLineGraph::SetScale(float topValue, float bottomValue, bool zeroBase) {
  float t = topValue, b = bottomValue;
  if (topValue <= 0.0f) {
    t = -1e10f;
    b = 1e10f;
    bool any = false;
    for (const GraphSeries& s : series)
      for (float v : s.values) {
        t = std::max(t, v);
        b = std::min(b, v);
        any = true;
      }
    if (!any) b = 0.0f;
  }
  if (t <= b || zeroBase) b = 0.0f;
  bottom = b;
  top = t > b ? t : b + 1.0f;
}

// Screen y grows downwards, so bottom maps to the lower edge. The clamp leaves room for the 2-unit
// fades that Draw adds above and below the line, and needs a graph at least 8 units high. For
// edges 100 and 200 and a scale of 0 to 10, value 5 lands at 150 and value 10 at 102, held to 104.
float SetupHLineGraph::ValueY(float v) const {
  const float lo = static_cast<float>(y1 - 2), hi = static_cast<float>(y0 + 2);
  const float f = top > bottom ? (v - bottom) / (top - bottom) : 0.0f;
  const float y = lo + (hi - lo) * f;
  return std::clamp(y, static_cast<float>(y0 + 4), static_cast<float>(y1 - 4));
}

void SetupHLineGraph::Draw(bool hovered, bool isFocused) {
  DrawSetupPanel(x0, y0, x1, y1, 1, 16, -1, kSetupWhite);
  Caption(*this, hovered || (isFocused && text.empty()));
  const float left = static_cast<float>(x0 + 2), width = static_cast<float>(Width() - 4);
  if (!stacked) {
    const float range = top - bottom;
    const float step = GridStep(range, static_cast<float>(Height()));
    // Counting whole steps from the first multiple at or above bottom avoids accumulated rounding
    // and lets the zero line be recognised exactly as k == 0.
    const int64_t first = static_cast<int64_t>(std::ceil(bottom / step));
    for (int64_t k = first; static_cast<float>(k) * step <= top; ++k) {
      const float lineValue = static_cast<float>(k) * step;
      const float yRaw = static_cast<float>(y1 - 2) - (lineValue - bottom) / range * static_cast<float>(Height() - 4);
      if (yRaw <= static_cast<float>(y0) || yRaw >= static_cast<float>(y1)) continue;
      const uint32_t c = k == 0 ? kSetupWhite : k % 4 == 0 ? 0x50FFFFFFu : 0x10FFFFFFu;
      DrawLine2D(left, yRaw, left + width, yRaw, c, true);
      if (k - first > 4096) break;
    }
    for (const GraphSeries& s : series) {
      // One point makes no line, and the spacing below would divide by zero.
      if (s.values.size() < 2) continue;
      const float dx = width / static_cast<float>(s.values.size() - 1);
      const uint32_t colour = 0xFF000000u | (s.colour & 0x00FFFFFFu);
      for (size_t i = 0; i + 1 < s.values.size(); ++i) {
        const float xa = left + dx * static_cast<float>(i), xb = xa + dx;
        const float ya = ValueY(s.values[i]), yb = ValueY(s.values[i + 1]);
        DrawLine2D(xa, ya, xb, yb, colour, true);
        // A 2-unit fade on both sides softens the thin line.
        const float above[8] = {xa, ya - 2.0f, xb, yb - 2.0f, xb, yb, xa, ya};
        const uint32_t fadeUp[4] = {Transparent(colour), Transparent(colour), colour, colour};
        DrawQuad2D(above, fadeUp, false, true);
        const float below[8] = {xa, ya, xb, yb, xb, yb + 2.0f, xa, ya + 2.0f};
        const uint32_t fadeDown[4] = {colour, colour, Transparent(colour), Transparent(colour)};
        DrawQuad2D(below, fadeDown, false, true);
      }
    }
  } else if (!series.empty()) {
    // The stack ends at the shortest series, since each point needs a value from all of them.
    size_t points = std::numeric_limits<size_t>::max();
    for (const GraphSeries& s : series) points = std::min(points, s.values.size());
    if (points >= 2) {
      const float dx = width / static_cast<float>(points - 1);
      const float base = static_cast<float>(y1 - 2), height = static_cast<float>(Height() - 4);
      // totals holds the sum at each point and below the share already stacked there. Values 30
      // and 10 give shares 0.75 and 0.25, so the second band runs from 0.75 to 1. A zero total
      // counts as share 0 to avoid the division.
      std::vector<float> below(points, 0.0f), totals(points, 0.0f);
      for (size_t p = 0; p < points; ++p)
        for (const GraphSeries& s : series) totals[p] += s.values[p];
      for (const GraphSeries& s : series) {
        const uint32_t colour = 0xFF000000u | (s.colour & 0x00FFFFFFu);
        for (size_t p = 0; p + 1 < points; ++p) {
          auto share = [&](size_t q) { return totals[q] != 0.0f ? s.values[q] / totals[q] : 0.0f; };
          const float xa = left + dx * static_cast<float>(p), xb = xa + dx;
          const float la = base - below[p] * height, lb = base - below[p + 1] * height;
          const float ua = base - (below[p] + share(p)) * height, ub = base - (below[p + 1] + share(p + 1)) * height;
          const float q[8] = {xa, ua, xb, ub, xb, lb, xa, la};
          const uint32_t c[4] = {colour, colour, Transparent(colour), Transparent(colour)};
          DrawQuad2D(q, c, false, true);
        }
        // The shares are added after the whole band is drawn, because each quad also reads below
        // at its right-hand point.
        for (size_t p = 0; p < points; ++p)
          if (totals[p] != 0.0f) below[p] += s.values[p] / totals[p];
      }
    }
  }
  const SetupToolkit& t = TheSetupToolkit();
  if (hovered && Height() > 4) {
    // The readout is the height of the pointer, not the nearest data value. With y1 = 200, a
    // height of 100 and the pointer at 150, f is 48 / 96, shown as 50% in the stacked view.
    const float f = static_cast<float>(y1 - 2 - t.pointerY) / static_cast<float>(Height() - 4);
    std::u16string shown;
    if (stacked) shown = FormattedInt("%d%%", static_cast<int>(f * 100.0f));
    else if (top <= 10.0f) shown = Formatted("%0.2f", static_cast<double>(bottom + f * (top - bottom)));
    else shown = FormattedInt("%d", static_cast<int>(bottom + f * (top - bottom)));
    HoverValue(x0 - 2, t.pointerY, 2, shown);
  }
}

// ---- SetupVBarGraph ----

SetupVBarGraph::SetupVBarGraph(int32_t graphId, int32_t x, int32_t y, int32_t w, int32_t h,
                               const std::u16string& caption)
    : SetupButton(graphId, x, y, w, h, caption, 0) {}

// Restarts the half-second growth and empties the scale. With top equal to bottom, Draw shows
// neither grid nor bars until SetScale has run.
void SetupVBarGraph::Clear() {
  bars.clear();
  grow.Reset(0.0f);
  grow.SetTarget(1.0f, 0.0f, 0.5f);
  top = bottom = 0.0f;
}

// Zero always lies within the scale. Bars 4, -2 and 7 give a top of 7 and a bottom of -2; a
// positive topValue replaces just the top. Without a positive value the top is 1, so the range is
// never zero.
void SetupVBarGraph::SetScale(float topValue) {
  float lowest = 0.0f, highest = 0.0f;
  for (const GraphBar& b : bars) {
    lowest = std::min(lowest, b.value);
    highest = std::max(highest, b.value);
  }
  top = topValue > 0.0f ? topValue : highest > 0.0f ? highest : 1.0f;
  bottom = lowest < 0.0f ? lowest : 0.0f;
}

void SetupVBarGraph::SetSeries(int32_t index, const GraphBar& bar) {
  if (index < 0 || static_cast<size_t>(index) >= bars.size()) return;
  bars[static_cast<size_t>(index)] = bar;
}

bool SetupVBarGraph::GetSeries(int32_t index, GraphBar* out) const {
  if (out == nullptr || index < 0 || static_cast<size_t>(index) >= bars.size()) return false;
  *out = bars[static_cast<size_t>(index)];
  return true;
}

void SetupVBarGraph::DrawCaption(bool lit) { Caption(*this, lit); }

void SetupVBarGraph::Draw(bool hovered, bool isFocused) {
  grow.Update(FrameSeconds());
  DrawSetupPanel(x0, y0, x1, y1, 1, 16, -1, kSetupWhite);
  DrawCaption(hovered || (isFocused && text.empty()));
  const float range = top - bottom;
  if (range > 0.0f) {
    const float step = GridStep(range, static_cast<float>(Height()));
    const int64_t first = static_cast<int64_t>(std::ceil(bottom / step));
    for (int64_t k = first; static_cast<float>(k) * step <= top && k - first < 4096; ++k) {
      const float yRaw = static_cast<float>(y1 - 2) -
                         (static_cast<float>(k) * step - bottom) / range * static_cast<float>(Height() - 4);
      const float y = std::clamp(yRaw, static_cast<float>(y0 + 2), static_cast<float>(y1 - 2));
      // Rounding first down to a multiple of 4 keeps the difference from going negative, so the
      // brighter lines fall on multiples of four steps below zero too. With first = -6 the base is
      // -8, and k = -4 is bright.
      const uint32_t c = (k - (first & ~int64_t{3})) % 4 == 0 ? 0x50FFFFFFu : 0x10FFFFFFu;
      DrawLine2D(static_cast<float>(x0 + 2), y, static_cast<float>(x1 - 2), y, c, true);
    }
  }
  if (!bars.empty() && range > 0.0f) {
    const float w = static_cast<float>(Width() - 4) / static_cast<float>(bars.size());
    const float base = static_cast<float>(y1 - 2);
    for (size_t i = 0; i < bars.size(); ++i) {
      const float v = std::max(bars[i].value, 0.0f) * std::clamp(grow.value, 0.0f, 1.0f);
      // The clamp cuts off a bar whose value exceeds a top set by the caller.
      const float yTop = std::clamp(base - v / range * static_cast<float>(Height() - 4), static_cast<float>(y0 + 2),
                                    base);
      const float xa = static_cast<float>(x0 + 2) + w * static_cast<float>(i);
      // The mask turns the full alpha 0xFF into 0x3F, so a bar fades to about a quarter towards
      // its foot.
      const uint32_t colour = 0xFF000000u | (bars[i].colour & 0x00FFFFFFu), faded = colour & 0x3FFFFFFFu;
      DrawGradientRect(xa, yTop, xa + w, base, colour, colour, faded, faded, false, true);
    }
  }
  if (hovered && Height() > 4) {
    const SetupToolkit& t = TheSetupToolkit();
    const float f = static_cast<float>(y1 - 2 - t.pointerY) / static_cast<float>(Height() - 4);
    const float atPointer = bottom + f * range;
    HoverValue(x0 - 2, t.pointerY, 2,
               range > 10.0f ? FormattedInt("%d", static_cast<int>(atPointer)) : Formatted("%0.1f", atPointer));
  }
}

// ---- SetupHSBarGraph ----

void SetupHSBarGraph::SetScale(float topValue) {
  if (topValue > 0.0f) {
    top = topValue;
  } else {
    float sum = 0.0f;
    for (const GraphBar& b : bars) sum += std::fabs(b.value);
    top = sum > 0.0f ? sum : 1.0f;
  }
  bottom = 0.0f;
}

// Returns one pair per bar, even for zero widths, because Draw uses the same index for both lists.
// With x0 = 10, a width of 104, top 4 and bars 3 and -1, the fully grown segments are 12 to 87 and
// 87 to 112. Since grown scales each width, the whole strip extends from the left.
std::vector<std::pair<float, float>> SetupHSBarGraph::Segments(float grown) const {
  std::vector<std::pair<float, float>> out;
  const float inner = static_cast<float>(Width() - 4);
  float x = static_cast<float>(x0 + 2);
  for (const GraphBar& b : bars) {
    const float w = top > 0.0f ? std::fabs(b.value) / top * inner * grown : 0.0f;
    out.emplace_back(x, x + w);
    x += w;
  }
  return out;
}

void SetupHSBarGraph::Draw(bool hovered, bool isFocused) {
  grow.Update(FrameSeconds());
  DrawSetupPanel(x0, y0, x1, y1, 1, 16, -1, kSetupWhite);
  DrawCaption(hovered || (isFocused && text.empty()));
  const float mid = static_cast<float>(y0 + y1) / 2.0f;
  const std::vector<std::pair<float, float>> segments = Segments(std::clamp(grow.value, 0.0f, 1.0f));
  for (size_t i = 0; i < bars.size(); ++i) {
    const uint32_t colour = 0xFF000000u | (bars[i].colour & 0x00FFFFFFu);
    const uint32_t half = (colour & 0x00FFFFFFu) | 0x80000000u;
    const bool negative = bars[i].value < 0.0f;
    // The sign shows in the shading, as widths use the magnitude: positive bars are strongest
    // along the middle, negative ones along the upper and lower edges.
    const uint32_t atMiddle = negative ? half : colour, atEdge = negative ? colour : half;
    const float xa = segments[i].first, xb = segments[i].second;
    if (xb <= xa) continue;
    DrawGradientRect(xa, static_cast<float>(y0 + 2), xb, mid, atEdge, atEdge, atMiddle, atMiddle, false, true);
    DrawGradientRect(xa, mid, xb, static_cast<float>(y1 - 2), atMiddle, atMiddle, atEdge, atEdge, false, true);
  }
  if (top > 0.0f) {
    const float step = GridStep(top, static_cast<float>(Width()));
    const float inner = static_cast<float>(Width() - 4);
    int32_t n = 0;
    // Starts one step in, since zero is the left border. The step is a power of two, so repeated
    // adding stays accurate for ordinary ranges. Odd n is an even multiple of the step, which
    // makes every second line brighter.
    for (float v = step; v < top && n < 4096; v += step, ++n) {
      const float x = static_cast<float>(x0 + 2) + v / top * inner;
      DrawLine2D(x, static_cast<float>(y0 + 2), x, static_cast<float>(y1 - 2), n % 2 == 0 ? 0x10FFFFFFu : 0x50FFFFFFu,
                 true);
    }
  }
  if (hovered && Width() > 4) {
    const SetupToolkit& t = TheSetupToolkit();
    // Reads the scale along x, from 0 at the left inner edge to top at the right, and shows the
    // value centred above the graph.
    const float atPointer = static_cast<float>(t.pointerX - x0 - 2) / static_cast<float>(Width() - 4) * top;
    HoverValue((x0 + x1) / 2, y0 - 10, 1,
               top > 10.0f ? FormattedInt("%d", static_cast<int>(atPointer)) : Formatted("%0.1f", atPointer));
  }
}
