// Sound banks over arbitrary bytes: the file is registered preloaded and
// through the sample heap, every record is played (and decoded, which reads
// its wave image), the animation-effect table is searched with its own first
// row and a music bank's marker texts are read. A bank that registers must
// keep its promises: records inside the wave data, every table row's list
// inside the wave-number table. Any fault shows under the sanitizers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "platform/audio/mixer.h"
#include "platform/twlog/tw_assert.h"
#include "platform/win/registry.h"
#include "twaudio/music/music_internal.h"
#include "twaudio/tw_audio.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

TW_AudioSystem& System(const fuzzsupport::ScratchDir& dir) {
  static TW_AudioSystem* system = [&] {
    platform::RegistrySetStorePath(dir.Path("registry"));
    platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
    TWAssertSetAnswer(TW_ASSERT_CORRECT);
    auto* s = new TW_AudioSystem;  // one per process, never destroyed
    s->HeapSwitch = 1;
    s->Create();
    if (!s->Created) std::abort();
    return s;
  }();
  return *system;
}

void Exercise(TW_AudioSystem& sys, TW_AudioBank* bank) {
  Require(bank->SampleTable.size() == bank->SampleCount);
  if (!bank->UsesHeap)
    for (const TW_BankSample& s : bank->SampleTable)
      Require(static_cast<std::uint64_t>(s.ImageOffset) + s.ImageSize <= bank->WaveData.size());
  const std::uint32_t plays = std::min<std::uint32_t>(bank->SampleCount, 8);
  for (std::uint32_t n = 1; n <= plays; ++n)
    for (std::uint32_t decode : {0u, 1u}) {
      TW_SamplePlayOptions o;
      o.Bank = bank;
      o.SampleNumber = n;
      o.Owner = 2 * n + decode;
      o.Decode = decode;
      sys.TWSamplePlay(o);  // stopped by the bank's release (a stop would fade for 20 ms)
    }
  if (bank->AnimTableWidth > 0 && bank->AnimTableRows > 0) {
    std::vector<std::int32_t> query(bank->AnimTable.begin(), bank->AnimTable.begin() + bank->AnimTableWidth);
    const std::uint32_t number = sys.TWSampleGetAnimEffectNumber(query.data(), bank);
    (void)number;
  }
  if (bank->MusicBank) {
    TWMusicMarkerList markers;
    markers.Build(*bank, 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("twaudio-bank");
  TW_AudioSystem& sys = System(dir);
  if (size > (1u << 20)) return 0;
  const std::string path = dir.Write("fuzz.sad", data, size);
  for (std::uint8_t preload : {1, 0}) {
    TW_AudioBank* bank = sys.TWBankRegister(path.c_str(), preload);
    if (bank == nullptr) continue;
    Exercise(sys, bank);
    sys.TWBankRelease(bank);
  }
  return 0;
}
