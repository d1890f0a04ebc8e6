// Sessions: the front-end loop, session set-up by start kind, the run, the
// end of a session and the reset between sessions.
#include <cstdio>
#include <cstring>
#include <map>
#include <ctime>
#include <string>

#include "game/boot/lessonchooser.h"
#include "game/boot/debugpanel.h"
#include "game/boot/friendlist.h"
#include "game/boot/bootstage.h"
#include "game/boot/game.h"
#include "game/boot/helpprofilelink.h"
#include "game/boot/handlink.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/lobbyscreens.h"
#include "game/boot/statsbox.h"
#include "game/core/command/commandcodes.h"
#include "game/world/creature/creature.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/boot/logoscreen.h"
#include "game/boot/keycommands.h"
#include "game/boot/playerprofile.h"
#include "game/boot/playersymbols.h"
#include "game/boot/netbase.h"
#include "game/boot/sessionglobals.h"
#include "game/boot/skipboxes.h"
#include "game/boot/newprofilebox.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/core/state/savegame.h"
#include "game/player/gamestats.h"
#include "game/player/interfacecommands.h"
#include "game/camera/bookmarks.h"
#include "game/camera/cameramaths.h"
#include "game/camera/cameratuning.h"
#include "game/camera/mainmode.h"
#include "game/core/command/inputhooks.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/setup/gamesetupoptions.h"
#include "game/core/setup/mapsetup.h"
#include "game/particles/display/caches.h"
#include "game/particles/display/hooks.h"
#include "game/particles/hooks.h"
#include "game/world/display/lightsheetdisplay.h"
#include "game/world/display/ringdisplay.h"
#include "game/world/landground.h"
#include "game/world/landload.h"
#include "game/world/onlinemaps.h"
#include "game/world/things/displayobject.h"
#include "game/world/things/worldthings.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"
#include "platform/win/wide.h"
#include "tw3dlib/effects/held_object.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/effects/world_effects.h"
#include "tw3dlib/options/graphics_options.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/systems/camera.h"
#include "game/core/kernel/systems/help.h"
#include "game/core/local/helpclock.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/templerooms.h"

int32_t FrontEndMode = 7;
uint32_t SessionStartTick = 0;

void ResetSessionGlobals() {
  SessionStartTick = platform::TimeGetTime();
  FrontEndMode = 7;
  if (GGame* game = TheGame()) {
    game->lowMemoryState = 0;
    game->State().scriptResetRequest = 0;
    game->quickSaveTurn = GGame::kNoQuickSlotTurn;
    game->quickLoadTurn = GGame::kNoQuickSlotTurn;
  }
}

namespace {

// The friend list's groups start again with the session's players (the
// others emptied, the friends read from the profile).
void ResetFriendsForSession(TWSession* session) {
  std::vector<FriendSessionPlayer> players;
  uint32_t own = 0;
  if (session != nullptr) {
    own = session->GetLocalUserId();
    for (int32_t i = 0; i < session->GetPlayerCount(); ++i) {
      const TWPlayer* p = session->GetPlayer(i);
      if (p == nullptr) continue;
      FriendSessionPlayer f;
      f.id = p->userId;
      f.name = p->name;
      f.playerSlot = p->slot - 1;
      f.colourIndex = p->colour;
      f.order = p->order;
      if (!p->address.empty()) f.transport = TWTransportInfo::ForHost(p->address);
      players.push_back(std::move(f));
    }
  }
  FriendList& friends = TheFriendList();
  friends.texts = [](int32_t n) { return GameText(n); };
  friends.Reset(players, own);
}

}  // namespace

