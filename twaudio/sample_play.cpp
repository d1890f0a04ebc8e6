// Sample playing: slot choice, opening and starting a sample, the key-based
// controls, 3-D objects and the listener.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/twlog/tw_assert.h"
#include "twaudio/audio_internal.h"
#include "twaudio/music/music_internal.h"

using platform::audio::Mixer;

namespace {

// Bits of a record's DefaultsMask and of the caller's Mask. PlayIntoSlot takes the record's value
// where the record has the bit and the caller does not, and keeps the bits it took in
// DefaultsApplied. The setters for pan, volume, pitch and position then leave those values alone
// for as long as the slot holds that play.
constexpr std::uint32_t kDefPitch = 0x1, kDefPan = 0x2, kDefX = 0x4, kDefY = 0x8, kDefZ = 0x10, kDefVolume = 0x20,
                        kDefLoops = 0x40, kDefMin = 0x80, kDefMax = 0x100, kDefScale = 0x200, kDefType = 0x400;

// Runs on the pump thread (or inside a play or flush of the same channel).
void PlayDone(int, platform::audio::Wave*, void* user) {
  auto* s = static_cast<TW_SampleInfo*>(user);
  // KeepDecoded is 1 only while PlayIntoSlot restarts a slot on its own decoded buffer; the end of
  // the old run must not free the bytes about to be played again.
  if (s->DecodedBuffer && !s->KeepDecoded) {
    // With the buffer gone the slot must not be replayed as it stands, so its number is cleared
    // and IsTriple no longer finds it for that sample.
    s->SampleNumber = 0;
    s->DecodedBuffer.reset();
    s->DecodedSize = 0;
  }
  // The keys and the open wave stay otherwise, so a finished slot can still be looked up and
  // restarted without reopening.
  s->Playing = 0;
}

// Playing is not part of the match: a finished slot matches too, and callers that need a sounding
// one test that themselves.
bool IsTriple(const TW_SampleInfo& s, const TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  return s.Bank == bank && s.Owner == owner && s.SampleNumber == number;
}

}  // namespace

TW_SamplePlayOptions::TW_SamplePlayOptions() = default;
TW_SamplePlayOptions::~TW_SamplePlayOptions() = default;

namespace {

// The record the options name, after the checks every play makes; none on a
// failed check (logged) or for a wave file.
bool ValidateOptions(const TW_SamplePlayOptions& o) {
  // A missing bank fails the play in both cases, but is logged only when no wave file is named
  // either.
  if (!o.Bank) {
    if (AudioIsNoneName(o.WaveName)) TWAUDIO_LOG_ERROR(kAudioErrBankReleaseNull);
    return false;
  }
  if (AudioIsNoneName(o.WaveName)) {
    if (o.SampleNumber == 0) {
      TWAUDIO_LOG_ERROR(kAudioErrSampleNumber, static_cast<int>(o.SampleNumber));
      return false;
    }
    // Numbers run from 1 to SampleCount inclusive: with 40 samples, 40 passes and 41 is refused.
    if (o.SampleNumber > o.Bank->SampleCount) {
      TWAUDIO_LOG_ERROR(kAudioErrBankSampleCount, static_cast<int>(o.Bank->SampleCount));
      return false;
    }
  }
  return true;
}

// Points into the bank's own table, so changes made through it, such as the heap's load marks, are
// seen by later plays.
TW_BankSample* RecordOf(const TW_SamplePlayOptions& o) {
  if (!o.Bank || !AudioIsNoneName(o.WaveName) || o.SampleNumber == 0 || o.SampleNumber > o.Bank->SampleCount)
    return nullptr;
  return &o.Bank->SampleTable[o.SampleNumber - 1];
}

}  // namespace

