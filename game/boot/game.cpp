#include "game/boot/scriptinteractionlink.h"
#include "game/boot/highdetaillink.h"
#include "game/boot/introspecials.h"
#include "game/boot/fallingoutput.h"
#include "game/script/natives/natives.h"
#include "game/boot/game.h"

#include "game/camera/gcamera.h"
#include "game/temple/templedata.h"
#include "game/boot/keycommands.h"
#include "game/boot/playersymbols.h"

#include "tw3dlib/effects/blob_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tw3dlib/mesh/mesh.h"
#include "game/boot/bootstage.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/messageboxes.h"
#include "game/boot/netbase.h"
#include "game/boot/playerprofile.h"
#include "game/boot/sessionglobals.h"
#include "game/boot/standin/frontend.h"
#include "game/boot/startoptions.h"
#include "game/boot/texttable.h"
#include "game/core/balance/infotables.h"
#include "game/core/command/inputhooks.h"
#include "game/core/kernel/floatmode.h"
#include "game/camera/camerasave.h"
#include "game/core/state/savegame.h"
#include "game/core/local/debuglog.h"
#include "game/particles/display/hooks.h"
#include "game/particles/display/town_belief_frame.h"
#include "game/particles/hooks.h"
#include "game/control/forcefeedback.h"
#include "game/player/ginterface.h"
#include "game/player/player.h"
#include "game/world/dances/dancelight.h"
#include "game/world/dances/danceshapes.h"
#include "game/world/display/landdisplay.h"
#include "game/world/display/lanternlights.h"
#include "game/world/temple/citadel.h"
#include "game/world/display/citadelheartdisplay.h"
#include "game/world/display/objectdisplay.h"
#include "game/world/creature/creaturemindfile.h"
#include "game/world/landload.h"
#include "game/world/things/livingreaction.h"
#include "game/world/things/particlecontainer.h"
#include "game/world/things/physicsconstants.h"
#include "platform/net/internetcheck.h"
#include "platform/net/profiles.h"
#include "platform/net/session.h"
#include "game/script/gscript.h"
#include "game/world/display/skydisplay.h"
#include "platform/twlog/tw_debug_printf.h"
#include "tw3dlib/anim/anim.h"
#include "tw3dlib/sky/sky.h"
#include "twlib/window/tw_keyboard.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/systems/help.h"
#include "game/world/display/creaturefallingcontrol.h"
#include "game/world/features/terrainmap.h"
#include "tw3dlib/landscape/landscape.h"

namespace {
GGame* g_game = nullptr;
// The scripted scenes' close-up models on this machine's display.
HighDetailLink g_highDetail;

// Things drawn under the pointer are offered to this machine's interface
// without a distance: the interface measures each along the pointer's ray
// (the screen depth of a thing's centre is not where the pointer meets it).
int OfferLocalPick(Object* thing, float /*screenDepth*/) {
  InterfaceController* local = g_game != nullptr ? g_game->GetLocalController() : nullptr;
  return local != nullptr ? local->OfferPickCandidate(thing, 0.0f) : 0;
}

// This machine's hand holding a thing (state 4): the frame pass leaves it
// to the hand's own display.
bool HeldByLocalHand(Object* thing) {
  CHand* hand = g_game != nullptr ? g_game->hand.Hand() : nullptr;
  return hand != nullptr && hand->StateIndex() == kHandHolding && hand->HeldObject() == thing;
}


// The scripts' falling sequence: the display mode 2 while it runs (neither
// the land nor the temple is drawn), the normal view again at its stop. The
// sequence shows itself through the drawn game's scene output.
bool StartFallingFromScript() { return g_game != nullptr && g_game->StartFallingSequence(); }
void StopFallingFromScript() {
  if (g_game != nullptr) g_game->StopFallingSequence();
  else StopFallingSequence();
}

// What a script's interaction level restricts on this machine.
GameScriptInteraction g_scriptInteraction;

// The saved game's camera items reach this machine's camera through it.
PlayerCameraSaveLink g_cameraSave;
}  // namespace

