// Sorted name tables, the define rules and the import of the game's
// enumeration headers.
#include "scriptmachine/compiler/name_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "platform/twlog/tw_sprintf.h"
#include "platform/win/file.h"
#include "scriptmachine/compiler/source_file.h"

namespace {

// Bytes compared as unsigned; on a common prefix the shorter name first.
int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  // The memcmp is skipped when either name is empty, since an empty view may hold a null pointer.
  // The length then decides, so an empty name sorts before all others.
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Paths and prefixed names are cut at these lengths.
constexpr std::size_t kMaxPath = 259;
// Counted in bytes of prefix and name together: a prefix of 90 and a name of 20 make 110, of which
// the first 99 are looked up.
constexpr std::size_t kMaxPrefixed = 99;

// The order is a precedence. ImportHeaderText keeps the first definition of a name, so where two
// headers define the same one, the earlier entry here supplies its value.
constexpr const char* kGameHeaders[] = {
    "Enum.h",         "CameraPosEnum.h",   "ScriptEnums.h",      "ScriptEnumsTwo.h",      "HelpTextEnums.h",
    "AllMeshes.h",    "GStates.h",         "TWSample.h",         "AudioMusic.h",          "AudioSFX.h",
    "ScriptChallengeEnums.h", "CreatureEnum.h", "CreatureSpec.h", "Creature.h",           "HelpDudeAnim.h",
    "HelpProfile.h",  "Info.h",            "HelpSpritesEnum.h",  "HitRegions.h",          "InterfaceHandState.h",
    "TWKeyboard.h",
};

// A small reader of C enumeration blocks: "enum" [name] "{" name [= sum] {, ...} "}".
class EnumReader {
 public:
  explicit EnumReader(std::string_view text) : s_(text) {}

  // Calls `entry` for every entry of every block, in order.
  template <class Entry>
  void Read(Entry entry) {
    // Every word up to the next "enum" is passed over, so declarations, macros and the remains of
    // a block that ReadBlock gave up on need no parsing of their own.
    std::string word;
    while (NextWord(word)) {
      if (word != "enum") continue;
      std::string name;
      SkipSpace();
      if (Peek() != '{') {
        if (!NextWord(name)) return;
        SkipSpace();
        if (Peek() != '{') continue;  // a use of a named enum, not a block
      }
      ++p_;
      ReadBlock(entry);
    }
  }

 private:
  // The end of the text reads as '\0', which matches none of the punctuation or identifier tests,
  // so callers can peek without checking the bounds first.
  char Peek() const { return p_ < s_.size() ? s_[p_] : '\0'; }
  // The cast keeps bytes above 127 from reaching isalnum as negative values, for which its
  // behaviour is undefined.
  static bool Ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

