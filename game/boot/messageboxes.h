// The game's in-game message boxes: one shared box shows a text and reports
// the pressed control to the handler of the function that showed it.
// Contract: main thread; the box is the front end's (a stand-in until it
// lands). The handlers change the session's flow (return to the front end,
// pause, temple, tutorial flags): local-only, as every player's own box.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class GGame;

// Handler kinds of the shared box. 1..4 are the key commands' boxes.
inline constexpr int32_t kBoxEscapeQuestion = 1;
inline constexpr int32_t kBoxGameMessage = 5;
inline constexpr int32_t kBoxGameMessageClose = 6;
inline constexpr int32_t kBoxGameQuestion = 7;
inline constexpr int32_t kBoxGameMessageOk = 8;
inline constexpr int32_t kBoxTutorialQuestion = 9;
inline constexpr int32_t kBoxLeaveTutorialQuestion = 10;
inline constexpr int32_t kBoxFrontEndQuestion = 11;
// The network's boxes: its message (the button closes every box), out of
// sync (play on, or leave for the front end) and the lost connection (the
// button quits the game).
inline constexpr int32_t kBoxNetworkMessage = 12;
inline constexpr int32_t kBoxOutOfSync = 13;
inline constexpr int32_t kBoxLostConnection = 14;
// A temple room's question: yes (10002) or no (10003) goes to its answer.
inline constexpr int32_t kBoxTempleQuestion = 15;

// The box's events and controls.
inline constexpr int32_t kBoxEventDefault = 3;
inline constexpr int32_t kBoxControlOk = 10000;
inline constexpr int32_t kBoxControlNo = 10002;
inline constexpr int32_t kBoxControlYes = 10003;

void ShowGameMessage(const std::u16string& text);
void ShowGameMessageClose(const std::u16string& text);
void ShowGameQuestion(const std::u16string& text);
void ShowGameMessageOk(const std::u16string& text);
void ShowTutorialQuestion(const std::u16string& text);
void ShowLeaveTutorialQuestion(const std::u16string& text);
// The front end's question box (enter the temple, new game, go on).
void ShowFrontEndQuestion(const std::u16string& text);

void ShowNetworkMessageBox(const std::u16string& text);
void ShowOutOfSyncBox(const std::u16string& text);
void ShowLostConnectionBox(const std::u16string& text);
// Drawn and answered by GameQuestionBox once the front end's dialogs exist.
void ShowTempleQuestion(const std::u16string& text, std::function<void(bool yes)> answer);

// The box reports an event with the control pressed; only the default
// event (3) does anything. Nothing without a shown box or a game object.
void HandleGameMessageBoxEvent(GGame& game, int32_t event, int32_t control);
