// MIDI playback: standard MIDI files sequenced here (with the loop points of
// controllers 116 and 117), synthesised per sequence and streamed into a
// mixer channel of the sequence's own by a feeder thread.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/audio/midi.h"
#include "platform/win/threads.h"
#include "twaudio/audio_internal.h"
#include "twaudio/music/midi_file.h"
#include "twfile/tw_os_file.h"

namespace {

using MidiEvent = TWMidiEvent;

// Plays up to three MIDI sequences at once by rendering them to PCM and queueing the blocks on
// mixer channels. TWMidiPlay parses a file and hands it to a free slot; the feeder thread renders
// it through that slot's synthesiser, keeps up to four blocks queued, and Done releases the
// finished ones. The slots and sequences are shared under the lock in gMidi. The feeder starts
// after the synthesisers and mixer are set and is joined before they are dropped.
constexpr int kSlots = 3;
constexpr std::uint32_t kBlockFrames = 1024;
constexpr std::uint32_t kBuffersAhead = 4;
constexpr std::uint32_t kRepeats = 32767;

}  // namespace

// A loaded sequence and its play position (the feeder thread's, under the MIDI lock).
struct TWMidiSlotState : TWMidiSequence {
  std::size_t next = 0;
  // Fractional, because a render step rarely covers a whole number of ticks and the remainder must
  // carry over.
  double tick = 0;
  // Microseconds per quarter note; 500000 is 120 beats per minute, the MIDI default until a tempo
  // event arrives.
  std::uint32_t tempo = 500000;
  std::uint32_t repeatsLeft = 0;
};

