// The chat line a player types during a networked game: Enter opens it,
// typed characters join it, Backspace takes the last one back, Escape drops
// it and Enter sends it to every player as a chat packet (command 72). The
// line reaches every machine, this one included, through the session's
// turn, and shows there when that turn runs.
// Contract: main thread. Owned by the local game object. LOCAL: the line is
// this machine's until it is sent; only the sent packet reaches game state.
#pragma once

#include <cstdint>
#include <string>

// The most characters a typed line holds: what one chat packet to everybody
// carries (the record's 272 bytes less its header and the closing zero).
inline constexpr size_t kChatEntryMaxChars = 131;

class ChatEntry {
 public:
  bool IsOpen() const { return open_; }
  const std::u16string& Text() const { return text_; }
  void Open();
  void Close();
  // A typed character while the line is open: printable ones join it while
  // it has room; others (Enter's and Backspace's own characters) are not text.
  void Type(char32_t c);

  // What a key does while the line is open.
  enum class KeyResult {
    Consumed,  // the key belongs to the line (no game command runs)
    Send,      // Enter: the line is handed out and closed
  };
  // `line` receives the text to send on Send (empty lines are not sent:
  // Enter on an empty line only closes it).
  KeyResult Key(int32_t scanCode, std::u16string* line);

 private:
  bool open_ = false;
  std::u16string text_;
};
