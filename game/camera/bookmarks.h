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

class GameOSFile;
class GameThingWithPos;

inline constexpr int kBookmarkCount = 11;
inline constexpr int kBookmarkTour = 8;
inline constexpr int kBookmarkReturn = 10;

struct MarkerSprite {
  int32_t index = 0;
  int32_t number = -1;
  uint32_t colour = 0xFFFFFF00u;
  uint32_t cell = 0;
  TW3DVector position{};
  float size = 1.0f;
  float aspect = 1.0f;

  static MarkerSprite* Create(int32_t index, int32_t number);
  static void Delete(MarkerSprite* marker);
  void SetPosition(const TW3DVector& p) { position = p; }
};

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
// Places the markers of the bookmarks in use (made on first display); the
// count of markers placed.
int DrawBookmarkMarkers();
void SaveBookmarks(GameOSFile* file);
void LoadBookmarks(GameOSFile* file);
void FreeBookmarkMarkers();
// The key commands 2..8 (bookmarks 0..6), 14 and 15 with their modifier bits.
void BookmarkKeyCommand(int32_t command, uint32_t modifierBits);
