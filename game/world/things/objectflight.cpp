// The operations through which a thing leaves the ground and comes back:
// dropping and throwing, starting a flight, kicking, landing, and how a
// thing describes itself to its physics body.
#include <cmath>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearc.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/mapgeometry.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/living.h"
#include "game/world/things/object.h"
#include "game/world/things/objectqueries.h"
#include "game/world/things/physicsconstants.h"
#include "game/world/things/physicsobject.h"
#include "game/core/kernel/gamecontext.h"
#include "game/core/kernel/systems/creatures.h"
#include "game/core/kernel/systems/fire.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/kernel/systems/reactions.h"
#include "game/core/kernel/systems/towns.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/kernel/systems/gameworld.h"
#include "game/world/features/townartifact.h"
#include "game/world/magic/effectvalues.h"
#include "game/world/landload.h"

namespace {

// Map units per world unit. A landscape cell is 10 world units wide, so it spans 65536 map units.
constexpr float kWorldToMap = 6553.6f;

// A null pointer means a zero vector, so a release without velocity or spin starts at rest.
TW3DVector VectorOf(const float* v) {
  return v != nullptr ? TW3DVector{v[0], v[1], v[2]} : TW3DVector{0.0f, 0.0f, 0.0f};
}

// The landscape cell under a world point is deep water or off the map.
bool IsDeepWaterAt(float x, float z, int32_t below) {
  // Rounds to the nearest index: x = 14 gives cell 1 and x = 16 gives cell 2. A point slightly
  // outside, such as x = -4, still rounds to cell 0.
  const int32_t cx = static_cast<int32_t>(std::lround(static_cast<double>(x * 0.1f)));
  const int32_t cz = static_cast<int32_t>(std::lround(static_cast<double>(z * 0.1f)));
  // Must come before the casts to unsigned, which would turn a negative index into a huge one.
  if (cx < 0 || cz < 0 || cx >= 512 || cz >= 512) return true;
  LandscapeCell cell;
  if (!LandscapeCellAt(static_cast<uint32_t>(cx), static_cast<uint32_t>(cz), &cell)) return true;
  // The limit itself is not deep: with below = 2, an altitude of 2 answers false.
  return cell.altitude < below;
}

// Takes the horizontal place alone; the point's own y is dropped and the height is set to 0.
MapCoords MapAt(const TW3DVector& p) {
  const auto x = static_cast<int32_t>(std::lround(static_cast<double>(p.x * kWorldToMap)));
  const auto z = static_cast<int32_t>(std::lround(static_cast<double>(p.z * kWorldToMap)));
  return MapCoords(x, z, 0.0f);
}

// A flight holds the thing's draw options off until it lands (the second
// only for a drop or throw). The record's flags say so for every flight
// alike: they are game state, saved and hashed, so they never take the
// display's options (local, and made afresh by a load). The display keeps
// its own note of the options it switched off.
void SwitchOffOptions(PhysicsObject* record, DisplayObject* display, bool both) {
  record->flags |= kPhysicsOption1Off;
  if (both) record->flags |= kPhysicsOption2Off;
  if (display == nullptr) return;
  // An option that was already off is left without a note, so landing does not switch on something
  // the flight never switched off.
  for (int i = 0; i < (both ? 2 : 1); ++i)
    if (display->drawOptions[i]) {
      display->drawOptions[i] = false;
      display->optionsHeldOff[i] = true;
    }
}

// Puts a thing whose flight could not begin back where it was: no flight
// flag, back in the map unless kept out.
void RestoreAfterRefusal(Object* thing) {
  // The flight flag comes off first, so the thing is no longer marked as flying when it goes back
  // into the map.
  thing->mapFlags = static_cast<uint16_t>(thing->mapFlags & ~kMapFlagInFlight);
  if (thing->IsInMap() == 0 && (thing->mapFlags & kObjectKeptOut) == 0 && thing->IsActive() != 0) {
    thing->InsertInMap();
  }
}

}  // namespace

