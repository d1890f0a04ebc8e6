/*
 * Draws on-screen help bubbles and the parts they are built from: stretched frames, key caps,
 * mouse pictures and pointer arrows. Items sit in one module-wide linked list; CameraHelpProcess
 * walks it, and UpdateHelpItem moves an item's fade on, writes the alpha into its colours and
 * passes it to DrawHelpItem, which works out the layout and calls the part drawers. DrawButtonHint
 * takes the same drawing path with a temporary item that never enters the list. Rectangles are
 * drawn without a depth test, so the order of the calls decides what covers what. Materials are
 * made at the first draw that needs them and stay shared until FreeHelpPictures.
 */
#include "game/camera/helpbubbles.h"

#include <cstring>

#include "game/camera/camerainput.h"
#include "game/particles/display/caches.h"
#include "platform/d3d/d3d.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/render/render_states.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/frontend.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/keys.h"

namespace {

namespace d3d = platform::d3d;

// Head of the list, newest item first. The links run through the items' own next fields, so an
// item must be taken out before it is deleted.
HelpItem* g_items = nullptr;
// Kept between frames so that an at-hand bubble does not flip sides while the hand moves about the
// middle of the screen.
int32_t g_side = 0;

// The tried flags are separate from the pointers, so a load that gave nothing is not repeated on
// every frame.
struct Pictures {
  bool tried = false;
  TW3DMaterial* frame = nullptr;  // the interface sheet's frame pieces
  TW3DMaterial* arrow = nullptr;  // its arrows and key caps
  bool mouseTried = false;
  TW3DMaterial* mouse = nullptr;
};
Pictures g_pictures;

void MakeSheetMaterials() {
  if (g_pictures.tried) return;
  g_pictures.tried = true;
  TW3DTexture* sheet = FindOrLoadTexture("data\\textures\\atmos.raw");
  g_pictures.frame = TW3DMaterial::Create(6, sheet);
  g_pictures.arrow = TW3DMaterial::Create(6, sheet);
}

TW3DMaterial* MouseMaterial() {
  if (!g_pictures.mouseTried) {
    g_pictures.mouseTried = true;
    g_pictures.mouse = TW3DMaterial::Create(5, FindOrLoadTexture("data\\textures\\mousehelp.raw"));
  }
  return g_pictures.mouse;
}

// Replaces the top byte and keeps the colour: 0xFF112233 with alpha 0x80 gives 0x80112233. Only
// the low eight bits of alpha count, so 256 would wrap to 0.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24); }

// Rounds toward zero, not down: 7.9 gives 7 and -7.9 gives -7.
int32_t Trunc(float v) { return static_cast<int32_t>(v); }

// One textured screen rectangle at the near plane, without depth test.
void TexturedRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour,
                  const TW3DMaterial* material, bool mirrored = false) {
  const float z = TW3DCamera::Get().nearDistance;
  const TW3DVector points[4] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  // Mirroring swaps only the left and right texture edges; the corner positions and the triangle
  // order stay the same.
  const float ul = mirrored ? u1 : u0, ur = mirrored ? u0 : u1;
  const float uvs[8] = {ul, v0, ur, v0, ur, v1, ul, v1};
  const uint32_t colours[4] = {colour, colour, colour, colour};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  // The rectangle has to pass over whatever depth the scene left behind. Afterwards the state is
  // set to LESSEQUAL, not to whatever it was before, so code drawing next can count on that value.
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  TW3DRender::DrawPolygons2D(4, points, colours, uvs, 2, triangles, material);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_LESSEQUAL);
}

const TW3DFontHandle* Font() { return TW3DFont::Handle(0); }

int Length(const char16_t* text) {
  int n = 0;
  while (text && text[n] != 0) ++n;
  return n;
}

float TextWidth(const char16_t* text, float height) {
  const int n = Length(text);
  if (n == 0 || Font() == nullptr) return 0.0f;
  return TW3DFont::GetTextWidth(Font(), text, n, height);
}

