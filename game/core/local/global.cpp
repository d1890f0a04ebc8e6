#include "game/core/local/global.h"

#include <cstdio>
#include <cstring>

namespace {

Global g_global;

bool IsFree(const ScreenMessageLine& line) { return line.text[0] == '\0'; }

}  // namespace

Global& TheGlobal() { return g_global; }

void ScrollScreenMessages() {
  ScreenMessageLine* lines = g_global.lines;
  int i = 0;
  while (i < kScreenMessageLines - 1 && !IsFree(lines[i + 1])) {
    lines[i] = lines[i + 1];
    ++i;
  }
  lines[i].text[0] = '\0';
}

void AddScreenMessage(int32_t player, const char* text) {
  ScreenMessageLine* lines = g_global.lines;
  int slot = 0;
  while (slot < kScreenMessageLines && !IsFree(lines[slot])) ++slot;
  if (slot == kScreenMessageLines) {
    ScrollScreenMessages();
    // The scroll has just freed the last line.
    slot = kScreenMessageLines - 1;
  }
  ScreenMessageLine& line = lines[slot];
  line.player = player;
  std::snprintf(line.text, sizeof line.text, "%s", text != nullptr ? text : "");
  line.lifetime = kScreenMessageLifetimeMs;
  if (g_global.canvas != nullptr) g_global.canvas->Beep();
}

void DrawScreenMessages(int32_t lastFrameMs) {
  ScreenMessageLine* lines = g_global.lines;
  ScreenMessageCanvas* canvas = g_global.canvas;
  if (IsFree(lines[0])) return;
  if (lines[0].lifetime < 0) {
    ScrollScreenMessages();
    if (IsFree(lines[0])) return;
  }
  // Ageing happens in the loop below, so lines that cannot be drawn keep their time.
  if (canvas == nullptr || !canvas->Lock()) return;
  // A 900 ms stall takes 100 ms off a message, so it does not vanish unread.
  const int32_t age = lastFrameMs < 100 ? lastFrameMs : 100;
  int32_t y = 0;
  for (int i = 0; i < kScreenMessageLines && !IsFree(lines[i]); ++i) {
    ScreenMessageLine& line = lines[i];
    const int32_t height = canvas->LineHeight();
    int32_t x = 0;
    if (line.player != -1) {
      char prefix[kScreenMessageTextSize + 4];
      const char* name = canvas->PlayerName(line.player);
      std::snprintf(prefix, sizeof prefix, "%s: ", name != nullptr ? name : "");
      const int32_t width = canvas->TextWidth(prefix);
      canvas->FillRect(0, y, width, y + height, 0, 0, 0);
      canvas->Print(0, y, prefix, 0, 255, 0);
      x = width;
    }
    const int32_t width = canvas->TextWidth(line.text);
    canvas->FillRect(x, y, x + width, y + height, 0, 0, 0);
    canvas->Print(x, y, line.text, 255, 255, 255);
    line.lifetime -= age;
    y += height;
  }
  canvas->Unlock();
}
