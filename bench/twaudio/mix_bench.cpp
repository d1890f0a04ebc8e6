// Mixing cost of one second of output with 16 playing 3-D channels, through
// the audio library (capture output, so only the mixing is measured). The
// "core_fraction" counter is the share of one core that real-time output
// of that mix takes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/twlog/tw_logger.h"
#include "tools/soundbank/bank_writer.h"
#include "twaudio/tw_audio.h"

namespace {

void BM_Mix16Channels3D(benchmark::State& state) {
  const std::uint32_t rate = static_cast<std::uint32_t>(state.range(0));
  platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
  TWLogSetEcho(0);
  const auto path = (std::filesystem::temp_directory_path() / "veldmark-bench-mix.sad").string();
  soundbank::Bank b;
  for (int i = 0; i < 4; ++i) {
    soundbank::Record r;
    r.image = soundbank::PcmWave(soundbank::Sine(22050, 220.0 * (i + 1), 22050), 22050);
    b.records.push_back(r);
  }
  soundbank::WriteBank(path, b);
  auto sys = std::make_unique<TW_AudioSystem>();
  sys->HardwareRate = rate;
  sys->Create();
  TW_AudioBank* bank = sys->TWBankRegister(path.c_str(), 1);
  for (std::uintptr_t owner = 0; owner < 16; ++owner) {
    TW_SamplePlayOptions o;
    o.Bank = bank;
    o.SampleNumber = static_cast<std::uint32_t>(owner % 4 + 1);
    o.Owner = owner;
    o.Is3D = 1;
    o.Loops = -1;
    o.XPos = static_cast<float>(owner) * 3.0f - 20.0f;
    o.ZPos = 10.0f;
    o.Pitch = 90 + static_cast<std::uint32_t>(owner);  // resampling on every channel
    sys->TWSamplePlay(o);
  }
  platform::audio::Mixer* mixer = sys->TWWaveGetQMixerDirectSoundObject();
  std::vector<std::int16_t> out(static_cast<std::size_t>(rate) * 2);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // One second of output in the device's usual 1024-frame blocks.
    for (std::uint32_t at = 0; at < rate; at += 1024)
      mixer->Render(out.data() + 2 * at, std::min<std::uint32_t>(1024, rate - at));
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["core_fraction"] = seconds / static_cast<double>(state.iterations());
  sys->TWBankRelease(bank);
  sys->Shutdown();
  std::filesystem::remove(path);
}

BENCHMARK(BM_Mix16Channels3D)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

}  // namespace
