/*
 * Keeps small figures of a temple's worshippers strolling over a triangle mesh and draws them with
 * their villagers' own meshes. CitadelWalkMesh turns raw geometry into merged corners and
 * neighbour links, and picks random points on it. CitadelPeopleList adds and prunes people from
 * the worship sites; Update moves them between standing and walking, and Arrive chooses the next
 * target through the neighbour links. Draw places and animates the figures, and also sets the
 * walking speed that the next Update uses.
 */
#include "game/world/display/citadelpeople.h"

#include <cmath>
#include <cstring>

#include "game/core/kernel/gdata.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/people/villager.h"
#include "game/world/temple/citadel.h"
#include "game/world/temple/worshipsite.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/camera/camera.h"
#include "tw3dlib/mesh/mesh.h"
#include "tw3dlib/object/object.h"

namespace {

// The animations of the game's table the people show.
constexpr int32_t kStandAnimation = 385;
constexpr int32_t kMaleWalkAnimation = 427;
constexpr int32_t kFemaleWalkAnimation = 431;
// The point list's frames (the mesh's tagged records: a 48-byte frame, a
// word and a mask word).
constexpr int32_t kPointRecordBytes = 56;
constexpr uint32_t kMeshHasPointList = 0x800000u;

// The angle starts at +x and grows towards +z, so cos goes with x and sin with z, as Arrive relies
// on.
float Atan2Heading(const TW3DVector& from, const TW3DVector& to) { return std::atan2(to.z - from.z, to.x - from.x); }

// Sets two angles for the same direction: `heading` steers the choice of the next target in
// Arrive, `facing` turns the drawn object. Call it after each change of position or target, or the
// person walks one way and looks another.
void Face(CitadelPerson* p) {
  p->heading = Atan2Heading(p->position, p->target);
  const TW3DVector d{p->target.x - p->position.x, p->target.y - p->position.y, p->target.z - p->position.z};
  p->facing = d.GetHeading();
}

TW3DVector Lerp(const TW3DVector& a, const TW3DVector& b, float f) {
  return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
}

}  // namespace

// ---- the walk mesh ----

bool CitadelWalkMesh::Build(const TW3DVector* positions, int32_t positionCount, const uint16_t (*tris)[3],
                            int32_t triangleCount, const Frame* frames, int32_t frameCount) {
  // With null frames the earlier roomFrames stay. A frame list with no entries is refused before
  // Free, so the old mesh survives that failure; the failures further down leave the mesh empty.
  if (frames != nullptr) {
    if (frameCount <= 0) return false;
    for (int32_t i = 0; i < 3 && i < frameCount; ++i) roomFrames[i] = frames[i];
  }
  Free();
  if (positions == nullptr || tris == nullptr || triangleCount <= 0) return false;
  vertices.reserve(static_cast<size_t>(positionCount));
  triangles.resize(static_cast<size_t>(triangleCount));
  for (int32_t t = 0; t < triangleCount; ++t)
    for (int32_t c = 0; c < 3; ++c) {
      const uint16_t source = tris[t][c];
      if (source >= positionCount) {
        // A corner outside the block: the mesh is not a walk mesh.
        Free();
        return false;
      }
      const TW3DVector& p = positions[source];
      // Corners at exactly the same place are merged into one index. The neighbour search compares
      // indices, so without this two triangles with separate copies of a shared corner would count
      // as unconnected.
      int32_t found = -1;
      for (size_t i = 0; i < vertices.size() && found < 0; ++i)
        if (vertices[i].x == p.x && vertices[i].y == p.y && vertices[i].z == p.z) found = static_cast<int32_t>(i);
      if (found < 0) {
        found = static_cast<int32_t>(vertices.size());
        vertices.push_back(p);
      }
      triangles[static_cast<size_t>(t)].corner[c] = found;
    }
  // Neighbour k: the first triangle that holds the directed edge from
  // corner k + 2 to corner k + 1 as one of its own (the other side of the
  // edge in a mesh wound alike).
  for (Triangle& tri : triangles)
    for (int32_t k = 0; k < 3; ++k) {
      const int32_t from = tri.corner[(k + 2) % 3], to = tri.corner[(k + 1) % 3];
      tri.neighbour[k] = -1;
      for (size_t o = 0; o < triangles.size() && tri.neighbour[k] < 0; ++o)
        for (int32_t e = 0; e < 3; ++e)
          if (triangles[o].corner[e] == from && triangles[o].corner[(e + 1) % 3] == to) {
            tri.neighbour[k] = static_cast<int32_t>(o);
            break;
          }
    }
  return true;
}

