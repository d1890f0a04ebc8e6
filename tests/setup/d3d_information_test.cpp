/*
 * Checks the path from raw display modes to the choices a setup dialog offers and stores.
 * BuildDeviceList filters the raw devices into resolution lists, and the dialog tests hand such
 * lists to CreateWith, so they don't depend on the graphics card present. Stored registry values
 * steer the first selections and SaveAndExit writes the final ones back, so a test must seed its
 * values before it creates the dialog. The last test covers the e-mail dialog, which edits the
 * caller's profile records in place.
 */
#include <gtest/gtest.h>

#include "setup/d3d_information.h"
#include "setup/setup_dialog.h"
#include "tests/setup/setup_fixture.h"

using namespace setup;

namespace {

std::vector<RawMode> CommonModes() {
  return {{640, 480, 16},   {640, 480, 32},   {800, 600, 16},   {1024, 768, 32},  {1024, 768, 16},
          {1280, 1024, 16}, {1280, 720, 32},  {1280, 960, 16},  {1600, 1200, 16}, {1600, 1200, 32},
          {512, 384, 16},   {800, 600, 24},   {800, 600, 8}};
}

// Prints the depths in a fixed order, whatever order the modes came in, and ends each size with a
// space that the expected strings must repeat: 640 x 480 with 16 and 32 bits reads "640x480:1632
// ".
std::string Sizes(const DisplayDevice& d) {
  std::string out;
  for (const DisplayResolution& r : d.resolutions) {
    out += std::to_string(r.width) + "x" + std::to_string(r.height) + ":";
    if (r.depth15) out += "15";
    if (r.depth16) out += "16";
    if (r.depth24) out += "24";
    if (r.depth32) out += "32";
    out += " ";
  }
  return out;
}

}  // namespace

TEST(D3DInformationTest, CardFamiliesWithholdTheirModes) {
  struct Case {
    const char* name;
    const char* driver;
    const char* identifier;
    bool primary;
    bool voodoo2, voodoo3, kyro;
    const char* sizes;
  };
  // Measured against the plain row, the voodoo2 add-on loses 1024 x 768 altogether, voodoo3 loses
  // 32 bits at every size but keeps 24, and the two kyro rows lose 32 bits only at 1600 x 1200.
  // The same voodoo2 card on the primary display is not flagged and loses nothing.
  const Case cases[] = {
      {"plain", "Mesa", "llvmpipe", true, false, false, false,
       "640x480:1632 800x600:1624 1024x768:1632 1280x960:16 1600x1200:1632 "},
      {"voodoo2 add-on", "3Dfx Voodoo2 Driver", "Voodoo2", false, true, false, false,
       "640x480:1632 800x600:1624 1280x960:16 1600x1200:1632 "},
      {"voodoo2 primary", "3dfx Voodoo2", "Voodoo2", true, false, false, false,
       "640x480:1632 800x600:1624 1024x768:1632 1280x960:16 1600x1200:1632 "},
      {"voodoo3", "3dfx", "3dfx VOODOO3 3000", true, false, true, false,
       "640x480:16 800x600:1624 1024x768:16 1280x960:16 1600x1200:16 "},
      {"kyro", "STMicro", "Hercules 3D Prophet KYRO II", true, false, false, true,
       "640x480:1632 800x600:1624 1024x768:1632 1280x960:16 1600x1200:16 "},
      {"powervr in any case", "NEC", "pOwErVr Series 3", true, false, false, true,
       "640x480:1632 800x600:1624 1024x768:1632 1280x960:16 1600x1200:16 "},
  };
  for (const Case& c : cases) {
    RawDevice raw;
    raw.driverDescription = c.driver;
    raw.identifierDescription = c.identifier;
    raw.onPrimaryDisplay = c.primary;
    raw.modes = CommonModes();
    DisplayDevice d = BuildDeviceList({raw})[0];
    EXPECT_EQ(d.voodoo2, c.voodoo2) << c.name;
    EXPECT_EQ(d.voodoo3, c.voodoo3) << c.name;
    EXPECT_EQ(d.kyro, c.kyro) << c.name;
    // 1280 x 1024 and 1280 x 720 are not 4:3; 512 x 384 is too narrow;
    // 1024 x 768 offers both depths although 32 bits came first.
    EXPECT_EQ(Sizes(d), c.sizes) << c.name;
  }
}

