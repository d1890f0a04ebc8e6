#include "game/boot/fallingoutput.h"

#include <algorithm>
#include <cmath>

#include "game/boot/game.h"
#include "game/boot/gameclock.h"
#include "game/boot/renderlink.h"
#include "game/core/kernel/systems/sound.h"
#include "game/player/player.h"
#include "game/world/creature/creature.h"
#include "twlib/draw2d/tw_flic.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/render/frame_callbacks.h"
#include "tw3dlib/render/material.h"
#include "tw3dlib/render/polygons.h"
#include "tw3dlib/video/twvideo.h"

namespace {

// Over the finished scene, after the other late call-backs of the frame.
constexpr uint32_t kScenePriority = 20000;
// The rings lie just behind the near plane, over everything drawn.
constexpr float kRingDepth = 1.0f;

uint32_t Argb(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
         blue;
}

// The camera's scales for a horizontal field.
void ApplyFieldOfView(float radians) {
  TW3DCamera& cam = TW3DCamera::Get();
  const float t = std::tan(radians * 0.5f);
  if (!(t > 0.0f) || cam.height <= 0) return;
  cam.fov = radians;
  cam.scaleX = 1.0f / t;
  cam.scaleY = static_cast<float>(cam.width) / static_cast<float>(cam.height) / t;
}

}  // namespace

FallingSceneOutput& FallingScene() {
  static FallingSceneOutput scene;
  return scene;
}

FallingSceneOutput::~FallingSceneOutput() {
  RemoveRingCallback();
  CloseVideo();
}

bool FallingSceneOutput::ReadFile(const char* name, std::vector<uint8_t>* out) {
  return TWReadWholeFile(name, out) && !out->empty();
}

// The copy of the local player's creature's body, made afresh from its body
// file; none (and no sequence) without a local creature or when its body
// file does not read.
bool FallingSceneOutput::MakeBody() {
  GPlayer* local = TheGame() != nullptr ? TheGame()->GetLocalPlayer() : nullptr;
  body_.reset();
  drawBody_ = false;
  if (local == nullptr || local->creature == nullptr) return false;
  auto body = std::make_unique<CreatureFalling>();
  if (!body->Make(local->creature->body)) return false;
  body_ = std::move(body);
  return true;
}

void FallingSceneOutput::DestroyBody() {
  body_.reset();
  drawBody_ = false;
}

void FallingSceneOutput::AdvanceBodyAnimation(int32_t milliseconds) {
  if (body_ != nullptr) body_->Advance(milliseconds);
}

void FallingSceneOutput::TurnBody(float angle) {
  if (body_ != nullptr) body_->Turn(angle);
}

// The body is drawn by the frame call-back, over the video.
void FallingSceneOutput::DrawBody(uint8_t red, uint8_t green, uint8_t blue) {
  drawBody_ = body_ != nullptr;
  tint_[0] = red;
  tint_[1] = green;
  tint_[2] = blue;
}

void FallingSceneOutput::SetHandBand(int32_t band, float strength, float value) {
  if (body_ != nullptr) body_->SetHandBand(band, strength, value);
}

void FallingSceneOutput::PlayVideo(const char* name) {
  CloseVideo();
  auto video = std::make_unique<TWVideo>();
  if (video->Open(name, 1, 0) != 1) return;
  TWVideo::Lock();
  video->NextFrame();
  TWVideo::Unlock();
  video_ = std::move(video);
  videoStart_ = GameTickNow();
}

void FallingSceneOutput::CloseVideo() {
  if (video_ == nullptr) return;
  video_->Close();
  video_.reset();
}

bool FallingSceneOutput::VideoPlaying() { return video_ != nullptr; }

// The frames shown so far count from 0 (the first frame shows at the start).
int32_t FallingSceneOutput::VideoFrame() { return video_ != nullptr ? std::max(0, video_->FramesShown() - 1) : 0; }

