// The developer overlays: screens drawn over the game as panel widgets
// (game/boot/debugpanel.h), of which at most one is current and takes the
// keys and the mouse clicks; and the three small modal dialogs an overlay
// opens over itself (a message, a line of text, a yes/no question).
//
// Contract: main thread. The current overlay is one program-wide pointer;
// overlays are owned by whoever made them (the dialogs are program-wide
// instances) and must outlive being current. Local-only: keys and clicks an
// overlay takes never become game commands.
#pragma once

#include <cstdint>

struct PrssMouseEvent {
  int32_t x = 0, y = 0;
  int32_t button = 0;  // 1 left, 2 right, 0 none
};

// The clicks a frame has not handed out yet: the pending bit and where the
// button went down.
struct PrssPendingClicks {
  bool left = false, right = false;
  int32_t leftX = 0, leftY = 0, rightX = 0, rightY = 0;
};

class Prss {
 public:
  virtual ~Prss();

  // The overlay while it is active, else none.
  virtual Prss* GetActive() = 0;
  // Adds this frame's widgets.
  virtual void BuildFrame() = 0;
  // The previous overlay becomes current again; no longer active.
  virtual void Close();
  // Escape (scan code 1) closes; flags carry shift in bit 4.
  virtual void Key(int32_t scanCode, int32_t flags);
  // A click on a button runs the hit test over this overlay's widgets.
  virtual void Mouse(const PrssMouseEvent& event);
  virtual void Action(int32_t action, int32_t button, int32_t parameter) = 0;
  // A text entry box opened by this overlay was accepted.
  virtual void TextEntered(int32_t /*request*/, const char* /*text*/, int32_t /*extra*/) {}

  static void SetCurrent(Prss* overlay);
  static Prss* Current();
  // A non-zero key goes to the current overlay.
  static void DispatchKey(int32_t scanCode, int32_t flags);
  // A pending left click, then a pending right click, each cleared and sent
  // to the current overlay.
  static void DispatchMouse(PrssPendingClicks* clicks);
  // One frame of the current overlay: the overlay it was opened over (when
  // it is a dialog) builds its widgets, then its child dialog's.
  static void BuildCurrentFrame();

  // Child dialogs: stored (none is ignored), dropped once closed, drawn.
  void SetChild(Prss* dialog);
  void UpdateChild();
  void DrawChild();

  Prss* previous = nullptr;
  Prss* child = nullptr;
  bool active = false;
};

// The dialogs. Opening one stores the opener as its previous overlay, marks
// it active, makes it current and the opener's child; closing it clears the
// opener's child.
class PrssDialog : public Prss {
 public:
  Prss* GetActive() override { return active ? this : nullptr; }
  void Close() override;

 protected:
  void OpenOver(Prss* opener);
  static int32_t CentreX();
  static int32_t CentreY();
};

// "Press any key" under a text, and an OK button.
class PrssMessageBox : public PrssDialog {
 public:
  static void Open(Prss* opener, const char* text);
  // The two texts joined into one of at most 128 characters.
  static void Open(Prss* opener, const char* first, const char* second);
  static PrssMessageBox& Instance();
  void BuildFrame() override;
  void Key(int32_t scanCode, int32_t flags) override;
  void Action(int32_t action, int32_t button, int32_t parameter) override;
  const char* Text() const { return text_; }

 private:
  char text_[129] = {};
};

// A line of at most 63 characters: Enter accepts (the opener's
// TextEntered gets it), Escape cancels.
class PrssTextBox : public PrssDialog {
 public:
  static constexpr int32_t kBuffer = 64;
  static void Open(Prss* opener, int32_t request, const char* title, int32_t maximum, const char* initial,
                   int32_t extra);
  static PrssTextBox& Instance();
  void BuildFrame() override;
  void Key(int32_t scanCode, int32_t flags) override;
  void Action(int32_t action, int32_t button, int32_t parameter) override;
  const char* Text() const { return buffer_; }
  int32_t Cursor() const { return cursor_; }

 private:
  void Finish(bool accepted);
  char buffer_[kBuffer] = {};
  char title_[kBuffer] = {};
  int32_t cursor_ = 0;
  int32_t maximum_ = kBuffer;
  int32_t request_ = 0;
  int32_t extra_ = 0;
};

// A question answered yes (Y or keypad Enter; the opener's Action gets the
// request) or no (any other key).
class PrssQuestionBox : public PrssDialog {
 public:
  static void Open(Prss* opener, int32_t request, const char* title, const char* message);
  static PrssQuestionBox& Instance();
  void BuildFrame() override;
  void Key(int32_t scanCode, int32_t flags) override;
  void Action(int32_t action, int32_t button, int32_t parameter) override;

 private:
  void Answer(bool yes);
  char title_[129] = {};
  char message_[129] = {};
  int32_t request_ = 0;
};
