#include "beastpost/creature_files.h"

#include "platform/net/profiles.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/module.h"
#include "platform/win/wide.h"

namespace beastpost {
namespace {

constexpr const char* kProductKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\";
constexpr const char* kProfilesKey = "Software\\Tarnwick Studios Ltd\\Veldmark\\TWMultiplayer\\Profiles\\";

// Reads with root kind 0 and puts the previous kind back.
class RootKindZero {
 public:
  RootKindZero() : previous_(TWRegistryGetCurrentKey()) { TWRegistrySetCurrentKey(0); }
  ~RootKindZero() { TWRegistrySetCurrentKey(previous_); }

 private:
  int previous_;
};

bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

}  // namespace

std::string GameFolder() {
  std::string folder;
  {
    RootKindZero root;
    char text[200] = {};
    if (RegistryRetrieveString(kProductKey, "GameDir", text, sizeof text) == TW_OK) folder = text;
  }
  if (folder.empty()) {
    std::string exe = platform::ExecutablePath();
    std::size_t slash = exe.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    folder = exe.substr(0, slash + 1) + "..";
  }
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

bool CreatureFilesFor(const std::u16string& profile, const std::string& gameFolder, CreatureFiles* out) {
  const std::string key = ProfileNameToKey(profile);
  if (key.empty() || gameFolder.empty()) return false;
  const std::u16string previous = TWNetGetCurrentUsedProfile();
  bool ok = TWNetUseProfile(profile, false) == TW_OK;
  std::string file;
  if (ok) {
    char16_t buffer[1000];
    std::uint32_t length = 1000;
    ok = TWNetGetCurrentProfileString("file", buffer, &length) == TW_OK;
    if (ok) file = platform::Utf16ToUtf8(buffer);
  }
  if (!previous.empty()) TWNetUseProfile(previous, false);
  if (!ok || !PlainFileName(file)) return false;
  out->picture = gameFolder + "Profiles/" + key + "/creature.twp";
  out->mind = gameFolder + "Scripts/CreatureMind/" + file;
  out->physique = gameFolder + "Scripts/CreatureMind/Physique" + file;
  return true;
}

std::string LoginNameFor(const std::u16string& profile) {
  const std::string key = ProfileNameToKey(profile);
  if (key.empty()) return std::string();
  RootKindZero root;
  char16_t name[51] = {};
  if (RegistryRetrieveWString((std::string(kProfilesKey) + key + "\\").c_str(), "login name", name, 51) != TW_OK) {
    return std::string();
  }
  return platform::Utf16ToUtf8(name);
}

}  // namespace beastpost