// The flag guards the call, so repeated calls after the first do nothing.
void Object::ClearHandLinks() {
  if ((mapFlags & kObjectHandLinked) == 0) return;
  mapFlags = static_cast<uint16_t>(mapFlags & ~kObjectHandLinked);
  CurrentGame().World().ClearHandRecordLink(this);
}

// Starts a flight record, tests the body against the ground, then decides between flying and
// resting. Null means either that the drop was refused or that the thing came to rest at once, so
// callers must check before using the record. A thing that neither flies nor stands still keeps
// its record, marked to test for rest on land.
PhysicsObject* Object::Drop(const ReleaseRecord& release) {
  // A thing already in flight is left completely alone, including its current velocity.
  if ((mapFlags & kMapFlagInFlight) != 0) return nullptr;
  ClearHandLinks();
  mapFlags = static_cast<uint16_t>((mapFlags & ~kObjectFlag20) | kMapFlagInFlight);
  if (release.holder == nullptr && release.thrower != nullptr) release.thrower->RememberReleased(this);
  if (IsInMap() != 0) RemoveFromMap();
  if (PhysicsObject::PreviewThing() == this) PhysicsObject::StopPreview();

  const TW3DVector velocity = VectorOf(release.velocity);
  PhysicsObject* record = PhysicsObject::Start(this, velocity, TW3DVector{0.0f, 0.0f, 0.0f},
                                               release.holder,
                                               release.thrower);
  if (record == nullptr) {
    // Without a record the thing would be lost out of the map: it stays.
    RestoreAfterRefusal(this);
    return nullptr;
  }
  SwitchOffOptions(record, display, true);
  // Start was given zero spin; the release's spin goes in here directly as angular momentum.
  record->body.angularMomentum = VectorOf(release.spin);

  // Squared horizontal speed; the vertical part is ignored. A velocity of (1.5, 9, 0) gives 2.25,
  // which is a throw when there is a holder (limit 1) but not when there is none (limit 4).
  const float s = velocity.x * velocity.x + velocity.z * velocity.z;
  const int32_t notTree = IsTreeLike() != 0 ? 0 : 1;
  bool thrown = false;
  float testedHeight = 0.0f;
  bool placed = false;
  if (release.holder != nullptr) {
    if (s <= 1.0f) {
      record->body.CollideWithLandscape(0, notTree);
      // The height is noted between the landscape test and the placing of the body, so that the
      // later comparison shows whether placing moved it up or down.
      testedHeight = record->body.world.m[10];
      record->body.PrepareStep();
      PhysicsObject::PlaceNewBody(&record);
      placed = true;
    } else {
      thrown = true;
    }
  } else {
    thrown = s > 4.0f;
    record->body.CollideWithLandscape(thrown ? 1 : 0, notTree);
    testedHeight = record->body.world.m[10];
    record->body.PrepareStep();
    PhysicsObject::PlaceNewBody(&record);
    placed = true;
    record->flags |= kPhysicsHandThrow;
  }

  bool flies = thrown;
  // A body whose height changed during placing is not resting where it was tested, so it flies. A
  // villager released by a thrower of player type 2 is excepted here, though water or a steep
  // slope below can still send it flying.
  if (!flies && placed && record->body.world.m[10] != testedHeight) {
    const bool villagerOfComputer =
        IsVillager() != 0 && release.thrower != nullptr && release.thrower->GetThrowerPlayerType() == 2;
    flies = !villagerOfComputer;
  }
  const TW3DVector at = record->body.Position();
  if (!flies) {
    const MapCoords here = MapAt(at);
    if (here.IsAboveSeaLevel() == 0 && IsDeepWaterAt(at.x, at.z, 2)) flies = true;
    if (!flies && (AsLiving() != nullptr || IsMovableStatic() != 0)) {
      // Starts as straight up, so without a ground to ask the slope test finds level land and the
      // thing may rest.
      TW3DVector n{0.0f, 1.0f, 0.0f};
      if (TW3DPhysicsGetGround() != nullptr) TW3DPhysicsGetGround()->Normal(at.x, at.z, &n);
      // A normal with y below 0.7 means a slope steeper than about 45 degrees, too steep for a
      // living or a movable static to stand on.
      if (n.y < 0.7f) flies = true;
    }
  }
  // A living is villager-class until the villagers' own class exists.
  Living* villager = AsLiving();
  // A living whose physics kind is not the villager one is treated as no villager for the help and
  // town calls below.
  if (villager != nullptr && villager->IsPhysical() != Living::kLivingBodyVillager) villager = nullptr;
  if (!flies) {
    if (villager != nullptr && release.thrower != nullptr) {
      CurrentGame().Help().VillagerRestGuidance(villager, release.thrower);
    }
    record->flags |= kPhysicsTestRestOnLand;
    NotifyMimicOfThrow();
    // These kinds end their flight at once instead of settling through physics. An upright tree
    // qualifies just when it has no fire attached and is over land.
    const bool standsStill = AsLiving() != nullptr || IsMovableStatic() != 0 ||
                             (IsUprightTree() != 0 && fire == nullptr && MapAt(at).IsLand() != 0);
    if (standsStill) {
      bool treeFalls = false;
      if (IsUprightTree() != 0 && release.holder == nullptr && display != nullptr) {
        TW3DMatrix m;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) m.m[i * 3 + j] = display->matrix.row[i][j];
        // The display matrix includes the scale. It cancels out in the arctangent of two entries,
        // but the arcsine needs a plain sine, so tiltZ divides by it. A tree leaning 0.3 radians
        // about one axis passes the 0.2 limit (about 11 degrees) and falls.
        const float tiltX = GameAtan2(-m.m[7], m.m[4]);
        const float tiltZ = GameAsin(m.m[1] / (scale != 0.0f ? scale : 1.0f));
        treeFalls = release.throwFlag != 0 || std::fabs(tiltX) > 0.2f || std::fabs(tiltZ) > 0.2f;
      }
      if (treeFalls) {
        // A falling tree joins the flying case: the rest test is withdrawn and the notices for
        // flying things below are sent.
        record->flags &= ~kPhysicsTestRestOnLand;
        flies = true;
      } else {
        PhysicsObject::StopForObject(this, 1, 1);
        // The flight has been stopped, so the pointer is cleared to keep the code below and the
        // caller from using it.
        record = nullptr;
      }
    }
  }
  if (flies) {
    if (villager != nullptr) CurrentGame().Towns().VillagerReleasesCarried(villager, release.velocity, release.spin);
    GPlayer* player = release.thrower != nullptr ? release.thrower->GetThrowerPlayer() : nullptr;
    // Land removes reactions of this same kind, so the number must match there.
    CurrentGame().Reactions().CreateReaction(this, 9, player);
    CurrentGame().Creatures().TellCreaturesFlying(this);
    // Marks real throws alone, not things that fly because of water, slope or a height change.
    // ShowThrowArrived looks for this mark on landing.
    if (thrown && record != nullptr && release.thrower != nullptr) record->flags |= kPhysicsThrownShow;
  }
  // Told whether the toy flew or came to rest at once, but not when a creature was the holder.
  if (release.thrower != nullptr && IsCreatureToy() != 0 &&
      (release.holder == nullptr || release.holder->AsCreature() == nullptr)) {
    CurrentGame().Creatures().NoticeAction(release.thrower->GetThrowerPlayer(), release.thrower, 41, this);
  }
  return record;
}

