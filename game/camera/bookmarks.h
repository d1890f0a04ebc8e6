// Camera bookmarks: eleven remembered viewpoints (0..6 the player's, 8 the
// town tour, 10 the return point every jump writes), each a map point or a
// tracked thing and where the eye stood relative to it. Jumps fly the main
// camera there; a bookmark on a thing can be followed turn by turn until
// the player moves the camera. Markers pulse over set bookmarks.
// Contract: main (game) thread; one module-wide table, saved with the game
// (field by field: flags byte, eye offset, thing reference, point, eye
// offset again; then followed, last used, enabled). LOCAL-ONLY: the table
// is this player's view; tracked things are not owned (a removed thing is
// dropped at the next turn).
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "tw3dlib/maths/vector.h"

class GameArchive;
class GameOSFile;
class GameThingWithPos;

inline constexpr int kBookmarkCount = 11;
inline constexpr int kBookmarkTour = 8;
inline constexpr int kBookmarkReturn = 10;

struct TW3DMaterial;
struct TW3DSprite;

// A pulsing marker: one engine sprite (owned) on the shared sprite sheet and
// a number drawn over it in a second pass (-1: none).
struct MarkerSprite {
  TW3DSprite* sprite = nullptr;
  int32_t number = -1;

  // Opaque yellow (ARGB FFFFFF00); cell 24 + index without a
  // number, else cell 56. A marker without a sprite (engine memory gone) is
  // kept but never queued.
  static MarkerSprite* Create(int32_t index, int32_t number);
  static void Delete(MarkerSprite* marker);
  void SetPosition(const TW3DVector& p);
  // Depth-sorted drawing, keyed by the squared distance from the engine eye;
  // false when nothing was queued.
  bool Queue();
  // Both passes at the current pulse values.
  void Draw();
};
// The shared sprite sheet markers are cut from (not owned; the game sets it
// from its sprite sheets; null draws them in their vertex colour).
void SetMarkerSheetMaterial(TW3DMaterial* material);
inline constexpr uint32_t kMarkerNumberCell = 56;

struct Bookmark {
  MarkerSprite* marker = nullptr;
  uint8_t flags = 0;  // bit 0: in use
  MapCoords point;
  GameThingWithPos* tracked = nullptr;
  TW3DVector eyeOffset{};
  bool InUse() const { return (flags & 1) != 0; }
};

struct BookmarkTable {
  Bookmark marks[kBookmarkCount];
  int32_t followed = -1;
  int32_t lastUsed = 0;
  int32_t enabled = 1;
  int32_t lastTown = -1;
  int32_t pulseCounter = 0;
  float pulseA = 0.0f;
  float pulseB = 0.0f;
};

BookmarkTable& Bookmarks();
TW3DVector BookmarkWorldPoint(const Bookmark& b);
void SetBookmark(int index, const MapCoords& point);
void SetBookmarkOnThing(int index, GameThingWithPos* thing);
void ClearBookmark(int index);
void ClearAllBookmarks();
void JumpToBookmark(int index);
void ToggleFollowBookmark(int index);
void JumpToPreviousBookmark();
void JumpToNextBookmark();
void JumpToReturnPoint();
void TourNextTown();
void UpdateBookmarksTurn();
void UpdateBookmarkPulse(int32_t frameMilliseconds);
// Once a frame from the world display step: places and queues the markers of
// the bookmarks in use (made on first display); the count of markers queued.
int DrawBookmarkMarkers();
// The table in a saved game: each bookmark (its flags, eye offset, tracked
// thing as a camera item's reference, point, eye offset again), then the
// followed, last used and enabled words. A read takes the whole table aside
// and puts it in force only when every field came in.
void ArchiveBookmarks(GameArchive& ar);
void FreeBookmarkMarkers();
// The key commands 2..8 (bookmarks 0..6), 14 and 15 with their modifier bits.
void BookmarkKeyCommand(int32_t command, uint32_t modifierBits);
