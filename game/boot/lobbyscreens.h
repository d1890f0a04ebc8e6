// The multiplayer front end's dialogs: the connection choice, the choice
// between the internet and the local network, the list of games (channel
// selector, with a game of one's own on the local network), the online
// service's login, and the channel dialog (title line, five team panels,
// chat, maps, and the host's start). One connection mode object moves the
// player between them; the channel data and the lobby layer do the work.
//
// Contract: main thread, between sessions (no game runs): RunLobbyFrontEnd
// makes the dialogs, the channel data and the lobby layer, runs them in the
// front end's own frame loop and frees them on return. LOCAL-only: nothing
// here feeds game state; a started game's session is handed to the game
// through the network base.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/boot/addressprompt.h"
#include "game/boot/connectionlist.h"
#include "game/boot/gslobbybox.h"
#include "game/boot/lobbybox.h"
#include "game/boot/lobbyboxserver.h"
#include "game/boot/lobbypictures.h"
#include "game/frontend/dialogboxbase.h"
#include "game/lobby/channeldata.h"
#include "game/lobby/channelmaps.h"
#include "game/lobby/gamelistingkit.h"
#include "game/lobby/internetlobbylayer.h"
#include "game/lobby/lanlobbylayer.h"
#include "game/lobby/onlineservice.h"

class SetupBigButton;
class SetupButton;
class SetupCheckBox;
class SetupEdit;
class SetupList;
class SetupStaticText;
class SetupTabButton;

// Connection modes.
inline constexpr int32_t kConnectionInternet = 0;
inline constexpr int32_t kConnectionLocal = 1;
inline constexpr int32_t kConnectionNone = 2;

// Control ids of the connection choice and the find-game choice.
inline constexpr int32_t kLobbyBack = 1;
inline constexpr int32_t kLobbyTitle = 2;
inline constexpr int32_t kChooseList = 3;
inline constexpr int32_t kChooseNext = 4;
inline constexpr int32_t kFindLocal = 3;
inline constexpr int32_t kFindInternet = 4;
inline constexpr int32_t kFindNext = 5;
// The channel selector.
inline constexpr int32_t kSelectorGames = 3;
inline constexpr int32_t kSelectorName = 4;
inline constexpr int32_t kSelectorNext = 5;
inline constexpr int32_t kSelectorCreate = 6;
inline constexpr int32_t kSelectorPlayers = 7;
inline constexpr int32_t kSelectorPassword = 8;
// The create-game dialog.
inline constexpr int32_t kCreateBack = 1;
inline constexpr int32_t kCreateOk = 2;
inline constexpr int32_t kCreateTitle = 3;
inline constexpr int32_t kCreateName = 4;
inline constexpr int32_t kCreatePassword = 5;
inline constexpr int32_t kCreateCount = 9;
inline constexpr int32_t kCreateMinus = 11;
inline constexpr int32_t kCreatePlus = 12;
inline constexpr int32_t kCreateMinPlayers = 2;
inline constexpr int32_t kCreateMaxPlayers = 8;
// The login.
inline constexpr int32_t kLoginName = 3;
inline constexpr int32_t kLoginPassword = 4;
inline constexpr int32_t kLoginNext = 5;
// The login's message tags: an unknown name (answered yes: register), the
// map list's wait and failure (any answer goes on with the maps known),
// others.
inline constexpr int32_t kLoginTagPlain = 0;
inline constexpr int32_t kLoginTagUnknown = 6;
inline constexpr int32_t kLoginTagMapList = 9;
// The channel dialog (the team panels' ids are 100 x team + 101..103).
inline constexpr int32_t kChannelTabs = 2300;
// Where the maps page draws the pictured map.
inline constexpr int32_t kMapPictureLeft = 340, kMapPictureTop = 410, kMapPictureRight = 460, kMapPictureBottom = 530;
inline constexpr int32_t kChannelTitle = 1;
inline constexpr int32_t kChannelLeave = 3001;
inline constexpr int32_t kChannelStart = 3002;
inline constexpr int32_t kChannelChooseMap = 3003;
inline constexpr int32_t kChannelChatEdit = 3004;
inline constexpr int32_t kChannelChatList = 3005;
inline constexpr int32_t kChannelMapList = 3006;
inline constexpr int32_t kChannelMapInfo = 3007;
inline constexpr int32_t kChannelChoose = 3008;
inline constexpr int32_t kChannelKick = 3009;
inline constexpr int32_t kChannelInvite = 3010;
inline constexpr int32_t kChannelLeaveTeam = 3011;
inline constexpr int32_t kChannelLock = 1234;
inline constexpr int32_t kChannelClanList = 3012;
inline constexpr int32_t kChannelClanDetails = 3013;
inline constexpr int32_t kChannelJoinClan = 3014;
inline constexpr int32_t kChannelLeaveClan = 3015;
inline constexpr int32_t kChannelPlayerInfo = 3016;
inline constexpr int32_t kChannelPlayerJoin = 3017;
inline constexpr int32_t kChannelPlayerKick = 3018;
inline constexpr int32_t kChannelPlayerInvite = 3019;
// The maps page's ways to the land's set-up: the host's set-up boxes (over
// the game-wide set-up record) and the online landscapes, browsed.
inline constexpr int32_t kChannelLandSetup = 16;
inline constexpr int32_t kChannelOnlineMaps = 666;
inline int32_t TeamHeaderId(int32_t team) { return 100 * team + 101; }
inline int32_t TeamListId(int32_t team) { return 100 * team + 102; }
inline int32_t TeamJoinId(int32_t team) { return 100 * team + 103; }

