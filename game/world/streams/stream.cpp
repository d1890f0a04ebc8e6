/*
 * Keeps the game's streams in a linked list and its waterfalls in a vector, both per game. A
 * stream links itself when constructed and leaves the list when removed or destroyed. Its points
 * are the source of the rest: Build derives the segment count and the river-mesh pieces from them
 * and has to run again after they change. The position queries walk the points of the listed
 * streams, and the set-up writer turns them back into land lines. Loading restores the points
 * first and builds the course afterwards.
 */
#include "game/world/streams/stream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/core/balance/inforecords.h"
#include "game/core/kernel/gamearchive.h"
#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/gameosfile.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/mapgeometry.h"
#include "tw3dlib/maths/angles.h"

namespace {

struct StreamListState {
  GStream* head = nullptr;
  int32_t count = 0;
  int32_t writing = 0;  // the running number of the set-up writing
  std::vector<GWaterfall*> waterfalls;
};
const PerGame<StreamListState> kStreams;

// A point's bytes in a saved game: x, y, z and four unused.
constexpr int32_t kSavedPointBytes = 16;

// A point as a map position: x and z truncated to map units, the height
// above the ground there.
void ToMap(const TW3DVector& p, MapCoords* out) { out->SetFromWorld(p); }

void GroundPoint(const MapCoords& at, TW3DVector* out) { at.ToWorld(out); }

}  // namespace

// ---------------------------------------------------------------- the list

GStream::GStream() { Link(); }

GStream::GStream(int32_t newNumber) : number(newNumber) { Link(); }

GStream::~GStream() { Unlink(); }

// New streams go in at the head. The flag makes a second call do nothing, so a stream cannot be
// chained twice.
void GStream::Link() {
  if (listed_) return;
  next_ = kStreams->head;
  kStreams->head = this;
  ++kStreams->count;
  listed_ = true;
}

// Walks the links rather than the streams, so that taking out the head needs no case of its own.
// When the destructor calls it after Remove, `listed_` is already false and nothing happens.
void GStream::Unlink() {
  if (!listed_) return;
  for (GStream** at = &kStreams->head; *at != nullptr; at = &(*at)->next_) {
    if (*at == this) {
      *at = next_;
      --kStreams->count;
      break;
    }
  }
  next_ = nullptr;
  listed_ = false;
}

GStream* GStream::ListHead() { return kStreams->head; }
int32_t GStream::ListCount() { return kStreams->count; }

GStream* GStream::ByNumber(int32_t wanted) {
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_)
    if (s->number == wanted) return s;
  return nullptr;
}

void GStream::BuildAll() {
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_) s->Build();
}

// Each Remove takes the head off the list, and that alone moves the loop on.
void GStream::RemoveAll() {
  while (GStream* s = kStreams->head) s->Remove(true);
  kStreams->count = 0;
}

// Points, course and list entry go before the base call; nothing of the stream is touched after
// it.
void GStream::Remove(bool deleteNow) {
  if ((flags & kThingRemoved) != 0) return;
  points_.clear();
  course_.clear();
  Unlink();
  GameThing::Remove(deleteNow);
}

void GStream::ArchiveList(GameArchive& ar) {
  std::vector<GStream*> list;
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_) list.push_back(s);
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(12), "the streams");
  if (ar.Reading()) {
    // The present streams go before the saved ones are read, because those link themselves into
    // the same list. The pointers gathered above are then replaced by nulls for the reader to
    // fill.
    RemoveAll();
    list.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, nullptr);
  }
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    ar.OwnedThing(list[static_cast<size_t>(i)]);
    if (ar.Reading() && ar.Ok() && list[static_cast<size_t>(i)] == nullptr) ar.Fail("a stream of the list is none");
  }
  if (!ar.Reading() || !ar.Ok()) return;
  // Read streams link themselves as they are made: relinked in the saved order.
  for (GStream* s : list) s->Unlink();
  // Link puts a stream at the head, so the last one saved goes in first: A, B, C are linked as C,
  // B, A, and A is the head again.
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->Link();
}

