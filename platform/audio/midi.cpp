// The MIDI synthesiser over FluidSynth.
#include "platform/audio/midi.h"

#include <fluidsynth.h>

#include <cstdlib>

namespace platform::audio {

namespace {
// Installed as the log handler for each level, so the library prints nothing.
void Quiet(int, const char*, void*) {}
}  // namespace

struct MidiSynth::Impl {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  // The synth was created from the settings and still refers to them, so it is deleted first.
  // Either may be null after a failed Open.
  ~Impl() {
    if (synth) delete_fluid_synth(synth);
    if (settings) delete_fluid_settings(settings);
  }
};

// An empty variable counts as unset.
std::string DefaultSoundFont() {
  const char* env = std::getenv("VELDMARK_SOUNDFONT");
  return env && *env ? env : "/usr/share/sounds/sf2/TimGM6mb.sf2";
}

// Each early return drops impl, whose destructor frees whatever had been created by then.
std::unique_ptr<MidiSynth> MidiSynth::Open(std::uint32_t rate, const std::string& soundFont) {
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, Quiet, nullptr);
  auto impl = std::make_unique<Impl>();
  impl->settings = new_fluid_settings();
  if (!impl->settings) return nullptr;
  // The settings must be in place before new_fluid_synth, which reads the sample rate when it
  // creates the synth.
  fluid_settings_setnum(impl->settings, "synth.sample-rate", static_cast<double>(rate));
  fluid_settings_setint(impl->settings, "synth.polyphony", 100);
  fluid_settings_setint(impl->settings, "synth.reverb.active", 1);
  fluid_settings_setint(impl->settings, "synth.chorus.active", 0);
  fluid_settings_setnum(impl->settings, "synth.gain", 0.5);
  // A small, short room, mixed well below the dry signal.
  fluid_settings_setnum(impl->settings, "synth.reverb.room-size", 0.2);
  fluid_settings_setnum(impl->settings, "synth.reverb.damp", 0.5);
  fluid_settings_setnum(impl->settings, "synth.reverb.width", 0.4);
  fluid_settings_setnum(impl->settings, "synth.reverb.level", 0.18);
  impl->synth = new_fluid_synth(impl->settings);
  if (!impl->synth) return nullptr;
  // The last argument makes the channels pick their presets again from the font just loaded.
  if (fluid_synth_sfload(impl->synth, soundFont.c_str(), 1) == FLUID_FAILED) return nullptr;
  return std::unique_ptr<MidiSynth>(new MidiSynth(std::move(impl)));
}

MidiSynth::MidiSynth(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiSynth::~MidiSynth() = default;

// The low four bits of the status are the channel and the high four the message: 0x93 is a note-on
// for channel 3.
void MidiSynth::Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  const int ch = status & 0x0F;
  fluid_synth_t* s = impl_->synth;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, ch, data1); break;
    // By MIDI convention a note-on with velocity 0 is a note-off.
    case 0x90: data2 ? fluid_synth_noteon(s, ch, data1, data2) : fluid_synth_noteoff(s, ch, data1); break;
    case 0xA0: fluid_synth_key_pressure(s, ch, data1, data2); break;
    case 0xB0: fluid_synth_cc(s, ch, data1, data2); break;
    case 0xC0: fluid_synth_program_change(s, ch, data1); break;
    case 0xD0: fluid_synth_channel_pressure(s, ch, data1); break;
    // The bend is 14 bits, low seven first: data1 0 and data2 64 give 8192, the centre.
    case 0xE0: fluid_synth_pitch_bend(s, ch, data1 | (data2 << 7)); break;
    // System messages (0xF0 and up) and bytes below 0x80 are ignored.
    default: break;
  }
}

void MidiSynth::AllSoundOff() {
  for (int ch = 0; ch < 16; ++ch) fluid_synth_all_sounds_off(impl_->synth, ch);
}

void MidiSynth::Reset() { fluid_synth_system_reset(impl_->synth); }

void MidiSynth::Render(std::int16_t* out, std::uint32_t frames) {
  // Both sides write to the same buffer, left from index 0 and right from index 1, each stepping
  // by 2, so out needs room for frames * 2 samples.
  fluid_synth_write_s16(impl_->synth, static_cast<int>(frames), out, 0, 2, out, 1, 2);
}

}  // namespace platform::audio
