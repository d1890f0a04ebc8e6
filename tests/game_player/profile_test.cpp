// Player profiles: a written record reads back the same (the password
// included, never stored in the clear), a new profile reads its defaults,
// names keep their letter case in lookups, hostile names and creature-mind
// file values never leave their folders, and reading another profile leaves
// the current one current.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/boot/playerprofile.h"
#include "platform/net/profiles.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a fresh fixture, and with it its own temporary directory. The registry and the
// profile root are both pointed below that directory, so no test sees profiles left by another or
// touches the player's own.
class Profiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument makes setenv overwrite, so a value inherited from the environment cannot
    // win.
    setenv("VELDMARK_REGISTRY", (dir_.Path() / "registry").string().c_str(), 1);
    TWNetSetProfileRoot((dir_.Path() / "profiles").string());
  }
  void TearDown() override { TWNetSetProfileRoot(""); }
  testsupport::TempDir dir_{"veldmark-profiles"};
};

TEST_F(Profiles, ARecordReadsBackAsWrittenAndANewProfileHasItsDefaults) {
  ASSERT_TRUE(CreateDefaultProfile(u"Alice"));
  PlayerProfileRecord fresh;
  ASSERT_TRUE(ReadPlayerProfile(u"Alice", &fresh));
  EXPECT_EQ(fresh.creatureName, u"?");
  EXPECT_EQ(fresh.forceFeedback, 1u);
  EXPECT_EQ(fresh.saves, 0u);
  EXPECT_EQ(fresh.handOrientation, 0u);
  EXPECT_TRUE(fresh.loginPassword.empty());

  // Copying the fresh record carries its profile name along; WritePlayerProfile takes no separate
  // name, so the record itself says which profile it belongs to.
  PlayerProfileRecord r = fresh;
  r.creatureName = u"Grumbleback";
  r.loginName = u"alice";
  r.loginPassword = u"s3cret-\u00e9t\u00e9";
  r.stuff = 7;
  r.playerSymbol = 3;
  r.timeStarted = 1000;
  // Saves and loads get different numbers, so a mix-up of the two fields would show on reading
  // back.
  r.saves = 4;
  r.loads = 5;
  r.pitchAboutCentre = 1;
  r.pushScroll = 1;
  r.handOrientation = 1;
  // The default is 1, so only a stored 0 can satisfy the check below.
  r.forceFeedback = 0;
  ASSERT_TRUE(WritePlayerProfile(r));
  PlayerProfileRecord back;
  ASSERT_TRUE(ReadPlayerProfile(u"Alice", &back));
  EXPECT_EQ(back.creatureName, r.creatureName);
  EXPECT_EQ(back.loginName, r.loginName);
  EXPECT_EQ(back.loginPassword, r.loginPassword);
  EXPECT_EQ(back.stuff, 7u);
  EXPECT_EQ(back.playerSymbol, 3u);
  EXPECT_EQ(back.timeStarted, 1000u);
  EXPECT_EQ(back.saves, 4u);
  EXPECT_EQ(back.loads, 5u);
  EXPECT_EQ(back.pitchAboutCentre, 1u);
  EXPECT_EQ(back.pushScroll, 1u);
  EXPECT_EQ(back.handOrientation, 1u);
  EXPECT_EQ(back.forceFeedback, 0u);

  // The password is not in the profile file in the clear.
  for (const auto& entry : fs::recursive_directory_iterator(dir_.Path() / "profiles")) {
    // The recursive walk yields folders as well, and those have no bytes to read.
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("s3cret"), std::string::npos);
    // The same text as 16-bit characters: six letters with five zero bytes between them make 11.
    // The length is passed because a plain C string would end at the first zero. With no zero at
    // either end, the pattern matches both byte orders.
    const std::string wide("s\0003\000c\000r\000e\000t", 11);
    EXPECT_EQ(bytes.find(wide), std::string::npos);
  }
}