TEST(D3DInformationTest, ADeviceWithoutAnIdentifierKeepsItsModes) {
  RawDevice raw;
  raw.driverDescription = "Unknown";
  raw.identifierDescription = "";  // identification failed
  raw.modes = {{800, 600, 16}};
  DisplayDevice d = BuildDeviceList({raw})[0];
  EXPECT_FALSE(d.kyro || d.voodoo2 || d.voodoo3);
  EXPECT_EQ(Sizes(d), "800x600:16 ");
}

TEST(D3DInformationTest, TheExpansionListIsFixed) {
  std::vector<DisplayDevice> devices;
  ASSERT_TRUE(Detect(Edition::Wenmarsh, &devices));
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(Sizes(devices[0]), "640x480:1632 800x600:1632 1024x768:1632 1600x1200:1632 ");
}

class DisplayListsTest : public SetupStoreTest {
 protected:
  // Both cards offer 1024 x 768, the first only at 32 bits, the second at 16 and 32, which the
  // driver switch below relies on. The software device sits between them, so positions in the
  // dialog's list differ from those in the raw list.
  std::vector<DisplayDevice> TwoDevices() {
    RawDevice a, b, soft;
    a.driverDescription = "First";
    a.identifierDescription = "First card";
    a.modes = {{640, 480, 16}, {800, 600, 16}, {800, 600, 32}, {1024, 768, 32}};
    soft.driverDescription = "Software";
    soft.level = HardwareLevel::Reference;
    soft.modes = a.modes;
    b.driverDescription = "Second";
    b.identifierDescription = "Second card";
    b.modes = {{640, 480, 15}, {1024, 768, 16}, {1024, 768, 32}};
    return BuildDeviceList({a, soft, b});
  }
};