// Takes the geometry from the first primitive of the first part only. A mesh without one hands
// over zero triangles, and the other Build answers false.
bool CitadelWalkMesh::Build(const TW3DMesh& mesh) {
  std::vector<Frame> frames;
  const bool hasList = (mesh.flags & kMeshHasPointList) != 0 && mesh.anchors != nullptr;
  if (hasList)
    for (int32_t i = 0; i < mesh.anchorCount && i < 3; ++i) {
      Frame f{};
      // Copies the 12 floats at the start of each 56-byte record and leaves its last 8 bytes.
      std::memcpy(f.data(), mesh.anchors + static_cast<size_t>(i) * kPointRecordBytes, sizeof(float) * 12);
      frames.push_back(f);
    }
  const TW3DPrimitive* block = nullptr;
  if (mesh.partCount > 0 && mesh.parts != nullptr && mesh.parts[0] != nullptr && mesh.parts[0]->primitiveCount > 0)
    block = mesh.parts[0]->primitives[0];
  std::vector<TW3DVector> positions;
  std::vector<std::array<uint16_t, 3>> tris;
  if (block != nullptr) {
    for (int32_t i = 0; i < block->vertexCount; ++i)
      positions.push_back({block->vertices[i].x, block->vertices[i].y, block->vertices[i].z});
    for (int32_t i = 0; i < block->triangleCount; ++i)
      tris.push_back({block->triangles[i].v[0], block->triangles[i].v[1], block->triangles[i].v[2]});
  }
  // The cast below reads the arrays as plain uint16_t[3] rows, which only works while both have
  // the same size.
  static_assert(sizeof(std::array<uint16_t, 3>) == sizeof(uint16_t[3]));
  return Build(positions.data(), static_cast<int32_t>(positions.size()),
               reinterpret_cast<const uint16_t(*)[3]>(tris.data()), static_cast<int32_t>(tris.size()),
               hasList ? frames.data() : nullptr, hasList ? static_cast<int32_t>(frames.size()) : 0);
}

bool CitadelWalkMesh::Load(const char* path) {
  TW3DMesh* mesh = TW3DMesh::Load(path, 1);
  if (mesh == nullptr) return false;
  const bool built = Build(*mesh);
  // Build has copied all it keeps, so the loaded mesh can be released whether or not it succeeded.
  TW3DMesh::Release(mesh);
  return built;
}

// Leaves roomFrames alone; only the geometry goes.
void CitadelWalkMesh::Free() {
  vertices.clear();
  triangles.clear();
}

int32_t CitadelWalkMesh::RandomTriangle() const {
  return Empty() ? -1 : static_cast<int32_t>(GameQuickRand(static_cast<uint32_t>(triangles.size())));
}

TW3DVector CitadelWalkMesh::RandomPointInTriangle(int32_t t) const {
  if (t < 0 || t >= TriangleCount()) return {0.0f, 0.0f, 0.0f};
  const Triangle& tri = triangles[static_cast<size_t>(t)];
  const TW3DVector& a = vertices[static_cast<size_t>(tri.corner[0])];
  const TW3DVector& b = vertices[static_cast<size_t>(tri.corner[1])];
  const TW3DVector& c = vertices[static_cast<size_t>(tri.corner[2])];
  const float r1 = GameQuickFloatRand(1.0f);
  // r2 is drawn from what r1 leaves, so the two never sum above 1 and the point stays inside: r1 =
  // 0.75 leaves at most 0.25. The spread is uneven, denser towards the second corner.
  const float r2 = GameQuickFloatRand(1.0f - r1);
  return {a.x + r1 * (b.x - a.x) + r2 * (c.x - a.x), a.y + r1 * (b.y - a.y) + r2 * (c.y - a.y),
          a.z + r1 * (b.z - a.z) + r2 * (c.z - a.z)};
}

