// The profile store: typed values round-trip through the profile files, the
// current profile is remembered in the registry store, names become safe
// folder keys, and a damaged file reads as no profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/win/registry.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class ProfileStore : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RegistrySetStorePath((dir_ / "registry").string());
    TWNetSetProfileRoot("");  // the default: beside the registry store
  }
  void TearDown() override {
    platform::RegistrySetStorePath("");
    TWNetSetProfileRoot("");
  }
  testsupport::TempDir tmp_{"veldmark-profiles"};
  const std::filesystem::path& dir_ = tmp_.Path();
};

}  // namespace

TEST_F(ProfileStore, ProfilesLiveBesideTheRegistryStore) {
  EXPECT_EQ(fs::path(TWNetGetProfileRoot()), dir_ / "profiles");
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Anna"), TW_OK);
  EXPECT_TRUE(fs::is_regular_file(dir_ / "profiles" / "Anna" / "profile"));
  EXPECT_EQ(TWNetCreateDefaultProfile(u"anna"), TW_FAIL);  // the key is taken, whatever the case
  EXPECT_TRUE(TWNetCheckProfileExists(u"ANNA"));
  EXPECT_EQ(TWNetGetProfileCount(), 1u);
}

TEST_F(ProfileStore, TypedValuesRoundTrip) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Zo\u00eb"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Zo\u00eb"), TW_OK);
  const std::u16string text = u"r\u00e9sum\u00e9 \u6f22";
  const std::vector<uint8_t> blob = {0, 1, 2, 0xFF, 0x80, 0};
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 0xDEADBEEFu), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileDouble("READ_SPEED", -0.1), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileString("login name", text), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileData("friendlist", blob.data(), static_cast<uint32_t>(blob.size())), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileData("empty", nullptr, 0), TW_OK);

  uint32_t u = 0;
  double d = 0.0;
  EXPECT_EQ(TWNetGetCurrentProfileUlong("autosave", &u), TW_OK);  // names ignore letter case
  EXPECT_EQ(u, 0xDEADBEEFu);
  EXPECT_EQ(TWNetGetCurrentProfileDouble("READ_SPEED", &d), TW_OK);
  EXPECT_EQ(d, -0.1);
  char16_t wide[32];
  uint32_t units = 32;
  EXPECT_EQ(TWNetGetCurrentProfileString("login name", wide, &units), TW_OK);
  EXPECT_EQ(std::u16string(wide), text);
  EXPECT_EQ(units, text.size() + 1);
  uint8_t bytes[16];
  uint32_t size = sizeof(bytes);
  EXPECT_EQ(TWNetGetCurrentProfileData("friendlist", bytes, &size), TW_OK);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + size), blob);
  size = 0;
  EXPECT_EQ(TWNetGetCurrentProfileData("empty", nullptr, &size), TW_OK);
  EXPECT_EQ(size, 0u);

  // Replacing keeps one value; the type follows the last write.
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 1), TW_OK);
  EXPECT_EQ(TWNetGetCurrentProfileUlong("AUTOSAVE", &u), TW_OK);
  EXPECT_EQ(u, 1u);
}

TEST_F(ProfileStore, MissingWrongTypeAndShortBuffersFailWithoutWriting) {
  uint32_t u = 7;
  EXPECT_EQ(TWNetGetCurrentProfileUlong("AUTOSAVE", &u), TW_ERROR);  // no current profile
  EXPECT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 1), TW_ERROR);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Bo"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Bo"), TW_OK);
  EXPECT_EQ(TWNetGetCurrentProfileUlong("AUTOSAVE", &u), TW_FAIL);
  EXPECT_EQ(u, 7u);
  ASSERT_EQ(TWNetSetCurrentProfileString("name", u"long text"), TW_OK);
  EXPECT_EQ(TWNetGetCurrentProfileUlong("name", &u), TW_FAIL);
  char16_t small[4] = {u'x', 0, 0, 0};
  uint32_t units = 4;
  EXPECT_EQ(TWNetGetCurrentProfileString("name", small, &units), TW_FAIL);
  EXPECT_EQ(units, 10u);  // what it needs
  EXPECT_EQ(small[0], u'x');
  EXPECT_EQ(TWNetSetCurrentProfileUlong("", 1), TW_ERROR);
  EXPECT_EQ(TWNetUseProfile(u"Nobody"), TW_FAIL);
}

TEST_F(ProfileStore, CurrentProfileIsRememberedInTheRegistry) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"First"), TW_OK);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Second"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Second"), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("HELP_LEVEL", 3), TW_OK);
  std::string stored;
  ASSERT_EQ(platform::RegistryReadString(platform::RegRoot::CurrentUser, kProfileRegistryKey, "CurrentProfile",
                                         &stored),
            platform::RegResult::Ok);
  EXPECT_EQ(stored, "Second");

  TWNetSetProfileRoot("");  // a fresh run: nothing in use
  EXPECT_TRUE(TWNetGetCurrentUsedProfile().empty());
  std::u16string remembered;
  ASSERT_EQ(TWNetGetCurrentProfileNameFromRegistry(&remembered), TW_OK);
  EXPECT_EQ(remembered, u"Second");
  ASSERT_EQ(TWNetUseProfile(), TW_OK);
  EXPECT_EQ(TWNetGetCurrentUsedProfile(), u"Second");
  uint32_t level = 0;
  EXPECT_EQ(TWNetGetCurrentProfileUlong("HELP_LEVEL", &level), TW_OK);
  EXPECT_EQ(level, 3u);

  // The local session logs in with the current profile's name.
  TWNetBase base;
  ASSERT_EQ(TWNetBase::OpenLocalSession(&base, 0), TW_OK);
  EXPECT_EQ(base.GetUser()->GetName(), u"Second");

  ASSERT_EQ(TWNetDeleteProfile(u"Second"), TW_OK);
  EXPECT_TRUE(TWNetGetCurrentUsedProfile().empty());
  EXPECT_EQ(TWNetUseProfile(), TW_FAIL);  // remembered, but gone
}

