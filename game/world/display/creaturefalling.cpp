/*
 * Runs a timed scene against the clock of a playing video. Start checks the camera path, makes the
 * body, starts the video and fills the sparks and streaks; after that UpdateTimeline moves the
 * camera and steps through the sounds and fades, while DrawBody and DrawRings draw. The stage and
 * spark flag set by the timeline decide what the two draw calls show. The body's tint and hand
 * bands follow the video time, but the sparks and rings advance by frame seconds. Everything seen
 * or heard goes out through the FallingSequenceOutput.
 */
#include "game/world/display/creaturefalling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/core/kernel/gametrig.h"
#include "tw3dlib/engine/random_float.h"
#include "tw3dlib/path/key_path.h"

namespace {

constexpr float kPi = 3.14159265f;
// Applied to eye and target alike, so the path shrinks about the world origin and the viewing
// direction stays the same.
constexpr float kCameraScale = 0.8f;

float Frac(float v) { return v - std::floor(v); }

// A whole number 0..n-1 from the engine's visual generator.
uint32_t Quick(uint32_t n) {
  const auto v = static_cast<uint32_t>(RandomFloatRange(0.0f, static_cast<float>(n)));
  // Holds a draw that lands on n itself to n-1.
  return v < n ? v : n - 1;
}

// The windows of a band: the rise, the slow fall and the second rise.
float Window(int32_t t, int32_t rise, int32_t fall, int32_t again) {
  float e = 0.0f;
  if (t >= rise && t <= rise + 999)
    e = static_cast<float>(t - rise) / 1000.0f;
  else if (t >= fall && t <= fall + 1999)
    e = (1000.0f - static_cast<float>(t - fall) / 2.0f) / 1000.0f;
  else if (t >= again && t <= again + 999)
    e = static_cast<float>(t - again) / 1000.0f;
  return std::clamp(e, 0.0f, 1.0f);
}

}  // namespace

bool FallingSequence::PathFits(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < sizeof(TW3DKeyPathHeader)) return false;
  TW3DKeyPathHeader h{};
  std::memcpy(&h, bytes.data(), sizeof h);
  // The sign is tested before the cast, which would turn a negative size into a huge one.
  if (h.byteSize < 0 || static_cast<uint64_t>(h.byteSize) > bytes.size()) return false;
  if (h.keyCount < 2 || h.frameCount == 0) return false;
  // 12 bytes of header and 24 for each key, counted in 64 bits so that a huge key count cannot
  // wrap round and pass. Two keys need 60 bytes.
  if (uint64_t{h.keyCount} * 24u + 12u > static_cast<uint64_t>(h.byteSize)) return false;
  return CameraPath::Check(bytes.data(), static_cast<uint32_t>(bytes.size())) != 0;
}

int32_t FallingSequence::VideoTime() {
  float rate = out_.VideoRate();
  // Also keeps the division below away from a zero rate. Example: frame 48 at 24 gives 2000 ms.
  if (rate < 1.0f) rate = 24.0f;
  return static_cast<int32_t>(static_cast<float>(out_.VideoFrame()) * 1000.0f / rate);
}

// Two ramps of 0 to 254, each starting from 0: 4959750 is 19450 * 255, where the second begins.
// Example: 9725 and 23400 both give 127. From 27350 on neither ramp applies and the level is 0.
int32_t FallingSequence::TintLevel(int32_t t) {
  int32_t l = 0;
  if (t <= 19449)
    l = t * 255 / 19450;
  else if (t <= 27349)
    l = (t * 255 - 4959750) / 7900;
  if (l < 1) return 0;
  if (l > 254) return 255;
  return l;
}

float FallingSequence::BandAmount(int32_t band, int32_t t) {
  if (band == 0) return Window(t, 16350, 17350, 31650);
  if (band == 2) return Window(t, 17200, 18200, 36500);
  return 0.0f;
}

