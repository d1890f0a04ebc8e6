// Morph specification text files: which parts a morphing body (the hand,
// a creature's body) is made of and which named items each part has
// ("data\hndspec%d.txt" for the hand; "data\ctrspec%d.txt" for creature
// bodies, whose items numbered through all parts are the animation slots:
// the body loader refuses more than 232). The text: a decimal header value,
// then parts, the first introduced by "-" or "=", each later one by "=",
// each mark followed by the part's name; inside a part, items: a letter
// (C, D, L, N, W) or "-" followed by the item's name; "E" ends the file.
// Contract: main thread; reads the file whole through the file layer (the
// CD copy when the disk copy is missing). Device free: the game-state body
// reads the creature body file against it as the drawn body does.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int32_t kMorphSpecMostParts = 24;
inline constexpr int32_t kMorphSpecMostItems = 24;
inline constexpr int32_t kMorphSpecNameSize = 32;

struct MorphSpecPart {
  int32_t itemCount = 0;
  int32_t itemKinds[kMorphSpecMostItems] = {};
  char itemNames[kMorphSpecMostItems][kMorphSpecNameSize] = {};
};

struct MorphSpec {
  int32_t header = 0;
  int32_t partCount = 0;
  char partNames[kMorphSpecMostParts][kMorphSpecNameSize] = {};
  MorphSpecPart parts[kMorphSpecMostParts];

  // 1 when the file was read; 0 when it cannot be opened or does not read
  // (no header, a file ending before "E", a name longer than 31 characters,
  // more than 24 parts or items): the reason in Error().
  int32_t Read(const char* fileName);
  // The same from text already in memory.
  int32_t ReadText(const std::string& text);
  const std::string& Error() const { return error_; }
  // The line (from 1) of the text where a refused text stopped reading; 0
  // when the text was read or the file could not be opened. Read names the
  // file and this line after the reason.
  int32_t ErrorLine() const { return errorLine_; }

 private:
  std::string error_;
  int32_t errorLine_ = 0;
};

// An item's kind by its letter: C 1, D 16, L 6, N 2, W 9, "-" 0; -1 for any
// other character.
int32_t MorphSpecItemKind(char letter);
// The items of every part, which the body files' animations follow in order.
int MorphSpecItemTotal(const MorphSpec& spec);
// The kind of the item that is animation `id`; -1 past the items.
int MorphSpecItemAt(const MorphSpec& spec, int id);
// A mesh or bank name a body file may name: a plain file name (printable,
// no folders, no drive, no extension dot).
bool MorphSpecPlainName(const char* name);
