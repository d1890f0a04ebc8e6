/*
 * Reads display names from vCard files and draws a seeded random selection from them.
 * ReadAddressBook turns a file, or each vCard file directly in a folder, into one list, and
 * PickNames chooses from those lists. List order carries meaning between the two, because
 * PickNames favours the earlier lists. Read failures raise no error of their own here; they show
 * up as empty or absent lists.
 */
#include "plugins/mail/address_book.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace postkin {
namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMaxBookBytes = 16u << 20;

// Changes ASCII letters only, whatever the locale, so bytes of UTF-8 text pass through intact.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return s;
}

// vCard text escapes: "\," "\;" "\\" "\n".
std::string Unescape(const std::string& v) {
  // An escaped newline becomes a space to keep a name on one line: "Doe\, Jane\nHQ" gives "Doe,
  // Jane HQ". A lone backslash at the end is kept.
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char c = v[++i];
      out += (c == 'n' || c == 'N') ? ' ' : c;
    } else {
      out += v[i];
    }
  }
  return out;
}

// Yields one entry per completed card, in file order, duplicates included. A card with neither
// name nor address adds nothing, nor does one whose END is missing.
AddressList ReadCards(const fs::path& file) {
  AddressList list;
  std::error_code e;
  // On failure file_size returns the largest value and sets the error, so either test rejects the
  // file. Exactly 16 MiB is still accepted.
  if (fs::file_size(file, e) > kMaxBookBytes || e) return list;
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Unfolding must finish before properties are split, as a fold may fall inside a name or
    // value. Only the first blank is removed; any others belong to the text.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
      lines.back() += line.substr(1);  // folded line
    } else {
      lines.push_back(line);
    }
  }
  bool inCard = false;
  std::string fn, email;
  for (const std::string& line : lines) {
    std::size_t colon = line.find(':');
    std::string name = Upper(line.substr(0, colon));
    // Cuts parameters off, so "EMAIL;TYPE=work" compares as "EMAIL".
    std::string prop = name.substr(0, name.find(';'));
    std::size_t dot = prop.find('.');  // "item1.EMAIL"
    if (dot != std::string::npos) prop = prop.substr(dot + 1);
    std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
    if (prop == "BEGIN" && Upper(value) == "VCARD") {
      inCard = true;
      fn.clear();
      email.clear();
    } else if (prop == "END" && Upper(value) == "VCARD" && inCard) {
      // The formatted name wins; the first non-empty address stands in when there is none.
      std::string entry = !fn.empty() ? fn : email;
      if (!entry.empty()) list.push_back(entry);
      inCard = false;
    } else if (inCard && prop == "FN" && fn.empty()) {
      fn = Unescape(value);
    } else if (inCard && prop == "EMAIL" && email.empty()) {
      email = Unescape(value);
    }
  }
  return list;
}

bool IsVcf(const fs::path& p) {
  std::string ext = Upper(p.extension().string());
  return ext == ".VCF" || ext == ".VCARD";
}

}  // namespace

std::vector<AddressList> ReadAddressBook(const std::string& path) {
  std::vector<AddressList> lists;
  std::error_code e;
  // A path naming a file is read whatever its extension; the extension filter applies to folders
  // only.
  if (fs::is_regular_file(path, e)) {
    lists.push_back(ReadCards(path));
    return lists;
  }
  std::vector<fs::path> files;
  for (fs::directory_iterator it(path, e), end; !e && it != end; it.increment(e)) {
    // A separate error code, so one unreadable entry is skipped without ending the loop, which
    // stops on e.
    std::error_code fe;
    if (it->is_regular_file(fe) && IsVcf(it->path())) files.push_back(it->path());
  }
  // Directory order is unspecified; sorting keeps the same seed giving the same picks for
  // unchanged files.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) lists.push_back(ReadCards(f));
  return lists;
}

std::vector<std::string> PickNames(const std::vector<AddressList>& allLists, std::uint32_t n, std::uint32_t seed) {
  std::vector<const AddressList*> lists;
  std::size_t total = 0;
  for (const AddressList& l : allLists) {
    if (!l.empty()) {
      // Points into allLists, so nothing is copied until a name is picked.
      lists.push_back(&l);
      total += l.size();
    }
  }
  std::vector<std::string> names;
  if (lists.empty() || n == 0) return names;
  std::mt19937 random(seed);
  if (lists.size() == 1) {
    // The first n entries, in random order.
    std::size_t count = std::min<std::size_t>(n, lists[0]->size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i : order) names.push_back((*lists[0])[i]);
    return names;
  }
  // Too few entries to choose from: all are returned in list order, fewer than n and unshuffled.
  if (total < n) {
    for (const AddressList* l : lists) names.insert(names.end(), l->begin(), l->end());
    return names;
  }
  // Each pick from one of the first n lists that still has an unused entry.
  const std::size_t eligible = std::min<std::size_t>(lists.size(), n);
  // Holds the unused positions of each list, so no entry is picked twice, though equal names in
  // different entries can both appear.
  std::vector<std::vector<std::size_t>> unused(eligible);
  for (std::size_t d = 0; d < eligible; ++d) {
    for (std::size_t i = 0; i < lists[d]->size(); ++i) unused[d].push_back(i);
  }
  for (std::uint32_t k = 0; k < n; ++k) {
    std::vector<std::size_t> open;
    for (std::size_t d = 0; d < eligible; ++d) {
      if (!unused[d].empty()) open.push_back(d);
    }
    if (open.empty()) break;
    // The list is drawn first, then the entry, so lists of 1 and 100 entries are equally likely on
    // the first pick.
    std::size_t d = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random)];
    std::size_t at = std::uniform_int_distribution<std::size_t>(0, unused[d].size() - 1)(random);
    names.push_back((*lists[d])[unused[d][at]]);
    unused[d].erase(unused[d].begin() + static_cast<std::ptrdiff_t>(at));
  }
  return names;
}

}  // namespace postkin