// Unlike Drop, this makes no ground test and no decision about resting. With startPhysics 0 it
// succeeds with a null record: the thing is out of the map and flagged as flying, without a body.
// Callers must therefore not take a null record alone as failure.
FlightResult Object::StartFlight(const float* velocity, const float* spin, Object* holder, int startPhysics,
                                 PhysicsThrower* thrower) {
  FlightResult result;
  if ((mapFlags & kMapFlagInFlight) != 0 || (mapFlags & kObjectNeverFlies) != 0) return result;
  ClearHandLinks();
  mapFlags = static_cast<uint16_t>((mapFlags & ~kObjectFlag20) | kMapFlagInFlight);
  if (IsInMap() != 0) RemoveFromMap();
  if (startPhysics != 0) {
    if (display != nullptr) BuildDisplayMatrix(&display->matrix);
    PhysicsObject* record =
        PhysicsObject::Start(this, VectorOf(velocity), VectorOf(spin),
                             holder, thrower);
    if (record == nullptr) {
      // Undoes the flag and the removal from the map, and success stays unset.
      RestoreAfterRefusal(this);
      return result;
    }
    SwitchOffOptions(record, display, false);
    CurrentGame().Creatures().TellCreaturesFlying(this);
    result.record = record;
  }
  // Reached with or without physics, but not after a refusal, so the fire hears just of flights
  // that began.
  if (fire != nullptr) CurrentGame().Fire().FireThingFlies(this);
  result.success = 1;
  return result;
}

