// The falling sequence: a full-screen scene in which the local player's
// creature falls through a coloured vortex while a video plays behind it.
// A camera follows a recorded path at the video's clock, a timeline of
// sounds, a white flash and the music's stop runs against that clock, the
// body copy is tinted and its hand bands pulse, sparks age and four rings of
// streaks swirl round the body once the second stage is reached.
//
// Contract: main (game) thread, from the frame (start and stop from the
// script's special sequence). LOCAL: nothing here feeds game state; its
// random values come from the engine's generators. What it shows and plays
// goes through a FallingSequenceOutput; the sequence owns its path bytes,
// sparks and streaks and frees them at its stop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tw3dlib/maths/vector.h"

inline constexpr const char* kFallCameraPath = "data\\spells\\fall\\fall.cm2";
inline constexpr const char* kFallVideo = "data\\spells\\fall\\fall.bik";

// The world round the sequence (the drawn game's camera, video, audio,
// screen fade, input and renderer).
class FallingSequenceOutput {
 public:
  virtual ~FallingSequenceOutput() = default;
  // The whole file (false: none).
  virtual bool ReadFile(const char* name, std::vector<uint8_t>* out) = 0;
  // The body copy of the local creature made (false: no local creature),
  // its time step, word and animation 215 started; destroyed at the stop.
  virtual bool MakeBody() = 0;
  virtual void DestroyBody() = 0;
  virtual void AdvanceBodyAnimation(int32_t milliseconds) = 0;
  virtual void TurnBody(float angle) = 0;
  // The body drawn tinted by the colour (red, green, blue).
  virtual void DrawBody(uint8_t red, uint8_t green, uint8_t blue) = 0;
  // The hand power-up band's strength (bands 0 and 2).
  virtual void SetHandBand(int32_t band, float strength, float value) = 0;
  virtual void PlayVideo(const char* name) = 0;
  // Whether a video plays, its frame and frame rate.
  virtual bool VideoPlaying() = 0;
  virtual int32_t VideoFrame() = 0;
  virtual float VideoRate() = 0;
  virtual void ServiceVideo() = 0;
  virtual TW3DVector CameraPosition() = 0;
  virtual void SetCamera(const TW3DVector& position, const TW3DVector& target) = 0;
  virtual void RestoreCamera(const TW3DVector& position) = 0;
  virtual void SetFieldOfView(float radians) = 0;
  virtual void PlaySample(int32_t sample, int32_t bank, int32_t loop, int32_t option) = 0;
  virtual void StopSample(int32_t sample, int32_t bank, int32_t mode) = 0;
  virtual void SetWhiteFade(float from, float to) = 0;
  virtual bool FadeDone() = 0;
  virtual void StopMusic() = 0;
  // Key codes 2..5 held.
  virtual bool KeyHeld(int32_t key) = 0;
  virtual void AddRingCallback() = 0;
  virtual void RemoveRingCallback() = 0;
  // The ring centre on the screen (false: off screen) and one ring's fan of
  // 128 vertices (64 triangles).
  virtual bool RingCentre(float* x, float* y) = 0;
  struct RingVertex {
    float x, y, u, v;
    uint8_t red, green, blue, alpha;
  };
  virtual void DrawRing(const std::array<RingVertex, 128>& vertices) = 0;
  virtual void DrawSpark(float x, float y, float size, uint32_t colour, uint8_t alpha) = 0;
};

class FallingSequence {
 public:
  static constexpr int32_t kSparks = 16;
  static constexpr int32_t kStreaks = 64;
  struct Spark {
    float x = 0, y = 0, size = 0, speed = 0, age = 0, drift = 0, back = 0;
    uint32_t colour = 0;
  };
  struct Streak {
    float length = 0, angle = 0, speed = 0, tilt = 0;
  };

  explicit FallingSequence(FallingSequenceOutput& out) : out_(out) {}
  ~FallingSequence() { Stop(); }
  FallingSequence(const FallingSequence&) = delete;
  FallingSequence& operator=(const FallingSequence&) = delete;

  // False when there is no local creature or its camera path is unusable.
  bool Start();
  // Nothing when not active.
  void Stop();
  void UpdateTimeline();
  void DrawBody(float frameSeconds);
  void DrawRings(float frameSeconds);

  // The video's clock in milliseconds (a rate below 1 counts as 24).
  int32_t VideoTime();
  // The body's tint level at a video time (0..255).
  static int32_t TintLevel(int32_t t);
  // Whether the body is drawn at a video time.
  static bool BodyShown(int32_t t) { return t < 19550 || t > 27350; }
  // A hand band's e at a video time (0 outside its windows).
  static float BandAmount(int32_t band, int32_t t);
  // One ring's fan for the centre, size, phase and shape.
  static std::array<FallingSequenceOutput::RingVertex, 128> RingFan(float cx, float cy, float size, float phase,
                                                                    float shape, const Streak* streaks, uint8_t red,
                                                                    uint8_t green, uint8_t blue, uint8_t alpha);
  // A camera path: i32 byte size, frame count, key count and the keys; the
  // size and key count must fit what was read.
  static bool PathFits(const std::vector<uint8_t>& bytes);

  bool Active() const { return active_ != 0; }
  int32_t Stage() const { return stage_; }
  int32_t SoundStage() const { return soundStage_; }
  bool SparksOn() const { return sparksOn_ != 0; }
  float PhaseA() const { return phaseA_; }
  float PhaseB() const { return phaseB_; }
  float PhaseC() const { return phaseC_; }
  const std::vector<Streak>& Streaks() const { return streaks_; }
  const std::vector<Spark>& Sparks() const { return sparks_; }

 private:
  void BuildStreaks();
  void PlaceCamera(int32_t t);
  FallingSequenceOutput& out_;
  int32_t active_ = 0;
  std::vector<uint8_t> path_;
  int32_t lastVideoTime_ = 100;
  TW3DVector savedCamera_{};
  int32_t sparksOn_ = 0;
  int32_t stage_ = 0;
  int32_t soundStage_ = 0;
  float phaseA_ = 0.0f, phaseB_ = 0.0f, phaseC_ = 1.0f;
  std::vector<Spark> sparks_;
  std::vector<Streak> streaks_;
};
