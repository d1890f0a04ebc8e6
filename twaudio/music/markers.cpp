// The marker list of a music stream: built from the records' marker texts
// ("!<offset><separator><text>" entries) and walked by the tick clock.
#include <cstring>

#include "twaudio/music/music_internal.h"

// Turns marker texts into a flat list and fires a callback for those the elapsed time has passed.
// Build fills the list record by record through AddRecordText; Dispatch relies on chunk numbers
// rising along it and keeps its place between calls in current and last_position.
void TWMusicMarkerList::AddRecordText(const char* text, std::uint32_t chunk) {
  if (text[0] != '!') return;
  std::vector<TWMusicMarker> entries;
  const char* p = text;
  while (*p == '!') {
    ++p;
    char digits[32] = {};
    std::size_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (n < 31) digits[n++] = *p;
    TWMusicMarker m;
    m.chunk = chunk;
    for (std::size_t i = 0; i < n; ++i) m.offset = m.offset * 10u + static_cast<std::uint32_t>(digits[i] - '0');
    if (*p) ++p;  // exactly one separator
    std::size_t t = 0;
    for (; *p && *p != '!'; ++p)
      if (t < 31) m.text[t++] = *p;
    entries.push_back(m);
  }
  // Entries go in reversed, so a text that lists its latest marker first ends up ascending: "!200
  // b!100 a" gives 100, then 200.
  nodes.insert(nodes.end(), entries.rbegin(), entries.rend());
}

void TWMusicMarkerList::Build(const TW_AudioBank& bank, std::uint32_t startChunk) {
  nodes.clear();
  for (std::size_t i = 0; i < bank.SampleTable.size(); ++i) {
    char text[257];
    std::memcpy(text, bank.SampleTable[i].Markers, 256);
    // The 256-byte field may be full, with no terminator of its own.
    text[256] = '\0';
    AddRecordText(text, static_cast<std::uint32_t>(i + 1));
  }
  current = 0;
  last_position = 0;
  start_tick = 0;
  start_chunk = startChunk < 2 ? 1 : startChunk;
}

void TWMusicMarkerList::Dispatch(std::uint32_t nowTick, std::uint32_t sampleRate, void (*callback)(const char*)) {
  const std::uint32_t elapsedMs = nowTick - start_tick;
  const auto s = static_cast<std::uint64_t>(static_cast<double>(elapsedMs) * sampleRate * static_cast<double>(0.001f));
  const std::uint64_t chunkNow = start_chunk + s / kChunkFrames;
  const std::uint64_t now = (chunkNow << 32) | (s % kChunkFrames);
  for (std::size_t i = current; i < nodes.size(); ++i) {
    const TWMusicMarker& m = nodes[i];
    if (m.chunk < chunkNow) current = i;
    else if (m.chunk > chunkNow) break;
    const std::uint64_t pos = (static_cast<std::uint64_t>(m.chunk) << 32) | m.offset;
    // The half-open range keeps a marker from firing twice, although the scan restarts at a node
    // already passed.
    if (pos > last_position && pos <= now && callback) callback(m.text);
  }
  last_position = now;
}
