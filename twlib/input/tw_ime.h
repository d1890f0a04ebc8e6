// TWIme: input-method text for the game's own text boxes. It keeps the
// composition string (UTF-16) for the text box to draw and turns the
// characters the input method produces into wide characters queued by the
// window (message 0x410).
//
// Contract: main thread (window procedure). One object per program, made with
// the window. Local-only. Candidate lists are not offered by the platform's
// input method, so the candidate operations answer empty lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/messages.h"

class TWIme {
 public:
  static TWIme* Create();
  static void Destroy(TWIme* ime);

  // 0, or -1 (failure) when a window is already attached.
  int Attach(int window);
  void Detach();
  // False: consumed, the window procedure returns *result.
  bool HandleMessage(std::uint32_t* message, platform::WPARAM* wParam, platform::LPARAM* lParam,
                     platform::LRESULT* result);
  const char16_t* GetCompositionString() const { return Composition.c_str(); }
  void SetMaxLength(int n);
  int GetMaxLength() const { return MaxLength; }
  const char16_t* GetCandidate(int index) const;
  int GetSelectedCandidate() const { return 0; }
  void SelectCandidate(int, int, int) {}
  void ChooseCandidate(int) {}
  bool UpdateCandidates() { return false; }
  int GetCandidateCount() { return 0; }
  const char16_t* GetLayoutDescription() const { return Layout.c_str(); }
  static char16_t CharToWide(unsigned char byte);
  void DisableForWindow(int window);
  void Reset();
  bool IsComposing() const { return Composing; }
  bool IsAttached() const { return Attached; }

 private:
  TWIme() = default;
  std::u16string Composition;
  std::u16string Saved;  // the last accepted composition
  std::u16string Layout;
  int MaxLength = 256;
  int Window = 0;
  bool Attached = false;
  bool Composing = false;
};