namespace {

struct MidiState {
  std::mutex lock;  // the slots, their sequences and the feeder's wake-up
  std::condition_variable wake;
  bool quit = false;
  platform::Thread feeder;
  TW_MidiInfo slots[kSlots];
  std::unique_ptr<platform::audio::MidiSynth> synth[kSlots];
  // Blocks queued per slot; atomic because Done lowers it without taking the lock.
  std::atomic<std::uint32_t> outstanding[kSlots] = {};
  TW_AudioSystem* system = nullptr;
  platform::audio::Mixer* mixer = nullptr;
  std::uint32_t rate = 22050;
};
MidiState gMidi;

// Loop points count in half ticks of the event list, hence the division by 2 wherever they are
// used; -1 means no loop.
bool LoopSet(const TW_MidiInfo& s) { return s.loop_start >= 0 && s.loop_end > s.loop_start; }

// Sends controller `controller` with `value` on all 16 channels.
void SendAllChannels(int slot, std::uint8_t controller, std::int32_t value) {
  for (int ch = 0; ch < 16; ++ch)
    gMidi.synth[slot]->Send(static_cast<std::uint8_t>(0xB0 + ch), controller, static_cast<std::uint8_t>(value));
}

// Renders one block of a slot's sequence (MIDI lock held).
void RenderBlock(int i, std::int16_t* out) {
  TW_MidiInfo& s = gMidi.slots[i];
  TWMidiSlotState& q = *s.segment;
  platform::audio::MidiSynth& synth = *gMidi.synth[i];
  // Events take effect only on 64-frame boundaries, about 2.9 ms at 22050 Hz, and a block holds 16
  // such steps.
  constexpr std::uint32_t kStep = 64;
  for (std::uint32_t done = 0; done < kBlockFrames; done += kStep) {
    if (LoopSet(s) && q.repeatsLeft > 0 && q.tick >= s.loop_end / 2) {
      // Jump back to the loop start; sounding notes end at the jump.
      q.tick = s.loop_start / 2 + (q.tick - s.loop_end / 2);
      --q.repeatsLeft;
      // The binary search needs events sorted by tick. It lands on the first event at or after the
      // loop start, so those inside the overshoot are still sent below.
      q.next = static_cast<std::size_t>(
          std::lower_bound(q.events.begin(), q.events.end(), static_cast<std::uint32_t>(s.loop_start / 2),
                           [](const MidiEvent& e, std::uint32_t t) { return e.tick < t; }) -
          q.events.begin());
      for (int ch = 0; ch < 16; ++ch) synth.Send(static_cast<std::uint8_t>(0xB0 + ch), 123, 0);
    }
    // While repeats remain, events at or past the loop end are held back. This matters when a loop
    // is shorter than one step and the jump still lands beyond its end.
    while (q.next < q.events.size() && q.events[q.next].tick <= q.tick &&
           !(LoopSet(s) && q.repeatsLeft > 0 && q.events[q.next].tick >= static_cast<std::uint32_t>(s.loop_end / 2))) {
      const MidiEvent& e = q.events[q.next++];
      if (e.status == 0xFF) q.tempo = e.tempo;
      else if ((e.status & 0xF0) == 0xB0 && e.data1 == 11) synth.Send(e.status, 11, static_cast<std::uint8_t>(e.data2 * s.volume / 127));
      else synth.Send(e.status, e.data1, e.data2);
    }
    synth.Render(out + 2 * done, kStep);
    // Step length in microseconds over microseconds per quarter gives quarters, and division turns
    // them into ticks. At 22050 Hz, tempo 500000, division 480 and speed 1.0, a step advances
    // about 2.79 ticks.
    q.tick += kStep * (1.0e6 / gMidi.rate) / q.tempo * q.division * s.tempo;
  }
}

// Gets the slot index back from the user pointer that FeederProc filled in. Lowering the count is
// what lets the feeder render another block for that slot.
void Done(int, platform::audio::Wave* wave, void* user) {
  if (gMidi.mixer) gMidi.mixer->FreeWave(wave);
  --gMidi.outstanding[reinterpret_cast<std::uintptr_t>(user)];
}

// Holds the MIDI lock except while waiting, so other calls change slots only between passes.
void FeederProc() {
  std::vector<std::int16_t> block(2 * kBlockFrames);
  std::unique_lock<std::mutex> l(gMidi.lock);
  while (!gMidi.quit) {
    for (int i = 0; i < kSlots; ++i) {
      TW_MidiInfo& s = gMidi.slots[i];
      // A sequence that has run out of events still counts as playing and keeps being rendered
      // until StopSlot deletes it.
      while (s.segment && gMidi.mixer && gMidi.outstanding[i] < kBuffersAhead) {
        RenderBlock(i, block.data());
        platform::audio::WaveFormat f;
        f.tag = 1;
        f.channels = 2;
        f.samplesPerSec = gMidi.rate;
        f.avgBytesPerSec = gMidi.rate * 4;
        f.blockAlign = 4;
        f.bitsPerSample = 16;
        std::vector<std::uint8_t> bytes(block.size() * 2);
        for (std::size_t k = 0; k < block.size(); ++k) {
          bytes[2 * k] = static_cast<std::uint8_t>(block[k]);
          bytes[2 * k + 1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(block[k]) >> 8);
        }
        platform::audio::Wave* wave = gMidi.mixer->OpenWavePcm(f, bytes.data(), static_cast<std::uint32_t>(bytes.size()), kBlockFrames);
        if (!wave) break;
        // Counted before Play, since Done may run before Play returns and would otherwise wrap the
        // unsigned count below zero.
        ++gMidi.outstanding[i];
        platform::audio::PlayParams params;
        params.done = Done;
        params.user = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i));
        if (!gMidi.mixer->Play(static_cast<int>(s.channel), 0, wave, 0, params)) {
          // A refused buffer is never reported done.
          gMidi.mixer->FreeWave(wave);
          --gMidi.outstanding[i];
          break;
        }
      }
    }
    // Done does not signal the wake-up, so the 10 ms timeout is what refills the queue; starting a
    // sequence or closing wakes it sooner.
    gMidi.wake.wait_for(l, std::chrono::milliseconds(10));
  }
}

