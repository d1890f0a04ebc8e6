// A language text-table file over arbitrary bytes, decoded (UTF-16 with a
// mark, or UTF-8) and run into a table. The table never grows past its limit,
// its fill position stays inside it, and every text is cut to the reader's
// slot.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/boot/texttable.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::u16string text = DecodeTextFile(std::vector<std::uint8_t>(data, data + size));
  TextTable table;
  const bool sized = ReadTextTable(text, &table);
  if (!sized) Require(table.entries.empty());
  Require(table.entries.size() <= static_cast<std::size_t>(kTextTableMaxEntries));
  Require(table.fill >= 0 && static_cast<std::size_t>(table.fill) <= table.entries.size());
  Require(table.refusedLines >= 0);
  for (const TextEntry& e : table.entries) Require(e.text.size() <= kTextMaxUnits);
  // A second file (the patch) runs into the same table.
  ReadTextTable(text, &table);
  Require(static_cast<std::size_t>(table.fill) <= table.entries.size());
  return 0;
}
