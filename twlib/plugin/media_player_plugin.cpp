/*
 * Picks one plug-in library from a folder and holds its function table. Bind lists the file names
 * first, then opens candidates one by one, has ResolveMediaPlayerApi fill a table for each, and
 * replaces the current choice only when a later-sorting one answers. The library handle, the table
 * and the name change together, since the table's pointers lead into the library.
 */
#include "twlib/plugin/media_player_plugin.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win/file.h"
#include "platform/win/path.h"

namespace {

// Folds ASCII letters only, and compares bytes as unsigned so that those above 127 sort after
// ASCII. "B.so" sorts after "a.so", "A.SO" equals "a.so", and a name that is a prefix of another
// sorts first.
int CompareNoCase(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return x - y;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace

bool ResolveMediaPlayerApi(platform::DynLibHandle library, MediaPlayerApi* api) {
  // The indexes below follow the order of kMediaEntryPointNames; the casts hide a mismatch from
  // the compiler, so a change of order there must be repeated here.
  void* entries[kMediaEntryPointCount];
  for (int i = 0; i < kMediaEntryPointCount; ++i) {
    entries[i] = platform::DynLibSymbol(library, kMediaEntryPointNames[i]);
    if (entries[i] == nullptr) return false;
  }
  MediaPlayerApi a;
  a.Initialise = reinterpret_cast<MediaInitialiseFn>(entries[0]);
  a.GetFeatures = reinterpret_cast<MediaGetFeaturesFn>(entries[1]);
  a.GetPlaylistSize = reinterpret_cast<MediaGetPlaylistSizeFn>(entries[2]);
  a.GetPlaylistName = reinterpret_cast<MediaGetPlaylistNameFn>(entries[3]);
  a.GetCurrentTrackNumber = reinterpret_cast<MediaGetCurrentTrackNumberFn>(entries[4]);
  a.SetCurrentTrackNumber = reinterpret_cast<MediaSetCurrentTrackNumberFn>(entries[5]);
  a.Poll_IsOpen = reinterpret_cast<MediaPollIsOpenFn>(entries[6]);
  a.GetPlayStatus = reinterpret_cast<MediaGetPlayStatusFn>(entries[7]);
  a.GetCurrentTrackName = reinterpret_cast<MediaGetCurrentTrackNameFn>(entries[8]);
  a.GetCurrentTrackPos = reinterpret_cast<MediaGetCurrentTrackPosFn>(entries[9]);
  a.GetCurrentTrackLength = reinterpret_cast<MediaGetCurrentTrackLengthFn>(entries[10]);
  a.SeekToPos = reinterpret_cast<MediaSeekToPosFn>(entries[11]);
  a.NextTrack = reinterpret_cast<MediaCommandFn>(entries[12]);
  a.PrevTrack = reinterpret_cast<MediaCommandFn>(entries[13]);
  a.Play = reinterpret_cast<MediaCommandFn>(entries[14]);
  a.TogglePause = reinterpret_cast<MediaCommandFn>(entries[15]);
  a.Stop = reinterpret_cast<MediaCommandFn>(entries[16]);
  a.FF = reinterpret_cast<MediaCommandFn>(entries[17]);
  a.RW = reinterpret_cast<MediaCommandFn>(entries[18]);
  a.SetVolume = reinterpret_cast<MediaSetVolumeFn>(entries[19]);
  a.SetRepeat = reinterpret_cast<MediaSetSwitchFn>(entries[20]);
  a.SetShuffle = reinterpret_cast<MediaSetSwitchFn>(entries[21]);
  *api = a;
  return true;
}

MediaPlayerPlugin::~MediaPlayerPlugin() { Release(); }

void MediaPlayerPlugin::Release() {
  if (library_ != nullptr) platform::DynLibClose(library_);
  library_ = nullptr;
  api_ = MediaPlayerApi{};
  name_.clear();
}

bool MediaPlayerPlugin::Bind(const std::string& folder) {
  Release();
  // The candidates in the order the file system gives them.
  std::vector<std::string> names;
  platform::FindRecord record;
  const std::string pattern = folder + "/*.so";
  if (platform::FindHandle search = platform::FindFirstEntry(pattern.c_str(), &record)) {
    do {
      if ((record.attributes & platform::kFileAttributeDirectory) == 0) names.emplace_back(record.name);
    } while (platform::FindNextEntry(search, &record));
    platform::FindCloseEntry(search);
  }
  for (const std::string& name : names) {
    // Skipped before opening, so a library that could not win never runs its Initialise. Of names
    // equal but for case, the first one accepted stays.
    if (library_ != nullptr && CompareNoCase(name, name_) <= 0) continue;
    platform::HostPath path;
    if (!platform::ResolvePath(folder + "/" + name, &path)) continue;
    platform::DynLibHandle candidate = platform::DynLibOpen(path.path.c_str());
    if (candidate == nullptr) continue;
    MediaPlayerApi api;
    if (ResolveMediaPlayerApi(candidate, &api) && api.Initialise() != 0) {
      // The earlier library is closed only now, so a later candidate that fails leaves it bound.
      if (library_ != nullptr) platform::DynLibClose(library_);
      library_ = candidate;
      api_ = api;
      name_ = name;
    } else {
      platform::DynLibClose(candidate);
    }
  }
  return library_ != nullptr;
}
