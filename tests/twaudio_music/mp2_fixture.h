// Layer II fixtures made at test time: a signal the test makes, encoded by
// the twolame library, and the libmpg123 decoding of the same bytes used as
// the reference.
#pragma once
#include <mpg123.h>
#include <twolame.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace mp2test {

// The tests' brace lists fill these by position, so the field order matters. kbps is the total for
// all channels, and Encode ignores mode when channels is 1.
struct EncodeParams {
  int rate = 44100;
  int channels = 2;
  int kbps = 192;
  TWOLAME_MPEG_mode mode = TWOLAME_STEREO;
  bool protect = false;
};

// A two-tone signal with a slow sweep, interleaved.
inline std::vector<std::int16_t> Signal(std::size_t frames, int channels, int rate, double amplitude = 12000) {
  std::vector<std::int16_t> s(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      // The weights 0.6 and 0.4 add up to 1, so the peak stays within amplitude and the cast below
      // fits for amplitudes up to 32767. The low tone is 330 Hz on channel 0 and 440 Hz on channel
      // 1, so swapped channels would show. The sweep's frequency is the derivative of its phase,
      // 1200 + 4000t: 5200 Hz after one second.
      const double v = amplitude * (0.6 * std::sin(2 * M_PI * (330 + 110 * c) * t) +
                                    0.4 * std::sin(2 * M_PI * (1200 + 2000 * t) * t));
      s[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = static_cast<std::int16_t>(v);
    }
  }
  return s;
}

inline std::vector<std::uint8_t> Encode(const std::vector<std::int16_t>& pcm, const EncodeParams& params) {
  twolame_options* o = twolame_init();
  twolame_set_verbosity(o, 0);
  twolame_set_num_channels(o, params.channels);
  twolame_set_in_samplerate(o, params.rate);
  twolame_set_out_samplerate(o, params.rate);
  twolame_set_bitrate(o, params.kbps);
  twolame_set_mode(o, params.channels == 1 ? TWOLAME_MONO : params.mode);
  twolame_set_error_protection(o, params.protect ? TRUE : FALSE);
  std::vector<std::uint8_t> out;
  // The settings above must come before this call, which applies them. A refused combination
  // yields an empty vector.
  if (twolame_init_params(o) != 0) {
    twolame_close(&o);
    return out;
  }
  const int frames = static_cast<int>(pcm.size() / static_cast<std::size_t>(params.channels));
  // Even 384 kbit/s at 32 kHz needs only 1.5 bytes per sample frame; the fixed part leaves room
  // for the flush when the signal is short.
  std::vector<unsigned char> buf(static_cast<std::size_t>(frames) * 4 + 16384);
  std::vector<short> in(pcm.begin(), pcm.end());
  if (params.channels == 1) {
    int n = twolame_encode_buffer(o, in.data(), in.data(), frames, buf.data(), static_cast<int>(buf.size()));
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  } else {
    int n = twolame_encode_buffer_interleaved(o, in.data(), frames, buf.data(), static_cast<int>(buf.size()));
    out.insert(out.end(), buf.begin(), buf.begin() + n);
  }
  // Samples that do not fill a frame of 1152 are still held by the encoder; the flush pads and
  // writes them.
  int n = twolame_encode_flush(o, buf.data(), static_cast<int>(buf.size()));
  out.insert(out.end(), buf.begin(), buf.begin() + n);
  twolame_close(&o);
  return out;
}

// The reference decoding (interleaved 16-bit).
inline std::vector<std::int16_t> Oracle(const std::vector<std::uint8_t>& mp2) {
  std::vector<std::int16_t> out;
#if MPG123_API_VERSION < 46
  mpg123_init();
#endif
  int err = 0;
  mpg123_handle* h = mpg123_new(nullptr, &err);
  if (!h) return out;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clearing the formats first leaves only signed 16-bit output at the listed rates, which the
  // cast to int16_t below relies on.
  mpg123_format_none(h);
  for (long r : {11025L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(h, r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  mpg123_open_feed(h);
  std::vector<unsigned char> buf(1 << 16);
  std::size_t done = 0;
  int rc = mpg123_decode(h, mp2.data(), mp2.size(), buf.data(), buf.size(), &done);
  for (;;) {
    const auto* p = reinterpret_cast<const std::int16_t*>(buf.data());
    // Output is stored before rc is examined, since a call that asks for more input may also have
    // delivered samples. done counts bytes, hence the halving.
    out.insert(out.end(), p, p + done / 2);
    if (rc == MPG123_ERR || rc == MPG123_NEED_MORE) break;
    rc = mpg123_decode(h, nullptr, 0, buf.data(), buf.size(), &done);
    if (rc == MPG123_NEED_MORE && done == 0) break;
  }
  mpg123_delete(h);
  return out;
}

// count is in bytes: 4608 give 2304 samples, and an odd last byte is dropped. Samples are
// little-endian, so FE FF becomes -2.
inline std::vector<std::int16_t> AsSamples(const std::vector<std::uint8_t>& bytes, std::uint32_t count) {
  std::vector<std::int16_t> s(count / 2);
  for (std::size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return s;
}

}  // namespace mp2test
