// The sample heap: a byte budget over the wave images of heap banks, loaded
// on first play and evicted oldest first when no slot plays them.
#include <list>
#include <new>

#include "twaudio/audio_internal.h"
#include "twfile/tw_file.h"

namespace {

std::list<TWHeapEntry> gEntries;  // oldest first
std::uint64_t gBudget = 0;
std::uint64_t gUsed = 0;

// Records of one wave number share its loaded image, but only those that name
// the same bytes of the bank (a damaged bank may give one number two images
// of different sizes: the smaller image must never serve the larger record).
void MarkLoaded(TW_AudioBank* bank, const TW_BankSample& loaded, std::uint8_t* image) {
  for (auto& r : bank->SampleTable)
    if (r.WaveNumber == loaded.WaveNumber && r.ImageOffset == loaded.ImageOffset && r.ImageSize == loaded.ImageSize) {
      r.HeapImage = image;
      r.InHeap = 1;
    }
}

// Every record served by an image that is going away.
void MarkUnloaded(TW_AudioBank* bank, const std::uint8_t* image) {
  for (auto& r : bank->SampleTable)
    if (r.HeapImage == image) {
      r.HeapImage = nullptr;
      r.InHeap = 0;
    }
}

}  // namespace

int TW_AudioSystem::TWHeapOpen() {
  if (HeapInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrHeapInstalled);
    return 0;
  }
  gBudget = HeapSize;
  gUsed = 0;
  HeapInstalled = 1;
  return 1;
}

int TW_AudioSystem::TWHeapLoadWavFile(const TW_SamplePlayOptions& options, TW_BankSample* record) {
  if (!HeapInstalled || !Created) {
    TWAUDIO_LOG_ERROR(kAudioErrHeapNotInstalled);
    return 0;
  }
  TW_AudioBank* bank = options.Bank;
  if (!bank) return 0;
  if (!bank->File || !bank->File->IsOpen()) {
    TWAUDIO_LOG_ERROR(kAudioErrHeapInvalidHandle);
    return 0;
  }
  const std::uint32_t size = record->ImageSize;
  auto evictable = [&](const TWHeapEntry& e) {
    for (std::uint32_t i = 0; i < MaxSamp; ++i) {
      const TW_SampleInfo& s = SampleSlots[i];
      if (s.Playing && s.Bank == e.Bank && s.WaveNumber == e.WaveNumber) return false;
    }
    return true;
  };
  if (gUsed + size > gBudget) {
    if (gEntries.empty()) {
      TWAUDIO_LOG_ERROR(kAudioErrHeapWaveTooLarge);
      return 0;
    }
    bool fits = false;
    for (std::size_t turns = gEntries.size(); turns > 0 && !fits; --turns) {
      auto head = gEntries.begin();
      if (!evictable(*head)) {
        gEntries.splice(gEntries.end(), gEntries, head);
        continue;
      }
      gUsed -= head->Size;
      MarkUnloaded(head->Bank, head->Image.get());
      for (std::uint32_t i = 0; i < MaxSamp; ++i) {
        TW_SampleInfo& s = SampleSlots[i];
        if (s.Bank == head->Bank && s.WaveNumber == head->WaveNumber) s.SampleNumber = 0;
      }
      gEntries.erase(head);
      fits = gUsed + size <= gBudget;
    }
    if (!fits) {
      TWAUDIO_LOG_ERROR(kAudioErrHeapFull);
      return 0;
    }
  }
  TWHeapEntry entry;
  entry.Image.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
  if (!entry.Image) return 0;
  entry.Size = size;
  std::unique_lock<std::mutex> fileLock(bank->FileLock);
  if (bank->File->GetSegmentData("TWAudioWaveData", entry.Image.get(), size, static_cast<std::int32_t>(record->ImageOffset)) !=
      TW_OK) {
    TWAUDIO_LOG_ERROR(kAudioErrHeapSegData);
    return 0;
  }
  fileLock.unlock();
  entry.Bank = bank;
  entry.Record = record;
  entry.WaveNumber = record->WaveNumber;
  gUsed += size;
  record->InHeap = 1;
  MarkLoaded(bank, *record, entry.Image.get());
  gEntries.push_back(std::move(entry));
  return 1;
}

void TW_AudioSystem::TWHeapReleaseBank(TW_AudioBank* bank) {
  for (auto it = gEntries.begin(); it != gEntries.end();) {
    if (it->Bank == bank) {
      gUsed -= it->Size;
      it->Record->InHeap = 0;
      MarkUnloaded(bank, it->Image.get());
      it = gEntries.erase(it);
    } else {
      ++it;
    }
  }
}

void TW_AudioSystem::TWHeapClose() {
  if (!HeapInstalled) return;
  for (auto& e : gEntries) {
    MarkUnloaded(e.Bank, e.Image.get());
    if (SampleSlots)
      for (std::uint32_t i = 0; i < MaxSamp; ++i)
        if (SampleSlots[i].Bank == e.Bank && SampleSlots[i].WaveNumber == e.WaveNumber) SampleSlots[i].SampleNumber = 0;
  }
  gEntries.clear();
  gUsed = 0;
  HeapInstalled = 0;
}
