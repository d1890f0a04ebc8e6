/*
 * Drives a desktop media player through a bound table of entry points and mirrors its state in the
 * panel's controls. Binding reads the player's feature flags, and the optional features are used
 * only where their flag is set. Host box events arrive in Event, which turns button and slider
 * actions into player calls; a button action ends in UpdateDisplay, which reads position, length,
 * selection and name back. A table can be bound before the controls exist, so FillPlaylist and
 * UpdateDisplay test control pointers for null, and CreateControls runs both again once there is
 * something to fill.
 */
#include "game/boot/mediapanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "platform/win/wide.h"

namespace {

constexpr int32_t kNameBytes = 1024;

std::u16string Widen(const char* s) { return platform::Utf8ToUtf16(s); }

// A playlist entry's file name with its extension, without drive or folder.
const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* p = path; *p != 0; ++p) {
    // The last separator wins: "C:\Music\song.mp3" gives "song.mp3". The colon covers a drive with
    // no folder, as in "C:song.mp3"; a path that ends in a separator gives an empty name.
    if (*p == '/' || *p == '\\' || *p == ':') name = p + 1;
  }
  return name;
}

// Blends the three low bytes separately, u being in 256ths, and takes the top byte from `to`
// unblended. The product comes before the division, which truncates: 255 towards 0 with u = 128
// gives 255 - 127 = 128.
uint32_t Towards(uint32_t from, uint32_t to, int32_t u) {
  uint32_t out = to & 0xFF000000u;
  for (int shift : {0, 8, 16}) {
    const int32_t a = static_cast<int32_t>(from >> shift & 0xFF), b = static_cast<int32_t>(to >> shift & 0xFF);
    out |= static_cast<uint32_t>(std::clamp(a + (b - a) * u / 256, 0, 255)) << shift;
  }
  return out;
}

}  // namespace

std::u16string FormatTrackTime(int32_t milliseconds) {
  int32_t seconds = milliseconds / 1000;
  // Bit 22 serves as a sign test. The largest positive input gives 2,147,483 seconds, below 2^22,
  // so the bit is clear for every positive time, while -1 down to -2,147,483 all have it set.
  // 125,000 ms shows as 2:05.
  if ((static_cast<uint32_t>(seconds) & (1u << 22)) != 0) seconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
  return Widen(text);
}

// Each byte is multiplied by a position counter with bit 4 forced on, then XORed into the hash
// rotated left by 3. "A" gives 65 x 17 = 1105; "AB" goes on to (66 x 18) ^ (1105 x 8) = 9772,
// returned as 9773. Bytes above 127 count as negative; reading them unsigned would change the hash
// of non-ASCII names and lose their moodFor entries.
uint32_t TrackNameHash(const char* name) {
  uint32_t h = 0, k = 1;
  for (const char* p = name; *p != 0; ++p) {
    const int32_t c = static_cast<signed char>(*p);
    h = static_cast<uint32_t>(c * static_cast<int32_t>(k | 0x10)) ^ (h << 3 | h >> 29);
    k = (k + 1) % 256;
  }
  return h | 1u;
}

bool MediaPanel::Bind(const std::string& folder) {
  // Cleared first so that a failed search leaves Bound() false instead of keeping the previous
  // plug-in's entry points.
  api_ = MediaPlayerApi{};
  if (!plugin_.Bind(folder)) return false;
  BindApi(plugin_.Api());
  return true;
}

void MediaPanel::BindApi(const MediaPlayerApi& api) {
  api_ = api;
  features = 0;
  playlistSize = trackLength = trackPosition = 0;
  repeat = shuffle = 0;
  if (!Open()) return;
  // Must be read before FillPlaylist and the setters below, which test these flags. With the
  // player closed the early return leaves them at 0, so the optional features stay off.
  features = api_.GetFeatures();
  volume = 255;
  FillPlaylist();
  if ((features & kMediaFeatureVolume) != 0) api_.SetVolume(255);
  if ((features & kMediaFeatureRepeat) != 0) api_.SetRepeat(0);
  if ((features & kMediaFeatureShuffle) != 0) api_.SetShuffle(0);
  UpdateDisplay();
}

