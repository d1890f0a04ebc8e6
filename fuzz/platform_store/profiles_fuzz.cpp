// A player profile file over arbitrary bytes, laid down as the profile
// "Fuzz". Listing never names a profile whose file is not its own; a profile
// that can be used is the one asked for; values written to it read back as
// written (whatever names the file already held) and the file still reads
// afterwards. A file that does not read is never written over.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/scratch_dir.h"
#include "platform/net/profiles.h"
#include "platform/win/registry.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameKey(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzsupport::ScratchDir dir("profiles");
  static const bool ready = [] {
    platform::RegistrySetStorePath(dir.Path("registry"));
    return true;
  }();
  (void)ready;
  if (size > (1u << 16)) return 0;
  std::filesystem::remove(dir.Path("registry"));
  std::filesystem::remove_all(dir.Path("profiles"));
  std::filesystem::create_directories(dir.Path("profiles/Fuzz"));
  TWNetSetProfileRoot(dir.Path("profiles"));  // also forgets the current profile
  const std::string file = dir.Write("profiles/Fuzz/profile", data, size);

  for (const std::u16string& name : TWNetGetProfileList()) Require(SameKey(ProfileNameToKey(name), "Fuzz"));

  if (TWNetUseProfile(u"Fuzz") != TW_OK) {
    Require(TWNetSetCurrentProfileUlong("Volume", 7) == TW_ERROR);
    Require(ReadAll(file) == std::string(reinterpret_cast<const char*>(data), size));
    return 0;
  }
  Require(SameKey(ProfileNameToKey(TWNetGetCurrentUsedProfile()), "Fuzz"));

  // Round trips through names the file may already hold, in any letter case.
  Require(TWNetSetCurrentProfileUlong("Volume", 7) == TW_OK);
  std::uint32_t number = 0;
  Require(TWNetGetCurrentProfileUlong("VOLUME", &number) == TW_OK && number == 7);
  Require(TWNetSetCurrentProfileString("Name", u"fuzz") == TW_OK);
  char16_t text[8] = {};
  std::uint32_t length = 8;
  Require(TWNetGetCurrentProfileString("name", text, &length) == TW_OK && length == 5 &&
          std::u16string(text) == u"fuzz");
  const std::uint8_t bytes[3] = {1, 2, 3};
  Require(TWNetSetCurrentProfileData("Keys", bytes, 3) == TW_OK);
  std::uint8_t got[3] = {};
  length = 3;
  Require(TWNetGetCurrentProfileData("keys", got, &length) == TW_OK && length == 3 && got[2] == 3);
  // The profile still reads and is still the one in use.
  Require(TWNetUseProfile() == TW_OK);
  Require(SameKey(ProfileNameToKey(TWNetGetCurrentUsedProfile()), "Fuzz"));
  return 0;
}
