/*
 * Creates and destroys the front end's dialogs, runs the in-game main menu, and connects the setup
 * toolkit to the game's frames, keys and characters. One static record holds the main menu and the
 * time it last closed. CreateFrontEndDialogs must run before the menu can open, and
 * DestroyFrontEndDialogs takes the dialogs down before it closes the toolkit. In play,
 * OpenMainMenu shows the menu, whose HandleEvent pauses the game on activation and turns clicks
 * into loop states or leave and quit requests. SetupBoxesFrame then updates the boxes each frame
 * and draws the pointer over them.
 */
#include "game/boot/frontenddialogs.h"

#include <memory>
#include <string>

#include "game/boot/creaturedetailsbox.h"
#include "game/boot/frontendbackground.h"
#include "game/boot/frontendpointer.h"
#include "game/boot/game.h"
#include "game/boot/gatheringroom.h"
#include "game/boot/gameclock.h"
#include "game/boot/keybindingdialog.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/optionsdialogs.h"
#include "game/boot/playerprofile.h"
#include "game/boot/profileeditor.h"
#include "game/boot/questionbox.h"
#include "game/boot/savenamedialog.h"
#include "game/boot/onlinelandscapes.h"
#include "game/boot/setupboxes.h"
#include "game/boot/skipboxes.h"
#include "game/boot/statsbox.h"
#include "game/boot/tattooeditor.h"
#include "game/player/gamestats.h"
#include "game/player/player.h"
#include "game/boot/renderlink.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/templesavename.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/frontend/setupdraw.h"
#include "game/world/display/statusui.h"
#include "platform/net/profiles.h"
#include "platform/win/clock.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {

struct FrontEndSet {
  std::unique_ptr<MainMenu> mainMenu;
  // Has a meaning only once menuEverClosed is set, because 0 is also a possible tick count.
  uint32_t menuClosedAt = 0;
  bool menuEverClosed = false;
};

// Made at the first call. Destroying the dialogs resets the menu but not the closing time, so the
// reopening delay also covers a menu made afresh.
FrontEndSet& Set() {
  static FrontEndSet s;
  return s;
}

std::u16string Text(int32_t n) { return GameText(n); }

// "%s" in a text replaced by `value`.
std::u16string Format(const std::u16string& pattern, const std::u16string& value) {
  const size_t at = pattern.find(u"%s");
  if (at == std::u16string::npos) return pattern;
  // The 2 is the length of "%s". Only the first one is replaced: "Hello %s!" with "Ann" has it at
  // 6 and gives "Hello " + "Ann" + "!".
  return pattern.substr(0, at) + value + pattern.substr(at + 2);
}

void HookCloseAll() {
  // The game's own message box (until its dialogs are the toolkit's) goes
  // with the toolkit's boxes.
  TheGameMessageBox().shown = false;
}

// The main menu's tab row: five tabs of a fifth of the box's width.
void AddMainMenuTabs(int32_t selected, int32_t boxWidth, int32_t boxHeight) {
  static const int32_t kCaptions[5] = {6778, 6648, 0, 0, 0};
  const float width = static_cast<float>(boxWidth) * 0.2f;
  // The row is centred on x = 400. A box 780 wide gives tabs of 156 from x = 10, with edges at 10,
  // 166, 322, 478, 634 and 790.
  float x = 400.0f - static_cast<float>(boxWidth) / 2.0f;
  for (int32_t i = 0; i < 5; ++i) {
    // Both edges are rounded from the same running x, so one tab's right edge is the next one's
    // left edge and no gap opens when the width is not a whole number.
    const int32_t left = static_cast<int32_t>(x + 0.5f);
    x += width;
    const int32_t right = static_cast<int32_t>(x + 0.5f);
    new SetupTabButton(kMainMenuTabs + i, left, 260 - boxHeight / 2, right - left, 40,
                       kCaptions[i] != 0 ? Text(kCaptions[i]) : std::u16string(), i == selected, i == 0, i == 4);
  }
}

void HandleMainMenuTabs(int32_t event, SetupControl* control) {
  if (event != kSetupClick || control == nullptr || control->id < kMainMenuTabs || control->id > kMainMenuTabs + 5)
    return;
  // A tab click starts from a clean stack: the boxes are closed, the main menu is shown again, and
  // for the second tab the stats box follows it.
  CloseAllSetupBoxes();
  if (MainMenu* menu = TheMainMenu()) menu->Show();
  if (control->id == kMainMenuTabs + 1) {
    if (StatsBox* stats = TheStatsBox()) {
      stats->fromEndGame = false;
      stats->Show();
    }
  }
}

}  // namespace

// Null before CreateFrontEndDialogs and after DestroyFrontEndDialogs, so callers test it.
MainMenu* TheMainMenu() { return Set().mainMenu.get(); }

