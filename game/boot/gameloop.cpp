// The frame loop, the game clock's use and the game turn.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <memory>

#include "game/boot/gameclock.h"
#include "game/boot/introboat.h"
#include "game/boot/introspecials.h"
#include "game/boot/bootstage.h"
#include "game/boot/configrun.h"
#include "game/boot/debugpanel.h"
#include "game/boot/prss.h"
#include "twlib/input/tw_mouse.h"
#include "game/boot/game.h"
#include "game/boot/gatheringroom.h"
#include "game/boot/skipboxes.h"
#include "game/camera/villagerpopup.h"
#include "game/temple/creatureroom.h"
#include "game/world/display/lanternlights.h"
#include "game/world/display/citadelheartdisplay.h"
#include "game/camera/mainmode.h"
#include "game/player/ginterface.h"
#include "game/player/interfacestatus.h"
#include "game/player/player.h"
#include "game/world/magic/spell.h"
#include "game/world/things/particlecontainer.h"
#include "tw3dlib/object/object.h"
#include "tw3dlib/effects/blob_list.h"
#include "tw3dlib/effects/influence_ring.h"
#include "tw3dlib/effects/held_object.h"
#include "game/core/balance/gamedate.h"
#include "game/boot/loadingscreen.h"
#include "game/boot/localturn.h"
#include "game/boot/logoscreen.h"
#include "game/boot/lessonchooser.h"
#include "game/boot/netbase.h"
#include "game/boot/playerprofile.h"
#include "game/boot/renderlink.h"
#include "game/boot/sessionglobals.h"
#include "game/boot/standin/frontend.h"
#include "game/frontend/setupbox.h"
#include "game/core/balance/gamedate.h"
#include "game/core/command/commandcodes.h"
#include "game/core/kernel/floatmode.h"
#include "game/core/kernel/gameheap.h"
#include "game/core/kernel/gdata.h"
#include "game/core/kernel/landscapequery.h"
#include "game/core/kernel/thingtable.h"
#include "game/core/local/cpucheck.h"
#include "game/core/state/turnstandins.h"
#include "game/particles/display/drawing.h"
#include "game/particles/display/hooks.h"
#include "game/world/display/statusbars.h"
#include "game/world/display/statusui.h"
#include "game/world/display/worldpass.h"
#include "platform/net/profiles.h"
#include "game/camera/villagerspeech.h"
#include "game/world/display/villagername.h"
#include "game/world/people/specialvillager.h"
#include "platform/twlog/tw_debug_printf.h"
#include "platform/net/session.h"
#include "platform/win/clock.h"
#include "platform/win/threads.h"
#include "tw3dlib/options/graphics_options.h"
#include "tw3dlib/render/frame.h"
#include "tw3dlib/render/render_core.h"
#include "twlib/memory/heapstore.h"
#include "twlib/screen/tw_screen.h"
#include "twlib/window/tw_win.h"
#include "game/core/kernel/systems/camera.h"
#include "game/world/display/screentextdisplay.h"
#include "game/core/kernel/systems/help.h"
#include "game/boot/helplink.h"
#include "game/core/kernel/systems/scripts.h"
#include "game/core/kernel/systems/widescreen.h"
#include "game/core/kernel/systems/templerooms.h"
#include "game/world/display/creaturefallingcontrol.h"

bool LowMemorySaveDue(int32_t gameTurn, uint32_t sessionStartTick, uint32_t now, int32_t lowMemoryState,
                      uint32_t heapFreeBytes, int32_t saveRequestTurn) {
  const int32_t apart = gameTurn - saveRequestTurn;
  return gameTurn % 2000 == 0 && sessionStartTick != 0 && lowMemoryState == 0 && now - sessionStartTick > 3600000u &&
         heapFreeBytes < 0x80000u * kGameHeapScale && (apart > 3 || apart < -3);
}

namespace {
void KeyCommandThunk(int32_t code, uint16_t modifiers, void* context) {
  static_cast<GGame*>(context)->HandleKeyCommand(code, modifiers);
}
}  // namespace

