/*
 * Runs the game's samples, music banks and atmosphere banks on one TW_AudioSystem, which GAudio
 * configures, fills and shuts down. A sample request is filtered by game state, distance, category
 * and owner before it goes to the library, which later calls back through the bound GAudio to ask
 * where the sample's owner is. Owners are plain words; those that stand for game things are also
 * recorded with their heap offset and key, so a word can be checked before it is used as a
 * pointer. UpdateListener drops these records once their samples are silent and passes the camera
 * on to the library. Reset silences and clears everything between games, and Archive carries the
 * music state through a save.
 */
#include "game/help/gaudio.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/thingtable.h"
#include "game/help/soundtag.h"
#include "game/world/weather/storm.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/twlog/tw_registry.h"
#include "platform/win/clock.h"

namespace {

// The slot through which plain functions find the manager, as the library and the storm hook call
// them without an object.
struct BoundAudio {
  GAudio* audio = nullptr;
};
// The handle is const, yet the constructor and destructor of GAudio write the pointer behind it.
// There is one slot per game.
const PerGame<BoundAudio> kBound;

// Indexed by bank number, so the order matters: PlaySample and AnimEffectHeard single out 6
// (HelpSprites) and 7 (Villagers) by position. A null entry, like number 0, is a bank without a
// file and is never registered.
const char* const kSampleBankFiles[kSampleBankCount] = {
    nullptr,
    "audio/sfx/game/ingame.sad",
    "audio/sfx/game/editor.sad",
    "audio/sfx/game/spells.sad",
    "audio/sfx/creature/creature.sad",
    "audio/sfx/script/scriptsfx.sad",
    "audio/dialogue/HelpSprites.sad",
    "audio/dialogue/Villagers.sad",
    "audio/dialogue/VillagersBanter.sad",
    "audio/dialogue/SpellDialogue.sad",
    "audio/dialogue/Guidance.sad",
};

// Indexed by atmosphere type, with no file for type 0. A row left out at the end would compile and
// become null, while one too many is an error.
const char* const kAtmosFiles[kAtmosTypeCount] = {
    nullptr,
    "audio/sfx/atmos/ocean.sad",
    "audio/sfx/atmos/lake.sad",
    "audio/sfx/atmos/shore.sad",
    "audio/sfx/atmos/jungle.sad",
    "audio/sfx/atmos/arctic.sad",
    "audio/sfx/atmos/desert.sad",
    "audio/sfx/atmos/country.sad",
    "audio/sfx/atmos/swamp.sad",
    "audio/sfx/atmos/stream.sad",
    "audio/sfx/atmos/high.sad",
    "audio/sfx/atmos/night.sad",
    "audio/sfx/atmos/rain.sad",
    "audio/sfx/atmos/wind.sad",
};

struct MusicRow {
  const char* name;
  const char* file;
};

// The index is shared with the two code tables below, so the three must keep the same order.
const char* const kTribes[8] = {"CELTIC", "AZTEC", "JAPANESE", "INDIAN", "EGYPTIAN", "GREEK", "NORSE", "TIBETAN"};
// The town files of the NORSE rows are the celtic ones.
const char* const kTownCodes[8] = {"celt", "aztc", "japn", "indn", "egpt", "grek", "celt", "tbtn"};
const char* const kChantCodes[8] = {"celt", "aztc", "japn", "indn", "egpt", "grek", "nrse", "tbtn"};
// The index a in MusicTable: 0 evil, 1 neutral, 2 good. The file names below follow the same
// order.
const char* const kAlignments[3] = {"EVIL", "NEUTRAL", "GOOD"};
const char* const kAlignmentFiles[3] = {"evil", "neutral", "good"};

// Row k becomes music type 47 + k, so MUSIC_TYPE_SCRIPT_HERMIT in row 2 is type 49. Saved games
// hold the number and not the name: a row inserted or moved here changes which tune an older save
// refers to.
const MusicRow kScriptMusic[] = {
    {"MUSIC_TYPE_SCRIPT_PIPER_TUNE", "audio/music/script/pipertune_m.sad"},
    {"MUSIC_TYPE_SCRIPT_PIPER_CAVE_TUNE", "audio/music/script/pipercave_m.sad"},
    {"MUSIC_TYPE_SCRIPT_HERMIT", "audio/music/script/Hermit.sad"},
    {"MUSIC_TYPE_SCRIPT_MISSIONARIES_BACKGROUND", "audio/music/script/MissionariesBackground.sad"},
    {"MUSIC_TYPE_SCRIPT_MISSIONARIES_VERSE_1", "audio/dialogue/MissionariesVerse1.sad"},
    {"MUSIC_TYPE_SCRIPT_MISSIONARIES_VERSE_2", "audio/dialogue/MissionariesVerse2.sad"},
    {"MUSIC_TYPE_SCRIPT_MISSIONARIES_VERSE_3", "audio/dialogue/MissionariesVerse3.sad"},
    {"MUSIC_TYPE_SCRIPT_INTRO", "audio/music/intro/intro.sad"},
    {"MUSIC_TYPE_SCRIPT_SINGING_STONE_CIRCLE", "audio/music/script/singingstonesa.sad"},
    {"MUSIC_TYPE_SCRIPT_WELCOME_DANCE", "audio/music/script/FollowUsWelcome.sad"},
    {"MUSIC_TYPE_SCRIPT_GENERIC_01", "audio/music/script/Script01.sad"},
    {"MUSIC_TYPE_SCRIPT_GENERIC_02", "audio/music/script/Script02.sad"},
    {"MUSIC_TYPE_SCRIPT_GENERIC_03", "audio/music/script/Script03.sad"},
    {"MUSIC_TYPE_SCRIPT_GENERIC_04", "audio/music/script/Script04.sad"},
    {"MUSIC_TYPE_SCRIPT_EPIC_01", "audio/music/script/Epic01.sad"},
    {"MUSIC_TYPE_SCRIPT_EPIC_02", "audio/music/script/Epic02.sad"},
    {"MUSIC_TYPE_SCRIPT_EPIC_03", "audio/music/script/Epic03.sad"},
    {"MUSIC_TYPE_SCRIPT_EPIC_04", "audio/music/script/Epic04.sad"},
    {"MUSIC_TYPE_SCRIPT_CREATURE_CHOSEN", "audio/music/script/CreatureChosen.sad"},
    {"MUSIC_TYPE_SCRIPT_FUNERAL", "audio/music/script/Funeral.sad"},
    {"MUSIC_TYPE_SCRIPT_CREATURE_GUIDE", "audio/music/script/CreatureGuide.sad"},
    {"MUSIC_TYPE_SCRIPT_HARVOLD", "audio/music/script/Harvold.sad"},
    {"MUSIC_TYPE_SCRIPT_MORVANE", "audio/music/script/Morvane.sad"},
    {"MUSIC_TYPE_SCRIPT_TWINKLE", "audio/music/script/Twinkle.sad"},
    {"MUSIC_TYPE_SCRIPT_WHISTLE_FUNERAL", "audio/music/script/WhistleFuneral.sad"},
    {"MUSIC_TYPE_SCRIPT_WHISTLE_TWINKLE", "audio/music/script/WhistleTwinkle.sad"},
    {"MUSIC_TYPE_SCRIPT_SLEG", "audio/music/script/Sleg.sad"},
    {"MUSIC_TYPE_CREATURE_FIGHT", "audio/music/script/creaturefight.sad"},
    {"MUSIC_TYPE_CREATURE_BIG_FIGHT", "audio/music/script/creatureBigfight.sad"},
    {"MUSIC_TYPE_SCRIPT_GUARDIAN_STONE", "audio/music/script/guardianstone.sad"},
    {"MUSIC_TYPE_OUTRO", "audio/music/outro/outro.sad"},
    {"MUSIC_TYPE_SCRIPT_FAILURE", "audio/music/script/failure.sad"},
    {"MUSIC_TYPE_SCRIPT_GREGORIAN", "audio/music/script/gregorian.sad"},
    {"MUSIC_TYPE_SCRIPT_CHRISTMAS", "audio/music/script/christmas.sad"},
    {"MUSIC_TYPE_SCRIPT_GREGORIAN_3D", "audio/music/script/gregorian3d.sad"},
    {"MUSIC_TYPE_SCRIPT_CIRCUS", "audio/music/script/circus.sad"},
    {"MUSIC_TYPE_SCRIPT_CIRCUS_3D", "audio/music/script/circus3d.sad"},
    {"MUSIC_TYPE_SCRIPT_CREATURE_END_SEQUENCE", "audio/music/script/creatureendsequence.sad"},
};
// The 47 types before the script rows are 1 none, 3 generic, 8 * 3 = 24 town, 8 * 2 = 16 chant and
// 3 citadel. With the 38 rows above the count is 85. A new row needs kMusicTypeCount raised with
// it.
static_assert(47 + sizeof kScriptMusic / sizeof kScriptMusic[0] == kMusicTypeCount);

// The music type table, built once from the rules above (constant after).
struct MusicTable {
  char names[kMusicTypeCount][64] = {};
  // Zero-filled, so type 0, which gets no file below, holds an empty string. MusicTypeFile answers
  // null for it instead.
  char files[kMusicTypeCount][80] = {};
  MusicTable() {
    std::snprintf(names[0], sizeof names[0], "MUSIC_TYPE_NONE");
    for (int a = 0; a < 3; ++a) {
      std::snprintf(names[1 + a], sizeof names[0], "MUSIC_TYPE_GENERIC_%s", kAlignments[a]);
      std::snprintf(files[1 + a], sizeof files[0], "audio/music/align/%s.sad", kAlignmentFiles[a]);
    }
    // Towns take 4 to 27, three alignments per tribe. For t = 2 and a = 1 the index is 4 + 6 + 1 =
    // 11, giving MUSIC_TYPE_JAPANESE_TOWN_NEUTRAL and japn_neutral.sad.
    for (int t = 0; t < 8; ++t) {
      for (int a = 0; a < 3; ++a) {
        const int i = 4 + t * 3 + a;
        std::snprintf(names[i], sizeof names[0], "MUSIC_TYPE_%s_TOWN_%s", kTribes[t], kAlignments[a]);
        std::snprintf(files[i], sizeof files[0], "audio/music/align/%s_%s.sad", kTownCodes[t], kAlignmentFiles[a]);
      }
      // Chants take 28 to 43 in pairs, the plain one on the even number and the vox one after it:
      // t = 2 gives 32 and 33.
      std::snprintf(names[28 + t * 2], sizeof names[0], "MUSIC_TYPE_%s_CHANT", kTribes[t]);
      std::snprintf(files[28 + t * 2], sizeof files[0], "audio/music/chant/%s_chant.sad", kChantCodes[t]);
      std::snprintf(names[29 + t * 2], sizeof names[0], "MUSIC_TYPE_%s_CHANT_VOX", kTribes[t]);
      std::snprintf(files[29 + t * 2], sizeof files[0], "audio/music/chant/%s_chant_vox.sad", kChantCodes[t]);
    }
    // Types 44 to 46 differ in name only; the three alignments share one citadel file.
    for (int a = 0; a < 3; ++a) {
      std::snprintf(names[44 + a], sizeof names[0], "MUSIC_TYPE_CITADEL_%s", kAlignments[a]);
      std::snprintf(files[44 + a], sizeof files[0], "audio/music/citadel/citadel.sad");
    }
    for (size_t k = 0; k < sizeof kScriptMusic / sizeof kScriptMusic[0]; ++k) {
      std::snprintf(names[47 + k], sizeof names[0], "%s", kScriptMusic[k].name);
      std::snprintf(files[47 + k], sizeof files[0], "%s", kScriptMusic[k].file);
    }
  }
};
// Built on the first call, which the language makes safe to race, and kept until the program ends.
// The name and file pointers handed out from it therefore stay valid.
const MusicTable& Music() {
  static const MusicTable table;
  return table;
}

// A plain function because the library stores a function pointer. With no GAudio bound it reports
// the position as invalid; otherwise the bound object does the work.
unsigned ObjectPositionCallback(TW_SampleInfo* info, float* x, float* y, float* z, float* distance, int* valid) {
  GAudio* audio = BoundGAudio();
  if (audio == nullptr) {
    *valid = 0;
    return 0;
  }
  return audio->ObjectPosition(info, x, y, z, distance, valid);
}

// The weather's lightning: thunder from the atmosphere bank of the rain,
// started once sound from the strike would reach the camera.
void Thunder(const TW3DVector& at) {
  GAudio* audio = BoundGAudio();
  if (audio == nullptr) return;
  SoundTagList::Args args;
  // Gives a sample from 2 to 12: a tick count of 25 leaves 3, so sample 5 plays. The clock picks
  // it, so no game random number is drawn.
  args.sample = platform::GetTickCount() % 11u + 2u;
  args.follow = 0;
  args.valueA = 2;
  args.valueB = 0;
  args.object = 0;
  args.is3D = 1;
  args.bank = kAtmosTypeRain;
  args.delay = 1;
  audio->Tags().CreateAtPositionInAtmosBank(at, args);
}

// Replaces an outlying coordinate with 0 and does not clamp it: 5000 stays, while 5001 and -6000
// both become 0.
float Clip5000(float v) { return std::fabs(v) > 5000.0f ? 0.0f : v; }

}  // namespace

