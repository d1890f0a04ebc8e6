// The drawn game's scene output for the falling sequence: the video behind
// the scene, the camera on the sequence's path, the copy of the local
// creature's body hanging in front of it, the sparks, the rings of streaks
// and the white flash on this machine's screen, and the sequence's samples
// and music stop through the game's sound.
// Contract: main thread, inside the drawn frame (the sequence's calls come
// from the frame's update; the picture is laid by a late frame call-back of
// the renderer, over the finished scene). LOCAL: nothing here feeds game
// state. The output owns its video and what it queued for the frame; there
// is one for the process (FallingScene), installed by every drawn game it
// makes, and it shows the game running now (TheGame).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/world/display/creaturefalling.h"
#include "game/world/display/creaturefallingbody.h"

class TWVideo;
struct TW3DMaterial;

class FallingSceneOutput final : public FallingSequenceOutput {
 public:
  FallingSceneOutput() = default;
  ~FallingSceneOutput() override;
  FallingSceneOutput(const FallingSceneOutput&) = delete;
  FallingSceneOutput& operator=(const FallingSceneOutput&) = delete;

  bool ReadFile(const char* name, std::vector<uint8_t>* out) override;
  bool MakeBody() override;
  void DestroyBody() override;
  void AdvanceBodyAnimation(int32_t milliseconds) override;
  void TurnBody(float angle) override;
  void DrawBody(uint8_t red, uint8_t green, uint8_t blue) override;
  void SetHandBand(int32_t band, float strength, float value) override;
  void PlayVideo(const char* name) override;
  bool VideoPlaying() override;
  int32_t VideoFrame() override;
  float VideoRate() override;
  void ServiceVideo() override;
  TW3DVector CameraPosition() override;
  void SetCamera(const TW3DVector& position, const TW3DVector& target) override;
  void RestoreCamera(const TW3DVector& position) override;
  void SetFieldOfView(float radians) override;
  void PlaySample(int32_t sample, int32_t bank, int32_t loop, int32_t option) override;
  void StopSample(int32_t sample, int32_t bank, int32_t mode) override;
  void SetWhiteFade(float from, float to) override;
  bool FadeDone() override;
  void StopMusic() override;
  bool KeyHeld(int32_t key) override;
  void AddRingCallback() override;
  void RemoveRingCallback() override;
  bool RingCentre(float* x, float* y) override;
  void DrawRing(const std::array<RingVertex, 128>& vertices) override;
  void DrawSpark(float x, float y, float size, uint32_t colour, uint8_t alpha) override;

  // The white flash takes this long to go from one level to the other.
  static constexpr float kFadeSeconds = 1.0f;

 private:
  struct Spark {
    float x, y, size;
    uint32_t colour;
  };
  static void DrawScene(void* self);
  void Draw();
  void CloseVideo();

  std::unique_ptr<TWVideo> video_;
  // The rings' blending material, made on their first frame, freed at the stop.
  TW3DMaterial* blend_ = nullptr;
  uint32_t videoStart_ = 0;
  // The local creature's body copy, drawn over the video in the frames the
  // sequence asks for it with its tint.
  std::unique_ptr<CreatureFalling> body_;
  bool drawBody_ = false;
  uint8_t tint_[3] = {0, 0, 0};
  bool registered_ = false;
  TW3DVector savedTarget_{};
  float savedFov_ = 0.0f;
  // The white flash: its level now, where it goes and whether it got there.
  float fadeLevel_ = 0.0f, fadeTo_ = 0.0f;
  bool fadeDone_ = true;
  // What the sequence gave this frame, laid by the frame call-back.
  std::vector<Spark> sparks_;
  std::vector<std::array<RingVertex, 128>> rings_;
};

// The process's scene output.
FallingSceneOutput& FallingScene();