Object* Object::Land(PhysicsObject* record, int insert) {
  // With a record but no flight flag the landing is already done, and doing it again would reset
  // the start position. A null record skips this test.
  if (record != nullptr && (mapFlags & kMapFlagInFlight) == 0) return this;
  mapFlags = static_cast<uint16_t>(mapFlags & ~kMapFlagInFlight);
  startPosition = position;
  if (record != nullptr && display != nullptr) {
    const uint32_t held[2] = {kPhysicsOption1Off, kPhysicsOption2Off};
    for (int i = 0; i < 2; ++i)
      if ((record->flags & held[i]) != 0 && display->optionsHeldOff[i]) {
        display->drawOptions[i] = true;
        display->optionsHeldOff[i] = false;
      }
  }
  if (insert != 0 && (flags & kThingRemoved) == 0) {
    if (position.IsOnMap() != 0) {
      if (IsInMap() == 0) InsertInMap();
    } else {
      // Coming down off the map removes the thing instead of inserting it.
      Remove(false);
    }
  }
  CurrentGame().Reactions().RemoveReactions(this, 9);
  NotifyMimicOfThrow();
  // Where a hand's thing came down, for its player's guidance (local only).
  if (record != nullptr)
    if (GPlayer* thrower = PhysicsObject::GetThrowerPlayer(record)) {
      // The order decides the kind: off the map is settled first, then water before coast, and
      // ground is what remains.
      const int32_t kind = position.IsOnMap() == 0  ? kLandingNone
                           : position.IsWater() != 0 ? kLandingWater
                           : position.IsCoast() != 0 ? kLandingCoast
                                                     : kLandingGround;
      CurrentGame().Help().ObjectLandedGuidance(thrower, kind);
    }
  ShowThrowArrived(record);
  return this;
}

void Object::ShowThrowArrived(PhysicsObject* record) {
  // A thing thrown into a town impresses it, by what its throw is worth.
  if (record == nullptr || (record->flags & kPhysicsThrownShow) == 0) return;
  // Cleared before the town is told, so one throw impresses just once.
  record->flags &= ~kPhysicsThrownShow;
  if (GPlayer* player = PhysicsObject::GetThrowerPlayer(record)) {
    // The belief value in the record is zero; the worth of the throw goes separately, as
    // GetThrowValue.
    const EffectValues show(kEffectBelief, 0.0f, this, 0.0f, player);
    CurrentGame().Towns().TownImpressedAt(position, show, GetThrowValue());
  }
}