float FallingSceneOutput::VideoRate() { return video_ != nullptr ? static_cast<float>(video_->FramesPerSecond()) : 0.0f; }

void FallingSceneOutput::ServiceVideo() {
  if (video_ == nullptr) return;
  // The frame that is due by the video's own rate since it started; the last
  // frame stays on the screen once every frame was shown.
  const uint32_t elapsed = GameTickNow() - videoStart_;
  const int64_t due = static_cast<int64_t>(elapsed) * std::max(video_->FramesPerSecond(), 1) / 1000 + 1;
  TWVideo::Lock();
  while (video_->FramesShown() < due && video_->FramesShown() < video_->FrameCount()) {
    const int before = video_->FramesShown();
    video_->NextFrame();
    if (video_->FramesShown() == before) break;
  }
  TWVideo::Unlock();
}

TW3DVector FallingSceneOutput::CameraPosition() {
  const TW3DCamera& cam = TW3DCamera::Get();
  savedTarget_ = cam.target;
  savedFov_ = cam.fov;
  return cam.eye;
}

void FallingSceneOutput::SetCamera(const TW3DVector& position, const TW3DVector& target) {
  TW3DCamera::SetLookAt(position, target);
}

void FallingSceneOutput::RestoreCamera(const TW3DVector& position) {
  if (savedFov_ > 0.0f) ApplyFieldOfView(savedFov_);
  TW3DCamera::SetLookAt(position, savedTarget_);
}

void FallingSceneOutput::SetFieldOfView(float radians) { ApplyFieldOfView(radians); }

// The samples play on this machine whole; their loop modes and play options
// are the sound system's to honour.
void FallingSceneOutput::PlaySample(int32_t sample, int32_t bank, int32_t /*loop*/, int32_t /*option*/) {
  if (GGame* game = TheGame())
    game->State().Context().Sound().PlayScriptSample(bank, sample, static_cast<uint32_t>(sample), nullptr, false);
}

void FallingSceneOutput::StopSample(int32_t sample, int32_t bank, int32_t /*mode*/) {
  if (GGame* game = TheGame()) game->State().Context().Sound().StopScriptSample(bank, sample, static_cast<uint32_t>(sample));
}

void FallingSceneOutput::SetWhiteFade(float from, float to) {
  fadeLevel_ = std::clamp(from, 0.0f, 1.0f);
  fadeTo_ = std::clamp(to, 0.0f, 1.0f);
  fadeDone_ = false;
}

bool FallingSceneOutput::FadeDone() { return fadeDone_; }

void FallingSceneOutput::StopMusic() {
  if (GGame* game = TheGame()) game->State().Context().Sound().SetScriptMusic(0);
}

bool FallingSceneOutput::KeyHeld(int32_t key) {
  return key > 0 && key < 256 && TWWin::Keyboard().Keys[key] != 0;
}

void FallingSceneOutput::AddRingCallback() {
  if (registered_) return;
  TW3DRender::AddFrameCallback(kScenePriority, 1, &FallingSceneOutput::DrawScene, this);
  registered_ = true;
}

void FallingSceneOutput::RemoveRingCallback() {
  if (!registered_) return;
  TW3DRender::RemoveFrameCallback(&FallingSceneOutput::DrawScene, this);
  registered_ = false;
  sparks_.clear();
  rings_.clear();
  CloseVideo();
  TW3DMaterial::Free(blend_);
  blend_ = nullptr;
  fadeLevel_ = fadeTo_ = 0.0f;
  fadeDone_ = true;
  // The body's glows go with the rest of the scene's engine objects.
  body_.reset();
  drawBody_ = false;
}

bool FallingSceneOutput::RingCentre(float* x, float* y) {
  int32_t sx = 0, sy = 0;
  const TW3DVector centre = body_ != nullptr ? body_->RingCentre() : TW3DVector{0.0f, 0.0f, 0.0f};
  if (TW3DCamera::ProjectPoint(centre, &sx, &sy) != 2) return false;
  *x = static_cast<float>(sx);
  *y = static_cast<float>(sy);
  return true;
}