  void SkipSpace() {
    while (p_ < s_.size()) {
      if (std::isspace(static_cast<unsigned char>(s_[p_]))) {
        ++p_;
      } else if (s_.compare(p_, 2, "//") == 0) {
        while (p_ < s_.size() && s_[p_] != '\n') ++p_;
      } else if (s_.compare(p_, 2, "/*") == 0) {
        const std::size_t e = s_.find("*/", p_ + 2);
        // An unclosed comment swallows the rest of the text, and the reader then stops as it does
        // at a normal end.
        p_ = e == std::string_view::npos ? s_.size() : e + 2;
      } else {
        return;
      }
    }
  }
  // The next identifier-like word, skipping everything else.
  bool NextWord(std::string& word) {
    for (;;) {
      SkipSpace();
      if (p_ >= s_.size()) return false;
      if (Ident(s_[p_])) {
        const std::size_t b = p_;
        while (p_ < s_.size() && Ident(s_[p_])) ++p_;
        word.assign(s_.substr(b, p_ - b));
        return true;
      }
      ++p_;
    }
  }
  // Reads one operand of a value: a number, or the name of an entry defined earlier in the same
  // block. A name from another block is unknown here and returns false, which makes ReadBlock
  // abandon the block.
  bool Term(const std::map<std::string, std::int32_t, std::less<>>& block, std::int64_t* value) {
    SkipSpace();
    std::string w;
    if (!Ident(Peek())) return false;
    const std::size_t b = p_;
    while (p_ < s_.size() && Ident(s_[p_])) ++p_;
    w.assign(s_.substr(b, p_ - b));
    if (std::isdigit(static_cast<unsigned char>(w[0]))) {
      std::uint64_t v = 0;
      const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
      for (std::size_t i = hex ? 2 : 0; i < w.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(w[i])));
        int d = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) {
          if (c == 'l' || c == 'u') continue;  // suffixes
          return false;
        }
        // The sum is unsigned and cut to 32 bits afterwards, so a large constant wraps instead of
        // overflowing: 0xFFFFFFFF becomes -1.
        v = v * (hex ? 16u : 10u) + static_cast<std::uint64_t>(d);
      }
      *value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      return true;
    }
    auto it = block.find(w);
    if (it == block.end()) return false;
    *value = it->second;
    return true;
  }
  template <class Entry>
  void ReadBlock(Entry entry) {
    std::map<std::string, std::int32_t, std::less<>> block;
    // Kept in 64 bits so that adding one to the largest 32-bit value does not overflow. After
    // 2147483647 it holds 2147483648, which the cast below wraps to -2147483648 for the next
    // entry.
    std::int64_t next = 0;
    for (;;) {
      SkipSpace();
      if (Peek() == '}') {
        ++p_;
        return;
      }
      // Entries already passed to the callback stay defined. The reader stays where it stopped,
      // and Read searches for the next "enum" from there.
      if (!Ident(Peek())) return;  // malformed: the rest of the block is skipped
      const std::size_t b = p_;
      while (p_ < s_.size() && Ident(s_[p_])) ++p_;
      std::string name(s_.substr(b, p_ - b));
      SkipSpace();
      std::int64_t value = next;
      if (Peek() == '=') {
        ++p_;
        std::int64_t sum = 0;
        int sign = 1;
        for (;;) {
          SkipSpace();
          if (Peek() == '-') {
            ++p_;
            // Each minus flips the sign, so "- -3" gives 3.
            sign = -sign;
            continue;
          }
          std::int64_t term = 0;
          if (!Term(block, &term)) return;
          sum += sign * term;
          sign = 1;
          SkipSpace();
          if (Peek() != '+' && Peek() != '-') break;
          // Only a plus is consumed here. A minus is left for the top of the loop, where it sets
          // the sign of the next term: in "5 - 2" the terms are 5 and -2, and the sum is 3.
          if (Peek() == '+') ++p_;
        }
        value = sum;
      }
      const auto v32 = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
      // emplace keeps the first value of a name repeated within the block, so later expressions
      // use that one. The callback still gets each repetition and can report it.
      block.emplace(name, v32);
      entry(name, v32);
      next = static_cast<std::int64_t>(v32) + 1;
      SkipSpace();
      // The comma is optional, which also admits a trailing one before the closing brace.
      if (Peek() == ',') ++p_;
    }
  }

  std::string_view s_;
  std::size_t p_ = 0;
};

}  // namespace

