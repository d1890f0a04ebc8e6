/*
 * Turns a stream of samples into a tempo, a beat count and a strength. The capture's call-back
 * hands buffers to AddSamples, which cuts them into hops, and AnalyseHop carries each hop from
 * level to spectrum to flux to onset to histogram peak. State lives in the analyser between hops,
 * so samples must arrive in order and from one thread at a time. Results leave through atomics
 * that the reader may poll at any moment.
 */
#include "game/help/tempodetector.h"

#include <algorithm>
#include <cmath>

#include "game/help/speechbands.h"
#include "platform/win/clock.h"

namespace {
constexpr int32_t kMinBpm = 81, kMaxBpm = 162;
constexpr float kWeights[11] = {1, 2, 4, 7, 9, 10, 9, 7, 4, 2, 1};
}  // namespace

// clock_ has to be set before Reset, which calls Now.
TempoAnalyser::TempoAnalyser(uint32_t (*clockMs)()) : clock_(clockMs) { Reset(); }

uint32_t TempoAnalyser::Now() const { return clock_ != nullptr ? clock_() : platform::GetTickCount(); }

void TempoAnalyser::Start() {
  if (running_.load()) return;
  running_.store(true);
  Reset();
}

bool TempoAnalyser::Stop() { return running_.exchange(false); }

// Puts the last strong beat ten seconds into the past, so that a reader sees no recent one. The
// tempo, the onset history, the flux average and the beat phase are kept.
void TempoAnalyser::Reset() {
  onsetIndex_ = 0;
  flux_ = fast_ = slow_ = 0.0f;
  writeIndex_ = 0;
  gain_.store(1.0f);
  window_.fill(0.0f);
  spectrum_.fill(0.0f);
  previous_.fill(0.0f);
  strongBeat_.store(Now() - 10000u);
}

void TempoAnalyser::Restart() {
  const bool was = Stop();
  Reset();
  if (was) Start();
}

float TempoAnalyser::FoldBpm(float bpm) {
  // Zero would double for ever in the loop below; the negated test also lets NaN out.
  if (!(bpm > 0.0f)) return bpm;
  while (bpm < 81.0f) bpm *= 2.0f;
  while (bpm >= 163.0f) bpm *= 0.5f;
  return bpm;
}

int32_t TempoAnalyser::Candidate(int32_t hops) {
  // Five hops last 29 ms, or 2067 beats a minute, which halves four times to 129.2 and rounds to
  // 129.
  const float bpm = FoldBpm(60.0f / (static_cast<float>(hops) * static_cast<float>(kHop) / static_cast<float>(kRate)));
  return static_cast<int32_t>(bpm + 0.5f);
}

void TempoAnalyser::AddSamples(const int16_t* samples, int32_t count) {
  if (!running_.load() || samples == nullptr) return;
  for (int32_t i = 0; i < count; ++i) {
    // New samples fill the last 128 places of the window, after 384 older ones. writeIndex_
    // outlives the call, so a buffer may end in the middle of a hop.
    window_[static_cast<size_t>(384 + writeIndex_)] = static_cast<float>(samples[i]) / 32768.0f;
    if (++writeIndex_ == kHop) {
      AnalyseHop();
      std::copy(window_.begin() + kHop, window_.end(), window_.begin());
      writeIndex_ = 0;
    }
  }
}

