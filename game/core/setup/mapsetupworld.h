// What the map set-up commands ask of the world: one request per checked
// command line, and the few look-ups the commands need (towns by number, the
// nearest town, forests, flocks, climate systems, temples, footpaths, the
// ground and placement tests). The towns, villagers, abodes, features,
// animals, creatures, players and the rest implement it once they exist;
// until then RecordingSetupWorld (mapsetupstandin.h) records what was asked.
// Contract: main thread. GAME STATE: requests arrive in file order with every
// number range-checked and every name resolved, identically on every machine.
// The world owns every thing it makes; SetupThing pointers stay valid until
// the world is cleared.
#pragma once

#include <cstdint>

#include "game/core/kernel/mapcoords.h"
#include "game/core/setup/setupscript.h"

// A thing of the world as the set-up commands see it.
class SetupThing {
 public:
  virtual ~SetupThing() = default;
};
// Start-up commands reach the world as requests numbered from here.
inline constexpr int32_t kStartupRequestBase = 1000;
class SetupWriter;
class TWOSFile;

struct SetupRequest {
  int32_t command = 0;         // the land command number (kLand...), or the start-up one
  MapCoords pos;               // the first position, the run's offset added
  MapCoords pos2;              // a second position (home cell, flock centre), offset added
  SetupThing* town = nullptr;  // the town the line names (or the nearest one)
  SetupThing* target = nullptr;  // flock, forest, climate system, temple or last object
  int32_t player = -1;         // 0..7 when the line names a player
  int32_t other = -1;          // a second player (0..7) or a magic type (1..41)
  int32_t tribe = -1;          // 0..8 when the line names a tribe
  int32_t record = -1;         // the record index, checked against its table
  SetupArgs args;              // the values as read
};

class SetupWorld {
 public:
  virtual ~SetupWorld() = default;
  // Makes what a creating command asks; the thing made (the run's last
  // object), or null when it made nothing.
  virtual SetupThing* Create(const SetupRequest& request) = 0;
  // Carries out a command that sets values and makes nothing.
  virtual void Apply(const SetupRequest& request) = 0;

  virtual SetupThing* FindTown(int32_t number) = 0;
  virtual SetupThing* FindNearestTown(const MapCoords& pos) = 0;
  virtual SetupThing* FindForest(int32_t number) = 0;
  // The flock with this writing number (its place in the flock list).
  virtual SetupThing* FindFlock(int32_t number) = 0;
  virtual SetupThing* FindClimate(int32_t number) = 0;
  virtual SetupThing* FindTemple(int32_t player) = 0;
  virtual int32_t FootpathCount() = 0;
  // Whether the last object can keep footpath links (a building does).
  virtual bool CanTakeFootpath(SetupThing* /*thing*/) { return true; }
  // The town a thing belongs to, or null.
  virtual SetupThing* TownOwner(SetupThing* town) { return town; }
  // The player owning a town (0..7), -1 for none.
  virtual int32_t TownPlayer(SetupThing* town) = 0;
  // The ground test of a position (land, not blocked) and the placement test
  // of an abode record.
  virtual bool GroundTest(const MapCoords& pos) = 0;
  virtual bool PlacementTest(int32_t abodeRecord, const MapCoords& pos) = 0;
  // Why the world cannot make a temple line's thing (a temple whose heart
  // does not fit, a worship site with no free slot), or null when it can.
  virtual const char* RefuseTempleLine(const SetupRequest& /*request*/) { return nullptr; }
  virtual bool HasComputerPlayer(int32_t player) = 0;
  virtual bool ComputerPlayersAllowed() = 0;
  // 1 when the last object may become a town artifact (a fixed thing).
  virtual bool CanBeArtifact(SetupThing* thing) = 0;

  // The whole present world as set-up lines, in the writer's order.
  virtual void WriteSetup(SetupWriter& out) = 0;
  // The post-load steps of the towns, players and terrain after a land file.
  virtual void AfterLandFile() = 0;
};

// Formats set-up lines through GetSetupText and writes them.
class SetupWriter {
 public:
  explicit SetupWriter(TWOSFile* file) : file_(file) {}
  // One land command from its values: for each letter the next value in
  // order (A: text, F: float, L: text, N: integer).
  void Line(int32_t command, const SetupArgs& values);
  void Text(const char* text);
  TWOSFile* File() const { return file_; }
  void MarkFailed() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  TWOSFile* file_;
  bool failed_ = false;
};