GGame* TheGame() { return g_game; }

bool GGame::StartFallingSequence() {
  if (!::StartFallingSequence()) return false;
  templeState = 2;
  return true;
}

void GGame::StopFallingSequence() {
  ::StopFallingSequence();
  if (templeState == 2) templeState = 0;
}
void SetTheGame(GGame* game) {
  g_game = game;
  SetTheGameState(game != nullptr ? &game->State() : nullptr);
}

namespace {
// The game state is made first, in the game heap: without room for it there
// is no game to run.
GameState* NewGameState() {
  GameState* state = new (__FILE__, __LINE__) GameState();
  if (state == nullptr) {
    DebugPrintf("The game heap has no room for the game\n");
    std::abort();
  }
  return state;
}

// The drawn moon's phase follows the game's own date (the session's date
// advanced by game time), so the moon shown is the one the scripts are told
// of, alike on every machine.
int64_t GameDateForTheMoon() {
  const GScript* host = TheScriptHost();
  return host != nullptr ? host->RealDateNow() : 0;
}
}  // namespace

GGame::GGame() : ownedState_(NewGameState()), state_(*ownedState_) {
  state_.SetLocalHooks(this);
  // This machine's providers over the game state's local nones; the
  // renderer's landscape follows the land.
  GameContext& context = state_.Context();
  help.SetSurroundings(&helpSurroundings);
  // The drawn landscape's materials for the ambient sound and the help.
  GTerrainMap::SetMaterialSource(&TW3DLandscape::GetMaterialAt);
  help.profile = &helpProfile;
  help.localPlayer = &localPlayer;
  help.guidance = &guidance;
  context.Install(static_cast<HelpSystem*>(&help));
  context.Install(static_cast<CameraSystem*>(&camera));
  context.Install(static_cast<TempleRooms*>(&temple));
  context.Install(static_cast<FrontEnd*>(&endScreens));
  InstallInteriorRooms();
  context.Install(static_cast<LandDisplaySteps*>(&landDisplay));
  context.Install(static_cast<LocalControl*>(&localControlLink));
  context.Install(static_cast<LocalDisplay*>(&displayLink));
  SetCameraSaveLink(&g_cameraSave);
  SetGestureRecogniser(&gestureTrail);
  ObjectDisplay::SetPickOffer(&OfferLocalPick);
  ObjectDisplay::SetHeldByLocalHand(&HeldByLocalHand);
  // The temples standing in the world take their owners' lean and colours.
  CitadelHeartDisplay::SetTempleLookSource([](int32_t player) {
    CitadelHeartDisplay::TempleLook look;
    GGame* game = TheGame();
    GPlayer* owner = game != nullptr ? game->state_.GetPlayer(player) : nullptr;
    look.colourIndex = GPlayer::GetPlayerColourIndex(player, game != nullptr ? game->state_.landNumber : 0);
    if (owner != nullptr) look.alignment = 0.5f * (std::clamp(owner->GetAlignment(), -1.0f, 1.0f) + 1.0f);
    return look;
  });
  // The script's introduction specials reach the staged effects.
  SetZkSpecialHandler(&PlayZkSpecial);
  SetZkSequenceEnd(&EndIntroSpecials);
  // The scripts' video sequence 2: the local creature's falling sequence.
  SetFallingSequenceOutput(&FallingScene());
  SetFallingSequenceSwitch(&StartFallingFromScript, &StopFallingFromScript);
  SetHighDetailDisplay(&g_highDetail);
  TW3DSky::SetDateSource(&GameDateForTheMoon);
  // The sky's hand light follows this machine's hand.
  SetSkyHandSource([](TW3DVector* position, bool* hidden) {
    GGame* game = TheGame();
    CHand* own = game != nullptr ? game->hand.Hand() : nullptr;
    if (own == nullptr) return false;
    *position = own->HandPosition();
    *hidden = own->IsHidden();
    return true;
  });
  // The particle drawing's local answers and the spot visuals' drawing (the
  // particle steps and their answers are the game state's own).
  context.Install(static_cast<ParticleDisplay*>(&particleLink));
  PSysSetLocalLink(&particleLink);
  g_scriptInteraction.SetGame(this);
  SetScriptInteractionTarget(&g_scriptInteraction);
  state_.SetLocalHandRecord(&hand);
  state_.network.SetLocal(&networkLink);
  saveSlots.SetTextLookup([](int32_t number) { return GameText(number); });
  saveSlots.SetPictureSource(&savePictures);
  saveSlots.SetLoadRequest([this](const std::string& gameFile) {
    pendingLoadPath = gameFile;
    loopState = kLoopLoadGame;
  });
  sessionWord = 50;
  gameSpeed = 1.0f;
  // The clock starts at 0 and paused: its rate of 1.0 becomes the saved rate.
  std::strncpy(clock.name, "Game", sizeof clock.name - 1);
  clock.rate = 1.0f;
  clock.savedRate = 0.0f;
  clock.startTick = GameTickNow();
  clock.accumulated = 0;
  clock.Pause();
  startKind = kStartContinue;
  loopState = kLoopRunning;
  // The key hook queues keys into this object's buffer from now on.
  InputHookState& hooks = TheInputHookState();
  hooks.keyBuffer = &keyBuffer;
  hooks.gameActive = true;
  TWWin::Keyboard().Handler = &GameKeyHook;
  TWWin::Keyboard().HandlerData = nullptr;
  // The script machine plug-in; without it the game runs with no scripts.
  state_.script.LoadScriptMachine();
  InstallSlotCommands();
  // The net base's reset deletes the session: the game forgets it then.
  TheNetBase()->SetGameResetHook([this] { state_.ForgetSession(); });
  TWLobby::MGJCallback = &AgreeToJoin;
  // An announcement opens the answer dialog; its answer goes back to the sender.
  gathering.specialDialog = &specialDialog;
  specialDialog.sendReply = [this](const std::u16string& answer) {
    gathering.SendSpecialReply(*TheNetBase(), answer);
  };
  // What the net base tells the player: a replay's end in the network
  // message box; a lost connection in its own box.
  InstallSongMemory();
  TheNetBase()->SetNoticeHook([this](int32_t text) {
    if (text == kNetNoticeLostConnection) CheckLostConnection(*this);
    else ShowNetworkMessageBox(GameText(text));
  });
}

