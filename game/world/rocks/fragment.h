// Fragments: the pieces a blow knocks off a building. A fragment is a rock
// that carries its own fragment set (its triangles about its centre); it
// flies and tumbles as a physics body built from its corners, lives its
// first list's triangles x 100 turns and then goes, and a large one landing
// while its building still stands joins the building's rubble (its
// triangles go back into the building's set). Breaking a building: the
// building's set is cut by a plane through the blow, the cut part flies
// off with the blow's direction, and what is left breaks apart into the
// pieces that no longer touch the ground.
//
// Contract: main (game) thread. GAME STATE: fragments are on global list 49
// (newest first), stepped by the world turn's fragment step and saved as
// class 247 with their set; every chance draw is the synchronised
// generator's. Their drawing is the frame's.
#pragma once

#include <cstdint>
#include <memory>

#include "game/world/rocks/rock.h"
#include "game/world/things/fragmentset.h"

class MultiMapFixed;

class Fragment : public Rock {
 public:
  static constexpr int32_t kSaveType = 247;
  // A piece whose area is more than this joins its building when it lands.
  static constexpr float kRubbleArea = 9.0f;

  Fragment() = default;  // the save-game factory's form
  Fragment(const MapCoords& at, GObjectInfo* record);
  ~Fragment() override;

  // A fragment of the set (owned from here) at the map position, of the
  // building (may be none); the pieces of the set that do not hang
  // together fly off as fragments of their own. Null when refused.
  static Fragment* Create(const MapCoords& at, std::unique_ptr<FragmentSet> set, MultiMapFixed* building);
  // The set's list `index` cut by the plane (point and normal in world
  // units): the cut part flies off along the normal, as a fragment; null
  // when nothing was cut.
  static Fragment* CutByPlane(FragmentSet* set, int32_t index, const TW3DVector& point, const TW3DVector& normal,
                              MultiMapFixed* building);
  // Cuts every list of a building's set, then lets what no longer touches
  // the ground break away; how many fragments flew off.
  static int32_t BreakBuilding(FragmentSet* set, const TW3DVector& point, const TW3DVector& normal,
                               MultiMapFixed* building);
  // Every fragment's turn, newest first.
  static void ProcessAll();
  static int32_t Count();

  const char* GetDebugName() override { return "Fragment:"; }
  int32_t GetSaveType() override { return kSaveType; }
  int32_t GetKindNumber() override { return 0; }
  int32_t IsPhysical() override { return 11; }
  // Forgets a building that has gone; one turn of its life; at 0 it goes.
  int ProcessTurn() override;
  void SetupPhysicsBody(TW3DPhysicsBody* body) override;
  Object* Land(PhysicsObject* record, int insert) override;
  void HitBy(PhysicsObject* /*record*/, int /*how*/) override {}
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;

  FragmentSet* Set() const { return set_.get(); }
  int32_t TurnsLeft() const { return turnsLeft_; }
  float Area() const { return area_; }
  MultiMapFixed* building = nullptr;
  int32_t meshNumber = 0;

 private:
  std::unique_ptr<FragmentSet> set_;
  int32_t turnsLeft_ = 0;
  float area_ = 0.0f;
};

// The fragment balance record: the mobile statics' first rock.
GObjectInfo* FragmentRecord();
