// zvwinamp: the media-player plug-in. It drives the desktop's media player
// over MPRIS (the first player on the session bus, by bus name) and answers
// the 22 entry points of twlib/plugin/media_player_api.h.
//
// Contract: main thread of the game; the state below is the library's own.
// Commands map to the player as Winamp's did: FF and RW seek 5 seconds, the
// volume 0..255 becomes 0..1, repeat is the whole playlist.
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <string>
#include <vector>

#include "platform/dbus/mpris.h"
#include "plugins/mediaplayer/caption.h"
#include "twlib/plugin/media_player_api.h"

#define ZV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kConstantFeatures = 0x3FE;
constexpr std::int64_t kSkipUs = 5'000'000;

struct PluginState {
  platform::mpris::MprisClient client;
  std::string player;  // the bus name remembered by the last poll
  int features = kConstantFeatures;
  std::vector<std::string> trackIds;  // the playlist read by Initialise
  std::vector<std::string> playlist;  // its entries' file names (or titles)
};

PluginState& S() {
  static PluginState* state = new PluginState();  // lives as long as the library
  return *state;
}

int Poll() {
  PluginState& s = S();
  std::vector<std::string> players = s.client.Players();
  s.player = players.empty() ? std::string() : players.front();
  return s.player.empty() ? 0 : 1;
}

int Command(const char* method) {
  PluginState& s = S();
  return !s.player.empty() && s.client.Call(s.player, method) ? 1 : 0;
}

int PositionOf(const std::string& trackId) {
  const auto& ids = S().trackIds;
  auto it = std::find(ids.begin(), ids.end(), trackId);
  return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string EntryText(const platform::mpris::TrackInfo& t) {
  if (!t.url.empty()) return t.url;
  return t.artists.empty() ? t.title : Joined(t.artists) + " - " + t.title;
}

}  // namespace

ZV_EXPORT int Initialise() {
  PluginState& s = S();
  if (Poll() == 0) return 0;
  // The playlist, when the player offers its track list.
  std::vector<std::string> ids;
  std::vector<platform::mpris::TrackInfo> tracks;
  if (s.client.HasTrackList(s.player) && s.client.Tracks(s.player, &ids) &&
      s.client.TracksMetadata(s.player, ids, &tracks)) {
    s.features |= kMediaFeaturePlaylist;
    s.trackIds.clear();
    s.playlist.clear();
    for (const auto& t : tracks) {
      s.trackIds.push_back(t.trackId);
      s.playlist.push_back(EntryText(t));
    }
  }
  return Poll();
}

ZV_EXPORT int GetFeatures() { return S().features; }

ZV_EXPORT int GetPlaylistSize() {
  PluginState& s = S();
  std::vector<std::string> ids;
  if (s.player.empty() || !s.client.Tracks(s.player, &ids)) return 0;
  return static_cast<int>(ids.size());
}

ZV_EXPORT char* GetCurrentTrackName(char* buffer, int size);

ZV_EXPORT char* GetPlaylistName(int index, char* buffer, int size) {
  PluginState& s = S();
  if (index >= 0 && static_cast<std::size_t>(index) < s.playlist.size()) {
    return zvwinamp::CopyToBuffer(s.playlist[static_cast<std::size_t>(index)], buffer, size);
  }
  return GetCurrentTrackName(buffer, size);
}

ZV_EXPORT int GetCurrentTrackNumber() {
  PluginState& s = S();
  platform::mpris::TrackInfo t;
  if (s.player.empty() || !s.client.Metadata(s.player, &t)) return 0;
  return std::max(PositionOf(t.trackId), 0);
}

ZV_EXPORT int SetCurrentTrackNumber(int position) {
  PluginState& s = S();
  if (s.player.empty() || position < 0 || static_cast<std::size_t>(position) >= s.trackIds.size()) return 0;
  return s.client.GoTo(s.player, s.trackIds[static_cast<std::size_t>(position)]) ? 1 : 0;
}

