// TWDebugStack: the current call stack as text lines.
//
// Contract: the lines belong to the calling thread (each thread has its own
// copy), so a tracker on one thread never sees another's half-written stack.
// Diagnostics only.
#pragma once

class TWDebugStack {
 public:
  static constexpr int MaxLines = 32;
  static constexpr int LineSize = 512;  // 511 characters and a terminator

  static void Initialise();
  // Fills the lines with the caller's stack, innermost frame first.
  static void UpdateStackInformation();
  static int GetLineCount();
  // "" for an index outside 0..GetLineCount()-1.
  static const char* GetLine(int index);
};
