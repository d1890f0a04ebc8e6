/*
 * Keeps a linked list of sounds tied to a thing, an anchored place or a plain position, and drives
 * them through GAudio. Tags on things and anchored tags are requested again by Process on each
 * turn while active, whereas a plain position plays once, either on creation or when its delay has
 * run out. The tag's address is the owner id in the audio calls, so a tag must outlive the sample
 * it asks about. Remove and Process may free a tag, and the loops here therefore fetch the next
 * pointer first.
 */
#include "game/help/soundtag.h"

#include <new>

#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/gameunits.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapcoords.h"
#include "game/core/kernel/thingtable.h"
#include "game/help/gaudio.h"

GameThingWithPos* SoundTag::Thing() const {
  if (thing == nullptr) return nullptr;
  if (thingOffset == 0) return thing;  // a thing outside the game heap lives as long as its game
  GameThing* live = LiveThingAt(thingOffset, thingKey);
  // The heap is asked again for the block and key on every call; a different or missing thing
  // there means ours is gone, and the stored pointer is compared without being read.
  return live == static_cast<GameThing*>(thing) ? thing : nullptr;
}

int SoundTag::GetWorldPosition(TW3DVector* out) const {
  if (thing == nullptr) {
    *out = position;
    return 1;
  }
  GameThingWithPos* t = Thing();
  // 0 tells the caller that the thing is gone; *out is then left as it was.
  if (t == nullptr) return 0;
  return t->GetWorldPosition(out);
}

// The same bank number indexes either of two separate sets, so atmosBank has to be set before the
// first call.
TW_AudioBank* SoundTag::Bank() const { return atmosBank != 0 ? audio_->AtmosBank(bank) : audio_->SampleBank(bank); }

// ---------------------------------------------------------------------------

SoundTagList::~SoundTagList() { Clear(); }

// Gives null when memory runs out, which the Create functions pass on to their callers.
SoundTag* SoundTagList::Make() { return new (std::nothrow) SoundTag(audio_); }

void SoundTagList::Link(SoundTag* tag) {
  tag->next = head_;
  head_ = tag;
  ++count_;
}

void SoundTagList::Delete(SoundTag* tag) {
  // p points at the link that leads to the tag, so the head needs no case of its own.
  for (SoundTag** p = &head_; *p != nullptr; p = &(*p)->next) {
    if (*p == tag) {
      *p = tag->next;
      --count_;
      break;
    }
  }
  delete tag;
}

// Only addresses are compared and the given tag is never read.
bool SoundTagList::Contains(const SoundTag* tag) const {
  for (const SoundTag* t = head_; t != nullptr; t = t->next)
    if (t == tag) return true;
  return false;
}

void SoundTagList::Clear() {
  while (head_ != nullptr) {
    SoundTag* t = head_;
    head_ = t->next;
    delete t;
  }
  count_ = 0;
}

SoundTag* SoundTagList::CreateOnThing(GameThingWithPos* thing, const Args& args) {
  return CreateOnThingWithOffset(thing, TW3DVector{0, 0, 0}, args);
}

SoundTag* SoundTagList::CreateOnThingWithOffset(GameThingWithPos* thing, const TW3DVector& offset,
                                                const Args& args) {
  if (thing == nullptr) return nullptr;
  SoundTag* tag = Make();
  if (tag == nullptr) return nullptr;
  tag->thing = thing;
  tag->thingOffset = HeapOffsetOf(thing);
  // The key is stored beside the offset so that Thing can tell this thing from a later one in the
  // same block. Offset 0 marks a thing outside the heap, which has no key.
  tag->thingKey = tag->thingOffset != 0 ? HeapBlockOwner(thing) : 0u;
  thing->GetWorldPosition(&tag->position);
  tag->offset = offset;
  tag->sample = args.sample;
  tag->bank = args.bank;
  tag->follow = args.follow;
  tag->valueA = args.valueA;
  tag->valueB = args.valueB;
  tag->object = args.object;
  tag->is3D = args.is3D;
  tag->delay = args.is3D != 0 ? args.delay : 0u;
  // Nothing is played yet; the first Process call makes the request.
  Link(tag);
  return tag;
}

