/*
 * Plays a timed logo in which each pixel of a small picture becomes a glowing sprite at a random
 * depth, and the eye travels to the one place where the sprites line up as the picture. Step
 * dispatches the phases SetUp, Frame and CleanUp; Run drives them until the sequence ends or a
 * button, a key or a close request stops it. The phases share one record, g, whose time t moves
 * with the frame time and the wheel's zoom. Fades, eye path, sky colour and caption level are
 * computed from t alone.
 */
#include "game/boot/logoscreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/boot/bootstage.h"
#include "game/control/forcefeedback.h"
#include "game/world/display/statusui.h"
#include "platform/d3d/d3d.h"
#include "platform/win/clock.h"
#include "platform/win/path.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/font/font.h"
#include "tw3dlib/font/panel.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/options/settings.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/render_core.h"
#include "tw3dlib/render/render_states.h"
#include "tw3dlib/render/screen_polys.h"
#include "tw3dlib/simd/simd_setup.h"
#include "tw3dlib/sprite/sprite.h"
#include "tw3dlib/texture/texture.h"
#include "twfile/tw_os_file.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/templerooms.h"

namespace LogoScreen {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kParticleDrawMode = 5;  // the glow's cell in the particle sheet
// The sky dome's display flags: lit (switched off once), faded and clipped
// (switched on each frame).
constexpr uint32_t kSkyUnlitFlag = 0x20u;
constexpr uint32_t kSkyFrameFlags = 0x80u | 0x10000u;
// Stops the build if the object class's flag values no longer match these literals.
static_assert(TW3DObject::kLit == kSkyUnlitFlag && (TW3DObject::kFaded | TW3DObject::kClip) == kSkyFrameFlags);

// What the screen holds between calls. home, velocity and baseSize share the particles' index, so
// the particles must not be reordered once those are filled.
struct Screen {
  State state;
  TW3DTexture* texture = nullptr;
  TW3DMaterial* normal = nullptr;
  TW3DMaterial* bright = nullptr;
  TW3DSprite* particles = nullptr;
  std::vector<TW3DVector> home, velocity;
  std::vector<float> baseSize;
  TW3DObject* sky = nullptr;
  TW3DMesh* skyMesh = nullptr;
  // The game camera's near plane, put back when the screen ends.
  float savedNear = 0.0f, savedNearHalfWidth = 0.0f, savedNearHalfHeight = 0.0f;
  bool setUp = false;
  uint32_t (*tick)() = nullptr;
};
Screen g;

float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
int32_t ClampByte(int32_t v) { return std::clamp(v, 0, 255); }

// A source given to SetTickSource replaces the system clock, which makes the choice between the
// two logos repeatable.
uint32_t Now() { return g.tick != nullptr ? g.tick() : platform::GetTickCount(); }

bool MouseButtonDown() { return (TWWin::Mouse().Buttons & 0x3) != 0; }

void EmptyFrame() {
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  TWWin::Screen().Flip(true);
}

// The user logo: 4,096 grey bytes, then the name as 128 two-byte characters.
void ReadUserLogo() {
  // 4,096 picture bytes and 128 * 2 name bytes make 4,352, all zero to begin with.
  std::vector<uint8_t> bytes(kLogoParticles + kLogoCaptionChars * 2, 0);
  uint32_t placed = 0;
  // A longer file fills the buffer (the rest is not read); a shorter one
  // leaves zeros after its end.
  TWOSFile::LoadFile(UserLogoPath().c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()), &placed);
  if (placed == 0) return;  // no file
  for (int32_t i = 0; i < kLogoParticles; ++i) {
    // One grey byte fills all three colour bytes of its pixel.
    std::memset(g.state.picture + 3 * i, bytes[static_cast<size_t>(i)], 3);
  }
  g.state.caption.clear();
  for (int32_t c = 0; c < kLogoCaptionChars; ++c) {
    const size_t at = static_cast<size_t>(kLogoParticles + 2 * c);
    // Low byte first: 0x41, 0x00 gives U+0041. A zero ends the name, and an empty name makes SetUp
    // drop this picture for the other logo.
    const auto ch = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
    if (ch == 0) break;
    g.state.caption.push_back(ch);
  }
}

