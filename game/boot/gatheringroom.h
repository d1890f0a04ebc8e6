// GatheringRoom: the gathering room as it is drawn, a frameless overlay on
// the running game along the screen's top and bottom edges: the chat line
// (its open button, an edit growing to the left, send, the quick phrases),
// the friend list below it with its friends button, the message ticker
// with its go-to button at the bottom left, and the media-player panel at
// the top right. A per-frame step shows it whenever it has something to
// show and takes it away during videos, temple visits and timed sequences.
//
// Contract: main thread, once per rendered frame. One room, made with the
// front end's dialogs; its controls belong to its box, the friend list's
// rows to TheFriendList (pointed at the room's list while the room lives)
// and the lines to the game's GatheringBox. LOCAL-only: a sent line reaches
// the other machines only as the game's chat packet.
#pragma once

#include <cstdint>
#include <string>

#include "game/boot/mediapanel.h"
#include "game/frontend/dialogboxbase.h"

class GGame;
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
  // The lines the room sent (the game's network, or a test's).
  std::u16string lastSent;
  int32_t sentCount = 0;

 private:
  void DoneWithHead(uint32_t now);
  bool shownAnswer_ = false;
};

GatheringRoom* TheGatheringRoom();
void CreateGatheringRoom();
void DestroyGatheringRoom();
