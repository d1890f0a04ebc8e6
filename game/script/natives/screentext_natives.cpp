// The scripts' screen texts and clipping window (game/script/screentexts.h):
// what the scripts put on this machine's screen, in fractions of it. Local
// only: nothing here feeds game state.
#include <cstdint>
#include <string>

#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/script/natives/natives.h"
#include "game/script/screentexts.h"
#include "game/script/scriptdll.h"

namespace {

void ScreenSize(int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  CurrentGame().Display().ScreenSize(width, height);
}

std::u16string Widen(const char* text) {
  std::u16string out;
  if (text == nullptr) return out;
  // The scripts' strings are bytes of the Latin-1 range.
  for (const char* c = text; *c != '\0' && out.size() < ScreenTexts::kMaxText; ++c)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
  return out;
}

struct Box {
  float left, top, width, height, size, fade;
};

// The box, the text size and the fade time, popped last to first.
Box PopBox() {
  Box b{};
  b.fade = ScriptPopFloat();
  b.size = ScriptPopFloat();
  b.height = ScriptPopFloat();
  b.width = ScriptPopFloat();
  b.top = ScriptPopFloat();
  b.left = ScriptPopFloat();
  return b;
}

uint32_t Channel(int32_t value) { return static_cast<uint32_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

void Native_GAME_DRAW_TEXT() {
  const Box b = PopBox();
  const int32_t number = ScriptPopWhole();
  int32_t w = 0, h = 0;
  ScreenSize(&w, &h);
  ScreenTexts::AddTableText(number, b.left, b.top, b.width, b.height, b.size, b.fade, w, h);
}

void Native_GAME_DRAW_TEMP_TEXT() {
  const Box b = PopBox();
  const std::u16string text = Widen(ScriptString(ScriptPop()));
  int32_t w = 0, h = 0;
  ScreenSize(&w, &h);
  ScreenTexts::Add(text, b.left, b.top, b.width, b.height, b.size, b.fade, w, h);
}

void Native_FADE_ALL_DRAW_TEXT() { ScreenTexts::FadeOutAll(ScriptPopFloat()); }

void Native_SET_DRAW_TEXT_COLOUR() {
  const uint32_t blue = Channel(ScriptPopWhole());
  const uint32_t green = Channel(ScriptPopWhole());
  const uint32_t red = Channel(ScriptPopWhole());
  ScreenTexts::SetColour(0xFF000000u | red << 16 | green << 8 | blue);
}

void Native_SET_CLIPPING_WINDOW() {
  const float fade = ScriptPopFloat();
  const float bottom = ScriptPopFloat();
  const float right = ScriptPopFloat();
  const float top = ScriptPopFloat();
  const float left = ScriptPopFloat();
  int32_t w = 0, h = 0;
  ScreenSize(&w, &h);
  ScreenTexts::SetClippingWindow(left, top, right, bottom, fade, w, h);
}

void Native_CLEAR_CLIPPING_WINDOW() { ScreenTexts::ClearClippingWindow(ScriptPopFloat()); }
