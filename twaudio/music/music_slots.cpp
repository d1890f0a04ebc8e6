// Streamed music: the six slots and the exported TWMusic operations.
#include <algorithm>

#include "twaudio/mpeg/mpeg_audio.h"
#include "twaudio/music/music_internal.h"

namespace twmusic {

State& Music() {
  static State state;
  return state;
}

// Compares addresses without reading through the pointer, so null or a foreign pointer gives -1;
// callers use that as their validity test.
int SlotIndex(const TW_MusicInfo* slot) {
  State& m = Music();
  for (int i = 0; i < kSlots; ++i)
    if (slot == &m.slots[i]) return i;
  return -1;
}

// Multiplies before dividing to keep precision. With the bank volume at 127, slot volume 127 gives
// 32766 and 64 gives 16512; a master volume of 64 brings the latter to 8321.
std::uint32_t ChannelVolume(const TW_MusicInfo& slot) {
  const std::uint32_t v = slot.volume * slot.bank_volume * 258u / 127u;
  return v * Music().master_volume / 127u;
}

void ApplyVolume(TW_MusicInfo& slot) {
  if (Music().mixer) Music().mixer->SetVolume(static_cast<int>(slot.channel), static_cast<int>(ChannelVolume(slot)));
}

// The generation goes up before the flush because the flush can itself deliver done reports, which
// would otherwise change a slot already freed. Those reports still lower the outstanding count, so
// it is not cleared here.
void FreeSlot(TW_MusicInfo& slot) {
  State& m = Music();
  if (m.master == SlotIndex(&slot)) m.master = -1;
  ++slot.generation;  // reports of the flushed buffers no longer change the slot
  slot.target_volume = 0;
  slot.state = TW_MusicInfo::kFree;
  slot.bank = nullptr;
  if (m.mixer) {
    m.mixer->SetVolume(static_cast<int>(slot.channel), 0);
    if (!m.mixer->IsChannelDone(static_cast<int>(slot.channel))) m.mixer->Flush(static_cast<int>(slot.channel));
  }
}

}  // namespace twmusic

using namespace twmusic;

TW_MusicPlayOptions::TW_MusicPlayOptions() = default;
TW_MusicPlayOptions::~TW_MusicPlayOptions() = default;

// Readies all the slots before starting the thread, which reads them from its first pass.
int TW_AudioSystem::TWMusicOpen() {
  if (MusicInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrMusicInstalled);
    return 0;
  }
  State& m = Music();
  m.system = this;
  m.mixer = MixerSession.get();
  for (int i = 0; i < kSlots; ++i) {
    TW_MusicInfo& s = m.slots[i];
    s.outstanding = 0;
    s.target_volume = 0;
    s.volume = 0;
    s.group_id = 0;
    s.bank_volume = 127;
    s.bank = nullptr;
    s.state = TW_MusicInfo::kFree;
    s.synchronise = 0;
    delete s.markers;
    s.markers = nullptr;
    s.channel = MaxSamp + static_cast<std::uint32_t>(i);
    if (m.mixer) {
      const int ch = static_cast<int>(s.channel);
      const std::uint32_t flags = m.mixer->GetChannelParams(ch);
      if ((flags & 0x20000u) && (flags & 0x2000000u)) m.mixer->ConfigureChannel(ch, 0x1020000u);
      m.mixer->EnableChannel(ch, 0x20);
      m.mixer->EnableChannel(ch, 0x110);
    }
  }
  m.master_volume = 127;
  m.master = -1;
  StartThread();
  MusicInstalled = MusicActive = 1;
  return 1;
}

