// zvwinamp against a fake player of our own on a private session bus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/dbus/testing/fake_player.h"
#include "plugins/mediaplayer/caption.h"
#include "tests/support/temp_dir.h"
#include "twlib/plugin/media_player_plugin.h"

using testsupport::TempDir;

using platform::mpris::FakeMprisPlayer;
using platform::mpris::PrivateSessionBus;
using platform::mpris::TrackInfo;

TEST(ZvwinampCaptionTest, TitlesComeFromTheCaption) {
  // A leading number with its dot, the spaces around the title and a final "- Winamp" in either
  // letter case are taken off; dashes inside the title stay. Without that ending the caption is
  // not a player's title bar, so "Winamp 2.91" and "Just a window" both give an empty title.
  const std::pair<const char*, const char*> cases[] = {
      {"12. Artist - Song - Winamp", "Artist - Song"},
      {"3. Title - with - dashes - Winamp", "Title - with - dashes"},
      {"7.   Spaced out   - WINAMP", "Spaced out"},
      {"Song without number - Winamp", "Song without number"},
      {"Winamp 2.91", ""},
      {"Just a window", ""},
      {"", ""},
      {"- Winamp", ""},
  };
  for (auto [caption, title] : cases) EXPECT_EQ(zvwinamp::TitleFromCaption(caption), title) << caption;
  // Whatever CaptionFor puts around the two names, TitleFromCaption must take off again.
  EXPECT_EQ(zvwinamp::TitleFromCaption(zvwinamp::CaptionFor(11, "Artist", "Song")), "Artist - Song");
}

TEST(ZvwinampCaptionTest, BuffersAlwaysEndInATerminator) {
  char buffer[6];
  std::memset(buffer, 'x', sizeof buffer);
  // A size of 4 leaves room for three characters and the terminator, so "abcdefgh" is cut to
  // "abc".
  zvwinamp::CopyToBuffer("abcdefgh", buffer, 4);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');  // nothing beyond `size` is touched
  zvwinamp::CopyToBuffer("ab", buffer, 6);
  // The explicit length of 6 makes the comparison include the zeros: the rest of the buffer is
  // filled with them, which also wipes the "c" and the 'x' bytes left from before.
  EXPECT_EQ(std::string(buffer, 6), std::string("ab\0\0\0\0", 6));
  // With size 0 there is no room even for a terminator; the call just hands the same pointer back.
  EXPECT_EQ(zvwinamp::CopyToBuffer("ab", buffer, 0), buffer);
}

class ZvwinampTest : public ::testing::Test {
 protected:
  // One bus for the program: the bus library reads the session address once.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    bus_ = new PrivateSessionBus(dir_->Path().string());
    // This must happen before the first Bind loads the plug-in, because the address is read once.
    // The last argument overwrites a value already set, so the tests do not reach the user's own
    // session bus.
    if (!bus_->Address().empty()) setenv("DBUS_SESSION_BUS_ADDRESS", bus_->Address().c_str(), 1);
  }
  static void TearDownTestSuite() {
    // The bus was given the folder's path, so it goes before the folder does.
    delete bus_;
    delete dir_;
  }
  // A fatal failure here keeps the test body from running without a bus.
  void SetUp() override { ASSERT_FALSE(bus_->Address().empty()) << "dbus-daemon did not start"; }

  // Lengths are in microseconds. The third track has neither artist nor address, which forces the
  // plug-in to fall back on the bare title.
  static std::vector<TrackInfo> Tracks() {
    return {{"/track/1", "Opening", {"First Band"}, "file:///music/01%20Opening.ogg", 61'500'000},
            {"/track/2", "Song", {"Artist"}, "file:///music/02%20Song.ogg", 185'000'000},
            {"/track/3", "Closing", {}, "", 90'000'000}};
  }

  static TempDir* dir_;
  static PrivateSessionBus* bus_;
};
TempDir* ZvwinampTest::dir_ = nullptr;
PrivateSessionBus* ZvwinampTest::bus_ = nullptr;

