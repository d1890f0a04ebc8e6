// Whales: scenery animals of the sea that scripts place and move. A whale is
// a mobile object drawn with the mesh table's whale mesh at twice its scale,
// swimming smoothly between its place of the last turn and this one, and
// blowing a spout now and then.
//
// Contract: main (game) thread. GAME STATE: whales live in the game heap on
// the game's whale list (the global list 44, newest first) and the mobile
// objects' list; their turn (first of the world turn) only moves the
// previous place up. The drawing reads the two places and the turn's
// fraction and keeps the last heading for itself; it never changes the
// whale's game state.
#pragma once

#include <cstdint>

#include "game/world/things/mobile.h"
#include "tw3dlib/maths/vector.h"

inline constexpr int32_t kWhaleSaveType = 151;
inline constexpr int32_t kWhaleMesh = 31;

class Whale : public MobileObject {
 public:
  // The factory's load form: joins no list.
  Whale() = default;
  Whale(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float heading, float newScale);
  // A mobile object of the record that joins the front of the whale list,
  // then its display at twice the given scale.
  static Whale* Create(const MapCoords& at, GObjectInfo* record, GameThing* newOwner, float heading, float newScale);

  // The whale list's turn: every whale's.
  static void ProcessAll();
  // The current place becomes the previous one; 1.
  int ProcessTurn() override;

  // Where the drawing puts the whale at a fraction t of the turn:
  // t x current + (1 - t) x previous, world units.
  TW3DVector DrawnPosition(float t) const;
  // The heading of the move from the previous place to the current one, or
  // the last heading when it did not move (LOCAL: the drawing keeps it).
  float DrawnHeading();

  void InitDisplay(const MapCoords& at) override;
  int32_t GetMeshIndex() override { return kWhaleMesh; }
  void Remove(bool deleteNow) override;
  void AfterLoad() override;
  int32_t GetSaveType() override { return kWhaleSaveType; }
  const char* GetDebugName() override { return "Whale:"; }

  MapCoords previous;
  // Cleared when the display is made.
  int32_t displayWord = 0;
  // Radians: the drawing's last heading (the creation heading at first).
  float lastHeading = 0.0f;
};

// The whales' spouts: one time account shared by every whale, in frame
// milliseconds. Each whale's frame adds the frame's time; the whale whose
// frame finds more than 50 in it blows (the account keeps the remainder
// modulo 50). True when this whale blows. LOCAL.
bool WhaleSpoutStep(int32_t frameMs);
void ResetWhaleSpouts();
