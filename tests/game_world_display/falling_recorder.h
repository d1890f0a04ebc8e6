// A falling sequence's output that records what the sequence shows and
// plays, with a synthetic video clock and a camera path of two keys.
#pragma once

#include <array>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "game/world/display/creaturefalling.h"
#include "tw3dlib/path/key_path.h"

namespace fallingtest {

// A camera path of two keys over 60,000 frames.
inline std::vector<uint8_t> TwoKeyPath() {
  // The block starts zeroed, so bytes that neither copy reaches stay 0. The keys go in at byte 12,
  // straight after the header's three 32-bit values, and that offset must follow any change to the
  // header.
  std::vector<uint8_t> bytes(CameraPath::BlockSize(2), 0);
  const TW3DKeyPathHeader h{static_cast<int32_t>(bytes.size()), 60000, 2};
  std::memcpy(bytes.data(), &h, sizeof h);
  // Six floats make a key, so the two keys differ only in their first and fourth floats, which go
  // from 0 to 100.
  const float keys[12] = {0, 10, 0, 0, 0, 1, 100, 10, 0, 100, 0, 1};
  std::memcpy(bytes.data() + 12, keys, sizeof keys);
  return bytes;
}

class Recorder : public FallingSequenceOutput {
 public:
  bool ReadFile(const char* name, std::vector<uint8_t>* out) override {
    // Whatever the name, the same bytes come back. An empty file makes the read fail and leaves
    // out empty too.
    read = name;
    *out = file;
    return !file.empty();
  }
  bool MakeBody() override {
    // bodies is a balance, not a total: a failed make adds nothing, and it returns to 0 once each
    // body made has been destroyed.
    if (hasCreature) ++bodies;
    return hasCreature;
  }
  void DestroyBody() override { --bodies; }
  void AdvanceBodyAnimation(int32_t ms) override { animated += ms; }
  void TurnBody(float) override {}
  void DrawBody(uint8_t r, uint8_t, uint8_t) override {
    ++drawn;
    lastRed = r;
  }
  void SetHandBand(int32_t band, float strength, float) override { bands.push_back({band, strength}); }
  void PlayVideo(const char*) override {}
  bool VideoPlaying() override { return playing; }
  // The clock stands still until a test sets frame, so a test chooses the exact video frame that a
  // step sees.
  int32_t VideoFrame() override { return frame; }
  float VideoRate() override { return rate; }
  void ServiceVideo() override {}
  TW3DVector CameraPosition() override { return TW3DVector{1, 2, 3}; }
  void SetCamera(const TW3DVector& p, const TW3DVector&) override { camera = p; }
  void RestoreCamera(const TW3DVector& p) override { restored = p; }
  void SetFieldOfView(float) override {}
  // Samples, fades and the music's stop share one list, so a test can check their order across
  // kinds. With s 5 and b 2 the entry is "play 5/2".
  void PlaySample(int32_t s, int32_t b, int32_t, int32_t) override { events.push_back("play " + std::to_string(s) + "/" + std::to_string(b)); }
  void StopSample(int32_t s, int32_t b, int32_t m) override {
    events.push_back("stop " + std::to_string(s) + "/" + std::to_string(b) + "/" + std::to_string(m));
  }
  // A fade from 1.0 is logged as a flash, one from 0.5 or less as a fade back.
  void SetWhiteFade(float from, float) override { events.push_back(from > 0.5f ? "flash" : "fade back"); }
  bool FadeDone() override { return fadeDone; }
  void StopMusic() override { events.push_back("music stops"); }
  bool KeyHeld(int32_t) override { return false; }
  void AddRingCallback() override { ++callbacks; }
  void RemoveRingCallback() override { --callbacks; }
  bool RingCentre(float* x, float* y) override {
    *x = 320;
    *y = 240;
    return true;
  }
  void DrawRing(const std::array<RingVertex, 128>&) override { ++rings; }
  void DrawSpark(float, float, float, uint32_t, uint8_t) override { ++sparks; }

  std::vector<uint8_t> file = TwoKeyPath();
  std::string read;
  bool hasCreature = true, playing = true, fadeDone = false;
  int32_t frame = 0, bodies = 0, animated = 0, drawn = 0, callbacks = 0, rings = 0, sparks = 0;
  uint8_t lastRed = 0;
  float rate = 25.0f;
  TW3DVector camera{}, restored{};
  std::vector<std::pair<int32_t, float>> bands;
  std::vector<std::string> events;
};

}  // namespace fallingtest
