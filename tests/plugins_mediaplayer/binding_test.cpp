// The game's binding of media-player plug-ins.
#include <gtest/gtest.h>

#include "twlib/plugin/media_player_plugin.h"
#include "tests/support/temp_dir.h"

using testsupport::TempDir;

TEST(MediaPlayerBindingTest, TheLastNameThatBindsAndInitialisesIsKept) {
  MediaPlayerPlugin plugin;
  ASSERT_TRUE(plugin.Bind(VELDMARK_FAKE_MEDIA_FOLDER));
  // "B" sorts after "a" (letter case ignored); "c_missing" lacks an entry
  // point and "d_refuses" does not initialise, so both are freed.
  EXPECT_EQ(plugin.Name(), "B.so");
  EXPECT_EQ(plugin.Api().GetFeatures(), 66);
  EXPECT_NE(plugin.Api().SetShuffle, nullptr);
  plugin.Release();
  EXPECT_FALSE(plugin.Bound());
  EXPECT_EQ(plugin.Api().GetFeatures, nullptr);
}

TEST(MediaPlayerBindingTest, NoFolderOrNoLibraryBindsNothing) {
  TempDir empty;
  TempDir::Write(empty.File("notes.txt"), "not a library");
  TempDir::Write(empty.File("broken.so"), "not a library either");
  MediaPlayerPlugin plugin;
  EXPECT_FALSE(plugin.Bind(empty.Path().string()));
  EXPECT_FALSE(plugin.Bind(empty.File("missing")));
  EXPECT_FALSE(plugin.Bound());
  EXPECT_EQ(plugin.Name(), "");
}