class LobbyFrontEnd;

// The connection choice's message tags: a dial's box, a plain notice.
inline constexpr int32_t kChooseTagDial = 1;
inline constexpr int32_t kChooseTagNotice = 2;

class MPFEChooseConnection : public DialogBoxBase {
 public:
  explicit MPFEChooseConnection(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b);
  // The dial's progress (the dial-up library's state codes).
  void OnDialState(int state);
  // The entry of the selected line, or none.
  MPFEConnectionEntry* Selected() const;
  SetupList* list = nullptr;
  SetupBigButton* nextButton = nullptr;
  // Each line's entry (an index into the connection list).
  std::vector<size_t> lineEntries;
  bool dialing = false;
  bool dialSucceeded = true;
  // With "ForceLan": the address prompt is due over the choice (shown by
  // the next frame) and was already asked for on this visit.
  bool addressDue = false;
  bool addressAsked = false;

 private:
  void Next();
  LobbyFrontEnd* owner_;
};

class MPFEFindGame : public DialogBoxBase {
 public:
  explicit MPFEFindGame(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control);
  SetupCheckBox* local = nullptr;
  SetupCheckBox* internet = nullptr;
  bool localChosen = true;

 private:
  LobbyFrontEnd* owner_;
};

class MPFEChannelSelector : public DialogBoxBase {
 public:
  explicit MPFEChannelSelector(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control);
  // Lists the lobby layer's games again, keeping the selected one.
  void Rebuild();
  void Join();
  SetupList* games = nullptr;
  SetupList* players = nullptr;
  SetupEdit* name = nullptr;
  // A locked game's password, shown while one is selected (masked).
  SetupEdit* password = nullptr;
  SetupStaticText* passwordLabel = nullptr;
  SetupBigButton* nextButton = nullptr;
  SetupBigButton* create = nullptr;
  size_t listedVersion = 0;
  // Set by the create-game dialog's OK: the next frame creates the game.
  bool createConfirmed = false;
  // What that dialog hands back: the new game's name, password and players
  // (the name and password are offered again on its next visit).
  std::u16string createName, createPassword;
  int32_t createPlayers = kCreateMaxPlayers;
  // The game selected, if any.
  const lobby::ChannelListEntry* Selected() const;

 private:
  // The confirmed game created over the internet; a refusal is told.
  void CreateConfirmed();
  void TellFailure(int32_t text);
  LobbyFrontEnd* owner_;
  std::vector<lobby::ChannelListEntry> shown_;
};