void DrawText(const char16_t* text, float x, float y, float height, uint32_t colour) {
  const int n = Length(text);
  if (n == 0 || Font() == nullptr) return;
  const TW3DCamera& cam = TW3DCamera::Get();
  // The text lies slightly beyond the near plane, at 1.1 times its distance, while the rectangles
  // lie exactly on it.
  TW3DFont::DrawText(Font(), text, n, x, y, 1.1f * cam.nearDistance, height, &colour, 0, nullptr, 0.0f,
                     static_cast<float>(cam.height));
}

// The text of a key item: "second + first", the first alone, or the
// referenced text when the first key is 0.
void KeyItemText(const HelpItem& item, char16_t* out, int size) {
  out[0] = 0;
  // With no first key the item shows its borrowed keyText, cut to size - 1 characters; a null
  // keyText leaves the output empty.
  if (item.typeOrKey == 0) {
    int i = 0;
    for (; item.keyText && item.keyText[i] != 0 && i < size - 1; ++i) out[i] = item.keyText[i];
    out[i] = 0;
    return;
  }
  char16_t first[17], second[17];
  CurrentGame().Keys().KeyName(item.typeOrKey, first, 17);
  if (item.rowOrKey == 0) {
    std::memcpy(out, first, sizeof first);
    return;
  }
  CurrentGame().Keys().KeyName(item.rowOrKey, second, 17);
  int n = 0;
  // The second key is written first, so a modifier held in rowOrKey reads before the main key. Two
  // names of up to 16 characters and the three of the separator make 35, which fits the 48 that
  // DrawHelpItem provides.
  for (const char16_t* part : {static_cast<const char16_t*>(second), u" + ", static_cast<const char16_t*>(first)})
    for (int i = 0; part[i] != 0 && n < size - 1; ++i) out[n++] = part[i];
  out[n] = 0;
}

// Texture squares of the arrows, left, right, up, down.
constexpr float kArrowUV[4][4] = {{0.75390625f, 0.12890625f, 0.87109375f, 0.24609375f},
                                  {0.87890625f, 0.00390625f, 0.99609375f, 0.12109375f},
                                  {0.75390625f, 0.00390625f, 0.87109375f, 0.12109375f},
                                  {0.87890625f, 0.12890625f, 0.99609375f, 0.24609375f}};

}  // namespace

int32_t& HelpBubbleSide() { return g_side; }
HelpItem* HelpItems() { return g_items; }

HelpItem* CreateHelpItem(float start, float end, float fadeTime, int32_t pictureKind, int32_t typeOrKey,
                         int32_t rowOrKey, const char16_t* text, int32_t x, int32_t y, int32_t size, uint32_t flags,
                         const uint32_t* textColour, const uint32_t* boxColour, uint32_t boxAlpha,
                         const char16_t* keyText) {
  // The caller gets the same pointer that goes into the list and must pass it to RemoveHelpItem
  // before deleting it.
  auto* item = new HelpItem;
  item->fade.start = start;
  item->fade.end = end;
  item->fade.fadeTime = fadeTime;
  item->fade.current = start;
  item->fade.elapsed = 0.0f;
  item->pictureKind = pictureKind;
  item->typeOrKey = typeOrKey;
  item->rowOrKey = rowOrKey;
  // Only the pointer is kept, so the string must outlive the item. The caption text below is
  // copied instead.
  item->keyText = keyText;
  // Copies at most kHelpTextSize - 1 characters; the array starts zeroed, so the terminator is
  // already there.
  for (int i = 0; text && text[i] != 0 && i < kHelpTextSize - 1; ++i) item->text[i] = text[i];
  item->x = x;
  item->y = y;
  item->size = size;
  item->flags = flags;
  item->textColour = textColour ? *textColour : 0xFFFFFFFFu;
  item->boxColour = boxColour ? *boxColour : item->textColour;
  item->boxAlpha = boxAlpha;
  item->next = g_items;
  g_items = item;
  return item;
}

