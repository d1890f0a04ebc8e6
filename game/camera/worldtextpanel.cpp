/*
 * Draws text panels that hang over world points and shrink and fade with distance. Update projects
 * the anchor, limits the scroll and handles the pointer, then Queue puts the panel in the sorted
 * queue, which calls Draw later. Draw measures the line and text heights that the next Update
 * needs for its scroll limits, so those always come from an earlier draw. The panel and whatever
 * its callback reads must stay alive until the queue has been drawn. SetSize has to come before
 * the first Update, and the link supplies players, pointer and icons.
 */
#include "game/camera/worldtextpanel.h"

#include <algorithm>
#include <cmath>

#include "game/camera/cameramaths.h"
#include "game/particles/display/caches.h"
#include "platform/win/clock.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/font/panel.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"

namespace {

constexpr float kHalfPi = 1.5707964f;
// Ends the drawing loop for a callback that never answers null.
constexpr int32_t kMaxLines = 512;
constexpr float kLineSpacing = 1.1f;  // line height over text size

WorldTextPanelLink g_defaultLink;
WorldTextPanelLink* g_link = nullptr;

// 0 at or below lo, 1 at or above hi, 0.5 when they are equal.
float LinearStep(float x, float lo, float hi) {
  if (lo == hi) return 0.5f;
  if (x <= lo) return 0.0f;
  if (x >= hi) return 1.0f;
  return (x - lo) / (hi - lo);
}

// The point in camera space: x' and y' scaled by the camera, z the depth.
TW3DVector CameraSpace(const TW3DVector& p) {
  TW3DVector c = p;
  TW3DCamera::Get().cameraMatrix.TransformPoint(c);
  return c;
}

// The screen point of a camera-space point in front of the camera; true
// when it lies on the screen.
bool ScreenPoint(const TW3DVector& c, float* x, float* y) {
  // The depth must not be zero, as both lines divide by it. A c.x of half the depth lands 1.5
  // half-widths from the left; y is subtracted because screen y grows downwards.
  const TW3DCamera& cam = TW3DCamera::Get();
  *x = (1.0f + c.x / c.z) * cam.halfWidth;
  *y = (1.0f - c.y / c.z) * cam.halfHeight;
  return *x >= 0.0f && *y >= 0.0f && *x < static_cast<float>(cam.width) && *y < static_cast<float>(cam.height);
}

// The interface sheet's up and down arrows (30-pixel squares of "atmos.raw").
constexpr float kArrowUV[2][4] = {{0.75390625f, 0.00390625f, 0.87109375f, 0.12109375f},
                                  {0.87890625f, 0.12890625f, 0.99609375f, 0.24609375f}};

struct Pictures {
  bool tried = false;
  TW3DMaterial* arrows = nullptr;
};
Pictures g_pictures;

// One textured square on the screen at a depth.
void TexturedSquare(float x, float y, float size, float depth, const float uv[4], uint32_t colour,
                    const TW3DMaterial* material) {
  // A picture that failed to load is simply not drawn, so callers need not test for it.
  if (material == nullptr) return;
  const TW3DVector points[4] = {{x, y, depth}, {x + size, y, depth}, {x + size, y + size, depth}, {x, y + size, depth}};
  const float uvs[8] = {uv[0], uv[1], uv[2], uv[1], uv[2], uv[3], uv[0], uv[3]};
  const uint32_t colours[4] = {colour, colour, colour, colour};
  const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
  TW3DRender::DrawPolygons2D(4, points, colours, uvs, 2, triangles, material);
}

// Replaces the top byte instead of scaling it, so callers multiply in any old alpha themselves.
// The product is cut, not rounded: 0.5 gives 127.
uint32_t WithAlpha(uint32_t colour, float alpha) {
  return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24);
}

}  // namespace

uint32_t WorldTextPanelLink::TickCount() { return platform::TimeGetTime(); }

// Sixteen icons to a sheet, four by four. Number 21 is cell 5: column 1, row 1, so uv runs from
// 0.25 to 0.5 both ways, and the sheet returned is 1.
int32_t GestureIconCell(int32_t number, float uv[4]) {
  const int32_t cell = number % 16;
  uv[0] = static_cast<float>(cell % 4) * 0.25f;
  uv[1] = static_cast<float>(cell / 4) * 0.25f;
  uv[2] = uv[0] + 0.25f;
  uv[3] = uv[1] + 0.25f;
  return number / 16;
}

void WorldTextPanelLink::DrawGestureIcon(int32_t number, float x, float y, float size, float depth,
                                         uint32_t colour) {
  float uv[4];
  GestureIconCell(number, uv);
  TexturedSquare(x, y, size, depth, uv, colour, GetGestureFrameMaterial(number, nullptr));
}

