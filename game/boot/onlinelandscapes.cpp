/*
 * Runs the dialog that lists online maps and either browses them or hands the chosen map's
 * description to the caller's record. On activation HandleEvent lists the local maps and, when
 * browsing, starts a fetch of the service's list; later events call Poll while the download is
 * active, and Poll relists the maps or shows the failure. ServiceDownload does its whole transfer
 * inside DownloadFile and keeps the result for one Refresh, which is why a finished download still
 * counts as active until it is polled. The dialog, the replaceable internet check and the last
 * status text share one static set.
 */
#include "game/boot/onlinelandscapes.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/boot/setupboxes.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/lobby/onlineservice.h"
#include "platform/net/netsettings.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/file.h"
#include "platform/win/wide.h"

namespace {

constexpr int32_t kDialogFont = 16;
constexpr int32_t kListFont = 20;

struct LandscapesSet {
  std::unique_ptr<SetupOnlineLandscapes> dialog;
  std::function<bool()> internetCheck;
  std::u16string statusBuffer;
};

LandscapesSet& Set() {
  static LandscapesSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

std::u16string Widen(const std::string& s) { return platform::Utf8ToUtf16(s); }

std::string ServiceAddress() {
  // A setting that is absent, unreadable or empty falls back to a service on this machine.
  char buffer[512] = {};
  if (RegistryRetrieveString(kNetSettingsKey, "OnlineService", buffer, sizeof buffer) != TW_OK || buffer[0] == 0)
    return "http://127.0.0.1:8190";
  return buffer;
}

// "%d" becomes the percentage and "%.0f" (or a second "%d") the second
// figure.
std::u16string FormatProgress(const std::u16string& pattern, int32_t percent, float second) {
  std::u16string out = pattern;
  // Replaces the first occurrence and reports whether there was one. The values are plain ASCII
  // digits, so widening them character by character is exact.
  auto put = [&out](const std::u16string& mark, const std::string& value) {
    const size_t at = out.find(mark);
    if (at == std::u16string::npos) return false;
    out.replace(at, mark.size(), std::u16string(value.begin(), value.end()));
    return true;
  };
  // The percentage has to go in first: a "%d" still left afterwards is then the second figure. "%d
  // of %d" with 40 and 2048 becomes "40 of 2048".
  put(u"%d", std::to_string(percent));
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.0f", std::isfinite(second) ? static_cast<double>(second) : 0.0);
  if (!put(u"%.0f", figure)) put(u"%d", figure);
  return out;
}

std::u16string FormatPath(const std::u16string& pattern, const std::string& path) {
  const size_t at = pattern.find(u"%s");
  if (at == std::u16string::npos) return pattern;
  return pattern.substr(0, at) + Widen(path) + pattern.substr(at + 2);
}

// Writes beside the target and then swaps the file in, so a failed write leaves an existing file
// at `path` as it was. The count written is compared with the full size, so data too long for 32
// bits is reported as a failure rather than cut short.
bool WriteFileWhole(const std::string& path, const void* data, size_t size) {
  const std::string temporary = path + ".part";
  platform::FileHandle f = platform::FileOpen(temporary.c_str(), platform::FileAccess::ReadWrite,
                                              platform::FileCreation::CreateAlways);
  if (f == nullptr) return false;
  uint32_t done = 0;
  const bool wrote = platform::FileWrite(f, data, static_cast<uint32_t>(size), &done) && done == size;
  platform::FileClose(f);
  if (!wrote || !platform::FileReplace(temporary.c_str(), path.c_str())) {
    platform::FileDelete(temporary.c_str());
    return false;
  }
  return true;
}

// The map list (or a map) fetched from the online service in one bounded
// request when the download starts; Refresh reports how it ended once.
class ServiceDownload : public LandscapeDownload {
 public:
  // Blocks until the transfer and the file write are over, yet returns "running": the real result
  // waits in result_ for the next Refresh. The host, port and server folder are ignored, since the
  // address comes from the settings.
  int32_t DownloadFile(const std::string&, int32_t, const std::string&, const std::string& remote,
                       const std::string& localPath, int32_t) override {
    path_ = localPath;
    active_ = true;
    percentage_ = 0.0f;
    lobby::OnlineService service(ServiceAddress());
    std::string text;
    std::vector<uint8_t> bytes;
    bool fetched = false;
    if (remote == "GlobalList.txt") {
      fetched = service.MapList(&text);
      bytes.assign(text.begin(), text.end());
    } else {
      std::string file = remote;
      // The service is asked for the bare name, so "Isle.map" is requested as "Isle"; a name that
      // is just ".map" is left whole.
      if (file.size() > 4 && file.compare(file.size() - 4, 4, ".map") == 0) file.resize(file.size() - 4);
      // The name is checked before the request, so one that IsSafeMapName turns down is never sent
      // and ends as a failed fetch.
      fetched = IsSafeMapName(file) && service.DownloadMap(file, &bytes);
    }
    platform::DirectoryCreate(kOnlineMapsFolder);
    // The percentage reaches 1 only when the file is in place; a failed fetch gives code 4 and a
    // failed write code 6, and both leave it at 0.
    if (!fetched) result_ = kDownloadNoConnection;
    else if (!WriteFileWhole(localPath, bytes.data(), bytes.size())) result_ = 6;
    else {
      result_ = kDownloadDone;
      percentage_ = 1.0f;
    }
    second_ = static_cast<float>(bytes.size());
    return kDownloadRunning;
  }
  // Hands the result out once and then goes quiet, which keeps Poll from showing the same failure
  // on each event.
  int32_t Refresh() override {
    if (!active_) return kDownloadQuiet;
    active_ = false;
    return result_;
  }
  float Percentage() override { return percentage_; }
  float SecondFigure() override { return second_; }
  // Drops a result not yet collected; a file already written stays on disk.
  void Stop() override { active_ = false; }
  bool Active() override { return active_; }
  const std::string& LocalPath() const override { return path_; }

 private:
  std::string path_;
  bool active_ = false;
  int32_t result_ = kDownloadQuiet;
  float percentage_ = 0.0f, second_ = 0.0f;
};

// Has a text for each code that Failed accepts; 0 stands for a code without one.
int32_t FailureText(int32_t code) {
  switch (code) {
    case 9: return 4825;
    case 8: return 4826;
    case 4: return 4827;
    case 6: return 4828;
    case 7: return 4829;
    case 10: return 4830;
    case 11: return 4831;
    default: return 0;
  }
}

bool InProgress(int32_t code) { return code == 0 || code == 2 || code == 5; }
bool Failed(int32_t code) { return code == 4 || (code >= 6 && code <= 11); }

}  // namespace

std::unique_ptr<LandscapeDownload> MakeServiceLandscapeDownload() { return std::make_unique<ServiceDownload>(); }

std::u16string DownloadStatusFormat(int32_t state) {
  // The buffer outlives the call, so a state without a text of its own, such as idle (4), repeats
  // whatever was last shown.
  std::u16string& buffer = Set().statusBuffer;
  if (state == 0) buffer = Text(4820);
  else if (state == 1) buffer = Text(4821);
  else if (state == 2 || state == 3) buffer = Text(4822);
  return buffer;
}

void SetInternetCheck(std::function<bool()> check) { Set().internetCheck = std::move(check); }

bool CheckForInternetConnection() {
  // An installed check replaces the request entirely; setting an empty function brings the request
  // back.
  if (Set().internetCheck) return Set().internetCheck();
  lobby::OnlineService service(ServiceAddress(), 1500);
  std::string text;
  return service.MapList(&text);
}

bool SetupOnlineLandscapes::HasLocalMaps(const char* path) {
  MapSet set;
  if (!MapList::ReadGlobal(&set, path)) return false;
  for (const MapEntry& e : set.entries) {
    if (e.mapPresent != 0 && e.thumbnailPresent != 0) return true;
  }
  return false;
}

bool SetupOnlineLandscapes::IsMapAvailable(const uint8_t* description, const char* path) {
  if (description == nullptr) return false;
  char name[201] = {};
  // The map's name lies in bytes 200 to 399 of the description, so at least 400 bytes must be
  // readable. The extra zeroed byte ends a name that fills all 200.
  std::memcpy(name, description + 200, 200);
  MapSet set;
  if (!MapList::ReadGlobal(&set, path)) return false;
  for (const MapEntry& e : set.entries) {
    if (e.mapPresent != 0 && e.file == name) return true;
  }
  return false;
}

void SetupOnlineLandscapes::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  box->defaultFont = kDialogFont;
  help = new SetupEdit(kLandscapesHelp, 150, 525, 500, 30, std::u16string(), false);
  help->font = kDialogFont;
  new SetupBigButton(kLandscapesClose, 720, 520, Text(2596), 40, 1, 3);
  status = new SetupStaticText(kLandscapesStatus, 80, 60, 200, 30, Text(kTextLandscapesFetching), 0);
  status->font = kListFont;
  list = new SetupList(kLandscapesList, 80, 90, 250, 420);
  list->font = kListFont;
  title = new SetupStaticText(kLandscapesTitle, 350, 350, 400, 30, std::u16string(), 0);
  title->font = kListFont;
  details = new SetupList(kLandscapesDetails, 350, 375, 400, 100);
  details->font = kListFont;
  details->SetHidden(true);
  downloadButton = new SetupButton(kLandscapesDownload, 350, 480, 200, 30, Text(4812), 0);
  downloadButton->font = kListFont;
  downloadButton->SetHidden(true);
  // A download object put in place before Create is kept, so a caller can supply its own.
  if (download == nullptr) download = MakeServiceLandscapeDownload();
}