void RemoveHelpItem(HelpItem* item) {
  // Walks the links themselves rather than the items, so removing the head needs no special case.
  // An item that is not in the list, or null, leaves the list unchanged.
  for (HelpItem** p = &g_items; *p; p = &(*p)->next) {
    if (*p == item) {
      *p = item->next;
      item->next = nullptr;
      return;
    }
  }
}

void CameraHelpProcess() {
  // The fade times are in seconds, so a 20 millisecond frame gives a step of 0.02.
  const float dt = static_cast<float>(CurrentGame().Display().LastFrameMilliseconds()) * 0.001f;
  for (HelpItem* item = g_items; item; item = item->next) UpdateHelpItem(item, dt);
}

void UpdateHelpItem(HelpItem* item, float dt) {
  const uint32_t alpha = item->fade.Update(dt);
  item->textColour = WithAlpha(item->textColour, alpha);
  item->boxColour = WithAlpha(item->boxColour, alpha);
  // Tested after the fade has moved on, so an item keeps ageing while a dialog hides it and does
  // not resume from its old alpha.
  if (CurrentGame().Help().DialogHidesHelp()) return;
  const float a = static_cast<float>(alpha) / 255.0f;
  // The panels fade along with the text: boxAlpha 128 at a fade alpha of 51 is 128 * 0.2, drawn as
  // 25.
  DrawHelpItem(*item, static_cast<uint32_t>(static_cast<float>(item->boxAlpha) * a));
}

