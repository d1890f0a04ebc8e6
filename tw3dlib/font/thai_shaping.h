// Thai presentation forms: tone marks and upper vowels after tall consonants
// or upper vowels are replaced by the shifted forms of the private-use area,
// one character at a time, before the glyph lookup.
//
// Contract: game thread only (one shaping state for the text being laid
// out); reset before each text. Local-only.
#pragma once

// Forgets the previous characters (the start of a text).
void TWResetThaiShaping();
// The code to look up for `code`, given the characters shaped since the reset.
int TWShapeThai(int code);
