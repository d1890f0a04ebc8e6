// Dances: gatherings at which livings dance together (around a town
// artifact, before a worship site, around the creature, in a script's
// ceremony). A dance stands at a place, may follow the thing it belongs to,
// takes its choreography from its dance balance record, waits until enough
// dancers have come (or a script starts it), runs for its duration and is
// removed when the thing it belongs to is gone. The joining of dancers, the
// time line and the moving of members are the group behaviour's.
// Contract: main (game) thread. GAME STATE, saved (save type 39) and
// stepped by the game turn's dance step in the game's dance list order.
#pragma once

#include <cstdint>

#include "game/world/things/groupbehaviour.h"

class GDanceInfo;
class GFootpath;
class GFootpathLink;
class Town;

inline constexpr int32_t kDanceKinds = 25;

class Dance : public GroupBehaviour {
 public:
  Dance() = default;  // the save-game factory's form: not on the list
  ~Dance() override;
  // At a position with the record of a dance kind (0..24), belonging to a
  // place (or none), running `duration` turns (0: until removed), following
  // the place when asked. Null for a kind out of range or a full heap.
  static Dance* Make(const MapCoords& at, int32_t kind, GameThing* place, int32_t duration, bool followPlace,
                     Town* town = nullptr, bool choreographed = true);
  // A running dance of kind 0 at a position with one bare group, which its
  // maker seats (the worship sites' form).
  static Dance* Create(const MapCoords& at);
  const char* GetDebugName() override { return "Dance:"; }
  const char* GetKindName() override { return "Dance"; }
  int32_t GetSaveType() override { return 39; }
  void Archive(GameArchive& ar) override;
  void Remove(bool deleteNow) override;
  // The group behaviour's per-turn operation: the dance's own turn.
  void Update() override { ProcessTurn(); }

  void ProcessTurn();
  void Start();
  // Stores the waiting value and frees the dance's lights.
  void Reset(int32_t waitingValue);
  bool HasEnoughDancers();
  void SetTempo(float t);
  // Every villager among the members enters the state.
  void SetMembersState(int32_t memberState);
  // Every villager among the members enters the idle state (163) and
  // leaves the dance.
  void SendMembersAway();
  int32_t MemberCount() const;
  Living* FindMember(bool (*test)(Living*, int32_t, void*), int32_t wanted, void* user) const;
  int32_t GetElapsed() const;
  GDanceInfo* GetInfo() const;
  void ForgetPlace() { place = nullptr; }
  // The dance's link to the footpaths that lead to it (made on demand).
  int HasFootpathLink() override { return footpathLink != nullptr ? 1 : 0; }
  GFootpathLink* GetFootpathLink() override { return footpathLink; }
  int EnsureFootpathLink(GFootpath* footpath);
  using GameThing::EnsureFootpathLink;
  void ReleaseFootpath(GFootpath* footpath);
  // The dance kind a town artifact uses for a thing of its size: 15, 16 or 18.
  static int32_t ChooseKindForSize(float radius);

  GFootpathLink* footpathLink = nullptr;
  int32_t danceKind = 0;
  int32_t spare = 0;
  float tempo = 0.25f;
  float stepSpeed = 0.0f;
  GameThing* place = nullptr;
  int32_t waiting = 1;
  int32_t duration = 0;
  int32_t startTime = 0;
  int32_t counting = 0;
  int32_t countStart = 0;
  int32_t needed = 0;
  char phaseName[16] = "begin";
  int32_t followPlace = 0;
  int32_t watched = 0;  // a script's dance needs no watching
  // LOCAL: the local player's watching, counted by the frame's dance
  // display (`DanceDisplay::Watch`): the turns in a row the camera stayed
  // near, and whether that made the dance seen. Never saved, never read by
  // the turn.
  int32_t watchedTurns = 0;
  int32_t seen = 0;
};

// The game's dances (the group behaviours that are dances), newest first.
int32_t DanceCount();
