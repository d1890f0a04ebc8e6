// A capture-output audio system with a temporary folder and registry store,
// and the standard fixture bank.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/mixer.h"
#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_logger.h"
#include "platform/win/registry.h"
#include "tests/platform_audio/test_wave.h"
#include "tools/soundbank/bank_writer.h"
#include "twaudio/tw_audio.h"
#include "tests/support/temp_dir.h"

namespace audiotest {

constexpr std::uint32_t kRate = 22050;

// Sample numbers of the standard bank.
enum : std::uint32_t {
  // Numbers count from 1 and follow the order of the records, so number n is records[n - 1]; tests
  // that alter a record rely on this.
  kSine = 1,      // 440 Hz, 0.5 s, PCM
  kDc = 2,        // constant level, 1 s, PCM (shows clicks)
  kAdpcm = 3,     // 440 Hz, 0.5 s, MS-ADPCM
  kBed = 4,       // loop bed atmosphere (interval 0)
  kOneShot = 5,   // one-shot atmosphere (interval 10)
  kEmpty = 6,     // 44-byte image: never played
  kPriority = 7,  // priority 5
  kDisabled = 8,  // not enabled
  kTyped2 = 9,    // bank default type 2, long sine
  kShared = 10,   // shares the image of kSine
  // Equals the last valid number, so kCount + 1 is the first one outside the bank.
  kCount = 10,
};

// The order of the records below must match the enum above; a record added in the middle shifts
// every later number.
inline soundbank::Bank StandardBank() {
  using namespace soundbank;
  Bank b;
  // Each caller finishes with the returned reference before the next add, so growth of the records
  // cannot leave it dangling.
  auto add = [&](std::vector<std::uint8_t> image) -> Record& {
    Record r;
    r.image = std::move(image);
    b.records.push_back(r);
    return b.records.back();
  };
  add(PcmWave(Sine(kRate / 2, 440, kRate), kRate)).path = "c:\\snd\\sine.wav";
  add(PcmWave(std::vector<std::int16_t>(kRate, 12000), kRate));
  add(MsAdpcmWave(Sine(kRate / 2, 440, kRate), kRate));
  {
    Record& r = add(PcmWave(Sine(kRate / 4, 220, kRate), kRate));
    r.atmosInterval = 0;
    r.atmosSampleNumber = kBed;
  }
  {
    Record& r = add(PcmWave(Sine(kRate / 10, 880, kRate), kRate));
    r.atmosInterval = 10;
    r.atmosSampleNumber = kOneShot;
  }
  add(PcmWave({}, kRate));
  add(PcmWave(Sine(kRate, 330, kRate), kRate)).priority = 5;
  add(PcmWave(Sine(kRate, 330, kRate), kRate)).enabled = 0;
  {
    Record& r = add(PcmWave(Sine(kRate * 2, 550, kRate), kRate));
    // The mask marks the type as a default supplied by the bank; the value itself follows.
    r.defaultsMask = kDefType;
    r.type = 2;
  }
  {
    Record r;
    // This index counts from 0, so 0 means the first record, which is sample number 1, kSine.
    r.shareImageOf = 0;
    b.records.push_back(r);
  }
  return b;
}

using testwave::Rms;

// SetUp constructs the system but does not call Create, so a test can still change settings such
// as MaxSamp first. A derived SetUp calls this one before its own steps, and a derived TearDown
// releases its banks before calling the base, which destroys the system.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegistrySetStorePath((dir / "registry").string());
    platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
    TWAssertSetAnswer(TW_ASSERT_CORRECT);
    sys = std::make_unique<TW_AudioSystem>();
    sys->HeapSwitch = 1;
  }
  void TearDown() override {
    // The system goes first, while the registry store still points into the test's folder.
    sys.reset();
    platform::RegistrySetStorePath("");
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string WriteBank(const std::string& name, const soundbank::Bank& bank) {
    EXPECT_TRUE(soundbank::WriteBank(Path(name), bank));
    return Path(name);
  }
  void WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    FILE* f = std::fopen(Path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector still leaves a file, of length 0.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  platform::audio::Mixer* Mixer() { return sys->TWWaveGetQMixerDirectSoundObject(); }
  // Renders `ms` of output and delivers the done reports.
  std::vector<std::int16_t> Render(std::uint32_t ms) {
    // Throws away what earlier rendering captured, so the result holds this call's output alone.
    Mixer()->TakeCapture();
    // Whole samples, rounded down: 20 ms is 441 and 50 ms is 1102.
    Mixer()->RenderCapture(ms * kRate / 1000);
    Mixer()->Pump();
    return Mixer()->TakeCapture();
  }
  std::uint32_t LastError() { return TWSyslog.GetCode(); }
  TW_SamplePlayOptions Options(TW_AudioBank* bank, std::uint32_t number, std::uintptr_t owner = 1) {
    TW_SamplePlayOptions o;
    o.Bank = bank;
    o.SampleNumber = number;
    o.Owner = owner;
    return o;
  }

  // Declared before dir, which refers into it, and before sys, so that on destruction the folder
  // outlives the system.
  testsupport::TempDir temp{"veldmark-twaudio"};

  const std::filesystem::path& dir = temp.Path();
  std::unique_ptr<TW_AudioSystem> sys;
};

}  // namespace audiotest
