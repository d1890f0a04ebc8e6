/*
 * Takes the program from the command line to its end: GameMain checks DirectX, has
 * SetupDisplayAndGame bring up screen, renderer, game heap and game object, plays the start
 * videos, starts audio and texts, and hands control to the game object's front-end loop.
 * ShutdownGame undoes the set-up afterwards, and also after starts that fail past the DirectX
 * check, except a refused display mode, which ends the process on the spot. Order matters: the
 * heap comes before the game object, and the leak report after the releases.
 */
#include "game/boot/gamemain.h"

#include <cstdio>
#include <cstdlib>

#include "game/boot/assertscreen.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/introvideos.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/renderlink.h"
#include "game/boot/savebanner.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/core/balance/infotables.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/local/leaklog.h"
#include "platform/net/directsetup.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_assert.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_version.h"
#include "platform/win/clock.h"
#include "platform/win/msgbox.h"
#include "platform/win/scancodes.h"
#include "platform/win/threads.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/options/script_commands.h"
#include "twlib/input/tw_mouse.h"
#include "twlib/memory/memoryleak.h"
#include "twlib/plugin/tw_dll.h"
#include "game/script/screentexts.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"

namespace {
char g_discDrive = 'D';
bool g_discFound = false;
}  // namespace

char GameDiscDrive() { return g_discDrive; }

// A null argument counts as an empty one: it adds no text, but its separating blank is still
// written.
std::string JoinCommandLine(int argc, char** argv) {
  std::string line;
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += ' ';
    const std::string arg = argv[i] != nullptr ? argv[i] : "";
    line += arg.find(' ') != std::string::npos ? "\"" + arg + "\"" : arg;
  }
  return line;
}

bool FindGameDisc() {
  // No drive here carries the game disc's volume label; large media are read
  // from the data folder (the file layer's CD root when one is set).
  g_discFound = false;
  return false;
}

void PlayLogoVideo() {
  const std::string path = ChooseStartVideo(g_discFound, g_discDrive, "logo.bik", kLogoVideoFile);
  // An empty path means there is nothing to play: the video is only notified with 0, and the start
  // goes on.
  if (path.empty()) {
    NotifyVideo(kLogoVideoFile, 0);
    return;
  }
  PlayLogoVideoFile(path.c_str());
}

void PlayPreIntroVideo() {
  const std::string path = ChooseStartVideo(g_discFound, g_discDrive, "pre_intro.bik", kPreIntroVideoFile);
  if (path.empty()) {
    NotifyVideo(kPreIntroVideoFile, 0);
    return;
  }
  PlayPreIntroVideoFile(path.c_str());
}

// Looks at the current key and button state without clearing it. The mask takes the two lowest
// button bits, so other buttons do not skip.
bool IsSkipRequested() {
  const TWMouse& mouse = TWWin::Mouse();
  return TWWin::Keyboard().CurrentKey == platform::kScanEscape || (mouse.Buttons & 0x3) != 0;
}

// Gathers short requests until more than 1000 microseconds are owed, as Sleep takes whole
// milliseconds. Three first calls of 400: two return at once with 400 and 800 gathered, the third
// reaches 1200 and sleeps 1 ms. The totals are unlocked statics shared by all callers, so the
// calls must stay on one thread.
void PreciseSleep(int32_t microseconds) {
  static int64_t accumulator = 0;
  static int64_t base = 0;
  if (microseconds <= 0) return;
  accumulator += microseconds;
  if (accumulator - base <= 1000) return;
  const int64_t request = accumulator - base;
  const uint64_t frequency = platform::QueryPerformanceFrequency();
  const uint64_t before = platform::QueryPerformanceCounter();
  platform::Sleep(static_cast<uint32_t>(request / 1000));
  const uint64_t after = platform::QueryPerformanceCounter();
  const int64_t slept = static_cast<int64_t>((after - before) * 1000000u / (frequency != 0 ? frequency : 1));
  // Oversleeping is paid back by the next requests.
  base = slept - request;
  accumulator = request % 1000;
}

