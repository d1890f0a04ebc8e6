// The setup program's captions: 69 texts by index, each with a built-in
// default that "SetupStrings.txt" (UTF-16 little-endian with a byte-order
// mark, CR LF lines, one text a line in index order) may replace.
//
// Contract: main thread. A table is filled once; texts live as long as it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "setup/edition.h"

namespace setup {

inline constexpr int kSetupTextCount = 69;

class SetupTexts {
 public:
  explicit SetupTexts(Edition edition) : edition_(edition) {}

  // Reads "<folder>/SetupStrings.txt"; a missing file keeps every default.
  void Load(const std::string& folder);
  // The loaded text of that index, else its default ("" outside 0..68).
  // Texts are UTF-8.
  const std::string& Get(int index) const;

 private:
  Edition edition_;
  std::array<std::optional<std::string>, kSetupTextCount> loaded_{};
};

// The built-in default of an index for that edition.
const char* DefaultSetupText(Edition edition, int index);

}  // namespace setup
