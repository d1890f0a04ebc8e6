/*
 * Keeps one table of camera viewpoints and turns key commands into setting, clearing, following or
 * flying to them. A viewpoint is a map point plus the eye's offset from it, so a jump rebuilds the
 * eye by adding that offset to wherever the point is now. The turn update first refreshes the
 * points of tracked things and then repeats the jump for the followed bookmark, which makes the
 * camera trail it. The pulse update sets the two scales that marker drawing reads, and the draw
 * step creates markers on demand.
 */
#include "game/camera/bookmarks.h"

#include <algorithm>
#include <cmath>

#include "game/camera/cameramaths.h"
#include "game/camera/camerainput.h"
#include "game/camera/gcamera.h"
#include "game/camera/mainmode.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gamething.h"
#include "game/core/state/camerasave.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/queue/sorted_queue.h"
#include "tw3dlib/sprite/sprite.h"
#include "game/core/kernel/systems/localcontrol.h"
#include "game/core/kernel/systems/localdisplay.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/widescreen.h"

namespace {
BookmarkTable g_table;
TW3DMaterial* g_markerSheet = nullptr;

void DrawQueuedMarker(void* marker) { static_cast<MarkerSprite*>(marker)->Draw(); }

void DrawSized(TW3DSprite* sprite, float size, float aspect) {
  sprite->size = size;
  sprite->aspect = aspect;
  TW3DSprite::Draw(sprite);
}

TW3DVector Sub(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x - b.x, a.y - b.y, a.z - b.z}; }
TW3DVector Add(const TW3DVector& a, const TW3DVector& b) { return TW3DVector{a.x + b.x, a.y + b.y, a.z + b.z}; }


// Answers the main mode only while it is the top mode. With makeOne set it creates one and asks
// again, so the answer can still be null.
CameraModeNew3* MainModeOnTop(bool makeOne) {
  GCamera* camera = TheCamera();
  if (!camera) return nullptr;
  if (CameraModeNew3* m = camera->TopMain()) return m;
  if (!makeOne) return nullptr;
  CameraModeNew3::Create(camera);
  return camera->TopMain();
}
}  // namespace

BookmarkTable& Bookmarks() { return g_table; }

void SetMarkerSheetMaterial(TW3DMaterial* material) { g_markerSheet = material; }

MarkerSprite* MarkerSprite::Create(int32_t index, int32_t number) {
  auto* m = new MarkerSprite;
  m->number = number;
  m->sprite = TW3DSprite::AllocArray(1, 1);
  if (m->sprite) {
    m->sprite->material = g_markerSheet;
    m->sprite->colour = 0xFFFFFF00u;
    const uint32_t cell = static_cast<uint32_t>(number == -1 ? 24 + index : static_cast<int32_t>(kMarkerNumberCell));
    m->sprite->flags = (m->sprite->flags & ~TW3DSprite::kFrameMask) | (cell & TW3DSprite::kFrameMask);
  }
  return m;
}

void MarkerSprite::Delete(MarkerSprite* marker) {
  if (!marker) return;
  TW3DSprite::FreeArray(marker->sprite);
  delete marker;
}

void MarkerSprite::SetPosition(const TW3DVector& p) {
  if (sprite) sprite->position = p;
}

bool MarkerSprite::Queue() {
  if (!sprite) return false;
  const TW3DVector& eye = TW3DCamera::Get().eye;
  const TW3DVector d = Sub(sprite->position, eye);
  // The queue gets a bare pointer to this marker, so the marker must outlive the queue's drawing
  // of it. The true answer also covers a marker drawn at once.
  TW3DSortedQueue* queue = TW3DRender::SortedQueue();
  // Without the renderer's queue (or with it full) the marker draws at once.
  if (queue == nullptr || !TW3DRender::QueueSorted(queue, this, &DrawQueuedMarker, d.x * d.x + d.y * d.y + d.z * d.z, 0))
    Draw();
  return true;
}