// Null means either a number outside the table or a bank that has no file, so callers need only
// one test.
const char* SampleBankFile(int32_t bank) {
  return bank >= 0 && bank < kSampleBankCount ? kSampleBankFiles[bank] : nullptr;
}
// Refuses type 0 as well as numbers out of range, which is how the constructor's loop passes over
// the type without music.
const char* MusicTypeFile(int32_t type) {
  if (type <= 0 || type >= kMusicTypeCount) return nullptr;
  return Music().files[type];
}
// Unlike MusicTypeFile it accepts type 0, which has a name. Out of range gives an empty string and
// never null, so the result can be printed directly.
const char* MusicTypeName(int32_t type) {
  if (type < 0 || type >= kMusicTypeCount) return "";
  return Music().names[type];
}
const char* AtmosTypeFile(int32_t type) {
  return type >= 0 && type < kAtmosTypeCount ? kAtmosFiles[type] : nullptr;
}

// Null before a GAudio has been constructed in this game and after the bound one is destroyed, so
// callers test it.
GAudio* BoundGAudio() { return kBound->audio; }

// ---------------------------------------------------------------------------
// Creation and removal

GAudio::GAudio(GAudioSurroundings* surroundings, const GAudioConfig& config)
    : surroundings_(surroundings), system_(std::make_unique<TW_AudioSystem>()),
      tags_(std::make_unique<SoundTagList>(this)) {
  // The fields are filled in before Create() runs, so the system starts with these settings.
  TW_AudioSystem& s = *system_;
  s.WaveSwitch = 1;
  s.MidiSwitch = 0;
  s.MusicSwitch = config.music ? 1 : 0;
  s.RedbookSwitch = 1;
  s.HeapSwitch = 1;
  s.UseHardware = 0;
  // Also the bound for every walk over SampleSlots in this file.
  s.MaxSamp = 16;
  // The sample heap: an eighth of a machine of the game's day (256 MB).
  s.HeapSize = config.heapSize != 0 ? config.heapSize : 32u * 1024u * 1024u;
  s.HardwareRate = 22050;
  std::snprintf(s.OverrideKey, sizeof s.OverrideKey, "%s", "Software\\Tarnwick Studios Ltd\\Veldmark\\Audio\\Override");
  s.WindowHandle = config.window;
  lastTown = nullptr;
  s.Create();
  // Bound before the position callback is registered, so that a callback finds this object. A
  // later GAudio in the same game takes the slot over; the destructor allows for that.
  kBound->audio = this;
  // Without a wave device the callback, the stored volumes, the music banks and the group
  // positions are all left out. The sample banks and the thunder hook below are set up regardless.
  if (s.TWWaveIsInstalled() == 1) {
    s.TWSampleRegister3DObjectFunction(&ObjectPositionCallback, kAnimEffectMaxDistance);
    LoadMasterVolumes();
    const bool skip = surroundings_ != nullptr && surroundings_->SkipMusic();
    for (int32_t t = 0; t < kMusicTypeCount; ++t) {
      const char* file = MusicTypeFile(t);
      if (file == nullptr || skip) continue;
      std::string name = file;
      // With an error code the existence test reports failure as false and does not throw.
      std::error_code ec;
      const char drive = surroundings_ != nullptr ? surroundings_->CdDriveLetter() : 0;
      // The installed file wins and the CD is only a fallback. With drive D, a missing evil.sad
      // becomes D:\audio/music/align/evil.sad; Windows accepts the mixed slashes. The CD path is
      // not tested, so a file missing in both places shows only in what the registration returns.
      if (!std::filesystem::exists(name, ec) && drive != 0) {
        char cd[300];
        std::snprintf(cd, sizeof cd, "%c:\\%s", drive, file);
        name = cd;
      }
      // Stored under the type number, so MusicBank(type) is a plain lookup. Types skipped above
      // keep their earlier entry.
      musicBanks_[t] = s.TWBankRegister(name.c_str(), 0);
    }
    groupCount_ = s.TWMusicGetTotalGroups();
    if (groupCount_ > 0) {
      groupPositions_ = std::make_unique<std::atomic<std::int32_t>[]>(groupCount_);
      // Every group starts at position 1, not at the zero that make_unique leaves. Reset()
      // restores the same value.
      for (std::uint32_t i = 0; i < groupCount_; ++i) groupPositions_[i] = 1;
    }
  }
  RegisterSampleBanks();
  TW3DStorm::SetStrikeHook(&Thunder);
  scriptMusic = 0;
  landAlignment = 0.0f;
}

