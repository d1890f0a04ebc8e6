// TWaudiodllR: the audio library. The host constructs one TW_AudioSystem,
// may overwrite its switches and settings, calls Create, then registers
// banks and plays samples through it; Shutdown (or the destructor) closes it.
//
// Contract:
// - Every exported operation runs on the host's thread. The mixer's pump runs
//   every 20 ms on a timer thread of its own and reports sample ends there
//   (the play-done call-back clears a slot's playing flag and drops its
//   decoded buffer); slot bookkeeping is serialised with those reports.
// - Streamed music runs a "music" thread that decodes and queues chunks every
//   120 ms and calls the music end and marker call-backs; MIDI runs a feeder
//   thread that synthesises each sequence into its mixer channel.
// - The system owns its slots, listener, banks' tables and images; a bank
//   returned by TWBankRegister is the host's until it passes it to
//   TWBankRelease. Slots returned by play and lookup calls stay owned by the
//   system and valid until Shutdown.
// - Local-only: sound never feeds game state. Randomness here (pitch
//   variation, atmospheres, anim-effect choice) uses the 15-bit generator.
// - Nothing throws; failures are logged with the coded texts of
//   TWAudioErrorTable (module "audio") and answered with none, 0 or -1.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/twlog/tw_logger.h"

#if defined(TWAUDIO_BUILD)
#define TWAUDIO_API __attribute__((visibility("default")))
#else
#define TWAUDIO_API
#endif

namespace platform::audio {
class Mixer;
struct Wave;
}  // namespace platform::audio
class TWReleasedFile;

struct TW_AudioSystem;
struct TW_AudioBank;
class TWMpegAudioDecoder;
struct TWMusicMarkerList;
struct TWMidiSlotState;
struct TW_SampleInfo;
struct TWAtmosEntry;

// The codes of the library's coded errors (TWAudioErrorTable, module "audio").
enum TWAudioErrorCode : int {
  kAudioErrFileMissing = 0,
  kAudioErrComInit = 1,
  kAudioErrComCreate = 2,
  kAudioErrBankNoSystem = 3,
  kAudioErrBankAlloc = 4,
  kAudioErrBankPreloadAlloc = 5,
  kAudioErrBankSegData = 6,
  kAudioErrBankSampleTableAlloc = 7,
  kAudioErrBankOpenSeg = 8,
  kAudioErrBankNoHeap = 9,
  kAudioErrBankOpen = 10,
  kAudioErrBankReleaseNull = 11,
  kAudioErrHeapInstalled = 12,
  kAudioErrHeapHandle = 13,
  kAudioErrHeapNotInstalled = 14,
  kAudioErrHeapWaveTooLarge = 15,
  kAudioErrHeapAddEntry = 16,
  kAudioErrHeapSampleTableAlloc = 17,
  kAudioErrHeapSegData = 18,
  kAudioErrHeapFull = 19,
  kAudioErrHeapRead = 20,
  kAudioErrHeapSeek = 21,
  kAudioErrHeapInvalidHandle = 22,
  kAudioErrMidiInstalled = 23,
  kAudioErrMidiNotInstalled = 24,
  kAudioErrMidiSetSound = 25,
  kAudioErrMidiSegment = 26,
  kAudioErrMidiCollection = 27,
  kAudioErrMidiPlay = 28,
  kAudioErrMidiNoSlot = 29,
  kAudioErrMidiSegmentParam = 30,
  kAudioErrMidiGraphTool = 31,
  kAudioErrMidiSynth = 32,
  kAudioErrMidiNotStandard = 33,
  kAudioErrMusicInstalled = 34,
  kAudioErrRedbookInstalled = 35,
  kAudioErrRedbookOpen = 36,
  kAudioErrRedbookTimeFormat = 37,
  kAudioErrRedbookNotInstalled = 38,
  kAudioErrRedbookOff = 39,
  kAudioErrRedbookTrack = 40,
  kAudioErrRedbookTime = 41,
  kAudioErrRedbookPlay = 42,
  kAudioErrMixerOpenEx = 43,
  kAudioErrMixerPolar = 44,
  kAudioErrMixerVolume = 45,
  kAudioErrMixerPlay = 46,
  kAudioErrMixerFrequency = 47,
  kAudioErrSfxDisabled = 48,
  kAudioErrSampleNumber = 49,
  kAudioErrBankSampleCount = 50,
  kAudioErrSampleDisabled = 51,
  kAudioErrSampleType2Playing = 52,
  kAudioErrNoSlot = 53,
  kAudioErrWaveoutNotInstalled = 54,
  kAudioErrDigitalOff = 55,
  kAudioErrSampleInfoNull = 56,
  kAudioErrPanIn3D = 57,
  kAudioErrNot3D = 58,
  kAudioErrSystemInstalled = 59,
  kAudioErrNoComponents = 60,
  kAudioErrMixerOpen = 61,
  kAudioErrWaveoutInstalled = 62,
  kAudioErrSampleInfoAlloc = 63,
  kAudioErrBankAnimTable = 64,
};
// The library's coded error texts, ended by {0, nullptr}.
TWAUDIO_API extern const TWErrorCode TWAudioErrorTable[];