void MarkerSprite::Draw() {
  if (!sprite) return;
  const float a = g_table.pulseA, b = g_table.pulseB;
  // The pulse sets the sprite's size and aspect (the two scales of its quad).
  const float s = std::max(b, 0.0001f);
  // Size times aspect gives back pulseA, so the quad measures b one way and a the other.
  DrawSized(sprite, s, a / s);
  if (number == -1) return;
  const uint32_t savedFlags = sprite->flags;
  const float savedAngle = sprite->angle;
  sprite->flags = (savedFlags & ~TW3DSprite::kFrameMask) | (static_cast<uint32_t>(number) & TW3DSprite::kFrameMask);
  // The number is turned a quarter circle, so its two scales swap roles to stay in step with the
  // marker beneath, at 0.7 of its extent. Both passes share one sprite, hence the flags and angle
  // put back below.
  sprite->angle = -1.5707964f;
  DrawSized(sprite, std::max(0.7f * a, 0.0001f), 0.7f * b / std::max(a, 0.0001f));
  sprite->flags = savedFlags;
  sprite->angle = savedAngle;
}

TW3DVector BookmarkWorldPoint(const Bookmark& b) { return WorldPointOf(b.point); }

// The thing must not be null and index must be 0 to 10, as neither is checked.
void SetBookmarkOnThing(int index, GameThingWithPos* thing) {
  Bookmark& b = g_table.marks[index];
  g_table.followed = -1;
  g_table.lastUsed = index;
  b.flags |= 1;
  b.tracked = thing;
  b.point = thing->GetMapPosition();
  b.eyeOffset = Sub(TW3DCamera::Get().eye, WorldPointOf(b.point));
}

void SetBookmark(int index, const MapCoords& point) {
  if (GameThingWithPos* candidate = CurrentGame().Control().PickCandidate()) {
    SetBookmarkOnThing(index, candidate);
    return;
  }
  Bookmark& b = g_table.marks[index];
  g_table.followed = -1;
  g_table.lastUsed = index;
  b.flags |= 1;
  b.tracked = nullptr;
  b.point = point;
  b.eyeOffset = Sub(TW3DCamera::Get().eye, WorldPointOf(point));
}

// The marker, point and offset stay with the slot. A followed index may still name this slot, and
// JumpToBookmark then returns early because it is not in use.
void ClearBookmark(int index) {
  g_table.marks[index].flags &= static_cast<uint8_t>(~1u);
  g_table.marks[index].tracked = nullptr;
}

void ClearAllBookmarks() {
  for (int i = 0; i < kBookmarkCount; ++i) ClearBookmark(i);
}

void JumpToBookmark(int index) {
  Bookmark& b = g_table.marks[index];
  if (!b.InUse() || CurrentGame().Rooms().TempleState() == 1) return;
  g_table.lastUsed = index;
  // A jump to the followed bookmark keeps following alive, which the repeated jump in
  // UpdateBookmarksTurn relies on; a jump elsewhere ends it.
  if (g_table.followed != index) g_table.followed = -1;
  CameraModeNew3* mode = MainModeOnTop(true);
  if (!mode) return;
  // The current eye is read before the flight starts, and the target is worked out before the
  // return slot is overwritten. When index is the return slot, b and r are the same entry, so this
  // order flies to the old viewpoint and stores the current one, and a second jump goes back.
  const TW3DVector engineEye = TW3DCamera::Get().eye;
  const TW3DVector focus = BookmarkWorldPoint(b);
  const TW3DVector eye = Add(focus, b.eyeOffset);
  mode->FlyTo(eye, focus, 0.3f);
  Bookmark& r = g_table.marks[kBookmarkReturn];
  r.flags |= 1;
  r.tracked = nullptr;
  r.point = CurrentGame().Control().StatusPosition();
  r.eyeOffset = Sub(engineEye, WorldPointOf(r.point));
}

void ToggleFollowBookmark(int index) {
  if (index == -1) {
    g_table.followed = -1;
    return;
  }
  Bookmark& b = g_table.marks[index];
  if (!b.tracked) {
    JumpToBookmark(index);
    g_table.followed = -1;
  } else if (b.InUse()) {
    g_table.followed = g_table.followed == index ? -1 : index;
  }
}

