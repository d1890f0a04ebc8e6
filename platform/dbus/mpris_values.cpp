/*
 * Converts between libdbus message iterators and plain C++ values, including the metadata map of a
 * track. Readers open a variant if there is one, check the wire type and only then copy the value
 * out, so a mismatch is reported as false. Writers nest containers, and each inner one has to be
 * closed before its parent is used again. AppendMetadata writes the keys that ReadMetadata looks
 * for, so the two must be changed together.
 */
#include "platform/dbus/mpris_values.h"

namespace platform::mpris::detail {
namespace {

// Opens one variant level only. The result may point at the caller's inner, which therefore has to
// stay in scope as long as the result is used.
DBusMessageIter* Unwrap(DBusMessageIter* it, DBusMessageIter* inner) {
  if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_VARIANT) {
    dbus_message_iter_recurse(it, inner);
    return inner;
  }
  return it;
}

}  // namespace

bool ReadString(DBusMessageIter* it, std::string* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  // dbus_message_iter_get_basic writes whatever type is present, so the type must be known before
  // a pointer is passed to it.
  int type = dbus_message_iter_get_arg_type(it);
  if (type != DBUS_TYPE_STRING && type != DBUS_TYPE_OBJECT_PATH) return false;
  const char* s = nullptr;
  // The characters belong to the message; assigning them to out makes a copy that survives its
  // release.
  dbus_message_iter_get_basic(it, &s);
  *out = s != nullptr ? s : "";
  return true;
}

bool ReadInt64(DBusMessageIter* it, std::int64_t* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  // The union has room for any basic type, and each case reads the member that matches the wire
  // type. Unsigned 32-bit values widen without a sign: 4000000000 stays positive.
  DBusBasicValue v;
  switch (dbus_message_iter_get_arg_type(it)) {
    case DBUS_TYPE_INT64: dbus_message_iter_get_basic(it, &v); *out = v.i64; return true;
    case DBUS_TYPE_UINT64: dbus_message_iter_get_basic(it, &v); *out = static_cast<std::int64_t>(v.u64); return true;
    case DBUS_TYPE_INT32: dbus_message_iter_get_basic(it, &v); *out = v.i32; return true;
    case DBUS_TYPE_UINT32: dbus_message_iter_get_basic(it, &v); *out = v.u32; return true;
    case DBUS_TYPE_INT16: dbus_message_iter_get_basic(it, &v); *out = v.i16; return true;
    case DBUS_TYPE_UINT16: dbus_message_iter_get_basic(it, &v); *out = v.u16; return true;
    case DBUS_TYPE_BYTE: dbus_message_iter_get_basic(it, &v); *out = v.byt; return true;
    default: return false;
  }
}

// There is no conversion from integers; a volume sent as an integer is refused and out stays
// unchanged.
bool ReadDouble(DBusMessageIter* it, double* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_DOUBLE) return false;
  dbus_message_iter_get_basic(it, out);
  return true;
}

bool ReadBool(DBusMessageIter* it, bool* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_BOOLEAN) return false;
  // A D-Bus boolean is stored as four bytes, so it cannot be read straight into a one-byte bool.
  dbus_bool_t b = FALSE;
  dbus_message_iter_get_basic(it, &b);
  *out = b != FALSE;
  return true;
}

bool ReadStringArray(DBusMessageIter* it, std::vector<std::string>* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return false;
  DBusMessageIter element;
  dbus_message_iter_recurse(it, &element);
  // Cleared only after the type check, so a value that is not an array leaves the old list alone.
  // A bad element further on returns false with the elements before it already in out.
  out->clear();
  while (dbus_message_iter_get_arg_type(&element) != DBUS_TYPE_INVALID) {
    std::string s;
    if (!ReadString(&element, &s)) return false;
    out->push_back(std::move(s));
    dbus_message_iter_next(&element);
  }
  return true;
}

// Unknown keys are skipped, and a known key with an unexpected type leaves its field at the
// default. The result is therefore true for any map, even an empty one: a missing length reads as
// 0 and a missing title as "".
bool ReadMetadata(DBusMessageIter* it, TrackInfo* out) {
  DBusMessageIter inner;
  it = Unwrap(it, &inner);
  if (dbus_message_iter_get_arg_type(it) != DBUS_TYPE_ARRAY) return false;
  *out = TrackInfo{};
  DBusMessageIter entries;
  dbus_message_iter_recurse(it, &entries);
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry;
    dbus_message_iter_recurse(&entries, &entry);
    std::string key;
    // An entry holds the key followed by its value, so the iterator has to step once before the
    // value is read.
    if (ReadString(&entry, &key) && dbus_message_iter_next(&entry)) {
      if (key == "mpris:trackid") ReadString(&entry, &out->trackId);
      if (key == "xesam:title") ReadString(&entry, &out->title);
      if (key == "xesam:url") ReadString(&entry, &out->url);
      if (key == "xesam:artist") ReadStringArray(&entry, &out->artists);
      if (key == "mpris:length") ReadInt64(&entry, &out->lengthUs);
    }
    // Advancing outside the test lets the loop pass over an entry that could not be read.
    dbus_message_iter_next(&entries);
  }
  return true;
}

