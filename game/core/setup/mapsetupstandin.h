// STAND-IN for the world parts the map set-up commands create things in
// (towns, villagers, abodes, temples, animals and flocks, forests and trees,
// fields, features, mobile objects and statics, climates, footpaths,
// streams, players' computer players and the game object's set-up values):
// it records every request in order, answers the look-ups from what it
// recorded, and writes the recorded world back in the set-up writer's order
// (game values, each player with its towns and temple, footpaths, flocks
// with their members, base-only things, forests with their trees, fields,
// fish farms, animated statics, streams, arenas, influence rings,
// fireflies, the things of each map cell, mists, areas, climates with their
// storms, street lanterns, street lights and drink waypoints). The world
// parts replace it one by one.
// Contract: main thread; owns every recorded thing until Clear.
#pragma once

#include <memory>
#include <vector>

#include "game/core/setup/mapsetupworld.h"

class RecordedThing : public SetupThing {
 public:
  SetupRequest request;
  int32_t serial = 0;     // creation order
  bool created = false;   // made by Create (else a recorded setting)
  float version = 0.0f;   // the set-up version of the run that read it
};

class RecordingSetupWorld : public SetupWorld {
 public:
  SetupThing* Create(const SetupRequest& request) override;
  void Apply(const SetupRequest& request) override;
  SetupThing* FindTown(int32_t number) override;
  SetupThing* FindNearestTown(const MapCoords& pos) override;
  SetupThing* FindForest(int32_t number) override;
  SetupThing* FindFlock(int32_t number) override;
  SetupThing* FindClimate(int32_t number) override;
  SetupThing* FindTemple(int32_t player) override;
  int32_t FootpathCount() override;
  int32_t TownPlayer(SetupThing* town) override;
  bool GroundTest(const MapCoords& pos) override;
  bool PlacementTest(int32_t abodeRecord, const MapCoords& pos) override;
  bool HasComputerPlayer(int32_t player) override;
  bool ComputerPlayersAllowed() override;
  bool CanBeArtifact(SetupThing* thing) override;
  void WriteSetup(SetupWriter& out) override;
  void AfterLandFile() override { ++afterLandFiles; }