void WorldTextPanelLink::DrawScrollArrow(bool up, float x, float y, float size, float depth, uint32_t colour) {
  if (!g_pictures.tried) {
    // Set before loading, so a failed load is not tried again every frame.
    g_pictures.tried = true;
    g_pictures.arrows = TW3DMaterial::Create(6, FindOrLoadTexture("data\\textures\\atmos.raw"));
  }
  TexturedSquare(x, y, size, depth, kArrowUV[up ? 0 : 1], colour, g_pictures.arrows);
}

void FreeWorldTextPanelPictures() {
  TW3DMaterial::Free(g_pictures.arrows);
  // Clears `tried` as well, so the next arrow drawn loads the picture again.
  g_pictures = Pictures{};
}

// The link is not owned and must outlive its use here; null brings the default link back.
void SetWorldTextPanelLink(WorldTextPanelLink* link) { g_link = link; }
WorldTextPanelLink& TheWorldTextPanelLink() { return g_link != nullptr ? *g_link : g_defaultLink; }

// Sets the sizes at both ends of the distance range, between which Project blends. For 250 by 175
// with text 19, the near margin is 25 and the far panel is about 17.9 by 12.5. Text shrinks to a
// seventh but the box to a fourteenth, so far panels hold less text.
void WorldTextPanel::SetSize(float w, float h, float size) {
  nearDistance = 3.0f;
  fadeInEnd = 8.0f;
  farDistance = 450.0f;
  fadeOutStart = 300.0f;
  nearWidth = w;
  nearHeight = h;
  nearMargin = w * 0.1f;
  nearTextSize = size;
  farWidth = w / 14.0f;
  farHeight = h / 14.0f;
  farMargin = w / 70.0f;
  farTextSize = size / 7.0f;
}

// Answers 0 when the anchor is nearer than depth 1 or off the screen; the rectangle then keeps its
// earlier values. From depth 1 to 3 it succeeds with alpha 0, and Queue drops the panel.
int WorldTextPanel::Project(const TW3DVector& point, float sideOffset, float tail) {
  const TW3DVector c = CameraSpace(point);
  const float d = c.z;
  if (d < 1.0f) return 0;
  // With the distances from SetSize, depth 226.5 gives u = 0.5, and a width of 250 becomes about
  // 134.
  const float u = LinearStep(d, nearDistance, farDistance);
  width = nearWidth + u * (farWidth - nearWidth);
  height = nearHeight + u * (farHeight - nearHeight);
  margin = nearMargin + u * (farMargin - nearMargin);
  textSize = nearTextSize + u * (farTextSize - nearTextSize);
  distanceAlpha = 1.0f;
  // Holding both fades to their own side of the middle keeps them from overlapping. With SetSize's
  // distances the middle is 226.5, the fades keep their 8 and 300, and depth 375 gives alpha 0.5.
  const float middle = (nearDistance + farDistance) / 2.0f;
  const float fadeIn = std::min(fadeInEnd, middle), fadeOut = std::max(fadeOutStart, middle);
  if (d < fadeIn) distanceAlpha *= LinearStep(d, nearDistance, fadeIn);
  if (d > fadeOut) distanceAlpha *= 1.0f - LinearStep(d, fadeOut, farDistance);
  depth = d;
  tailPosition = tail;
  float sx = 0.0f, sy = 0.0f;
  if (!ScreenPoint(c, &sx, &sy)) return 0;
  // Moves the panel left by the tail's share of its width, so the tail ends up at the anchor plus
  // the side offset.
  left = sx + sideOffset - tail * width;
  top = sy - margin - height;
  anchoredLeft = sideOffset < -0.1f ? 1 : 0;
  rectLeft = left;
  rectTop = top;
  rectRight = left + width;
  rectBottom = top + height;
  return 1;
}