void TempoAnalyser::AnalyseHop() {
  // 1. Level and gain.
  float s = 0.0f;
  for (float v : window_) s += v * v;
  fast_ += (s / static_cast<float>(kWindow) - fast_) * 0.9f;
  slow_ += (fast_ - slow_) * 0.01f;
  // The slow level jumps up with a louder sound and sinks by 1% a hop, so the gain drops at once
  // and recovers gradually. The floor of 0.01 limits the gain to 100.
  if (fast_ > slow_) slow_ = fast_;
  if (slow_ < 0.01f) slow_ = 0.01f;
  const float gain = 1.0f / slow_;
  gain_.store(gain);
  // 2, 3. The triangle-weighted window's spectrum.
  for (int32_t i = 0; i < kWindow; ++i) {
    const float w = i <= 256 ? static_cast<float>(i) / 256.0f : static_cast<float>(kWindow - i) / 256.0f;
    spectrum_[static_cast<size_t>(2 * i)] = window_[static_cast<size_t>(i)] * gain * w;
    spectrum_[static_cast<size_t>(2 * i + 1)] = 0.0f;
  }
  SpeechFft(spectrum_.data(), kWindow);
  // 4. Flux over bins 32..255.
  float flux = 0.0f;
  for (int32_t k = 0; k < 256; ++k) {
    const float re = spectrum_[static_cast<size_t>(2 * k)], im = spectrum_[static_cast<size_t>(2 * k + 1)];
    const float m = std::sqrt(std::sqrt(re * re + im * im));
    // Magnitudes are packed into the front of the same array; index k is at most 2k, so no bin
    // still to be read is overwritten.
    spectrum_[static_cast<size_t>(k)] = m;
    if (k < 32) continue;
    float& p = previous_[static_cast<size_t>(k)];
    // Rises alone count as flux. The remembered level follows a rise at once and a fall by a tenth
    // a hop, so a flickering bin adds little.
    if (m > p) {
      flux += m - p;
      p = m;
    } else {
      p += (m - p) * 0.1f;
    }
  }
  flux_ = flux;
  const int32_t n = ++hopsSinceOnset_;
  const int32_t tempo = tempo_.load();
  if (flux <= fluxAverage_) {
    fluxAverage_ += (flux - fluxAverage_) * 0.05f;
  } else {
    // Tested before the average jumps to this flux below. With an average of 10, a flux of 16 is
    // an onset, while 14 just lifts the average.
    const bool onset = flux > 1.5f * fluxAverage_ && n > 4;
    if (onset) {
      const int32_t bpm = Candidate(n);
      onsetIndex_ = (onsetIndex_ + 1) % 32;
      onsetTempos_[static_cast<size_t>(onsetIndex_)] = bpm;
      onsetFluxes_[static_cast<size_t>(onsetIndex_)] = flux;
      // A stronger onset may lie further from the expected beat: a flux of 25 allows 0.1 of a beat
      // either way, and 0.2 is the limit.
      const float q = std::min(flux * 0.004f, 0.2f);
      if (beatPhase_ < q || beatPhase_ > 1.0f - q) {
        beatCount_.fetch_add(1);
        beatPhase_ = 0.0f;
      }
      histogram_.fill(0.0f);
      for (size_t j = 0; j < 32; ++j) {
        const int32_t b = onsetTempos_[j];
        if (b == 0) continue;
        // Each onset also votes at 0.3 weight for three quarters of its tempo: 120 backs 90, and
        // 100 gives 75, doubled to 150.
        int32_t h = 3 * b / 4;
        if (h < kMinBpm) h *= 2;
        for (int32_t t = 0; t <= 10; ++t) {
          const int32_t i1 = b - 5 + t, i2 = h - 5 + t;
          if (i1 >= 0 && i1 < 200) histogram_[static_cast<size_t>(i1)] += onsetFluxes_[j] * kWeights[t];
          if (i2 >= 0 && i2 < 200) histogram_[static_cast<size_t>(i2)] += onsetFluxes_[j] * kWeights[t] * 0.3f;
        }
      }
      hopsSinceOnset_ = 0;
    }
    fluxAverage_ = flux;
    if (onset) {
      float highest = 0.0f, sum = 0.0f;
      int32_t at = tempo;
      for (int32_t b = kMinBpm; b <= kMaxBpm; ++b) {
        const float v = histogram_[static_cast<size_t>(b)];
        sum += v;
        if (v > highest) {
          highest = v;
          at = b;
        }
      }
      // The peak must exceed 2.5 times the mean of the 82 tempos; otherwise the old tempo stands.
      if (highest > sum / 82.0f * 2.5f) {
        strength_.store(highest);
        tempo_.store(at);
        if (highest > peakThreshold_) strongBeat_.store(Now());
      }
    }
  }
  // 10. The beat phase moves on.
  beatPhase_ += static_cast<float>(tempo_.load()) / 60.0f * static_cast<float>(kHop) / static_cast<float>(kRate);
  beatPhase_ -= static_cast<float>(static_cast<int32_t>(beatPhase_));
}

// ---- the capture ----

TempoDetector::TempoDetector() { analyser_.Start(); }

TempoDetector::~TempoDetector() {
  // The capture holds a pointer to this object, so it is released while the analyser still exists.
  Close();
  analyser_.Stop();
}

bool TempoDetector::Open() {
  if (device_ != nullptr) return true;
  if (platform::audio::WaveInDeviceCount() == 0) {
    problem_ = "no microphone";
    return false;
  }
  device_ = platform::audio::WaveIn::Open(TempoAnalyser::kRate, 256, &TempoDetector::OnSamples, this);
  if (device_ == nullptr) {
    problem_ = "the microphone cannot be opened";
    return false;
  }
  problem_ = "";
  return true;
}

void TempoDetector::Close() { device_.reset(); }

void TempoDetector::OnSamples(const int16_t* samples, int32_t count, void* user) {
  auto* self = static_cast<TempoDetector*>(user);
  self->analyser_.AddSamples(samples, count);
}
