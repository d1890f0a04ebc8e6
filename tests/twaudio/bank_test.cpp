/*
 * Writes small sound banks to disk, registers them and plays from them, then reads the outcome
 * from slots, bank records and the logged error code. Registering with 1 preloads a bank, while 0
 * leaves its images to be loaded into a shared heap when played. Settings such as the heap size
 * have to be in place before Create, and Create has to run before a bank is registered. The error
 * log is cleared before a call whose code is checked, so that an older code cannot pass for the
 * new one.
 */
#include "tests/twaudio/audio_fixture.h"

using namespace audiotest;

namespace {

TEST_F(AudioTest, BankRegistersPreloadedAndThroughTheHeap) {
  sys->Create();
  const std::string path = WriteBank("std.sad", StandardBank());
  TW_AudioBank* pre = sys->TWBankRegister(path.c_str(), 1);
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(sys->TWBankGetNumberOfSamples(pre), kCount);
  EXPECT_EQ(pre->AtmosSampleCount, 2u);
  EXPECT_EQ(sys->TWBankIsUsingHeap(pre), 0u);
  EXPECT_EQ(pre->TWGetBankFileHandle(), nullptr) << "a preloaded bank closes its file";
  EXPECT_STREQ(sys->TWBankGetFileName(pre), path.c_str());
  EXPECT_STREQ(pre->TWGetFirstBankSample()[0].Path, "c:\\snd\\sine.wav");
  // Record numbers count from 1 but the table is indexed from 0, hence the minus one. Tag 2 is
  // Microsoft ADPCM in the WAVE format.
  EXPECT_EQ(pre->TWGetFirstBankSample()[kAdpcm - 1].Format.Tag, 2);
  EXPECT_EQ(pre->TWBankGetMusicGroupId(), -1);

  TW_AudioBank* heap = sys->TWBankRegister(path.c_str(), 0);
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(sys->TWBankIsUsingHeap(heap), 1u);
  // A heap bank keeps its file open because images are read from it when a sample is played.
  ASSERT_NE(heap->TWGetBankFileHandle(), nullptr);
  // Every playable record of both banks sounds.
  for (TW_AudioBank* bank : {pre, heap})
    for (std::uint32_t n : {kSine, kDc, kAdpcm, kBed, kOneShot, kPriority, kShared}) {
      TW_SampleInfo* slot = sys->TWSamplePlay(Options(bank, n));
      ASSERT_NE(slot, nullptr) << n;
      auto out = Render(50);
      EXPECT_GT(Rms(out, 0), 500) << "sample " << n;
      // Without this stop the previous record could still be sounding and lift a silent one above
      // the 500 threshold.
      sys->TWSampleStopAll();
    }
  sys->TWBankRelease(pre);
  sys->TWBankRelease(heap);
}

TEST_F(AudioTest, AdpcmRecordSoundsLikeItsSource) {
  sys->Create();
  TW_AudioBank* bank = sys->TWBankRegister(WriteBank("std.sad", StandardBank()).c_str(), 1);
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(sys->TWSamplePlay(Options(bank, kSine, 1)), nullptr);
  const auto pcm = Render(200);
  sys->TWSampleStopAll();
  ASSERT_NE(sys->TWSamplePlay(Options(bank, kAdpcm, 2)), nullptr);
  const auto adpcm = Render(200);
  const double a = Rms(pcm, 0), b = Rms(adpcm, 0);
  // Equal loudness alone would also pass for noise of the same level, so the sample-by-sample
  // error is checked as well.
  EXPECT_NEAR(b / a, 1.0, 0.1);
  double err = 0;
  // The cast makes the product a double. Two 16-bit samples can differ by up to 65535, and the
  // square of that overflows an int.
  for (std::size_t i = 0; i < pcm.size(); ++i) err += double(pcm[i] - adpcm[i]) * (pcm[i] - adpcm[i]);
  // The root mean square error must stay under a fifth of the source level: with a level of 5000,
  // below 1000.
  EXPECT_LT(std::sqrt(err / pcm.size()), a * 0.2) << "the decoded wave follows the source";
  sys->TWBankRelease(bank);
}

TEST_F(AudioTest, DecodeConvertsAHeapImageToPcmOwnedByTheSlot) {
  sys->Create();
  TW_AudioBank* bank = sys->TWBankRegister(WriteBank("std.sad", StandardBank()).c_str(), 0);
  ASSERT_NE(bank, nullptr);
  TW_SamplePlayOptions o = Options(bank, kAdpcm);
  o.Decode = 1;
  TW_SampleInfo* s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->DecodedBuffer, nullptr);
  // Half a second of mono at two bytes a sample: a rate of 22050 gives 11025 samples, so 22050
  // bytes. ADPCM decodes in whole blocks, so the tail past the fact count has to be cut.
  EXPECT_EQ(s->DecodedSize, kRate / 2 * 2) << "cut to the fact count";
  Render(250);
  // 250 ms of a 500 ms sample is half, and the tolerance of 0.08 allows 40 ms either way.
  EXPECT_NEAR(sys->TWSampleGetPercentageDone(bank, 1, kAdpcm), 0.5f, 0.08f);
  Render(300);  // played out: the decoded buffer goes with the sample
  EXPECT_EQ(s->Playing, 0u);
  EXPECT_EQ(s->DecodedBuffer, nullptr);
  // The slot gives up its sample number together with the buffer, so it no longer stands for the
  // finished sample.
  EXPECT_EQ(s->SampleNumber, 0u);
  // A PCM image is not converted.
  o.SampleNumber = kSine;
  // Decode is still 1 in these options, so the null buffer below comes from the image's format and
  // not from the request.
  s = sys->TWSamplePlay(o);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->DecodedBuffer, nullptr);
  sys->TWBankRelease(bank);
}

