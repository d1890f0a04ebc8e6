/*
 * Measures how strongly a short stretch of speech sounds in three frequency bands and moves three
 * output weights towards the result. Analyse windows the samples into work, runs SpeechFft on it
 * in place, averages the magnitudes per band and limits the change against the weights already in
 * out. The caller must therefore keep out from one call to the next.
 */
#include "game/help/speechbands.h"

#include <algorithm>
#include <cmath>

void SpeechFft(float* data, int32_t n) {
  // Bit-reversal permutation.
  for (int32_t i = 1, j = 0; i < n; ++i) {
    // Adds one to j from the top bit down: for n = 8, j runs 0, 4, 2, 6, 1, 5, 3, 7. The i < j
    // test swaps each pair once, as a second swap would undo it.
    int32_t bit = n >> 1;
    for (; (j & bit) != 0; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) {
      std::swap(data[2 * i], data[2 * j]);
      std::swap(data[2 * i + 1], data[2 * j + 1]);
    }
  }
  for (int32_t len = 2; len <= n; len <<= 1) {
    const double angle = -2.0 * 3.14159265358979323846 / len;
    const float wr = static_cast<float>(std::cos(angle)), wi = static_cast<float>(std::sin(angle));
    for (int32_t i = 0; i < n; i += len) {
      float cr = 1.0f, ci = 0.0f;
      for (int32_t k = 0; k < len / 2; ++k) {
        float* a = data + 2 * (i + k);
        float* b = data + 2 * (i + k + len / 2);
        const float tr = b[0] * cr - b[1] * ci, ti = b[0] * ci + b[1] * cr;
        b[0] = a[0] - tr;
        b[1] = a[1] - ti;
        a[0] += tr;
        a[1] += ti;
        // Turns the factor by one more step of the angle, so sine and cosine are computed just
        // once per pass.
        const float nr = cr * wr - ci * wi;
        ci = cr * wi + ci * wr;
        cr = nr;
      }
    }
  }
}

void SpeechBandAnalyser::Analyse(float* out, float frameTime, float playTime, const int16_t* samples, int32_t count,
                                 int32_t rate, float* work, int32_t window) {
  out[0] = playTime;
  if (samples == nullptr || work == nullptr || window < 2 || count < window || rate <= 0) return;
  const int32_t n = window;
  const auto position = static_cast<int64_t>((lookAheadMs / 1000.0f + frameTime + playTime) * static_cast<float>(rate));
  // The clamp keeps the window inside the samples at both ends of the line. At position 8000 with
  // a window of 512 it starts at 7744.
  const int64_t start = std::clamp<int64_t>(position - n / 2, 0, count - n);
  // A triangle window over the samples, scaled into -1 .. 1.
  const float b = 1.0f / (static_cast<float>(n) * 32768.0f);
  float w = 0.0f;
  for (int32_t i = 0; i < n; ++i) {
    w += i < n / 2 ? b : -b;
    work[2 * i] = w * static_cast<float>(samples[start + i]);
    work[2 * i + 1] = 0.0f;
  }
  SpeechFft(work, n);
  // The magnitudes overwrite the complex values they come from. This works only in rising order,
  // because entry i is written after 2i and 2i + 1 are read.
  for (int32_t i = 0; i < n; ++i)
    work[i] = std::sqrt((work[2 * i] * work[2 * i] + work[2 * i + 1] * work[2 * i + 1]) / static_cast<float>(n));
  float e[3];
  float sum = 0.0f;
  for (int32_t k = 0; k < 3; ++k) {
    // At 16000 Hz and a window of 512, the band 200..400 covers bins 6 to 11.
    const int32_t a = std::min(n, static_cast<int32_t>(bands[k].low / static_cast<float>(rate) * static_cast<float>(n)));
    const int32_t z = std::min(n, static_cast<int32_t>(bands[k].high / static_cast<float>(rate) * static_cast<float>(n)));
    float m = 0.0f;
    if (z > a) {
      for (int32_t i = a; i < z; ++i) m += work[i];
      m /= static_cast<float>(z - a);
    }
    e[k] = m * bands[k].weight;
    sum += e[k];
  }
  // Silence leaves the old energies standing, but total becomes 0, so every target is 0 and the
  // mouth closes gradually.
  if (sum < floor) sum = 0.0f;
  total = sum;
  if (sum != 0.0f)
    for (int32_t k = 0; k < 3; ++k) energies[k] = (e[k] * e[k]) / (sum * sum);
  // The dominant band; with equal tops the later one.
  int32_t d = 2;
  if (energies[0] > energies[1] && energies[0] > energies[2]) d = 0;
  else if (energies[1] > energies[2] && energies[1] > energies[0]) d = 1;
  const float amplitude = std::min(gain * total, 1.0f);
  const float s = frameTime * speed * 0.18f;
  float weights[3];
  float wsum = 0.0f;
  for (int32_t k = 0; k < 3; ++k) {
    float target = 0.0f;
    if (energies[d] > 0.0f) {
      const float r = energies[k] / energies[d];
      target = r * r * amplitude;
    }
    const int32_t slot = std::clamp(outputs[k], 0, 2);
    const float old = out[1 + slot];
    float v = target;
    // With a frame of 1/30 second and speed 40, s is 0.24: a weight falls by 0.24 at most and
    // rises by 0.48.
    if (old - v > s) v = old - s;
    if (v - old > 2.0f * s) v = old + 2.0f * s;
    weights[k] = v;
    wsum += v;
  }
  // Weights of 0.9, 0.6 and 0 add up to 1.5 and become 0.6, 0.4 and 0.
  for (int32_t k = 0; k < 3; ++k) out[1 + std::clamp(outputs[k], 0, 2)] = wsum > 1.0f ? weights[k] / wsum : weights[k];
}