void FallingSequence::BuildStreaks() {
  streaks_.assign(kStreaks, Streak{});
  for (Streak& s : streaks_) {
    s.length = RandomFloatRange(0.5f, 1.5f);
    // Of 16 outcomes, two lengthen the streak by 1.4 and one shortens it by the inverse, so
    // lengths run from about 0.36 to 2.1.
    const uint32_t chance = Quick(16);
    if (chance < 2)
      s.length *= 1.4f;
    else if (chance == 2)
      s.length *= 0.71428573f;
    s.angle = RandomFloatRange(0.0f, 2.0f * kPi);
    s.speed = RandomFloatRange(2.0f, 20.0f);
    if (Quick(2) != 0) s.speed = -s.speed;
    s.tilt = RandomFloatRange(-0.8f, 0.8f);
  }
}

void FallingSequence::PlaceCamera(int32_t t) {
  if (path_.empty()) return;
  TW3DVector eye{}, target{};
  // A negative time is held to 0 first, since the unsigned cast would make it enormous.
  CameraPath::Sample(path_.data(), static_cast<uint32_t>(std::max(0, t)), nullptr, &eye, &target);
  out_.SetCamera(TW3DVector{eye.x * kCameraScale, eye.y * kCameraScale, eye.z * kCameraScale},
                 TW3DVector{target.x * kCameraScale, target.y * kCameraScale, target.z * kCameraScale});
}

bool FallingSequence::Start() {
  if (active_ != 0) Stop();
  std::vector<uint8_t> bytes;
  // The file is checked before the body is made, so a failure at either step returns with nothing
  // to undo.
  if (!out_.ReadFile(kFallCameraPath, &bytes) || !PathFits(bytes)) return false;
  if (!out_.MakeBody()) return false;
  path_ = std::move(bytes);
  out_.SetHandBand(0, 1.0f, 1.0f);
  out_.SetHandBand(2, 1.0f, 1.0f);
  out_.PlayVideo(kFallVideo);
  if (out_.VideoPlaying()) PlaceCamera(VideoTime());
  active_ = 1;
  savedCamera_ = out_.CameraPosition();
  sparks_.assign(kSparks, Spark{});
  for (Spark& s : sparks_) {
    s.x = RandomFloatRange(-0.1f, 1.1f);
    s.y = RandomFloatRange(-0.1f, 1.1f);
    s.size = RandomFloatRange(5.0f, 25.0f);
    s.speed = RandomFloatRange(4.0f, 8.0f);
    s.age = 0.0f;
    s.drift = RandomFloatRange(-2.0f, 2.0f);
    s.back = 2.0f - s.y;
    const auto a = static_cast<uint32_t>(RandomFloatRange(16.0f, 100.0f));
    // One random level sets all three channels, keeping the hue constant. Example: a = 60 gives
    // 60, 120 and 20, or 0x3C7814.
    s.colour = (a << 16) | (std::min(2u * a, 255u) << 8) | (a / 3u);
  }
  BuildStreaks();
  BuildStreaks();
  phaseA_ = 0.0f;
  phaseB_ = 0.0f;
  phaseC_ = 1.0f;
  // The body's animation takes no step until the video is past 100 ms.
  lastVideoTime_ = 100;
  stage_ = 0;
  soundStage_ = 0;
  sparksOn_ = 0;
  out_.AddRingCallback();
  return true;
}

// The destructor calls this too, so the output must outlive the sequence. The active test makes a
// second call harmless, and the ring callback is removed before the streaks it draws from are
// cleared.
void FallingSequence::Stop() {
  if (active_ == 0) return;
  out_.RemoveRingCallback();
  active_ = 0;
  out_.DestroyBody();
  path_.clear();
  out_.RestoreCamera(savedCamera_);
  sparks_.clear();
  streaks_.clear();
}