int32_t Object::ApplyThrowImpact(HandThrowRecord* hand, int throwFlag) {
  if (hand != nullptr) CurrentGame().Help().CountHandRelease(hand->GetThrowerPlayer());
  // Must be cleared before Drop: if the flight is refused, RestoreAfterRefusal puts the thing back
  // in the map just when it is not kept out.
  mapFlags = static_cast<uint16_t>(mapFlags & ~kObjectKeptOut);
  // Out of the map before the display moves: multi-cell things leave the
  // cells their placement covers.
  if ((mapFlags & kMapFlagInFlight) == 0 && IsInMap() != 0) RemoveFromMap();
  if (display != nullptr && hand != nullptr) {
    TW3DMatrix m;
    m.SetIdentity();
    // Euler angles (a, b, c) as Rz(-c) Rx(-b) Ry(-a), from the game's own sines.
    float sa = 0, ca = 1, sb = 0, cb = 1, sc = 0, cc = 1;
    GameSinCos(hand->displayAngles[0], &sa, &ca);
    GameSinCos(hand->displayAngles[1], &sb, &cb);
    GameSinCos(hand->displayAngles[2], &sc, &cc);
    const float s = GetScale();
    // With all angles zero this is the identity. A quarter turn in the first angle alone gives the
    // rows (0, 0, 1), (0, 1, 0) and (-1, 0, 0). The scale is multiplied in afterwards, while the
    // translation is copied unscaled.
    const float r[9] = {ca * cc - sa * sb * sc, -cb * sc, ca * sb * sc + sa * cc,
                        sa * sb * cc + ca * sc, cb * cc, sa * sc - ca * sb * cc,
                        -sa * cb,               sb,      ca * cb};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) display->matrix.row[i][j] = r[i * 3 + j] * s;
    for (int k = 0; k < 3; ++k) display->matrix.t[k] = hand->displayPosition[k];
  }
  ReleaseRecord release;
  release.velocity = hand != nullptr ? hand->velocity : nullptr;
  release.spin = hand != nullptr ? hand->spin : nullptr;
  release.thrower = hand;
  // A null holder makes Drop use the higher speed limit and mark the record as a hand throw.
  release.holder = nullptr;
  release.throwFlag = throwFlag;
  PhysicsObject* record = Drop(release);
  // Has to follow Drop, which creates the body. A thing that came to rest at once has no record
  // and is skipped.
  if (record != nullptr && hand != nullptr && hand->noWaterDrag) record->body.drag = 0.0f;
  return 22;
}

float Object::Push(Living* /*kicker*/) {
  const float f = GetWeight();
  PhysicsObject* record = nullptr;
  if ((mapFlags & kMapFlagInFlight) == 0 || (flags & kThingNotPlaced) != 0) {
    record = StartFlight(nullptr, nullptr, nullptr, 1, nullptr).record;
  } else {
    record = PhysicsObject::FindForObject(this);
  }
  if (record == nullptr) return 0.0f;
  record->flags |= kPhysicsPushed;
  TW3DVector from;
  position.ToWorld(&from);
  // The push points from the stored map position to the body's present position.
  TW3DVector d{record->body.world.m[9] - from.x, record->body.world.m[10] - from.y,
               record->body.world.m[11] - from.z};
  const float len = std::sqrt(d.Dot(d));
  // Gives the direction a length equal to the weight: an offset of (0, 2, 0) and weight 5 make (0,
  // 5, 0). With no offset the vector stays zero, which also avoids dividing by zero.
  if (len > 0.0f) d = TW3DVector{d.x * f / len, d.y * f / len, d.z * f / len};
  record->body.force.AddInPlace(d);
  return 0.0f;
}

float Object::StepTowards(Object* mover, const MapCoords& point) {
  const float distance = position.Distance(point);
  // The step is at most the mover's speed plus 0.5 and never passes the point. At speed 2, a point
  // 10 away gives a step of 2.5 and a point 1 away a step of 1.
  const float reach = (mover != nullptr ? mover->GetStepSpeed() : 0.0f) + 0.5f;
  const float step = distance < reach ? distance : reach;
  MapCoords to = position;
  to.Add(MapOffsetByAngle(position.AngleTo(point), step));
  MoveInMap(to);
  return 0.0f;
}

TW3DVector Object::GetVelocity() {
  const PhysicsObject* record = PhysicsObject::FindForObject(this);
  return record != nullptr ? record->body.velocity : TW3DVector{0.0f, 0.0f, 0.0f};
}

