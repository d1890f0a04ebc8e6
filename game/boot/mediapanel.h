// The media-player panel: a small remote control, in the top-right corner
// of the box that hosts it, for the desktop media player beside the game,
// through the media-player plug-in found in "./ZVAudioDLL": play, pause,
// stop, previous, next, rewind, fast forward, repeat, shuffle, volume,
// seek, the track's name and times and the playlist; and the two questions
// the creature's music mood asks (is a player there, which track plays).
//
// Contract: main thread, once per rendered frame while its box is up. The
// panel owns its plug-in binding; its controls belong to the host box.
// LOCAL-only: what the player plays never feeds game state, and in a
// networked game the panel answers that no player is available.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "twlib/plugin/media_player_plugin.h"

class SetupBox;
class SetupButton;
class SetupControl;
class SetupList;
class SetupSlider;
class SetupStaticText;

// Control ids.
inline constexpr int32_t kMediaToggle = 66600;
inline constexpr int32_t kMediaPlay = 66601;
inline constexpr int32_t kMediaPause = 66602;
inline constexpr int32_t kMediaStop = 66603;
inline constexpr int32_t kMediaPrevious = 66604;
inline constexpr int32_t kMediaNext = 66605;
inline constexpr int32_t kMediaRewind = 66606;
inline constexpr int32_t kMediaForward = 66607;
inline constexpr int32_t kMediaRepeat = 66608;
inline constexpr int32_t kMediaShuffle = 66609;
inline constexpr int32_t kMediaPlaylistToggle = 66610;
inline constexpr int32_t kMediaVolume = 66611;
inline constexpr int32_t kMediaSeek = 66612;
inline constexpr int32_t kMediaTrackName = 66613;
inline constexpr int32_t kMediaPlaylist = 66614;
inline constexpr int32_t kMediaLastId = 66666;

// "%d:%02d" of the whole seconds; a negative time shows as 0:00.
std::u16string FormatTrackTime(int32_t milliseconds);
// The hash of a track name: never 0 (an empty name gives 1).
uint32_t TrackNameHash(const char* name);

class MediaPanel {
 public:
  MediaPanel() = default;
  MediaPanel(const MediaPanel&) = delete;
  MediaPanel& operator=(const MediaPanel&) = delete;

  // Searches the folder for a plug-in and binds it (the greatest name that
  // resolves every entry point and initialises); true when one is bound.
  bool Bind(const std::string& folder = kMediaPlayerFolder);
  // Binds a table of entry points directly (the plug-in's or a test's).
  void BindApi(const MediaPlayerApi& api);
  bool Bound() const { return api_.Poll_IsOpen != nullptr; }
  // Makes the controls in the box under construction, at the top right of
  // a screen `screenWidth` pixels wide, then hides the panel; without a
  // plug-in the toggle stays hidden too.
  void CreateControls(int32_t screenWidth);
  // Hides or shows every panel control but the toggle; showing keeps the
  // playlist as it was.
  void ShowPanel(bool hide);
  void FillPlaylist();
  void UpdateDisplay();
  // Every event of the host box passes here first.
  void Event(int32_t event, SetupControl* control);
  bool IsMediaPlayerAvailable() const;
  // 0 unless a track plays; else its name's hash.
  uint32_t GetTrackHash() const;

  // Whether a networked game runs; the music mood's first value for a
  // track hash (false: no entry); the millisecond clock. Empty: single
  // player, no entry, clock 0.
  std::function<bool()> multiplayer;
  std::function<bool(uint32_t hash, float* value)> moodFor;
  std::function<uint32_t()> ticks;

  int32_t features = 0;
  int32_t playlistSize = 0;
  int32_t trackLength = 0, trackPosition = 0;
  int32_t volume = 255;
  int32_t repeat = 0, shuffle = 0;
  uint32_t lastUpdate = 0;
  uint32_t toggleColour = 0xFFFFFFFFu;
  bool playlistHidden = true;

  SetupButton* toggle = nullptr;
  SetupButton* buttons[10] = {};  // 66601..66610
  SetupSlider* volumeSlider = nullptr;
  SetupSlider* seekSlider = nullptr;
  SetupStaticText* trackName = nullptr;
  SetupList* playlist = nullptr;

 private:
  bool Open() const { return Bound() && api_.Poll_IsOpen() != 0; }
  uint32_t Now() const { return ticks ? ticks() : 0; }
  SetupControl* Control(int32_t id) const;
  MediaPlayerPlugin plugin_;
  MediaPlayerApi api_;
};
