// The world writer's music: the default world's text gives a music bank for
// every file of the game's music table, each read back by the audio library
// as a music bank that its player streams (a tribe's town pieces share a
// group and a length, so they can change in step); a faulty text is refused
// with the line at fault.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "game/help/gaudio.h"
#include "game/help/musicdirector.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "tests/twaudio/audio_fixture.h"
#include "tools/worlddata/music_writer.h"

namespace {

// Turns music text into banks with BuildMusicBanks and checks both outcomes. The first test writes
// the default world's banks to disk, registers them with the audio system and keeps the pointers
// by music type; the checks on groups, reach and streaming all read that table, so they must come
// after the registering loop. The second hands over one faulty text at a time and needs no audio
// system. The default text is found through VELDMARK_SOURCE_DIR, or from the working directory
// when that is unset; a file that does not open gives an empty text.
std::string DefaultSource() {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  std::ifstream f(std::string(root != nullptr ? root : ".") + "/data/world/music.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Adds nothing to the fixture but a suite name; names the test uses bare, such as sys, Path and
// Render, come from the base.
class MusicWriterTest : public audiotest::AudioTest {};

TEST_F(MusicWriterTest, EveryFileOfTheMusicTableIsAMusicBankThePlayerStreams) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
  std::string error;
  ASSERT_TRUE(BuildMusicBanks(DefaultSource(), &banks, &error)) << error;
  std::set<std::string> files;
  for (const auto& [name, bytes] : banks) {
    // insert reports false for a name already in the set, so two banks for one file fail here
    // instead of the second quietly overwriting the first.
    EXPECT_TRUE(files.insert(name).second) << name << " written twice";
    // Bank names carry directories (audio/music/align/evil.sad), and opening a file for writing
    // does not create them.
    std::filesystem::create_directories(std::filesystem::path(Path(name)).parent_path());
    WriteBytes(name, bytes);
  }
  sys->MusicSwitch = 1;
  sys->Create();
  // Indexed by music type. Slot 0 stays null because the loop starts at 1, which is why the
  // release at the end tests for null.
  std::vector<TW_AudioBank*> opened(kMusicTypeCount, nullptr);
  for (int32_t t = 1; t < kMusicTypeCount; ++t) {
    const std::string file = MusicTypeFile(t);
    EXPECT_EQ(files.count(file), 1u) << file;
    TW_AudioBank* bank = sys->TWBankRegister(Path(file).c_str(), 0);
    ASSERT_NE(bank, nullptr) << MusicTypeName(t) << ": " << file;
    EXPECT_EQ(bank->TWIsMusicBank(), 1u) << file;
    EXPECT_GE(sys->TWBankGetNumberOfSamples(bank), 1u) << file;
    // The same bound the writer puts on a piece, "at most 4 chunks" in the faulty cases below.
    EXPECT_LE(sys->TWBankGetNumberOfSamples(bank), 4u) << file << ": a few seconds at most";
    opened[static_cast<size_t>(t)] = bank;
  }
  // A tribe's three town pieces: one group of its own, one length.
  std::set<int32_t> groups;
  for (int32_t tribe : {1, 2, 3, 4, 5, 6, 8}) {
    TW_AudioBank* evil = opened[static_cast<size_t>(TownMusicType(tribe, 0))];
    const int32_t group = evil->TWBankGetMusicGroupId();
    EXPECT_GT(group, 0);
    // A group that an earlier tribe already put in the set makes insert report false, so no two of
    // the listed tribes may share one.
    EXPECT_TRUE(groups.insert(group).second) << "tribe " << tribe << " shares group " << group;
    for (int32_t band : {1, 2}) {
      TW_AudioBank* other = opened[static_cast<size_t>(TownMusicType(tribe, band))];
      EXPECT_EQ(other->TWBankGetMusicGroupId(), group);
      EXPECT_EQ(sys->TWBankGetNumberOfSamples(other), sys->TWBankGetNumberOfSamples(evil));
    }
  }
  // The chants are heard from their place: a reach of their own.
  EXPECT_GT(opened[static_cast<size_t>(ChantMusicType(0, 1))]->TWBankGetMusicMaxDistance(), 100.0f);

  // A town piece streams: its first chunk decodes into the mixer, and
  // the output carries it.
  TW_MusicPlayOptions o;
  // Tribe 0 is outside the group checks above, but its bank was registered by the loop over every
  // type.
  o.bank = opened[static_cast<size_t>(TownMusicType(0, 1))];
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  // Decoding runs on the music thread, so the test polls until the slot has started and holds a
  // chunk. The 20-second limit turns a stalled thread into a failed assertion instead of a hung
  // run.
  const uint32_t start = platform::GetTickCount();
  while ((slot->starting != 0 || slot->outstanding == 0) && platform::GetTickCount() - start < 20000) platform::Sleep(2);
  ASSERT_GT(slot->outstanding, 0u) << "the music thread never handed a decoded chunk to the mixer";
  EXPECT_NE(sys->TWMusicGetStatus(slot), 0u);
  EXPECT_EQ(slot->sample_rate, 22050u);
  EXPECT_GT(audiotest::Rms(Render(400), 0), 300.0) << "the music is heard";
  for (TW_AudioBank* bank : opened)
    if (bank != nullptr) sys->TWBankRelease(bank);
}

TEST(MusicWriter, FaultyTextIsRefusedWithItsLine) {
  // A valid line that is still refused in two ways below: doubled, it writes one file twice;
  // alone, it leaves the rest of the music table without pieces.
  const std::string ok = "audio/music/align/evil.sad organ A2 minor 80 : 1 2 3 -\n";
  const struct {
    std::string source;
    const char* fault;
  } cases[] = {
      {"# a comment\n\naudio/music/align/evil.sad buzz A2 minor 80 : 1\n", "line 3: unknown voice \"buzz\""},
      {"audio/music/align/evil.sad organ H2 minor 80 : 1\n", "line 1: a root is a note from A1 to G6"},
      {"audio/music/align/evil.sad organ A2 lydian 80 : 1\n", "line 1: unknown scale \"lydian\""},
      {"audio/music/align/evil.sad organ A2 minor 500 : 1\n", "line 1: a tempo is 30..240"},
      {"audio/music/align/evil.sad organ A2 minor 80 group 99 : 1\n", "line 1: \"group\" wants a group 0..64"},
      {"audio/music/align/evil.sad organ A2 minor 80 reach : 1\n", "line 1: \"reach\" wants a reach above 0"},
      {"audio/music/align/evil.sad organ A2 minor 80 loud : 1\n", "line 1: unknown word \"loud\""},
      {"audio/music/align/evil.sad organ A2 minor 80 : - 1\n", "line 1: a hold follows a note"},
      {"audio/music/align/evil.sad organ A2 minor 80 : 1 . -\n", "line 1: a hold follows a note"},
      {"audio/music/align/evil.sad organ A2 minor 80 : 1 16\n", "line 1: a step is a scale degree 1..15"},
      {"audio/music/align/evil.sad organ A2 minor 80 :\n", "line 1: a piece has no steps"},
      {"audio/music/align/evil.sad organ A2 minor 80 1 2\n", "line 1: a piece line is"},
      {"../../etc/evil.sad organ A2 minor 80 : 1\n", "line 1: \"../../etc/evil.sad\" is not a file of the music table"},
      {ok + ok, "line 2: \"audio/music/align/evil.sad\" is written already by line 1"},
      {"audio/music/align/evil.sad organ A2 minor 30 :" + [] {
         // Forty steps at tempo 30, the slowest the writer accepts, so that only the piece's
         // length is at fault.
         std::string s;
         for (int i = 0; i < 40; ++i) s += " 1";
         return s;
       }() + "\n",
       "line 1: a piece lasts at most 4 chunks"},
      {ok, "no piece for audio/music/align/neutral.sad (MUSIC_TYPE_GENERIC_NEUTRAL)"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
    std::string error;
    EXPECT_FALSE(BuildMusicBanks(c.source, &banks, &error)) << c.source;
    // rfind with position 0 matches only at the start, so a case gives the line number and the
    // opening words and leaves the rest of the message free.
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

}  // namespace