void GGame::RunQueuedKeyCommands() { ::RunQueuedKeyCommands(&keyBuffer, &KeyCommandThunk, this); }

bool GGame::IsTurnDue() {
  const int32_t value = clock.Value();
  const int32_t target = state_.data.gameTurn * kTurnLength;
  if ((state_.flags & kGameAlwaysDue) != 0) return true;
  // Paused alone, the clock stands: no turn is due, unless the thrown things
  // are to move on while paused (kGamePhysicsWhilePaused): then a paused
  // turn (the game turn stays) is due at the turn's pace of real time, as a
  // headless game runs it.
  if (!state_.IsMultiplayer() && state_.IsPaused()) {
    if ((state_.flags & kGamePhysicsWhilePaused) == 0) return false;
    const float speed = gameSpeed > 0.0f ? gameSpeed : 1.0f;
    return GameTickNow() - pausedTurnTick_ >= static_cast<uint32_t>(static_cast<float>(kTurnLength) / speed);
  }
  // More than twenty turns behind: the backlog is dropped and the clock goes
  // on from this turn; this turn is still due.
  if (!state_.IsMultiplayer() && value - target > kBacklogLimit) ResyncGameClock();
  return value >= target;
}

void GGame::ResyncGameClock() {
  clock.Pause();
  clock.startTick = GameTickNow();
  clock.accumulated = state_.data.gameTurn * kTurnLength;
  clock.Resume();
}

void GGame::RunDueTurns() {
  TWConnection* connection = TheNetBase()->GetConnection();
  if (state_.session == nullptr || connection == nullptr) return;
  if (connection->IsDisconnected() && !connection->CheckForEvents()) {
    CheckLostConnection(*this);
    return;
  }
  if (state_.IsPaused() && templeState == 1) {
    // The temple animates while the land is paused: one tick per 100 ms.
    const uint32_t now = GameTickNow();
    if (!templeTickStarted) {
      templeTickStarted = true;
      templeTickLast = now;
    }
    while (now - templeTickLast > 100) {
      templeTickLast += 100;
      if (now - templeTickLast > 200) templeTickLast = now;
      state_.Context().Rooms().Tick();
    }
  }
  const uint32_t limit = state_.IsMultiplayer() ? kMultiplayerTurnsPerFrame : kSinglePlayerTurnsPerFrame;
  for (;;) {
    if (state_.IsMultiplayer() && !connection->CheckForEvents()) return;
    if (!IsTurnDue()) return;
    if (turnsThisFrame >= limit) return;
    // Multiplayer turns run only on a superpacket; the session's other
    // events are handled first (a local session always has its superpacket).
    if (state_.IsMultiplayer() && !state_.session->NextPacketIsSuperpacket()) {
      if (state_.network.HandleSessionEvent() == 1) return;
      continue;
    }
    ++turnsThisFrame;
    const TWSessionEvent* next = connection->Peek(0);
    if (state_.IsMultiplayer() && next != nullptr && !connection->RawPeek(0, kNetEventAllReady))
      ApplyLatencySample(static_cast<int32_t>(GameTickNow() - 200u - next->time));
    state_.inTurn = 1;
    RunOneTurn();
    state_.inTurn = 0;
    std::memmove(queueSizes, queueSizes + 1, sizeof queueSizes - sizeof queueSizes[0]);
    queueSizes[99] = static_cast<int32_t>(connection->GetIncomingEventQSize());
  }
}

void GGame::ApplyLatencySample(int32_t sample) {
  clock.startTick -= static_cast<uint32_t>(LatencyCorrection(latency, sample));
}

void GGame::WaitForSessionStart() { gameSpeed = 1.0f; }

void GGame::RunOneTurn() {
  SetGameFloatMode();
  StepConfigurationRun();
  framesSinceTurn = 0;
  gameTimeTotal += kTurnLength;
  ProcessQueuedInput();
  if (state_.IsPaused()) pausedTurnTick_ = GameTickNow();
  // The turn reads the commands the session hands out for it, and nothing
  // else; what this machine does with it follows.
  TurnCommands commands;
  state_.network.TakeTurnCommands(&commands);
  state_.RunTurn(commands);
  RunLocalTurnSteps(*this);
  NotifyTurn(*this, commands);
  if (pendingSlotCommand != 0) RunSlotCommand();
  inetWeather.Update(state_.IsMultiplayer(), &gathering, GameTickNow());
  songMemory.Update(kSongMemoryTurnSeconds, false);
}

