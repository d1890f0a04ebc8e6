// Sound banks: reading a bank file into a TW_AudioBank and releasing it.
#include <cstring>
#include <new>
#include <string>

#include "platform/audio/riff.h"
#include "twaudio/audio_internal.h"
#include "twaudio/mpeg/mpeg_audio.h"
#include "twfile/tw_file.h"

using platform::audio::ReadLE16;
using platform::audio::ReadLE32;

namespace {

// Rebuilds the bits from little-endian bytes and copies them, so the source needs no alignment.
float ReadFloat(const std::uint8_t* p) {
  const std::uint32_t u = ReadLE32(p);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Always copies the full width, then overwrites the last byte, so a field without a terminator
// loses its final character instead of running on.
void CopyText(char* out, const std::uint8_t* in, std::size_t width) {
  std::memcpy(out, in, width);
  out[width - 1] = '\0';
}

// Reads count little-endian words from the open segment. A count of 0 succeeds without reading; on
// failure the output may already have been resized, so callers must discard it.
bool ReadWords(TWFile& file, std::vector<std::int32_t>* out, std::uint64_t count) {
  // No segment is larger than the file library's limit: a count beyond it is
  // a lying size, refused before anything is allocated for it.
  if (count > TW_MAX_SEGMENT_SIZE / 4) return false;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(count * 4);
    out->resize(count);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (count && file.ReadSegmentBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()), -1) != TW_OK) return false;
  for (std::uint64_t i = 0; i < count; ++i) (*out)[i] = static_cast<std::int32_t>(ReadLE32(bytes.data() + 4 * i));
  return true;
}

// Every row's list must lie inside the wave-number table; the fault found
// first, named by its table and entry, or empty when the lists are sound.
std::string AnimListsFault(const TW_AudioBank& bank) {
  const std::uint64_t words = bank.WaveNumTable.size();
  for (std::uint32_t r = 0; r < bank.AnimTableRows; ++r) {
    // The last word of each row is an index into WaveNumTable. The word found there is a count,
    // and that many wave numbers follow it. The width must not be 0 when there are rows;
    // TWBankRegister checks this first.
    const std::int32_t index = bank.AnimTable[static_cast<std::size_t>(r) * bank.AnimTableWidth + bank.AnimTableWidth - 1];
    if (index < 0 || static_cast<std::uint64_t>(index) >= words)
      return "TWAudioAnimArrayTable row " + std::to_string(r) + " names list " + std::to_string(index) +
             ", outside the " + std::to_string(words) + " words of TWAudioWaveNumTable";
    const std::int32_t n = bank.WaveNumTable[static_cast<std::size_t>(index)];
    // The 1 is the count word itself. In a table of 10 words, a list at index 6 may count 3 (6 + 1
    // + 3 = 10) but not 4.
    if (n < 0 || static_cast<std::uint64_t>(index) + 1 + static_cast<std::uint64_t>(n) > words)
      return "TWAudioWaveNumTable list " + std::to_string(index) + " (of row " + std::to_string(r) + ") counts " +
             std::to_string(n) + " wave numbers, past the table's " + std::to_string(words) + " words";
  }
  return std::string();
}

}  // namespace

