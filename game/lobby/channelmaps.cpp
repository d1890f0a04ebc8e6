/*
 * Keeps a folder's map list in memory, answers lookups by map id from it, and brings in missing
 * map files through callbacks. A new list is checked as a whole, written to localmaps.txt and then
 * read back by Reload, so the file is the source of the rows in memory. FetchMap drives this path
 * and falls back to a new list only when the present row does not yield the file.
 */
#include "game/lobby/channelmaps.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace lobby {

// The low half sums the bytes and adds the masked index of each newline; the high half is a
// base-31 hash with weights 1 to 7. Both wrap modulo 2^32, and positionBits must stay below 32 for
// the shift. With 6 bits, "A\n" gives low 65 + 10 + 1 = 76 and high 65 * 31 + 10 * 2 = 2035.
uint64_t FileChecksum64(const std::vector<uint8_t>& bytes, unsigned positionBits, bool signedBytes) {
  uint32_t low = 0, high = 0;
  const uint32_t mask = (1u << positionBits) - 1;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Signed reading turns 0xFF into -1, which lowers the sum by one through wrapping; bytes below
    // 0x80 count the same either way.
    const int32_t b = signedBytes ? static_cast<int8_t>(bytes[i]) : bytes[i];
    low += static_cast<uint32_t>(b);
    if (bytes[i] == '\n') low += static_cast<uint32_t>(i) & mask;
    high = high * 31u + static_cast<uint32_t>(b) * (static_cast<uint32_t>(i % 7) + 1);
  }
  return (static_cast<uint64_t>(high) << 32) | low;
}

// Dots, slashes and colons are refused, so a name can carry neither a folder nor an extension, nor
// split a list row.
bool IsSafeMapFileName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return false;
  return true;
}

FolderMapSource::FolderMapSource(std::string folder) : folder_(std::move(folder)) { Reload(); }

bool FolderMapSource::Reload() {
  // Cleared before the open, so a missing list file leaves no maps rather than the old ones.
  maps_.clear();
  std::ifstream in(folder_ + "/localmaps.txt");
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream parts(line);
    std::string field;
    while (std::getline(parts, field, ':')) fields.push_back(field);
    // getline yields no empty field after a final colon, so "7:a:b:2:" gives four fields here but
    // five in ReadMapListAnswer.
    if (fields.size() < 4) continue;
    Map m;
    char* end = nullptr;
    m.id = static_cast<uint32_t>(std::strtoul(fields[0].c_str(), &end, 10));
    // A bad row is skipped and the rest still load.
    if (end == fields[0].c_str() || *end != 0 || m.id == 0 || !IsSafeMapFileName(fields[2])) continue;
    m.name = fields[1];
    m.file = fields[2];
    m.teams = static_cast<uint32_t>(std::strtoul(fields[3].c_str(), nullptr, 10));
    maps_.push_back(m);
  }
  return true;
}

namespace {

// A decimal field of 1..10 digits no larger than `limit`.
bool DecimalField(const std::string& text, uint32_t limit, uint32_t* value) {
  // Ten digits cannot overflow the 64-bit sum, so the limit can be compared afterwards.
  if (text.empty() || text.size() > 10) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > limit) return false;
  *value = static_cast<uint32_t>(v);
  return true;
}