void OpenLeavingEndGameBox(GGame& game) {
  EndGameBox* box = TheEndGameBox();
  if (box == nullptr) {
    game.RequestReturnToFrontEnd();
    return;
  }
  EndGameBoxFields fields;
  // The statistics are taken at the moment the player asks to leave, before any box changes.
  fields.snapshot = GameStats::TakeSnapshot();
  fields.localPlayer = game.localPlayer;
  fields.outcome = 0;
  // The box that asked, normally the main menu, is popped before the end-game box opens.
  PopSetupBox();
  box->Open(fields);
}

DialogBoxBase* TheProfileEditorDialog() { return TheProfileEditor(); }

void MainMenu::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  title = new SetupStaticText(kMainMenuTitle, 50, 65, 700, 90, std::u16string(), 4);
  // The loop index serves as both control id and array index, which lets the kMainMenu constants
  // be used for either. Labels stay empty until Refresh fills them.
  for (int32_t i = 0; i < 5; ++i) entries[i] = new SetupButton(i, 180, 145 + 80 * i, 440, 70, std::u16string(), 0);
  AddMainMenuTabs(0, width, height);
}

void MainMenu::Destroy() {
  DialogBoxBase::Destroy();
  // These pointers are cleared after the base class has taken the controls down, so none is left
  // pointing at a control that is gone.
  for (SetupButton*& e : entries) e = nullptr;
  title = nullptr;
}

// Sets labels, visibility and positions from the game's present mode. It uses title and entries
// untested, so it may run only between Create and Destroy.
void MainMenu::Refresh() {
  GGame* game = TheGame();
  title->SetLabel(Format(Text(3404), TWNetGetCurrentUsedProfile()));
  title->fitFont = 0;
  selection = -1;
  continueSlot = GGame::HasContinueSlot();
  const bool multiplayer = game != nullptr && game->State().IsMultiplayer();
  const bool skirmish = game != nullptr && game->State().skirmish != 0;
  entries[kMainMenuContinue]->SetLabel(Text(3406));
  entries[kMainMenuRestart]->SetLabel(Text(skirmish ? 6859 : 6858));
  entries[kMainMenuRestart]->SetHidden(multiplayer);
  entries[kMainMenuLeave]->SetLabel(Text(multiplayer ? 5240 : 3408));
  entries[kMainMenuLeave]->SetHidden(skirmish);
  entries[kMainMenuOptions]->SetLabel(Text(3410));
  entries[kMainMenuQuit]->SetLabel(Text(3411));
  // In a skirmish or a networked game the entries are taller and further
  // apart; a hidden entry takes no step.
  const bool tall = skirmish || multiplayer;
  // In a plain game the entries start at 145, 225, 305, 385 and 465. In a networked game Restart
  // is hidden at 250, Leave takes that same 250, and Options and Quit follow at 350 and 450.
  int32_t y = tall ? 150 : 145;
  for (SetupButton* e : entries) {
    const int32_t h = tall ? 80 : 70;
    e->y0 = y;
    e->y1 = y + h;
    if (!e->hidden) y += tall ? 100 : 80;
  }
}

namespace {
// A networked game whose local player is still in play.
bool multiplayerInPlay(GGame& game) {
  if (!game.State().IsMultiplayer()) return false;
  const GPlayer* local = game.GetLocalPlayer();
  // A missing local player counts as out of play, and leaving then skips the end-game box.
  return local != nullptr && local->defeated == 0;
}
}  // namespace