void GGame::StepConfigurationRun() {
  if (state_.configRunRequested == 0) return;
  if (configRun == nullptr) {
    configRun = std::make_unique<ConfigurationRun>();
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    CPUCheck check;
    check.BuildReport();
    configRun->Start(TW3DOptions().detailLevel, local != nullptr ? std::asctime(local) : "", check.Report(), "");
    // The run looks through a main camera mode of its own.
    if (TheCamera() != nullptr) configRun->SetCameraMode(CameraModeNew3::Create(TheCamera()));
  }
  GCamera* view = TheCamera();
  ConfigurationRun::TurnInput in;
  in.gameTurn = state_.data.gameTurn;
  in.clockValue = clock.Value();
  in.frameCount = state_.data.frameCounter;
  in.objectCount = ListedThingCount();
  in.cameraMode = view != nullptr ? view->GetDebugName() : "";
  in.groundHeight = LandscapeHeightAt(static_cast<int32_t>(ConfigurationRun::kReferenceX * 6553.6f),
                                      static_cast<int32_t>(ConfigurationRun::kReferenceZ * 6553.6f));
  const ConfigurationRun::Actions a = configRun->Turn(in);
  if (view != nullptr) {
    view->eye.Reset(a.eye);
    view->focus.Reset(a.focus);
  }
  // The run casts through the script host's casting operation and grows its
  // creature by the debug command 81, neither of which is built: the run's
  // log says what it would have done.
  if (a.castShield) DebugPrintf("Configuration run: spell 19 at %.2f, %.2f (not cast)\n", a.at.x, a.at.z);
  if (a.createCreature) DebugPrintf("Configuration run: the creature at %.2f, %.2f (not made)\n", a.at.x, a.at.z);
  if (a.quit) RequestQuit();
}

void GGame::ProcessQueuedInput() {
  {
    platform::CriticalSectionLock lock(TWWin::InputLock());
    TakeTypedCharacters();
    RunQueuedKeyCommands();
    // The local interface's turn step: what it sends goes out with the
    // frame's packet, for a later turn.
    if (InterfaceController* local = GetLocalController()) local->Step();
  }
}

void GGame::ProcessLocalHand() {
  // The hand reads the interface the mouse thread's messages reach.
  platform::CriticalSectionLock lock(TWWin::InputLock());
  hand.TurnStep();
}

void GGame::CheckGameOver() {
  // The citadel, its heart and the heart's defeat are the villagers' and
  // temple's: the player record says only whether a citadel stands, so no
  // heart is ever defeated yet.
  const GPlayer* local = GetLocalPlayer();
  const bool heartDefeated = false;
  if (state_.gameOver == 0 && state_.skirmish == 0 && state_.citadelSeen == 1 && local != nullptr && local->hasCitadel && heartDefeated) {
    state_.gameOver = 1;
    state_.Context().Scripts().StartScript("GameOver");
  }
}

namespace {

// The engine has no hand glows yet: the turn's stand-in takes each one set.
class StandInHandGlows final : public HandGlowSink {
 public:
  void ShowGlow(const HandGlow& glow) override { turnstandin::SetHandGlow(glow.player, glow.colour, glow.size, glow.mode); }
  void HideGlow(const HandGlow&) override {}
};
StandInHandGlows g_handGlows;

}  // namespace

void GGame::UpdateRemoteHandGlows() {
  if (templeState == 1) return;
  const InterfaceController* local = GetLocalController();
  remoteGlows.Update(state_.players, kNeutralPlayer, GetLocalInterface(), local != nullptr && local->InCreatureFight(),
                     &GameQuickRand, g_handGlows);
}

void GGame::HideRemoteHandGlows() { remoteGlows.Hide(g_handGlows); }

