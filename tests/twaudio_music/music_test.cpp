#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "tests/twaudio_music/music_fixture.h"
#include "twaudio/music/music_internal.h"

namespace {

using musictest::MusicBankParams;
using musictest::MusicTest;

std::mutex gMarkerLock;
std::vector<std::pair<std::string, std::uint32_t>> gMarkers;  // text, tick
void OnMarker(const char* text) {
  std::lock_guard<std::mutex> l(gMarkerLock);
  gMarkers.emplace_back(text, platform::GetTickCount());
}
std::atomic<int> gEnded{0};
std::atomic<std::uint32_t> gEndData{0};
void OnEnd(std::uint32_t data) {
  gEndData = data;
  ++gEnded;
}

TEST(MusicMarkers, TextParsesIntoNodesInListOrder) {
  TWMusicMarkerList list;
  list.AddRecordText("!100 first!2000:second", 1);
  list.AddRecordText("no markers", 2);
  list.AddRecordText("!12345678901234567890123456789012345 " "abcdefghijklmnopqrstuvwxyz0123456789", 3);
  ASSERT_EQ(list.nodes.size(), 3u);
  EXPECT_STREQ(list.nodes[0].text, "second");  // the second entry of a record comes first
  EXPECT_EQ(list.nodes[0].offset, 2000u);
  EXPECT_STREQ(list.nodes[1].text, "first");
  EXPECT_EQ(list.nodes[1].chunk, 1u);
  EXPECT_EQ(std::string(list.nodes[2].text), "abcdefghijklmnopqrstuvwxyz01234");  // cut to 31
  EXPECT_EQ(list.nodes[2].chunk, 3u);
}

TEST(MusicMarkers, FireOnceWhenTheClockPassesThem) {
  TWMusicMarkerList list;
  list.AddRecordText("!24000 due", 2);
  list.AddRecordText("!5000 x!5000 y", 3);
  list.start_chunk = 1;
  list.start_tick = 1000;
  gMarkers.clear();
  const std::uint32_t rate = 22050;
  // 48192 samples at 22050 Hz are 2185.5 ms.
  list.Dispatch(1000 + 2185, rate, OnMarker);
  EXPECT_TRUE(gMarkers.empty());
  list.Dispatch(1000 + 2186, rate, OnMarker);
  ASSERT_EQ(gMarkers.size(), 1u);
  EXPECT_EQ(gMarkers[0].first, "due");
  list.Dispatch(1000 + 2300, rate, OnMarker);
  EXPECT_EQ(gMarkers.size(), 1u);
  // Two markers of one chunk due in the same pass fire in the list's order.
  list.Dispatch(1000 + 2500, rate, OnMarker);
  ASSERT_EQ(gMarkers.size(), 3u);
  EXPECT_EQ(gMarkers[1].first, "y");
  EXPECT_EQ(gMarkers[2].first, "x");
}

TEST_F(MusicTest, OperationsCheckTheirArgumentsAndClamp) {
  sys->Create();
  ASSERT_TRUE(sys->TWMusicIsInstalled());
  EXPECT_EQ(sys->TWMusicOpen(), 0);  // already installed
  EXPECT_EQ(LastError(), 34u);
  TW_AudioBank* bank = Register("a.bnk", {3, 0, {}, 2});
  ASSERT_NE(bank, nullptr);
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.start_chunk = 9;  // beyond the last chunk: starts at 1
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(sys->TWMusicPlay(o), slot);  // still starting: the same slot, unchanged
  EXPECT_EQ(sys->TWMusicGetInfo(bank), slot);
  EXPECT_EQ(sys->TWMusicGetStatus(slot), 1u);
  ASSERT_TRUE(Until([&] { return slot->starting == 0; }));
  EXPECT_EQ(sys->TWMusicGetCurrentChunk(slot), 1u);
  EXPECT_EQ(sys->TWMusicGetMasterInfo(), slot);
  for (auto [in, out] : {std::pair{10u, 50u}, {1000u, 250u}, {100u, 100u}}) {
    sys->TWMusicSetPitch(slot, in);
    EXPECT_EQ(slot->pitch, out);
  }
  sys->TWMusicSetMasterVolume(300);
  EXPECT_EQ(sys->TWMusicGetMasterVolume(), 127);
  TW_MusicInfo stranger;
  EXPECT_EQ(sys->TWMusicGetStatus(&stranger), 0u);
  // A bank that is not a music bank fades every stream out.
  TW_MusicPlayOptions none;
  EXPECT_EQ(sys->TWMusicPlay(none), nullptr);
  EXPECT_EQ(slot->target_volume, 0u);
  sys->TWMusicSwitch(0);
  EXPECT_EQ(sys->TWMusicGetInfo(bank), nullptr);
  EXPECT_EQ(sys->TWMusicGetStatus(slot), 0u);
  EXPECT_EQ(sys->TWMusicGetMasterVolume(), -1);
  EXPECT_EQ(slot->bank.load(), nullptr);
  sys->TWMusicSwitch(1);
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, MasterFadesInByFourAndOutByThreePerPass) {
  sys->Create();
  TW_AudioBank* bank = Register("a.bnk", {3, 0, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.volume = 40;
  o.fade_in = 1;
  o.loop_count = 100;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  std::vector<std::uint32_t> seen{slot->volume};
  auto watch = [&] {
    if (slot->volume != seen.back()) seen.push_back(slot->volume);
  };
  ASSERT_TRUE(Until([&] { watch(); return slot->volume == 40; }));
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i] - seen[i - 1], i + 1 < seen.size() ? 4u : 40u % 4 ? 40u % 4 : 4u);
  EXPECT_EQ(seen.size(), 11u);
  // The stream sounds on both sides at the channel volume 40 × 258 / 127.
  const auto out = Render(500);
  EXPECT_GT(audiotest::Rms(out, 0), 100.0);
  EXPECT_GT(audiotest::Rms(out, 1), 100.0);

  sys->TWMusicStop(slot, 1);  // the master: every stream fades out
  seen.assign(1, slot->volume);
  ASSERT_TRUE(Until([&] { watch(); return slot->bank.load() == nullptr; }));
  ASSERT_GE(seen.size(), 2u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i - 1] - seen[i], seen[i] == 0 ? seen[i - 1] : 3u);
  EXPECT_EQ(sys->TWMusicGetStatus(slot), 0u);
  EXPECT_EQ(sys->TWMusicGetMasterInfo(), nullptr);
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, ReplayingAFadingMasterFadesItBackIn) {
  sys->Create();
  TW_AudioBank* bank = Register("a.bnk", {3, 0, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.volume = 40;
  o.loop_count = 100;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(Until([&] { return slot->starting == 0 && slot->volume == 40; }));
  sys->TWMusicStop(1);
  ASSERT_TRUE(Until([&] { return slot->volume <= 31; }));
  o.fade_in = 1;
  EXPECT_EQ(sys->TWMusicPlay(o), slot);
  EXPECT_EQ(slot->target_volume, 40u);
  ASSERT_TRUE(Until([&] { return slot->volume == 40; }));
  EXPECT_EQ(slot->bank.load(), bank);
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, SwitchedOffMusicHoldsASilentSlotUntilSwitchedOn) {
  sys->Create();
  TW_AudioBank* bank = Register("a.bnk", {3, 0, {}, 2});
  sys->TWMusicSwitch(0);
  TW_MusicPlayOptions o;
  o.bank = bank;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  platform::Sleep(400);
  EXPECT_EQ(slot->state, 1u);
  EXPECT_EQ(slot->outstanding, 0u);
  EXPECT_EQ(slot->starting, 1u);
  sys->TWMusicSwitch(1);
  EXPECT_TRUE(Until([&] { return slot->outstanding > 0; }));
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, MarkerFiresOnceAtItsTime) {
  sys->Create();
  // 11025 samples into chunk 1: half a second at 22050 Hz.
  TW_AudioBank* bank = Register("m.bnk", {2, 0, {"!11025 half"}, 2});
  gMarkers.clear();
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.marker_callback = OnMarker;
  const std::uint32_t before = platform::GetTickCount();
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(Until([&] { std::lock_guard<std::mutex> l(gMarkerLock); return !gMarkers.empty(); }, 6000));
  platform::Sleep(600);
  std::lock_guard<std::mutex> l(gMarkerLock);
  ASSERT_EQ(gMarkers.size(), 1u);
  EXPECT_EQ(gMarkers[0].first, "half");
  EXPECT_GE(gMarkers[0].second - before, 500u);
  // Late only by the music thread's passes; the bound is loose, since a
  // loaded machine may starve that thread for seconds.
  EXPECT_LE(gMarkers[0].second - before, 6000u);
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, SynchronisedBankTakesOverThePartnersChunkAndPosition) {
  sys->Create();
  TW_AudioBank* a = Register("a.bnk", {3, 1, {}, 2});
  TW_AudioBank* b = Register("b.bnk", {3, 1, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = a;
  o.loop_count = 10;
  TW_MusicInfo* sa = sys->TWMusicPlay(o);
  ASSERT_NE(sa, nullptr);
  // Play into chunk 2 and a little way in; then stop rendering so that the
  // partner's position holds still while the second bank starts.
  ASSERT_TRUE(Until([&] { return sa->current_chunk == 2; }, 8000, 40));
  Mixer()->Wait(300);
  platform::audio::Wave* w = nullptr;
  std::uint32_t position = 0;
  ASSERT_TRUE(Mixer()->GetPlayPosition(static_cast<int>(sa->channel), &w, &position, platform::audio::kPositionFrames));
  ASSERT_GT(position, 0u);
  o.bank = b;
  o.synchronise = 1;
  o.fade_in = 1;
  TW_MusicInfo* sb = sys->TWMusicPlay(o);
  ASSERT_NE(sb, nullptr);
  ASSERT_NE(sb, sa);
  ASSERT_TRUE(Until([&] { return sb->starting == 0; }));
  EXPECT_EQ(sb->current_chunk, 2u);
  EXPECT_EQ(sb->sync_position, position);
  EXPECT_EQ(sys->TWMusicGetMasterInfo(), sb);
  // The partner fades out by 3 a pass and frees its slot; the new one rises.
  std::vector<std::uint32_t> down{sa->volume};
  ASSERT_TRUE(Until([&] {
    if (sa->volume != down.back()) down.push_back(sa->volume);
    return sa->bank.load() == nullptr;
  }, 10000, 5));
  // The mixer's passes run on their own thread: a busy machine's polling may
  // miss some, so each step seen is a whole number of passes of 3.
  for (std::size_t i = 1; i + 1 < down.size(); ++i) {
    EXPECT_GT(down[i - 1], down[i]);
    EXPECT_EQ((down[i - 1] - down[i]) % 3u, 0u) << down[i - 1] << " -> " << down[i];
  }
  EXPECT_EQ(sa->state, 0u);
  EXPECT_GT(sb->volume, 0u);
  EXPECT_EQ(sys->TWMusicGetStatus(sb), 1u);
  sys->TWBankRelease(a);
  sys->TWBankRelease(b);
}

TEST_F(MusicTest, LoopCountOnePlaysTheBankTwice) {
  sys->Create();
  TW_AudioBank* bank = Register("l.bnk", {2, 0, {}, 1}, 0);  // streamed from the file
  ASSERT_NE(bank, nullptr);
  gEnded = 0;
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.loop_count = 1;
  o.end_callback = OnEnd;
  o.callback_data = 77;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(Until([&] { return slot->outstanding > 0; }));
  std::vector<std::uint32_t> chunks{slot->current_chunk};
  std::vector<std::int16_t> audio;
  ASSERT_TRUE(Until([&] {
    if (slot->current_chunk != chunks.back()) chunks.push_back(slot->current_chunk);
    auto part = Mixer()->TakeCapture();
    audio.insert(audio.end(), part.begin(), part.end());
    return gEnded.load() > 0;
  }, 15000, 50));
  EXPECT_EQ(chunks, (std::vector<std::uint32_t>{1, 2, 1, 2}));
  EXPECT_EQ(gEnded.load(), 1);
  EXPECT_EQ(gEndData.load(), 77u);
  EXPECT_EQ(slot->bank.load(), nullptr);
  // Four chunks of sound, then silence.
  std::size_t firstLoud = SIZE_MAX, lastLoud = 0;
  for (std::size_t i = 0; i < audio.size() / 2; ++i)
    if (std::abs(audio[2 * i]) > 50) {
      firstLoud = std::min(firstLoud, i);
      lastLoud = i;
    }
  ASSERT_NE(firstLoud, SIZE_MAX);
  EXPECT_NEAR(static_cast<double>(lastLoud - firstLoud), 4.0 * musictest::kChunkFrames, 1500.0);
  sys->TWBankRelease(bank);
}

TEST_F(MusicTest, CloseLeavesNoBufferOutstanding) {
  sys->Create();
  TW_AudioBank* bank = Register("a.bnk", {6, 0, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = bank;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_TRUE(Until([&] { return slot->outstanding == 4; }));
  sys->Shutdown();
  EXPECT_EQ(slot->outstanding, 0u);
  EXPECT_FALSE(sys->TWMusicIsInstalled());
  delete bank;  // the system is closed: the bank is the test's to free
}

TEST_F(MusicTest, CloseAfterTheMixerRefusesEveryBuffer) {
  // Music opened on a session that has no music channels: every play is refused.
  sys->MusicSwitch = 0;
  sys->Create();
  ASSERT_EQ(sys->TWMusicOpen(), 1);
  TW_AudioBank* bank = Register("a.bnk", {2, 0, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = bank;
  o.end_callback = OnEnd;
  gEnded = 0;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_NE(slot, nullptr);
  ASSERT_TRUE(Until([&] { return gEnded.load() == 1; }, 3000));  // nothing to wait for: the stream ends
  EXPECT_EQ(slot->outstanding, 0u);
  sys->Shutdown();
  EXPECT_EQ(slot->outstanding, 0u);
  delete bank;
}

TEST_F(MusicTest, ReleasingTheBankWhileItStreamsFreesItsSlot) {
  sys->Create();
  TW_AudioBank* bank = Register("a.bnk", {4, 0, {}, 2});
  TW_MusicPlayOptions o;
  o.bank = bank;
  TW_MusicInfo* slot = sys->TWMusicPlay(o);
  ASSERT_TRUE(Until([&] { return slot->outstanding > 0; }));
  sys->TWBankRelease(bank);
  EXPECT_EQ(slot->bank.load(), nullptr);
  EXPECT_EQ(slot->outstanding, 0u);
  platform::Sleep(300);  // passes after the release touch nothing of the bank
  EXPECT_EQ(slot->state, 0u);
}

}  // namespace