// The map's name as the list keeps it: printable, room for 199 bytes.
bool ListableName(const std::string& name) {
  if (name.empty() || name.size() > 199) return false;
  // Read as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not taken for negative
  // control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

// All or nothing: the first bad row refuses the answer and leaves *rows untouched. Blank lines are
// skipped but still counted, so the reported line number matches the answer. An empty answer
// succeeds with no rows.
bool ReadMapListAnswer(const std::string& answer, std::string* rows, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  };
  std::string text;
  size_t start = 0, number = 0;
  while (start < answer.size()) {
    size_t end = answer.find('\n', start);
    if (end == std::string::npos) end = answer.size();
    std::string line = answer.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    size_t at = 0;
    // The bound includes line.size() so that a final colon still produces its empty last field.
    while (at <= line.size()) {
      const size_t colon = line.find(':', at);
      if (colon == std::string::npos) {
        fields.push_back(line.substr(at));
        break;
      }
      fields.push_back(line.substr(at, colon - at));
      at = colon + 1;
    }
    // "id:name:file:teams:" splits into five fields, the last empty.
    uint32_t id = 0, teams = 0;
    const std::string where = "line " + std::to_string(number) + ": ";
    if (fields.size() != 5 || !fields[4].empty()) return refuse(where + "not a map row");
    if (!DecimalField(fields[0], UINT32_MAX, &id) || id == 0) return refuse(where + "bad map id");
    if (!ListableName(fields[1])) return refuse(where + "bad map name");
    if (!IsSafeMapFileName(fields[2])) return refuse(where + "bad map file name");
    if (!DecimalField(fields[3], static_cast<uint32_t>(kTeamCount - 1), &teams) || teams == 0)
      return refuse(where + "bad team count");
    text += line + "\n";
  }
  *rows = std::move(text);
  return true;
}

bool FolderMapSource::StoreList(const std::string& answer, std::string* why) {
  auto refuse = [why](std::string reason) {
    if (why != nullptr) *why = std::move(reason);
    return false;
  };
  std::string text;
  if (!ReadMapListAnswer(answer, &text, why)) return false;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  // Written beside the list first, so a failed write leaves the present list as it was.
  const std::string path = folder_ + "/localmaps.txt", temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      // Closed before removal because Windows normally refuses to delete an open file.
      out.close();
      std::remove(temp.c_str());
      return refuse("the list file cannot be written");
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return refuse("the list file cannot be replaced");
  }
  Reload();
  return true;
}

// The first row wins when ids repeat. The pointer goes into maps_ and is dead after a Reload.
const FolderMapSource::Map* FolderMapSource::Find(uint32_t mapId) const {
  for (const Map& m : maps_)
    if (m.id == mapId) return &m;
  return nullptr;
}

bool FolderMapSource::FindMap(uint32_t mapId, std::string* file, uint32_t* teams) {
  const Map* m = Find(mapId);
  if (m == nullptr) return false;
  *file = m->file;
  *teams = m->teams;
  return true;
}

bool FolderMapSource::MapFileExists(uint32_t mapId) {
  const Map* m = Find(mapId);
  // With an error code, a failed file query counts as absent instead of throwing.
  std::error_code ec;
  return m != nullptr && std::filesystem::is_regular_file(MapPath(m->file), ec);
}

// An unlisted id gives UINT64_MAX, while an unreadable or empty file gives 0.
uint64_t FolderMapSource::MapChecksum(uint32_t mapId) {
  const Map* m = Find(mapId);
  if (m == nullptr) return UINT64_MAX;
  std::ifstream in(MapPath(m->file), std::ios::binary);
  if (!in) return 0;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FileChecksum64(bytes, 6, false);
}

bool FolderMapSource::FetchMap(uint32_t mapId) {
  if (MapFileExists(mapId)) return true;
  if (!fetch_) return false;
  // A failed download of a listed map also goes on to the list query, since a new list may change
  // its row.
  if (const Map* m = Find(mapId); m != nullptr && FetchFile(*m)) return true;
  if (!listFetch_) return false;
  ++listQueries_;
  std::string answer, why;
  if (!listFetch_(&answer) || !StoreList(answer, &why)) return false;
  if (MapFileExists(mapId)) return true;
  // Looked up afresh because StoreList has rebuilt maps_.
  const Map* m = Find(mapId);
  return m != nullptr && FetchFile(*m);
}

// Calls fetch_ unchecked; FetchMap has already made sure it is set.
bool FolderMapSource::FetchFile(const Map& m) {
  std::vector<uint8_t> bytes;
  if (!fetch_(m, &bytes)) return false;
  // Written whole, then put in place in one step.
  const std::string path = MapPath(m.file), temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace lobby
