// The answers the game gives for every provider it has no subsystem for:
// the stand-ins of the game-state subsystems not built yet and the explicit
// "none" of this machine's own (docs/ARCHITECTURE.md lists each, written by
// tools/ledger/ledger.py from the "Stand-in: ... Replaced by: ..." or
// "None: ..." comment above each class). The game
// state holds one set and installs it into its context before its own
// providers; the drawn game then installs this machine's over the nones.
// Contract: main (game) thread; the set belongs to its game state (or to a
// test of one module, which installs it into a context of its own).
#pragma once

#include "game/core/kernel/gamecontext.h"
#include "game/core/state/standins/alignmentstandin.h"
#include "game/core/state/standins/animationtablestandin.h"
#include "game/core/state/standins/computerplayerstandin.h"
#include "game/core/state/standins/creaturestandin.h"
#include "game/core/state/standins/environmentstandin.h"
#include "game/core/state/standins/gameworldstandin.h"
#include "game/core/state/standins/jobsitesstandin.h"
#include "game/core/state/standins/leashstandin.h"
#include "game/core/state/standins/magicstandin.h"
#include "game/core/state/standins/nocamera.h"
#include "game/core/state/standins/nodisplay.h"
#include "game/core/state/standins/nofootpathfiles.h"
#include "game/core/state/standins/nofrontend.h"
#include "game/core/state/standins/nohelp.h"
#include "game/core/state/standins/nohelpscripts.h"
#include "game/core/state/standins/nokeytable.h"
#include "game/core/state/standins/nolanddisplay.h"
#include "game/core/state/standins/noloadingscreen.h"
#include "game/core/state/standins/nolocalcontrol.h"
#include "game/core/state/standins/noparticledisplay.h"
#include "game/core/state/standins/noparticlesteps.h"
#include "game/core/state/standins/noscripts.h"
#include "game/core/state/standins/nosessionevents.h"
#include "game/core/state/standins/nosound.h"
#include "game/core/state/standins/notemplerooms.h"
#include "game/core/state/standins/nowidescreen.h"
#include "game/core/state/standins/reactionrecordsstandin.h"
#include "game/core/state/standins/statisticsstandin.h"
#include "game/core/state/standins/templestandin.h"
#include "game/core/state/standins/townsstandin.h"

struct GameStandIns {
  AlignmentStandIn alignmentStandIn;
  AnimationTableStandIn animationTableStandIn;
  ComputerPlayerStandIn computerPlayerStandIn;
  CreatureStandIn creatureStandIn;
  EnvironmentStandIn environmentStandIn;
  NoFootpathFiles noFootpathFiles;
  NoHelpScripts noHelpScripts;
  JobSitesStandIn jobSitesStandIn;
  LeashStandIn leashStandIn;
  MagicStandIn magicStandIn;
  NoParticleSteps noParticleSteps;
  ReactionRecordsStandIn reactionRecordsStandIn;
  NoScripts noScripts;
  NoSessionEvents noSessionEvents;
  StatisticsStandIn statisticsStandIn;
  TempleStandIn templeStandIn;
  TownsStandIn townsStandIn;
  NoWidescreen noWidescreen;
  GameWorldStandIn gameWorldStandIn;
  NoCamera noCamera;
  NoLocalControl noLocalControl;
  NoDisplay noDisplay;
  NoFrontEnd noFrontEnd;
  NoHelp noHelp;
  NoKeyTable noKeyTable;
  NoLandDisplay noLandDisplay;
  NoLoadingScreen noLoadingScreen;
  NoParticleDisplay noParticleDisplay;
  NoSound noSound;
  NoTempleRooms noTempleRooms;

  // Every one of them.
  void InstallAll(GameContext& context) {
    InstallGameState(context);
    InstallLocal(context);
  }
  // The game-state ones.
  void InstallGameState(GameContext& context) {
    context.Install(&alignmentStandIn);
    context.Install(&animationTableStandIn);
    context.Install(&computerPlayerStandIn);
    context.Install(&creatureStandIn);
    context.Install(&environmentStandIn);
    context.Install(&noFootpathFiles);
    context.Install(&noHelpScripts);
    context.Install(&jobSitesStandIn);
    context.Install(&leashStandIn);
    context.Install(&magicStandIn);
    context.Install(&noParticleSteps);
    context.Install(&reactionRecordsStandIn);
    context.Install(&noScripts);
    context.Install(&noSessionEvents);
    context.Install(&statisticsStandIn);
    context.Install(&templeStandIn);
    context.Install(&townsStandIn);
    context.Install(&noWidescreen);
    context.Install(&gameWorldStandIn);
  }
  // The local nones (a drawn game that goes puts them back before its own go).
  void InstallLocal(GameContext& context) {
    context.Install(&noCamera);
    context.Install(&noLocalControl);
    context.Install(&noDisplay);
    context.Install(&noFrontEnd);
    context.Install(&noHelp);
    context.Install(&noKeyTable);
    context.Install(&noLandDisplay);
    context.Install(&noLoadingScreen);
    context.Install(&noParticleDisplay);
    context.Install(&noSound);
    context.Install(&noTempleRooms);
  }
};
