// The server-list lobby box: the older front end's internet lobby over the
// game-listing kit. It lists the title room's games, joins a listed game or
// creates one with a name and a password, shows the game room's members and
// a chat list, opens the map choice and the online maps, queues its
// messages one box at a time, and lets the host start once the chosen map
// fits: the start record goes to the room and the character file follows
// in chat-sized chunks.
//
// Contract: main thread, between sessions. The dialog borrows its kit and
// its links from the caller, which keeps them while the dialog lives.
// LOCAL-only: the start record it sends and takes becomes game state only
// through the session the links make from it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/setup/gamesetupoptions.h"
#include "game/boot/lobbyboxlayout.h"
#include "game/frontend/dialogboxbase.h"
#include "game/lobby/gamelistingkit.h"
#include "game/lobby/lobbyboxes.h"

// The room states.
inline constexpr int32_t kBoxRoomTitle = 0;
inline constexpr int32_t kBoxRoomGame = 2;
inline constexpr int32_t kBoxRoomJoining = 3;
// The chat list's colour of own and status lines.
inline constexpr uint32_t kBoxOwnLine = 0x80FF80;

// What the older lobby boxes ask of the game around them.
struct LobbyBoxLinks {
  // The chosen map's players from its description (the map's thumbnail
  // file); false when it does not load.
  std::function<bool(const std::string& file, uint32_t* players)> mapPlayers;
  // The maps this player has (their file base names).
  std::function<std::vector<std::string>()> ownMaps;
  // The character file's bytes (the own player's record).
  std::function<std::vector<uint8_t>()> characterFile;
  // The game's session from the start record: host or joiner, the members;
  // then, once the box has all it waits for, the wait for the game's start.
  std::function<bool(bool host, const std::vector<uint8_t>& start, uint32_t members)> startSession;
  std::function<void()> waitForStart;
  // The game-wide set-up record the start sends (none: the box's own copy).
  std::function<const GameSetupOptions*()> setupRecord;
  // Whether an internet connection is up (the online maps need one).
  std::function<bool()> internet;
  // The front end's online landscapes and map choice dialogs.
  std::function<void()> openOnlineMaps;
  std::function<void()> openMapChoice;
  // The dialog closed (back from the title room).
  std::function<void()> closed;
  std::function<uint32_t()> clock;
};

class GSLobbyBox : public DialogBoxBase, public LobbyBoxControls {
 public:
  GSLobbyBox(lobby::GameListingKit* kit, LobbyBoxLinks links);
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b);

  // The start record the host sends (the game-wide set-up record's copy).
  GameSetupOptions startRecord;
  // What a member's room texts bring: its have-map list, its character file.
  void TakeRoomText(const std::string& sender, const std::string& text);

  SetupList* games = nullptr;

  int32_t roomState = kBoxRoomJoining;
  bool created = false;
  bool joinPressed = false;
  bool refreshSuppressed = false;
  bool mapChanged = false;
  bool messageShowing = false;
  std::deque<std::u16string> queue;
  std::optional<lobby::KitServer> selected;
  std::string roomName;
  // The start data taken (the own copy at the host, the host's at a joiner).
  std::vector<uint8_t> startData;
  uint32_t memberCount = 0;
  bool sessionMade = false;
  // Why the last start record taken was refused ("" when none was).
  std::string startRefusal;
  lobby::CharacterFileSender sender;
  lobby::CharacterFileReceiver receiver;
  std::map<std::string, std::vector<std::string>> haveMaps;
  std::vector<lobby::KitServer> rows;

  void Queue(int32_t text);
  void QueueText(const std::u16string& text);
  // Back (button 14 and Escape): the room left, or the dialog closed.
  void Back();
  void Leave();
  void TryStart();
  void SendChat();
  void JoinOrCreate();
  void AddChatLine(const std::u16string& name, const std::u16string& text, bool own);
  void AddStatusLine(const std::u16string& text);
  void PrepareCharacterFile();

 private:
  void ShowTitleLayout();
  void ShowGameLayout(const std::string& name);
  void RefillMembers();
  void OnJoinRoom(int32_t room, bool ok, const std::string& name);
  void OnListing(int32_t kind, const lobby::KitServer& server);
  void SelectGame();
  void ShowNextMessage();
  void Periodic();
  void AfterEvent();
  void TakeStart(const std::string& text);
  void MaybeStartJoiner();
  lobby::GameListingKit* kit_;
  LobbyBoxLinks links_;
  uint32_t lastProcess_ = 0;
  bool waited_ = false;
};
