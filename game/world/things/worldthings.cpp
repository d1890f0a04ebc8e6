#include "game/world/magic/spell.h"
#include "game/world/magic/reward.h"
#include "game/world/magic/spellseed.h"
#include "game/world/magic/seedgraphic.h"
#include "game/world/puzzles/puzzlegame.h"
#include "game/world/things/worldthings.h"

#include "game/world/fire/fires.h"
#include "game/world/streams/stream.h"
#include "game/world/forests/forest.h"
#include "game/world/trees/tree.h"
#include "game/world/magic/reaction.h"

#include "game/world/gmap.h"
#include "game/world/things/abode.h"
#include "game/world/things/footpath.h"
#include "game/world/things/groupbehaviour.h"
#include "game/world/things/globallists.h"
#include "game/world/things/living.h"
#include "game/world/things/mapsectors.h"
#include "game/world/things/mobile.h"
#include "game/world/things/mobilewallhug.h"
#include "game/world/things/mobilestatic.h"
#include "game/world/things/physicsobject.h"
#include "game/world/things/thinglists.h"
#include "game/world/things/wallhugroute.h"
#include "game/world/things/waypoint.h"

void AfterWorldLoaded() { MobileWallHug::ResolveLoadedObstacles(); }

void DeleteAllWorldThings() {
  MobileWallHug::ForgetUnresolvedObstacles();
  PhysicsObject::DeleteFlyingThings();
  PhysicsObject::ClearAll();
  ResetDeliverySounds();
  // The spells first: they end their reactions and let go of their effects.
  Spell::RemoveAll();
  // Seeds are in no cell (held or driving a spell).
  SpellSeed::RemoveAll();
  // The seed graphics before their icons (each tells its icon it goes).
  SpellSeedGraphic::RemoveAll();
  // A falling chest is in no cell.
  Reward::RemoveAll();
  // The puzzles while their pieces still stand (a tower's blocks forget it).
  PuzzleGame::RemoveAll();
  // Every listed thing is removed first (the footpaths, the dances and the
  // reactions among them), so none is left out of the cells.
  TheGlobalLists().DeleteAll();
  GMap* map = TheGameMap();
  if (map != nullptr) {
    for (uint32_t i = 0; i < kMapCellCount; ++i) map->cells[i].DeleteAllObjects();
  }
  // Fires whose things were never in a cell (held, in flight) go too.
  if (Fires* fires = BoundFires()) fires->RemoveAll();
  // Trees never in a cell (held, in flight) go too.
  Tree::RemoveAll();
  // The forests after their trees (which leave them as they go).
  Forest::RemoveAll();
  GStream::RemoveAll();
  GWaterfall::DeleteAll();
  ProcessDeferredDeletions(true);
  GBaseOnly::ReleaseAll();
  ClearThingLists();
  ClearLivingList();
  ClearMapSectors();
  ClearSavedFlightStates();
  wallhug::ClearWalkerRegistries();
  DeleteAllWayPoints();
  // After the buildings, which leave their towns as they go.
  DeleteSetupTownStandIns();
}

void ProcessWorldThingLists() { TheGlobalLists().ProcessAll(); }
void ProcessLivingThings() { UpdateAllLivings(); }
void ResolveWalkerSides() { MobileWallHug::ResolvePendingSide(); }
void UpdatePhysicsObjects() { PhysicsObject::UpdateAll(); }
uint32_t AddMobilePositionsToSyncCheck() {
  const uint32_t before = MobileSyncSum();
  MobileObject::AddPositionsToSyncCheck();
  return MobileSyncSum() - before;
}
