// The song memory: for each song the player's music source plays, a short
// list of value pairs the creature fills while the song plays, kept across
// games inside the creature's mind file (its audio-disc records). At most
// 256 songs; the one heard longest ago makes room for a new one.
//
// Contract: main thread. The drawn game owns the one instance; the music
// source and the calendar clock reach it through the two sources it is
// given. LOCAL-only: what the player listens to is this machine's, so the
// memory never feeds game state (the creature's two notifications are the
// only way out, and in a networked game the music source answers that no
// player is there).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

inline constexpr uint32_t kSongMemoryRecords = 256;
// Seconds between looks at the music source: while a song plays, while none
// does, and with no music source.
inline constexpr float kSongMemoryPlayingWait = 5.0f;
inline constexpr float kSongMemoryIdleWait = 15.0f;
inline constexpr float kSongMemoryNoSourceWait = 3600.0f;
// The seconds a game turn lasts, for the turn's update.
inline constexpr float kSongMemoryTurnSeconds = 0.1f;

// One remembered entry of a song.
struct SongEntry {
  float first = 0.0f;
  float second = 0.0f;
};

// A song as its saved form holds it: the id (never 0), the calendar time it
// was last heard, and its entries (entry number n is entries[n - 1]).
struct SongRecord {
  int32_t songId = 0;
  int32_t lastHeard = 0;
  std::vector<SongEntry> entries;
};

// What the song-entry-started notification carries (20 bytes).
struct SongEntryStarted {
  int32_t songId = 0;
  uint32_t entryNumber = 0;
  uint32_t entryCount = 0;  // of the current record, 0 without one
  SongEntry entry;
};

// The music source: whether it plays and its current song (0: none).
struct MusicSourceState {
  bool active = false;
  int32_t songId = 0;
};

class SongMemory {
 public:
  using StartedFn = std::function<void(const SongEntryStarted&)>;
  using EndedFn = std::function<void(const SongEntry&)>;

  // The music source and the calendar clock (seconds); either may be empty
  // (no music source: the memory never hears a song; no clock: time 0).
  std::function<MusicSourceState()> musicSource;
  std::function<int32_t()> calendarNow;

  // The creature's two notifications (empty: none).
  void SetNotifications(StartedFn started, EndedFn ended);

  // The turn's (and the CD player box's, with `now`) look at the music
  // source, `elapsed` seconds after the last.
  void Update(float elapsed, bool now);
  // Ends the current entry, clears the current song and announces that no
  // song plays.
  void Stop();
  // The current entry (the default pair outside the record's entries); null
  // without a current record.
  const SongEntry* GetCurrentEntry() const;
  SongEntry* GetCurrentEntry();

  // The saved form: the current entry is ended first. `Load` with `keep`
  // replaces the memory with the records (an entry past its record's count
  // is dropped, a song id of 0 ends the list, at most 256 records kept),
  // without it the records are dropped; then the current song is announced.
  std::vector<SongRecord> Save();
  void Load(const std::vector<SongRecord>* records, bool keep);
  // Frees every record and resets the timer and the current song.
  void Clear();

  size_t RecordCount() const { return records_.size(); }
  // The record of a song id, or null.
  const SongRecord* Find(int32_t songId) const;
  int32_t CurrentSong() const { return currentSong_; }
  uint32_t CurrentEntryNumber() const { return entryNumber_; }
  float Timer() const { return timer_; }

 private:
  SongRecord* FindRecord(int32_t songId);
  SongRecord* MakeRecord(int32_t songId);
  void EndEntry();
  void Announce();

  // Records in list order, the newest first.
  std::vector<SongRecord> records_;
  int32_t currentSong_ = 0;
  // The current record's song id (0: no current record); records move in
  // the list, so the current one is named by its id.
  int32_t currentRecord_ = 0;
  uint32_t entryNumber_ = 0;
  float timer_ = 0.0f;
  SongEntry defaultEntry_;
  StartedFn started_;
  EndedFn ended_;
};