TEST_F(AudioTest, ReleasingABankKeepsTheOtherBanksImages) {
  sys->Create();
  const std::string path = WriteBank("std.sad", StandardBank());
  TW_AudioBank* a = sys->TWBankRegister(path.c_str(), 0);
  TW_AudioBank* b = sys->TWBankRegister(path.c_str(), 0);
  ASSERT_TRUE(a && b);
  // Bank a's sine is loaded first and b's images after it, and a's sine is played twice. Releasing
  // a must then drop an image loaded ahead of b's while b is still sounding.
  for (TW_AudioBank* bank : {a, b, a})
    ASSERT_NE(sys->TWSamplePlay(Options(bank, bank == a ? kSine : kDc, bank == a ? 1 : 2)), nullptr);
  ASSERT_NE(sys->TWSamplePlay(Options(b, kPriority)), nullptr);
  sys->TWBankRelease(a);
  EXPECT_EQ(b->TWGetFirstBankSample()[kDc - 1].InHeap, 1u);
  EXPECT_EQ(b->TWGetFirstBankSample()[kPriority - 1].InHeap, 1u);
  EXPECT_EQ(sys->TWSampleIsPlaying(b, 2, kDc), 1u);
  sys->TWBankRelease(b);
  EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
}

TEST_F(AudioTest, HeapBankNeedsTheHeap) {
  // This has to come before Create, so that the system comes up without a heap. A bank that asks
  // for heap loading is then refused with code 9.
  sys->HeapSwitch = 0;
  sys->Create();
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWBankRegister(WriteBank("std.sad", StandardBank()).c_str(), 0), nullptr);
  EXPECT_EQ(LastError(), 9u);
}

TEST_F(AudioTest, MusicBankRaisesTheMusicGroups) {
  sys->Create();
  soundbank::Bank b = StandardBank();
  b.music = true;
  // One record with group 7 makes the system total 7, so the total follows the group number and is
  // no count of records that have a group.
  b.records[0].musicGroup = 7;
  TW_AudioBank* bank = sys->TWBankRegister(WriteBank("m.sad", b).c_str(), 1);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->TWIsMusicBank(), 1u);
  EXPECT_EQ(bank->TWBankGetMusicGroupId(), 7);
  EXPECT_EQ(sys->TotalMusicGroups, 7u);
  sys->TWBankRelease(bank);
}

// Builds a bank file from the eight-byte magic and just the segments given, in their order. This
// lets a case leave out a segment or cut it short; an empty list gives a segment with no data.
std::vector<std::uint8_t> Segments(const std::vector<std::pair<const char*, std::vector<std::uint8_t>>>& segs) {
  std::vector<std::uint8_t> f(soundbank::kFileMagic, soundbank::kFileMagic + 8);
  for (const auto& [name, data] : segs) soundbank::AppendSegment(&f, name, data);
  return f;
}