void GGame::ApplyLowMemoryRule() {
  if (!state_.Context().Help().Exists() || state_.Context().Help().HoldsInput() || state_.IsMultiplayer() || state_.gameOver != 0) return;
  HeapStore* heap = GetGameHeap();
  const uint32_t free = heap != nullptr ? heap->FreeMemory() : 0xFFFFFFFFu;
  if (LowMemorySaveDue(state_.data.gameTurn, SessionStartTick, platform::TimeGetTime(), lowMemoryState, free,
                       saveRequestTurn)) {
    lowMemoryState = 1;
    saveRequestTurn = state_.data.gameTurn;
    state_.packet.SendCommand(kCmdSaveQuickSlot);
  }
  const int32_t apart = state_.data.gameTurn - loadRequestTurn;
  if (lowMemoryState == 2 && (apart > 3 || apart < -3)) {
    state_.packet.SendCommand(kCmdLoadQuickSlot);
    lowMemoryState = 0;
  }
}

void GGame::InterpolateFrame() {
  if (state_.IsPaused()) {
    frameElapsed = 0;
    return;
  }
  const int32_t value = clock.Value();
  const int32_t delta = value - lastClock;
  lastClock = value;
  if (state_.data.gameTurn == lastTurn) {
    fraction += delta;
  } else {
    fraction = fraction + delta - kTurnLength;
    lastTurn = state_.data.gameTurn;
  }
  if (fraction <= 0) fraction = 0;
  if (fraction >= 99) fraction = 99;
  const int32_t position = state_.data.gameTurn * kTurnLength + fraction;
  if (position < lastFrameClock) {
    lastFrameClock = position;
    fraction = 0;
  }
  frameElapsed = position - lastFrameClock;
  lastFrameClock = position;
  turnFraction = static_cast<float>(fraction) * 0.01f;
}

void GGame::ProcessFrame() {
  state_.Context().Camera().FrameUpdate();
  InterfaceController* local = GetLocalController();
  if (local != nullptr) {
    local->BeforeRender();
    // The engine tests what it draws against the interface's pointer.
    TW3DObject::SetPointer(local->pointerX, local->pointerY);
  }
  // Inside the temple the interface sees no pointer moves (the rooms take
  // them): the rooms' controls are picked at the pointer the rooms read.
  if (templeState == 1) TW3DObject::SetPointer(TWWin::Mouse().X, TWWin::Mouse().Y);
  RenderWorld();
  if (local != nullptr) local->AfterRender();
}

namespace {

// The falling sequence's frame step, on the clock its video runs by (the
// game's tick), so its rings brighten on the video's own timeline: the time
// since the last frame that drew it, at most a quarter second (the first
// frame of a sequence steps nothing). Local display only.
float FallingFrameSeconds() {
  static uint32_t last = 0;
  static bool running = false;
  const uint32_t now = GameTickNow();
  const bool on = RunningFallingSequence() != nullptr;
  const uint32_t step = on && running ? std::min<uint32_t>(now - last, 250u) : 0u;
  last = now;
  running = on;
  return static_cast<float>(step) * 0.001f;
}

}  // namespace

