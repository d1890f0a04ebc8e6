/*
 * Presents the sound manager's music banks as disc tracks. The constructor gathers the banks once;
 * Start, Length and TrackAt convert between tracks and positions. PlayFrom turns a position into a
 * bank and a chunk and keeps the slot it gets, which StreamPlaying checks before Status or Stop
 * uses it.
 */
#include "game/help/cdmusictracks.h"

#include <algorithm>
#include <cstring>

#include "game/help/gaudio.h"
#include "twaudio/tw_audio.h"

CdMusicTracks::CdMusicTracks(GAudio* audio) : audio_(audio) {
  if (audio_ == nullptr) return;
  for (int32_t type = 0; type < kMusicTypeCount; ++type) {
    TW_AudioBank* bank = audio_->MusicBank(type);
    // An empty bank would be a track that holds no position, so it gets no number.
    if (bank == nullptr || bank->SampleCount == 0) continue;
    // Music types that share a file are one track.
    const bool listed = std::any_of(tracks_.begin(), tracks_.end(), [bank](const TW_AudioBank* b) {
      return b == bank || std::strcmp(b->FileName, bank->FileName) == 0;
    });
    if (!listed) tracks_.push_back(bank);
  }
}

uint32_t CdMusicTracks::Id() const {
  return audio_ != nullptr && !tracks_.empty() && audio_->System()->TWMusicIsInstalled() != 0 ? 1u : 0u;
}

uint32_t CdMusicTracks::Start(uint32_t track) const {
  if (track == 0 || track > tracks_.size()) return 0;
  uint32_t at = 1;
  // With tracks of 10 and 5 chunks, track 2 starts at 1 + 10 = 11 and the whole disc is 11 + 5 - 1
  // = 15 long.
  for (uint32_t t = 1; t < track; ++t) at += tracks_[t - 1]->SampleCount;
  return at;
}

uint32_t CdMusicTracks::Length(uint32_t track) const {
  return track >= 1 && track <= tracks_.size() ? tracks_[track - 1]->SampleCount : 0;
}

uint32_t CdMusicTracks::TrackAt(uint32_t position) const {
  for (uint32_t t = 1; t <= tracks_.size(); ++t)
    if (position >= Start(t) && position < Start(t) + Length(t)) return t;
  return 0;
}

bool CdMusicTracks::StreamPlaying() const {
  if (slot_ == nullptr || playing_ == 0) return false;
  // The slot may have been taken for another bank meanwhile.
  return slot_->bank.load() == tracks_[playing_ - 1] && audio_->System()->TWMusicGetStatus(slot_) == TW_MusicInfo::kPlaying;
}

uint32_t CdMusicTracks::Status(uint32_t item, uint32_t track) {
  if (Id() == 0) return 0;
  switch (item) {
    case kCdStatusLength:
      if (track != 0) return Length(track);
      return Start(static_cast<uint32_t>(tracks_.size())) + Length(static_cast<uint32_t>(tracks_.size())) - 1;
    case kCdStatusPosition:
      if (track != 0) return Start(track);
      // Chunks count from 1 within a bank, hence the - 1: chunk 3 of a track starting at 11 is
      // position 13. PlayFrom does the reverse.
      return StreamPlaying() ? Start(playing_) + audio_->System()->TWMusicGetCurrentChunk(slot_) - 1 : Start(1);
    case kCdStatusNumberOfTracks:
      return static_cast<uint32_t>(tracks_.size());
    case kCdStatusMode:
      return StreamPlaying() ? kCdModePlay : kCdModeStopped;
    case kCdStatusCurrentTrack:
      return playing_ != 0 ? playing_ : 1u;
    default:
      return 0;
  }
}

bool CdMusicTracks::PlayFrom(uint32_t position) {
  const uint32_t track = Id() != 0 ? TrackAt(position) : 0;
  if (track == 0) return false;
  // Stopping comes after the track check, so a position outside the tracks leaves the current
  // stream running.
  Stop();
  TW_MusicPlayOptions options;
  options.bank = tracks_[track - 1];
  options.start_chunk = position - Start(track) + 1;
  slot_ = audio_->PlayMusic(&options);
  playing_ = track;
  return slot_ != nullptr;
}

bool CdMusicTracks::Stop() {
  if (StreamPlaying()) audio_->System()->TWMusicStop(slot_, 0);
  // playing_ is kept, so the current track is still the one started last.
  slot_ = nullptr;
  return true;
}