// Picks a slot by o.Type: 1 takes an idle slot, 2 leaves a match that already sounds alone, 3
// restarts a match. If that yields nothing, a record with a priority may take over a less
// important slot. *play of 0 means the returned slot already sounds and must not be started;
// *reused of 1 means its open wave can be played again. Null means no slot or failed checks.
TW_SampleInfo* TW_AudioSystem::ChooseSlot(TW_SamplePlayOptions& o, int* play, int* reused) {
  *play = 1;
  *reused = 0;
  if (!ValidateOptions(o)) return nullptr;
  TW_BankSample* record = RecordOf(o);
  // The type is merged here, ahead of the other defaults, because the choice of slot below depends
  // on it.
  if (record && (record->DefaultsMask & kDefType) && !(o.Mask & kDefType)) o.Type = record->DefaultType;
  // Group 0 means no group, so each group comparison below is guarded against it.
  const std::uint32_t group = record ? record->MusicGroup() : 0;
  TW_SampleInfo* slot = nullptr;
  auto firstFree = [&]() -> TW_SampleInfo* {
    for (std::uint32_t i = 0; i < MaxSamp; ++i)
      if (!SampleSlots[i].Playing) return &SampleSlots[i];
    return nullptr;
  };
  if (o.Type == 1) {
    slot = firstFree();
  } else if (o.Type == 2) {
    // For type 2 a sounding slot of the same bank and owner blocks the play if it has the same
    // number or the same nonzero group.
    for (std::uint32_t i = 0; i < MaxSamp; ++i) {
      TW_SampleInfo& s = SampleSlots[i];
      if (s.Playing && s.Bank == o.Bank && s.Owner == o.Owner &&
          (s.SampleNumber == o.SampleNumber || (group != 0 && s.MusicGroup == group))) {
        *play = 0;
        return &s;
      }
    }
    slot = firstFree();
  } else if (o.Type == 3) {
    // Type 3 first looks for the same sample with its wave still open, sounding or finished, and
    // skips the reopening.
    for (std::uint32_t i = 0; i < MaxSamp; ++i)
      if (IsTriple(SampleSlots[i], o.Bank, o.Owner, o.SampleNumber) && SampleSlots[i].MixerWave) {
        *reused = 1;
        return &SampleSlots[i];
      }
    // Failing that, a slot of the same group is taken over, so members of a group replace one
    // another. *reused stays 0, as the wave in it may be a different one.
    if (record && group != 0) {
      for (std::uint32_t i = 0; i < MaxSamp && !slot; ++i)
        if (SampleSlots[i].Bank == o.Bank && SampleSlots[i].Owner == o.Owner && SampleSlots[i].MusicGroup == group)
          slot = &SampleSlots[i];
    }
    if (!slot) slot = firstFree();
  }
  // Priority 0 never displaces anything. For types 1 to 3 this point is reached without a slot
  // only when all slots are playing.
  if (!slot && record && record->Priority != 0) {
    TW_SampleInfo* lowest = nullptr;
    for (std::uint32_t i = 0; i < MaxSamp; ++i) {
      TW_SampleInfo& s = SampleSlots[i];
      if (s.Priority == 0) {
        lowest = &s;
        break;
      }
      if (!lowest || s.Priority < lowest->Priority) lowest = &s;
    }
    // The comparison is strict, so equals do not displace each other: with slots at 5, 3 and 8, a
    // record of priority 4 takes the 3, while one of priority 3 gets nothing.
    if (lowest && lowest->Priority < record->Priority) slot = lowest;
  }
  if (slot) {
    slot->Owner = o.Owner;
    slot->X = slot->Y = slot->Z = 0.0f;
  }
  return slot;
}