TW3DVector CitadelWalkMesh::RandomPointOnEdge(int32_t t, int32_t k) const {
  if (t < 0 || t >= TriangleCount() || k < 0 || k > 2) return {0.0f, 0.0f, 0.0f};
  const Triangle& tri = triangles[static_cast<size_t>(t)];
  // These two corners bound the edge shared with neighbour k, so a point here belongs to both
  // triangles.
  const TW3DVector& p = vertices[static_cast<size_t>(tri.corner[(k + 1) % 3])];
  const TW3DVector& q = vertices[static_cast<size_t>(tri.corner[(k + 2) % 3])];
  return Lerp(p, q, GameQuickFloatRand(1.0f));
}

// A flat hexagon of radius 6, cut into six triangles round the centre, each linked to the one
// before and the one after it.
void BuildStandInWalkMesh(CitadelWalkMesh* mesh) {
  if (mesh == nullptr) return;
  // The centre, then six corners round it (counter-clockwise seen from above).
  TW3DVector points[7] = {{0.0f, 0.0f, 0.0f}};
  for (int32_t i = 0; i < 6; ++i) {
    const float a = static_cast<float>(i) * 1.04719755f;
    points[i + 1] = {6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a)};
  }
  uint16_t tris[6][3];
  for (uint16_t i = 0; i < 6; ++i) {
    tris[i][0] = 0;
    tris[i][1] = static_cast<uint16_t>(i + 1);
    // The last triangle closes on corner 1. All six are wound alike, which the directed-edge
    // search in Build needs.
    tris[i][2] = static_cast<uint16_t>(i == 5 ? 1 : i + 2);
  }
  // Frames 0 and 2 bound the creature's place, frame 1 is the fire's.
  CitadelWalkMesh::Frame frames[3] = {};
  const float at[3][3] = {{-4.0f, 0.0f, 2.0f}, {0.0f, 0.0f, -4.0f}, {4.0f, 0.0f, 2.0f}};
  for (int32_t i = 0; i < 3; ++i) {
    // Nine numbers for unturned axes, then the position.
    frames[i] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, at[i][0], at[i][1], at[i][2]};
  }
  mesh->Build(points, 7, tris, 6, frames, 3);
}

// ---- the people ----

CitadelPerson* CitadelPeopleList::Find(const Villager* villager) const {
  for (CitadelPerson* p : people_)
    if (p->villager == villager) return p;
  return nullptr;
}

// The list owns the person it makes, and RemoveVillager deletes it. Null comes back for a null or
// inactive villager, a full list or an empty mesh; a villager already listed gets the existing
// entry while there is room.
CitadelPerson* CitadelPeopleList::Add(Villager* villager) {
  if (villager == nullptr || Count() >= kMaxPeople || villager->IsActive() == 0) return nullptr;
  if (CitadelPerson* known = Find(villager)) return known;
  if (mesh_ == nullptr || mesh_->Empty()) return nullptr;
  auto* p = new CitadelPerson();
  p->villager = villager;
  p->isMale = villager->IsFemale() == 0;
  p->scale = villager->GetScale() > 0.0f ? villager->GetScale() : 1.0f;
  p->state = kStanding;
  p->speed = 1.0f;
  p->stateTime = 0.0f;
  // The first stand lasts only a tenth of a second, so a new person sets off almost at once; later
  // stands get their length in Update.
  p->stateDuration = 0.1f;
  p->animFrame = 0;
  p->stayInside = 0;
  p->triangle = p->targetTriangle = mesh_->RandomTriangle();
  p->position = mesh_->RandomPointInTriangle(p->triangle);
  p->target = mesh_->RandomPointInTriangle(p->triangle);
  Face(p);
  people_.insert(people_.begin(), p);
  return p;
}

// Stops at the first match, which is enough because Add keeps one entry per villager. The villager
// is only compared here, while the person and its display object are released.
void CitadelPeopleList::RemoveVillager(const Villager* villager) {
  for (size_t i = 0; i < people_.size(); ++i) {
    if (people_[i]->villager != villager) continue;
    CitadelPerson* p = people_[i];
    people_.erase(people_.begin() + static_cast<std::ptrdiff_t>(i));
    if (p->display != nullptr) p->display->Release();
    delete p;
    return;
  }
}