// ---------------------------------------------------------------- the course

void GStream::AddPoint(float x, float y, float z) { points_.push_back(TW3DVector{x, y, z}); }

// Lays the course afresh, so repeated calls do not pile up pieces. Three points give 2 segments
// and 4 pieces; no points give 0 segments rather than -1, and a single point lays nothing.
void GStream::Build() {
  segmentCount = points_.empty() ? 0 : static_cast<int32_t>(points_.size()) - 1;
  course_.clear();
  for (int32_t i = 0; i < segmentCount; ++i) {
    const TW3DVector& a = points_[static_cast<size_t>(i)];
    const TW3DVector& b = points_[static_cast<size_t>(i) + 1];
    const float dx = b.x - a.x, dz = b.z - a.z;
    // Length on the ground only; a difference in height does not count. Points 45 units apart give
    // a stretch of 1.5.
    const float length = std::sqrt(dx * dx + dz * dz);
    CoursePiece piece;
    piece.at = a;
    piece.heading = TWAtan2(dx, dz);
    piece.stretch = length * (1.0f / kMeshLength);
    // The two river meshes are laid with the same placement.
    for (int32_t mesh = 0; mesh < 2; ++mesh) {
      piece.mesh = mesh;
      course_.push_back(piece);
    }
  }
}

GStream* GStream::FindNearestPoint(const MapCoords& at, MapCoords* out, float limit) {
  TW3DVector here;
  GroundPoint(at, &here);
  GStream* found = nullptr;
  const TW3DVector* best = nullptr;
  // Starting from the limit lets one comparison test both range and nearness; a point exactly at
  // the limit is not found. Of equally near points the first met wins, so a stream nearer the
  // list's head goes before the others.
  float nearest = limit;
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_) {
    for (const TW3DVector& p : s->points_) {
      const float d = MapDistance3D(here, p);
      if (d < nearest) {
        nearest = d;
        best = &p;
        found = s;
      }
    }
  }
  if (found != nullptr && out != nullptr) ToMap(*best, out);
  return found;
}

bool GStream::HasPointWithin(const MapCoords& at, float limit) {
  TW3DVector here;
  GroundPoint(at, &here);
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_)
    for (const TW3DVector& p : s->points_)
      if (MapDistance3D(here, p) < limit) return true;
  return false;
}

bool GStream::RemoveNearestPoint(const MapCoords& at, float limit) {
  TW3DVector here;
  GroundPoint(at, &here);
  GStream* found = nullptr;
  size_t index = 0;
  float nearest = limit;
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_) {
    for (size_t i = 0; i < s->points_.size(); ++i) {
      const float d = MapDistance3D(here, s->points_[i]);
      if (d < nearest) {
        nearest = d;
        found = s;
        index = i;
      }
    }
  }
  if (found == nullptr) return false;
  found->points_.erase(found->points_.begin() + static_cast<std::ptrdiff_t>(index));
  // The segments depend on the points, so the course is laid again: losing the middle one of three
  // leaves a single segment from first to last.
  if (found->points_.empty()) {
    found->Remove(false);
  } else {
    found->Build();
  }
  return true;
}

// ---------------------------------------------------------------- set-up lines

void GStream::WriteSetupLines(std::string* out, const MapCoords* offset) {
  if (MarkVisited() == 0) return;
  // The lines carry this running number, not the stream's own `number`. It is taken after the
  // visited test, so a stream that is skipped uses none up.
  const int32_t written = kStreams->writing++;
  char line[160];
  std::snprintf(line, sizeof line, "CREATE_STREAM(%d)\n", written);
  *out += line;
  for (const TW3DVector& p : points_) {
    MapCoords at;
    ToMap(p, &at);
    if (offset != nullptr) at = at.Minus(*offset);
    char where[64];
    at.ToText(where, static_cast<int>(sizeof where));
    std::snprintf(line, sizeof line, "CREATE_STREAM_POINT(%d, \"%s\")\n", written, where);
    *out += line;
  }
}

