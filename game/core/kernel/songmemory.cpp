/*
 * Polls the music source on a countdown and turns what it hears into song records and start and
 * end notifications. A change of song ends the old entry, finds or makes the new record, then
 * announces it. The ending must come first, because making a record may reuse the old one's place.
 * The current record is held by id and looked up at each use.
 */
#include "game/core/kernel/songmemory.h"

#include <algorithm>

void SongMemory::SetNotifications(StartedFn started, EndedFn ended) {
  started_ = std::move(started);
  ended_ = std::move(ended);
}

SongRecord* SongMemory::FindRecord(int32_t songId) {
  if (songId == 0) return nullptr;
  for (SongRecord& r : records_)
    if (r.songId == songId) return &r;
  return nullptr;
}

const SongRecord* SongMemory::Find(int32_t songId) const {
  return const_cast<SongMemory*>(this)->FindRecord(songId);
}

SongRecord* SongMemory::MakeRecord(int32_t songId) {
  if (records_.size() >= kSongMemoryRecords) {
    // The song heard longest ago (the first of equals) gives up its place.
    auto oldest = records_.begin();
    for (auto it = records_.begin(); it != records_.end(); ++it)
      if (it->lastHeard < oldest->lastHeard) oldest = it;
    oldest->entries.clear();
    oldest->songId = songId;
    oldest->lastHeard = 0;
    return &*oldest;
  }
  SongRecord r;
  r.songId = songId;
  // Inserting at the front moves the other records, so pointers taken earlier no longer hold.
  records_.insert(records_.begin(), std::move(r));
  return &records_.front();
}

SongEntry* SongMemory::GetCurrentEntry() {
  SongRecord* r = FindRecord(currentRecord_);
  if (r == nullptr) return nullptr;
  if (entryNumber_ >= 1 && entryNumber_ <= r->entries.size()) return &r->entries[entryNumber_ - 1];
  // Reset on each such call, so values written to the default pair do not last.
  defaultEntry_ = SongEntry{};
  return &defaultEntry_;
}

const SongEntry* SongMemory::GetCurrentEntry() const { return const_cast<SongMemory*>(this)->GetCurrentEntry(); }

void SongMemory::EndEntry() {
  const SongEntry* e = GetCurrentEntry();
  if (e != nullptr && ended_) ended_(*e);
}

void SongMemory::Announce() {
  if (!started_) return;
  SongEntryStarted s;
  s.songId = currentSong_;
  s.entryNumber = entryNumber_;
  const SongRecord* r = FindRecord(currentRecord_);
  s.entryCount = r != nullptr ? static_cast<uint32_t>(r->entries.size()) : 0u;
  if (const SongEntry* e = GetCurrentEntry()) s.entry = *e;
  started_(s);
}

void SongMemory::Update(float elapsed, bool now) {
  // With now set, an elapsed of 0 or more leaves the timer below zero and the look happens at
  // once.
  timer_ = (now ? -0.1f : timer_) - elapsed;
  if (timer_ >= 0.0f) return;
  timer_ = kSongMemoryNoSourceWait;
  const MusicSourceState source = musicSource ? musicSource() : MusicSourceState{};
  if (source.active) {
    timer_ = kSongMemoryPlayingWait;
    if (source.songId != 0) {
      const SongRecord* current = FindRecord(currentRecord_);
      // The same song still on its single entry is left alone: nothing is announced and lastHeard
      // is not refreshed.
      if (source.songId == currentSong_ && entryNumber_ == 1 && current != nullptr && current->entries.size() == 1)
        return;
      EndEntry();
      currentSong_ = source.songId;
      entryNumber_ = 1;
      SongRecord* r = FindRecord(source.songId);
      if (r == nullptr) r = MakeRecord(source.songId);
      currentRecord_ = r->songId;
      // A known song keeps its first entry's values and loses any others; a new one gets a zero
      // pair.
      r->entries.resize(1);
      r->lastHeard = calendarNow ? calendarNow() : 0;
      Announce();
      return;
    }
    timer_ = kSongMemoryIdleWait;
  }
  Stop();
}

void SongMemory::Stop() {
  EndEntry();
  currentSong_ = 0;
  currentRecord_ = 0;
  entryNumber_ = 0;
  Announce();
}

std::vector<SongRecord> SongMemory::Save() {
  EndEntry();
  return records_;
}

void SongMemory::Load(const std::vector<SongRecord>* records, bool keep) {
  EndEntry();
  if (records != nullptr && keep) {
    records_.clear();
    for (const SongRecord& r : *records) {
      if (r.songId == 0) break;
      if (records_.size() >= kSongMemoryRecords) break;
      // A song listed twice keeps its first record.
      if (FindRecord(r.songId) != nullptr) continue;
      records_.push_back(r);
    }
    // With 0 here, the next look that still hears the song makes a record for it, though the song
    // has not changed.
    currentRecord_ = FindRecord(currentSong_) != nullptr ? currentSong_ : 0;
  }
  Announce();
}

void SongMemory::Clear() {
  records_.clear();
  timer_ = 0.0f;
  currentSong_ = 0;
  currentRecord_ = 0;
  entryNumber_ = 0;
}