// Works in stages: checks, merging of the record's defaults into o, opening a wave unless the slot
// is reused, channel setup, start, and only then the slot's bookkeeping. Since o is changed in
// place, the values written to the slot are the merged and clamped ones. Returns 0 on failure.
int TW_AudioSystem::PlayIntoSlot(TW_SampleInfo* slot, TW_SamplePlayOptions& o, int reused) {
  Mixer& mixer = *MixerSession;
  const int ch = static_cast<int>(slot->Channel);
  // A coordinate beyond 5000 is zeroed only if the report returns nonzero; otherwise it is kept.
  // The same holds for y and z.
  if (std::fabs(o.XPos) > 5000.f &&
      TWAssertReport("audio", "sample xpos is too big!", __FILE__, __LINE__, "fabs(tsample_opts.XPos)<=5000.f",
                     "tsample_opts.XPos=0;"))
    o.XPos = 0;
  if (std::fabs(o.YPos) > 5000.f &&
      TWAssertReport("audio", "sample ypos is too big!", __FILE__, __LINE__, "fabs(tsample_opts.YPos)<=5000.f",
                     "tsample_opts.YPos=0;"))
    o.YPos = 0;
  if (std::fabs(o.ZPos) > 5000.f &&
      TWAssertReport("audio", "sample zpos is too big!", __FILE__, __LINE__, "fabs(tsample_opts.ZPos)<=5000.f",
                     "tsample_opts.ZPos=0;"))
    o.ZPos = 0;
  // Plays with AtmosInfo pass both this switch and the WaveActive one below, but still need
  // WaveInstalled.
  if (SfxDisabled && !o.AtmosInfo) {
    TWAUDIO_LOG_ERROR(kAudioErrSfxDisabled);
    return 0;
  }
  if (!ValidateOptions(o)) return 0;
  // After the check above, a null record means that a wave file is named; the bank branches below
  // rely on this when they use record unchecked.
  TW_BankSample* record = RecordOf(o);
  if (record) {
    // A record without an image fails quietly, with no log entry.
    if (record->ImageSize == TW_BankSample::kEmptyImageSize) return 0;
    if (!record->Enabled) {
      TWAUDIO_LOG_ERROR(kAudioErrSampleDisabled, static_cast<int>(o.SampleNumber));
      return 0;
    }
    // A default x or y makes the sample 3-D even if the caller's Mask overrides the coordinate
    // itself; a default z alone does not.
    if (record->DefaultsMask & (kDefX | kDefY)) o.Is3D = 1;
    if (record->Format.Tag == 0x50) o.Decode = 1;
  }
  if (!WaveInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrWaveoutNotInstalled);
    return 0;
  }
  if (!WaveActive && !o.AtmosInfo) {
    TWAUDIO_LOG_ERROR(kAudioErrDigitalOff);
    return 0;
  }
  std::uint32_t applied = 0;
  if (record) {
    // For example, DefaultsMask 0x23 with a caller's Mask of 0x20 leaves 0x03: pitch and pan come
    // from the record, volume from the caller.
    const std::uint32_t take = record->DefaultsMask & ~o.Mask;
    if (take & kDefPitch) o.Pitch = record->DefaultPitch;
    if (take & kDefPan) o.Pan = record->DefaultPan;
    if (take & kDefX) o.XPos = record->DefaultX;
    if (take & kDefY) o.YPos = record->DefaultY;
    if (take & kDefZ) o.ZPos = record->DefaultZ;
    // The low half is the volume and the high half the user parameter: 0x00070050 gives volume 80
    // and parameter 7.
    if (take & kDefVolume) o.Volume = record->VolumeWord & 0xFFFF;
    if (take & kDefLoops) o.Loops = record->DefaultLoops;
    if (take & kDefMin) o.MinDistance = record->MinDistance;
    if (take & kDefMax) o.MaxDistance = record->MaxDistance;
    if (take & kDefScale) o.DistanceScale = record->DistanceScale;
    if (take & kDefType) o.Type = record->DefaultType;
    applied = take;
  }

  platform::audio::Wave* wave = slot->MixerWave;
  if (!reused) {
    // A sample taken over ends now, so its report cannot reach the new one.
    if (slot->Playing) mixer.Flush(ch);
    // The order matters: the channel is flushed first, then the wave is freed, and only then the
    // decoded buffer it may have been opened on.
    if (slot->MixerWave) mixer.FreeWave(slot->MixerWave);
    slot->MixerWave = nullptr;
    slot->DecodedBuffer.reset();
    slot->DecodedSize = 0;
    slot->MemoryImage = nullptr;
    slot->ImageSize = 0;
    if (!AudioIsNoneName(o.WaveName)) {
      wave = mixer.OpenWaveFile(o.WaveName);
    } else if (o.Bank->UsesHeap) {
      // Loading may evict images that no playing slot uses. The flush above has ended this slot's
      // old sample, so even the image it was playing can make room.
      if (!record->InHeap && !TWHeapLoadWavFile(o, record)) {
        TWAUDIO_LOG_ERROR(kAudioErrHeapFull);
        // The old wave is already freed, so the slot must not be found under its former number.
        slot->SampleNumber = 0;
        return 0;
      }
      // The slot only borrows this memory; the heap entry owns it, and keeps it while a playing
      // slot has the same bank and wave number.
      slot->MemoryImage = record->HeapImage;
      slot->ImageSize = record->ImageSize;
      DecodedWave decoded;
      // If decoding fails, the image is handed to the mixer undecoded instead of failing the play.
      if (o.Decode && LoadWaveData(record->HeapImage, record->ImageSize, &decoded)) {
        platform::audio::WaveFormat f;
        f.tag = decoded.Format.Tag;
        f.channels = decoded.Format.Channels;
        f.samplesPerSec = decoded.Format.SamplesPerSec;
        f.avgBytesPerSec = decoded.Format.AvgBytesPerSec;
        f.blockAlign = decoded.Format.BlockAlign;
        f.bitsPerSample = decoded.Format.BitsPerSample;
        // The last argument is the number of sample frames: 88200 bytes at a block size of 4 are
        // 22050 frames.
        wave = mixer.OpenWavePcm(f, decoded.Data.get(), decoded.Size, decoded.Size / f.blockAlign);
        slot->DecodedSize = decoded.Size;
        // Moving the owner does not move the bytes, so the address just given to the mixer stays
        // good. The slot now keeps them until PlayDone or the next opening.
        slot->DecodedBuffer = std::move(decoded.Data);
      } else {
        wave = mixer.OpenWaveMemory(record->HeapImage, record->ImageSize);
      }
    } else {
      // Without the heap the image lies inside the bank's WaveData, so that storage must stay in
      // place while the wave is open.
      slot->MemoryImage = o.Bank->WaveData.data() + record->ImageOffset;
      slot->ImageSize = record->ImageSize;
      wave = mixer.OpenWaveMemory(slot->MemoryImage, record->ImageSize);
    }
    if (!wave) {
      TWAUDIO_LOG_ERROR(kAudioErrMixerOpenEx, QMixerErrorText(&mixer));
      slot->SampleNumber = 0;
      slot->DecodedBuffer.reset();
      slot->DecodedSize = 0;
      return 0;
    }
    slot->MixerWave = wave;
  } else if (slot->DecodedBuffer) {
    // The Play call below ends the old run on this channel and so reaches PlayDone, which would
    // otherwise free this buffer. The flag is cleared again once the new run has started.
    slot->KeepDecoded = 1;
  }
  // The wave's own rate is the reference for pitch, here and in TWSampleSetPitch.
  slot->BaseRate = Mixer::Info(wave).rate;

  // Used once a wave is open. Clearing both the number and the wave pointer keeps a type 3 play
  // from reusing a slot whose wave is freed.
  auto failWith = [&](std::uint32_t code) {
    TWAUDIO_LOG_ERROR(code, QMixerErrorText(&mixer));
    slot->SampleNumber = 0;
    mixer.FreeWave(slot->MixerWave);
    slot->MixerWave = nullptr;
    slot->KeepDecoded = 0;
    return 0;
  };
  // A channel keeps its setup from the previous sample, so it is reconfigured only when it was
  // left in the other mode: 0x1020000 becomes 0x2020000 for 3-D and the reverse for flat samples,
  // with the 0x20000 or 0x10000 bit carried over.
  const std::uint32_t params = mixer.GetChannelParams(ch);
  if (o.Is3D) {
    if ((params & 0x20000) && (params & 0x1000000))
      mixer.ConfigureChannel(ch, 0x2020000);
    else if ((params & 0x10000) && (params & 0x1000000))
      mixer.ConfigureChannel(ch, 0x2010000);
    // SpatialisationDisabled wins over Mode3D. The call gets 0x100 when disabled, 0x103 for Mode3D
    // 1 and 0x111 otherwise.
    const std::uint32_t mode = SpatialisationDisabled ? 0 : o.Mode3D == 1 ? 3 : 17;
    mixer.EnableChannel(ch, mode | 0x100);
    mixer.SetDistanceMapping(ch, {o.MinDistance, o.MaxDistance, o.DistanceScale});
    if (o.Polar == 1) {
      if (!mixer.SetPolarPosition(ch, AudioPolarPosition(o.XPos, o.YPos, o.ZPos))) return failWith(44);
    } else {
      // Offsets count only for this form of position. The slot stores position and offset apart,
      // so a later move can add the offset afresh.
      mixer.SetSourcePosition(ch, {o.XPos + o.XOffset, o.YPos + o.YOffset, o.ZPos + o.ZOffset});
    }
  } else {
    if ((params & 0x20000) && (params & 0x2000000))
      mixer.ConfigureChannel(ch, 0x1020000);
    else if ((params & 0x10000) && (params & 0x2000000))
      mixer.ConfigureChannel(ch, 0x1010000);
    mixer.EnableChannel(ch, 0x100);
    // Flat samples are placed through a polar position too, derived from a pan of 0 to 180.
    if (o.Pan > 180) o.Pan = 180;
    if (!mixer.SetPolarPosition(ch, AudioPanPosition(o.Pan))) return failWith(44);
  }
  // A record's volume is a 16-bit value, so the limit is applied after the merge.
  if (o.Volume > 127) o.Volume = 127;
  // Integer steps: volume 100 at master 64 is 6400 / 127 = 50, times 258 = 12900. Full volume at
  // full master gives 32766.
  if (!mixer.SetVolume(ch, static_cast<int>(o.Volume * SampleMasterVolume / 127 * 258))) return failWith(45);
  // Pitch is a percentage of the base rate, and 0 stands for unchanged.
  if (o.Pitch == 0) o.Pitch = 100;
  if (record) {
    // Spreads the pitch by PitchVariation percent either way. With pitch 100 and variation 10, r
    // is 10: a draw of 0 gives 90, 16384 gives 100 and 32767 gives 110.
    const std::uint32_t r = record->PitchVariation * o.Pitch / 100;
    o.Pitch = o.Pitch - r + (2 * r * AudioCRand()) / 32767;
    // A variation of 100 with a draw of 0 brings the pitch down to 0, which would mean a frequency
    // of 0.
    if (o.Pitch == 0) o.Pitch = 100;
  }
  if (!mixer.SetFrequency(ch, slot->BaseRate * o.Pitch / 100)) return failWith(47);
  platform::audio::PlayParams play;
  play.done = &PlayDone;
  // PlayDone gets the slot back through this pointer, so the slot array must not move while a
  // sample plays.
  play.user = slot;
  // Loop points are passed only as a valid pair: both set (not -1) and start before end.
  if (record && record->LoopStart != -1 && record->LoopEnd != -1 && record->LoopStart < record->LoopEnd) {
    play.loopStart = record->LoopStart;
    play.loopEnd = record->LoopEnd;
  }
  if (!mixer.Play(ch, 0x421, wave, o.Loops, play)) return failWith(46);

  // The slot is filled in only after Play succeeds. Play can run PlayDone for the previous run,
  // which clears Playing and possibly SampleNumber; written earlier, the new values would be lost.
  slot->AtmosEntry = o.AtmosInfo;
  slot->Bank = o.Bank;
  slot->DefaultsApplied = applied;
  slot->Owner = o.Owner;
  slot->SampleNumber = o.SampleNumber;
  // The heap compares this with its entries to tell which images are in use.
  slot->WaveNumber = record ? record->WaveNumber : 0;
  slot->Type = o.Type;
  slot->Loops = o.Loops;
  slot->Pitch = o.Pitch;
  slot->Volume = o.Volume;
  slot->Pan = o.Pan;
  slot->Is3D = o.Is3D;
  slot->FollowObject = o.FollowObject;
  slot->X = o.XPos;
  slot->Y = o.YPos;
  slot->Z = o.ZPos;
  slot->OffsetX = o.XOffset;
  slot->OffsetY = o.YOffset;
  slot->OffsetZ = o.ZOffset;
  slot->MinDistance = o.MinDistance;
  slot->MaxDistance = o.MaxDistance;
  slot->KeepDecoded = 0;
  slot->Playing = 1;
  // Wave files get priority 0, which makes them the first to be taken over.
  slot->Priority = record ? record->Priority : 0;
  slot->MusicGroup = record ? record->MusicGroup() : 0;
  return 1;
}

