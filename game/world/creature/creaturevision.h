// Where the creature looks and what it notices: a square of map cells round
// it swept ring by ring, a few cells a turn, every thing seen in front of it
// becoming (or refreshing) a belief; the one thing or place holding its
// attention; the glance a moving thing draws; and the point its head turns
// to each turn.
// Contract: main (game) thread, inside the game turn. The mind owns its
// vision state; the things it names are plain references dropped by the
// forgetting sweep. GAME STATE: the sweep decides which beliefs are made
// first, so it is saved and hashed with the creature; the look point only
// feeds the body's display.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"

class Creature;
class GameArchive;
class GameThing;
class GameThingWithPos;

// The one interest of the attention: a thing (kind 0) or a place to explore
// (kinds 1 and 2).
struct CreatureAttention {
  int32_t flag = 0;
  int32_t kind = 0;
  GameThingWithPos* thing = nullptr;
  MapCoords point;
  float weight = 0.0f;
  int32_t age = 0;
};

struct CreatureVisionState {
  // The sweep: cells left, the ring and the step along it, the centre.
  uint16_t cellsRemaining = 0;
  int32_t ring = 1;
  int32_t step = 0;
  int32_t centreX = 0;
  int32_t centreZ = 0;
  // The plan objects' cells looked at and the plan objects seen this sweep.
  int32_t planObjectCellSeen = 0;
  int32_t secondObjectCellSeen = 0;
  int32_t planObjectSeen = 0;
  int32_t secondObjectSeen = 0;
  int32_t thingsSeen = 0;
  CreatureAttention attention;
  // The glance record: the point a moving thing drew the eye to, its turn
  // and weight, and the glancing phase and counter.
  MapCoords glancePoint;
  int32_t glanceTurn = 0;
  float glanceWeight = 0.0f;
  int32_t glancePhase = 0;
  int32_t glanceCounter = 0;
  // The town and temple last noticed.
  GameThing* lastTown = nullptr;
  GameThing* lastCitadel = nullptr;
  // The script's look: mode 0 a thing, 1 a point (active while set).
  int32_t scriptLook = 0;
  int32_t scriptLookMode = 0;
  GameThingWithPos* scriptLookThing = nullptr;
  MapCoords scriptLookPoint;
  // The point the head was last turned to.
  MapCoords lookPoint;
  // The sweep look's swing and reach (world units).
  float sweepAngle = 0.0f;
  float sweepAngleSpeed = 0.05f;
  float sweepDistance = 10.0f;
  void Archive(GameArchive& ar);
};

// The side of the swept square for a body of the scale (always odd) and the
// cells of a sweep (the side squared).
int32_t CreatureSweepSide(float scale);
// The cell of a ring's step round the centre (ring 1: the centre).
void CreatureRingCell(int32_t centreX, int32_t centreZ, int32_t ring, int32_t step, int32_t* x, int32_t* z);

// The turn's look: the next cells of the sweep, the held thing's belief, the
// attention's update.
void CreatureLookAround(Creature* c);
// The nearest town and temple (each when it changed) noticed as beliefs.
void CreatureNoticeNearestTownAndCitadel(Creature* c);
// The attention's score of its interest, a thing offered to it, its turn.
float CreatureAttentionScore(const Creature& c);
void CreatureAttentionConsiderThing(Creature* c, GameThingWithPos* x);
void CreatureAttentionUpdate(Creature* c);
// The attention's point (a thing's position and display height).
MapCoords CreatureAttentionPoint(const Creature& c);
// The point the running sub-action's look routine names (false: none).
bool CreatureSubActionLookPoint(Creature* c, MapCoords* out);
// The point the creature looks at this turn, handed to the body.
void CreatureUpdateLookPoint(Creature* c);
// The vision's references to removed things dropped.
void CreatureVisionForgetRemoved(Creature* c);