void MediaPanel::CreateControls(int32_t w) {
  // Positions are measured in pixels from the right edge and then converted to layout units: on a
  // 1024-pixel screen the play button starts at 1024 - 160 = 864.
  auto x = [w](int32_t fromRight) { return ScreenToLayoutX(w - fromRight); };
  auto y = [](int32_t down) { return ScreenToLayoutY(down); };
  auto n = [](int32_t length) { return ScreenToLayoutLength(length); };
  toggle = new SetupButton(kMediaToggle, x(20), y(0), n(20), n(20), std::u16string(), 0);
  struct Place {
    int32_t fromRight, down, width;
  };
  // In id order from kMediaPlay, because Control and Event index the buttons by id - kMediaPlay.
  // Moving a row here changes which action a place on screen performs.
  static const Place kButtons[10] = {{160, 20, 40}, {120, 20, 20}, {100, 20, 20}, {80, 20, 20}, {60, 20, 20},
                                     {40, 20, 20},  {20, 20, 20},  {40, 40, 20},  {20, 40, 20}, {20, 60, 20}};
  for (int32_t i = 0; i < 10; ++i) {
    const Place& p = kButtons[i];
    buttons[i] = new SetupButton(kMediaPlay + i, x(p.fromRight), y(p.down), n(p.width), n(20), std::u16string(), 1);
  }
  volumeSlider = new SetupSlider(kMediaVolume, x(160), y(40), n(120), n(20), 1.0f, u"Volume");
  seekSlider = new SetupSlider(kMediaSeek, x(160), y(60), n(140), n(20), 0.0f, std::u16string());
  trackName = new SetupStaticTextNoHit(kMediaTrackName, x(400), y(0), n(358), n(20), u"song name", 2);
  playlist = new SetupList(kMediaPlaylist, x(160), y(80), n(160), n(320));
  playlist->SetHidden(true);
  playlistHidden = true;
  ShowPanel(true);
  toggle->SetHidden(!Bound());
  if (Open()) {
    FillPlaylist();
    UpdateDisplay();
  }
  ShowPanel(true);
}

SetupControl* MediaPanel::Control(int32_t id) const {
  if (id == kMediaToggle) return toggle;
  if (id >= kMediaPlay && id <= kMediaPlaylistToggle) return buttons[id - kMediaPlay];
  if (id == kMediaVolume) return volumeSlider;
  if (id == kMediaSeek) return seekSlider;
  if (id == kMediaTrackName) return trackName;
  if (id == kMediaPlaylist) return playlist;
  return nullptr;
}

void MediaPanel::ShowPanel(bool hide) {
  // The range runs past the last control; Control returns null for unused ids and for controls not
  // yet made, and those are skipped. The toggle's id lies below the range, so it stays available
  // to bring the panel back.
  for (int32_t id = kMediaPlay; id <= 66619; ++id) {
    SetupControl* c = Control(id);
    if (c == nullptr) continue;
    if (c == playlist) c->SetHidden(hide || playlistHidden);
    else c->SetHidden(hide);
  }
}

void MediaPanel::FillPlaylist() {
  if (!Open()) return;
  lastUpdate = Now();
  if ((features & kMediaFeaturePlaylist) == 0) return;
  playlistSize = std::max(api_.GetPlaylistSize(), 0);
  if (playlist == nullptr) return;
  playlist->Resize(0);
  char name[kNameBytes];
  for (int32_t i = 0; i < playlistSize; ++i) {
    // Emptied for each entry so that a call that writes nothing gives a blank row, not the
    // previous name again; the last byte is forced to 0 in case the name fills the buffer.
    name[0] = 0;
    api_.GetPlaylistName(i, name, kNameBytes);
    name[kNameBytes - 1] = 0;
    playlist->AddItem(Widen(FileNameOf(name)));
  }
  playlist->UpdateHeights();
  const int32_t current = api_.GetCurrentTrackNumber();
  playlist->selection = current >= 0 && current < playlist->Count() ? current : -1;
}

void MediaPanel::UpdateDisplay() {
  if (!Bound()) return;
  if (!Open()) {
    ShowPanel(true);
    return;
  }
  lastUpdate = Now();
  std::u16string caption;
  if (seekSlider != nullptr) seekSlider->style = SetupSlider::kCompact;
  if ((features & kMediaFeatureTrackPosition) != 0) {
    trackPosition = api_.GetCurrentTrackPos();
    caption = FormatTrackTime(trackPosition);
  }
  if ((features & kMediaFeatureTrackLength) != 0) {
    trackLength = api_.GetCurrentTrackLength();
    if (!caption.empty()) caption += u" / ";
    caption += FormatTrackTime(trackLength);
  }
  if (seekSlider != nullptr) seekSlider->text = caption;
  if ((features & kMediaFeaturePlaylist) != 0 && playlist != nullptr) {
    const int32_t current = api_.GetCurrentTrackNumber();
    playlist->selection = current >= 0 && current < playlist->Count() ? current : -1;
    if (api_.GetPlaylistSize() != playlistSize) FillPlaylist();
  }
  if (volumeSlider != nullptr) volumeSlider->value = static_cast<float>(std::clamp(volume, 0, 255)) / 255.0f;
  if (seekSlider != nullptr) {
    // The length test avoids dividing by zero when no track length is known, and the clamp keeps
    // the slider within 0..1.
    seekSlider->value = trackLength > 0
                            ? static_cast<float>(std::clamp(trackPosition, 0, trackLength)) / static_cast<float>(trackLength)
                            : 0.0f;
  }
  char name[kNameBytes] = {};
  api_.GetCurrentTrackName(name, kNameBytes);
  name[kNameBytes - 1] = 0;
  if (trackName != nullptr) trackName->SetLabel(Widen(name));
  // The toggle leans towards green for a track the creature likes, red for
  // one it does not.
  toggleColour = 0xFFFFFFFFu;
  float v = 0.0f;
  if (moodFor && moodFor(TrackNameHash(name), &v) && std::isfinite(v)) {
    // Mood strength becomes 0..255 whatever its sign; the sign only picks the colour. For v = 0.5,
    // 127.5 rounds to 128 and white turns into 0xFF80FF80. Values beyond 1 or -1 cap at 255, and
    // the finite test above keeps NaN away from the integer cast.
    const float scaled = std::fabs(std::round(v * -255.0f));
    const int32_t u = scaled < 1.0f ? 0 : scaled > 254.0f ? 255 : static_cast<int32_t>(scaled);
    toggleColour = Towards(0xFFFFFFFFu, v >= 0.0f ? 0xFF00FF00u : 0xFFFF0000u, u);
  }
}

