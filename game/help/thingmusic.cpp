// The scripts' music in the sound manager: the script music, and music the
// scripts attach to things, which the music director plays while the view
// is within the music's range of the thing (or of its fixed position).
// LOCAL: the records are this machine's; a record names its thing by the
// thing's game-heap block, so a removed thing is never read through it.
#include <algorithm>

#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gamething.h"
#include "game/core/kernel/thingtable.h"
#include "game/help/gaudio.h"
#include "platform/twlog/tw_debug_printf.h"

namespace {
// The range of music whose bank names none.
constexpr float kDefaultMusicDistance = 100.0f;
}  // namespace

void GAudio::SetScriptMusic(int32_t type) {
  scriptMusic = type;
  if (type != 0) scriptMusicPlaying = 0;
}

GameThing* GAudio::LiveThingOf(const ThingMusicInfo& record) const {
  if (record.thing == nullptr || record.offset == 0) return nullptr;
  GameThing* live = LiveThingAt(record.offset, record.key);
  return live == record.thing ? live : nullptr;
}

GAudio::ThingMusicInfo* GAudio::FindThingMusic(GameThing* thing) {
  if (thing == nullptr) return nullptr;
  for (ThingMusicInfo& r : thingMusic_)
    if (r.thing == thing && LiveThingOf(r) != nullptr) return &r;
  return nullptr;
}

int GAudio::IsMusicTypePlaying(const ThingMusicInfo& record) {
  TW_AudioBank* bank = MusicBank(record.type);
  if (bank == nullptr || system_ == nullptr) return 0;
  TW_MusicInfo* slot = system_->TWMusicGetInfo(bank);
  return slot != nullptr && system_->TWMusicGetStatus(slot) != 0 ? 1 : 0;
}

void GAudio::StopThingMusic(const ThingMusicInfo& record, std::uint32_t fade) {
  if (IsMusicTypePlaying(record) == 0) return;
  system_->TWMusicStop(system_->TWMusicGetInfo(MusicBank(record.type)), fade);
}

void GAudio::AttachThingMusic(int32_t type, GameThing* thing) {
  if (thing == nullptr || thing->IsActive() == 0) return;
  if (ThingMusicInfo* r = FindThingMusic(thing)) {
    r->type = type;
    return;
  }
  ThingMusicInfo r;
  r.type = type;
  r.thing = thing;
  r.offset = HeapOffsetOf(thing);
  r.key = r.offset != 0 ? HeapBlockOwner(thing) : 0u;
  // A thing outside the game heap cannot be followed safely: no record.
  if (r.offset == 0) return;
  StopThingMusic(r, 0);
  thingMusic_.insert(thingMusic_.begin(), r);
}

void GAudio::DetachThingMusic(GameThing* thing) {
  if (thing == nullptr) return;
  thingMusic_.erase(std::remove_if(thingMusic_.begin(), thingMusic_.end(),
                                   [&](const ThingMusicInfo& r) { return r.thing == thing; }),
                    thingMusic_.end());
}

void GAudio::MoveThingMusic(GameThing* thing, GameThing* to) {
  ThingMusicInfo* r = FindThingMusic(thing);
  if (r == nullptr || to == nullptr) return;
  const int32_t offset = HeapOffsetOf(to);
  if (offset == 0) return;
  r->thing = to;
  r->offset = offset;
  r->key = HeapBlockOwner(to);
}

void GAudio::EnableThingMusic(GameThing* thing, int32_t enabled) {
  if (ThingMusicInfo* r = FindThingMusic(thing)) {
    r->enabled = enabled;
    r->played = 0;
    r->started = 0;
  }
}

void GAudio::SetThingMusicPosition(GameThing* thing, const MapCoords& at) {
  if (ThingMusicInfo* r = FindThingMusic(thing)) {
    r->fixedPositionSet = 1;
    r->fixedPosition = at;
  }
}

void GAudio::RestartThingMusic(GameThing* thing) {
  if (ThingMusicInfo* r = FindThingMusic(thing)) {
    r->played = 0;
    r->started = 0;
    StopThingMusic(*r, 0);
  }
}

int GAudio::HasThingMusicPlayed(GameThing* thing) {
  const ThingMusicInfo* r = FindThingMusic(thing);
  return r != nullptr ? r->played : 1;
}

float GAudio::GetMusicTypeDistance(int32_t type) {
  TW_AudioBank* bank = MusicBank(type);
  if (bank == nullptr) return kDefaultMusicDistance;
  const float d = bank->TWBankGetMusicMaxDistance();
  return d >= 0.0f ? d : kDefaultMusicDistance;
}

float GAudio::GetThingMusicDistance(GameThing* thing) {
  const ThingMusicInfo* r = FindThingMusic(thing);
  return r != nullptr ? GetMusicTypeDistance(r->type) : 0.0f;
}

void GAudio::PurgeThingMusic() {
  thingMusic_.erase(std::remove_if(thingMusic_.begin(), thingMusic_.end(),
                                   [&](const ThingMusicInfo& r) {
                                     GameThing* live = LiveThingOf(r);
                                     return live == nullptr || live->IsActive() == 0;
                                   }),
                    thingMusic_.end());
}

void GAudio::ClearThingMusic() { thingMusic_.clear(); }

void GAudio::ArchiveThingMusic(GameArchive& ar) {
  if (!ar.Reading()) PurgeThingMusic();
  int32_t count = static_cast<int32_t>(thingMusic_.size());
  if (ar.Version() < kSaveFormatThingMusic) {
    // An older record lists references only, and no music was attached.
    ar.Count(count, ar.EntryLimit(4), "the thing music list");
    for (int32_t i = 0; i < count && ar.Ok(); ++i) ar.UnusedThing();
    if (ar.Reading()) thingMusic_.clear();
    return;
  }
  // Each record: its thing, type, enabled, played, started, whether the
  // fixed position is set, and the position (32 bytes and more).
  ar.Count(count, ar.EntryLimit(32), "the thing music list");
  std::vector<ThingMusicInfo> read;
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    ThingMusicInfo r = ar.Reading() ? ThingMusicInfo{} : thingMusic_[static_cast<std::size_t>(i)];
    ar.Thing(r.thing);
    ar.Field(r.type);
    ar.Field(r.enabled);
    ar.Field(r.played);
    ar.Field(r.started);
    ar.Field(r.fixedPositionSet);
    ar.Coords12(r.fixedPosition);
    if (!ar.Reading() || !ar.Ok()) continue;
    // The record is this machine's: a bad entry is dropped, never a reason
    // to refuse the game.
    r.offset = r.thing != nullptr ? HeapOffsetOf(r.thing) : 0;
    if (r.offset == 0 || r.type < 0 || r.type >= kMusicTypeCount) {
      DebugPrintf("The saved game's music on a thing (type %d) names no thing or no music: dropped\n", r.type);
      continue;
    }
    r.key = HeapBlockOwner(r.thing);
    read.push_back(r);
  }
  if (ar.Reading()) thingMusic_ = std::move(read);
}
