// soundbank: builds a sound bank from WAV files.
//   soundbank <out.sad> [--adpcm] <in.wav>...
// Each WAV becomes one sample record (numbered from 1 in argument order) with
// the plain defaults; with --adpcm, 16-bit mono PCM inputs are stored as
// MS-ADPCM.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/riff.h"
#include "tools/soundbank/bank_writer.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: soundbank <out.sad> [--adpcm] <in.wav>...\n");
    return 2;
  }
  soundbank::Bank bank;
  bool adpcm = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--adpcm") == 0) {
      adpcm = true;
      continue;
    }
    std::ifstream in(argv[i], std::ios::binary);
    if (!in.is_open()) {
      std::fprintf(stderr, "soundbank: cannot read %s\n", argv[i]);
      return 1;
    }
    std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::audio::RiffWave wave;
    const auto err = platform::audio::ParseRiffWave(image.data(), image.size(), &wave);
    if (err != platform::audio::RiffError::None) {
      std::fprintf(stderr, "soundbank: %s: %s\n", argv[i], platform::audio::RiffErrorText(err));
      return 1;
    }
    soundbank::Record r;
    r.path = argv[i];
    if (adpcm && wave.format.tag == 1 && wave.format.channels == 1 && wave.format.bitsPerSample == 16) {
      std::vector<std::int16_t> samples(wave.dataSize / 2);
      for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<std::int16_t>(platform::audio::ReadLE16(wave.data + 2 * k));
      r.image = soundbank::MsAdpcmWave(samples, wave.format.samplesPerSec);
    } else {
      r.image = std::move(image);
    }
    bank.records.push_back(std::move(r));
  }
  if (!soundbank::WriteBank(argv[1], bank)) {
    std::fprintf(stderr, "soundbank: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