// Mass grows with volume, so twice the scale means eight times the mass.
float Object::GetMass() {
  const float s = GetScale();
  return s * s * s * GetMassFactor();
}

float Object::GetMassFactor() { return info != nullptr ? info->MassFactor() : 0.0f; }

void Object::SetupPhysicsBody(TW3DPhysicsBody* body) {
  float m = GetMass();
  // A thing without a kind has a mass factor of 0; the floor keeps the body's mass above zero.
  if (m < 0.01f) m = 0.01f;
  const int dynamic = CanBeThrown() != 0 && (mapFlags & kObjectNeverFlies) == 0 ? 1 : 0;
  body->SetParameters(m, PhysicsConstantsRow(IsPhysical()), dynamic);
  BuildMeshBoxBody(this, body);
}

void BuildMeshBoxBody(Object* thing, TW3DPhysicsBody* body) {
  // Without a display object the first entry of the mesh list supplies the bounds, so a body is
  // still built.
  BuildMeshBoxBodyOf(thing->display != nullptr ? thing->display->Mesh() : MeshListEntry(0), body);
}

void BuildMeshBoxBodyOf(const MeshBounds& bounds, TW3DPhysicsBody* body) {
  // The mesh pack gives no triangles yet: the body is the mesh's box.
  TW3DPhysicsMesh mesh;
  mesh.halfExtentY = bounds.halfExtent[1];
  TW3DPhysicsMeshPart part;
  part.flags = kPhysicsPartChosen;
  TW3DPhysicsPrimitive box;
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the side on each axis: i = 5 is +x, -y, +z. The triangle table below
    // relies on this corner order.
    box.vertices.push_back(TW3DVector{bounds.centre[0] + ((i & 1) != 0 ? 1.0f : -1.0f) * bounds.halfExtent[0],
                                      bounds.centre[1] + ((i & 2) != 0 ? 1.0f : -1.0f) * bounds.halfExtent[1],
                                      bounds.centre[2] + ((i & 4) != 0 ? 1.0f : -1.0f) * bounds.halfExtent[2]});
  }
  // Twelve outward-facing triangles (corner bits: 1 x, 2 y, 4 z).
  const uint32_t tris[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                             2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  box.triangles.assign(tris, tris + 36);
  part.primitives.push_back(box);
  mesh.parts.push_back(part);
  body->BuildFromMeshData(mesh, nullptr);
}

// Tests against world height 0, not the ground below, and answers 0 for anything not in flight.
int Object::IsSinkingInFlight() {
  if ((mapFlags & kMapFlagInFlight) == 0) return 0;
  PhysicsObject* record = PhysicsObject::FindForObject(this);
  return record != nullptr && record->body.Position().y < 0.0f ? 1 : 0;
}

int Object::IsAirborne() {
  if ((mapFlags & kMapFlagInFlight) == 0) return 0;
  PhysicsObject* record = PhysicsObject::FindForObject(this);
  if (record == nullptr) return 0;
  // Above this speed the thing counts as airborne whatever its height, so the ground is not looked
  // up.
  if (record->body.speed > 3.0f) return 1;
  const TW3DVector at = record->body.Position();
  const float ground = TW3DPhysicsGetGround() != nullptr ? TW3DPhysicsGetGround()->Height(at.x, at.z) : 0.0f;
  return at.y - ground + record->body.radius > 0.2f ? 1 : 0;
}

int Object::CanBePickedUp(HandThrowRecord* hand) {
  // The hook must answer exactly 1; any other value refuses, as does the protected flag, even for
  // a thing in a hand.
  if (PickUpHook() != 1 || (mapFlags & kObjectProtected) != 0) return 0;
  if ((mapFlags & kObjectInHand) == 0) return 1;
  // A held thing may be taken from its hand, except during a scripted cut
  // scene (both widescreen flags) unless the hand record allows it.
  if (!CurrentGame().Widescreen().FullyOn()) return 1;
  return hand != nullptr && (hand->flags & 0x04) != 0 ? 1 : 0;
}

