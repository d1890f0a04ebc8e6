// The game's binding of a media-player plug-in: every library "*.so" in the
// folder "./ZVAudioDLL" whose 22 entry points all resolve by name and whose
// Initialise answers non-zero is a candidate; the one whose file name sorts
// last (letter case ignored) is kept and the others are freed.
//
// Contract: main thread; the binding owns the library it keeps until Release
// or its destruction. Plug-ins are loaded only from that folder (never through
// a library search path) and only regular files named "*.so" are tried.
// Local-only.
#pragma once

#include <string>

#include "platform/win/dynlib.h"
#include "twlib/plugin/media_player_api.h"

inline constexpr const char* kMediaPlayerFolder = "./ZVAudioDLL";

class MediaPlayerPlugin {
 public:
  MediaPlayerPlugin() = default;
  ~MediaPlayerPlugin();
  MediaPlayerPlugin(const MediaPlayerPlugin&) = delete;
  MediaPlayerPlugin& operator=(const MediaPlayerPlugin&) = delete;

  // Searches the folder (once a call; a previous binding is released first).
  // True when a plug-in is bound.
  bool Bind(const std::string& folder = kMediaPlayerFolder);
  void Release();

  bool Bound() const { return library_ != nullptr; }
  const MediaPlayerApi& Api() const { return api_; }
  // The bound library's file name ("" when none).
  const std::string& Name() const { return name_; }

 private:
  platform::DynLibHandle library_ = nullptr;
  MediaPlayerApi api_;
  std::string name_;
};

// Resolves the 22 entry points by name; false (table untouched) at the first missing one.
bool ResolveMediaPlayerApi(platform::DynLibHandle library, MediaPlayerApi* api);
