// The front end's dialogs as the game holds them: the set made once at
// start-up (the in-game main menu so far), the toolkit's per-frame pass fed
// from the window's pointer and the game's frame, and the toolkit's share of
// the game's key and character dispatch.
//
// Contract: main thread. The dialogs live from CreateFrontEndDialogs to
// DestroyFrontEndDialogs. LOCAL-only: the menu sets the game's loop state
// and pause (this machine's session flow), never game state.
#pragma once

#include <cstdint>

#include "game/frontend/dialogboxbase.h"

class GGame;
class SetupButton;
class SetupStaticText;

// Main-menu entries (their control ids) and title.
inline constexpr int32_t kMainMenuContinue = 0;
inline constexpr int32_t kMainMenuRestart = 1;
inline constexpr int32_t kMainMenuLeave = 2;
inline constexpr int32_t kMainMenuOptions = 3;
inline constexpr int32_t kMainMenuQuit = 4;
inline constexpr int32_t kMainMenuTitle = 999;
// The tab row's first id.
inline constexpr int32_t kMainMenuTabs = 2300;

class MainMenu : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  void Destroy() override;
  // Escape reaches the handler as the escape character instead.
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);

  SetupButton* entries[5] = {};
  SetupStaticText* title = nullptr;
  bool continueSlot = false;
  int32_t selection = -1;
  bool quitPending = false;
  bool skirmishRestartPending = false;
  bool hostMigrationPending = false;
};

MainMenu* TheMainMenu();
// The profile editor (the options row's profile tab); none while not made.
DialogBoxBase* TheProfileEditorDialog();

void CreateFrontEndDialogs();
void DestroyFrontEndDialogs();
bool FrontEndDialogsExist();

// True when more than 300 ms passed since the main menu last closed, or the
// millisecond clock went backwards.
bool MainMenuReopenAllowed();
// The end-of-game box in its leaving mode (a networked player asking to
// leave); without the box the player leaves for the front end.
void OpenLeavingEndGameBox(GGame& game);
// Opens the main menu over the game (Escape in play).
void OpenMainMenu(GGame& game);

// The toolkit's pass of one frame, inside the renderer's frame: the game's
// frame time, screen, language and pointer fed to it, the previous and
// current boxes updated and drawn.
void SetupBoxesFrame(GGame& game);
// The same outside a session (game may be none) with the frame's length.
void SetupBoxesPass(GGame* game, int32_t frameMs);
// A key for the current box: true when the toolkit took it.
bool SetupBoxesTakeKey(int32_t code, uint16_t keyFlags);
// A typed character for the current box: true when one is current.
bool SetupBoxesTakeCharacter(char32_t c);
// Whether a box holds the pointer this frame (the hand takes no clicks).
bool SetupBoxesHoldPointer();