// Silences a slot beyond its maximum distance from the listener.
void Update3D(TW_AudioSystem* sys, TW_MidiInfo& s) {
  if (!gMidi.mixer) return;
  const int ch = static_cast<int>(s.channel);
  gMidi.mixer->SetSourcePosition(ch, {s.position[0], s.position[1], s.position[2]});
  float rel[3] = {s.position[0], s.position[1], s.position[2]};
  if (const TW_AudioSystem::Listener* l = sys->ListenerRecord.get()) {
    const float d[3] = {s.position[0] - l->Position[0], s.position[1] - l->Position[1], s.position[2] - l->Position[2]};
    // Rotates the offset into the listener's axes. Without a listener record, the raw position is
    // measured from the origin.
    for (int r = 0; r < 3; ++r) rel[r] = l->Rows[r][0] * d[0] + l->Rows[r][1] * d[1] + l->Rows[r][2] * d[2];
  }
  const double squared = double(rel[0]) * rel[0] + double(rel[1]) * rel[1] + double(rel[2]) * rel[2];
  // Squares are compared, so no root is needed: with a maximum of 100, a squared distance of 10000
  // is still heard and 10001 is muted.
  s.distance_volume = squared <= static_cast<double>(s.max_distance_squared) ? 0 : -10000;
  gMidi.mixer->SetVolume(ch, s.distance_volume == 0 ? 32767 : 0);
}

void SetPan(TW_MidiInfo& s, int i, std::int32_t pan) {
  s.pan = std::clamp(pan, 0, 127);
  SendAllChannels(i, 10, s.pan);
}

// Compares addresses without reading through the pointer, so null or a foreign pointer yields -1.
// A stopped slot still matches; callers must test the result before using the slot.
int SlotOf(const TW_MidiInfo* slot) {
  for (int i = 0; i < kSlots; ++i)
    if (slot == &gMidi.slots[i]) return i;
  return -1;
}

// Stops a slot's sequence (MIDI lock held).
void StopSlot(int i, bool unload, bool resetTempo) {
  TW_MidiInfo& s = gMidi.slots[i];
  if (!s.segment) return;
  s.volume = 0;
  if (gMidi.synth[i]) {
    gMidi.synth[i]->AllSoundOff();
    if (unload) gMidi.synth[i]->Reset();
  }
  delete s.segment;
  s.segment = nullptr;
  // Blocks rendered before the stop may still be queued on the channel, so deleting the sequence
  // alone would not end the sound.
  if (gMidi.mixer) gMidi.mixer->Flush(static_cast<int>(s.channel));
  s.loop_start = s.loop_end = -1;
  if (resetTempo) s.tempo = 1.0f;
}

}  // namespace

namespace twmusic {

void MidiListenerMoved(TW_AudioSystem* sys) {
  std::lock_guard<std::mutex> l(gMidi.lock);
  for (TW_MidiInfo& s : gMidi.slots)
    if (s.segment && s.use_3d) Update3D(sys, s);
}

}  // namespace twmusic

TW_MidiPlayOptions::TW_MidiPlayOptions() = default;
TW_MidiPlayOptions::~TW_MidiPlayOptions() = default;

int TW_AudioSystem::TWMidiOpen() {
  if (MidiInstalled) {
    TWAUDIO_LOG_ERROR(kAudioErrMidiInstalled);
    return 0;
  }
  // The synthesiser renders into the wave session's mixer: no session, no MIDI.
  if (!MixerSession) {
    TWAUDIO_LOG_ERROR(kAudioErrMidiSynth);
    return 0;
  }
  gMidi.rate = MixerSession->Config().rate;
  for (int i = 0; i < kSlots; ++i) {
    gMidi.synth[i] = platform::audio::MidiSynth::Open(gMidi.rate, platform::audio::DefaultSoundFont());
    if (!gMidi.synth[i]) {
      // All or nothing: one failed open releases the synthesisers already made.
      for (auto& s : gMidi.synth) s.reset();
      TWAUDIO_LOG_ERROR(kAudioErrMidiSynth);
      return 0;
    }
  }
  gMidi.system = this;
  gMidi.mixer = MixerSession.get();
  for (int i = 0; i < kSlots; ++i) {
    TW_MidiInfo& s = gMidi.slots[i];
    s = TW_MidiInfo{};
    // MIDI channels follow the wave channels and, with music on, six more: MaxSamp 32 then gives
    // 38, 39 and 40.
    s.channel = MaxSamp + (MusicSwitch ? 6u : 0u) + static_cast<std::uint32_t>(i);
    gMidi.outstanding[i] = 0;
  }
  // An earlier TWMidiClose leaves this set, which would end the new feeder at once.
  gMidi.quit = false;
  gMidi.feeder.Start("midi", FeederProc, platform::kThreadPriorityHighest);
  MidiInstalled = MidiActive = 1;
  return 1;
}