TW_SampleInfo* TW_AudioSystem::TWSamplePlay(const TW_SamplePlayOptions& options) {
  if (!ReadyForSamples()) return nullptr;
  // Counts requests, including those that get no slot or fail to start.
  ++PlayRequestCount;
  // Held from the choice of slot to the end of the start, so that a PlayDone on the pump thread
  // cannot change the slots in between.
  auto lock = MixerSession->LockCallbacks();
  // Defaults and clamps are written into this copy; the caller's options stay as they were.
  TW_SamplePlayOptions o = options;
  int play = 1, reused = 0;
  TW_SampleInfo* slot = ChooseSlot(o, &play, &reused);
  if (!slot) return nullptr;
  // The caller gets the slot that already sounds, so a non-null result does not prove that a new
  // sample was started.
  if (!play) return slot;
  return PlayIntoSlot(slot, o, reused) ? slot : nullptr;
}

// Fades the given slots to silence and then flushes them, which reaches PlayDone and clears
// Playing. It blocks for the length of the fade, except for an empty batch, which returns before
// the wait.
void TW_AudioSystem::FadeStop(TW_SampleInfo* const* slots, std::size_t count) {
  if (count == 0) return;
  Mixer& mixer = *MixerSession;
  for (std::size_t i = 0; i < count; ++i) {
    mixer.SetPanRate(static_cast<int>(slots[i]->Channel), 0, 20);
    mixer.SetVolume(static_cast<int>(slots[i]->Channel), 0);
  }
  // One wait for the whole batch: stopping many samples costs 20 ms, not 20 ms each.
  mixer.Wait(20);
  for (std::size_t i = 0; i < count; ++i) {
    // The short rate was only for the fade; the next sample on this channel starts with 100 again.
    mixer.SetPanRate(static_cast<int>(slots[i]->Channel), 0, 100);
    mixer.Flush(static_cast<int>(slots[i]->Channel));
  }
}

