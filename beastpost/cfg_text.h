// Beastpost's captions and messages: "beastpost.cfg", lines of KEY = VALUE,
// either single-byte text or UTF-16 little-endian after a byte-order mark.
//
// Contract: main thread; a table is read once and kept. Values are shown as
// given but never used as a format: FormatCfgText substitutes "%s" only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace beastpost {

class CfgTable {
 public:
  // Reads the file; a missing file leaves the table empty.
  void Load(const std::string& path);
  // Parses the file's bytes (the same rules).
  void Parse(const std::string& bytes);
  // The value of the key (letter case counts; a later line wins); "" when missing.
  const std::string& Get(const std::string& key) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;  // newest first
};

// The text with its first "%s" replaced by `argument` and every "%%" by "%";
// any other '%' sequence is kept as written.
std::string FormatCfgText(const std::string& format, const std::string& argument);

}  // namespace beastpost