// The thread is joined before the lock is taken: its pass needs the same lock, so joining while
// holding it could wait for ever.
void TW_AudioSystem::TWMusicClose() {
  if (!MusicInstalled || !Created) return;
  State& m = Music();
  StopThread();
  {
    std::lock_guard<std::recursive_mutex> lock(m.cs);
    for (TW_MusicInfo& s : m.slots) {
      s.target_volume = 0;
      if (m.mixer) {
        m.mixer->SetVolume(static_cast<int>(s.channel), 0);
        if (!m.mixer->IsChannelDone(static_cast<int>(s.channel))) m.mixer->Flush(static_cast<int>(s.channel));
      }
      // The mixer reports every flushed buffer inside the flush; a report
      // still being delivered on the pump thread finishes shortly.
      for (int waited = 0; s.outstanding != 0 && waited < 2000; ++waited) platform::Sleep(1);
      delete s.markers;
      s.markers = nullptr;
    }
  }
  // Cleared after the waits, as the done report frees its wave through this pointer.
  m.mixer = nullptr;
  MusicInstalled = 0;
}

// Reuses the slot that already holds the bank or fills a free one; null when none is free. A new
// stream becomes master in the thread, once its first chunk is decoded, and the old master then
// fades out as the new one rises. A null, non-music or empty bank fades out what is playing.
TW_MusicInfo* TW_AudioSystem::TWMusicPlay(const TW_MusicPlayOptions& o) {
  if (!MusicInstalled || !Created) return nullptr;
  State& m = Music();
  TW_AudioBank* bank = o.bank;
  if (!bank || !bank->TWIsMusicBank() || bank->SampleTable.empty()) {
    TWMusicStop(1);
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(m.cs);
  for (int i = 0; i < kSlots; ++i) {
    TW_MusicInfo& s = m.slots[i];
    if (s.bank != bank) continue;
    if (m.master == i) {
      s.fade_in = o.fade_in;
      s.target_volume = std::min(o.volume, 127u);
      s.synchronise = o.synchronise ? 1 : 0;
      s.state = TW_MusicInfo::kPlaying;
    } else if (!s.starting) {
      s.fade_in = o.fade_in;
      s.target_volume = std::min(o.volume, 127u);
      s.synchronise = o.synchronise ? 1 : 0;
      m.master = i;
    }
    return &s;
  }
  TW_MusicInfo* slot = nullptr;
  for (TW_MusicInfo& s : m.slots)
    if (s.bank == nullptr) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  TW_MusicInfo& s = *slot;
  const TW_BankSample& first = bank->SampleTable[0];
  // Late reports from the slot's previous stream no longer match, so they cannot move this
  // stream's chunk.
  ++s.generation;
  s.target_volume = std::min(o.volume, 127u);
  s.bank_volume = 127;
  s.fade_in = o.fade_in;
  // With a fade-in the thread adds 4 a pass, so 0 to 127 takes 32 passes.
  s.volume = o.fade_in ? 0u : std::min(o.volume, 127u);
  s.pitch = o.pitch;
  s.group_id = bank->TWBankGetMusicGroupId();
  s.sync_position = 0;
  s.loops_left = o.loop_count;
  s.starting = 1;
  s.use_3d = o.use_3d;
  s.chunk_count = bank->SampleCount;
  s.paused_state = 0;
  s.next_chunk = 1;
  s.current_chunk = 1;
  // Defaults in the bank's first record override the caller's options. Loops count repeats, so 2
  // means three plays.
  if (first.DefaultsMask & 0x20) s.bank_volume = std::min<std::uint32_t>(first.VolumeWord & 0xFFFF, 127u);
  if (first.DefaultsMask & 0x40) s.loops_left = static_cast<std::uint32_t>(first.DefaultLoops);
  s.sample_rate = first.Format.SamplesPerSec;
  if (m.mixer) {
    const int ch = static_cast<int>(s.channel);
    const std::uint32_t flags = m.mixer->GetChannelParams(ch);
    if (s.use_3d) {
      if ((flags & 0x20000u) && (flags & 0x1000000u)) m.mixer->ConfigureChannel(ch, 0x2020000u);
      else if ((flags & 0x10000u) && (flags & 0x1000000u)) m.mixer->ConfigureChannel(ch, 0x2010000u);
      m.mixer->EnableChannel(ch, 0x20);
      m.mixer->EnableChannel(ch, SpatialisationDisabled ? 0x111 : 0x110);
      platform::audio::DistanceMapping map;
      map.minDistance = (first.DefaultsMask & 0x80) ? first.MinDistance : o.min_distance;
      map.maxDistance = (first.DefaultsMask & 0x100) ? first.MaxDistance : o.max_distance;
      map.scale = (first.DefaultsMask & 0x200) ? first.DistanceScale : o.distance_scale;
      m.mixer->SetDistanceMapping(ch, map);
      m.mixer->SetSourcePosition(ch, {o.position.x, o.position.y, o.position.z});
    } else {
      if ((flags & 0x20000u) && (flags & 0x2000000u)) m.mixer->ConfigureChannel(ch, 0x1020000u);
      else if ((flags & 0x10000u) && (flags & 0x2000000u)) m.mixer->ConfigureChannel(ch, 0x1010000u);
      m.mixer->EnableChannel(ch, 0x20);
      m.mixer->EnableChannel(ch, 0x100);
    }
  }
  s.synchronise = o.synchronise ? 1 : 0;
  s.start_chunk = o.start_chunk;
  s.state = TW_MusicInfo::kPlaying;
  // A decoder left from an earlier play holds that stream's state, so the thread resets it before
  // the next chunk.
  if (bank->MusicDecoder) bank->MusicDecoder->reset_requested = true;
  s.end_callback = o.end_callback;
  s.marker_callback = o.marker_callback;
  s.callback_data = o.callback_data;
  if (o.marker_callback) {
    delete s.markers;
    s.markers = new TWMusicMarkerList;
    s.markers->Build(*bank, o.start_chunk);
  }
  s.bank = bank;  // last: the thread takes a slot once its bank is set
  return &s;
}

// Only a fade of exactly 1 is gradual: the thread takes off 3 a pass, so 127 reaches zero in 43
// passes and the slot is then freed. Other values free the slots at once.
void TW_AudioSystem::TWMusicStop(std::uint32_t fade) {
  if (!MusicInstalled || !MusicActive || !Created) return;
  State& m = Music();
  std::lock_guard<std::recursive_mutex> lock(m.cs);
  for (TW_MusicInfo& s : m.slots) {
    if (s.state == TW_MusicInfo::kFree) continue;
    if (fade == 1) s.target_volume = 0;
    else FreeSlot(s);
  }
}

// Stopping the master stops all the slots; the nested call locks again, which the recursive mutex
// allows. A fade on another slot needs no work here, since the thread already lowers slots that
// are not master.
void TW_AudioSystem::TWMusicStop(TW_MusicInfo* slot, std::uint32_t fade) {
  if (!MusicInstalled || !MusicActive || !Created || !slot) return;
  State& m = Music();
  std::lock_guard<std::recursive_mutex> lock(m.cs);
  const int i = SlotIndex(slot);
  if (i < 0) return;
  if (i == m.master) {
    TWMusicStop(fade);
    return;
  }
  if (slot->state != TW_MusicInfo::kFree && fade != 1) FreeSlot(*slot);
}

// Free slots hold a null bank, so a null argument is ruled out or it would match one of them.
TW_MusicInfo* TW_AudioSystem::TWMusicGetInfo(TW_AudioBank* bank) {
  if (!MusicInstalled || !MusicActive || !Created) return nullptr;
  for (TW_MusicInfo& s : Music().slots)
    if (s.bank == bank && bank) return &s;
  return nullptr;
}

std::uint32_t TW_AudioSystem::TWMusicGetStatus(TW_MusicInfo* slot) {
  if (!MusicInstalled || !MusicActive || !Created || SlotIndex(slot) < 0) return 0;
  return slot->state;
}

// Advances when the mixer reports a buffer done, so it follows playback and not the chunks decoded
// ahead. Chunks count from 1; 0 means no slot or no music.
std::uint32_t TW_AudioSystem::TWMusicGetCurrentChunk(TW_MusicInfo* slot) {
  return MusicInstalled && slot ? slot->current_chunk.load() : 0;
}

TW_MusicInfo* TW_AudioSystem::TWMusicGetMasterInfo() {
  if (!MusicInstalled) return nullptr;
  // Copied once, as another thread may change the index between the test and the use.
  const int i = Music().master;
  return i >= 0 ? &Music().slots[i] : nullptr;
}

std::uint32_t TW_AudioSystem::TWMusicGetTotalGroups() { return MusicInstalled ? TotalMusicGroups : 0; }

void TW_AudioSystem::TWMusicSetMasterVolume(std::uint32_t volume) {
  if (!MusicInstalled || !MusicActive || !Created) return;
  State& m = Music();
  if (volume == m.master_volume) return;
  m.master_volume = std::min(volume, 127u);
  for (TW_MusicInfo& s : m.slots)
    if (s.state == TW_MusicInfo::kPlaying || s.state == TW_MusicInfo::kFinishing) ApplyVolume(s);
}

std::int32_t TW_AudioSystem::TWMusicGetMasterVolume() {
  if (!MusicInstalled || !MusicActive || !Created) return -1;
  return static_cast<std::int32_t>(Music().master_volume);
}

// Pitch is a percentage: 44100 Hz at 150 plays at 66150. It is stored as well because the thread
// sets the frequency again with each chunk it plays.
void TW_AudioSystem::TWMusicSetPitch(TW_MusicInfo* slot, std::uint32_t pitch) {
  if (!MusicInstalled || !MusicActive || !Created || SlotIndex(slot) < 0) return;
  if (pitch == slot->pitch) return;
  slot->pitch = std::clamp(pitch, 50u, 250u);
  if (Music().mixer)
    Music().mixer->SetFrequency(static_cast<int>(slot->channel), slot->sample_rate * slot->pitch / 100u);
}

// The state halts more than the channel: the thread queues, fades and fires markers only for
// playing or finishing slots.
void TW_AudioSystem::TWMusicPause() {
  if (!MusicInstalled || !MusicActive || !Created) return;
  State& m = Music();
  for (TW_MusicInfo& s : m.slots) {
    if (m.mixer) m.mixer->Pause(static_cast<int>(s.channel));
    s.paused_state = s.state;
    s.state = TW_MusicInfo::kPaused;
  }
}

// Puts back the saved state, so a stream that was finishing does not queue chunks again.
void TW_AudioSystem::TWMusicRestart() {
  if (!MusicInstalled || !MusicActive || !Created) return;
  State& m = Music();
  for (TW_MusicInfo& s : m.slots) {
    if (m.mixer) m.mixer->Restart(static_cast<int>(s.channel));
    s.state = s.paused_state;
  }
}

void TW_AudioSystem::TWMusicSet3DPosition(TW_MusicInfo* slot, float x, float y, float z) {
  if (!MusicInstalled || !slot || !slot->bank || !slot->use_3d || !Music().mixer) return;
  Music().mixer->SetSourcePosition(static_cast<int>(slot->channel), {x, y, z});
}

// The stop comes before the flag is cleared, because TWMusicStop returns early when music is
// inactive. It is immediate because the thread does not fade while inactive. Switching on restarts
// no stream; values other than 0 and 1 do nothing.
void TW_AudioSystem::TWMusicSwitch(std::uint32_t on) {
  if (!MusicInstalled || !Created) return;
  if (on == 0) {
    TWMusicStop(0);
    MusicActive = 0;
  } else if (on == 1) {
    MusicActive = 1;
  }
}

// Works while music is switched off, too. If the thread is decoding this bank outside the lock,
// the changed generation makes it drop the result without touching the bank.
void TW_AudioSystem::TWMusicReleaseBank(TW_AudioBank* bank) {
  if (!MusicInstalled) return;
  State& m = Music();
  std::lock_guard<std::recursive_mutex> lock(m.cs);
  for (TW_MusicInfo& s : m.slots)
    if (s.bank == bank) FreeSlot(s);
}
