// SetupOnlineLandscapes: the dialog of the online landscapes kept under
// ".\Online Maps" (the service's map list, thumbnails and map files). It
// opens browsing (from the lobby: it fetches the service's map list and
// reports the download's progress and failures) or choosing (from the
// multiplayer set-up: the chosen map's 812-byte description goes into the
// set-up record). HasLocalMaps and IsMapAvailable answer from the local list.
//
// Contract: main thread. The dialog lives with the front end's dialog set
// and owns its download object; the download is stopped whenever the dialog
// is left. LOCAL-only: nothing here feeds game state; the chosen map reaches
// other machines inside the set-up record the lobby sends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/frontend/dialogboxbase.h"
#include "game/world/onlinemaps.h"

class SetupBigButton;
class SetupButton;
class SetupEdit;
class SetupList;
class SetupStaticText;

// Download result codes: 0, 2 and 5 in progress, 1 done, 3 nothing to
// report, 4 and 6 to 11 failed.
inline constexpr int32_t kDownloadRunning = 0;
inline constexpr int32_t kDownloadDone = 1;
inline constexpr int32_t kDownloadQuiet = 3;
inline constexpr int32_t kDownloadNoConnection = 4;
// The dialog's download states.
inline constexpr int32_t kLandscapesMapList = 3;
inline constexpr int32_t kLandscapesIdle = 4;
// Its modes.
inline constexpr int32_t kLandscapesBrowsing = 0;
inline constexpr int32_t kLandscapesChoosing = 1;
// Control ids.
inline constexpr int32_t kLandscapesClose = 0;
inline constexpr int32_t kLandscapesList = 2;
inline constexpr int32_t kLandscapesStatus = 3;
inline constexpr int32_t kLandscapesDownload = 4;
inline constexpr int32_t kLandscapesDetails = 5;
inline constexpr int32_t kLandscapesTitle = 6;
inline constexpr int32_t kLandscapesHelp = 998;
// Texts.
inline constexpr int32_t kTextLandscapesFetching = 4810;
inline constexpr int32_t kTextLandscapesChooseFirst = 4813;
inline constexpr int32_t kTextLandscapesChoosing = 4830;

inline constexpr uint32_t kMapDescriptionBytes = 812;

// A file download as the dialog drives it.
class LandscapeDownload {
 public:
  virtual ~LandscapeDownload() = default;
  // Starts fetching `remote` from host:port/serverPath into `localPath`;
  // the first result code.
  virtual int32_t DownloadFile(const std::string& host, int32_t port, const std::string& serverPath,
                               const std::string& remote, const std::string& localPath, int32_t flag) = 0;
  // The download's state since the last call (the codes above).
  virtual int32_t Refresh() = 0;
  virtual float Percentage() = 0;
  // The second progress figure shown beside the percentage.
  virtual float SecondFigure() = 0;
  virtual void Stop() = 0;
  virtual bool Active() = 0;
  // The path of the file being fetched.
  virtual const std::string& LocalPath() const = 0;
};

// The game's download over the online service (the settings' "OnlineService"
// address): the map list is fetched in one bounded request when it starts,
// and Refresh reports its end.
std::unique_ptr<LandscapeDownload> MakeServiceLandscapeDownload();

class SetupOnlineLandscapes : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  void Show() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  // Releases the thumbnail and hides the details, the title and the
  // download button.
  void ReleaseThumbnail();

  // The map list is the store's (game/world/onlinemaps.h): a line names a
  // map by its file name, whose map and thumbnail files lie in the maps
  // folder; lines are read up to 512 characters and a line that is not an
  // entry names no map.
  // True when the local map list names a map whose thumbnail and map file
  // both exist (the list file missing: false).
  static bool HasLocalMaps(const char* listPath = kGlobalMapListFile);
  // True when a line of the local map list names a map whose map file
  // exists and whose file name is the description's map name (none: false).
  static bool IsMapAvailable(const uint8_t* description, const char* listPath = kGlobalMapListFile);
  // Lists the maps of the local map list whose map files are here, as the
  // choice (their descriptions offered).
  void ListLocalMaps();

  std::unique_ptr<LandscapeDownload> download;
  int32_t mode = kLandscapesBrowsing;
  int32_t state = kLandscapesIdle;
  // Where choosing mode writes the chosen description (812 bytes).
  uint8_t* target = nullptr;
  // The multiplayer box's keep-local-copy byte, set when a map was chosen.
  bool* targetKeep = nullptr;
  // The descriptions offered in the map list (nothing fills it yet).
  std::vector<std::vector<uint8_t>> offered;
  // The description chosen in the list (none: empty).
  std::vector<uint8_t> current;
  bool closeAfterMessage = false;
  bool thumbnail = false;
  // The map server (host, port, folder).
  std::string host = "maps";
  int32_t port = 80;
  std::string serverFolder = "/maps/";
  std::string listPath = kGlobalMapListFile;

  SetupEdit* help = nullptr;
  SetupStaticText* status = nullptr;
  SetupList* list = nullptr;
  SetupStaticText* title = nullptr;
  SetupList* details = nullptr;
  SetupButton* downloadButton = nullptr;

 private:
  void Poll();
};

// The download status text of a state: text 4820 for 0, 4821 for 1, 4822
// for 2 and 3; the last text for any other.
std::u16string DownloadStatusFormat(int32_t state);

SetupOnlineLandscapes* TheOnlineLandscapes();
void CreateOnlineLandscapes();
void DestroyOnlineLandscapes();

// Whether an internet connection is up (the online service answers); a test
// may put its own answer (none: the service is asked).
void SetInternetCheck(std::function<bool()> check);
bool CheckForInternetConnection();
