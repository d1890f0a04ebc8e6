// Stand-in for the rest of the front end: the least that leads from the
// start options into a session. The new-profile box makes a default profile;
// the game's message box only keeps its open state, but for a temple room's
// question, drawn and answered by questionbox.h (the toolkit's boxes and the
// main menu are the front end's own, frontenddialogs.h).
// Replaced when the front end and menus land.
// Contract: main thread; local-only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/boot/frontenddialogs.h"

// The name the new-profile box gives the first profile.
inline constexpr char16_t kDefaultProfileName[] = u"Player";

// Creates and selects the default profile (a scripted start's); false when
// the profile could not be made.
bool MakeDefaultProfile();
// The shared message box: the last text number shown (0 for a text given
// as such), the handler kind (see messageboxes.h), the style (0 plain, 3 a
// question with two answers) and the text.
struct GameMessageBox {
  bool shown = false;
  int32_t textNumber = 0;
  int32_t handler = 0;
  int32_t style = 0;
  std::u16string text;
  // The temple rooms' questions: told yes or no.
  std::function<void(bool yes)> answer;
};
GameMessageBox& TheGameMessageBox();
// Closes every toolkit box and the game's message box with them.
void CloseAllGameBoxes();