void SetupOnlineLandscapes::Destroy() {
  // Stopped first, so no result is left to be polled into controls that are about to go. The
  // download object itself survives and serves a later Create.
  if (download != nullptr) download->Stop();
  DialogBoxBase::Destroy();
  help = nullptr;
  status = title = nullptr;
  list = details = nullptr;
  downloadButton = nullptr;
}

void SetupOnlineLandscapes::Show() {
  if (downloadButton != nullptr) downloadButton->SetHidden(false);
  DialogBoxBase::Show();
}

void SetupOnlineLandscapes::Refresh() {
  box->defaultFont = kDialogFont;
  thumbnail = false;
}

void SetupOnlineLandscapes::ReleaseThumbnail() {
  thumbnail = false;
  details->SetHidden(true);
  title->SetHidden(true);
  downloadButton->SetHidden(true);
}

void SetupOnlineLandscapes::ListLocalMaps() {
  list->Resize(0);
  offered.clear();
  MapSet set;
  if (MapList::ReadGlobal(&set, listPath.c_str())) {
    for (const MapEntry& e : set.entries) {
      // Each record is pushed together with its list row, so row i describes offered[i]; the click
      // handler relies on the two staying in step.
      std::vector<uint8_t> record(kMapDescriptionBytes);
      e.Encode(record.data());
      offered.push_back(std::move(record));
      list->AddItem(Widen(e.name.empty() ? e.file : e.name));
    }
  }
  // The old index could point at a different map after the rebuild, so the choice is dropped.
  list->selection = -1;
  list->UpdateHeights();
}