TEST_F(Profiles, LookupsKeepLetterCaseAndReadingAnotherLeavesTheCurrentOne) {
  ASSERT_TRUE(CreateDefaultProfile(u"Alice"));
  ASSERT_TRUE(CreateDefaultProfile(u"Bob"));
  // Creation compares names without regard to case, while the index lookup below is exact: "ALICE"
  // is refused as taken, yet "alice" finds nothing.
  EXPECT_FALSE(CreateDefaultProfile(u"ALICE")) << "a name is taken whatever its letter case";
  EXPECT_GE(GetProfileIndex(u"Alice"), 0);
  EXPECT_EQ(GetProfileIndex(u"alice"), -1);
  EXPECT_EQ(GetProfileCount(), 2);
  // Valid indices run from 0 to count - 1, here 0 and 1. The count itself and -1 are the nearest
  // values outside, and both give an empty name rather than a failure.
  EXPECT_EQ(GetProfileName(GetProfileCount()), u"");
  EXPECT_EQ(GetProfileName(-1), u"");
  // Bob is made current first, so the read and write of Alice below work on a profile that is not
  // the current one.
  ASSERT_TRUE(UsePlayerProfile(u"Bob"));
  EXPECT_EQ(CurrentPlayerProfile().profileName, u"Bob");
  PlayerProfileRecord alice;
  ASSERT_TRUE(ReadPlayerProfile(u"Alice", &alice));
  alice.saves = 9;
  ASSERT_TRUE(WritePlayerProfile(alice));
  EXPECT_EQ(GetCurrentProfileName(), u"Bob");
  PlayerProfileRecord missing;
  EXPECT_FALSE(ReadPlayerProfile(u"Nobody", &missing));
}

TEST_F(Profiles, HostileNamesStayInTheirFolders) {
  // This sits beside the CreatureMind folder, so "../outside.txt" taken from there would name
  // exactly this file.
  const fs::path outside = dir_.Path() / "outside.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // test goes on.
  std::ofstream(outside) << "keep";
  const fs::path minds = dir_.Path() / "CreatureMind";
  fs::create_directories(minds);
  std::ofstream(minds / "alice.mind") << "mind";

  // Profile names become folder keys, never paths.
  for (const std::u16string name : {u"../outside", u"..", u"a/b", u"C:\\x"}) {
    ASSERT_TRUE(CreateDefaultProfile(name));
    EXPECT_TRUE(ProfileExists(name));
  }
  for (const auto& entry : fs::directory_iterator(dir_.Path() / "profiles")) {
    const std::string key = entry.path().filename().string();
    EXPECT_EQ(key.find('/'), std::string::npos);
    EXPECT_NE(key, "..");
  }
  EXPECT_FALSE(CreateDefaultProfile(u"")) << "an empty name";
  EXPECT_FALSE(CreateDefaultProfile(std::u16string(kProfileNameMax + 1, u'x'))) << "a name too long";

  // A creature-mind file value with a folder deletes nothing.
  ASSERT_TRUE(CreateDefaultProfile(u"Mallory"));
  // The string setter below writes to whichever profile is current, so Mallory has to be chosen
  // first.
  ASSERT_EQ(TWNetUseProfile(u"Mallory", false), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileString("file", u"../outside.txt"), TW_OK);
  // The unusable file value does not block the deletion: the profile goes and only the file
  // outside is left alone.
  EXPECT_TRUE(DeleteProfile(u"Mallory", minds.string()));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_FALSE(ProfileExists(u"Mallory"));

  // A bare one is deleted with its profile.
  ASSERT_TRUE(CreateDefaultProfile(u"Alice"));
  ASSERT_EQ(TWNetUseProfile(u"Alice", false), TW_OK);
  ASSERT_EQ(TWNetSetCurrentProfileString("file", u"alice.mind"), TW_OK);
  EXPECT_TRUE(DeleteProfile(u"Alice", minds.string()));
  // This is the counterpart of the Mallory case: it shows that deletion really acts on the file
  // value, so the outside file did not survive merely because the value went unread.
  EXPECT_FALSE(fs::exists(minds / "alice.mind"));
}

