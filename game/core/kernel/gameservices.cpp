#include "game/core/kernel/gameservices.h"

namespace {

// The null implementations: each interface's own do-nothing bodies.
ScriptHost g_nullScript;
HelpSystem g_nullHelp;
CameraSystem g_nullCamera;
TempleRooms g_nullTemple;
LandNeighbours g_nullLand;
SetupProgress g_nullLoading;
FootpathFiles g_nullFootpaths;
MagicTypes g_nullMagic;
KeyBindings g_nullKeys;
BuildingPlacement g_nullPlacement;
SessionEvents g_nullSession;
CreatureBalance g_nullCreature;
PlayerDirectory g_nullPlayers;
StreamList g_nullStreams;

GameServices* g_installed = nullptr;

GameServices& NullRecord() {
  static GameServices record;
  return record;
}

}  // namespace

GameServices::GameServices()
    : script(&g_nullScript),
      help(&g_nullHelp),
      camera(&g_nullCamera),
      temple(&g_nullTemple),
      land(&g_nullLand),
      loading(&g_nullLoading),
      footpaths(&g_nullFootpaths),
      magic(&g_nullMagic),
      keys(&g_nullKeys),
      placement(&g_nullPlacement),
      session(&g_nullSession),
      creature(&g_nullCreature),
      players(&g_nullPlayers),
      sky(&nullSky),
      streams(&g_nullStreams) {}

GameServices& Services() { return g_installed != nullptr ? *g_installed : NullRecord(); }

GameServices* InstallGameServices(GameServices* services) {
  GameServices* previous = g_installed;
  g_installed = services;
  return previous;
}
