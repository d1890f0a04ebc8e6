// Standard MIDI files over arbitrary bytes: the sequencer's parser puts every
// track's events on one time line. Whatever it accepts is in time order with
// channel messages only (or tempo changes that are never zero), and its
// division is usable.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "twaudio/music/midi_file.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::vector<std::uint8_t> file(data, data + size);
  TWMidiSequence seq;
  std::int32_t loopStart = -1, loopEnd = -1;
  if (!TWParseMidiFile(file, &seq, &loopStart, &loopEnd)) {
    Require(seq.events.empty());
    return 0;
  }
  Require(seq.division != 0 && seq.division < 0x8000);
  for (std::size_t i = 0; i < seq.events.size(); ++i) {
    const TWMidiEvent& e = seq.events[i];
    if (i > 0) Require(seq.events[i - 1].tick <= e.tick);
    if (e.status == 0xFF) Require(e.tempo != 0);
    else Require(e.status >= 0x80 && e.status < 0xF0 && e.data1 < 0x80 && e.data2 < 0x80);
  }
  return 0;
}