void FallingSequence::UpdateTimeline() {
  if (active_ == 0) return;
  if (!out_.VideoPlaying()) {
    // The timeline waits for the video; the stage counts the frames meanwhile.
    ++stage_;
    return;
  }
  const int32_t t = VideoTime();
  // Steps the animation by video time, so a repeated frame adds nothing.
  if (t > lastVideoTime_) {
    out_.AdvanceBodyAnimation(t - lastVideoTime_);
    lastVideoTime_ = t;
  }
  PlaceCamera(t);
  out_.SetFieldOfView(kPi / 4.0f);
  // Stage and sound stage are two separate chains. Each step needs the one before it, so it fires
  // once; when the clock jumps, several steps can fire in one call, still in order.
  if (stage_ == 0 && t > 13450) {
    sparksOn_ = 1;
    stage_ = 1;
    out_.PlaySample(168, 1, 0, 0);
    out_.PlaySample(172, 1, 1, 0);
  }
  if (soundStage_ == 0 && t > 17450) {
    soundStage_ = 1;
    out_.PlaySample(151, 5, 0, 0);
  }
  if (soundStage_ == 1 && t > 19450) {
    soundStage_ = 2;
    out_.PlaySample(56, 3, 0, 0);
    out_.StopSample(172, 1, 0);
  }
  if (soundStage_ == 2 && t > 31650) {
    soundStage_ = 3;
    out_.PlaySample(166, 1, 0, 0);
  }
  if (stage_ == 1 && t > 37750) {
    stage_ = 2;
    out_.PlaySample(30, 3, 0, 0);
    out_.PlaySample(166, 1, 2, 133);
  }
  if (stage_ == 2 && t > 43900) {
    out_.SetWhiteFade(1.0f, 0.0f);
    out_.StopSample(166, 1, 0);
    out_.StopSample(166, 1, 2);
    stage_ = 3;
    out_.StopMusic();
    out_.PlaySample(168, 1, 0, 0);
  } else if (stage_ == 3 && out_.FadeDone()) {
    stage_ = 4;
    out_.SetWhiteFade(0.0f, 1.0f);
  }
}

void FallingSequence::DrawBody(float frameSeconds) {
  if (active_ == 0 || !out_.VideoPlaying()) return;
  const int32_t t = VideoTime();
  // Keys 2 to 5 stand for quarter turns: 0, 90, 180 and 270 degrees.
  for (int32_t key = 2; key <= 5; ++key)
    if (out_.KeyHeld(key)) out_.TurnBody(static_cast<float>(key - 2) * kPi / 2.0f);
  if (BodyShown(t)) {
    const int32_t l = TintLevel(t);
    // The flicker darkens each channel a little, never below 0.
    const auto channel = [l](uint32_t flicker) { return static_cast<uint8_t>(std::max<int32_t>(0, l - static_cast<int32_t>(flicker))); };
    // Red can lose up to 31, green 7 and blue 3, so the flicker shows mostly in red.
    out_.DrawBody(channel(Quick(32)), channel(Quick(8)), channel(Quick(4)));
    for (int32_t band : {0, 2}) {
      const float e = BandAmount(band, t);
      // Strength runs from 1 up to 3. At e = 0 nothing is sent, so the last strength sent is not
      // followed by a reset here.
      if (e != 0.0f) out_.SetHandBand(band, 2.0f * e + 1.0f, 1.0f);
    }
  }
  if (sparksOn_ != 0) {
    bool alive = false;
    const float step = frameSeconds * 1000.0f * 0.0013f;
    for (Spark& s : sparks_) {
      // Age grows by 1.3 a second and a spark goes out near 7.94, after about 6.1 seconds. The
      // second test, after ageing, keeps a negative alpha from reaching the byte cast. Once none
      // is left the flag drops, and the timeline does not raise it again before a new Start.
      const float alpha = 255.0f - 32.0f * s.age;
      if (alpha < 1.0f) continue;
      s.age += step;
      const float now = 255.0f - 32.0f * s.age;
      if (now < 1.0f) continue;
      alive = true;
      out_.DrawSpark(s.x + s.drift * s.age * 0.01f, s.y - s.speed * s.age * 0.01f, std::max(s.size * 0.001f, 0.0001f),
                     s.colour, static_cast<uint8_t>(now));
    }
    sparksOn_ = alive ? 1 : 0;
  }
  out_.ServiceVideo();
}

