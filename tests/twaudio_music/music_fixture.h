// Music banks made at test time: a signal encoded to Layer II, cut into
// chunks of 21 frames, written as a music bank.
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "tests/twaudio/audio_fixture.h"
#include "tests/twaudio_music/mp2_fixture.h"

namespace musictest {

constexpr int kRate = 22050;
constexpr std::uint32_t kChunkFrames = 24192;

// Whole frames of a Layer II stream (MPEG-1 or lower sampling frequencies).
inline std::vector<std::vector<std::uint8_t>> SplitFrames(const std::vector<std::uint8_t>& mp2) {
  static const int kBr[2][16] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                 {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  static const int kRates[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};
  std::vector<std::vector<std::uint8_t>> frames;
  std::size_t at = 0;
  while (at + 4 <= mp2.size()) {
    const int lsf = (mp2[at + 1] & 0x08) ? 0 : 1;
    const std::size_t len = static_cast<std::size_t>(144 * kBr[lsf][mp2[at + 2] >> 4] * 1000 /
                                                         kRates[lsf][(mp2[at + 2] >> 2) & 3] +
                                                     ((mp2[at + 2] >> 1) & 1));
    if (at + len > mp2.size()) break;
    frames.emplace_back(mp2.begin() + static_cast<std::ptrdiff_t>(at), mp2.begin() + static_cast<std::ptrdiff_t>(at + len));
    at += len;
  }
  return frames;
}

struct MusicBankParams {
  int chunks = 3;
  std::uint16_t group = 0;
  std::vector<std::string> markers;  // per chunk
  int channels = 2;
};

// The bank file's bytes; the records carry the stream's rate and format.
inline std::vector<std::uint8_t> MusicBank(const MusicBankParams& params) {
  const auto pcm = mp2test::Signal(static_cast<std::size_t>(params.chunks + 1) * kChunkFrames, params.channels, kRate, 8000);
  const auto mp2 = mp2test::Encode(pcm, {kRate, params.channels, 64, TWOLAME_STEREO, false});
  const auto frames = SplitFrames(mp2);
  soundbank::Bank b;
  b.music = true;
  for (int c = 0; c < params.chunks; ++c) {
    soundbank::Record r;
    for (int f = 0; f < 21; ++f) {
      const auto& fr = frames.at(static_cast<std::size_t>(c * 21 + f));
      r.image.insert(r.image.end(), fr.begin(), fr.end());
    }
    r.musicGroup = params.group;
    if (static_cast<std::size_t>(c) < params.markers.size()) r.markers = params.markers[static_cast<std::size_t>(c)];
    b.records.push_back(r);
  }
  auto file = soundbank::BuildBank(b);
  // Patch the records' wave format (the writer reads it from RIFF images only).
  std::size_t at = 8;
  while (at + 36 <= file.size()) {
    const std::string name(reinterpret_cast<const char*>(file.data() + at));
    const std::uint32_t size = file[at + 32] | (file[at + 33] << 8) | (file[at + 34] << 16) | (std::uint32_t{file[at + 35]} << 24);
    if (name == "TWAudioBankSampleTable") {
      for (int c = 0; c < params.chunks; ++c) {
        std::uint8_t* rec = file.data() + at + 36 + 4 + static_cast<std::size_t>(c) * 640;
        rec[292] = 0x50;
        rec[294] = static_cast<std::uint8_t>(params.channels);
        rec[296] = kRate & 0xFF;
        rec[297] = (kRate >> 8) & 0xFF;
      }
    }
    at += 36 + size;
  }
  return file;
}

class MusicTest : public audiotest::AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sys->MusicSwitch = 1;
  }
  TW_AudioBank* Register(const std::string& name, const MusicBankParams& params, std::uint8_t preload = 1) {
    WriteBytes(name, MusicBank(params));
    return sys->TWBankRegister(Path(name).c_str(), preload);
  }
  // Polls `done` every 2 ms for up to `ms` of real time, rendering `renderMs`
  // of output on each poll.
  bool Until(const std::function<bool()>& done, std::uint32_t ms = 8000, std::uint32_t renderMs = 0) {
    const std::uint32_t start = platform::GetTickCount();
    while (platform::GetTickCount() - start < ms) {
      if (done()) return true;
      if (renderMs) {
        Mixer()->Wait(renderMs);
        Mixer()->Pump();
      }
      platform::Sleep(2);
    }
    return done();
  }
};

}  // namespace musictest