// Records what the profile code asks of the game and answers its questions from fields the test
// can set.
struct SettingsLog : ProfileSettingsHooks {
  void SetPitchPivot(bool aboutCentre) override { pivot = aboutCentre ? 1 : 0; }
  void SetEdgeScroll(bool on) override { edge = on ? 1 : 0; }
  bool HasHelpSystem() override { return true; }
  void StopAllForceEffects() override { ++stops; }
  void SetForceFeedbackLevel(uint32_t level) override { feedback = static_cast<int32_t>(level); }
  void LoadHelpStatistics(const std::u16string& p) override { loaded = p; }
  void SaveHelpStatistics(const std::u16string& p) override { saved = p; }
  bool GameInProgress() override { return inGame; }
  bool LocalHandExists() override { return true; }
  uint32_t LocalHandMirrored() override { return mirrored; }
  void SendHandOrientation(int32_t value) override { sent.push_back(value); }
  void NameLocalCreature(const std::u16string& name) override { creature = name; }
  void UpdateProfileName(const std::u16string& name) override { pathName = name; }
  // -1 means the setter has not been called, which keeps it apart from a recorded 0 or 1.
  int32_t pivot = -1, edge = -1, stops = 0, feedback = -1;
  bool inGame = true;
  uint32_t mirrored = 0;
  std::vector<int32_t> sent;
  std::u16string loaded, saved, creature, pathName;
};

TEST_F(Profiles, WritingAndChoosingAProfileApplyItsSettings) {
  SettingsLog log;
  SetProfileSettingsHooks(&log);
  ASSERT_TRUE(CreateDefaultProfile(u"Bo"));
  ASSERT_TRUE(CreateDefaultProfile(u"Cy"));
  ASSERT_TRUE(UsePlayerProfile(u"Cy"));
  PlayerProfileRecord r;
  ASSERT_TRUE(ReadPlayerProfile(u"Bo", &r));
  // Reading Bo loads Bo's help statistics even though Cy is current.
  EXPECT_EQ(log.loaded, u"Bo");
  EXPECT_EQ(log.pathName, u"Cy");  // the path follows the current profile
  r.pitchAboutCentre = 1;
  r.pushScroll = 1;
  r.forceFeedback = 0;
  r.handOrientation = 1;
  r.creatureName = u"Tusk";
  // Earlier calls may have logged orientations and stops; clearing them makes the checks below
  // count this write alone.
  log.sent.clear();
  log.stops = 0;
  // A written record always sends its orientation while a game runs.
  ASSERT_TRUE(WritePlayerProfile(r));
  EXPECT_EQ(log.saved, u"Bo");
  // The pivot arrives inverted: a stored pitchAboutCentre of 1 calls SetPitchPivot(false), logged
  // as 0. Edge scroll keeps its sense, 1 to 1.
  EXPECT_EQ(log.pivot, 0);
  EXPECT_EQ(log.edge, 1);
  EXPECT_EQ(log.stops, 1);
  EXPECT_EQ(log.feedback, 0);
  // Exactly one message is expected, and a stored handOrientation of 1 goes out as 0.
  EXPECT_EQ(log.sent, (std::vector<int32_t>{0}));
  EXPECT_EQ(log.creature, u"Tusk");
  EXPECT_EQ(log.pathName, u"Cy");
  // Choosing a profile sends it only while the hand's mirror matches.
  log.sent.clear();
  log.mirrored = 0;
  // Bo's stored orientation is 1 and the hand reports 0, so they differ and nothing is sent.
  ASSERT_TRUE(UsePlayerProfile(u"Bo"));
  EXPECT_TRUE(log.sent.empty());
  log.mirrored = 1;
  // Now both are 1, so the orientation goes out, again as 0. Choosing the profile that is already
  // current still applies its settings.
  ASSERT_TRUE(UsePlayerProfile(u"Bo"));
  EXPECT_EQ(log.sent, (std::vector<int32_t>{0}));
  EXPECT_EQ(log.pathName, u"Bo");
  // Outside a game nothing reaches the hand or the creature.
  log.inGame = false;
  log.sent.clear();
  // The name from the earlier write is still logged, so it must be cleared for the empty check to
  // mean anything.
  log.creature.clear();
  ASSERT_TRUE(WritePlayerProfile(r));
  EXPECT_TRUE(log.sent.empty());
  EXPECT_TRUE(log.creature.empty());
  // The hooks point at a local object, so they are detached before it goes out of scope.
  SetProfileSettingsHooks(nullptr);
}

}  // namespace
