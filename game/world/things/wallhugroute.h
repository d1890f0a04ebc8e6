// The walkers' obstacles: the circles of fixed things (or each circle of a
// row) and the 7.2-unit circles of water cells; the route record a walker
// keeps for the obstacle it approaches or circles; and the game-wide
// registries that keep walkers and obstacles consistent (which walkers use a
// shape, leave distances too long for the route's 16-bit field, the side
// look-ahead's pending and looked-ahead sets, the water-cell circles).
// Contract: main (game) thread only. GAME STATE: every set of walkers is
// ordered by the walkers' game-heap offsets (never by address); the
// water-cell circles are keyed by grid coordinates; a shape's users are only
// looked up, never iterated across shapes. The registries live from first use
// until ClearWalkerRegistries (the world's reset) and the program's end.
#pragma once

#include <cstdint>

#include "game/core/kernel/gameworldstate.h"
#include "game/core/kernel/mapcoords.h"

class CollisionShape;
class MobileWallHug;
class MultiMapFixed;
class Object;

// The saved form of an obstacle.
struct ObstacleRef {
  Object* owner = nullptr;  // the fixed thing; null for a water-cell circle
  int32_t index = 0;        // owner: -1 whole shape, else the sub-shape; no owner: 1 water, 0 none
  int32_t x = 0;            // water-cell circle: centre in map units
  int32_t z = 0;
  int32_t height = 0;       // the height offset a rebuilt water circle takes

  static ObstacleRef FromShape(const CollisionShape* shape);
};

struct WallHugRoute {
  // The shape approached or circled (not owned), or null.
  CollisionShape* obstacle = nullptr;
  // Between reading a saved walker and AfterLoad: the obstacle's saved form.
  ObstacleRef* loaded = nullptr;
  uint8_t stepsToObstacle = 255;  // 255: none
  // 1/128 world units; 0xFFFF: the value is in the leave-distance overflow map.
  uint16_t leaveDistance = 0;

  void Init();
  // Makes the shape (or null) the obstacle and keeps its user set in step.
  // While a saved game loads (unless forced) the walker lets go of its
  // obstacle and keeps the new one in its saved form, found again once every
  // loaded thing is fixed up.
  void SetObstacle(CollisionShape* shape, MobileWallHug* walker, bool force = false);
  // Leaves every registry: the obstacle's users, the overflow map and both
  // look-ahead sets.
  void Reset(MobileWallHug* walker);
  void ResolveAfterLoad(MobileWallHug* walker);
};

// The largest float: an entry distance meaning "not hit".
inline constexpr float kNoHit = 3.4028235e38f;
inline constexpr float kWaterCircleRadius = 7.2f;
inline constexpr uint16_t kLeaveDistanceInMap = 0xFFFF;

namespace wallhug {

// The release hook of collision shapes: every walker using the dying shape
// searches again (or drops it) before the shape goes.
void ForgetObstacle(CollisionShape* shape);
// A multi-cell fixed thing leaves the map: every walker circling it, or a
// building overlapping it through a chain of overlaps, leaves at its next
// chance.
void OnMultiMapFixedRemoved(MultiMapFixed* thing);
// True when any circle of a overlaps any circle of b (ground plane).
bool ShapesOverlap(Object* a, Object* b);
// Destroys every water-cell circle and empties the cache.
void ClearWaterCircles();
// The world's reset: water circles and every registry emptied.
void ClearWalkerRegistries();

// The water-cell circle of a cell (made on first request, shared after).
CollisionShape* WaterCircle(int32_t cellX, int32_t cellZ, float heightOffset);
// A water cell: flag 0x10, an absent block, or off the map.
bool IsWaterCell(int32_t cellX, int32_t cellZ);
// Whether the shape is a water-cell circle of the cache.
bool IsWaterCircle(const CollisionShape* shape);

// Registries.
int32_t UserCount(const CollisionShape* shape);
bool IsUserOf(const CollisionShape* shape, const MobileWallHug* walker);
// Leave-distance overflow map: the value (0 created when missing).
int32_t OverflowLeaveDistance(MobileWallHug* walker);
void SetOverflowLeaveDistance(MobileWallHug* walker, int32_t value);
// Erases the walker's entry; true when there was one.
bool EraseOverflowLeaveDistance(MobileWallHug* walker);
bool HasOverflowLeaveDistance(const MobileWallHug* walker);
int32_t OverflowCount();
// The side look-ahead's sets.
void AddPending(MobileWallHug* walker);
bool IsPending(const MobileWallHug* walker);
MobileWallHug* TakeFirstPending();
void AddLookedAhead(MobileWallHug* walker);
void RemoveLookedAhead(MobileWallHug* walker);
bool IsLookedAhead(const MobileWallHug* walker);
void RemovePending(MobileWallHug* walker);
int32_t PendingCount();
// The game's walker flags.
struct WalkerFlags {
  // Raised during a step when the walker met an obstacle asking for a look-ahead.
  uint8_t contact = 0;
  // Set while a look-ahead runs (the copies do not queue themselves).
  uint8_t simulating = 0;
};
namespace detail {
extern const PerGame<WalkerFlags> kFlags;
}  // namespace detail
// Read in every walker's step: inline.
inline WalkerFlags& Flags() { return *detail::kFlags; }

// A deterministic arc cosine (double series, fixed order of operations).
float GameAcos(float x);

}  // namespace wallhug