TEST_F(AudioTest, CorruptBanksAreRefusedWithTheirCode) {
  sys->Create();
  const auto good = soundbank::BuildBank(StandardBank());
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint32_t code;
    // What the logged message must say of the fault (the table and entry).
    const char* says = nullptr;
  };
  std::vector<Case> cases;
  auto wrongMagic = good;
  wrongMagic[0] = 'X';
  cases.push_back({"wrong magic", wrongMagic, 10});
  // Twenty bytes are the eight of the magic plus twelve of the first segment header, so the header
  // itself is incomplete.
  cases.push_back({"truncated in the first header", std::vector<std::uint8_t>(good.begin(), good.begin() + 20), 8});
  cases.push_back({"no bank info", Segments({{"TWAudioWaveData", {}}}), 8});
  cases.push_back({"short bank info", Segments({{"TWFileSegmentBankInfo", {1, 0, 0, 0}}}), 6});
  const std::vector<std::uint8_t> info(12, 0);
  cases.push_back({"no wave data", Segments({{"TWFileSegmentBankInfo", info}}), 8});
  cases.push_back({"no sample table", Segments({{"TWFileSegmentBankInfo", info}, {"TWAudioWaveData", {}}}), 8});
  // The table's only four bytes are a little-endian count of 5, with no record behind it.
  cases.push_back({"count beyond the table",
                   Segments({{"TWFileSegmentBankInfo", info}, {"TWAudioWaveData", {}}, {"TWAudioBankSampleTable", {5, 0, 0, 0}}}),
                   6});
  {
    soundbank::Bank b = StandardBank();
    b.records[1].forceImageOffset = 0x7FFFFFF0;
    cases.push_back({"image offset beyond the wave data", soundbank::BuildBank(b), 6});
    b = StandardBank();
    // Added to an offset in 32 bits this size wraps: 0x20 + 0xFFFFFFF0 gives 0x10, which looks
    // like a valid end. The bounds check must not rely on such a sum.
    b.records[1].forceImageSize = 0xFFFFFFF0u;
    cases.push_back({"image size beyond the wave data", soundbank::BuildBank(b), 6});
  }
  {
    soundbank::Bank b = StandardBank();
    b.withAnimTable = true;
    b.anim.rows = 2;
    b.anim.width = 2;
    b.anim.cells = {1, 0};  // claims two rows, holds one
    b.anim.waveNums = {1, 1};
    cases.push_back({"anim table shorter than it claims", soundbank::BuildBank(b), 64,
                     "TWAudioAnimArrayTable claims 2 rows of 2 words"});
    // The same bank is altered step by step. One row of two words now agrees with the two cells,
    // so loading gets past the length check and reaches the check of the row's contents.
    b.anim.rows = 1;
    b.anim.cells = {1, 5};  // list index beyond the wave-number table
    cases.push_back({"anim row points outside the list table", soundbank::BuildBank(b), 64,
                     "TWAudioAnimArrayTable row 0 names list 5, outside the 2 words of TWAudioWaveNumTable"});
    // The row is valid again and names list 0, whose first word is its count. A count of 9 cannot
    // fit in a table of two words, whereas the earlier {1, 1} was a list of one number.
    b.anim.cells = {1, 0};
    b.anim.waveNums = {9, 1};  // list longer than the table
    cases.push_back({"anim list longer than the table", soundbank::BuildBank(b), 64,
                     "TWAudioWaveNumTable list 0 (of row 0) counts 9 wave numbers, past the table's 2 words"});
  }
  // The file library may itself refuse a lying segment size before we see it.
  auto lyingSegment = good;
  // The first segment's size starts at byte 40, low byte first. Three bytes of FF make it at least
  // 16777215, far more than this file holds.
  lyingSegment[40] = 0xFF;
  lyingSegment[41] = 0xFF;
  lyingSegment[42] = 0xFF;
  cases.push_back({"segment size beyond the file", lyingSegment, 0});
  int index = 0;
  for (const auto& c : cases) {
    // Each case gets its own file name, because the logged message is searched for that name
    // further down.
    const std::string name = "bad" + std::to_string(index++) + ".sad";
    WriteBytes(name, c.bytes);
    for (std::uint8_t preload : {1, 0}) {
      TWSyslog.ClearError();
      EXPECT_EQ(sys->TWBankRegister(Path(name).c_str(), preload), nullptr) << c.name;
      // A case code of 0 means that whichever nonzero code is logged will do.
      if (c.code) EXPECT_EQ(LastError(), c.code) << c.name;
      else EXPECT_NE(LastError(), 0u) << c.name;
      if (c.says != nullptr) {
        const std::string text = TWSyslog.GetText();
        EXPECT_NE(text.find(c.says), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find(name), std::string::npos) << "the message names the bank: " << text;
      }
    }
  }
  // Nothing leaked into the atmospheres or the slots: a good bank still works.
  TW_AudioBank* bank = sys->TWBankRegister(WriteBank("good.sad", StandardBank()).c_str(), 1);
  ASSERT_NE(bank, nullptr);
  EXPECT_NE(sys->TWSamplePlay(Options(bank, kSine)), nullptr);
  sys->TWBankRelease(bank);
}

