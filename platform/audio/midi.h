// A General MIDI software synthesiser that renders into memory: the MIDI
// player feeds its output to a mixer channel like any other streamed voice,
// so volume and 3-D placement go through the one mixer.
//
// Contract: one synthesiser per sequence. Messages may be sent from any
// thread while another renders (the synthesiser serialises them); the owner
// frees it. Local-only: nothing here feeds game state.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform::audio {

// The SoundFont used unless VELDMARK_SOUNDFONT names another: the General
// MIDI set installed with the system.
std::string DefaultSoundFont();

class MidiSynth {
 public:
  // Null when the synthesiser cannot start or the SoundFont cannot be loaded.
  static std::unique_ptr<MidiSynth> Open(std::uint32_t rate, const std::string& soundFont);
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // One channel message: status 0x80..0xEF and its data bytes.
  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  // Silences every voice at once.
  void AllSoundOff();
  // Back to the power-on state: programs, controllers and loaded instruments.
  void Reset();
  // Renders `frames` interleaved stereo frames.
  void Render(std::int16_t* out, std::uint32_t frames);

 private:
  struct Impl;
  explicit MidiSynth(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::audio
