// Scaffolds: the movable bundles of building wood that carry a building
// plan. Workshops make them, the hand and builders carry them, and one set
// down in a town commits its plan there: the town gets the planned building
// with its site, and the scaffold's wood goes into the site (the scaffold
// stays on it, showing the building grow, until the building stands). A
// scaffold's size shows its wood: n units give scale 0.2 n + 0.5. While it
// lies or is carried it turns a ghost of the plan it would make, changing
// between its two candidate plans every four seconds. Dropped on another it
// merges with it (up to the kind's most units); grabbed with more wood than
// its plan needs, the surplus splits off into the hand; smashed, it sheds
// one unit as a scaffold of its own.
//
// Contract: main (game) thread. GAME STATE: a scaffold is a mobile object
// (on the mobile-object list, saved as class 95) stepped once a turn by the
// world's turn; every chance draw is the synchronised generator's. Its
// plans are its own (removed with it); its site is the town's. The ghost's
// drawing is the frame's and reads the fields below only.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/things/mobile.h"

class BuildingSite;
class GPlayer;
class GScaffoldInfo;
class PlannedAbode;
class Town;

class Scaffold : public MobileObject {
 public:
  static constexpr int32_t kSaveType = 95;
  // Hundredths of a second each candidate plan shows.
  static constexpr int32_t kPlanShowTime = 400;
  // flags
  static constexpr uint16_t kKeepPlan = 0x0001;
  static constexpr uint16_t kHeld = 0x0002;
  static constexpr uint16_t kBlinkMask = 0x003C;  // bits 2..5: the placement-failure blink
  static constexpr uint16_t kSlotMask = 0x00C0;   // bits 6..7: the workshop slot
  static constexpr uint16_t kNewTownPlace = 0x0100;
  static constexpr uint16_t kFixedAngle = 0x0200;
  static constexpr uint16_t kLandedUpright = 0x0400;
  static constexpr uint16_t kClearGround = 0x0800;

  Scaffold() = default;  // the save-game factory's form
  Scaffold(const MapCoords& at, GScaffoldInfo* record, Town* home, GameThing* workshop, float newAngle, float newScale);

  // A scaffold of the town (may be none) in the map at the point, with the
  // workshop it came from (may be none); null when the heap refuses.
  static Scaffold* Create(const MapCoords& at, GScaffoldInfo* record, Town* home, GameThing* workshop, float angle,
                          float scale);
  // Every scaffold's turn, in the mobile-object list's order.
  static void ProcessAll();

  // ---- wood ----
  static float ScaleForUnits(uint32_t units) { return 0.2f * static_cast<float>(units) + 0.5f; }
  static int32_t UnitsForScale(float scale);
  void SetSizeForWood(uint32_t units);
  int32_t GetWoodUnits();
  // The most units one scaffold of its kind holds.
  int32_t MaxWoodUnits();
  // The wood one unit stands for (the kind's value).
  float WoodPerUnit();
  float GetWoodAmount() { return static_cast<float>(GetWoodUnits()) * WoodPerUnit(); }
  // The units a plan's building needs (its wood, rounded up to whole units).
  int32_t UnitsNeededFor(PlannedAbode* candidate);
  int32_t UnitsNeededForKind(GObjectInfo* kind, float kindScale);

  // ---- plans and sites ----
  // Plan 0 (the shown one) or 1 (the other) exists, is active and has a kind.
  bool HasPlan(int which);
  bool FeedsNoSite() const { return buildingSite == nullptr; }
  // Leaves the site it feeds (taking back what of its wood the site still
  // holds); the site's building goes.
  void LeaveSite();
  void LeaveWorkshop();
  // False while held, reserved or within the kind's delay of its landing.
  int IsAvailable() override;
  bool IsFree();
  // The town of the building within 50 units, else the town whose centre
  // or building is nearest; null when there is none.
  Town* FindNearestTown();
  // Asks the town (or, without one, the scaffold's own town for a new
  // town's centre) for a plan at the scaffold; the plans are re-chosen.
  bool TryPlaceInTown(Town* town);
  void ChoosePlans();
  // Commits the shown plan: a building site in the nearest town (or a new
  // town); the site gains the scaffold's wood and sample 174 plays. True
  // when a site was made.
  bool Commit(GPlayer* player, bool force);
  bool CommitForPlayer(GPlayer* player);
  bool PlaceAtTown(Town* town, bool force);