ZV_EXPORT int Poll_IsOpen() { return Poll(); }

ZV_EXPORT int GetPlayStatus() {
  PluginState& s = S();
  std::string status;
  if (s.player.empty() || !s.client.PlaybackStatus(s.player, &status)) return 0;
  if (status == "Playing") return 1;
  if (status == "Paused") return 2;
  return 0;
}

ZV_EXPORT char* GetCurrentTrackName(char* buffer, int size) {
  PluginState& s = S();
  platform::mpris::TrackInfo t;
  std::string title;
  if (!s.player.empty() && s.client.Metadata(s.player, &t)) {
    title = zvwinamp::TitleFromCaption(zvwinamp::CaptionFor(std::max(PositionOf(t.trackId), 0), Joined(t.artists),
                                                            t.title));
  }
  return zvwinamp::CopyToBuffer(title, buffer, size);
}

ZV_EXPORT int GetCurrentTrackPos() {
  PluginState& s = S();
  std::int64_t us = 0;
  if (s.player.empty() || !s.client.Position(s.player, &us)) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(us / 1000, INT32_MIN, INT32_MAX));
}

ZV_EXPORT int GetCurrentTrackLength() {
  PluginState& s = S();
  platform::mpris::TrackInfo t;
  if (s.player.empty() || !s.client.Metadata(s.player, &t)) return 0;
  // Whole seconds, as the player reports its length, times 1000.
  return static_cast<int>(std::clamp<std::int64_t>(t.lengthUs / 1'000'000, 0, INT32_MAX / 1000) * 1000);
}

ZV_EXPORT int SeekToPos(int milliseconds) {
  PluginState& s = S();
  platform::mpris::TrackInfo t;
  if (s.player.empty() || milliseconds < 0 || !s.client.Metadata(s.player, &t)) return 0;
  return s.client.SetPosition(s.player, t.trackId, static_cast<std::int64_t>(milliseconds) * 1000) ? 1 : 0;
}

ZV_EXPORT int NextTrack() { return Command("Next"); }
ZV_EXPORT int PrevTrack() { return Command("Previous"); }
ZV_EXPORT int Play() { return Command("Play"); }
ZV_EXPORT int TogglePause() { return Command("PlayPause"); }
ZV_EXPORT int Stop() { return Command("Stop"); }

ZV_EXPORT int FF() {
  PluginState& s = S();
  return !s.player.empty() && s.client.Seek(s.player, kSkipUs) ? 1 : 0;
}

ZV_EXPORT int RW() {
  PluginState& s = S();
  return !s.player.empty() && s.client.Seek(s.player, -kSkipUs) ? 1 : 0;
}

ZV_EXPORT int SetVolume(int volume) {
  PluginState& s = S();
  double v = std::clamp(volume, 0, 255) / 255.0;
  return !s.player.empty() && s.client.SetVolume(s.player, v) ? 1 : 0;
}

ZV_EXPORT int SetRepeat(int on) {
  PluginState& s = S();
  return !s.player.empty() && s.client.SetLoopStatus(s.player, on != 0 ? "Playlist" : "None") ? 1 : 0;
}

ZV_EXPORT int SetShuffle(int on) {
  PluginState& s = S();
  return !s.player.empty() && s.client.SetShuffle(s.player, on != 0) ? 1 : 0;
}

// The signatures match the contract the game binds.
static_assert(std::is_same_v<decltype(&Initialise), MediaInitialiseFn>);
static_assert(std::is_same_v<decltype(&GetPlaylistName), MediaGetPlaylistNameFn>);
static_assert(std::is_same_v<decltype(&GetCurrentTrackName), MediaGetCurrentTrackNameFn>);
static_assert(std::is_same_v<decltype(&SeekToPos), MediaSeekToPosFn>);
static_assert(std::is_same_v<decltype(&SetVolume), MediaSetVolumeFn>);
static_assert(std::is_same_v<decltype(&SetRepeat), MediaSetSwitchFn>);
