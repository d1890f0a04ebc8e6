// A sound manager on the capture output in a working folder of its own, with
// small banks written where the game looks for them, a game heap for the
// things samples follow, and surroundings the test sets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameunits.h"
#include "game/help/gaudio.h"
#include "game/help/soundtag.h"
#include "platform/audio/mixer.h"
#include "platform/twlog/tw_assert.h"
#include "tests/support/game_heap.h"
#include "tests/support/temp_dir.h"
#include "tools/soundbank/bank_writer.h"

namespace soundtest {

constexpr std::uint32_t kRate = 22050;

// Samples of the game's effects bank (bank 1).
enum : std::uint32_t {
  kPlain = 1,         // no maximum distance of its own
  kTempleSound = 2,   // category 2
  kFightMuted = 3,    // category 4
  kSceneMuted = 4,    // category 1
  kLong = 5,          // two seconds
  kShortLoop = 6,     // a fifth of a second, with a bank maximum of 500
};

inline std::vector<std::int16_t> Tone(std::uint32_t frames, double hz) {
  std::vector<std::int16_t> out(frames);
  for (std::uint32_t i = 0; i < frames; ++i)
    out[i] = static_cast<std::int16_t>(8000.0 * ((i * static_cast<std::uint32_t>(hz) * 2 / kRate) % 2 == 0 ? 1 : -1));
  return out;
}

inline soundbank::Record Sample(std::uint32_t frames, std::uint16_t category = 0, float maxDistance = 0.0f) {
  soundbank::Record r;
  r.image = soundbank::PcmWave(Tone(frames, 440), kRate);
  r.userParam = category;
  r.maxDistance = maxDistance;
  return r;
}

class FakeSurroundings : public GAudioSurroundings {
 public:
  bool GameReady() override { return ready; }
  bool CameraPosition(TW3DVector* out) override {
    *out = camera;
    return true;
  }
  void RenderView(TW3DVector* e, TW3DVector* l, TW3DVector* u) override {
    *e = eye;
    *l = TW3DVector{eye.x, eye.y, eye.z + 1};
    *u = TW3DVector{0, 1, 0};
  }
  int32_t TempleState() override { return temple; }
  bool WidescreenHeldByScript() override { return widescreen; }
  bool ScriptSoundOff() override { return soundOff; }
  int32_t InteractionMode() override { return mode; }
  int32_t LanguageIndex() override { return 0; }
  bool SkipMusic() override { return true; }
  char CdDriveLetter() override { return 0; }

  bool ready = true;
  TW3DVector camera{0, 0, 0};
  TW3DVector eye{0, 0, 0};
  int32_t temple = 0;
  bool widescreen = false;
  bool soundOff = false;
  int32_t mode = 0;
};

class SoundTest : public testsupport::TempDirTest {
 protected:
  SoundTest() : testsupport::TempDirTest("veldmark-sound") {}

  void SetUp() override {
    platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
    TWAssertSetAnswer(TW_ASSERT_CORRECT);
    soundbank::Bank game;
    game.records.push_back(Sample(kRate / 2));
    game.records.push_back(Sample(kRate / 2, 2));
    game.records.push_back(Sample(kRate / 2, 4));
    game.records.push_back(Sample(kRate / 2, 1));
    game.records.push_back(Sample(kRate * 2));
    game.records.push_back(Sample(kRate / 5, 0, 500.0f));
    Write("audio/sfx/game/ingame.sad", game);
    soundbank::Bank lines;
    lines.records.push_back(Sample(kRate / 2));
    Write("audio/dialogue/HelpSprites.sad", lines);
    Write("audio/dialogue/Villagers.sad", lines);
    // The rain's atmosphere bank: twelve thunder claps heard to 5000 units.
    soundbank::Bank rain;
    for (int i = 0; i < 12; ++i) rain.records.push_back(Sample(kRate / 2, 0, 5000.0f));
    Write("audio/sfx/atmos/rain.sad", rain);
    MakeAudio();
  }
  void TearDown() override { audio.reset(); }

  void Write(const std::string& name, const soundbank::Bank& bank) {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    ASSERT_TRUE(soundbank::WriteBank(File(name), bank));
  }
  void MakeAudio() {
    GAudioConfig config;
    config.heapSize = 4u * 1024u * 1024u;
    config.music = false;
    audio = std::make_unique<GAudio>(&world, config);
    ASSERT_EQ(audio->IsWaveInstalled(), 1);
  }
  // The number of plays the manager asked the library for.
  std::uint32_t Plays() { return audio->System()->TWSampleGetPlayRequestCount(); }
  // Renders `ms` of output and delivers the mixer's done reports.
  void Render(std::uint32_t ms) {
    platform::audio::Mixer* m = audio->System()->TWWaveGetQMixerDirectSoundObject();
    m->RenderCapture(ms * kRate / 1000);
    m->Pump();
    m->TakeCapture();
  }
  // A thing of the game heap at a world point (x, z).
  GameThingWithPos* MakeThing(float x, float z) {
    auto* t = new (__FILE__, __LINE__) GameThingWithPos();
    t->position = MapCoords(WorldToMapUnits(x), WorldToMapUnits(z));
    return t;
  }

  testsupport::ScopedGameHeap heap;
  FakeSurroundings world;
  std::unique_ptr<GAudio> audio;
};

}  // namespace soundtest
