/*
 * Keeps one current overlay and hands it the keys, the clicks and the frame. A dialog links both
 * ways with its opener, through previous and child, and becomes current, so input reaches the
 * dialog while the frame is still built from the opener down. Each dialog is one shared instance
 * that Open fills before showing. A text or question box that is accepted closes first and then
 * calls its opener back with the stored request number; otherwise it just closes.
 */
#include "game/boot/prss.h"

#include <cstdio>
#include <cstring>

#include "game/boot/debugpanel.h"
#include "platform/win/scanchars.h"
#include "tw3dlib/render/screen_fill.h"

namespace {

Prss* g_current = nullptr;

constexpr int32_t kScanEscape = 1;
constexpr int32_t kScanEnter = 28;
constexpr int32_t kScanBackspace = 14;
constexpr int32_t kScanDelete = 211;
constexpr int32_t kScanHome = 199;
constexpr int32_t kScanEnd = 207;
constexpr int32_t kScanLeft = 203;
constexpr int32_t kScanRight = 205;
constexpr int32_t kScanY = 21;
constexpr int32_t kScanKeypadEnter = 156;
constexpr int32_t kShiftFlag = 0x10;

// The dialogs' buttons.
constexpr uint8_t kButtonColour[3] = {96, 96, 144};
constexpr uint8_t kTitleColour[3] = {255, 255, 160};
constexpr uint8_t kMessageColour[3] = {255, 255, 255};
// The dialogs' buttons all carry this one action number; the dialogs tell their buttons apart by
// the parameter instead.
constexpr int32_t kButtonAction = 1;

// Cuts the text to size - 1 characters and still ends it with a zero; a null text becomes empty.
void CopyText(char* out, size_t size, const char* text) {
  std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

}  // namespace

Prss::~Prss() {
  // Without this a destroyed overlay would stay current and the next key, click or frame would go
  // through a dangling pointer.
  if (g_current == this) g_current = nullptr;
}

void Prss::Close() {
  // With no previous overlay this leaves none current, and dispatching and drawing then do
  // nothing.
  SetCurrent(previous);
  active = false;
}

void Prss::Key(int32_t scanCode, int32_t /*flags*/) {
  if (scanCode == kScanEscape) Close();
}

void Prss::Mouse(const PrssMouseEvent& event) {
  if (event.button != 0) DebugPanel::HitTest(this, event.x, event.y, event.button);
}

void Prss::SetCurrent(Prss* overlay) { g_current = overlay; }
Prss* Prss::Current() { return g_current; }

void Prss::DispatchKey(int32_t scanCode, int32_t flags) {
  // Scan code 0 stands for no key.
  if (scanCode != 0 && g_current != nullptr) g_current->Key(scanCode, flags);
}

// Each pending bit is cleared before the call and even when no overlay is current, so an old click
// can't reach an overlay opened later. The current overlay is read again for the right click: if
// the left click closed a dialog, the right one goes to the overlay beneath it.
void Prss::DispatchMouse(PrssPendingClicks* clicks) {
  if (clicks->left) {
    clicks->left = false;
    if (g_current != nullptr) g_current->Mouse(PrssMouseEvent{clicks->leftX, clicks->leftY, 1});
  }
  if (clicks->right) {
    clicks->right = false;
    if (g_current != nullptr) g_current->Mouse(PrssMouseEvent{clicks->rightX, clicks->rightY, 2});
  }
}

void Prss::BuildCurrentFrame() {
  // While a box is open the box is current, so the climb goes back to its opener to get both
  // drawn. It stops where the opener's child is another overlay or none: an overlay that merely
  // has a previous one is built alone.
  Prss* root = g_current;
  if (root == nullptr) return;
  while (root->previous != nullptr && root->previous->child == root) root = root->previous;
  // Comes first so that a child that has closed is dropped before it could be drawn.
  root->UpdateChild();
  root->BuildFrame();
  root->DrawChild();
}

void Prss::SetChild(Prss* dialog) {
  // Passing null does not detach a child; that happens in UpdateChild or when the dialog closes.
  if (dialog != nullptr) child = dialog;
}

void Prss::UpdateChild() {
  if (child != nullptr) child = child->GetActive();
}

void Prss::DrawChild() {
  if (child != nullptr) child->BuildFrame();
}

// ---- dialogs ----

void PrssDialog::OpenOver(Prss* opener) {
  // Opening a shared instance again overwrites its opener along with its contents, so a dialog
  // serves one opener at a time.
  previous = opener;
  active = true;
  SetCurrent(this);
  if (opener != nullptr) opener->SetChild(this);
}

void PrssDialog::Close() {
  Prss* opener = previous;
  Prss::Close();
  // The opener may have been given another child in the meantime; that one is left in place.
  if (opener != nullptr && opener->child == this) opener->child = nullptr;
}

int32_t PrssDialog::CentreX() { return ScreenColour::ScreenWidth() / 2; }
int32_t PrssDialog::CentreY() { return ScreenColour::ScreenHeight() / 2; }

PrssMessageBox& PrssMessageBox::Instance() {
  static PrssMessageBox box;
  return box;
}

void PrssMessageBox::Open(Prss* opener, const char* text) {
  PrssMessageBox& box = Instance();
  CopyText(box.text_, sizeof box.text_, text);
  box.OpenOver(opener);
}

void PrssMessageBox::Open(Prss* opener, const char* first, const char* second) {
  PrssMessageBox& box = Instance();
  // The limit is the size of text_: 128 characters and the closing zero, so a long first text
  // leaves less room for the second.
  std::snprintf(box.text_, 129, "%s%s", first != nullptr ? first : "", second != nullptr ? second : "");
  box.OpenOver(opener);
}

void PrssMessageBox::BuildFrame() {
  DebugPanel::ShowMessageBox(text_, kTitleColour, "Press any key", kMessageColour, 5, -1);
  DebugPanel::AddBox(this, DebugPanel::Rect{CentreX() - 24, CentreY() + 16, CentreX() + 24, CentreY() + 28}, 0, false,
                     kButtonColour, "OK", kButtonAction);
}

void PrssMessageBox::Key(int32_t /*scanCode*/, int32_t /*flags*/) { Close(); }

void PrssMessageBox::Action(int32_t /*action*/, int32_t /*button*/, int32_t /*parameter*/) { Close(); }

PrssTextBox& PrssTextBox::Instance() {
  static PrssTextBox box;
  return box;
}

// The maximum counts the closing zero and is capped at the buffer's size: with 10, typing stops at
// 9 characters, and with 100 it becomes 64, so 63. The cursor starts behind the initial text.
void PrssTextBox::Open(Prss* opener, int32_t request, const char* title, int32_t maximum, const char* initial,
                       int32_t extra) {
  PrssTextBox& box = Instance();
  CopyText(box.title_, sizeof box.title_, title);
  box.maximum_ = maximum < kBuffer ? maximum : kBuffer;
  CopyText(box.buffer_, sizeof box.buffer_, initial);
  box.cursor_ = static_cast<int32_t>(std::strlen(box.buffer_));
  box.request_ = request;
  box.extra_ = extra;
  box.OpenOver(opener);
}

void PrssTextBox::BuildFrame() {
  const int32_t left = CentreX() - 60, top = CentreY() + 16;
  // OK carries parameter 1 and cancel 0, which Action relies on; the question box numbers its
  // accepting button the other way round.
  DebugPanel::AddBox(this, DebugPanel::Rect{left, top, left + 48, top + 12}, 1, false, kButtonColour, "OK",
                     kButtonAction);
  DebugPanel::AddBox(this, DebugPanel::Rect{left + 72, top, left + 120, top + 12}, 0, false, kButtonColour, "cancel",
                     kButtonAction);
  DebugPanel::ShowMessageBox(title_, kTitleColour, buffer_, kMessageColour, 11, cursor_);
}

// Closes before calling back, so that the opener is current again and may open another dialog,
// even this same box, without having it closed afterwards. The text handed over is the box's own
// buffer, so an opener that needs it after a new Open must copy it.
void PrssTextBox::Finish(bool accepted) {
  Prss* opener = previous;
  Close();
  if (accepted && opener != nullptr) opener->TextEntered(request_, buffer_, extra_);
}

// Editing keeps the cursor between 0 and the text's length and the closing zero in place, since
// every move takes the zero along.
void PrssTextBox::Key(int32_t scanCode, int32_t flags) {
  const int32_t length = static_cast<int32_t>(std::strlen(buffer_));
  switch (scanCode) {
    case kScanEscape: Finish(false); return;
    case kScanEnter: Finish(true); return;
    case kScanBackspace:
      if (cursor_ > 0) {
        // For "abc" with the cursor at 2, the two bytes "c" and zero move to index 1, giving "ac"
        // with the cursor at 1.
        std::memmove(buffer_ + cursor_ - 1, buffer_ + cursor_, static_cast<size_t>(length - cursor_ + 1));
        --cursor_;
      }
      return;
    case kScanDelete:
      // The count is one less than for backspace because the move starts behind the deleted
      // character; at the end of the text there is nothing to delete.
      if (cursor_ < length) std::memmove(buffer_ + cursor_, buffer_ + cursor_ + 1, static_cast<size_t>(length - cursor_));
      return;
    case kScanHome: cursor_ = 0; return;
    case kScanEnd: cursor_ = length; return;
    case kScanLeft:
      if (cursor_ > 0) --cursor_;
      return;
    case kScanRight:
      if (cursor_ < length) ++cursor_;
      return;
    default: break;
  }
  const char c = platform::ScanCodeToChar(scanCode, (flags & kShiftFlag) != 0);
  // The text, not only the cursor, must stay below the limit: inserting
  // before the end of a full line would otherwise push its last character
  // over the closing zero.
  if (c < ' ' || c > '~' || cursor_ >= maximum_ - 1 || length >= maximum_ - 1) return;
  // Opens a gap by moving the tail and its zero up one: typing x into "abc" at 1 moves three bytes
  // and gives "axbc" with the cursor at 2.
  std::memmove(buffer_ + cursor_ + 1, buffer_ + cursor_, static_cast<size_t>(length - cursor_ + 1));
  buffer_[cursor_++] = c;
}

void PrssTextBox::Action(int32_t /*action*/, int32_t /*button*/, int32_t parameter) { Finish(parameter == 1); }

PrssQuestionBox& PrssQuestionBox::Instance() {
  static PrssQuestionBox box;
  return box;
}

void PrssQuestionBox::Open(Prss* opener, int32_t request, const char* title, const char* message) {
  PrssQuestionBox& box = Instance();
  CopyText(box.title_, sizeof box.title_, title);
  CopyText(box.message_, sizeof box.message_, message);
  box.request_ = request;
  box.OpenOver(opener);
}

void PrssQuestionBox::BuildFrame() {
  DebugPanel::ShowMessageBox(title_, kTitleColour, message_, kMessageColour, 11, -1);
  const int32_t top = CentreY() + 16;
  // Yes is parameter 0 and no is 1; Action tests for 0.
  DebugPanel::AddBox(this, DebugPanel::Rect{CentreX() - 60, top, CentreX() - 12, top + 12}, 0, false, kButtonColour,
                     "yes", kButtonAction);
  DebugPanel::AddBox(this, DebugPanel::Rect{CentreX() + 12, top, CentreX() + 60, top + 12}, 1, false, kButtonColour,
                     "no", kButtonAction);
}

// A no is never reported to the opener. A yes arrives through the same Action as the opener's own
// buttons, so the request number must differ from their action numbers.
void PrssQuestionBox::Answer(bool yes) {
  Prss* opener = previous;
  Close();
  if (yes && opener != nullptr) opener->Action(request_, 0, 0);
}

void PrssQuestionBox::Key(int32_t scanCode, int32_t /*flags*/) {
  // The main Enter key, which accepts in the text box, counts as a no here.
  Answer(scanCode == kScanY || scanCode == kScanKeypadEnter);
}

void PrssQuestionBox::Action(int32_t /*action*/, int32_t /*button*/, int32_t parameter) { Answer(parameter == 0); }
