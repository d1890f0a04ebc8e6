// The creature's values under fixed keys, and their two outputs: a web page
// filled from a template (each "[$key$]" replaced by the key's value) and a
// package file (the values as 500-byte entries, then the screenshots).
// Contract: main (game) thread. LOCAL: the files are the player's own
// record; nothing is read back into the game. The values come from the
// outside in part (the creature's name is a remote player's): a value is
// escaped for the page, and file names are made safe before they name a
// path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Key and value each at most 249 characters (a longer one is cut).
inline constexpr size_t kCreatureHtmlTextMax = 249;
inline constexpr uint32_t kCreatureHtmlEntryBytes = 500;
inline constexpr int32_t kCreatureScreenshots = 5;

class CreatureHTMLValues {
 public:
  struct Entry {
    std::string key;
    std::string value;
  };

  // The new entry goes to the front (a later value of a key wins).
  void Add(const std::string& key, const std::string& value);
  void Clear() { entries_.clear(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  // The value of the key (the newest entry); null when none.
  const std::string* Find(const std::string& key) const;

  // Copies the template line by line into the output, each "[$key$]" of a
  // stored key replaced by its value made safe for the page ('&', '<', '>',
  // '"' and '\'' written as entities); an unknown key stays as it is. The
  // output's folder is made when missing. False (no page) for a missing or
  // oversized template or an output that cannot be written.
  bool WriteFromTemplate(const std::string& templatePath, const std::string& outputPath) const;
  // The package: segment "CREATURE" with the entries (key in the first 250
  // bytes, value in the second, each NUL-padded), then segment "PICTURES"
  // with the count of screenshots found and each one's bytes as segment
  // "_<i>.jpg" (from "<profile>\creatureshot_<i>.jpg"). False when it cannot
  // be written.
  bool WritePackage(const std::string& packagePath, const std::string& profileFolder) const;

 private:
  std::vector<Entry> entries_;
};

// The page template of the game's scripts.
inline constexpr const char* kCreatureHtmlTemplate = "scripts\\creature_html.tmpl";
