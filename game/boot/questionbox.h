// GameQuestionBox: the game message box's question drawn and answered
// through the front end's toolkit: its text with a Yes and a No button,
// answered by a click on either, Enter or the yes letter (yes), Escape or
// the no letter (no). The answer goes to HandleGameMessageBoxEvent as the
// box's default event with the pressed control.
//
// Contract: main thread. Made with the front end's dialogs; shown while the
// game's message box shows a temple room's question. LOCAL-only: the answer
// is the room's, as every player's own box.
#pragma once

#include <cstdint>
#include <string>

#include "game/frontend/dialogboxbase.h"

class SetupButton;
class SetupStaticText;

inline constexpr int32_t kQuestionBoxText = 2010;

class GameQuestionBox : public DialogBoxBase {
 public:
  void Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) override;
  // Escape reaches the handler as the escape character: it answers no.
  bool CanEscapeClose() override { return false; }
  void Refresh() override;
  void HandleEvent(int32_t event, SetupBox* box, SetupControl* control, int32_t a, int32_t b);
  // Shows the game message box's text (again, when already up).
  void Ask();

  SetupStaticText* text = nullptr;
  SetupButton* yes = nullptr;
  SetupButton* no = nullptr;

 private:
  void Answer(int32_t control);
};

GameQuestionBox* TheGameQuestionBox();
void CreateGameQuestionBox();
void DestroyGameQuestionBox();