std::array<FallingSequenceOutput::RingVertex, 128> FallingSequence::RingFan(float cx, float cy, float size, float phase,
                                                                            float shape, const Streak* streaks,
                                                                            uint8_t red, uint8_t green, uint8_t blue,
                                                                            uint8_t alpha) {
  std::array<FallingSequenceOutput::RingVertex, 128> v{};
  const float a2 = shape * shape;
  // The shape opens the ring: at 0 every radius is 0, at 1 or more each streak has its full
  // radius, and between them the w term ripples it. Example: shape 0.5 gives u = 0.75 and a radius
  // of r * (0.25 + 3w²).
  const float u = std::clamp(1.0f - a2, 0.0f, 1.0f);
  for (int32_t i = 0; i < kStreaks; ++i) {
    const Streak& s = streaks[i];
    const float r = (s.length + s.tilt * GameSin(s.speed * phase + s.angle)) * size;
    const float w = std::fabs(GameSin(static_cast<float>(i + 1) * a2 * kPi / 4.0f));
    const float rr = r * ((1.0f - u) + 4.0f * u * w * w);
    const float theta = static_cast<float>(i) * 2.0f * kPi / 64.0f + phase;
    const float tu = Frac(static_cast<float>(i) / 64.0f) * 0.25f + 0.5f;
    // Vertices go in pairs, centre then rim. The rim is black at the same alpha, so the colour
    // fades outward. `streaks` must hold kStreaks entries, which DrawRings checks.
    v[2 * i] = {cx, cy, tu, Frac(std::fabs(0.4f * phase)) * 0.25f + 0.25f, red, green, blue, alpha};
    v[2 * i + 1] = {std::trunc(cx + GameSin(theta) * rr), std::trunc(cy + GameCos(theta) * rr), tu,
                    Frac(std::fabs(0.4f * phase + 1.0f)) * 0.25f + 0.25f, 0, 0, 0, alpha};
  }
  return v;
}

void FallingSequence::DrawRings(float frameSeconds) {
  if (active_ == 0 || stage_ < 2 || streaks_.size() < kStreaks) return;
  float x = 0.0f, y = 0.0f;
  // Returning here also holds the phases, so the rings pause while their centre is off screen.
  if (!out_.RingCentre(&x, &y)) return;
  const float s = 0.7f * frameSeconds;
  phaseB_ += 0.1f * s;
  const int32_t w = std::min(255, static_cast<int32_t>(phaseB_ * 255.0f));
  const auto alpha = static_cast<uint8_t>(std::max(0, w));
  phaseA_ += 0.25f * s;
  // phaseA_ gains 0.175 a second, so the rings keep their first size for about 2.9 seconds and
  // then grow. Alpha fills more slowly, in about 14 seconds.
  if (phaseA_ > 0.5f) phaseC_ += 5.0f * s;
  const float c = phaseC_;
  // The powers of c make the rings spread at different speeds: sizes 10, 25, 50 and 75 at c = 1
  // become 80, 50, 100 and 300 at c = 2. The signs of the phase turn them in opposite directions.
  out_.DrawRing(RingFan(x, y, 10.0f * c * c * c, phaseB_, phaseA_, streaks_.data(), 32, 255, 64, alpha));
  out_.DrawRing(RingFan(x, y, 25.0f * c, -phaseB_, phaseA_, streaks_.data(), 255, 64, 255, alpha));
  out_.DrawRing(RingFan(x, y, 50.0f * c, -2.0f * phaseB_, phaseA_, streaks_.data(), 64, 128, 255, alpha));
  out_.DrawRing(RingFan(x, y, 75.0f * c * c, 2.0f * phaseB_, phaseA_, streaks_.data(), 255, 64, 64, alpha));
}
