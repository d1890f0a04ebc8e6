// TWToWide: a narrow game text (ANSI code page) as wide text, for the game's
// texts that exist only as narrow strings.
//
// Contract: game thread only. The result is one static buffer of 2048 wide
// characters, overwritten by the next call. Local-only.
#pragma once

// The whole string converted; a string of more than 2046 characters (or a
// null one) does not fit and gives an empty string.
const char16_t* TWToWide(const char* text);