struct TWAudioPoint {
  float x = 0, y = 0, z = 0;
};

// The 18-byte wave format of a record.
struct TWWaveFormat {
  std::uint16_t Tag = 0;
  std::uint16_t Channels = 0;
  std::uint32_t SamplesPerSec = 0;
  std::uint32_t AvgBytesPerSec = 0;
  std::uint16_t BlockAlign = 0;
  std::uint16_t BitsPerSample = 0;
  std::uint16_t ExtraSize = 0;
};

// One sample record of a bank (640 bytes in the file, read field by field).
struct TWAUDIO_API TW_BankSample {
  static constexpr std::uint32_t kFileSize = 640;
  static constexpr std::uint32_t kEmptyImageSize = 44;  // a header with no data: never played

  char Path[260] = {};
  std::uint32_t AtmosSampleNumber = 0;
  std::uint32_t WaveNumber = 0;
  std::uint32_t ImageSize = 0;
  std::uint32_t ImageOffset = 0;
  std::uint32_t Groups = 0;  // low 16 bits music group, high 16 atmosphere group
  std::uint8_t* HeapImage = nullptr;  // run time: the image in the sample heap
  std::uint32_t InHeap = 0;           // run time
  TWWaveFormat Format;
  std::int32_t LoopStart = -1;
  std::int32_t LoopEnd = -1;
  char Markers[256] = {};
  std::uint32_t Priority = 0;
  std::uint32_t DefaultsMask = 0;
  std::int32_t DefaultLoops = 0;
  std::uint32_t DefaultPan = 90;
  float DefaultX = 0, DefaultY = 0, DefaultZ = 0;
  std::uint32_t VolumeWord = 127;  // low 16 default volume, high 16 user parameter
  std::uint32_t DefaultPitch = 100;
  std::uint32_t PitchVariation = 0;
  float MinDistance = 1.0f, MaxDistance = 9999.0f, DistanceScale = 0.3f;
  std::uint32_t DefaultType = 3;
  std::uint32_t Enabled = 1;
  std::int32_t AtmosInterval = -1;

  std::uint32_t MusicGroup() const { return Groups & 0xFFFF; }
  std::uint32_t AtmosGroup() const { return Groups >> 16; }
  // Reads one record from kFileSize bytes.
  static TW_BankSample Parse(const std::uint8_t* bytes);
};

struct TWAUDIO_API TW_AudioBank {
  TW_AudioBank();
  ~TW_AudioBank();
  TW_AudioBank(const TW_AudioBank&) = delete;
  TW_AudioBank& operator=(const TW_AudioBank&) = delete;

  TW_BankSample* TWGetFirstBankSample() { return SampleTable.data(); }
  std::uint8_t* TWGetBankDataStart() { return WaveData.empty() ? nullptr : WaveData.data(); }
  TWReleasedFile* TWGetBankFileHandle() { return File.get(); }
  std::uint32_t TWIsMusicBank() const { return MusicBank; }
  float TWBankGetMusicMinDistance() const;
  float TWBankGetMusicMaxDistance() const;
  std::int32_t TWBankGetMusicGroupId() const;

