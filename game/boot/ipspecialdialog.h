// IPSpecialDialog: the small dialog that answers a special announcement of
// the gathering room (yes or no, or a typed answer, sent back to the
// announcement's sender) and, from the connection choice, asks for the
// address of a host to join directly.
// Contract: main thread. One instance, owned by the local game object (made
// at its start-up, gone at shut-down). LOCAL: what is typed here goes to
// other machines only as a transport chat line or a join; it never feeds
// game state. The dialog keeps its controls' state; the toolkit draws it
// (its layout is kIPSpecialControls) and hands it its clicks and keys.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Controls: ids and rectangles on the 800 x 600 layout.
struct IPSpecialControl {
  int32_t id;
  int32_t x, y, width, height;
};
inline constexpr int32_t kIPSpecialText = 2003;    // the shown text, font 28
inline constexpr int32_t kIPSpecialOk = 2000;      // labelled "YES"
inline constexpr int32_t kIPSpecialNo = 2001;      // labelled "NO"
inline constexpr int32_t kIPSpecialEdit = 2002;    // at most 100 characters
inline constexpr IPSpecialControl kIPSpecialControls[] = {
    {kIPSpecialText, 50, 190, 650, 100},
    {kIPSpecialOk, 580, 350, 100, 50},
    {kIPSpecialNo, 120, 350, 100, 50},
    {kIPSpecialEdit, 100, 285, 580, 50},
};
inline constexpr int32_t kIPSpecialTextFont = 28;
inline constexpr size_t kIPSpecialEditMax = 100;

// Modes: an announcement that asks for a typed answer (-2) or for yes or no
// (-1); the address of a host to join (0).
inline constexpr int32_t kIPSpecialTypedAnswer = -2;
inline constexpr int32_t kIPSpecialYesNo = -1;
inline constexpr int32_t kIPSpecialAddress = 0;
// The OK button's language texts: a typed answer's, and the others'.
inline constexpr int32_t kIPSpecialOkTextTyped = 2596;
inline constexpr int32_t kIPSpecialOkTextOther = 2593;

class IPSpecialDialog {
 public:
  // Shows the dialog with the text in the given mode (other modes are
  // refused: nothing opens) and activates it.
  bool Open(const std::u16string& text, int32_t mode);
  bool IsOpen() const { return open_; }
  // Activation: the NO button shown (then hidden for a typed answer), the
  // edit field emptied, its limit 100 characters and the focus on it (the
  // edit field shown for a typed answer and an address only).
  void Activate();
  // The per-frame event: the edit field takes the focus when nothing has it.
  void FrameUpdate();

  // A click on a control: OK answers "YES" (yes-or-no), the typed text
  // (typed answer) or joins the typed address (address); NO answers "NO"
  // (yes-or-no) or closes the prompt (address). The box is popped after an
  // answer.
  void Click(int32_t control);
  // Enter with the focus on the edit field moves it to OK; Enter elsewhere
  // acts as OK; Escape acts as NO.
  void KeyEnter();
  void KeyEscape();
  // Typed characters go to the edit field while it is shown and has the
  // focus (printable ones, at most 100); Backspace takes the last one back.
  void Type(char32_t c);
  void Backspace();

  // Where the answers go: an announcement's to its sender
  // (GatheringBox::SendSpecialReply); a typed address to the join.
  std::function<void(const std::u16string&)> sendReply;
  std::function<void(const std::u16string&)> joinAddress;

  // The controls' state, as the toolkit draws it.
  const std::u16string& Text() const { return text_; }
  int32_t Mode() const { return mode_; }
  bool EditShown() const { return editShown_; }
  bool NoShown() const { return noShown_; }
  int32_t OkTextNumber() const { return mode_ == kIPSpecialTypedAnswer ? kIPSpecialOkTextTyped : kIPSpecialOkTextOther; }
  const std::u16string& EditText() const { return edit_; }
  // The control with the focus (0: none).
  int32_t Focus() const { return focus_; }
  // Set by a join that succeeded (the lobby layer's); cleared before a join.
  bool joined = false;

 private:
  void Answer(const std::u16string& text);
  void Pop();

  bool open_ = false;
  int32_t mode_ = kIPSpecialYesNo;
  std::u16string text_;
  std::u16string edit_;
  bool editShown_ = false;
  bool noShown_ = true;
  int32_t focus_ = 0;
};