// Over the internet: a new game's name, password and number of players
// (2 to 8, from 8). OK hands them to the selector, whose next frame
// creates the game; back hands the name and password back alone.
class MPFECreateGame : public DialogBoxBase {
 public:
  explicit MPFECreateGame(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control);
  SetupEdit* name = nullptr;
  SetupEdit* password = nullptr;
  SetupStaticText* count = nullptr;
  SetupButton* minus = nullptr;
  SetupButton* plus = nullptr;
  int32_t players = kCreateMaxPlayers;

 private:
  void Close(bool confirmed);
  LobbyFrontEnd* owner_;
};

class MPFELogin : public DialogBoxBase {
 public:
  explicit MPFELogin(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b);
  SetupEdit* name = nullptr;
  SetupEdit* password = nullptr;
  // The last login's result (the service's code, -1 without a service).
  int32_t lastResult = 0;
  // Logged in, the service's map list asked for and not yet in.
  bool fetchingMaps = false;
  // The registration page was handed to the desktop's browser.
  bool registrationOpened = false;
  // While the map list is asked for: asks it (one bounded request) and
  // then goes on (stored) or shows the failure (the old list kept).
  void PollMapList();
  // The login kept in the profile, then the internet lobby.
  void Continue();

 private:
  void LogIn();
  LobbyFrontEnd* owner_;
};

// A member row's ping bars on the internet: `count` squares of side `side`
// side by side from (left, top), in one colour (ARGB); none for a row too
// low to hold them or a ping not known. The row's text starts past
// PingBarsRoom of its height from the row's left.
struct PingBarSquares {
  int32_t count = 0, left = 0, top = 0, side = 0;
  uint32_t colour = 0;
};
PingBarSquares PingBarsOfRow(int32_t pingMs, int32_t rowLeft, int32_t rowTop, int32_t rowBottom);
int32_t PingBarsRoom(int32_t rowHeight);

// One team's panel of the channel dialog.
struct ChannelTeamPanel {
  int32_t team = 0;
  SetupStaticText* header = nullptr;
  SetupList* list = nullptr;
  SetupButton* join = nullptr;
  bool hidden = false;
  void Layout(int32_t x, int32_t y, int32_t w, int32_t h);
  void SetHidden(bool flag);
};

