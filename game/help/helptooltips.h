// Tool tips: the one-line hint box at the bottom of the screen (what the
// hand can do with the thing under it, how full a store is). Any part of
// the game asks for a tip by its text id (3699..3868); the tips decide by
// priority whether a request replaces the tip on screen, keep a tip for its
// display time and a few turns more while nobody asks for it, count how
// often each tip was shown and build the tip's text with live values.
//
// Contract: main (game) thread; owned by the help system, which runs its
// turn step. LOCAL-ONLY: what it shows is this machine's and feeds nothing
// shared. What it reads of the machine (texts, keys, the screen, the thing
// under the hand) and the box it shows come through ToolTipSurroundings;
// the box itself is the drawn game's help item.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kToolTipFirst = 3699;
inline constexpr int32_t kToolTipLast = 3868;
inline constexpr int32_t kToolTipCount = kToolTipLast - kToolTipFirst + 1;  // 170
// A tip of this priority or more is important: shown at tip level 1, never counted.
inline constexpr float kToolTipImportant = 0.9f;
inline constexpr int32_t kToolTipShownCap = 80;
// The layout bits every tip box has beside the request's parameter.
inline constexpr uint32_t kToolTipLayout = 0x16;
// The tips shown with a value given to ShowWithValue.
inline constexpr int32_t kToolTipPlayerName = 3814;

// A tip's balance: its priority and its display and linger times (units of
// 0.4 s), read from its record of the balance tables (GToolTipsInfo).
struct ToolTipBalance {
  float priority = 0.0f;
  float displayTime = 0.0f;
  float secondTime = 0.0f;
};
// Tip index i (text id 3699 + i); an index outside 0..169 gives zeros.
ToolTipBalance ToolTipRecord(int32_t index);

// The key of a control action: kind 0 a mouse button (value its mask),
// -1 a key (text its name), 3 none.
struct ToolTipKey {
  int32_t kind = 3;
  int32_t value = 0;
  std::u16string text;
  bool operator==(const ToolTipKey&) const = default;
};

// The box as the tip wants it this turn.
struct ToolTipBox {
  std::u16string text;
  ToolTipKey key;
  int32_t size = 0;        // size class: screen height / 25
  uint32_t layout = 0;     // the request's parameter | 0x16
  float shownCount = 0.0f;  // the box's third value
};

class ToolTipSurroundings {
 public:
  virtual ~ToolTipSurroundings() = default;
  // The key bound to a control action; false for action -1 or 33 and for
  // an action bound to nothing.
  virtual bool ActionKey(int32_t action, ToolTipKey* out) = 0;
  // The game text table's text of an id.
  virtual std::u16string TipText(int32_t textId) = 0;
  virtual std::u16string PlayerName() { return u""; }
  virtual int32_t ScreenHeight() = 0;
  virtual bool PausedOutsideTemple() { return false; }
  // The camera help's flags word (0x1BF at game reset); bit 1 lets the
  // display turns run.
  virtual uint32_t CameraHelpFlags() { return 0x1BF; }
  // The interface asks for the tip of the thing under the hand.
  virtual void RequestTipUnderHand() {}
  // The text of a tip with the live value of the thing under the hand;
  // false when the thing gives none (the tip's text is shown as it is).
  virtual bool ThingValueText(int32_t /*textId*/, const std::u16string& /*text*/, std::u16string* /*out*/) {
    return false;
  }
  // The box: whether one is shown and shows exactly this, freeing it and
  // making it; the level-2 fade test's side of the box (its fade still
  // moving towards its target; settling a fade that reached 1.0).
  virtual bool HasBox() = 0;
  virtual bool BoxShows(const ToolTipBox& box) = 0;
  virtual void FreeBox() = 0;
  virtual void MakeBox(const ToolTipBox& box) = 0;
  virtual bool BoxFadeMoving() { return false; }
  virtual void SettleBoxFade() {}
};

class HelpToolTips {
 public:
  void SetSurroundings(ToolTipSurroundings* s) { s_ = s; }
  void Reset();

  // A request for the tip of a text id with its control action, its layout
  // parameter and its forced flag, at the current tip level.
  void Show(int32_t textId, int32_t action, int32_t parameter, bool forced, int32_t level);
  // Forces the tip on screen and keeps the value its text shows.
  void ShowWithValue(int32_t textId, float value, int32_t level);
  // The turn's step: builds the text and shows, keeps or removes the box.
  void Update(int32_t level, bool widescreenByScript);
  // The text of the current tip (false: no tip this turn).
  bool BuildText(std::u16string* out);
  // The help system's turn clears the request flag after the update.
  void EndTurn() { requested_ = false; }

  int32_t Current() const { return current_; }
  int32_t DisplayTurns() const { return displayTurns_; }
  int32_t LingerTurns() const { return lingerTurns_; }
  int32_t ShownCount(int32_t index) const { return shown_[Clamp(index)]; }
  float RefusedCount(int32_t index) const { return refused_[Clamp(index)]; }
  const ToolTipKey& Key() const { return key_; }

 private:
  static int32_t Clamp(int32_t i) { return i < 0 ? 0 : i >= kToolTipCount ? kToolTipCount - 1 : i; }
  void LookUpKey(int32_t action, bool noKeyIsNone);

  ToolTipSurroundings* s_ = nullptr;
  int32_t current_ = -1;
  int32_t action_ = -1;
  int32_t parameter_ = 0;
  bool forced_ = false;
  int32_t displayTurns_ = 0;
  int32_t lingerTurns_ = 0;
  bool requested_ = false;
  ToolTipKey key_;
  int32_t shown_[kToolTipCount] = {};
  float refused_[kToolTipCount] = {};
  float value_ = 0.0f;
};

// A tip's text with its value put in place of its first conversion
// ("%d", "%3.0f", "%s" with `name`); "%%" is a percent sign. At most 128
// characters.
std::u16string FormatToolTip(const std::u16string& text, float value, const std::u16string& name);
// The same with `count` values for the conversions in turn (a conversion
// past them is kept as it is).
std::u16string FormatToolTipValues(const std::u16string& text, const float* values, int32_t count,
                                   const std::u16string& name);
