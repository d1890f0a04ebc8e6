/*
 * Runs the sounds that particle atoms start: AddSound makes one and plays it or sets a delay, and
 * UpdateParticleSounds then drives it until it is deleted. A sound sits in the game-wide list and,
 * while attached, also in the chain of its atom. Once detached, it is released at the next update
 * and deleted when its turns have run out. That end is counted in game turns; distance, delay and
 * volume come from the local listener and mixer and do not decide it.
 */
#include "game/particles/sound.h"

#include <algorithm>
#include <cmath>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/particles/atom.h"
#include "game/particles/collection.h"
#include "game/particles/game_link.h"
#include "game/particles/manager.h"
#include "game/particles/save.h"
#include "game/world/creature/creaturealignment.h"

namespace {

PSysAudioLink g_silentAudio;

struct ParticleSoundState {
  PSysAudioLink* audio = nullptr;
  std::vector<PSysSound*> sounds;  // newest first
};
const PerGame<ParticleSoundState> kPerGame;

int32_t MapUnitsOf(float world) {
  const double v = static_cast<double>(world) * 65536.0 * 0.1;
  // Ten world units make 65536 map units, so 2.5 gives 16384. The test below is written so that
  // NaN fails it too, because casting NaN or an out-of-range value to int32_t is undefined.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int32_t>(v);
}

float LandHeightUnder(const TW3DVector& p) { return LandscapeHeightAt(MapUnitsOf(p.x), MapUnitsOf(p.z)); }

float DistanceToListener(const TW3DVector& p, bool* heard) {
  TW3DVector listener{0, 0, 0};
  *heard = PSysAudio().ListenerPosition(&listener);
  if (!*heard) return 0.0f;
  const float dx = p.x - listener.x, dy = p.y - listener.y, dz = p.z - listener.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The third attribute by the alignment band of the effect's player.
int32_t AlignmentAttribute(float alignment) {
  const int32_t band = GAlignment::ToBand(alignment);
  return band <= 1 ? 1 : (band <= 4 ? 2 : 3);
}

}  // namespace

PSysAudioLink& PSysAudio() {
  PSysAudioLink* link = kPerGame->audio;
  return link != nullptr ? *link : g_silentAudio;
}

// Null brings back the silent link. The pointer is kept but not owned, so the link must stay alive
// while it is set.
void PSysSetAudioLink(PSysAudioLink* link) { kPerGame->audio = link; }

// ---------------------------------------------------------------------------
// The sound

PSysSound::~PSysSound() {
  if (atom != nullptr) atom->DetachSound(this);
  PSysSoundList::Remove(this);
}

// Drops the pointers without touching the neighbours, which may be half loaded; with atom null the
// destructor then leaves the atom alone.
void PSysSound::ForgetLinks() {
  prev = next = nullptr;
  atom = nullptr;
}

bool PSysSound::IsPlaying() const {
  // A looping sound lasts as long as its atom holds it. Any other sound, and a loop once detached,
  // lasts kParticleSoundTurns turns from startTurn, whatever the mixer says.
  if (atom != nullptr && (request.flags & SoundAction::kLooping) != 0) return true;
  return PSysGame().GameTurn() - startTurn < kParticleSoundTurns;
}

int PSysSound::GetWorldPosition(TW3DVector* out) {
  if (atom == nullptr) return 0;
  const TW3DMatrix& m = atom->world.matrix;
  out->Set(m.m[9], m.m[10], m.m[11]);
  if ((request.flags & kSoundAtLandHeight) != 0) out->y = LandHeightUnder(*out);
  return 1;
}

// words[3] is left out: it is the volume step with which UpdateParticleSounds fades a detached
// sound.
void PSysSound::Attributes(int32_t (&out)[5]) const {
  out[0] = request.sample;
  out[1] = request.words[0];
  out[2] = request.words[1];
  out[3] = request.words[2];
  out[4] = 1;
}

void PSysSound::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  // The count of sounds attached to atoms when written: the list is rebuilt
  // from the sounds loaded, so a read takes the number and keeps its own
  // count (a detached sound is never saved, so it is left out of the number).
  int32_t live = 0;
  if (!ar.Reading()) {
    for (const PSysSound* s : PSysSoundList::All()) live += s->atom != nullptr ? 1 : 0;
  }
  ar.Field(live);
  ar.Field(request.sample);
  ar.Fields(request.words);
  ar.Field(request.flags);
  for (int i = 0; i < 3; ++i) ar.Constant(uint8_t{0});
  // The delay is measured from this machine's listener: kept, never hashed.
  if (!ar.Hashing()) ar.Field(delay);
  ParticleRef(ar, atom);
  ar.Field(released);
  ar.FieldSince(kSaveFormatGameSound, startTurn);
}

// Archive gives a sound no place in the game-wide list, so a loaded one enters it here; the flag
// guards against a second entry.
void PSysSound::AfterLoad() {
  if (!listed) PSysSoundList::Add(this);
}

// ---------------------------------------------------------------------------
// The atom's side