void MainMenu::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t) {
  HandleMainMenuTabs(event, control);
  GGame* game = TheGame();
  switch (event) {
    case kSetupClick: {
      // Tab clicks also arrive here after HandleMainMenuTabs has dealt with them; their ids start
      // at 2300, so this range check drops them.
      if (control == nullptr || control->hidden || control->id < 0 || control->id > 4) return;
      switch (control->id) {
        case kMainMenuContinue:
          PopSetupBox();
          if (game != nullptr) game->SetPaused(false);
          break;
        case kMainMenuRestart:
          skirmishRestartPending = true;
          // Only a skirmish asks first, and the answer comes back later as kSetupDefaultButton.
          // Otherwise the loop state changes at once.
          if (game != nullptr && game->State().skirmish != 0) b->ShowMessage(Text(6856), 3, 0);
          else if (game != nullptr) game->loopState = kLoopSkirmish;
          break;
        case kMainMenuLeave:
          // A networked player still in play leaves through the end-game box; a defeated one, or a
          // player in a local game, goes straight to the front end.
          if (game != nullptr && multiplayerInPlay(*game)) OpenLeavingEndGameBox(*game);
          else if (game != nullptr) game->RequestReturnToFrontEnd();
          break;
        case kMainMenuOptions:
          if (MiniDialogBoxOptions* page = TheMiniOptionsDialog()) page->Show();
          break;
        case kMainMenuQuit:
          // Set before the question is shown, since the answer carries just a button id and this
          // flag tells which question it belongs to.
          quitPending = true;
          b->ShowMessage(Text(3565), 3, 0);
          break;
        default: break;
      }
      return;
    }
    case kSetupDefaultButton: {
      // Any button other than Yes counts as no. One answer settles one question: the first pending
      // flag found is cleared whatever the answer, and with none pending the event does nothing.
      const bool yes = a == kSetupYesId;
      if (hostMigrationPending) {
        hostMigrationPending = false;
        if (yes && game != nullptr) {
          CloseAllSetupBoxes();
          PopSetupBox();
          game->RequestReturnToFrontEnd();
        }
      } else if (skirmishRestartPending) {
        skirmishRestartPending = false;
        if (yes && game != nullptr) {
          PopSetupBox();
          game->loopState = kLoopSkirmish;
        }
      } else if (quitPending) {
        quitPending = false;
        if (yes && game != nullptr) {
          PopSetupBox();
          CloseAllSetupBoxes();
          game->RequestQuit();
        }
      }
      return;
    }
    case kSetupActivated:
      // Done at each activation, because the profile name and the game's mode may have changed
      // since the menu was last up.
      Refresh();
      if (game != nullptr) game->keyBindings.LoadFromProfile();
      FrontEndPointerOn();
      // A question left unanswered earlier must not pick up the answer to a later one.
      quitPending = skirmishRestartPending = hostMigrationPending = false;
      // A networked game runs on behind the menu.
      if (game != nullptr && !game->State().IsMultiplayer()) game->SetPaused(true);
      return;
    case kSetupDeactivated:
      if (game != nullptr) game->keyBindings.SaveToProfile();
      // MainMenuReopenAllowed measures its delay from this tick.
      Set().menuClosedAt = GameTickNow();
      Set().menuEverClosed = true;
      return;
    case kSetupEscapeCharacter:
      // Undoes what activation did: the game runs again and the 2-D pointer is switched off.
      if (game != nullptr) game->SetPaused(false);
      PopSetupBox();
      skirmishRestartPending = false;
      FrontEndPointerOff();
      return;
    default: return;
  }
}

// Opens the toolkit before making any box and makes the main menu last. FrontEndDialogsExist tests
// that menu, so it turns true only after the other dialogs have been made.
void CreateFrontEndDialogs() {
  FrontEndSet& s = Set();
  SetCloseAllSetupBoxesHook(&HookCloseAll);
  SetFrontEndTooltip(nullptr, nullptr);
  OpenSetupToolkit();
  TheSetupToolkit().texts = [](int32_t n) { return GameText(n); };
  CreateProfileEditor();
  CreateNewProfileBox();
  if (GGame* game = TheGame()) CreateKeyBindingDialog(&game->keyBindings);
  // Bound before the save-name dialog is given the room. Without a game it is bound to no slots.
  TheTempleSaveNameRoom().Bind(TheGame() != nullptr ? &TheGame()->saveSlots : nullptr);
  CreateSaveNameDialog(&TheTempleSaveNameRoom());
  CreateGameQuestionBox();
  CreateCreatureDetailsBox();
  CreateOptionsDialogs();
  CreateStatsBoxes();
  CreateSkipBoxes();
  CreateOnlineLandscapes();
  CreateSetupBoxes();
  CreateTattooEditor();
  CreateGatheringRoom();
  s.mainMenu = std::make_unique<MainMenu>();
  MainMenu* menu = s.mainMenu.get();
  // The handler keeps a bare pointer to the menu. That holds because the menu sits on the heap
  // under s.mainMenu and is destroyed before it is released.
  menu->Create(780, 500, [menu](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t d) {
    menu->HandleEvent(e, b, c, a, d);
  });
  FrontEndPointerOn();
}

void DestroyFrontEndDialogs() {
  FrontEndSet& s = Set();
  // Boxes are closed while the dialogs and the close-all hook still exist; the toolkit, its text
  // lookup and the hook go last.
  CloseAllSetupBoxes();
  if (s.mainMenu != nullptr) s.mainMenu->Destroy();
  s.mainMenu.reset();
  DestroyNewProfileBox();
  DestroyProfileEditor();
  DestroyKeyBindingDialog();
  DestroySaveNameDialog();
  DestroyGameQuestionBox();
  DestroyCreatureDetailsBox();
  DestroyOptionsDialogs();
  DestroyStatsBoxes();
  DestroySkipBoxes();
  DestroySetupBoxes();
  DestroyOnlineLandscapes();
  DestroyTattooEditor();
  DestroyGatheringRoom();
  FreeFrontEndBackground();
  FreeFrontEndPointer();
  CloseSetupToolkit();
  TheSetupToolkit().texts = nullptr;
  SetCloseAllSetupBoxesHook(nullptr);
}

