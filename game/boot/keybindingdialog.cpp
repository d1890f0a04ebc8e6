/*
 * Shows one list row per bindable action and captures a new key or mouse button for the chosen
 * one. A click records the row, a double click on that row opens the capture message, and frame
 * and key events then fill the pending values until the message's answer stores or drops them. The
 * latest input wins, with mouseCaptured telling which kind it was. The single dialog lives in a
 * static pointer that is null before CreateKeyBindingDialog and after DestroyKeyBindingDialog.
 */
#include "game/boot/keybindingdialog.h"

#include <memory>

#include "game/boot/texttable.h"
#include "game/frontend/setupbox.h"
#include "game/frontend/setupcontrol.h"
#include "game/player/keybindings.h"
#include "platform/win/keynames.h"

namespace {

std::unique_ptr<DialogBoxKeyBinding>& Instance() {
  static std::unique_ptr<DialogBoxKeyBinding> dialog;
  return dialog;
}

// The mouse inputs a capture can take, with their names' texts.
int32_t MouseNameText(int32_t code) {
  switch (code) {
    case 1: return 2680;
    case 5: return 2681;
    case 2: return 2682;
    case 3: return 2683;
    case 4: return 2684;
    default: return 0;
  }
}

}  // namespace

bool KeyIgnoredByCapture(int32_t key) {
  return key == 1 || key == 15 || key == 25 || key == 59 || key == 60 || key == 156;
}

// Gives at most one modifier, the first flag that matches: key 30 with flags 0x30 gives 42, and
// the 0x20 is ignored. A modifier key pressed by itself must not be its own modifier, so key 42 or
// 54 with flag 0x10 gives 0.
int32_t CaptureModifier(int32_t key, uint32_t flags) {
  if ((flags & 0x10) != 0) return key == 42 || key == 54 ? 0 : 42;
  if ((flags & 0x20) != 0) return key == 29 || key == 157 ? 0 : 29;
  if ((flags & 0x40) != 0) return key == 56 || key == 184 ? 0 : 56;
  return 0;
}

void DialogBoxKeyBinding::Create(int32_t width, int32_t height, SetupBoxHandler boxHandler) {
  DialogBoxBase::Create(width, height, std::move(boxHandler));
  auto* title = new SetupStaticText(999, 100, 60, 600, 100, GameText(3451), 4);
  title->font = 35;
  list = new SetupList(kKeyBindingList, 100, 120, 600, 320);
  list->font = (35 + SetupButtonFont()) / 2;
  list->itemAlignment = 1;
  list->ignoreKeys = true;
  list->callbacksAfter = true;
  auto* reset = new SetupButton(kKeyBindingReset, 260, 530, 280, 40, GameText(3452), 0);
  reset->font = SetupButtonFont();
  auto* back = new SetupBigButton(kKeyBindingBack, 30, 530, GameText(3450), 40, 0, 2);
  back->font = SetupButtonFont();
  capturing = mouseCaptured = false;
}

void DialogBoxKeyBinding::Refresh() {
  // Kept across the rebuild so that the player's place in the list survives. Rows are added in
  // action order, which is why a row's index can serve directly as the action's number.
  const int32_t scroll = list->scroll, selection = list->selection;
  list->Resize(0);
  for (int32_t a = 0; a < kBindingActionCount; ++a) list->AddItem(bindings_->FormatAction(a));
  list->scroll = scroll;
  list->selection = selection < list->Count() ? selection : -1;
  list->UpdateHeights();
  mouseCaptured = false;
}

std::u16string DialogBoxKeyBinding::CaptureText(const std::u16string& input) const {
  std::u16string text = GameText(3453) + u" " + bindings_->GetActionName(selectedAction) + u":";
  if (!input.empty()) text += u"\n" + input;
  return text;
}