  std::uint32_t UsesHeap = 0;
  std::uint32_t MusicBank = 0;
  std::uint32_t SampleCount = 0;
  std::uint32_t AtmosSampleCount = 0;
  std::int32_t AtmosVolume = 0;
  std::vector<TW_BankSample> SampleTable;
  std::unique_ptr<TWReleasedFile> File;
  // The music thread and the sample heap both read wave data through File;
  // each seek-and-read holds this lock.
  std::mutex FileLock;
  std::vector<std::uint8_t> WaveData;
  char FileName[260] = {};
  std::vector<std::int32_t> AnimTable;
  std::vector<std::int32_t> WaveNumTable;
  std::uint32_t AnimTableWidth = 0;
  std::uint32_t AnimTableRows = 0;
  std::uint32_t AtmosGroup = 0;
  // Streamed music's decoder context: made by the music thread on the
  // bank's first chunk and kept across chunks; freed with the bank.
  TWMpegAudioDecoder* MusicDecoder = nullptr;
};

struct TWAUDIO_API TW_SamplePlayOptions {
  TW_SamplePlayOptions();
  ~TW_SamplePlayOptions();

  // The atmosphere entry of a one-shot, kAtmosLoop for a loop bed; none otherwise.
  TWAtmosEntry* AtmosInfo = nullptr;
  TW_AudioBank* Bank = nullptr;
  std::uint32_t Is3D = 0;
  std::uint32_t FollowObject = 1;
  std::uint32_t Mode3D = 0;
  std::uint32_t Polar = 0;
  std::uint32_t Streamed = 0;
  std::uint32_t Mask = 0;
  std::uintptr_t Owner = 0;
  std::uint32_t SampleNumber = 0;
  std::uint32_t Volume = 127;
  std::uint32_t Pan = 90;
  float XPos = 0, YPos = 0, ZPos = 0;
  float XOffset = 0, YOffset = 0, ZOffset = 0;
  std::uint32_t Pitch = 100;
  std::int32_t Loops = 0;
  std::uint32_t Type = 3;
  float MinDistance = 1.0f;
  float MaxDistance = 9999.0f;
  float DistanceScale = 0.3f;
  char WaveName[260] = "NONE";
  std::uint32_t Decode = 0;
};

// AtmosInfo of a continuous (loop bed) atmosphere sample.
TWAUDIO_API extern TWAtmosEntry* const kAtmosLoop;

struct TWAUDIO_API TW_SampleInfo {
  TWAtmosEntry* AtmosEntry = nullptr;
  TW_AudioBank* Bank = nullptr;
  std::uint32_t DefaultsApplied = 0;
  std::uintptr_t Owner = 0;
  std::atomic<std::uint32_t> SampleNumber{0};
  std::uint32_t WaveNumber = 0;
  std::uint32_t Type = 3;
  std::uint32_t MusicGroup = 0;
  std::uint32_t Channel = 0;
  std::uint32_t BaseRate = 22050;
  std::uint32_t Pitch = 100;
  std::uint32_t Volume = 127;
  std::int32_t Loops = 0;
  std::uint32_t Pan = 90;
  std::uint32_t Is3D = 0;
  std::uint32_t FollowObject = 0;
  float X = 0, Y = 0, Z = 0;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  float MinDistance = 1.0f, MaxDistance = 9999.0f;
  std::uint32_t Priority = 0;
  platform::audio::Wave* MixerWave = nullptr;
  const std::uint8_t* MemoryImage = nullptr;
  std::uint32_t ImageSize = 0;
  std::unique_ptr<std::uint8_t[]> DecodedBuffer;
  std::uint32_t DecodedSize = 0;
  std::uint32_t KeepDecoded = 0;
  std::atomic<std::uint32_t> Playing{0};
};

// Streamed music (see TW_AudioSystem::TWMusicPlay).
struct TWAUDIO_API TW_MusicPlayOptions {
  TW_MusicPlayOptions();
  ~TW_MusicPlayOptions();

  TW_AudioBank* bank = nullptr;
  std::uint32_t volume = 127;      // target, 0..127
  std::uint32_t start_chunk = 1;   // counted from 1
  std::uint32_t loop_count = 0;    // extra passes after the first
  std::uint32_t synchronise = 0;   // start in step with a playing bank of the same group
  std::uint32_t fade_in = 0;
  std::uint32_t use_3d = 0;
  std::uint32_t pitch = 100;       // percent of the bank's rate
  float min_distance = 10.0f;
  float max_distance = 100.0f;
  float distance_scale = 1.0f;
  TWAudioPoint position;
  void (*end_callback)(std::uint32_t data) = nullptr;
  void (*marker_callback)(const char* text) = nullptr;
  std::uint32_t callback_data = 0;
};

