/*
 * Turns the two script files into tables of texts and answers lookups by position. A load clears
 * both tables, then takes each file's bytes through decoding to UTF-16 and a line-by-line reader,
 * which converts each quoted text as it fills the next entry. The main table must be read for the
 * load to succeed, while the patch table may stay empty. Lookups return references or pointers
 * into these shared tables, so a clear or a new load invalidates what callers still hold.
 */
#include "game/boot/texttable.h"

#include "platform/win/file.h"

#include "platform/twlog/tw_debug_printf.h"

namespace {

TextTable g_table;
TextTable g_patch;

// The table is at most a few megabytes; anything larger is not a text table.
bool ReadFileBytes(const char* path, std::vector<uint8_t>* out) {
  return platform::FileReadAll(path, 64u << 20, out);
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Skips blanks; reads a decimal number (optional sign).
bool ReadNumber(const std::u16string& s, std::size_t* i, int64_t* out) {
  while (*i < s.size() && IsBlank(s[*i])) ++*i;
  bool negative = false;
  if (*i < s.size() && (s[*i] == u'-' || s[*i] == u'+')) negative = s[(*i)++] == u'-';
  const std::size_t start = *i;
  int64_t v = 0;
  while (*i < s.size() && s[*i] >= u'0' && s[*i] <= u'9') {
    v = v * 10 + (s[*i] - u'0');
    // Checked after every digit, so the 64-bit value can't overflow and the result lies within
    // plus or minus 2147483647, which makes the later casts to int32_t lossless.
    if (v > 0x7fffffff) return false;
    ++*i;
  }
  // A sign alone, or no digit at all, is not a number.
  if (*i == start) return false;
  *out = negative ? -v : v;
  return true;
}

bool Expect(const std::u16string& s, std::size_t* i, char16_t c) {
  while (*i < s.size() && IsBlank(s[*i])) ++*i;
  if (*i >= s.size() || s[*i] != c) return false;
  ++*i;
  return true;
}

bool StartsWith(const std::u16string& s, std::size_t i, const char* word) {
  for (std::size_t k = 0; word[k] != 0; ++k)
    if (i + k >= s.size() || s[i + k] != static_cast<char16_t>(word[k])) return false;
  return true;
}

}  // namespace

std::u16string DecodeTextFile(const std::vector<uint8_t>& bytes) {
  std::u16string out;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    // An odd last byte is dropped, since a unit needs two.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      out.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return out;
  }
  std::size_t i = (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) ? 3 : 0;
  while (i < bytes.size()) {
    const uint8_t b = bytes[i];
    // The defaults cover a stray lead byte or a sequence cut off by the end of the file: one
    // replacement character, one byte forward, so the loop always advances.
    uint32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0 && i + 1 < bytes.size()) {
      cp = ((b & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
      len = 2;
    } else if ((b & 0xF0) == 0xE0 && i + 2 < bytes.size()) {
      cp = ((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      len = 3;
    } else if ((b & 0xF8) == 0xF0 && i + 3 < bytes.size()) {
      cp = ((b & 0x07u) << 18) | ((bytes[i + 1] & 0x3Fu) << 12) | ((bytes[i + 2] & 0x3Fu) << 6) | (bytes[i + 3] & 0x3Fu);
      len = 4;
    }
    // Code points above 0xFFFF become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp > 0xFFFF ? 0xFFFD : cp));
    }
    i += len;
  }
  return out;
}

std::u16string ConvertTableText(const std::u16string& raw) {
  std::u16string out;
  // Each pass adds at most one unit, so the output stops at exactly kTextMaxUnits.
  for (std::size_t i = 0; i < raw.size() && out.size() < kTextMaxUnits; ++i) {
    const char16_t c = raw[i];
    if (c == u'~') {
      // A blank beside the tilde goes with it: "a ~ b" keeps one blank.
      if (!out.empty() && out.back() == u' ') out.pop_back();
      else if (i + 1 < raw.size() && raw[i + 1] == u' ') ++i;
      out.push_back(kTextFixedSpace);
    } else if (c == u'\\' && i + 1 < raw.size() && raw[i + 1] == u'n') {
      out.push_back(u'\n');
      ++i;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

bool ReadTextTable(const std::u16string& text, TextTable* table) {
  bool sized = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(u'\n', pos);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(pos, end - pos);
    // On a last line without a line feed this lands past the end and finishes the loop.
    pos = end + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || StartsWith(line, i, "//")) continue;
    if (StartsWith(line, i, "NUM_ENTRIES")) {
      i += 11;
      int64_t count = 0;
      if (!Expect(line, &i, u'(') || !ReadNumber(line, &i, &count) || !Expect(line, &i, u')') || count < 0 ||
          count > kTextTableMaxEntries) {
        ++table->refusedLines;
        continue;
      }
      // A repeated NUM_ENTRIES discards the entries filled so far and starts again at position 0;
      // entries never filled keep empty texts.
      table->entries.assign(static_cast<std::size_t>(count), TextEntry{});
      table->fill = 0;
      sized = true;
    } else if (StartsWith(line, i, "ADD_TEXT")) {
      i += 8;
      int64_t id = 0, value = 0, unused = 0;
      if (!Expect(line, &i, u'(') || !ReadNumber(line, &i, &id) || !Expect(line, &i, u',') ||
          !ReadNumber(line, &i, &value) || !Expect(line, &i, u',') || !ReadNumber(line, &i, &unused) ||
          !Expect(line, &i, u',') || !Expect(line, &i, u'"')) {
        ++table->refusedLines;
        continue;
      }
      // The last quote on the line closes the text, so quotes inside it are kept: "say "hi""
      // yields say "hi". Whatever follows that quote is ignored. If the opening quote is the only
      // one, close is i - 1 and the line is refused.
      const std::size_t close = line.rfind(u'"');
      if (close == std::u16string::npos || close < i) {
        ++table->refusedLines;
        continue;
      }
      // An entry beyond the table (or before any table) would overwrite
      // another text: it is refused instead.
      if (!sized || table->fill >= static_cast<int32_t>(table->entries.size())) {
        ++table->refusedLines;
        continue;
      }
      // Entries are placed in file order; the id is stored but doesn't choose the position, so
      // lookups go by order and not by id.
      TextEntry& e = table->entries[static_cast<std::size_t>(table->fill++)];
      e.id = static_cast<int32_t>(id);
      e.value = static_cast<int32_t>(value);
      e.second = static_cast<int32_t>(unused);
      e.text = ConvertTableText(line.substr(i, close - i));
    } else {
      ++table->refusedLines;
    }
  }
  return sized;
}

int LoadInfoScriptTexts() {
  ClearGameTexts();
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(kTextTableFile, &bytes) || !ReadTextTable(DecodeTextFile(bytes), &g_table)) {
    DebugPrintf("Text table %s could not be read\n", kTextTableFile);
    return 0;
  }
  if (g_table.refusedLines != 0) DebugPrintf("%s: %d lines refused\n", kTextTableFile, g_table.refusedLines);
  bytes.clear();
  // The result is ignored: without a readable patch g_patch has no entries and PatchText answers
  // with the empty text.
  if (ReadFileBytes(kTextPatchFile, &bytes)) ReadTextTable(DecodeTextFile(bytes), &g_patch);
  return 1;
}

void ClearGameTexts() {
  g_table = TextTable{};
  g_patch = TextTable{};
}

const std::u16string& GameText(int32_t number) {
  static const std::u16string kEmpty;
  if (g_table.entries.empty()) return kEmpty;
  // Negative numbers also fall back to entry 0. With 10 entries, 1 to 9 select themselves and 10
  // gives entry 0.
  if (number <= 0 || number >= static_cast<int32_t>(g_table.entries.size())) number = 0;
  return g_table.entries[static_cast<std::size_t>(number)].text;
}

const TextEntry* GameTextEntry(int32_t number) {
  if (g_table.entries.empty()) return nullptr;
  if (number <= 0 || number >= static_cast<int32_t>(g_table.entries.size())) number = 0;
  return &g_table.entries[static_cast<std::size_t>(number)];
}

int32_t GameTextCount() { return static_cast<int32_t>(g_table.entries.size()); }

const std::u16string& PatchText(int32_t number) {
  static const std::u16string kEmpty;
  if (g_patch.entries.empty()) return kEmpty;
  if (number <= 0 || number >= static_cast<int32_t>(g_patch.entries.size())) number = 0;
  return g_patch.entries[static_cast<std::size_t>(number)].text;
}