// The order matters. The volumes are read from the live system, so they are saved before
// Shutdown(), and the banks are given back while the system that registered them still exists. The
// tags go first, while samples can still be stopped.
GAudio::~GAudio() {
  tags_->Clear();
  if (system_ != nullptr) {
    if (IsWaveInstalled()) SaveMasterVolumes();
    ReleaseSampleBanks();
    ReleaseAtmosBanks();
    // A reference to the pointer, so that setting it to null clears the array entry and not a
    // copy.
    for (TW_AudioBank*& bank : musicBanks_) {
      if (bank != nullptr) system_->TWBankRelease(bank);
      bank = nullptr;
    }
    system_->Shutdown();
    system_.reset();
  }
  groupPositions_.reset();
  // Only the bound object unhooks itself. If a newer GAudio has taken the slot, its binding and
  // its thunder hook must survive this destructor.
  if (kBound->audio == this) {
    kBound->audio = nullptr;
    TW3DStorm::SetStrikeHook(nullptr);
  }
}

int GAudio::IsWaveInstalled() const { return system_ != nullptr && system_->TWWaveIsInstalled() == 1 ? 1 : 0; }

TW_AudioBank* GAudio::RegisterBank(const char* fileName, std::uint8_t preload) {
  return system_->TWBankRegister(fileName, preload);
}

