// The microphone tempo detector: while the player's profile asks for it
// ("CreatureDanceLineIn"), the sound card's input is captured as 16-bit mono
// at 22050 Hz, cut into hops of 128 samples, and the rise of spectral energy
// per hop (flux over a 512-sample window) marks onsets; the time between
// onsets, folded into 81..162 beats a minute, votes into a histogram whose
// peak is the tempo. The creature's dance reads the tempo, the beat count
// (cleared by its reader), the strength and the time of the last strong beat.
//
// Contract: the analysis runs on the capture thread (TempoDetector's
// call-back) or the caller's thread (tests); what the game thread reads is
// atomic 32-bit words, no lock. LOCAL-ONLY: it reads this machine's
// microphone and feeds only the look of a dance.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/wavein.h"

class TempoAnalyser {
 public:
  static constexpr int32_t kRate = 22050;
  static constexpr int32_t kHop = 128;
  static constexpr int32_t kWindow = 512;

  // `clockMs` stamps strong beats (the platform's tick count when null).
  explicit TempoAnalyser(uint32_t (*clockMs)() = nullptr);

  void Start();
  // Answers the previous running flag.
  bool Stop();
  void Reset();
  void Restart();
  // 16-bit samples; ignored while stopped.
  void AddSamples(const int16_t* samples, int32_t count);

  // ---- read by the game thread ----
  int32_t Tempo() const { return tempo_.load(); }
  // The beats since the last call; the count starts again at 0.
  int32_t TakeBeatCount() { return beatCount_.exchange(0); }
  int32_t BeatCount() const { return beatCount_.load(); }
  float Strength() const { return strength_.load(); }
  float Gain() const { return gain_.load(); }
  uint32_t StrongBeatTime() const { return strongBeat_.load(); }
  float PeakThreshold() const { return peakThreshold_; }
  bool Running() const { return running_.load(); }
  // The candidate of the newest onset (0: none yet), and the onset count.
  int32_t LastCandidate() const { return onsetTempos_[static_cast<size_t>(onsetIndex_)]; }
  float SlowLevel() const { return slow_; }
  float Histogram(int32_t bpm) const { return bpm >= 0 && bpm < 200 ? histogram_[static_cast<size_t>(bpm)] : 0.0f; }

  // The candidate tempo of an onset n hops after the previous one.
  static int32_t Candidate(int32_t hops);
  static float FoldBpm(float bpm);

 private:
  void AnalyseHop();
  uint32_t Now() const;

  uint32_t (*clock_)();
  float peakThreshold_ = 1000.0f;
  float fluxAverage_ = 0.0f;
  std::array<float, 2 * kWindow> spectrum_{};
  std::array<float, 256> previous_{};
  std::array<float, kWindow> window_{};
  int32_t writeIndex_ = 0;
  std::atomic<bool> running_{false};
  float flux_ = 0.0f, fast_ = 0.0f, slow_ = 0.0f;
  std::atomic<float> gain_{1.0f};
  std::atomic<int32_t> beatCount_{0};
  std::atomic<int32_t> tempo_{120};
  int32_t hopsSinceOnset_ = 0;
  int32_t onsetIndex_ = 0;
  float beatPhase_ = 0.0f;
  std::array<int32_t, 32> onsetTempos_{};
  std::array<float, 32> onsetFluxes_{};
  std::array<float, 200> histogram_{};
  std::atomic<float> strength_{0.0f};
  std::atomic<uint32_t> strongBeat_{0};
};

// The capture feeding an analyser.
class TempoDetector {
 public:
  TempoDetector();
  ~TempoDetector();
  // Opens and starts the capture: true when it runs. Without a capture
  // device it answers false and Problem() says "no microphone".
  bool Open();
  void Close();
  bool IsOpen() const { return device_ != nullptr; }
  const char* Problem() const { return problem_; }
  TempoAnalyser& Analyser() { return analyser_; }
  // The two values the creature's dance keeps here.
  float dancePhase = 0.0f;
  float danceBeat = 0.0f;

 private:
  static void OnSamples(const int16_t* samples, int32_t count, void* user);
  TempoAnalyser analyser_;
  std::unique_ptr<platform::audio::WaveIn> device_;
  const char* problem_ = "";
};
