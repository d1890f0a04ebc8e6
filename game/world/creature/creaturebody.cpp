#include "game/world/creature/creaturebody.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gametrig.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturesubactionhandlers.h"
#include "game/world/gmap.h"
#include "game/world/landscapetrack.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/mobile.h"
#include "tw3dlib/path/route_follower.h"

namespace {

float DistanceSquaredXZ(const TW3DVector& a, const TW3DVector& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// Stand-in: the precise sphere test knows the thing's mesh bounds only: the sphere touches when it meets the
// bounding box of the thing's mesh (from the game's mesh list) in the thing's display matrix; an animated mesh
// (flag 0x100) never touches. Replaced by: the points of the mesh's solid parts from the engine's mesh list.
int TouchesObjectMesh(const TW3DVector& point, float radius, Object* thing) {
  DisplayMatrix matrix;
  thing->BuildDisplayMatrix(&matrix);
  const MeshBounds& mesh = MeshListEntry(thing->GetMeshIndex());
  if ((mesh.flags & 0x100u) != 0) return 0;
  // The point in the mesh's frame (the rows are orthogonal, scaled alike).
  const float d[3] = {point.x - matrix.t[0], point.y - matrix.t[1], point.z - matrix.t[2]};
  float outside = 0.0f;
  for (int axis = 0; axis < 3; ++axis) {
    const float* row = matrix.row[axis];
    const float scale2 = row[0] * row[0] + row[1] * row[1] + row[2] * row[2];
    if (scale2 <= 0.0f) return 0;
    const float along = (d[0] * row[0] + d[1] * row[1] + d[2] * row[2]) / scale2 - mesh.centre[axis];
    const float over = (along < 0.0f ? -along : along) - mesh.halfExtent[axis];
    if (over > 0.0f) outside += over * over * scale2;
  }
  return outside < radius * radius ? 1 : 0;
}

// The thing's speed in world units a second when it walks.
float ThingSpeed(Object* thing) {
  auto* walker = dynamic_cast<MobileWallHug*>(thing);
  return walker != nullptr ? walker->GetSpeed() : 0.0f;
}

}  // namespace

CreatureBody::CreatureBody() = default;
CreatureBody::~CreatureBody() = default;

bool CreatureBody::LoadBodyFile(const char* name) {
  auto file = std::make_shared<TW3DBodyFile>();
  std::string why;
  if (!TW3DReadBodyFile(name, file.get(), &why)) {
    bodyError_ = why;
    return false;
  }
  file_ = std::move(file);
  bodyName_ = name;
  bodyError_.clear();
  file_->Bind(this);
  return true;
}

std::uint32_t CreatureBody::ActionRandom(std::uint32_t n) { return GameRand(n, "CreatureBody", __LINE__); }

void CreatureBody::SetAnimationLength(int id, std::int32_t length) {
  if (!file_) return;
  auto set = [this](int i, std::int32_t l) {
    if (i >= 0 && i < kBodyAnimIds && file_->anims[static_cast<std::size_t>(i)])
      file_->anims[static_cast<std::size_t>(i)]->duration = l > 0 ? l : 1;
  };
  // The drawn body's groups: the dance loops each by its multiplier.
  if (id == 147) {
    for (int i = 0; i < 7; ++i) set(147 + i, length * keys.danceMultipliers[static_cast<std::size_t>(i)]);
    return;
  }
  set(id, length);
}

// Stand-in: the "Fart" row's effect lines, smoke plume and reaction are not made (the loop makes a dropping
// whatever the action), and the mind's dropping values and timers are not kept. Replaced by: the creature's
// effect lines and smoke plume and the mind's counters.
void CreatureBody::MakeDropping() {
  const TW3DVector anus = GetArsePosition();
  const MapCoords at = MapCoords::FromWorldWithHeight(anus);
  const float angle = GameFloatRand(6.2831855f, "CreatureBody", __LINE__);
  MobileObject* poo = MobileObject::Create(at, &MobileObjectInfoTable()[5], creature_, angle, 1.5f * userSize);
  if (poo == nullptr) return;
  float s = 0.0f, c = 0.0f;
  GameSinCos(heading, &s, &c);
  const float velocity[3] = {-5.0f * s, 0.0f, 5.0f * c};
  const float spin[3] = {0.0f, 0.0f, 0.0f};
  poo->StartFlight(velocity, spin, creature_, 1, nullptr);
}

float CreatureBody::GroundHeight(float x, float z) const {
  return LandscapeHeightAt(static_cast<int32_t>(x * 65536.0f * 0.1f), static_cast<int32_t>(z * 65536.0f * 0.1f));
}

// Blinking is a look: its draws come from the quick generator.
std::uint32_t CreatureBody::Random(std::uint32_t n) { return GameQuickRand(n); }

void CreatureBody::ResetBody() {
  TW3DBodyCore::ResetBody();
  planner.Reset();
}

int CreatureBody::IsBusyForCarrying() const {
  return moveState == kBodyStateMoving || (moveState >= 14 && moveState <= 29) || (moveState >= 32 && moveState <= 34)
             ? 1
             : 0;
}

int CreatureBody::SetCarried(bool on) {
  if (!on) {
    isCarried = 0;
    return 1;
  }
  // Carried only when not in the player's hand and not busy.
  if (creature_ != nullptr && creature_->IsInHand() != 0) return 0;
  if (IsBusyForCarrying() != 0) return 0;
  isCarried = 1;
  return 1;
}

TW3DVector CreatureBody::GetLeadPoint(Object* living, float seconds) {
  TW3DVector at;
  living->position.ToWorld(&at);
  const float speed = ThingSpeed(living);
  if (speed > 0.1f) {
    const float h = living->GetAngle();
    at.x += speed * seconds * GameSin(h);
    at.z -= speed * seconds * GameCos(h);
  }
  return at;
}

int CreatureBody::IsPointFreeOfObstacles(const TW3DVector& point) {
  if (moveState == kBodyStateMoving) return 0;
  // The obstacles of the map block (8 x 8 cells) that holds the point.
  auto track = std::make_unique<LandscapeTrack>();
  track->Init();
  track->FillSquare(static_cast<int32_t>(point.x / kTrackSquareSize), static_cast<int32_t>(point.z / kTrackSquareSize));
  for (int32_t i = 0; i < track->ObstacleCount(); ++i) {
    const TrackCircle c = track->Obstacle(i);
    const float dx = point.x - c.x, dz = point.z - c.z;
    if (dx * dx + dz * dz < c.radius * c.radius) return 0;
  }
  return 1;
}

void CreatureBody::PushOutOfObstacles() {
  if (moveState == kBodyStateMoving || currentPose.empty()) return;
  TW3DVector sum{0.0f, 0.0f, 0.0f};
  int counted = 0;
  for (const TW3DMatrix& m : currentPose) {
    const TW3DVector bone{m.m[9], m.m[10], m.m[11]};
    if (CreatureIsPositionClear(bone, kCreaturePlaceRadius)) continue;
    const float d2 = DistanceSquaredXZ(bone, position);
    if (d2 <= 0.01f) continue;
    const float d = std::sqrt(d2);
    sum.x += (position.x - bone.x) / d;
    sum.z += (position.z - bone.z) / d;
    ++counted;
  }
  const float length2 = sum.x * sum.x + sum.z * sum.z;
  if (counted == 0 || length2 < 0.01f) return;
  const float want =
      static_cast<float>(counted) * kCreatureHeightAtScale1 * userSize / static_cast<float>(currentPose.size()) * 0.5f;
  const float length = std::sqrt(length2);
  const TW3DVector to{position.x + sum.x * want / length, position.y, position.z + sum.z * want / length};
  if (CreatureIsPositionClear(to, kCreaturePlaceRadius)) position = to;
}

void CreatureBody::StepLimbSpheres() {
  GMap* map = TheGameMap();
  if (limbSpheresOn == 0 || map == nullptr) return;
  const float moveLimit = 0.75f * userSize;
  for (TW3DLimbSphere& sphere : limbSphere) {
    const TW3DVector at = GetBonePosition(sphere.bone);
    const TW3DVector moved{at.x - sphere.centre.x, at.y - sphere.centre.y, at.z - sphere.centre.z};
    if (moved.x * moved.x + moved.y * moved.y + moved.z * moved.z <= moveLimit * moveLimit) continue;
    sphere.centre = at;
    MapCell* cell = map->GetCell(MapCoords::FromWorldWithHeight(at));
    if (cell == nullptr) continue;
    // Both of the cell's lists; a thrown thing leaves them, so the next is
    // taken first.
    for (Object* list : {cell->mobileHead, cell->fixedHead}) {
      for (Object* thing = list; thing != nullptr;) {
        Object* next = thing->GetNextInCell(cell);
        if (CreatureCanLimbsTouch(thing) != 0) {
          TW3DVector where;
          thing->position.ToWorld(&where);
          const float reach = thing->GetRadius();
          const float d2 = DistanceSquaredXZ(where, at);
          const bool walker = thing->IsVillager() != 0 || thing->AsLiving() != nullptr;
          const float velocity[3] = {7.0f * moved.x, 7.0f * moved.y, 7.0f * moved.z};
          const float spin[3] = {0.0f, 0.0f, 0.0f};
          if (walker) {
            const float r = reach + 0.3f * sphere.radius;
            if (d2 < r * r) thing->StartFlight(velocity, spin, creature_, 1, PlayerThrower());
          } else if (Abode* building = thing->AsAbode()) {
            // A building is struck where the sphere is, pushed by four times
            // the sphere's move.
            const float r = reach + sphere.radius;
            if (d2 < r * r && TouchesObjectMesh(at, sphere.radius, thing) != 0) {
              const TW3DVector push{4.0f * moved.x, 4.0f * moved.y, 4.0f * moved.z};
              StrikeBuilding(building, &at, &push, 1);
            }
          } else {
            const float r = reach + 0.3f * sphere.radius;
            if (d2 < r * r && TouchesObjectMesh(at, sphere.radius, thing) != 0)
              thing->StartFlight(velocity, spin, creature_, 1, PlayerThrower());
          }
        }
        thing = next;
      }
    }
  }
}

void CreatureBody::PlayTurnCues() {
  footfallFlag = 0;
  for (int32_t i = 0; i < cueCount; ++i) {
    const TW3DBodyCue& cue = cueQueue[static_cast<std::size_t>(i)];
    if (cue.a >= 3 && cue.a <= 5) {
      const int32_t right = keys.rightFoot, left = GetMirrorBone(right);
      if (right < 0 || right >= BoneCount()) continue;
      TW3DVector foot = GetBonePosition(right);
      if (left >= 0 && left < BoneCount()) {
        const TW3DVector other = GetBonePosition(left);
        if (other.y < foot.y) foot = other;
      }
      if (foot.y < 1.0f) {
        footfallFlag = 1;
        footfallAt = foot;
      }
    }
  }
}

void CreatureBody::Update(int32_t ms) {
  // A shake pulls the body towards the hand of its creature's player (the
  // player's active hand), or nowhere without one.
  TW3DVector shakeTarget = position;
  if (creature_ != nullptr && creature_->Owner() != nullptr) {
    TW3DVector hand{};
    if (CreatureOwnerHandPoint(*creature_, &hand)) shakeTarget = hand;
  }
  StepFrame(ms, shakeTarget);
  PlayTurnCues();
  StepLimbSpheres();
  // A held creature hangs at this body's hand, until it leaves the game.
  if (heldCreature != nullptr && (heldCreature->flags & kThingRemoved) != 0) heldCreature = nullptr;
  if (heldCreature != nullptr) {
    CreatureBody& held = heldCreature->body;
    const std::int32_t hand = mirrored != 0 ? GetMirrorBone(keys.rightHand) : keys.rightHand;
    TW3DVector grip = position;
    if (hand >= 0 && hand < BoneCount()) Skeleton().GroupCentre(currentPose.data(), &grip, hand);
    held.position = grip;
    held.ComposePose();
  }
}

void CreatureBody::Archive(GameArchive& ar) {
  for (float* v : {&currentSpeed, &requiredHeading, &bodyTurnRate, &lookHeadingRate, &lookRelativeHeading,
                   &lookPitchRate, &lookRelativePitch, &shakeIntensity, &idlePeriod, &idlePeriodTarget, &morphWeightA,
                   &morphWeightB, &morphWeightC, &builtWeightA, &builtWeightB})
    ar.Field(*v);
  for (TW3DBodySpring& s : wobble) {
    ar.Vector(s.position);
    ar.Vector(s.velocity);
  }
  ar.Vector(wobbleTarget);
  ar.Field(wobbleActive);
  ar.Vector(lookPoint);
  // The blink is a look drawn from the quick generator: not saved, it starts
  // its cycle again after a load.
  for (int32_t* v : {&walkState, &currentAnim, &reverseAnim, &mirrored, &individualAnim, &individualTime,
                     &faceExpression, &wantedFaceExpression, &faceTimeLeft, &facePosition, &poseFrozen, &marksClock,
                     &fastAgeing, &handFlag, &isCarried, &limbSpheresOn, &noVariance, &doubleSpeed})
    ar.Field(*v);
  for (std::size_t l = 0; l < 4; ++l) {
    ar.Field(layerAnim[l]);
    ar.Field(layerUsed[l]);
    ar.Field(cycleTime[l]);
    ar.Field(layerWeight[l]);
  }
  for (TW3DLimbSphere& sphere : limbSphere) {
    ar.Vector(sphere.centre);
    ar.Field(sphere.radius);
    ar.Field(sphere.bone);
  }
  // The marks: two counts (0..1024) and their words.
  ar.Field(marks.bloodCount);
  ar.Field(marks.otherCount);
  if (ar.Reading() && (marks.bloodCount > kBodyMarks || marks.otherCount > kBodyMarks)) {
    ar.Fail("creature body marks count above 1024");
    marks.bloodCount = marks.otherCount = 0;
    return;
  }
  for (std::uint32_t i = 0; i < marks.bloodCount; ++i) ar.Field(marks.blood[i]);
  for (std::uint32_t i = 0; i < marks.otherCount; ++i) ar.Field(marks.other[i]);
  if (ar.Since(kSaveFormatCreatureBodyActions)) ArchiveActions(ar);
  if (ar.Since(kSaveFormatCreaturePose)) {
    ArchivePose(ar, currentPose, "creature body pose");
    if (poseFrozen != 0) ArchivePose(ar, frozenPose, "creature body frozen pose");
  }
  if (!ar.Reading()) return;
  const auto finite = [](float v) { return v == v && v - v == 0.0f; };
  bool ok = finite(shakeIntensity) && finite(idlePeriod) && idlePeriod >= 0.0f && finite(lookRelativeHeading) &&
            finite(lookRelativePitch);
  for (const std::vector<TW3DMatrix>* pose : {&currentPose, &frozenPose})
    for (const TW3DMatrix& m : *pose)
      for (float v : m.m) ok = ok && finite(v);
  for (const TW3DBodySpring& s : wobble)
    ok = ok && finite(s.position.x) && finite(s.position.y) && finite(s.position.z) && finite(s.velocity.x) &&
         finite(s.velocity.y) && finite(s.velocity.z);
  if (!ok) ar.Fail("creature body state is not a number");
}

// The bones' matrices as the last turn composed them: the next turn's steps
// read them before it composes its own. Kept only for a body of as many
// bones as the saved one (another body file would have others).
void CreatureBody::ArchivePose(GameArchive& ar, std::vector<TW3DMatrix>& pose, const char* what) {
  auto bones = static_cast<int32_t>(pose.size());
  ar.Field(bones);
  if (ar.Reading() && ar.Ok() && bones != BoneCount()) {
    ar.Fail(std::string(what) + " has " + std::to_string(bones) + " bones, the body " + std::to_string(BoneCount()));
    return;
  }
  if (ar.Reading()) pose.resize(static_cast<std::size_t>(BoneCount()));
  for (TW3DMatrix& m : pose) ar.Fields(m.m);
}

void CreatureBody::ArchiveActions(GameArchive& ar) {
  for (int32_t* v : {&finishRequested, &turnSide, &pendingTurn, &eyelidState, &dropCounter, &objectActionStatus,
                     &fightMove, &mirrorStomp, &catchOutOfReach, &hasHeldObject, &turnDone, &blendFirst, &blendSecond,
                     &blendLength, &fidgetTimer, &fidgeted, &lookAheadTimer, &routeChanged, &routeStart, &walkFlags_, &timing, &timingMode})
    ar.Field(*v);
  for (float* v : {&idlePhase, &pendingTurnHeading, &reachLR, &reachLRFar, &reachBF, &throwFlightTime, &throwZR,
                   &throwYR, &kissBlend, &blendFraction, &lastPlannerHeading, &stoppingDistance, &walkNear_, &walkFar_, &timingBlend})
    ar.Field(*v);
  for (TW3DVector* v : {&reachPoint, &throwTarget, &lookAhead, &walkGoal_, &arenaCentre}) ar.Vector(*v);
  ar.Field(arenaRadius);
  ar.Field(moveStrength);
  ar.Field(fightMoveTimer);
  ar.Thing(actionTarget);
  ar.Thing(heldObject);
  // The opponent's body as its creature.
  auto* opponentBody = dynamic_cast<CreatureBody*>(fightOpponent);
  Creature* opponent = opponentBody != nullptr ? opponentBody->GetCreature() : nullptr;
  ar.Thing(opponent);
  if (ar.Reading()) fightOpponent = opponent != nullptr ? &opponent->body : nullptr;
  // The strikes' reach points are worked out from the body when its fight
  // starts and are not saved: a body loaded in a fight works them out again,
  // or its strikes would miss what they hit before the save.
  if (ar.Reading() && fightOpponent != nullptr) UpdateFightMovePoints();
  if (ar.Reading() && blendFirst >= 0) {
    const int32_t length = blendLength;
    if (blendFirst >= kBodyAnimIds || blendSecond < 0 || blendSecond >= kBodyAnimIds) {
      ar.Fail("creature body blend animation out of range");
      FreeBlend();
    } else if (MakeBlend(blendFirst, blendSecond, blendFraction)) {
      blend_->duration = length;
      blendLength = length;
    }
  }
  // The route: its store and the walked route (the follower never keeps a
  // running search from one turn to the next).
  int32_t hasRoute = 0;
  TrackFollower::Record record;
  if (!ar.Reading() && follower_ && follower_->Save(&record)) hasRoute = 1;
  ar.Field(hasRoute);
  if (hasRoute == 0) {
    if (ar.Reading() && follower_) follower_->Place({position.x, position.z}, GetWorldHalfLength());
    return;
  }
  if (ar.Reading()) EnsureFollower();
  track_->Archive(ar);
  for (float* v : {&record.position.x, &record.position.z, &record.routeEnd.x, &record.routeEnd.z,
                   &record.destination.x, &record.destination.z, &record.speed, &record.distance, &record.topSpeed,
                   &record.heading, &record.radius, &record.step, &record.hitLimit, &record.arrival, &record.costLimit})
    ar.Field(*v);
  for (int32_t* v : {&record.state, &record.routeTaken, &record.pending, &record.first}) ar.Field(*v);
  int32_t count = static_cast<int32_t>(record.segments.size());
  ar.Field(count);
  if (ar.Reading() && (count < 0 || count > 4096)) {
    ar.Fail("creature route segment count out of range");
    return;
  }
  record.segments.resize(static_cast<std::size_t>(count));
  for (TrackSegment& seg : record.segments) {
    for (float* v : {&seg.from.x, &seg.from.z, &seg.to.x, &seg.to.z, &seg.cumulative}) ar.Field(*v);
    for (int32_t* v : {&seg.obstacle, &seg.side, &seg.searchFlag, &seg.kind}) ar.Field(*v);
    if (ar.Reading() && (seg.obstacle < -1 || seg.obstacle >= track_->ObstacleCount())) {
      ar.Fail("creature route segment obstacle out of range");
      return;
    }
  }
  if (ar.Reading()) {
    if (record.first < -1 || record.first >= count || record.state < 0 || record.state > 6) {
      ar.Fail("creature route state out of range");
      return;
    }
    // An arc needs the segment before it (its obstacle's rounding).
    for (int32_t i = 0; i < count; ++i)
      if (record.segments[static_cast<std::size_t>(i)].kind == TrackSegment::kArc && i == 0) {
        ar.Fail("creature route starts with an arc");
        return;
      }
    follower_->Restore(record);
  }
}