void WorldTextPanel::Update(WorldTextCallback textCallback, intptr_t textArgument, const TW3DVector& point,
                            int32_t player, uint32_t panelColour) {
  WorldTextPanelLink& link = TheWorldTextPanelLink();
  anchor = point;
  if (panelColour == 0) panelColour = player >= 0 ? link.PlayerColour(player) : kWorldTextDefaultColour;
  const TW3DCamera& cam = TW3DCamera::Get();
  const TW3DVector c = CameraSpace(point);
  float sx = 0.0f, sy = 0.0f;
  // The depth test must come before ScreenPoint, which divides by the depth.
  if (visibilityTimer > 0.0f && c.z >= 1.0f && ScreenPoint(c, &sx, &sy)) {
    const float w = static_cast<float>(cam.width), h = static_cast<float>(cam.height);
    if (player >= 0 && link.IsLocalPlayer(player) && sx > 20.0f && sy > 20.0f && sx < w - 20.0f && sy < h - 20.0f)
      link.AdvanceHelpQueue();
    const float k = std::clamp(sx / w * 2.0f - 1.0f, -1.0f, 1.0f);
    const float side = k > 0.0f ? -10.0f : 10.0f;
    if (Project(point, side, std::fabs(k) * 0.6f + 0.2f) != 0) {
      // Halves each colour channel and makes the result opaque. The mask removes the bits that the
      // shift pushes into the next channel: 0xFF8040 becomes 0x7F4020.
      const uint32_t background = ((panelColour >> 1) & 0x007F7F7Fu) | 0xFF000000u;
      float overflow = 0.0f;
      // How many lines do not fit. Ten lines of 20.9 in a panel 175 high with margin 25 leave (209
      // - 125) / 20.9, about 4. Both heights must be known first, as lineHeight is the divisor.
      if (textHeight != 0.0f && lineHeight != 0.0f)
        overflow = (textHeight - (rectBottom - rectTop - 2.0f * margin)) / lineHeight;
      // The outer max comes last because overflow is negative when the text is shorter than the
      // panel.
      scrollPosition = std::max(std::min(scrollPosition, overflow), 0.0f);
      // An arrow needs more than one whole line hidden on its side, so a sliver of text does not
      // bring it up.
      moreAbove = scrollPosition > 1.0f ? 1 : 0;
      moreBelow = overflow - 1.0f > scrollPosition ? 1 : 0;
      Queue(background, textCallback, textArgument, scrollPosition * lineHeight, std::min(visibilityTimer, 1.0f));
    }
    int32_t px = 0, py = 0;
    const bool hasPointer = link.Pointer(&px, &py);
    if (hasPointer && lineHeight != 0.0f && link.IsDraggingPanel(*this)) {
      // The first frame of a drag only records the pointer, which makes the movement zero and
      // stops the text from jumping.
      if (dragging == 0) {
        lastPointerX = px;
        lastPointerY = py;
      }
      scrollPosition += static_cast<float>(py - lastPointerY) / lineHeight;
      lastPointerX = px;
      lastPointerY = py;
      dragging = 1;
    } else {
      dragging = 0;
    }
    const float fx = static_cast<float>(px), fy = static_cast<float>(py);
    if (hasPointer && fx > rectLeft && fx < rectRight && fy > rectTop && fy < rectBottom) {
      link.ReportUnderPointer(this, depth);
      visibilityTimer = 3.0f;
    }
  }
  // Counts down off the screen too. 5000 ms take off 1.0, so the 3.0 set under the pointer lasts
  // 15 seconds, and the panel fades during the last 5 because Queue gets at most the timer as
  // alpha.
  visibilityTimer = std::max(visibilityTimer - link.FrameMilliseconds() * 0.0002f, 0.0f);
}

void WorldTextPanel::Queue(uint32_t panelColour, WorldTextCallback textCallback, intptr_t textArgument,
                           float offset, float panelAlpha) {
  colour = panelColour;
  callback = textCallback;
  argument = textArgument;
  scrollOffset = offset;
  alpha = panelAlpha;
  if (alpha * distanceAlpha <= 0.0f || !TheWorldTextPanelLink().PanelsOn()) return;
  // The squared distance sorts in the same order as the distance itself, so no root is taken.
  const TW3DVector eye = TW3DCamera::Get().eye;
  const float dx = anchor.x - eye.x, dy = anchor.y - eye.y, dz = anchor.z - eye.z;
  if (TW3DSortedQueue* queue = TW3DRender::SortedQueue())
    TW3DRender::QueueSorted(queue, this, &WorldTextPanel::Draw, dx * dx + dy * dy + dz * dz, 0);
}

void WorldTextPanel::Draw(void* panel) { static_cast<WorldTextPanel*>(panel)->Draw(); }

