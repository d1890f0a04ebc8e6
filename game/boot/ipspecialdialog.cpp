/*
 * Keeps the dialog purely as state: Open stores the text and mode, Activate derives from the mode
 * which controls show and where the focus lies, and clicks, keys and characters then act on that.
 * Enter and Escape go through Click where a matching button exists, so each answer is decided in
 * one place.
 */
#include "game/boot/ipspecialdialog.h"

bool IPSpecialDialog::Open(const std::u16string& text, int32_t mode) {
  if (mode != kIPSpecialTypedAnswer && mode != kIPSpecialYesNo && mode != kIPSpecialAddress) return false;
  text_ = text;
  mode_ = mode;
  open_ = true;
  Activate();
  return true;
}

void IPSpecialDialog::Activate() {
  noShown_ = true;
  edit_.clear();
  editShown_ = mode_ != kIPSpecialYesNo;
  if (mode_ == kIPSpecialTypedAnswer) noShown_ = false;
  focus_ = editShown_ ? kIPSpecialEdit : 0;
}

void IPSpecialDialog::FrameUpdate() {
  if (open_ && focus_ == 0 && editShown_) focus_ = kIPSpecialEdit;
}

void IPSpecialDialog::Pop() {
  open_ = false;
  focus_ = 0;
}

void IPSpecialDialog::Answer(const std::u16string& text) {
  // Called while the dialog is still open; the text may be edit_ itself, which Pop leaves alone.
  if (sendReply) sendReply(text);
  Pop();
}

void IPSpecialDialog::Click(int32_t control) {
  if (!open_) return;
  if (control == kIPSpecialOk) {
    switch (mode_) {
      case kIPSpecialYesNo: Answer(u"YES"); break;
      case kIPSpecialTypedAnswer: Answer(edit_); break;
      default: {
        // The join: it sets `joined` when it succeeds; otherwise the dialog
        // opens again so that the address can be corrected.
        const std::u16string address = edit_;
        // Copied, with the address, because Open empties the edit field and the callback may
        // change the dialog.
        const std::u16string shown = text_;
        // Cleared first, so a stale success cannot count; with no joinAddress set the dialog
        // simply opens again.
        joined = false;
        Pop();
        if (joinAddress) joinAddress(address);
        if (!joined) Open(shown, kIPSpecialAddress);
        break;
      }
    }
  } else if (control == kIPSpecialNo && noShown_) {
    if (mode_ == kIPSpecialYesNo) Answer(u"NO");
    else Pop();
  } else if (control == kIPSpecialEdit && editShown_) {
    focus_ = kIPSpecialEdit;
  }
}

void IPSpecialDialog::KeyEnter() {
  if (!open_) return;
  if (focus_ == kIPSpecialEdit) focus_ = kIPSpecialOk;
  else Click(kIPSpecialOk);
}

void IPSpecialDialog::KeyEscape() {
  if (!open_) return;
  // Escape acts as NO, which a typed answer's dialog does not show: there it
  // leaves the dialog unanswered.
  if (noShown_) Click(kIPSpecialNo);
  else Pop();
}

void IPSpecialDialog::Type(char32_t c) {
  if (!open_ || !editShown_ || focus_ != kIPSpecialEdit || edit_.size() >= kIPSpecialEditMax) return;
  // Refuses control characters, surrogates and anything above 0xFFFF, so each accepted character
  // is one char16_t and Backspace removes it whole.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0xFFFF || (c >= 0xD800 && c < 0xE000)) return;
  edit_.push_back(static_cast<char16_t>(c));
}

void IPSpecialDialog::Backspace() {
  if (open_ && editShown_ && focus_ == kIPSpecialEdit && !edit_.empty()) edit_.pop_back();
}
