// Balance-table text over arbitrary bytes: read into the catalogue, then
// every entry of every section the text heads is written as a record into a
// buffer of exactly the capacity given (small and full size). A record never
// runs past its buffer without an error saying so.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/balance/infotext.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The names the text's header lines give (as the reader cuts them).
std::set<std::string> SectionNames(std::string_view text) {
  std::set<std::string> names;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line[0] == ' ' || line[0] == '\t')) line.remove_prefix(1);
    if (line.starts_with("DETAIL_") || line.starts_with("ENUM_")) {
      std::string_view name = line.substr(0, line.find_first_of("\t\r"));
      names.emplace(name.substr(0, 135));
    }
  }
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  LoaderAnon loader("DETAIL_", "ENUM_", size & 1 ? "AB" : nullptr);
  loader.SetTagsInUse((size & 2) == 0);
  loader.ReadText("fuzz.txt", text.data(), static_cast<std::uint32_t>(text.size()));
  for (const std::string& name : SectionNames(text)) {
    if (loader.FindSection(name.c_str()) == nullptr) continue;
    for (std::int32_t n = 0; n < 64; ++n) {
      const LoaderValue* entry = loader.GetEntry(name.c_str(), n);
      if (entry == nullptr) break;
      for (std::uint32_t capacity : {16u, kLoaderLineBytes}) {
        std::vector<std::uint8_t> out(capacity);
        const std::int32_t before = loader.ErrorCount();
        const std::int32_t bytes = loader.WriteRecordByIndex(name.c_str(), n, out.data(), capacity);
        Require(bytes >= 0);
        if (static_cast<std::uint32_t>(bytes) > capacity) Require(loader.ErrorCount() > before);
      }
    }
  }
  for (const std::string& error : loader.Errors()) Require(!error.empty());
  return 0;
}