void GGame::RenderWorld() {
  RenderBeginFrame();
  // The in-game video's end and fade; a video at full blend is shown alone.
  // The land is drawn whenever neither the temple nor the falling sequence
  // is shown.
  const bool videoAlone = UpdateGameVideo();
  UpdateFallingSequence(FallingFrameSeconds());
  // The people inside the temple walk on (the interior that would draw
  // them is not built).
  UpdateTemplePeople(static_cast<float>(std::max(0, RenderFrameTime())) * 0.001f);
  // Inside the temple the current room is drawn in place of the land.
  if (templeState == 1 && !videoAlone) interior.Render();
  if (templeState == 0 && !videoAlone) {
    Landscape::BeginFrame();
    // The street lanterns' pools of light, which the ground pass lays by night.
    LanternLights::Sync();
    // The extras of hearts gone since the last frame go with them.
    CitadelHeartDisplay::Prune();
    // The particle system's frame step (its local modules and clocks;
    // running effects are drawn by their holders).
    PSysUpdateFrame();
    WorldFrame frame;
    frame.frameMs = RenderFrameTime();
    frame.gameTurn = state_.data.gameTurn;
    frame.wireframe = RenderWireframe();
    // The particles' screen cover as their last frame left it.
    frame.particleCover = LightMapLevel();
    frame.turnFraction = turnFraction;
    frame.hour = GetTimeOfDay();
    frame.night = IsNight();
    frame.landNumber = state_.landNumber;
    frame.villagerInfo = (debugFlags & kDebugVillagerInfo) != 0;
    // Things held close to the camera: all given back on the first frame
    // after the scripted scene (its widescreen) ends; their projected
    // shadows are made before the ground pass lays them.
    if (!state_.Context().Widescreen().FullyOn()) TW3DObjectInHand::ReleaseAll();
    TW3DHeldShadow::UpdateAll();
    Landscape::DrawWorldExtras(frame);
    // Things held by other players' hands (out of the map while held) are
    // drawn following those hands; the local hand draws its own.
    {
      GInterface* face = GetLocalInterface();
      const GInterfaceStatus* own = face != nullptr ? face->Status() : nullptr;
      for (GPlayer* p = state_.GetNextPlayer(nullptr); p != nullptr; p = state_.GetNextPlayer(p))
        for (GInterfaceStatus* s = p->GetNextInterfaceStatus(nullptr); s != nullptr; s = p->GetNextInterfaceStatus(s))
          UpdateHeldObjectDisplay(s, own, static_cast<float>(frame.frameMs));
    }
    TW3DObjectInHand::DrawAll(frame.frameMs);
    // The opening land's staged effects after the display pass: the light
    // and the hand, the boat's effects, then the boat's own step.
    HandIntroUpdate(frame.frameMs);
    if (IntroBoat* boat = IntroBoat::Get(); boat != nullptr) boat->UpdateEffects(frame.frameMs);
    if (IntroBoat* boat = IntroBoat::Get(); boat != nullptr) boat->Update(frame.frameMs);
    // The spot visuals' effects at their places this frame.
    DrawAllSpotVisuals();
    // The spells' effects (and their seeds) this frame.
    Spell::DrawAll();
    // The blobs move by the frame's time and join the sorted queue.
    TW3DBlobList::UpdateAll(static_cast<float>(frame.frameMs) * 0.001f);
    TW3DBlobList::QueueAll();
    // The local hand's virtual influence: its link and sound.
    if (GInterface* face = GetLocalInterface(); face != nullptr && face->Status() != nullptr) {
      face->Status()->VirtualInfluence().DrawLink(face->Status()->HandPosition());
      // The hand crossing a visible ring leaves a ripple on its boundary (its
      // sound and hand effect wait for the sound bank and the hand's effects).
      InfluenceRings::UpdateCrossing(face->Status()->HandPosition());
    }
    hand.Draw();
    camera.DrawMarkers();
    // The villager under the pointer shows its pop-up text in the pop-up
    // text mode, else a special villager its name; the speaking one its
    // panel. The frame's labels then join the sorted queue (freed unseen in
    // a scripted scene's widescreen).
    if (InterfaceController* pointer = GetLocalController(); pointer != nullptr)
      if (auto* villager = dynamic_cast<Villager*>(pointer->Pick().target))
        VillagerPopup::ShowForPointed(villager, (state_.flags & kGameFlag200000) != 0);
    VillagerSpeech::Frame(static_cast<float>(frame.frameMs) * 0.001f);
    VillagerName::EndFrame(state_.Context().Widescreen().FullyOn());
    // After the scene: the particles' light maps, then their frame lists.
    PSysEndFrame();
  }
  // The 2-D step over the picture: the watched villager's or creature's
  // status panel (no UI box or letterbox mode exists yet).
  StatusBars::Gates gates;
  gates.templeState = templeState;
  StatusBars::DrawStatusPanel(gates);
  // The scripts' clipping window and screen texts.
  ScreenTextDisplay::DrawAll(static_cast<uint32_t>(std::max(0, RenderFrameTime())));
  // The help text, its panel and the advisor spirits; the help's widescreen
  // hands the renderer its letterbox bars.
  DrawHelpFrame(*this, static_cast<float>(std::max(0, RenderFrameTime())));
  // The video over the picture, letter-boxed.
  DrawGameVideo(StatusUi::ScreenWidth(), StatusUi::ScreenHeight());
  if ((state_.flags & kGameAlignmentBars) != 0) DrawAlignmentBars();
  // The owner's lesson chooser, when open, over the interface.
  CreatureLessonChooser::DrawOpen();
  // A script's fade lies over the picture; the renderer clears the colour
  // once drawn, so it is handed over every frame.
  // The gathering room comes and goes with what it has to show; the
  // toolkit's boxes (the room, the main menu) over the picture.
  if (GatheringRoom* room = TheGatheringRoom()) room->AutoShow(*this);
  SetupBoxesFrame(*this);
  RenderSetScreenFade(state_.script.FadeColourWord());
  RenderEndFrame();
  // A creature shot taken in this frame is written now.
  if (auto* creatureRoom = dynamic_cast<CreatureRoom*>(&interior.RoomAt(kTempleCreatureRoom)))
    creatureRoom->WriteCreatureShot();
  // The developer overlays over the finished picture.
  DebugPanel::Draw();
  if (templeState == 0) Landscape::EndFrame();
  NotifyFrameDrawn(*this);
  SetGameFloatMode();
}