// Decodes one record by fixed offsets, so the caller must supply at least 640 bytes. Bytes 276 to
// 279, 284 to 291 and 310 to 311 are not read. Values are taken as they are; TWBankRegister checks
// the image range afterwards.
TW_BankSample TW_BankSample::Parse(const std::uint8_t* p) {
  TW_BankSample s;
  CopyText(s.Path, p, 260);
  s.AtmosSampleNumber = ReadLE32(p + 260);
  s.WaveNumber = ReadLE32(p + 264);
  s.ImageSize = ReadLE32(p + 268);
  s.ImageOffset = ReadLE32(p + 272);
  s.Groups = ReadLE32(p + 280);
  s.Format.Tag = ReadLE16(p + 292);
  s.Format.Channels = ReadLE16(p + 294);
  s.Format.SamplesPerSec = ReadLE32(p + 296);
  s.Format.AvgBytesPerSec = ReadLE32(p + 300);
  s.Format.BlockAlign = ReadLE16(p + 304);
  s.Format.BitsPerSample = ReadLE16(p + 306);
  s.Format.ExtraSize = ReadLE16(p + 308);
  s.LoopStart = static_cast<std::int32_t>(ReadLE32(p + 312));
  s.LoopEnd = static_cast<std::int32_t>(ReadLE32(p + 316));
  CopyText(s.Markers, p + 320, 256);
  s.Priority = ReadLE32(p + 576);
  s.DefaultsMask = ReadLE32(p + 580);
  s.DefaultLoops = static_cast<std::int32_t>(ReadLE32(p + 584));
  s.DefaultPan = ReadLE32(p + 588);
  s.DefaultX = ReadFloat(p + 592);
  s.DefaultY = ReadFloat(p + 596);
  s.DefaultZ = ReadFloat(p + 600);
  s.VolumeWord = ReadLE32(p + 604);
  s.DefaultPitch = ReadLE32(p + 608);
  s.PitchVariation = ReadLE32(p + 612);
  s.MinDistance = ReadFloat(p + 616);
  s.MaxDistance = ReadFloat(p + 620);
  s.DistanceScale = ReadFloat(p + 624);
  s.DefaultType = ReadLE32(p + 628);
  s.Enabled = ReadLE32(p + 632);
  s.AtmosInterval = static_cast<std::int32_t>(ReadLE32(p + 636));
  return s;
}

TW_AudioBank::TW_AudioBank() : File(std::make_unique<TWReleasedFile>()) {}

// File is null for a preloaded bank whose registration finished, hence the test. The decoder
// belongs to the bank and goes with it.
TW_AudioBank::~TW_AudioBank() {
  delete MusicDecoder;
  if (File && File->IsOpen()) File->Close();
}

// A music bank's settings come from its first sample record; -1 means the bank is not a music bank
// or has no samples.
float TW_AudioBank::TWBankGetMusicMinDistance() const {
  return MusicBank && !SampleTable.empty() ? SampleTable[0].MinDistance : -1.0f;
}
float TW_AudioBank::TWBankGetMusicMaxDistance() const {
  return MusicBank && !SampleTable.empty() ? SampleTable[0].MaxDistance : -1.0f;
}
std::int32_t TW_AudioBank::TWBankGetMusicGroupId() const {
  return MusicBank && !SampleTable.empty() ? static_cast<std::int32_t>(SampleTable[0].MusicGroup()) : -1;
}

void TW_AudioSystem::DestroyBank(TW_AudioBank* bank) { delete bank; }

