// The people inside the temple: while the local player is in the temple's
// interior, the villagers who worship at its worship sites walk about over
// a walk mesh there, stop now and then and walk on, drawn with their own
// meshes in their walking or standing animations.
//
// The walk mesh is one mesh file's first geometry block: its distinct
// corner positions and, per triangle, its three corners and the three
// triangles beyond its edges (neighbour k lies across the edge opposite
// corner k, -1 for an open edge). The same file's point list gives the
// creature room its three fixed frames.
//
// Contract: main thread, the temple's frame. LOCAL ONLY: the people are
// this machine's picture of its own temple; their choices draw from the
// unlogged generator (GameQuickRand), nothing is saved and nothing feeds
// the game state. The list owns its people and their engine objects; the
// villagers are the game's (a person never outlives its villager: the list
// is cleared when the player leaves the interior, and a villager no longer
// active is dropped on the next step).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tw3dlib/maths/vector.h"

class Citadel;
class Villager;
struct TW3DMesh;
struct TW3DObject;

class CitadelWalkMesh {
 public:
  struct Triangle {
    int32_t corner[3] = {-1, -1, -1};
    int32_t neighbour[3] = {-1, -1, -1};
  };
  // A 3 x 3 rotation followed by a translation.
  using Frame = std::array<float, 12>;

  // The mesh's first geometry block, its corners merged by exact equality;
  // with a point list, its first three frames become the room frames (a
  // mesh with an empty point list builds nothing). False when nothing was
  // built.
  bool Build(const TW3DMesh& mesh);
  // The same from plain arrays (`frames` null: no point list; `frameCount`
  // 0: an empty one). Frames beyond the list's own are left as they were.
  bool Build(const TW3DVector* positions, int32_t positionCount, const uint16_t (*triangles)[3],
             int32_t triangleCount, const Frame* frames, int32_t frameCount);
  // The file through the mesh loader, released after the build; false when
  // it cannot be read or builds nothing.
  bool Load(const char* path);
  void Free();

  bool Empty() const { return triangles.empty(); }
  int32_t TriangleCount() const { return static_cast<int32_t>(triangles.size()); }
  int32_t RandomTriangle() const;
  // A random point of triangle t: A + r1 (B - A) + r2 (C - A), r1 in 0..1,
  // r2 in 0..(1 - r1).
  TW3DVector RandomPointInTriangle(int32_t t) const;
  // A random point of the edge that neighbour k shares: from corner
  // (k + 1) mod 3 to corner (k + 2) mod 3.
  TW3DVector RandomPointOnEdge(int32_t t, int32_t k) const;

  std::vector<TW3DVector> vertices;
  std::vector<Triangle> triangles;
  Frame roomFrames[3] = {};
};

// The walk mesh's file in the temple's interior.
inline constexpr char kCitadelWalkMeshFile[] = "data\\citadel\\engine\\movement.t3d";

// The floor the people walk while the temple's own interior (its mesh
// files) is not part of our world: a hexagon of six triangles, 12 units
// across, wound alike, with the creature room's three frames on it.
void BuildStandInWalkMesh(CitadelWalkMesh* mesh);

struct CitadelPerson {
  Villager* villager = nullptr;
  bool isMale = false;
  float scale = 1.0f;
  TW3DObject* display = nullptr;  // the person's animated engine object (owned)
  TW3DVector position{0.0f, 0.0f, 0.0f};
  TW3DVector target{0.0f, 0.0f, 0.0f};
  int32_t triangle = -1;
  int32_t targetTriangle = -1;  // -1: the target lies on an open edge
  int32_t stayInside = 0;
  float speed = 1.0f;  // world units a second
  float stateTime = 0.0f;
  float stateDuration = 0.1f;
  float heading = 0.0f;  // atan2 of the walk's z and x
  float facing = 0.0f;   // the display's heading of the walk
  int32_t state = 1;     // 0 walking, 1 standing
  int32_t animFrame = 0;
};

class CitadelPeopleList {
 public:
  static constexpr int32_t kMaxPeople = 32;
  static constexpr int32_t kWalking = 0;
  static constexpr int32_t kStanding = 1;

  explicit CitadelPeopleList(const CitadelWalkMesh* mesh) : mesh_(mesh) {}
  ~CitadelPeopleList() { Clear(); }
  CitadelPeopleList(const CitadelPeopleList&) = delete;
  CitadelPeopleList& operator=(const CitadelPeopleList&) = delete;

  // Null when 32 people are listed, the villager is not active or there is
  // no walk mesh; the villager's person when it is listed already; else a
  // new person at the head, standing at a random point of a random
  // triangle and facing another point of it.
  CitadelPerson* Add(Villager* villager);
  CitadelPerson* Find(const Villager* villager) const;
  void RemoveVillager(const Villager* villager);
  // Every person, first to last.
  void Clear();
  // The registered worshippers of each worship site of the temple, slots 0
  // to 5 and each site's worshippers in list order.
  void Fill(const Citadel& temple);
  // Drops the people whose villagers no longer worship at the temple (or
  // every person without a temple). Only the sites' lists are compared, so
  // a villager already gone is never touched.
  void Prune(const Citadel* temple);

  // One frame of `seconds`: each person walks on, arrives and chooses its
  // next point, or stands.
  void Update(float seconds);
  // Each person on screen in its animation (`secondPass`: the rooms'
  // darker pass with the objects' second drawing). Engine objects are made
  // here, on first drawing.
  void Draw(bool secondPass, int32_t frameMs);

  int32_t Count() const { return static_cast<int32_t>(people_.size()); }
  // Head first.
  const std::vector<CitadelPerson*>& People() const { return people_; }

 private:
  void Arrive(CitadelPerson* p);
  const CitadelWalkMesh* mesh_;
  std::vector<CitadelPerson*> people_;
};