void AppendVariantDouble(DBusMessageIter* it, double v) {
  DBusMessageIter var;
  // The signature given here has to match the type appended inside, or libdbus rejects the value.
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "d", &var);
  dbus_message_iter_append_basic(&var, DBUS_TYPE_DOUBLE, &v);
  dbus_message_iter_close_container(it, &var);
}

void AppendVariantBool(DBusMessageIter* it, bool v) {
  dbus_bool_t b = v ? TRUE : FALSE;
  DBusMessageIter var;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "b", &var);
  dbus_message_iter_append_basic(&var, DBUS_TYPE_BOOLEAN, &b);
  dbus_message_iter_close_container(it, &var);
}

// The first character of the signature picks the wire type: "o" writes an object path and anything
// else a string. With "o", v must be a valid path.
void AppendVariantString(DBusMessageIter* it, const char* signature, const std::string& v) {
  const char* s = v.c_str();
  DBusMessageIter var;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, signature, &var);
  dbus_message_iter_append_basic(&var, signature[0] == 'o' ? DBUS_TYPE_OBJECT_PATH : DBUS_TYPE_STRING, &s);
  dbus_message_iter_close_container(it, &var);
}

void AppendVariantInt64(DBusMessageIter* it, std::int64_t v) {
  dbus_int64_t x = v;
  DBusMessageIter var;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "x", &var);
  dbus_message_iter_append_basic(&var, DBUS_TYPE_INT64, &x);
  dbus_message_iter_close_container(it, &var);
}

// The variant holds one array, so two containers are open at once and are closed from the inside
// out. An empty vector still gives a typed, empty array.
void AppendVariantObjectPathArray(DBusMessageIter* it, const std::vector<std::string>& v) {
  DBusMessageIter var, array;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "ao", &var);
  dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "o", &array);
  for (const std::string& s : v) {
    const char* p = s.c_str();
    dbus_message_iter_append_basic(&array, DBUS_TYPE_OBJECT_PATH, &p);
  }
  dbus_message_iter_close_container(&var, &array);
  dbus_message_iter_close_container(it, &var);
}

// Writes the map without a variant around it, as needed for an element in an array of maps.
// AppendVariantMetadata adds the wrapper for use as a property value.
void AppendMetadata(DBusMessageIter* it, const TrackInfo& track) {
  DBusMessageIter map;
  dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "{sv}", &map);
  // The callback must append exactly one variant, since a dictionary entry is one key and one
  // value.
  auto entry = [&](const char* key, auto&& appendValue) {
    DBusMessageIter e;
    dbus_message_iter_open_container(&map, DBUS_TYPE_DICT_ENTRY, nullptr, &e);
    dbus_message_iter_append_basic(&e, DBUS_TYPE_STRING, &key);
    appendValue(&e);
    dbus_message_iter_close_container(&map, &e);
  };
  // An empty string is not a valid object path, so the key is left out; ReadMetadata then yields
  // "" again.
  if (!track.trackId.empty()) {
    entry("mpris:trackid", [&](DBusMessageIter* e) { AppendVariantString(e, "o", track.trackId); });
  }
  entry("xesam:title", [&](DBusMessageIter* e) { AppendVariantString(e, "s", track.title); });
  if (!track.url.empty()) entry("xesam:url", [&](DBusMessageIter* e) { AppendVariantString(e, "s", track.url); });
  entry("mpris:length", [&](DBusMessageIter* e) { AppendVariantInt64(e, track.lengthUs); });
  // The artists are always written as an array, even when there are none, because ReadMetadata
  // accepts no single string for this key.
  entry("xesam:artist", [&](DBusMessageIter* e) {
    DBusMessageIter var, array;
    dbus_message_iter_open_container(e, DBUS_TYPE_VARIANT, "as", &var);
    dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "s", &array);
    for (const std::string& a : track.artists) {
      const char* p = a.c_str();
      dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &p);
    }
    dbus_message_iter_close_container(&var, &array);
    dbus_message_iter_close_container(e, &var);
  });
  dbus_message_iter_close_container(it, &map);
}

void AppendVariantMetadata(DBusMessageIter* it, const TrackInfo& track) {
  DBusMessageIter var;
  dbus_message_iter_open_container(it, DBUS_TYPE_VARIANT, "a{sv}", &var);
  AppendMetadata(&var, track);
  dbus_message_iter_close_container(it, &var);
}

}  // namespace platform::mpris::detail