void TW_AudioSystem::TWSampleStopAll() {
  if (!ReadyForSamples() || !SampleSlots) return;
  // Flushes at once, without a fade, and leaves atmos samples running. The index serves as channel
  // number, so slot i must own channel i; TWSampleSetMasterVolume needs this too.
  for (std::uint32_t i = 0; i < MaxSamp; ++i)
    if (SampleSlots[i].Playing && !SampleSlots[i].AtmosEntry) MixerSession->Flush(static_cast<int>(i));
}

TW_SampleInfo* TW_AudioSystem::TWSampleStop(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  if (!ReadyForSamples()) return nullptr;
  // Number 0 stands for all playing samples of this bank and owner. They share one fade, and the
  // result is null even when some were stopped.
  if (number == 0) {
    std::vector<TW_SampleInfo*> batch;
    for (std::uint32_t i = 0; i < MaxSamp; ++i) {
      TW_SampleInfo& s = SampleSlots[i];
      if (s.Bank != bank || s.Owner != owner || !s.Playing) continue;
      if (!WaveActive && !s.AtmosEntry) break;  // nothing further is stopped
      batch.push_back(&s);
    }
    FadeStop(batch.data(), batch.size());
    return nullptr;
  }
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    // The first match ends the search, sounding or not, so a returned slot does not prove that
    // something was stopped.
    if (!IsTriple(s, bank, owner, number)) continue;
    if (!WaveActive && !s.AtmosEntry) return nullptr;
    if (s.Playing) FadeStop(&s);
    return &s;
  }
  return nullptr;
}

// The pointer serves as a key, not as the target: its bank, owner and number are looked up again,
// and the first slot that matches is stopped.
TW_SampleInfo* TW_AudioSystem::TWSampleStop(TW_SampleInfo* slot) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  if (!ReadyForSamples()) return nullptr;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    if (!IsTriple(s, slot->Bank, slot->Owner, slot->SampleNumber)) continue;
    if (!WaveActive && !s.AtmosEntry) return nullptr;
    if (s.Playing) FadeStop(&s);
    return &s;
  }
  return nullptr;
}

namespace {

// Returns the lowest-numbered match, finished samples included. The setters pass through it even
// when given a slot, so several slots with equal keys resolve to the first.
TW_SampleInfo* FirstOf(TW_SampleInfo* slots, std::uint32_t n, const TW_AudioBank* bank, std::uintptr_t owner,
                       std::uint32_t number) {
  for (std::uint32_t i = 0; i < n; ++i)
    if (IsTriple(slots[i], bank, owner, number)) return &slots[i];
  return nullptr;
}

}  // namespace

TW_SampleInfo* TW_AudioSystem::TWSampleReleaseLoop(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  if (!ReadyForSamples() || !WaveActive) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  if (!s || !s->Playing) return nullptr;
  // The sample plays on to the end of its loop; Playing stays 1 until the mixer reports the end
  // through PlayDone.
  MixerSession->Stop(static_cast<int>(s->Channel), platform::audio::kStopAfterLoop);
  return s;
}

