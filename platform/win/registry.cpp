/*
 * Keeps registry-like settings in one text file. Nothing is cached between calls: under one mutex,
 * a read loads and parses the whole file and looks a value up, while a write or delete loads it,
 * changes the copy in memory and replaces the file. Key paths are normalised and names checked
 * before the lock is taken. Inspect and Modify carry this sequence, and the public functions
 * supply the step in the middle.
 */
#include "platform/win/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// The store file, line by line:
//   VELDMARK REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Tarnwick Studios Ltd\Veldmark]
//   "IsDeveloperPatch"=dword:00000001
//   "GameDir"="C:\\Games\\Veldmark"
//   "Data"=hex:01,ff,20
//   "Scale"=double:1.25
// Blank lines and lines beginning with ';' are ignored. In quoted texts a
// backslash escapes '\\', '"', 'n', 'r', 't' and "xHH"; other bytes stand as
// they are. Doubles are written in their shortest exact decimal form.

namespace platform {
namespace {

constexpr char kHeader[] = "VELDMARK REGISTRY 1";
constexpr char kCurrentUser[] = "HKEY_CURRENT_USER";
constexpr char kLocalMachine[] = "HKEY_LOCAL_MACHINE";
// A settings store never comes near this; a larger file is refused rather
// than read into memory whole.
constexpr std::size_t kMaxStoreBytes = 16u << 20;

struct StoredValue {
  std::string name;
  RegValue value;
};

// A key's place in the store is both its order in the file and its order in enumeration. Paths
// under one root are unique without regard to ASCII case, because keys are added through MakeKey.
struct StoredKey {
  RegRoot root;
  std::string path;  // normalised: no leading, trailing or doubled backslashes
  std::vector<StoredValue> values;
};

struct Store {
  std::vector<StoredKey> keys;
};

// Held over a whole load, change and save, so that two threads cannot overwrite each other's
// changes. It is not recursive: the callbacks given to Modify and Inspect must not call the public
// functions.
std::mutex g_mutex;
// Guarded by g_mutex; empty: from the environment. Never destroyed, so the
// store can be used from static destructors.
std::string& StorePathSetting() {
  static auto* path = new std::string;
  return *path;
}

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// Applied to key paths, which are written into the file unescaped, where a newline would split the
// heading. Value names need no such check because they are quoted and escaped.
bool HasControl(std::string_view text) {
  for (char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
    // taken for control characters, refusing UTF-8 names.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// Normalises a key path; false when it cannot be stored.
bool NormaliseKey(std::string_view key, std::string* out) {
  // Empty components are dropped, so "\Software\\Game\" becomes "Software\Game". An empty result
  // is valid and names the root itself.
  out->clear();
  if (HasControl(key)) return false;
  std::size_t i = 0;
  while (i < key.size()) {
    while (i < key.size() && key[i] == '\\') ++i;
    std::size_t j = i;
    while (j < key.size() && key[j] != '\\') ++j;
    if (j > i) {
      if (!out->empty()) *out += '\\';
      out->append(key.substr(i, j - i));
    }
    i = j;
  }
  // A ']' is refused because the brackets delimit the heading in the file.
  return out->find(']') == std::string::npos;
}

bool ValidName(std::string_view name) { return !name.empty(); }

// The returned pointer points into store.keys and holds only until a key is added.
StoredKey* FindKey(Store& store, RegRoot root, std::string_view path) {
  for (auto& key : store.keys) {
    if (key.root == root && SameName(key.path, path)) return &key;
  }
  return nullptr;
}

StoredValue* FindValue(StoredKey& key, std::string_view name) {
  for (auto& value : key.values) {
    if (SameName(value.name, name)) return &value;
  }
  return nullptr;
}

StoredKey& MakeKey(Store& store, RegRoot root, const std::string& path) {
  // Parents first, so enumeration finds every level.
  if (!path.empty()) {
    // For "Software\Game" the recursion first ensures the root's own empty path, then "Software",
    // and only then the full path. It must finish before the lookup below, since adding a parent
    // can move the vector. A key that already exists keeps its stored spelling.
    const std::size_t cut = path.rfind('\\');
    MakeKey(store, root, cut == std::string::npos ? std::string() : path.substr(0, cut));
  }
  if (StoredKey* key = FindKey(store, root, path)) return *key;
  store.keys.push_back(StoredKey{root, path, {}});
  return store.keys.back();
}

// ---- file text ----------------------------------------------------------

void AppendQuoted(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Line breaks have to be escaped, because ParseStore cuts the text into lines before it looks
    // at quotes.
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (u < 0x20 || u == 0x7F) {
          out += "\\x";
          // Always two digits, high half first, as ParseQuoted expects: byte 0x1b is written as
          // \x1b.
          out += kHex[u >> 4];
          out += kHex[u & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at `pos`; moves `pos` past the closing quote.
bool ParseQuoted(std::string_view line, std::size_t& pos, std::string* out) {
  // On failure `out` may hold part of the text and `pos` may have moved, so callers give up on the
  // line.
  out->clear();
  if (pos >= line.size() || line[pos] != '"') return false;
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      *out += c;
      continue;
    }
    if (pos >= line.size()) return false;
    const char e = line[pos++];
    switch (e) {
      case '\\': *out += '\\'; break;
      case '"': *out += '"'; break;
      case 'n': *out += '\n'; break;
      case 'r': *out += '\r'; break;
      case 't': *out += '\t'; break;
      case 'x': {
        // Both digits must be there: for "\x1b", hi is 1 and lo is 11, giving 1 * 16 + 11 = 27.
        if (pos + 2 > line.size()) return false;
        const int hi = HexDigit(line[pos]);
        const int lo = HexDigit(line[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        *out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  return false;  // no closing quote
}

// The prefix chooses the type, and the data must be used up to its end. Anything left over makes
// the line invalid.
bool ParseData(std::string_view data, RegValue* value) {
  if (!data.empty() && data[0] == '"') {
    std::size_t pos = 0;
    std::string text;
    if (!ParseQuoted(data, pos, &text) || pos != data.size()) return false;
    *value = RegValue::String(text);
    return true;
  }
  if (data.starts_with("dword:")) {
    const std::string_view digits = data.substr(6);
    // Eight hex digits fill exactly 32 bits, so the sum below cannot overflow. Shorter forms are
    // accepted: "1f" gives 1 * 16 + 15 = 31.
    if (digits.empty() || digits.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    *value = RegValue::DWord(v);
    return true;
  }
  if (data.starts_with("hex:")) {
    std::string_view rest = data.substr(4);
    std::vector<std::uint8_t> bytes;
    // Each round takes two digits and then a comma if more follows: "01,ff" yields 1 and 255. An
    // empty list is an empty value, while a comma at the end is refused.
    while (!rest.empty()) {
      if (rest.size() < 2) return false;
      const int hi = HexDigit(rest[0]);
      const int lo = HexDigit(rest[1]);
      if (hi < 0 || lo < 0) return false;
      bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
      rest.remove_prefix(2);
      if (!rest.empty()) {
        if (rest[0] != ',' || rest.size() == 1) return false;
        rest.remove_prefix(1);
      }
    }
    *value = RegValue::Binary(bytes.data(), bytes.size());
    return true;
  }
  if (data.starts_with("double:")) {
    const std::string_view digits = data.substr(7);
    double v = 0;
    // from_chars ignores the locale, so the decimal point is a '.' everywhere. It stops at the
    // first character it cannot use, hence the check on `end`: "1.25x" is refused.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    *value = RegValue::Double(v);
    return true;
  }
  return false;
}

// One malformed line fails the whole store. Since Modify saves only what was loaded, accepting
// part of a file would lose the rest on the next write. Comment lines are not stored, so a save
// does not carry them over.
bool ParseStore(std::string_view text, Store* store) {
  store->keys.clear();
  if (text.empty()) return true;  // an empty file holds nothing
  // Points into store->keys. Adding keys can move them, but that happens only at a heading, where
  // this pointer is set anew.
  StoredKey* current = nullptr;
  bool sawHeader = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The last line may lack its newline; `pos` then lands past the end and the loop stops.
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHeader) {
      if (line != kHeader) return false;
      sawHeader = true;
      continue;
    }
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // A lone "[" fails here too, so the line has at least two characters and size() - 2 below
      // cannot wrap around.
      if (line.back() != ']') return false;
      std::string_view full = line.substr(1, line.size() - 2);
      const std::size_t cut = full.find('\\');
      // Without a backslash, `cut` is npos and the whole text is the root name, so
      // "[HKEY_CURRENT_USER]" names the root's own key. Root names are compared with case, unlike
      // key paths.
      const std::string_view rootName = full.substr(0, cut);
      RegRoot root;
      if (rootName == kCurrentUser) {
        root = RegRoot::CurrentUser;
      } else if (rootName == kLocalMachine) {
        root = RegRoot::LocalMachine;
      } else {
        return false;
      }
      std::string path;
      if (!NormaliseKey(cut == std::string_view::npos ? std::string_view() : full.substr(cut + 1), &path)) {
        return false;
      }
      // A heading that repeats a key continues the existing one, and the duplicate check below
      // still covers its earlier values.
      current = &MakeKey(*store, root, path);
      continue;
    }
    if (current == nullptr) return false;  // a value outside any key
    std::size_t at = 0;
    std::string name;
    if (!ParseQuoted(line, at, &name) || !ValidName(name)) return false;
    if (at >= line.size() || line[at] != '=') return false;
    RegValue value;
    if (!ParseData(line.substr(at + 1), &value)) return false;
    if (FindValue(*current, name) != nullptr) return false;  // a value twice
    current->values.push_back(StoredValue{std::move(name), std::move(value)});
  }
  return sawHeader;
}

// Writes what ParseStore reads, so a new RegType needs a case here and a prefix in ParseData. Keys
// come out in store order, which puts parents before their children.
std::string FormatStore(const Store& store) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = kHeader;
  out += '\n';
  for (const auto& key : store.keys) {
    out += "\n[";
    out += key.root == RegRoot::CurrentUser ? kCurrentUser : kLocalMachine;
    if (!key.path.empty()) {
      out += '\\';
      out += key.path;
    }
    out += "]\n";
    for (const auto& stored : key.values) {
      AppendQuoted(out, stored.name);
      out += '=';
      const RegValue& v = stored.value;
      switch (v.type) {
        case RegType::DWord: {
          char text[16];
          // The longest text is 6 + 8 = 14 characters plus the terminator, which fits the 16-byte
          // buffer.
          std::snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(v.dword));
          out += text;
          break;
        }
        case RegType::String: AppendQuoted(out, v.text); break;
        case RegType::Binary:
          out += "hex:";
          for (std::size_t i = 0; i < v.bytes.size(); ++i) {
            if (i != 0) out += ',';
            out += kHex[v.bytes[i] >> 4];
            out += kHex[v.bytes[i] & 15];
          }
          break;
        case RegType::Double: {
          char text[64];
          // to_chars gives the shortest text that reads back as the same finite value and, like
          // from_chars, ignores the locale. It writes no terminator, so the length comes from
          // result.ptr.
          const auto result = std::to_chars(text, text + sizeof text, v.number);
          out += "double:";
          out.append(text, result.ptr);
          break;
        }
      }
      out += '\n';
    }
  }
  return out;
}

// ---- the file -----------------------------------------------------------

std::string StorePathLocked() {
  // The first usable source wins: the path set in code, VELDMARK_REGISTRY, an absolute
  // XDG_CONFIG_HOME, HOME, and last a file in the working folder. This is worked out on each call,
  // so a changed environment takes effect at the next access. The caller holds g_mutex.
  if (!StorePathSetting().empty()) return StorePathSetting();
  if (const char* env = std::getenv("VELDMARK_REGISTRY"); env != nullptr && *env != '\0') return env;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/veldmark/registry";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.config/veldmark/registry";
  }
  return ".veldmark-registry";
}

// Reads the store; a missing file is an empty store.
RegResult LoadLocked(Store* store) {
  store->keys.clear();
  const std::string path = StorePathLocked();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Only a file that does not exist counts as empty. For other errors, such as denied access, an
  // empty result would let the next write replace settings that could not be read.
  if (fd < 0) return errno == ENOENT ? RegResult::Ok : RegResult::StoreError;
  struct stat st{};
  if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > kMaxStoreBytes) {
    ::close(fd);
    return RegResult::StoreError;
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return RegResult::StoreError;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    // The size is checked again while reading, because the file may grow after fstat.
    if (text.size() > kMaxStoreBytes) {
      ::close(fd);
      return RegResult::StoreError;
    }
  }
  ::close(fd);
  return ParseStore(text, store) ? RegResult::Ok : RegResult::StoreError;
}

// Creates missing parents from the top down. With "/home/u/.config/veldmark" and only "/home/u"
// present, it makes ".config" first, then "veldmark". Folders it makes are open to the owner
// alone.
bool MakeDirectories(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st{};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::size_t cut = dir.rfind('/');
  if (cut != std::string::npos && cut > 0 && !MakeDirectories(dir.substr(0, cut))) return false;
  // EEXIST counts as success because another process may have made the folder since the stat
  // above.
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take fewer bytes than asked, so the loop goes on from what was done. An
    // interrupted call is repeated.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the whole store to a temporary file beside the store and renames it
// over the store, so a reader sees the old file or the new one, never a part.
RegResult SaveLocked(const Store& store) {
  static std::atomic<unsigned> counter{0};
  const std::string path = StorePathLocked();
  const std::size_t cut = path.rfind('/');
  if (cut != std::string::npos && !MakeDirectories(path.substr(0, cut))) return RegResult::StoreError;
  // The process id separates processes and the counter separates saves within one. O_EXCL makes
  // the open fail if the name exists after all. The file has to lie in the store's own folder
  // because rename cannot cross file systems.
  const std::string temp =
      path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter.fetch_add(1));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return RegResult::StoreError;
  // The data is flushed before the rename, so that the store's name does not come to stand for
  // contents that have not reached the disk.
  const bool written = WriteAll(fd, FormatStore(store)) && ::fsync(fd) == 0;
  // Closed on its own line so that the descriptor is released even when writing failed. Any
  // failure up to the rename removes the temporary file and leaves the old store in place.
  const bool closed = ::close(fd) == 0;
  if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return RegResult::StoreError;
  }
  return RegResult::Ok;
}

// Loads, changes and (when the change says so) saves under the lock.
template <typename Change>
RegResult Modify(Change change) {
  // An error from `change` returns before the save, so deleting a value that is not there leaves
  // the file unwritten.
  std::lock_guard<std::mutex> lock(g_mutex);
  Store store;
  if (RegResult r = LoadLocked(&store); r != RegResult::Ok) return r;
  if (RegResult r = change(store); r != RegResult::Ok) return r;
  return SaveLocked(store);
}

template <typename Look>
RegResult Inspect(Look look) {
  // The file is read afresh each time, so changes made by other processes or by hand are seen.
  // `look` gets a private copy, and whatever it changes there is discarded.
  std::lock_guard<std::mutex> lock(g_mutex);
  Store store;
  if (RegResult r = LoadLocked(&store); r != RegResult::Ok) return r;
  return look(store);
}

template <typename T>
RegResult ReadTyped(RegRoot root, std::string_view key, std::string_view name, RegType type, T* out,
                    T RegValue::*member) {
  // `member` selects the field that belongs to `type`. No conversion is made between types, and
  // `out` is written only on Ok. The lock is taken inside RegistryRead, so it must not be held
  // here.
  RegValue value;
  const RegResult r = RegistryRead(root, key, name, &value);
  if (r != RegResult::Ok) return r;
  if (value.type != type) return RegResult::WrongType;
  if (out != nullptr) *out = std::move(value.*member);
  return RegResult::Ok;
}

}  // namespace

RegValue RegValue::DWord(std::uint32_t v) {
  RegValue r;
  r.type = RegType::DWord;
  r.dword = v;
  return r;
}

RegValue RegValue::String(std::string_view v) {
  RegValue r;
  r.type = RegType::String;
  r.text = std::string(v);
  return r;
}

RegValue RegValue::Binary(const void* data, std::size_t size) {
  RegValue r;
  r.type = RegType::Binary;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Null data gives an empty value whatever the size. RegistryWriteBinary refuses null with a
  // nonzero size before it gets here.
  if (bytes != nullptr) r.bytes.assign(bytes, bytes + size);
  return r;
}

RegValue RegValue::Double(double v) {
  RegValue r;
  r.type = RegType::Double;
  r.number = v;
  return r;
}

bool RegValue::operator==(const RegValue& other) const {
  if (type != other.type) return false;
  switch (type) {
    case RegType::DWord: return dword == other.dword;
    case RegType::String: return text == other.text;
    case RegType::Binary: return bytes == other.bytes;
    // Compares bits rather than numbers: a NaN equals an identical NaN, while 0.0 and -0.0 differ.
    case RegType::Double: return std::memcmp(&number, &other.number, sizeof number) == 0;
  }
  return false;
}

void RegistrySetStorePath(const std::string& path) {
  // Only the setting changes; no file is read, moved or created. An empty path hands the choice
  // back to the environment.
  std::lock_guard<std::mutex> lock(g_mutex);
  StorePathSetting() = path;
}

std::string RegistryStorePath() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return StorePathLocked();
}

// A missing key and a missing value both give NotFound. With a null `out` the call just tests
// whether the value exists.
RegResult RegistryRead(RegRoot root, std::string_view key, std::string_view name, RegValue* out) {
  std::string path;
  if (!NormaliseKey(key, &path) || !ValidName(name)) return RegResult::BadArgument;
  return Inspect([&](Store& store) {
    StoredKey* k = FindKey(store, root, path);
    if (k == nullptr) return RegResult::NotFound;
    StoredValue* v = FindValue(*k, name);
    if (v == nullptr) return RegResult::NotFound;
    if (out != nullptr) *out = v->value;
    return RegResult::Ok;
  });
}

RegResult RegistryReadDWord(RegRoot root, std::string_view key, std::string_view name, std::uint32_t* out) {
  return ReadTyped(root, key, name, RegType::DWord, out, &RegValue::dword);
}

RegResult RegistryReadString(RegRoot root, std::string_view key, std::string_view name, std::string* out) {
  return ReadTyped(root, key, name, RegType::String, out, &RegValue::text);
}

RegResult RegistryReadBinary(RegRoot root, std::string_view key, std::string_view name,
                             std::vector<std::uint8_t>* out) {
  return ReadTyped(root, key, name, RegType::Binary, out, &RegValue::bytes);
}

RegResult RegistryReadDouble(RegRoot root, std::string_view key, std::string_view name, double* out) {
  return ReadTyped(root, key, name, RegType::Double, out, &RegValue::number);
}

// Creates the key and its parents as needed. An existing value is replaced in place, type
// included, and keeps its stored spelling and its index. Each call rewrites the whole file, even
// when the value is unchanged.
RegResult RegistryWrite(RegRoot root, std::string_view key, std::string_view name, const RegValue& value) {
  std::string path;
  if (!NormaliseKey(key, &path) || !ValidName(name)) return RegResult::BadArgument;
  return Modify([&](Store& store) {
    StoredKey& k = MakeKey(store, root, path);
    if (StoredValue* v = FindValue(k, name)) {
      v->value = value;
    } else {
      k.values.push_back(StoredValue{std::string(name), value});
    }
    return RegResult::Ok;
  });
}

RegResult RegistryWriteDWord(RegRoot root, std::string_view key, std::string_view name, std::uint32_t value) {
  return RegistryWrite(root, key, name, RegValue::DWord(value));
}

RegResult RegistryWriteString(RegRoot root, std::string_view key, std::string_view name, std::string_view value) {
  return RegistryWrite(root, key, name, RegValue::String(value));
}

RegResult RegistryWriteBinary(RegRoot root, std::string_view key, std::string_view name, const void* data,
                              std::size_t size) {
  if (data == nullptr && size != 0) return RegResult::BadArgument;
  return RegistryWrite(root, key, name, RegValue::Binary(data, size));
}

RegResult RegistryWriteDouble(RegRoot root, std::string_view key, std::string_view name, double value) {
  return RegistryWrite(root, key, name, RegValue::Double(value));
}

// The key stays even when its last value goes. Later values move down by one index, so a caller
// that deletes while enumerating should ask for the same index again.
RegResult RegistryDeleteValue(RegRoot root, std::string_view key, std::string_view name) {
  std::string path;
  if (!NormaliseKey(key, &path) || !ValidName(name)) return RegResult::BadArgument;
  return Modify([&](Store& store) {
    StoredKey* k = FindKey(store, root, path);
    if (k == nullptr) return RegResult::NotFound;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      if (SameName(it->name, name)) {
        k->values.erase(it);
        return RegResult::Ok;
      }
    }
    return RegResult::NotFound;
  });
}