void GAudio::ReleaseBank(TW_AudioBank* bank) {
  if (bank != nullptr) system_->TWBankRelease(bank);
}

void GAudio::RegisterSampleBanks() {
  for (int32_t b = 0; b < kSampleBankCount; ++b) RegisterSampleBank(b);
}

// Can be called repeatedly: a bank that is already registered is left alone, and one whose
// registration gave null is tried again. Numbers out of range and banks without a file are
// ignored.
void GAudio::RegisterSampleBank(int32_t bank) {
  if (bank < 0 || bank >= kSampleBankCount) return;
  if (kSampleBankFiles[bank] != nullptr && sampleBanks_[bank] == nullptr)
    sampleBanks_[bank] = system_->TWBankRegister(kSampleBankFiles[bank], 0);
}

void GAudio::ReleaseSampleBanks() {
  for (int32_t b = 0; b < kSampleBankCount; ++b) {
    if (kSampleBankFiles[b] == nullptr || sampleBanks_[b] == nullptr) continue;
    system_->TWBankRelease(sampleBanks_[b]);
    // The null lets RegisterSampleBank load the bank again and makes SampleBank() stop handing out
    // the released pointer.
    sampleBanks_[b] = nullptr;
  }
}

// The flag guards the whole set. It is raised even when some registrations gave null, so those are
// not retried by calling this again.
void GAudio::RegisterAtmosBanks() {
  if (atmosRegistered_) return;
  for (int32_t t = 0; t < kAtmosTypeCount; ++t)
    atmosBanks_[t] = kAtmosFiles[t] != nullptr ? system_->TWBankRegister(kAtmosFiles[t], 0) : nullptr;
  atmosRegistered_ = 1;
}

void GAudio::ReleaseAtmosBanks() {
  if (!atmosRegistered_) return;
  for (TW_AudioBank*& bank : atmosBanks_) {
    if (bank != nullptr) system_->TWBankRelease(bank);
    bank = nullptr;
  }
  atmosRegistered_ = 0;
}

void GAudio::ResetAtmos() {
  atmosRegistered_ = 0;
  RegisterAtmosBanks();
  for (int32_t t = 0; t < kAtmosTypeCount; ++t) atmosLevels[t] = atmosTargets[t] = 0.0f;
}

