// The game's language texts: the text tables read from
// "scripts/InfoScript2.txt" and "scripts/InfoScriptPatch2.txt", looked up by
// entry number.
// Contract: main thread; read once at start-up, then read-only. Local-only:
// the texts are shown to this player and never feed game state.
// Files: UTF-16 little-endian with a byte-order mark (UTF-8 without one is
// accepted too), one command a line: NUM_ENTRIES(count) sizes the table and
// restarts the fill position; ADD_TEXT(id, value, unused, "text") fills the
// next entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr char kTextTableFile[] = "scripts/InfoScript2.txt";
inline constexpr char kTextPatchFile[] = "scripts/InfoScriptPatch2.txt";
// A table larger than this is refused (a damaged count must not claim memory).
inline constexpr int32_t kTextTableMaxEntries = 65536;
// Texts are cut to the reader's text slot.
inline constexpr std::size_t kTextMaxUnits = 2047;
// What '~' becomes: the private code the text layout treats as a fixed space.
inline constexpr char16_t kTextFixedSpace = 0xF8FE;

// ADD_TEXT(id, value, second, "text"): the help reads `value` as the text's
// speaker kind (2 the good spirit, 3 the evil one) and `second` as its
// drawn flag.
struct TextEntry {
  int32_t value = 0;
  int32_t id = 0;
  int32_t second = 0;
  std::u16string text;  // empty until filled
};

struct TextTable {
  std::vector<TextEntry> entries;
  int32_t fill = 0;
  // Lines refused (syntax, fill beyond the count, ADD_TEXT before NUM_ENTRIES).
  int32_t refusedLines = 0;
};

// Runs the text of one file into the table; false when the text has no
// NUM_ENTRIES line.
bool ReadTextTable(const std::u16string& text, TextTable* table);
// The text's conversion: '~' (with one blank beside it) to kTextFixedSpace,
// "\n" to a line feed.
std::u16string ConvertTableText(const std::u16string& raw);
// Decodes a file's bytes (UTF-16LE with a mark, or UTF-8).
std::u16string DecodeTextFile(const std::vector<uint8_t>& bytes);

// LoadInfoScriptTexts: reads both files into the game's tables; 1 when the
// first was read (only then is the patch read), else 0.
int LoadInfoScriptTexts();
// Empties both tables.
void ClearGameTexts();
// Text `number` of the game's table; entry 0 when the number is 0 or beyond
// the table; "" when there is no such text at all.
const std::u16string& GameText(int32_t number);
int32_t GameTextCount();
// Text `number` of the patch table, by the same rule.
const std::u16string& PatchText(int32_t number);
// The entry itself (entry 0 when the number is 0 or beyond the table); null
// when the table is empty.
const TextEntry* GameTextEntry(int32_t number);
