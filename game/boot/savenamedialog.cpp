/*
 * Lets the player edit the chosen slot's description and then has the room save. Activation loads
 * the room's current description into the field, and Confirm hands the edited text back before
 * asking for the save. Cancel and Escape close the dialog without calling the room.
 */
#include "game/boot/savenamedialog.h"

#include <memory>

#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

namespace {

std::unique_ptr<DialogBoxSaveMessage>& Instance() {
  static std::unique_ptr<DialogBoxSaveMessage> dialog;
  return dialog;
}

}  // namespace

void DialogBoxSaveMessage::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  prompt = new SetupStaticText(kSaveNamePrompt, 175, 200, 450, 50, GameText(5145), 4);
  ok = new SetupButton(kSaveNameOk, 250, 350, 100, 50, GameText(2596), 0);
  cancel = new SetupButton(kSaveNameCancel, 450, 350, 100, 50, GameText(2595), 0);
  edit = new SetupEdit(kSaveNameEdit, 175, 275, 450, 50, std::u16string(), true);
  edit->maxLength = kSaveDescriptionChars;
}

void DialogBoxSaveMessage::Refresh() {
  edit->SetLabel(room_ != nullptr ? room_->Description() : std::u16string());
  // Puts the caret behind the text with nothing selected, so typing extends the old description
  // instead of replacing it.
  edit->caret = edit->selectionStart = edit->selectionEnd = static_cast<int32_t>(edit->text.size());
  edit->scrollChar = 0;
  edit->RebuildDisplay();
  prompt->SetLabel(GameText(5145));
  cancel->SetHidden(false);
  edit->maxLength = kSaveDescriptionChars;
  box->SetFocus(edit);
}

void DialogBoxSaveMessage::Confirm() {
  // The dialog closes even when there is no room to save through.
  PopSetupBox();
  if (room_ == nullptr) return;
  // The description must be set before the save that uses it. A text shorter than the limit, even
  // an empty one, is passed whole.
  room_->SetDescription(edit->text.substr(0, kSaveDescriptionKept));
  room_->SaveChosenSlot();
}

void DialogBoxSaveMessage::HandleEvent(int32_t event, SetupBox*, SetupControl* control, int32_t a, int32_t b) {
  switch (event) {
    case kSetupFrame:
      // The field takes the focus back, unless a press is being held.
      if (box->focus == nullptr && TheSetupToolkit().buttons == 0) box->SetFocus(edit);
      return;
    case kSetupActivated: Refresh(); return;
    case kSetupCharacter:
      if (b != 0) return;
      // Enter in the field only moves the focus to OK, so saving from the keyboard takes a second
      // Enter; with the focus elsewhere, Enter confirms at once.
      if (a == 13) {
        if (control == edit) box->SetFocus(ok);
        else Confirm();
      } else if (a == 27) {
        PopSetupBox();
      }
      return;
    case kSetupClick:
      if (control == cancel) PopSetupBox();
      else if (control == ok) Confirm();
      return;
    default: return;
  }
}

DialogBoxSaveMessage* TheSaveNameDialog() { return Instance().get(); }

void CreateSaveNameDialog(SaveNameRoom* room) {
  auto& d = Instance();
  // The room is kept as a plain pointer and not owned; null is accepted and gives an empty field.
  d = std::make_unique<DialogBoxSaveMessage>(room);
  DialogBoxSaveMessage* p = d.get();
  // The handler captures the raw pointer, so it may only be called while this dialog exists.
  p->Create(500, 250, [p](int32_t e, SetupBox* x, SetupControl* c, int32_t a, int32_t v) { p->HandleEvent(e, x, c, a, v); });
}

void DestroySaveNameDialog() {
  auto& d = Instance();
  if (d != nullptr) d->Destroy();
  d.reset();
}
