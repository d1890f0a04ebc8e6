// SpeechBandAnalyser: turns the samples of a spoken line around the play
// position into up to three mouth-shape weights. A short window is taken a
// little ahead of the play time, its magnitude spectrum measured in three
// frequency bands, and each band's share of the loudest one drives one
// output weight, which may fall by at most s and rise by at most 2s a call
// (s = frame time x speed x 0.18).
//
// Contract: main thread, a plain record owned by its caller (one per adviser
// character); the samples, the output array and the work buffer are the
// caller's. LOCAL-ONLY: it moves the advisers' mouths and nothing else.
#pragma once

#include <cstdint>

struct SpeechBand {
  float low = 0.0f;   // Hz
  float high = 0.0f;  // Hz
  float weight = 1.0f;
};

struct SpeechBandAnalyser {
  float lookAheadMs = 0.0f;
  float floor = 0.05f;
  float gain = 2.5f;
  float speed = 40.0f;
  SpeechBand bands[3] = {{200.0f, 400.0f, 0.85f}, {400.0f, 700.0f, 1.1f}, {700.0f, 10000.0f, 10.0f}};
  int32_t outputs[3] = {0, 1, 2};
  float energies[3] = {0.0f, 0.0f, 0.0f};
  float total = 0.0f;

  // out[0] gets the play time, out[1 + outputs[k]] band k's weight (out has
  // at least 4 floats). work holds 2 x window floats; window is a power of
  // two. Nothing happens without samples or with fewer than `window`.
  void Analyse(float* out, float frameTime, float playTime, const int16_t* samples, int32_t count, int32_t rate,
               float* work, int32_t window);
};

// In-place complex FFT of n points (a power of two), interleaved re, im.
void SpeechFft(float* data, int32_t n);