TEST_F(DisplayListsTest, ListsSelectTheStoredChoiceOrFallBack) {
  auto root = platform::RegRoot::CurrentUser;
  // Has to be stored before the dialog is created, since the first selections are made then.
  platform::RegistryWriteDWord(root, kSetupKey, "ScreenD", 24);
  SetupTexts texts(Edition::Base);
  {
    SetupDialog dialog(Edition::Base, texts, 400);
    ASSERT_TRUE(dialog.CreateWith(true, TwoDevices()));
    // Software devices are not listed; a stored driver that is gone selects the last.
    ASSERT_EQ(dialog.DriverItems(), (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(dialog.DriverSelection(), 1);
    // 800 x 600 is not on the second card: the first entry is chosen.
    EXPECT_EQ(dialog.ResolutionItems(), (std::vector<std::string>{"640 x 480", "1024 x 768"}));
    EXPECT_EQ(dialog.ResolutionSelection(), 0);
    // A stored 24-bit depth selects no colour entry.
    ASSERT_EQ(dialog.ColourItems().size(), 1u);
    EXPECT_EQ(dialog.ColourItems()[0].text, "15 Bit Colour");
    EXPECT_EQ(dialog.ColourSelection(), -1);
    // Another resolution falls back to 16 bits, else 15, 24, 32.
    dialog.ChooseResolution(1);
    ASSERT_EQ(dialog.ColourItems().size(), 2u);
    EXPECT_EQ(dialog.ColourItems()[static_cast<std::size_t>(dialog.ColourSelection())].flag, kDepth16);
    dialog.ChooseColour(1);  // 32 bits
    // The size is matched by value, not by position: 1024 x 768 is entry 1 on the second card but
    // entry 2 on the first.
    dialog.ChooseDriver(0);  // keeps 1024 x 768 and 32 bits
    EXPECT_EQ(dialog.ResolutionItems()[static_cast<std::size_t>(dialog.ResolutionSelection())], "1024 x 768");
    EXPECT_EQ(dialog.ColourItems()[static_cast<std::size_t>(dialog.ColourSelection())].flag, kDepth32);
    ASSERT_TRUE(dialog.SaveAndExit());
  }
  EXPECT_EQ(SetupValue("ScreenW"), 1024u);
  EXPECT_EQ(SetupValue("ScreenD"), 32u);
  // Next time the stored driver is found again.
  SetupDialog again(Edition::Base, texts, 400);
  ASSERT_TRUE(again.CreateWith(true, TwoDevices()));
  // The fallback would be the last entry, 1, so 0 shows that the saved driver was matched.
  EXPECT_EQ(again.DriverSelection(), 0);
}

TEST_F(DisplayListsTest, NoDeviceKeepsTheStoredDisplayValues) {
  platform::RegistryWriteDWord(platform::RegRoot::CurrentUser, kSetupKey, "ScreenW", 1600);
  platform::RegistryWriteDWord(platform::RegRoot::CurrentUser, kSetupKey, "ScreenH", 1200);
  SetupTexts texts(Edition::Base);
  SetupDialog dialog(Edition::Base, texts, 400);
  // Detection succeeded but found nothing, which still opens the dialog, unlike a failed
  // detection.
  ASSERT_TRUE(dialog.CreateWith(true, {}));
  EXPECT_TRUE(dialog.DriverItems().empty());
  EXPECT_TRUE(dialog.ResolutionItems().empty());
  ASSERT_TRUE(dialog.SaveAndExit());
  EXPECT_EQ(SetupValue("ScreenW"), 1600u);
  // This test stores no depth beforehand, so 16 is the default.
  EXPECT_EQ(SetupValue("ScreenD"), 16u);
}

TEST_F(DisplayListsTest, FailedDetectionWritesNothing) {
  SetupTexts texts(Edition::Base);
  SetupDialog dialog(Edition::Base, texts, 400);
  // The flag alone decides; the two devices handed over make no difference.
  EXPECT_FALSE(dialog.CreateWith(false, TwoDevices()));
  EXPECT_FALSE(HasSetupValue("ScreenW"));
}

// The dialog sorts its names, so entry numbers don't match the records: entry 0 is backed by
// records[1] and entry 1 by records[0].
TEST_F(SetupStoreTest, EmailDialogAsksOnlyAboutChanges) {
  std::vector<ProfileMailSettings> records(2);
  records[0].profileName = u"Zed";
  records[0].serverName = "pop.zed";
  records[1].profileName = u"Amy";
  records[1].userName = "amy";
  EmailDialog dialog(&records, u"Zed");
  ASSERT_EQ(dialog.Names(), (std::vector<std::string>{"Amy", "Zed"}));
  EXPECT_EQ(dialog.Selection(), 1);
  EXPECT_EQ(dialog.Controls().server, "pop.zed");
  EXPECT_FALSE(dialog.SwitchNeedsQuestion(0));  // no change: nothing asked
  dialog.Switch(0, false);
  EXPECT_EQ(dialog.Controls().userName, "amy");
  // Controls gives direct access to the fields, so an edit made this way has to be followed by
  // MarkChanged.
  dialog.Controls().password = "pw";
  dialog.MarkChanged();
  EXPECT_FALSE(dialog.SwitchNeedsQuestion(0));  // the same entry again: nothing happens
  EXPECT_TRUE(dialog.SwitchNeedsQuestion(1));
  // The edit goes into the record of the entry being left, not of the one chosen.
  dialog.Switch(1, true);  // "Yes": keep the changes
  EXPECT_EQ(records[1].password, "pw");
  EXPECT_FALSE(dialog.Changed());
  dialog.Controls().server = "changed";
  dialog.MarkChanged();
  EXPECT_TRUE(dialog.OkNeedsQuestion());
  // The edit was made while entry 1 was selected, so its record, records[0], must still hold the
  // old server.
  dialog.Switch(0, false);  // "No": dropped
  EXPECT_EQ(records[0].serverName, "pop.zed");
}
