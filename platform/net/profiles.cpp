/*
 * Keeps named sets of typed values on disk, one folder per profile, and tracks which profile is in
 * use. A profile's name is turned into a folder key, and the folder is found by that key without
 * regard to ASCII letter case. Of the profile in use only its name stays in memory: a typed getter
 * loads and parses the file again, and a setter loads it, changes one value and writes the whole
 * file back. A profile therefore has to be chosen with TWNetUseProfile before values can be read
 * or written, and changing the root or the suffix drops that choice.
 */
#include "platform/net/profiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/win/registry.h"
#include "platform/win/wide.h"

namespace fs = std::filesystem;

namespace {

// File layout (little-endian): "VMPF", u32 version 1, u32 name units, the
// name in UTF-16 units, u32 value count, then per value: u8 type, u16 name
// bytes, the name, u32 data bytes, the data.
constexpr char kMagic[4] = {'V', 'M', 'P', 'F'};
constexpr uint32_t kVersion = 1;
// Bounds what ReadFile loads into memory, 16 MiB; SetTyped holds a single value to half of it.
constexpr std::uintmax_t kMaxFileSize = 16u << 20;
constexpr const char* kFileName = "profile";
constexpr const char* kCurrentValue = "CurrentProfile";

// The numbers are stored in the file, so an existing one must keep its meaning. Parse accepts 1 to
// 4 and has to be widened along with this list.
enum class ValueType : uint8_t { Ulong = 1, Double = 2, String = 3, Data = 4 };

// `data` keeps the stored bytes, little-endian: 4 for Ulong, 8 for Double, UTF-16 units without a
// terminator for String, and a free length for Data.
struct Value {
  ValueType type = ValueType::Ulong;
  std::string name;
  std::vector<uint8_t> data;
};

struct Profile {
  std::u16string name;
  std::vector<Value> values;
};

// Empty selects the default folder beside the registry store.
std::string g_rootSetting;
std::string g_keySuffix;  // the expansion keeps profiles of its own ("XW")
// The name as the chosen profile's own file spells it; empty while no profile is in use.
std::u16string g_current;

// Folds just A to Z, whatever the locale; bytes above 127 must match exactly. Serves both value
// names and folder keys.
bool SameName(const std::string& a, const char* b) {
  const std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A bounds-checked reader over the file's bytes.
class Reader {
 public:
  // Keeps a reference, so the vector must outlive the reader.
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool Take(void* out, std::size_t n) {
    // `pos_` never passes the size, so the subtraction cannot wrap; a refused read leaves the
    // position where it was.
    if (n > bytes_.size() - pos_) return false;
    if (n != 0) std::memcpy(out, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool U8(uint8_t* v) { return Take(v, 1); }
  bool U16(uint16_t* v) {
    uint8_t b[2];
    if (!Take(b, 2)) return false;
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
  }
  bool U32(uint32_t* v) {
    uint8_t b[4];
    if (!Take(b, 4)) return false;
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
         (static_cast<uint32_t>(b[3]) << 24);
    return true;
  }
  std::size_t Left() const { return bytes_.size() - pos_; }

 private:
  const std::vector<uint8_t>& bytes_;
  std::size_t pos_ = 0;
};

bool Parse(const std::vector<uint8_t>& bytes, Profile* out) {
  Reader in(bytes);
  char magic[4];
  uint32_t version = 0, nameUnits = 0, count = 0;
  if (!in.Take(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return false;
  if (!in.U32(&version) || version != kVersion) return false;
  if (!in.U32(&nameUnits) || nameUnits == 0 || nameUnits > kProfileNameMax) return false;
  Profile profile;
  for (uint32_t i = 0; i < nameUnits; ++i) {
    uint16_t unit = 0;
    if (!in.U16(&unit)) return false;
    profile.name.push_back(static_cast<char16_t>(unit));
  }
  if (!in.U32(&count) || count > in.Left() / 7) return false;  // 7 = the smallest value entry
  for (uint32_t i = 0; i < count; ++i) {
    Value value;
    uint8_t type = 0;
    uint16_t nameBytes = 0;
    uint32_t dataBytes = 0;
    if (!in.U8(&type) || type < 1 || type > 4) return false;
    value.type = static_cast<ValueType>(type);
    if (!in.U16(&nameBytes) || nameBytes == 0 || nameBytes > in.Left()) return false;
    value.name.resize(nameBytes);
    if (!in.Take(value.name.data(), nameBytes)) return false;
    // The claimed length is held against the bytes left before the resize, so a small file
    // claiming 4 GB is refused without allocating for it.
    if (!in.U32(&dataBytes) || dataBytes > in.Left()) return false;
    value.data.resize(dataBytes);
    if (!in.Take(value.data.data(), dataBytes)) return false;
    // The getters rely on these sizes and do not check again: Ulong reads bytes 0 to 3, Double 0
    // to 7, and String goes through the data in pairs.
    if ((value.type == ValueType::Ulong && dataBytes != 4) || (value.type == ValueType::Double && dataBytes != 8) ||
        (value.type == ValueType::String && dataBytes % 2 != 0)) {
      return false;
    }
    profile.values.push_back(std::move(value));
  }
  // Bytes after the last counted value refuse the file.
  if (in.Left() != 0) return false;
  *out = std::move(profile);
  return true;
}

// Mirrors Parse field by field, so a change of layout has to be made in both. A value name's
// length goes out in 16 bits, which holds because ValidValueName refuses names above 0xFFFF bytes
// and Parse reads no longer ones.
std::vector<uint8_t> Serialise(const Profile& profile) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  Put32(out, kVersion);
  Put32(out, static_cast<uint32_t>(profile.name.size()));
  for (char16_t unit : profile.name) {
    out.push_back(static_cast<uint8_t>(unit));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  Put32(out, static_cast<uint32_t>(profile.values.size()));
  for (const Value& value : profile.values) {
    out.push_back(static_cast<uint8_t>(value.type));
    out.push_back(static_cast<uint8_t>(value.name.size()));
    out.push_back(static_cast<uint8_t>(value.name.size() >> 8));
    out.insert(out.end(), value.name.begin(), value.name.end());
    Put32(out, static_cast<uint32_t>(value.data.size()));
    out.insert(out.end(), value.data.begin(), value.data.end());
  }
  return out;
}

// An explicit root is used as it stands, without the suffix. Otherwise a suffix of "XW" gives the
// folder "profilesXW" next to the registry store.
fs::path Root() {
  if (!g_rootSetting.empty()) return fs::path(g_rootSetting);
  return fs::path(platform::RegistryStorePath()).parent_path() / ("profiles" + g_keySuffix);
}

std::string RegistryKey() { return kProfileRegistryKey + g_keySuffix; }

fs::path FileOf(const std::string& key) { return Root() / key / kFileName; }

bool ReadFile(const fs::path& path, Profile* out) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  // The size is tested before the buffer is allocated. Should the file shrink before the read, the
  // short read fails and the file is refused.
  if (error || size > kMaxFileSize || !fs::is_regular_file(path, error)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  if (size != 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return false;
  return Parse(bytes, out);
}

// The profile stored under `key`, only when its file names that profile: a
// file copied into another profile's folder is not that profile (its name
// would lead every later read and write to another folder).
bool ReadOwnFile(const std::string& key, Profile* out) {
  Profile profile;
  if (!ReadFile(FileOf(key), &profile) || !SameName(ProfileNameToKey(profile.name), key.c_str())) return false;
  *out = std::move(profile);
  return true;
}

// Writes a temporary file and renames it over the target, so a failed write leaves the earlier
// profile in place. The temporary file sits in the same folder to keep the rename within one file
// system.
bool WriteFile(const std::string& key, const Profile& profile) {
  std::error_code error;
  const fs::path folder = Root() / key;
  fs::create_directories(folder, error);
  if (error) return false;
  const fs::path target = folder / kFileName;
  const fs::path temp = folder / (std::string(kFileName) + ".tmp");
  const std::vector<uint8_t> bytes = Serialise(profile);
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings a write error, such as a full disk, into the stream's state before the
    // rename; the end of this scope then closes the file.
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temp, error);
      return false;
    }
  }
  fs::rename(temp, target, error);
  if (error) {
    fs::remove(temp, error);
    return false;
  }
  return true;
}

// The stored key that matches `key` without regard to letter case, or "".
std::string FindKey(const std::string& key) {
  std::error_code error;
  if (key.empty()) return std::string();
  // A missing root sets `error`, so the loop is skipped and the result is "". A match returns the
  // folder's own spelling: looking for "bob" beside a folder "Bob" gives "Bob", which also opens
  // on a case-sensitive file system.
  fs::directory_iterator it(Root(), error), end;
  for (; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (SameName(name, key.c_str()) && fs::is_regular_file(it->path() / kFileName, error)) return name;
  }
  return std::string();
}

// Looks the folder up again on each call, so a profile whose file has gone since it was chosen
// fails here. `key` comes back in the stored spelling, which SetTyped needs to write to the same
// folder.
bool LoadCurrent(Profile* profile, std::string* key) {
  if (g_current.empty()) return false;
  *key = FindKey(ProfileNameToKey(g_current));
  return !key->empty() && ReadFile(FileOf(*key), profile);
}

const Value* Find(const Profile& profile, const char* name) {
  for (const Value& value : profile.values)
    if (SameName(value.name, name)) return &value;
  return nullptr;
}

bool ValidValueName(const char* name) {
  if (name == nullptr) return false;
  const std::size_t n = std::strlen(name);
  return n != 0 && n <= 0xFFFF;
}

// `*found` points into `holder`, so the caller must keep `holder` alive while it reads the value.
// TW_ERROR stands for a bad value name or no loadable profile in use, TW_FAIL for a value that is
// absent or of another type.
TW_RETURN GetTyped(const char* name, ValueType type, const Value** found, Profile* holder) {
  if (!ValidValueName(name)) return TW_ERROR;
  std::string key;
  if (!LoadCurrent(holder, &key)) return TW_ERROR;
  const Value* value = Find(*holder, name);
  if (value == nullptr || value->type != type) return TW_FAIL;
  *found = value;
  return TW_OK;
}

TW_RETURN SetTyped(const char* name, ValueType type, const void* bytes, std::size_t size) {
  // A null pointer is accepted with size 0, which stores an empty value.
  if (!ValidValueName(name) || (bytes == nullptr && size != 0) || size > kMaxFileSize / 2) return TW_ERROR;
  Profile profile;
  std::string key;
  if (!LoadCurrent(&profile, &key)) return TW_ERROR;
  Value* slot = nullptr;
  // The first of that name, the one every read finds.
  for (Value& value : profile.values)
    if (slot == nullptr && SameName(value.name, name)) slot = &value;
  if (slot == nullptr) {
    profile.values.push_back(Value{});
    // Taken after the push_back, since growth may move the elements; nothing is added to the
    // vector after this.
    slot = &profile.values.back();
    slot->name = name;
  }
  // The type is replaced along with the data: a Ulong set again as a String is a String from then
  // on, and the Ulong getter gives TW_FAIL for it.
  slot->type = type;
  slot->data.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  return WriteFile(key, profile) ? TW_OK : TW_ERROR;
}

}  // namespace

void TWNetSetProfileKeySuffix(const std::string& suffix) {
  g_keySuffix = suffix;
  // The name was chosen among the old suffix's profiles and might match a different one under the
  // new suffix, so the choice has to be made again.
  g_current.clear();
}

void TWNetSetProfileRoot(const std::string& folder) {
  g_rootSetting = folder;
  g_current.clear();
}

std::string TWNetGetProfileRoot() { return Root().string(); }

// ASCII letters and digits stand for themselves; another unit becomes '_' and four hex digits, so
// "Al 7" gives "Al_00207". The underscore is itself encoded, as "_005f", so two different names
// never give the same key, and path separators and dots do not occur in one. Names that differ
// only in ASCII case give keys that SameName treats as equal. An empty result marks an empty or
// overlong name.
std::string ProfileNameToKey(const std::u16string& name) {
  if (name.empty() || name.size() > kProfileNameMax) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string key;
  for (char16_t unit : name) {
    const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9');
    if (plain) {
      key.push_back(static_cast<char>(unit));
      continue;
    }
    key.push_back('_');
    // Highest digit first: unit 0x00E9 gives 0, 0, e, 9.
    for (int shift = 12; shift >= 0; shift -= 4) key.push_back(kHex[(unit >> shift) & 0xF]);
  }
  return key;
}

std::vector<std::u16string> TWNetGetProfileList() {
  std::vector<std::pair<std::string, std::u16string>> found;
  std::error_code error;
  fs::directory_iterator it(Root(), error), end;
  for (; !error && it != end; it.increment(error)) {
    Profile profile;
    const std::string key = it->path().filename().string();
    // Only a file whose name still gives its folder's key counts.
    if (ReadFile(it->path() / kFileName, &profile) && SameName(ProfileNameToKey(profile.name), key.c_str()))
      found.emplace_back(key, profile.name);
  }
  // Directory order is unspecified, so the list is sorted by key. The comparison goes by byte
  // value, which puts "Zoe" before "adam".
  std::sort(found.begin(), found.end());
  std::vector<std::u16string> names;
  for (auto& entry : found) names.push_back(std::move(entry.second));
  return names;
}

uint32_t TWNetGetProfileCount() { return static_cast<uint32_t>(TWNetGetProfileList().size()); }

bool TWNetCheckProfileExists(const std::u16string& name) { return !FindKey(ProfileNameToKey(name)).empty(); }

TW_RETURN TWNetCreateDefaultProfile(const std::u16string& name) {
  const std::string key = ProfileNameToKey(name);
  if (key.empty()) return TW_ERROR;
  // With "Bob" stored, creating "bob" ends here with TW_FAIL; a name that gives no key was already
  // turned away with TW_ERROR.
  if (!FindKey(key).empty()) return TW_FAIL;
  Profile profile;
  profile.name = name;
  return WriteFile(key, profile) ? TW_OK : TW_ERROR;
}

TW_RETURN TWNetDeleteProfile(const std::u16string& name) {
  const std::string key = FindKey(ProfileNameToKey(name));
  if (key.empty()) return TW_FAIL;
  std::error_code error;
  // Only our own file: the folder also holds the game's files for the profile.
  if (!fs::remove(FileOf(key), error) || error) return TW_ERROR;
  fs::remove(Root() / key, error);  // fails harmlessly when not empty
  // Deleting the profile in use leaves none in use. Keys are compared, because the caller may have
  // spelled the name in another letter case.
  if (!g_current.empty() && SameName(ProfileNameToKey(g_current), key.c_str())) g_current.clear();
  return TW_OK;
}

TW_RETURN TWNetUseProfile(const std::u16string& name, bool remember) {
  const std::string key = FindKey(ProfileNameToKey(name));
  if (key.empty()) return TW_FAIL;
  Profile profile;
  if (!ReadOwnFile(key, &profile)) return TW_FAIL;
  // Takes the file's spelling over the caller's. It is set before the registry is written, so
  // TW_ERROR from that write still leaves the profile in use for this run.
  g_current = profile.name;
  if (!remember) return TW_OK;
  const platform::RegResult written = platform::RegistryWriteString(
      platform::RegRoot::CurrentUser, RegistryKey(), kCurrentValue, platform::Utf16ToUtf8(profile.name));
  return written == platform::RegResult::Ok ? TW_OK : TW_ERROR;
}

// Takes up the remembered profile without writing the registry again. A missing or unreadable
// name, an unknown profile and a file that names another profile all end in TW_FAIL, with the
// current choice unchanged.
TW_RETURN TWNetUseProfile() {
  std::u16string name;
  if (TWNetGetCurrentProfileNameFromRegistry(&name) != TW_OK) return TW_FAIL;
  const std::string key = FindKey(ProfileNameToKey(name));
  Profile profile;
  if (key.empty() || !ReadOwnFile(key, &profile)) return TW_FAIL;
  g_current = profile.name;
  return TW_OK;
}

std::u16string TWNetGetCurrentUsedProfile() { return g_current; }

TW_RETURN TWNetGetCurrentProfileNameFromRegistry(std::u16string* name) {
  if (name == nullptr) return TW_ERROR;
  std::string text;
  if (platform::RegistryReadString(platform::RegRoot::CurrentUser, RegistryKey(), kCurrentValue, &text) !=
      platform::RegResult::Ok) {
    return TW_FAIL;
  }
  bool valid = false;
  std::u16string wide = platform::Utf8ToUtf16(text, &valid);
  // Text that is not valid UTF-8, empty or too long counts as no remembered name, and `name` is
  // left alone.
  if (!valid || wide.empty() || wide.size() > kProfileNameMax) return TW_FAIL;
  *name = std::move(wide);
  return TW_OK;
}

TW_RETURN TWNetGetCurrentProfileUlong(const char* name, uint32_t* value) {
  Profile holder;
  const Value* found = nullptr;
  if (value == nullptr) return TW_ERROR;
  const TW_RETURN result = GetTyped(name, ValueType::Ulong, &found, &holder);
  if (result != TW_OK) return result;
  const uint8_t* b = found->data.data();
  *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
  return TW_OK;
}

TW_RETURN TWNetSetCurrentProfileUlong(const char* name, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  return SetTyped(name, ValueType::Ulong, bytes, 4);
}

TW_RETURN TWNetGetCurrentProfileDouble(const char* name, double* value) {
  Profile holder;
  const Value* found = nullptr;
  if (value == nullptr) return TW_ERROR;
  const TW_RETURN result = GetTyped(name, ValueType::Double, &found, &holder);
  if (result != TW_OK) return result;
  uint64_t bits = 0;
  // Starts at the highest byte, index 7, so `bits` gets the same value on any byte order; memcpy
  // then carries the pattern over unchanged. An IEEE 1.0 is stored as 00 00 00 00 00 00 F0 3F.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | found->data[static_cast<std::size_t>(i)];
  std::memcpy(value, &bits, 8);
  return TW_OK;
}

TW_RETURN TWNetSetCurrentProfileDouble(const char* name, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  uint8_t bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  return SetTyped(name, ValueType::Double, bytes, 8);
}

// `length` counts UTF-16 units with the terminator, going in as the buffer's capacity and coming
// out as the size needed. For a stored "abc", a null buffer or a capacity of 3 gives TW_FAIL with
// *length = 4, and a second call with room for 4 succeeds. When the value is not found, *length
// keeps what the caller put there.
TW_RETURN TWNetGetCurrentProfileString(const char* name, char16_t* buffer, uint32_t* length) {
  Profile holder;
  const Value* found = nullptr;
  if (length == nullptr) return TW_ERROR;
  const TW_RETURN result = GetTyped(name, ValueType::String, &found, &holder);
  if (result != TW_OK) return result;
  const uint32_t units = static_cast<uint32_t>(found->data.size() / 2);
  const uint32_t capacity = *length;
  *length = units + 1;
  if (buffer == nullptr || capacity < units + 1) return TW_FAIL;
  for (uint32_t i = 0; i < units; ++i)
    buffer[i] = static_cast<char16_t>(found->data[2 * i] | (found->data[2 * i + 1] << 8));
  buffer[units] = 0;
  return TW_OK;
}

// Stored without a terminator; the getter adds it. Zero units inside the text are kept, as the
// length comes from the data's size.
TW_RETURN TWNetSetCurrentProfileString(const char* name, const std::u16string& value) {
  std::vector<uint8_t> bytes;
  for (char16_t unit : value) {
    bytes.push_back(static_cast<uint8_t>(unit));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return SetTyped(name, ValueType::String, bytes.data(), bytes.size());
}

// The same two-step use as for strings, but `length` counts bytes and there is no terminator. An
// empty value succeeds even with a null buffer.
TW_RETURN TWNetGetCurrentProfileData(const char* name, void* buffer, uint32_t* length) {
  Profile holder;
  const Value* found = nullptr;
  if (length == nullptr) return TW_ERROR;
  const TW_RETURN result = GetTyped(name, ValueType::Data, &found, &holder);
  if (result != TW_OK) return result;
  const uint32_t size = static_cast<uint32_t>(found->data.size());
  const uint32_t capacity = *length;
  *length = size;
  if ((buffer == nullptr && size != 0) || capacity < size) return TW_FAIL;
  if (size != 0) std::memcpy(buffer, found->data.data(), size);
  return TW_OK;
}

TW_RETURN TWNetSetCurrentProfileData(const char* name, const void* bytes, uint32_t length) {
  return SetTyped(name, ValueType::Data, bytes, length);
}