  // ---- merging, splitting, knocking off ----
  bool CanJoin(Object* other);
  // The dropped scaffold joins this one; the dropped one goes.
  bool Join(GPlayer* player, Scaffold* dropped);
  // One unit leaves as a scaffold of its own, out along a random quarter;
  // this one keeps the rest. A scaffold of a single unit is moved out
  // whole instead (no scaffold of no wood is left behind). The new or
  // moved scaffold.
  Scaffold* KnockOffUnit();
  int SmashedByHand(GPlayer* holder);
  // More wood than its plan (or its site's building) needs: the surplus as
  // a new scaffold beside it, this one keeping the need (null when there is
  // no surplus).
  Scaffold* SplitSurplus();

  // ---- MobileObject ----
  const char* GetDebugName() override { return "Scaffold:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return 39; }
  Town* GetTown() override { return town; }
  int32_t GetHelpTextId() override { return 3815; }
  // The shown plan's text, else the plain scaffold's.
  int32_t GetHelpTextParameter() override;
  int32_t GetResourceKind() override { return 1; }
  float GetResourceAmount() override { return GetWoodAmount(); }
  // Wood given to a scaffold on a site goes to the site. A free scaffold
  // takes none: what it would take it could not keep.
  bool AcceptsResource(int32_t kind) override { return kind == 1 && buildingSite != nullptr; }
  int AddResource(int32_t kind, float amount) override;
  int32_t GetPhysicsMaterial() override { return 17; }
  int CanBeThrown() override;
  int ProcessTurn() override;
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  int PickedUp(GPlayer* holder) override;
  // Grabbed on its site with more wood than the site's building needs: the
  // surplus goes into the hand as a scaffold of its own and this one stays
  // (answers 0); else it is taken whole.
  int PickUp(GInterfaceStatus* status) override;
  void Settle(int skipLandscapeTest) override;
  // Clears the plan's footprint first when asked to (flag 0x0800).
  PhysicsObject* Drop(const ReleaseRecord& release) override;
  // Over the 6 x 6 cells about it, every thing within the plan's building
  // radius of it (buildings by their edge) goes when it is solid or cannot
  // be thrown, else is pushed out of the way.
  void ClearGround();
  Object* Land(PhysicsObject* record, int insert) override;
  void HitBy(PhysicsObject* /*record*/, int /*how*/) override {}
  // Walkers step over a bundle of wood on the ground (a stroll point or a
  // builder's spot may lie on it).
  int IsObstacleFor(Object* /*creature*/) override { return 0; }
  // Dropped on by the hand: another scaffold that may join merges.
  int AcceptsFromHand(GInterfaceStatus* status, Object* held) override;
  int32_t Receive(GInterfaceStatus* status, Object* held) override;
  // CREATE_SCAFFOLD: its town's number (-1 without), position, record,
  // angle and scale in thousandths; once per writing pass, never for one
  // held at its workshop.
  int WriteSetupLine(std::string* out, const MapCoords* offset) override;

  GScaffoldInfo* Kind();

  BuildingSite* buildingSite = nullptr;
  PlannedAbode* plan = nullptr;
  PlannedAbode* nextPlan = nullptr;
  int32_t planCountdown = 0;
  GPlayer* holderPlayer = nullptr;
  float ghostAngle = 0.0f;
  float planScale = 1.0f;
  uint16_t scaffoldFlags = 0;
  Town* town = nullptr;
  int32_t reservedBy = -1;
  uint32_t dropTurn = 0;

 private:
  void SwapPlans();
  void DropPlan(PlannedAbode*& slot);
  // The scaffold's shown plan takes a town's choice for the point.
  bool PlanFor(Town* home, int32_t unitsOffered);
  Scaffold* FindJoinCandidate();
  void NotifyTowns();
  void MoveBy(const MapCoords& step);
  uint16_t Blink() const { return static_cast<uint16_t>((scaffoldFlags & kBlinkMask) >> 2); }
  void SetBlink(uint16_t value) {
    scaffoldFlags = static_cast<uint16_t>((scaffoldFlags & ~kBlinkMask) | ((value & 0x0F) << 2));
  }
};

// The scaffold the set-up line, a workshop or a script names: null for
// another thing.
inline Scaffold* AsScaffold(GameThing* thing) { return dynamic_cast<Scaffold*>(thing); }