void AtomCore::AddSound(const SoundAction& action) {
  if (!action.HasSample()) return;
  TW3DVector p = GetWorldPosition();
  if ((action.flags & kSoundAtLandHeight) != 0) p.y = LandHeightUnder(p);
  SoundAction request = action;
  if ((action.flags & SoundAction::kUseSurface) != 0) {
    const MapCoords at(MapUnitsOf(p.x), MapUnitsOf(p.z));
    request.words[0] = PSysGame().AmbientSoundType(at);
  }
  PSysManager* m = GetManager();
  if (m != nullptr && m->player != nullptr) {
    request.words[2] = AlignmentAttribute(PSysGame().PlayerAlignment(m->player));
  }
  PSysSound* sound = PSYS_NEW PSysSound();
  if (sound == nullptr) return;
  sound->request = request;
  sound->startTurn = PSysGame().GameTurn();
  sound->atom = this;
  PSysSoundList::Add(sound);
  sound->next = sounds;
  if (sounds != nullptr) sounds->prev = sound;
  sounds = sound;
  ++soundCount;
  // Without these flags the matrix takes the position worked out above;
  // PSysSound::GetWorldPosition reads it from there.
  if ((atomFlags & kAtomHistoryMask) == 0) {
    world.matrix.m[9] = p.x;
    world.matrix.m[10] = p.y;
    world.matrix.m[11] = p.z;
  }
  bool heard = false;
  const float distance = DistanceToListener(p, &heard);
  if ((request.flags & kSoundDelayed) != 0) {
    // Only the wait is set here; UpdateParticleSounds counts it down and plays the sound.
    sound->delay = distance / kSoundSpeed;
    return;
  }
  int32_t attributes[5];
  sound->Attributes(attributes);
  PSysAudio().PlayAnimEffect(sound, distance, attributes, 0);
}

PSysSound* AtomCore::FindSound(int32_t sample) const {
  for (PSysSound* s = sounds; s != nullptr; s = s->next) {
    if (s->request.sample == sample) return s;
  }
  return nullptr;
}

bool AtomCore::IsSoundPlaying(int32_t sample) const {
  for (PSysSound* s = sounds; s != nullptr; s = s->next) {
    if (s->request.sample == sample && s->IsPlaying()) return true;
  }
  return false;
}

bool AtomCore::IsAnySoundPlaying() const {
  for (PSysSound* s = sounds; s != nullptr; s = s->next) {
    if (s->IsPlaying()) return true;
  }
  return false;
}

// Unhooks the sound from this atom alone. It stays in the game-wide list, where the next update
// finds it without an atom and releases it.
void AtomCore::DetachSound(PSysSound* sound) {
  if (sound == nullptr || sound->atom != this) return;
  if (sound->prev != nullptr) sound->prev->next = sound->next;
  if (sound->next != nullptr) sound->next->prev = sound->prev;
  if (sounds == sound) sounds = sound->next;
  sound->prev = sound->next = nullptr;
  sound->atom = nullptr;
  if (soundCount > 0) --soundCount;
}

// Each call moves the chain's head on, which needs every sound in the chain to have its atom set
// to this one.
void AtomCore::DetachAllSounds() {
  while (sounds != nullptr) DetachSound(sounds);
  soundCount = 0;
}

// ---------------------------------------------------------------------------
// The list

namespace PSysSoundList {

void Add(PSysSound* sound) {
  auto& list = kPerGame->sounds;
  list.insert(list.begin(), sound);
  sound->listed = true;
}

void Remove(PSysSound* sound) {
  if (!sound->listed) return;
  auto& list = kPerGame->sounds;
  list.erase(std::remove(list.begin(), list.end(), sound), list.end());
  sound->listed = false;
}

int32_t Count() { return static_cast<int32_t>(kPerGame->sounds.size()); }

// Returns a copy, so that callers may delete sounds while they walk the result.
std::vector<PSysSound*> All() { return kPerGame->sounds; }

void DeleteAll() {
  const std::vector<PSysSound*> all = kPerGame->sounds;
  for (PSysSound* s : all) {
    if (s->atom != nullptr) s->atom->DetachSound(s);
    delete s;
  }
  kPerGame->sounds.clear();
}

}  // namespace PSysSoundList

void UpdateParticleSounds(float dt) {
  for (PSysSound* s : PSysSoundList::All()) {
    int32_t attributes[5];
    s->Attributes(attributes);
    if (s->atom != nullptr) {
      bool trigger = (s->request.flags & SoundAction::kLooping) != 0;
      if (!trigger && (s->request.flags & kSoundDelayed) != 0 && s->delay > 0.0f) {
        s->delay -= dt;
        // The delay passes below zero once: 0.25 with steps of 0.1 goes 0.15, 0.05, -0.05 and
        // plays on the third. After that it is no longer above 0, so the sound is not started
        // again.
        trigger = s->delay < 0.0f;
      }
      if (!trigger) continue;
      TW3DVector p{0, 0, 0};
      s->GetWorldPosition(&p);
      TW3DVector listener{0, 0, 0};
      if (!PSysAudio().ListenerPosition(&listener)) continue;
      const float dx = p.x - listener.x, dy = p.y - listener.y, dz = p.z - listener.z;
      const float d2 = dx * dx + dy * dy + dz * dz;
      if (d2 < kSoundHearing2) PSysAudio().PlayAnimEffect(s, std::sqrt(d2), attributes, 0);
      continue;
    }
    // Detached: the sample is let go once, and the sound goes when the
    // game counts it ended (the mixer's answer is this machine's alone).
    if (s->released == 0) {
      // The last argument is 0 where a sound plays; a release passes 2 for a soft one and 1
      // otherwise.
      PSysAudio().PlayAnimEffect(s, 0.0f, attributes, (s->request.flags & SoundAction::kSoftRelease) != 0 ? 2 : 1);
      s->released = 1;
    }
    if (!s->IsPlaying()) {
      delete s;
      continue;
    }
    if (s->request.words[3] != 0) {
      // Lowers the volume by words[3] at each update, down to 0: 50 with a step of 20 goes 30, 10,
      // 0.
      const int32_t volume = PSysAudio().OwnedSampleVolume(s) - s->request.words[3];
      PSysAudio().SetOwnedSampleVolume(s, volume > 0 ? volume : 0);
    }
  }
}
