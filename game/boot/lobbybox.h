// The lobby box: the older front end's lobby over the lobbies themselves,
// in one of two modes: the local network (the own lobby and the lobbies the
// network announces, each with its one channel) or a lobby server that
// holds named channels. It lists the lobbies or channels, connects to a
// lobby, joins or makes a channel, shows its members and a chat list, trades
// the members' lists of maps, and lets the channel's host start the game
// with the start record. Layout, help texts and the start checks are the
// server-list lobby box's.
//
// Contract: main thread, between sessions. The box owns the connections
// it opens (the own lobby, a remote one) and borrows the server connection
// and its links from the caller. Every event is another machine's word: a
// text that does not read changes nothing. LOCAL-only: the start record
// becomes game state only through the session the links make from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/boot/gslobbybox.h"

// The box's modes.
inline constexpr int32_t kLobbyBoxServer = 1;
inline constexpr int32_t kLobbyBoxLocal = 2;
// The net events written to the lobby server.
inline constexpr int32_t kLobbyNetListChannels = 5003;
inline constexpr int32_t kLobbyNetChannelChosen = 5006;
// The channel every local lobby holds.
inline constexpr char kLobbyDefaultChannel[] = "default";
// Colours of the member list.
inline constexpr uint32_t kBoxLineColour = 0x8080FF;

// One event the box's poll takes from a connection.
struct LobbyBoxEvent {
  int32_t type = 0;
  int32_t code = 0;            // 2004: the error's code
  std::string text;            // 2004, 4012, 4224: the text
  std::string name;            // 4002, 5100: the channel's name
  uint32_t userId = 0;         // 4004: the sender
  std::u16string sender;       // 4004, 4224: the sender's name (4224 narrow-encoded)
  std::string chat;            // 4004: the chat's bytes; 5100: the start record's digits
  bool privateLine = false;    // 4004
  struct Channel {
    std::string name;
    int32_t members = 0;
    bool playing = false;
  };
  std::vector<Channel> channels;  // 4001
  struct Lobby {
    std::u16string name;
    int32_t kind = 0;
    int32_t players = 0;
    bool playing = false;
    std::string address;
    uint16_t port = 0;
  };
  std::vector<Lobby> lobbies;  // 4100
  std::vector<std::pair<uint32_t, std::u16string>> members;  // 4003
};

// A lobby as the box reaches it: its events, its channel and members (the
// host first), chat on that channel, and the server's net events.
class LobbyBoxConnection {
 public:
  virtual ~LobbyBoxConnection() = default;
  // Connected and not lost.
  virtual bool Live() const = 0;
  virtual bool TakeEvent(LobbyBoxEvent* event) = 0;
  virtual std::u16string Name() const = 0;
  virtual std::string Address() const = 0;
  virtual bool ConnectToChannel(const std::string& name, const std::string& password) = 0;
  virtual std::vector<std::pair<uint32_t, std::u16string>> ChannelMembers() const = 0;
  // To one member (its user id) or, with 0, to everyone.
  virtual bool ChatOnChannel(uint32_t target, const std::string& bytes) = 0;
  virtual void LeaveChannel() = 0;
  virtual void BootOthers() = 0;
  virtual void WriteNetEvent(int32_t type, uint32_t userId, const std::string& text) = 0;
};

// A member row of list 3.
struct LobbyBoxMember {
  uint32_t userId = 0;
  std::u16string name;
  std::vector<std::string> maps;
  bool host = false;
};

class LobbyBox : public DialogBoxBase, public LobbyBoxControls {
 public:
  // `server` (kind 1) is borrowed; the local network's lobbies are the box's.
  LobbyBox(int32_t mode, LobbyBoxLinks links, std::u16string userName, uint32_t userId,
           LobbyBoxConnection* server = nullptr);
  ~LobbyBox() override;
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupControl* control, int32_t a, int32_t b);

  // The local network: the own lobby (at `address`:`port`, announced to
  // `peers`) and its connection; false with the reason.
  bool OpenOwnLobby(const std::string& address, uint16_t port, const std::vector<std::string>& peers,
                    std::string* why);
  // The own lobby's connection and a remote one (tests may put their own).
  void SetLocalConnection(std::unique_ptr<LobbyBoxConnection> c) { local_ = std::move(c); }
  void SetRemoteConnection(std::unique_ptr<LobbyBoxConnection> c) { remote_ = std::move(c); }
  LobbyBoxConnection* Local() const { return local_.get(); }
  LobbyBoxConnection* Remote() const { return remote_.get(); }
  // One event, as the poll takes it.
  void HandleLobbyEvent(LobbyBoxConnection* from, const LobbyBoxEvent& e);
  // The poll: one event of the own lobby, the remote one or the server.
  void Poll();
  // The own lobby's relay alone (while the game's start is awaited).
  void PumpOwnLobby();

  GameSetupOptions startRecord;
  int32_t mode;
  bool host = false;
  bool joinPressed = false;
  bool refreshSuppressed = false;
  bool mapChanged = false;
  bool startFlag = false;
  bool sessionMade = false;
  std::string startRefusal;
  std::vector<uint8_t> startData;
  // The current channel: the connection that holds it and its name.
  LobbyBoxConnection* channel = nullptr;
  std::string channelName;
  std::vector<LobbyBoxEvent::Lobby> lobbies;
  std::vector<LobbyBoxEvent::Channel> channels;
  std::vector<LobbyBoxMember> memberRows;

  SetupList* list = nullptr;
  SetupButton* refresh = nullptr;
  SetupButton* connect = nullptr;

  void TryStart();
  void SendChat();
  void Back();
  void LeaveChannel();
  void ConnectToSelectedLobby();
  void JoinOrCreate();
  void RefreshMembers(LobbyBoxConnection* from);
  // The member rows from a channel's member list (the first its host), each
  // keeping the maps it told before, shown in the member list by name
  // (read as the lobby's incoming text when `incoming`), each in the colour
  // `colourOf` gives its row.
  void SetMemberRows(const std::vector<std::pair<uint32_t, std::u16string>>& listed, bool incoming,
                     uint32_t (*colourOf)(const LobbyBox& self, const LobbyBoxMember& row));
  void RecolourMembers();
  std::string HaveMapMessage() const;

 private:
  void ShowTitleLayout();
  void ShowGameLayout(bool asHost, const std::u16string& name);
  void Message(const std::u16string& text);
  void ChatLine(const std::u16string& text, uint32_t colour, bool coloured);
  void TakeChat(LobbyBoxConnection* from, const LobbyBoxEvent& e);
  void TakeStart(const std::string& digits);
  void SelectListRow();
  void AfterEvent();
  bool Hosts() const;
  LobbyBoxLinks links_;
  std::u16string user_;
  uint32_t userId_;
  LobbyBoxConnection* server_;
  std::unique_ptr<LobbyBoxConnection> local_, remote_;
  struct OwnLobby;
  std::unique_ptr<OwnLobby> own_;
};

// The local network's lobby connection as the box reads it (the own lobby's
// or a remote one), over the platform's lobby channel.
std::unique_ptr<LobbyBoxConnection> MakeLanBoxConnection(const std::string& bindAddress, const std::string& address,
                                                         uint16_t port, uint32_t userId, const std::u16string& name,
                                                         const std::u16string& lobbyName, uint32_t timeoutMs);
