// GatheringRoom: the gathering room as it is drawn, a frameless overlay on
// the running game along the screen's top and bottom edges: the chat line
// (its open button, an edit growing to the left, send, the quick phrases),
// the friend list below it with its friends button, the message ticker
// with its go-to button at the bottom left, and the media-player panel at
// the top right. A per-frame step shows it whenever it has something to
// show and takes it away during videos, temple visits, the falling
// sequence and a scripted scene's widescreen. Typed chat goes three ways:
// the game's chat packet to the players of the game, direct messages to the
// selected friends and others, and a lobby line for a text that opens with
// the lobby's prefix; a quick phrase travels as its number.
//
// Contract: main thread, once per rendered frame. One room, made with the
// front end's dialogs; its controls belong to its box, the friend list's
// rows to TheFriendList (pointed at the room's list while the room lives)
// and the lines to the game's GatheringBox. LOCAL-only: a sent line reaches
// the other machines only as the game's chat packet (or a lobby transport
// event, which never feeds game state). The go-to button moves only this
// machine's camera.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/boot/mediapanel.h"
#include "game/frontend/dialogboxbase.h"

class GGame;
struct FriendGroup;
struct FriendMember;
class SetupBigButton;
class SetupButton;
class SetupEdit;
class SetupList;
class SetupStaticText;

// Control ids (the friend list and the phrase list share id 5).
inline constexpr int32_t kRoomSend = 1;
inline constexpr int32_t kRoomPhrases = 2;
inline constexpr int32_t kRoomEdit = 4;
inline constexpr int32_t kRoomLists = 5;
inline constexpr int32_t kRoomFriendsButton = 6;
inline constexpr int32_t kRoomGoTo = 11;
inline constexpr int32_t kRoomOpenChat = 12;
inline constexpr int32_t kRoomTicker = 1000;
// The quick phrases: language texts 2137 to 2167.
inline constexpr int32_t kRoomFirstPhrase = 2137;
inline constexpr int32_t kRoomPhraseCount = 31;
// A ticker line's time at the head, while the go-to button shows.
inline constexpr uint32_t kRoomLineMs = 10000;

// The one-off remark the typed chat offers the local guidance.
inline constexpr int32_t kRoomChatRemark = 3;
// Texts a special villager shows for a mail, found in an abode or outside.
inline constexpr int32_t kRoomMailInAbodeText = 6757;
inline constexpr int32_t kRoomMailOutsideText = 6701;
// The local creature's speech-bubble time while the room is up (seconds).
inline constexpr float kRoomBubbleSeconds = 3.0f;
// The camera-control bit that lets the go-to button move the camera.
inline constexpr uint32_t kRoomCameraFollowBit = 0x08;

// Where the room's chat goes. The game's outlet: the chat packet through the
// game's network, direct messages and lobby lines through the net base's
// player-to-player transport, a phrase spoken and the remark offered by the
// local guidance. Tests put a recorder in its place.
class GatheringRoomOutlet {
 public:
  virtual ~GatheringRoomOutlet() = default;
  // Kind 72 with `text` or 73 with `phrase`, to the recipients' player slots
  // (never empty).
  virtual void GamePacket(int32_t kind, const std::u16string& text, int32_t phrase,
                          const std::vector<uint8_t>& recipients) = 0;
  virtual bool LobbyConnected() = 0;
  virtual void DirectMessage(const FriendMember& member, const std::u16string& text) = 0;
  // A typed line (only one that opens with the lobby's prefix goes out).
  virtual void LobbyChat(const std::u16string& text) = 0;
  virtual void SpeakPhrase(int32_t index) = 0;
  virtual void OfferRemark(int32_t index) = 0;
};
GatheringRoomOutlet& GameRoomOutlet();

// Whether a typed line is for the lobby: its narrow form opens with the
// lobby's chat prefix ("!SGRB").
bool IsLobbyChatLine(const std::u16string& text);

class GatheringRoom : public DialogBoxBase {
 public:
  // Made for a screen of `screenWidth` x `screenHeight` pixels.
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  bool CanEscapeClose() override { return false; }
  // Keys are the room's only while its chat edit is open and focused.
  bool WantsKeys() override;
  // The room holds the pointer only while it is over one of its controls
  // (kept from a press over one until the release).
  bool IsShown() override;
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  void OpenChat(bool fromKey);
  // -1: the typed line; else the quick phrase of that index.
  void SendChat(int32_t phraseIndex);
  void UpdateControls();
  // Once a frame: shown or taken away (see the file's comment).
  void AutoShow(GGame& game);
  // The game packet of `kind` to the in-game group's members with a player
  // slot (only the selected ones with selectedOnly); nothing without one.
  void SendChatPacket(int32_t kind, const std::u16string& text, int32_t phrase, bool selectedOnly);
  // Direct messages to the group's selected members that have an address
  // (kind 4 or 5), while the lobby transport is connected.
  void SendChatToGroup(const FriendGroup* group, const std::u16string& text);
  // The go-to button's step for the head line (pressedWith: the button's
  // pressed-with flags).
  void GoTo(int32_t pressedWith);

  MediaPanel media;
  SetupBigButton* send = nullptr;
  SetupBigButton* phrasesButton = nullptr;
  SetupStaticText* ticker = nullptr;
  SetupBigButton* goTo = nullptr;
  SetupBigButton* openChat = nullptr;
  SetupButton* friendsButton = nullptr;
  SetupEdit* edit = nullptr;
  SetupList* friendList = nullptr;
  SetupList* phraseList = nullptr;
  bool phraseListOpen = false;
  bool openedFromKey = false;
  bool chatOpen = false;
  bool wanted = true;
  int32_t shownCount = 0;
  int32_t screenWidth = 800, screenHeight = 600;
  // Where chat goes (none: the game's outlet).
  GatheringRoomOutlet* outlet = nullptr;

 private:
  void DoneWithHead(uint32_t now);
  // The typed keys and characters still queued for the game are dropped.
  void EmptyPendingInput();
  bool shownAnswer_ = false;
};

GatheringRoom* TheGatheringRoom();
void CreateGatheringRoom();
void DestroyGatheringRoom();
