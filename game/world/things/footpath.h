// Footpaths: chains of nodes on the land joining buildings, which livings
// walk from building to building. A footpath between two buildings is laid
// round the obstacles by a ground route planner over a LandscapeTrack; a
// thing placed on a footpath bends it round, and a multi-cell building
// leaving the map lets its bends be planned away again. Footpaths are saved
// with the game, kept per land in a ".fot" file and written as set-up lines.
// Contract: main (game) thread only. GAME STATE: every footpath, node and
// link is a game-heap thing; the game's footpath list runs newest first;
// node order is list order (first node = head); nothing is ordered by
// address. The route planner used here is a stand-in (footpathplanner.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/systems/footpaths.h"

class GameOSFile;
class Living;
class MultiMapFixed;
class Object;
class TownStandIn;

// Node flags.
inline constexpr uint8_t kNodeMade = 0x01;
inline constexpr uint8_t kNodeGenerated = 0x02;
inline constexpr uint8_t kNodeBlocked = 0x04;
inline constexpr uint8_t kNodeEndMarker = 0x08;
// Answers of the node steps.
inline constexpr int32_t kFootpathEnd = 45;
// The movement kind of a living walking a footpath.
inline constexpr int32_t kMoveFootpath = 29;

class GFootpathNode : public GameThing {
 public:
  GFootpathNode() = default;
  ~GFootpathNode() override;
  const char* GetDebugName() override { return "Footpath node:"; }
  int32_t GetSaveType() override { return 3; }
  void Archive(GameArchive& ar) override;
  bool Usable() const { return (flags & (kNodeBlocked | kNodeEndMarker)) == 0; }
  void Join(Living* living);
  void Leave(Living* living);

  uint8_t flags = 0;
  MapCoords position;
  GFootpathNode* next = nullptr;
  // Occupants: livings whose current target is this node, newest first.
  struct Occupant {
    Living* living;
    Occupant* next;
  };
  Occupant* occupants = nullptr;
  int32_t occupantCount = 0;
};

class GFootpath : public GameThing {
 public:
  // The load form: not on the game's list.
  GFootpath() = default;
  // For play: pushed at the head of the game's footpath list.
  static GFootpath* Create();
  // A loaded footpath joins the end of the list (the save game's order).
  static void AppendLoaded(GFootpath* footpath);
  const char* GetDebugName() override { return "Footpath:"; }
  int32_t GetSaveType() override { return 1; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  GFootpathNode* AddNode(const MapCoords& position);
  GFootpathNode* FindNearestNode(const MapCoords& position, bool towardsFirst);
  GFootpathNode* NextNode(GFootpathNode* node, bool towardsFirst);
  // 1 with the node after the nearest one; 0 none or too far; 45 at the end.
  int32_t StartNode(const MapCoords& position, bool towardsFirst, float maximum, GFootpathNode** out);
  int32_t StepNode(GFootpathNode* node, bool towardsFirst, GFootpathNode** out);
  MapCoords EndPoint(bool towardsFirst);
  GFootpathNode* LastNode();
  GFootpathNode* Predecessor(GFootpathNode* node);
  int32_t Recount();
  static int32_t IndexOf(GFootpath* footpath);

  // Laying, bending and restoring.
  static GFootpath* BuildBetween(MultiMapFixed* a, MultiMapFixed* b);
  static void BendAround(const MapCoords& position, float radius);
  static void RestoreAfter(const MapCoords& position, float radius);
  static void RemoveAll();

  // Files and set-up text.
  static int SaveFootpathFile(const char* path);
  static int LoadFootpathFile(const char* path);
  static void WriteSetupText(std::string* out);

  GFootpathNode* first = nullptr;
  int32_t nodeCount = 0;
  GFootpath* nextFootpath = nullptr;
  int32_t usable = 0;
};

class GFootpathLink : public GameThing {
 public:
  const char* GetDebugName() override { return "FootpathLink:"; }
  int32_t GetSaveType() override { return 2; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AddFootpath(GFootpath* footpath);
  void RemoveFootpath(GFootpath* footpath);
  // 1 when the living was started on a footpath, else Living::MoveTo's answer.
  int MoveLivingTo(Living* living, const MapCoords& target, int32_t wanted, Object* owner);
  void WriteSetupText(std::string* out);

  struct Entry {
    GFootpath* footpath;
    Entry* next;
  };
  Entry* entries = nullptr;
  int32_t count = 0;
};

class GFootpathLinkSave : public GameThing {
 public:
  const char* GetDebugName() override { return "Footpath link for map save:"; }
  int32_t GetSaveType() override { return 4; }
  void Archive(GameArchive& ar) override;
  GFootpathLink* link = nullptr;
  MapCoords position;
};

// The game's towns in list order, as the footpaths see them (stand-in for
// the towns' own list until the towns exist); the nearest to a point.
std::vector<TownStandIn*>& FootpathTowns();
TownStandIn* NearestFootpathTown(const MapCoords& at);

// The footpath list (newest first).
GFootpath* FootpathListHead();
int32_t FootpathCount();
// A building's link, made when it has none (null for a thing that owns no footpaths).
GFootpathLink* EnsureLinkOf(Object* owner);

// The living side of footpath walking.
int32_t StartFootpath(Living* living, GFootpath* footpath, bool towardsFirst, int32_t state, GFootpathNode* node);
// One turn of walking a footpath: HugStep's answers, 10 when the walk is over.
int32_t FootpathWalkStep(Living* living);
int LeaveFootpath(Living* living);

// Lays a footpath between two buildings over several turns: at most 20
// planner steps a turn (the game turn's global lists). Removes itself, and
// an unfinished footpath, when its buildings or footpath go.
class GFootpathFinder : public GameThing {
 public:
  GFootpathFinder() = default;  // the load form: not on the list, restarts at AfterLoad
  ~GFootpathFinder() override;
  static GFootpathFinder* Create(MultiMapFixed* from, MultiMapFixed* to);
  // A loaded finder joins the end of the list (the save game's order).
  static void AppendLoaded(GFootpathFinder* finder);
  const char* GetDebugName() override { return "Footpath pathfinder:"; }
  int32_t GetSaveType() override { return 5; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void Step();

  MultiMapFixed* from = nullptr;
  MultiMapFixed* to = nullptr;
  GFootpath* footpath = nullptr;
  GFootpathNode* firstNode = nullptr;
  GFootpathNode* lastNode = nullptr;
  GFootpathFinder* nextFinder = nullptr;

 private:
  void StartPlanner();
  class FootpathPlanner* planner_ = nullptr;  // owned
  bool listed_ = false;
};

// Every finder's turn (the game turn's global lists).
void ProcessFootpathFinders();
int32_t FootpathFinderCount();
GFootpathFinder* FootpathFinderListHead();

// The game context's footpath file loader (the game state installs it).
class FootpathFileLoader final : public FootpathFiles {
 public:
  int Load(const char* path) override { return GFootpath::LoadFootpathFile(path); }
};