TEST_F(ZvwinampTest, DrivesThePlayerThroughTheBoundEntryPoints) {
  MediaPlayerPlugin plugin;
  // No player on the bus: the plug-in does not initialise, nothing is bound.
  EXPECT_FALSE(plugin.Bind(VELDMARK_ZVAUDIO_FOLDER));

  FakeMprisPlayer player;
  ASSERT_TRUE(player.Start(bus_->Address(), "vmfake", Tracks()));
  player.SetCurrent(1);
  player.SetPositionUs(42'000'000);
  ASSERT_TRUE(plugin.Bind(VELDMARK_ZVAUDIO_FOLDER));
  EXPECT_EQ(plugin.Name(), "zvwinamp.so");
  const MediaPlayerApi& api = plugin.Api();

  EXPECT_EQ(api.Poll_IsOpen(), 1);
  EXPECT_EQ(api.GetFeatures(), 0x3FF);  // the playlist was read
  EXPECT_EQ(api.GetPlaylistSize(), 3);
  char buffer[1024];
  // A playlist entry answers with the track's address where it has one; entry 2 has none and
  // answers "Closing".
  EXPECT_STREQ(api.GetPlaylistName(0, buffer, sizeof buffer), "file:///music/01%20Opening.ogg");
  EXPECT_STREQ(api.GetPlaylistName(2, buffer, sizeof buffer), "Closing");
  EXPECT_STREQ(api.GetPlaylistName(-1, buffer, sizeof buffer), "Artist - Song");  // the current title
  EXPECT_STREQ(api.GetCurrentTrackName(buffer, sizeof buffer), "Artist - Song");
  EXPECT_EQ(api.GetCurrentTrackNumber(), 1);
  EXPECT_EQ(api.GetPlayStatus(), 1);
  // The bus counts microseconds and the plug-in milliseconds: 42,000,000 becomes 42,000.
  EXPECT_EQ(api.GetCurrentTrackPos(), 42'000);
  EXPECT_EQ(api.GetCurrentTrackLength(), 185'000);

  EXPECT_EQ(api.Play(), 1);
  EXPECT_EQ(api.TogglePause(), 1);
  EXPECT_EQ(api.GetPlayStatus(), 2);  // paused
  EXPECT_EQ(api.NextTrack(), 1);
  EXPECT_EQ(api.GetCurrentTrackNumber(), 2);
  EXPECT_EQ(api.SetVolume(51), 1);
  // The plug-in's volume runs to 255, the player's to 1.0: 51 / 255 = 0.2.
  EXPECT_DOUBLE_EQ(player.Volume(), 0.2);
  EXPECT_EQ(api.SetRepeat(1), 1);
  EXPECT_EQ(api.SetShuffle(0), 1);
  EXPECT_EQ(api.FF(), 1);
  EXPECT_EQ(api.SeekToPos(1500), 1);
  EXPECT_EQ(api.SetCurrentTrackNumber(0), 1);
  EXPECT_EQ(api.SetCurrentTrackNumber(3), 0);  // past the playlist
  EXPECT_EQ(api.Stop(), 1);

  // Commands appear in the order given, and reads leave no entry. FF shows as a seek of five
  // seconds, SeekToPos(1500) as 1,500,000 microseconds in track 3, where NextTrack had led. The
  // refused track number 3 leaves nothing.
  const std::vector<std::string> expected = {
      "Play", "PlayPause", "Next", "Set Volume 0.2", "Set LoopStatus Playlist", "Set Shuffle false",
      "Seek 5000000", "SetPosition /track/3 1500000", "GoTo /track/1", "Stop"};
  EXPECT_EQ(player.Calls(), expected);

  // The player goes away: every entry point answers 0.
  player.Stop();
  // The plug-in is still bound here, so the pointers in api stay callable although the player is
  // gone.
  EXPECT_EQ(api.Poll_IsOpen(), 0);
  EXPECT_EQ(api.Play(), 0);
  EXPECT_EQ(api.GetPlayStatus(), 0);
  EXPECT_STREQ(api.GetCurrentTrackName(buffer, sizeof buffer), "");
}