void CitadelPeopleList::Clear() {
  while (!people_.empty()) RemoveVillager(people_.front()->villager);
}

// Can be called again at any time: Add does not list a villager twice.
void CitadelPeopleList::Fill(const Citadel& temple) {
  for (WorshipSite* site : temple.worshipSites) {
    if (site == nullptr) continue;
    for (Villager* v : site->worshippers) Add(v);
  }
}

// Drops everyone who is on no worship site's list; a null temple therefore empties the list. The
// walk goes backwards because RemoveVillager erases the entry being looked at.
void CitadelPeopleList::Prune(const Citadel* temple) {
  for (size_t i = people_.size(); i-- > 0;) {
    const Villager* v = people_[i]->villager;
    bool listed = false;
    if (temple != nullptr)
      for (WorshipSite* site : temple->worshipSites)
        if (site != nullptr)
          for (Villager* w : site->worshippers) listed = listed || w == v;
    if (!listed) RemoveVillager(v);
  }
}

// Ends one leg of the walk and picks the next. Legs alternate through stayInside: one leads to an
// edge of the current triangle or a point within it, the next to a point inside the triangle just
// reached. The heading is still that of the finished leg, so people tend to keep going forward.
void CitadelPeopleList::Arrive(CitadelPerson* p) {
  p->position = p->target;
  // A target of -1 comes from an edge without a neighbour; its point lay in the current triangle,
  // so the person remains there.
  if (p->targetTriangle >= 0) p->triangle = p->targetTriangle;
  if (p->triangle < 0) p->triangle = p->targetTriangle = mesh_->RandomTriangle();
  const CitadelWalkMesh::Triangle& here = mesh_->triangles[static_cast<size_t>(p->triangle)];
  const float sn = std::sin(p->heading), cs = std::cos(p->heading);
  TW3DVector points[4];
  float weights[4];
  // Slots 0..2 are the neighbours, slot 3 the triangle the person is in.
  int32_t candidates[4] = {here.neighbour[0], here.neighbour[1], here.neighbour[2], p->triangle};
  for (int32_t i = 0; i < 4; ++i) {
    if (candidates[i] < 0) {
      points[i] = mesh_->RandomPointInTriangle(p->triangle);
      // A missing neighbour gets almost no weight, yet its point is valid in case it is drawn.
      weights[i] = 0.0001f;
      continue;
    }
    // The best of four tries ahead along the heading.
    float best = -1.0f;
    for (int32_t attempt = 0; attempt < 4; ++attempt) {
      const TW3DVector q = p->stayInside == 0 && i < 3 ? mesh_->RandomPointOnEdge(p->triangle, i)
                                                        : mesh_->RandomPointInTriangle(candidates[i]);
      // The distance along the heading, cubed, favours points far ahead: 3 units ahead weighs 27,
      // 2 units 8. Anything under 1, points behind included, is lifted to 1 and so keeps a chance.
      const float ahead = (q.z - p->position.z) * sn + (q.x - p->position.x) * cs;
      float w = ahead * ahead * ahead;
      if (w < 1.0f) w = 1.0f;
      if (w > best) {
        best = w;
        points[i] = q;
      }
    }
    weights[i] = best;
  }
  int32_t chosen = 3;
  if (p->stayInside == 0) {
    // A weighted draw. With weights 27, 1, 0.0001 and 8 and r = 30, the first three are subtracted
    // in turn and slot 3 is chosen. The loop stops at 3, so a rounding remainder cannot run past
    // the array.
    float r = GameQuickFloatRand(weights[0] + weights[1] + weights[2] + weights[3]);
    chosen = 0;
    while (chosen < 3 && r >= weights[chosen]) {
      r -= weights[chosen];
      ++chosen;
    }
  }
  p->stayInside = p->stayInside == 0 ? 1 : 0;
  p->target = points[chosen];
  p->targetTriangle = candidates[chosen];
  Face(p);
}