TW_SampleInfo* TW_AudioSystem::TWSampleReleaseLoop(TW_SampleInfo* slot) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  return TWSampleReleaseLoop(slot->Bank, slot->Owner, slot->SampleNumber);
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetPan(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number,
                                              std::uint32_t pan) {
  if (!ReadyForSamples() || !WaveActive) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  return s ? TWSampleSetPan(s, pan) : nullptr;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetPan(TW_SampleInfo* slot, std::uint32_t pan) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  // A pan above 180 is refused here, whereas a play clamps it.
  if (!ReadyForSamples() || pan > 180) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, slot->Bank, slot->Owner, slot->SampleNumber);
  if (!s || !s->Playing) return nullptr;
  // A 3-D sample gets its direction from its position, so a pan would conflict with it.
  if (s->Is3D) {
    TWAUDIO_LOG_ERROR(kAudioErrPanIn3D);
    return nullptr;
  }
  // A pan that came from the record is kept and the request is ignored, yet the slot is still
  // returned. Volume and pitch behave the same way.
  if (s->Pan != pan && !(s->DefaultsApplied & kDefPan)) {
    MixerSession->SetPolarPosition(static_cast<int>(s->Channel), AudioPanPosition(pan));
    s->Pan = pan;
  }
  return s;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetVolume(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number,
                                                 std::int32_t volume) {
  if (!ReadyForSamples()) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  return s ? TWSampleSetVolume(s, volume) : nullptr;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetVolume(TW_SampleInfo* slot, std::int32_t volume) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  if (!ReadyForSamples()) return nullptr;
  // Out-of-range volumes are clamped: -5 becomes 0 and 200 becomes 127.
  const std::uint32_t v = static_cast<std::uint32_t>(volume < 0 ? 0 : volume > 127 ? 127 : volume);
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, slot->Bank, slot->Owner, slot->SampleNumber);
  if (!s || !s->Playing || (!WaveActive && !s->AtmosEntry)) return nullptr;
  if (s->Volume != v && !(s->DefaultsApplied & kDefVolume)) {
    // Must stay the same scaling as in PlayIntoSlot, or a sample would change loudness on its
    // first volume change.
    MixerSession->SetVolume(static_cast<int>(s->Channel), static_cast<int>(v * SampleMasterVolume / 127 * 258));
    s->Volume = v;
  }
  return s;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetPitch(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number,
                                                std::uint32_t pitch) {
  if (!ReadyForSamples()) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  return s ? TWSampleSetPitch(s, pitch) : nullptr;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSetPitch(TW_SampleInfo* slot, std::uint32_t pitch) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  // A pitch of 0 is refused here, while a play reads it as 100.
  if (!ReadyForSamples() || pitch == 0) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, slot->Bank, slot->Owner, slot->SampleNumber);
  if (!s || !s->Playing || (!WaveActive && !s->AtmosEntry)) return nullptr;
  if (s->Pitch != pitch && !(s->DefaultsApplied & kDefPitch)) {
    // Computed from the base rate, not the current one, so repeated calls do not add up: 50 at
    // 44100 gives 22050 each time.
    MixerSession->SetFrequency(static_cast<int>(s->Channel), pitch * s->BaseRate / 100);
    s->Pitch = pitch;
  }
  return s;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSet3DPosition(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number,
                                                     float x, float y, float z, std::uint32_t polar) {
  if (!ReadyForSamples()) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  return s ? TWSampleSet3DPosition(s, x, y, z, polar) : nullptr;
}

TW_SampleInfo* TW_AudioSystem::TWSampleSet3DPosition(TW_SampleInfo* slot, float x, float y, float z,
                                                     std::uint32_t polar) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return nullptr;
  }
  if (!ReadyForSamples()) return nullptr;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, slot->Bank, slot->Owner, slot->SampleNumber);
  if (!s || !s->Playing) return nullptr;
  if (!s->Is3D) {
    TWAUDIO_LOG_ERROR(kAudioErrNot3D);
    return nullptr;
  }
  // An unchanged position also returns null, so null does not always mean failure.
  if (x == s->X && y == s->Y && z == s->Z) return nullptr;
  // Axes that came from the record stay fixed one by one: with only x fixed at 1, a request for
  // (5, 2, 9) moves the sample to (1, 2, 9).
  if (s->DefaultsApplied & kDefX) x = s->X;
  if (s->DefaultsApplied & kDefY) y = s->Y;
  if (s->DefaultsApplied & kDefZ) z = s->Z;
  const int ch = static_cast<int>(s->Channel);
  if (polar == 1)
    MixerSession->SetPolarPosition(ch, AudioPolarPosition(x, y, z));
  else
    MixerSession->SetSourcePosition(ch, {x + s->OffsetX, y + s->OffsetY, z + s->OffsetZ});
  s->X = x;
  s->Y = y;
  s->Z = z;
  return s;
}

std::uint32_t TW_AudioSystem::TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  return TWSampleIsPlaying(bank, owner, number, static_cast<TW_SampleInfo**>(nullptr));
}

std::uint32_t TW_AudioSystem::TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number,
                                                TW_SampleInfo** slot) {
  if (!ReadyForSamples() || !WaveActive) return 0;
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  // Receives the match even when it is finished, or null when there is none; it is left untouched
  // if the call returned above.
  if (slot) *slot = s;
  return s && s->Playing ? 1 : 0;
}

std::uint32_t TW_AudioSystem::TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner) {
  return TWSampleIsPlaying(bank, owner, static_cast<TW_SampleInfo**>(nullptr));
}

std::uint32_t TW_AudioSystem::TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, TW_SampleInfo** slot) {
  if (!ReadyForSamples() || !WaveActive) return 0;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    // The first slot of this bank and owner decides, whatever its sample number. With no such
    // slot, *slot is not written.
    if (s.Bank == bank && s.Owner == owner) {
      if (slot) *slot = &s;
      return s.Playing ? 1 : 0;
    }
  }
  return 0;
}

std::uint32_t TW_AudioSystem::TWSampleIsPlaying(TW_SampleInfo* slot) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return 0;
  }
  return TWSampleIsPlaying(slot->Bank, slot->Owner, slot->SampleNumber);
}

TW_SampleInfo* TW_AudioSystem::TWSampleGetInfo(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  if (!ReadyForSamples()) return nullptr;
  return FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
}

