// The game's one reader of decimal numbers in text: what strtod and strtof
// read in the "C" locale (blanks skipped, an optional sign, digits with a
// '.' as the decimal point and an optional exponent, "inf" and "nan"),
// whatever the process locale says. Hexadecimal numbers are not read.
// Contract: pure functions, any thread. GAME STATE: balance tables, set-up
// files and positions are read alike on every machine.
#pragma once

// The leading number of `text`; 0 when there is none (then *end = text). A
// number too large or too small for the type reads as 0 with *end past it.
// `end` may be null.
double ReadDecimalNumber(const char* text, const char** end = nullptr);
// The same, rounded once to a float as strtof rounds.
float ReadDecimalFloat(const char* text, const char** end = nullptr);