void DrawHelpItem(const HelpItem& item, uint32_t boxAlpha) {
  const TW3DCamera& cam = TW3DCamera::Get();
  const int32_t W = cam.width, H = cam.height;
  const int32_t s = item.size;
  // Letter height follows the bubble size: for size 32 it is 25 with an Asian language and 21
  // otherwise, both from integer division.
  const float fh = CurrentGame().Front().AsianLanguage() ? static_cast<float>(4 * s / 5) : static_cast<float>(2 * s / 3);
  int32_t x = item.x, y = item.y;
  // 1. Vertical placement.
  if ((item.flags & (kHelpAtHand | kHelpAtHandY)) == (kHelpAtHand | kHelpAtHandY)) {
    TW3DVector hand;
    int32_t px = 0, py = 0;
    // With no hand point, or one that does not project to the screen, the bubble is skipped for
    // this frame.
    if (!CameraHandWorldPoint(&hand) || TW3DCamera::ProjectPoint(hand, &px, &py) == 0) return;
    x += px;
    y += py;
    // Keeps a square of side s on the screen. The lower bound is applied last, so 0 wins if the
    // screen is smaller than s.
    if (x > W - s) x = W - s;
    if (x < 0) x = 0;
    if (y > H - s) y = H - s;
    if (y < 0) y = 0;
  } else {
    // Away from the hand, y is the vertical centre: y 100 with size 32 puts the top at 84.
    y -= s / 2;
  }
  // 2. Colours.
  const uint32_t textColour = item.textColour, boxColour = item.boxColour;
  // Nearly invisible items are dropped only when both colours are below alpha 4; either one alone
  // still gets drawn.
  if ((textColour >> 24) < 4 && (boxColour >> 24) < 4) return;
  // 3. Picture width.
  const bool keyItem = item.pictureKind == -1;
  char16_t keyText[48] = {};
  int32_t p0 = 0;
  if (keyItem) {
    KeyItemText(item, keyText, 48);
    // The key cap is s high and at least s wide, growing with the key names; an empty name gives
    // width 0.
    p0 = HelpTextWidth(keyText, 1.0f, 0, s);
  } else if (item.rowOrKey != 3) {
    p0 = s;
  }
  // p0 is the picture alone, p adds room for side pointers. Up and down pointers add no width
  // because they lie above and below.
  int32_t p = p0;
  if (item.flags & kHelpPointerLeft) p += s / 2;
  if (item.flags & kHelpPointerRight) p += s / 2;
  // 4. Text width and bubble width.
  const bool hasText = item.text[0] != 0;
  const float t = hasText ? TextWidth(item.text, fh) : 0.0f;
  const float bubble = hasText ? t + static_cast<float>(p) + 2.0f : static_cast<float>(p);
  // 5. Horizontal placement.
  float left;
  bool rightAligned = false;
  if (item.flags & kHelpAtHand) {
    // The side changes only in the outer thirds. On a screen 900 wide, x above 600 selects 1, x
    // below 300 selects 0, and anything between keeps the last choice.
    if (x > 2 * W / 3) g_side = 1;
    else if (x < W / 3) g_side = 0;
    if (g_side == 0) {
      left = static_cast<float>(x - s / 2);
    } else {
      // On this side the bubble's right edge is fixed, so its full width, text included, must be
      // known before left can be found.
      left = static_cast<float>(Trunc(static_cast<float>(x + s / 2) - bubble));
      rightAligned = true;
    }
  } else if (item.flags & kHelpRightEdge) {
    left = static_cast<float>(Trunc(static_cast<float>(x) - bubble));
    rightAligned = true;
  } else {
    left = static_cast<float>(x);
  }
  // 6. Order.
  int32_t pictureX, textX;
  if ((item.flags & kHelpTextFirst) || ((item.flags & kHelpTextFirstRight) && rightAligned)) {
    pictureX = Trunc(left + t + 2.0f);
    textX = Trunc(left);
  } else {
    pictureX = Trunc(left);
    textX = Trunc(left + static_cast<float>(p) + 2.0f);
  }
  // A left pointer takes the first s / 2 of the picture's share, so the picture moves right by
  // that much.
  if (item.flags & kHelpPointerLeft) pictureX += s / 2;
  // Centres the letters in the bubble height: size 32 with letter height 21 leaves 5.5 above and
  // below.
  const float h = (static_cast<float>(s) - fh) * 0.5f;
  // 7. Panels.
  struct Pointer {
    uint32_t bit;
    int32_t l, t, r, b;
    int arrow;
  };
  // Rectangles are worked out for all four sides, but only flagged ones are drawn. With pictureX
  // 100, y 84, s and p0 32, the left one spans 84 to 100 across and 92 to 108 down.
  const Pointer pointers[4] = {
      {kHelpPointerLeft, pictureX - s / 2, y + s / 4, pictureX, y + 3 * s / 4, 0},
      {kHelpPointerRight, pictureX + p0, y + s / 4, pictureX + p0 + s / 2, y + 3 * s / 4, 1},
      {kHelpPointerUp, pictureX + s / 4, y - s / 2, pictureX + 3 * s / 4, y, 2},
      {kHelpPointerDown, pictureX + s / 4, y + s, pictureX + 3 * s / 4, y + 3 * s / 2, 3},
  };
  // The panels come first so that the picture, arrows and text land on top of them. The text and
  // pointer panels use a third of the alpha, 30 for a boxAlpha of 90.
  if (boxAlpha != 0) {
    if (p0 != 0) DrawHelpFrame(pictureX, y, pictureX + p0, y + s, WithAlpha(boxColour, boxAlpha));
    if (hasText)
      DrawHelpFrame(textX, Trunc(static_cast<float>(y) + h), Trunc(static_cast<float>(textX) + t),
                    Trunc(static_cast<float>(y + s) - h), WithAlpha(textColour, boxAlpha / 3));
    for (const Pointer& ptr : pointers)
      if (item.flags & ptr.bit) DrawHelpFrame(ptr.l, ptr.t, ptr.r, ptr.b, WithAlpha(textColour, boxAlpha / 3));
  }
  // 8. The picture area.
  if (keyItem) {
    DrawKeyCap(keyText, 1.0f, pictureX, y, pictureX + p0, y + s, boxColour >> 24);
  } else if (item.rowOrKey != 3) {
    DrawMousePicture(item.typeOrKey, item.rowOrKey, item.pictureKind, pictureX, y, s, boxColour);
  }
  // 9. Pointer arrows, whatever the box alpha.
  MakeSheetMaterials();
  for (const Pointer& ptr : pointers) {
    if (!(item.flags & ptr.bit)) continue;
    // The arrow is drawn larger than its rectangle by a ninth of s on each side, 3 pixels for size
    // 32, so it spreads over the frame's border.
    const int32_t g = s / 9;
    const float* uv = kArrowUV[ptr.arrow];
    TexturedRect(static_cast<float>(ptr.l - g), static_cast<float>(ptr.t - g), static_cast<float>(ptr.r + g),
                 static_cast<float>(ptr.b + g), uv[0], uv[1], uv[2], uv[3], boxColour, g_pictures.arrow);
  }
  // 10. The text: two dark passes offset by a pixel, then the colour.
  if (hasText) {
    // Black with the text's own alpha, so the shadow fades together with the letters.
    const uint32_t shadow = textColour & 0xFF000000u;
    const float tx = static_cast<float>(textX), ty = static_cast<float>(y) + h;
    DrawText(item.text, tx - 1.0f, ty - 1.0f, fh, shadow);
    DrawText(item.text, tx + 1.0f, ty + 1.0f, fh, shadow);
    DrawText(item.text, tx, ty, fh, textColour);
  }
}

