// Streamed music's private state, shared by the slot operations, the music
// thread and the marker list (one audio system per process).
//
// Contract: the slots and the master slot change under the music critical
// section (`cs`), except the words the mixer's buffer-done report changes
// (state, current chunk, outstanding count), which are atomic; the report
// runs on the mixer's pump thread or inside a flush. Local-only.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/win/threads.h"
#include "twaudio/audio_internal.h"

struct TWMusicMarker {
  std::uint32_t offset = 0;  // sample offset within its chunk
  std::uint32_t chunk = 0;   // counted from 1
  char text[32] = {};
};

// The timed markers of one stream, in ascending chunk order (within a chunk
// in the reverse of their order in the text).
struct TWMusicMarkerList {
  static constexpr std::uint32_t kChunkFrames = 24192;  // 21 frames of 1152: the marker clock's unit

  std::vector<TWMusicMarker> nodes;
  std::size_t current = 0;
  std::uint64_t last_position = 0;  // chunk in the high 32 bits, offset in the low
  std::uint32_t start_tick = 0;
  std::uint32_t start_chunk = 1;

  // Markers of every record of the bank.
  void Build(const TW_AudioBank& bank, std::uint32_t startChunk);
  // Parses one record's marker text, appending its entries in the list's order.
  void AddRecordText(const char* text, std::uint32_t chunk);
  // Fires the markers passed since the last call, by the clock from start_tick.
  void Dispatch(std::uint32_t nowTick, std::uint32_t sampleRate, void (*callback)(const char*));
};

namespace twmusic {

inline constexpr int kSlots = 6;
inline constexpr std::uint32_t kMaxOutstanding = 4;

struct State {
  TW_MusicInfo slots[kSlots];
  std::atomic<int> master{-1};  // read without the lock by the queries
  std::uint32_t master_volume = 127;
  std::recursive_mutex cs;  // the music critical section
  TW_AudioSystem* system = nullptr;
  platform::audio::Mixer* mixer = nullptr;

  // Thread control (the start, quit and stop requests).
  platform::Thread thread;
  std::mutex control;
  std::condition_variable wake;
  bool run = false;
  bool quit = false;
};
State& Music();

int SlotIndex(const TW_MusicInfo* slot);
// The mixer volume of a slot: volume × bank volume × 258 / 127 × master / 127.
std::uint32_t ChannelVolume(const TW_MusicInfo& slot);
void ApplyVolume(TW_MusicInfo& slot);
// Frees a slot at once: bank none, state free, silent, channel flushed.
// Caller holds the critical section.
void FreeSlot(TW_MusicInfo& slot);
void StartThread();
void StopThread();
void TWMusicBufferDone(int channel, platform::audio::Wave* wave, void* user);
// The listener moved: 3-D MIDI sequences recheck their distance.
void MidiListenerMoved(TW_AudioSystem* sys);

}  // namespace twmusic