bool FrontEndDialogsExist() { return Set().mainMenu != nullptr; }

bool MainMenuReopenAllowed() {
  const FrontEndSet& s = Set();
  if (!s.menuEverClosed) return true;
  const uint32_t now = GameTickNow();
  // With a close at tick 1000, tick 1300 is still refused and 1301 is allowed. A clock that now
  // reads 500 allows it too, so a reset clock cannot lock the menu out.
  return now < s.menuClosedAt || now - s.menuClosedAt > 300;
}

void OpenMainMenu(GGame&) {
  MainMenu* menu = TheMainMenu();
  if (menu == nullptr || !MainMenuReopenAllowed()) return;
  // The registry's profile made current and the player's record written
  // before the menu reads it.
  std::u16string name;
  // The profile is switched only when the lookup succeeds and gives a name; otherwise the present
  // one stays in use.
  if (TWNetGetCurrentProfileNameFromRegistry(&name) == TW_OK && !name.empty()) TWNetUseProfile(name);
  if (!CurrentPlayerProfile().profileName.empty()) WritePlayerProfile(CurrentPlayerProfile());
  menu->Show();
}

void SetupBoxesPass(GGame* game, int32_t frameMs) {
  SetupToolkit& t = TheSetupToolkit();
  TWMouse& mouse = TWWin::Mouse();
  t.frameMs = frameMs;
  t.screenWidth = StatusUi::ScreenWidth();
  t.screenHeight = StatusUi::ScreenHeight();
  t.languageIndex = game != nullptr ? game->countryIndex : -1;
  t.engineButtons = mouse.Buttons;
  t.modifiers = TWWin::Keyboard().Modifiers;
  t.gameRunning = game != nullptr && game->loopState == kLoopRunning;
  t.ticks = [] { return GameTickNow(); };
  // The toolkit's fields above are refreshed even when there is no box. A previous box alone is
  // enough to go on, as it still needs its updates.
  if (GetCurrentSetupBox() == nullptr && GetPreviousSetupBox() == nullptr) return;
  const int32_t held = mouse.Buttons & (kSetupLeftButton | kSetupRightButton | 0x40);
  const int32_t doubleClick = t.doubleClicks;
  // Cleared before the update, so one double click reaches a single pass and one noted during the
  // update is kept for the next.
  t.doubleClicks = 0;
  UpdateSetupBoxes(mouse.X, mouse.Y, held, doubleClick);
}

void SetupBoxesFrame(GGame& game) {
  SetupBoxesPass(&game, game.lastFrameMs);
  // Over the game the 2-D pointer stands in for the hand only while a box
  // holds the pointer.
  if (!FrontEndPointerIsOn() || GetCurrentSetupBox() == nullptr) return;
  // The boxes have just been updated, so the hover read here is this frame's. The pointer is drawn
  // last to lie over them.
  FeedFrontEndTooltip();
  const TWMouse& mouse = TWWin::Mouse();
  DrawFrontEndPointer(mouse.X, mouse.Y, game.lastFrameMs, platform::GetTickCount());
}

bool SetupBoxesTakeKey(int32_t code, uint16_t keyFlags) {
  const SetupInputCapture capture = UpdateUIInputCapture();
  if (code == kSetupKeyEscape && (keyFlags & 0x70) == 0 && capture.escapePops) {
    PopSetupBox();
    return true;
  }
  if (!capture.takesKeys) return false;
  if (SetupBox* box = GetCurrentSetupBox()) box->OnKey(code, keyFlags);
  // Once the toolkit takes keys, the key is reported as taken even with no current box to receive
  // it, which keeps it from the game.
  return true;
}

bool SetupBoxesTakeCharacter(char32_t c) {
  if (GetCurrentSetupBox() == nullptr) return false;
  // A character above 0xFFFF does not fit one char16_t and is dropped, yet still reported as
  // taken. U+1F600, for example, reaches neither the box nor the game.
  if (c <= 0xFFFF) PushSetupCharacter(static_cast<char16_t>(c));
  return true;
}

bool SetupBoxesHoldPointer() {
  // A dialog may hold the pointer only over its controls (the gathering
  // room over the running game).
  DialogBoxBase* dialog = CurrentDialog();
  // With no current dialog, a current box is enough to hold the pointer.
  return GetCurrentSetupBox() != nullptr && (dialog == nullptr || dialog->IsShown());
}