void DrawHelpFrame(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) {
  MakeSheetMaterials();
  // The border reaches a quarter of the height outside the given rectangle and as far inside. For
  // top 100 and bottom 132 the rows run 92, 108, 124, 140, so neighbouring frames need that
  // margin.
  const float f = static_cast<float>(bottom - top) / 4.0f;
  const float l = static_cast<float>(left), t = static_cast<float>(top);
  const float r = static_cast<float>(right), b = static_cast<float>(bottom);
  const float xs[4] = {l - f, l + f, r - f, r + f};
  const float ys[4] = {t - f, t + f, b - f, b + f};
  constexpr float us[4] = {0.0f, 0.078125f, 0.16796875f, 0.24609375f};
  constexpr float vs[4] = {0.25f, 0.328125f, 0.41796875f, 0.49609375f};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      TexturedRect(xs[col], ys[row], xs[col + 1], ys[row + 1], us[col], vs[row], us[col + 1], vs[row + 1], colour,
                   g_pictures.frame);
}

void DrawKeyCap(const char16_t* text, float scale, int32_t left, int32_t top, int32_t right, int32_t bottom,
                uint32_t alpha) {
  MakeSheetMaterials();
  const int32_t h = bottom - top, c = h / 4;
  const uint32_t colour = WithAlpha(0xFFFFFFu, alpha);
  // The end pieces keep a width of a quarter of the height and only the middle stretches, so a
  // long key name does not distort the rounded ends.
  const float xs[4] = {static_cast<float>(left), static_cast<float>(left + c), static_cast<float>(right - c),
                       static_cast<float>(right)};
  constexpr float us[4] = {0.501953125f, 0.564453125f, 0.685546875f, 0.748046875f};
  for (int i = 0; i < 3; ++i)
    TexturedRect(xs[i], static_cast<float>(top), xs[i + 1], static_cast<float>(bottom), us[i], 0.001953125f,
                 us[i + 1], 0.248046875f, colour, g_pictures.arrow);
  // The letter height factor 0.4 must match the one in HelpTextWidth, or the measured cap no
  // longer fits its text.
  if (text && text[0] != 0)
    DrawText(text, static_cast<float>(left + h / 5), static_cast<float>(top + h / 7),
             static_cast<float>(h) * scale * 0.4f, WithAlpha(0, alpha));
}