namespace {

// The session's players as the symbols see them: rival gods by kind, and
// each person bound to a session player with that player's data block.
SessionSymbolSlots SessionSymbols(const GGame& game) {
  SessionSymbolSlots slots;
  slots.land = game.State().landNumber;
  // With low texture memory every tile is 32 x 32 and the rivals' files are
  // the small ones.
  slots.lowMemory = TW3DOptions().lowTexture != 0;
  for (int32_t k = 0; k < 8 && k < kPlayerCount; ++k) {
    const int32_t type = game.State().players[k].type;
    slots.kind[static_cast<size_t>(k)] =
        type == kPlayerComputer ? kSymbolSlotRival : (type == kPlayerHuman ? kSymbolSlotPerson : kSymbolSlotNone);
  }
  if (game.State().session == nullptr) return slots;
  for (int32_t number = 0; number < game.State().sessionPlayers && number < kPlayerCount; ++number) {
    const int32_t k = game.State().sessionPositions[number];
    if (k < 0 || k >= 8) continue;
    uint32_t length = 0;
    const uint8_t* data = game.State().session->GetUserData(number, &length);
    if (data != nullptr) slots.playerData[static_cast<size_t>(k)].assign(data, data + length);
  }
  return slots;
}

// A wide text's ASCII letters, everything else as '?', for the narrow name.
void NarrowName(const std::u16string& wide, char* out, std::size_t size) {
  std::size_t n = 0;
  for (char16_t c : wide) {
    if (n + 1 >= size) break;
    out[n++] = (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  out[n] = 0;
}


// What an internet game's end uploads, from the game as it stands: the
// local player's creature's mind for its team's clan store, and the
// statistics report the session's server machine sends. The statistics
// flag that would ask for them is set by nothing, so an internet game
// always sends them.
EndGameUploads EndGameUploadsOf(GameState& state, uint8_t localPlayer, bool localInterface) {
  EndGameUploads u;
  SessionOnlineService& kept = TheSessionOnlineService();
  u.service = kept.service.get();
  if (u.service == nullptr) return u;
  u.clanId = kept.clanId;
  u.leading = localInterface;
  if (localPlayer < kPlayerCount && state.players[localPlayer].creature != nullptr)
    u.mind = CreatureSerialiseMindToMemory(*state.players[localPlayer].creature);
  TWSession* session = state.session;
  u.session = session != nullptr;
  u.serverHere = session == nullptr || session->MessageServerRunningHere();
  u.statisticsWanted = true;
  if (char* report = GameStats::SnapshotAndReport()) {
    u.statsText = report;
    delete[] report;
  }
  for (int32_t i = 0; session != nullptr && i < session->GetPlayerCount() && i < static_cast<int32_t>(lobby::kStatsPlayers);
       ++i)
    if (const TWPlayer* p = session->GetPlayer(i)) u.playerIds[static_cast<size_t>(i)] = p->userId;
  u.sendAnswer = [session](const std::vector<uint8_t>& bytes) {
    if (session != nullptr)
      session->SendDataPacketToAllGamePlayers(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
  };
  return u;
}

}  // namespace

void GGame::FrontEndLoop() {
  NoteStage("FrontEndLoop");
  // Everything the program keeps for its whole run is made: a networked
  // session starts the game heap from here on every machine.
  MarkGameHeapSessionBase();
  while (loopState != kLoopQuit) {
    profileCreated = false;
    if (TWNetGetProfileCount() == 0) {
      // A first run makes the player's profile. A local-network game asked
      // for on the command line goes on with it (the other players wait for
      // this one, and making the profile asks nothing that would choose the
      // game anew); every other start is a new game.
      const bool lanGame = startKind == kStartMultiplayer;
      if (!lanGame) startKind = kStartNewGame;
      if (!RunNewProfileBox()) DebugPrintf("The new player profile could not be made\n");
      else if (lanGame) DebugPrintf("No player profile yet: one is made, and the local-network game goes on with it\n");
      profileCreated = true;
    }
    // The skirmish chooser; its playground is not played yet (no skirmish
    // land set-up): a chosen playground starts a new game of the default
    // land, going back continues.
    if (startKind == kStartSkirmish) {
      if (RunSkirmishGameBox()) startKind = kStartNewGame;
      else if (startKind == kStartSkirmish) startKind = kStartNewGame;
    }
    bool joined = false;
    skipBoxPending = false;
    if (startKind == kStartMultiplayer || loopState == kLoopFrontEnd) joined = RunMultiplayerFrontEnd();
    if (!joined || startKind == kStartNewGame) {
      if (OpenSinglePlayerSession() != TW_OK) DebugPrintf("The local session could not be opened\n");
      // A returning player may skip the tutorial (a scripted start asks nothing).
      else skipBoxPending = !TheStartOptions().newGame;
    }
    ResetFriendsForSession(TheNetBase()->GetSession());
    Run();
    EndSession();
    if (loopState == kLoopFrontEnd) startKind = HasContinueSlot() ? kStartContinue : kStartNewGame;
    switch (loopState) {
      case kLoopNewGame: startKind = kStartNewGame; break;
      case kLoopContinue: startKind = kStartContinue; break;
      case kLoopFrontEnd: startKind = kStartMultiplayer; break;
      case kLoopLoadGame: startKind = kStartSavedGame; break;
      case kLoopSkirmish: startKind = kStartSkirmish; break;
      case kLoopQuit: break;
      default: loopState = kLoopQuit; break;
    }
    TWNetBase::Reset(TheNetBase());
  }
}

bool GGame::RunMultiplayerFrontEnd() {
  // A local-network game the network settings name (hosted here or joined
  // at the host's address) is joined at once; otherwise the lobby screens
  // run. Without a game, the session is a continued single-player game.
  const LanGameChoice choice = ReadLanGameChoice();
  std::string why;
  // No mind of an earlier game's players comes into this one.
  for (std::vector<uint8_t>& mind : state_.sessionMinds) mind.clear();
  // Every machine of a networked game must run the same scripts: one whose
  // script machine did not load would compute another game from the first
  // scripted turn, so it takes part in none (a replay neither). Refusing
  // here needs nothing from the other machines, where stopping the scripts
  // everywhere would need every machine to learn of it before the first
  // turn, and would play a game nobody chose.
  if (!state_.script.HasMachine()) {
    DebugPrintf("No networked game without the script machine: %s\n", state_.script.MachineProblem().c_str());
    startKind = kStartContinue;
    return false;
  }
  // A packet save named in the network settings is played back in place of
  // a game: the recorded game's players, start data and turns.
  const std::string replay = TWNetLoadSettings().replayPackets;
  if (!replay.empty()) {
    if (TWNetBase::OpenPacketSave(TheNetBase(), replay, &why) == TW_OK) {
      startKind = kStartMultiplayer;
      return true;
    }
    DebugPrintf("The packet save %s could not be played: %s\n", replay.c_str(), why.c_str());
  }
  if (choice.Chosen()) {
    LoadingStage(choice.host ? "Waiting for the players..." : "Joining the game...");
    if (JoinLanGame(choice, &why)) {
      startKind = kStartMultiplayer;
      return true;
    }
    DebugPrintf("The local-network game could not be %s: %s\n", choice.host ? "hosted" : "joined", why.c_str());
  } else {
    // The lobby screens: the player chooses the connection, finds or makes
    // a game and starts it from the channel.
    std::array<std::vector<uint8_t>, lobby::kTeamCount> minds{};
    if (RunLobbyFrontEnd(&minds)) {
      // Team t plays as game player t - 1 with its leader's creature.
      for (size_t t = 1; t < minds.size() && t - 1 < state_.sessionMinds.size(); ++t)
        state_.sessionMinds[t - 1] = std::move(minds[t]);
      startKind = kStartMultiplayer;
      return true;
    }
    DebugPrintf("The multiplayer front end was left: the single-player game goes on\n");
  }
  startKind = kStartContinue;
  return false;
}

int GGame::Run() {
  loopState = kLoopRunning;
  const int result = SetupSession();
  if (result != 1 || TheStartOptions().convert) return result;
  CloseTipsVideo();
  clock.Prime(0);
  MainLoop();
  return 1;
}

int GGame::SetupSession() {
  NoteStage("SetupSession");
  // A networked session: the game heap starts from the session base, so
  // every machine names the things it makes alike whatever it played before.
  if (TWSession* s = TheNetBase()->GetSession(); s != nullptr && !s->IsSinglePlayer()) {
    std::string why;
    if (!ResetGameHeapToSessionBase(&why)) DebugPrintf("The game heap could not be reset for the session: %s\n", why.c_str());
  }
  ResetSessionGlobals();
  DebugPanel::BeginFrame();
  templePauseBit = 0;
  lastFrameClock = 0;
  frameElapsed = 0;
  SetLoadingMode(1);
  if (!TipsVideoOpen()) ShowLoadingScreen();
  // The game state's start: unpaused, the synchronized seeds.
  state_.StartSession();
  gameAudio.SessionStarts();
  // The creature's mind brings its songs back when it is made.
  songMemory.Clear();
  helpProfile.Clear();
  ReadHelpStats(*this);
  LoadingScreenStep();
  platform::FileDelete("physlog.txt");
  LoadingStage("Setting up players...");
  if (SetupPlayers() == 3) DebugPrintf("The session could not be opened: no turns will run\n");
  // The players' symbols, and the local one as the logo screen's user logo.
  {
    const std::u16string name = TWNetGetCurrentUsedProfile();
    UpdatePlayerSymbols(localPlayer,
                        LocalSymbolRecord(CurrentPlayerProfile().playerSymbol, name.empty() ? u"Player" : name),
                        LogoScreen::UserLogoPath(), SessionSymbols(*this));
  }
  // The alignment this user's god carried out of its last single-player game.
  if (GPlayer* local = GetLocalPlayer()) local->LoadAlignmentFromProfile();
  // The saves go to the current profile's folders, made when missing.
  paths.UpdateProfileName();
  SetSaveGameFolder(paths.GetSavedGamesDir());
  saveSlots.EnsureProfileFolders();
  // The real-world weather of the profile's home (single player; off unless
  // the settings turn it on).
  {
    InetWeatherSession weather = InetWeatherSessionToday();
    weather.multiplayer = state_.IsMultiplayer();
    weather.loginName = platform::Utf16ToUtf8(CurrentPlayerProfile().loginName);
    weather.loginPassword = platform::Utf16ToUtf8(CurrentPlayerProfile().loginPassword);
    weather.profileFolder = ProfileDirectory();
    std::string why;
    if (!inetWeather.Start(weather, &why)) DebugPrintf("No internet weather: %s\n", why.c_str());
    weather.loginPassword.assign(weather.loginPassword.size(), '\0');
  }
  LoadingStage("Setting up data tables...");
  state_.Context().Help().Start();
  guidance.Init(&guidanceSurroundings);
  spookyVoices.RefreshName();
  StartTempoDetector();
  state_.Context().Rooms().Start();
  // The quest scripts' folder: QUESTDIR of the settings file named on the
  // command line, else the game's own.
  state_.script.SetQuestFolder(QuestDirectory::Read(nullptr, TheStartOptions().settings).c_str());
  LoadingStage("Initialising map...");
  // The game state's tables, scripts, map and land values for the session.
  if (state_.SetupSessionLand() != 1) {
    SetLoadingMode(0);
    return 0;
  }
  LoadingStage("Loading map script...");
  // A continued game first sets up its land as a new game does, then reads
  // the continue slot over it (without one, or with one refused, the new
  // game goes on); the other kinds (no lobby, no save-game screen yet) start
  // a new game.
  const bool continuing = startKind == kStartContinue;
  const bool savedGame = startKind == kStartSavedGame && !pendingLoadPath.empty();
  // A multiplayer map sets up its land like a new game: the online maps are
  // not built, so every machine reads the default land's set-up files (the
  // session's map names it).
  const bool multiplayerMap = startKind == kStartMultiplayer && state_.IsMultiplayer();
  startKind = multiplayerMap ? kStartMultiplayer : kStartNewGame;
  state_.Context().Install(static_cast<LoadingScreen*>(&loadingProgress));
  state_.ReadSessionLand();
  if (state_.landscapeFile[0] == 0) {
    DebugPrintf("The map set-up files named no landscape\n");
  } else if (TheLandGround().Loaded()) {
    TW3DVector centre;
    GetLandCentre(&centre);
    DebugPrintf("Land %d: %s loaded, centre %.0f, %.0f\n", state_.landNumber, state_.landscapeFile, static_cast<double>(centre.x),
                static_cast<double>(centre.z));
  } else {
    DebugPrintf("Land %d: %s could not be loaded: %s\n", state_.landNumber, state_.landscapeFile, LandLoadError().c_str());
  }
  // The shared overlay objects show meshes of the land's mesh pack.
  CreateOverlayMeshes(MeshListCount());
  // Bookmark markers are cut from the shared sprite sheet.
  SetMarkerSheetMaterial(GetSpriteSheet3Material());
  // The prayer and fight rings glow with the light sheets' stars.
  RingDisplay::SetMaterialSource(&GetLightSheetStarsMaterial);
  // The particles' volume effects scroll the particle display's sprite sheets.
  LightSheetDisplay::SetSpriteSheetSource(&GetSpriteSheetMaterial);
  state_.StartLandScripts();
  if (continuing && !multiplayerMap && LoadContinueSlot()) startKind = kStartContinue;
  if (savedGame && !multiplayerMap) {
    // A slot's load: its game read over the land just set up (refused, the
    // new game goes on, and the player is told why).
    const SaveGameResult loaded = LoadGameFile(state_, pendingLoadPath.c_str());
    if (loaded.ok) {
      startKind = kStartSavedGame;
      NoteStage("SavedGameLoaded");
    } else {
      DebugPrintf("%s; a new game starts\n", loaded.refusal.c_str());
    }
  }
  pendingLoadPath.clear();
  // A new game starts with no challenge pictures of an earlier one.
  if (startKind == kStartNewGame) paths.ClearCurrentDir();
  // The game starts: the local interaction checked, then every status's
  // first update, on every machine alike.
  if (InterfaceController* local = GetLocalController(); local != nullptr && GetLocalInterface() != nullptr)
    local->ValidateInteraction();
  state_.BeginPlay();
  // The camera starts at the land's camera start (its centre when the land
  // names none) and shows it.
  {
    TW3DVector show;
    GetLandCentre(&show);
    MapCoords start = state_.cameraStart;
    if (start.x == 0 && start.z == 0) start = MapCoordsFromWorld(show.x, show.z);
    else show = WorldPointOf(start);
    camera.SetStartPlace(start, show);
  }
  state_.Context().Camera().Start();
  sessionReady = 1;
  templeState = 0;
  LoadingScreenStep();
  gameTimeTotal = 0;
  InstallInputHooks();
  extraTurnRequest = 0;
  LoadingScreenStep();
  ReadAutosaveSetting();
  LoadingScreenStep();
  sessionStartTime = std::time(nullptr);
  // The real-date natives answer this start, advanced by game time. A
  // networked game takes the host's from the session's start data (the same
  // on every machine); the local clock's civil time is read once, here, on
  // the local side.
  if (state_.IsMultiplayer()) {
    // The host always sends its date and a joiner without one refused the
    // session (JoinLanGame): no machine's own clock may stand in for it.
    int64_t hostDate = 0;
    if (state_.session == nullptr || !SessionStartDate(state_.session->GetGameData(), &hostDate))
      DebugPrintf("The session's start data carries no date: the scripts' date starts at 0\n");
    state_.script.SetSessionDate(hostDate);
  } else {
    std::tm local{};
    const std::time_t start = sessionStartTime;
    if (localtime_r(&start, &local) != nullptr)
      state_.script.SetSessionDate(static_cast<int64_t>(start) + static_cast<int64_t>(local.tm_gmtoff));
  }
  SetEndGameUploadSource([this] { return EndGameUploadsOf(state_, state_.LocalPlayerNumber(), GetLocalInterface() != nullptr); });
  // Each machine asks for its own player's creature at its temple's pen,
  // from the mind it brought to the game (every machine makes it alike).
  if (multiplayerMap && GetLocalInterface() != nullptr) {
    MapCoords pen;
    if (TempleCreaturePoint(state_.temples.Of(state_.LocalPlayerNumber()), &pen))
      state_.packet.SendCommandForm3(kCmdSessionCreature, static_cast<int16_t>(pen.x >> 16),
                                     static_cast<int16_t>(pen.z >> 16), -1);
  }
  state_.packet.FlushCommandPacket();
  LoadingScreenStep();
  state_.gameMode = multiplayerMap || (state_.session != nullptr && !state_.session->IsSinglePlayer()) ? 2 : 0;
  lostConnectionShown = false;
  SetLoadingMode(0);
  return 1;
}

int GGame::SetupPlayers() {
  TWNetUser* user = TheNetBase()->GetUser();
  char name[64];
  NarrowName(user != nullptr ? user->GetName() : std::u16string(), name, sizeof name);
  if (state_.network.Setup(name) == 3) return 3;
  TWSession* s = state_.session;
  // The session's entry with this machine's id is the local player (its
  // slot - 1, or 6 for slot 0; networked, its interface is the one in that
  // slot).
  localInterface = 0;
  localPlayer = 6;
  for (int32_t i = 0; i < s->GetPlayerCount(); ++i) {
    const TWPlayer* entry = s->GetPlayer(i);
    if (entry == nullptr || entry->number < 0 || entry->number >= kNeutralPlayer) continue;
    if (entry->userId != s->GetLocalUserId()) continue;
    const int32_t slot = s->IsSinglePlayer() ? entry->number + 1 : entry->slot;
    localPlayer = static_cast<uint8_t>(slot > 0 && slot <= kNeutralPlayer ? slot - 1 : 6);
    // A networked human's interface stands in its machine's network slot.
    if (!s->IsSinglePlayer()) localInterface = static_cast<uint8_t>(slot & 0xFF);
  }
  GPlayer::SetHandNetPlayerTeller(&TellHandNetworkPlayer);
  // Every machine binds the session's players alike.
  state_.BindSessionPlayers(GameText(6764).c_str());
  // This machine's mouse drives the local interface from here on.
  localControl.Attach(GetLocalInterface());
  localControl.SetLocalLink(&interfaceLink);
  return 0;
}

void GGame::InstallInputHooks() {
  TWWin::Keyboard().Handler = &GameKeyHook;
  TWWin::Keyboard().HandlerData = nullptr;
  TWWin::SetMouseHook(&GameMouseHook, nullptr);
  TheInputHookState().interfaceExists = GetLocalInterface() != nullptr;
}

void GGame::RemoveInputHooks() {
  if (TWWin::Keyboard().Handler == &GameKeyHook) TWWin::Keyboard().Handler = nullptr;
  if (TWWin::MouseHook() == &GameMouseHook) TWWin::SetMouseHook(nullptr, nullptr);
  TheInputHookState().interfaceExists = false;
}

int GGame::EndSession() {
  NoteStage("EndSession");
  DebugPrintf("Session ended at game turn %d after %d frames\n", state_.data.gameTurn, state_.data.frameCounter);
  // An open lesson chooser goes before the creatures it shows.
  CreatureLessonChooser::Discard();
  Reset();
  // After the creatures' mind files were written with it.
  songMemory.Clear();
  gameAudio.SessionEnds();
  WriteHelpStats(*this);
  ProcessDeferredDeletions(true);
  uint32_t played = 0;
  TWNetGetCurrentProfileUlong("PlayTime", &played);
  const std::time_t now = std::time(nullptr);
  if (sessionStartTime != 0 && now > sessionStartTime)
    TWNetSetCurrentProfileUlong("PlayTime", played + static_cast<uint32_t>(now - sessionStartTime));
  sessionReady = 0;
  state_.Context().Scripts().Reset();
  ProcessDeferredDeletions(true);
  state_.Context().Rooms().Stop();
  RemoveInputHooks();
  state_.Context().Install(static_cast<LoadingScreen*>(&state_.StandIns().noLoadingScreen));
  state_.RemoveSetupWorld();
  state_.Context().Help().Stop();
  guidance.Free();
  tempoDetector.reset();
  state_.Context().Camera().Stop();
  FreeOverlayMeshes();
  ProcessDeferredDeletions(true);
  for (GPlayer* p = state_.GetNextPlayer(nullptr); p != nullptr; p = state_.GetNextPlayer(p)) {
    ++p->sessionResets;
    ProcessDeferredDeletions(true);
  }
  // The session belongs to the net base, which the front-end loop resets next.
  state_.DetachSession();
  return 1;
}

void GGame::Reset() {
  SetGameFloatMode();
  state_.flags |= kGameResetting;
  templePeople.Clear();
  // Things shown close to the camera give their display objects back
  // before the things go.
  TW3DObjectInHand::ReleaseAll();
  // The particle system's queues and local effects, before the objects go.
  PSysReset();
  PSysDisplayReset();
  LightSheetDisplay::FreeAll();
  // Held things go back to the map first, so they are deleted with it; the
  // hand forgets them, its creature and its effect.
  if (hand.Hand() != nullptr) hand.Hand()->Reset();
  DropAllHeldThings();
  // The game state's clearing is the headless load's own, so both loads
  // start the loaded game from the same state.
  state_.ResetStateForLoad();
  InfluenceRings::ClearAll();
  WorldEffects::ClearAll();
  // After the things, so the zones they hold are gone with them.
  ResetCameraState();
  // The next game's help counts its time from 0; stamps left later than
  // that are brought back to the clock when read.
  HelpClock() = 0;
  state_.flags &= ~kGameResetting;
  ResetSessionGlobals();
  SetGameFloatMode();
}

void GGame::StartTempoDetector() {
  float on = 0.0f;
  if (tempoDetector != nullptr || !helpSurroundings.ProfileValue("CreatureDanceLineIn", &on) || on == 0.0f) return;
  tempoDetector = std::make_unique<TempoDetector>();
  if (!tempoDetector->Open()) {
    DebugPrintf("Dance line-in: %s\n", tempoDetector->Problem());
    tempoDetector.reset();
  }
}