// A textured rectangle of the screen through `material`, its colour's
// alpha scaled by the 2-D drawing alpha; the picture's corners at (u0, v0)
// and (u1, v1); drawn over everything.
void DrawTexturedRect2D(TW3DMaterial* material, const BadgeRect& r, float u0, float v0, float u1, float v1,
                        uint32_t colour) {
  namespace d3d = platform::d3d;
  if (material == nullptr || r.right <= r.left || r.bottom <= r.top) return;
  // With a colour alpha of 255 and a drawing alpha of 128 this gives 255 * 128 / 255 = 128.
  const uint32_t a = (colour >> 24) * static_cast<uint32_t>(StatusUi::DrawAlpha()) / 255u;
  const uint32_t c = (colour & 0x00FFFFFFu) | a << 24;
  TW3DMaterial::Apply(material, 0);
  const auto l = static_cast<float>(r.left), t = static_cast<float>(r.top);
  const auto rr = static_cast<float>(r.right), b = static_cast<float>(r.bottom);
  d3d::TLVertex quad[4] = {{l, t, 0.0f, 1.0f, c, 0, u0, v0},
                           {rr, t, 0.0f, 1.0f, c, 0, u1, v0},
                           {rr, b, 0.0f, 1.0f, c, 0, u1, v1},
                           {l, b, 0.0f, 1.0f, c, 0, u0, v1}};
  static const uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
  const int zfunc = TW3DRender::CachedRenderState(d3d::RS_ZFUNC);
  SetRenderStateCached(d3d::RS_ZFUNC, d3d::CMP_ALWAYS);
  TW3DRender::DrawScreenQuads(d3d::kTriangleList, d3d::kFvfTLVertex, quad, 4, kIndices, 6);
  // The depth test is put back for later drawing; a cached value of -1 is no usable setting, so
  // less-or-equal takes its place.
  SetRenderStateCached(d3d::RS_ZFUNC, zfunc != -1 ? zfunc : d3d::CMP_LESSEQUAL);
}

void GreyPanel(const BadgeRect& r) {
  StatusUi::DrawGradientRect(r.left, r.top, r.right, r.bottom, 0x80808080u, 0x80808080u, 0x80808080u, 0x80808080u);
}

