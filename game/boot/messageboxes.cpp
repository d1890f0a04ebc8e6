/*
 * Keeps one shared message box for the game and acts on the player's answer to it. The Show
 * functions fill the box with a text, a style and a handler number; HandleGameMessageBoxEvent
 * later switches on that number to decide what the pressed control does. Because there is a single
 * box, showing a new message replaces the one before it.
 */
#include "game/boot/messageboxes.h"

#include "game/boot/game.h"
#include "game/boot/questionbox.h"
#include "game/boot/sessionglobals.h"
#include "game/boot/standin/frontend.h"
#include "game/core/kernel/systems/scripts.h"

namespace {

constexpr int32_t kStylePlain = 0;
constexpr int32_t kStyleQuestion = 3;
constexpr int32_t kTempleRoomFromFrontEnd = 5;

// Overwrites the fields of whatever box was up, but leaves `answer` alone; ShowTempleQuestion sets
// that itself afterwards.
void Show(const std::u16string& text, int32_t style, int32_t handler) {
  GameMessageBox& box = TheGameMessageBox();
  box.shown = true;
  box.textNumber = 0;
  box.handler = handler;
  box.style = style;
  box.text = text;
}

// Clears only the shown flag. Text, handler and answer stay, and the handler ignores events while
// the flag is off.
void Close() { TheGameMessageBox().shown = false; }

void EnterTempleFromFrontEnd(GGame& game) {
  CloseAllGameBoxes();
  // Set on both sides of the call, so the mode is 5 while the temple is being entered and still 5
  // afterwards, even if EnterTemple changes it.
  FrontEndMode = 5;
  game.EnterTemple(kTempleRoomFromFrontEnd, false);
  FrontEndMode = 5;
}

}  // namespace

void ShowGameMessage(const std::u16string& text) { Show(text, kStylePlain, kBoxGameMessage); }
void ShowGameMessageClose(const std::u16string& text) { Show(text, kStylePlain, kBoxGameMessageClose); }
void ShowGameQuestion(const std::u16string& text) { Show(text, kStyleQuestion, kBoxGameQuestion); }
void ShowGameMessageOk(const std::u16string& text) { Show(text, kStylePlain, kBoxGameMessageOk); }
void ShowTutorialQuestion(const std::u16string& text) { Show(text, kStyleQuestion, kBoxTutorialQuestion); }
void ShowLeaveTutorialQuestion(const std::u16string& text) { Show(text, kStyleQuestion, kBoxLeaveTutorialQuestion); }
void ShowFrontEndQuestion(const std::u16string& text) { Show(text, kStyleQuestion, kBoxFrontEndQuestion); }
void ShowNetworkMessageBox(const std::u16string& text) { Show(text, kStylePlain, kBoxNetworkMessage); }
void ShowOutOfSyncBox(const std::u16string& text) { Show(text, kStyleQuestion, kBoxOutOfSync); }
void ShowLostConnectionBox(const std::u16string& text) { Show(text, kStylePlain, kBoxLostConnection); }
void ShowTempleQuestion(const std::u16string& text, std::function<void(bool yes)> answer) {
  Show(text, kStyleQuestion, kBoxTempleQuestion);
  // Stored before the dialog asks, so the callback is in place by the time an answer can come.
  TheGameMessageBox().answer = std::move(answer);
  // Drawn and answered through the toolkit (none without the front end's
  // dialogs: the question then waits for HandleGameMessageBoxEvent).
  if (GameQuestionBox* dialog = TheGameQuestionBox()) dialog->Ask();
}

void HandleGameMessageBoxEvent(GGame& game, int32_t event, int32_t control) {
  GameMessageBox& box = TheGameMessageBox();
  if (!box.shown || event != kBoxEventDefault) return;
  switch (box.handler) {
    case kBoxGameMessage:
      CloseAllGameBoxes();
      game.RequestReturnToFrontEnd();
      break;
    case kBoxGameMessageClose: CloseAllGameBoxes(); break;
    case kBoxGameQuestion:
    case kBoxOutOfSync:  // play on, or leave for the front end
      // A control other than these two leaves the question up.
      if (control == kBoxControlYes) {
        game.RequestReturnToFrontEnd();
        Close();
      } else if (control == kBoxControlNo) {
        Close();
      }
      break;
    case kBoxGameMessageOk:
      if (control == kBoxControlOk) Close();
      break;
    case kBoxTutorialQuestion:
      // This is the branch that starts the tutorial; kBoxControlYes just unpauses and closes. The
      // temple is left first, then the scripts are reset, and the land script starts last, with
      // the gathering flag and tutorial already set.
      if (control == kBoxControlNo) {
        // The continue slot is not saved: save games do not exist yet.
        game.SetPaused(false);
        Close();
        if (game.templeState == 1) game.LeaveTemple();
        game.State().Context().Scripts().Reset();
        game.State().SetGatheringFlag(true);
        game.State().tutorial = 1;
        game.State().Context().Scripts().StartScript("LandControlT");
      } else if (control == kBoxControlYes) {
        game.SetPaused(false);
        Close();
      }
      break;
    case kBoxLeaveTutorialQuestion:
      // Undoes the state the tutorial question set: scripts reset, gathering flag and tutorial
      // cleared, and no new script started.
      if (control == kBoxControlNo) {
        // The continue slot is not loaded back: save games do not exist yet.
        game.State().Context().Scripts().Reset();
        game.State().SetGatheringFlag(false);
        game.State().tutorial = 0;
        Close();
      } else if (control == kBoxControlYes) {
        game.SetPaused(false);
        Close();
      }
      break;
    case kBoxEscapeQuestion:
    case kBoxFrontEndQuestion:
      if (control == kBoxControlOk) {
        EnterTempleFromFrontEnd(game);
      } else if (control == kBoxControlNo) {
        game.loopState = kLoopNewGame;
      } else if (control == kBoxControlYes && game.templeState != 1) {
        game.SetPaused(false);
      }
      break;
    case kBoxTempleQuestion:
      if (control == kBoxControlNo || control == kBoxControlYes) {
        // The room's boxes answer 10002 yes and 10003 no.
        auto answer = std::move(box.answer);
        box.answer = nullptr;
        Close();
        // The callback gets true for kBoxControlNo, against the constant's name, and false for
        // kBoxControlYes.
        if (answer) answer(control == kBoxControlNo);
      }
      break;
    case kBoxNetworkMessage: CloseAllGameBoxes(); break;
    case kBoxLostConnection:
      // Other controls leave the box up; only this one dismisses it, and it also asks the game to
      // quit.
      if (control == kBoxControlOk) {
        Close();
        game.RequestQuit();
      }
      break;
    default: break;
  }
}
