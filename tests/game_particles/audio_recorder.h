// An audio link that records what the particle sounds ask of it: the plays
// (owner, distance, sample, mode), the owned samples it answers as playing,
// their volumes, camera shakes and the game bank's samples.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "game/particles/sound.h"

namespace psystest {

// Answers the particle sounds' questions from public containers and flags and writes their
// requests into the same object, so a test sets the answers, runs the effect and then reads what
// was asked. Playing is shared state: a mode 0 play with startsPlaying set enters its owner, and
// IsOwnedSamplePlaying reports that owner until the test takes it out. No method empties a
// container, so counts run on over the recorder's life.
class AudioRecorder : public PSysAudioLink {
 public:
  struct Play {
    const void* owner;
    float distance;
    int32_t sample;
    int32_t mode;
  };
  bool ListenerPosition(TW3DVector* out) override {
    if (!hasListener) return false;
    *out = listener;
    return true;
  }
  void PlayAnimEffect(const void* owner, float distance, const int32_t (&a)[5], int32_t mode) override {
    // Only the first of the five sample numbers is kept.
    plays.push_back({owner, distance, a[0], mode});
    if (mode == 0 && startsPlaying) playing.insert(owner);
  }
  bool IsOwnedSamplePlaying(const void* owner) override { return playing.count(owner) != 0; }
  int32_t OwnedSampleVolume(const void* owner) override {
    auto it = volumes.find(owner);
    return it != volumes.end() ? it->second : 100;
  }
  void SetOwnedSampleVolume(const void* owner, int32_t v) override { volumes[owner] = v; }
  void CameraShake(float radius, const TW3DVector&, float, int32_t ms, bool vertical) override {
    shakes.push_back({radius, static_cast<float>(ms), vertical ? 1.0f : 0.0f});
  }
  void PlaySample(int32_t sample, const TW3DVector&) override { samples.push_back(sample); }
  void SetSamplePitch(int32_t sample, int32_t pitch) override { pitches[sample] = pitch; }
  // Recorded only: playing holds owners, not sample numbers, so a stop leaves it unchanged.
  void StopSample(int32_t sample) override { stopped.push_back(sample); }
  void PlayBankSample(int32_t bank, int32_t sample, const TW3DVector*, const void*, int32_t) override {
    // Shares the list with PlaySample's plain numbers: bank 2, sample 7 is recorded as 2007.
    samples.push_back(bank * 1000 + sample);
  }
  int32_t CountPlays(int32_t mode) const {
    int32_t n = 0;
    for (const Play& p : plays) n += p.mode == mode ? 1 : 0;
    return n;
  }

  bool hasListener = true;
  bool startsPlaying = true;
  TW3DVector listener{0, 0, 0};
  std::vector<Play> plays;
  std::set<const void*> playing;
  std::map<const void*, int32_t> volumes;
  std::vector<std::vector<float>> shakes;
  std::vector<int32_t> samples;
  std::map<int32_t, int32_t> pitches;
  std::vector<int32_t> stopped;
};

}  // namespace psystest