void GGame::DrawAlignmentBars() {
  // The local player's alignment as a bar of 96 pixels at the bottom left:
  // red for evil, through grey, to white for good. (The towns' belief bar
  // waits for the towns.)
  const GPlayer* local = GetLocalPlayer();
  if (local == nullptr) return;
  const float a = std::clamp(local->GetAlignment(), -1.0f, 1.0f);
  const auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  const float good = (a + 1.0f) * 0.5f;
  const uint32_t colour = 0xFF000000u | channel(0.5f + 0.5f * good) << 16 | channel(good) << 8 | channel(good);
  const int32_t bottom = StatusUi::ScreenHeight() - 8;
  StatusUi::DrawGradientRect(8, bottom - 8, 8 + 96, bottom, colour, colour, colour, colour);
}

void GGame::ProcessFrameInput() {
  UpdateCameraInputFlags();
  CreatureLessonChooser::UpdateOpen();
}

namespace {

// The frame's left and right presses go to the current overlay instead of
// the hand (the press bits are taken off the mouse's events).
void TakeOverlayClicks(TWMouse& mouse) {
  PrssPendingClicks clicks;
  {
    platform::CriticalSectionLock lock(mouse.Lock());
    clicks.left = (mouse.Events & TWMouseLeftDown) != 0;
    clicks.right = (mouse.Events & TWMouseRightDown) != 0;
    clicks.leftX = mouse.LeftDown.X;
    clicks.leftY = mouse.LeftDown.Y;
    clicks.rightX = mouse.RightDown.X;
    clicks.rightY = mouse.RightDown.Y;
    mouse.Events = static_cast<uint8_t>(mouse.Events & ~(TWMouseLeftDown | TWMouseRightDown));
  }
  Prss::DispatchMouse(&clicks);
}

}  // namespace