void JumpToPreviousBookmark() {
  const int a = g_table.lastUsed;
  // Adding k from 10 down to 1 modulo 11 steps backwards without going negative: from lastUsed 2
  // the order is 1, 0, 10, 9, 8, 7 and on to 3. Slots above 7 are passed over, which leaves out
  // the tour and return bookmarks.
  for (int k = 10; k >= 1; --k) {
    const int i = (a + k) % kBookmarkCount;
    if (i > 7) continue;
    if (g_table.marks[i].InUse()) {
      JumpToBookmark(i);
      return;
    }
  }
}

void JumpToNextBookmark() {
  const int a = g_table.lastUsed;
  // Here k reaches 11, so the last used bookmark is itself tried at the end and a lone one can be
  // flown to again.
  for (int k = 1; k <= 11; ++k) {
    const int i = (a + k) % kBookmarkCount;
    if (i > 7) continue;
    if (g_table.marks[i].InUse()) {
      JumpToBookmark(i);
      return;
    }
  }
}

void JumpToReturnPoint() { JumpToBookmark(kBookmarkReturn); }

void TourNextTown() {
  const std::vector<TownPlace> towns = CurrentGame().Towns().TownPlaces(CurrentGame().Control().LocalPlayerNumber());
  if (towns.empty()) return;
  const int count = static_cast<int>(towns.size());
  int start = count - 1;  // the town before the list's last town
  for (int i = 0; i < count; ++i)
    if (g_table.lastTown != -1 && towns[static_cast<size_t>(i)].id == g_table.lastTown) start = i;
  const TownPlace* chosen = nullptr;
  for (int pass = 0; pass < 2 && !chosen; ++pass) {
    for (int i = start - 1; i >= 0; --i)
      if (towns[static_cast<size_t>(i)].hasPosition) {
        chosen = &towns[static_cast<size_t>(i)];
        break;
      }
    start = count - 1;
  }
  if (!chosen) return;
  SetBookmark(kBookmarkTour, chosen->position);
  g_table.lastTown = chosen->id;
  // No main mode is created here: with another mode on top, the bookmark and lastTown still change
  // but the camera stays.
  if (CameraModeNew3* mode = MainModeOnTop(false)) {
    const TW3DVector focus = WorldPointOf(chosen->position);
    mode->FlyTo(Add(focus, TW3DVector{-24.45f, 28.3786f, 47.4f}), focus, 0.3f);
  }
}

void UpdateBookmarksTurn() {
  for (Bookmark& b : g_table.marks) {
    if (!b.InUse() || !b.tracked) continue;
    // The last point read is kept when the thing goes, so the bookmark lives on as one on bare
    // ground.
    if (b.tracked->flags & kThingRemoved)
      b.tracked = nullptr;
    else
      b.point = b.tracked->GetMapPosition();
  }
  if (MainModeOnTop(false)) {
    if (g_table.followed >= 0) JumpToBookmark(g_table.followed);
  } else {
    g_table.followed = -1;
  }
  if (CameraModeNew3::MovedByInput()) g_table.followed = -1;
}

void UpdateBookmarkPulse(int32_t frameMilliseconds) {
  g_table.pulseCounter += frameMilliseconds;
  if (g_table.pulseCounter > 2000) g_table.pulseCounter %= 2000;
  const float twoPi = 6.2831855f;
  const int32_t c = g_table.pulseCounter;
  // The cosine runs one cycle in 2000 ms and its absolute value two, so each scale swings between
  // 0.2 and 1.2. At 0 ms pulseB is 1.2 and at 500 ms it is 0.2; pulseA runs 200 ms ahead, which
  // makes the quad stretch as it pulses.
  g_table.pulseB = std::fabs(std::cos(static_cast<float>(c) * 0.0005f * twoPi)) + 0.2f;
  g_table.pulseA = std::fabs(std::cos(static_cast<float>((c + 200) % 2000) * 0.0005f * twoPi)) + 0.2f;
}

