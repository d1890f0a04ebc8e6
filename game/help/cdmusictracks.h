// The disc's tracks as the game's music: this machine has no CD drive with
// audio tracks, so the CD audio control drives the game's own music banks
// instead. Track n is the n-th music file in music-type order;
// positions count the banks' chunks, the tracks laid end to end from 1;
// playing from a position streams that bank from that chunk through the
// sound manager's music, and the mode is "play" while that stream plays.
//
// Contract: main thread, over a GAudio that outlives it (the banks are the
// sound manager's). LOCAL-only.
#pragma once

#include <vector>

#include "game/help/cdaudio.h"

class GAudio;
struct TW_AudioBank;
struct TW_MusicInfo;

class CdMusicTracks final : public CdAudioDevice {
 public:
  explicit CdMusicTracks(GAudio* audio);
  // The device id: 1 while the sound manager has music and music banks, 0
  // otherwise (every request then does nothing).
  uint32_t Id() const override;
  uint32_t Status(uint32_t item, uint32_t track) override;
  bool PlayFrom(uint32_t position) override;
  bool Stop() override;

 private:
  // The track (1-based) holding a position, 0 for none.
  uint32_t TrackAt(uint32_t position) const;
  uint32_t Start(uint32_t track) const;
  uint32_t Length(uint32_t track) const;
  bool StreamPlaying() const;

  GAudio* audio_;
  std::vector<TW_AudioBank*> tracks_;
  TW_MusicInfo* slot_ = nullptr;
  uint32_t playing_ = 0;  // the track started last
};
