/*
 * Turns a morph specification text into a table of named parts and items, and answers lookups on
 * the finished table. Read loads the file in blocks and passes the text to ReadText, which walks
 * it with one forward cursor and fills the parts in place. A refused text leaves partCount at 0,
 * so the item lookups, which go by partCount, then find nothing.
 */
#include "tw3dlib/anim/morph_spec.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "twfile/tw_os_file.h"

namespace {

constexpr uint32_t kMostSpecBytes = 1u << 20;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// A cursor over the text that reads whitespace-separated words.
struct Words {
  const std::string& text;
  size_t at = 0;
  void SkipSpace() {
    while (at < text.size() && IsSpace(text[at])) ++at;
  }
  bool Word(std::string* out) {
    SkipSpace();
    out->clear();
    while (at < text.size() && !IsSpace(text[at])) out->push_back(text[at++]);
    return !out->empty();
  }
  // Takes a single character and leaves the rest of its word to the next call, so "Cwalk" and "C
  // walk" both read as C and then walk.
  bool Char(char* out) {
    SkipSpace();
    if (at >= text.size()) return false;
    *out = text[at++];
    return true;
  }
};

}  // namespace

int32_t MorphSpecItemKind(char letter) {
  switch (letter) {
    case 'C': return 1;
    case 'D': return 16;
    case 'L': return 6;
    case 'N': return 2;
    case 'W': return 9;
    case '-': return 0;
    default: return -1;
  }
}

int32_t MorphSpec::Read(const char* fileName) {
  partCount = 0;
  errorLine_ = 0;
  TWReleasedOSFile file;
  if (file.Open(fileName, TW_OSFILE_READ_ONLY) != TW_OK) {
    error_ = std::string("cannot be opened: ") + fileName;
    return 0;
  }
  std::string text;
  char block[4096];
  for (;;) {
    uint32_t done = 0;
    // A failed read that still delivered bytes is kept; the loop ends on a read that brings none
    // or, below, on a block that is not full.
    if (file.Read(block, sizeof block, &done) != TW_OK && done == 0) break;
    if (done == 0) break;
    text.append(block, done);
    if (text.size() > kMostSpecBytes) {
      file.Close();
      error_ = std::string("too long: ") + fileName;
      return 0;
    }
    if (done < sizeof block) break;
  }
  file.Close();
  const int32_t ok = ReadText(text);
  if (ok == 0) error_ += std::string(": ") + fileName + ":" + std::to_string(errorLine_);
  return ok;
}

int32_t MorphSpec::ReadText(const std::string& text) {
  partCount = 0;
  error_.clear();
  errorLine_ = 0;
  Words words{text};
  auto fail = [this, &text, &words](const char* why) {
    error_ = why;
    partCount = 0;
    // The cursor already stands behind the word that was refused, so the newlines before it give
    // the line on which that word ends.
    const size_t upTo = words.at < text.size() ? words.at : text.size();
    errorLine_ = 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(upTo), '\n'));
    return 0;
  };
  auto copyName = [](const std::string& word, char* out) {
    // The closing zero needs a place too: 31 characters fit, 32 do not.
    if (word.size() >= static_cast<size_t>(kMorphSpecNameSize)) return false;
    std::memcpy(out, word.c_str(), word.size() + 1);
    return true;
  };
  std::string word;
  if (!words.Word(&word)) return fail("no header value");
  {
    size_t i = word[0] == '-' ? 1 : 0;
    if (i >= word.size()) return fail("the header value is no number");
    int64_t value = 0;
    for (; i < word.size(); ++i) {
      // The limit is tested before the next digit goes in: 100000000 may still grow to 1000000009,
      // which fits 32 bits, and a further digit is refused.
      if (!std::isdigit(static_cast<unsigned char>(word[i])) || value > 100000000) return fail("the header value is no number");
      value = value * 10 + (word[i] - '0');
    }
    header = static_cast<int32_t>(word[0] == '-' ? -value : value);
  }
  // Up to the first part's mark, or the end mark.
  char c = 0;
  for (;;) {
    if (!words.Char(&c)) return fail("the file ends before \"E\"");
    if (c == 'E') return 1;
    if (c == '-' || c == '=') break;
  }
  for (;;) {
    if (partCount >= kMorphSpecMostParts) return fail("more than 24 parts");
    MorphSpecPart& part = parts[partCount];
    part = MorphSpecPart{};
    if (!words.Word(&word)) return fail("the file ends before \"E\"");
    if (!copyName(word, partNames[partCount])) return fail("a part name longer than 31 characters");
    for (;;) {
      if (!words.Char(&c)) return fail("the file ends before \"E\"");
      if (c == '=' || c == 'E') break;
      // An unknown letter costs one character, not its whole word: in "ACK" the A is passed over
      // and C starts an item named K.
      const int32_t kind = MorphSpecItemKind(c);
      if (kind < 0) continue;  // anything else between items is skipped
      if (part.itemCount >= kMorphSpecMostItems) return fail("more than 24 items in a part");
      if (!words.Word(&word)) return fail("the file ends before \"E\"");
      if (!copyName(word, part.itemNames[part.itemCount])) return fail("an item name longer than 31 characters");
      part.itemKinds[part.itemCount++] = kind;
    }
    ++partCount;
    if (c == 'E') return 1;
  }
}

int MorphSpecItemTotal(const MorphSpec& spec) {
  int total = 0;
  for (int p = 0; p < spec.partCount; ++p) total += spec.parts[p].itemCount;
  return total;
}

int MorphSpecItemAt(const MorphSpec& spec, int id) {
  for (int p = 0; p < spec.partCount; ++p) {
    // The items of earlier parts are taken off id until it is an index within one part: with parts
    // of 3 and 5 items, id 4 is item 1 of the second part.
    if (id < spec.parts[p].itemCount) return spec.parts[p].itemKinds[id];
    id -= spec.parts[p].itemCount;
  }
  return -1;
}

bool MorphSpecPlainName(const char* name) {
  for (const char* c = name; *c != 0; ++c) {
    // Unsigned, so bytes from 0x80 up fail the upper bound whatever the sign of char; a space,
    // 0x20, passes.
    const auto u = static_cast<unsigned char>(*c);
    if (u < 0x20 || u >= 0x7F || *c == '/' || *c == '\\' || *c == ':' || *c == '.') return false;
  }
  return true;
}
