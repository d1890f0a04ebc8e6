#include "game/boot/chatentry.h"

#include "platform/win/scancodes.h"

namespace {
// The keypad's Enter: Return's code with the extended-key bit.
constexpr int32_t kScanKeypadEnter = platform::kScanReturn + 0x80;
}  // namespace

void ChatEntry::Open() {
  open_ = true;
  text_.clear();
}

void ChatEntry::Close() {
  open_ = false;
  text_.clear();
}

void ChatEntry::Type(char32_t c) {
  if (!open_ || text_.size() >= kChatEntryMaxChars) return;
  // One UTF-16 unit per character: the chat packet carries wide text.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c > 0xFFFF || (c >= 0xD800 && c < 0xE000)) return;
  text_.push_back(static_cast<char16_t>(c));
}

ChatEntry::KeyResult ChatEntry::Key(int32_t scanCode, std::u16string* line) {
  switch (scanCode) {
    case platform::kScanReturn:
    case kScanKeypadEnter:
      *line = text_;
      Close();
      return KeyResult::Send;
    case platform::kScanEscape:
      Close();
      return KeyResult::Consumed;
    case platform::kScanBackspace:
      if (!text_.empty()) text_.pop_back();
      return KeyResult::Consumed;
    default:
      return KeyResult::Consumed;
  }
}