  void Clear();
  // Everything recorded, in order.
  const std::vector<std::unique_ptr<RecordedThing>>& Recorded() const { return things_; }
  // The recorded entries of one command.
  std::vector<const RecordedThing*> OfCommand(int32_t command) const;
  // The mists' place in a written land: by default the recorded CREATE_MIST
  // lines; with a writer installed, what it writes (the game's own mists,
  // however they were made). Null goes back to the recorded lines.
  using PartWriter = void (*)(SetupWriter& out, void* context);
  void SetMistWriter(PartWriter writer, void* context) {
    mistWriter_ = writer;
    mistContext_ = context;
  }
  // The base-only things' place (by default the recorded CREATE_BASE lines)
  // and the mobile objects' and mobile statics' place within each map cell
  // (by default the recorded lines, the dead trees' among them): with a
  // writer installed, what it writes. With a cell writer every cell of the map is offered in row
  // order, between the recorded things of the cell that come before mobile
  // objects and those that come after mobile statics.
  using CellWriter = void (*)(SetupWriter& out, void* context, uint32_t row, uint32_t column);
  void SetBaseWriter(PartWriter writer, void* context) {
    baseWriter_ = writer;
    baseContext_ = context;
  }
  // The arenas' place (by default the recorded lines).
  void SetArenaWriter(PartWriter writer, void* context) {
    arenaWriter_ = writer;
    arenaContext_ = context;
  }
  // The fireflies' and their reward chances' place (by default the
  // recorded lines, the latest reward line of each magic kind).
  void SetFireFlyWriter(PartWriter writer, void* context) {
    fireflyWriter_ = writer;
    fireflyContext_ = context;
  }
  // The influence rings' place (by default the recorded lines).
  void SetRingWriter(PartWriter writer, void* context) {
    ringWriter_ = writer;
    ringContext_ = context;
  }
  void SetCellWriter(CellWriter writer, void* context) {
    cellWriter_ = writer;
    cellContext_ = context;
  }
  // The climates' place (by default the recorded climate lines, each
  // followed by its value and storm lines).
  void SetClimateWriter(PartWriter writer, void* context) {
    climateWriter_ = writer;
    climateContext_ = context;
  }
  // The flocks' place (by default each recorded CREATE_FLOCK line followed
  // by the recorded animal lines that name it): with a writer installed,
  // what it writes (the game's own flocks and their animals), and the
  // recorded animal lines of no flock are not written either.
  void SetFlockWriter(PartWriter writer, void* context) {
    flockWriter_ = writer;
    flockContext_ = context;
  }
  // The animated statics' place (by default the recorded lines).
  void SetAnimatedStaticWriter(PartWriter writer, void* context) {
    animatedWriter_ = writer;
    animatedContext_ = context;
  }
  // The street lanterns' and lights' place (by default the recorded lines).
  void SetLanternWriter(PartWriter writer, void* context) {
    lanternWriter_ = writer;
    lanternContext_ = context;
  }
  // The drink way points' place (by default the recorded lines).
  void SetWaypointWriter(PartWriter writer, void* context) {
    waypointWriter_ = writer;
    waypointContext_ = context;
  }
  // The trees' place (by default the recorded CREATE_TREE and
  // CREATE_NEW_TREE lines, with their forests or among each cell's things,
  // and the big forests among each cell's things): with a writer installed,
  // none of them, and what it writes after the map cells' things instead.
  void SetTreeWriter(PartWriter writer, void* context) {
    treeWriter_ = writer;
    treeContext_ = context;
  }
  // The streams' place (by default the recorded CREATE_STREAM and
  // CREATE_STREAM_POINT lines).
  void SetStreamWriter(PartWriter writer, void* context) {
    streamWriter_ = writer;
    streamContext_ = context;
  }
  // The fields' and fish farms' place (by default the recorded CREATE_FIELD
  // and CREATE_FISH_FARM lines, and the town ones in their town's group):
  // with a writer installed, what it writes in the first place (the game's
  // own fields and farms of no numbered town), and the town writer writes
  // the towns' own.
  void SetFarmWriter(PartWriter writer, void* context) {
    farmWriter_ = writer;
    farmContext_ = context;
  }
  // The buildings of each recorded town (by default the recorded
  // CREATE_ABODE and CREATE_TOWN_CENTRE lines): with a writer installed,
  // what it writes for the town, right after the town's line and before
  // the town's other recorded lines.
  using TownWriter = void (*)(SetupWriter& out, void* context, const SetupThing* town);
  void SetTownWriter(TownWriter writer, void* context) {
    townWriter_ = writer;
    townContext_ = context;
  }

  // Test switches.
  bool groundOk = true;
  bool placementOk = true;
  bool computerPlayers = false;
  int32_t afterLandFiles = 0;

 private:
  RecordedThing* Record(const SetupRequest& request, bool created);
  std::vector<std::unique_ptr<RecordedThing>> things_;
  PartWriter mistWriter_ = nullptr;
  void* mistContext_ = nullptr;
  PartWriter baseWriter_ = nullptr;
  PartWriter ringWriter_ = nullptr;
  void* ringContext_ = nullptr;
  PartWriter arenaWriter_ = nullptr;
  void* arenaContext_ = nullptr;
  PartWriter fireflyWriter_ = nullptr;
  void* fireflyContext_ = nullptr;
  void* baseContext_ = nullptr;
  CellWriter cellWriter_ = nullptr;
  void* cellContext_ = nullptr;
  PartWriter waypointWriter_ = nullptr;
  void* waypointContext_ = nullptr;
  PartWriter lanternWriter_ = nullptr;
  void* lanternContext_ = nullptr;
  PartWriter animatedWriter_ = nullptr;
  void* animatedContext_ = nullptr;
  PartWriter flockWriter_ = nullptr;
  void* flockContext_ = nullptr;
  PartWriter climateWriter_ = nullptr;
  void* climateContext_ = nullptr;
  PartWriter treeWriter_ = nullptr;
  void* treeContext_ = nullptr;
  PartWriter streamWriter_ = nullptr;
  void* streamContext_ = nullptr;
  PartWriter farmWriter_ = nullptr;
  void* farmContext_ = nullptr;
  TownWriter townWriter_ = nullptr;
  void* townContext_ = nullptr;
};