class ChannelBox : public DialogBoxBase {
 public:
  explicit ChannelBox(LobbyFrontEnd* owner) : owner_(owner) {}
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a);
  void SwitchPage(int32_t page);
  void SetChatTarget(int32_t team);
  void SelectMember(lobby::MPFEPlayerDetails* member);
  void RefreshAll();
  void SendChatLine();

  int32_t page = 0;
  int32_t chatTarget = 5;
  bool unreadChat = false;
  uint32_t selectedMap = 0;
  lobby::MPFEPlayerDetails* selected = nullptr;
  std::array<SetupTabButton*, 4> tabs{};
  SetupStaticText* title = nullptr;
  SetupStaticText* pageBar = nullptr;
  std::array<ChannelTeamPanel, lobby::kTeamCount> panels{};
  SetupBigButton* leave = nullptr;
  SetupBigButton* start = nullptr;
  SetupBigButton* chooseMap = nullptr;
  SetupButton* kick = nullptr;
  SetupButton* invite = nullptr;
  SetupButton* leaveTeam = nullptr;
  SetupEdit* chatEdit = nullptr;
  SetupList* chatList = nullptr;
  SetupStaticText* chatHeader = nullptr;
  SetupStaticText* mapHeaders[2] = {};
  SetupList* mapList = nullptr;
  SetupList* mapInfo = nullptr;
  SetupButton* choose = nullptr;
  SetupCheckBox* lock = nullptr;
  SetupButton* landSetup = nullptr;
  SetupButton* onlineMaps = nullptr;
  // The clans page: the selected member's clans, the selected clan's
  // details, and the local leader's join and leave buttons.
  SetupStaticText* clanTexts[2] = {};
  SetupList* clanList = nullptr;
  SetupList* clanDetails = nullptr;
  SetupButton* joinClan = nullptr;
  SetupButton* leaveClan = nullptr;
  int64_t selectedClan = 0;
  // The player page: the shown member (the selected one, else the local
  // one), its details from the online service and what may be done to it.
  SetupStaticText* playerText = nullptr;
  SetupList* playerInfo = nullptr;
  SetupButton* playerJoin = nullptr;
  SetupButton* playerKick = nullptr;
  SetupButton* playerInvite = nullptr;
  lobby::MPFEPlayerDetails* ShownMember();
  void RefreshPlayer();
  size_t chatShown = 0;
  std::string teamsShown;
  // The pictures: the clan logos (slots 0..4 the teams' clans, 5 the
  // selected clan: the clan each slot shows, 0 none) and the pictured map
  // (its id, its side in cells, 0 none, and what its information says).
  LobbyTexels logoTexels;
  std::array<uint32_t, kClanLogoSlots> logoClans{};
  std::array<bool, kClanLogoSlots> logoShown{};
  LobbyPictureTexture logoTexture;
  LobbyTexels mapTexels;
  uint32_t picturedMap = 0, pictureSide = 0;
  std::u16string mapDescription;
  LobbyPictureTexture mapTexture;
  // The map's thumbnail laid as the map picture (none when it has none here).
  void PictureMap(uint32_t mapId);
  // Each slot's logo for its clan now (a slot whose clan is unchanged keeps its own).
  void RefreshLogos();
  // The map picture on the maps page, the teams' logos over their lists and
  // the selected clan's over its details on the clans page.
  void DrawPictures();
  // The notice whose message box is up (kind, or -1 for none).
  int32_t shownNotice = -1;

 private:
  void ShowPageControls();
  void LayoutTeams();
  void RefreshMaps();
  void RefreshClans();
  void ShowClanButtons();
  // The member's clans and a clan's details, asked of the online service
  // once and kept while the dialog lives.
  const std::vector<lobby::OnlineClan>* MemberClans(const lobby::MPFEPlayerDetails& member);
  const lobby::OnlineClan* SelectedClanRecord();
  std::map<std::u16string, std::vector<lobby::OnlineClan>> memberClans_;
  std::map<int64_t, lobby::OnlineClan> clanDetails_;
  // A member's details, asked of the online service once while the dialog lives.
  const std::vector<lobby::OnlineService::DetailLine>* MemberDetails(const lobby::MPFEPlayerDetails& member);
  std::map<std::u16string, std::vector<lobby::OnlineService::DetailLine>> memberDetails_;
  // A clan's logo from its picture at the online service (none: it has no
  // picture, or one not read), asked once while the dialog lives.
  const ClanLogo* LogoOfClan(uint32_t clanId);
  std::map<uint32_t, std::optional<ClanLogo>> clanLogos_;
  void ShowPlayerButtons();
  void ShowNotices();
  // What the set-up boxes left: their refresh flags taken, the host's
  // confirmed online map chosen for the channel when its list holds it.
  void TakeSetupRefresh();
  LobbyFrontEnd* owner_;
};

// Whether one of the land's set-up dialogs (the set-up boxes or the online
// landscapes) is the current box, shown over the lobby's dialogs.
bool LandSetupShown();

// The front end's state: the connection mode with its flags, the dialogs,
// the channel data, the lobby layer of the mode, the map list and the
// game start.
class LobbyFrontEnd {
 public:
  LobbyFrontEnd();
  ~LobbyFrontEnd();

  // The connection mode's operations.
  bool IsInternet() const { return mode == kConnectionInternet; }
  bool IsLocal() const { return mode == kConnectionLocal; }
  // The chosen connection: the local network opens the find-game choice, a
  // dial-up connection goes to the login.
  void SetConnection(MPFEConnectionEntry* entry);
  void SetMode(int32_t newMode);
  void LeaveLobby();
  // The machine's address on the local network.
  std::string LanAddress() const;
  void BackFromFindGame();
  void BackFromLogin();
  void Quit();
  // After a login: the internet lobby over the logged-in service.
  void GoOnline();
  void Enter();
  void StartGame();
  // The frame's step: the lobby layer's poll or the channel's update, and
  // the dialog that follows the channel (entered, left, started).
  void Frame();

