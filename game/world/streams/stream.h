// Streams and waterfalls. A stream is a river course laid on the land as a
// chain of points (world units), drawn as a row of stretched river meshes;
// animals and villagers drink at its points. A waterfall is a marker at a
// position. Both come from the land's set-up lines (CREATE_STREAM,
// CREATE_STREAM_POINT, CREATE_WATERFALL), and the streams are written back
// with the same lines.
// Contract: main (game) thread. GAME STATE: the game's stream list (newest
// first) and its points are per game and saved; the course's river-mesh
// placements are drawing only (LOCAL), rebuilt from the points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/kernel/gamething.h"
#include "game/core/kernel/mapcoords.h"
#include "game/world/things/object.h"
#include "tw3dlib/maths/vector.h"

class GameArchive;

class GStream final : public GameThing {
 public:
  static constexpr int32_t kSaveType = 71;
  // One river mesh covers this many world units of a segment.
  static constexpr float kMeshLength = 30.0f;

  // One placed river mesh of the drawn course (drawing only): the mesh
  // (0 the first river mesh, 1 the second), the segment's start point, its
  // heading and its length.
  struct CoursePiece {
    int32_t mesh = 0;
    TW3DVector at{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    float stretch = 1.0f;  // the first row's factor: length / kMeshLength
  };

  GStream();  // the save-game factory's form: listed, built when loaded
  explicit GStream(int32_t newNumber);
  ~GStream() override;

  // ---- the game's streams ----
  static GStream* ListHead();
  static int32_t ListCount();
  GStream* NextStream() const { return next_; }
  // The stream a set-up line names by its number (null: none).
  static GStream* ByNumber(int32_t number);
  // Builds every stream (after the set-up file is read).
  static void BuildAll();
  // The list's order in the game's record (the streams are saved there).
  static void ArchiveList(GameArchive& ar);
  // Removes every stream: the world's end.
  static void RemoveAll();

  // ---- the course ----
  void AddPoint(float x, float y, float z);
  // Counts the points, sets the segments (points - 1) and lays out the
  // course's river meshes.
  void Build();
  int32_t PointCount() const { return static_cast<int32_t>(points_.size()); }
  const TW3DVector& Point(int32_t i) const { return points_[static_cast<size_t>(i)]; }
  const std::vector<CoursePiece>& Course() const { return course_; }

  // The point of any stream nearest the position on the ground plane and
  // nearer than `limit` (a later point only when strictly nearer): `out`
  // gets it as a map position (its height above the ground there) and the
  // result is its stream. Null (out unchanged) when none is that near.
  static GStream* FindNearestPoint(const MapCoords& at, MapCoords* out, float limit);
  // Whether any stream has a point nearer than `limit`.
  static bool HasPointWithin(const MapCoords& at, float limit);
  // Removes the nearest point within `limit` from its stream (a stream
  // left without points removes itself); whether one was removed.
  static bool RemoveNearestPoint(const MapCoords& at, float limit);

  // CREATE_STREAM with this writing's running number, then one
  // CREATE_STREAM_POINT per point, once per writing pass.
  void WriteSetupLines(std::string* out, const MapCoords* offset);
  // Every stream of the list, numbered from 0. Answers 1.
  static int WriteAllSetupLines(std::string* out, const MapCoords* offset);

  const char* GetDebugName() override { return "Stream:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool deleteNow) override;
  void Archive(GameArchive& ar) override;
  void AfterLoad() override { Build(); }

  int32_t number = 0;
  int32_t segmentCount = 0;

 private:
  void Link();
  void Unlink();

  std::vector<TW3DVector> points_;
  std::vector<CoursePiece> course_;
  GStream* next_ = nullptr;
  bool listed_ = false;
};

// A waterfall: a marker object at a position, with no display; it stays
// when asked to go. A saved game keeps its place and the game's list of
// waterfalls.
class GWaterfall final : public Object {
 public:
  static constexpr int32_t kSaveType = 64;
  GWaterfall() = default;  // the save-game factory's form
  explicit GWaterfall(const MapCoords& at);
  // A waterfall at the position, kept by the game until the world ends.
  static GWaterfall* Create(const MapCoords& at);
  static int32_t Count();
  // The first of the game's waterfalls (null: none).
  static GWaterfall* First();
  // Deletes every waterfall: the world's end.
  static void DeleteAll();
  // The game's waterfalls in their list's order (the game's record keeps
  // them there).
  static void ArchiveList(GameArchive& ar);

  const char* GetDebugName() override { return "Waterfall:"; }
  int32_t GetSaveType() override { return kSaveType; }
  void Remove(bool /*deleteNow*/) override {}
  void Archive(GameArchive& ar) override;
  void AfterLoad() override;
  void InitDisplay(const MapCoords& /*at*/) override {}
  int WriteSetupLine(std::string* /*out*/, const MapCoords* /*offset*/) override { return 1; }
};