// Binary search through index_, which leaves names_ in order of arrival. The position is
// meaningful only after a miss; on a hit, or in an empty table, it is 0.
std::int32_t NameTable::Find(std::string_view name, std::uint32_t* position) const {
  if (position) *position = 0;
  if (index_.empty()) return kNameNotFound;
  std::int64_t lo = 0;
  // Signed, because a name that sorts before the first entry drives hi down to -1, which ends the
  // loop.
  std::int64_t hi = static_cast<std::int64_t>(index_.size()) - 1;
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    const std::uint32_t at = index_[static_cast<std::size_t>(mid)];
    const int c = CompareNames(name, names_[at]);
    if (c == 0) return values_[at];
    if (c > 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  // When the search fails, lo is the first entry that sorts after the name. With A and C stored,
  // looking for B ends with lo at 1, between the two.
  if (position) *position = static_cast<std::uint32_t>(lo);
  return kNameNotFound;
}

// The position must come from a Find of the same name with no insertion in between; any other
// breaks the order that the binary search relies on. A position equal to the size appends.
std::int32_t NameTable::Insert(std::string_view name, std::int32_t value, std::uint32_t position) {
  if (position > index_.size()) return 0;
  names_.emplace_back(name);
  values_.push_back(value);
  // Only the index entries shift. Names and values stay where they were appended, so the numbers
  // already in the index remain valid.
  index_.insert(index_.begin() + position, static_cast<std::uint32_t>(names_.size() - 1));
  return value;
}

std::int32_t NameTable::Add(std::string_view name, std::int32_t value) {
  std::uint32_t position = 0;
  const std::int32_t found = Find(name, &position);
  if (found != kNameNotFound) return found;
  return Insert(name, value, position);
}

void NameTable::Clear() {
  names_.clear();
  values_.clear();
  index_.clear();
}

int ScriptDefines::DefineConstant(std::string_view name, std::int32_t value, DefineScope scope, const Report& report) {
  // The view need not end in a zero byte, and the %s in the messages needs one.
  const std::string n(name);
  const char* word = scope == DefineScope::Global ? "global" : "local";
  // A game name is refused in both scopes. A global and a local may share a name, since only the
  // table of the requested scope is checked after this.
  if (game_.Find(n) != kNameNotFound) {
    report(TWSPrintf("Unable to define %s constant \"%s\": game define already exists\n", word, n.c_str()));
    return 0;
  }
  NameTable& table = scope == DefineScope::Global ? global_ : local_;
  if (table.Find(n) != kNameNotFound) {
    report(TWSPrintf("Unable to define %s constant \"%s\": %s define already exists\n", word, n.c_str(), word));
    return 0;
  }
  table.Add(n, value);
  return 1;
}

// The innermost scope wins: a local hides a global of the same name until ClearLocal empties the
// local table.
std::int32_t ScriptDefines::LookupConstant(std::string_view name) const {
  std::int32_t v = local_.Find(name);
  if (v == kNameNotFound) v = global_.Find(name);
  if (v == kNameNotFound) v = game_.Find(name);
  return v;
}

std::int32_t ScriptDefines::LookupPrefixedConstant(std::string_view prefix, std::string_view name) const {
  std::string joined(prefix);
  joined.append(name);
  if (joined.size() > kMaxPrefixed) joined.resize(kMaxPrefixed);
  return LookupConstant(joined);
}

void ScriptDefines::ImportHeaderText(std::string_view text, const Report& report) {
  EnumReader(text).Read([&](const std::string& name, std::int32_t value) {
    if (game_.Find(name) != kNameNotFound) {
      report(TWSPrintf("Game enumeration \"%s\" multiply defined\n", name.c_str()));
      return;
    }
    game_.Add(name, value);
  });
}

void ScriptDefines::ImportHeaderFile(const std::string& path, const Report& report) {
  // A path that is too long, or a file that yields no text, is passed over without a report, so an
  // absent header does not stop the import.
  if (path.size() > kMaxPath) return;
  if (auto text = ReadSourceFile(path.c_str())) ImportHeaderText(*text, report);
}

void ScriptDefines::ImportFolder(const std::string& pattern, const Report& report, const Report& driverError,
                                 int depth) {
  // Deep enough for any real tree; stops a folder loop through links.
  if (depth > 32 || pattern.size() > kMaxPath || pattern.size() < 3) return;
  // The pattern must end in the three characters "*.*". Cutting them leaves the folder with its
  // trailing backslash, ready for a name to be appended.
  const std::string folder = pattern.substr(0, pattern.size() - 3);
  // Entries sorted by name, so every machine imports in the same order.
  std::vector<std::pair<std::string, bool>> entries;
  platform::FindRecord record;
  platform::FindHandle search = platform::FindFirstEntry(pattern.c_str(), &record);
  if (!search) return;
  // The first search call has already filled the record, so it is stored before the next one is
  // asked for.
  do {
    entries.emplace_back(record.name, (record.attributes & platform::kFileAttributeDirectory) != 0);
  } while (platform::FindNextEntry(search, &record));
  // Closed before any recursion, so only one search is open at a time however deep the folders go.
  platform::FindCloseEntry(search);
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, directory] : entries) {
    if (directory) {
      // Names ending in a dot include "." and "..", which would lead back into this folder or its
      // parent.
      if (!name.empty() && name.back() != '.') {
        const std::string sub = folder + name + "\\*.*";
        // The subfolder is reported and skipped, and the remaining entries are still imported.
        if (sub.size() > kMaxPath) {
          driverError("Memory allocation error\n");
          continue;
        }
        ImportFolder(sub, report, driverError, depth + 1);
      }
    } else if (name.find(".h") != std::string::npos) {
      ImportHeaderFile(folder + name, report);
    }
  }
}

void ScriptDefines::ImportGameEnums(const std::string& folder, const Report& report, const Report& driverError) {
  // Set before any file is read, so GameEnumsImported tells that the import was attempted, not
  // that names were found.
  imported_ = true;
  for (const char* header : kGameHeaders) ImportHeaderFile(folder + "\\" + header, report);
  ImportFolder(folder + "\\audio\\*.*", report, driverError, 0);
}
