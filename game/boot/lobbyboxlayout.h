// The older lobby boxes' shared dialog layout: the 800 x 600 controls both
// boxes stand on (the three lists with their captions, the title and help
// lines, start and back, the chat entry, the maps buttons, join or create
// with the game's name and password, the check box), their ids and the help
// line's text for each.
//
// Contract: main thread. The controls belong to the dialog being built (the
// toolkit's current box); the layout only keeps pointers to them.
#pragma once

#include <cstdint>

class SetupBigButton;
class SetupButton;
class SetupCheckBox;
class SetupEdit;
class SetupList;
class SetupStaticText;

// The controls' ids.
inline constexpr int32_t kBoxGames = 1;
inline constexpr int32_t kBoxChat = 2;
inline constexpr int32_t kBoxMembers = 3;
inline constexpr int32_t kBoxConnect = 4;
inline constexpr int32_t kBoxRefresh = 6;
inline constexpr int32_t kBoxJoin = 7;
inline constexpr int32_t kBoxGameName = 8;
inline constexpr int32_t kBoxPassword = 9;
inline constexpr int32_t kBoxChatEntry = 10;
inline constexpr int32_t kBoxStart = 12;
inline constexpr int32_t kBoxBack = 14;
inline constexpr int32_t kBoxCheck = 15;
inline constexpr int32_t kBoxMaps = 16;
inline constexpr int32_t kBoxCaption = 999;
inline constexpr int32_t kBoxHelp = 998;
inline constexpr int32_t kBoxTitle = 0;
inline constexpr int32_t kBoxOnlineMaps = 666;

// The help line's text for the control under the pointer (0: empty, -1:
// unchanged), the same for both older lobby boxes.
int32_t LobbyBoxHelpText(int32_t controlId);

// The controls both boxes share. Each box names its first list itself (the
// listed games, or the lobbies and channels).
struct LobbyBoxControls {
  SetupList* chat = nullptr;
  SetupList* members = nullptr;
  SetupStaticText* title = nullptr;
  SetupEdit* help = nullptr;
  SetupBigButton* start = nullptr;
  SetupBigButton* back = nullptr;
  SetupEdit* chatEntry = nullptr;
  SetupButton* maps = nullptr;
  SetupButton* onlineMaps = nullptr;
  SetupButton* join = nullptr;
  SetupEdit* gameName = nullptr;
  SetupEdit* password = nullptr;
  SetupCheckBox* check = nullptr;

  // Builds the 17 controls into the box being made: the first list into
  // `*firstList`, the join button with the language text `joinText`.
  void BuildLobbyBoxControls(SetupList** firstList, int32_t joinText);
};
