// The world writer's sound banks: a source's banks read back by the audio
// library with every sample number filled, the categories and reaches the
// lines give, and a faulty line refused with its number.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/audio/mixer.h"
#include "platform/twlog/tw_assert.h"
#include "tests/support/temp_dir.h"
#include "tools/meshbuild/adviser_mesh.h"
#include "tools/worlddata/sound_writer.h"
#include "twaudio/tw_audio.h"

namespace {

class SoundWriterTest : public testsupport::TempDirTest {};

TEST_F(SoundWriterTest, BanksReadBackWithTheirCategoriesAndReaches) {
  const std::string source =
      "# two banks\n"
      "bank audio/a.sad\n"
      "2 tone 440 100 cat 2\n"
      "4-5 rumble 60 200 max 5000\n"
      "bank audio/b.sad\n"
      "1 noise 900 50 loop\n";
  std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
  std::string error;
  ASSERT_TRUE(BuildSoundBanks(source, &banks, &error)) << error;
  ASSERT_EQ(banks.size(), 2u);
  EXPECT_EQ(banks[0].first, "audio/a.sad");
  for (const auto& [name, bytes] : banks) {
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }
  platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
  TWAssertSetAnswer(TW_ASSERT_CORRECT);
  TW_AudioSystem sys;
  sys.HeapSwitch = 1;
  sys.Create();
  TW_AudioBank* a = sys.TWBankRegister("audio/a.sad", 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(sys.TWBankGetNumberOfSamples(a), 5u) << "numbers 1 and 3 are filled with clicks";
  EXPECT_EQ(sys.TWSampleGetUserParam(a, 2), 2);
  EXPECT_EQ(sys.TWSampleGetUserParam(a, 1), 0);
  EXPECT_FLOAT_EQ(sys.TWSampleGetMaxDistance(a, 5), 5000.0f);
  EXPECT_FLOAT_EQ(sys.TWSampleGetMaxDistance(a, 2), 0.0f) << "no reach of its own";
  TW_SamplePlayOptions o;
  o.Bank = a;
  o.SampleNumber = 4;
  EXPECT_NE(sys.TWSamplePlay(o), nullptr) << "a synthesised sample plays";
  sys.TWBankRelease(a);
}

// The advisers' figure names sound cues of the game's effects bank: the
// bank built from the default world holds every one, as a sample its own
// lines make, which plays; a cue of a sample the bank lacks, or of a number
// only a filler click holds, is refused when the files are built.
TEST_F(SoundWriterTest, TheEffectsBankHoldsEveryCueTheAdvisersFigureNames) {
  const char* root = std::getenv("VELDMARK_SOURCE_DIR");
  const std::string data = std::string(root != nullptr ? root : ".") + "/data";
  meshbuild::AdviserSource adviser;
  std::string error;
  ASSERT_TRUE(meshbuild::ReadAdviserSource(data, &adviser, &error)) << error;
  std::ifstream in(data + "/world/sounds.txt", std::ios::binary);
  const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
  std::map<std::string, std::set<int>> named;
  ASSERT_TRUE(BuildSoundBanks(source, &banks, &error, &named)) << error;
  const std::string effects = "audio/sfx/game/ingame.sad";
  ASSERT_TRUE(meshbuild::CheckAdviserCues(adviser, named[effects], &error)) << error;
  std::set<int> rows;
  for (const meshbuild::AdviserCue& cue : adviser.cues) rows.insert(cue.row);
  for (int row : {32, 33, 34, 35, 46}) EXPECT_EQ(rows.count(row), 1u) << "row " << row << " has its cue";

  for (const auto& [name, bytes] : banks) {
    if (name != effects) continue;
    std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
    std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
  }
  platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
  TWAssertSetAnswer(TW_ASSERT_CORRECT);
  TW_AudioSystem sys;
  sys.HeapSwitch = 1;
  sys.Create();
  TW_AudioBank* bank = sys.TWBankRegister(effects.c_str(), 0);
  ASSERT_NE(bank, nullptr);
  for (const meshbuild::AdviserCue& cue : adviser.cues) {
    SCOPED_TRACE(cue.sample);
    ASSERT_LE(static_cast<uint32_t>(cue.sample), sys.TWBankGetNumberOfSamples(bank));
    TW_SamplePlayOptions o;
    o.Bank = bank;
    o.SampleNumber = static_cast<uint32_t>(cue.sample);
    EXPECT_NE(sys.TWSamplePlay(o), nullptr);
  }
  sys.TWBankRelease(bank);

  // 100 lies among the bank's numbers but only a click fills it; 999 is
  // beyond them.
  for (const char* cue : {"cue 0 100 0.5\n", "cue 0 999 0.5\n"}) {
    SCOPED_TRACE(cue);
    meshbuild::AdviserSource bad;
    ASSERT_TRUE(meshbuild::ParseAdviserSource("bone body - 0 0 0\nbox body ffffff 0 0 0 1 1 1\nrow 0 1\n" +
                                                  std::string(cue),
                                              &bad, &error))
        << error;
    EXPECT_FALSE(meshbuild::CheckAdviserCues(bad, named[effects], &error));
    EXPECT_NE(error.find("line 4: row 0's cue names sample"), std::string::npos) << error;
  }
}

// An atmosphere bank's bed: a looping record the audio library takes as the
// bank's loop bed (interval 0, its own number), held at its level to the end
// where a plain loop dies away; the thunder beside it stays a plain sample.
TEST_F(SoundWriterTest, ABedIsTheAtmosphereBanksLoopAtAnEvenLevel) {
  const std::string source =
      "bank audio/sfx/atmos/rain.sad\n"
      "1 noise 3000 1500 bed\n"
      "2 rumble 50 1800 max 5000\n"
      "3 noise 3000 1500 loop\n";
  std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
  std::string error;
  ASSERT_TRUE(BuildSoundBanks(source, &banks, &error)) << error;
  ASSERT_EQ(banks.size(), 1u);
  const auto& [name, bytes] = banks[0];
  std::filesystem::create_directories(std::filesystem::path(File(name)).parent_path());
  std::ofstream(File(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
  platform::audio::SetDefaultOutput(platform::audio::OutputKind::Capture);
  TWAssertSetAnswer(TW_ASSERT_CORRECT);
  TW_AudioSystem sys;
  sys.HeapSwitch = 1;
  sys.Create();
  TW_AudioBank* bank = sys.TWBankRegister(name.c_str(), 1);
  ASSERT_NE(bank, nullptr);
  ASSERT_EQ(sys.TWBankGetNumberOfSamples(bank), 3u);
  const TW_BankSample* r = bank->TWGetFirstBankSample();
  EXPECT_EQ(r[0].AtmosInterval, 0) << "the bed";
  EXPECT_EQ(r[0].AtmosSampleNumber, 1u);
  EXPECT_EQ(r[0].DefaultLoops, -1);
  for (int i : {1, 2}) {
    EXPECT_LT(r[i].AtmosInterval, 0) << "sample " << i + 1 << " is no atmosphere";
    EXPECT_EQ(r[i].AtmosSampleNumber, 0u) << "sample " << i + 1;
  }
  // The level of the first and last fifths of a sample's PCM (past the
  // 44-byte header).
  auto fifths = [&](int i, double* first, double* last) {
    const uint8_t* image = bank->TWGetBankDataStart() + r[i].ImageOffset + 44;
    const size_t n = (r[i].ImageSize - 44) / 2, part = n / 5;
    double sums[2] = {0, 0};
    for (int side = 0; side < 2; ++side)
      for (size_t k = 0; k < part; ++k) {
        const size_t at = side == 0 ? k : n - part + k;
        const auto v = static_cast<int16_t>(image[2 * at] | (image[2 * at + 1] << 8));
        sums[side] += std::abs(static_cast<double>(v));
      }
    *first = sums[0] / static_cast<double>(part);
    *last = sums[1] / static_cast<double>(part);
  };
  double first = 0, last = 0;
  fifths(0, &first, &last);
  EXPECT_GT(last, 0.8 * first) << "the bed holds its level";
  fifths(2, &first, &last);
  EXPECT_LT(last, 0.2 * first) << "a plain loop dies away";
  sys.TWBankRelease(bank);
}

TEST_F(SoundWriterTest, FaultyLinesAreRefusedWithTheirNumber) {
  const struct {
    const char* source;
    const char* fault;
  } cases[] = {
      {"1 tone 440 100\n", "line 1: a sample line before any bank line"},
      {"bank x.sad\n2 tone 440 100\n1 tone 440 100\n", "line 3: sample numbers must rise"},
      {"bank x.sad\n1 buzz 440 100\n", "line 2: unknown shape \"buzz\""},
      {"bank x.sad\n1 tone 0 100\n", "line 2: a tone's pitch is 1..11024 Hz and its length 1..10000 ms"},
      {"bank x.sad\n1 tone 440 100 cat\n", "line 2: \"cat\" wants a number"},
      {"bank x.sad\n1 tone 440\n", "line 2: a sample line is"},
      {"bank x.sad\nten tone 440 100\n", "line 2: sample numbers run from 1 to 1000"},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> banks;
    std::string error;
    EXPECT_FALSE(BuildSoundBanks(c.source, &banks, &error)) << c.source;
    EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
  }
}

}  // namespace