// One of the six music slots. The system owns them for the life of the
// process; a slot may be reused for another bank (check with TWMusicGetInfo).
// The words the mixer's buffer-done report changes are atomic.
struct TWAUDIO_API TW_MusicInfo {
  enum State : std::uint32_t { kFree = 0, kPlaying = 1, kPaused = 2, kEnded = 3, kFinishing = 4 };
  std::uint32_t use_3d = 0;
  std::uint32_t synchronise = 0;
  std::uint32_t starting = 0;
  std::uint32_t fade_in = 0;
  std::uint32_t loops_left = 0;
  std::int32_t group_id = 0;
  std::atomic<std::uint32_t> state{0};
  std::uint32_t paused_state = 0;
  std::uint32_t bank_volume = 127;
  std::atomic<std::uint32_t> target_volume{0};
  std::atomic<std::uint32_t> volume{0};
  std::uint32_t pitch = 100;
  std::uint32_t start_chunk = 1;
  std::uint32_t next_chunk = 1;
  std::uint32_t sync_position = 0;
  std::atomic<std::uint32_t> current_chunk{1};
  std::uint32_t chunk_count = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t channel = 0;
  std::atomic<TW_AudioBank*> bank{nullptr};
  void (*end_callback)(std::uint32_t data) = nullptr;
  void (*marker_callback)(const char* text) = nullptr;
  std::uint32_t callback_data = 0;
  TWMusicMarkerList* markers = nullptr;
  // Buffers handed to the mixer and not yet reported done (at most 4).
  std::atomic<std::uint32_t> outstanding{0};
  // Bumped whenever the slot is taken or freed, so that a chunk decoded
  // meanwhile is never queued on a newer stream.
  std::atomic<std::uint32_t> generation{0};
};

// MIDI playback (see TW_AudioSystem::TWMidiPlay).
struct TWAUDIO_API TW_MidiPlayOptions {
  TW_MidiPlayOptions();
  ~TW_MidiPlayOptions();

  std::uint32_t use_3d = 0;
  std::int32_t volume = 127;  // 0..127
  std::int32_t pan = 64;      // 0..127, 64 centre; not used in 3-D
  std::int32_t tempo = 100;   // percent, 50..200
  std::int32_t min_distance = 30;
  std::int32_t max_distance = 500;  // beyond it the sequence is silent
  TWAudioPoint position;
};

// One of the three MIDI slots; free while `segment` is null.
struct TWAUDIO_API TW_MidiInfo {
  TWMidiSlotState* segment = nullptr;  // the playing sequence
  std::uint32_t channel = 0;           // the mixer channel it renders into
  std::int64_t max_distance_squared = 0;
  std::int32_t loop_start = -1, loop_end = -1;  // in music time (2 × file ticks)
  std::uint32_t use_3d = 0;
  float position[3] = {0, 0, 0};
  std::int32_t volume = 127;
  std::int32_t pan = 64;
  float tempo = 1.0f;
  std::int32_t distance_volume = 0;  // 0 audible, -10000 silent (3-D range)
};

// The host's position of the object a 3-D sample follows: (slot, x, y, z,
// distance, alive); the result is not used.
using TW3DObjectFunction = unsigned (*)(TW_SampleInfo* slot, float* x, float* y, float* z, float* distance,
                                        int* alive);

// Finds the best row of an attribute table (see TWSampleGetAnimEffectNumber).
TWAUDIO_API const std::int32_t* TWFindAttribRow(const std::int32_t* query, const std::int32_t* table,
                                                std::int32_t width, std::int32_t rows);
// The attribute wildcard.
inline constexpr std::int32_t kAttribAny = 0x0FFF0000;

struct TWAUDIO_API TW_AudioSystem {
  TW_AudioSystem();
  ~TW_AudioSystem();
  TW_AudioSystem(const TW_AudioSystem&) = delete;
  TW_AudioSystem& operator=(const TW_AudioSystem&) = delete;