void WorldTextPanel::Draw() {
  float a = alpha * distanceAlpha;
  if (a <= 0.0f) return;
  a = std::min(a, 1.0f);
  const uint32_t body = WithAlpha(colour, a);
  TW3DDrawPanel(left, top, left + width, top + height, depth, GetCornerSize(depth), left + tailPosition * width,
                anchoredLeft, body, 1, 255.0f, 255.0f);
  WorldTextPanelLink& link = TheWorldTextPanelLink();
  // The arrows blink: 400 ms on, 350 off.
  if (link.TickCount() % 750 < 400) {
    const float arrow = (rectBottom - rectTop) * 0.2f;
    const float x = left + (width - arrow) / 2.0f;
    if (moreAbove != 0) link.DrawScrollArrow(true, x, top, arrow, depth, WithAlpha(0xFFFFFFFFu, a));
    if (moreBelow != 0) link.DrawScrollArrow(false, x, top + height - arrow, arrow, depth, WithAlpha(0xFFFFFFFFu, a));
  }
  // The text, from a third of the margin inside the panel.
  const float inset = margin / 3.0f;
  const float areaTop = top + inset, areaBottom = top + height - inset, areaRight = left + width - inset;
  lineHeight = textSize * kLineSpacing;
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  int32_t lines = 0;
  for (; lines < kMaxLines && callback != nullptr; ++lines) {
    uint32_t lineColour = 0xFFFFFFFFu;
    const char16_t* text = callback(lines, argument, &lineColour);
    if (text == nullptr) break;
    const float penY = areaTop - scrollOffset + static_cast<float>(lines) * lineHeight;
    // Skips lines wholly outside the area but goes on counting, since textHeight needs the total
    // number of lines, not just the visible ones.
    if (penY + lineHeight < areaTop || penY > areaBottom || font == nullptr) continue;
    const uint32_t shown = WithAlpha(lineColour, a * static_cast<float>(lineColour >> 24) / 255.0f);
    const uint32_t shadow = WithAlpha(0xFF000000u, a * static_cast<float>(lineColour >> 24) / 255.0f);
    float penX = left + inset;
    const char16_t* at = text;
    // Lines are not wrapped: a run of text that would start beyond the right edge is left out.
    while (*at != 0 && penX < areaRight) {
      const int32_t used = DrawInlineToken(at, &penX, penY, textSize, depth, areaTop, areaBottom, shown);
      if (used > 0) {
        at += used;
        continue;
      }
      // Plain text up to the next '$' that may start a token.
      int32_t count = 1;
      while (at[count] != 0 && at[count] != u'$') ++count;
      // The shadow goes first so the text covers it. The run holds at least one character, so a
      // '$' that starts no token is drawn as text and the loop still moves on.
      TW3DFont::DrawText(font, at, count, penX + 2.0f, penY + 2.0f, depth, textSize, &shadow, 0, nullptr, areaTop,
                         areaBottom);
      TW3DFont::DrawText(font, at, count, penX, penY, depth, textSize, &shown, 0, nullptr, areaTop, areaBottom);
      penX += TW3DFont::GetTextWidth(font, at, count, textSize);
      at += count;
    }
  }
  textHeight = static_cast<float>(lines) * lineHeight;
}

// Grows with distance and shrinks with the square of the pitch, never below twice the near
// distance. With a near distance of 1 and d = 45, a level view gives 40, a pitch of 45 degrees
// 30.5 and a view straight down 2.
float WorldTextPanel::GetCornerSize(float d) {
  const TW3DCamera& cam = TW3DCamera::Get();
  float yaw = 0.0f, pitch = 0.0f;
  AnglesBetweenPoints(cam.target, cam.eye, &yaw, &pitch);
  const float p = std::clamp(std::fabs(pitch), 0.0f, kHalfPi);
  const float m = 2.0f * cam.nearDistance;
  const float v = std::max(d - 5.0f, m) - m;
  const float f = p / kHalfPi;
  return std::max(m + (v - f * f * std::fabs(v)), m);
}

// Returns how many characters the token took, or 0 when the text is not a token and must be drawn
// as it stands.
int32_t WorldTextPanel::DrawInlineToken(const char16_t* text, float* penX, float penY, float size, float depth,
                                        float areaTop, float areaBottom, uint32_t colour) {
  if (text == nullptr || text[0] != u'$' || (text[1] != u'g' && text[1] != u'm')) return 0;
  // Starts past the '$' and the letter. Digits are read up to index 8, so at most six count and
  // the number cannot overflow.
  int32_t used = 2;
  int32_t number = 0;
  while (text[used] >= u'0' && text[used] <= u'9' && used < 8) number = number * 10 + (text[used++] - u'0');
  if (used == 2) return 0;  // no number: plain text
  WorldTextPanelLink& link = TheWorldTextPanelLink();
  if (text[1] == u'g') {
    // The token is still used up, so an unknown gesture number shows nothing and takes no width.
    if (number < 1 || number > 23) return used;
    // A shadow 2 pixels right and down, then the icon.
    link.DrawGestureIcon(number, *penX + 2.0f, penY + 2.0f, size, depth, colour & 0xFF000000u);
    link.DrawGestureIcon(number, *penX, penY, size, depth, colour);
    *penX += size;
    return used;
  }
  // An interface icon fades by how far it lies outside the text area.
  float fade = 1.0f;
  // With size 20, an icon starting 5 pixels above the area gets 0.75. The bottom edge can only
  // lower that further.
  if (penY < areaTop) fade = std::max(0.0f, 1.0f - (areaTop - penY) / size);
  if (penY + size > areaBottom) fade = std::min(fade, std::max(0.0f, 1.0f - (penY + size - areaBottom) / size));
  const uint32_t faded = WithAlpha(colour, fade * static_cast<float>(colour >> 24) / 255.0f);
  // The pen moves only when the link drew the icon, so a missing one leaves no gap.
  if (link.DrawInterfaceIcon(number, *penX, penY, size, faded)) *penX += size;
  return used;
}