// Damaged wave images do not stop a heap bank from being registered. The fault shows only when the
// record is played, and the failed play must leave no slot in use.
TEST_F(AudioTest, CorruptWaveImageIsRefusedAtPlay) {
  sys->Create();
  soundbank::Bank b = StandardBank();
  b.records[0].image[0] = 'X';                          // not RIFF
  // In a 44-byte PCM header the data size takes bytes 40 to 43, low byte first, so 0xFF at byte 42
  // makes it at least 16711680 bytes.
  b.records[1].image[42] = 0xFF;                        // data chunk claims more than the image holds
  b.records[2].image.resize(b.records[2].image.size() / 2);  // truncated ADPCM image
  TW_AudioBank* bank = sys->TWBankRegister(WriteBank("w.sad", b).c_str(), 0);
  ASSERT_NE(bank, nullptr);
  for (std::uint32_t n : {kSine, kDc, kAdpcm}) {
    TWSyslog.ClearError();
    EXPECT_EQ(sys->TWSamplePlay(Options(bank, n)), nullptr) << "sample " << n;
    EXPECT_EQ(LastError(), 43u) << n;
    EXPECT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
  }
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kEmpty)), nullptr);
  EXPECT_EQ(LastError(), 0u) << "an empty record is skipped silently";
  // From here the log is not cleared between plays. Each expected code differs from the one
  // before, so a stale code would fail the check.
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kDisabled)), nullptr);
  EXPECT_EQ(LastError(), 51u);
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, 0)), nullptr);
  EXPECT_EQ(LastError(), 49u);
  // Valid numbers run from 1 to kCount, so 0 and kCount + 1 are the nearest invalid ones on either
  // side, each with its own code.
  EXPECT_EQ(sys->TWSamplePlay(Options(bank, kCount + 1)), nullptr);
  EXPECT_EQ(LastError(), 50u);
  sys->TWBankRelease(bank);
}

TEST_F(AudioTest, HeapEvictsTheUnplayedImageAndSharesImages) {
  const auto bank = StandardBank();
  const std::uint32_t sine = static_cast<std::uint32_t>(bank.records[kSine - 1].image.size());
  const std::uint32_t pri = static_cast<std::uint32_t>(bank.records[kPriority - 1].image.size());
  // Either image fits alone, but the two together are one byte too many: sizes of 1000 and 600
  // would give a heap of 1599. It must be set before Create.
  sys->HeapSize = sine + pri - 1;  // smaller than the two images together
  sys->Create();
  TW_AudioBank* b = sys->TWBankRegister(WriteBank("h.sad", bank).c_str(), 0);
  ASSERT_NE(b, nullptr);
  // This points into the bank's own table, so later loads and evictions show in InHeap without
  // fetching the record again.
  TW_BankSample* rec = b->TWGetFirstBankSample();
  ASSERT_NE(sys->TWSamplePlay(Options(b, kSine)), nullptr);
  EXPECT_EQ(rec[kSine - 1].InHeap, 1u);
  EXPECT_EQ(rec[kShared - 1].InHeap, 1u) << "records of one wave number share the image";
  EXPECT_EQ(rec[kShared - 1].HeapImage, rec[kSine - 1].HeapImage);
  Render(600);  // the sine plays out
  ASSERT_EQ(sys->TWSampleGetNumberPlaying(), 0u);
  ASSERT_NE(sys->TWSamplePlay(Options(b, kPriority)), nullptr);
  EXPECT_EQ(rec[kSine - 1].InHeap, 0u) << "the unplayed image is evicted";
  EXPECT_EQ(rec[kShared - 1].InHeap, 0u);
  EXPECT_EQ(rec[kPriority - 1].InHeap, 1u);
  // While it plays, the priority image cannot go: the sine does not fit.
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWSamplePlay(Options(b, kSine, 2)), nullptr);
  EXPECT_EQ(LastError(), 19u);
  EXPECT_EQ(rec[kPriority - 1].InHeap, 1u);
  // An image larger than the whole heap: unplayed images are evicted first, then no room.
  sys->TWSampleStopAll();
  // Guards the premise of the next checks: if this image fitted the heap, the refusals below would
  // prove nothing.
  ASSERT_GT(rec[kTyped2 - 1].ImageSize, sys->HeapSize);
  TWSyslog.ClearError();
  EXPECT_EQ(sys->TWSamplePlay(Options(b, kTyped2)), nullptr);
  EXPECT_EQ(LastError(), 19u);
  // The load fails, yet the stopped priority image is gone: eviction happens before the lack of
  // room is known. The second attempt therefore meets a heap with nothing left to evict and must
  // fail too.
  EXPECT_EQ(rec[kPriority - 1].InHeap, 0u);
  EXPECT_EQ(sys->TWSamplePlay(Options(b, kTyped2)), nullptr);
  // Smaller images still load afterwards.
  EXPECT_NE(sys->TWSamplePlay(Options(b, kSine)), nullptr);
  sys->TWBankRelease(b);
}

}  // namespace