void CitadelPeopleList::Update(float seconds) {
  // A villager no longer active (dead, removed) is shown no more.
  for (size_t i = people_.size(); i-- > 0;)
    if (people_[i]->villager == nullptr || people_[i]->villager->IsActive() == 0) RemoveVillager(people_[i]->villager);
  if (mesh_ == nullptr || mesh_->Empty()) return;
  for (CitadelPerson* p : people_) {
    p->stateTime += seconds;
    int32_t next = p->state;
    if (p->state == kWalking) {
      const TW3DVector d{p->target.x - p->position.x, p->target.y - p->position.y, p->target.z - p->position.z};
      const float h = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      const float step = seconds * p->speed;
      // The step is cut at the target, so nobody overshoots. A distance of zero takes the first
      // branch too and is never a divisor.
      const float f = step >= h ? 1.0f : step / h;
      if (h >= 0.001f) p->position = {p->position.x + f * d.x, p->position.y + f * d.y, p->position.z + f * d.z};
      if (h < 0.001f || f >= 0.999f) {
        Arrive(p);
        // One arrival in five ends in a stand; otherwise the walk goes on with the new target.
        if (GameQuickFloatRand(1.0f) < 0.2f) next = kStanding;
      }
    } else if (p->stateTime > p->stateDuration) {
      next = kWalking;
    }
    if (next != p->state) {
      p->state = next;
      p->stateTime = 0.0f;
      p->animFrame = 0;
      // Between 2 and 4 seconds. Only standing looks at it, since a walk ends on arrival and not
      // by time.
      p->stateDuration = 2.0f + GameQuickFloatRand(2.0f);
    }
  }
}

void CitadelPeopleList::Draw(bool secondPass, int32_t frameMs) {
  for (CitadelPerson* p : people_) {
    float sx = 0.0f, sy = 0.0f, depth = 0.0f;
    if (TW3DCamera::ProjectToScreenF(p->position, &sx, &sy, &depth) != 2) continue;
    // True for depths below 249.5: (249.5 - 200) x 0.02 is 0.99. Farther people are not drawn.
    if (!(1.0f - (depth - 200.0f) * 0.02f > 0.01f)) continue;
    if (p->display == nullptr) {
      DisplayObject* own = p->villager != nullptr ? p->villager->GetDisplayObject() : nullptr;
      TW3DObject* shown = own != nullptr ? ObjectDisplay::EngineObject(own) : nullptr;
      // The figure borrows its mesh from the villager's own drawn object. Until that exists the
      // person walks unseen, and each Draw tries again.
      if (shown == nullptr || shown->GetMesh() == nullptr) continue;
      p->display = TW3DObject::Create(2);
      if (p->display == nullptr) continue;
      p->display->SetMesh(shown->GetMesh());
      p->display->matrix = shown->matrix;
    }
    const int32_t index =
        p->state == kStanding ? kStandAnimation : (p->isMale ? kMaleWalkAnimation : kFemaleWalkAnimation);
    const int32_t count = TW3DAnim::PackCount();
    // An index past the end of the pack falls back to animation 0, and an empty pack gives no
    // animation.
    TW3DAnim* anim = count > 0 ? TW3DAnim::PackAnim(index < count ? index : 0) : nullptr;
    p->display->SetPosAngleScale(p->position, {p->facing, 0.0f, 0.0f}, p->scale);
    if (p->display->GetAnimation() != anim) p->display->SetAnimation(anim);
    if (anim != nullptr && anim->duration > 0) {
      // Ground covered per second, so that Update moves the person in step with the animation: 2
      // units in 1600 ms at scale 1 give 1.25. A person not drawn keeps the last speed, which
      // starts at 1.
      p->speed = anim->travelDistance * 1000.0f / static_cast<float>(anim->duration) * p->scale;
      p->animFrame += frameMs;
      // A cyclic animation wraps, so 1700 ms of 1600 becomes 100; any other holds its end.
      if ((anim->flags & TW3DAnim::kCyclic) != 0) p->animFrame %= anim->duration;
      else if (p->animFrame > anim->duration) p->animFrame = anim->duration;
    }
    p->display->SetFrame(p->animFrame);
    TW3DObject::UpdateLighting(p->display, secondPass ? 0xFF606060u : 0xFFE0E0E0u, 0);
    p->display->Render();
  }
}