void GGame::InterfaceFrameStep() {
  // The frame's mouse events become the local controller's messages, before
  // the camera's update reads the pointer state they lead to.
  platform::CriticalSectionLock lock(TWWin::InputLock());
  // A current developer overlay takes the frame's clicks before the hand.
  if (Prss::Current() != nullptr) TakeOverlayClicks(TWWin::Mouse());
  InterfaceController* local = GetLocalController();
  // A playback replaces live input: the mouse is not read while it plays.
  if (local == nullptr || !local->IsPlayingBack(0)) {
    MouseDispatchHooks hooks;
    hooks.takeBound = [this](int32_t code) { return RunBoundKeyAction(0, 0, code) == 1; };
    // Stand-in: the game's modal input is its message box and no input lock is kept. Replaced by: the game's
    // modal flag and the input state's lock bit.
    hooks.modal = TheGameMessageBox().shown || SetupBoxesHoldPointer();
    // A press the mouse layer saw since the last frame is a click the
    // toolkit may have to make up (pressed and released between frames).
    if (SetupBoxesHoldPointer()) {
      if ((TWWin::Mouse().Events & TWMouseLeftDown) != 0) ++TheSetupToolkit().pendingClicks;
      TheSetupToolkit().doubleClicks |= TWWin::Mouse().Events & (TWMouseLeftDouble | TWMouseRightDouble);
    }
    hooks.frontEnd = templeState == 1;
    // The interior's rooms take the frame's pointer event first.
    if (templeState == 1) TempleMouseStep();
    hooks.presses = &mousePresses;
    hooks.releases = &mouseReleases;
    DispatchMouseEvents(TWWin::Mouse(), keyBindings, local, hooks);
  }
  if (local != nullptr) local->FrameStep();
  hand.Follow(local);
  hand.FrameStep();
}

void GGame::SetPaused(bool paused) {
  if (state_.IsMultiplayer() || paused == state_.IsPaused()) return;
  state_.flags ^= kGamePaused;
  if (paused) clock.Pause();
  else clock.Resume();
}

void GGame::SetGameSpeed(float speed) {
  gameSpeed = speed;
  if (state_.IsMultiplayer()) {
    // Lock-step: the session's turn period follows the speed instead.
    sessionIdlePeriodMs = static_cast<int32_t>(100.0f / speed);
    // Only the host paces the session; elsewhere the call is refused and harmless.
    if (state_.session != nullptr) state_.session->SetIdlePeriod(static_cast<uint32_t>(sessionIdlePeriodMs));
    return;
  }
  clock.SetRate(speed);
}