void TW_AudioSystem::TWMidiClose() {
  if (!MidiInstalled) return;
  {
    std::lock_guard<std::mutex> l(gMidi.lock);
    gMidi.quit = true;
  }
  gMidi.wake.notify_all();
  // Joined without the lock, because the feeder must take it again to see quit and return.
  if (gMidi.feeder.Joinable()) gMidi.feeder.Join();
  {
    std::lock_guard<std::mutex> l(gMidi.lock);
    // StopSlot uses the synthesisers and the mixer, so it has to run before both are dropped.
    for (int i = 0; i < kSlots; ++i) StopSlot(i, false, false);
  }
  for (auto& s : gMidi.synth) s.reset();
  gMidi.mixer = nullptr;
  MidiInstalled = MidiActive = 0;
}

// Returns a pointer into gMidi.slots, which the caller must not free, or null on failure.
TW_MidiInfo* TW_AudioSystem::TWMidiPlay(const char* fileName, const TW_MidiPlayOptions& o) {
  if (!MidiInstalled || !MidiActive || !Created) {
    TWAUDIO_LOG_ERROR(kAudioErrMidiNotInstalled);
    return nullptr;
  }
  // The file is read before the lock is taken, so slow storage does not hold up the feeder.
  std::vector<std::uint8_t> bytes;
  {
    const char* name = fileName ? fileName : "";
    if (TWOSFile::Exists(name) != TW_OK) TWAUDIO_LOG_ERROR(kAudioErrFileMissing, name);
    std::uint32_t size = 0;
    if (TWOSFile::GetLoadSize(name, &size) == TW_OK && size > 0) {
      bytes.resize(size);
      std::uint32_t placed = 0;
      // A failed load empties the buffer, and the parse failure below then logs one error instead
      // of two.
      if (TWOSFile::LoadFile(name, bytes.data(), size, &placed) != TW_OK) placed = 0;
      bytes.resize(placed);
    }
  }
  std::lock_guard<std::mutex> l(gMidi.lock);
  int i = 0;
  while (i < kSlots && gMidi.slots[i].segment) ++i;
  if (i == kSlots) {
    TWAUDIO_LOG_ERROR(kAudioErrMidiNoSlot);
    return nullptr;
  }
  auto seq = std::make_unique<TWMidiSlotState>();
  std::int32_t loopStart = -1, loopEnd = -1;
  if (!TWParseMidiFile(bytes, seq.get(), &loopStart, &loopEnd)) {
    if (!bytes.empty()) TWAUDIO_LOG_ERROR(33);
    TWAUDIO_LOG_ERROR(26);
    return nullptr;
  }
  TW_MidiInfo& s = gMidi.slots[i];
  gMidi.synth[i]->Reset();
  s.volume = std::clamp(o.volume, 0, 127);
  // Sent after the reset so that the starting volume holds until the file sends controller 11
  // itself.
  SendAllChannels(i, 11, s.volume);
  const int ch = static_cast<int>(s.channel);
  if (o.use_3d) {
    gMidi.mixer->EnableChannel(ch, 0x110);
    platform::audio::DistanceMapping map;
    map.minDistance = static_cast<float>(o.min_distance);
    map.maxDistance = static_cast<float>(o.max_distance);
    map.scale = 1.0f;
    gMidi.mixer->SetDistanceMapping(ch, map);
    s.position[0] = o.position.x;
    s.position[1] = o.position.y;
    s.position[2] = o.position.z;
    s.use_3d = 1;
    // Widened before multiplying: 100000 squared is 10000000000, beyond 32 bits.
    s.max_distance_squared = static_cast<std::int64_t>(o.max_distance) * o.max_distance;
    Update3D(this, s);
  } else {
    gMidi.mixer->EnableChannel(ch, 0x100);
    gMidi.mixer->SetPolarPosition(ch, {0.0f, 1.0f, 0.0f});
    gMidi.mixer->SetVolume(ch, 32767);
    s.use_3d = 0;
    SetPan(s, i, o.pan);
  }
  // Percent to a factor, clamped first: 150 gives 1.5 and 10 gives 0.5.
  s.tempo = static_cast<float>(std::clamp(o.tempo, 50, 200)) / 100.0f;
  s.loop_start = s.loop_end = -1;
  // A file with only one of the two loop points plays without a loop.
  if (loopStart >= 0 && loopEnd >= 0) {
    s.loop_start = loopStart;
    s.loop_end = loopEnd;
    seq->repeatsLeft = kRepeats;
  }
  // The slot now owns the sequence, and a non-null segment is what makes the feeder render it.
  s.segment = seq.release();
  gMidi.wake.notify_all();
  return &s;
}