// Reads the segments in turn: bank info, wave data, sample table, then the optional animation
// tables. With preload 1 the wave data is copied to memory and the file closed at the end;
// otherwise the file stays open and the bank uses the heap. Returns null on failure; a returned
// bank must be given back through TWBankRelease.
TW_AudioBank* TW_AudioSystem::TWBankRegister(const char* fileName, std::uint8_t preload) {
  if (!WaveInstalled || !Created) {
    TWAUDIO_LOG_ERROR(kAudioErrBankNoSystem);
    return nullptr;
  }
  if (!fileName) return nullptr;
  // The non-throwing form makes the null test below meaningful.
  TW_AudioBank* bank = new (std::nothrow) TW_AudioBank;
  if (!bank) {
    TWAUDIO_LOG_ERROR(kAudioErrBankAlloc, fileName);
    return nullptr;
  }
  TWFile& file = *bank->File;
  // For failures before AtmosRegisterBank runs; later ones go through failAnim, which also removes
  // the atmosphere entries.
  auto fail = [&](std::uint32_t code) {
    TWAUDIO_LOG_ERROR(code, fileName);
    DestroyBank(bank);  // closes the segment and the file
    return nullptr;
  };
  if (file.SetName(fileName) != TW_OK || bank->File->Open(TW_FILE_READ_ONLY) != TW_OK) return fail(10);

  if (file.OpenSegment("TWFileSegmentBankInfo") != TW_OK) return fail(8);
  std::uint8_t info[12];
  if (file.ReadSegmentBytes(info, sizeof info, -1) != TW_OK) return fail(6);
  // Only the third of the three words is used; any nonzero value marks a music bank.
  bank->MusicBank = ReadLE32(info + 8) != 0 ? 1 : 0;

  if (file.OpenSegment("TWAudioWaveData") != TW_OK) return fail(8);
  const std::uint32_t waveDataSize = file.GetSegmentSize();
  // All ones is the failed size. It must be refused here, because as a limit it would let almost
  // any image range pass the record check below.
  if (waveDataSize == 0xFFFFFFFFu) return fail(8);
  if (preload == 1) {
    if (waveDataSize >= TW_MAX_SEGMENT_SIZE) return fail(5);
    try {
      bank->WaveData.resize(waveDataSize);
    } catch (const std::bad_alloc&) {
      return fail(5);
    }
    if (waveDataSize && file.ReadSegmentBytes(bank->WaveData.data(), waveDataSize, -1) != TW_OK) return fail(6);
    bank->UsesHeap = 0;
  } else {
    if (!HeapInstalled) {
      // Logged directly rather than through fail, because this error is given no file name.
      TWAUDIO_LOG_ERROR(kAudioErrBankNoHeap);
      DestroyBank(bank);
      return nullptr;
    }
    bank->UsesHeap = 1;
  }
  bank->AtmosVolume = 0;
  std::strncpy(bank->FileName, fileName, sizeof bank->FileName - 1);
  file.CloseSegment();

  if (file.OpenSegment("TWAudioBankSampleTable") != TW_OK) return fail(8);
  std::uint8_t countWord[4];
  if (file.ReadSegmentBytes(countWord, 4, -1) != TW_OK) return fail(6);
  // One word holds both counts: the low half is the number of samples, the high half the number of
  // atmosphere samples. 0x00030010 means 16 samples and 3 for atmosphere.
  const std::uint32_t count = ReadLE32(countWord) & 0xFFFF;
  const std::uint32_t atmosCount = ReadLE32(countWord) >> 16;
  const std::uint32_t tableSize = file.GetSegmentSize();
  // The 4 is the count word already read; the records must fit in what remains of the segment.
  if (tableSize >= TW_MAX_SEGMENT_SIZE || 4ull + static_cast<std::uint64_t>(count) * TW_BankSample::kFileSize > tableSize)
    return fail(6);
  std::vector<std::uint8_t> records;
  try {
    records.resize(static_cast<std::size_t>(count) * TW_BankSample::kFileSize);
    // Reserving here means the push_back calls below never reallocate, so running out of memory
    // for the table can only happen inside this try.
    bank->SampleTable.reserve(count);
  } catch (const std::bad_alloc&) {
    return fail(7);
  }
  if (count && file.ReadSegmentBytes(records.data(), static_cast<std::uint32_t>(records.size()), -1) != TW_OK)
    return fail(6);
  for (std::uint32_t i = 0; i < count; ++i) {
    TW_BankSample s = TW_BankSample::Parse(records.data() + static_cast<std::size_t>(i) * TW_BankSample::kFileSize);
    // A record whose image lies outside the wave data is a corrupt bank.
    if (static_cast<std::uint64_t>(s.ImageOffset) + s.ImageSize > waveDataSize) return fail(6);
    bank->SampleTable.push_back(s);
  }
  bank->SampleCount = count;
  bank->AtmosSampleCount = atmosCount;
  // Must follow the filling of SampleTable, since atmosphere entries refer to the bank and its
  // sample records.
  if (atmosCount > 0) AtmosRegisterBank(bank);
  file.CloseSegment();

  // The animation tables are optional: without them the bank is complete and is returned here.
  if (file.OpenSegment("TWAudioAnimArrayTable") != TW_OK) {
    file.CloseSegment();
    // A preloaded bank has its wave data in memory and needs the file no more; a heap bank keeps
    // it open.
    if (!bank->UsesHeap) {
      file.Close();
      bank->File.reset();
    }
    // Keeps the highest group number met, not a count: group 5 raises 2 to 5, and a later 3
    // changes nothing.
    if (bank->MusicBank && !bank->SampleTable.empty() && bank->SampleTable[0].MusicGroup() > TotalMusicGroups)
      TotalMusicGroups = bank->SampleTable[0].MusicGroup();
    return bank;
  }
  // From here the bank's atmosphere entries exist: a failure releases the
  // whole bank, as TWBankRelease would, instead of leaving it half made.
  auto failAnim = [&](const std::string& what) {
    TWAUDIO_LOG_ERROR(kAudioErrBankAnimTable, fileName, what.c_str());
    AtmosRemoveBank(bank);
    DestroyBank(bank);
    return nullptr;
  };
  std::uint8_t dims[8];
  if (file.ReadSegmentBytes(dims, 8, -1) != TW_OK) return failAnim("TWAudioAnimArrayTable lacks its row and width words");
  const std::uint32_t rows = ReadLE32(dims), width = ReadLE32(dims + 4);
  const std::uint32_t animSize = file.GetSegmentSize();
  // Multiplied in 64 bits, because 65536 rows of 65536 words would come to 0 in 32.
  const std::uint64_t cells = static_cast<std::uint64_t>(rows) * width;
  // A zero width with rows is refused because AnimListsFault reads column width - 1. The 8 is the
  // two size words: 10 rows of 3 words need 8 + 120 = 128 bytes.
  if ((rows > 0 && width == 0) || animSize == 0xFFFFFFFFu || 8 + cells * 4 > animSize)
    return failAnim("TWAudioAnimArrayTable claims " + std::to_string(rows) + " rows of " + std::to_string(width) +
                    " words, more than its " + std::to_string(animSize) + " bytes hold");
  if (!ReadWords(file, &bank->AnimTable, cells)) return failAnim("TWAudioAnimArrayTable cannot be read");
  bank->AnimTableRows = rows;
  bank->AnimTableWidth = width;
  file.CloseSegment();
  if (file.OpenSegment("TWAudioWaveNumTable") != TW_OK)
    return failAnim("no TWAudioWaveNumTable segment follows TWAudioAnimArrayTable");
  const std::uint32_t numSize = file.GetSegmentSize();
  // The table has no count of its own; its length is the segment size in whole words, and up to 3
  // spare bytes are ignored.
  if (numSize == 0xFFFFFFFFu || !ReadWords(file, &bank->WaveNumTable, numSize / 4))
    return failAnim("TWAudioWaveNumTable cannot be read");
  // Possible only now that both tables are loaded, since each row's list lies in the second one.
  const std::string fault = AnimListsFault(*bank);
  if (!fault.empty()) return failAnim(fault);
  file.CloseSegment();
  if (!bank->UsesHeap) {
    file.Close();
    bank->File.reset();
  }
  return bank;
}

