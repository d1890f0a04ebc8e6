// NameTable and the compiler's three define tables (local, global, game).
//
// Contract: game thread only. The tables own copies of their names. The
// game defines are filled once per process from the game's enumeration
// headers; the local and global ones by script source. Compile-time only: the
// values end up in compiled code, which feeds game state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The value that stands for "not found"; a name stored with it reads as absent.
inline constexpr std::int32_t kNameNotFound = 9999;

class NameTable {
 public:
  // The value, or kNameNotFound with the position where the name would go.
  std::int32_t Find(std::string_view name, std::uint32_t* position = nullptr) const;
  // Appends and inserts at `position` of the sorted index; 0 when the
  // position lies beyond the table.
  std::int32_t Insert(std::string_view name, std::int32_t value, std::uint32_t position);
  // The first definition wins: returns the stored value.
  std::int32_t Add(std::string_view name, std::int32_t value);
  std::uint32_t Count() const { return static_cast<std::uint32_t>(names_.size()); }
  void Clear();

 private:
  std::vector<std::string> names_;
  std::vector<std::int32_t> values_;
  std::vector<std::uint32_t> index_;  // positions, ordered by name (bytes unsigned, shorter first)
};

enum class DefineScope { Global, Local };

class ScriptDefines {
 public:
  // Errors go through `report` (counted by the caller).
  using Report = std::function<void(const char* text)>;

  // 1 on success, 0 when refused (and reported).
  int DefineConstant(std::string_view name, std::int32_t value, DefineScope scope, const Report& report);
  std::int32_t LookupConstant(std::string_view name) const;
  std::int32_t LookupPrefixedConstant(std::string_view prefix, std::string_view name) const;

  // The game's enumeration headers in `folder` (the 21 named headers, then
  // the "audio" folder recursively). Duplicates are reported, the first kept.
  void ImportGameEnums(const std::string& folder, const Report& report, const Report& driverError);
  // Reads every enum block of one header text into the game defines.
  void ImportHeaderText(std::string_view text, const Report& report);

  void ClearLocal() { local_.Clear(); }
  void ClearGlobalAndLocal() {
    local_.Clear();
    global_.Clear();
  }
  bool GameEnumsImported() const { return imported_; }
  NameTable& Game() { return game_; }

 private:
  void ImportHeaderFile(const std::string& path, const Report& report);
  void ImportFolder(const std::string& pattern, const Report& report, const Report& driverError, int depth);

  NameTable local_;
  NameTable global_;
  NameTable game_;
  bool imported_ = false;
};
