// The fixed layer: Fixed (a thing linked at the head of its cell's fixed
// list, which may carry a town artifact), SingleMapFixed (one cell, its own
// collision shape) and MultiMapFixed (a footprint of several cells, linked
// into each of them, on the game-wide list, with construction progress, a
// building site, damage and repair).
// Contract: main (game) thread only. GAME STATE: footprints come from the
// collision shape at the thing's placement; the per-cell links are kept
// sorted by (row, column), never by address.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/buildingsite.h"
#include "game/world/things/collisionshape.h"
#include "game/world/things/object.h"

class GFootpath;
class GFootpathLink;
class GPlayer;
class Town;

// MultiMapFixed state flags.
inline constexpr uint8_t kFixedUnderConstruction = 0x02;
inline constexpr uint8_t kFixedRepairWanted = 0x04;
inline constexpr uint8_t kFixedBuilt = 0x08;

class Fixed : public Object {
 public:
  Fixed() = default;  // the save-game factory's form
  Fixed(const MapCoords& at, GObjectInfo* record, float angle, float scale);
  Fixed* AsFixed() override { return this; }
  int32_t GetSaveType() override { return 0; }

  void LinkIntoCell(MapCell* cell) override;
  void InsertInMap() override;
  int RemoveFromMap() override;
  void CreateDisplayObject() override;
  int ReactsToHarm() override { return 1; }
  // Thrown into a town or worship site, the thing may become its artifact.
  Object* Land(PhysicsObject* record, int thrown) override;
  int PickedUp(GPlayer* holder) override;
  // A creature never lifts a fixed thing.
  GameThingWithPos* GetPickUpThing(GameThingWithPos* /*creature*/) override { return nullptr; }
  int IsArtifactCapable() override { return 1; }
  float GetArtifactValue() override;
  int GetAttachmentPoint(int32_t part, MapCoords* out) override;
  // A fixed thing always sits on its cells' fixed lists, whatever its
  // record's object type, so unlinking looks for it there.
  void UpdateMapListKind() override { mapFlags = static_cast<uint16_t>(mapFlags | kMapFlagListKind); }
  void LinkIntoCellAtHead(MapCell* cell);
  virtual int CheckMapLinks() { return IsInOwnCell(); }
  GameThing* GetArtifact() { return artifact; }
  int HasArtifact() { return artifact != nullptr ? 1 : 0; }
  void Archive(GameArchive& ar) override;

  GameThing* artifact = nullptr;

 protected:
  // The footpaths bend round (or are restored round) a thing that stands in
  // the way; creatures planning a route are told of a new one.
  void NotifyObstacleAdded();
  void NotifyObstacleRemoved();
};

class SingleMapFixed : public Fixed {
 public:
  SingleMapFixed() = default;
  SingleMapFixed(const MapCoords& at, GObjectInfo* record, float newAngle, float newScale)
      : Fixed(at, record, newAngle, newScale) {}
  ~SingleMapFixed() override;
  void InsertInMap() override;
  int RemoveFromMap() override;
  const CollisionShape* GetCollisionShape() override { return shape.Get(); }
  int32_t GetMeshIndex() override;
  void CreateCollisionShape();

  CollisionShapeRef shape;
};

class MultiMapFixed : public Fixed {
 public:
  struct CellLink {
    Object* next;
    int16_t row;
    int16_t column;
  };

  MultiMapFixed() = default;  // the save-game factory's form: not on the game-wide list
  MultiMapFixed(const MapCoords& at, GObjectInfo* record, float angle, float scale, float progress, int startAsSite);
  ~MultiMapFixed() override;
  MultiMapFixed* AsMultiMapFixed() override { return this; }
  // Its record's mesh (a temple part's, a spell icon's, a building's).
  int32_t GetMeshIndex() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  int HasFootpathLink() override { return 1; }
  GFootpathLink* GetFootpathLink() override { return footpathLink; }
  // Makes the footpath link on first use and adds the footpath to it; 1.
  int EnsureFootpathLink(GFootpath* footpath);
  using GameThing::EnsureFootpathLink;
  // Forwards to the link when there is one; 1.
  int RemoveFootpath(GFootpath* footpath);
  // Its part of a written land: with an offset given, its footpath link's
  // lines; 1. (Things with lines of their own write them here.)
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  // Map membership through one link per covered cell.
  Object* GetNextInCell(MapCell* cell) override;
  void SetNextInCell(Object* next, MapCell* cell) override;
  void InsertInMap() override;
  int RemoveFromMap() override;
  int32_t SetPositionInCell(const MapCoords& to) override;
  int IsInMap() override { return (mapFlags & kMapFlagInMap) != 0 ? 1 : 0; }
  const CollisionShape* GetCollisionShape() override { return shape.Get(); }
  int CheckMapLinks() override { return IsLinkedInAllCells(); }
  int IsLinkedInAllCells();
  void InitDisplay(const MapCoords& at) override;
  int BlocksBuilding() override { return 1; }
  void GetInteractionPosition(MapCoords* out) override { GetAccessPosition(out); }
  int TakeDelivery(Object* thing, GameThing* giver) override;