// Builds a closed hull around the y axis, with length along it and height as the radius of the
// middle ring. The thing may be null, which counts as having no second display.
void SetupHullBody(Object* thing, TW3DPhysicsBody* body, float mass, float length, float height, float divisor) {
  constexpr int32_t kTreeRow = 6;
  body->SetParameters(mass, PhysicsConstantsRow(kTreeRow), 1);
  const bool second = thing != nullptr && thing->HasSecondDisplay() != 0;
  const float d = divisor != 0.0f ? divisor : 1.0f;
  // With length 10, height 2 and no second display, half is 5: the rings lie at -3, 0 and 3 with
  // radii 1.3, 2 and 1.3, and the end points at -5 and 5.
  const float half = (second ? 0.6f : 0.5f) * length;
  // Three rings of four round the axis (y), then two points off the axis at
  // each end: the first of each pair closes the hull, the second is a
  // contact point only.
  const float levels[3] = {-0.6f * half, 0.0f, 0.6f * half};
  const float radii[3] = {0.65f * height, height, 0.65f * height};
  body->points.assign(16, TW3DPhysicsPoint{});
  for (int ring = 0; ring < 3; ++ring) {
    const float r = radii[ring], y = levels[ring];
    // Ring points are stored four at a time in this order. The face indices below depend on it:
    // ring 1 begins at point 4 and ring 2 at point 8.
    const TW3DVector around[4] = {{r, y, 0.0f}, {0.0f, y, r}, {-r, y, 0.0f}, {0.0f, y, -r}};
    for (int k = 0; k < 4; ++k) body->points[static_cast<size_t>(ring * 4 + k)].local = around[k];
  }
  const float off = 0.1f * height;
  body->points[12].local = TW3DVector{off, -half, 0.0f};
  body->points[13].local = TW3DVector{-off, -half, 0.0f};
  body->points[14].local = TW3DVector{off, half, 0.0f};
  body->points[15].local = TW3DVector{-off, half, 0.0f};
  // 16 side faces between the rings and a fan of four at each end, all
  // wound to face outwards.
  std::vector<TW3DPhysicsFace> faces;
  auto face = [&faces](uint32_t a, uint32_t b, uint32_t c) {
    TW3DPhysicsFace f;
    f.a = a;
    f.b = b;
    f.c = c;
    faces.push_back(f);
  };
  for (uint32_t ring = 0; ring < 2; ++ring) {
    for (uint32_t k = 0; k < 4; ++k) {
      // The remainder joins the last point of a ring to its first: k = 3 in ring 0 gives a = 3 and
      // b = 0, and the faces (3, 7, 0) and (0, 7, 4).
      const uint32_t a = ring * 4 + k, b = ring * 4 + (k + 1) % 4;
      face(a, a + 4, b);
      face(b, a + 4, b + 4);
    }
  }
  for (uint32_t k = 0; k < 4; ++k) {
    face(k, (k + 1) % 4, 12);
    face(8 + (k + 1) % 4, 8 + k, 14);
  }
  body->faces = faces;
  // Placed along the axis at half the length, or 0.4 of it with a second display, over the
  // divisor: length 10 and divisor 2 give 2.5.
  body->centreOfMass = TW3DVector{0.0f, length * (second ? 0.4f : 0.5f) / d, 0.0f};
  body->radius = half > length ? half : length;
  // Comes after the points, faces and centre of mass are set, so that the inertia is worked out
  // from the finished hull.
  body->ComputeInertia();
  body->drag *= 0.3f;
  body->SyncFromObject();
}

float Object::GetThrowValue() {
  const float impressiveness = info != nullptr ? GetGlobalLandBalance(1) : 0.0f;
  // The ones cancel, leaving impressiveness plus the artifact factor: 0.5 and 1.2 give 1.7. A
  // thing without a kind has impressiveness 0.
  return impressiveness + 1.0f + (ArtifactFactorOf(this) - 1.0f);
}