// Everything that refers to the bank lets go of it before it is deleted: music, atmosphere, sample
// slots, then heap entries. The caller's pointer is invalid afterwards.
void TW_AudioSystem::TWBankRelease(TW_AudioBank* bank) {
  if (!bank || !Created) {
    TWAUDIO_LOG_ERROR(kAudioErrBankReleaseNull);
    return;
  }
  if (bank->MusicBank) TWMusicReleaseBank(bank);
  if (bank->AtmosSampleCount > 0) AtmosRemoveBank(bank);
  if (SampleSlots) {
    for (std::uint32_t i = 0; i < MaxSamp; ++i) {
      TW_SampleInfo& s = SampleSlots[i];
      if (s.Bank != bank) continue;
      // A playing slot is flushed before its wave is freed. The lock is then held while the slot's
      // fields are reset, one slot at a time.
      if (s.Playing) MixerSession->Flush(static_cast<int>(s.Channel));
      auto lock = MixerSession->LockCallbacks();
      s.Bank = nullptr;
      s.Owner = 0;
      s.SampleNumber = 0;
      s.Type = 3;
      s.BaseRate = 22050;
      s.Priority = 0;
      if (s.MixerWave) MixerSession->FreeWave(s.MixerWave);
      s.MixerWave = nullptr;
      // Only forgotten, not freed: the slot does not own this image, whereas DecodedBuffer is its
      // own and is released.
      s.MemoryImage = nullptr;
      s.DecodedBuffer.reset();
      s.DecodedSize = 0;
      s.AtmosEntry = nullptr;
    }
  }
  // Heap entries hold pointers to the bank and its records, so they must go while it still exists.
  if (bank->UsesHeap) TWHeapReleaseBank(bank);
  DestroyBank(bank);
}

std::uint32_t TW_AudioSystem::TWBankIsUsingHeap(TW_AudioBank* bank) const { return bank && Created ? bank->UsesHeap : 0; }
// The text lies inside the bank and is valid only until the bank is released.
const char* TW_AudioSystem::TWBankGetFileName(TW_AudioBank* bank) const { return bank && Created ? bank->FileName : nullptr; }
std::uint32_t TW_AudioSystem::TWBankGetNumberOfSamples(TW_AudioBank* bank) const {
  return bank && Created ? bank->SampleCount : 0;
}