void DialogBoxKeyBinding::HandleEvent(int32_t event, SetupBox* b, SetupControl* control, int32_t a, int32_t d) {
  switch (event) {
    case kSetupActivated:
      capturing = false;
      Refresh();
      selectedAction = -1;
      box->messagePassesInput = true;
      return;
    // Saves here as well as on Back, so that a page left in another way keeps its changes.
    case kSetupDeactivated: bindings_->SaveToProfile(); return;
    case kSetupClick:
      if (control == nullptr) return;
      if (control->id == kKeyBindingList) {
        selectedAction = list->selection;
      } else if (control->id == kKeyBindingReset) {
        b->ShowMessage(GameText(3452), 2, kKeyBindingResetMessage);
        box->SetFocus(control);
      } else if (control->id == kKeyBindingBack) {
        bindings_->SaveToProfile();
        PopSetupBox();
      }
      return;
    case kSetupDoubleClick:
      // The row must be the one the last click recorded; this also refuses a double click with
      // nothing selected.
      if (control != list || list->selection < 0 || list->selection != selectedAction) return;
      capturing = true;
      pendingKey = pendingModifier = pendingMouse = 0;
      mouseCaptured = false;
      b->ShowMessage(CaptureText(std::u16string()), 2, kKeyBindingCaptureMessage);
      // The capture lives on the frame and key events below, which have to reach this handler
      // while the message is open.
      b->messagePassesInput = true;
      return;
    case kSetupFrame: {
      if (!capturing || !box->messageOpen) return;
      SetupControl* ok = box->FindControl(kSetupConfirmId);
      SetupControl* cancel = box->FindControl(kSetupCancelId);
      // For this event a and d are the pointer's position. Over OK or Cancel nothing is captured,
      // or the click that confirms would replace the input it is meant to confirm.
      if (ok == nullptr || cancel == nullptr || ok->HitTest(a, d) || cancel->HitTest(a, d)) return;
      // A button held over the message (not over its answers) is the input.
      const int32_t held = TheSetupToolkit().engineButtons;
      int32_t code = 0;
      if ((held & 0x01) != 0) code = 1;
      else if ((held & 0x02) != 0) code = 5;
      else if ((held & 0x40) != 0) code = 2;
      // With nothing held the earlier capture stays, so the button may be released before OK is
      // clicked. With several held the first test wins: 0x03 gives code 1.
      if (code != 0) {
        pendingMouse = code;
        mouseCaptured = true;
      }
      if (mouseCaptured && box->messageText != nullptr)
        box->messageText->SetLabel(CaptureText(GameText(MouseNameText(pendingMouse))));
      return;
    }
    case kSetupKey: {
      if (!capturing || KeyIgnoredByCapture(a)) return;
      pendingKey = a;
      pendingModifier = CaptureModifier(a, static_cast<uint32_t>(d));
      // A key replaces a mouse button captured before it; pendingMouse keeps its value but is no
      // longer read.
      mouseCaptured = false;
      std::u16string name = platform::KeyNameText(pendingKey);
      if (pendingModifier != 0) name = platform::KeyNameText(pendingModifier) + u" + " + name;
      if (box->messageText != nullptr) box->messageText->SetLabel(CaptureText(name));
      return;
    }
    case kSetupDefaultButton:
      // Here d is the message's user data and a the button chosen. Any answer ends the capture,
      // but only OK with a valid action stores it.
      if (d == kKeyBindingCaptureMessage) {
        if (a == kSetupConfirmId && selectedAction >= 0 && selectedAction < kBindingActionCount) {
          if (mouseCaptured) bindings_->SetMouseBinding(selectedAction, pendingMouse);
          else bindings_->SetKeyBinding(selectedAction, pendingKey, pendingModifier);
          Refresh();
        }
        capturing = false;
      } else if (d == kKeyBindingResetMessage && a == kSetupConfirmId) {
        bindings_->SetDefaults();
        Refresh();
      }
      return;
    default: return;
  }
}

DialogBoxKeyBinding* TheKeyBindingDialog() { return Instance().get(); }

void CreateKeyBindingDialog(KeyBindings* bindings) {
  auto& d = Instance();
  d = std::make_unique<DialogBoxKeyBinding>(bindings);
  DialogBoxKeyBinding* p = d.get();
  // The handler holds a plain pointer to the dialog, so the box must not call it after the dialog
  // is gone; DestroyKeyBindingDialog therefore calls Destroy before it releases the object.
  p->Create(780, 500, [p](int32_t e, SetupBox* b, SetupControl* c, int32_t a, int32_t x) { p->HandleEvent(e, b, c, a, x); });
}

void DestroyKeyBindingDialog() {
  auto& d = Instance();
  if (d != nullptr) d->Destroy();
  d.reset();
}
