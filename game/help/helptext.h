// HelpText: the running help text at the bottom of the screen. The newest
// lines spoken by the spirits or run by scripts, kept in a ring of six,
// word-wrapped into the text rectangle, coloured by their speaker and by
// inline marks, sliding from their old place to their new one as a line
// arrives, over a half-dark panel.
//
// Markup: a mark starts with "$" or "\" (doubled: the mark itself); then
// C<digits> a colour 0xRRGGBB (0: the speaker's), F<digits> a font, M<digits>
// a key picture, N a line break, P the line's value as "%3.3f%%", D as
// "%3.3f"; digits alone are a speaker mark. Words split at tab, line feed,
// carriage return, space and U+F8FE; a word holds at most 47 characters.
//
// Contract: main (game) thread; owned by the help system. LOCAL-ONLY: what
// it lays out and draws is this machine's. It draws nothing itself: each
// frame it answers a list of rectangles and lines that the drawn game puts
// on the screen, so a test reads the same list the screen shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int32_t kHelpTextSlots = 6;
inline constexpr int32_t kHelpWordMax = 47;
// Speaker kinds of a text entry.
inline constexpr int32_t kSpeakerGood = 2;
inline constexpr int32_t kSpeakerEvil = 3;

struct HelpRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// One laid-out word: its text, its colour (0xRRGGBB) and whether a line
// break precedes it.
struct HelpToken {
  std::u16string word;
  uint32_t rgb = 0xFFFFFF;
  bool breakBefore = false;
};

// The speaker's colour (0xRRGGBB): the good spirit's, the evil one's, or white.
uint32_t SpeakerColour(int32_t speakerKind);
// The words of a text with their colours, the marks resolved (key pictures
// and fonts leave no word).
std::vector<HelpToken> ParseHelpMarkup(const std::u16string& text, int32_t speakerKind, float value);

// What a frame shows: the panel (when `panel`) and the lines, in drawing order.
struct HelpDrawLine {
  std::u16string text;
  float x = 0.0f, y = 0.0f;  // top-left, pixels
  float size = 0.0f;         // text size, pixels
  uint32_t argb = 0;
};
struct HelpDrawList {
  bool panel = false;
  HelpRect panelRect;
  uint32_t panelArgb = 0;
  std::vector<HelpDrawLine> lines;
};

// Measures a text's width in pixels at a text size (the renderer's font;
// tests give a fixed advance).
using HelpMeasure = std::function<float(const std::u16string& text, float size)>;

class HelpText {
 public:
  explicit HelpText(int32_t screenHeight, bool asian = false);

  void SetRect(const HelpRect& rect) { rect_ = rect; }
  const HelpRect& Rect() const { return rect_; }
  void SetMeasure(HelpMeasure measure) { measure_ = std::move(measure); }
  void SetTopToBottom(bool on) { topToBottom_ = on; }
  float TextSize() const { return textSize_; }

  void AddLine(const std::u16string& text, float argument, int32_t speakerKind);
  // keep false: the six slots and both indices zeroed. Always: the redraw,
  // pending argument and has-text flags cleared.
  void Clear(bool keep);
  void DropText();
  bool HasText() const { return hasText_; }
  bool RedrawPending() const { return redraw_; }
  // The letters of a text as it is laid out (marks not counted).
  static int32_t CountLetters(const std::u16string& text);
  // The newest line's slide-in progress (0..1).
  float Progress() const { return progress_; }
  // The text of the slot `age` lines older than the newest (empty: none).
  const std::u16string& Line(int32_t age) const;

  // A frame: the newest line's progress moves on by `frameMs`; answers the
  // panel (while a text is held and `drawPanel`) and the lines (when
  // `drawLines`).
  HelpDrawList Frame(float frameMs, bool drawPanel, bool drawLines);

 private:
  struct Slot {
    std::u16string text;
    float argument = 0.0f;
    int32_t speaker = 0;
    bool used = false;
  };
  // Lines of the slot laid out at the size: each row's words joined.
  std::vector<std::pair<std::u16string, uint32_t>> LayOut(const Slot& slot, float size) const;
  float Measure(const std::u16string& text, float size) const;

  Slot slots_[kHelpTextSlots];
  int32_t newest_ = 0;
  HelpRect rect_;
  HelpMeasure measure_;
  float textSize_ = 16.0f;
  float progress_ = 1.0f;
  bool topToBottom_ = false;
  bool redraw_ = false;
  bool pendingArgument_ = false;
  bool hasText_ = false;
};