GGame::~GGame() {
  SetMindFileSongHooks({});
  // The game state's local nones come back before this object's own go.
  state_.StandIns().InstallLocal(state_.Context());
  TW3DSky::SetDateSource(nullptr);
  SetSkyHandSource(nullptr);
  // The video's timer thread ends before anything it reads goes.
  StopGameVideo(true);
  SetSaveObserver(nullptr, nullptr);
  TempleData().snapshots.SetHolds(nullptr);
  SetCameraSaveLink(nullptr);
  ObjectDisplay::SetPickOffer(nullptr);
  ObjectDisplay::SetHeldByLocalHand(nullptr);
  CitadelHeartDisplay::SetTempleLookSource(nullptr);
  SetZkSpecialHandler(nullptr);
  SetZkSequenceEnd(nullptr);
  SetFallingSequenceSwitch(nullptr, nullptr);
  StopFallingFromScript();
  SetHighDetailDisplay(nullptr);
  EndIntroSpecials();
  state_.SetLocalHandRecord(nullptr);
  SetScriptInteractionTarget(nullptr);
  g_scriptInteraction.SetGame(nullptr);
  TheNetBase()->SetGameResetHook(nullptr);
  TheNetBase()->SetNoticeHook(nullptr);
  gathering.mailDriver = nullptr;
  gathering.specialDialog = nullptr;
  state_.network.SetLocal(nullptr);
  ShutdownForceFeedback();
  camera.Stop();
  if (&TheGestureRecogniser() == &gestureTrail) SetGestureRecogniser(nullptr);
  if (TWWin::Keyboard().Handler == &GameKeyHook) TWWin::Keyboard().Handler = nullptr;
  if (TWWin::MouseHook() == &GameMouseHook) TWWin::SetMouseHook(nullptr, nullptr);
  InputHookState& hooks = TheInputHookState();
  hooks.keyBuffer = nullptr;
  hooks.gameActive = false;
  // The land goes with its display while the display is still in the record.
  state_.RemoveSetupWorld();
  if (&PSysLocal() == &particleLink) PSysSetLocalLink(nullptr);
  if (g_game == this) g_game = nullptr;
  // The game state outlives this object's parts: it asks no hook of it from here on.
  state_.SetLocalHooks(nullptr);
}

