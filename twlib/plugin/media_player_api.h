// The media-player plug-in contract: the 22 entry points, in ordinal order,
// that a library in "./ZVAudioDLL" exports by name (shared objects have no
// ordinals). The game binds them (media_player_plugin.h); zvwinamp is the one
// plug-in that ships.
//
// Contract: every entry point is called from the game's main thread; the
// plug-in owns its state. Texts are narrow, written into the caller's buffer
// of `size` bytes and always zero-terminated when size > 0. Results are the
// player's answers (0 when there is no player). Local-only: what the player
// does never feeds game state.
#pragma once

extern "C" {
using MediaInitialiseFn = int (*)();
using MediaGetFeaturesFn = int (*)();
using MediaGetPlaylistSizeFn = int (*)();
using MediaGetPlaylistNameFn = char* (*)(int index, char* buffer, int size);
using MediaGetCurrentTrackNumberFn = int (*)();
using MediaSetCurrentTrackNumberFn = int (*)(int position);
using MediaPollIsOpenFn = int (*)();
using MediaGetPlayStatusFn = int (*)();  // 0 stopped, 1 playing, 2 paused
using MediaGetCurrentTrackNameFn = char* (*)(char* buffer, int size);
using MediaGetCurrentTrackPosFn = int (*)();     // milliseconds
using MediaGetCurrentTrackLengthFn = int (*)();  // milliseconds (whole seconds)
using MediaSeekToPosFn = int (*)(int milliseconds);
using MediaCommandFn = int (*)();             // NextTrack ... RW
using MediaSetVolumeFn = int (*)(int volume);  // 0..255
using MediaSetSwitchFn = int (*)(int on);      // SetRepeat, SetShuffle: 1 on, 0 off
}

// Feature bits of GetFeatures.
inline constexpr int kMediaFeaturePlaylist = 1 << 0;
inline constexpr int kMediaFeaturePause = 1 << 1;
inline constexpr int kMediaFeatureFastForward = 1 << 2;
inline constexpr int kMediaFeatureRewind = 1 << 3;
inline constexpr int kMediaFeatureVolume = 1 << 4;
inline constexpr int kMediaFeatureRepeat = 1 << 5;
inline constexpr int kMediaFeatureShuffle = 1 << 6;
inline constexpr int kMediaFeatureTrackLength = 1 << 7;
inline constexpr int kMediaFeatureTrackPosition = 1 << 8;
inline constexpr int kMediaFeatureSeek = 1 << 9;

inline constexpr int kMediaEntryPointCount = 22;
// The exported names, in ordinal order 1 to 22.
inline constexpr const char* kMediaEntryPointNames[kMediaEntryPointCount] = {
    "Initialise",      "GetFeatures",     "GetPlaylistSize", "GetPlaylistName",     "GetCurrentTrackNumber",
    "SetCurrentTrackNumber", "Poll_IsOpen", "GetPlayStatus", "GetCurrentTrackName", "GetCurrentTrackPos",
    "GetCurrentTrackLength", "SeekToPos",  "NextTrack",       "PrevTrack",           "Play",
    "TogglePause",     "Stop",            "FF",              "RW",                  "SetVolume",
    "SetRepeat",       "SetShuffle",
};

struct MediaPlayerApi {
  MediaInitialiseFn Initialise = nullptr;
  MediaGetFeaturesFn GetFeatures = nullptr;
  MediaGetPlaylistSizeFn GetPlaylistSize = nullptr;
  MediaGetPlaylistNameFn GetPlaylistName = nullptr;
  MediaGetCurrentTrackNumberFn GetCurrentTrackNumber = nullptr;
  MediaSetCurrentTrackNumberFn SetCurrentTrackNumber = nullptr;
  MediaPollIsOpenFn Poll_IsOpen = nullptr;
  MediaGetPlayStatusFn GetPlayStatus = nullptr;
  MediaGetCurrentTrackNameFn GetCurrentTrackName = nullptr;
  MediaGetCurrentTrackPosFn GetCurrentTrackPos = nullptr;
  MediaGetCurrentTrackLengthFn GetCurrentTrackLength = nullptr;
  MediaSeekToPosFn SeekToPos = nullptr;
  MediaCommandFn NextTrack = nullptr;
  MediaCommandFn PrevTrack = nullptr;
  MediaCommandFn Play = nullptr;
  MediaCommandFn TogglePause = nullptr;
  MediaCommandFn Stop = nullptr;
  MediaCommandFn FF = nullptr;
  MediaCommandFn RW = nullptr;
  MediaSetVolumeFn SetVolume = nullptr;
  MediaSetSwitchFn SetRepeat = nullptr;
  MediaSetSwitchFn SetShuffle = nullptr;
};
