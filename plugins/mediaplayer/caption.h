// The current title as the player's window caption shows it: "<n>. <title> -
// Winamp". The plug-in forms that caption from the player's track and reads
// the title back from it the one way, so every title the game sees is cut
// the same.
//
// Contract: pure functions, any thread.
#pragma once

#include <string>

namespace zvwinamp {

// The title in a caption: searching back from eight characters before the end
// for "- Winamp" (letter case ignored); "" when absent. The blanks before it
// go, and a leading track number with its "." and the white space after it.
std::string TitleFromCaption(const std::string& caption);

// The caption for the track at playlist position `position` (from 0):
// "<position + 1>. <artists joined by ", "> - <title> - Winamp", or without
// the artists' part when there are none.
std::string CaptionFor(int position, const std::string& artists, const std::string& title);

// Copies `text` into a caller's buffer of `size` bytes: at most size - 1
// bytes, the rest zero-filled, so the buffer always ends in a terminator.
char* CopyToBuffer(const std::string& text, char* buffer, int size);

}  // namespace zvwinamp
