// The "music" thread: every 120 ms it cleans up ended streams, decodes and
// queues chunks (at most four buffers ahead), fades the streams and fires
// the master stream's markers; and the mixer's buffer-done report.
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/win/clock.h"
#include "twaudio/mpeg/mpeg_audio.h"
#include "twaudio/music/music_internal.h"
#include "twfile/tw_file.h"

namespace twmusic {
namespace {

// The user value of every buffer handed to the mixer.
struct BufferRecord {
  int slot = 0;
  bool last = false;
  std::uint32_t generation = 0;
};

enum class Step { Queued, Stop, ReadFailed };

// Decodes one chunk outside the music critical section, which the caller
// holds on entry and holds again on return.
void TWMusicDecodeChunk(TWMpegAudioDecoder* decoder, const std::uint8_t* bytes, std::uint32_t length,
                        TWMpegDecodedBlock* decompressed) {
  Music().cs.unlock();
  decoder->DecodeBlock(bytes, length, decompressed);
  Music().cs.lock();
}

bool gReadFailed = false;              // sleep 5000 ms between passes until a read succeeds
bool gEndWhenDrained[kSlots] = {};     // the last chunk never reached the mixer
int gPartner[kSlots] = {-1, -1, -1, -1, -1, -1};

bool ReadChunk(TW_AudioBank* bank, const TW_BankSample& rec, std::vector<std::uint8_t>* out) {
  try {
    out->assign(static_cast<std::size_t>(rec.ImageSize) + 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!bank->WaveData.empty()) {
    // Registration checked every record against the wave data's length.
    std::memcpy(out->data(), bank->WaveData.data() + rec.ImageOffset, rec.ImageSize);
    return true;
  }
  TWReleasedFile* file = bank->TWGetBankFileHandle();
  std::lock_guard<std::mutex> lock(bank->FileLock);
  if (!file || !file->IsOpen()) return false;
  return rec.ImageSize == 0 ||
         file->GetSegmentData("TWAudioWaveData", out->data(), rec.ImageSize, static_cast<std::int32_t>(rec.ImageOffset)) ==
             TW_OK;
}

// Marks a stream whose last chunk yields nothing to play as ended once its
// earlier buffers are done, so that it cannot stay finishing for ever.
void LastChunkLost(TW_MusicInfo& s, int i) {
  if (s.outstanding == 0) s.state = TW_MusicInfo::kEnded;
  else gEndWhenDrained[i] = true;
}

Step QueueChunk(int i) {
  State& m = Music();
  TW_MusicInfo& s = m.slots[i];
  TW_AudioBank* bank = s.bank;
  const std::uint32_t generation = s.generation;
  if (s.starting) {
    gPartner[i] = -1;
    bool found = false;
    if (s.synchronise && s.group_id != -1) {
      for (int j = 0; j < kSlots; ++j) {
        const TW_MusicInfo& p = m.slots[j];
        if (j == i || p.state != TW_MusicInfo::kPlaying || p.group_id != s.group_id) continue;
        s.next_chunk = p.current_chunk;
        if (s.markers) s.markers->start_chunk = s.next_chunk;
        gPartner[i] = j;
        found = true;
        break;
      }
    }
    if (!found) {
      if (s.start_chunk >= 1 && s.start_chunk <= s.chunk_count) {
        s.next_chunk = s.start_chunk;
      } else {
        s.next_chunk = 1;
        if (s.markers) s.markers->start_chunk = 1;
      }
    }
    s.current_chunk = s.next_chunk;
  }
  if (s.next_chunk < 1 || s.next_chunk > s.chunk_count || s.next_chunk > bank->SampleTable.size()) {
    s.state = TW_MusicInfo::kFinishing;
    return Step::Stop;
  }
  const TW_BankSample& rec = bank->SampleTable[s.next_chunk - 1];
  ++s.next_chunk;
  bool last = false;
  if (s.next_chunk > s.chunk_count) {
    if (s.loops_left > 0) {
      --s.loops_left;
      s.next_chunk = 1;
    } else {
      last = true;
      s.state = TW_MusicInfo::kFinishing;
    }
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadChunk(bank, rec, &bytes)) {
    gReadFailed = true;
    return Step::ReadFailed;
  }
  gReadFailed = false;

  // The context goes with the thread while it decodes outside the critical
  // section, so that releasing the bank meanwhile cannot free it under us.
  std::unique_ptr<TWMpegAudioDecoder> decoder(bank->MusicDecoder);
  bank->MusicDecoder = nullptr;
  if (decoder && !decoder->usable) decoder.reset();
  const std::uint32_t size = rec.ImageSize;  // the record goes with the bank, which may be released while we decode
  const std::uint32_t header = size >= 4 ? (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                                                        (std::uint32_t{bytes[2]} << 8) | bytes[3]
                                                  : 0;
  if (!decoder) {
    TWMpegBuildTables();
    decoder = std::make_unique<TWMpegAudioDecoder>();
    decoder->Reset(header);
  } else if (decoder->reset_requested) {
    decoder->Reset(header);
  }
  TWMpegDecodedBlock pcm;
  TWMusicDecodeChunk(decoder.get(), bytes.data(), size, &pcm);
  if (!decoder->usable) decoder.reset();
  if (s.generation != generation || s.bank != bank) return Step::Stop;  // stopped or released meanwhile
  bank->MusicDecoder = decoder.release();

  platform::audio::Mixer* mixer = m.mixer;
  const int ch = static_cast<int>(s.channel);
  platform::audio::Wave* wave = nullptr;
  if (pcm.bytes > 0 && mixer) {
    platform::audio::WaveFormat f;
    f.tag = 1;
    f.channels = pcm.format.Channels;
    f.samplesPerSec = pcm.format.SamplesPerSec;
    f.avgBytesPerSec = pcm.format.AvgBytesPerSec;
    f.blockAlign = pcm.format.BlockAlign;
    f.bitsPerSample = 16;
    wave = mixer->OpenWavePcm(f, pcm.raw_data.data(), pcm.bytes, pcm.bytes / pcm.format.BlockAlign);
  }
  std::uint32_t start = 0;
  if (s.starting) {
    s.starting = 0;
    const int p = gPartner[i];
    if (s.synchronise && p >= 0 && m.slots[p].state == TW_MusicInfo::kPlaying && mixer) {
      platform::audio::Wave* heard = nullptr;
      std::uint32_t position = 0;
      if (mixer->GetPlayPosition(static_cast<int>(m.slots[p].channel), &heard, &position,
                                 platform::audio::kPositionFrames))
        start = position;
    }
    s.sync_position = start;
    m.master = i;
  }
  if (!wave) {  // nothing to play, or the mixer refused the wave
    if (last) LastChunkLost(s, i);
    return Step::Queued;
  }
  ++s.outstanding;
  if (!s.use_3d) mixer->SetPolarPosition(ch, {0.0f, 0.0f, 0.0f});
  mixer->SetFrequency(ch, s.sample_rate * s.pitch / 100u);
  ApplyVolume(s);
  if (s.markers && s.markers->start_tick == 0) s.markers->start_tick = platform::GetTickCount();
  auto* record = new BufferRecord{i, last, generation};
  platform::audio::PlayParams params;
  params.done = TWMusicBufferDone;
  params.user = record;
  params.startFrame = start;
  if (!mixer->Play(ch, 0, wave, 0, params)) {
    // A refused buffer is never reported done: take it back here.
    mixer->FreeWave(wave);
    delete record;
    --s.outstanding;
    if (last) LastChunkLost(s, i);
  }
  return Step::Queued;
}

void Fade(int i) {
  State& m = Music();
  TW_MusicInfo& s = m.slots[i];
  if (m.master == i && s.volume < s.target_volume) {
    if (!s.fade_in) {
      s.volume = s.target_volume.load();
      s.fade_in = 1;
    } else {
      s.volume = std::min(s.volume + 4, s.target_volume.load());
    }
    ApplyVolume(s);
  } else if (m.master != i || s.volume > s.target_volume) {
    s.volume = s.volume > 3 ? s.volume - 3 : 0;
    ApplyVolume(s);
    if (s.volume == 0) FreeSlot(s);
  }
}

// One service pass over the six slots; the caller holds the critical section.
void Pass() {
  State& m = Music();
  const bool active = m.system && m.system->MusicActive;
  for (int i = 0; i < kSlots; ++i) {
    TW_MusicInfo& s = m.slots[i];
    const auto busy = [&] { return s.state == TW_MusicInfo::kPlaying || s.state == TW_MusicInfo::kFinishing; };
    if (busy() && m.master == i && active && s.markers)
      s.markers->Dispatch(platform::GetTickCount(), s.sample_rate, s.marker_callback);
    if (gEndWhenDrained[i] && s.outstanding == 0) {
      gEndWhenDrained[i] = false;
      if (s.state == TW_MusicInfo::kFinishing) s.state = TW_MusicInfo::kEnded;
    }
    if (s.state == TW_MusicInfo::kEnded) {
      gEndWhenDrained[i] = false;
      FreeSlot(s);
      if (s.end_callback) s.end_callback(s.callback_data);
    }
    while (s.state == TW_MusicInfo::kPlaying && s.bank && active && s.outstanding < kMaxOutstanding) {
      const Step step = QueueChunk(i);
      if (step == Step::ReadFailed) return;
      if (step == Step::Stop) break;
    }
    if (busy() && active) Fade(i);
  }
}

void TWMusicThreadProc() {
  State& m = Music();
  for (;;) {
    {
      std::unique_lock<std::mutex> l(m.control);
      m.wake.wait(l, [&] { return m.run || m.quit; });
      if (m.quit) return;
    }
    for (;;) {
      {
        std::lock_guard<std::recursive_mutex> lock(m.cs);
        Pass();
      }
      std::unique_lock<std::mutex> l(m.control);
      const auto sleep = std::chrono::milliseconds(gReadFailed ? 5000 : 120);
      if (m.wake.wait_for(l, sleep, [&] { return !m.run || m.quit; })) break;
    }
  }
}

}  // namespace

void TWMusicBufferDone(int /*channel*/, platform::audio::Wave* wave, void* user) {
  State& m = Music();
  if (m.mixer) m.mixer->FreeWave(wave);
  auto* record = static_cast<BufferRecord*>(user);
  TW_MusicInfo& s = m.slots[record->slot];
  if (s.generation == record->generation) {
    if (record->last) {
      s.state = TW_MusicInfo::kEnded;
    } else {
      const std::uint32_t next = s.current_chunk + 1;
      s.current_chunk = next > s.chunk_count ? 1 : next;
    }
  }
  --s.outstanding;
  delete record;
}

void StartThread() {
  State& m = Music();
  {
    std::lock_guard<std::mutex> l(m.control);
    m.run = true;
    m.quit = false;
  }
  gReadFailed = false;
  m.thread.Start("music", TWMusicThreadProc, platform::kThreadPriorityTimeCritical);
}

void StopThread() {
  State& m = Music();
  {
    std::lock_guard<std::mutex> l(m.control);
    m.run = false;
    m.quit = true;
  }
  m.wake.notify_all();
  if (m.thread.Joinable()) m.thread.Join();
}

}  // namespace twmusic
