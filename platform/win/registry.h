// The registry store: keys as backslash paths under two roots, typed values.
//
// Contract: every function is thread-safe (one process-wide mutex) and may be
// called from any thread. Values are local configuration, never game state.
// The store is one text file: VELDMARK_REGISTRY when set, else
// $XDG_CONFIG_HOME/veldmark/registry, else $HOME/.config/veldmark/registry;
// RegistrySetStorePath overrides all three. Every call reads the file afresh,
// so a value written by another program is seen at the next read. A missing
// file reads as an empty store. A malformed file (or one over 16 MiB) makes
// every call fail with RegResult::StoreError and is never overwritten.
// Writes replace the file atomically (a temporary file beside it, then
// rename).
// Key paths and value names compare without regard to ASCII letter case and
// keep the case they were first written with. Leading and trailing
// backslashes of a key path are ignored; an empty key path is the root.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class RegRoot { CurrentUser, LocalMachine };

enum class RegType { DWord, String, Binary, Double };

enum class RegResult {
  Ok,
  NotFound,     // no such key or value (or an enumeration index past the end)
  WrongType,    // the value exists with another type; nothing was read
  StoreError,   // the store file is malformed or could not be read or written
  BadArgument,  // an empty value name or a name with characters the store cannot hold
};

// One typed value. Only the member that matches `type` is meaningful.
struct RegValue {
  RegType type = RegType::DWord;
  std::uint32_t dword = 0;
  double number = 0.0;
  std::string text;                 // String: bytes as given (UTF-8 by convention)
  std::vector<std::uint8_t> bytes;  // Binary

  static RegValue DWord(std::uint32_t v);
  static RegValue String(std::string_view v);
  static RegValue Binary(const void* data, std::size_t size);
  static RegValue Double(double v);
  bool operator==(const RegValue& other) const;
};

// Store file selection. An empty path returns to the environment's choice.
void RegistrySetStorePath(const std::string& path);
std::string RegistryStorePath();

RegResult RegistryRead(RegRoot root, std::string_view key, std::string_view name, RegValue* out);
RegResult RegistryReadDWord(RegRoot root, std::string_view key, std::string_view name, std::uint32_t* out);
RegResult RegistryReadString(RegRoot root, std::string_view key, std::string_view name, std::string* out);
RegResult RegistryReadBinary(RegRoot root, std::string_view key, std::string_view name,
                             std::vector<std::uint8_t>* out);
RegResult RegistryReadDouble(RegRoot root, std::string_view key, std::string_view name, double* out);

// Creates the key (and its parents) when needed; replaces a value of any type.
RegResult RegistryWrite(RegRoot root, std::string_view key, std::string_view name, const RegValue& value);
RegResult RegistryWriteDWord(RegRoot root, std::string_view key, std::string_view name, std::uint32_t value);
RegResult RegistryWriteString(RegRoot root, std::string_view key, std::string_view name, std::string_view value);
RegResult RegistryWriteBinary(RegRoot root, std::string_view key, std::string_view name, const void* data,
                              std::size_t size);
RegResult RegistryWriteDouble(RegRoot root, std::string_view key, std::string_view name, double value);

RegResult RegistryDeleteValue(RegRoot root, std::string_view key, std::string_view name);

// Enumeration by index in stored order, from 0 until NotFound.
RegResult RegistryEnumValue(RegRoot root, std::string_view key, std::uint32_t index, std::string* name,
                            RegValue* value);
// Names of the direct sub-keys of `key`, in stored order.
RegResult RegistryEnumKey(RegRoot root, std::string_view key, std::uint32_t index, std::string* name);

}  // namespace platform
