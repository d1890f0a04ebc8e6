// The control toolkit's shared state and its small services: the current,
// previous and under-construction boxes, the UI fade and alpha, the mouse
// button memory between frames, the 16-character ring the window fills, the
// text colours, the 800 x 600 layout mapping, the fonts by language, the text
// table and the text measuring the controls use.
//
// Contract: main thread only (the window procedure that fills the character
// ring runs on it inside the message pump). One toolkit per program, made on
// first use and never freed. LOCAL-only: nothing here feeds game state; the
// front end reads game state only to draw it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/core/kernel/smoothfloat.h"

class SetupBox;
class SetupControl;

// Events sent to a box's handler (the argument meanings are the handler's).
enum SetupEvent : int32_t {
  kSetupFrame = 0,
  kSetupClick = 1,
  kSetupKey = 2,
  kSetupDefaultButton = 3,
  kSetupHeld = 4,
  kSetupMessageOpened = 5,
  kSetupActivated = 6,
  kSetupDeactivated = 7,
  kSetupCharacter = 8,
  kSetupButtonDown = 9,
  kSetupButtonUp = 10,
  kSetupPictureDropped = 11,
  kSetupDoubleClick = 12,
  kSetupDrawBefore = 13,
  kSetupDrawAfter = 14,
  kSetupEscapeCharacter = 15,
};

// Reserved control ids.
inline constexpr int32_t kSetupMessageTextId = 9999;
inline constexpr int32_t kSetupConfirmId = 10000;
inline constexpr int32_t kSetupCancelId = 10001;
inline constexpr int32_t kSetupYesId = 10002;
inline constexpr int32_t kSetupNoId = 10003;
inline constexpr int32_t kSetupImeListId = 8763008;

// Text numbers the toolkit itself shows.
inline constexpr int32_t kTextAnswerYes = 2593;
inline constexpr int32_t kTextAnswerNo = 2594;
inline constexpr int32_t kTextCancel = 2595;
inline constexpr int32_t kTextOk = 2596;
inline constexpr int32_t kTextNoLetter = 6641;
inline constexpr int32_t kTextYesLetter = 6642;

// Colours.
inline constexpr uint32_t kSetupWhite = 0xFFFFFFFFu;
inline constexpr uint32_t kSetupShadow = 0xFF000000u;
inline constexpr uint32_t kSetupOrange = 0xFFC08020u;
inline constexpr uint32_t kSetupGrey = 0xFFD0D0D0u;

// Key scan codes the toolkit reads.
inline constexpr int32_t kSetupKeyEscape = 1;
inline constexpr int32_t kSetupKeyBackspace = 14;
inline constexpr int32_t kSetupKeyTab = 15;
inline constexpr int32_t kSetupKeyEnter = 28;
inline constexpr int32_t kSetupKeyPadEnter = 156;
inline constexpr int32_t kSetupKeyHome = 199;
inline constexpr int32_t kSetupKeyUp = 200;
inline constexpr int32_t kSetupKeyLeft = 203;
inline constexpr int32_t kSetupKeyRight = 205;
inline constexpr int32_t kSetupKeyEnd = 207;
inline constexpr int32_t kSetupKeyDown = 208;
inline constexpr int32_t kSetupKeyDelete = 211;
inline constexpr uint32_t kSetupShiftFlag = 0x10;

// Mouse bits.
inline constexpr int32_t kSetupLeftButton = 1;
inline constexpr int32_t kSetupRightButton = 2;
inline constexpr int32_t kSetupLeftDouble = 0x10;

// handler(event, box, control, a, b).
using SetupBoxHandler = std::function<void(int32_t, SetupBox*, SetupControl*, int32_t, int32_t)>;

struct SetupRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The text measuring seam: the width of `count` characters at `size` layout
// units, and the height a text takes word-wrapped into `width` units with
// `spacing` units between lines. The default measures with the engine's
// first font (0 without one).
struct SetupFontMetrics {
  std::function<float(const char16_t* text, int32_t count, float size)> width;
};

struct SetupToolkit {
  SetupBox* current = nullptr;
  SetupBox* previous = nullptr;
  SetupBox* building = nullptr;
  SmoothFloat fade;
  int32_t uiAlpha = 255;
  // The buttons given to the box on the last frame.
  int32_t buttons = 0;
  // Presses the engine's mouse layer reported since the last frame, and its
  // double-click bits (0x10 left, 0x20 right) gathered since then.
  int32_t pendingClicks = 0;
  int32_t doubleClicks = 0;
  bool dragging = false;
  int32_t pressX = 0, pressY = 0;
  char16_t ring[16] = {};
  int32_t ringHead = 0, ringTail = 0;
  SetupRect lastText;
  // The pointer in layout units this frame.
  int32_t pointerX = 0, pointerY = 0;
  bool imeActive = false;
  bool ready = false;

  // What the game feeds each frame: the last frame's length, the screen in
  // pixels, the language, the engine's current left-button bit and modifier
  // byte, whether a game runs.
  int32_t frameMs = 0;
  int32_t screenWidth = 800, screenHeight = 600;
  // -1: no game object yet (not an Asian language).
  int32_t languageIndex = -1;
  int32_t engineButtons = 0;
  uint8_t modifiers = 0;
  bool gameRunning = false;
  // The engine's mouse event flags (the double-click bits are cleared here
  // while no game runs); none: nothing to clear.
  uint8_t* mouseEvents = nullptr;

  // The game's text table (entry 0 for a number beyond it); none: empty texts.
  std::function<std::u16string(int32_t)> texts;
  // The interface click (sound and force feedback); none: silent.
  std::function<void()> clickFeedback;
  SetupFontMetrics metrics;
  // Tick count in milliseconds (caret blink); none: 0.
  std::function<uint32_t()> ticks;
};

SetupToolkit& TheSetupToolkit();
// Puts the toolkit back as at program start (boxes none, ring empty, alpha
// 255); the hooks are kept.
void ResetSetupToolkit();

// A character typed (from the window procedure): joins the ring, the oldest
// being lost when 16 are waiting.
void PushSetupCharacter(char16_t c);
void ClearSetupCharacters();

// Text `number` of the game's text table.
std::u16string SetupText(int32_t number);
float SetupTextWidthRaw(const char16_t* text, int32_t count, float size);
// A wrapped line: its first character and length.
struct SetupTextLine {
  size_t start = 0, count = 0;
};
std::vector<SetupTextLine> SetupWrapLines(const std::u16string& text, float width, float size);
// The height `text` takes word-wrapped into [left, right) at `size` with
// `spacing` between lines, in layout units.
float SetupMeasureWrapped(const std::u16string& text, float width, float size, float spacing);

// Fonts by language.
bool IsAsianLanguage();
int32_t SetupButtonFont();
int32_t SetupTextFont();
int32_t SetupLargestFont();

// The 800 x 600 layout on the current screen.
float LayoutScale();
float LayoutToScreenPoint(int32_t* x, int32_t* y);
float ScreenToLayoutPoint(int32_t* x, int32_t* y);
int32_t LayoutToScreenX(int32_t x);
int32_t LayoutToScreenY(int32_t y);
int32_t ScreenToLayoutX(int32_t x);
int32_t ScreenToLayoutY(int32_t y);
int32_t ScreenToLayoutLength(int32_t n);
float ScreenToLayoutLengthF(float f);
// Layout to screen for float coordinates (drawing).
float LayoutToScreenXF(float x);
float LayoutToScreenYF(float y);

void PlayUIClickFeedback();