TW_SampleInfo* TW_AudioSystem::TWSampleGetFirstInfoStruct() { return ReadyForSamples() ? FirstSlot : nullptr; }
TW_SampleInfo* TW_AudioSystem::TWSampleGetLastInfoStruct() { return ReadyForSamples() ? LastSlot : nullptr; }

float TW_AudioSystem::TWSampleGetMaxDistance(TW_AudioBank* bank, std::uint32_t number) {
  if (!ReadyForSamples()) return 0.0f;
  // Returns -1 for a bad bank or number, and 0 while the system is not ready. The value is the
  // record's own, not one overridden by a play.
  if (!bank || number < 1 || number > bank->SampleCount) return -1.0f;
  return bank->SampleTable[number - 1].MaxDistance;
}

float TW_AudioSystem::TWSampleGetMinDistance(TW_AudioBank* bank, std::uint32_t number) {
  if (!ReadyForSamples()) return 0.0f;
  if (!bank || number < 1 || number > bank->SampleCount) return -1.0f;
  return bank->SampleTable[number - 1].MinDistance;
}

std::int32_t TW_AudioSystem::TWSampleGetUserParam(TW_AudioBank* bank, std::uint32_t number) {
  if (!ReadyForSamples()) return 0;
  if (!bank || number < 1 || number > bank->SampleCount) return -1;
  return static_cast<std::int32_t>(bank->SampleTable[number - 1].VolumeWord >> 16);
}

std::uint32_t TW_AudioSystem::TWSampleGetNumberPlaying() {
  if (!ReadyForSamples()) return 0;
  std::uint32_t n = 0;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) n += SampleSlots[i].Playing ? 1 : 0;
  return n;
}

// Clears only the keys. Running samples play on and keep their slots, but lookups by their old
// keys no longer find them.
void TW_AudioSystem::TWSampleClearInfoList() {
  if (!ReadyForSamples()) return;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    SampleSlots[i].Bank = nullptr;
    SampleSlots[i].Owner = 0;
    SampleSlots[i].SampleNumber = 0;
  }
}

std::int32_t TW_AudioSystem::TWSampleGetPlayPosition(TW_AudioBank* bank, std::uintptr_t owner) {
  if (!ReadyForSamples()) return -1;
  for (std::uint32_t i = 0; i < MaxSamp; ++i)
    if (SampleSlots[i].Bank == bank && SampleSlots[i].Owner == owner) return TWSampleGetPlayPosition(&SampleSlots[i]);
  return -1;
}

std::int32_t TW_AudioSystem::TWSampleGetPlayPosition(TW_SampleInfo* slot) {
  if (!slot) {
    TWAUDIO_LOG_ERROR(kAudioErrSampleInfoNull);
    return -1;
  }
  // Reads the given slot directly, unlike the setters, which look it up by its keys.
  if (!ReadyForSamples() || !slot->Playing) return -1;
  platform::audio::Wave* wave = nullptr;
  std::uint32_t ms = 0;
  if (!MixerSession->GetPlayPosition(static_cast<int>(slot->Channel), &wave, &ms, platform::audio::kPositionMs) ||
      !wave)
    return -1;
  return static_cast<std::int32_t>(ms);
}

// Also returns 1 when progress cannot be determined, so callers see an unknown sample as finished.
float TW_AudioSystem::TWSampleGetPercentageDone(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number) {
  if (!ReadyForSamples()) return 1.0f;
  // Keeps PlayDone on the pump thread from freeing the decoded buffer between the checks and the
  // reading of its size.
  auto lock = MixerSession->LockCallbacks();
  TW_SampleInfo* s = FirstOf(SampleSlots.get(), MaxSamp, bank, owner, number);
  if (!s || !s->Playing || (!WaveActive && !s->AtmosEntry) || !bank || number < 1 || number > bank->SampleCount)
    return 1.0f;
  const TWWaveFormat& f = bank->SampleTable[number - 1].Format;
  // The size the sample has as 16-bit data: the decoded size if there is a buffer, else the image
  // size, times four for tag 2.
  std::uint64_t bytes;
  if (s->DecodedBuffer)
    bytes = s->DecodedSize;
  else if (f.Tag == 1)
    bytes = s->ImageSize;
  else if (f.Tag == 2)
    bytes = 4ull * s->ImageSize;
  else
    return 1.0f;
  // Two bytes per channel and sample. A mono tag 2 image of 22050 bytes at 22050 Hz counts as
  // 88200 bytes at 44100 per second, or 2000 ms; at position 500 the result is 0.25.
  const std::uint64_t perSecond = 2ull * f.Channels * f.SamplesPerSec;
  const std::int32_t position = TWSampleGetPlayPosition(s);
  if (perSecond == 0 || position < 0) return 1.0f;
  const double lengthMs = static_cast<double>(bytes * 1000 / perSecond);
  return lengthMs > 0 ? static_cast<float>(position / lengthMs) : 1.0f;
}

void TW_AudioSystem::TWSampleSetMasterVolume(std::uint32_t volume) {
  // Values above 127 are ignored, not clamped.
  if (volume >= 128 || volume == SampleMasterVolume) return;
  // Rescales what already sounds from each slot's own volume, which stays unchanged. Volume 80 at
  // master 64 gives 5120 / 127 = 40, times 258 = 10320.
  if (ReadyForSamples())
    for (std::uint32_t i = 0; i < MaxSamp; ++i)
      if (SampleSlots[i].Playing)
        MixerSession->SetVolume(static_cast<int>(i), static_cast<int>(volume * SampleSlots[i].Volume / 127 * 258));
  // Stored even when the system is not ready, so that later plays use it.
  SampleMasterVolume = volume;
}