  void Create();
  void Shutdown();
  void TWGlobalSwitch(std::uint32_t on);
  std::uint32_t Rand();
  std::uint32_t Rand(std::uint32_t n);

  // Wave output.
  std::uint32_t TWWaveIsInstalled() const { return WaveInstalled; }
  std::uint32_t TWWaveIsActive() const { return WaveActive; }
  void TWWaveSwitch(std::uint32_t on);
  void TWWaveSetVolume(std::int32_t volume);
  std::int32_t TWWaveGetVolume() const;
  // The mixer session (stands in for the DirectSound object); none before Create.
  platform::audio::Mixer* TWWaveGetQMixerDirectSoundObject() const;

  // Banks.
  TW_AudioBank* TWBankRegister(const char* fileName, std::uint8_t preload);
  void TWBankRelease(TW_AudioBank* bank);
  std::uint32_t TWBankIsUsingHeap(TW_AudioBank* bank) const;
  const char* TWBankGetFileName(TW_AudioBank* bank) const;
  std::uint32_t TWBankGetNumberOfSamples(TW_AudioBank* bank) const;

  // Samples.
  TW_SampleInfo* TWSamplePlay(const TW_SamplePlayOptions& options);
  void TWSampleStopAll();
  TW_SampleInfo* TWSampleStop(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number);
  TW_SampleInfo* TWSampleStop(TW_SampleInfo* slot);
  TW_SampleInfo* TWSampleReleaseLoop(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number);
  TW_SampleInfo* TWSampleReleaseLoop(TW_SampleInfo* slot);
  TW_SampleInfo* TWSampleSetPan(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number, std::uint32_t pan);
  TW_SampleInfo* TWSampleSetPan(TW_SampleInfo* slot, std::uint32_t pan);
  TW_SampleInfo* TWSampleSetVolume(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number, std::int32_t volume);
  TW_SampleInfo* TWSampleSetVolume(TW_SampleInfo* slot, std::int32_t volume);
  TW_SampleInfo* TWSampleSetPitch(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number, std::uint32_t pitch);
  TW_SampleInfo* TWSampleSetPitch(TW_SampleInfo* slot, std::uint32_t pitch);
  TW_SampleInfo* TWSampleSet3DPosition(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number, float x, float y,
                                       float z, std::uint32_t polar);
  TW_SampleInfo* TWSampleSet3DPosition(TW_SampleInfo* slot, float x, float y, float z, std::uint32_t polar);
  std::uint32_t TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number);
  std::uint32_t TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number, TW_SampleInfo** slot);
  std::uint32_t TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner);
  std::uint32_t TWSampleIsPlaying(TW_AudioBank* bank, std::uintptr_t owner, TW_SampleInfo** slot);
  std::uint32_t TWSampleIsPlaying(TW_SampleInfo* slot);
  TW_SampleInfo* TWSampleGetInfo(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number);
  TW_SampleInfo* TWSampleGetFirstInfoStruct();
  TW_SampleInfo* TWSampleGetLastInfoStruct();
  float TWSampleGetMaxDistance(TW_AudioBank* bank, std::uint32_t number);
  float TWSampleGetMinDistance(TW_AudioBank* bank, std::uint32_t number);
  std::int32_t TWSampleGetUserParam(TW_AudioBank* bank, std::uint32_t number);
  std::uint32_t TWSampleGetNumberPlaying();
  void TWSampleClearInfoList();
  std::int32_t TWSampleGetPlayPosition(TW_AudioBank* bank, std::uintptr_t owner);
  std::int32_t TWSampleGetPlayPosition(TW_SampleInfo* slot);
  float TWSampleGetPercentageDone(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t number);
  void TWSampleSetMasterVolume(std::uint32_t volume);
  std::uint32_t TWSampleGetMasterVolume() const { return SampleMasterVolume; }
  std::uint32_t TWSampleGetPlayRequestCount() const { return PlayRequestCount; }
  void TWSampleResetPlayRequestCount() { PlayRequestCount = 0; }
  void TWSampleRegister3DObjectFunction(TW3DObjectFunction function, float distance);
  void TWSampleUpdate3DChannels();
  void TWListenerUpdate(const TWAudioPoint* position, const TWAudioPoint* frontPoint, const TWAudioPoint* top);

  // Animation effects.
  std::uint32_t TWSampleGetAnimEffectNumber(const std::int32_t* query, TW_AudioBank* bank);
  TW_SampleInfo* TWSamplePlayAnimEffect(std::uintptr_t object, float distance, const std::int32_t* query,
                                        std::uint32_t action, std::uint32_t follow, TW_AudioBank* bank,
                                        float minDistance, float maxDistance);
  TW_SampleInfo* TWSamplePlayAnimEffect(std::uintptr_t object, float distance, std::uint32_t number,
                                        std::uint32_t follow, TW_AudioBank* bank, float minDistance,
                                        float maxDistance);
  std::uint32_t TWSampleGetAnimArrayTableWidth(TW_AudioBank* bank);
  void TWSampleSetAnimArrayTableWidth(TW_AudioBank* bank, std::uint32_t width);

  // Atmospherics.
  void TWAtmosProcess(int run);
  std::int32_t TWAtmosGetBankVolume(TW_AudioBank* bank);
  void TWAtmosSetBankVolume(TW_AudioBank* bank, std::int32_t volume);
  void TWAtmosSetGroup(TW_AudioBank* bank, std::uint32_t group);

  // CD audio.
  std::uint32_t TWRedbookPlay(std::uint32_t first, std::uint32_t last, std::uint32_t unused);
  void TWRedbookStop();
  std::uint32_t TWRedbookIsInstalled() const { return RedbookInstalled; }
  std::uint32_t TWRedbookIsActive() const { return RedbookActive; }
  void TWRedbookSwitch(std::uint32_t on);
  void TWRedbookSetVolume(std::int32_t volume);
  std::int32_t TWRedbookGetVolume() const;
  std::uint32_t TWRedbookGetHandle() const;
  std::uint32_t TWRedbookGetNumberOfTracks();

  // Streamed music: six slots fed by the "music" thread every 120 ms. The
  // end and marker call-backs run on that thread. Host thread for the rest.
  int TWMusicOpen();
  void TWMusicClose();
  TW_MusicInfo* TWMusicPlay(const TW_MusicPlayOptions& options);
  void TWMusicStop(std::uint32_t fade);
  void TWMusicStop(TW_MusicInfo* slot, std::uint32_t fade);
  TW_MusicInfo* TWMusicGetInfo(TW_AudioBank* bank);
  std::uint32_t TWMusicGetStatus(TW_MusicInfo* slot);
  std::uint32_t TWMusicGetCurrentChunk(TW_MusicInfo* slot);
  TW_MusicInfo* TWMusicGetMasterInfo();
  std::uint32_t TWMusicGetTotalGroups();
  void TWMusicSetMasterVolume(std::uint32_t volume);
  std::int32_t TWMusicGetMasterVolume();
  void TWMusicSetPitch(TW_MusicInfo* slot, std::uint32_t pitch);
  void TWMusicPause();
  void TWMusicRestart();
  void TWMusicSet3DPosition(TW_MusicInfo* slot, float x, float y, float z);
  std::uint32_t TWMusicIsInstalled() const { return MusicInstalled; }
  std::uint32_t TWMusicIsActive() const { return MusicActive; }
  void TWMusicSwitch(std::uint32_t on);

  // MIDI: standard MIDI files on up to three sequences, synthesised with a
  // General MIDI SoundFont into mixer channels of their own.
  int TWMidiOpen();
  void TWMidiClose();
  TW_MidiInfo* TWMidiPlay(const char* fileName, const TW_MidiPlayOptions& options);
  void TWMidiStop(TW_MidiInfo* slot);
  void TWMidiStopAll();
  void TWMidiSetSequenceVolume(TW_MidiInfo* slot, std::int32_t volume);
  void TWMidiSetSequencePan(TW_MidiInfo* slot, std::int32_t pan);
  void TWMidiSetSequenceTempo(TW_MidiInfo* slot, std::int32_t tempo);
  void TWMidiSetSequence3DPosition(TW_MidiInfo* slot, float x, float y, float z);
  void TWMidiSetMasterVolume(std::int32_t volume);
  std::uint32_t TWMidiIsInstalled() const { return MidiInstalled; }
  std::uint32_t TWMidiIsActive() const { return MidiActive; }
  void TWMidiSwitch(std::uint32_t on);

  // Fields (the host may overwrite the switches and settings before Create).
  std::uint32_t Created = 0;
  std::uint32_t WaveInstalled = 0;
  std::uint32_t AtmosInstalled = 0;
  std::uint32_t AtmosClosing = 0;
  std::uint32_t WaveActive = 0;
  std::uint32_t MidiInstalled = 0;
  std::uint32_t MusicInstalled = 0;
  std::uint32_t MidiActive = 0;
  std::uint32_t MusicActive = 0;
  std::uint32_t RedbookInstalled = 0;
  std::uint32_t RedbookActive = 0;
  std::uint32_t HeapInstalled = 0;
  TW3DObjectFunction ObjectFunction = nullptr;
  std::uint32_t PlayRequestCount = 0;
  std::uint32_t SampleMasterVolume = 127;
  std::uint32_t TotalMusicGroups = 0;
  float ObjectDistance = 0.0f;
  std::unique_ptr<TW_SampleInfo[]> SampleSlots;
  TW_SampleInfo* FirstSlot = nullptr;
  TW_SampleInfo* LastSlot = nullptr;
  struct Listener;
  std::unique_ptr<Listener> ListenerRecord;
  std::unique_ptr<platform::audio::Mixer> MixerSession;
  std::uint32_t WaveSwitch = 1;
  std::uint32_t AtmosSwitch = 1;
  std::uint32_t MidiSwitch = 0;
  std::uint32_t MusicSwitch = 0;
  std::uint32_t RedbookSwitch = 0;
  std::uint32_t HeapSwitch = 0;
  std::uint32_t SpeakerConfig = 2;
  std::uint32_t MixerOption8 = 0, MixerOption2 = 1, MixerOption1 = 1, MixerOption4 = 0;
  std::uint32_t MixerFlag1 = 0, MixerFlag4 = 0;
  std::uint32_t UseHardware = 0;
  std::uint32_t SfxDisabled = 0;
  std::uint32_t SpatialisationDisabled = 0;
  std::uint32_t MaxSamp = 16;
  std::uint32_t OutputSelection = 1;
  std::uint32_t HeapSize = 16u * 1024u * 1024u;
  std::uint32_t HardwareRate = 22050;
  std::uint32_t Latency = 0;
  void* DirectSoundObject = nullptr;
  void* DeviceIdentifier = nullptr;
  void* WindowHandle = nullptr;
  char OverrideKey[256] = {};

 private:
  friend struct TWAudioInternals;
  void ReadRegistryOverrides();
  int TWWaveOpen();
  void TWWaveClose();
  int TWHeapOpen();
  int TWHeapLoadWavFile(const TW_SamplePlayOptions& options, TW_BankSample* record);
  void TWHeapReleaseBank(TW_AudioBank* bank);
  void TWHeapClose();
  void TWAtmosOpen();
  void TWAtmosClose();
  void AtmosRegisterBank(TW_AudioBank* bank);
  void AtmosRemoveBank(TW_AudioBank* bank);
  int TWRedbookOpen();
  void TWRedbookClose();
  void DestroyBank(TW_AudioBank* bank);
  // Frees every music slot playing the bank (under the music critical section).
  void TWMusicReleaseBank(TW_AudioBank* bank);
  // Slot choice: the slot, or none; *play 0 when the sample already plays (type 2).
  TW_SampleInfo* ChooseSlot(TW_SamplePlayOptions& options, int* play, int* reused);
  int PlayIntoSlot(TW_SampleInfo* slot, TW_SamplePlayOptions& options, int reused);
  // Fades the slots' channels to silence over 20 ms, then flushes them; a
  // batch shares one wait.
  void FadeStop(TW_SampleInfo* const* slots, std::size_t count);
  void FadeStop(TW_SampleInfo* slot) { FadeStop(&slot, 1); }
  // Compressed image to 16-bit PCM: 1 with `out` filled, 0 when the image is
  // PCM already, malformed, or cannot be converted.
  struct DecodedWave {
    std::uint32_t Size = 0;
    std::unique_ptr<std::uint8_t[]> Data;
    TWWaveFormat Format;
  };
  int LoadWaveData(const std::uint8_t* image, std::uint32_t size, DecodedWave* out);
  int ReadyForSamples() const { return WaveInstalled && Created; }
};