int32_t MousePictureCell(int32_t type, int32_t row, int32_t blinkKind, uint32_t ticks, bool* mirrored) {
  *mirrored = false;
  // Row 3 means no picture, whatever the type.
  if (row == 3) return -1;
  // Five steps of 100 ms. Blink kind 1 is lit for the first two, 200 ms out of 500; kinds other
  // than 1 and 2 stay lit.
  int32_t e = static_cast<int32_t>((ticks / 100) % 5);
  bool lit = true;
  if (blinkKind == 1) {
    lit = e < 2;
  } else if (blinkKind == 2) {
    // Twelve steps of 80 ms, lit in steps 0, 1, 4 and 5: two flashes of 160 ms, then a pause until
    // 960 ms have passed.
    e = static_cast<int32_t>((ticks / 80) % 12);
    lit = e == 0 || e == 1 || e == 4 || e == 5;
  }
  switch (type) {
    case 0: return 4 * row;
    case 2: return 4 * row + (lit ? 1 : 0);
    case 3: return lit ? 4 * row + 2 : 4 * row;
    case 4: return lit ? 4 * row + 3 : 4 * row;
    // Types 8 and 16 are animations that ignore row and lit. This one plays cells 15, 14, 13, 12,
    // then 11; type 16 plays 12 to 15, then 11. Under blink kind 2, e runs to 11, so cell 11 is
    // held for eight steps.
    case 8: return e < 4 ? 15 - e : 11;
    case 16: return e < 4 ? 12 + e : 11;
    default:
      *mirrored = true;
      // Other types reuse the cells of type 2, and the mirrored flag makes the drawing flip them
      // left to right.
      return 4 * row + (lit ? 1 : 0);
  }
}

void DrawMousePicture(int32_t type, int32_t row, int32_t blinkKind, int32_t x, int32_t y, int32_t size,
                      uint32_t colour) {
  if (row == 3) return;
  bool mirrored = false;
  const int32_t cell = MousePictureCell(type, row, blinkKind, platform::GetTickCount(), &mirrored);
  TW3DMaterial* material = MouseMaterial();
  if (cell < 0 || colour == 0) return;
  // Cells count along the rows of a 4 x 4 sheet: cell 11 is column 3, row 2, so u is 0.75 and v
  // 0.5.
  const float u = static_cast<float>(cell % 4) * 0.25f, v = static_cast<float>(cell / 4) * 0.25f;
  // Clamping keeps filtering at the sheet's border from picking up the opposite edge; wrapping is
  // set again after the draw.
  TW3DRender::SetTextureClamp(0);
  TexturedRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + size), static_cast<float>(y + size),
               u, v, u + 0.25f, v + 0.25f, colour, material, mirrored);
  TW3DRender::SetTextureWrap(0);
}

int32_t HelpTextWidth(const char16_t* text, float scale, int32_t left, int32_t right) {
  if (text == nullptr || text[0] == 0) return 0;
  const int32_t w = right - left;
  // The span from left to right serves as the cap's height here, not its width. Two thirds of it
  // is added as padding, 21 for a span of 32, and the result is never less than the span.
  const int32_t width = Trunc(TextWidth(text, static_cast<float>(w) * scale * 0.4f)) + 2 * w / 3;
  return width < w ? w : width;
}

void DrawButtonHint(int32_t x, int32_t y, int32_t side, int32_t glyphType, int32_t glyphRow, const char16_t* caption,
                    uint32_t alpha) {
  HelpItem hint;
  hint.pictureKind = 1;
  hint.typeOrKey = glyphType;
  hint.rowOrKey = glyphRow;
  for (int i = 0; caption && caption[i] != 0 && i < kHelpTextSize - 1; ++i) hint.text[i] = caption[i];
  hint.size = 32;
  // The hint starts 32 pixels away from the point: for x 200, side 0 has its left edge at 232 and
  // side 1 its right edge at 168.
  hint.x = side == 0 ? x + 32 : x - 32;
  hint.y = y;
  // Text goes first only when right-aligned, so on both sides the mouse picture is the part
  // nearest the marker.
  hint.flags = side == 0 ? kHelpTextFirstRight : (kHelpRightEdge | kHelpTextFirstRight);
  hint.textColour = hint.boxColour = WithAlpha(0xFFFFFFu, alpha);
  DrawHelpItem(hint, alpha);
}

void FreeHelpPictures() {
  TW3DMaterial::Free(g_pictures.frame);
  TW3DMaterial::Free(g_pictures.arrow);
  TW3DMaterial::Free(g_pictures.mouse);
  // Clears the tried flags along with the pointers, so a later draw makes the materials again
  // instead of using freed ones.
  g_pictures = Pictures{};
}
