/*
 * Moves a player's settings between an in-memory record and the profile store, and passes them on
 * to the running game. The store works on one current profile at a time, so a read or write of a
 * named profile switches to it, does the work and switches back. Making a profile current is a
 * separate step: it switches, fills the shared record, loads the key bindings and applies the
 * settings. The camera, hand, creature and help system are reached through one set of hooks, which
 * falls back to defaults that do nothing.
 */
#include "game/boot/playerprofile.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "game/boot/game.h"
#include "game/world/creature/creaturefile.h"
#include "platform/net/mail_encoding.h"
#include "platform/net/profiles.h"

namespace {

// The fixed parameter of the stored login password (stored profiles depend on it).
constexpr uint8_t kLoginPasswordParameter = 0x6B;
constexpr uint32_t kCreatureNameLimit = 64;  // 63 characters and the terminator
constexpr uint32_t kPasswordBytes = 512;

// Encodes one UTF-16 unit at a time, and FromUtf8 reverses it, so the two must change together or
// stored passwords no longer read back. For example, U+00E9 gives the bytes C3 A9.
std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A byte that starts no sequence handled here, or whose sequence would run past the end, becomes
// "?" and is stepped over alone, so the loop advances on any input.
std::u16string FromUtf8(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
      out.push_back(static_cast<char16_t>(((c & 0x1F) << 6) | (text[i + 1] & 0x3F)));
      i += 2;
    } else if ((c & 0xF0) == 0xE0 && i + 2 < text.size()) {
      out.push_back(static_cast<char16_t>(((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F)));
      i += 3;
    } else {
      out.push_back(u'?');
      ++i;
    }
  }
  return out;
}

// `limit` counts UTF-16 units including the terminator and must be at least 1. On failure `out` is
// left alone, so the caller's default stands: a missing creature name stays "?".
bool ReadWide(const char* value, uint32_t limit, std::u16string* out) {
  std::vector<char16_t> buffer(limit, 0);
  uint32_t length = limit;
  if (TWNetGetCurrentProfileString(value, buffer.data(), &length) != TW_OK) return false;
  buffer[limit - 1] = 0;  // always terminated, whatever the store held
  *out = std::u16string(buffer.data());
  return true;
}

uint32_t ReadUlong(const char* value, uint32_t fallback) {
  uint32_t v = 0;
  return TWNetGetCurrentProfileUlong(value, &v) == TW_OK ? v : fallback;
}

// Runs `body` with `name` current, then makes the previous profile current again.
template <typename Body>
bool WithProfile(const std::u16string& name, Body body) {
  // The check comes first so that an unknown name never disturbs the current profile. The result
  // is the body's own; when no profile was current before, there is none to go back to and `name`
  // stays current.
  if (!TWNetCheckProfileExists(name)) return false;
  const std::u16string previous = TWNetGetCurrentUsedProfile();
  if (TWNetUseProfile(name, false) != TW_OK) return false;
  const bool ok = body();
  if (!previous.empty()) TWNetUseProfile(previous, false);
  return ok;
}

ProfileSettingsHooks g_defaultHooks;
// Never null, so callers use it unchecked: installing null puts the defaults back. An installed
// object is not owned here and must be uninstalled before it is destroyed.
ProfileSettingsHooks* g_hooks = &g_defaultHooks;

// The colon is refused as well as the slashes, because on Windows it can introduce a drive, as in
// "C:x". An empty name fails too, which covers a profile with no "file" value.
bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

PlayerProfileRecord& CurrentPlayerProfile() {
  static PlayerProfileRecord record;
  return record;
}

bool ReadPlayerProfile(const std::u16string& name, PlayerProfileRecord* record) {
  if (record == nullptr) return false;
  const bool ok = WithProfile(name, [&] {
    // Values are gathered in a local record and copied out at the end, so the caller's record is
    // untouched when the profile does not exist.
    PlayerProfileRecord r;
    r.profileName = name;
    ReadWide("creature name", kCreatureNameLimit, &r.creatureName);
    ReadWide("login name", kCreatureNameLimit * 4, &r.loginName);
    std::vector<uint8_t> bytes(kPasswordBytes, 0);
    uint32_t length = kPasswordBytes;
    std::string password;
    // The store puts the real byte count in `length`, and only that many bytes are decoded. A
    // missing or undecodable password leaves the field empty and does not fail the read.
    if (TWNetGetCurrentProfileData("login password", bytes.data(), &length) == TW_OK &&
        TWMail::DecodeMemory(bytes.data(), length, &password))
      r.loginPassword = FromUtf8(password);
    r.playerSymbol = ReadUlong("player symbol", 0);
    r.stuff = ReadUlong("stuff", 0);
    r.timeStarted = ReadUlong("timestarted", 0);
    r.saves = ReadUlong("numberofsaves", 0);
    r.loads = ReadUlong("numberofloads", 0);
    r.pitchAboutCentre = ReadUlong("pitchaboutcentre", 0);
    r.pushScroll = ReadUlong("pushscroll", 0);
    r.handOrientation = ReadUlong("HAND_ORIENTATION", 0);
    r.forceFeedback = ReadUlong("IMMERSION_KEY", 1);
    if (g_hooks->HasHelpSystem()) g_hooks->LoadHelpStatistics(name);
    *record = r;
    return true;
  });
  // Sent after the switch back and even after a failed read, so the listener hears the name that
  // is really current, not the one just read.
  g_hooks->UpdateProfileName(TWNetGetCurrentUsedProfile());
  return ok;
}

