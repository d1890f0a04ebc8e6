// Standard MIDI files read into one time line of events for the sequencer.
//
// Contract: a pure function, any thread; the sequence is the caller's.
// Every length in the file is checked against the bytes given. Local-only:
// music never feeds game state.
#pragma once
#include <cstdint>
#include <vector>

struct TWMidiEvent {
  std::uint32_t tick = 0;
  std::uint8_t status = 0;  // channel status, or 0xFF for a tempo change
  std::uint8_t data1 = 0, data2 = 0;
  std::uint32_t tempo = 0;  // microseconds per quarter note
};

struct TWMidiSequence {
  std::vector<TWMidiEvent> events;  // in tick order
  std::uint32_t division = 96;      // ticks per quarter note
};

// Parses a standard MIDI file: every track's events on one time line, and
// the loop points (2 × the absolute tick of the last controller 116 / 117;
// untouched when the file has none). False, with the sequence untouched,
// when the data holds no "MThd" header.
bool TWParseMidiFile(const std::vector<std::uint8_t>& file, TWMidiSequence* seq, std::int32_t* loopStart,
                     std::int32_t* loopEnd);
