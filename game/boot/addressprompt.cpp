/*
 * Builds the prompt's controls and turns its box events into calls on the owner, which gets the
 * typed text as it stands, with no check here that it is an address.
 */
#include "game/boot/addressprompt.h"

#include <utility>

#include "game/boot/ipspecialdialog.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"

void MPFEAddressPrompt::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  text = new SetupStaticText(kIPSpecialText, 50, 190, 650, 100, kAddressPromptText, 1);
  edit = new SetupEdit(kIPSpecialEdit, 100, 285, 580, 50, std::u16string(), true);
  edit->maxLength = static_cast<int32_t>(kIPSpecialEditMax);
  ok = new SetupButton(kIPSpecialOk, 580, 350, 100, 50, GameText(kIPSpecialOkTextOther), 0);
  no = new SetupButton(kIPSpecialNo, 120, 350, 100, 50, u"NO", 0);
}

// Needs Create to have run, since it uses the edit field without a null test.
void MPFEAddressPrompt::Refresh() {
  edit->text.clear();
  edit->RebuildDisplay();
  box->SetFocus(edit);
}

void MPFEAddressPrompt::HandleEvent(int32_t event, SetupControl* control, int32_t a) {
  if (event == kSetupActivated) return Refresh();
  // Character 13 is Enter and 27 is Escape, doing the same as OK and NO; they come before the null
  // test below because they never read control.
  if (event == kSetupCharacter && a == 13) return owner_->JoinAddress(edit->text);
  if (event == kSetupCharacter && a == 27) return owner_->BackFromAddressPrompt();
  if (event != kSetupClick || control == nullptr) return;
  if (control->id == kIPSpecialOk) owner_->JoinAddress(edit->text);
  else if (control->id == kIPSpecialNo) owner_->BackFromAddressPrompt();
}
