/*
 * Finds the header, walks the chunks after it and turns each track's bytes into events stamped
 * with absolute ticks. Be32 reads the chunk lengths, VarLen the delta times and payload lengths,
 * and the parser appends to the caller's sequence. Tracks are read one after another, so a final
 * sort merges them into one time line. Damaged track data ends that track early and does not fail
 * the parse.
 */
#include "twaudio/music/midi_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

using MidiEvent = TWMidiEvent;

std::uint32_t Be32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Reads a variable-length number of at most four bytes; false past `end`.
bool VarLen(const std::uint8_t*& p, const std::uint8_t* end, std::uint32_t* out) {
  // Seven bits a byte, the high bit meaning more follow: 0x81 0x48 gives (1 << 7) | 0x48 = 200.
  // Four bytes make 28 bits, so nothing is shifted out; a fourth byte ends the number even with
  // its high bit set.
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    const std::uint8_t b = *p++;
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) {
      *out = v;
      return true;
    }
  }
  *out = v;
  return true;
}

}  // namespace

bool TWParseMidiFile(const std::vector<std::uint8_t>& file, TWMidiSequence* seq, std::int32_t* loopStart,
                     std::int32_t* loopEnd) {
  // Too short for a header (an empty file has no data to point into at all).
  if (file.size() < 4) return false;
  const std::uint8_t* p = file.data();
  const std::uint8_t* end = p + file.size();
  const std::uint8_t* head = nullptr;
  // The header may start at any offset and in any letter case; bytes before it are skipped.
  for (const std::uint8_t* q = p; end - q >= 4; ++q)
    if (std::toupper(q[0]) == 'M' && std::toupper(q[1]) == 'T' && std::toupper(q[2]) == 'H' && std::toupper(q[3]) == 'D') {
      head = q;
      break;
    }
  if (!head) return false;
  std::uint32_t tracks = 0, ended = 0;
  p = head;
  // A track count of zero reads chunks to the end of the data.
  while (end - p >= 8 && (tracks == 0 || ended < tracks)) {
    const std::uint8_t* id = p;
    const std::uint32_t len = Be32(p + 4);
    p += 8;
    // Compares before adding, so an oversized length is cut to the end and never forms a pointer
    // past it.
    const std::uint8_t* chunkEnd = static_cast<std::size_t>(end - p) < len ? end : p + len;
    if (std::memcmp(id, "MThd", 4) == 0 || (id == head)) {
      if (chunkEnd - p >= 6) {
        tracks = static_cast<std::uint32_t>((p[2] << 8) | p[3]);
        const std::uint32_t division = static_cast<std::uint32_t>((p[4] << 8) | p[5]);
        // SMPTE time codes are not supported: they play at 96 ticks a beat.
        seq->division = (division & 0x8000) || division == 0 ? 96 : division;
      }
    } else if (std::memcmp(id, "MTrk", 4) == 0) {
      // Restarts at zero for each track, since the tracks share one time line.
      std::uint32_t clock = 0;
      std::uint8_t running = 0;
      const std::uint8_t* t = p;
      while (t < chunkEnd) {
        std::uint32_t delta = 0;
        if (!VarLen(t, chunkEnd, &delta) || t >= chunkEnd) break;
        clock += delta;
        std::uint8_t status = *t;
        // A byte under 0x80 is already data for the previous status, so it stays unread.
        if (status & 0x80) ++t;
        else if (running) status = running;
        else break;  // data without a status
        if (status == 0xFF) {
          if (t >= chunkEnd) break;
          const std::uint8_t type = *t++;
          std::uint32_t mlen = 0;
          if (!VarLen(t, chunkEnd, &mlen) || mlen > static_cast<std::uint32_t>(chunkEnd - t)) break;
          if (type == 0x51 && mlen == 3) {
            MidiEvent e;
            e.tick = clock;
            e.status = 0xFF;
            e.tempo = (std::uint32_t{t[0]} << 16) | (std::uint32_t{t[1]} << 8) | t[2];
            if (e.tempo) seq->events.push_back(e);
          }
          t += mlen;
          if (type == 0x2F) break;
          continue;
        }
        if (status == 0xF0 || status == 0xF7) {
          std::uint32_t slen = 0;
          if (!VarLen(t, chunkEnd, &slen) || slen > static_cast<std::uint32_t>(chunkEnd - t)) break;
          t += slen;
          continue;
        }
        if (status >= 0xF0) break;  // not valid inside a file
        running = status;
        const int n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (chunkEnd - t < n) break;
        MidiEvent e;
        e.tick = clock;
        e.status = status;
        e.data1 = t[0] & 0x7F;
        e.data2 = n == 2 ? t[1] & 0x7F : 0;
        t += n;
        // The last one read wins, in file order and not by tick; tick 480 is stored as 960.
        if ((status & 0xF0) == 0xB0 && e.data1 == 116) *loopStart = static_cast<std::int32_t>(2 * clock);
        if ((status & 0xF0) == 0xB0 && e.data1 == 117) *loopEnd = static_cast<std::int32_t>(2 * clock);
        seq->events.push_back(e);
      }
      ++ended;
    }
    // Moves on by the chunk's length, wherever the track reading stopped.
    p = chunkEnd;
  }
  // Stable, so events on the same tick keep file order, earlier tracks first.
  std::stable_sort(seq->events.begin(), seq->events.end(),
                   [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });
  return true;
}