void SetupOnlineLandscapes::Poll() {
  // Refresh may give its result only once, so it is called a single time here and all branches
  // work from the stored value. The quiet code (3) matches none of them and leaves the dialog
  // unchanged.
  const int32_t result = download->Refresh();
  if (InProgress(result)) {
    status->SetLabel(FormatProgress(DownloadStatusFormat(state), static_cast<int32_t>(std::lround(download->Percentage() * 100.0f)),
                                    download->SecondFigure()));
  } else if (result == kDownloadDone) {
    // A finished map list: the maps it names that are here become the choice.
    if (state == kLandscapesMapList) ListLocalMaps();
  } else if (Failed(result)) {
    // Without a map list browsing has nothing to go on with, so confirming the message closes the
    // dialog too. The state must be tested before it is set to idle below.
    if (state == kLandscapesMapList) closeAfterMessage = true;
    state = kLandscapesIdle;
    box->ShowMessage(FormatPath(Text(FailureText(result)), download->LocalPath()), 0, 0);
  }
}

void SetupOnlineLandscapes::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t) {
  // Poll can open a message itself, so the event that announces one does not poll again.
  if (event != kSetupMessageOpened && download != nullptr && download->Active()) Poll();
  switch (event) {
    case kSetupActivated:
      state = kLandscapesIdle;
      thumbnail = false;
      details->Resize(0);
      Refresh();
      // The local list is shown first and stays usable if the fetch fails; a successful fetch
      // makes Poll build it again.
      ListLocalMaps();
      current.clear();
      if (mode == kLandscapesBrowsing) {
        download->DownloadFile(host, port, serverFolder, "GlobalList.txt", listPath, 0);
        state = kLandscapesMapList;
        status->SetLabel(Text(kTextLandscapesFetching));
      } else {
        status->SetLabel(Text(kTextLandscapesChoosing));
      }
      return;
    case kSetupFrame: {
      const int32_t id = control != nullptr ? control->id : -1;
      SetupControl* c = control;
      if (c != nullptr && id == kLandscapesClose) {
        help->text = Text(4832);
        help->RebuildDisplay();
      } else if (c == list) {
        help->text = Text(4818);
        help->RebuildDisplay();
      }
      return;
    }
    case kSetupClick:
      if (control == nullptr) return;
      if (control->id == kLandscapesClose && !control->hidden) {
        // In choosing mode the close button also confirms, so it refuses to close until a row is
        // selected.
        if (mode == kLandscapesChoosing && list->selection < 0) {
          box->ShowMessage(Text(kTextLandscapesChooseFirst), 0, 0);
          return;
        }
        if (mode == kLandscapesChoosing && target != nullptr) {
          TheSetupLobbyRefresh().channel = true;
          std::vector<uint8_t> chosen = current;
          // Padded with zeros to 812 bytes, because the copy always writes the full description;
          // `target` must have room for all of it.
          chosen.resize(kMapDescriptionBytes, 0);
          std::memcpy(target, chosen.data(), kMapDescriptionBytes);
          if (targetKeep != nullptr) *targetKeep = true;
        }
        PopSetupBox();
      } else if (control == list) {
        const int32_t s = list->selection;
        // The selection is -1 when nothing is chosen, and the upper bound guards the lookup in
        // offered.
        if (s < 0 || static_cast<size_t>(s) >= offered.size()) {
          current.clear();
          ReleaseThumbnail();
        } else {
          current = offered[static_cast<size_t>(s)];
          title->SetLabel(list->items[static_cast<size_t>(s)].text);
          title->SetHidden(false);
        }
      }
      // The download button has nothing to fetch while no map is chosen.
      return;
    case kSetupDefaultButton:
      if (a == kSetupCancelId) download->Stop();
      else if (a == kSetupConfirmId && closeAfterMessage) {
        closeAfterMessage = false;
        PopSetupBox();
      }
      return;
    case kSetupDeactivated:
      // Leaving by whatever route ends the download and empties the lists; the next activation
      // builds them again.
      download->Stop();
      offered.clear();
      list->Resize(0);
      ReleaseThumbnail();
      details->Resize(0);
      current.clear();
      TheSetupLobbyRefresh().gameListing = true;
      TheSetupLobbyRefresh().channel = true;
      return;
    default: return;
  }
}

SetupOnlineLandscapes* TheOnlineLandscapes() { return Set().dialog.get(); }

void CreateOnlineLandscapes() {
  LandscapesSet& s = Set();
  s.dialog = std::make_unique<SetupOnlineLandscapes>();
  SetupOnlineLandscapes* d = s.dialog.get();
  // The handler keeps a raw pointer to the dialog, so the dialog has to outlive its box;
  // DestroyOnlineLandscapes calls Destroy before it frees the object.
  d->Create(748, 548, [d](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t v) { d->HandleEvent(e, x, c, a, v); });
}

void DestroyOnlineLandscapes() {
  LandscapesSet& s = Set();
  if (s.dialog != nullptr) s.dialog->Destroy();
  s.dialog.reset();
}