int SetupDisplayAndGame() {
  const DisplaySettings display = ReadDisplaySettings();
  TWScreen& screen = TWWin::Screen();
  // The screen's switch to full screen silences the assertions for the
  // switch only: the flag is given back afterwards.
  const int ignoring = TWAssertIgnoreAllAsserts.load();
  InstallAssertScreen(display.fullScreen);
  screen.SetFullScreen(true);
  TWAssertIgnoreAllAsserts = ignoring;
  if (screen.SetMode(display.width, display.height, display.depth) != TW_OK) {
    // No display: the game cannot start, and the process says so.
    std::fprintf(stderr, "Veldmark: the display mode could not be set\n");
    // The game heap and game object do not exist yet, so only the window layer is taken down here;
    // ShutdownGame is not run.
    TWWin::Shutdown();
    std::exit(kStartFailedExitStatus);
  }
  if (!StartRenderer()) DebugPrintf("The renderer did not start: frames draw nothing\n");
  // Set again so the game object is made in this mode, whatever the screen and renderer start-up
  // left.
  SetGameFloatMode();
  if (!CreateGameHeap()) return 3;
  // Every game-heap block from here on is tracked: the shut-down reports the
  // ones never freed in "MemoryLeaks.txt".
  GameLeakTracker()->SetReportFlag(true);
  SetGameLeakRecording(true);
  GGame* game = new GGame();
  if (game == nullptr) return 3;
  // Published before the remaining steps: from here on ShutdownGame finds the object through
  // TheGame() and deletes it.
  SetTheGame(game);
  InstallSaveLoadBanner(game);
  game->countryIndex = ReadCountryIndex();
  if (display.gathering) game->State().flags |= kGameGathering;
  LoadGameFonts();
  AddFrontEndFrameCallback();
  return 0;
}

// Also runs when SetupDisplayAndGame returned 3 and there may be no game object, hence the null
// test.
void ShutdownGame() {
  NoteStage("ShutdownGame");
  RemoveSaveLoadBanner();
  RemoveFrontEndFrameCallback();
  ReleaseGameFonts();
  TWNetBase::Reset(TheNetBase());
  if (GGame* game = TheGame()) {
    game->Remove(true);
    delete game;
    // Cleared after the delete, so TheGame() still gives the object while its destructor runs.
    SetTheGame(nullptr);
  }
  TWDLL::ReleaseAll();
  TW3DAnim::FreePack();
  CloseTipsVideo();
  UninstallAssertScreen();
  FinishRenderer();
  // The magic records live in the game heap: they go before the leak report.
  ResetInfoTables();
  ClearGameTexts();
  if (TWMemoryLeak* tracker = GameLeakTracker()) {
    // Recording stops first, so blocks made while reporting are not recorded.
    SetGameLeakRecording(false);
    tracker->ReportLeaks();
  }
}

namespace {
bool g_startFailed = false;
}  // namespace

bool GameStartFailed() { return g_startFailed; }

int GameMain(int argc, char** argv) {
  g_startFailed = false;
  StartGameLeakLog();
  NoteStage("GameMain");
  SetGameFloatMode();
  TW3DInstallScriptCommands();
  const std::string commandLine = JoinCommandLine(argc, argv);
  ParseCommandLineOptions(commandLine.c_str());
  const GameStartOptions& options = TheStartOptions();
  if (options.version && !WriteVersionFile(TWVersion::ModuleChecksum()))
    DebugPrintf("mpver.txt could not be written\n");
  // Starting at 0 makes a query that writes nothing count as too old. The version is compared as
  // one number: 0x40006 is refused, 0x40007 passes.
  uint32_t version = 0, revision = 0;
  DirectXSetupGetVersion(&version, &revision);
  if (version < 0x40007) {
    TWWin::Shutdown();
    platform::MessageBox("You need DirectX 7 or greater to play Veldmark.", "Error", platform::MB_SYSTEMMODAL);
    TWWin::RequestClose();
    g_startFailed = true;
    return 0;
  }
  if (SetupDisplayAndGame() != 0) {
    ShutdownGame();
    g_startFailed = true;
    return 0;
  }
  GGame* game = TheGame();
  if (!options.noDiscSearch) FindGameDisc();
  TWWin::Screen().SetWindowTitle("Veldmark");
  PlayLogoVideo();
  SetGameFloatMode();
  DebugPrintf("InitialiseAudio\n");
  game->gameAudio.Start(options.noDiscSearch, 0);
  SetGameFloatMode();
  // Without any player profile the video plays unasked; once one exists, only the option brings
  // it.
  if (options.preIntro || TWNetGetProfileCount() == 0) PlayPreIntroVideo();
  if (LoadInfoScriptTexts() != 1) DebugPrintf("No text table: the game's texts are empty\n");
  ScreenTexts::SetTextSource([](int32_t number) { return GameText(number); });
  ShowLoadingScreen();
  // A failed one-time start-up leaves the balance tables, dialogs and
  // profile unset; no session may run on them.
  if (game->InitOneTimeOnly() != 1) {
    std::fprintf(stderr, "Veldmark: the game's data could not be loaded (see the debugger output)\n");
    // Works on the game object, so it must come before ShutdownGame, which deletes that object.
    game->Shutdown();
    ShutdownGame();
    g_startFailed = true;
    return 0;
  }
  CreateFrontEndDialogs();
  // Must be set before the loop, whose first pass reads it to choose the kind of session.
  game->startKind = InitialStartKind(options);
  game->FrontEndLoop();
  DestroyFrontEndDialogs();
  game->Shutdown();
  ShutdownGame();
  return 0;
}