// The badges, while the caption's alpha is above 0: the SIMD pipeline's
// (its picture and its caption, shadowed one pixel right and down) and the
// force-feedback mouse's, which starts its force effect the first time.
void DrawBadges(int32_t w, int32_t h) {
  if (TW3DUseSIMD != 0) {
    const BadgeRect panel = SimdBadgePanel(w, h);
    GreyPanel(panel);
    DrawTexturedRect2D(TW3DObject::EffectMaterial(1), panel, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
    BadgeRect caption = SimdBadgeCaption(w);
    BadgeRect shadow{caption.left + 1, caption.top + 1, caption.right + 1, caption.bottom + 1};
    // The shadow goes first so that the white caption covers it.
    DrawTexturedRect2D(TW3DObject::EffectMaterial(0), shadow, 0.0f, 0.0f, 1.0f, 1.0f, 0xFF000000u);
    DrawTexturedRect2D(TW3DObject::EffectMaterial(0), caption, 0.0f, 0.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
  }
  if (HasForceFeedbackMouse() && TW3DPanel::Material() != nullptr) {
    // This runs on every frame that shows the badges, so the flag keeps the effect to a single
    // start.
    if (!g.state.forceEffectStarted) {
      g.state.forceEffectStarted = true;
      StartForceEffectUnchecked(kLogoForceEffect, 0x80000000u);
    }
    const BadgeRect panel = ForceBadgePanel(w, h);
    GreyPanel(panel);
    DrawTexturedRect2D(TW3DPanel::Material(), panel, 0.25f, 0.75f, 1.0f, 1.0f, 0xFFFFFFFFu);
  }
  // Counts the frames in which badges were due, even when neither was drawn.
  ++g.state.badgeFrames;
}

// The floor keeps the size above zero whatever the scaling gives.
void SetSpriteSize(TW3DSprite& s, float size) { s.size = std::max(size, 0.0001f); }

void SetUp() {
  TW3DCamera& cam = TW3DCamera::Get();
  // Frame overwrites these three on each call, so they are saved before the first one.
  g.savedNear = cam.nearDistance;
  g.savedNearHalfWidth = cam.nearHalfWidth;
  g.savedNearHalfHeight = cam.nearHalfHeight;
  // Must come before the particles are placed, because ScreenToWorldRay works from the current
  // view. EyePath brings the eye back to this same point, (0, 0, 100), at t = 26, and the
  // scattered particles then line up as the picture.
  TW3DCamera::SetLookAt(TW3DVector{0.0f, 0.0f, 100.0f}, TW3DVector{0.0f, 0.0f, 0.0f});

  const uint32_t format = 0;
  g.texture = TW3DTexture::Create(kLogoParticleTexture, TW3DTexture::kFile | TW3DTexture::kAlphaFile, 0, &format);
  g.normal = TW3DMaterial::Create(6, g.texture);
  g.bright = TW3DMaterial::Create(13, g.texture);
  g.baseSize.assign(kLogoParticles, 0.0f);
  g.state.caption.clear();
  std::memset(g.state.picture, 0, sizeof g.state.picture);

  if (UserLogoTurn(Now())) ReadUserLogo();
  if (g.state.caption.empty()) {
    g.state.makerLogo = true;
    g.state.caption = u"  ";
    std::memset(g.state.picture, 0, sizeof g.state.picture);
    // A missing or short file leaves the picture black.
    uint32_t placed = 0;
    if (TWOSFile::LoadFile(kLogoPictureFile, g.state.picture, kLogoPictureBytes, &placed) != TW_OK)
      std::memset(g.state.picture, 0, sizeof g.state.picture);
  } else {
    g.state.makerLogo = false;
  }

  g.particles = TW3DSprite::AllocArray(kLogoParticles, 1);
  g.home.assign(kLogoParticles, TW3DVector{0.0f, 0.0f, 0.0f});
  g.velocity.assign(kLogoParticles, TW3DVector{0.0f, 0.0f, 0.0f});
  g.state.zoom = 1.0f;
  g.state.pushX = g.state.pushY = 0;

  const TWScreen& screen = TWWin::Screen();
  const int32_t w = screen.Width, h = screen.Height;
  if (g.particles != nullptr) {
    for (int32_t i = 0; i < kLogoSide; ++i)
      for (int32_t j = 0; j < kLogoSide; ++j) {
        TW3DSprite& s = g.particles[kLogoSide * i + j];
        // The picture is stored row by row while the sprites are filled column by column, hence
        // the swapped indices.
        const uint8_t* px = g.state.picture + 3 * (kLogoSide * j + i);
        const float depth = RandomFloatRange(70.0f, 130.0f);
        // Neighbours are about w / 240 pixels apart both across and down, so the picture stays
        // square. At 1,200 wide that is 5 pixels, and column 0 lands at -160 + 600 = 440.
        const int32_t sx = (i - 32) * w / 240 + w / 2;
        const int32_t sy = (j - 32) * w / 240 + h / 2;
        TW3DCamera::ScreenToWorldRay(sx, sy, s.position, depth);
        s.colour = 0xFF000000u | static_cast<uint32_t>(px[0]) << 16 | static_cast<uint32_t>(px[1]) << 8 | px[2];
        s.material = px[1] >= 128 ? g.bright : g.normal;
        s.flags = (s.flags & ~TW3DSprite::kFrameMask) | kParticleDrawMode;
        s.angle = RandomFloatRange(0.0f, kTwoPi);
        // Size grows with depth, so far particles look about as large as near ones; at depth 100
        // it lies between about 0.31 and 0.5.
        SetSpriteSize(s, depth / RandomFloatRange(200.0f, 320.0f));
      }
    // Dark blue first, so that the bright particles are drawn over them.
    std::stable_sort(g.particles, g.particles + kLogoParticles,
                     [](const TW3DSprite& a, const TW3DSprite& b) { return (a.colour & 0xFF) < (b.colour & 0xFF); });
    // Taken after the sort, so that index k means the same particle in all the arrays.
    for (int32_t k = 0; k < kLogoParticles; ++k) {
      g.home[static_cast<size_t>(k)] = g.particles[k].position;
      g.baseSize[static_cast<size_t>(k)] = g.particles[k].size;
    }
  }

  g.sky = TW3DObject::Create(0);
  g.skyMesh = TW3DMesh::Load(kLogoSkyMesh, 0);
  if (g.sky != nullptr) {
    if (g.skyMesh != nullptr) g.sky->SetMesh(g.skyMesh);
    // Display flag 0x20 (lit) off: the dome keeps the colour it is given.
    g.sky->flags &= ~kSkyUnlitFlag;
  }

  // Zero marks the first frame: Frame then sets t to 0.001 instead of adding a frame time that may
  // include the loading.
  g.state.t = 0.0f;
  g.state.finished = false;
  g.state.framesRun = 0;
  g.state.heldFrames = 0;
  g.state.badgeFrames = 0;
  g.setUp = true;
  TW3DRender::BeginFrame();
  TW3DRender::EndFrame();
  TWMouse& mouse = TWWin::Mouse();
  // Movement gathered before the screen opened is read and thrown away, so that it does not push
  // the particles.
  mouse.PollDirectInput();
  mouse.DIMoveX = mouse.DIMoveY = 0;
}

// Advances t first, then sets the view and draws sky, particles, text and badges in that order.
// The wheel is read after t has moved, so a new zoom changes the speed from the next frame on.
void Frame() {
  // Run leaves its loop once finished is set; a caller that keeps stepping gets a short sleep here
  // and no drawing.
  if (g.state.finished) {
    platform::Sleep(200);
    return;
  }
  TW3DCamera& cam = TW3DCamera::Get();
  cam.nearDistance = 0.1f;
  // The half sizes must follow the new near distance or the field of view would change: a fov of
  // 90 degrees gives 0.1 * tan(45) = 0.1.
  cam.nearHalfWidth = 0.1f * std::tan(cam.fov / 2.0f);
  cam.nearHalfHeight = cam.nearHalfWidth / cam.aspect;
  TW3DRender::ClearMode() = 2;

  const auto frameMs = static_cast<float>(TW3DRender::FrameTime());
  float& t = g.state.t;
  t = t == 0.0f ? 0.001f : t + frameMs * g.state.zoom * kLogoTimePerMs;

  const int32_t fade = FadeAlpha(t);
  TW3DRender::SetScreenFade(static_cast<uint32_t>(fade) << 24);

  TW3DVector eye, target;
  EyePath(t, &eye, &target);
  const float f = FlyFactor(t);
  const float e = Ease(Clamp01((t - 15.0f) / 11.0f));

  TW3DRender::BeginFrame();
  TW3DRender::Clear();
  TW3DCamera::SetLookAt(eye, target);
  TW3DRender::CurrentMaterial() = g.normal;

  if (g.sky != nullptr) {
    // Display flags 0x10000 (clipped) and 0x80 (faded) on every frame: the
    // faded draw clears its own flag after it.
    g.sky->flags |= kSkyFrameFlags;
    g.sky->SetColours(SkyColour(t), 0);
    g.sky->SetPosAngleScale(TW3DVector{0.0f, 0.0f, 0.0f}, TW3DVector{0.0f, 0.0f, 0.0f}, 1.0f);
    // Recorded before Render, which clears the faded flag.
    g.state.skyFlags = g.sky->flags;
    g.sky->Render();
  }

  TWMouse& mouse = TWWin::Mouse();
  mouse.SetCursorMode(nullptr, 1, false);

  const int32_t alpha = ParticleAlpha(f);
  // f reaches -2 at t = 36; the particles have been fully transparent since f = -1, at t = 34.
  if (f <= -2.0f) g.state.finished = true;
  const float e2 = e * e, e4 = e2 * e2;
  // The eighth power holds the growth back until the eye has almost arrived: e = 0.5 gives about
  // 1.006, e = 1 gives 2.54.
  const float grow = 1.0f + 1.54f * e4 * e4;

  mouse.PollDirectInput();
  const int32_t px = mouse.X, py = mouse.Y;
  g.state.pushX = SmoothPush(g.state.pushX, mouse.DIMoveX);
  g.state.pushY = SmoothPush(g.state.pushY, mouse.DIMoveY);
  const int32_t wheel = mouse.WheelSum;
  // Cleared after use, so the next frame sees only new movement.
  mouse.DIMoveX = mouse.DIMoveY = 0;
  mouse.WheelSum = 0;
  g.state.zoom = ApplyWheel(g.state.zoom, wheel);
  const float seconds = frameMs * 0.001f;
  // Exponential decay slows the particles equally per second at any frame rate; a 20 ms frame
  // keeps about 0.98 of the velocity.
  const float damping = std::exp(-0.001f * frameMs);

  const TWScreen& screen = TWWin::Screen();
  const int32_t w = screen.Width, h = screen.Height;
  if (g.particles != nullptr && (g.state.pushX != 0 || g.state.pushY != 0)) {
    // On a screen under 10 pixels wide this is 0, and the loop condition then skips the division
    // by reach.
    const int32_t reach = w / 10;
    for (int32_t k = 0; k < kLogoParticles && reach > 0; ++k) {
      TW3DSprite& s = g.particles[k];
      int32_t sx = 0, sy = 0;
      float depth = 0.0f;
      if (TW3DCamera::ProjectToScreen(s.position, &sx, &sy, &depth) != 2) continue;
      // The limited push stays in the state, so it is also what SmoothPush starts from on the next
      // frame.
      g.state.pushX = std::clamp(g.state.pushX, -20, 20);
      g.state.pushY = std::clamp(g.state.pushY, -20, 20);
      if (std::abs(sx - px) >= reach || std::abs(sy - py) >= reach) continue;
      const auto dx = static_cast<float>(sx - px), dy = static_cast<float>(sy - py);
      // The push fades in a straight line from 1 at the pointer to 0 at reach. With a reach of
      // 100, a particle 50 pixels away gets 0.5, and a push of 20 moves it 20 * 4 * 0.5 = 40
      // pixels. The corners of the square tested above lie beyond reach, turn negative and are
      // skipped.
      const float k1 = 1.0f - std::sqrt(dx * dx + dy * dy) / static_cast<float>(reach);
      if (!(k1 > 0.0f)) continue;
      TW3DVector moved;
      TW3DCamera::ScreenToWorldRay(static_cast<int32_t>(static_cast<float>(sx) + static_cast<float>(g.state.pushX) * 4.0f * k1),
                                   static_cast<int32_t>(static_cast<float>(sy) + static_cast<float>(g.state.pushY) * 4.0f * k1),
                                   moved, depth);
      // The shove adds speed as well as moving the particle, so it drifts on after the pointer has
      // passed.
      TW3DVector& v = g.velocity[static_cast<size_t>(k)];
      v.x += (moved.x - s.position.x) * seconds * 100.0f;
      v.y += (moved.y - s.position.y) * seconds * 100.0f;
      v.z += (moved.z - s.position.z) * seconds * 100.0f;
      s.position = moved;
    }
  }
  if (g.particles != nullptr) {
    for (int32_t k = 0; k < kLogoParticles; ++k) {
      TW3DSprite& s = g.particles[k];
      TW3DVector& v = g.velocity[static_cast<size_t>(k)];
      const TW3DVector& home = g.home[static_cast<size_t>(k)];
      // A damped spring pulls the particle home. The velocity is updated before the position uses
      // it: one unit away at rest, a 20 ms frame gives a velocity of about -0.196 and a step of
      // about -0.004.
      v.x = (v.x - (s.position.x - home.x) * seconds * 10.01f) * damping;
      v.y = (v.y - (s.position.y - home.y) * seconds * 10.01f) * damping;
      v.z = (v.z - (s.position.z - home.z) * seconds * 10.01f) * damping;
      s.position.x += v.x * seconds;
      s.position.y += v.y * seconds;
      s.position.z += v.z * seconds;
      s.colour = (s.colour & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
      // Scaled from the stored base size; scaling s.size itself would compound the growth on every
      // frame.
      SetSpriteSize(s, grow * g.baseSize[static_cast<size_t>(k)]);
      s.angle = RandomFloatRange(0.0f, kTwoPi);
      TW3DSprite::Draw(&s);
    }
  }

  // The caption, and the trademark sign under our own logo.
  const float q = CaptionLevel(t);
  const TW3DFontHandle* font = TW3DFont::Handle(0);
  const auto textAlpha = static_cast<uint32_t>(static_cast<int32_t>(255.0f * q));
  if (font != nullptr) {
    const float size = 0.05f * static_cast<float>(h);
    const auto count = static_cast<int>(g.state.caption.size());
    const float width = TW3DFont::GetTextWidth(font, g.state.caption.c_str(), count, size);
    const uint32_t white = textAlpha << 24 | 0x00FFFFFFu;
    TW3DFont::DrawText(font, g.state.caption.c_str(), count, static_cast<float>(w) / 2.0f - width / 2.0f,
                       static_cast<float>(h) * 0.7142857f, 10.0f, size, &white, 0, nullptr, 0.0f, 4096.0f);
    if (textAlpha > 0 && g.state.makerLogo) {
      // The sign fades with the particles, not with the caption.
      const uint32_t grey = static_cast<uint32_t>(alpha) << 24 | 0x00C8C8C8u;
      TW3DFont::DrawText(font, u"TM", 2, static_cast<float>(static_cast<int32_t>(0.64f * static_cast<float>(w))),
                         static_cast<float>(static_cast<int32_t>(0.32f * static_cast<float>(h))), 10.0f,
                         static_cast<float>(w / 70), &grey, 0, nullptr, 0.0f, 4096.0f);
    }
  }
  // The 2-D alpha follows the caption; the badges and the sign show only
  // while it is above 0.
  const int32_t alpha2d = static_cast<int32_t>(255.0f * q);
  const int32_t savedAlpha = StatusUi::DrawAlpha();
  // The drawing alpha is shared with the status display, so it is changed only around the badges
  // and then put back.
  StatusUi::DrawAlpha() = alpha2d;
  if (alpha2d > 0) DrawBadges(w, h);
  StatusUi::DrawAlpha() = savedAlpha;
  TW3DRender::EndFrame();
  TWWin::Screen().Flip(true);
  ++g.state.framesRun;
}

void CleanUp() {
  // Step skips SetUp while the window is minimised; without this test the near plane would then be
  // overwritten with values never saved.
  if (!g.setUp) return;
  if (g.sky != nullptr) g.sky->Release();
  g.sky = nullptr;
  if (g.skyMesh != nullptr) TW3DMesh::Release(g.skyMesh);
  g.skyMesh = nullptr;
  TW3DMaterial::FreeWithTexture({&g.normal, &g.bright}, g.texture);
  if (g.particles != nullptr) TW3DSprite::FreeArray(g.particles);
  g.particles = nullptr;
  g.baseSize.clear();
  g.home.clear();
  g.velocity.clear();
  TW3DRender::ClearMode() = 1;
  TW3DCamera& cam = TW3DCamera::Get();
  cam.nearDistance = g.savedNear;
  cam.nearHalfWidth = g.savedNearHalfWidth;
  cam.nearHalfHeight = g.savedNearHalfHeight;
  TW3DRender::SetScreenFade(0);
  g.setUp = false;
}

}  // namespace

// Half a cosine wave, flat at both ends so that motion starts and stops gently: 0.25 gives about
// 0.146, 0.5 gives 0.5.
float Ease(float x) {
  if (x < 0.0f) return 0.0f;
  if (x > 1.0f) return 1.0f;
  return (1.0f - std::cos(kPi * x)) / 2.0f;
}

// Opens from full cover to none over t = 0 to 12 and closes again from 31 to 33: t = 6 and t = 32
// both give 127. The clamp holds 255 after t = 33.
int32_t FadeAlpha(float t) {
  int32_t a = 0;
  if (t < 12.0f) a = static_cast<int32_t>(255.0f - t * (1.0f / 12.0f) * 255.0f);
  if (t > 31.0f) a = static_cast<int32_t>(255.0f - (33.0f - t) * 127.5f);
  return ClampByte(a);
}

// Stays 1 up to t = 30, then falls by 0.5 per unit: 0 at t = 32, -1 at 34, -2 at 36.
float FlyFactor(float t) { return std::clamp(1.0f - (t - 30.0f) * 0.5f, -2.0f, 1.0f); }

int32_t ParticleAlpha(float f) { return ClampByte(static_cast<int32_t>((f + 1.0f) * 255.0f)); }

// Rises over t = 22 to 23, holds 1 until 33 and is back at 0 by 34.
float CaptionLevel(float t) { return t <= 33.0f ? Clamp01(t - 22.0f) : Clamp01(1.0f - (t - 33.0f)); }

// From t = 22 to 25.8 the grey falls from 255 to 65 while the alpha rises from 160 to 160 + 95 *
// 190 / 256 = 230.
uint32_t SkyColour(float t) {
  const int32_t k = std::clamp(static_cast<int32_t>((t - 22.0f) * 50.0f), 0, 190);
  const auto grey = static_cast<uint32_t>(255 - k);
  const auto alpha = static_cast<uint32_t>(160 + 95 * k / 256);
  return alpha << 24 | grey << 16 | grey << 8 | grey;
}

// The eye wanders around the origin at a distance that shrinks from 25 at t = 0 to 10 at t = 15.
// Between 15 and 26 the easing draws it out to 100 and blends the wandering into the fixed point
// (0, 0, 100).
void EyePath(float t, TW3DVector* eye, TW3DVector* target) {
  const float e = Ease(Clamp01((t - 15.0f) / 11.0f));
  const float d = Clamp01((15.0f - t) / 15.0f);
  const float n = 15.0f * d + 10.0f;
  const float l = n + (100.0f - n) * e;
  const TW3DVector p{l * std::sin(0.352532f * t + 2.0f), l * std::cos(3.0f - 0.26793f * t),
                     l * std::sin(0.15161f * t + 7.0f)};
  *eye = TW3DVector{p.x + (0.0f - p.x) * e, p.y + (0.0f - p.y) * e, p.z + (100.0f - p.z) * e};
  *target = TW3DVector{0.0f, 0.0f, 0.0f};
  // Flies the eye through the origin and out behind the picture. The target is computed first
  // because it needs the unscaled eye. Their separation stays constant, so the view direction
  // holds even when the eye is at the origin: f = 0.5 turns (0, 0, 100) into eye (0, 0, 50) and
  // target (0, 0, -50).
  const float f = FlyFactor(t);
  if (f < 1.0f) {
    *target = TW3DVector{-(1.0f - f) * eye->x, -(1.0f - f) * eye->y, -(1.0f - f) * eye->z};
    *eye = TW3DVector{f * eye->x, f * eye->y, f * eye->z};
  }
}

// The factor is exponential, so equal turns forward and back cancel out inside the limits: 120
// gives about 1.083, -120 about 0.923. As zoom starts at its maximum of 1, the wheel can only slow
// the sequence and bring it back to full speed.
float ApplyWheel(float zoom, int32_t wheel) {
  const int32_t w = std::clamp(wheel, -240, 240);
  zoom *= std::exp(static_cast<float>(w) * 0.00066666666f);
  if (zoom <= 0.1f) zoom = 0.1f;
  if (zoom >= 1.0f) zoom = 1.0f;
  return zoom;
}

// Moves a tenth of the way to the new movement and cuts toward zero. From rest, a move of 100
// gives 10 and one of 9 gives 0. The cut also lets a push die out completely: 5, 4, 3, 2, 1, 0.
int32_t SmoothPush(int32_t velocity, int32_t move) {
  return static_cast<int32_t>(static_cast<float>(velocity) + static_cast<float>(move - velocity) * 0.1f);
}

// Laid out for a width of 800 and scaled by it: 800 by 600 gives 20, 476, 104, 580, an 84 by 104
// panel 20 pixels from the left and bottom edges.
BadgeRect SimdBadgePanel(int32_t w, int32_t h) {
  const float u = static_cast<float>(w) * 0.00125f;
  const auto left = static_cast<int32_t>(20.0f * u);
  return {left, static_cast<int32_t>(static_cast<float>(h) - 20.0f * u - 104.0f * u),
          static_cast<int32_t>(static_cast<float>(left) + 84.0f * u), static_cast<int32_t>(static_cast<float>(h) - 20.0f * u)};
}

// Placed by the width alone. At 800 wide it spans 11 to 111 across and 455 to 473 down, just above
// the panel of an 800 by 600 screen.
BadgeRect SimdBadgeCaption(int32_t w) {
  const float u = static_cast<float>(w) * 0.00125f;
  return {static_cast<int32_t>(11.0f * u), static_cast<int32_t>(455.0f * u), static_cast<int32_t>(111.0f * u),
          static_cast<int32_t>(473.0f * u)};
}

// The centre is cut to whole pixels before the edges are taken from it. At 1,024 by 768 the scale
// is 1.2 and the centre 892, 720, which gives 769, 681, 1014, 758.
BadgeRect ForceBadgePanel(int32_t w, int32_t h) {
  const float v = static_cast<float>(w) * 0.001171875f;
  const auto cx = static_cast<float>(static_cast<int32_t>(static_cast<float>(w) - 110.0f * v));
  const auto cy = static_cast<float>(static_cast<int32_t>(static_cast<float>(h) - 40.0f * v));
  return {static_cast<int32_t>(cx - 102.0f * v), static_cast<int32_t>(cy - 32.0f * v),
          static_cast<int32_t>(cx + 102.0f * v), static_cast<int32_t>(cy + 32.0f * v)};
}

// True for one second in every four: tick 4,500 gives 4 & 3 = 0, tick 5,000 gives 1.
bool UserLogoTurn(uint32_t tick) { return ((tick / 1000) & 3) == 0; }

std::string UserLogoPath() { return platform::GetTempFolder() + kUserLogoName; }

void Step(int phase) {
  if (TWWin::IsMinimised()) {
    g.state.finished = true;
    return;
  }
  if (phase == 0) SetUp();
  else if (phase == 1) Frame();
  else if (phase == 2) CleanUp();
}

void Run() {
  Step(0);
  TWKeyboard& keyboard = TWWin::Keyboard();
  // A key pressed before the screen opened must not end it.
  keyboard.KeyPressed = false;
  while (!MouseButtonDown() && !g.state.finished && !TWWin::CloseRequested()) {
    Step(1);
    NotifyLogoScreenFrame(g.state.t);
    if (keyboard.KeyPressed) break;
  }
  Step(2);
  // Waits with empty frames until the button that ended the screen is released, so the same press
  // does not carry over. The -1 tells the listener that no logo time applies.
  while (MouseButtonDown() && !TWWin::CloseRequested()) {
    EmptyFrame();
    ++g.state.heldFrames;
    NotifyLogoScreenFrame(-1.0f);
  }
  ResetInputLatches();
  CurrentGame().Rooms().RestTransitionFade();
}

// Refers to the live record, so later frames change what the caller sees.
const State& Current() { return g.state; }
void SetTickSource(uint32_t (*tick)()) { g.tick = tick; }

}  // namespace LogoScreen

void ResetInputLatches() {
  TWMouse& mouse = TWWin::Mouse();
  {
    platform::CriticalSectionLock lock(mouse.Lock());
    // Both releases are sent whether or not a button is down. The counters are cleared after them,
    // so anything the releases record is dropped too.
    mouse.OnButtonEvent(TWMouseLeftUp);
    mouse.OnButtonEvent(TWMouseRightUp);
    mouse.Events = 0;
    mouse.DIMoveX = mouse.DIMoveY = 0;
    mouse.WheelSum = 0;
  }
  TWKeyboard& keyboard = TWWin::Keyboard();
  keyboard.KeyPressed = false;
  keyboard.ClearQueue();
}
