/*
 * Turns a lobby's set-up options into a fixed-size byte record or its text form, and takes such a
 * record back after checking it. Text input is decoded first and then goes through the same byte
 * checks, so both ways of reading keep one set of rules. The checks run on the raw bytes before
 * Decode, then on the decoded options, and the first failure supplies the reason.
 */
#include "game/boot/lobbystartrecord.h"

#include <cstring>

#include "game/boot/setupboxes.h"
#include "game/core/local/widetext.h"
#include "game/world/onlinemaps.h"

namespace {

constexpr size_t kMapEntryAt = 200;
// The entry at 200 takes 812 bytes, which puts the flag at 200 + 812 = 1012.
constexpr size_t kMapChosenAt = 1012;

bool Terminated(const uint8_t* text, size_t room) { return std::memchr(text, 0, room) != nullptr; }

// A map file's base name that stays a name: no separator, no "." or "..",
// nothing below a space.
bool SafeBaseName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
  return true;
}

std::string Flagged(const char* what, size_t at, uint8_t value) {
  return std::string(what) + " at byte " + std::to_string(at) + " is " + std::to_string(value) + ", not 0 or 1";
}

}  // namespace

std::vector<uint8_t> LobbyStartRecordBytes(const GameSetupOptions& options) {
  std::vector<uint8_t> bytes(kGameSetupOptionsBytes);
  options.Encode(bytes.data());
  return bytes;
}

bool ReadLobbyStartRecord(const uint8_t* bytes, size_t length, GameSetupOptions* out, std::string* why) {
  std::string reason;
  // The length test comes first because the tests after it read fixed offsets, as far as byte
  // 1042, and rely on the full record being there.
  if (bytes == nullptr || length != kGameSetupOptionsBytes) {
    reason = "the record is " + std::to_string(length) + " bytes, not " + std::to_string(kGameSetupOptionsBytes);
  } else if (!Terminated(bytes, 200)) {
    reason = "its first text is not terminated within 200 bytes";
  } else if (!Terminated(bytes + kMapEntryAt, 200) || !Terminated(bytes + kMapEntryAt + 200, 600)) {
    reason = "its map entry's name or file is not terminated";
  } else if (bytes[kMapChosenAt] > 1) {
    reason = Flagged("the map-chosen flag", kMapChosenAt, bytes[kMapChosenAt]);
  } else {
    // The last two places lie inside the map entry, at bytes 1008 and 1009.
    for (size_t at : {size_t{1013}, size_t{1014}, size_t{1037}, size_t{1038}, size_t{1039}, size_t{1040},
                      size_t{1041}, size_t{1042}, kMapEntryAt + 808, kMapEntryAt + 809})
      if (bytes[at] > 1) {
        reason = Flagged("a switch", at, bytes[at]);
        break;
      }
  }
  GameSetupOptions read;
  if (reason.empty()) {
    read = GameSetupOptions::Decode(bytes);
    const std::string file = LobbyStartRecordMapFile(read);
    // The name is checked only when a map is chosen; with onlineMap 0 it comes back empty, which
    // SafeBaseName would refuse.
    if (read.onlineMap != 0 && !SafeBaseName(file)) reason = "the chosen map's file \"" + file + "\" is not a plain name";
    else SetupOptionsUsable(read, &reason);
  }
  // The reason is written on success too, as an empty string; out is written only past the refusal
  // below.
  if (why != nullptr) *why = reason;
  if (!reason.empty()) return false;
  if (out != nullptr) *out = read;
  return true;
}

std::string LobbyStartRecordText(const GameSetupOptions& options) {
  return ChatBase64Encode(LobbyStartRecordBytes(options));
}

bool ReadLobbyStartRecordText(const std::string& text, GameSetupOptions* out, std::string* why) {
  std::vector<uint8_t> bytes;
  if (!ChatBase64Decode(text, &bytes)) {
    if (why != nullptr) *why = "the record's text is not chat digits";
    return false;
  }
  return ReadLobbyStartRecord(bytes.data(), bytes.size(), out, why);
}

std::string LobbyStartRecordMapFile(const GameSetupOptions& options) {
  if (options.onlineMap == 0) return {};
  const MapEntry entry = MapEntry::Decode(options.onlineMapEntry.data());
  return entry.file;
}
