/*
 * Offers the save-name dialog a description, passes the typed one to the slot keeper, and on OK
 * either runs the waiting confirm or saves directly and relists.
 */
#include "game/boot/templesavename.h"

#include <utility>

#include "game/temple/saveslots.h"
#include "platform/twlog/tw_debug_printf.h"

std::u16string TempleSaveNameRoom::Description() {
  if (slots_ == nullptr) return {};
  // A save that will be overwritten offers its own description.
  for (const SaveGameRoom::ListedSlot& listed : slots_->Slots())
    if (listed.info.number == static_cast<uint32_t>(slots_->SelectedSlot())) return listed.info.Name();
  return {};
}

void TempleSaveNameRoom::SetDescription(const std::u16string& text) {
  if (slots_ != nullptr) slots_->SetPendingDescription(text);
}

void TempleSaveNameRoom::SaveChosenSlot() {
  if (confirm_) {
    // The member is emptied before the call, so each confirm runs once and one set from inside the
    // call is kept for the next save.
    auto confirm = std::exchange(confirm_, nullptr);
    confirm(slots_ != nullptr ? slots_->PendingDescription() : std::u16string());
    return;
  }
  if (slots_ == nullptr || !slots_->SaveSelectedSlot()) {
    DebugPrintf("TempleSaveNameRoom: the chosen slot was not saved\n");
    return;
  }
  slots_->ListSlots();
}

TempleSaveNameRoom& TheTempleSaveNameRoom() {
  static TempleSaveNameRoom room;
  return room;
}
