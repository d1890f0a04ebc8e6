// The world a new game's map set-up files act on: everything the commands
// ask is recorded (until the towns, villagers and the rest exist to take it),
// and the lines that set the game object's own values (land number,
// landscape, camera start, fly-by file, influence multipliers) and the land
// file that was read are carried into the game object, which writes them
// back at the head of a saved land.
// Contract: main thread; installed for the session by SetupSession and
// removed by EndSession. GAME STATE: the values come from the set-up files in
// file order, the same on every machine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/setup/mapsetupstandin.h"

class PlannedAbode;
class Flock;
class GFootpath;
class Object;
class TownStandIn;

class GameState;

class GameSetupWorld final : public SetupWorld {
 public:
  // The mists of a written land are the game's own (set-up, script or game made).
  explicit GameSetupWorld(GameState& game);

  // The recorder of every request, which stands in for the world parts
  // (game/core/setup/mapsetupstandin.h).
  RecordingSetupWorld& Recorder() { return recorder_; }
  const RecordingSetupWorld& Recorder() const { return recorder_; }
  // Forgets every thing it made or recorded (and the run's last object,
  // which would name one of them).
  void Clear();
  // A thing the set-up files made, as the commands see it.
  class PlacedThing final : public SetupThing {
   public:
    explicit PlacedThing(Object* made) : object(made) {}
    Object* object;
  };
  const std::vector<std::unique_ptr<PlacedThing>>& Placed() const { return placed_; }
  // The town stand-in made for a town the set-up files made (null for none).
  TownStandIn* TownFor(const SetupThing* town) const;

  // The kinds the world's things build (mobile objects, mobile statics,
  // base-only objects, abodes and town centres through the abode factory,
  // each town as a town stand-in, flocks and their animals) are made for real; every request is also recorded,
  // which the set-up writer reads for everything the game does not write
  // itself (the things made here write their own lines, as they are now).
  SetupThing* Create(const SetupRequest& request) override;
  void Apply(const SetupRequest& request) override;
  SetupThing* FindTown(int32_t number) override { return recorder_.FindTown(number); }
  SetupThing* FindNearestTown(const MapCoords& pos) override { return recorder_.FindNearestTown(pos); }
  SetupThing* FindForest(int32_t number) override { return recorder_.FindForest(number); }
  SetupThing* FindFlock(int32_t number) override { return recorder_.FindFlock(number); }
  SetupThing* FindClimate(int32_t number) override { return recorder_.FindClimate(number); }
  SetupThing* FindTemple(int32_t player) override { return recorder_.FindTemple(player); }
  int32_t FootpathCount() override { return recorder_.FootpathCount(); }
  bool CanTakeFootpath(SetupThing* thing) override;
  SetupThing* TownOwner(SetupThing* town) override { return recorder_.TownOwner(town); }
  int32_t TownPlayer(SetupThing* town) override { return recorder_.TownPlayer(town); }
  bool GroundTest(const MapCoords& pos) override { return recorder_.GroundTest(pos); }
  bool PlacementTest(int32_t abodeRecord, const MapCoords& pos) override {
    return recorder_.PlacementTest(abodeRecord, pos);
  }
  // A temple whose heart does not fit or whose player has one already; a
  // worship site of a temple without a heart, or with no free slot.
  const char* RefuseTempleLine(const SetupRequest& request) override;
  // Every player record has its computer player (made with the record).
  bool HasComputerPlayer(int32_t player) override { return player >= 0 && player < 8; }
  bool ComputerPlayersAllowed() override { return true; }
  bool CanBeArtifact(SetupThing* thing) override;
  // The recorder's order, the game's things as they are now; each building
  // made here is followed by its footpath links and its artifact mark.
  void WriteSetup(SetupWriter& out) override;
  void AfterLandFile() override;

 private:
  GameState& game_;
  RecordingSetupWorld recorder_;
  std::vector<std::unique_ptr<PlacedThing>> placed_;
  // The recorded towns and their stand-ins (which go with the world's things).
  std::vector<std::pair<const SetupThing*, TownStandIn*>> towns_;
  // The recorded flocks and the game's flocks made for them.
  std::vector<std::pair<const SetupThing*, Flock*>> flocks_;

  // The footpaths CREATE_FOOTPATH made, by their set-up index (the order
  // the lines made them, which LINK_FOOTPATH and the nodes name).
  std::vector<GFootpath*> footpaths_;
  // The artifact marks MAKE_LAST_OBJECT_ARTIFACT gave the things made here
  // (the written land's lines; the things' artifact records are made too).
  struct ArtifactMark {
    Object* thing;
    uint16_t serial;  // tells a later thing at the same address apart
    const SetupThing* town;
    int32_t player;
    float power;
  };
  std::vector<ArtifactMark> artifacts_;

 public:
  // Whether a land line marked the thing as an artifact (its line is the mark's).
  bool HasArtifactMark(const Object* thing) const;

 private:

  Object* MakeAbode(const SetupRequest& request);
  PlannedAbode* MakePlannedAbode(const SetupRequest& request);
  Object* MakeVillager(const SetupRequest& request);
  Flock* MakeFlock(const SetupRequest& request);
  Flock* FlockFor(const SetupThing* flock) const;
  Object* MakeAnimal(const SetupRequest& request);
  void ApplyToTown(const SetupRequest& request);
  Object* PlacedObject(const SetupThing* thing) const;
  GFootpath* SetupFootpath(int32_t index) const;
  int32_t SetupIndexOf(const GFootpath* footpath) const;
  void ApplyToPlaced(const SetupRequest& request);
  static void WriteFollowLines(Object* thing, std::string* out, void* context);
};