  // Construction, repair and damage.
  float ReduceLife(float amount, GPlayer* player) override;
  int ProcessTurn() override;
  int IsObstacleFor(Object* creature) override;
  virtual int NeedsConstruction() { return IsBuilt() != 1 ? 1 : 0; }
  virtual int NeedsRepair() { return IsUndamaged() == 0 ? 1 : 0; }
  virtual int NeedsWork();
  virtual int IsInGoodRepair();
  virtual int IsShown();
  virtual void SetBuildingSite(BuildingSite* site) { buildingSite = site; }
  virtual BuildingSite* CreateBuildingSite();
  virtual int HasSiteForJob(int32_t kind) { return kind == 1 && buildingSite != nullptr ? 1 : 0; }
  // The building site's two job queries; 0 or null without a site.
  virtual int32_t GetSiteJobsWanted() { return buildingSite != nullptr ? buildingSite->JobsWanted() : 0; }
  virtual GameThing* GetSiteNextJob() { return buildingSite != nullptr ? buildingSite->NextJob() : nullptr; }
  // The work the thing offers a villager the asker points at it: none in a
  // closed town or when the two belong to different players; 4 (build or
  // repair) to its own player while unbuilt or damaged; 7 to another
  // player's villager when it has a town.
  virtual int32_t WorkOfferedTo(Object* villager, GameThing* asker);
  // A creature's action on the thing: building work (kind 1) on a thing
  // that needs work is noticed by the creature's mimic; 1 when noticed.
  virtual int NoticeCreatureAction(int32_t kind, Object* creature);
  void SetBuildProgress(float value);

  // The operations the buildings refine (MultiMapFixed's own behaviour).
  virtual void GetAccessPosition(MapCoords* out);
  virtual float GetCapacityValue();
  // Shape and work-point questions the building work asks (a ring of work
  // points round a round building; a special work point in front of one):
  // neither for a plain multi-cell thing.
  virtual int IsCircularFootprint() { return 0; }
  virtual int HasSpecialWorkPoint() { return 0; }
  // Whether the thing is the workshop (or worship site) serving a given
  // thing: only those buildings say so.
  virtual int IsWorkshopFor(GameThing* /*thing*/) { return 0; }
  virtual void CheckCellMembership();
  using Object::GetPositionCopy;
  virtual MapCoords* GetPositionCopy(MapCoords* out) {
    *out = position;
    return out;
  }
  virtual MapCoords* GetPositionCopy2(MapCoords* out, int32_t /*a*/, int32_t /*b*/) {
    *out = position;
    return out;
  }
  // A thing attached to the building (a pile, a store) has gone: buildings
  // that hold one forget it.
  virtual void OnAttachedRemoved(GameThing* /*thing*/) {}
  // The point a resource of a kind is brought to: the two-value position
  // query with no second value (-1); answers `out`.
  virtual MapCoords* GetResourcePoint(MapCoords* out, int32_t kind) {
    GetPositionCopy2(out, kind, -1);
    return out;
  }
  virtual float GetBuildProgress() { return buildProgress; }
  virtual float GetLifeValue() { return GetLife(); }
  virtual float GetCompleteness();
  virtual int32_t IsUndamaged() { return 1; }
  virtual int32_t IsBuilt() { return 1; }
  virtual float GetRepairThreshold() { return 0.75f; }
  virtual float GetShownProgress();
  virtual float GetOccupancyRatio() { return 1.0f; }
  virtual float GetSecondRatio() { return 1.0f; }
  virtual int HasBuildingSite() { return buildingSite != nullptr ? 1 : 0; }
  virtual int CompleteConstruction();
  virtual int CompleteRepair();
  virtual int IsWorshipSiteFor(GameThing* /*thing*/) { return 0; }
  virtual int UsesSiteProgress() { return 0; }
  virtual float ReleaseRepairRecord() { return 0.0f; }
  virtual MultiMapFixed* AsBuilding() { return this; }
  virtual int IsSpecialBuilding() { return 0; }
  virtual int32_t GetBuildingType() { return 1; }
  virtual float GetDamageLevel();
  // Notifications that the buildings with inhabitants and needs act on
  // (their make-up or their needs changed); a plain multi-cell thing ignores them.
  virtual void OnBuildingChanged() {}
  virtual void OnNeedsChanged() {}
  // A resource given or taken for an owner: the buildings with stores
  // answer; a plain multi-cell thing takes and gives nothing.
  virtual int AddResourceWithOwner(int32_t /*kind*/, float /*amount*/, int32_t /*a*/, int32_t /*b*/,
                                   GameThing* /*owner*/, int32_t /*c*/) {
    return 0;
  }
  virtual float TakeResourceWithOwner(int32_t /*kind*/, float /*amount*/, GameThing* /*owner*/, int32_t /*a*/) {
    return 0.0f;
  }
  // The need the building has of a resource kind (none here).
  virtual int32_t GetResourceNeed(int32_t /*kind*/) { return 0; }
  void SetLinkedThing(GameThing* /*thing*/) override {}
  virtual void ForwardToSite(int32_t value);
  // The no-plan mark a building keeps (none here).
  virtual int GetMarkFlag() { return 0; }
  virtual void SetMarkFlag(int /*value*/) {}
  virtual void AddBuildWork(float amount);
  // The plan that takes the thing's place (none for a plain multi-cell thing).
  virtual GameThingWithPos* ReplaceWithPlan() { return nullptr; }
  virtual void CreateCollisionShape();

  uint8_t stateFlags = 0;
  float buildProgress = 0.0f;
  GFootpathLink* footpathLink = nullptr;
  CellLink* links = nullptr;
  int32_t linkCount = 0;
  int32_t linkCapacity = 0;
  BuildingSite* buildingSite = nullptr;
  CollisionShapeRef shape;

 private:
  CellLink* FindLink(MapCell* cell);
  void FreeLinks();
};

// The info record's damage factor and capacity factor (GMultiMapFixedInfo
// block offsets 0 and 4 in our balance sources).
float MultiMapFixedDamageFactor(GObjectInfo* info);
float MultiMapFixedCapacityFactor(GObjectInfo* info);