void GGame::Remove(bool deleteNow) {
  state_.Remove(deleteNow);
  TheInputHookState().gameActive = false;
}

int GGame::InitOneTimeOnly() {
  LoadingStage("InitOneTimeOnly");
  keyBuffer.Create(kGameKeyBufferSize);
  LoadingStage("LoadTextScript");
  LoadingStageStep("LoadTextScript");
  LoadingStage("TWNetUseProfile");
  TWNetUseProfile();
  keyBindings.LoadFromProfile();
  // The symbol files this run works on, with the user's own symbols.
  InitPlayerSymbols(ProfileDirectory());
  // No force-feedback mouse library exists here: the game runs as on a
  // machine without such a mouse.
  InitForceFeedback(nullptr);
  SetForceFeedbackLevel(static_cast<int32_t>(CurrentPlayerProfile().forceFeedback));
  LoadingStage("ReinitLoadingScreen");
  ReinitLoadingScreen();
  LoadingStage("EditorPhysics::Load");
  // The physics materials ("data\physicsconstants.txt"); a missing file
  // leaves them 0, a faulty one gives the shipped values and a debug line.
  LoadPhysicsConstants();
  SetGameFloatMode();
  LoadingStage("GSpookyVoices");
  spookyVoices.Init(&spookySurroundings);
  LoadingStage("GConfirmation");
  LoadingStage("StartupGameInfo");
  SetGameFloatMode();
  // "loading animations", "loading meshes", the gestures, "loading interface
  // files", "initialising shapes".
  if (LoadAnimationsAndShapes() != 1) return 0;
  LoadingStage("Loading variables...");
  LoadingStage("load_variables");
  LoadInfoTables();
  // The reaction kinds' values come from their balance records.
  LoadReactionKindRows();
  SetGameFloatMode();
  LoadingStage("SetupStatics");
  LoadingStage("Initialising PSysGlobal...");
  // The particle system's tables were built with the game state.
  // The drops, splashes and sparks of the world (the sheet data\blobs.raw).
  TW3DBlobList::Open();
  LoadingStage("...Finished PSysGlobal");
  // The profile named by the multiplayer library, when there is one.
  if (TWNetGetProfileCount() > 0 && TWNetUseProfile() == TW_OK) keyBindings.LoadFromProfile();
  LoadingStage("TWCheckForInternetConnection");
  internetConnected = TWCheckForInternetConnection(InternetCheckOption(TheStartOptions()));
  LoadingStage("GetNumberOfProfiles");
  // The player's mail: only with a connection and a profile whose mail
  // settings start the driver.
  if (internetConnected == 1 && TWNetGetProfileCount() > 0) ReloadMailDriver();
  return 1;
}

bool GGame::ReloadMailDriver() {
  const bool started = mailDriver.InitDriver(ReadProfileMailSettings());
  gathering.mailDriver = started ? &mailDriver : nullptr;
  return started;
}

