/*
 * Keeps the input method's composition text for one window and steers the IME messages that the
 * window procedure hands in. Attach switches the platform's input method on and Detach switches it
 * off, with Attached keeping the two paired. HandleMessage does the work in between: it stores the
 * text, tracks whether composing is under way and turns finished characters into window messages.
 */
#include "twlib/input/tw_ime.h"

#include "platform/input/input.h"
#include "platform/win/window.h"

TWIme* TWIme::Create() { return new TWIme(); }

void TWIme::Destroy(TWIme* ime) {
  if (ime == nullptr) return;
  // Detach comes first so that the input method is not left on after its owner is gone.
  ime->Detach();
  delete ime;
}

int TWIme::Attach(int window) {
  if (Attached) return -1;
  Window = window;
  MaxLength = 256;
  Composition.clear();
  platform::input::ImeEnable(true);
  Attached = true;
  return 0;
}

void TWIme::Detach() {
  if (!Attached) return;
  platform::input::ImeEnable(false);
  Attached = false;
  Window = 0;
  Composition.clear();
}

// Clamps to 0..256: 300 gives 256, 255 stays 255 and -5 gives 0.
void TWIme::SetMaxLength(int n) { MaxLength = n > 255 ? 256 : (n < 0 ? 0 : n); }

const char16_t* TWIme::GetCandidate(int) const { return nullptr; }

char16_t TWIme::CharToWide(unsigned char byte) { return platform::input::AnsiToWide(byte); }

void TWIme::DisableForWindow(int) { platform::input::ImeEnable(false); }

void TWIme::Reset() {
  Composition.clear();
  // An input method that is already off stays off; only an active one is cycled.
  if (platform::input::ImeEnabled()) {
    platform::input::ImeEnable(false);
    platform::input::ImeEnable(true);
  }
}

bool TWIme::HandleMessage(std::uint32_t* message, platform::WPARAM* wParam, platform::LPARAM* lParam,
                          platform::LRESULT* result) {
  switch (*message) {
    case platform::WM_IME_STARTCOMPOSITION:
      Composing = true;
      return true;
    case platform::WM_IME_ENDCOMPOSITION:
      Composing = false;
      Composition.clear();
      return true;
    case platform::WM_IME_COMPOSITION: {
      if (*lParam == 0) {
        Composition.clear();
      } else if (*lParam & (platform::GCS_COMPSTR | platform::GCS_RESULTSTR)) {
        std::u16string text = platform::input::ImeComposition();
        // The size counts UTF-16 units, so a character outside the basic plane uses two of
        // MaxLength.
        if (static_cast<int>(text.size()) > MaxLength) {
          // Too long: keep the previous composition.
          text = Saved;
        }
        Composition = text;
        Saved = text;
      }
      // A finished string lets the message go on, even though its text was stored above.
      if (*lParam & platform::GCS_RESULTSTR) return true;
      *result = 1;
      return false;
    }
    case platform::WM_IME_SETCONTEXT:
      *lParam &= ~static_cast<platform::LPARAM>(0xC000000F);
      return true;
    case platform::WM_IME_CHAR:
      // The platform already gives one UTF-16 unit.
      platform::WindowSendMessage(platform::WM_USER + 16, *wParam, *lParam);
      *result = 1;
      return false;
    default:
      return true;
  }
}