void FallingSceneOutput::DrawRing(const std::array<RingVertex, 128>& vertices) { rings_.push_back(vertices); }

// A spark's place and size are fractions of the screen's width and height.
void FallingSceneOutput::DrawSpark(float x, float y, float size, uint32_t colour, uint8_t alpha) {
  sparks_.push_back(Spark{x, y, size, (colour & 0xFFFFFFu) | static_cast<uint32_t>(alpha) << 24});
}

void FallingSceneOutput::DrawScene(void* self) { static_cast<FallingSceneOutput*>(self)->Draw(); }

void FallingSceneOutput::Draw() {
  const TW3DCamera& cam = TW3DCamera::Get();
  const auto width = static_cast<float>(cam.width), height = static_cast<float>(cam.height);
  // The video behind everything, over the whole screen.
  if (video_ != nullptr) video_->Draw(0xFFFFFFFFu, 0.0f, 0.0f, width, height, 0, 0);
  // The body hangs in front of the video, outside the window it is hidden in.
  if (drawBody_ && body_ != nullptr)
    body_->Draw(tint_[0], tint_[1], tint_[2], static_cast<float>(std::max(0, RenderFrameTime())) * 0.001f);
  drawBody_ = false;
  for (const Spark& s : sparks_) {
    const float half = std::max(1.0f, s.size * width * 0.5f);
    const int32_t rect[4] = {static_cast<int32_t>(s.x * width - half), static_cast<int32_t>(s.y * height - half),
                             static_cast<int32_t>(s.x * width + half), static_cast<int32_t>(s.y * height + half)};
    TW3DRender::DrawScreenRect(rect, s.colour, 0);
  }
  sparks_.clear();
  if (!rings_.empty()) {
    if (blend_ == nullptr) {
      blend_ = TW3DMaterial::Create(1, nullptr);
      if (blend_ != nullptr) blend_->flags |= TW3DMaterial::kTwoSided;
    }
    std::array<TW3DVector, 128> points{};
    std::array<uint32_t, 128> colours{};
    std::array<float, 256> uvs{};
    std::array<int32_t, 64 * 3> triangles{};
    for (int32_t i = 0; i < 64; ++i) {
      triangles[static_cast<size_t>(3 * i)] = 2 * i;
      triangles[static_cast<size_t>(3 * i + 1)] = 2 * i + 1;
      triangles[static_cast<size_t>(3 * i + 2)] = 2 * ((i + 1) % 64) + 1;
    }
    for (const auto& ring : rings_) {
      for (size_t v = 0; v < ring.size(); ++v) {
        points[v] = TW3DVector{ring[v].x, ring[v].y, kRingDepth};
        colours[v] = Argb(ring[v].red, ring[v].green, ring[v].blue, ring[v].alpha);
        uvs[2 * v] = ring[v].u;
        uvs[2 * v + 1] = ring[v].v;
      }
      TW3DRender::DrawPolygons2D(128, points.data(), colours.data(), uvs.data(), 64, triangles.data(), blend_);
    }
    rings_.clear();
  }
  // The white flash, moving toward its level by the frame's time.
  if (!fadeDone_) {
    const float step = static_cast<float>(std::max(0, RenderFrameTime())) * 0.001f / kFadeSeconds;
    if (fadeLevel_ < fadeTo_)
      fadeLevel_ = std::min(fadeTo_, fadeLevel_ + step);
    else
      fadeLevel_ = std::max(fadeTo_, fadeLevel_ - step);
    fadeDone_ = fadeLevel_ == fadeTo_;
  }
  if (fadeLevel_ > 0.0f) {
    const int32_t rect[4] = {0, 0, cam.width, cam.height};
    TW3DRender::DrawScreenRect(rect, Argb(255, 255, 255, static_cast<uint8_t>(fadeLevel_ * 255.0f)), 0);
  }
}