SoundTag* SoundTagList::CreateAtPosition(const TW3DVector& position, const Args& args) {
  return PlaceAt(position, args, 0);
}

SoundTag* SoundTagList::CreateAtPositionInAtmosBank(const TW3DVector& position, const Args& args) {
  return PlaceAt(position, args, 1);
}

SoundTag* SoundTagList::PlaceAt(const TW3DVector& position, const Args& args, uint32_t atmosBank) {
  SoundTag* tag = Make();
  if (tag == nullptr) return nullptr;
  tag->atmosBank = atmosBank;
  tag->position = position;
  tag->sample = args.sample;
  tag->bank = args.bank;
  tag->follow = 0;  // kept only with a thing
  tag->valueA = args.valueA;
  tag->valueB = args.valueB;
  tag->object = args.object;
  tag->is3D = args.is3D;
  tag->delay = args.is3D != 0 ? args.delay : 0u;
  Link(tag);
  // A delayed 3-D tag stays silent here and is started by Process. The others must start now,
  // because Process deletes an undelayed placed tag that it finds not playing.
  if (!(tag->is3D != 0 && tag->delay != 0)) StartNow(tag);
  return tag;
}

SoundTag* SoundTagList::CreateAtMapPos(const MapCoords& at, const Args& args) {
  // The height in the map position is relative to the land: ground at 12 and a height of 3 give y
  // = 15.
  const TW3DVector p{MapUnitsToWorld(at.x), LandscapeHeightAt(at.x, at.z) + at.height, MapUnitsToWorld(at.z)};
  return CreateAtPosition(p, args);
}

SoundTag* SoundTagList::CreateAnchored(const MapCoords& at, const Args& args) {
  SoundTag* tag = Make();
  if (tag == nullptr) return nullptr;
  // Set by hand instead of going through PlaceAt, which would start the sample at once and drop
  // the follow flag.
  tag->anchored = 1;
  tag->position = TW3DVector{MapUnitsToWorld(at.x), LandscapeHeightAt(at.x, at.z) + at.height, MapUnitsToWorld(at.z)};
  tag->sample = args.sample;
  tag->bank = args.bank;
  tag->follow = args.follow;
  tag->valueA = args.valueA;
  tag->valueB = args.valueB;
  tag->object = args.object;
  tag->is3D = args.is3D;
  Link(tag);
  return tag;
}

void SoundTagList::StartNow(SoundTag* tag) {
  TW_SamplePlayOptions r;
  r.Bank = tag->Bank();
  r.SampleNumber = tag->sample;
  r.XOffset = tag->position.x;
  r.YOffset = tag->position.y;
  r.ZOffset = tag->position.z;
  // Process and Remove later ask about the sample under this same id.
  r.Owner = reinterpret_cast<std::uintptr_t>(tag);
  r.Is3D = tag->is3D;
  r.FollowObject = 0;
  r.Loops = static_cast<std::int32_t>(tag->valueB);
  r.Type = tag->valueA;
  r.Mode3D = tag->object;
  audio_->PlaySample(&r);
}

void SoundTagList::StopMatching(const GameThingWithPos* thing, uint32_t sample, int32_t bank) {
  for (SoundTag* t = head_; t != nullptr;) {
    SoundTag* next = t->next;
    // A null thing matches the tags that have none, including those Remove has already detached.
    if (t->thing == thing && t->sample == sample && t->bank == bank) Remove(t);
    t = next;
  }
}

void SoundTagList::StopMatchingNow(const GameThingWithPos* thing, uint32_t sample, int32_t bank, bool stopNow) {
  for (SoundTag* t = head_; t != nullptr;) {
    SoundTag* next = t->next;
    if (t->thing == thing && t->sample == sample && t->bank == bank) {
      // The stop has to come first, since Remove may free the tag that these arguments are read
      // from.
      if (stopNow) audio_->StopSampleInBank(reinterpret_cast<std::uintptr_t>(t), t->sample, t->Bank());
      Remove(t);
    }
    t = next;
  }
}

void SoundTagList::SetActive(SoundTag* tag, uint32_t flag) {
  if (tag == nullptr) return;
  // Only the change from active to inactive stops the sample. Switching back on just stores the
  // flag, and Process renews the request for a tag with a thing or an anchor.
  if (tag->active != 0 && flag == 0) audio_->StopSampleInBank(reinterpret_cast<std::uintptr_t>(tag), tag->sample, tag->Bank());
  tag->active = flag;
}

