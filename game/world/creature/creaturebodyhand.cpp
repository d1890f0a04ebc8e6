// The body's side of the hand laid on its creature: the reactions a stroke
// or slap plays and the record of the hard slaps it took.
#include <cstring>

#include "game/core/kernel/gamearchive.h"
#include "game/world/creature/creaturebody.h"

int CreatureBody::PlayReaction(int32_t animation, int32_t side) {
  if (animation < 0 || animation >= kBodyAnimIds || Animation(animation) == nullptr) return 0;
  // The reaction takes over at once: a walk stops where it is, a turn or a
  // blend in progress is dropped.
  if (moveState == kBodyStateMoving) StopRoute();
  FreeBlend();
  currentAnim = animation;
  reverseAnim = side != 0 ? 1 : 0;
  SetMoveState(kBodyStateObjectRemove);
  return 1;
}

bool CreatureBody::AddSlapRecord(const uint8_t hit[40], int32_t first, int32_t second) {
  if (slaps_.size() >= kBodySlapRecords) return false;
  SlapRecord r;
  std::memcpy(r.hit, hit, sizeof r.hit);
  r.first = first;
  r.second = second;
  slaps_.push_back(r);
  return true;
}

void CreatureBody::ArchiveSlaps(GameArchive& ar) {
  int32_t count = static_cast<int32_t>(slaps_.size());
  ar.Count(count, static_cast<int32_t>(kBodySlapRecords), "creature body slaps");
  if (ar.Reading()) slaps_.assign(static_cast<std::size_t>(ar.Ok() ? count : 0), SlapRecord{});
  for (SlapRecord& r : slaps_) {
    ar.Bytes(r.hit, sizeof r.hit);
    ar.Field(r.first);
    ar.Field(r.second);
  }
}

int32_t CreatureBody::AddMark(uint32_t texel, int32_t kind, int32_t variant) {
  const uint32_t top = 0xC0u | (static_cast<uint32_t>(variant) & 7u) << 3 | (static_cast<uint32_t>(kind) & 7u);
  // The texel's slot bits stay; its low six (the age) start at 0.
  const uint32_t word = (texel & 0x00C0FFFFu) | top << 24;
  if (marks.otherCount < kBodyMarks) {
    marks.other[marks.otherCount] = word;
    return static_cast<int32_t>(marks.otherCount++);
  }
  uint32_t oldest = 0, oldestAge = 0;
  for (uint32_t i = 0; i < marks.otherCount; ++i) {
    const uint32_t age = marks.other[i] >> 16 & 63u;
    if (age > oldestAge) {
      oldest = i;
      oldestAge = age;
    }
  }
  marks.other[oldest] = word;
  return static_cast<int32_t>(oldest);
}
