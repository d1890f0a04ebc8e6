// A player's influence at a map position, and the influence rings: game
// things that add a circle of influence for a player or, when exclusive,
// take the player's influence away inside them. The rings are made by
// scripts, the map set-up files and spells, may follow a group behaviour
// (a flock or crowd), and write themselves back into a written land as
// "CREATE_INFLUENCE_RING" lines.
// Contract: main (game) thread. GAME STATE: the ring list is game-wide
// (newest first), stepped once a turn and saved with the game; every answer
// here is computed alike on every machine.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/kernel/gamething.h"

class GameOSFile;
class GPlayer;
class GroupBehaviour;

inline constexpr int32_t kInfluenceRingSaveType = 73;

class InfluenceRing : public GameThingWithPos {
 public:
  InfluenceRing() = default;  // the factory's load form: joins no list
  ~InfluenceRing() override;
  static InfluenceRing* Create(const MapCoords& at, GPlayer* owner, float newRadius, int32_t isExclusive);
  static InfluenceRing* CreateForGroup(GroupBehaviour* followed, GPlayer* owner, float newRadius,
                                       int32_t isExclusive);

  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  GPlayer* GetPlayer() override { return player; }
  // The linked thing of a ring is its player.
  void SetLinkedThing(GameThing* thing) override { player = thing != nullptr ? thing->AsPlayer() : nullptr; }
  const char* GetDebugName() override { return "InfluenceRing:"; }
  int32_t GetSaveType() override { return kInfluenceRingSaveType; }
  int32_t GetKindNumber() override { return 14; }
  const char* GetKindName() override { return "Influence Ring"; }

  void SetRadius(float newRadius) { radius = newRadius; }
  float GetRadius() const { return radius; }
  bool IsInside(const MapCoords& at) const;
  float GetRingInfluence(const MapCoords& at, const GPlayer* of) const;
  // A ring without a group is valid; one whose group is gone removes itself.
  bool IsValid();
  // Only rings without a group: CREATE_INFLUENCE_RING("x,z", player, radius,
  // exclusive), the centre moved back by `origin` when one is given.
  void WriteToSetup(std::string* out, const MapCoords* origin);

  // The per-turn step: rings follow their groups; orphaned rings go.
  static void UpdateAllRings();
  static void WriteAllToSetup(std::string* out, const MapCoords* origin);
  static void RemoveRingsContaining(const MapCoords& at);
  // Every ring removed at once (the world being wiped).
  static void RemoveAll();
  static InfluenceRing* First();
  static int32_t Count();
  // The ring list as the global lists' list 21 (saved and read in its
  // place among them): its things newest first, the class test of a loaded
  // thing (a ring not listed yet) and the append in the saved order.
  static int32_t CollectList(GameThing** out, int32_t capacity);
  static bool AcceptsLoaded(GameThing* thing);
  static void AppendLoaded(GameThing* thing);

  GroupBehaviour* group = nullptr;  // weak: checked against the live behaviours before use
  GPlayer* player = nullptr;
  float radius = 0.0f;
  int32_t exclusive = 0;
  InfluenceRing* next = nullptr;
  bool listed = false;  // bookkeeping, never saved

 // The followed group while it lives (null for none or a gone one).
  GroupBehaviour* LiveGroup() const;

 private:
  void Link();
  void Unlink();
};

// The fall-off of a ring's (or a town's) influence with distance, shaped by
// the influence info record (DETAIL_INFLUENCE_INFO): full strength up to the
// full fraction c of the radius, then from 1 - the edge drop e down to 0 at
// (c + g) x radius (g the fall-off fraction), then a tail from 0.2 to 0 at
// the radius.
float RingFalloff(float distance, float ringRadius);
float GetOwnInfluence(const MapCoords& at, GPlayer* player, GPlayer* other);
// The virtual value is the mode handed to each hand's virtual influence:
// 1 only for the local interface's own questions (the local hand's offset
// moves its patch), 0 for every shared question.
float GetPlayerInfluence(const MapCoords& at, GPlayer* player, GPlayer* other, float virtualValue,
                         bool withAllies);
bool IsInPlayerInfluence(const MapCoords& at, GPlayer* player);
bool IsInsideExclusionRing(const MapCoords& at, const GPlayer* player);
float GetStrongestOtherInfluence(const MapCoords& at, GPlayer* player);
float GetNetInfluence(const MapCoords& at, GPlayer* player);
// The neutral player (strength 0) unless a game player's influence is higher.
GPlayer* GetDominantPlayer(const MapCoords& at, float* strength);