void SoundTagList::Remove(SoundTag* tag) {
  // With the thing and anchor cleared, Process no longer renews the request and treats the tag as
  // a plain placed one. The caller must not use the pointer after this, as the tag may be freed
  // below.
  tag->thing = nullptr;
  tag->anchored = 0;
  tag->thingOffset = 0;
  tag->thingKey = 0;
  const std::uintptr_t owner = reinterpret_cast<std::uintptr_t>(tag);
  if (audio_->IsSampleInfoMarked(owner, tag->sample, tag->Bank()) &&
      audio_->IsSamplePlayingInBank(owner, tag->sample, tag->Bank(), nullptr)) {
    audio_->ReleaseLoop(owner, tag->sample, tag->Bank());
    // A delay left over would send Process into the waiting branch and could start the sample
    // again.
    tag->delay = 0;  // the tag now lives until its sample ends
    return;
  }
  Delete(tag);
}

void SoundTagList::ProcessAll(int32_t turnLengthMs) {
  for (SoundTag* t = head_; t != nullptr;) {
    SoundTag* next = t->next;
    Process(t, turnLengthMs);
    t = next;
  }
}

void SoundTagList::Process(SoundTag* tag, int32_t turnLengthMs) {
  ++tag->turns;
  const std::uintptr_t owner = reinterpret_cast<std::uintptr_t>(tag);
  if (tag->thing != nullptr) {
    GameThingWithPos* thing = tag->Thing();
    if (thing == nullptr || !thing->IsActive()) {
      Remove(tag);
      return;
    }
    TW3DVector base{0, 0, 0};
    // If the position can't be had this turn, the tag keeps its last one and tries again next
    // turn.
    if (tag->active != 0 && thing->GetWorldPosition(&base) == 1) {
      tag->position = base;
      audio_->PlaySampleBetween(owner, tag->offset, base, tag->sample, tag->follow, tag->valueA, tag->valueB,
                                tag->object, tag->is3D != 0, tag->Bank());
    }
    return;
  }
  if (tag->anchored != 0) {
    if (tag->active != 0)
      audio_->PlaySampleBetween(owner, tag->offset, tag->position, tag->sample, tag->follow, tag->valueA, tag->valueB,
                                tag->object, tag->is3D != 0, tag->Bank());
    return;
  }
  if (tag->delay != 0) {
    // The delay value is only a switch; the wait depends on the camera's distance. After 20 turns
    // of 100 ms, t is 2 seconds and the sound has travelled 694 units.
    const float t = static_cast<float>(tag->turns) * static_cast<float>(turnLengthMs) * 0.001f;
    const float travelled = kSoundTravelSpeed * t;
    TW3DVector camera{0, 0, 0};
    GAudioSurroundings* s = audio_->Surroundings();
    // Without a camera the tag goes on waiting, while its turns keep counting.
    if (s == nullptr || !s->CameraPosition(&camera)) return;
    const float dx = tag->position.x - camera.x, dy = tag->position.y - camera.y, dz = tag->position.z - camera.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Both sides are squared, which saves a square root.
    if (travelled * travelled < d2) return;
    const float m = audio_->GetSampleMaxDistance(tag->sample, tag->Bank());
    // A sound that arrives beyond its sample's range is never started. Its delay is cleared all
    // the same, so the next turn finds it not playing and deletes it.
    if (d2 < m * m && tag->active != 0)
      audio_->PlayOwnedSampleAtPosition(owner, tag->position, tag->sample, tag->valueA, tag->valueB, tag->object,
                                        tag->is3D != 0, tag->Bank());
    tag->delay = 0;
    return;
  }
  if (!audio_->IsSamplePlayingInBank(owner, tag->sample, tag->Bank(), nullptr)) Delete(tag);
}

int32_t RandomRange(int32_t base, int32_t range) {
  // An empty range returns base without drawing from the generator. With base 10 and range 5 the
  // result is 10 to 14.
  if (range <= 0) return base;
  return base + static_cast<int32_t>(GameQuickRand(static_cast<uint32_t>(range)));
}
