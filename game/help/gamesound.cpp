/*
 * Forwards the game's sound requests to audio_, filling in the bank, the play type and an owner
 * word. The owner word is how a sound is found again: a call that repitches, queries or stops one
 * must build the same word as the call that played it. Looping tags are instead kept as pointers
 * in loops_ until StopSoundTags. Where a position is optional, null plays the sample without one.
 */
#include "game/help/gamesound.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gamething.h"
#include "game/help/gaudio.h"
#include "game/help/soundtag.h"
#include "platform/win/clock.h"

namespace {

// The game's effects bank, the particles' bank.
constexpr int32_t kGameBank = 1;
constexpr int32_t kParticleBank = 3;
constexpr uint32_t kSacrificeSample = 179;
constexpr uint32_t kLinkSample = 129;
constexpr uint32_t kFlyBySample = 69;
// Play types of the request (its field whose default is 3).
constexpr uint32_t kPlayNormal = 3;
constexpr uint32_t kPlaySingle = 2;

// The influence link's owner word of a player: an id, no thing.
std::uintptr_t LinkOwner(int32_t player) { return 0x1000u + static_cast<std::uintptr_t>(player & 7); }
// The pointer serves as an identity and is not followed. Null gives 0, the word that PlaySampleAt
// also passes.
std::uintptr_t Word(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

void GAudioSound::PlaySacrificeSample(GInterface* /*face*/) {
  audio_->PlaySampleAtObject(nullptr, kSacrificeSample, kPlayNormal, 0, 0, false, kGameBank);
}

void GAudioSound::SoundTag(int32_t kind, const MapCoords& at) {
  SoundTagList::Args args;
  args.sample = static_cast<uint32_t>(kind);
  args.bank = kGameBank;
  audio_->Tags().CreateAtMapPos(at, args);
}

void GAudioSound::LoopingSoundTag(int32_t kind, const MapCoords& at, const void* owner) {
  SoundTagList::Args args;
  args.sample = static_cast<uint32_t>(kind);
  args.bank = kGameBank;
  args.valueB = static_cast<uint32_t>(-1);  // loops until released
  ::SoundTag* tag = audio_->Tags().CreateAtMapPos(at, args);
  if (tag != nullptr) loops_.push_back(LoopTag{owner, kind, tag});
}

void GAudioSound::StopSoundTags(const void* owner, int32_t kind) {
  for (auto it = loops_.begin(); it != loops_.end();) {
    if (it->owner == owner && it->kind == kind) {
      // The kept pointer does not tell whether the list still has the tag, so the list is asked
      // before Remove.
      if (audio_->Tags().Contains(it->tag)) audio_->Tags().Remove(it->tag);
      // erase answers the next entry and the loop goes on, so one call ends all duplicates of that
      // owner and kind.
      it = loops_.erase(it);
    } else {
      ++it;
    }
  }
}

void GAudioSound::PlayImpact(Object* flying, int32_t severity, int32_t soundA, int32_t soundB, bool loud) {
  auto* thing = reinterpret_cast<GameThing*>(flying);
  TW3DVector at{0, 0, 0}, camera{0, 0, 0};
  // Without a thing or a world position nothing is played; without a camera the distance stays 0
  // and the sound is still requested.
  if (thing == nullptr || thing->GetWorldPosition(&at) != 1) return;
  float distance = 0.0f;
  if (audio_->Surroundings() != nullptr && audio_->Surroundings()->CameraPosition(&camera)) {
    const float dx = at.x - camera.x, dy = at.y - camera.y, dz = at.z - camera.z;
    distance = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  const int32_t events[5] = {severity, 0, soundA, soundB, 75};
  audio_->PlayAnimEffect(audio_->OwnerOf(thing), distance, events, 0, loud ? 1u : 0u, audio_->SampleBank(kGameBank),
                         0.0f, 0.0f);
}

void GAudioSound::PlaySampleAtThing(int32_t bank, int32_t sample, Object* at) {
  auto* thing = reinterpret_cast<GameThing*>(at);
  audio_->PlaySampleAtObject(thing, static_cast<uint32_t>(sample), kPlayNormal, 0, 0, thing != nullptr, bank);
}

// The temple heart's music belongs to the music director, not built yet.
void GAudioSound::TempleHeartCompleted(int32_t /*player*/) {}

void GAudioSound::PlaySampleAt(int32_t bank, int32_t sample, const TW3DVector* at) {
  const TW3DVector p = at != nullptr ? *at : TW3DVector{0, 0, 0};
  audio_->PlayOwnedSampleAtPosition(0, p, static_cast<uint32_t>(sample), kPlayNormal, 0, 0, at != nullptr,
                                    audio_->SampleBank(bank));
}

void GAudioSound::PlaySampleAtVolume(int32_t bank, int32_t sample, const TW3DVector* at, int32_t volume) {
  const TW3DVector p = at != nullptr ? *at : TW3DVector{0, 0, 0};
  // Clamped before the cast, since a negative volume would turn into a huge unsigned one: -5 gives
  // 0 and 200 gives 127.
  audio_->PlayOwnedSampleAtPosition(0, p, static_cast<uint32_t>(sample), kPlayNormal, 0, 0, at != nullptr,
                                    audio_->SampleBank(bank), static_cast<uint32_t>(std::clamp(volume, 0, 127)));
}

void GAudioSound::PlayOwnedSample(int32_t bank, int32_t sample, const TW3DVector& at, const void* owner, bool loop) {
  // -1 asks for looping, so the owner must be one the caller can later give to StopOwnedSample.
  audio_->PlayOwnedSampleAtPosition(Word(owner), at, static_cast<uint32_t>(sample), kPlayNormal,
                                    loop ? static_cast<uint32_t>(-1) : 0u, 0, true, audio_->SampleBank(bank));
}

void GAudioSound::StopOwnedSample(const void* owner) {
  // The caller names just the owner, so each bank from 1 up is asked, with 0 in place of a sample
  // number.
  for (int32_t b = 1; b < kSampleBankCount; ++b) audio_->StopSample(0, Word(owner), b);
}

void GAudioSound::PlayFlyBy() {
  // The clock picks one of samples 69 to 73: tick 1003 gives 1003 % 5 = 3 and sample 72.
  audio_->PlaySampleAtObject(nullptr, kFlyBySample + platform::GetTickCount() % 5u, kPlayNormal, 0, 0, false, kGameBank);
}

void GAudioSound::PlayGameSample(int32_t sample) {
  audio_->PlaySampleAtObject(nullptr, static_cast<uint32_t>(sample), kPlayNormal, 0, 0, false, kGameBank);
}

void GAudioSound::PlayAnimationCue(const void* owner, float distance, const int32_t (&attributes)[6],
                                   const TW3DVector* at) {
  TW_SampleInfo* played = audio_->PlayAnimEffect(Word(owner), distance, attributes, 0, at == nullptr ? 1u : 0u,
                                                 audio_->SampleBank(kGameBank), 0.0f, 0.0f);
  // This comes after the start because the position is set on the sample info that the play
  // returns, which may be null.
  if (played != nullptr && at != nullptr) audio_->SetSample3DPosition(played, at->x, at->y, at->z, 0);
}

void GAudioSound::PlayGameSampleAtPitch(int32_t sample, int32_t pitch) {
  // Owned by a word of its own, so that the pitch reaches this play alone.
  static const char kChargeOwner = 0;
  const auto owner = reinterpret_cast<std::uintptr_t>(&kChargeOwner);
  audio_->PlayOwnedSampleAtPosition(owner, TW3DVector{0, 0, 0}, static_cast<uint32_t>(sample), kPlayNormal, 0, 0,
                                    false, audio_->SampleBank(kGameBank));
  // Must follow the play, as the pitch goes to a sample named by bank, owner and number. The floor
  // of 1 keeps a negative pitch from turning into a huge unsigned value.
  audio_->SetSamplePitch(audio_->SampleBank(kGameBank), owner, static_cast<uint32_t>(sample),
                         static_cast<uint32_t>(std::max(pitch, 1)));
}

void GAudioSound::PlayLinkSound(int32_t player, int32_t pitch) {
  // Owner words run from 0x1000 to 0x1007, one for each player 0 to 7; the mask makes player 9
  // share 0x1001 with player 1. The pitch, playing and stop calls below name the sound by the same
  // word.
  audio_->PlayOwnedSampleAtPosition(LinkOwner(player), TW3DVector{0, 0, 0}, kLinkSample, kPlaySingle, 0, 0, false,
                                    audio_->SampleBank(kGameBank));
  SetLinkSoundPitch(player, pitch);
}

bool GAudioSound::LinkSoundPlaying(int32_t player) {
  return audio_->IsSamplePlaying(LinkOwner(player), kLinkSample, kGameBank) != 0;
}

void GAudioSound::SetLinkSoundPitch(int32_t player, int32_t pitch) {
  audio_->SetSamplePitch(audio_->SampleBank(kGameBank), LinkOwner(player), kLinkSample,
                         static_cast<uint32_t>(std::max(pitch, 1)));
}

void GAudioSound::StopLinkSound(int32_t player) { audio_->StopSample(kLinkSample, LinkOwner(player), kGameBank); }

void GAudioSound::ArchiveMusicState(GameArchive& ar) { audio_->Archive(ar); }

void GAudioSound::StopAllSamples() { audio_->StopAllSamples(); }

void GAudioSound::AttachSoundTag(GameThingWithPos* thing, int32_t sample, int32_t bank, int32_t mode) {
  SoundTagList::Args args;
  args.sample = static_cast<uint32_t>(sample);
  const uint32_t word = static_cast<uint32_t>(mode);
  // A nonzero mode keeps its upper bits and gets a low byte of 1: 0x0205 becomes 0x0201. Zero
  // stays 0, while is3D takes the whole word.
  args.follow = word != 0 ? (word & ~0xFFu) | 1u : 0u;
  args.valueA = 2;
  args.valueB = 0;
  args.object = 0;
  args.is3D = word;
  args.bank = bank;
  args.delay = 0;
  audio_->Tags().CreateOnThing(thing, args);
}

void GAudioSound::DetachSoundTag(GameThingWithPos* thing, int32_t sample, int32_t bank) {
  // Attached tags are not entered in loops_, so StopSoundTags does not reach them; thing, sample
  // and bank must be those of the attach call.
  audio_->Tags().StopMatching(thing, static_cast<uint32_t>(sample), bank);
}

// ---- the particles' sounds ----

bool GAudioSound::ListenerPosition(TW3DVector* out) {
  GAudioSurroundings* s = audio_->Surroundings();
  return s != nullptr && s->CameraPosition(out);
}

void GAudioSound::PlayAnimEffect(const void* owner, float distance, const int32_t (&attributes)[5], int32_t mode) {
  audio_->PlayAnimEffect(Word(owner), distance, attributes, static_cast<uint32_t>(mode), 1,
                         audio_->SampleBank(kParticleBank), 0.0f, 0.0f);
}

bool GAudioSound::IsOwnedSamplePlaying(const void* owner) {
  // An owner may have sounds from PlayAnimEffect in the particles' bank and from PlayAnimationCue
  // in the game's, so both are asked.
  return audio_->IsOwnerPlaying(Word(owner), kParticleBank) != 0 || audio_->IsOwnerPlaying(Word(owner), kGameBank) != 0;
}

int32_t GAudioSound::OwnedSampleVolume(const void* owner) {
  TW_SampleInfo* info = nullptr;
  // The search covers the particles' bank alone. If info is not filled in, the volume reads as 0.
  audio_->System()->TWSampleIsPlaying(audio_->SampleBank(kParticleBank), Word(owner), &info);
  return info != nullptr ? static_cast<int32_t>(info->Volume) : 0;
}

void GAudioSound::SetOwnedSampleVolume(const void* owner, int32_t volume) {
  TW_SampleInfo* info = nullptr;
  audio_->System()->TWSampleIsPlaying(audio_->SampleBank(kParticleBank), Word(owner), &info);
  if (info != nullptr) audio_->System()->TWSampleSetVolume(info, std::clamp(volume, 0, 127));
}

void GAudioSound::PlaySample(int32_t sample, const TW3DVector& at) {
  // The owner word is this object, which is how SetSamplePitch and StopSample below name the
  // sample again.
  audio_->PlayOwnedSampleAtPosition(Word(this), at, static_cast<uint32_t>(sample), kPlayNormal, 0, 0, true,
                                    audio_->SampleBank(kGameBank));
}

void GAudioSound::SetSamplePitch(int32_t sample, int32_t pitch) {
  audio_->SetSamplePitch(audio_->SampleBank(kGameBank), Word(this), static_cast<uint32_t>(sample),
                         static_cast<uint32_t>(std::max(pitch, 1)));
}

void GAudioSound::StopSample(int32_t sample) { audio_->StopSample(static_cast<uint32_t>(sample), Word(this), kGameBank); }

void GAudioSound::PlayBankSample(int32_t bank, int32_t sample, const TW3DVector* at, const void* owner,
                                 int32_t userValue) {
  const TW3DVector p = at != nullptr ? *at : TW3DVector{0, 0, 0};
  // The 0 before userValue is the argument where PlayOwnedSample asks for looping, so this play
  // does not loop.
  audio_->PlayOwnedSampleAtPosition(Word(owner), p, static_cast<uint32_t>(sample), kPlayNormal, 0,
                                    static_cast<uint32_t>(userValue), at != nullptr, audio_->SampleBank(bank));
}
