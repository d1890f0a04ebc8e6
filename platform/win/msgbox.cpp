// Message boxes through SDL; a box that cannot be shown answers its default.
#include "platform/win/msgbox.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <mutex>

namespace platform {
namespace {
// Zero means no fixed answer, so boxes are really shown.
std::atomic<int> gAutoAnswer{0};
std::mutex gTextMutex;
std::string gLastText;
}  // namespace

int MessageBox(const char* text, const char* caption, std::uint32_t flags) {
  {
    // The text is stored before the fixed answer is considered, so MessageBoxLastText also reports
    // boxes that never appeared. The lock is released before the box opens and does not block
    // readers while it waits.
    std::lock_guard<std::mutex> lock(gTextMutex);
    gLastText = text != nullptr ? text : "";
  }
  const bool okCancel = (flags & 0xF) == MB_OKCANCEL;
  // Cancel can be the default only when the box has a Cancel button.
  const int defaultAnswer = okCancel && (flags & MB_DEFBUTTON2) != 0 ? IDCANCEL : IDOK;
  if (int fixed = gAutoAnswer.load(); fixed != 0) return fixed;
  const Uint32 returnKey = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  const Uint32 escapeKey = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  SDL_MessageBoxButtonData buttons[2] = {
      {defaultAnswer == IDOK ? returnKey : 0u, IDOK, "OK"},
      {defaultAnswer == IDCANCEL ? (returnKey | escapeKey) : escapeKey, IDCANCEL, "Cancel"}};
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.title = caption;
  data.message = text;
  // With one button SDL reads only the first entry, so OK must stay first.
  data.numbuttons = okCancel ? 2 : 1;
  data.buttons = buttons;
  int answer = 0;
  // An answer of zero or below means no button was chosen, and the default stands in.
  if (SDL_ShowMessageBox(&data, &answer) != 0 || answer <= 0) return defaultAnswer;
  return answer;
}

void MessageBoxSetAutoAnswer(int answer) { gAutoAnswer = answer; }

std::string MessageBoxLastText() {
  std::lock_guard<std::mutex> lock(gTextMutex);
  return gLastText;
}

}  // namespace platform