bool WritePlayerProfile(const PlayerProfileRecord& record) {
  const bool written = WithProfile(record.profileName, [&] {
    // The results are joined with &=, which does not short-circuit: a failed value does not stop
    // the later ones from being written, but it makes the whole write report false and skips the
    // steps after it.
    bool ok = TWNetSetCurrentProfileString("creature name", record.creatureName) == TW_OK;
    ok &= TWNetSetCurrentProfileString("login name", record.loginName) == TW_OK;
    const std::vector<uint8_t> stored = TWMail::EncodeMemory(ToUtf8(record.loginPassword), kLoginPasswordParameter);
    ok &= TWNetSetCurrentProfileData("login password", stored.data(), static_cast<uint32_t>(stored.size())) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("stuff", record.stuff) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("player symbol", record.playerSymbol) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("timestarted", record.timeStarted) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("numberofsaves", record.saves) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("numberofloads", record.loads) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("pitchaboutcentre", record.pitchAboutCentre) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("pushscroll", record.pushScroll) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("IMMERSION_KEY", record.forceFeedback) == TW_OK;
    ok &= TWNetSetCurrentProfileUlong("HAND_ORIENTATION", record.handOrientation) == TW_OK;
    if (g_hooks->HasHelpSystem()) g_hooks->SaveHelpStatistics(record.profileName);
    return ok;
  });
  if (!written) return false;
  g_hooks->UpdateProfileName(TWNetGetCurrentUsedProfile());
  ApplyProfileSettings(record, false);
  return true;
}

bool UsePlayerProfile(const std::u16string& name) {
  if (TWNetUseProfile(name) != TW_OK) return false;
  if (!ReadPlayerProfile(name, &CurrentPlayerProfile())) return false;
  // The bindings come from the current profile, so this must follow the switch at the top.
  if (GGame* game = TheGame()) game->keyBindings.LoadFromProfile();
  ApplyProfileSettings(CurrentPlayerProfile(), true);
  return true;
}

bool UseRegistryPlayerProfile() {
  std::u16string name;
  if (TWNetGetCurrentProfileNameFromRegistry(&name) != TW_OK || name.empty()) return false;
  if (!UsePlayerProfile(name)) return false;
  // Writing back stores the defaults for values the profile lacked. It also applies the settings a
  // second time, now without the mirror condition.
  return WritePlayerProfile(CurrentPlayerProfile());
}

ProfileSettingsHooks& TheProfileSettingsHooks() { return *g_hooks; }

void SetProfileSettingsHooks(ProfileSettingsHooks* hooks) { g_hooks = hooks != nullptr ? hooks : &g_defaultHooks; }

// The pitch setting is passed on inverted: a stored 0 gives true. The help system's effects are
// stopped before their level changes.
void ApplyProfileSettings(const PlayerProfileRecord& record, bool onlyWhenMirrorMatches) {
  ProfileSettingsHooks& h = *g_hooks;
  h.SetPitchPivot(record.pitchAboutCentre == 0);
  h.SetEdgeScroll(record.pushScroll != 0);
  if (h.HasHelpSystem()) {
    h.StopAllForceEffects();
    h.SetForceFeedbackLevel(record.forceFeedback);
  }
  // The value sent is the inverse of the stored orientation. When a profile is made current with
  // orientation 0, a hand whose mirrored flag is 0 is sent 1, and one whose flag is 1 is sent
  // nothing.
  if (h.GameInProgress() && h.LocalHandExists() &&
      (!onlyWhenMirrorMatches || h.LocalHandMirrored() == record.handOrientation))
    h.SendHandOrientation(record.handOrientation == 0 ? 1 : 0);
  if (h.GameInProgress() && !h.NetworkedGame()) h.NameLocalCreature(record.creatureName);
}

std::u16string GetCurrentProfileName() { return TWNetGetCurrentUsedProfile(); }

int32_t GetProfileIndex(const std::u16string& name) {
  const std::vector<std::u16string> list = TWNetGetProfileList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == name) return static_cast<int32_t>(i);
  return -1;
}

int32_t GetProfileCount() { return static_cast<int32_t>(TWNetGetProfileCount()); }

// The list is fetched anew on each call, so an index from GetProfileIndex holds only until
// profiles are added or removed.
std::u16string GetProfileName(int32_t index) {
  const std::vector<std::u16string> list = TWNetGetProfileList();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return std::u16string();
  return list[static_cast<size_t>(index)];
}

bool CreateDefaultProfile(const std::u16string& name) { return TWNetCreateDefaultProfile(name) == TW_OK; }

bool ProfileExists(const std::u16string& name) { return TWNetCheckProfileExists(name); }

bool DeleteProfile(const std::u16string& name, const std::string& mindFolder) {
  if (!TWNetCheckProfileExists(name)) return false;
  std::u16string file;
  // The file name is stored in the profile itself, so it must be read before the profile is
  // deleted.
  WithProfile(name, [&] { return ReadWide("file", 261, &file); });
  const std::string bare = ToUtf8(file);
  if (IsBareFileName(bare)) {
    // A copy of the creature's files still on its way to the disk would
    // bring the deleted one back.
    CreatureFileWritesWait();
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::path(mindFolder) / bare;
    // Write permission is added first because a read-only file can refuse removal on Windows.
    // Errors go to `ec` and are ignored: a missing file does not keep the profile from being
    // deleted.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove(path, ec);
  }
  return TWNetDeleteProfile(name) == TW_OK;
}
