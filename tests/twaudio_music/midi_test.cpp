#include "platform/win/threads.h"
#include "tests/twaudio/audio_fixture.h"

namespace {

using audiotest::AudioTest;
using audiotest::Rms;

void VarLen(std::vector<std::uint8_t>* v, std::uint32_t n) {
  std::uint8_t bytes[4];
  int k = 0;
  bytes[k++] = n & 0x7F;
  while (n >>= 7) bytes[k++] = static_cast<std::uint8_t>(0x80 | (n & 0x7F));
  while (k--) v->push_back(bytes[k]);
}

// One track at 384 ticks a beat (120 beats a minute): a piano note from tick
// 400 to 1400, the end of the track at 1600; with `loop`, controller 116 at
// tick 384 and 117 at tick 1536.
std::vector<std::uint8_t> SmfFile(bool loop) {
  struct Ev {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Ev> evs = {{0, {0xC0, 0}}, {400, {0x90, 60, 100}}, {1400, {0x80, 60, 0}}, {1600, {0xFF, 0x2F, 0}}};
  if (loop) {
    evs.insert(evs.begin() + 1, {384, {0xB0, 116, 0}});
    evs.insert(evs.end() - 1, {1536, {0xB0, 117, 0}});
  }
  std::vector<std::uint8_t> track;
  std::uint32_t clock = 0;
  for (const Ev& e : evs) {
    VarLen(&track, e.tick - clock);
    clock = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  std::vector<std::uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0x80, 'M', 'T', 'r', 'k'};
  const auto n = static_cast<std::uint32_t>(track.size());
  for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<std::uint8_t>(n >> s));
  f.insert(f.end(), track.begin(), track.end());
  return f;
}

class MidiTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    sys->MidiSwitch = 1;
    sys->Create();
    ASSERT_EQ(sys->TWMidiIsInstalled(), 1u);
    WriteBytes("loop.mid", SmfFile(true));
    WriteBytes("once.mid", SmfFile(false));
  }
  // Renders `ms` of output a little at a time so the synthesiser keeps ahead.
  std::vector<std::int16_t> Play(std::uint32_t ms) {
    std::vector<std::int16_t> out;
    for (std::uint32_t t = 0; t < ms; t += 10) {
      platform::Sleep(4);
      Mixer()->Wait(10);
      Mixer()->Pump();
      auto part = Mixer()->TakeCapture();
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  static std::size_t Frame(double seconds) { return static_cast<std::size_t>(seconds * audiotest::kRate); }
};

TEST_F(MidiTest, LoopsBetweenItsLoopControllers) {
  TW_MidiPlayOptions o;
  TW_MidiInfo* looped = sys->TWMidiPlay(Path("loop.mid").c_str(), o);
  ASSERT_NE(looped, nullptr);
  EXPECT_EQ(looped->loop_start, 768);
  EXPECT_EQ(looped->loop_end, 3072);
  TW_MidiInfo* once = sys->TWMidiPlay(Path("once.mid").c_str(), o);
  ASSERT_NE(once, nullptr);
  EXPECT_EQ(once->loop_start, -1);
  sys->TWMidiStop(looped);
  // The file alone: the note sounds, then silence after the end of the track.
  auto a = Play(4800);
  EXPECT_GT(Rms(a, 0, Frame(0.7), Frame(1.3)), 150.0);
  EXPECT_LT(Rms(a, 0, Frame(3.6), Frame(4.7)), 30.0);
  sys->TWMidiStop(once);
  // Looping: the note comes back with each pass from tick 384 to 1536.
  looped = sys->TWMidiPlay(Path("loop.mid").c_str(), o);
  ASSERT_NE(looped, nullptr);
  auto b = Play(4800);
  EXPECT_GT(Rms(b, 0, Frame(0.7), Frame(1.3)), 150.0);
  EXPECT_GT(Rms(b, 0, Frame(3.6), Frame(4.7)), 150.0);
  sys->TWMidiStopAll();
}

TEST_F(MidiTest, RespondsToVolumeAndPan) {
  const auto level = [&](std::int32_t volume, std::int32_t pan, int side) {
    TW_MidiPlayOptions o;
    o.volume = volume;
    o.pan = pan;
    TW_MidiInfo* slot = sys->TWMidiPlay(Path("once.mid").c_str(), o);
    EXPECT_NE(slot, nullptr);
    const auto out = Play(1400);
    sys->TWMidiStop(slot);
    Play(300);
    return Rms(out, side, Frame(0.6), Frame(1.3));
  };
  const double loud = level(127, 64, 0), quiet = level(30, 64, 0);
  EXPECT_GT(loud, 150.0);
  EXPECT_LT(quiet, loud * 0.5);
  EXPECT_GT(level(127, 0, 0), 3 * level(127, 0, 1));
  EXPECT_GT(level(127, 127, 1), 3 * level(127, 127, 0));
  // A volume change reaches a sequence that is already playing.
  TW_MidiPlayOptions o;
  TW_MidiInfo* slot = sys->TWMidiPlay(Path("once.mid").c_str(), o);
  ASSERT_NE(slot, nullptr);
  sys->TWMidiSetSequenceVolume(slot, 500);
  EXPECT_EQ(slot->volume, 127);
  sys->TWMidiSetSequenceVolume(slot, 0);
  const auto out = Play(1400);
  EXPECT_LT(Rms(out, 0, Frame(0.8), Frame(1.3)), 30.0);
  sys->TWMidiStopAll();
}

TEST_F(MidiTest, SlotsTempoAndDistance) {
  TW_MidiPlayOptions o;
  TW_MidiInfo* slots[3];
  for (auto& s : slots) ASSERT_NE(s = sys->TWMidiPlay(Path("once.mid").c_str(), o), nullptr);
  EXPECT_EQ(sys->TWMidiPlay(Path("once.mid").c_str(), o), nullptr);
  EXPECT_EQ(LastError(), 29u);
  sys->TWMidiSetSequenceTempo(slots[0], 20);
  EXPECT_FLOAT_EQ(slots[0]->tempo, 0.5f);
  sys->TWMidiSetSequenceTempo(slots[0], 400);
  EXPECT_FLOAT_EQ(slots[0]->tempo, 2.0f);
  sys->TWMidiStopAll();
  EXPECT_EQ(slots[0]->segment, nullptr);
  EXPECT_FLOAT_EQ(slots[0]->tempo, 1.0f);

  o.use_3d = 1;
  o.max_distance = 500;
  o.position = {0, 0, 600};
  TW_MidiInfo* far = sys->TWMidiPlay(Path("once.mid").c_str(), o);
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->distance_volume, -10000);
  sys->TWMidiSetSequencePan(far, 0);  // a 3-D sequence has no pan
  EXPECT_EQ(far->pan, 64);
  sys->TWMidiSetSequence3DPosition(far, 0, 0, 100);
  EXPECT_EQ(far->distance_volume, 0);
  // The listener walking away silences it; walking back brings it back.
  const TWAudioPoint front{0, 0, 1}, up{0, 1, 0};
  TWAudioPoint at{0, 0, -700}, ahead{0, 0, -699};
  sys->TWListenerUpdate(&at, &ahead, &up);
  EXPECT_EQ(far->distance_volume, -10000);
  at = {0, 0, 0};
  sys->TWListenerUpdate(&at, &front, &up);
  EXPECT_EQ(far->distance_volume, 0);
  sys->TWMidiStopAll();

  EXPECT_EQ(sys->TWMidiPlay(Path("missing.mid").c_str(), TW_MidiPlayOptions{}), nullptr);
  EXPECT_EQ(LastError(), 26u);
  WriteBytes("junk.mid", {1, 2, 3, 4, 5});
  EXPECT_EQ(sys->TWMidiPlay(Path("junk.mid").c_str(), TW_MidiPlayOptions{}), nullptr);
  sys->TWMidiSwitch(0);
  EXPECT_EQ(sys->TWMidiPlay(Path("once.mid").c_str(), TW_MidiPlayOptions{}), nullptr);
  EXPECT_EQ(LastError(), 24u);
}

TEST_F(MidiTest, TruncatedFilesAreReadWithinTheirLength) {
  // Every prefix of a file, the empty file too, is parsed without reading
  // past its end; the loop points appear only once both controllers have
  // been read.
  const auto file = SmfFile(true);
  for (std::size_t n = 0; n <= file.size(); ++n) {
    WriteBytes("cut.mid", std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)));
    TW_MidiInfo* slot = sys->TWMidiPlay(Path("cut.mid").c_str(), TW_MidiPlayOptions{});
    if (n < 4) {
      EXPECT_EQ(slot, nullptr);
    }
    if (slot && n < file.size() - 4) {
      EXPECT_EQ(slot->loop_end, -1);
    }
    sys->TWMidiStopAll();
  }
}

}  // namespace