void TW_AudioSystem::TWSampleRegister3DObjectFunction(TW3DObjectFunction function, float distance) {
  // A null function turns TWSampleUpdate3DChannels off.
  ObjectFunction = function;
  ObjectDistance = distance;
}

void TW_AudioSystem::TWSampleUpdate3DChannels() {
  if (!ReadyForSamples() || !WaveActive || !ObjectFunction) return;
  // Slots are collected first and stopped together, so that one update waits for at most one fade.
  std::vector<TW_SampleInfo*> stops, dead;
  for (std::uint32_t i = 0; i < MaxSamp; ++i) {
    TW_SampleInfo& s = SampleSlots[i];
    if (s.AtmosEntry || !s.Is3D || !s.Playing || !s.FollowObject) continue;
    float x = 0, y = 0, z = 0, distance = 0;
    // Starts at 0, so a function that writes nothing counts as reporting a dead object.
    int alive = 0;
    ObjectFunction(&s, &x, &y, &z, &distance, &alive);
    if (!alive) {
      stops.push_back(&s);
      dead.push_back(&s);
    } else if (distance >= s.MaxDistance) {
      // Out of range but alive: the sample stops and keeps its owner, so it can still be found by
      // its keys.
      stops.push_back(&s);
    } else {
      TWSampleSet3DPosition(&s, x, y, z, 0);
    }
  }
  FadeStop(stops.data(), stops.size());
  // A dead object's owner value may be used again for a new object, which must not match this
  // slot.
  for (TW_SampleInfo* s : dead) s->Owner = 0;
}

namespace {

void Normalise(float v[3]) {
  const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector is left as it is, which avoids a division by zero.
  if (n != 0.0f)
    for (int k = 0; k < 3; ++k) v[k] /= n;
}

}  // namespace

void TW_AudioSystem::TWListenerUpdate(const TWAudioPoint* position, const TWAudioPoint* frontPoint,
                                      const TWAudioPoint* top) {
  if (!ReadyForSamples() || !ListenerRecord) return;
  Listener& l = *ListenerRecord;
  // Each argument may be null, which keeps the value of the last call; the axes below are rebuilt
  // in any case.
  if (position) {
    l.Position[0] = position->x;
    l.Position[1] = position->y;
    l.Position[2] = position->z;
  }
  if (frontPoint) {
    l.FrontPoint[0] = frontPoint->x;
    l.FrontPoint[1] = frontPoint->y;
    l.FrontPoint[2] = frontPoint->z;
  }
  if (top) {
    l.Top[0] = top->x;
    l.Top[1] = top->y;
    l.Top[2] = top->z;
    Normalise(l.Top);
  }
  // FrontPoint is a point to look at, not a direction, so moving the position alone turns the
  // listener too.
  for (int k = 0; k < 3; ++k) l.Front[k] = l.FrontPoint[k] - l.Position[k];
  // Looking straight up or down would make Front parallel to a vertical Top and leave no right
  // axis. A small x avoids this: (0, 5, 0) becomes (-0.0001, 5, 0). It also gives a direction when
  // both points coincide.
  if (std::fabs(l.Front[0]) < 0.0001f && std::fabs(l.Front[2]) < 0.0001f) l.Front[0] = l.Front[0] > 0 ? 0.0001f : -0.0001f;
  Normalise(l.Front);
  // Removes from Top its part along Front, which must already have length 1. Front (0, 0, 1) and
  // Top (0, 0.8, 0.6) give d = 0.6, leaving (0, 0.8, 0), which is normalised to (0, 1, 0).
  const float d = l.Top[0] * l.Front[0] + l.Top[1] * l.Front[1] + l.Top[2] * l.Front[2];
  for (int k = 0; k < 3; ++k) l.Top[k] -= d * l.Front[k];
  Normalise(l.Top);
  // The cross product of Top and Front; both are perpendicular unit vectors by now, so it needs no
  // normalising. Top (0, 1, 0) and Front (0, 0, 1) give (1, 0, 0).
  const float right[3] = {l.Top[1] * l.Front[2] - l.Top[2] * l.Front[1], l.Top[2] * l.Front[0] - l.Top[0] * l.Front[2],
                          l.Top[0] * l.Front[1] - l.Top[1] * l.Front[0]};
  for (int k = 0; k < 3; ++k) {
    l.Rows[0][k] = right[k];
    l.Rows[1][k] = l.Top[k];
    l.Rows[2][k] = l.Front[k];
  }
  // Chosen so that rows and translation together map the listener's position to the origin: with
  // unit axes, position (10, 0, 0) gives (-10, 0, 0).
  for (int r = 0; r < 3; ++r)
    l.Translation[r] = -(l.Rows[r][0] * l.Position[0] + l.Rows[r][1] * l.Position[1] + l.Rows[r][2] * l.Position[2]);
  // Called only once position, axes and translation agree with each other, so the music side never
  // sees a half-updated listener.
  twmusic::MidiListenerMoved(this);
  MixerSession->SetListenerPosition({l.Position[0], l.Position[1], l.Position[2]});
  MixerSession->SetListenerOrientation({l.Front[0], l.Front[1], l.Front[2]}, {l.Top[0], l.Top[1], l.Top[2]});
}
