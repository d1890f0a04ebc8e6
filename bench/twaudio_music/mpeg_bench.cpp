// Layer II decoding speed as a multiple of real time on one core, ours
// against libmpg123 on the same stream (10 s of 44.1 kHz stereo, 192 kbit/s).
#include <benchmark/benchmark.h>

#include "tests/twaudio_music/mp2_fixture.h"
#include "twaudio/mpeg/mpeg_audio.h"

namespace {

// Both benchmarks decode one shared stream, start to finish, in each iteration. The stream is
// encoded on the first call to Stream, which each benchmark makes before its timed loop, so
// encoding stays out of the figures.
constexpr double kSeconds = 10.0;

const std::vector<std::uint8_t>& Stream() {
  static const auto mp2 = mp2test::Encode(mp2test::Signal(static_cast<std::size_t>(44100 * kSeconds), 2, 44100),
                                          {44100, 2, 192, TWOLAME_STEREO, false});
  return mp2;
}

void BM_DecodeOurs(benchmark::State& state) {
  const auto& mp2 = Stream();
  // Packs the stream's first four bytes big-endian, as Reset takes them. The first byte is widened
  // to unsigned before the shift because 0xFF << 24 does not fit a signed int.
  const std::uint32_t header = (std::uint32_t{mp2[0]} << 24) | (mp2[1] << 16) | (mp2[2] << 8) | mp2[3];
  TWMpegDecodedBlock out;
  for (auto _ : state) {
    TWMpegAudioDecoder d;
    d.Reset(header);
    d.DecodeBlock(mp2.data(), static_cast<std::uint32_t>(mp2.size()), &out);
    benchmark::DoNotOptimize(out.raw_data.data());
  }
  // Audio seconds decoded per measured second: 20 iterations in 0.5 s give 10 * 20 / 0.5 = 400.
  state.counters["x_realtime"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOurs)->Unit(benchmark::kMillisecond);

void BM_DecodeMpg123(benchmark::State& state) {
  const auto& mp2 = Stream();
  for (auto _ : state) {
    auto pcm = mp2test::Oracle(mp2);
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["x_realtime"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeMpg123)->Unit(benchmark::kMillisecond);

}  // namespace