TEST_F(ProfileStore, NamesBecomeSafeFolderKeys) {
  struct Case {
    std::u16string name;
    std::string key;
  } cases[] = {
      {u"Bob99", "Bob99"},
      {u"..", "_002e_002e"},
      {u"a/b\\c", "a_002fb_005cc"},
      {u"x y", "x_0020y"},
      {u"\u00e9", "_00e9"},
      {u"", ""},
      {std::u16string(kProfileNameMax + 1, u'a'), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProfileNameToKey(c.name), c.key);
  EXPECT_EQ(TWNetCreateDefaultProfile(u""), TW_ERROR);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"../../evil"), TW_OK);
  EXPECT_FALSE(fs::exists(dir_ / "evil"));
  EXPECT_EQ(TWNetGetProfileList(), std::vector<std::u16string>{u"../../evil"});
}

TEST_F(ProfileStore, DamagedFileReadsAsNoProfileAndIsKept) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Cat"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Cat"), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 1), TW_OK);
  const fs::path file = dir_ / "profiles" / "Cat" / "profile";
  const auto full = fs::file_size(file);
  for (std::uintmax_t cut : {std::uintmax_t{0}, std::uintmax_t{3}, std::uintmax_t{13}, full - 1}) {
    fs::resize_file(file, cut);
    uint32_t u = 0;
    EXPECT_EQ(TWNetGetCurrentProfileUlong("AUTOSAVE", &u), TW_ERROR) << cut;
    EXPECT_EQ(TWNetSetCurrentProfileUlong("AUTOSAVE", 2), TW_ERROR) << cut;  // not overwritten
    EXPECT_EQ(fs::file_size(file), cut);
    EXPECT_EQ(TWNetGetProfileCount(), 0u);
  }
  // A count that lies about the values behind it.
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write("VMPF\x01\x00\x00\x00\x01\x00\x00\x00" "C\x00" "\xff\xff\xff\x7f", 18);
  EXPECT_EQ(TWNetGetProfileCount(), 0u);
}

namespace {

// A profile file in the store's layout, with values given as (type, name, data).
struct FileValue {
  uint8_t type;
  std::string name;
  std::vector<uint8_t> data;
};
void WriteProfileFile(const fs::path& file, const std::u16string& name, const std::vector<FileValue>& values) {
  std::vector<uint8_t> out = {'V', 'M', 'P', 'F', 1, 0, 0, 0};
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(static_cast<uint32_t>(name.size()));
  for (char16_t unit : name) {
    out.push_back(static_cast<uint8_t>(unit));
    out.push_back(static_cast<uint8_t>(unit >> 8));
  }
  put32(static_cast<uint32_t>(values.size()));
  for (const FileValue& v : values) {
    out.push_back(v.type);
    out.push_back(static_cast<uint8_t>(v.name.size()));
    out.push_back(0);
    out.insert(out.end(), v.name.begin(), v.name.end());
    put32(static_cast<uint32_t>(v.data.size()));
    out.insert(out.end(), v.data.begin(), v.data.end());
  }
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

}  // namespace

TEST_F(ProfileStore, AFileNamingAnotherProfileIsNotThatFoldersProfile) {
  // "Fuzz"'s folder holds a file whose name is "f", "\0", "zz": it is not the
  // profile "Fuzz", and using it must not make a profile current whose
  // reads and writes lead nowhere.
  WriteProfileFile(dir_ / "profiles" / "Fuzz" / "profile", std::u16string(u"f\0zz", 4), {});
  EXPECT_EQ(TWNetGetProfileCount(), 0u);
  EXPECT_EQ(TWNetUseProfile(u"Fuzz"), TW_FAIL);
  EXPECT_TRUE(TWNetGetCurrentUsedProfile().empty());
  // Nor through the name the registry remembers.
  ASSERT_EQ(platform::RegistryWriteString(platform::RegRoot::CurrentUser, kProfileRegistryKey, "CurrentProfile",
                                          "Fuzz"),
            platform::RegResult::Ok);
  EXPECT_EQ(TWNetUseProfile(), TW_FAIL);
  EXPECT_TRUE(TWNetGetCurrentUsedProfile().empty());
}

TEST_F(ProfileStore, AValueStoredTwiceIsWrittenWhereItIsRead) {
  // Names ignore letter case, so a file can hold one name twice; a write
  // must change the value that reads find, or it is lost.
  WriteProfileFile(dir_ / "profiles" / "Dan" / "profile", u"Dan",
                   {{1, "Volume", {100, 0, 0, 0}}, {1, "VOLUME", {5, 0, 0, 0}}});
  ASSERT_EQ(TWNetUseProfile(u"Dan"), TW_OK);
  uint32_t volume = 0;
  ASSERT_EQ(TWNetGetCurrentProfileUlong("volume", &volume), TW_OK);
  EXPECT_EQ(volume, 100u);
  ASSERT_EQ(TWNetSetCurrentProfileUlong("volume", 7), TW_OK);
  ASSERT_EQ(TWNetGetCurrentProfileUlong("Volume", &volume), TW_OK);
  EXPECT_EQ(volume, 7u);
}