// Returns the manager to its state before a game: first its own music fields, then the library,
// and last the tags and owner records, which playing samples may still refer to until the library
// is quiet.
void GAudio::Reset() {
  lastTown = nullptr;
  for (std::uint32_t i = 0; i < groupCount_; ++i) groupPositions_[i] = 1;
  scriptMusic = 0;
  finishedMusic = 0;
  scriptMusicPlaying = 0;
  repeatCounter = 0;
  inTempleMusic = false;
  landAlignment = 0.0f;
  // -1 is no music type at all, which keeps it distinct from 0, the type named MUSIC_TYPE_NONE.
  currentMusic = -1;
  if (system_ != nullptr) {
    system_->TWMusicStop(0);
    system_->TWAtmosProcess(0);
    system_->TWSampleStopAll();
    system_->TWGlobalSwitch(0);
    // A sample that never reports its end must not hang the game: wait at
    // most two seconds.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Checks every 5 ms and leaves as soon as nothing plays, so the full wait is spent only when a
    // sample stays marked as playing.
    while (system_->TWSampleGetNumberPlaying() != 0 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Comes after the wait, so the slots are cleared once their samples have ended or the time is
    // up. The switch turned off above goes back on only after that.
    system_->TWSampleClearInfoList();
    system_->TWGlobalSwitch(1);
  }
  tags_->Clear();
  thingOwners_.clear();
  ClearThingMusic();
}

void GAudio::GlobalSwitch(int on) { system_->TWGlobalSwitch(on != 0 ? 1u : 0u); }

void GAudio::Shutdown() { system_->Shutdown(); }

std::uint32_t GAudio::GetRedbookHandle() { return system_->TWRedbookGetHandle(); }

// Null covers a number out of range, a bank without a file and a bank not registered, so a caller
// cannot tell these apart.
TW_AudioBank* GAudio::SampleBank(int32_t bank) const {
  return bank >= 0 && bank < kSampleBankCount ? sampleBanks_[bank] : nullptr;
}
TW_AudioBank* GAudio::AtmosBank(int32_t type) const {
  return type >= 0 && type < kAtmosTypeCount ? atmosBanks_[type] : nullptr;
}
TW_AudioBank* GAudio::MusicBank(int32_t type) const {
  return type >= 0 && type < kMusicTypeCount ? musicBanks_[type] : nullptr;
}

// ---------------------------------------------------------------------------
// Owners

std::uintptr_t GAudio::OwnerOf(GameThing* thing) {
  // No thing gives owner 0, which ObjectPosition places at the listener and IsThingGone never
  // reports as gone.
  if (thing == nullptr) return 0;
  const std::uintptr_t word = reinterpret_cast<std::uintptr_t>(thing);
  const int32_t offset = HeapOffsetOf(thing);
  // Records what is needed to recognise the thing later without touching its memory. Assigning,
  // not inserting, matters: when a new thing is created at the address of an old one, its key
  // replaces the stale one. The key is read only for a thing with a heap offset.
  thingOwners_[word] = ThingOwner{offset, offset != 0 ? HeapBlockOwner(thing) : 0u};
  return word;
}

// Turns an owner word back into a pointer only if the recorded offset and key still lead to a live
// thing at that same address. Null therefore means unknown as well as dead; IsThingGone separates
// the two by looking in the map first.
GameThing* GAudio::ThingOfOwner(std::uintptr_t owner) const {
  auto it = thingOwners_.find(owner);
  if (it == thingOwners_.end()) return nullptr;
  GameThing* thing = LiveThingAt(it->second.offset, it->second.key);
  return thing == reinterpret_cast<GameThing*>(owner) ? thing : nullptr;
}

bool GAudio::IsThingGone(std::uintptr_t owner) const {
  if (owner == 0 || owner == kOwnerNone) return false;
  auto it = thingOwners_.find(owner);
  if (it == thingOwners_.end()) return false;  // no game thing: an id, a tag or a local object
  GameThing* thing = ThingOfOwner(owner);
  // A thing that still exists but is no longer active counts as gone too.
  return thing == nullptr || !thing->IsActive();
}

// Keeps the map from growing with every thing that ever made a sound. Once a record is erased,
// IsThingGone answers false for its word, so the word has to come from OwnerOf again before the
// next play.
void GAudio::ForgetSilentOwners() {
  for (auto it = thingOwners_.begin(); it != thingOwners_.end();) {
    bool playing = false;
    // With no slot array nothing can be playing, and all records are dropped.
    for (std::uint32_t i = 0; i < system_->MaxSamp && system_->SampleSlots != nullptr; ++i) {
      const TW_SampleInfo& s = system_->SampleSlots[i];
      if (s.Playing && s.Owner == it->first) {
        playing = true;
        break;
      }
    }
    // Erasing invalidates the iterator, so the loop continues from the one that erase returns.
    it = playing ? std::next(it) : thingOwners_.erase(it);
  }
}

// ---------------------------------------------------------------------------
// Playing

bool GAudio::DistanceCulled(const TW_SamplePlayOptions& r) {
  // Sounds that are not 3D have no distance and are never culled here.
  if (r.SampleNumber == 0 || r.Is3D == 0) return false;
  // The two play paths fill these fields differently: one puts the whole position into the offset
  // and leaves the base at zero, the other splits it. The sum is right for both.
  const TW3DVector p{r.XPos + r.XOffset, r.YPos + r.YOffset, r.ZPos + r.ZOffset};
  TW3DVector from{0, 0, 0};
  // In temple state 1 the distance is measured from the rendered eye instead of the game camera.
  if (surroundings_->TempleState() == 1) {
    TW3DVector lookAt, up;
    surroundings_->RenderView(&from, &lookAt, &up);
  } else if (!surroundings_->CameraPosition(&from)) {
    // With no camera position there is nothing to measure from, so the sound is let through.
    return false;
  }
  const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  float m = system_->TWSampleGetMaxDistance(r.Bank, r.SampleNumber);
  // Zero from the library means the bank sets no limit, and the request's own distance applies.
  if (m == 0.0f) m = r.MaxDistance;
  // Compares squares, which avoids a root. A sample 30 and 40 units away on two axes gives 2500,
  // so with a limit of 50 it still plays: only a greater distance is culled.
  return d2 > m * m;
}

// Two rules: a script that holds the widescreen mutes one category, and temple state 1 mutes every
// category except the temple's own.
bool GAudio::CategoryMuted(int32_t u) const {
  if (u == kSoundCategoryWidescreenMuted && surroundings_->WidescreenHeldByScript()) return true;
  if (surroundings_->TempleState() == 1 && u != kSoundCategoryTemple) return true;
  return false;
}

// The gate that all the thing, position and owner calls above the library end in. Each test drops
// the request silently, and the result is 0 whether it plays or not, so a caller that needs to
// know must ask IsSamplePlaying.
int GAudio::PlaySample(TW_SamplePlayOptions* r) {
  if (r == nullptr || surroundings_ == nullptr || !surroundings_->GameReady()) return 0;
  if (DistanceCulled(*r)) return 0;
  // Only the low 16 bits hold the category; the upper half is masked off before comparing.
  const int32_t u = system_->TWSampleGetUserParam(r->Bank, r->SampleNumber) & 0xFFFF;
  if (CategoryMuted(u)) return 0;
  // Script silence spares two banks, HelpSprites and Villagers, so their speech is still heard.
  if (surroundings_->ScriptSoundOff() && r->Bank != sampleBanks_[6] && r->Bank != sampleBanks_[7]) return 0;
  const int32_t mode = surroundings_->InteractionMode();
  if ((mode == 16 || mode == 22 || mode == 23) && u == kSoundCategoryFightMuted) return 0;
  // Applies only to a 3D sample that follows its owner. One that stays at a fixed place may
  // outlast the thing that caused it.
  if (r->Is3D == 1 && r->FollowObject == 1 && IsThingGone(r->Owner)) return 0;
  system_->TWSamplePlay(*r);
  return 0;
}

int GAudio::PlaySampleAtObject(GameThing* thing, std::uint32_t sample, std::uint32_t valueA, std::uint32_t valueB,
                               std::uint32_t objectC, bool positional, int32_t bank) {
  return PlaySampleAt(thing, sample, valueA, valueB, objectC, positional, SampleBank(bank));
}

// A positional sample needs an active thing that can give its world position, otherwise nothing
// plays. A non-positional one skips both tests and may have no thing; its position stays at the
// origin.
int GAudio::PlaySampleAt(GameThing* thing, std::uint32_t sample, std::uint32_t valueA, std::uint32_t valueB,
                         std::uint32_t objectC, bool positional, TW_AudioBank* bank) {
  if (sample == 0) return 0;
  TW3DVector position{0, 0, 0};
  if (positional) {
    if (thing == nullptr || !thing->IsActive()) return 0;
    if (!thing->GetWorldPosition(&position)) return 0;
  }
  return PlaySampleAtPosition(thing, position, sample, valueA, valueB, objectC, positional, bank);
}

int GAudio::PlaySampleAtPositionInBank(GameThing* thing, const TW3DVector& position, std::uint32_t sample,
                                       std::uint32_t valueA, std::uint32_t valueB, std::uint32_t objectC,
                                       bool positional, int32_t bank) {
  return PlaySampleAtPosition(thing, position, sample, valueA, valueB, objectC, positional, SampleBank(bank));
}

// Registers the thing through OwnerOf on every call, which refreshes its record before the sample
// refers to it.
int GAudio::PlaySampleAtPosition(GameThing* thing, const TW3DVector& position, std::uint32_t sample,
                                 std::uint32_t valueA, std::uint32_t valueB, std::uint32_t objectC, bool positional,
                                 TW_AudioBank* bank) {
  return PlayOwnedSampleAtPosition(OwnerOf(thing), position, sample, valueA, valueB, objectC, positional, bank);
}

int GAudio::PlayOwnedSampleAtPosition(std::uintptr_t owner, const TW3DVector& position, std::uint32_t sample,
                                      std::uint32_t valueA, std::uint32_t valueB, std::uint32_t objectC,
                                      bool positional, TW_AudioBank* bank, std::uint32_t volume) {
  if (sample == 0) return 0;
  TW_SamplePlayOptions& r = request_;
  r.Bank = bank;
  // One flag sets both: a positional sample is 3D and follows its owner. PlaySampleBetween lets
  // the two differ.
  r.Is3D = r.FollowObject = positional ? 1u : 0u;
  r.Mode3D = objectC;
  r.Owner = owner;
  r.SampleNumber = sample;
  // Caps at 127. The parameter is unsigned, so a negative number passed in arrives as a huge one
  // and also ends at 127.
  r.Volume = volume > 127 ? 127 : volume;
  r.XOffset = position.x;
  r.YOffset = position.y;
  r.ZOffset = position.z;
  r.XPos = r.YPos = r.ZPos = 0.0f;
  // valueB into the field whose default is 0 (the loop count), valueA into
  // the one whose default is 3 (the play type).
  r.Loops = static_cast<std::int32_t>(valueB);
  r.Type = valueA;
  if (positional && IsThingGone(owner)) return 0;
  return PlaySample(&r);
}

// For a sound whose place is a base point plus an offset. With base (100, 0, 0) and position (5,
// 0, 0), DistanceCulled measures from (105, 0, 0).
int GAudio::PlaySampleBetween(std::uintptr_t owner, const TW3DVector& position, const TW3DVector& base,
                              std::uint32_t sample, std::uint32_t follow, std::uint32_t valueA, std::uint32_t valueB,
                              std::uint32_t objectC, bool is3D, TW_AudioBank* bank) {
  if (sample == 0) return 0;
  TW_SamplePlayOptions& r = request_;
  r.Bank = bank;
  r.Is3D = is3D ? 1u : 0u;
  // Only the low byte counts, so a value such as 0x100 means not following.
  r.FollowObject = follow & 0xFFu;
  r.Mode3D = objectC;
  r.Owner = owner;
  r.SampleNumber = sample;
  r.XOffset = position.x;
  r.YOffset = position.y;
  r.ZOffset = position.z;
  r.XPos = base.x;
  r.YPos = base.y;
  r.ZPos = base.z;
  r.Loops = static_cast<std::int32_t>(valueB);
  r.Type = valueA;
  if (r.Is3D == 1 && r.FollowObject == 1 && IsThingGone(owner)) return 0;
  return PlaySample(&r);
}

TW_SampleInfo* GAudio::StopSample(std::uint32_t sample, std::uintptr_t owner, int32_t bank) {
  return system_->TWSampleStop(SampleBank(bank), owner, sample);
}

TW_SampleInfo* GAudio::StopSampleInBank(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank) {
  return system_->TWSampleStop(bank, owner, sample);
}

TW_SampleInfo* GAudio::StopSampleInfo(TW_SampleInfo* info) { return system_->TWSampleStop(info); }

int GAudio::IsSamplePlaying(std::uintptr_t owner, std::uint32_t sample, int32_t bank) {
  return system_->TWSampleIsPlaying(SampleBank(bank), owner, sample) != 0 ? 1 : 0;
}

int GAudio::IsOwnerPlaying(std::uintptr_t owner, int32_t bank) {
  return system_->TWSampleIsPlaying(SampleBank(bank), owner) != 0 ? 1 : 0;
}

int GAudio::IsSamplePlayingInBank(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank,
                                  TW_SampleInfo** info) {
  // Starts as null, so a caller that asks for the slot gets null when the library fills in none.
  TW_SampleInfo* slot = nullptr;
  const int playing = system_->TWSampleIsPlaying(bank, owner, sample, &slot) != 0 ? 1 : 0;
  if (info != nullptr) *info = slot;
  return playing;
}

TW_SampleInfo* GAudio::GetSampleInfo(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank) {
  return system_->TWSampleGetInfo(bank, owner, sample);
}

// The library's per-sample mark is its loop word: a sample that loops is
// one whose loop can be released to let it end.
int GAudio::IsSampleInfoMarked(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank) {
  const TW_SampleInfo* info = GetSampleInfo(owner, sample, bank);
  return info != nullptr && info->Loops != 0 ? 1 : 0;
}

void GAudio::ReleaseLoop(std::uintptr_t owner, std::uint32_t sample, TW_AudioBank* bank) {
  system_->TWSampleReleaseLoop(bank, owner, sample);
}

void GAudio::SetSamplePitch(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t sample, std::uint32_t pitch) {
  system_->TWSampleSetPitch(bank, owner, sample, pitch);
}

void GAudio::SetSample3DPosition(TW_AudioBank* bank, std::uintptr_t owner, std::uint32_t sample, float x, float y,
                                 float z, std::uint32_t flag) {
  system_->TWSampleSet3DPosition(bank, owner, sample, x, y, z, flag);
}

void GAudio::SetSample3DPosition(TW_SampleInfo* info, float x, float y, float z, std::uint32_t flag) {
  system_->TWSampleSet3DPosition(info, x, y, z, flag);
}

// A null bank gives 0, the same value that DistanceCulled reads as no limit set.
float GAudio::GetSampleMaxDistance(std::uint32_t sample, TW_AudioBank* bank) {
  if (bank == nullptr) return 0.0f;
  return system_->TWSampleGetMaxDistance(bank, sample);
}

void GAudio::StopAllSamples() { system_->TWSampleStopAll(); }

// Walks the slots because one owner may have several samples playing from the bank, and each has
// to be stopped. Does nothing for a bank that is not registered.
void GAudio::StopOwnerInBank(std::uintptr_t owner, int32_t bank) {
  TW_AudioBank* b = SampleBank(bank);
  if (b == nullptr || system_->SampleSlots == nullptr) return;
  for (std::uint32_t i = 0; i < system_->MaxSamp; ++i) {
    TW_SampleInfo& s = system_->SampleSlots[i];
    if (s.Playing != 0 && s.Owner == owner && s.Bank == b) StopSampleInfo(&s);
  }
}

// Turning effects off also cuts what is playing, and turning them on again does not bring it back.
// The result is 1 after switching off and 0 after switching on.
int GAudio::EnableSoundEffects(int flag) {
  if (flag == 0) {
    system_->TWSampleStopAll();
    system_->SfxDisabled = 1;
  } else {
    system_->SfxDisabled = 0;
  }
  return flag == 0 ? 1 : 0;
}

TW_SampleInfo* GAudio::PlayAnimEffect(std::uintptr_t object, float distance, const std::int32_t* events,
                                      std::uint32_t action, std::uint32_t follow, TW_AudioBank* bank,
                                      float minDistance, float maxDistance) {
  // A nonzero action goes straight to the library, past the filters below, and the caller's
  // distances are replaced by zeros.
  if (action != 0) return system_->TWSamplePlayAnimEffect(object, distance, events, action, follow, bank, 0.0f, 0.0f);
  if (surroundings_ == nullptr || !surroundings_->GameReady()) return nullptr;
  // The events are resolved to one sample number first, because the category test needs it. Zero
  // means that they select no sample.
  const std::uint32_t e = system_->TWSampleGetAnimEffectNumber(events, bank);
  if (e == 0 || !AnimEffectHeard(object, e, follow, bank)) return nullptr;
  return system_->TWSamplePlayAnimEffect(object, distance, e, follow, bank, minDistance, maxDistance);
}

// The same path for a caller that already knows the sample number, with no distance limits of its
// own.
TW_SampleInfo* GAudio::PlayAnimEffectNumber(std::uintptr_t object, float distance, std::uint32_t number,
                                            std::uint32_t follow, TW_AudioBank* bank) {
  if (surroundings_ == nullptr || !surroundings_->GameReady()) return nullptr;
  if (number == 0 || !AnimEffectHeard(object, number, follow, bank)) return nullptr;
  return system_->TWSamplePlayAnimEffect(object, distance, number, follow, bank, 0.0f, 0.0f);
}

// Repeats the category, script and mode tests of PlaySample, so a change to one belongs in the
// other as well. Distance is not tested here, and any nonzero follow counts, where PlaySample asks
// for exactly 1.
bool GAudio::AnimEffectHeard(std::uintptr_t object, std::uint32_t e, std::uint32_t follow, TW_AudioBank* bank) const {
  const int32_t u = system_->TWSampleGetUserParam(bank, e) & 0xFFFF;
  if (CategoryMuted(u)) return false;
  if (surroundings_->ScriptSoundOff() && bank != sampleBanks_[6] && bank != sampleBanks_[7]) return false;
  const int32_t mode = surroundings_->InteractionMode();
  if ((mode == 16 || mode == 22 || mode == 23) && u == kSoundCategoryFightMuted) return false;
  return follow == 0 || !IsThingGone(object);
}

// True for 0 to 7, 9 and 12, so 8 is outside the group. Without surroundings the language counts
// as 0, which is inside.
int GAudio::IsLanguageInFirstGroup() const {
  const int32_t language = surroundings_ != nullptr ? surroundings_->LanguageIndex() : 0;
  return (language >= 0 && language <= 7) || language == 9 || language == 12 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Music and volumes

void GAudio::LoadMasterVolumes() {
  std::uint32_t volume = 0;
  // A volume is set only when its value could be read. On a first run, with nothing stored, the
  // system keeps its own.
  if (RegistryRetrieveULong(kAudioSettingsKey, kSampleMasterVolumeValue, &volume) == TW_OK)
    system_->TWSampleSetMasterVolume(volume);
  if (RegistryRetrieveULong(kAudioSettingsKey, kMusicMasterVolumeValue, &volume) == TW_OK)
    system_->TWMusicSetMasterVolume(volume);
}

void GAudio::SaveMasterVolumes() {
  RegistrySetULong(kAudioSettingsKey, kSampleMasterVolumeValue, system_->TWSampleGetMasterVolume());
  const std::int32_t music = system_->TWMusicGetMasterVolume();
  // A negative answer is no volume. Skipping it leaves the stored value alone, where the cast
  // would save a huge number.
  if (music >= 0) RegistrySetULong(kAudioSettingsKey, kMusicMasterVolumeValue, static_cast<std::uint32_t>(music));
}

int GAudio::SetSampleMasterVolume(std::uint32_t volume) {
  system_->TWSampleSetMasterVolume(volume);
  return 0;
}

int GAudio::SetMusicMasterVolume(std::uint32_t volume) {
  system_->TWMusicSetMasterVolume(volume);
  return 0;
}

std::uint32_t GAudio::GetSampleMasterVolume() const { return system_->TWSampleGetMasterVolume(); }

std::uint32_t GAudio::GetMusicMasterVolume() {
  const std::int32_t v = system_->TWMusicGetMasterVolume();
  // A negative answer from the library is reported as 127.
  return v >= 0 ? static_cast<std::uint32_t>(v) : 127u;
}

TW_MusicInfo* GAudio::PlayMusic(const TW_MusicPlayOptions* options) {
  return options != nullptr ? system_->TWMusicPlay(*options) : nullptr;
}

int GAudio::IsMusicActive() const { return system_->TWMusicIsActive() != 0 ? 1 : 0; }

void GAudio::SwitchMusic(int on) { system_->TWMusicSwitch(on != 0 ? 1u : 0u); }

void GAudio::ProcessAtmos(int on) { system_->TWAtmosProcess(on); }

// Updates the channels and drops silent owners even without surroundings; only the listener's pose
// needs the view.
void GAudio::UpdateListener() {
  system_->TWSampleUpdate3DChannels();
  ForgetSilentOwners();
  if (surroundings_ == nullptr) return;
  TW3DVector eye{0, 0, 0}, lookAt{0, 0, 1}, up{0, 1, 0};
  surroundings_->RenderView(&eye, &lookAt, &up);
  const TWAudioPoint p{eye.x, eye.y, eye.z}, f{lookAt.x, lookAt.y, lookAt.z}, t{up.x, up.y, up.z};
  system_->TWListenerUpdate(&p, &f, &t);
}

// Answers the library's question where a sample is. On success it returns 1 with the position and
// distance filled in; on failure it returns 0, clears valid and leaves the other outputs
// unwritten.
unsigned GAudio::ObjectPosition(TW_SampleInfo* info, float* x, float* y, float* z, float* distance, int* valid) {
  // Written back into the slot, so an outlying stored position is corrected there as well.
  info->X = Clip5000(info->X);
  info->Y = Clip5000(info->Y);
  info->Z = Clip5000(info->Z);
  const std::uintptr_t owner = info->Owner;
  TW3DVector eye{0, 0, 0}, lookAt, up;
  if (surroundings_ != nullptr) surroundings_->RenderView(&eye, &lookAt, &up);
  if (owner == kOwnerNone) {
    *valid = 0;
    return 0;
  }
  // Owner 0 keeps this value and so sits at the listener. Its distance is then just its offset:
  // (3, 0, 4) gives 5.
  TW3DVector p = eye;
  if (owner != 0) {
    // The order protects the casts below: the word is used as a pointer only after the map or the
    // tag list has confirmed it. Anything else is treated as a number.
    if (thingOwners_.count(owner) != 0) {
      GameThing* thing = ThingOfOwner(owner);
      if (thing == nullptr || !thing->IsActive() || thing->GetWorldPosition(&p) != 1) {
        *valid = 0;
        return 0;
      }
    } else if (tags_->Contains(reinterpret_cast<const SoundTag*>(owner))) {
      if (reinterpret_cast<const SoundTag*>(owner)->GetWorldPosition(&p) != 1) {
        *valid = 0;
        return 0;
      }
    } else if (owner == kOwnerHelpText || owner == kOwnerAdviserSpeech) {
      p = eye;
    } else {
      // An owner this manager cannot place (a local object that is neither
      // a thing nor a tag): the sample stays where it is.
      p = TW3DVector{info->X, info->Y, info->Z};
    }
  }
  *valid = 1;
  *x = Clip5000(p.x);
  *y = Clip5000(p.y);
  *z = Clip5000(p.z);
  // The distance includes the sample's offset, while the x, y and z returned are the owner's
  // position without it.
  const float dx = *x + info->OffsetX - eye.x, dy = *y + info->OffsetY - eye.y, dz = *z + info->OffsetZ - eye.z;
  *distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  return 1;
}

// ---------------------------------------------------------------------------
// The saved record

void GAudio::Archive(GameArchive& ar) {
  // Local: the music state is this machine's and never hashed.
  if (ar.Hashing()) return;
  // The order of the calls from here on is the record's layout, so reading and writing must go
  // through them in the same sequence.
  ArchiveThingMusic(ar);
  // Passes through a plain local so that the same lines serve both directions. When saving, the
  // value copied back is the one just written.
  int32_t script = scriptMusic;
  ar.Field(script);
  scriptMusic = script;
  ar.Field(scriptMusicPlaying);
  // Goes through the archive's call for things, since a bare address would mean nothing in a later
  // run.
  ar.Thing(lastTown);
  ar.Field(landAlignment);
  if (ar.Reading()) {
    // Neither field is in the record, so loading must clear what the previous game left in them.
    currentMusic = -1;
    finishedMusic = 0;
    // The record is this machine's: a music type outside the table is no
    // reason to refuse the game; no script music plays.
    if (scriptMusic < 0 || scriptMusic >= kMusicTypeCount) {
      // The local still holds the number as it was read, which the message reports before the
      // member is set to 0.
      DebugPrintf("The saved game's script music %d is no music type: none plays\n", script);
      scriptMusic = 0;
      scriptMusicPlaying = 0;
    }
    // A value out of range becomes neutral and is not clamped: 1.5 gives 0, while -1 and 1 are
    // kept. The finite test is needed because NaN would pass both comparisons.
    if (!std::isfinite(landAlignment) || landAlignment < -1.0f || landAlignment > 1.0f) landAlignment = 0.0f;
  }
}