void TW_AudioSystem::TWMidiStop(TW_MidiInfo* slot) {
  if (!MidiInstalled || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  const int i = SlotOf(slot);
  // Unlike TWMidiStopAll, this silences the synthesiser without resetting it; TWMidiPlay resets it
  // before reuse.
  if (i >= 0) StopSlot(i, false, true);
}

void TW_AudioSystem::TWMidiStopAll() {
  if (!MidiInstalled || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  for (int i = 0; i < kSlots; ++i) StopSlot(i, true, true);
}

void TW_AudioSystem::TWMidiSetSequenceVolume(TW_MidiInfo* slot, std::int32_t volume) {
  if (!MidiInstalled || !MidiActive || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  const int i = SlotOf(slot);
  if (i < 0 || !gMidi.synth[i]) return;
  slot->volume = std::clamp(volume, 0, 127);
  SendAllChannels(i, 11, slot->volume);
}

void TW_AudioSystem::TWMidiSetSequencePan(TW_MidiInfo* slot, std::int32_t pan) {
  if (!MidiInstalled || !MidiActive || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  const int i = SlotOf(slot);
  // Pan is ignored for 3D slots, which are placed by position instead.
  if (i < 0 || slot->use_3d || !gMidi.synth[i]) return;
  SetPan(*slot, i, pan);
}

void TW_AudioSystem::TWMidiSetSequenceTempo(TW_MidiInfo* slot, std::int32_t tempo) {
  if (!MidiInstalled || !MidiActive || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  if (SlotOf(slot) < 0) return;
  // Takes effect from the next rendered step; blocks already queued keep the old speed.
  slot->tempo = static_cast<float>(std::clamp(tempo, 50, 200)) / 100.0f;
}

void TW_AudioSystem::TWMidiSetSequence3DPosition(TW_MidiInfo* slot, float x, float y, float z) {
  if (!MidiInstalled || !MidiActive || !WaveInstalled || !Created) return;
  std::lock_guard<std::mutex> l(gMidi.lock);
  if (SlotOf(slot) < 0 || !slot->use_3d) return;
  slot->position[0] = x;
  slot->position[1] = y;
  slot->position[2] = z;
  Update3D(this, *slot);
}

void TW_AudioSystem::TWMidiSetMasterVolume(std::int32_t) {}

void TW_AudioSystem::TWMidiSwitch(std::uint32_t on) {
  if (!MidiInstalled || !Created) return;
  if (on == 0) {
    // Stopped sequences are deleted, so switching on again only permits new ones. Values other
    // than 0 and 1 change nothing.
    TWMidiStopAll();
    MidiActive = 0;
  } else if (on == 1) {
    MidiActive = 1;
  }
}
