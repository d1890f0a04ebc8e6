// A desktop media player's remote control over MPRIS (the session bus's
// "org.mpris.MediaPlayer2" interfaces), through libdbus.
//
// Contract: one MprisClient per thread that uses it (the media-player
// plug-in's calls all come from the game's main thread). Every call blocks
// at most kCallTimeoutMs; a player that is gone, slow or refuses answers
// false. Local-only: nothing here feeds game state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::mpris {

inline constexpr int kCallTimeoutMs = 300;

struct TrackInfo {
  std::string trackId;   // the object path naming the track ("" when none)
  std::string title;
  std::vector<std::string> artists;
  std::string url;
  std::int64_t lengthUs = 0;
};

class MprisClient {
 public:
  MprisClient();
  ~MprisClient();
  MprisClient(const MprisClient&) = delete;
  MprisClient& operator=(const MprisClient&) = delete;

  // Connects to the session bus when not connected yet. False without a bus.
  bool Connect();

  // The media players on the bus (their bus names), sorted.
  std::vector<std::string> Players();

  // Methods of the player interface without arguments: "Play", "Pause",
  // "PlayPause", "Stop", "Next", "Previous".
  bool Call(const std::string& player, const char* method);
  bool Seek(const std::string& player, std::int64_t offsetUs);
  bool SetPosition(const std::string& player, const std::string& trackId, std::int64_t positionUs);
  bool GoTo(const std::string& player, const std::string& trackId);

  // Properties of the player interface.
  bool PlaybackStatus(const std::string& player, std::string* status);
  bool Position(const std::string& player, std::int64_t* positionUs);
  bool Metadata(const std::string& player, TrackInfo* track);
  bool SetVolume(const std::string& player, double volume);
  bool SetLoopStatus(const std::string& player, const char* status);
  bool SetShuffle(const std::string& player, bool on);

  // The track list, when the player offers one.
  bool HasTrackList(const std::string& player);
  bool Tracks(const std::string& player, std::vector<std::string>* trackIds);
  bool TracksMetadata(const std::string& player, const std::vector<std::string>& trackIds,
                      std::vector<TrackInfo>* tracks);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::mpris
