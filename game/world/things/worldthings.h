// The world's things as a whole: deleting them all at a world reset, and
// the per-turn steps their classes own, in the game turn's order.
// Contract: main (game) thread. GAME STATE: called by the game turn and the
// game's reset only.
#pragma once

#include <cstdint>

// Every placed thing leaves the map and is deleted; the game-wide lists,
// the living list, the sector lists and the base-only list are emptied.
void DeleteAllWorldThings();

// After a load, once every loaded thing is fixed up: what waits for other
// things to be whole (walkers whose obstacle's building came later).
void AfterWorldLoaded();

// The turn's steps, each at its place in the world update:
// the path followers (the global lists' process),
void ProcessWorldThingLists();
// every living thing's turn (after the forests),
void ProcessLivingThings();
// the walkers' side look-ahead (once per turn, after the turn's processing),
void ResolveWalkerSides();
// The physics records' per-turn update (thrown and falling things).
void UpdatePhysicsObjects();
// and the mobile objects' positions into the synchronisation check: what
// this turn adds (x then z of every mobile object, wrapping).
uint32_t AddMobilePositionsToSyncCheck();