  int32_t mode = kConnectionNone;
  bool running = false;
  bool started = false;
  // The connection list (built on the first visit, kept for the run) and
  // the chosen entry.
  std::unique_ptr<ConnectionList> connections;
  MPFEConnectionEntry* entry = nullptr;
  MPFEChooseConnection chooseConnection{this};
  MPFEAddressPrompt addressPrompt{this};
  // The prompt's OK: the local network's lobby, then the channel of the
  // host at that address; a join that fails asks again.
  void JoinAddress(const std::u16string& address);
  void BackFromAddressPrompt();
  // A new visit of the connection choice (the prompt may be asked again).
  void ShowConnectionChoice();
  MPFEFindGame findGame{this};
  MPFEChannelSelector selector{this};
  MPFECreateGame createGame{this};
  MPFELogin login{this};
  ChannelBox channel{this};
  lobby::MPFEChannelData data;
  std::unique_ptr<lobby::ZVLan> lan;
  std::unique_ptr<lobby::OnlineService> service;
  std::unique_ptr<lobby::InternetLobby> internet;
  uint32_t lastListing = 0;
  std::unique_ptr<lobby::FolderMapSource> maps;
  std::unique_ptr<lobby::ChannelGameStart> gameStart;
  // The clans' creatures, from the online service's clan store.
  std::unique_ptr<lobby::ChannelClanStore> clanStore;
  // The creature packages of the started game, by team.
  std::array<std::vector<uint8_t>, lobby::kTeamCount> creatures{};
  std::u16string playerName;
  uint32_t userId = 0;
  std::string error;

  // The older lobby boxes, with "OlderLobbyBoxes" 1 in the network
  // settings: after a login the server-list lobby box over the online
  // service's listing, on the local network the lobby box, each in place of
  // the list of games; with 2, after a login the lobby box in server mode
  // over the service's named channels. Their game starts through the
  // network base's session.
  bool olderBoxes = false;
  bool lobbyServerMode = false;
  std::unique_ptr<lobby::ServiceListingKit> kit;
  // The lobby server the lobby box's server mode borrows (kept while it lives).
  std::unique_ptr<ServiceLobbyConnection> lobbyServer;
  std::unique_ptr<GSLobbyBox> serverListBox;
  std::unique_ptr<LobbyBox> lobbyBox;
  void ShowServerListBox();
  void ShowLobbyBox();
  void ShowLobbyServerBox();
  LobbyBoxLinks OlderBoxLinks();
  // The session of a game an older box started: made from the start record
  // (host, or joining at `hostAddress`), then its start awaited.
  bool OpenOlderBoxSession(const std::string* hostAddress, const std::vector<std::u16string>& names,
                           const std::vector<uint32_t>& ids, const std::vector<uint8_t>& start);
  void AwaitOlderBoxStart();
  // Waits for the session's start (at most the settings' start time-out),
  // `pump` keeping the lobby going meanwhile: true once it came with the
  // host's start date (and, with `takeSetup`, its set-up record taken for
  // every machine to play). Else `error` tells why and the session is closed.
  bool AwaitSessionStart(void (*pump)(LobbyFrontEnd& f), bool takeSetup);
};

// The running front end (none outside RunLobbyFrontEnd).
LobbyFrontEnd* TheLobbyFrontEnd();
// Runs the multiplayer front end until the player leaves it (false) or a
// networked game's session has started (true, with the game's minds by
// game player in `minds`: team t's creature package's mind for player
// t - 1, empty where the team brought none).
bool RunLobbyFrontEnd(std::array<std::vector<uint8_t>, lobby::kTeamCount>* minds = nullptr);
// The online service of the internet game started last, kept logged in
// for the uploads at its end, with the local team's clan (0: none); empty
// after a game of the local network.
struct SessionOnlineService {
  std::unique_ptr<lobby::OnlineService> service;
  uint32_t clanId = 0;
};
SessionOnlineService& TheSessionOnlineService();
// The minds of a started game's creature packages, by team, as the game
// takes them (a package that does not unpack brings none).
std::array<std::vector<uint8_t>, lobby::kTeamCount> MindsOfPackages(
    const std::array<std::vector<uint8_t>, lobby::kTeamCount>& packages);
// The local team leader's package: the mind file of the profile's creature
// ("Scripts/CreatureMind/<its name>"; none when that file cannot be read).
std::vector<uint8_t> LocalCreaturePackageOfProfile();