int DrawBookmarkMarkers() {
  if (!g_table.enabled || CurrentGame().Widescreen().FullyOn()) return 0;
  int placed = 0;
  for (int i = 0; i < kBookmarkCount; ++i) {
    Bookmark& b = g_table.marks[i];
    if (!b.InUse()) continue;
    if (!b.marker) b.marker = MarkerSprite::Create(i, -1);
    TW3DVector p;
    // The displayed position is preferred, so the marker sits on the thing as drawn; the map
    // position serves when the display has none.
    if (b.tracked && CurrentGame().Display().DisplayPosition(b.tracked, &p)) {
    } else if (b.tracked) {
      p = WorldPointOf(b.tracked->GetMapPosition());
    } else {
      p = BookmarkWorldPoint(b);
    }
    p.y += 2.0f;
    b.marker->SetPosition(p);
    if (b.marker->Queue()) ++placed;
  }
  return placed;
}

void FreeBookmarkMarkers() {
  for (Bookmark& b : g_table.marks) {
    MarkerSprite::Delete(b.marker);
    b.marker = nullptr;
  }
}

void ArchiveBookmarks(GameArchive& ar) {
  const bool reading = ar.Reading();
  struct Saved {
    uint8_t flags = 0;
    TW3DVector eyeOffset{};
    GameThingWithPos* tracked = nullptr;
    MapCoords point;
  } saved[kBookmarkCount];
  for (int i = 0; i < kBookmarkCount; ++i) {
    Saved& b = saved[i];
    if (!reading) {
      const Bookmark& from = g_table.marks[i];
      b = Saved{from.flags, from.eyeOffset, from.tracked, from.point};
    }
    ar.Field(b.flags);
    ar.Vector(b.eyeOffset);
    GameThing* thing = b.tracked;
    ArchiveCameraThingRef(ar, thing);
    if (reading) {
      b.tracked = dynamic_cast<GameThingWithPos*>(thing);
      if (thing != nullptr && b.tracked == nullptr) ar.Fail("a bookmark tracks a thing without a place");
    }
    ar.Coords(b.point);
    // On a read this second copy of the offset overwrites the first.
    ar.Vector(b.eyeOffset);
    if (!ar.Ok()) return;
  }
  int32_t followed = g_table.followed, lastUsed = g_table.lastUsed, enabled = g_table.enabled;
  ar.Field(followed);
  ar.Field(lastUsed);
  ar.Field(enabled);
  if (!reading || !ar.Ok()) return;
  for (int i = 0; i < kBookmarkCount; ++i) {
    Bookmark& b = g_table.marks[i];
    b.flags = saved[i].flags;
    b.eyeOffset = saved[i].eyeOffset;
    b.tracked = saved[i].tracked;
    b.point = saved[i].point;
  }
  // These numbers index marks later, so values out of range fall back to following nothing and to
  // slot 0.
  g_table.followed = followed >= -1 && followed < kBookmarkCount ? followed : -1;
  g_table.lastUsed = lastUsed >= 0 && lastUsed < kBookmarkCount ? lastUsed : 0;
  g_table.enabled = enabled;
}

void BookmarkKeyCommand(int32_t command, uint32_t bits) {
  if (CurrentGame().Widescreen().FullyOn()) return;
  if (command >= 2 && command <= 8) {
    if (!g_table.enabled) return;
    const int i = command - 2;
    const bool shift = bits & 0x10, ctrl = bits & 0x20, other = bits & 0x40;
    // Ctrl alone sets, shift without ctrl toggles following, no modifier jumps, and shift with
    // ctrl clears; bit 0x40 blocks only setting and jumping. Command 5 with bits 0x20 sets
    // bookmark 3.
    if (ctrl && !shift && !other)
      SetBookmark(i, CurrentGame().Control().StatusPosition());
    else if (shift && !ctrl) {
      if (g_table.marks[i].InUse()) ToggleFollowBookmark(i);
    } else if (!shift && !ctrl && !other) {
      if (g_table.marks[i].InUse()) JumpToBookmark(i);
    } else if (shift && ctrl) {
      if (g_table.marks[i].InUse()) ClearBookmark(i);
    }
  } else if (command == 14) {
    JumpToReturnPoint();
  } else if (command == 15) {
    if (bits & 0x10)
      JumpToPreviousBookmark();
    else if (!(bits & 0x20))
      TourNextTown();
    else
      JumpToNextBookmark();
  }
}