int GStream::WriteAllSetupLines(std::string* out, const MapCoords* offset) {
  kStreams->writing = 0;
  // Oldest first: a land read back makes them in the same order.
  std::vector<GStream*> list;
  for (GStream* s = kStreams->head; s != nullptr; s = s->next_) list.push_back(s);
  for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->WriteSetupLines(out, offset);
  return 1;
}

// ---------------------------------------------------------------- save

void GStream::Archive(GameArchive& ar) {
  GameThing::Archive(ar);
  int32_t count = static_cast<int32_t>(points_.size());
  // No more points than the rest of the record can hold.
  ar.Count(count, ar.EntryLimit(kSavedPointBytes), "the stream's points");
  // A count that failed to read must not size the points.
  if (ar.Reading()) points_.assign(ar.Ok() ? static_cast<size_t>(count) : 0u, TW3DVector{0.0f, 0.0f, 0.0f});
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    TW3DVector& p = points_[static_cast<size_t>(i)];
    ar.Field(p.x);
    ar.Field(p.y);
    ar.Field(p.z);
    ar.Constant(int32_t{0});
  }
  ar.Field(number);
  // Saved with the record, though Build works it out again after loading.
  ar.Field(segmentCount);
  if (ar.Reading() && ar.Ok()) {
    // A NaN coordinate would fail the distance comparisons of the searches and spread into the
    // lengths of the course, so the load is refused.
    for (const TW3DVector& p : points_)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        ar.Fail("a stream's point is not a place");
        return;
      }
  }
}

// ---------------------------------------------------------------- waterfalls

GWaterfall::GWaterfall(const MapCoords& at) : Object(at, DefaultObjectInfo()) {}

// Remove is empty for a waterfall, so it does not take the entry out of the list; DeleteAll frees
// the waterfalls listed.
GWaterfall* GWaterfall::Create(const MapCoords& at) {
  auto* made = new (__FILE__, __LINE__) GWaterfall(at);
  if (made != nullptr) kStreams->waterfalls.push_back(made);
  return made;
}

int32_t GWaterfall::Count() { return static_cast<int32_t>(kStreams->waterfalls.size()); }

GWaterfall* GWaterfall::First() { return kStreams->waterfalls.empty() ? nullptr : kStreams->waterfalls.front(); }

void GWaterfall::Archive(GameArchive& ar) {
  if (ar.Since(kSaveFormatWaterfalls)) Object::Archive(ar);
}

void GWaterfall::AfterLoad() {
  // One an older file named without its list still belongs to the game.
  auto& list = kStreams->waterfalls;
  // Looked up first, so that a waterfall the list already names is not entered twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void GWaterfall::ArchiveList(GameArchive& ar) {
  auto& list = kStreams->waterfalls;
  int32_t count = static_cast<int32_t>(list.size());
  ar.Count(count, ar.EntryLimit(4), "the waterfalls");
  if (!ar.Reading()) {
    for (GWaterfall* w : list) ar.Thing(w);
    return;
  }
  // Gathered aside, so that a bad entry returns before the game's list is replaced. A repeated
  // waterfall is refused because DeleteAll would delete it twice.
  std::vector<GWaterfall*> read;
  for (int32_t i = 0; i < count && ar.Ok(); ++i) {
    GWaterfall* w = nullptr;
    ar.Thing(w);
    if (!ar.Ok()) return;
    if (w == nullptr || std::find(read.begin(), read.end(), w) != read.end()) {
      ar.Fail(w == nullptr ? "the waterfall list names no waterfall" : "the waterfall list names a waterfall twice");
      return;
    }
    read.push_back(w);
  }
  list = std::move(read);
}

void GWaterfall::DeleteAll() {
  std::vector<GWaterfall*> all;
  // The list is emptied before the deletions, so that it names no waterfall that is being deleted.
  all.swap(kStreams->waterfalls);
  for (GWaterfall* w : all) delete w;
}
