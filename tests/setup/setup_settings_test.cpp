/*
 * Checks how setup choices travel between the registry, the dialog, the profile files and the
 * command line. Most tests seed a private store, build a SetupDialog with CreateWith, act on it,
 * call SaveAndExit and then read the store again through the fixture. The parameterized tests run
 * once for each edition, with a matching device list. The mail tests load one record per profile,
 * change it and load it again, and also look at the raw file for readable text. Store path,
 * profile root and edition suffix are process-wide, so the order of the switching calls matters.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/net/mail_encoding.h"
#include "platform/net/profiles.h"
#include "platform/win/registry.h"
#include "setup/setup_cli.h"
#include "setup/setup_dialog.h"
#include "tests/setup/setup_fixture.h"

using namespace setup;

namespace {

// The list starts with 640 x 480, so a default of 800 x 600 cannot come from simply taking the
// first mode. 800 x 600 is there at 16 and 32 bits, so the default depth of 16 is a real choice
// too.
DisplayDevice Device800() {
  RawDevice raw;
  raw.driverDescription = "Test adapter";
  raw.identifierDescription = "Test adapter";
  raw.modes = {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 16}};
  return BuildDeviceList({raw})[0];
}

std::vector<DisplayDevice> DevicesFor(Edition edition) {
  return edition == Edition::Base ? std::vector<DisplayDevice>{Device800()}
                                  : std::vector<DisplayDevice>{WenmarshDevice()};
}

class SetupSettingsTest : public SetupStoreTest, public ::testing::WithParamInterface<Edition> {};

}  // namespace

TEST(SetupRatingTest, DetailIndexFollowsTheProcessorRating) {
  // The pairs sit on both sides of each step: 359 gives 1 and 360 gives 2, 419 gives 2 and 420
  // gives 3, 640 gives 3 and 641 gives 4. Moving a limit by one breaks a pair.
  const std::pair<std::int64_t, std::uint32_t> cases[] = {
      {100, 1}, {359, 1}, {360, 2}, {400, 2}, {419, 2}, {420, 3}, {640, 3}, {641, 4}, {3000, 4}};
  for (auto [mhz, detail] : cases) EXPECT_EQ(DetailIndexForRating(mhz), detail) << mhz;
}

TEST_P(SetupSettingsTest, SaveAndExitWithNoSettingsWritesTheDefaults) {
  const Edition edition = GetParam();
  SetupTexts texts(edition);
  // The fixture has set the rating to 400, which lies between 360 and 419, hence the detail index
  // 2 expected below.
  SetupDialog dialog(edition, texts, MeasureProcessorMHz());
  ASSERT_TRUE(dialog.CreateWith(true, DevicesFor(edition)));
  // The detail list offers five entries with "Medium Detail" selected.
  ASSERT_EQ(dialog.DetailItems().size(), 5u);
  EXPECT_EQ(dialog.DetailItems()[0], edition == Edition::Base ? "Lowest Detail" : "Minimum Detail");
  EXPECT_EQ(dialog.DetailItems()[4], "Maximum Detail");
  EXPECT_EQ(dialog.DetailSelection(), 2);
  ASSERT_TRUE(dialog.SaveAndExit());

  EXPECT_EQ(SetupValue("ScreenW"), 800u);
  EXPECT_EQ(SetupValue("ScreenH"), 600u);
  EXPECT_EQ(SetupValue("ScreenD"), 16u);
  EXPECT_EQ(SetupValue("detailidx"), 2u);
  EXPECT_EQ(SetupValue("maxdetailidx"), 5u);
  EXPECT_EQ(SetupValue("FullScreen"), 1u);
  for (const char* name : {"Fog", "UseSmallBump", "UseHighTexture", "Clouds", "CloudShadows", "ShadowsOnObjects",
                           "Reflections", "Weather", "LandRef", "FixeLand", "Light", "HardwareTnL", "RainSplash",
                           "CitadelGlows", "CitadelLightmaps", "CitadelPeople", "CitadelReflections",
                           "CitadelVolumeLight", "UseInternetWeatherSystem"}) {
    EXPECT_EQ(SetupValue(name), 0u) << name;
  }
  // NoAudio lives under the audio key and is text, unlike the DWORD switches above, so it needs
  // its own read.
  std::string noAudio;
  ASSERT_EQ(platform::RegistryReadString(platform::RegRoot::CurrentUser, kAudioKey, "NoAudio", &noAudio),
            platform::RegResult::Ok);
  EXPECT_EQ(noAudio, "FALSE");
  // Starting at -1 keeps the expected 0.0 from being mistaken for a variable nobody filled.
  double tiling = -1;
  ASSERT_EQ(platform::RegistryReadDouble(platform::RegRoot::CurrentUser, kSetupKey, "WaterTiling", &tiling),
            platform::RegResult::Ok);
  EXPECT_EQ(tiling, 0.0);
  // The expansion neither reads nor writes two of the base game's values.
  EXPECT_EQ(HasSetupValue("ShadowsOnLandscape"), edition == Edition::Base);
  EXPECT_EQ(HasSetupValue("MaxObjectDistanceF"), edition == Edition::Base);
}

TEST_P(SetupSettingsTest, AdvancedOkSetsCustomDetailAndSwitchesHardwareTnLOff) {
  const Edition edition = GetParam();
  // The store starts with 1, so the 0 found at the end must come from confirming the advanced
  // options. The next test shows that the 1 stays without that.
  ASSERT_EQ(platform::RegistryWriteDWord(platform::RegRoot::CurrentUser, kSetupKey, "HardwareTnL", 1),
            platform::RegResult::Ok);
  SetupTexts texts(edition);
  SetupDialog dialog(edition, texts, 400);
  ASSERT_TRUE(dialog.CreateWith(true, DevicesFor(edition)));
  AdvancedOptions options = dialog.AdvancedValues();
  options.clouds = true;
  options.cloudShadows = true;
  // The dialog holds the tiling as a percentage and the registry as a fraction: 50 here is read
  // back as 0.5.
  options.waterTiling = 50;
  dialog.ConfirmAdvanced(options);
  dialog.ConfirmAdvanced(dialog.AdvancedValues());  // twice: still 6 and 5
  ASSERT_EQ(dialog.DetailItems().size(), 6u);
  // The custom entry is appended after the five standard ones, so its index is 5 and the list has
  // to hold at least 6 entries for the stored index to be valid.
  EXPECT_EQ(dialog.DetailSelection(), 5);
  EXPECT_EQ(dialog.DetailItems()[5], "Custom Detail [Advanced]");
  ASSERT_TRUE(dialog.SaveAndExit());
  EXPECT_EQ(SetupValue("detailidx"), 5u);
  EXPECT_GE(SetupValue("maxdetailidx"), 6u);
  EXPECT_EQ(SetupValue("HardwareTnL"), 0u);
  EXPECT_EQ(SetupValue("Clouds"), 1u);
  EXPECT_EQ(SetupValue("CloudShadows"), 1u);
  double tiling = 0;
  platform::RegistryReadDouble(platform::RegRoot::CurrentUser, kSetupKey, "WaterTiling", &tiling);
  EXPECT_EQ(tiling, 0.5);
}

TEST_P(SetupSettingsTest, StoredValuesSurviveWhenTheAdvancedDialogIsNotConfirmed) {
  const Edition edition = GetParam();
  auto root = platform::RegRoot::CurrentUser;
  platform::RegistryWriteDWord(root, kSetupKey, "HardwareTnL", 1);
  // Seven entries make 6 the last valid index, which is the "SUPER Detail!" entry expected below.
  // A dialog that cut the list to its standard five would lose the selection.
  platform::RegistryWriteDWord(root, kSetupKey, "maxdetailidx", 7);
  platform::RegistryWriteDWord(root, kSetupKey, "detailidx", 6);
  platform::RegistryWriteDWord(root, kSetupKey, "ScreenW", 1024);
  platform::RegistryWriteDWord(root, kSetupKey, "ScreenH", 768);
  platform::RegistryWriteString(root, kAudioKey, "NoAudio", "true");  // any letter case reads as set
  SetupTexts texts(edition);
  SetupDialog dialog(edition, texts, 400);
  ASSERT_TRUE(dialog.CreateWith(true, DevicesFor(edition)));
  EXPECT_EQ(dialog.Settings().noAudio, 1u);
  EXPECT_EQ(dialog.DetailItems().back(), "SUPER Detail!");
  // The selection is an index into the list, so the text is looked up instead of relying on a
  // fixed position, which differs with the device's modes.
  EXPECT_EQ(dialog.ResolutionItems()[static_cast<std::size_t>(dialog.ResolutionSelection())], "1024 x 768");
  ASSERT_TRUE(dialog.SaveAndExit());
  EXPECT_EQ(SetupValue("HardwareTnL"), 1u);
  EXPECT_EQ(SetupValue("detailidx"), 6u);
  EXPECT_EQ(SetupValue("ScreenW"), 1024u);
  std::string noAudio;
  platform::RegistryReadString(root, kAudioKey, "NoAudio", &noAudio);
  // The value went in as "true" and comes out in capitals: saving writes the setting anew even
  // when the user changed nothing.
  EXPECT_EQ(noAudio, "TRUE");
}

// The returned words become the ending of each test's name, so they must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(BothEditions, SetupSettingsTest, ::testing::Values(Edition::Base, Edition::Wenmarsh),
                         [](const auto& info) { return info.param == Edition::Base ? "Base" : "Wenmarsh"; });

TEST_F(SetupStoreTest, SaveFailsWhenTheRegistryCannotBeWritten) {
  // A plain file stands where a folder is needed, so nothing can be created below it. Unlike
  // taking away write permission, this also stops a user with full rights.
  TempDir::Write(dir_.File("blocker"), "a file where the store's folder should be");
  platform::RegistrySetStorePath(dir_.File("blocker") + "/registry");
  SetupTexts texts(Edition::Base);
  SetupDialog dialog(Edition::Base, texts, 400);
  ASSERT_TRUE(dialog.CreateWith(true, {Device800()}));
  EXPECT_FALSE(dialog.SaveAndExit());
  EXPECT_EQ(texts.Get(58), "Cannot write to the registry, please check your access priviledges.");
}

TEST_F(SetupStoreTest, ProfileMailValuesRoundTripAndAreNotStoredInTheClear) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Alice"), TW_OK);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Bob"), TW_OK);
  // Bob is made current while only Alice's record is changed below. Saving therefore has to reach
  // a profile that is not the current one and must still leave Bob current.
  ASSERT_EQ(TWNetUseProfile(u"Bob"), TW_OK);

  std::vector<ProfileMailSettings> records = LoadProfileMailSettings();
  ASSERT_EQ(records.size(), 2u);
  // Newest first: the reverse of the profile list's order.
  EXPECT_EQ(records[0].profileName, u"Bob");
  EXPECT_EQ(records[1].profileName, u"Alice");
  EXPECT_TRUE(records[1].password.empty());
  records[1].grabEmail = 1;
  records[1].useOutlook = 1;
  records[1].serverName = "pop.example.org";
  records[1].userName = "alice";
  records[1].password = "s3cret pass&word";
  // Both records are passed back, though only Alice's was edited; Bob's empty server name is
  // checked later to show that values do not spill from one profile to another.
  ASSERT_TRUE(SaveProfileMailSettings(records));

  std::vector<ProfileMailSettings> again = LoadProfileMailSettings();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[1].grabEmail, 1u);
  EXPECT_EQ(again[1].useOutlook, 1u);
  EXPECT_EQ(again[1].serverName, "pop.example.org");
  EXPECT_EQ(again[1].userName, "alice");
  EXPECT_EQ(again[1].password, "s3cret pass&word");
  EXPECT_TRUE(again[0].serverName.empty());
  // Visiting the profiles leaves the current one as it was.
  std::u16string current;
  ASSERT_EQ(TWNetGetCurrentProfileNameFromRegistry(&current), TW_OK);
  EXPECT_EQ(current, u"Bob");

  // The profile file holds the obfuscated form only.
  std::string file = TempDir::Read(TWNetGetProfileRoot() + "/" + ProfileNameToKey(u"Alice") + "/profile");
  // An empty string would pass both searches below without proving anything, so the file must have
  // been found and read first.
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_EQ(file.find("pop.example.org"), std::string::npos);
}

TEST(MailEncodingTest, DecodeRefusesDamagedData) {
  std::vector<std::uint8_t> data = TWMail::EncodeMemory("password", TWMail::kPasswordParameter);
  std::string text;
  ASSERT_TRUE(TWMail::DecodeMemory(data.data(), data.size(), &text));
  EXPECT_EQ(text, "password");
  std::vector<std::uint8_t> damaged = data;
  // One flipped bit leaves the length as it was, so the decoder has to notice the damage from the
  // content.
  damaged[4] ^= 0x40;
  EXPECT_FALSE(TWMail::DecodeMemory(damaged.data(), damaged.size(), &text));
  // text still held "password" from the good decode, so a refused decode must clear it; callers
  // never see an old result.
  EXPECT_TRUE(text.empty());
  // The undamaged data is used here, with only its first three bytes offered.
  EXPECT_FALSE(TWMail::DecodeMemory(data.data(), 3, &text));  // truncated
  const std::uint8_t plain[] = {'a', 'b', 'c', 0, 0};
  EXPECT_FALSE(TWMail::DecodeMemory(plain, sizeof plain, &text));  // not this encoding
}

TEST_F(SetupStoreTest, TheExpansionKeepsProfilesOfItsOwn) {
  TWNetSetProfileRoot("");  // default folders beside the store: "profiles" and "profilesXW"
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Base player"), TW_OK);
  // From here the profile calls work on the expansion's set, until the edition is switched again.
  // The count of 0 shows that the base player just created is not seen.
  UseEditionProfiles(Edition::Wenmarsh);
  EXPECT_EQ(TWNetGetProfileCount(), 0u);
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Marsh player"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Marsh player"), TW_OK);
  UseEditionProfiles(Edition::Base);
  std::u16string current;
  // No base profile was ever made current, so the call has to fail. If the editions shared that
  // value, it would return "Marsh player".
  EXPECT_NE(TWNetGetCurrentProfileNameFromRegistry(&current), TW_OK);  // the base game's current is untouched
  ASSERT_EQ(TWNetGetProfileList().size(), 1u);
  EXPECT_EQ(TWNetGetProfileList()[0], u"Base player");
}

TEST_F(SetupStoreTest, CommandLineSetsDumpsAndSaves) {
  ASSERT_EQ(TWNetCreateDefaultProfile(u"Carol"), TW_OK);
  ASSERT_EQ(TWNetUseProfile(u"Carol"), TW_OK);
  // The password is taken from this line without its line end, as the stored "hunter2" shows
  // further down.
  std::istringstream in("hunter2\n");
  std::ostringstream out, err;
  int rc = RunCommandLine(Edition::Base,
                          {"--set", "Fog=1", "--set", "NoAudio=true", "--mail", "GrabEmail=1", "--mail",
                           "POP3UserName=carol", "--mail-password-stdin", "--dump", "--save"},
                          in, out, err);
  ASSERT_EQ(rc, 0) << err.str();
  // The line end is part of the search, so a value such as 10 would not pass for 1.
  EXPECT_NE(out.str().find("Fog=1\n"), std::string::npos);
  EXPECT_NE(out.str().find("NoAudio=TRUE\n"), std::string::npos);
  EXPECT_NE(out.str().find("detailidx=2\n"), std::string::npos);
  EXPECT_EQ(out.str().find("hunter2"), std::string::npos);  // mail texts are never printed
  EXPECT_EQ(out.str().find("carol\""), std::string::npos);
  EXPECT_EQ(SetupValue("Fog"), 1u);
  std::vector<ProfileMailSettings> records = LoadProfileMailSettings();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].password, "hunter2");
  EXPECT_EQ(records[0].userName, "carol");
  EXPECT_EQ(records[0].grabEmail, 1u);

  std::ostringstream out2, err2;
  // A depth that is not accepted, an unknown value name and an unknown option all give 2. None of
  // them asks for a password, so it does not matter that the input has been read already.
  EXPECT_EQ(RunCommandLine(Edition::Base, {"--set", "ScreenD=12"}, in, out2, err2), 2);
  EXPECT_EQ(RunCommandLine(Edition::Base, {"--set", "NoSuchValue=1"}, in, out2, err2), 2);
  EXPECT_EQ(RunCommandLine(Edition::Base, {"--bogus"}, in, out2, err2), 2);
}
