// Reading and writing the few D-Bus value shapes MPRIS uses (inside platform/dbus only).
#pragma once

#include <dbus/dbus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbus/mpris.h"

namespace platform::mpris::detail {

// Reads a value at the iterator (a variant is opened first).
bool ReadString(DBusMessageIter* it, std::string* out);  // string or object path
bool ReadInt64(DBusMessageIter* it, std::int64_t* out);  // any integer type
bool ReadDouble(DBusMessageIter* it, double* out);
bool ReadBool(DBusMessageIter* it, bool* out);
bool ReadStringArray(DBusMessageIter* it, std::vector<std::string>* out);  // strings or object paths
// An a{sv} metadata map.
bool ReadMetadata(DBusMessageIter* it, TrackInfo* out);

// Appends a variant holding the value.
void AppendVariantDouble(DBusMessageIter* it, double v);
void AppendVariantBool(DBusMessageIter* it, bool v);
void AppendVariantString(DBusMessageIter* it, const char* signature, const std::string& v);
void AppendVariantInt64(DBusMessageIter* it, std::int64_t v);
void AppendVariantObjectPathArray(DBusMessageIter* it, const std::vector<std::string>& v);
// Appends an a{sv} metadata map (or a variant holding one).
void AppendMetadata(DBusMessageIter* it, const TrackInfo& track);
void AppendVariantMetadata(DBusMessageIter* it, const TrackInfo& track);

}  // namespace platform::mpris::detail