// Values are numbered from 0 in stored order, and NotFound marks the end as well as a missing key.
// Each call loads the file again, so indexes hold only while the key is not changed.
RegResult RegistryEnumValue(RegRoot root, std::string_view key, std::uint32_t index, std::string* name,
                            RegValue* value) {
  std::string path;
  if (!NormaliseKey(key, &path)) return RegResult::BadArgument;
  return Inspect([&](Store& store) {
    StoredKey* k = FindKey(store, root, path);
    if (k == nullptr || index >= k->values.size()) return RegResult::NotFound;
    if (name != nullptr) *name = k->values[index].name;
    if (value != nullptr) *value = k->values[index].value;
    return RegResult::Ok;
  });
}

// Lists direct children only. For "Software", the key "Software\Game" has the parent "Software"
// and counts, while "Software\Game\Video" has the parent "Software\Game" and is passed over.
RegResult RegistryEnumKey(RegRoot root, std::string_view key, std::uint32_t index, std::string* name) {
  std::string path;
  if (!NormaliseKey(key, &path)) return RegResult::BadArgument;
  return Inspect([&](Store& store) {
    if (FindKey(store, root, path) == nullptr) return RegResult::NotFound;
    std::uint32_t seen = 0;
    for (const auto& k : store.keys) {
      // The root's own key has an empty path, and its parent would come out empty too, so without
      // this test it would be listed as its own child.
      if (k.root != root || k.path.empty()) continue;
      const std::size_t cut = k.path.rfind('\\');
      const std::string_view parent =
          cut == std::string::npos ? std::string_view() : std::string_view(k.path).substr(0, cut);
      if (!SameName(parent, path)) continue;
      if (seen++ == index) {
        // Gives the last component alone: "Software\Game" yields "Game", and a key directly under
        // the root yields its whole path.
        if (name != nullptr) *name = k.path.substr(cut == std::string::npos ? 0 : cut + 1);
        return RegResult::Ok;
      }
    }
    return RegResult::NotFound;
  });
}

}  // namespace platform
