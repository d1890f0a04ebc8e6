/*
 * Puts the game message box's question on screen and turns a click, key or letter into a yes or
 * no. Ask shows the dialog or refreshes its text, HandleEvent picks the answer, and Answer closes
 * the dialog before passing the control id on. The question itself stays in the game message box,
 * which the frame event watches so that the dialog goes away with it.
 */
#include "game/boot/questionbox.h"

#include <memory>

#include "game/boot/game.h"
#include "game/boot/messageboxes.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

namespace {

std::unique_ptr<GameQuestionBox>& Instance() {
  static std::unique_ptr<GameQuestionBox> dialog;
  return dialog;
}

// Only a to z are changed; an answer letter outside that range has to be typed in the same case as
// in the text table.
char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// The first letter of a text, upper case (`fallback` when the text is empty).
char16_t LetterOf(int32_t textNumber, char16_t fallback) {
  const std::u16string text = GameText(textNumber);
  return text.empty() ? fallback : Upper(text[0]);
}

}  // namespace

void GameQuestionBox::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  text = new SetupStaticText(kQuestionBoxText, 175, 200, 450, 120, std::u16string(), 4);
  yes = new SetupButton(kSetupYesId, 250, 350, 100, 50, GameText(kTextAnswerYes), 0);
  no = new SetupButton(kSetupNoId, 450, 350, 100, 50, GameText(kTextAnswerNo), 0);
}

// Create leaves the label empty, so the question appears only through here.
void GameQuestionBox::Refresh() { text->SetLabel(TheGameMessageBox().text); }

void GameQuestionBox::Ask() {
  if (IsCurrent()) Refresh();
  else Show();
}

void GameQuestionBox::Answer(int32_t control) {
  // The box goes first: the answer may ask again or open another dialog.
  PopSetupBox();
  if (GGame* game = TheGame()) HandleGameMessageBoxEvent(*game, kBoxEventDefault, control);
}

void GameQuestionBox::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  switch (event) {
    case kSetupFrame:
      // Closed by other means (every box closed, a new session): nothing to answer.
      if (!TheGameMessageBox().shown || TheGameMessageBox().handler != kBoxTempleQuestion) PopSetupBox();
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupCharacter: {
      if (b != 0) return;
      const char16_t typed = Upper(static_cast<char16_t>(a));
      // Yes is tested first, so it wins should both answers begin with the same letter. The
      // letters are looked up at the key press, not stored.
      if (a == 13 || typed == LetterOf(kTextYesLetter, u'Y')) Answer(kSetupYesId);
      else if (a == 27 || typed == LetterOf(kTextNoLetter, u'N')) Answer(kSetupNoId);
      return;
    }
    case kSetupClick:
      if (control == yes) Answer(kSetupYesId);
      else if (control == no) Answer(kSetupNoId);
      return;
    default: return;
  }
}

GameQuestionBox* TheGameQuestionBox() { return Instance().get(); }

void CreateGameQuestionBox() {
  auto& d = Instance();
  d = std::make_unique<GameQuestionBox>();
  GameQuestionBox* p = d.get();
  p->Create(500, 250, [p](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t v) { p->HandleEvent(e, x, c, a, v); });
}

void DestroyGameQuestionBox() {
  auto& d = Instance();
  // Destroy needs the object alive, so it runs before the pointer is released; with no dialog
  // made, both steps are skipped or harmless.
  if (d != nullptr) d->Destroy();
  d.reset();
}