void GGame::MainLoop() {
  NoteStage("MainLoop");
  if (!state_.IsMultiplayer()) sessionProfile = TWNetGetCurrentUsedProfile();
  if (startKind == kStartContinue) turnstandin::ContinueShowsFrontEnd();
  else clock.Prime(0);
  std::memset(queueSizes, 0, sizeof queueSizes);
  std::memset(latency, 0, sizeof latency);
  WaitForSessionStart();
  state_.Context().Camera().FrameUpdate();
  turnstandin::LoadingStep();
  if (state_.IsMultiplayer()) turnstandin::ClearHelpMultiplayerWord();
  frameElapsed = 0;
  lastFrameClock = 0;
  turnFraction = 0.0f;
  lastClock = clock.Value();
  lastTurn = state_.data.gameTurn;
  fraction = 0;
  if (firstSessionRun) {
    // Sample 160 plays over the logo screen, which a single-player run opens with.
    turnstandin::FirstSessionGreeting(!state_.IsMultiplayer());
    if (!state_.IsMultiplayer()) LogoScreen::Run();
  }
  firstSessionRun = false;
  if (startKind == kStartContinue) turnstandin::ReactivateMainMenu();
  if (skipBoxPending) {
    skipBoxPending = false;
    ShowSkipBoxAtStart();
  }
  ResetInputLatches();
  keyBuffer.Clear();
  if (state_.IsMultiplayer() && state_.session != nullptr) {
    // Every machine runs one turn and draws one frame, then waits at the
    // start barrier; a start that fails goes back to the multiplayer front
    // end before the first frame.
    state_.session->SetupGamePlayerInfo();
    // The session's players are the peers whose chat the transport takes.
    TheNetBase()->AdmitSessionPeers();
    TWNetBase::SetGameRunning(true);
    // The first sync record goes before the first multiplayer turn.
    state_.network.SendSync();
    turnstandin::NetworkStartStep();
    frameElapsed = 0;
    state_.ProcessTurn();
    RunLocalTurnSteps(*this);
    ProcessFrame();
    turnstandin::DrawSessionWaitScreen();
    if (state_.session->SyncAllAndStartSession(-1) != 0) {
      RequestReturnToFrontEnd();
      return;
    }
  }
  ResyncGameClock();
  // The land's first frame steps its picture by no time: the loading's
  // screens took as long as this machine needed, and the sway, the
  // particles and every visual that runs on the frame time start alike
  // whatever that was.
  TW3DRender::RestartFrameTime();
  ResetInputLatches();
  UseRegistryPlayerProfile();
  loopState = kLoopRunning;
  CloseTipsVideo();
  TWScreen& screen = TWWin::Screen();
  while (loopState == kLoopRunning) {
    NotifyFrame(*this);
    // The frame time is the whole last pass of the loop, start to start
    // (whatever ran between two passes counts: drawing, the flip, waits).
    const uint32_t frameStart = GameTickNow();
    if (frameStarted) lastFrameMs = static_cast<int32_t>(frameStart - lastFrameStart);
    lastFrameStart = frameStart;
    frameStarted = true;
    frameAccumulator = 0.0f;
    // The developer overlays' widgets are made again each frame.
    DebugPanel::BeginFrame();
    // The bindings rest while a toolkit box takes the keys.
    if (!UpdateUIInputCapture().takesKeys) PollKeyBindings(keyBindings, TWWin::Mouse());
    {
      platform::CriticalSectionLock lock(TWWin::InputLock());
      TakeTypedCharacters();
      RunQueuedKeyCommands();
    }
    specialDialog.FrameUpdate();
    RunDueTurns();
    state_.packet.FlushCommandPacket();
    ++state_.data.frameCounter;
    InterpolateFrame();
    InterfaceFrameStep();
    Prss::BuildCurrentFrame();
    if (!TWWin::IsMinimised()) ProcessFrame();
    turnsThisFrame = 0;
    if (extraTurnRequest != 0) RunDueTurns();
    ++framesSinceTurn;
    ProcessFrameInput();
    turnstandin::EnginePostFrameStep();
    screen.Flip(true);
    turnstandin::LocalPlayerFrameStep(state_.data.gameTurn);
    if (GPlayer* local = GetLocalPlayer()) local->StoreAlignmentInProfile(static_cast<uint32_t>(state_.data.gameTurn));
    turnstandin::TempleFrameStep();
    // The interior's frame: its fade, its rooms and doors, and the leave it
    // asked for.
    if (templeState == 1) {
      const float seconds = static_cast<float>(lastFrameMs) / 1000.0f;
      interior.DrawFade(seconds);
      interior.Update(seconds);
    }
    if (TWWin::CloseRequested() && state_.Context().Help().Exists() && !state_.Context().Help().HoldsInput()) loopState = kLoopQuit;
  }
  FinishMainLoop();
}

namespace {

// Two full-screen frames of black before the program closes.
void DrawBlackFrames() {
  const uint32_t previous = TW3DRender::ClearColour();
  const uint32_t black = 0xFF000000u;
  TW3DRender::SetClearColour(&black);
  for (int i = 0; i < 2; ++i) {
    RenderBeginFrame();
    RenderEndFrame();
    TWWin::Screen().Flip(true);
  }
  TW3DRender::SetClearColour(&previous);
}

// Profile names are one profile whatever their letter case (their keys are).
bool SameProfileName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

void GGame::FinishMainLoop() {
  CloseAllGameBoxes();
  // A session ended from inside the temple (a load from its saved-games
  // room, a quit): its rooms close while the engine is still open, and the
  // next session enters it afresh.
  interior.Leave();
  if (!state_.gameOver && !state_.IsMultiplayer() && !state_.skirmish && loopState != kLoopLoadGame) {
    if (loopState == kLoopQuit) DrawBlackFrames();
    // The tutorial land keeps no continue slot.
    if (state_.landNumber != 6) SaveContinueSlot();
    // The session began under a profile that is no longer the current one:
    // the game is that profile's continue slot too.
    const std::u16string current = TWNetGetCurrentUsedProfile();
    if (!sessionProfile.empty() && !SameProfileName(sessionProfile, current) && ProfileExists(sessionProfile) &&
        UsePlayerProfile(sessionProfile)) {
      SaveContinueSlot();
      if (!current.empty()) UsePlayerProfile(current);
    }
  }
  sessionProfile.clear();
  if (TWWin::CloseRequested()) loopState = kLoopQuit;
}