void MediaPanel::Event(int32_t event, SetupControl* control) {
  if (!Bound() || !Open()) return;
  if (event == 0) {
    // Event 0 refreshes only when more than a second has passed since the last refresh. The
    // subtraction is unsigned, so it stays right when the millisecond clock wraps.
    if (Now() - lastUpdate > 1000) UpdateDisplay();
    return;
  }
  if (control == nullptr || control->id < kMediaToggle || control->id > kMediaLastId) return;
  const int32_t id = control->id;
  if (event == 4) {
    if (id == kMediaVolume && (features & kMediaFeatureVolume) != 0) {
      volume = static_cast<int32_t>(volumeSlider->value * 255.0f);
      api_.SetVolume(volume);
    } else if (id == kMediaSeek && (features & kMediaFeatureSeek) != 0) {
      // The slider holds a fraction of the track: 0.25 of a 200,000 ms track seeks to 50,000.
      api_.SeekToPos(static_cast<int32_t>(static_cast<float>(trackLength) * seekSlider->value));
    }
    return;
  }
  if (event != 1) return;
  switch (id) {
    // The track name is hidden and shown with the rest of the panel, so its flag stands for the
    // panel's state.
    case kMediaToggle: ShowPanel(!trackName->hidden); break;
    case kMediaPlay: api_.Play(); break;
    case kMediaPause:
      if ((features & kMediaFeaturePause) != 0) api_.TogglePause();
      break;
    case kMediaStop: api_.Stop(); break;
    case kMediaPrevious: api_.PrevTrack(); break;
    case kMediaNext: api_.NextTrack(); break;
    case kMediaRewind:
      if ((features & kMediaFeatureRewind) != 0) api_.RW();
      break;
    case kMediaForward:
      if ((features & kMediaFeatureFastForward) != 0) api_.FF();
      break;
    case kMediaRepeat:
      if ((features & kMediaFeatureRepeat) != 0) {
        repeat = repeat != 0 ? 0 : 1;
        api_.SetRepeat(repeat);
        buttons[kMediaRepeat - kMediaPlay]->value = repeat;
      }
      break;
    case kMediaShuffle:
      if ((features & kMediaFeatureShuffle) != 0) {
        shuffle = shuffle != 0 ? 0 : 1;
        api_.SetShuffle(shuffle);
        buttons[kMediaShuffle - kMediaPlay]->value = shuffle;
      }
      break;
    case kMediaPlaylistToggle:
      if ((features & kMediaFeaturePlaylist) != 0) {
        playlistHidden = !playlistHidden;
        playlist->SetHidden(playlistHidden);
        if (!playlistHidden) playlist->scroll = 0;
      }
      break;
    case kMediaPlaylist:
      if ((features & kMediaFeaturePlaylist) != 0 && playlist->selection >= 0) {
        // Choosing the track that is already current does nothing, so it doesn't restart.
        if (playlist->selection != api_.GetCurrentTrackNumber()) {
          api_.SetCurrentTrackNumber(playlist->selection);
          api_.Play();
        }
      }
      break;
    default: break;
  }
  UpdateDisplay();
}

bool MediaPanel::IsMediaPlayerAvailable() const {
  if (multiplayer && multiplayer()) return false;
  return Open();
}

uint32_t MediaPanel::GetTrackHash() const {
  // The name is fetched and hashed just as UpdateDisplay does it, so both give the same key for a
  // track.
  if (!Bound() || api_.GetPlayStatus() != 1) return 0;
  char name[kNameBytes] = {};
  api_.GetCurrentTrackName(name, kNameBytes);
  name[kNameBytes - 1] = 0;
  return TrackNameHash(name);
}