int GGame::LoadAnimationsAndShapes() {
  LoadingStage("loading animations");
  // The pack is optional: without "Data\AllAnims.anm" there are no
  // animations, and the small sounds find no names.
  TW3DAnim::CreatePack();
  std::vector<TW3DAnim*> anims(static_cast<std::size_t>(TW3DAnim::PackCount()));
  for (std::size_t i = 0; i < anims.size(); ++i) anims[i] = TW3DAnim::PackAnim(static_cast<int>(i));
  const SmallSoundsReport sounds =
      ReadSmallSounds(kSmallSoundsFile, anims.data(), static_cast<int32_t>(anims.size()), &smallSounds);
  smallSoundsResult = sounds.result;
  LoadingStage("loading meshes");
  // The mesh pack "Data\AllMeshes.g3d" (optional: without it things are not drawn).
  if (TW3DMesh::PackCount() == 0) TW3DMesh::OpenPack();
  if (gestures.Load(kGestureFile) != 1) {
    DebugPrintf("Gestures could not be loaded from %s\n", kGestureFile);
    return 0;
  }
  LoadingStage("loading interface files");
  LoadingStage("initialising shapes");
  // The dance figures (each game world builds its own on first use too, so
  // a game started later finds them alike) and the dance lights' textures.
  DanceShapes::Build();
  DanceLights::LoadTextures();
  return 1;
}

int GGame::Shutdown() {
  NoteStage("GGame::Shutdown");
  CloseAllGameBoxes();
  keyBuffer.Clear();
  // The town centres' belief displays go while their effect files stand.
  DeleteTownBeliefDisplays();
  PSysShutdown();
  PSysDisplayShutdown();
  TW3DBlobList::Close();
  DanceLights::FreeTextures();
  LanternLights::Clear();
  ReleasePlayerSymbolTextures();
  ReleaseMarkingImages();
  return 1;
}

// ---- temple ----

void GGame::EnterTemple(int32_t room, bool force) {
  GPlayer* local = GetLocalPlayer();
  if (!force && (state_.Context().Help().HoldsInput() || local == nullptr || !local->hasCitadel)) return;
  if (templeState == 1) {
    CloseAllGameBoxes();
    templeRoom = room;
    interior.GoToRoom(room);
    return;
  }
  // The view as the player left it: the picture a save from the rooms keeps.
  savePictures.TakeSnapshot(TemporaryPicturePath(paths));
  templePauseBit = state_.IsPaused() ? 1 : 0;
  if (!state_.IsMultiplayer()) SetPaused(true);
  HideRemoteHandGlows();
  templeState = 1;
  templeRoom = room;
  interior.SetEntryMode(FrontEndMode);
  interior.Enter(room, true);
  // The worshippers at the temple's sites walk about inside. The floor is
  // read on the first entry (the mesh loader is open by then); without the
  // interior's file the stand-in floor serves.
  if (templeWalkMesh.Empty() && !templeWalkMesh.Load(kCitadelWalkMeshFile)) BuildStandInWalkMesh(&templeWalkMesh);
  templePeople.Clear();
  if (const Citadel* own = state_.temples.Of(local != nullptr ? local->number : -1)) templePeople.Fill(*own);
}

bool GGame::InteriorHost::GameOver() { return game->state_.gameOver != 0; }

int32_t GGame::InteriorHost::BoundAction(int32_t key, int32_t modifierKey) {
  const int32_t action = game->keyBindings.FindActionByKey(key, modifierKey);
  return action < 0 ? 0 : action;
}

void GGame::InteriorHost::CloseAllBoxes() { CloseAllSetupBoxes(); }

void GGame::UpdateTemplePeople(float seconds) {
  if (templeState != 1) return;
  GPlayer* local = GetLocalPlayer();
  templePeople.Prune(state_.temples.Of(local != nullptr ? local->number : -1));
  templePeople.Update(seconds);
}

int GGame::LeaveTemple() {
  if (FrontEndMode != 7) loopState = kLoopQuit;
  FrontEndMode = 7;
  if (templeState == 1) {
    interior.Leave();
    templeState = 0;
    templeRoom = -1;
    templePeople.Clear();
    SetPaused(templePauseBit != 0);
  }
  // A jump from the hub's land model: the land camera at the place asked.
  if (interiorJump.requested) {
    interiorJump.requested = false;
    if (GCamera* land = TheCamera()) land->SetPositionFromScript(interiorJump.eye, interiorJump.target);
  }
  return 1;
}
